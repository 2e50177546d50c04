// The logon screen: the form check in both modes, the drawn verify code,
// the replies to "logon" and the WeChat and QQ logons against the loopback
// user-and-market service.

#include <QString>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "LogonTestSupport.h"
#include "QV_FrameWork/Controller/Logon/Framework_ActivateVC.h"
#include "platform/ui/Canvas.h"

namespace logontest {
namespace {

// Most tests here work on the screen's own fields and call its methods directly; those that check
// the wiring of a button tap it by name instead.
class LogonScreenTest : public LogonFixture {
 protected:
  void fillForm(Framework_LogonVC& logon, const QString& user, const QString& password, const QString& code) {
    logon.userNameTF()->setText(user);
    logon.passwordTF()->setText(password);
    logon.verifyCodeTF()->setText(code);
  }
  // The text of the alert the form check showed (empty when it passed).
  QString check(Framework_LogonVC& logon) {
    // The verdict and the alert are checked against each other: a form that passes must show
    // nothing, and one that fails must show a message.
    const bool passed = logon.validateForm();
    ui::settle();
    const QString message = confirmAlert();
    EXPECT_EQ(passed, message.isEmpty());
    return message;
  }
};

// The rules run in the order user name or phone, password, verify code. The mode changes only the
// first of them: "23800000000" is a valid user name in mode 0 and a bad phone number in mode 1.
TEST_F(LogonScreenTest, FormRulesInOrderInBothModes) {
  Framework_LogonVC* logon = showLogon();
  ASSERT_NE(logon, nullptr);
  const QString good = logon->dentifyingCodeString();
  ASSERT_EQ(good.size(), 4);
  struct Case {
    int mode;  // 0 user name, 1 phone
    const char* user;
    const char* password;
    bool rightCode;
    const char* expected;  // key, or null when the form passes
  };
  const Case cases[] = {
      {0, "", "", false, "txUserNameIsNil"},             // several failures: the first only
      {1, "", "secret1", true, "txPhoneNumIsNil"},
      {1, "23800000000", "secret1", true, "txPhoneNumError"},  // eleven digits not beginning with 1
      {1, "1380000000", "secret1", true, "txPhoneNumError"},   // ten digits
      {0, "23800000000", "secret1", true, nullptr},            // no phone rule in user-name mode
      {1, "13800000000", "", true, "txPasswordIsNil"},
      {0, "demo", "12345", true, "txPasswordLengthError"},     // 5 characters
      {0, "demo", "123456", true, nullptr},                    // 6 pass, no upper rule here
      {0, "demo", "123456", false, "txVerifyCodeError"},
      {1, "13800000000", "123456", true, nullptr},
  };
  for (const auto& c : cases) {
    // The handler reads the mode from the tag of the button it is given, so a button that is on no
    // screen will do.
    platform::ui::Button mode;
    mode.setTag(c.mode);
    logon->logonTypeClick(mode);
    const QString code = logon->dentifyingCodeString();  // the mode switch drew a new one
    // The drawn code has four characters, so the single "x" can never match it.
    fillForm(*logon, c.user, c.password, c.rightCode ? code : QStringLiteral("x"));
    EXPECT_EQ(check(*logon), c.expected ? text(c.expected) : QString()) << c.mode << " " << c.user << " " << c.password;
  }
}

TEST_F(LogonScreenTest, VerifyCodeIsReplacedAtEveryDrawing) {
  Framework_LogonVC* logon = showLogon();
  const QString first = logon->dentifyingCodeString();
  fillForm(*logon, "demo", "demo1234", first);
  EXPECT_EQ(check(*logon), QString());

  // A touch on the view draws a new code; the old one no longer passes.
  std::uint32_t next = 0;
  // A counter replaces the random numbers, so the drawing is known in advance: 0 goes to the
  // background, then 1, 2, 3 and 4 pick the characters "1234".
  logon->setRandomSource([&next] { return next++; });
  ui::tap(logon->verifyCodeView());
  const QString second = logon->dentifyingCodeString();
  // The background takes the first number, the code the next four, in order.
  EXPECT_EQ(second, QStringLiteral("1234"));
  fillForm(*logon, "demo", "demo1234", first);
  EXPECT_EQ(check(*logon), text("txVerifyCodeError"));
  fillForm(*logon, "demo", "demo1234", second);
  EXPECT_EQ(check(*logon), QString());
}

// The view is 100 wide for four characters, which gives slots of 25: slot 2, for example, runs
// from 50 up to but not including 75. Drawing on a recording canvas lets the test read the
// positions back.
TEST_F(LogonScreenTest, DrawnCodeStaysInItsSlotsUnderSixLines) {
  Framework_LogonVC* logon = showLogon();
  platform::ui::RecordingCanvas canvas(QSizeF(100, 40));
  logon->verifyCodeView()->drawCode(canvas, QRectF(0, 0, 100, 40));
  const auto texts = canvas.opsOf(platform::ui::RecordingCanvas::Kind::Text);
  ASSERT_EQ(texts.size(), 4u);
  QString drawn;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    drawn += texts[i].text;
    // Slot i spans [25 i, 25 (i + 1)); the character starts inside it.
    EXPECT_GE(texts[i].rect.left(), 25.0 * i);
    EXPECT_LT(texts[i].rect.left(), 25.0 * (i + 1));
  }
  // The string is read after the drawing, since each drawing replaces the code.
  EXPECT_EQ(drawn, logon->dentifyingCodeString());
  EXPECT_EQ(canvas.opsOf(platform::ui::RecordingCanvas::Kind::Line).size(), 6u);
  // Colours keep alpha as an integer, so it is compared within a tolerance.
  EXPECT_NEAR(logon->verifyCodeView()->tint().alphaF(), 0.2, 0.01);
}

// Covers the whole path of a logon: the request, the stored user, the remembered pins code, the
// welcome screen, and then a "logoutuser" request for the same session.
TEST_F(LogonScreenTest, AcceptedLogonWithPinsCodeRemembersItAndReturnsToWelcome) {
  Framework_LogonVC* logon = showLogon();
  ASSERT_TRUE(ui::fill(window, "userNameTF", "demo"));
  ASSERT_TRUE(ui::fill(window, "passwordTF", "demo1234"));
  ASSERT_TRUE(ui::fill(window, "verifyCodeTF", logon->dentifyingCodeString()));
  ASSERT_TRUE(ui::tap(window, "logonBtn"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return dynamic_cast<WelcomeStub*>(window.rootViewController().get()); }));

