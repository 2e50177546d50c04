// Password change and security questions against the loopback
// user-and-market service, driven through the screens.

#include <gtest/gtest.h>

#include "QV_FrameWork/Controller/Logon/Framework_LogonVC.h"
#include "QV_FrameWork/Controller/Logon/Framework_RecoveryVC.h"
#include "QV_FrameWork/Controller/UserCenter/Security/Framework_SecurityScreens.h"
#include "UserCenterFixture.h"

namespace {

namespace ui = testsupport::ui;

// Adds nothing to the shared fixture and only groups the tests by name. Each test fills and taps
// the real forms, lets the event loop run until the loopback service's reply has taken effect, and
// then compares three things: the requests the server recorded, the session kept in store and in
// the user defaults, and the screens on the navigation stack. A reply that was scripted is used
// once; after that the service gives its default answer.
class UserCenterSecurity : public usercentertest::UserCenterFixture {};

TEST_F(UserCenterSecurity, PasswordChangeLogsOutOnlyAfterTheAlertsButton) {
  auto form = make<Framework_ModifyPasswordVC>("Framework_ModifyPasswordVC");
  ASSERT_NE(form, nullptr);
  show(form);
  ASSERT_TRUE(ui::fill(window, "originalPasswordTextField", "demo1234"));
  ASSERT_TRUE(ui::fill(window, "setNewPasswordTextField", "abcd1234"));
  ASSERT_TRUE(ui::fill(window, "confirmNewPasswordTextField", "abcd1234"));
  ASSERT_TRUE(ui::tap(window, "confirmButton"));
  ASSERT_TRUE(waitForAlert("changePasswordSuccess"));

  const auto sent = server.requestsNamed("modifypassword");
  ASSERT_EQ(sent.size(), 1u);
  // The user types neither of these two values; the form has to take them from the session that is
  // logged in.
  EXPECT_EQ(sent[0].element("PINSCODE"), "PINS-demo");
  EXPECT_EQ(sent[0].element("SESSIONID"), "880001");
  EXPECT_EQ(sent[0].element("NEWPASSWORD"), "abcd1234");
  // Nothing ends before the button.
  testsupport::pumpFor(std::chrono::milliseconds(50));
  // Events are pumped first so that a logout sent too early would have time to arrive; checked at
  // once, the list could be empty merely because the request was still on its way.
  EXPECT_TRUE(server.requestsNamed("logout").empty());
  EXPECT_NE(store->logonUserInfo(), nullptr);
  EXPECT_EQ(Framework_NSUserDefaultsTools::activeCode(), "PINS-demo");
  // Its only answer ends the session: Esc leaves the alert up.
  EXPECT_TRUE(ui::alertStaysOnEsc(window));
  EXPECT_TRUE(server.requestsNamed("logout").empty());

  ASSERT_TRUE(ui::tapAlertAction(window, usercenter::text("confirmButtonTitile")));
  // The button ends the session exactly once. A second logout request would mean that the alert's
  // action ran twice or that another path logs out as well.
  EXPECT_EQ(server.requestsNamed("logout").size(), 1u);
  EXPECT_EQ(store->logonUserInfo(), nullptr);
  // GetInstance() must hand out another object than the one the test still refers to: the memory
  // data is replaced and not just emptied. Code that keeps the old pointer across a logout goes on
  // seeing the old session's object.
  EXPECT_NE(Framework_MemoryData::GetInstance(), store);
  EXPECT_FALSE(Framework_NSUserDefaultsTools::activeCode());
  EXPECT_NE(dynamic_cast<usercentertest::WelcomeStandIn*>(window.rootViewController().get()), nullptr);
}

TEST_F(UserCenterSecurity, RefusedOrInvalidPasswordChangeKeepsTheSession) {
  auto form = make<Framework_ModifyPasswordVC>("Framework_ModifyPasswordVC");
  show(form);
  // The form's own check: nothing is sent.
  ASSERT_TRUE(ui::fill(window, "originalPasswordTextField", "demo1234"));
  // Only digits, so the password rule fails although the confirmation matches and the old password
  // is right.
  ASSERT_TRUE(ui::fill(window, "setNewPasswordTextField", "12345678"));
  ASSERT_TRUE(ui::fill(window, "confirmNewPasswordTextField", "12345678"));
  ASSERT_TRUE(ui::tap(window, "confirmButton"));
  // Read without waiting, because the form decides this by itself before anything is sent.
  EXPECT_EQ(ui::alertMessage(window), usercenter::text("txPasswordError"));
  ASSERT_TRUE(ui::tapAlertAction(window, usercenter::text("confirmButtonTitile")));
  EXPECT_TRUE(server.requestsNamed("modifypassword").empty());

  // The server's refusal shows its message.
  ASSERT_TRUE(ui::fill(window, "originalPasswordTextField", "wrong999"));
  ASSERT_TRUE(ui::fill(window, "setNewPasswordTextField", "abcd1234"));
  ASSERT_TRUE(ui::fill(window, "confirmNewPasswordTextField", "abcd1234"));
  ASSERT_TRUE(ui::tap(window, "confirmButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window) == "原密码错误"; }));
  ASSERT_TRUE(ui::tapAlertAction(window, usercenter::text("confirmButtonTitile")));
  EXPECT_TRUE(server.requestsNamed("logout").empty());
  EXPECT_NE(store->logonUserInfo(), nullptr);
  // The form is still the last screen on the stack: a refusal neither closes it nor leads away
  // from it, so the user can correct the entry.
  EXPECT_EQ(window.rootViewController()->childViewControllers().back().get(), form.get());
}

TEST_F(UserCenterSecurity, ForgottenPasswordOpensTheRecoveryTheServerNames) {
  // The recovery screen is one of the logon screens, so these must be registered before the form
  // can open it.
  Framework_registerLogonScreens();
  // The two scripted replies serve the first two taps in this order; the third tap gets the
  // default answer.
  userMarket().script("checkuser", {sim::Envelope::ok("checkuser").field("TYPE", "3").reply(),
                                    sim::Envelope::ok("checkuser").field("TYPE", "1").reply()});
  auto form = make<Framework_ModifyPasswordVC>("Framework_ModifyPasswordVC");
  auto nav = show(form);
  form->findPasswordButton();  // type 3: nothing opens
  // Nothing is expected to happen, so there is no condition to wait for; the fixed time lets a
  // wrongly opened screen show up before the stack is counted.
  testsupport::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(nav->viewControllers().size(), 1u);

  form->findPasswordButton();  // type 1: by phone
  ASSERT_TRUE(testsupport::pumpUntil([&] { return nav->viewControllers().size() == 2; }));
  auto* byPhone = dynamic_cast<Framework_BackPwdWithPhoneOrQuestionVC*>(nav->topViewController());
  ASSERT_NE(byPhone, nullptr);
  // Both ways of recovery use the same class, and this flag tells them apart: false for the phone,
  // true for the questions.
  EXPECT_FALSE(byPhone->isNewUser());
  // Back to one screen, otherwise the wait for a stack of two below would be met at once by the
  // phone screen.
  nav->popViewController(false);

  form->findPasswordButton();  // the default answer: type 2 with the questions
  ASSERT_TRUE(testsupport::pumpUntil([&] { return nav->viewControllers().size() == 2; }));
  auto* byQuestions = dynamic_cast<Framework_BackPwdWithPhoneOrQuestionVC*>(nav->topViewController());
  ASSERT_NE(byQuestions, nullptr);
  EXPECT_TRUE(byQuestions->isNewUser());
  // The questions must travel from the server's reply into the opened screen, which shows them
  // without asking again.
  EXPECT_EQ(byQuestions->question1TF()->text(), "您母亲的姓名是？");
  EXPECT_EQ(byQuestions->question2TF()->text(), "您就读的小学名称是？");
  // at(0) throws when no request was recorded, so a missing one fails the test instead of reading
  // out of range.
  EXPECT_EQ(server.requestsNamed("checkuser").at(0).element("USERID"), "demo");
}

TEST_F(UserCenterSecurity, QuestionsAreVerifiedWithCqThenReplacedWithMq) {
  auto list = make<Framework_SecuritySettingsTableViewVC>("Framework_SecuritySettingsTableViewVC");
  auto nav = show(list);
  list->performRowAction("ModifyProtectionQuestions");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topScreenAs<Framework_ModifyProtectionQuestionsVC>(window); }));
  EXPECT_EQ(server.requestsNamed("checkuser").at(0).element("USERID"), "demo");
  // A plain pointer into the navigation stack: the stack owns the screen, so the pointer must not
  // be used once the form has been popped at the end of the test.
  auto* form = ui::topScreenAs<Framework_ModifyProtectionQuestionsVC>(window);
  // The user already has questions, so the form begins with the verification and keeps the part
  // for the new questions hidden.
  EXPECT_FALSE(form->isFirstSetQuestion);
  EXPECT_EQ(form->question1, "您母亲的姓名是？");
  EXPECT_FALSE(form->isReplacementStep());
  EXPECT_FALSE(form->setPQView()->isVisible());

