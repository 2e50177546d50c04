/*
 * Takes the trader password of one account, logs the account on in the background and then either
 * records it as bound or opens the trading home page. make sets the inputs, viewDidLoad turns
 * isLogon into the button's tag, and from then on the tag decides which path bindingClick and
 * logonFinished take. Two passwords are in play: the trader password typed here and the protection
 * password that enciphers it. Binding takes the latter from the store, while renewing a stored
 * password takes it from this screen's bindingPassword. Leaving the flow for the root screen
 * clears the store's password and logons.
 */
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingOrLogonTraderVC.h"

#include <algorithm>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingUpload.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_CheckTraderLogonTools.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/DES/DES.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

TradeManager_BindingOrLogonTraderVC::TradeManager_BindingOrLogonTraderVC() = default;
TradeManager_BindingOrLogonTraderVC::~TradeManager_BindingOrLogonTraderVC() = default;

// Copies the three identifying fields and the mode into a fresh screen, or returns null when the
// storyboard has none. The inputs have to be in place before the view loads, because viewDidLoad
// reads trader and isLogon.
std::shared_ptr<TradeManager_BindingOrLogonTraderVC> TradeManager_BindingOrLogonTraderVC::make(
    const TradeManager_BaseTraderInfoVO& account, bool logon, std::optional<std::string> password) {
  auto screen = platform::ui::Storyboard(kStoryboard).instantiate<TradeManager_BindingOrLogonTraderVC>(kIdentifier);
  if (!screen) return nullptr;
  screen->trader.marketID = account.marketID;
  screen->trader.memberID = account.memberID;
  screen->trader.traderID = account.traderID;
  screen->isLogon = logon;
  screen->bindingPassword = std::move(password);
  return screen;
}

void TradeManager_BindingOrLogonTraderVC::loadView() {
  const int width = platform::ui::Screen::width();
  auto* root = new platform::ui::View;
  root->setBackgroundColor(QColor(240, 240, 240));
  root->resize(width, platform::ui::Screen::height());

  marketImageView_ = new platform::ui::ImageView(root);
  marketImageView_->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFit);
  marketImageView_->setGeometry(20, 20, 44, 44);
  marketNameLabel_ = new platform::ui::Label(root);
  marketNameLabel_->setObjectName(QStringLiteral("marketNameLabel"));
  marketNameLabel_->setGeometry(76, 18, width - 96, 24);
  traderIDlabel_ = new platform::ui::Label(root);
  traderIDlabel_->setObjectName(QStringLiteral("traderIDlabel"));
  traderIDlabel_->setGeometry(76, 44, width - 96, 22);

  traderPWDTF_ = new platform::ui::TextField(root);
  traderPWDTF_->setObjectName(QStringLiteral("traderPWDTF"));
  traderPWDTF_->setSecureTextEntry(true);
  traderPWDTF_->setBorderStyle(platform::ui::TextField::BorderStyle::RoundedRect);
  traderPWDTF_->setPlaceholder(bundleText("traderPasswordPlaceholder"));
  traderPWDTF_->setGeometry(20, 84, width - 40, 44);

  agreeBtn_ = new platform::ui::CheckBox(root);
  agreeBtn_->setObjectName(QStringLiteral("agreeBtn"));
  agreeBtn_->setGeometry(16, 138, 30, 28);
  agreeBtn_->addAction([this](platform::ui::Button&) { agreeBtnClick(); });
  // The message and the agreement link sized to their texts; the link goes
  // to a second line when the two do not fit on one.
  messageLable_ = new platform::ui::Label(bundleText("bindingAgreementMessage"), root);
  messageLable_->setFont(platform::ui::systemFont(15));
  messageLable_->sizeToFit();
  messageLable_->setGeometry(50, 140, messageLable_->width(), 24);
  serviceAgreementBtn_ = new platform::ui::Button(bundleText("bindingServiceAgreement"), root);
  serviceAgreementBtn_->setObjectName(QStringLiteral("serviceAgreementBtn"));
  serviceAgreementBtn_->setContentHorizontalAlignment(Qt::AlignLeft);
  const int linkWidth = serviceAgreementBtn_->sizeHint().width() + 4;
  // The 50 is the message's left edge and the 16 a right margin. On a width of 375, a message of
  // 150 and a link of 100 end at 300, within 359, so the link starts at x 200 on the same line. A
  // message of 240 would end at 390, so the link goes to x 50, y 166.
  const bool oneLine = 50 + messageLable_->width() + linkWidth <= width - 16;
  serviceAgreementBtn_->setGeometry(oneLine ? 50 + messageLable_->width() : 50, oneLine ? 140 : 166, linkWidth, 24);
  serviceAgreementBtn_->addAction([this](platform::ui::Button&) { serviceAgreementBtnClick(); });

  bindingOrLogonBtn_ = new platform::ui::Button(root, platform::ui::Button::Type::Custom);
  bindingOrLogonBtn_->setObjectName(QStringLiteral("bindingOrLogonBtn"));
  bindingOrLogonBtn_->setBackgroundColor(QColor(0, 122, 255));
  bindingOrLogonBtn_->setCornerRadius(4);
  // The button moves down by the same 26 points as a wrapped link, so the gap between them stays
  // the same.
  bindingOrLogonBtn_->setGeometry(20, oneLine ? 184 : 210, width - 40, 44);
  bindingOrLogonBtn_->addAction([this](platform::ui::Button&) { bindingClick(); });
  platform::ui::setFormReturnButton(root, bindingOrLogonBtn_);
  setView(root);
}

