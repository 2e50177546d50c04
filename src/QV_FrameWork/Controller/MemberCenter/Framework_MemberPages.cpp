/*
 * Implements four member pages: a market table, a profile table, a rating dialog and a web page
 * for opening an account. The two tables work alike: viewDidLoad builds the table and sends one
 * query, the reply is checked and turned into rows, and reloadData draws them. A button in a
 * market row pushes the web page, whose address and title must be set before its viewDidLoad reads
 * them. The rating dialog sends nothing until submit is pressed and closes itself after the
 * success prompt. Requests go through sendOnCentralChannel, with the page itself as the delegate
 * for reply and failure.
 */
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberPages.h"

#include <QFontMetricsF>
#include <QVBoxLayout>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountExchange.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_CWStarRateView.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterSupport.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {

constexpr const char* kMarketVCCellID = "Framework_MarketVCCell";
constexpr const char* kAboutUsCellID = "Framework_MemberAboutUsCell";
constexpr const char* kAboutUsIntroduceCellID = "MemberAboutUsIntroduceCell";

// Sends `request` on the central channel; a missing channel fails at once.
void sendOnCentralChannel(std::shared_ptr<const RequestVO> request, ProtocolGetReponseVO* delegate) {
  const auto channel = Framework_MemoryData::GetInstance()->httpTrade();
  if (!channel) {
    // This call happens before the function returns, so a page must be ready to handle a failure
    // while it is still inside viewDidLoad.
    delegate->didFailWithError(HttpTrade::errorWithCode(4));
    return;
  }
  channel->sendAsynchronousRequestVO(std::move(request), delegate);
}

// Creates a table that fills `parent` through a layout installed on it. A Qt widget holds one
// layout at a time, so `parent` must not have one yet.
platform::ui::TableView* memberPageTable(QWidget* parent, const char* name) {
  auto* table = new TableView(parent);
  table->setObjectName(QString::fromLatin1(name));
  auto* fill = new QVBoxLayout(parent);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(table);
  table->setTableFooterView(new QWidget());
  return table;
}

// A market row: logo, name, the member's number there and the online
// opening button.
class Framework_MarketVCCell final : public platform::ui::TableViewCell {
 public:
  explicit Framework_MarketVCCell(const QString& identifier) : TableViewCell(identifier) {
    marketLogo = new platform::ui::ImageView(this);
    marketLogo->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
    marketName = new platform::ui::Label(this);
    marketName->setObjectName(QStringLiteral("marketName"));
    memberID = new platform::ui::Label(this);
    memberID->setObjectName(QStringLiteral("memberID"));
    memberID->setTextColor(QColor(120, 120, 120));
    openAccountBtn = new platform::ui::Button(membercenter::text("memberOpenOnline"), this);
    openAccountBtn->setObjectName(QStringLiteral("openAccountBtn"));
    openAccountBtn->setBackgroundColor(Qt::white);
    openAccountBtn->setCornerRadius(5);
    openAccountBtn->setBorderColor(Qt::black);
    openAccountBtn->setBorderWidth(0.5);
    openAccountBtn->setTitleColor(Qt::black);
    openAccountBtn->setFocusPolicy(Qt::StrongFocus);
  }
  // The cell is the Qt parent of these widgets and deletes them; the page fills them through these
  // pointers.
  platform::ui::ImageView* marketLogo;
  platform::ui::Label* marketName;
  platform::ui::Label* memberID;
  platform::ui::Button* openAccountBtn;

 protected:
  void layoutSubviews() override {
    TableViewCell::layoutSubviews();
    const int w = width();
    marketLogo->setGeometry(10, 10, 44, 44);
    // The text starts at 64, after the logo (10 + 44) and a gap of 10. The 96 keeps room for the
    // button: 80 wide, 10 from the edge, 6 of gap. At w = 375 the text is 215 wide and ends at
    // 279, and the button starts at 285. Below w = 200 the floor of 40 takes over.
    const int textWidth = std::max(40, w - 64 - 96);
    marketName->setGeometry(64, 8, textWidth, 24);
    memberID->setGeometry(64, 34, textWidth, 20);
    openAccountBtn->setGeometry(w - 90, 18, 80, 28);
  }
};