  // Step one: a reply without a return code, then a refused "cq", keep the form where it is.
  ASSERT_TRUE(ui::fill(window, "old_anwser1", "张三"));
  ASSERT_TRUE(ui::fill(window, "old_anwser2", "实验小学"));
  // One scripted reply for each pass of the loop, in the order of the expected messages. A reply
  // without a return code counts as invalid and must not be taken for a success.
  userMarket().script("cq", {sim::Envelope("cq").reply(), sim::Envelope("cq").retcode(-1).message("答案错误").reply()});
  for (const QString& shown : {usercenter::text("serverReplyInvalid"), QStringLiteral("答案错误")}) {
    ASSERT_TRUE(ui::tap(window, "verifyButton"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window) == shown; })) << shown.toStdString();
    ASSERT_TRUE(ui::tapAlertAction(window, usercenter::text("confirmButtonTitile")));
    EXPECT_FALSE(form->isReplacementStep());
  }

  // The answers are not typed again: they have to survive both failures, and the third request,
  // answered by default, carries them.
  ASSERT_TRUE(ui::tap(window, "verifyButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return form->isReplacementStep(); }));
  const auto cq = server.requestsNamed("cq");
  ASSERT_EQ(cq.size(), 3u);
  EXPECT_EQ(cq[2].element("OA1"), "张三");
  EXPECT_EQ(cq[2].element("OA2"), "实验小学");
  // The old answers are locked once verified, because "mq" sends them a second time; an edit in
  // between would send answers that were never checked.
  EXPECT_FALSE(form->oldAnswer1()->isEnabled());
  EXPECT_FALSE(form->verifyBtnView()->isVisible());

  // Step two: the picker's first row is a prompt and leaves the field empty.
  auto* picker = form->questionPickerView();
  // One picker serves both question fields and writes to the one being edited, so the field must
  // become first responder before a row is selected.
  form->resetQuestion1()->becomeFirstResponder();
  picker->selectRow(0);
  form->resetQuestion1()->resignFirstResponder();
  EXPECT_TRUE(form->resetQuestion1()->text().isEmpty());
  form->resetQuestion1()->becomeFirstResponder();
  picker->selectRow(2);
  form->resetQuestion1()->resignFirstResponder();
  form->resetQuestion2()->becomeFirstResponder();
  // The same row as for the first question, on purpose: the form has to refuse two equal questions
  // by itself.
  picker->selectRow(2);
  form->resetQuestion2()->resignFirstResponder();
  ASSERT_TRUE(ui::fill(window, "reset_anwser1", "北京"));
  ASSERT_TRUE(ui::fill(window, "reset_anwser2", "上海"));
  ASSERT_TRUE(ui::tap(window, "setPQBtn"));
  EXPECT_EQ(ui::alertMessage(window), usercenter::text("questionsDoNotSame"));
  ASSERT_TRUE(ui::tapAlertAction(window, usercenter::text("confirmButtonTitile")));

  form->resetQuestion2()->becomeFirstResponder();
  picker->selectRow(5);
  form->resetQuestion2()->resignFirstResponder();
  ASSERT_TRUE(ui::tap(window, "setPQBtn"));
  ASSERT_TRUE(waitForAlert("sqaChange_success"));
  const auto mq = server.requestsNamed("mq");
  // One request only: the attempt with two equal questions was stopped before the network.
  ASSERT_EQ(mq.size(), 1u);
  EXPECT_EQ(mq[0].element("OA1"), "张三");
  // The picker's row is the index into questions(), with the prompt at 0, so rows 2 and 5 must
  // arrive as entries 2 and 5.
  EXPECT_EQ(mq[0].element("Q1"), form->questions()[2].toStdString());
  EXPECT_EQ(mq[0].element("Q2"), form->questions()[5].toStdString());
  EXPECT_EQ(mq[0].element("A2"), "上海");
  ASSERT_TRUE(ui::tapAlertAction(window, usercenter::text("confirmButtonTitile")));
  // The alert's button closes the form and leaves the list as the only screen.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return nav->viewControllers().size() == 1; }));
}

TEST_F(UserCenterSecurity, UserWithoutQuestionsGoesStraightToTheSecondStep) {
  // The first reply opens the form for a user without questions; the second is kept for the last
  // part of the test.
  userMarket().script("checkuser", {sim::Envelope::ok("checkuser").field("TYPE", "1").reply(),
                                    sim::Envelope::ok("checkuser").field("TYPE", "3").reply()});
  auto list = make<Framework_SecuritySettingsTableViewVC>("Framework_SecuritySettingsTableViewVC");
  auto nav = show(list);
  list->performRowAction("ModifyProtectionQuestions");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topScreenAs<Framework_ModifyProtectionQuestionsVC>(window); }));
  auto* form = ui::topScreenAs<Framework_ModifyProtectionQuestionsVC>(window);
  EXPECT_TRUE(form->isFirstSetQuestion);
  EXPECT_TRUE(form->isReplacementStep());
  // The texts are set directly, without the picker. The indices avoid 0, which is the prompt, and
  // differ from each other, since equal questions are refused.
  form->resetQuestion1()->setText(form->questions()[1]);
  form->resetQuestion2()->setText(form->questions()[3]);
  ASSERT_TRUE(ui::fill(window, "reset_anwser1", "abc"));
  ASSERT_TRUE(ui::fill(window, "reset_anwser2", "def"));
  ASSERT_TRUE(ui::tap(window, "setPQBtn"));
  ASSERT_TRUE(waitForAlert("sqaChange_success"));
  EXPECT_TRUE(server.requestsNamed("cq").empty());
  // The old answer is still sent, but empty, because there was none to verify; the element itself
  // is not left out.
  EXPECT_EQ(server.requestsNamed("mq").at(0).element("OA1"), "");
  ASSERT_TRUE(ui::tapAlertAction(window, usercenter::text("confirmButtonTitile")));

  // A type that is neither 1 nor 2 opens nothing.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return nav->viewControllers().size() == 1; }));
  list->performRowAction("ModifyProtectionQuestions");
  testsupport::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  // The second request proves that the row did ask the server, so the stack stayed at one screen
  // because of the reply's type and not because nothing was asked.
  EXPECT_EQ(server.requestsNamed("checkuser").size(), 2u);
}

}  // namespace
