// The time-bargain developer logon against the loopback operator: only with
// its setting, the form's checks, a refusal, and the two containers it opens.
#include "QV_TimeBargain/Controller/QV_TimeBargainMainVC.h"
#include "QV_TimeBargain/Controller/QV_TimebargainLogonVC.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookDefaults.h"
#include "TimebargainTestSupport.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextInput.h"
#include "support/Artifacts.h"
#include "support/LogMark.h"

namespace {

using namespace tbtest;
namespace ui = testsupport::ui;

// Puts the logon form into a navigation controller in the test window, with the loopback operator
// behind it and its settings filled in. Each test starts with the form as the only screen on the
// stack.
class TimebargainLogon : public TimebargainFixture {
 protected:
  void SetUp() override {
    TimebargainFixture::SetUp();
    // The operator is installed before the form exists, so a logon sent from it finds the market
    // and mode it asks for.
    trading->install(server.servlet(kServlet), kMarket, "4");
    const auto defaults = platform::UserDefaults::standard();
    defaults->setBool(TradeKit_OrderBookDefaults::kFirstBuyOrSellOrderKey, true);  // no guide over the window
    defaults->setString(QV_TimebargainLogonVC::kServletKey, server.url(kServlet));
    defaults->setString(QV_TimebargainLogonVC::kMarketKey, kMarket);
    defaults->setString(QV_TimebargainLogonVC::kLogonKeyKey, std::string("DEMOENC-") + kMarket + "-" + kTrader);
    screen = std::make_shared<QV_TimebargainLogonVC>();
    navigation = std::make_shared<platform::ui::NavigationController>(screen);
    window.setRootViewController(navigation);
    ui::settle();
  }
  void TearDown() override {
    // Settings outlive the test. The enabling one is removed as well, although only one test sets
    // it, because that test begins by expecting it unset.
    const auto defaults = platform::UserDefaults::standard();
    for (const char* key : {QV_TimebargainLogonVC::kEnabledKey, QV_TimebargainLogonVC::kServletKey,
                            QV_TimebargainLogonVC::kMarketKey, QV_TimebargainLogonVC::kLogonKeyKey})
      defaults->remove(key);
    // The window lets go of the screens and settles before the base fixture takes its own parts
    // down.
    window.setRootViewController(nullptr);
    ui::settle();
    TimebargainFixture::TearDown();
  }
  // A failed ASSERT in here leaves only this helper; the calling test records the failure and goes
  // on.
  void fill(const QString& user, const QString& password) {
    ASSERT_TRUE(ui::fill(screen->userNameTF(), user));
    ASSERT_TRUE(ui::fill(screen->passwordTF(), password));
  }
  std::shared_ptr<QV_TimebargainLogonVC> screen;
  std::shared_ptr<platform::ui::NavigationController> navigation;
};

TEST_F(TimebargainLogon, ExistsOnlyWithTheDeveloperSetting) {
  using platform::ui::Storyboard;
  // Without the setting nothing is registered. The same call succeeds once the setting is on, and
  // the storyboard can then make the screen by its identifier.
  EXPECT_FALSE(QV_TimebargainLogonVC::registerScreen());
  platform::UserDefaults::standard()->setBool(QV_TimebargainLogonVC::kEnabledKey, true);
  EXPECT_TRUE(QV_TimebargainLogonVC::registerScreen());
  EXPECT_NE(Storyboard("Timebargain_mainVC").instantiate<QV_TimebargainLogonVC>(QV_TimebargainLogonVC::kIdentifier),
            nullptr);
}

TEST_F(TimebargainLogon, TheFormListsWhatIsMissingBeforeAnythingIsSent) {
  struct Case {
    const char* user;
    const char* password;
    const char* message;
  };
  // The messages are collected and joined by line breaks in the order of the form. An empty
  // password breaks two rules, being absent and shorter than six, and so gives two lines; five
  // characters break only the second.
  const Case cases[] = {
      {kTrader, "11111", "密码长度不能少于6位"},
      {kTrader, "", "密码不能为空\n密码长度不能少于6位"},
      {"", "", "交易员代码不能为空\n密码不能为空\n密码长度不能少于6位"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    fill(c.user, c.password);
    ASSERT_TRUE(ui::click(window, screen->view()->findChild<QWidget*>(TradeKit_DeveloperLogonVC::kTradeButtonName)));
    EXPECT_EQ(ui::alertMessage(window).toStdString(), c.message);
    // The alert is closed so that the next case reads its own message.
    ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  }
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(TimebargainLogon, ARefusalShowsTheServersMessageAndTouchesNothing) {
  // This password has six characters and passes the form's checks, so the refusal comes from the
  // server.
  fill(kTrader, "222222");
  ASSERT_TRUE(ui::click(window, screen->view()->findChild<QWidget*>(TradeKit_DeveloperLogonVC::kTradeButtonName)));
  EXPECT_EQ(ui::alertMessage(window).toStdString(), "交易密码错误");
  EXPECT_EQ(Timebargain_MemoryData::current(), nullptr) << "no state for a refused logon";
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(TimebargainLogon, AnAcceptedLogonOpensTheTradeOrTheDeliveryContainerWithoutLoggingSecrets) {
  // Set before the form is filled, so the mark covers everything logged from the typing to the end
  // of the test.
  const testsupport::LogMark mark;
  fill(kTrader, "111111");
  testsupport::saveScreenshot(window.widget(), "timebargain-logon");
  ASSERT_TRUE(ui::click(window, screen->view()->findChild<QWidget*>(TradeKit_DeveloperLogonVC::kTradeButtonName)));
  // Two screens mean the form with the container on top of it.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return navigation->viewControllers().size() == 2; }));
  auto trade = std::dynamic_pointer_cast<QV_TimeBargainMainTradeVC>(navigation->viewControllers().back());
  ASSERT_NE(trade, nullptr);
  EXPECT_EQ(trade->selectVC(), 0);
  const auto live = Timebargain_MemoryData::current();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->session().marketID, kMarket);
  // The server hands out the session, so its text is taken from the state to be searched for in
  // the log.
  const std::string session = std::to_string(live->session().sessionID);

  // Back to the form, whose fields are not filled again. Without this the stack would still hold
  // two screens, and the wait below would be met by the old container.
  navigation->popViewController(false);
  ui::settle();
  ASSERT_TRUE(ui::click(window, screen->view()->findChild<QWidget*>(TradeKit_DeveloperLogonVC::kDelayButtonName)));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return navigation->viewControllers().size() == 2; }));
  auto delivery = std::dynamic_pointer_cast<QV_TimeBargainMainQueryVC>(navigation->viewControllers().back());
  ASSERT_NE(delivery, nullptr);
  // The selected index is looked up in the titles: the delivery container opens on its declaration
  // tab.
  EXPECT_EQ(delivery->opeateArray()[std::size_t(delivery->selectVC())], "交收申报");

  // Both searches cover the two logons, since the mark was set before the first.
  EXPECT_EQ(mark.count("111111"), 0u) << "the password";
  EXPECT_EQ(mark.count(session), 0u) << "the session";
}

}  // namespace
