// The bank module end to end against operator-sim, as the demo user with
// trader 100200001 of market 1002 (whose bank server runs over TLS): the
// first funds password set, money in and out, the balance, the funds flow
// with one transfer unfolded, and the change screen; no password typed or
// held is written anywhere by the client.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"
#include "trade/BankServer.h"

namespace {

using e2e::waitFor;
using e2e::waitForText;
using e2e::waitForVisible;
using nlohmann::json;

class BankTransfersTest : public e2e::E2eFixture {
 protected:
  std::string shot(const std::string& name) const { return artifact(name + ".png").string(); }
  std::size_t bankRequests(const std::string& name) const {
    const auto log = requestLog();
    return std::size_t(std::count(log.begin(), log.end(), "/trade/1002/6 " + name));
  }
  // Whether any file the client wrote (its log included) holds `text`.
  bool clientWrote(const std::string& text, const std::filesystem::path& extra) const {
    std::vector<std::filesystem::path> files = {extra};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(clientDataRoot()))
      if (entry.is_regular_file()) files.push_back(entry.path());
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      if (bytes.str().find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(BankTransfersTest, SetUpThenMoneyInAndOutBalanceFlowAndTheChangeScreen) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) { e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode); });
  const std::vector<std::string> shots = {shot("set-up"),   shot("funds-in"),       shot("funds-in-done"),
                                          shot("funds-out"), shot("funds-out-done"), shot("balance"),
                                          shot("funds-flow"), shot("change-password"), shot("set-up-mismatch")};
  json steps = json::array({waitFor("Framework_MainTabBarVC")});
  for (json& step : e2e::logTraderOn("南方", "南方农产品交易中心", "100200001")) steps.push_back(std::move(step));
  const std::vector<json> more = {
      // The first funds password: the set-up screen whatever was tapped.
      {{"tap", "bankButton2"}},
      waitFor("QV_BankFirstSetFundsPasswordVC"),
      // Two passwords that differ, sent with Return: the screen says so and stays.
      {{"fill", "passwordTF"}, {"text", "bank1234"}},
      {{"fill", "surePasswordTF"}, {"text", "bank1243"}},
      {{"pressReturn", "surePasswordTF"}},
      waitForText("alertMessage", "两次输入的新密码不一致"),
      {{"tap", "alertAction0"}},
      waitFor("QV_BankFirstSetFundsPasswordVC"),
      {{"screenshot", shots[8]}},
      {{"fill", "passwordTF"}, {"text", "bank1234"}},
      {{"fill", "surePasswordTF"}, {"text", "bank1234"}},
      {{"screenshot", shots[0]}},
      {{"tap", "submitBtn"}},
      waitForText("alertMessage", "资金密码设置成功"),
      {{"tap", "alertAction0"}},
      waitFor("QV_BankFirstSetFundsPasswordVC", true),
      // Money in from a bank that asks for both passwords.
      {{"tap", "bankButton0"}},
      waitFor("QV_BankInMoneyVC"),
      {{"focus", "selectBanksTF"}},
      {{"tapRow", "工商银行"}},
      waitForVisible("bankspasswordTF"),
      {{"fill", "moneyTF"}, {"text", "500"}},
      {{"fill", "fundspasswordTF"}, {"text", "bank1234"}},
      {{"fill", "bankspasswordTF"}, {"text", "1111"}},
      {{"screenshot", shots[1]}},
      {{"tap", "submitBtn"}},
      waitForText("alertMessage", "入金金额：500"),
      {{"tap", "alertAction0"}},
      waitForText("alertMessage", "^入金成功$"),
      {{"screenshot", shots[2]}},
      {{"tap", "alertAction0"}},
      // Money out: the bank just chosen is offered again, with its amount.
      {{"tapSegment", "mainSegment"}, {"index", 1}},
      waitFor("QV_BankOutMoneyVC"),
      waitForText("selectBanksTF", "^工商银行$"),
      waitForText("canout_moneyLabel", "^100380\\.00$"),
      {{"fill", "moneyTF"}, {"text", "200"}},
      {{"fill", "fundspasswordTF"}, {"text", "bank1234"}},
      {{"screenshot", shots[3]}},
      {{"tap", "submitBtn"}},
      waitForText("alertMessage", "出金金额：200"),
      {{"tap", "alertAction0"}},
      waitForText("alertMessage", "^出金成功$"),
      {{"tap", "alertAction0"}},
      waitForText("canout_moneyLabel", "^100180\\.00$"),
      {{"screenshot", shots[4]}},
      // The balance with a bank that asks for no password.
      {{"tapSegment", "mainSegment"}, {"index", 2}},
      waitFor("QV_BankFirmBalanceVC"),
      {{"focus", "selectBanksTF"}},
      {{"tapRow", "中国银行"}},
      {{"tap", "queryBtn"}},
      waitForText("marketBalanceLabel", "^100300\\.00$"),
      {{"screenshot", shots[5]}},
      // Today's flow: both transfers; the first unfolded.
      {{"tapSegment", "mainSegment"}, {"index", 3}},
      waitFor("QV_BankFundsFlowVC"),
      {{"tap", "searchBtn"}},
      waitForText("tradeMoneyLabel", "200\\.00"),
      {{"tap", "changeLongBtn"}},
      waitForText("noteLabel", "市场"),
      {{"screenshot", shots[6]}},
      {{"tap", "backButton"}},
      waitFor("TradeManager_TradeMainPageVC"),
      // The change screen asks for the password in force.
      {{"tap", "bankPasswordButton4"}},
      waitFor("QV_BankFundsPasswordVC"),
      {{"fill", "oldPasswordTF"}, {"text", "bank1234"}},
      {{"fill", "passwordTF"}, {"text", "bank5678"}},
      {{"fill", "surePasswordTF"}, {"text", "bank5678"}},
      {{"screenshot", shots[7]}},
      {{"tap", "submitBtn"}},
      waitForText("alertMessage", "资金密码设置成功"),
      {{"tap", "alertAction0"}},
      waitFor("TradeManager_TradeMainPageVC"),
      {{"quit", 0}}};
  for (const json& step : more) steps.push_back(step);
  auto& client = startClient({{"steps", steps}});
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;
  EXPECT_TRUE(e2e::noStepFailed(reportLines(client)));
  stopOperator();

  EXPECT_EQ(bankRequests("change_funds_password"), 2u);
  EXPECT_EQ(bankRequests("in_out_funds"), 2u) << "one transfer per confirmation";
  EXPECT_GE(bankRequests("funds_records"), 2u);
  for (const auto& file : shots) e2e::expectPicture(file);
  for (const std::string& secret : {std::string("bank1234"), std::string("bank5678"), sim::BankDemo().initialFundsPassword})
    EXPECT_FALSE(clientWrote(secret, client.log)) << secret;
}

}  // namespace
