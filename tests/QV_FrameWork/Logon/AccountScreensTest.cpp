// The account input rules, the SMS code countdown, and the registration,
// activation and recovery screens: their form checks (first failure or all
// failures), the requests they send and the replies they act on.

#include <QString>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "LogonTestSupport.h"
#include "QV_FrameWork/Controller/Logon/Framework_ActivateVC.h"
#include "QV_FrameWork/Controller/Logon/Framework_RecoveryVC.h"
#include "QV_FrameWork/Controller/Register/Framework_RegisterVC.h"

namespace logontest {
namespace {

using namespace framework_account;

// The rows sit on both sides of each bound. A user name of 32 letters passes and one of 33 fails.
// A password needs letters and digits together: 8 characters pass, 6 fail, 31 letters and a digit
// (32) pass, and 32 letters and a digit (33) fail.
TEST(AccountRules, Table) {
  const std::string letters32(32, 'a');
  struct Case {
    // The rules are plain functions with one signature, so a pointer lets a single table cover all
    // of them.
    bool (*rule)(std::string_view);
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {validateUserName, letters32, true},
      {validateUserName, "abc123", true},
      {validateUserName, letters32 + "b", false},
      {validateUserName, "", false},
      {validateUserName, "ab_c", false},
      {validateUserName, "ab c", false},
      {validatePassword, "abcd1234", true},
      {validatePassword, "12345678", false},  // digits only
      {validatePassword, "abcdefgh", false},  // letters only
      {validatePassword, "abc123", false},    // too short
      {validatePassword, std::string(31, 'a') + "1", true},
      {validatePassword, std::string(32, 'a') + "1", false},
      {validatePassword, "abcd 1234", false},
      {validateEmail, "a@b.cn", true},
      {validateEmail, "a@b", false},
      {validateEmail, "a@b.abcde", false},
      {validateEmail, "first.last+tag@mail.example.com", true},
      {validateEmail, "a@b.cn x", false},  // the whole text must match
      {validateAnswer, "张三", true},
      {validateAnswer, "abc123", true},
      {validateAnswer, "张 三", false},
      {validateAnswer, "张三！", false},
      {validateAnswer, std::string(32, 'x'), true},
      {validateAnswer, std::string(33, 'x'), false},
      {validateAnswer, "", false},
      {validatePhone, "13800000000", true},
      {validatePhone, "23800000000", false},
      {validatePhone, "1380000000", false},
  };
  // The text goes into the failure message because every row fails on this same line.
  for (const auto& c : cases) EXPECT_EQ(c.rule(c.text), c.ok) << c.text;
}

// Replaces the countdown's timer with one fired by hand, so three minutes of ticks run at once.
// The pointers in the vector own nothing: each timer belongs to the countdown that asked for it,
// and a test may use them only while that countdown lives.
class CountDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Framework_SMSCountDown::setTimerFactory([this] { return std::make_unique<ManualTimer>(timers); });
  }
  // The factory captures this fixture, so it has to be gone before the fixture is destroyed.
  void TearDown() override { Framework_SMSCountDown::setTimerFactory(nullptr); }
  std::vector<ManualTimer*> timers;
};

