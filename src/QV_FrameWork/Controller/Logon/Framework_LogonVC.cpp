/*
 * Builds the logon form, checks what was typed, sends the logon request and turns the reply into
 * the next screen. Three ways in (form, WeChat, QQ) each build a request and call
 * sendSynchronously; their replies meet in didReceiveResponseVO, which picks a handler by reply
 * type. An accepted reply ends in a saved pins code and the welcome screen, or, for a form logon
 * without a pins code, in the activation screen. The drawn code is shared state: authCodeView
 * rewrites it on every drawing and validateForm compares against the latest one. The segue names
 * used by the buttons have to match those registered at the end.
 */
#include "QV_FrameWork/Controller/Logon/Framework_LogonVC.h"

#include <QRandomGenerator>
#include <algorithm>
#include <vector>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountRules.h"
#include "QV_FrameWork/Controller/Logon/Framework_ActivateVC.h"
#include "QV_FrameWork/Controller/Logon/Framework_RecoveryVC.h"
#include "QV_FrameWork/Controller/Register/Framework_RegisterVC.h"
#include "QV_FrameWork/Records/AccountSecurityRecords.h"
#include "QV_FrameWork/Records/OrvaneLogonRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_AppDelegate.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

using framework_logon::text;
using platform::ui::Storyboard;

namespace {
// Background of the logon mode that is not selected; the selected one is white. viewDidLoad sets
// the first state and logonTypeClick swaps the two.
const QColor kUnselectedMode(225, 223, 224);

// Receives the answer to "logoutuser", which usually arrives after the logon
// screen is gone: a transport failure is still reported, over whatever
// screen is then the window's root.
class LogoutUserReceiver final : public ProtocolGetReponseVO {
 public:
  // Created on first use and not deleted, so the channel can still hold its address when a late
  // answer comes in. A receiver owned by the logon screen would be gone by then.
  static LogoutUserReceiver& instance() {
    static LogoutUserReceiver* receiver = new LogoutUserReceiver();  // lives for the whole process
    return *receiver;
  }
  // A delivered answer needs no action, because the session it closes is not used by the app any
  // more.
  void didReceiveResponseVO(std::shared_ptr<ResponseVO>) override {}
  void didFailWithError(const VelkError& error) override {
    framework_account::reportExchangeFailure("Framework_LogonVC", error);
  }
};
}  // namespace

// ---- navigation controller ----

Framework_LogonNavigationController::Framework_LogonNavigationController(
    std::shared_ptr<platform::ui::ViewController> root)
    : platform::ui::NavigationController(std::move(root)) {}

// ---- logon screen ----

const std::vector<std::string>& Framework_LogonVC::qqPermissions() {
  // Built once on the first call and handed out by reference, so callers may keep the reference.
  static const std::vector<std::string> permissions = {"get_user_info", "get_simple_userinfo", "get_info",
                                                       "add_share"};
  return permissions;
}

Framework_LogonVC::Framework_LogonVC() = default;

Framework_LogonVC::~Framework_LogonVC() {
  // The manager holds a plain pointer to this screen, so it must not outlive it. The comparison
  // keeps a delegate that another screen has set meanwhile. This covers a screen destroyed without
  // viewWillDisappear having run.
  WXApiManager& manager = WXApiManager::sharedManager();
  if (manager.delegate() == this) manager.setDelegate(nullptr);
}

