/*
 * Builds the logon form in code, tracks which market is chosen and hands the typed trader ID and
 * password to the logon tools. A choice comes from the drop-down list, the full picker or a
 * pending request; each stores it in selectMarketVO_ and clears isLegitimate_, which validation
 * reads before a logon. With a fixed member the market row collapses and the first offered market
 * is used. The logon reports back through logonFinished, which saves the account to the history
 * and opens the main page. The drop-down exists only after the first appearance, so code that uses
 * it tests the pointer.
 */
#include "QV_TradeManager/Controller/Logon/TradeManager_SelectMarketLogonVC.h"

#include <QLabel>
#include <algorithm>

#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_CheckTraderLogonTools.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_LogonListVC.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_SelectedMarketVC.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace {
constexpr int kMarketRowHeight = 50;
}

TradeManager_SelectMarketLogonVC::TradeManager_SelectMarketLogonVC() = default;
TradeManager_SelectMarketLogonVC::~TradeManager_SelectMarketLogonVC() = default;

// A store without a MEMBERID compares unequal to "-1", so it is treated as a fixed member and gets
// no market choice.
bool TradeManager_SelectMarketLogonVC::offersMarketChoice() {
  return TradeManager_MemoryData::GetInstance()->MEMBERID() == std::optional<std::string>("-1");
}

// Each widget is parented to its row, and the rows to the root. The members are QPointers, which
// do not own the widgets and turn null when these are destroyed.
void TradeManager_SelectMarketLogonVC::loadView() {
  const int width = platform::ui::Screen::width();
  auto* root = new platform::ui::View;
  root->setObjectName(QStringLiteral("selectMarketLogonBackground"));
  root->setBackgroundColor(QColor(240, 240, 240));
  root->resize(width, platform::ui::Screen::height());

  auto* marketRow = new platform::ui::View(root);
  marketRow->setBackgroundColor(Qt::white);
  marketRow->setGeometry(0, 0, width, kMarketRowHeight);
  selectedMarketView_ = marketRow;
  memberImage_ = new platform::ui::ImageView(marketRow);
  memberImage_->setObjectName(QStringLiteral("memberImage"));
  memberImage_->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  memberImage_->setGeometry(12, 8, 34, 34);
  selectMarketTF_ = new platform::ui::TextField(marketRow);
  selectMarketTF_->setObjectName(QStringLiteral("selectMarketTF"));
  selectMarketTF_->setPlaceholder(bundleText("selectMarketPlaceholder"));
  selectMarketTF_->setFont(platform::ui::systemFont(15));  // the hint fits the narrow phones
  // On a screen 320 wide the field covers 54 to 254 and the picker button starts at 256, so the
  // two widths have to change together.
  selectMarketTF_->setGeometry(54, 5, width - 120, 40);
  auto* picker = new platform::ui::Button(bundleText("allMarkets"), marketRow);
  picker->setObjectName(QStringLiteral("gotoSelectedMarket"));
  picker->setGeometry(width - 64, 5, 60, 40);
  picker->addAction([this](platform::ui::Button&) { gotoSelectedMarketBtnclick(); });

  auto* fields = new platform::ui::View(root);
  fields->setBackgroundColor(Qt::white);
  // The container has no geometry yet; setMarketRowHeight places it, because its top depends on
  // whether the market row is shown.
  fieldsView_ = fields;
  traderIDTF_ = new platform::ui::TextField(fields);
  traderIDTF_->setObjectName(QStringLiteral("traderIDTF"));
  traderIDTF_->setPlaceholder(bundleText("traderIDPlaceholder"));
  traderIDTF_->setGeometry(12, 5, width - 24, 40);
  traderPWTF_ = new platform::ui::TextField(fields);
  traderPWTF_->setObjectName(QStringLiteral("traderPWTF"));
  traderPWTF_->setSecureTextEntry(true);
  traderPWTF_->setPlaceholder(bundleText("traderPasswordPlaceholder"));
  traderPWTF_->setGeometry(12, 55, width - 24, 40);

  auto* logon = new platform::ui::Button(bundleText("logonButton"), fields, platform::ui::Button::Type::Custom);
  logon->setObjectName(QStringLiteral("logonBtn"));
  logon->setBackgroundColor(QColor(0, 122, 255));
  logon->setCornerRadius(4);
  logon->setGeometry(12, 120, width - 24, 44);
  logon->addAction([this](platform::ui::Button&) { logonBtnClick(); });
  setView(root);
  // This comes last because it uses both selectedMarketView_ and fieldsView_, which must already
  // be set.
  setMarketRowHeight(kMarketRowHeight);
}

