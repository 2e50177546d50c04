/*
 * Runs an account application form: a grid of market check boxes above the phone, code and WeChat
 * fields. viewDidLoad builds the widgets, fills the market dictionary and calls senderData, whose
 * two queries are answered in didReceiveResponseVO, where replies are told apart by type. One
 * reply fills marketArray_, the other openAccoutInfoDic_, and cellForItemAtIndexPath joins them
 * with the dictionary by market id. Taps keep selectedIndexDic_ (what is drawn as ticked) and
 * marketIDArray_ (what is sent) in step. The dictionary has to be filled before the rows arrive,
 * because they are filtered against it.
 */
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberOpenAccountVC.h"

#include <QVBoxLayout>
#include <algorithm>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountExchange.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountRules.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCheckCell.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::ui::CollectionView;
using platform::ui::IndexPath;

namespace {
constexpr const char* kOpenAccountCellID = "Framework_MemberOpenAccountCell";
constexpr int kOpenAccountFieldHeight = 40;
constexpr double kMarketItemWidth = 70;
constexpr double kMarketRowGap = 3;
}  // namespace

// The grid holds plain pointers to this controller as data source and delegate. They are cleared
// here because the widget may still be alive after this body has run and could call into a
// destroyed object. The check covers a controller whose view was never loaded.
Framework_MemberOpenAccountVC::~Framework_MemberOpenAccountVC() {
  if (collectionView_) {
    collectionView_->setDataSource(nullptr);
    collectionView_->setDelegate(nullptr);
  }
}

void Framework_MemberOpenAccountVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  setNavigationItemTitle(membercenter::text("applyOpenAccount_item"));
  scroll_ = new platform::ui::ScrollView(view());
  scroll_->setObjectName(QStringLiteral("openAccountScroll"));
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(scroll_);
  QWidget* content = scroll_->contentView();
  titleLabel_ = new platform::ui::Label(content);
  titleLabel_->setObjectName(QStringLiteral("titleLabel"));
  // A member without a name leaves just the fixed text.
  titleLabel_->setText(QString::fromStdString(selectedMember_.name.value_or("")) +
                       membercenter::text("openAccountMarkets"));
  collectionView_ = new CollectionView(content);
  collectionView_->setObjectName(QStringLiteral("marketGrid"));
  collectionView_->registerCell(QString::fromLatin1(kOpenAccountCellID), [](const QString& identifier) {
    return new Framework_MemberCheckCell(identifier);
  });
  // Four 70-point items a row with five equal gaps; rows 3 points apart.
  const double lineSpace = (platform::ui::Screen::width() - 4 * kMarketItemWidth) / 5;
  // On a 375-point screen the gap is (375 - 280) / 5 = 19. It is used three times between the
  // items and once at each side, which makes up the five.
  collectionView_->setItemSize(QSizeF(kMarketItemWidth, Framework_MemberCheckCell::kHeight));
  collectionView_->setMinimumInteritemSpacing(lineSpace);
  collectionView_->setMinimumLineSpacing(kMarketRowGap);
  collectionView_->setSectionInset(platform::ui::EdgeInsets{kMarketRowGap, lineSpace, kMarketRowGap, lineSpace});
  collectionView_->setDataSource(this);
  collectionView_->setDelegate(this);
  const auto field = [content](const char* name, const char* placeholder) {
    auto* input = new platform::ui::TextField(content);
    input->setObjectName(QString::fromLatin1(name));
    input->setPlaceholder(membercenter::text(placeholder));
    return input;
  };
  phoneField_ = field("phoneField", "logonPhoneNumPlaceholder");
  codeField_ = field("codeField", "txVerifyCodeIsNil");
  weixinField_ = field("weixinField", "memberWeixinPlaceholder");
  getVerifyBtn_ = new platform::ui::Button(content);
  getVerifyBtn_->setObjectName(QStringLiteral("getVerifyBtn"));
  getVerifyBtn_->setFocusPolicy(Qt::StrongFocus);
  getVerifyBtn_->setBorderWidth(0.5);
  getVerifyBtn_->setBorderColor(QColor(235, 37, 33));
  getVerifyBtn_->setCornerRadius(5);
  getVerifyBtn_->addAction([this](platform::ui::Button&) { getVerifyCodeClick(); });
  // The label is a child of the button and covers it, so the countdown can write to it while the
  // button keeps its own frame and action.
  countDownLabel_ = new platform::ui::Label(membercenter::text("labelGetVerify"), getVerifyBtn_);
  countDownLabel_->setObjectName(QStringLiteral("countDownLabel"));
  countDownLabel_->setTextAlignment(Qt::AlignHCenter);
  countDownLabel_->setTextColor(QColor(235, 37, 33));
  countDownLabel_->setFont(platform::ui::systemFont(13));
  // Without this the label would take the clicks meant for the button beneath it.
  countDownLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  platform::ui::layout::setOverlay(countDownLabel_);  // the code button's own title
  submitBtn_ = new platform::ui::Button(membercenter::text("memberSubmitApplication"), content);
  submitBtn_->setObjectName(QStringLiteral("submitBtn"));
  submitBtn_->setFocusPolicy(Qt::StrongFocus);
  submitBtn_->setBackgroundColor(QColor(235, 37, 33));
  submitBtn_->setTitleColor(Qt::white);
  submitBtn_->setCornerRadius(5);
  submitBtn_->addAction([this](platform::ui::Button&) { submitClick(); });
  platform::ui::setFormReturnButton(content, submitBtn_);
  // The frame lies at the bottom of the stack and lets mouse events through, so it serves purely
  // to trigger layoutForm. The handler ignores the size it is given and reads the scroll view's
  // own.
  auto* frame = new Framework_FrameLayoutView(scroll_);
  frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  frame->lower();
  frame->setLayoutHandler([this](QSize) { layoutForm(scroll_->size()); });
  // This comes before senderData because applicableMarketRows needs the dictionary once the reply
  // is in.
  allMarketInfoDic_ = membercenter::marketDicOf(*Framework_MemoryData::GetInstance()->allMarketInfoArray());
  addToolbarToKeyboard();
  senderData();
}

