// The turn-date developer logon against the loopback operator: only with its
// setting, and what each of its three buttons opens, the password and the
// session never logged.
#include "QV_TurnDate/Controller/QV_TurnDateLogonVC.h"
#include "QV_TurnDate/Controller/QV_TurnDateMainVC.h"
#include "QV_TurnDate/Controller/interface/QV_TurnDateBuyAndSellInterfaceForQuotationVC.h"
#include "TurnDateTestSupport.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextInput.h"
#include "support/Artifacts.h"
#include "support/LogMark.h"

namespace {

using namespace tdtest;
namespace ui = testsupport::ui;

// Gives the logon screen its market and stored settings. The enabling setting is deliberately left
// unset here, so that a test starts from the state in which the screen does not exist.
class TurnDateLogon : public TurnDateFixture {
 protected:
  void SetUp() override {
    TurnDateFixture::SetUp();
    trading->install(server.servlet(kServlet), kMarket, "9");
    const auto defaults = platform::UserDefaults::standard();
    defaults->setString(QV_TurnDateLogonVC::kServletKey, server.url(kServlet));
    defaults->setString(QV_TurnDateLogonVC::kMarketKey, kMarket);
    defaults->setString(QV_TurnDateLogonVC::kLogonKeyKey, std::string("DEMOENC-") + kMarket + "-" + kTrader);
    // The order screens' first-visit guide would lie over the logon screen.
    defaults->setBool(QV_TurnDateNSUserDefaultsTools::kFirstBuyOrSellOrderKey, true);
  }
  void TearDown() override {
    const auto defaults = platform::UserDefaults::standard();
    // The defaults are shared by the whole process, so the enabling key that a test may have set
    // is removed along with the ones from SetUp; a leftover would make the next test's first
    // registerScreen() succeed.
    for (const char* key : {QV_TurnDateLogonVC::kEnabledKey, QV_TurnDateLogonVC::kServletKey,
                            QV_TurnDateLogonVC::kMarketKey, QV_TurnDateLogonVC::kLogonKeyKey,
                            QV_TurnDateNSUserDefaultsTools::kFirstBuyOrSellOrderKey})
      defaults->remove(key);
    // The window lets go of the screens and pending events run out before the base fixture is torn
    // down.
    window.setRootViewController(nullptr);
    ui::settle();
    TurnDateFixture::TearDown();
  }
  // Logs on with the button `name` and returns the screen it pushed.
  std::shared_ptr<platform::ui::ViewController> logOnWith(const char* name) {
    // Asks for the view through viewIfLoaded(), so that waiting for a screen does not itself load
    // it.
    const auto shown = [](const std::shared_ptr<platform::ui::ViewController>& controller) {
      return testsupport::pumpUntil([&] { return controller->viewIfLoaded() && controller->viewIfLoaded()->isVisible(); });
    };
    // On the second and third call the screen opened before is still on the stack; it is popped
    // without animation so the logon button can be clicked again.
    if (navigation->viewControllers().size() > 1) navigation->popViewController(false);
    EXPECT_TRUE(shown(screen));
    EXPECT_TRUE(ui::click(window, screen->view()->findChild<QWidget*>(name)));
    // Two controllers means the logon screen plus the pushed one. If the push fails, back() is the
    // logon screen itself, and the caller's cast to the expected type then gives null.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return navigation->viewControllers().size() == 2; }));
    EXPECT_TRUE(shown(navigation->viewControllers().back()));
    return navigation->viewControllers().back();
  }
  std::shared_ptr<QV_TurnDateLogonVC> screen;
  std::shared_ptr<platform::ui::NavigationController> navigation;
};

TEST_F(TurnDateLogon, ExistsOnlyWithTheDeveloperSetting) {
  using platform::ui::Storyboard;
  EXPECT_FALSE(QV_TurnDateLogonVC::registerScreen());
  platform::UserDefaults::standard()->setBool(QV_TurnDateLogonVC::kEnabledKey, true);
  EXPECT_TRUE(QV_TurnDateLogonVC::registerScreen());
  EXPECT_NE(Storyboard("QV_TurnDatemainVC").instantiate<QV_TurnDateLogonVC>(QV_TurnDateLogonVC::kIdentifier), nullptr);
}

TEST_F(TurnDateLogon, EachButtonLogsOnAndOpensItsScreenWithoutLoggingSecrets) {
  screen = std::make_shared<QV_TurnDateLogonVC>();
  navigation = std::make_shared<platform::ui::NavigationController>(screen);
  window.setRootViewController(navigation);
  ui::settle();
  // Set before the password is typed, so the counts at the end cover the typing, the three logons
  // and the opening of the three screens.
  const testsupport::LogMark mark;
  ASSERT_TRUE(ui::fill(screen->userNameTF(), kTrader));
  ASSERT_TRUE(ui::fill(screen->passwordTF(), "111111"));
  testsupport::saveScreenshot(window.widget(), "turndate-logon");

  using Logon = TradeKit_DeveloperLogonVC;
  auto trade = std::dynamic_pointer_cast<QV_TurnDateMainTradeVC>(logOnWith(Logon::kTradeButtonName));
  ASSERT_NE(trade, nullptr);
  EXPECT_EQ(trade->selectVC(), 0);
  const auto live = QV_TurnDate_MemoryData::current();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->session().marketID, kMarket);
  // The number of the first logon, kept as text because it is searched for in the log after the
  // other two buttons have been used.
  const std::string session = std::to_string(live->session().sessionID);

  auto delivery = std::dynamic_pointer_cast<QV_TurnDateMainQueryVC>(logOnWith(Logon::kDelayButtonName));
  ASSERT_NE(delivery, nullptr);
  // The selected index is checked through the title it stands for, so the test survives a
  // reordering of the tabs.
  EXPECT_EQ(delivery->opeateArray()[std::size_t(delivery->selectVC())], "交收申报");

  auto quick = std::dynamic_pointer_cast<QV_TurnDateBuyAndSellInterfaceForQuotationVC>(
      logOnWith(Logon::kQuickOrderButtonName));
  ASSERT_NE(quick, nullptr);
  EXPECT_EQ(quick->oneOrderVO().commodityID, "CPE-135A");
  EXPECT_EQ(quick->oneOrderVO().marketName, "调期模拟");
  EXPECT_EQ(quick->oneOrderVO().buyOrSell, 0u);

  EXPECT_EQ(mark.count("111111"), 0u) << "the password";
  EXPECT_EQ(mark.count(session), 0u) << "the session";
}

}  // namespace