// Moves the form to suit the row: height 50 puts the fields at y 60, and height 0 hides the row
// and puts them at y 10. The fixed 180 holds the logon button, which ends at 120 + 44 = 164.
void TradeManager_SelectMarketLogonVC::setMarketRowHeight(double height) {
  selcetMarketViewHeight_ = height;
  const int width = platform::ui::Screen::width();
  selectedMarketView_->setGeometry(0, 0, width, int(height));
  selectedMarketView_->setVisible(height > 0);
  fieldsView_->setGeometry(0, int(height) + 10, width, 180);
}

void TradeManager_SelectMarketLogonVC::viewDidLoad() {
  TradeManagerBaseVC::viewDidLoad();
  auto* titleView = new QWidget;
  titleView->setFixedSize(120, 44);
  auto* label = new QLabel(bundleText("addAccont"), titleView);
  label->setObjectName(kTitleLabelName);
  label->setGeometry(0, 0, 120, 44);
  label->setFont(platform::ui::systemFont(18));
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  navigationItem().setTitleView(titleView);

  platform::ui::BarButtonItem openAccount;
  openAccount.title = bundleText("openAccountOnline");
  openAccount.action = [this] { openAccountOnlineBtnClick(); };
  navigationItem().setRightBarButtonItem(openAccount);

  // Return in the password logs on, as the logon button does.
  traderPWTF_->addAction(platform::ui::TextFieldEvent::EditingDidEndOnExit,
                         [this](platform::ui::TextField&) { logonBtnClick(); });
  selectMarketTF_->setDelegate(this);
  selectMarketTF_->addAction(platform::ui::TextFieldEvent::EditingDidBegin,
                             [this](platform::ui::TextField&) { marketEditingBegan(); });
  // The list pointer is read on each edit and not when the action is added, since the drop-down is
  // created later, in viewDidAppear.
  selectMarketTF_->addAction(platform::ui::TextFieldEvent::EditingChanged, [this](platform::ui::TextField& field) {
    if (selectedMarketInputView_) selectedMarketInputView_->TextChange(field);
  });
  addToolbarToKeyboard();
  // True means that no market has been taken yet, so any text in the market field is merely typed.
  // Taking a market sets it to false, and validation refuses a logon while it is true.
  isLegitimate_ = true;

  auto* tap = new platform::ui::TapGestureRecognizer(view());
  tap->setObjectName(QStringLiteral("endsEditingOnTap"));
  QWidget* background = view();
  // Only touches that land on the root view itself count. A touch on a field, a button or a row is
  // left to that widget and does not end the editing.
  tap->setShouldReceiveTouch([background](QWidget* touched, QPointF) { return touched == background; });
  tap->addAction([this](platform::ui::GestureRecognizer&) { backgroundTouched(); });

  if (!offersMarketChoice()) {
    setMarketRowHeight(0);
    const auto markets = TradeManager_MemoryData::GetInstance()->allMarketInfoArray();
    // With a fixed member the button for opening an account stays only if the first market has a
    // non-empty addUserURL; an empty market list removes it too.
    if (markets.empty() || !markets.front().addUserURL || markets.front().addUserURL->empty())
      navigationItem().setRightBarButtonItems({});
  }
}