// Starting shows 180, and n more firings show 180 - n: 170 firings give 10, 171 give 09, 179 give
// 01. The 180th firing after the start shows no number; it restores the text, enables the button
// and calls the end callback once.
TEST_F(CountDownTest, CountsFrom180To01ThenGivesTheButtonBack) {
  platform::ui::Label label;
  platform::ui::Button button;
  // Any shared object can play the screen here; the weak pointer tells when the last owner has let
  // go.
  auto screen = std::make_shared<int>(0);
  std::weak_ptr<int> screenSeen = screen;
  int ended = 0;
  // Moving the pointer in leaves the countdown as the only owner, so the expiry checks below
  // measure its hold alone.
  auto countDown = Framework_SMSCountDown::start(&label, &button, QStringLiteral("获取验证码"), std::move(screen),
                                                 [&ended] { ++ended; });
  EXPECT_EQ(label.text(), QStringLiteral("180秒重新获取"));  // the first firing is at once
  EXPECT_FALSE(button.isEnabled());
  ASSERT_EQ(timers.size(), 1u);
  for (int i = 0; i < 170; ++i) timers[0]->fire();
  EXPECT_EQ(label.text(), QStringLiteral("10秒重新获取"));
  timers[0]->fire();
  // Below ten the number keeps two digits, with a leading zero.
  EXPECT_EQ(label.text(), QStringLiteral("09秒重新获取"));
  for (int i = 0; i < 8; ++i) timers[0]->fire();
  EXPECT_EQ(label.text(), QStringLiteral("01秒重新获取"));
  EXPECT_FALSE(button.isEnabled());
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(screenSeen.expired());  // the screen is kept while it runs
  timers[0]->fire();
  EXPECT_EQ(label.text(), QStringLiteral("获取验证码"));
  EXPECT_TRUE(button.isEnabled());
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(timers[0]->stopped());
  countDown.reset();
  // The release is polled for, so letting go of the screen on a later turn of the event loop also
  // passes.
  EXPECT_TRUE(testsupport::pumpUntil([&] { return screenSeen.expired(); }));
}

// ---- registration ----

class RegisterTest : public LogonFixture {};

// Pins the order of the checks: user name, password, repeated password, phone, mail, code,
// agreement. The first row breaks every rule and must still report only the user name. An empty
// mail is accepted, as rows two and three show by getting no further than the password fields and
// the last row by passing.
TEST_F(RegisterTest, PhoneFormShowsOnlyTheFirstFailure) {
  auto* screen = push<Framework_RegisterVC>("Framework_RegisterVC");
  ASSERT_NE(screen, nullptr);
  struct Case {
    const char* user;
    const char* password;
    const char* affirm;
    const char* phone;
    const char* mail;
    const char* code;
    bool agree;
    // The key of the expected message, or null when the form has to pass.
    const char* expected;
  };
  const Case cases[] = {
      {"bad_name", "abc", "x", "1", "x", "", false, "txUserNameIsError"},
      {"alice", "abcdefgh", "abcdefgh", "13800000000", "", "1", true, "txPasswordError"},
      {"alice", "abcd1234", "abcd12345", "13800000000", "", "1", true, "txAffirmPasswordError"},
      {"alice", "abcd1234", "abcd1234", "23800000000", "x", "", true, "txPhoneNumError"},
      {"alice", "abcd1234", "abcd1234", "13800000000", "a@b", "", true, "txMailError"},
      {"alice", "abcd1234", "abcd1234", "13800000000", "", "", true, "txVerifyCodeIsNil"},
      {"alice", "abcd1234", "abcd1234", "13800000000", "a@b.cn", "123456", false, "noAgreeProtocol"},
      {"alice", "abcd1234", "abcd1234", "13800000000", "", "123456", true, nullptr},
  };
  for (const auto& c : cases) {
    const std::pair<const char*, const char*> fields[] = {{"userNameTF", c.user},     {"passwordTF", c.password},
                                                          {"affirmPwdTF", c.affirm},  {"phoneNumTF", c.phone},
                                                          {"mailTF", c.mail},          {"verifyCodeTF", c.code}};
    // One screen serves all the rows, so every field is written, empty values included; a value
    // left from the row before would change which rule fails first.
    for (const auto& [name, value] : fields)
      ui::find<platform::ui::TextField>(window, name)->setText(QString::fromUtf8(value));
    // The button toggles, so it is tapped only when the state differs from what the row wants.
    if (screen->isAgree() != c.agree) {
      ASSERT_TRUE(ui::tap(window, "agreeBtn"));
    }
    const bool passed = screen->validateForm();
    ui::settle();
    // An empty string stands for no alert, which is what the passing row expects.
    EXPECT_EQ(confirmAlert(), c.expected ? text(c.expected) : QString()) << c.user << " " << c.password;
    EXPECT_EQ(passed, c.expected == nullptr);
  }
}