// Creates the widgets at fixed positions computed from the screen width, then wires their actions.
// The other-way area gets its x positions here and its y positions from layoutOtherWays, so
// updateViewConstraints has to come after those widgets exist.
void Framework_LogonVC::viewDidLoad() {
  Framework_AccountBaseVC::viewDidLoad();
  setNavigationItemTitle(text("logonTitle"));
  const int width = platform::ui::Screen::width();
  // The second mode button takes width - half instead of half, so an odd width leaves no gap: at
  // 375 the buttons are 187 and 188 wide.
  const int half = width / 2;

  userNameLogonBtn_ = makeButton("userNameLogonBtn", text("logonByUserName"), QRect(0, 10, half, 44), Qt::white, 0);
  userNameLogonBtn_->setTitleColor(Qt::black);
  // logonTypeClick reads the mode from the tag: 0 for user name, anything else for phone number.
  userNameLogonBtn_->setTag(0);
  phoneNumLogonBtn_ = makeButton("phoneNumLogonBtn", text("logonByPhoneNum"), QRect(half, 10, width - half, 44),
                                 kUnselectedMode, 0);
  phoneNumLogonBtn_->setTitleColor(Qt::black);
  phoneNumLogonBtn_->setTag(1);
  for (platform::ui::Button* mode : {userNameLogonBtn_.data(), phoneNumLogonBtn_.data()})
    mode->addAction([this](platform::ui::Button& sender) { logonTypeClick(sender); });

  userNameTF_ = makeField("userNameTF", "logonUserNamePlaceholder", QRect(20, 70, width - 40, 40));
  passwordTF_ = makeField("passwordTF", "logonPasswordPlaceholder", QRect(20, 120, width - 40, 40), true);
  // Ends 10 before the drawn code begins: at width 320 the field covers 20 to 180 and the code
  // view 190 to 300.
  verifyCodeTF_ = makeField("verifyCodeTF", "logonVerifyCodePlaceholder", QRect(20, 170, width - 160, 40));
  // The return key of the password and code fields logs on, as a desktop
  // user expects of the form's last fields.
  for (platform::ui::TextField* field : {passwordTF_.data(), verifyCodeTF_.data()})
    field->addAction(platform::ui::TextFieldEvent::EditingDidEndOnExit, [this](platform::ui::TextField&) {
      // Runs the logon after the field's own event has finished, since logonClick takes the focus
      // from that same field. The QPointer turns null if the screen is destroyed before the queued
      // call runs.
      platform::dispatch::mainQueue().async([self = QPointer<Framework_LogonVC>(this)] {
        if (self) self->logonClick();
      });
    });
  verifyCodeView_ = new Framework_AuthCodeView(formView());
  verifyCodeView_->setObjectName(QStringLiteral("verifyCodeView"));
  verifyCodeView_->setGeometry(width - 130, 170, 110, 40);
  // setRandomSource may have been called before the view existed; the stored source is passed on
  // here. With no source stored, the view keeps its own default.
  if (random_) verifyCodeView_->setRandomSource(random_);

  logonBtn_ = makeButton("logonBtn", text("logonButtonTitle"), QRect(20, 230, width - 40, 44));
  logonBtn_->addAction([this](platform::ui::Button&) { logonClick(); });

  registerButton_ = makeButton("registerButton", text("registerButtonTitle"), QRect(20, 284, half - 30, 40),
                               Qt::white, 4);
  registerButton_->setTitleColor(QColor(70, 145, 238));
  registerButton_->setBorderWidth(1);
  registerButton_->setBorderColor(QColor(215, 214, 214));
  auto* questionRegister = makeButton("registerWithQuestionBtn", text("registerWithQuestionTitle"),
                                      QRect(half + 10, 284, half - 30, 40), Qt::white, 4);
  questionRegister->setTitleColor(QColor(70, 145, 238));
  questionRegister->setBorderWidth(1);
  questionRegister->setBorderColor(QColor(215, 214, 214));

  // The recovery row: three links sized to their texts, spread over the width.
  auto* backUserID = makeButton("backUserIDBtn", text("forgetUserIDTitle"), QRect(), Qt::white, 0);
  auto* backPwd = makeButton("backPwdBtn", text("forgetPasswordTitle"), QRect(), Qt::white, 0);
  auto* backPwdQuestion = makeButton("backPwdWithPhoneOrQuestionBtn", text("forgetPasswordByUserIDTitle"), QRect(),
                                     Qt::white, 0);
  {
    const std::vector<platform::ui::Button*> links = {backUserID, backPwd, backPwdQuestion};
    int total = 0;
    for (platform::ui::Button* link : links) {
      // The font has to be set before sizeHint is asked, because the measured width depends on it.
      link->setTitleFont(platform::ui::systemFont(14));
      total += link->sizeHint().width() + 4;
    }
    // What is left between the margins is split into the two gaps between three links. With width
    // 320 and links of 80, 90 and 70, total is 240 and the gap (280 - 240) / 2 = 20, so the links
    // start at 20, 120 and 230 and the last ends at 300. Texts too wide for the row give a gap of
    // 0, and the links then touch and run past the right margin.
    const int gap = std::max(0, (width - 40 - total) / 2);
    int x = 20;
    for (platform::ui::Button* link : links) {
      const int wide = link->sizeHint().width() + 4;
      link->setGeometry(x, 334, wide, 30);
      x += wide + gap;
    }
  }
  // The names must match the logonWays table in Framework_registerLogonScreens. "activeSegue" has
  // no button here; toActive performs it after a logon without a pins code.
  const std::pair<platform::ui::Button*, const char*> ways[] = {
      {registerButton_, "registerSegue"},
      {questionRegister, "registerWithQuestionSegue"},
      {backUserID, "backUserIDSegue"},
      {backPwd, "backPwdSegue"},
      {backPwdQuestion, "backPwdWithPhoneOrQuestionSegue"},
  };
  for (const auto& [button, segue] : ways) {
    if (button != registerButton_ && button != questionRegister) button->setTitleColor(QColor(120, 120, 120));
    // The name is copied into a string owned by the action, so the action does not depend on this
    // local table.
    button->addAction([this, name = std::string(segue)](platform::ui::Button& sender) {
      performSegueWithIdentifier(name, &sender);
    });
  }

  // The zero y values in this group are placeholders that layoutOtherWays replaces.
  otherLogonSelectLabel_ = makeLabel("otherLogonSelectLable", text("otherLogonWays"), QRect(20, 0, width - 40, 24));
  otherLogonSelectLabel_->setTextAlignment(Qt::AlignHCenter);
  weixinBtn_ = makeButton("weixinBtn", text("weixinLogonTitle"), QRect(half - 100, 0, 60, 60), QColor(26, 173, 25), 30);
  weixinBtn_->addAction([this](platform::ui::Button&) { weiXinLogonBtnClick(); });
  weixinLabel_ = makeLabel("weixinLabel", text("weixinLogonTitle"), QRect(half - 110, 0, 80, 20));
  weixinLabel_->setTextAlignment(Qt::AlignHCenter);
  marvolenBtn_ = makeButton("marvolenBtn", text("qqLogonTitle"), QRect(half + 40, 0, 60, 60), QColor(18, 183, 245), 30);
  marvolenBtn_->addAction([this](platform::ui::Button&) { marvolenLogonBtnClick(); });
  marvolenLabel_ = makeLabel("marvolenLabel", text("qqLogonTitle"), QRect(half + 30, 0, 80, 20));
  // The other ways show their marks; the labels under them name them.
  const platform::ui::Bundle bundle = platform::ui::Bundle::main();
  for (const auto& [button, mark] : {std::pair{weixinBtn_.data(), "logon_weixin.png"}, std::pair{marvolenBtn_.data(), "logon_qq.png"}}) {
    button->setTitle(QString());
    button->setImage(platform::ui::Image::fromFile(bundle.path() / mark));
  }
  marvolenLabel_->setTextAlignment(Qt::AlignHCenter);

  // From here on a drawing of the view calls authCodeView, which sets the code that validateForm
  // expects.
  verifyCodeView_->setDataSource(this);
  logonType_ = 0;
  addToolbarToKeyboard();
  updateViewConstraints();
}