void TradeManager_BindingOrLogonTraderVC::viewDidLoad() {
  TradeManagerBaseVC::viewDidLoad();
  const auto markets = TradeManager_MemoryData::GetInstance()->allMarketInfoArray();
  // Two unset optionals compare equal, so without the first test an account with no market ID
  // would match a market that has none either. With no match the name and logo are left blank.
  const auto market = std::find_if(markets.begin(), markets.end(),
                                   [&](const MarketVO& m) { return m.marketID && m.marketID == trader.marketID; });
  if (market != markets.end()) {
    marketNameLabel_->setText(QString::fromStdString(market->marketName.value_or(std::string())));
    setImageWithImageView(marketImageView_, market->logo, TradeManager_MemoryData::GetInstance()->tarlo_fileServer());
  }
  traderIDlabel_->setText(QString::fromStdString(trader.traderID.value_or(std::string())));
  // Logon mode hides the agreement controls. Binding mode starts with the agreement ticked, so the
  // button can be used at once.
  if (isLogon) {
    setNavigationItemTitle(bundleText("logonTitle"));
    bindingOrLogonBtn_->setTitle(bundleText("logonTitle"));
    agreeBtn_->hide();
    serviceAgreementBtn_->hide();
    messageLable_->hide();
    bindingOrLogonBtn_->setTag(kLogonTag);
  } else {
    setNavigationItemTitle(bundleText("pleaseInputPassword"));
    agreeBtn_->setImage(platform::ui::Image::fromFile(platform::ui::Bundle::named(kBundleName).path() / "signed_bg_down.png"));
    agreeBtn_->setSelected(true);
    bindingOrLogonBtn_->setTitle(bundleText("bindingBtn"));
    bindingOrLogonBtn_->setTag(kBindingTag);
  }
  addToolbarToKeyboard();
}

// In binding mode isLogon also holds the unticked state of the agreement, so it no longer tells
// the mode. That is why the tag is set to kBindingTag here whichever way the box goes. Unticking
// greys the button and disables it.
void TradeManager_BindingOrLogonTraderVC::setAgreed(bool agreed) {
  isLogon = !agreed;
  bindingOrLogonBtn_->setEnabled(agreed);
  bindingOrLogonBtn_->setBackgroundColor(agreed ? QColor(0, 122, 255) : QColor(Qt::gray));
  agreeBtn_->setSelected(agreed);
  agreeBtn_->setImage(platform::ui::Image::fromFile(platform::ui::Bundle::named(kBundleName).path() /
                                                    (agreed ? "signed_bg_down.png" : "signed_bg.png")));
  bindingOrLogonBtn_->setTitle(bundleText("bindingBtn"));
  bindingOrLogonBtn_->setTag(kBindingTag);
}

// Passing isLogon flips the state: when ticked it is false, so setAgreed(false) makes it true, and
// the next click passes that true and ticks the box again.
void TradeManager_BindingOrLogonTraderVC::agreeBtnClick() { setAgreed(isLogon); }

