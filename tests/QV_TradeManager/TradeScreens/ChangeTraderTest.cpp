/*
 * Exercises the panel for changing the current trader, from the pick of a row to the record handed
 * back and the state of the store. Each panel is presented over the trade tab, and its call-back
 * writes what it receives into a list of strings that the test compares. Traders must be logged
 * on, bound or put in the history before a panel is presented, because its rows come from them.
 * The cases share one store, so a switch made by one pick is still in force for the next.
 */
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_ChangeTraderVC.h"
#include "TradeScreensFixture.h"

namespace tradescreens {
namespace {

using testsupport::ui::settle;

class TradeScreensChangeTrader : public TradeScreensFixture {
 protected:
  std::shared_ptr<TradeManager_ChangeTraderVC> present() {
    auto panel = platform::ui::Storyboard(TradeManager_TradeScreens::kMainPageStoryboard)
                     .instantiate<TradeManager_ChangeTraderVC>(TradeManager_ChangeTraderVC::kIdentifier);
    EXPECT_NE(panel, nullptr);
    panel->setModalPresentationStyle(platform::ui::ModalPresentationStyle::OverCurrentContext);
    // A null record is noted as "nothing", which differs from an empty list, where the call-back
    // did not run at all. The cast separates bound traders from those of the history.
    panel->setReturnTraderBlock([this](TradeManager_ChangeTraderVC::TraderRecord record) {
      if (!record)
        results.push_back("nothing");
      else if (dynamic_cast<TradeManager_BindingTraderInfoVO*>(record.get()))
        results.push_back("bound " + record->traderID.value_or(""));
      else
        results.push_back("history " + record->traderID.value_or(""));
    });
    platform::ui::Window::presentOnKeyWindow(panel, false);
    settle();
    return panel;
  }
  std::vector<std::string> results;
};

TEST_F(TradeScreensChangeTrader, APickSwitchesAtOnceOrHandsTheRecordBack) {
  showTradeTab();
  logOn(kMarket, "300002", "1", false);  // logged on, not current
  logOn(kMarket, "300001");              // current
  bind(kMarket, "300001");
  bind(kMarket, "300002");
  TradeManager_HistoryTraderInfoVO other;
  other.marketID = kOtherMarket;
  other.traderID = "400001";
  TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(other);
  bind(kMarket, "300003");
  store->setBindingPassword(std::string(kProtection));

  struct Case {
    platform::ui::IndexPath row;
    std::string result;
    std::string currentKey;
  };
  // Section 0 lists the bound traders in the order they were bound, so row 1 is 300002 and row 2
  // is 300003; section 1 is the history. The first pick changes the current trader, and the other
  // two expect that change to remain.
  const std::vector<Case> cases = {
      {{0, 1}, "nothing", "2001+300002"},  // logged on: current at once
      {{0, 2}, "bound 300003", "2001+300002"},
      {{1, 0}, "history 400001", "2001+300002"},
  };
  for (const Case& c : cases) {
    results.clear();
    auto panel = present();
    EXPECT_EQ(panel->viewHeight(), TradeManager_ChangeTraderVC::kTallHeight);
    ASSERT_EQ(panel->tableView()->numberOfSections(), 2);
    panel->tableView()->tapRow(c.row);
    settle();
    EXPECT_EQ(results, std::vector<std::string>{c.result});
    EXPECT_EQ(store->currentTraderInfo().getKey(), c.currentKey);
    EXPECT_NE(window.topPresentedViewController(), panel.get());
  }

  // Only the dimmed background closes the panel, and without a call-back.
  results.clear();
  auto panel = present();
  // The tap has the same position as the next one but lands on the list, so the view touched
  // decides, not the point.
  panel->tapRecognizer()->simulateTap({5, 5}, panel->tableView());
  settle();
  EXPECT_EQ(window.topPresentedViewController(), panel.get());
  panel->tapRecognizer()->simulateTap({5, 5}, panel->view()->findChild<QWidget*>("changeTraderBackground"));
  settle();
  EXPECT_NE(window.topPresentedViewController(), panel.get());
  EXPECT_TRUE(results.empty());

  // Esc closes it the same way, and only it.
  panel = present();
  ASSERT_EQ(window.topPresentedViewController(), panel.get());
  testsupport::ui::pressKey(window, Qt::Key_Escape);
  EXPECT_NE(window.topPresentedViewController(), panel.get());
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(store->currentTraderInfo().getKey(), "2001+300002");
}

}  // namespace
}  // namespace tradescreens