// Tightens the other-way area on screens no larger than 320 by 480. Both sides must fit: 320 by
// 568 keeps the defaults of 40, 20 and 20. The values are not set back, so repeated calls give the
// same result.
void Framework_LogonVC::updateViewConstraints() {
  const QRect screen = platform::ui::Screen::bounds();
  if (screen.width() <= 320 && screen.height() <= 480) {
    otherLogonSelectLableBottom_ = 80;
    weiXinTop_ = 5;
    kvdTop_ = 5;
  }
  layoutOtherWays();
}

void Framework_LogonVC::viewDidLayoutSubviews() {
  Framework_AccountBaseVC::viewDidLayoutSubviews();
  layoutOtherWays();
}

void Framework_LogonVC::layoutOtherWays() {
  // The layout may be asked for before viewDidLoad has created the widgets. The label stands for
  // the whole group, which viewDidLoad creates together.
  if (!otherLogonSelectLabel_) return;
  // The other-way area sits at the bottom of the area the screen is given;
  // the label's distance from the bottom and the buttons' distance below the
  // label come from the adjustable values. Where that area is too low, the
  // form grows below the recovery row and scrolls.
  const int recoveryBottom = 334 + 30;
  // Keeps 24 for the label and 80 for the buttons above the bottom distance, but stays at least 16
  // below the recovery row. Height 568 with distance 40 gives 568 - 40 - 24 - 80 = 424. Height 480
  // with distance 80 gives 296, so the lower limit of 364 + 16 = 380 wins.
  const int labelY = std::max(recoveryBottom + 16, view()->height() - otherLogonSelectLableBottom_ - 24 - 80);
  otherLogonSelectLabel_->move(otherLogonSelectLabel_->x(), labelY);
  weixinBtn_->move(weixinBtn_->x(), labelY + 24 + weiXinTop_);
  // The caption sits 2 below its button, which is 60 high. With labelY 380 and a top distance of
  // 5, the button is at 409 and the caption at 471, ending at 491.
  weixinLabel_->move(weixinLabel_->x(), labelY + 24 + weiXinTop_ + 62);
  marvolenBtn_->move(marvolenBtn_->x(), labelY + 24 + kvdTop_);
  marvolenLabel_->move(marvolenLabel_->x(), labelY + 24 + kvdTop_ + 62);
  // Comes after the moves, because the form has to be fitted to the new positions.
  fitForm();
}

