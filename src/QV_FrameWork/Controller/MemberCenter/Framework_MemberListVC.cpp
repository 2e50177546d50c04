/*
 * Shows the store's members in a table that can be searched, reordered and acted on row by row.
 * allMembers_ keeps the full copy taken by initData, while dataArray_ holds the rows on show;
 * searches replace it and the order buttons sort it in place. Each change of dataArray_ is
 * followed by a table reload, because rows and their buttons refer to it by index. The phone
 * button sends a request whose reply opens a sheet with the number, and the other button pushes
 * the member page.
 */
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberListVC.h"

#include <QVBoxLayout>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountExchange.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_CWStarRateView.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberDetailVC.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterSupport.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "QV_FrameWork/Utils/MemberSearch/Framework_ArraySearchManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {

constexpr const char* kSelectedMemberCellID = "Framework_SelectedMemberVCCell";
constexpr int kMemberListSearchHeight = 44;
constexpr int kMemberListOrderHeight = 36;
const QColor kMemberOrderOrange(251, 90, 13);

// Copies a member field by field into the type the searcher takes. Matches come back in that type,
// and initData turns them into members again through memberID, so that field has to be carried
// over.
AllMemberInfoVO sharedMemberOf(const membercenter::Member& member) {
  AllMemberInfoVO shared;
  shared.memberID = member.memberID;
  shared.name = member.name;
  shared.logo = member.logo;
  shared.status = member.status;
  shared.sort = member.sort;
  shared.isShow = member.isShow;
  shared.marketIDs = member.marketIDs;
  shared.memeberLongName = member.memeberLongName;
  shared.shortName = member.shortName;
  shared.barcodeUrl = member.barcodeUrl;
  shared.publicityPicture = member.publicityPicture;
  return shared;
}

}  // namespace

// One member's row: logo, name, headline, stars with the grade, and the
// call and open-account buttons. The star view is the cell's own and is
// reused with the cell.
class Framework_SelectedMemberVCCell final : public platform::ui::TableViewCell {
 public:
  explicit Framework_SelectedMemberVCCell(const QString& identifier) : TableViewCell(identifier) {
    memberLogo = new platform::ui::ImageView(this);
    memberLogo->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
    memberName = new platform::ui::Label(this);
    memberName->setObjectName(QStringLiteral("memberName"));
    QFont bold = memberName->font();
    bold.setPointSizeF(15);
    bold.setBold(true);
    memberName->setFont(bold);
    memberIntroduce = new platform::ui::Label(this);
    memberIntroduce->setTextColor(QColor(120, 120, 120));
    QFont small = memberIntroduce->font();
    small.setPointSizeF(12);
    memberIntroduce->setFont(small);
    xingxingView = new Framework_CWStarRateView(this);
    xingxingView->setObjectName(QStringLiteral("xingxingView"));
    gradingLabel = new platform::ui::Label(this);
    gradingLabel->setObjectName(QStringLiteral("gradingLabel"));
    gradingLabel->setFont(small);
    gradingLabel->setTextColor(kMemberOrderOrange);
    callBtn = new platform::ui::Button(membercenter::text("memberCallService"), this);
    callBtn->setObjectName(QStringLiteral("callBtn"));
    callBtn->setTitleColor(QColor(70, 145, 238));
    openAccountBtn = new platform::ui::Button(membercenter::text("memberOpenAccount"), this);
    openAccountBtn->setObjectName(QStringLiteral("openAccountBtn"));
    openAccountBtn->setTitleColor(Qt::black);
    openAccountBtn->setBorderColor(Qt::black);
    openAccountBtn->setBorderWidth(0.5);
    openAccountBtn->setCornerRadius(5);
    // Both buttons can take the keyboard focus; the row itself cannot be selected in this table.
    for (auto* button : {callBtn, openAccountBtn}) button->setFocusPolicy(Qt::StrongFocus);
    // Long names and headlines end in "…".
    platform::ui::layout::setTextCutAllowed(memberName);
    platform::ui::layout::setTextCutAllowed(memberIntroduce);
  }

  // Children of the cell, which destroys them with itself. They are public so that
  // cellForRowAtIndexPath can fill them.
  platform::ui::ImageView* memberLogo;
  platform::ui::Label* memberName;
  platform::ui::Label* memberIntroduce;
  Framework_CWStarRateView* xingxingView;
  platform::ui::Label* gradingLabel;
  platform::ui::Button* callBtn;
  platform::ui::Button* openAccountBtn;

