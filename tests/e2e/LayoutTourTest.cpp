// Every screen the storyboards and the trading modules' entries make, shown
// by the running client with the demo user and a trader of market 1001
// logged on, at the three phone sizes (one client run per size, so that the
// sizes can run side by side): the layout check finds nothing, and a picture
// of each visit lands in the artifacts folder for people to compare.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"

namespace {

using e2e::waitFor;
using nlohmann::json;

class LayoutTourTest : public e2e::E2eFixture, public testing::WithParamInterface<const char*> {};

TEST_P(LayoutTourTest, EveryScreenPassesTheLayoutCheck) {
  const std::string size = GetParam();
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) { e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode); });
  const std::string gallery = artifact("gallery").string();
  json steps = json::array({waitFor("Framework_MainTabBarVC")});
  for (json& step : e2e::logDemoTraderOn()) steps.push_back(std::move(step));
  steps.push_back({{"layoutTour", gallery}, {"settleMs", 400}, {"size", size}});
  steps.push_back({{"quit", 0}});
  auto& client = startClient({{"deadlineMs", 600000}, {"steps", steps}});
  ASSERT_EQ(waitForClient(client, std::chrono::minutes(10)), 0) << "see " << client.log;
  stopOperator();

  const auto report = reportLines(client);
  std::vector<std::string> findings;
  std::size_t visits = 0;
  for (const auto& line : report) {
    if (line.rfind("layout ", 0) == 0 || line.rfind("tour failed ", 0) == 0) findings.push_back(line);
    if (line.rfind("tour ", 0) == 0) ++visits;
  }
  std::string listed;
  for (const auto& line : findings) listed += line + "\n";
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << listed;

  // The phone size saw the registered screens and the module entries' screens.
  EXPECT_GE(visits, 40u);
  const auto folder = std::filesystem::path(gallery) / size;
  ASSERT_TRUE(std::filesystem::exists(folder)) << folder;
  e2e::expectPicture((folder / "TradeManager_MainPageStoryboard_TradeManager_TradeMainPageVC.png").string());
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, LayoutTourTest, testing::Values("320x480", "375x667", "414x736"),
                         [](const testing::TestParamInfo<const char*>& sizeParam) {
                           return std::string("size") + std::string(sizeParam.param).replace(3, 1, "_");
                         });

}  // namespace