void Framework_LogonVC::viewWillAppear(bool animated) {
  Framework_AccountBaseVC::viewWillAppear(animated);
  updateViewConstraints();
  // Returning to the screen voids the code shown before, because the redraw stores a new one. This
  // is also why handleLogon need not redraw after an accepted logon.
  if (verifyCodeView_) verifyCodeView_->redraw();
}

void Framework_LogonVC::viewDidAppear(bool animated) {
  Framework_AccountBaseVC::viewDidAppear(animated);
  // WeChat answers come through a shared manager with one delegate, so this screen claims it while
  // it is in front.
  WXApiManager::sharedManager().setDelegate(this);
}

void Framework_LogonVC::viewWillDisappear(bool animated) {
  Framework_AccountBaseVC::viewWillDisappear(animated);
  WXApiManager& manager = WXApiManager::sharedManager();
  // Gives the delegate back only if it is still this screen, so that a claim made by another
  // screen is left alone.
  if (manager.delegate() == this) manager.setDelegate(nullptr);
}

void Framework_LogonVC::setRandomSource(Framework_AuthCodeView::RandomSource random) {
  // The source is kept as well as passed on: authCodeView takes the digits from it, while the view
  // takes its drawing positions from its own copy.
  random_ = std::move(random);
  if (verifyCodeView_) verifyCodeView_->setRandomSource(random_);
}

// Called by the view while it draws. Produces four decimal digits, one random number for each:
// 4294967295 % 10 gives the digit 5. The arguments are ignored, as this screen has one code view.
QString Framework_LogonVC::authCodeView(Framework_AuthCodeView&, int) {
  QString code;
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t r = random_ ? random_() : QRandomGenerator::global()->generate();
    code += QChar('0' + static_cast<int>(r % 10));
  }
  // Storing the string that is returned keeps the drawn code and the expected code the same.
  // Returning a code without storing it would make validateForm reject what the user sees.
  dentifyingCodeString_ = code;
  return code;
}

// Clears the typed text after a logon reply, accepted or refused, so that the password does not
// stay in the form. It does not change the drawn code.
void Framework_LogonVC::emptyFields() {
  for (platform::ui::TextField* field : {userNameTF_.data(), passwordTF_.data(), verifyCodeTF_.data()})
    if (field) field->setText(QString());
}