// The limit looks at the length of the nickname whichever field is being typed in. With 32
// characters there, an "a" typed into the mail field is refused; with 31, a "b" goes in.
TEST_F(RegisterTest, NickNameLimitRefusesTypingInTheMailFieldToo) {
  push<Framework_RegisterVC>("Framework_RegisterVC");
  auto* nick = ui::find<platform::ui::TextField>(window, "nickNameTF");
  auto* mail = ui::find<platform::ui::TextField>(window, "mailTF");
  // Setting text from code does not pass through the limit; only typing does. That is why the mail
  // field can be given "ab" below while the nickname is full.
  nick->setText(QString(32, QChar('n')));
  mail->becomeFirstResponder();
  mail->typeText(QStringLiteral("a"));
  EXPECT_TRUE(mail->text().isEmpty());
  mail->setText(QStringLiteral("ab"));
  mail->setCursorPosition(2);
  mail->deleteBackward();  // one character is always allowed
  EXPECT_EQ(mail->text(), QStringLiteral("a"));
  nick->setText(QString(31, QChar('n')));
  mail->typeText(QStringLiteral("b"));
  EXPECT_EQ(mail->text(), QStringLiteral("ab"));
}

// Follows one registration from the code request to the welcome screen. The phone number is filled
// in first because the code request needs it, and it stays in place for the submission.
TEST_F(RegisterTest, CodeRequestStartsTheCountdownAndRegistrationRemembersThePinsCode) {
  push<Framework_RegisterVC>("Framework_RegisterVC");
  ASSERT_TRUE(ui::fill(window, "phoneNumTF", "13800000000"));
  EXPECT_EQ(tapForAlert("getVerifyBtn"), text("send_success"));
  // User ID recovery sends the same request with TYPE "3", so the value tells the two uses apart.
  EXPECT_EQ(server.requestsNamed("sm")[0].element("TYPE"), "1");
  EXPECT_EQ(ui::find<platform::ui::Label>(window, "countDownLabel")->text(), QStringLiteral("180秒重新获取"));
  EXPECT_FALSE(ui::find(window, "getVerifyBtn")->isEnabled());

  for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
           {"userNameTF", "alice"}, {"passwordTF", "abcd1234"}, {"affirmPwdTF", "abcd1234"}, {"verifyCodeTF", "123456"}})
    ASSERT_TRUE(ui::fill(window, name, value));
  ASSERT_TRUE(ui::tap(window, "agreeBtn"));
  ASSERT_TRUE(ui::tap(window, "submitBtn"));
  ASSERT_TRUE(waitForAlert());
  // Read while the alert is still up: the code is already stored when the success message shows,
  // and does not wait for its confirmation.
  EXPECT_EQ(Framework_NSUserDefaultsTools::activeCode(), "PINSalice");
  EXPECT_EQ(confirmAlert(), text("submit_success"));
  // Confirming the message replaces the window's root screen, so going back does not lead to the
  // form.
  EXPECT_TRUE(testsupport::pumpUntil([&] { return dynamic_cast<WelcomeStub*>(window.rootViewController().get()); }));
}