void TradeManager_BindingOrLogonTraderVC::serviceAgreementBtnClick() {
  auto screen = platform::ui::Storyboard(kStoryboard)
                    .instantiateViewControllerWithIdentifier("TradeManager_BindingServiceProtocolContentVC");
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

// Checks the input, then starts the logon and leaves the rest to logonFinished. An empty password
// is reported to the user and no logon is tried.
void TradeManager_BindingOrLogonTraderVC::bindingClick() {
  traderPWDTF_->resignFirstResponder();
  const QString password = traderPWDTF_->text();
  if (password.isEmpty()) {
    auto alert = platform::ui::AlertController::alertControllerWithTitle(QStringLiteral("提示信息"),
                                                                         QStringLiteral("密码不能为空"));
    alert->addAction(QStringLiteral("确  定"), platform::ui::AlertActionStyle::Cancel);
    presentViewController(alert, true);
    return;
  }
  const bool bindingMode = bindingOrLogonBtn_->tag() == kBindingTag;
  // Binding needs the store's protection password to encipher the trader password later. The test
  // comes before the activity indicator is shown, so returning here leaves none running.
  if (bindingMode && !TradeManager_MemoryData::GetInstance()->bindingPassword()) return;
  showActivityIndicatorView();
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  // The callback gets its own copy of the password, so what is stored is the text that was logged
  // on with, even if the field changes meanwhile.
  const std::string typed = password.toStdString();
  auto tools = TradeManager_CheckTraderLogonTools::create();
  // A logon waits for the member ID because logonFinished writes it to the history record. Binding
  // does not wait, since storeBinding uses the member ID the screen was given.
  tools->logonInBackground(
      trader.marketID.value_or(std::string()), trader.traderID.value_or(std::string()), typed, true,
      [this, weak, typed](const std::shared_ptr<TradeManager_CheckTraderLogonTools>& done) {
        if (!weak.lock()) return;
        logonFinished(done, typed);
      },
      /*waitForMemberID=*/!bindingMode);
}

// The indicator is hidden first, so a failed logon leaves the screen ready for another try. The
// tag then separates the two outcomes.
void TradeManager_BindingOrLogonTraderVC::logonFinished(const std::shared_ptr<TradeManager_CheckTraderLogonTools>& tools,
                                                        const std::string& password) {
  hideActivityIndicatorView();
  if (!tools->islogonSuccess()) return;  // the logon has told the user why
  if (bindingOrLogonBtn_->tag() == kBindingTag) {
    VLOG_INFO("账号%s绑定成功", trader.traderID.value_or(std::string()).c_str());
    storeBinding(password);
    // The pop comes after the record is stored, so that the binding list, which reads the bindings
    // as it appears, finds the new account.
    if (auto* nav = navigationController()) nav->popViewController(true);
    return;
  }
  TradeManager_HistoryTraderInfoVO history;
  history.traderID = trader.traderID;
  history.marketID = trader.marketID;
  // The member ID comes from the logon result, not from the trader record passed to make.
  history.memberID = tools->memberID();
  TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(history);
  renewStoredPassword(tools->memberID(), password);
  gotoTraderMainPageVC(navigationController());
}

// Builds the bound record from the screen's account, with the trader password enciphered from the
// trader ID, the typed password and the store's protection password. The record is written before
// the upload is started.
void TradeManager_BindingOrLogonTraderVC::storeBinding(const std::string& password) {
  TradeManager_BindingTraderInfoVO bound;
  bound.memberID = trader.memberID;
  bound.marketID = trader.marketID;
  bound.traderID = trader.traderID;
  bound.traderPWD = DES::bindingCipherText(trader.traderID.value_or(std::string()), password,
                                           TradeManager_MemoryData::GetInstance()->bindingPassword());
  TradeManager_MemoryDataCacheTools::setTraderToBindingFile(bound);
  sendBindingInfo();
}

// Keeps a bound account's stored password in step with the one that has just logged on. An account
// that is not bound is left alone, so a plain logon does not create a binding.
void TradeManager_BindingOrLogonTraderVC::renewStoredPassword(const std::string& memberID, const std::string& password) {
  const auto bound = TradeManager_MemoryData::GetInstance()->bindingTradersArray();
  const bool isBound = std::any_of(bound.begin(), bound.end(),
                                   [&](const TradeManager_BindingTraderInfoVO& b) { return b.traderID == trader.traderID; });
  // Without the protection password there is no key for the new password:
  // the bound record stays as it is.
  if (!isBound || !bindingPassword || bindingPassword->empty()) return;
  TradeManager_BindingTraderInfoVO renewed;
  // An empty member ID from the logon falls back to the one the screen was given, so a known value
  // is not overwritten with nothing.
  renewed.memberID = memberID.empty() ? trader.memberID : std::optional<std::string>(memberID);
  renewed.marketID = trader.marketID;
  renewed.traderID = trader.traderID;
  renewed.traderPWD = DES::bindingCipherText(trader.traderID.value_or(std::string()), password, bindingPassword);
  // If enciphering yields no text the old record is kept rather than replaced by one without a
  // password.
  if (!renewed.traderPWD) return;
  TradeManager_MemoryDataCacheTools::replaceBindingTraderVO(renewed);
}

// The controller is remembered here so that viewDidDisappear can inspect the stack after this
// screen has left it. The weak pointer avoids keeping the controller alive from one of its own
// screens.
void TradeManager_BindingOrLogonTraderVC::viewWillAppear(bool animated) {
  TradeManagerBaseVC::viewWillAppear(animated);
  if (auto* nav = navigationController()) navigation_ = nav->shared_from_this();
}

// Disappearing has several causes, so the stack is inspected. Under the pushed agreement this
// screen is still on the stack and nothing is cleared.
void TradeManager_BindingOrLogonTraderVC::viewDidDisappear(bool animated) {
  TradeManagerBaseVC::viewDidDisappear(animated);
  auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(navigation_.lock());
  if (!nav || isLogon) return;
  const auto& stack = nav->viewControllers();
  const bool gone = std::none_of(stack.begin(), stack.end(), [this](const auto& c) { return c.get() == this; });
  // The flow counts as over when this screen is gone and the root alone remains. From a stack of
  // root, list and this screen, going back one leaves two, so the list keeps its password; going
  // back to the root leaves one and clears the store.
  if (gone && stack.size() == 1) {
    auto store = TradeManager_MemoryData::GetInstance();
    store->setBindingPassword(std::nullopt);
    store->removeAllLogonTraders();
  }
}

void TradeManager_BindingOrLogonTraderVC::sendBindingInfo() { TradeManager_BindingUpload::sendBindingInfo(false); }