class Framework_MemberAboutUsCell final : public platform::ui::TableViewCell {
 public:
  explicit Framework_MemberAboutUsCell(const QString& identifier) : TableViewCell(identifier) {
    labelName = new platform::ui::Label(this);
    labelName->setObjectName(QStringLiteral("labelName"));
    labelContent = new platform::ui::Label(this);
    labelContent->setObjectName(QStringLiteral("labelContent"));
    // These rows have a fixed height of 44, so a long value is limited to two lines instead of
    // making the row grow.
    labelContent->setNumberOfLines(2);
    platform::ui::layout::setTextCutAllowed(labelContent);
  }
  platform::ui::Label* labelName;
  platform::ui::Label* labelContent;

 protected:
  void layoutSubviews() override {
    TableViewCell::layoutSubviews();
    labelName->setGeometry(12, 0, 70, height());
    // The name column ends at 12 + 70 = 82, so the value starts 6 further on and leaves 8 free at
    // the right. The floor of 20 keeps the width positive in a very narrow cell.
    labelContent->setGeometry(88, 0, std::max(20, width() - 96), height());
  }
};

// The introduction row: a heading above a wrapped text, in a row whose height
// Framework_MemberAboutUsVC measures from that text.
class Framework_MemberAboutUsIntroduceCell final : public platform::ui::TableViewCell {
 public:
  explicit Framework_MemberAboutUsIntroduceCell(const QString& identifier) : TableViewCell(identifier) {
    title = new platform::ui::Label(this);
    title->setTag(100);
    body = new platform::ui::Label(this);
    body->setTag(101);
    body->setObjectName(QStringLiteral("introduceText"));
    // Must stay the same font that didReceiveResponseVO measures with, or the computed row height
    // no longer fits the text.
    body->setFont(platform::ui::systemFont(12));
    body->setNumberOfLines(0);
  }
  platform::ui::Label* title;
  platform::ui::Label* body;

 protected:
  void layoutSubviews() override {
    TableViewCell::layoutSubviews();
    title->setGeometry(8, 4, width() - 16, 20);
    // The text begins at 24 and leaves 2 below. The page makes the row 30 higher than the measured
    // text, so a text 60 high gives a row of 90 and a body of 64, which is 4 to spare.
    body->setGeometry(8, 24, width() - 16, std::max(0, height() - 26));
  }
};

}  // namespace

// ---- markets ----

Framework_MemberRangeOfMarketVC_FrameWork::~Framework_MemberRangeOfMarketVC_FrameWork() {
  // The table keeps plain pointers to this page and may still exist after this body has run, so
  // both are cleared. It is null if the view was never loaded.
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

void Framework_MemberRangeOfMarketVC_FrameWork::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  tableView_ = memberPageTable(view(), "marketTable");
  tableView_->registerCell(QString::fromLatin1(kMarketVCCellID),
                           [](const QString&) { return new Framework_MarketVCCell(QString::fromLatin1(kMarketVCCellID)); });
  // Rows do nothing when tapped; the button inside the row is the one way to act on it.
  tableView_->setAllowsSelection(false);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  auto request = std::make_shared<Framework_OpeningAccountByMemberIDRequestVO>();
  request->memberID = selectedMember_.memberID;
  sendOnCentralChannel(request, this);
  allMarketInfoDic_ = membercenter::marketDicOf(*Framework_MemoryData::GetInstance()->allMarketInfoArray());
}