// Walks through the checks in order: an empty question, an empty answer, equal questions, then a
// malformed answer. Empty fields are answered by moving the cursor and the other two by a message,
// so each step checks both the focus or the text and whether an alert is up.
TEST_F(RegisterTest, QuestionFormMovesTheCursorToAnEmptyAnswerAndRefusesEqualQuestions) {
  auto* screen = push<Framework_RegisterWithQuestionVC>("Framework_RegisterWithQuestionVC");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->questionArray().size(), 8);
  for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
           {"userNameTF", "alice"}, {"passwordTF", "abcd1234"}, {"affirmPwdTF", "abcd1234"}})
    ui::find<platform::ui::TextField>(window, name)->setText(QString::fromUtf8(value));
  // The picker starts on its first entry, the prompt: leaving a question field there leaves it empty.
  auto* q1 = ui::find<platform::ui::TextField>(window, "question1");
  auto* q2 = ui::find<platform::ui::TextField>(window, "question2");
  // Leaving a question field copies the picker's current row into it, so a focus and a blur are
  // enough to choose a question.
  auto leave = [](platform::ui::TextField* field) {
    field->becomeFirstResponder();
    field->resignFirstResponder();
  };
  leave(q1);
  EXPECT_TRUE(q1->text().isEmpty());
  EXPECT_FALSE(screen->validateForm());
  ui::settle();
  EXPECT_EQ(ui::topAlert(window), nullptr);  // no message: the cursor moved
  EXPECT_TRUE(q1->isFirstResponder());
  // The picker keeps its row: a second field left without moving it repeats the first question.
  screen->questionPickerView()->selectRow(1);
  leave(q1);
  leave(q2);
  // Row r gives the text under key "q" plus (r + 1): row 1 gives "q2", and row 4 further down
  // gives "q5".
  EXPECT_EQ(q1->text(), text("q2"));
  EXPECT_EQ(q2->text(), text("q2"));
  auto* a1 = ui::find<platform::ui::TextField>(window, "anwser1");
  auto* a2 = ui::find<platform::ui::TextField>(window, "anwser2");
  // Only the first answer is filled, so the check has to pass over it and stop at the second.
  a1->setText(QStringLiteral("张三"));
  EXPECT_FALSE(screen->validateForm());
  ui::settle();
  EXPECT_EQ(ui::topAlert(window), nullptr);
  EXPECT_TRUE(a2->isFirstResponder());
  a2->setText(QStringLiteral("李四"));
  EXPECT_FALSE(screen->validateForm());
  ui::settle();
  // The comparison of the questions comes after the test for empty answers: the same two questions
  // were already there when the empty answer was reported.
  EXPECT_EQ(confirmAlert(), text("questionsDoNotSame"));

  screen->questionPickerView()->selectRow(4);
  leave(q2);
  EXPECT_EQ(q2->text(), text("q5"));
  // The inner space breaks the answer rule. The field is not empty, so a message appears instead
  // of a cursor move.
  a2->setText(QStringLiteral("李 四"));
  EXPECT_FALSE(screen->validateForm());
  ui::settle();
  EXPECT_EQ(confirmAlert(), text("answer2_error"));
}

// ---- activation ----

class ActivateTest : public LogonFixture {
 protected:
  // The phone decides which form the activation screen shows: an empty one leaves the phone field
  // visible, a set one hides it. The tests store the user before pushing the screen, so the choice
  // is made from this user.
  void storeUser(const char* phone) {
    auto user = std::make_shared<Framework_LogonUserInfoVO>();
    user->userID = "fresh";
    user->sessionID = "880002";
    user->phone = phone;
    Framework_MemoryData::GetInstance()->setLogonUserInfo(user);
  }
};

