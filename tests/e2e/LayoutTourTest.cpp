// Every screen the storyboards and the trading modules' entries make, shown
// by the running client with the demo user and a trader of market 1001
// logged on (and one of market 1002, whose bank server the bank module's
// screens use), at the three phone sizes (one client run per size, so that
// the sizes can run side by side): the layout check finds nothing, and a
// picture of each visit lands in the artifacts folder for people to compare.
// At 375 x 667 the interaction check uses every screen too, shared between
// two client runs (each uses every other stop; the layout check sees all in
// both), but for the trading modules' screens that their own tours use at
// that size with the same trader; and a fresh user's tour opens each tab for
// the first time. No key a screen asks for is missing from its bundle, and Qt
// prints no warning in a whole tour.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"

namespace {

using e2e::listed;
using e2e::tourFindings;
using e2e::waitFor;
using nlohmann::json;

// The numbers of the report's "interaction counts" line: clicked, scrolls, turns.
std::vector<int> interactionCounts(const std::vector<std::string>& report) {
  static const std::regex counts(R"(interaction counts: (\d+) clicked, (\d+) scrolls, (\d+) turns)");
  for (const auto& line : report)
    if (std::smatch m; std::regex_search(line, m, counts))
      return {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])};
  return {};
}

// A phone size and, at 375 x 667, which of the two shares of the
// interaction check the run does.
struct TourRun {
  const char* size;
  int part = -1;
};

class LayoutTourTest : public e2e::E2eFixture, public testing::WithParamInterface<TourRun> {};

TEST_P(LayoutTourTest, EveryScreenPassesTheLayoutCheck) {
  const std::string size = GetParam().size;
  const int part = GetParam().part;
  const bool interact = part >= 0;
  json tour = {{"layoutTour", ""}, {"settleMs", 400}, {"size", size}, {"interaction", interact}};
  if (interact) {
    tour["interactionPart"] = {part, 2};
    // Their tours: QuoteScreensTour, TimeBargainTourTest, TurnDateTourTest.
    tour["interactionElsewhere"] = {"Quote", "Timebargain", "TurnDate/", "QV_TurnDate"};
  }
  startOperator();
  const sim::UserMarketDemo demo;
  seedClientDefaults([&](platform::UserDefaults& d) { e2e::seedQuotationUser(d, demo.pinsCode, demo.userID); });
  const std::string gallery = artifact("gallery").string();
  tour["layoutTour"] = gallery;
  json steps = json::array({waitFor("Framework_MainTabBarVC")});
  // Trader 100200001 of market 1002, whose bank server the bank module's
  // screens use once its funds password is set; then the demo trader of
  // market 1001, the current trader of the tour.
  for (json& step : e2e::logTraderOn("南方", "南方农产品交易中心", "100200001")) steps.push_back(std::move(step));
  for (json& step : e2e::setFirstFundsPassword("bank1234")) steps.push_back(std::move(step));
  // The demo user has earlier accounts: the switcher offers a new trader.
  steps.push_back({{"tap", "moreTradersBtn"}});
  steps.push_back(waitFor("TradeManager_ChangeTraderVC"));
  steps.push_back({{"tap", "addNewTrader"}});
  for (json& step : e2e::logTraderOnAt("华东", "华东商品现货市场", "100100001")) steps.push_back(std::move(step));
  for (json step : json::array({
           // A commodity opened once: the detail screen's stop shows it.
           {{"tapTab", 1}},
           {{"tapRow", "白银"}, {"timeoutMs", 60000}},
           waitFor("Quotation_CommodityDetailVC"),
           {{"tap", "backButton"}},
           waitFor("Quotation_CommodityDetailVC", true),
           tour,
           {{"quit", 0}},
       }))
    steps.push_back(std::move(step));
  auto& client = startClient({{"deadlineMs", 1800000}, {"steps", steps}});
  ASSERT_EQ(waitForClient(client, std::chrono::minutes(30)), 0) << "see " << client.log;
  stopOperator();

  const auto report = reportLines(client);
  const auto findings = tourFindings(report);
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << listed(findings);
  const auto warnings = qtWarnings(client);
  EXPECT_TRUE(warnings.empty()) << "the client's stderr:\n" << listed(warnings);
  const auto visits =
      std::count_if(report.begin(), report.end(), [](const std::string& l) { return l.rfind("tour ", 0) == 0; });
  // The phone size saw the registered screens and the module entries' screens.
  EXPECT_GE(visits, 40);
  if (interact) {
    const auto counts = interactionCounts(report);
    ASSERT_EQ(counts.size(), 3u) << "the tour prints its counts";
    EXPECT_GT(counts[0], 150) << "controls clicked";
    EXPECT_GT(counts[1], 10) << "wheel notches and ends of scroll views";
    // The detail screen's stop falls in one of the two shares: that run turns it.
    const auto detailStop = std::find_if(report.begin(), report.end(), [](const std::string& l) {
      return l.rfind("share Quotation_CommodityDetail/Quotation_CommodityDetailVC: ", 0) == 0;
    });
    ASSERT_NE(detailStop, report.end()) << "the tour stops at the detail screen";
    EXPECT_EQ(detailStop->find(": elsewhere"), std::string::npos) << "the interaction check uses the detail screen";
    if (detailStop->ends_with(": here")) {
      EXPECT_GE(counts[2], 1) << "the detail screen turned and back";
    }
  }
  const auto folder = std::filesystem::path(gallery) / size;
  ASSERT_TRUE(std::filesystem::exists(folder)) << folder;
  e2e::expectPicture((folder / "TradeManager_MainPageStoryboard_TradeManager_TradeMainPageVC.png").string());
  // The main page past its guide, at its banner and at its rankings.
  for (const char* stop : {"banner", "rankings"})
    e2e::expectPicture((folder / ("Framework_MainPageStoryboard_Framework_MainPageVC_" + std::string(stop) + ".png")).string());
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, LayoutTourTest,
                         testing::Values(TourRun{"320x480"}, TourRun{"375x667", 0}, TourRun{"375x667", 1},
                                         TourRun{"414x736"}),
                         [](const testing::TestParamInfo<TourRun>& run) {
                           std::string name = std::string("size") + std::string(run.param.size).replace(3, 1, "_");
                           if (run.param.part >= 0) name += "_part" + std::to_string(run.param.part + 1);
                           return name;
                         });

