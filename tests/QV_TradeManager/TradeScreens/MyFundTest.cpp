/*
 * Tests the fund screen's refresh, its join choices, its totals and its countdown. The clock and
 * the tick interval are replaced, so time moves when a test changes `now` and a tick happens when
 * a test calls for it. serve() decides which logons fail and which figures come back. A refresh
 * ends in an alert, and after closing it the tests compare the rows, the totals and the funds
 * file. Whether a funds file exists before the screen is shown decides if showing it starts a
 * refresh.
 */
#include <set>

#include "QV_TradeManager/Controller/MyFund/TradeManager_MyFundVC.h"
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"
#include "TradeScreensFixture.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

namespace tradescreens {
namespace {

using testsupport::ui::settle;
namespace ui = testsupport::ui;
using Funds = TradeManager_TradeServices::Funds;

const std::chrono::system_clock::time_point kNoon = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));

class TradeScreensMyFund : public TradeScreensFixture {
 protected:
  // The clock, the interval and the last refresh time are set outside the screen object, so they
  // must be in place before a test shows it. A default time_point is the epoch and counts as never
  // refreshed.
  void SetUp() override {
    TradeScreensFixture::SetUp();
    TradeManager_MyFundVC::setClock([this] { return now; });
    TradeManager_MyFundVC::setTickInterval(std::chrono::hours(1));  // ticks only when the test says
    TraderManager_NSUserDefaultTools::setLastRefreshTime(std::chrono::system_clock::time_point());
  }
  // The clock function captures this fixture, so it has to be removed before the fixture is
  // destroyed. The normal interval of one second is put back for later tests.
  void TearDown() override {
    TradeManager_MyFundVC::setClock(nullptr);
    TradeManager_MyFundVC::setTickInterval(std::chrono::seconds(1));
    TradeScreensFixture::TearDown();
  }

  // Logons fail for the traders in `refused`; summaries come from `funds` by trader ID.
  void serve(std::set<std::string> refused, std::map<std::string, Funds> funds) {
    TradeManager_TradeServices::Overrides overrides;
    // The sets are captured by value, because the overrides are called long after serve() has
    // returned.
    overrides.logonTrader = [refused](const SharedText& market, const SharedText& trader, const std::string&, bool) {
      TradeManager_TradeServices::LogonResult result;
      result.success = !refused.count(trader.value_or(""));
      result.traderID = trader;
      result.marketID = market;
      result.sessionID = "880001";
      return result;
    };
    overrides.fundSummary = [funds](const TraderVO& trader, const TradeManager_BaseTraderInfoVO&) {
      auto it = funds.find(trader.traderID.value_or(""));
      // A trader without an entry gets no summary, which differs from a summary of zeros.
      return it == funds.end() ? std::optional<Funds>() : std::optional<Funds>(it->second);
    };
    TradeManager_TradeServices::setOverrides(overrides);
  }

  std::shared_ptr<TradeManager_MyFundVC> showMyFunds() {
    showTradeTab();
    auto screen = platform::ui::Storyboard(TradeManager_TradeScreens::kMyFundStoryboard)
                      .instantiate<TradeManager_MyFundVC>(TradeManager_TradeScreens::kMyFundIdentifier);
    EXPECT_NE(screen, nullptr);
    nav()->pushViewController(screen, false);
    settle();
    return screen;
  }

  // Waits for the refresh's result alert, checks its message and closes it.
  void expectResultAlert(const char* key) {
    // The refresh works in the background, so the alert is awaited and not expected at once.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(window) != nullptr; }));
    const auto texts = platform::ui::Bundle::named(TradeManager_TradeScreens::kBundleName);
    EXPECT_EQ(ui::alertMessage(window), texts.text(key));
    ASSERT_TRUE(ui::tapAlertAction(window, texts.text("confirmButtonTitile")));
    EXPECT_EQ(ui::topAlert(window), nullptr);  // exactly one result alert
  }

  // Reduces the rows to profit and join choice by trader ID, which makes the comparison
  // independent of their order. Equal IDs in two markets would fall together, so the tests use
  // different ones.
  static std::map<std::string, std::pair<double, bool>> rows(const TradeManager_MyFundVC& screen) {
    std::map<std::string, std::pair<double, bool>> out;
    for (const auto& item : screen.dataArray()) out[item.tradeID.value_or("")] = {item.allProfit, item.isJoinFund};
    return out;
  }

  std::chrono::system_clock::time_point now = kNoon;
};