TEST_F(ActivateTest, TypedPhoneIsLockedUntilTheCountdownEnds) {
  storeUser("");
  auto* screen = push<Framework_ActivateVC>("Framework_ActivateVC");
  ASSERT_NE(screen, nullptr);
  // Ten digits beginning with 2 break the phone rule in both length and first digit, and the
  // refusal must come before anything is sent.
  ASSERT_TRUE(ui::fill(window, "phoneTF", "2380000000"));
  ASSERT_TRUE(ui::tap(window, "getVerifyBtn"));
  EXPECT_EQ(confirmAlert(), text("txPhoneNumError"));
  EXPECT_TRUE(server.requestsNamed("getactivecode").empty());

  ASSERT_TRUE(ui::fill(window, "phoneTF", "13900000000"));
  EXPECT_EQ(tapForAlert("getVerifyBtn"), text("active_success"));
  const auto sent = server.requestsNamed("getactivecode");
  // The count is asserted before the first element is read, since indexing an empty list would be
  // undefined.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("PHONE"), "13900000000");
  EXPECT_EQ(sent[0].element("SESSIONID"), "880002");
  EXPECT_FALSE(screen->phoneTF()->isEnabled());
  // The countdown shows 180 as soon as it starts, so 179 firings bring it to 01 and one more ends
  // it. The phone field and the button are given back together at that end.
  fireTimer(179);
  EXPECT_EQ(screen->countDownLabel()->text(), QStringLiteral("01秒重新获取"));
  EXPECT_FALSE(screen->getVerifyBtn()->isEnabled());
  fireTimer(1);
  EXPECT_EQ(screen->countDownLabel()->text(), text("labelGetActive"));
  EXPECT_TRUE(screen->phoneTF()->isEnabled());
  EXPECT_TRUE(screen->getVerifyBtn()->isEnabled());
}

// With a phone already stored the user types only the code. Neither request repeats the number:
// both carry an empty PHONE element.
TEST_F(ActivateTest, StoredPhoneHidesTheFieldAndActivationReturnsToWelcome) {
  storeUser("13800000000");
  auto* screen = push<Framework_ActivateVC>("Framework_ActivateVC");
  EXPECT_TRUE(screen->phoneTF()->isHidden());
  EXPECT_EQ(screen->phoneLabelTop(), -20);
  // The code field is still empty, so the form stops here with a message and no activation request
  // leaves.
  ASSERT_TRUE(ui::tap(window, "submitBtn"));
  EXPECT_EQ(confirmAlert(), text("activeCodeNil"));
  EXPECT_TRUE(server.requestsNamed("active").empty());
  screen->getVerifyCodeClick();
  ASSERT_TRUE(waitForAlert());
  confirmAlert();
  EXPECT_EQ(server.requestsNamed("getactivecode")[0].element("PHONE"), "");  // not set: an empty element
  ASSERT_TRUE(ui::fill(window, "verifyCodeTF", "123456"));
  ASSERT_TRUE(ui::tap(window, "submitBtn"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return dynamic_cast<WelcomeStub*>(window.rootViewController().get()); }));
  EXPECT_EQ(server.requestsNamed("active")[0].element("PHONE"), "");
  // The pins code from the activation reply is what gets remembered, not the code the user typed.
  EXPECT_EQ(Framework_NSUserDefaultsTools::activeCode(), "DEMOPINS0001");
}

TEST_F(ActivateTest, TransportFailureShowsItsTextAndKeepsThePhoneLocked) {
  storeUser("");
  // The scripted reply takes the place of the demo's answer, so it has to be in place before the
  // button is tapped.
  userMarket().script("getactivecode", {sim::Reply::withStatus(500)});
  auto* screen = push<Framework_ActivateVC>("Framework_ActivateVC");
  ASSERT_TRUE(ui::fill(window, "phoneTF", "13900000000"));
  EXPECT_EQ(tapForAlert("getVerifyBtn"), QString::fromStdString(HttpTrade::errorTextForCode(3)));  // the probe answered
  EXPECT_FALSE(screen->phoneTF()->isEnabled());  // a new request may use the number it holds
  // The button comes back at once so the user can try again. After a success it would stay
  // disabled until the countdown ends.
  EXPECT_TRUE(screen->getVerifyBtn()->isEnabled());
  EXPECT_TRUE(timers.empty());  // no countdown
}

// ---- recovery ----

class RecoveryTest : public LogonFixture {};