// Switches between user name and phone number. The same field serves both, so the old text is
// cleared and the placeholder and keyboard are changed. Pressing the mode already selected clears
// the form and draws a new code too.
void Framework_LogonVC::logonTypeClick(platform::ui::Button& sender) {
  for (platform::ui::TextField* field : {userNameTF_.data(), passwordTF_.data(), verifyCodeTF_.data()}) {
    field->setText(QString());
    field->resignFirstResponder();
  }
  verifyCodeView_->redraw();
  sender.setBackgroundImage(platform::ui::Image());
  if (sender.tag() != 0) {
    logonType_ = 1;
    userNameLogonBtn_->setBackgroundColor(kUnselectedMode);
    phoneNumLogonBtn_->setBackgroundColor(Qt::white);
    userNameTF_->setPlaceholder(text("logonPhoneNumPlaceholder"));
    userNameTF_->setKeyboardType(platform::ui::KeyboardType::NumberPad);
  } else {
    logonType_ = 0;
    phoneNumLogonBtn_->setBackgroundColor(kUnselectedMode);
    userNameLogonBtn_->setBackgroundColor(Qt::white);
    userNameTF_->setPlaceholder(text("logonUserNamePlaceholder"));
    userNameTF_->setKeyboardType(platform::ui::KeyboardType::Default);
  }
}

// The rules run from the top field to the bottom one and stop at the first failure, so one message
// is shown at a time. The phone format is checked in phone mode only. A password of 5 characters
// fails and one of 6 passes.
bool Framework_LogonVC::validateForm() {
  const QString user = userNameTF_->text();
  const QString password = passwordTF_->text();
  const QString code = verifyCodeTF_->text();
  const char* failure = nullptr;
  if (user.isEmpty())
    failure = logonType_ == 1 ? "txPhoneNumIsNil" : "txUserNameIsNil";
  else if (logonType_ == 1 && !framework_account::validatePhone(user.toStdString()))
    failure = "txPhoneNumError";
  else if (password.isEmpty())
    failure = "txPasswordIsNil";
  else if (password.size() <= 5)
    failure = "txPasswordLengthError";
  else if (code.isEmpty() || code.compare(dentifyingCodeString_, Qt::CaseInsensitive) != 0)
    failure = "txVerifyCodeError";
  if (!failure) return true;
  showAlertControlWithArray({text(failure)});
  return false;
}

void Framework_LogonVC::logonClick() {
  // The keyboard goes down before the checks, so an alert does not appear over an active field.
  for (platform::ui::TextField* field : {userNameTF_.data(), passwordTF_.data(), verifyCodeTF_.data()})
    field->resignFirstResponder();
  if (!validateForm()) return;
  auto request = std::make_shared<Orvane_LogonRequestVO>();
  // Carries the user name or the phone number, whichever was typed; logonType tells the server
  // which. The mode 0 is sent as "1" and the mode 1 as "2".
  request->userID = fieldText(userNameTF_);
  request->password = fieldText(passwordTF_);
  request->logonWay = "2";
  request->logonType = logonType_ == 0 ? "1" : "2";
  request->deviceID = Framework_SystemTools::getDevideID();
  request->marketID = framework_account::kMarketID;
  sendSynchronously(request);
}

void Framework_LogonVC::toActive() { performSegueWithIdentifier("activeSegue", this); }

// Common entry for the replies to this screen's requests. The indicator is hidden before the null
// test, so an empty reply also ends the waiting state. The dynamic_cast tests are what make the
// static_cast in the handlers valid.
void Framework_LogonVC::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  hideActivityIndicatorView();
  if (!response) return;
  if (dynamic_cast<Orvane_LogonResponseVO*>(response.get())) handleLogon(*response);
  else if (dynamic_cast<FrameWork_WeiXinLoadingResponseVO*>(response.get())) handleWeChat(*response);
  else if (dynamic_cast<Framework_QQLoginResponseVO*>(response.get())) handleQQ(*response);
  // "logoutuser" and anything else: nothing more.
}