 protected:
  // Places the parts for the fixed row height of 90: the logo at the left, texts from 76 on and a
  // button column of 72 pixels at the right.
  void layoutSubviews() override {
    TableViewCell::layoutSubviews();
    const int w = width();
    const int buttons = 72;
    memberLogo->setGeometry(10, 15, 56, 56);
    // What the logo and the button column leave over, but at least 40. A width of 375 gives 211,
    // so the text ends at 287 and the buttons start at 293.
    const int textWidth = std::max(40, w - 76 - buttons - 16);
    memberName->setGeometry(76, 8, textWidth, 22);
    memberIntroduce->setGeometry(76, 32, textWidth, 18);
    xingxingView->setGeometry(76, 58, 85, 16);
    gradingLabel->setGeometry(165, 56, std::max(20, w - 165 - buttons - 16), 20);
    callBtn->setGeometry(w - buttons - 10, 12, buttons, 28);
    openAccountBtn->setGeometry(w - buttons - 10, 50, buttons, 28);
  }
};

// The table holds this object as a raw pointer, so the link is cut before the object goes. The
// body of a destructor runs before members and base classes are destroyed, which means
// arrayManager_ still exists when the search bar loses its delegate.
Framework_MemberListVC::~Framework_MemberListVC() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
  if (searchBar_) searchBar_->setDelegate(nullptr);
}

// Creates all views before initData, which hands searchBar_ to the searcher and reloads the table.
void Framework_MemberListVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  setNavigationItemTitle(membercenter::text("selectedMember"));
  auto* frame = new Framework_FrameLayoutView(view());
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(frame);
  searchBar_ = new platform::ui::SearchBar(frame);
  searchBar_->setObjectName(QStringLiteral("searchBar"));
  searchBar_->setPlaceholder(membercenter::text("memberSearchPlaceholder"));
  searchBar_->setBarTintColor(QColor(230, 230, 230, 204));
  defaultBtn_ = new platform::ui::Button(membercenter::text("memberDefaultOrder"), frame);
  defaultBtn_->setObjectName(QStringLiteral("defaultBtn"));
  gradingBtn_ = new platform::ui::Button(membercenter::text("memberGradingOrder"), frame);
  gradingBtn_->setObjectName(QStringLiteral("gradingBtn"));
  for (auto* button : {defaultBtn_, gradingBtn_}) button->setFocusPolicy(Qt::StrongFocus);
  defaultBtn_->addAction([this](platform::ui::Button&) { defaultBtnClick(); });
  gradingBtn_->addAction([this](platform::ui::Button&) { gradingBtnClick(); });
  tableView_ = new TableView(frame);
  tableView_->setObjectName(QStringLiteral("memberTable"));
  // The factory has to return this cell class, because cellForRowAtIndexPath casts the dequeued
  // cell to it without a check.
  tableView_->registerCell(QString::fromLatin1(kSelectedMemberCellID), [](const QString&) {
    return new Framework_SelectedMemberVCCell(QString::fromLatin1(kSelectedMemberCellID));
  });
  tableView_->setAllowsSelection(false);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  noDateView_ = new platform::ui::Label(membercenter::text("memberNoResult"), frame);
  noDateView_->setObjectName(QStringLiteral("noDateView"));
  noDateView_->setTextColor(QColor(150, 150, 150));
  noDateView_->setTextAlignment(Qt::AlignHCenter);
  noDateView_->hide();
  // The search bar takes the first 44 pixels and the order buttons the next 36, so the table
  // starts at 80. The notice for an empty result lies over the table area, 40 pixels below its
  // top.
  frame->setLayoutHandler([this](QSize size) {
    searchBar_->setGeometry(0, 0, size.width(), kMemberListSearchHeight);
    defaultBtn_->setGeometry(0, kMemberListSearchHeight, size.width() / 2, kMemberListOrderHeight);
    // The second button takes the rest of the width, not another half, so an odd width leaves no
    // gap: 375 splits into 187 and 188.
    gradingBtn_->setGeometry(size.width() / 2, kMemberListSearchHeight, size.width() - size.width() / 2,
                             kMemberListOrderHeight);
    const int top = kMemberListSearchHeight + kMemberListOrderHeight;
    tableView_->setGeometry(0, top, size.width(), std::max(0, size.height() - top));
    noDateView_->setGeometry(0, top + 40, size.width(), 30);
  });
  // Matches the initial isGradingStute_ of false: the default order is marked from the start.
  defaultBtn_->setTitleColor(kMemberOrderOrange);
  gradingBtn_->setTitleColor(Qt::black);
  initData();
  addToolbarToKeyboard();
}