void Framework_MemberRangeOfMarketVC_FrameWork::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  const auto* reply = dynamic_cast<const Framework_OpeningAccountByMemberIDResponseVO*>(response.get());
  // Replies of another type are ignored.
  if (!reply) return;
  if (!reply->result || !reply->result->accepted()) {
    // A reply without a result block is reported with code -1 and an empty message.
    Framework_SystemTools::processErrorResponse(response.get(), reply->result ? reply->result->retCode() : -1,
                                                reply->result ? reply->result->retMessage().value_or("") : "");
    return;
  }
  // A missing list is treated as an empty one and so ends in the notice below.
  const auto rows = reply->resultList && reply->resultList->recs
                        ? *reply->resultList->recs
                        : std::vector<Framework_OpeningAccountByMemberIDResponseRecVO>();
  dataArray_ = membercenter::knownMarketRows(rows, allMarketInfoDic_);
  if (!dataArray_.empty()) {
    canOpen_ = true;
    // Removes the notice that an earlier empty reply may have put above the rows.
    tableView_->setTableHeaderView(nullptr);
  } else {
    emptyLabel_ = new platform::ui::Label(membercenter::text("unsupportedOpenAccount"));
    emptyLabel_->setObjectName(QStringLiteral("unsupportedOpenAccount"));
    emptyLabel_->setTextAlignment(Qt::AlignHCenter);
    emptyLabel_->setTextColor(Qt::darkGray);
    emptyLabel_->setNumberOfLines(0);
    // The notice fills the visible table: a height of 600 gives 600, while a table not yet laid
    // out, with a height of 0, still gives 44.
    emptyLabel_->setFixedHeight(std::max(44, tableView_->height()));
    tableView_->setTableHeaderView(emptyLabel_);
  }
  // Reloads in both cases, so rows of an earlier reply vanish when the new list is empty.
  tableView_->reloadData();
}

void Framework_MemberRangeOfMarketVC_FrameWork::didFailWithError(const VelkError& error) {
  framework_account::reportExchangeFailure("Framework_MemberRangeOfMarketVC_FrameWork", error);
}

int Framework_MemberRangeOfMarketVC_FrameWork::numberOfRowsInSection(TableView&, int) {
  return static_cast<int>(dataArray_.size());
}

platform::ui::TableViewCell* Framework_MemberRangeOfMarketVC_FrameWork::cellForRowAtIndexPath(TableView& view,
                                                                                            IndexPath position) {
  auto* cell = static_cast<Framework_MarketVCCell*>(view.dequeueReusableCell(QString::fromLatin1(kMarketVCCellID)));
  // An index outside the rows gets an unfilled cell back.
  if (position.row < 0 || position.row >= static_cast<int>(dataArray_.size())) return cell;
  const auto& row = dataArray_[static_cast<std::size_t>(position.row)];
  cell->setObjectName(QStringLiteral("marketRow%1").arg(position.row));
  const auto market = allMarketInfoDic_.find(row.marketID.value_or(""));
  if (market != allMarketInfoDic_.end()) {
    cell->marketName->setText(QString::fromStdString(market->second.marketName.value_or("")));
    setImageWithImageView(cell->marketLogo, market->second.logo.value_or(""),
                          Framework_MemoryData::GetInstance()->tarlo_fileServer().value_or(""), "");
  }
  cell->memberID->setText(membercenter::text("EconomicMemberID") + QString::fromStdString(row.memberID.value_or("")));
  // A row without an opening address, or with an empty one, shows no button. It is set on each
  // pass because a reused cell keeps its last visibility.
  cell->openAccountBtn->setVisible(!row.address.value_or("").empty());
  cell->openAccountBtn->setTag(position.row);
  // A reused cell still carries the action of the row it showed before; without this one tap would
  // run both.
  cell->openAccountBtn->removeAllActions();
  // The lambda keeps a copy of the index and not a reference to the row, as dataArray_ may be
  // replaced before the tap. openAcountBtnClick checks the index again for that reason.
  const int index = position.row;
  cell->openAccountBtn->addAction([this, index](platform::ui::Button&) { openAcountBtnClick(index); });
  return cell;
}