// An accepted logon needs both a success status and a session ID. Otherwise the form is emptied, a
// new code is drawn and the refusal is shown.
void Framework_LogonVC::handleLogon(const ResponseVO& response) {
  const auto& reply = static_cast<const Orvane_LogonResponseVO&>(response);
  const auto sessionID = orvane::acceptedSessionID(reply);
  if (!orvane::succeeded(reply) || !sessionID) {
    emptyFields();
    verifyCodeView_->redraw();
    framework_account::showRefusal(reply);
    return;
  }
  // Dereferenced without a test of its own, so the checks above must have ruled out a reply
  // without a result.
  const auto& result = *reply.result;
  auto user = std::make_shared<Framework_LogonUserInfoVO>();
  user->userID = result.userID;
  user->name = result.name;
  user->phone = result.phone;
  user->mail = result.mail;
  user->pinsCode = result.pinscode;
  user->sessionID = sessionID;
  auto store = Framework_MemoryData::GetInstance();
  // Stored before the pins code is looked at, so the activation path has the user as well. The
  // password recovery screen also reads this record to skip its user ID step.
  store->setLogonUserInfo(user);
  emptyFields();
  // Without a pins code the welcome flow could not log on again, so the user goes to activation.
  // This path sends no logout and keeps the session.
  if (!result.pinscode || result.pinscode->empty()) {
    toActive();
    return;
  }
  // The session opened here is not used: the welcome flow logs on again by pins code.
  if (auto channel = store->tarlo_httpTrade()) {
    auto logout = std::make_shared<Orvane_LogoutUserRequestVO>();
    logout->sessionID = sessionID;
    logout->userID = result.userID;
    // The answer goes to the process-wide receiver instead of this screen, because
    // showWelcomeAsRoot replaces the screen right after. Without a channel the logout is skipped
    // and the logon still completes.
    channel->sendAsynchronousRequestVO(logout, &LogoutUserReceiver::instance());
  }
  // Must be saved before the welcome flow starts, since that flow logs on with it.
  Framework_NSUserDefaultsTools::setActiveCode(result.pinscode);
  framework_account::showWelcomeAsRoot();
}

// Starts the authorisation; the outcome arrives later in managerDidRecvAuthResponse. A false
// return means it did not start, so no such call is to be expected.
void Framework_LogonVC::weiXinLogonBtnClick() {
  Framework_WeChatAuthRequest request{kWeChatScope, kWeChatState};
  if (!Framework_WeChatClient::shared()->sendAuthRequest(request, this)) {
    VLOG_INFO("%s: the WeChat authorisation did not start", screenName());
    // No WeChat to ask (the desktop has none): the button says why it did nothing.
    showAlertControlWithArray({text("weixinNotInstalledForLogon")});
  }
}

void Framework_LogonVC::managerDidRecvAuthResponse(const WXBaseResp& response) {
  std::string code;
  // The code is taken only from an object whose "code" is a string. A missing, null or numeric
  // value leaves it empty, and nothing is sent.
  if (response.payload.is_object()) {
    const auto it = response.payload.find("code");
    if (it != response.payload.end() && it->is_string()) code = it->get<std::string>();
  }
  if (code.empty()) return;  // refused or cancelled
  auto request = std::make_shared<FrameWork_WeiXinLoadingRequestVO>();
  request->code = code;
  request->deviceID = Framework_SystemTools::getDevideID();
  request->marketID = framework_account::kMarketID;
  sendSynchronously(request);
}

// The reply brings the pins code directly, so there is no user record to fill and no session to
// close as in handleLogon. The result is read only after acceptedChange has passed the reply.
void Framework_LogonVC::handleWeChat(const ResponseVO& response) {
  const auto& reply = static_cast<const FrameWork_WeiXinLoadingResponseVO&>(response);
  if (!framework_account::acceptedChange(reply)) return;
  Framework_NSUserDefaultsTools::setActiveCode(reply.result->pinscode);
  framework_account::showWelcomeAsRoot();
}

void Framework_LogonVC::QQLogin() {
  // Kept in a member because the authorisation ends later, in tencentDidLogin, which reads the
  // token from this client. A new attempt replaces the previous client.
  qqClient_ = Framework_QQAuthClient::make(Framework_StartupSettings::current().qqAppID, this);
  if (!qqClient_ || !qqClient_->authorize(qqPermissions(), false)) {
    VLOG_INFO("%s: the QQ authorisation did not start", screenName());
    showAlertControlWithArray({text("qqNotInstalledForLogon")});
  }
}

void Framework_LogonVC::tencentDidLogin() {
  if (!qqClient_) return;
  qqClient_->getUserInfo();  // the answer is not used
  const auto token = qqClient_->accessToken();
  // The server is asked only with a usable token; a missing or empty one ends the logon without a
  // message.
  if (!token || token->empty()) return;
  auto request = std::make_shared<Framework_QQLogonRequestVO>();
  request->accessToken = token;
  request->openID = qqClient_->openId();
  request->deviceID = Framework_SystemTools::getDevideID();
  request->marketID = framework_account::kMarketID;
  sendSynchronously(request);
}