// Takes a fresh copy of the store's members and builds a searcher over it. The rows start in the
// store's order, as no sort runs until an order button is tapped.
void Framework_MemberListVC::initData() {
  const auto store = Framework_MemoryData::GetInstance();
  allMembers_ = *store->allMemeberInfoArray();
  dataArray_ = allMembers_;
  std::vector<AllMemberInfoVO> shared;
  shared.reserve(allMembers_.size());
  for (const auto& member : allMembers_) shared.push_back(sharedMemberOf(member));
  // The callback captures this; the searcher is owned by this controller through arrayManager_.
  arrayManager_ = std::make_unique<Framework_ArraySearchManager>(
      std::move(shared), searchBar_, [this](std::vector<AllMemberInfoVO> found) {
        std::vector<membercenter::Member> result;
        // Goes through the matches in the order the searcher gave them and looks each one up in
        // allMembers_. The first member with the same ID wins, so a repeated ID cannot add two
        // rows for one match; a match whose ID is not found is dropped.
        for (const auto& match : found)
          for (const auto& member : allMembers_)
            if (member.memberID == match.memberID) {
              result.push_back(member);
              break;
            }
        searchFinished(std::move(result));
      });
  if (tableView_) tableView_->reloadData();
}

// Colours the two buttons from isGradingStute_, so the flag has to be set before the call.
void Framework_MemberListVC::markOrderButtons() {
  if (!defaultBtn_ || !gradingBtn_) return;
  defaultBtn_->setTitleColor(isGradingStute_ ? QColor(Qt::black) : kMemberOrderOrange);
  gradingBtn_->setTitleColor(isGradingStute_ ? kMemberOrderOrange : QColor(Qt::black));
}

// Sorts just the rows on show, so search results stay filtered. allMembers_ is left alone.
void Framework_MemberListVC::defaultBtnClick() {
  isGradingStute_ = false;
  membercenter::sortByDefault(dataArray_);
  markOrderButtons();
  if (tableView_) tableView_->reloadData();
}

// Reads the gradings anew on each call, so a grade given since the last sort counts.
// searchFinished uses this method too, to sort new results.
void Framework_MemberListVC::gradingBtnClick() {
  isGradingStute_ = true;
  const auto gradings = Framework_MemoryData::GetInstance()->memberGradingDic().value_or(membercenter::GradingDic());
  membercenter::sortByGrade(dataArray_, gradings);
  markOrderButtons();
  if (tableView_) tableView_->reloadData();
}

// Replaces the rows on show by the matches. The notice is switched both ways here, so it goes away
// again with the next search that finds something.
void Framework_MemberListVC::searchFinished(std::vector<membercenter::Member> result) {
  if (noDateView_) noDateView_->setVisible(result.empty());
  dataArray_ = std::move(result);
  // New results arrive unsorted by grade, so the order is applied again while the flag is on. In
  // the default order they stay as the searcher delivered them.
  if (isGradingStute_) gradingBtnClick();
  if (tableView_) tableView_->reloadData();
}

int Framework_MemberListVC::numberOfRowsInSection(TableView&, int) { return static_cast<int>(dataArray_.size()); }

// Fills a reused or new cell for one row. Everything that depends on the member has to be set each
// time, since the cell may still show another one.
platform::ui::TableViewCell* Framework_MemberListVC::cellForRowAtIndexPath(TableView& view, IndexPath position) {
  auto* cell =
      static_cast<Framework_SelectedMemberVCCell*>(view.dequeueReusableCell(QString::fromLatin1(kSelectedMemberCellID)));
  // A row outside the current data gets the cell as it came, without filling it.
  if (position.row < 0 || position.row >= static_cast<int>(dataArray_.size())) return cell;
  const auto& member = dataArray_[static_cast<std::size_t>(position.row)];
  const auto store = Framework_MemoryData::GetInstance();
  cell->setObjectName(QStringLiteral("memberRow%1").arg(position.row));
  setImageWithImageView(cell->memberLogo, member.logo.value_or(""), store->fileServer().value_or(""), "");
  cell->memberName->setText(QString::fromStdString(member.name.value_or("")));
  cell->memberIntroduce->setText(QString::fromStdString(member.shortName.value_or("")));
  cell->callBtn->setTag(position.row);
  cell->openAccountBtn->setTag(position.row);
  // A reused cell still carries the actions of its former row. Without removing them, one tap
  // would act for the old row as well as the new one.
  cell->callBtn->removeAllActions();
  cell->openAccountBtn->removeAllActions();
  // The actions keep the index, not the member. That holds because the table is reloaded whenever
  // dataArray_ changes, and both click methods check the range again.
  const int row = position.row;
  cell->callBtn->addAction([this, row](platform::ui::Button&) { phoneBtnClick(row); });
  cell->openAccountBtn->addAction([this, row](platform::ui::Button&) { gotoMemberDetailVCBtnClick(row); });

  // The grade: a member without one shows 5.0, which the store keeps from now on.
  const std::string memberID = member.memberID.value_or("");
  auto gradings = store->memberGradingDic().value_or(membercenter::GradingDic());
  std::string shown = membercenter::kDefaultGrade;
  double percent = 1.0;
  if (membercenter::hasOwnGrade(gradings, memberID)) {
    // The label gets the grade as stored and the stars its share of 5: a grade of 4.5 gives 0.9.
    shown = gradings[memberID];
    percent = membercenter::gradeOf(gradings, memberID) / 5.0;
  } else {
    // gradings is a local copy, so the new entry reaches the store only through the setter, which
    // is given the whole dictionary.
    gradings[memberID] = membercenter::kDefaultGrade;
    store->setMemberGradingDic(gradings);
  }
  cell->gradingLabel->setText(membercenter::gradeLabelText(shown));
  cell->xingxingView->setUserInteractionEnabled(false);
  cell->xingxingView->setScorePercent(percent);
  return cell;
}