void TradeManager_SelectMarketLogonVC::viewWillAppear(bool animated) {
  TradeManagerBaseVC::viewWillAppear(animated);
  // Kept for viewDidDisappear, which has to look at the stack after this screen may have left it.
  // The weak pointer does not keep the navigation controller alive.
  if (auto* nav = navigationController()) navigation_ = nav->shared_from_this();
}

void TradeManager_SelectMarketLogonVC::viewDidAppear(bool animated) {
  TradeManagerBaseVC::viewDidAppear(animated);
  if (offersMarketChoice()) {
    // Created once and reused on later appearances, so its temporary history lasts as long as the
    // screen does.
    if (!selectedMarketInputView_)
      selectedMarketInputView_ = new TradeManager_SelectedMarketAndHistoryInputView(marketInputFrame(), this, view());
  } else {
    setMarketRowHeight(0);
  }
  // Runs after the drop-down has been created, so that a market taken from a pending request can
  // also be moved to the front of its list.
  haveCommodityVO();
}

// Under the market row down to the bottom of the screen's area (the
// screen's height less the bars and the row on the phone).
QRect TradeManager_SelectMarketLogonVC::marketInputFrame() const {
  QWidget* root = viewIfLoaded();
  // A root view of 320 by 600 gives a list at y 49, 320 wide and 551 high. The lower bound of 0
  // keeps the height from going negative when the view is less than 49 high.
  return root ? QRect(0, 49, root->width(), std::max(0, root->height() - 49)) : QRect();
}

void TradeManager_SelectMarketLogonVC::viewDidLayoutSubviews() {
  TradeManagerBaseVC::viewDidLayoutSubviews();
  // The list's frame is computed from the root view's size, so it is set again after each layout.
  if (selectedMarketInputView_) selectedMarketInputView_->setGeometry(marketInputFrame());
}

// Chooses the market of a pending request, but only while none is chosen, so coming back to the
// screen does not replace the user's choice.
void TradeManager_SelectMarketLogonVC::haveCommodityVO() {
  auto store = TradeManager_MemoryData::GetInstance();
  const auto markets = store->allMarketInfoArray();
  auto marketOf = [&](const std::optional<TradeVO>& pending) -> std::optional<MarketVO> {
    if (!pending) return std::nullopt;
    // A market without an ID is skipped first, so it cannot match a request that has no ID either.
    const auto it = std::find_if(markets.begin(), markets.end(),
                                 [&](const MarketVO& m) { return m.marketID && m.marketID == pending->marketID; });
    if (it == markets.end()) return std::nullopt;
    return *it;
  };
  std::optional<MarketVO> found;
  const auto issue = store->issueCommodityVO();
  // A pending issue request goes before a trade request. If its market is not on offer, nothing is
  // chosen: the trade request is looked at only when there is no issue request at all.
  if (!selectMarketVO_ && issue) found = marketOf(issue);
  else if (!issue && !selectMarketVO_) found = marketOf(store->tradeCommodityVO());
  if (found) takeMarketFromPicker(*found);
}

void TradeManager_SelectMarketLogonVC::showMarket(const MarketVO& market) {
  selectMarketTF_->setText(QString::fromStdString(market.marketName.value_or(std::string())));
  setImageWithImageView(memberImage_, market.logo, TradeManager_MemoryData::GetInstance()->tarlo_fileServer());
}

// Besides storing the choice, this closes the list and the keyboard, as the user comes from
// another screen or has only just arrived.
void TradeManager_SelectMarketLogonVC::takeMarketFromPicker(const MarketVO& market) {
  selectMarketVO_ = market;
  showMarket(market);
  isLegitimate_ = false;
  if (selectedMarketInputView_) {
    selectedMarketInputView_->hide();
    selectedMarketInputView_->moveToFront(market);
  }
  traderIDTF_->resignFirstResponder();
  traderPWTF_->resignFirstResponder();
}

