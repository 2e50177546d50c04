// The account forms as a desktop user works them: a click on each field in
// turn (through the window, so whatever covers a field would take the click)
// and typing there, the return key of the password field, Esc on an alert.

#include <QString>
#include <utility>
#include <vector>

#include "LogonTestSupport.h"
#include "QV_FrameWork/Controller/Register/Framework_RegisterVC.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/TextInput.h"
#include "support/Artifacts.h"

namespace logontest {
namespace {

class FormByMouseAndKeysTest : public LogonFixture {
 protected:
  // Clicks each field and types its text; then every field holds its own.
  void clickAndType(const std::vector<std::pair<const char*, QString>>& entries) {
    for (const auto& [name, typed] : entries) {
      auto* field = ui::find<platform::ui::TextField>(window, name);
      ASSERT_NE(field, nullptr) << name;
      ASSERT_TRUE(ui::click(window, field)) << name;
      ASSERT_EQ(ui::focused(window), field) << "a click on " << name << " did not reach it";
      ui::typeKeys(window, typed);
      // The docked input bar covers nothing while the field is edited.
      for (const auto& finding : platform::ui::layout::check(window.widget()))
        EXPECT_NE(finding.rule, platform::ui::layout::Finding::Rule::Overlap) << finding.toString().toStdString();
    }
    for (const auto& [name, typed] : entries)
      EXPECT_EQ(ui::find<platform::ui::TextField>(window, name)->text(), typed) << name;
  }
};

TEST_F(FormByMouseAndKeysTest, LogonFieldsTakeTheirOwnTextAndReturnInThePasswordLogsOn) {
  Framework_LogonVC* logon = showLogon();
  ASSERT_NE(logon, nullptr);
  clickAndType({{"userNameTF", QStringLiteral("demo")}, {"verifyCodeTF", logon->dentifyingCodeString()}});
  clickAndType({{"passwordTF", QStringLiteral("demo1234")}});
  ui::pressKey(window, Qt::Key_Return);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !server.requestsNamed("logon").empty(); }));
  EXPECT_EQ(server.requestsNamed("logon")[0].element("USERID"), "demo");
}

TEST_F(FormByMouseAndKeysTest, RegistrationFieldsTakeTheirOwnTextAndTabFollowsTheFormToItsButton) {
  ASSERT_NE(push<Framework_RegisterVC>("Framework_RegisterVC"), nullptr);
  const std::vector<std::pair<const char*, QString>> form = {{"userNameTF", QStringLiteral("alice01")},
                                                             {"nickNameTF", QStringLiteral("Alice")},
                                                             {"passwordTF", QStringLiteral("secret123")},
                                                             {"affirmPwdTF", QStringLiteral("secret123")},
                                                             {"mailTF", QStringLiteral("a@b.cn")},
                                                             {"phoneNumTF", QStringLiteral("13800138000")},
                                                             {"verifyCodeTF", QStringLiteral("1234")}};
  clickAndType(form);

  ASSERT_TRUE(ui::click(window, ui::find(window, form.front().first)));
  for (std::size_t i = 1; i < form.size(); ++i) {
    ui::pressKey(window, Qt::Key_Tab);
    EXPECT_EQ(ui::focused(window), ui::find(window, form[i].first)) << "Tab from " << form[i - 1].first;
  }
  testsupport::saveScreenshot(window.widget(), "registration-last-field");
  // Return in the last field is the register button: its one unmet rule shows.
  ui::pressKey(window, Qt::Key_Return);
  ASSERT_TRUE(waitForAlert());
  EXPECT_EQ(ui::topAlert(window)->message(), QStringLiteral("请阅读并同意风险提示和免责声明"));
}

TEST_F(FormByMouseAndKeysTest, EscCancelsAnAlertAndEnterConfirmsIt) {
  showLogon();
  ASSERT_TRUE(ui::click(window, "logonBtn"));  // an empty form: the first rule's alert
  ASSERT_TRUE(waitForAlert());
  ui::pressKey(window, Qt::Key_Escape);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(window) == nullptr; }));

  ASSERT_TRUE(ui::click(window, "logonBtn"));
  ASSERT_TRUE(waitForAlert());
  ui::pressKey(window, Qt::Key_Return);
  EXPECT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(window) == nullptr; }));
}

}  // namespace
}  // namespace logontest