// Asks for the member's details, which include the phone number. The ID is read at the tap, so
// sorting or searching before the reply arrives does not change which member is asked for.
void Framework_MemberListVC::phoneBtnClick(int row) {
  if (row < 0 || row >= static_cast<int>(dataArray_.size())) return;
  auto request = std::make_shared<Framework_MemberAboutUsInfoRequestVO>();
  request->memberID = dataArray_[static_cast<std::size_t>(row)].memberID;
  const auto channel = Framework_MemoryData::GetInstance()->httpTrade();
  if (!channel) {
    // Without a channel the failure takes the same way as a failed request, so the user gets one
    // kind of report for both.
    didFailWithError(HttpTrade::errorWithCode(4));
    return;
  }
  channel->sendAsynchronousRequestVO(request, this);
}

// Handles the reply to phoneBtnClick. Replies of another type, and null, fail the cast and are
// ignored.
void Framework_MemberListVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  const auto* reply = dynamic_cast<const Framework_MemberAboutUsInfoResponseVO*>(response.get());
  if (!reply) return;
  // A reply without a result counts as refused too and is reported with code -1 and an empty
  // message.
  if (!reply->result || !reply->result->acceptedByMemberList()) {
    Framework_SystemTools::processErrorResponse(response.get(), reply->result ? reply->result->retCode() : -1,
                                                reply->result ? reply->result->retMessage().value_or("") : "");
    return;
  }
  phoneNumber_ = reply->result->phoneNumber.value_or("");
  using namespace platform::ui;
  auto sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertControllerStyle::ActionSheet);
  sheet->setObjectName(QStringLiteral("phoneSheet"));
  // The sheet's action captures its own copy, so a later reply that overwrites phoneNumber_ cannot
  // change what an open sheet dials, and the action does not need this controller.
  const std::string number = phoneNumber_;
  sheet->addAction(QString::fromStdString(number), AlertActionStyle::Destructive, [number] {
    // A number that gives no phone URL makes the tap do nothing.
    if (const auto url = usercenter::telURL(number)) usercenter::openExternalURL(*url);
  });
  sheet->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
  presentViewController(sheet, true);
}

// Reached from the request channel and directly from phoneBtnClick when there is no channel.
void Framework_MemberListVC::didFailWithError(const VelkError& error) {
  framework_account::reportExchangeFailure("Framework_MemberListVC", error);
}

// The open-account button leads to the member page, not straight to the form; that page checks
// whether the member can be applied to.
void Framework_MemberListVC::gotoMemberDetailVCBtnClick(int row) {
  if (row < 0 || row >= static_cast<int>(dataArray_.size())) return;
  auto detail = platform::ui::Storyboard(membercenter::kMemberCenterStoryboard)
                    .instantiate<Framework_MemberDetailVC>(membercenter::kMemberDetailVC);
  if (!detail) return;
  // Has to come before the push, because the page reads the member while its view loads. It gets
  // its own copy, so later changes of dataArray_ do not affect it.
  detail->setSelectedMember(dataArray_[static_cast<std::size_t>(row)]);
  // Without a navigation controller the new page is simply dropped.
  if (auto* navigation = membercenter::navigationOf(this)) navigation->pushViewController(std::move(detail), true);
}