// The user is in the middle of typing here, so the focus moves on to the trader ID and the
// keyboard stays in use.
void TradeManager_SelectMarketLogonVC::didSelectRowWithInfo(const MarketVO& market) {
  selectMarketVO_ = market;
  showMarket(market);
  isLegitimate_ = false;
  traderIDTF_->becomeFirstResponder();
}

void TradeManager_SelectMarketLogonVC::marketEditingBegan() {
  // Once a market has been taken, its name and logo are cleared for a new search, while text that
  // was only typed stays. selectMarketVO_ is kept, so toolbarButtonTap can show the choice again.
  // The list is told afterwards and so sees the cleared field.
  if (!isLegitimate_) {
    selectMarketTF_->setText(QString());
    memberImage_->setImage({});
  }
  if (selectedMarketInputView_) selectedMarketInputView_->textBegin(*selectMarketTF_);
}

bool TradeManager_SelectMarketLogonVC::textFieldShouldChangeCharacters(platform::ui::TextField& field,
                                                                       platform::ui::TextRange, const QString&) {
  // The logo goes whenever the field holds exactly one character at this call, whatever the
  // replacement is. The result is always true, so no edit is blocked.
  if (field.text().size() == 1) memberImage_->setImage({});
  return true;
}

void TradeManager_SelectMarketLogonVC::toolbarButtonTap(platform::ui::Button& button) {
  TradeManagerBaseVC::toolbarButtonTap(button);
  if (selectedMarketInputView_) selectedMarketInputView_->hide();
  // Puts back the name and logo that marketEditingBegan cleared, if the user leaves the keyboard
  // without choosing another market.
  if (selectMarketVO_) showMarket(*selectMarketVO_);
}

void TradeManager_SelectMarketLogonVC::backgroundTouched() {
  if (selectedMarketInputView_) selectedMarketInputView_->hide();
  selectMarketTF_->resignFirstResponder();
  traderIDTF_->resignFirstResponder();
  traderPWTF_->resignFirstResponder();
}

void TradeManager_SelectMarketLogonVC::gotoSelectedMarketBtnclick() {
  auto picker = platform::ui::Storyboard(kStoryboard).instantiate<TradeManager_SelectedMarketVC>("TradeManager_SelectedMarketVC");
  if (!picker) return;
  // The picker may outlive this screen, so its block holds a weak pointer and does nothing once
  // the screen is gone. This needs the screen to be owned by a shared_ptr; otherwise the weak
  // pointer is empty from the start.
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  picker->returnMarketBlock = [this, weak](const MarketVO& market) {
    if (weak.lock()) takeMarketFromPicker(market);
  };
  presentViewController(picker, true);
}