class FreshUserTourTest : public e2e::E2eFixture {};

// A user with no stored choices: each tab opened for the first time, with
// the screens a first visit shows (the market chooser of 行情, the notice
// settings), checked and used as the user would.
TEST_F(FreshUserTourTest, AFreshUsersFirstVisitsPassBothChecks) {
  startOperator();
  seedClientDefaults([](platform::UserDefaults& d) { e2e::seedReturningUser(d, sim::UserMarketDemo().pinsCode); });
  const std::string gallery = artifact("gallery").string();
  auto& client = startClient({{"deadlineMs", 600000},
                              {"steps",
                               {waitFor("Framework_MainTabBarVC"),
                                {{"layoutTour", gallery},
                                 {"settleMs", 400},
                                 {"size", "375x667"},
                                 {"interaction", true},
                                 {"stops", "Framework_MainTabBarStoryboard/"}},
                                {{"quit", 0}}}}});
  ASSERT_EQ(waitForClient(client, std::chrono::minutes(10)), 0) << "see " << client.log;
  stopOperator();

  const auto report = reportLines(client);
  const auto findings = tourFindings(report);
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << listed(findings);
  const auto warnings = qtWarnings(client);
  EXPECT_TRUE(warnings.empty()) << "the client's stderr:\n" << listed(warnings);
  std::vector<std::string> screens;
  for (const auto& line : report)
    if (line.rfind("tour ", 0) == 0) screens.push_back(line);
  EXPECT_EQ(screens.size(), 5u) << "one visit per tab:\n" << listed(screens);
  const auto shows = [&](const std::string& screen) {
    return std::any_of(screens.begin(), screens.end(),
                       [&](const std::string& l) { return l.find(" " + screen + " ") != std::string::npos; });
  };
  EXPECT_TRUE(shows("Quotation_SelectDisplayMarketVC")) << "行情 asks for a market first";
  const auto counts = interactionCounts(report);
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_GT(counts[0], 20);
}

}  // namespace