  const auto logons = server.requestsNamed("logon");
  ASSERT_EQ(logons.size(), 1u);
  EXPECT_EQ(logons[0].element("LOGONTYPE"), "1");
  EXPECT_EQ(logons[0].element("LOGONWAY"), "2");
  EXPECT_EQ(logons[0].element("MARKETID"), "-1");
  auto user = Framework_MemoryData::GetInstance()->logonUserInfo();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->sessionID, "880001");
  EXPECT_EQ(user->userID, "demo");
  EXPECT_EQ(Framework_NSUserDefaultsTools::activeCode(), "DEMOPINS0001");
  // This request is waited for separately, because the welcome screen can be up before it arrives.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !server.requestsNamed("logoutuser").empty(); }));
  EXPECT_EQ(server.requestsNamed("logoutuser")[0].element("SESSIONID"), "880001");
  EXPECT_EQ(server.requestsNamed("logoutuser")[0].element("USERID"), "demo");
}

// The failure belongs to the request that follows the logon, so the welcome screen is already in
// place when the alert appears and the remembered pins code is kept.
TEST_F(LogonScreenTest, FailedLogoutUserIsReportedOverTheWelcomeScreen) {
  userMarket().script("logoutuser", {sim::Reply::withStatus(500)});
  Framework_LogonVC* logon = showLogon();
  fillForm(*logon, "demo", "demo1234", logon->dentifyingCodeString());
  logon->logonClick();
  ASSERT_TRUE(waitForAlert());
  EXPECT_NE(dynamic_cast<WelcomeStub*>(window.rootViewController().get()), nullptr);
  EXPECT_EQ(confirmAlert(), QString::fromStdString(HttpTrade::errorTextForCode(3)));
  EXPECT_EQ(Framework_NSUserDefaultsTools::activeCode(), "DEMOPINS0001");  // the logon itself stands
}