void TradeManager_SelectMarketLogonVC::openAccountOnlineBtnClick() {
  auto bridge = TradeManager_MemoryData::GetInstance()->frameWorkCommunicate();
  // Without a bridge, a screen from it or a navigation controller, the tap has no effect and no
  // message appears.
  if (!bridge) return;
  auto screen = bridge->getSelectedMemberVC();
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

void TradeManager_SelectMarketLogonVC::showAlertControlWithArray(const QStringList& messages) {
  if (messages.isEmpty()) return;
  auto alert = platform::ui::AlertController::alertControllerWithTitle(appText("promptInfo"), messages.join("\n"));
  alert->addAction(appText("confirmButtonTitile"), platform::ui::AlertActionStyle::Cancel);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

std::optional<QString> TradeManager_SelectMarketLogonVC::validation() {
  if (traderIDTF_->text().isEmpty()) return QString::fromUtf8(kEmptyTraderID);
  if (traderPWTF_->text().isEmpty()) return QString::fromUtf8(kEmptyPassword);
  if (selectMarketTF_->text().isEmpty()) return QString::fromUtf8(kNoMarket);
  // Text that was typed but never matched to a market ends here, and the field is emptied for a
  // new choice. With the ID and password filled in, a second tap without choosing then stops one
  // check earlier, with kNoMarket.
  if (isLegitimate_) {
    selectMarketTF_->setText(QString());
    return QString::fromUtf8(kIllegalMarket);
  }
  return std::nullopt;
}

void TradeManager_SelectMarketLogonVC::logonBtnClick() {
  selectMarketTF_->resignFirstResponder();
  traderIDTF_->resignFirstResponder();
  traderPWTF_->resignFirstResponder();
  if (offersMarketChoice()) {
    if (const auto failed = validation()) {
      showAlertControlWithArray({*failed});
      return;
    }
  } else {
    const auto markets = TradeManager_MemoryData::GetInstance()->allMarketInfoArray();
    // The first market is read again at each logon. If the list is empty, selectMarketVO_ keeps
    // its earlier value, and without one the method returns below before anything is sent.
    if (!markets.empty()) selectMarketVO_ = markets.front();
    // The fixed-member form repeats just the ID and password checks; validation would fail on the
    // hidden, empty market field.
    if (traderIDTF_->text().isEmpty()) {
      showAlertControlWithArray({QString::fromUtf8(kEmptyTraderID)});
      return;
    }
    if (traderPWTF_->text().isEmpty()) {
      showAlertControlWithArray({QString::fromUtf8(kEmptyPassword)});
      return;
    }
  }
  if (!selectMarketVO_) return;
  // Shown only after all checks have passed, since logonFinished is what hides it again; an early
  // return placed after this line would leave it running.
  showActivityIndicatorView();
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  auto tools = TradeManager_CheckTraderLogonTools::create();
  tools->logonInBackground(
      selectMarketVO_->marketID.value_or(std::string()), traderIDTF_->text().toStdString(),
      traderPWTF_->text().toStdString(), true,
      [this, weak](const std::shared_ptr<TradeManager_CheckTraderLogonTools>& done) {
        if (weak.lock()) logonFinished(done);
      },
      /*waitForMemberID=*/true);
}

void TradeManager_SelectMarketLogonVC::logonFinished(const std::shared_ptr<TradeManager_CheckTraderLogonTools>& tools) {
  // Comes before the test so that a failed logon also removes the indicator. The form then stays
  // as it is for another try.
  hideActivityIndicatorView();
  if (!tools->islogonSuccess() || !selectMarketVO_) return;
  selectMemberID_ = tools->memberID();
  TradeManager_HistoryTraderInfoVO history;
  history.traderID = tools->traderID();
  history.marketID = selectMarketVO_->marketID;
  history.memberID = selectMemberID_;
  // The account is saved before the main page opens, because that step replaces this screen.
  TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(history);
  gotoTraderMainPageVC(navigationController());
}

void TradeManager_SelectMarketLogonVC::viewWillDisappear(bool animated) {
  TradeManagerBaseVC::viewWillDisappear(animated);
  // Runs each time the screen is left or covered, not only after a logon, so changes to the recent
  // markets are kept even if the user goes back.
  if (selectedMarketInputView_) TradeManager_WriteToFile::setMarketHistoryArray(selectedMarketInputView_->tempHistoryArray);
}

void TradeManager_SelectMarketLogonVC::viewDidDisappear(bool animated) {
  TradeManagerBaseVC::viewDidDisappear(animated);
  // Going back to the account logon list drops the pending requests.
  auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(navigation_.lock());
  // The top of the stack tells why the screen went away. If another screen is on top, or the stack
  // is gone, both pending requests stay in the store and haveCommodityVO can use them at the next
  // appearance.
  if (!nav || !dynamic_cast<TradeManager_LogonListVC*>(nav->topViewController())) return;
  auto store = TradeManager_MemoryData::GetInstance();
  store->setIssueCommodityVO(std::nullopt);
  store->setTradeCommodityVO(std::nullopt);
}