// A cancelled or failed QQ logon leaves the form as it is, ready for another try.
void Framework_LogonVC::tencentDidNotLogin(bool) {}
void Framework_LogonVC::tencentDidNotNetWork() {}

bool Framework_LogonVC::tencentNeedPerformIncrAuth(Framework_QQAuthClient& client,
                                                   const std::vector<std::string>& permissions) {
  // Passes the requested permissions back to the client that asked for them, which need not be the
  // one in qqClient_.
  client.incrAuthWithPermissions(permissions);
  return true;
}

// Saves the pins code as the WeChat way does, but pushes the welcome screen onto the current
// navigation stack instead of making it the root. Without a navigation controller the code is
// saved and the screen stays.
void Framework_LogonVC::handleQQ(const ResponseVO& response) {
  const auto& reply = static_cast<const Framework_QQLoginResponseVO&>(response);
  if (!framework_account::acceptedChange(reply)) return;
  Framework_NSUserDefaultsTools::setActiveCode(reply.result->pinsCode);
  auto welcome = Storyboard(framework_logon::kWelcomeStoryboard).instantiateInitialViewController();
  if (welcome && navigationController()) navigationController()->pushViewController(welcome, false);
}

// ---- storyboard ----

void Framework_registerLogonScreens() {
  const std::string board = framework_logon::kLogonStoryboard;
  // Runs when the controller is made, not when it is registered, so "Framework_LogonVC" may be
  // registered further down. It captures nothing and therefore names the storyboard by its
  // constant.
  Storyboard::registerScreen(board, "Framework_LogonNavigationController", [] {
    // The root is made through the storyboard so that its transitions are found.
    return std::make_shared<Framework_LogonNavigationController>(
        Storyboard(framework_logon::kLogonStoryboard).instantiateViewControllerWithIdentifier("Framework_LogonVC"));
  });
  Storyboard::setInitialScreen(board, "Framework_LogonNavigationController");
  Storyboard::registerScreen(board, "Framework_LogonVC", [] { return std::make_shared<Framework_LogonVC>(); });
  Storyboard::registerScreen(board, "Framework_ActivateVC", [] { return std::make_shared<Framework_ActivateVC>(); });
  Storyboard::registerScreen(board, "Framework_RegisterVC", [] { return std::make_shared<Framework_RegisterVC>(); });
  Storyboard::registerScreen(board, "Framework_RegisterWithQuestionVC",
                             [] { return std::make_shared<Framework_RegisterWithQuestionVC>(); });
  Storyboard::registerScreen(board, "Framework_ProtocolContentVC",
                             [] { return std::make_shared<Framework_ProtocolContentVC>(); });
  Storyboard::registerScreen(board, "Framework_BackUserIDVC", [] { return std::make_shared<Framework_BackUserIDVC>(); });
  Storyboard::registerScreen(board, "Framework_BackPwdVC", [] { return std::make_shared<Framework_BackPwdVC>(); });
  Storyboard::registerScreen(board, "Framework_BackPwdWithPhoneOrQuestionVC",
                             [] { return std::make_shared<Framework_BackPwdWithPhoneOrQuestionVC>(); });

  // Each name here is what performSegueWithIdentifier is called with on the logon screen; a name
  // changed on one side has to be changed on the other.
  const std::pair<const char*, const char*> logonWays[] = {
      {"activeSegue", "Framework_ActivateVC"},
      {"registerSegue", "Framework_RegisterVC"},
      {"registerWithQuestionSegue", "Framework_RegisterWithQuestionVC"},
      {"backUserIDSegue", "Framework_BackUserIDVC"},
      {"backPwdSegue", "Framework_BackPwdVC"},
      {"backPwdWithPhoneOrQuestionSegue", "Framework_BackPwdWithPhoneOrQuestionVC"},
  };
  for (const auto& [segue, destination] : logonWays)
    Storyboard::registerSegue(board, "Framework_LogonVC", segue, {.destination = destination});
  // Segues belong to a source screen, so both registration screens need their own entry for the
  // same name and destination.
  for (const char* source : {"Framework_RegisterVC", "Framework_RegisterWithQuestionVC"})
    Storyboard::registerSegue(board, source, "protocolSegue", {.destination = "Framework_ProtocolContentVC"});
}