void Framework_MemberRangeOfMarketVC_FrameWork::openAcountBtnClick(int row) {
  if (row < 0 || row >= static_cast<int>(dataArray_.size())) return;
  const auto& entry = dataArray_[static_cast<std::size_t>(row)];
  if (entry.address.value_or("").empty()) return;
  auto page = platform::ui::Storyboard(membercenter::kMemberCenterStoryboard)
                  .instantiate<Framework_OpenAccountOnlineVC>(membercenter::kOpenAccountOnlineVC);
  // If the storyboard yields no page the tap has no effect.
  if (!page) return;
  // Dereferencing is fine here because the check above has already turned away a missing address.
  // Address and name are handed over before the push, since the page reads them once, in its
  // viewDidLoad.
  page->setUrl(*entry.address);
  // The first market with the same id gives the page its title; with no match the name is left as
  // it was.
  for (const auto& market : *Framework_MemoryData::GetInstance()->allMarketInfoArray())
    if (market.marketID == entry.marketID) {
      page->setMarketName(market.marketName.value_or(""));
      break;
    }
  if (auto* navigation = membercenter::navigationOf(this)) navigation->pushViewController(std::move(page), true);
}

// ---- profile ----

Framework_MemberAboutUsVC::~Framework_MemberAboutUsVC() {
  // Detaches the table for the same reason as on the market page.
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

void Framework_MemberAboutUsVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  tableView_ = memberPageTable(view(), "aboutUsTable");
  // Two kinds of cell are registered: a name and value row, and a taller one for the introduction.
  tableView_->registerCell(QString::fromLatin1(kAboutUsCellID),
                           [](const QString&) { return new Framework_MemberAboutUsCell(QString::fromLatin1(kAboutUsCellID)); });
  tableView_->registerCell(QString::fromLatin1(kAboutUsIntroduceCellID), [](const QString&) {
    return new Framework_MemberAboutUsIntroduceCell(QString::fromLatin1(kAboutUsIntroduceCellID));
  });
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  rows_.clear();
  auto request = std::make_shared<Framework_MemberAboutUsInfoRequestVO>();
  request->memberID = selectedMember_.memberID;
  sendOnCentralChannel(request, this);
}

void Framework_MemberAboutUsVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  const auto* reply = dynamic_cast<const Framework_MemberAboutUsInfoResponseVO*>(response.get());
  if (!reply) return;
  // This reply has its own acceptance test, acceptedByAboutUs, where the other pages use accepted.
  if (!reply->result || !reply->result->acceptedByAboutUs()) {
    Framework_SystemTools::processErrorResponse(response.get(), reply->result ? reply->result->retCode() : -1,
                                                reply->result ? reply->result->retMessage().value_or("") : "");
    return;
  }
  rows_ = membercenter::profileRows(*reply->result);
  // Just the first row is looked at, so the height is measured only when profileRows puts the
  // introduction in front.
  if (!rows_.empty() && rows_.front().labelKey == membercenter::kIntroduceLabel) {
    const QFontMetricsF metrics(platform::ui::systemFont(12));
    const double width = platform::ui::Screen::width() - 16;
    // Wraps the text at the screen width less the cell's two margins of 8. The height of 1e6 is
    // merely a bound too large to matter, so box.height() is the height the wrapped text needs.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft,
                                            QString::fromStdString(rows_.front().value));
    // The 30 covers the heading and the spacing around the text: a text 60 high gives a row of 90.
    cellHeight_ = box.height() + 30;
  }
  if (tableView_) tableView_->reloadData();
}

void Framework_MemberAboutUsVC::didFailWithError(const VelkError& error) {
  framework_account::reportExchangeFailure("Framework_MemberAboutUsVC", error);
}

int Framework_MemberAboutUsVC::numberOfRowsInSection(TableView&, int) { return static_cast<int>(rows_.size()); }

// The introduction gets its measured height; other rows, and an index outside the rows, get 44.
double Framework_MemberAboutUsVC::heightForRowAtIndexPath(TableView&, IndexPath position) {
  if (position.row >= 0 && position.row < static_cast<int>(rows_.size()) &&
      rows_[static_cast<std::size_t>(position.row)].labelKey == membercenter::kIntroduceLabel)
    return cellHeight_;
  return 44;
}