// Stacks the form from the top with a running y, so a taller grid pushes down what follows. With
// the initial grid height of 70 the phone field is at 34 + 70 + 10 = 114, the code row at 162, the
// WeChat field at 210, the submit button at 266, and the content is 326 high.
void Framework_MemberOpenAccountVC::layoutForm(QSize size) {
  const int w = size.width();
  titleLabel_->setGeometry(10, 6, w - 20, 24);
  collectionView_->setGeometry(0, 34, w, collectionViewHeight_);
  int y = 34 + collectionViewHeight_ + 10;
  phoneField_->setGeometry(10, y, w - 20, kOpenAccountFieldHeight);
  y += kOpenAccountFieldHeight + 8;
  // Field and button share one row: at w = 375 the field spans 10 to 241 and the button 247 to
  // 365, which leaves a gap of 6 and the usual margin of 10.
  codeField_->setGeometry(10, y, w - 144, kOpenAccountFieldHeight);
  getVerifyBtn_->setGeometry(w - 128, y, 118, kOpenAccountFieldHeight);
  // The label's parent is the button, so it takes the button's rect(), which starts at 0,0, and
  // not its geometry in the form.
  countDownLabel_->setGeometry(getVerifyBtn_->rect());
  y += kOpenAccountFieldHeight + 8;
  weixinField_->setGeometry(10, y, w - 20, kOpenAccountFieldHeight);
  y += kOpenAccountFieldHeight + 16;
  submitBtn_->setGeometry(10, y, w - 20, 44);
  y += 44 + 16;
  scroll_->contentView()->resize(w, y);
  scroll_->setContentSize(QSizeF(w, y));
}

// Sends two independent queries, one for the member's markets and one for earlier applications.
// Their replies may come in either order, and didReceiveResponseVO copes with both. It runs at
// load and again after an accepted submission.
void Framework_MemberOpenAccountVC::senderData() {
  const auto store = Framework_MemoryData::GetInstance();
  const auto channel = store->httpTrade();
  if (!channel) {
    // A missing channel takes the same path as a failed exchange, so the user sees one kind of
    // report.
    didFailWithError(HttpTrade::errorWithCode(4));
    return;
  }
  auto markets = std::make_shared<Framework_OpeningAccountByMemberIDRequestVO>();
  markets->memberID = selectedMember_.memberID;
  channel->sendAsynchronousRequestVO(markets, this);
  auto applied = std::make_shared<Framework_OpenedAccountInfoRequestVO>();
  // With nobody logged on, the query still goes out, without pinsCode and sessionID.
  if (const auto user = store->logonUserInfo()) {
    applied->pinsCode = user->pinsCode;
    applied->sessionID = user->sessionID;
  }
  applied->memberID = selectedMember_.memberID;
  channel->sendAsynchronousRequestVO(applied, this);
}

// Recomputes the grid height from the row count and lays the form out again. If
// applicationGridHeight gives no value, the last height stays.
void Framework_MemberOpenAccountVC::initViewConstraints() {
  if (const auto height = membercenter::applicationGridHeight(marketArray_.size())) collectionViewHeight_ = *height;
  if (scroll_) layoutForm(scroll_->size());
}