TEST_F(TradeScreensMyFund, ARefreshSucceedsOrFailsAsAWholeAndKeepsTheJoinChoices) {
  bind(kMarket, "300001");
  bind(kMarket, "300002");
  store->setBindingPassword(std::string(kProtection));
  serve({}, {{"300001", {1000, 100, 10, 1000}}, {"300002", {2000, -50, -5, 1000}}});
  auto screen = showMyFunds();  // no funds file: the first showing refreshes
  expectResultAlert("refreshSuccess");
  ASSERT_EQ(screen->dataArray().size(), 2u);
  // The profits of the joined accounts are added: 100 - 50 = 50.
  EXPECT_EQ(screen->allProfit()->text(), "50.00");
  EXPECT_EQ(screen->profitLossRatio()->text(), "2.50%");
  EXPECT_EQ(screen->allProfit()->textColor(), QColor(231, 47, 46));
  EXPECT_FALSE(screen->refreshBtn()->isEnabled());  // the countdown runs
  EXPECT_EQ(screen->refreshLabel()->text(), "剩余:60秒");

  // Without 300001 the total is the -50 of the other account, and the colour changes with the
  // sign.
  screen->buttonJoinFundClick(0);  // leave 300001
  EXPECT_EQ(screen->allProfit()->text(), "-50.00");
  EXPECT_EQ(screen->allProfit()->textColor(), QColor(10, 186, 0));

  // A third account whose logon fails: nothing changes.
  bind(kMarket, "300003");
  // The two old accounts would get new figures here. Since one logon fails, these must be thrown
  // away, and the failed account must not get a row.
  serve({"300003"}, {{"300001", {1, 7, 7, 1}}, {"300002", {1, 7, 7, 1}}, {"300003", {1, 7, 7, 1}}});
  // Called directly because the button is still disabled: the clock has not moved since the first
  // refresh.
  screen->senderData();
  expectResultAlert("refreshFalse");
  const std::map<std::string, std::pair<double, bool>> before = {{"300001", {100, false}}, {"300002", {-50, true}}};
  EXPECT_EQ(rows(*screen), before);
  EXPECT_EQ(screen->fundDic().size(), 2u);

  // It succeeds now: new values, the left account stays left, the new one joins.
  serve({}, {{"300001", {1, 7, 7, 1}}, {"300002", {1, 8, 8, 1}}, {"300003", {1, 9, 9, 1}}});
  screen->senderData();
  expectResultAlert("refreshSuccess");
  const std::map<std::string, std::pair<double, bool>> after = {
      {"300001", {7, false}}, {"300002", {8, true}}, {"300003", {9, true}}};
  EXPECT_EQ(rows(*screen), after);
  // 8 + 9 = 17. The 7 of the account that was left is updated in its row but stays out of the
  // total.
  EXPECT_EQ(screen->allProfit()->text(), "17.00");

  // The file holds what is shown, join choices included.
  const auto file = TradeManager_WriteToFile::getFundItemsDic();
  ASSERT_TRUE(file.has_value());
  ASSERT_EQ(file->size(), 3u);
  // The file's items are held through a base pointer, so the cast is needed to reach the join
  // choice.
  auto left = std::dynamic_pointer_cast<TradeManager_FundItemVO>(file->at(std::string(kMarket) + "+300001"));
  ASSERT_NE(left, nullptr);
  EXPECT_FALSE(left->isJoinFund);
}

TEST_F(TradeScreensMyFund, TheCountdownResumesFromTheLastRefresh) {
  bind(kMarket, "300001");
  store->setBindingPassword(std::string(kProtection));
  TradeManager_MyFundVC::FundDic kept;
  TradeManager_FundItemVO item;
  item.tradeID = "300001";
  item.marketID = kMarket;
  item.isSuccess = true;
  item.isJoinFund = false;
  kept[std::string(kMarket) + "+300001"] = item;
  TradeManager_WriteToFile::FundItems items;
  items[std::string(kMarket) + "+300001"] = std::make_shared<TradeManager_FundItemVO>(item);
  // Written before the screen is shown, since the missing file is what makes a first showing
  // refresh.
  TradeManager_WriteToFile::setFundItemsArray(items);

  TraderManager_NSUserDefaultTools::setLastRefreshTime(kNoon);
  // 30.4 seconds count as 30 whole ones, so 60 - 30 = 30 remain.
  now = kNoon + std::chrono::milliseconds(30'400);
  auto screen = showMyFunds();
  EXPECT_EQ(ui::topAlert(window), nullptr);  // a funds file: no refresh on showing
  EXPECT_EQ(screen->refreshLabel()->text(), "剩余:30秒");
  EXPECT_FALSE(screen->refreshBtn()->isEnabled());
  EXPECT_EQ(screen->refreshBtnWidth(), 80);
  // No joined account: the totals show "--".
  EXPECT_EQ(screen->allProfit()->text(), "--");
  EXPECT_EQ(screen->totalCurrentCapital()->text(), "--");

  now = kNoon + std::chrono::seconds(61);
  // One tick is enough to finish although 30 seconds were shown before, so the remaining time is
  // taken from the clock again and not just lowered by one. At 61 seconds nothing is left.
  screen->timeCountdown();
  EXPECT_EQ(screen->refreshLabel()->text(), "同步");
  EXPECT_TRUE(screen->refreshBtn()->isEnabled());
  EXPECT_EQ(screen->refreshBtnWidth(), 46);
}

}  // namespace
}  // namespace tradescreens