// The user is stored even without a pins code, because activation needs the session. Nothing is
// remembered as the active code, no "logoutuser" is sent, and the logon form behind is emptied.
TEST_F(LogonScreenTest, AcceptedLogonWithoutPinsCodeOpensActivation) {
  // The demo service's account that is not activated yet.
  Framework_LogonVC* logon = showLogon();
  fillForm(*logon, "newuser", "demo1234", logon->dentifyingCodeString());
  logon->logonClick();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topScreenAs<Framework_ActivateVC>(window) != nullptr; }));
  EXPECT_EQ(Framework_MemoryData::GetInstance()->logonUserInfo()->sessionID, "880001");
  EXPECT_EQ(Framework_MemoryData::GetInstance()->logonUserInfo()->userID, "newuser");
  EXPECT_FALSE(Framework_NSUserDefaultsTools::activeCode().has_value());
  EXPECT_TRUE(server.requestsNamed("logoutuser").empty());
  EXPECT_TRUE(logon->userNameTF()->text().isEmpty());
}

TEST_F(LogonScreenTest, RefusalsEmptyTheFormAndDrawANewCode) {
  // The demo's refusal, then a reply with a positive code but no MESSAGE:
  // without an empty MESSAGE there is no logon, whatever the code.
  Framework_LogonVC* logon = showLogon();
  // An empty script means that the demo service's own answer is used.
  const std::vector<std::pair<std::vector<sim::Reply>, QString>> cases = {
      {{}, QStringLiteral("用户名或密码错误")},
      {{sim::Envelope("logon").retcode("880003").field("USERID", "demo").field("PINSCODE", "P").reply()},
       text("serverRefusedNoMessage")},
  };
  for (const auto& [script, expected] : cases) {
    if (!script.empty()) userMarket().script("logon", script);
    // The code is read again for each row because a refusal draws a new one. With the old code the
    // second row would stop at the form check and send nothing.
    const QString code = logon->dentifyingCodeString();
    fillForm(*logon, "demo", "wrong-password", code);
    logon->logonClick();
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(confirmAlert(), expected);
    EXPECT_TRUE(logon->userNameTF()->text().isEmpty());
    EXPECT_TRUE(logon->passwordTF()->text().isEmpty());
    EXPECT_TRUE(logon->verifyCodeTF()->text().isEmpty());
    // A refusal must leave no trace of the user, even when the reply names one, as the second row
    // does.
    EXPECT_EQ(Framework_MemoryData::GetInstance()->logonUserInfo(), nullptr);
    EXPECT_FALSE(Framework_NSUserDefaultsTools::activeCode().has_value());
  }
}

TEST_F(LogonScreenTest, QQSuccessPushesWelcomeOverTheLogonStack) {
  FakeQQ* client = nullptr;
  // The factory keeps a plain pointer to the client it hands out, so the test can play the QQ
  // side. The pointer owns nothing and is good only while the screen holds the client.
  Framework_QQAuthClient::setFactory([&client](const std::string& appID, Framework_QQSessionDelegate* d) {
    EXPECT_FALSE(appID.empty());
    auto made = std::make_shared<FakeQQ>(d, std::string("TOKEN-1"));
    client = made.get();
    return made;
  });
  showLogon();
  ASSERT_TRUE(ui::tap(window, "marvolenBtn"));
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->asked, Framework_LogonVC::qqPermissions());
  // Reports the end of the QQ logon the way the client would; until this call no token has been
  // used.
  client->delegate->tencentDidLogin();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topScreenAs<WelcomeStub>(window) != nullptr; }));
  // The root is still the logon navigation, with the welcome screen on top of it. The password and
  // WeChat logons replace the root instead.
  EXPECT_NE(dynamic_cast<Framework_LogonNavigationController*>(window.rootViewController().get()), nullptr);
  EXPECT_EQ(Framework_NSUserDefaultsTools::activeCode(), "DEMO-PINS-0001");
  const auto sent = server.requestsNamed("qqlogon");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("OPENID"), "OPENID-1");
}

