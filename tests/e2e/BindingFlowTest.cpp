// The demo user's binding, end to end against operator-sim: he sets a
// protection password, binds both of his history accounts and completes the
// binding; on the next launch the unlock keypad takes the protection password
// and logs the account of the market that keeps its funds at the bank (trade
// mode 6) on, whose trading home page shows the bank panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"

namespace {

using e2e::waitFor;
using nlohmann::json;

class BindingFlowTest : public e2e::E2eFixture {
 protected:
  // Runs `steps` in a client and ends it normally; the report's lines.
  std::vector<std::string> runClient(json steps) {
    steps.push_back({{"quit", 0}});
    auto& client = startClient({{"steps", steps}});
    EXPECT_EQ(waitForClient(client, e2e::kProcessTimeout), 0) << "see " << client.log;
    const auto report = reportLines(client);
    EXPECT_TRUE(e2e::noStepFailed(report)) << "see " << client.log;
    return report;
  }

  static json fill(const char* field, const char* text) { return {{"fill", field}, {"text", text}}; }
  static json tap(const char* button) { return {{"tap", button}}; }
};

constexpr const char* kBindingFlowProtection = "135790";

TEST_F(BindingFlowTest, TwoAccountsBoundThenUnlockedWithTheProtectionPasswordReachTheBankPanel) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) { e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode); });

  json bind = {waitFor("Framework_MainTabBarVC"),
               {{"tapTab", 3}},
               // The first-logon synchronisation brought the two history accounts.
               waitFor("TradeManager_LogonListVC"),
               tap("startBinding"),
               waitFor("TradeManager_BindingIntroduceVC"),
               {{"screenshot", artifact("binding-introduce.png").string()}},
               tap("startBinding"),
               waitFor("TradeManager_BindingSetPasswordVC"),
               fill("passwordTF", kBindingFlowProtection),
               {{"waitForText", "promptLabel"}, {"pattern", "再"}},
               fill("passwordTF", kBindingFlowProtection),
               waitFor("TradeManager_BindingListVC")};
  for (int account = 0; account < 2; ++account) {
    bind.push_back({{"screenshot", artifact("binding-list-" + std::to_string(account) + ".png").string()}});
    bind.push_back(tap("bindingBtn"));
    bind.push_back(waitFor("TradeManager_BindingOrLogonTraderVC"));
    bind.push_back(fill("traderPWDTF", "111111"));
    bind.push_back(tap("bindingOrLogonBtn"));
    bind.push_back(waitFor("TradeManager_BindingOrLogonTraderVC", true));
  }
  bind.push_back({{"waitForVisible", "completeBinding"}, {"absent", false}});
  bind.push_back({{"screenshot", artifact("binding-list-done.png").string()}});
  bind.push_back(tap("completeBinding"));
  // "Bound successfully": its confirmation ends the flow.
  bind.push_back({{"waitForScreen", "platform::ui::AlertController"}});
  bind.push_back({{"screenshot", artifact("binding-complete-alert.png").string()}});
  bind.push_back(tap("alertAction0"));
  bind.push_back(waitFor("TradeManager_BindingListVC", true));
  bind.push_back({{"reportScreen", true}});
  runClient(bind);
  e2e::expectPicture(artifact("binding-list-done.png").string());

  // The next launch knows the bound accounts but not the protection password:
  // the keypad asks for it.
  const std::string bankShot = artifact("bank-panel.png").string();
  const auto report = runClient({waitFor("Framework_MainTabBarVC"),
                                 {{"tapTab", 3}},
                                 waitFor("TradeManager_LogonListVC"),
                                 {{"screenshot", artifact("bound-accounts.png").string()}},
                                 {{"tapRow", "南方农产品交易中心"}},
                                 waitFor("TradeManager_BindingPWKeyboardVC"),
                                 {{"screenshot", artifact("unlock-keypad.png").string()}},
                                 fill("bindingPWTF", kBindingFlowProtection),
                                 waitFor("TradeManager_TradeMainPageVC"),
                                 {{"waitForText", "traderIDLabel"}, {"pattern", "880102"}, {"timeoutMs", 30000}},
                                 {{"waitForVisible", "bankView"}, {"absent", false}},
                                 {{"screenshot", bankShot}}});
  e2e::expectPicture(bankShot);
  e2e::expectPicture(artifact("unlock-keypad.png").string());

  // Both accounts were bound at their own markets' trading servers and the
  // bound pair uploaded; the unlocked account logged on at market 1002.
  const auto names = requestNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "tjdzhbdxx"), 1) << "the bound accounts are uploaded once";
  const auto log = requestLog();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.rfind("/trade/1002/", 0) == 0 && line.find(" user_login") != std::string::npos;
  }));
}

}  // namespace