int Framework_MemberOpenAccountVC::numberOfItemsInSection(CollectionView&, int) {
  return static_cast<int>(marketArray_.size());
}

platform::ui::CollectionViewCell* Framework_MemberOpenAccountVC::cellForItemAtIndexPath(CollectionView& view,
                                                                                       IndexPath position) {
  auto* cell = static_cast<Framework_MemberCheckCell*>(view.dequeueReusableCell(QString::fromLatin1(kOpenAccountCellID)));
  // The cell is fetched before this check, so an index outside the current rows still gets a cell
  // back, just an unfilled one.
  if (position.row < 0 || position.row >= static_cast<int>(marketArray_.size())) return cell;
  const auto& row = marketArray_[static_cast<std::size_t>(position.row)];
  const std::string marketID = row.marketID.value_or("");
  cell->setObjectName(QStringLiteral("marketItem%1").arg(position.row));
  // A market missing from the dictionary gets an empty name, and didSelectItemAtIndexPath refuses
  // to tick a nameless cell.
  const auto market = allMarketInfoDic_.find(marketID);
  const std::string name = market != allMarketInfoDic_.end() ? market->second.marketName.value_or("") : "";
  cell->cellNameLabel()->setText(QString::fromStdString(name));
  if (market != allMarketInfoDic_.end())
    setImageWithImageView(cell->cellLogoImage(), market->second.logo.value_or(""),
                          Framework_MemoryData::GetInstance()->tarlo_fileServer().value_or(""), "");
  // The tap handler reads the id back from the cell, not from marketArray_.
  cell->markedId = marketID;
  // The tick is worked out afresh because a reused cell may have shown another market. Name and
  // index must both match, so of two rows with one name just the row ticked last is marked.
  const auto ticked = selectedIndexDic_.find(name);
  cell->setChecked(ticked != selectedIndexDic_.end() && ticked->second == position.row);
  const auto state = openAccoutInfoDic_.find(marketID);
  const auto mark = membercenter::applicationStateMark(
      state == openAccoutInfoDic_.end() ? std::nullopt : std::optional<std::string>(state->second));
  // An absent mark writes an empty text, which wipes the state a reused cell showed before.
  cell->setStateText(mark.value_or(QString()));
  return cell;
}

void Framework_MemberOpenAccountVC::didSelectItemAtIndexPath(CollectionView& view, IndexPath position) {
  auto* cell = dynamic_cast<Framework_MemberCheckCell*>(view.cellForItemAtIndexPath(position));
  if (!cell) return;
  const std::string name = cell->cellNameLabel()->text().toStdString();
  // Unticking comes before the state check below, so a market ticked before its earlier
  // application became known can still be unticked.
  if (cell->isSelected) {
    selectedIndexDic_.erase(name);
    cell->setChecked(false);
    std::erase(marketIDArray_, cell->markedId);
    return;
  }
  // Any recorded state blocks the tick, whatever its value.
  if (openAccoutInfoDic_.count(cell->markedId) || name.empty()) return;
  selectedIndexDic_[name] = position.row;
  cell->setChecked(true);
  marketIDArray_.push_back(cell->markedId);
}

void Framework_MemberOpenAccountVC::getVerifyCodeClick() {
  const std::string phone = phoneField_->text().trimmed().toStdString();
  // The number is checked locally first, so a malformed one costs no request.
  if (!Framework_SystemTools::isValidatePhoneNumber(phone)) {
    showAlertControlWithArray({membercenter::text("txPhoneNumError")});
    return;
  }
  const auto store = Framework_MemoryData::GetInstance();
  const auto channel = store->httpTrade();
  if (!channel) {
    didFailWithError(HttpTrade::errorWithCode(4));
    return;
  }
  auto request = std::make_shared<Framework_GetOpenAcountValidateCodeRequestVO>();
  if (const auto user = store->logonUserInfo()) request->userID = user->userID;
  request->phone = phone;
  request->memberID = "-1";
  // Shown after the channel check, just before sending; both reply callbacks begin by hiding it.
  showActivityIndicatorView();
  channel->sendSynchronousRequestVO(request, this);
}

std::optional<std::string> Framework_MemberOpenAccountVC::validateForm() {
  const auto failed = membercenter::validateApplication(phoneField_->text().trimmed().toStdString(),
                                                        codeField_->text().trimmed().toStdString(), marketIDArray_);
  if (failed) showAlertControlWithArray({membercenter::text(*failed)});
  return failed;
}