// Unlike the registration form, these two screens gather every failure and join the messages with
// line breaks, in the order of the checks.
TEST_F(RecoveryTest, UserIDAndPasswordByPhoneShowEveryFailureTogether) {
  auto* byID = push<Framework_BackUserIDVC>("Framework_BackUserIDVC");
  ASSERT_NE(byID, nullptr);
  ASSERT_TRUE(ui::fill(window, "phoneNumTF", "123"));
  ASSERT_TRUE(ui::tap(window, "submitBtn"));
  EXPECT_EQ(confirmAlert(), text("txPhoneNumError") + "\n" + text("txVerifyCodeIsNil"));

  // Both screens have a "submitBtn" and fields are looked up by name, so the first screen is
  // removed before the second is pushed.
  window.setRootViewController(nullptr);
  ui::settle();
  auto* byPhone = push<Framework_BackPwdVC>("Framework_BackPwdVC");
  ASSERT_NE(byPhone, nullptr);
  // In this form the user ID is a phone number, so "123" fails under the phone rule.
  ASSERT_TRUE(ui::fill(window, "userIDTF", "123"));
  ASSERT_TRUE(ui::fill(window, "passwordTF", "abcdefgh"));
  // Differs from the password in its last letter only. The password itself has no digit, so both
  // password messages are due.
  ASSERT_TRUE(ui::fill(window, "affirmPwdTF", "abcdefgX"));
  ASSERT_TRUE(ui::tap(window, "submitBtn"));
  EXPECT_EQ(confirmAlert(), QStringList({text("txPhoneNumError"), text("txPasswordError"),
                                         text("txAffirmPasswordError"), text("txVerifyCodeIsNil")})
                                .join("\n"));
  EXPECT_TRUE(server.requestsNamed("backpwd").empty());
}

// The user ID in the message comes from the reply, as the form asks only for a phone number and a
// code.
TEST_F(RecoveryTest, UserIDIsShownBetweenTheTwoTextsAndConfirmationReturnsToLogon) {
  push<Framework_BackUserIDVC>("Framework_BackUserIDVC");
  ASSERT_TRUE(ui::fill(window, "phoneNumTF", "13800000000"));
  EXPECT_EQ(tapForAlert("getVerifyBtn"), text("send_success"));
  EXPECT_EQ(server.requestsNamed("sm")[0].element("TYPE"), "3");
  ASSERT_TRUE(ui::fill(window, "verifyCodeTF", "123456"));
  EXPECT_EQ(tapForAlert("submitBtn"), text("backUserName1") + "demo" + text("backUserName2"));
  EXPECT_TRUE(testsupport::pumpUntil([&] { return ui::topScreenAs<Framework_LogonVC>(window) != nullptr; }));
}

// The TYPE in the reply picks the form: "1" shows the phone form, "2" the security questions, and
// "3" neither, with a message instead.
TEST_F(RecoveryTest, CheckUserTypeChoosesTheForm) {
  struct Case {
    const char* type;
    bool phoneForm;
    bool questionForm;
    const char* message;  // shown instead of a form
  };
  const Case cases[] = {
      {"1", true, false, nullptr},
      {"2", false, true, nullptr},
      {"3", false, false, "此用户不存在"},
  };
  for (const auto& c : cases) {
    // The reply carries both questions in every row, so the form shown can depend on TYPE alone.
    userMarket().script("checkuser", {sim::Envelope::ok("checkuser")
                                          .field("TYPE", c.type)
                                          .field("Q1", "您母亲的姓名是？")
                                          .field("Q2", "您的出生地是？")
                                          .reply()});
    auto* screen = push<Framework_BackPwdWithPhoneOrQuestionVC>("Framework_BackPwdWithPhoneOrQuestionVC");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(ui::tap(window, "typeBtn"));  // an empty user ID sends nothing
    EXPECT_EQ(confirmAlert(), text("txUserNameIsNil"));
    ASSERT_TRUE(ui::fill(window, "userID", "demo"));
    ASSERT_TRUE(ui::tap(window, "typeBtn"));
    if (c.message) {
      ASSERT_TRUE(waitForAlert());
      EXPECT_EQ(confirmAlert(), QString::fromUtf8(c.message));
      EXPECT_TRUE(screen->userID()->isEnabled());  // another user ID may be typed
    } else {
      // The user ID field is disabled once a form has been chosen, which makes it the sign that
      // the reply was handled.
      ASSERT_TRUE(testsupport::pumpUntil([&] { return !screen->userID()->isEnabled(); }));
      EXPECT_EQ(screen->isNewUser(), c.questionForm);
    }
    // Checked after both branches, so the row with a message also proves that no form appeared.
    EXPECT_EQ(screen->phoneView()->isVisible(), c.phoneForm) << c.type;
    EXPECT_EQ(screen->securityView()->isVisible(), c.questionForm) << c.type;
    if (c.questionForm) {
      EXPECT_EQ(screen->question1TF()->text(), QStringLiteral("您母亲的姓名是？"));
      EXPECT_EQ(screen->question2TF()->text(), QStringLiteral("您的出生地是？"));
    }
    // Each row pushes a new screen; the old one is removed so that lookups by name find the new
    // fields.
    window.setRootViewController(nullptr);
    ui::settle();
  }
  // Three rows give three requests, so the taps with an empty user ID added none.
  EXPECT_EQ(server.requestsNamed("checkuser").size(), 3u);
}