platform::ui::TableViewCell* Framework_MemberAboutUsVC::cellForRowAtIndexPath(TableView& view, IndexPath position) {
  // The index must be valid here: at() throws std::out_of_range otherwise, also for a negative
  // row, which turns into a huge unsigned number.
  const auto& row = rows_.at(static_cast<std::size_t>(position.row));
  if (row.labelKey == membercenter::kIntroduceLabel) {
    auto* cell = static_cast<Framework_MemberAboutUsIntroduceCell*>(
        view.dequeueReusableCell(QString::fromLatin1(kAboutUsIntroduceCellID)));
    cell->title->setText(membercenter::text(membercenter::kIntroduceLabel));
    cell->body->setText(QString::fromStdString(row.value));
    return cell;
  }
  auto* cell = static_cast<Framework_MemberAboutUsCell*>(view.dequeueReusableCell(QString::fromLatin1(kAboutUsCellID)));
  cell->setObjectName(QStringLiteral("aboutRow%1").arg(position.row));
  changeAlignmentRightandLeft(membercenter::text(row.labelKey), cell->labelName);
  cell->labelContent->setText(QString::fromStdString(row.value));
  const bool link = row.labelKey == membercenter::kWebsiteLabel || row.labelKey == membercenter::kPhoneNumberLabel;
  // Blue marks the two kinds of row that selectRow acts on. Black is set explicitly because a
  // reused cell may still be blue.
  cell->labelContent->setTextColor(link ? QColor(Qt::blue) : QColor(Qt::black));
  return cell;
}

// Spaces out the characters of a row name with a letter spacing that spreadKerning derives from
// the width of the first character and the number of characters.
void Framework_MemberAboutUsVC::changeAlignmentRightandLeft(const QString& text, platform::ui::Label* label) {
  if (!label) return;
  QFont font = label->font();
  // The label may come from a reused cell whose font is already spaced. Resetting it keeps the old
  // spacing out of the measured width, and leaves texts of fewer than two characters unspaced.
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  if (text.size() >= 2) {
    const double first = QFontMetricsF(font).horizontalAdvance(text.left(1));
    font.setLetterSpacing(QFont::AbsoluteSpacing,
                          membercenter::spreadKerning(first, static_cast<int>(text.size())));
  }
  label->setFont(font);
  label->setText(text);
}

void Framework_MemberAboutUsVC::didSelectRowAtIndexPath(TableView& view, IndexPath position) {
  // The highlight is taken off at once, as a tap starts an action and leaves no lasting selection.
  view.deselectRow(position, true);
  selectRow(position.row);
}

// Acts on website and phone rows; a tap on another row, or an index outside the list, does
// nothing.
void Framework_MemberAboutUsVC::selectRow(int index) {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return;
  const auto& row = rows_[static_cast<std::size_t>(index)];
  if (row.labelKey == membercenter::kWebsiteLabel) {
    // A value from which websiteURL makes no address opens nothing.
    if (const auto url = usercenter::websiteURL(row.value)) usercenter::openExternalURL(*url);
  } else if (row.labelKey == membercenter::kPhoneNumberLabel) {
    using namespace platform::ui;
    auto sheet = AlertController::alertControllerWithTitle(QString(), QString(), AlertControllerStyle::ActionSheet);
    sheet->setObjectName(QStringLiteral("phoneSheet"));
    // The action runs later, when rows_ may have been replaced, so it holds its own copy of the
    // number and not the reference `row`.
    const std::string number = row.value;
    sheet->addAction(QString::fromStdString(number), AlertActionStyle::Destructive, [number] {
      if (const auto url = usercenter::telURL(number)) usercenter::openExternalURL(*url);
    });
    sheet->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    presentViewController(sheet, true);
  }
}

// ---- grading ----