void Framework_MemberOpenAccountVC::submitClick() {
  platform::ui::endEditing(view());
  // A value here means failure: it is the key of the text already shown in the alert, so there is
  // nothing more to tell the user.
  if (validateForm()) return;
  const auto store = Framework_MemoryData::GetInstance();
  const auto channel = store->httpTrade();
  if (!channel) {
    didFailWithError(HttpTrade::errorWithCode(4));
    return;
  }
  auto request = std::make_shared<Framework_OpenAcountOnlineRequestVO>();
  const auto user = store->logonUserInfo();
  // The stored code takes precedence; the logged-on user's pinsCode is used when none is stored.
  request->pinsCode = Framework_NSUserDefaultsTools::activeCode();
  if (!request->pinsCode && user) request->pinsCode = user->pinsCode;
  if (user) {
    request->sessionID = user->sessionID;
    request->userID = user->userID;
  }
  request->memberID = selectedMember_.memberID;
  // The ids go out in the order in which they were ticked.
  request->marketIDs = Framework_OpenAcountOnlineRequestVO::joinMarketIDs(marketIDArray_);
  request->phone = phoneField_->text().trimmed().toStdString();
  request->activeCode = codeField_->text().trimmed().toStdString();
  request->weixinID = weixinField_->text().trimmed().toStdString();
  showActivityIndicatorView();
  channel->sendSynchronousRequestVO(request, this);
}

void Framework_MemberOpenAccountVC::showAlertControlWithArray(const std::vector<QString>& texts) {
  if (texts.empty()) return;
  QStringList lines;
  for (const auto& line : texts) lines << line;
  framework_account::presentPrompt(this, lines.join(QStringLiteral("\n")));
}

void Framework_MemberOpenAccountVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  hideActivityIndicatorView();
  // Generic because the four replies carry different result types. A reply without a result block
  // is reported with code -1 and an empty message.
  const auto refuse = [&](const auto& result) {
    Framework_SystemTools::processErrorResponse(response.get(), result ? result->retCode() : -1,
                                                result ? result->retMessage().value_or("") : "");
  };
  if (const auto* markets = dynamic_cast<const Framework_OpeningAccountByMemberIDResponseVO*>(response.get())) {
    if (!markets->result || !markets->result->accepted()) return refuse(markets->result);
    // An accepted reply without a list counts as an empty one, so old rows are replaced and not
    // kept.
    const auto rows = markets->resultList && markets->resultList->recs
                          ? *markets->resultList->recs
                          : std::vector<Framework_OpeningAccountByMemberIDResponseRecVO>();
    marketArray_ = membercenter::applicableMarketRows(rows, allMarketInfoDic_);
    // The grid gets its new height before it reloads the rows.
    initViewConstraints();
    collectionView_->reloadData();
  } else if (const auto* applied = dynamic_cast<const Framework_OpenedAccountInfoResponseVO*>(response.get())) {
    if (!applied->result || !applied->result->accepted()) return refuse(applied->result);
    // States are merged by market id: a newer state replaces the old one, and a market absent from
    // this reply keeps what it had.
    for (auto& [marketID, state] : applied->result->applicationStates()) openAccoutInfoDic_[marketID] = state;
    // If the rows are not here yet there is nothing to redraw; their own reply reloads the grid
    // and picks up these states.
    if (!marketArray_.empty()) collectionView_->reloadData();
  } else if (const auto* code = dynamic_cast<const Framework_GetOpenAcountValidateCodeResponseVO*>(response.get())) {
    if (!code->result || !code->result->accepted()) return refuse(code->result);
    // A running countdown is ended first, so that two of them never drive the same label and
    // button.
    if (countDown_) countDown_->finishNow();
    countDown_ = Framework_SMSCountDown::start(countDownLabel_, getVerifyBtn_, membercenter::text("labelGetVerify"),
                                               shared_from_this());
  } else if (const auto* submitted = dynamic_cast<const Framework_OpenAcountOnlineResponseVO*>(response.get())) {
    if (!submitted->result || !submitted->result->accepted()) return refuse(submitted->result);
    phoneField_->setText(QString());
    codeField_->setText(QString());
    weixinField_->setText(QString());
    if (countDown_) countDown_->finishNow();
    framework_account::presentPrompt(
        this, membercenter::text("Your information has been submitted, the staff will contact you later!"));
    // Asks again so that the state of the new application can show up in the grid.
    senderData();
    collectionView_->reloadData();
  }
}

void Framework_MemberOpenAccountVC::didFailWithError(const VelkError& error) {
  hideActivityIndicatorView();
  framework_account::reportExchangeFailure("Framework_MemberOpenAccountVC", error);
}