TEST_F(RecoveryTest, QuestionWayStopsAtTheFirstFailureAndSendsTheAnswers) {
  auto* screen = push<Framework_BackPwdWithPhoneOrQuestionVC>("Framework_BackPwdWithPhoneOrQuestionVC");
  ASSERT_TRUE(ui::fill(window, "userID", "demo"));
  ASSERT_TRUE(ui::tap(window, "typeBtn"));  // the demo answers TYPE "2"
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->securityView()->isVisible(); }));
  ASSERT_TRUE(ui::fill(window, "q_passwordTF", "abcd1234"));
  // One digit off the password, so the mismatch is the first failure although both answers are
  // empty too.
  ASSERT_TRUE(ui::fill(window, "q_affirmPwdTF", "abcd1235"));
  ASSERT_TRUE(ui::tap(window, "q_submitBtn"));
  EXPECT_EQ(confirmAlert(), text("txAffirmPasswordError"));  // the first failure only
  ASSERT_TRUE(ui::fill(window, "q_affirmPwdTF", "abcd1234"));
  ASSERT_TRUE(ui::tap(window, "q_submitBtn"));
  // With the passwords equal, the next failure is the empty first answer, which moves the cursor
  // and shows nothing.
  EXPECT_EQ(ui::topAlert(window), nullptr);
  EXPECT_TRUE(ui::find<platform::ui::TextField>(window, "anwser1TF")->isFirstResponder());
  ASSERT_TRUE(ui::fill(window, "anwser1TF", "张三"));
  ASSERT_TRUE(ui::fill(window, "anwser2TF", "北京"));
  EXPECT_EQ(tapForAlert("q_submitBtn"), text("passwordChange_success"));
  const auto sent = server.requestsNamed("backpwd_q");
  // A single request shows that the two refused submissions before it sent nothing.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("USERID"), "demo");
  EXPECT_EQ(sent[0].element("A1"), "张三");
  EXPECT_TRUE(testsupport::pumpUntil([&] { return ui::topScreenAs<Framework_LogonVC>(window) != nullptr; }));
}

}  // namespace
}  // namespace logontest

namespace logontest {
namespace {

TEST_F(RegisterTest, RiskStatementIsReadFromTheResourcesAndNotEditable) {
  auto* screen = push<Framework_ProtocolContentVC>("Framework_ProtocolContentVC");
  ASSERT_NE(screen, nullptr);
  // The text is waited for, so it may arrive after the screen is up. Only its opening words are
  // compared, which leaves the rest free to change.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !screen->protocolContentTV()->text().isEmpty(); }));
  EXPECT_TRUE(screen->protocolContentTV()->text().startsWith(QStringLiteral("风险提示和免责声明")));
  EXPECT_FALSE(screen->protocolContentTV()->isEditable());
}

}  // namespace
}  // namespace logontest