void Framework_MemberSetGradingVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  // A dialog: only its box paints; the member page shows dimmed around it.
  view()->setAutoFillBackground(false);
  auto* box = new platform::ui::View(view());
  box->setObjectName(QStringLiteral("alertStarView"));
  box->setBackgroundColor(Qt::white);
  box->setCornerRadius(6);
  auto* title = new platform::ui::Label(membercenter::text("memberGradeTitle"), box);
  title->setTextAlignment(Qt::AlignHCenter);
  startVeiw_ = new Framework_CWStarRateView(box, 5);
  startVeiw_->setObjectName(QStringLiteral("startVeiw"));
  // The rating starts at full marks, so pressing submit without touching the stars sends the top
  // grade.
  startVeiw_->setScorePercent(1.0);
  startVeiw_->setUserInteractionEnabled(true);
  auto* close = new platform::ui::Button(membercenter::text("cancelButtonTitile"), box);
  close->setObjectName(QStringLiteral("btnClose"));
  auto* submit = new platform::ui::Button(membercenter::text("memberGradeSubmit"), box);
  submit->setObjectName(QStringLiteral("btnSubmit"));
  for (auto* button : {close, submit}) button->setFocusPolicy(Qt::StrongFocus);
  close->addAction([this](platform::ui::Button&) { btnCloseClick(); });
  submit->addAction([this](platform::ui::Button&) { btnSubmitClick(); });
  // The frame fills the view and reports its size, from which the handler places the box. It is
  // lowered, and the box raised, so that it never covers the dialog.
  auto* frame = new Framework_FrameLayoutView(view());
  frame->lower();
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(frame);
  frame->setLayoutHandler([box, title, close, submit, this](QSize size) {
    const int w = 260;
    const int h = 150;
    // Centres the box: in a view of 375 by 667 its corner is at 57, 258, as integer division drops
    // the halves. The two buttons share the bottom 44 points, 130 wide each.
    box->setGeometry((size.width() - w) / 2, (size.height() - h) / 2, w, h);
    box->raise();
    title->setGeometry(0, 12, w, 22);
    startVeiw_->setGeometry(20, 46, 220, 40);
    close->setGeometry(0, h - 44, w / 2, 44);
    submit->setGeometry(w / 2, h - 44, w / 2, 44);
  });
}

void Framework_MemberSetGradingVC::btnSubmitClick() {
  if (!startVeiw_) return;
  const double percent = startVeiw_->scorePercent();
  // Zero means that no star is set; it is refused with a prompt and nothing is sent.
  if (percent == 0) {
    framework_account::presentPrompt(this, membercenter::text("NoStars"));
    return;
  }
  const auto store = Framework_MemoryData::GetInstance();
  auto request = std::make_shared<Framework_RatingsforMemberRequestVO>();
  // Without a logged-on user the grade is still sent, but pinsCode and sessionID stay unset.
  if (const auto user = store->logonUserInfo()) {
    request->pinsCode = user->pinsCode;
    request->sessionID = user->sessionID;
  }
  request->memberID = selectedMemeber_.memberID;
  request->grading = Framework_RatingsforMemberRequestVO::gradingText(percent);
  sendOnCentralChannel(request, this);
}

void Framework_MemberSetGradingVC::btnCloseClick() { dismissViewController(true); }

void Framework_MemberSetGradingVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  const auto* reply = dynamic_cast<const Framework_RatingsforMemberResponseVO*>(response.get());
  if (!reply) return;
  // A refused grade leaves the dialog open, so the user can submit again.
  if (!reply->result || !reply->result->accepted()) {
    Framework_SystemTools::processErrorResponse(response.get(), reply->result ? reply->result->retCode() : -1,
                                                reply->result ? reply->result->retMessage().value_or("") : "");
    return;
  }
  // The prompt's handler may run after this page is gone. A weak pointer neither keeps the page
  // alive nor touches it once destroyed. shared_from_this needs the page to be owned by a
  // shared_ptr.
  std::weak_ptr<ViewController> self = shared_from_this();
  framework_account::presentPrompt(this, membercenter::text("gradeSuccess"), [self] {
    if (const auto page = self.lock()) page->dismissViewController(true);
  });
}

void Framework_MemberSetGradingVC::didFailWithError(const VelkError& error) {
  framework_account::reportExchangeFailure("Framework_MemberSetGradingVC", error);
}

// ---- online opening page ----

void Framework_OpenAccountOnlineVC::viewDidLoad() {
  // The base page is set up first and is then told what to load.
  Framework_MainPageWebPage::viewDidLoad();
  setNavigationItemTitle(QString::fromStdString(marketName_));
  // Without an address the page stays blank; blanks around one are trimmed before it becomes a
  // URL.
  if (!url_.empty()) loadAddress(QUrl(QString::fromStdString(url_).trimmed()));
}