// The answer reaches the screen through the shared manager and not through the client that was
// asked, so the test feeds the manager directly.
TEST_F(LogonScreenTest, WeChatAnswerThroughTheManagerLogsOnOnlyWithACode) {
  auto weChat = std::make_shared<FakeWeChat>();
  Framework_WeChatClient::setShared(weChat);
  showLogon();
  ASSERT_TRUE(ui::tap(window, "weixinBtn"));
  ASSERT_EQ(weChat->requests.size(), 1u);
  EXPECT_EQ(weChat->requests[0].scope, "snsapi_userinfo");
  EXPECT_EQ(weChat->requests[0].state.size(), 7u);

  WXApiManager::sharedManager().onResp({WXBaseResp::Kind::Auth, -2, nlohmann::json::object()});  // cancelled
  // Pending work is run first, so the check that nothing was sent does not simply come too early.
  ui::settle();
  EXPECT_TRUE(server.requestsNamed("weixinlogon").empty());
  // An error code of 0 together with a "code" value starts the logon, and that value is passed on
  // as the CODE element.
  WXApiManager::sharedManager().onResp({WXBaseResp::Kind::Auth, 0, {{"code", "WXCODE"}}});
  ASSERT_TRUE(testsupport::pumpUntil([&] { return dynamic_cast<WelcomeStub*>(window.rootViewController().get()); }));
  EXPECT_EQ(server.requestsNamed("weixinlogon")[0].element("CODE"), "WXCODE");
  EXPECT_EQ(Framework_NSUserDefaultsTools::activeCode(), "DEMO-PINS-0001");
}

TEST_F(LogonScreenTest, WithoutWeChatOrQQTheirButtonsSaySoAndSendNothing) {
  Framework_WeChatClient::setShared(nullptr);  // the desktop's: not installed
  Framework_QQAuthClient::setFactory(nullptr);
  showLogon();
  struct Case {
    const char* button;
    const char* text;
  } cases[] = {{"weixinBtn", "您尚未安装微信，无法用微信登录"}, {"marvolenBtn", "您尚未安装QQ，无法用QQ登录"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(ui::click(window, c.button)) << c.button;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(window) != nullptr; })) << c.button;
    EXPECT_EQ(ui::alertMessage(window), QString::fromUtf8(c.text));
    // The alert is closed before the next row; if it stayed up, the wait for the next alert would
    // be satisfied by this one.
    ASSERT_TRUE(ui::tapAlertAction(window, ui::topAlert(window)->actions().front().title));
  }
  EXPECT_TRUE(server.requestsNamed("weixinlogon").empty());
  EXPECT_TRUE(server.requestsNamed("qqlogon").empty());
}

TEST_F(LogonScreenTest, SmallScreenMovesTheOtherWaysUp) {
  // The size is set before the screen is made, so that its layout is worked out for the small
  // display.
  platform::ui::Screen::setPortraitSize(QSize(320, 480));
  Framework_LogonVC* logon = showLogon();
  EXPECT_EQ(logon->otherLogonSelectLableBottom(), 80);
  EXPECT_EQ(logon->weiXinTop(), 5);
  EXPECT_EQ(logon->kvdTop(), 5);
  window.setRootViewController(nullptr);
  // The size is shared by the whole process, so it is put back for later tests, after the screen
  // that used it has been removed.
  platform::ui::Screen::setPortraitSize(QSize());
}

}  // namespace
}  // namespace logontest
