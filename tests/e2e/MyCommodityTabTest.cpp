// The my-commodity tab end to end: the demo user's stored lists show moving
// quotes in sections by market; a price title sorts; the edit screen moves a
// group to the top, drags a row inside its group and deletes one, and the
// new order shows on the way back and after a relaunch; the quotation
// server stopped shows the notice, and restarted brings the quotes back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"

namespace {

using e2e::waitFor;
using e2e::waitForChange;
using e2e::waitForText;
using e2e::waitForVisible;
using nlohmann::json;

class MyCommodityTabTest : public e2e::E2eFixture {};

TEST_F(MyCommodityTabTest, SectionsSortEditAndRelaunch) {
  startOperator();
  const sim::UserMarketDemo demo;
  const std::string quoteKey = "myQuoteCommodity_" + demo.userID;
  seedClientDefaults([&](platform::UserDefaults& d) {
    e2e::seedQuotationUser(d, demo.pinsCode, demo.userID);
    d.setStringList("myIssueCommodity_" + demo.userID, {"01_0101", "01_0102"});
    d.setStringList(quoteKey, {"02_0201", "02_0202", "05_0501"});
  });
  const std::string sections = artifact("mycommodity-sections.png").string();
  const std::string notice = artifact("mycommodity-interrupted.png").string();
  const std::string edited = artifact("mycommodity-edit.png").string();
  const std::string back = artifact("mycommodity-back.png").string();
  const json steps = {
      waitFor("Framework_MainTabBarVC"),
      {{"tapTab", 2}},
      waitFor("Quotation_MyCommodityVC"),
      waitForText("commodityNameLabel", "^白银$"),
      {{"tapSegment", "tradeModeSegmentedControl"}, {"index", 1}},
      waitForText("marketNameLabel", "^南方报价市场$"),
      waitForText("commodityNameLabel", "^绿豆$"),
      waitForChange("curPriceLabel"),
      {{"screenshot", sections}},
      {{"tap", "curPriceButton"}},
      waitForText("curPriceButton", "↑$"),
      {{"report", "sorted"}},
      waitForSignal("stopped"),
      waitForVisible("quotationFeedNotice"),
      {{"screenshot", notice}},
      {{"report", "notice shown"}},
      waitForSignal("restarted"),
      waitForVisible("quotationFeedNotice", true),
      waitForChange("curPriceLabel"),
      {{"tap", "editButton"}},
      waitFor("Quotation_EditMyCommodityVC"),
      waitForText("commodityNameLabel", "^大豆$"),
      {{"tap", "moveToTop_05"}},
      {{"dragRow", "大豆"}, {"to", "原油"}},
      {{"tap", "delete_0501"}},
      {{"screenshot", edited}},
      {{"tap", "backButton"}},
      waitFor("Quotation_EditMyCommodityVC", true),
      waitForVisible("marketNameLabel", false),
      {{"screenshot", back}},
      {{"quit", 0}},
  };
  auto& client = startClient({{"steps", steps}});
  ASSERT_TRUE(restartQuotationUnder(client, "sorted"));
  ASSERT_EQ(waitForClient(client), 0) << "see " << client.log;

  std::vector<std::string> stored;
  seedClientDefaults([&](platform::UserDefaults& d) { stored = d.getStringList(quoteKey).value_or(stored); });
  EXPECT_EQ(stored, (std::vector<std::string>{"02_0202", "02_0201"}))
      << "05 moved to the top, 大豆 dragged above 原油, 绿豆 deleted";

  // A relaunch shows the stored order again.
  const std::string relaunched = artifact("mycommodity-relaunched.png").string();
  auto& again = startClient({{"steps",
                              {waitFor("Framework_MainTabBarVC"),
                               {{"tapTab", 2}},
                               waitFor("Quotation_MyCommodityVC"),
                               {{"tapSegment", "tradeModeSegmentedControl"}, {"index", 1}},
                               waitForText("commodityNameLabel", "^大豆$"),
                               waitForText("marketNameLabel", "^竞价市场$"),
                               waitForText("commodityNameLabel", "^原油$"),
                               waitForText("curPriceLabel", "[0-9]"),
                               {{"screenshot", relaunched}},
                               {{"quit", 0}}}}});
  ASSERT_EQ(waitForClient(again), 0) << "see " << again.log;
  stopOperator();
  for (const auto& shot : {sections, notice, edited, back, relaunched}) e2e::expectPicture(shot);
}

}  // namespace
