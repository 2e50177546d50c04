// The trade tab's first screen, and the account logon list: closing a binding
// (one of three bound accounts against one of two) and a bound account whose
// stored password the trading server refuses.

#include <gtest/gtest.h>

#include "LogonScreensFixture.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingPWKeyboardVC.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_LogonListVC.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_SelectMarketLogonVC.h"
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"
#include "platform/ui/Screen.h"

namespace logonscreens {
namespace {

using testsupport::ui::alertMessage;
using testsupport::ui::tapAlertAction;
using testsupport::ui::topScreenAs;

// These tests write accounts to the history and binding files, open the trade tab and follow which
// screen comes first, what the account list shows and what its row actions change. Results are
// read from the navigation stack, the store, the alert on top of the window and the lists uploaded
// to the server. The files have to be filled before the tab is shown; a list already on screen
// notices later changes when initData() runs again. Uploads and logons finish in the background,
// so the tests pump events until they are done.
TEST_F(LogonScreensFixture, FirstScreenIsTheAccountListOnlyWithHistoryOfOfferedMarkets) {
  struct Case {
    const char* name;
    std::vector<TradeManager_HistoryTraderInfoVO> history;
    bool list;
  };
  // An account of market "9999" counts for as little as no account at all: both cases lead to the
  // market logon screen.
  const Case cases[] = {
      {"no history file", {}, false},
      {"an account of an offered market", {history("2002", "400001")}, true},
      {"only markets no longer offered", {history("9999", "1")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting without the file lets the first case really run on no history, whatever an earlier
    // test left behind.
    TradeManager_WriteToFile::deleteHistoryFile();
    if (!c.history.empty()) {
      ASSERT_TRUE(TradeManager_WriteToFile::setHistoryTradersInformationWithTrader(c.history));
    }
    // initRootNav() hands back the navigation it already made, so without this reset the second
    // case would still see the first case's screens.
    TraderManager_LogonRootNAV::clean();
    auto nav = TraderManager_LogonRootNAV::initRootNav();
    ASSERT_EQ(nav->viewControllers().size(), 1u);
    const auto* first = nav->viewControllers().front().get();
    EXPECT_EQ(dynamic_cast<const TradeManager_LogonListVC*>(first) != nullptr, c.list);
    EXPECT_EQ(dynamic_cast<const TradeManager_SelectMarketLogonVC*>(first) != nullptr, !c.list);
    EXPECT_EQ(TraderManager_LogonRootNAV::initRootNav(), nav);  // made once
  }
}

TEST_F(LogonScreensFixture, ListOffersBindingFromTwoAccountsAndGivesWayToTheMarketLogonWhenEmptied) {
  TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(history("2001", "300001"));
  auto nav = showTradeTab();
  auto list = std::dynamic_pointer_cast<TradeManager_LogonListVC>(nav->viewControllers().front());
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->bindingBtn()->isVisible());
  TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(history("2002", "400001"));
  // The second account was written after the list appeared. Loading the data again is what makes
  // the list show it and offer binding.
  list->initData();
  EXPECT_TRUE(list->bindingBtn()->isVisible());
  // Two rows of 60 points plus 1.5 give 121.5. With no bound account the other table takes no
  // height.
  EXPECT_EQ(list->historyTableVeiwHeight(), 2 * 60 + 1.5);
  EXPECT_EQ(list->bindingTableViewHeight(), 0);

  // Row 0 is deleted twice, because the second account moves up once the first is gone. The second
  // deletion empties the list.
  for (int left = 2; left > 0; --left) {
    list->rowAction(*list->historyTableView(), 0, QStringLiteral("删除"));
    EXPECT_EQ(alertMessage(window), QStringLiteral("确定删除账号"));
    ASSERT_TRUE(tapAlertAction(window, TradeManagerBaseVC::bundleText("confirmButtonTitile")));
  }
  // The market logon takes the list's place at the bottom of the stack; it is not pushed on top of
  // an empty list.
  EXPECT_NE(dynamic_cast<TradeManager_SelectMarketLogonVC*>(nav->viewControllers().front().get()), nullptr);
}

// Shown outside a navigation, with no account to list and so no screen it
// could give way to, the list still shows its button in place.
TEST_F(LogonScreensFixture, AnEmptyListWithNowhereToGoShowsItsButtonInPlace) {
  TradeManager_WriteToFile::deleteHistoryFile();
  auto list = std::make_shared<TradeManager_LogonListVC>();
  // The view is built without a window or a navigation around it.
  list->loadViewIfNeeded();
  list->initData();
  const QRect button = list->addTraderBtn()->geometry();
  // With both tables at height 0 the button sits 20 points from the top and from each side, so a
  // screen 375 points wide gives it a width of 335.
  EXPECT_EQ(button, QRect(20, 20, platform::ui::Screen::width() - 40, 44));
  EXPECT_EQ(list->historyTableView()->height(), 0);
  EXPECT_EQ(list->bindingTableViewHeight(), 0);
}

TEST_F(LogonScreensFixture, PendingRequestOfAnUnlistedMarketOpensTheMarketLogonOverTheList) {
  TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(history("2001", "300001"));
  // Only the market is set. The history holds an account of "2001" but none of "2002", so the list
  // alone cannot serve this request.
  TradeVO pending;
  pending.marketID = "2002";
  store->setTradeCommodityVO(pending);
  auto nav = showTradeTab();
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_NE(dynamic_cast<TradeManager_LogonListVC*>(nav->viewControllers()[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<TradeManager_SelectMarketLogonVC*>(nav->viewControllers()[1].get()), nullptr);
  // Going back to the list drops the pending request (and does not open the logon screen again).
  nav->popViewController(false);
  // The list has to handle its reappearance before the checks: that is when the request is
  // dropped, and when a second logon screen would be pushed if it were not.
  testsupport::ui::settle();
  EXPECT_FALSE(store->tradeCommodityVO());
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// Three history accounts, `boundCount` of them bound, binding open and the
// protection password known; the list on screen.
class BoundListTest : public LogonScreensFixture {
 protected:
  // Binds the first `boundCount` accounts in the order listed, so with two bound both belong to
  // market "2001" and row 1 is 300002. The count must not exceed 3, or the loop reads past the end
  // of the accounts. Files and protection password are in place before the tab opens, because the
  // list is built from them. A gtest ASSERT cannot be used in a function that returns a value, so
  // callers have to check the pointer themselves.
  std::shared_ptr<TradeManager_LogonListVC> showList(std::size_t boundCount) {
    const std::vector<TradeManager_HistoryTraderInfoVO> accounts = {history("2001", "300001"), history("2001", "300002"),
                                                                   history("2002", "400001")};
    for (const auto& account : accounts) TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(account);
    for (std::size_t i = 0; i < boundCount; ++i)
      TradeManager_MemoryDataCacheTools::setTraderToBindingFile(
          bound(*accounts[i].marketID, *accounts[i].traderID, "pw-" + *accounts[i].traderID));
    store->setBindingPassword(std::string(kProtection));
    auto nav = showTradeTab();
    auto list = std::dynamic_pointer_cast<TradeManager_LogonListVC>(nav->viewControllers().front());
    EXPECT_NE(list, nullptr);
    return list;
  }
};

TEST_F(BoundListTest, UnbindingOneOfThreeAsksOnceAndUploadsTheTwoLeft) {
  auto list = showList(3);
  ASSERT_TRUE(list);
  list->rowAction(*list->bindingTableView(), 0, QStringLiteral("解绑"));
  EXPECT_EQ(alertMessage(window), QStringLiteral("确定解除绑定吗？"));
  ASSERT_TRUE(tapAlertAction(window, TradeManagerBaseVC::bundleText("confirmButtonTitile")));
  // Two accounts are still bound, which is enough to keep binding open, so no further question
  // follows.
  EXPECT_EQ(testsupport::ui::topAlert(window), nullptr);

  ASSERT_TRUE(testsupport::pumpUntil([&] { return !uploads().empty(); }));
  // Row 0 was 300001, and the upload names the other two in their old order.
  EXPECT_EQ(uploads(), (std::vector<std::string>{"2001,300002;2002,400001;"}));
  EXPECT_EQ(list->bindingDataArray()->size(), 2u);
  // The list of unbound accounts now holds only the one just released, since two of the three are
  // still bound.
  EXPECT_EQ(list->tradersArray().size(), 1u);
  EXPECT_TRUE(store->bindingPassword());
}

TEST_F(BoundListTest, UnbindingOneOfTwoOffersMoreBindingAndCancelClosesBinding) {
  auto list = showList(2);
  ASSERT_TRUE(list);
  // Row 1 is 300002. Removing it leaves 300001 as the only bound account, which brings up a second
  // alert after the confirmation.
  list->rowAction(*list->bindingTableView(), 1, QStringLiteral("解绑"));
  ASSERT_TRUE(tapAlertAction(window, TradeManagerBaseVC::bundleText("confirmButtonTitile")));
  EXPECT_EQ(alertMessage(window), QString::fromUtf8(TradeManager_LogonListVC::kOneBoundLeftMore));
  ASSERT_TRUE(tapAlertAction(window, QStringLiteral("取消")));

  ASSERT_TRUE(testsupport::pumpUntil([&] { return !uploads().empty(); }));
  EXPECT_EQ(uploads(), (std::vector<std::string>{""}));
  // Cancelling gives up binding as a whole: the protection password, the open state and the last
  // bound record all go.
  EXPECT_FALSE(store->bindingPassword());
  EXPECT_FALSE(store->isOpenBinding());
  EXPECT_TRUE(TradeManager_MemoryDataCacheTools::getBindingTradesArray().empty());
  EXPECT_FALSE(list->bindingDataArray());
  // With nothing bound any more, all three history accounts are back in the ordinary list.
  EXPECT_EQ(list->tradersArray().size(), 3u);
}

TEST_F(BoundListTest, RefusedStoredPasswordWithdrawsTheProtectionPasswordSoTheNextTapAsksForIt) {
  // Bound with a password the server no longer accepts.
  TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(history("2001", "300001"));
  // This test fills the files itself instead of calling showList(), because row 0 needs a stored
  // password that the server refuses while row 1 keeps a good one.
  TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(history("2002", "400001"));
  TradeManager_MemoryDataCacheTools::setTraderToBindingFile(bound("2001", "300001", "old-password"));
  TradeManager_MemoryDataCacheTools::setTraderToBindingFile(bound("2002", "400001", "pw-400001"));
  store->setBindingPassword(std::string(kProtection));
  auto nav = showTradeTab();
  auto list = std::dynamic_pointer_cast<TradeManager_LogonListVC>(nav->viewControllers().front());
  ASSERT_TRUE(list);

  list->bindingTableView()->tapRow({0, 0});
  // The busy indicator marks the running logon. It has to be up by the time tapRow returns, or
  // this wait could end before the server has answered.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !list->isActivityIndicatorShown(); }, std::chrono::seconds(15)));
  EXPECT_FALSE(store->bindingPassword());
  // The protection password is moved rather than lost: the store no longer has it, but the list
  // keeps the value aside.
  EXPECT_EQ(list->tempBindingPasswork(), std::optional<std::string>(kProtection));
  // The server's refusal is offered as a reason to log on with a typed password.
  EXPECT_TRUE(alertMessage(window).endsWith(TradeManagerBaseVC::bundleText("isGoLogon")));
  // The alert is closed first so that the next tap reaches the table.
  ASSERT_TRUE(tapAlertAction(window, TradeManagerBaseVC::bundleText("cancelButtonTitile")));

  // Row 1 has a good stored password, yet the tap leads to the password keyboard, because the
  // store has no protection password to unlock it with.
  list->bindingTableView()->tapRow({0, 1});
  testsupport::ui::settle();
  EXPECT_NE(topScreenAs<TradeManager_BindingPWKeyboardVC>(window), nullptr);
}

TEST_F(BoundListTest, KnownProtectionPasswordLogsABoundAccountOnWithItsStoredPassword) {
  auto list = showList(2);
  ASSERT_TRUE(list);
  // Row 1 is the second account bound, 300002. No password is typed anywhere: the stored one is
  // enough while the protection password is known.
  list->bindingTableView()->tapRow({0, 1});
  ASSERT_TRUE(testsupport::pumpUntil([&] { return topIsHomePage(); }, std::chrono::seconds(15)));
  EXPECT_EQ(store->currentTraderInfo().traderID, std::optional<std::string>("300002"));
  // After the logon the trade navigation itself is the window's root and holds a single screen, so
  // there is no logon screen to go back to.
  EXPECT_EQ(window.rootViewController().get(), TraderManager_LogonRootNAV::existingRootNav().get());
  EXPECT_EQ(TraderManager_LogonRootNAV::existingRootNav()->viewControllers().size(), 1u);
  // The member ID the logon reported replaces the bound record's.
  EXPECT_EQ(TradeManager_MemoryDataCacheTools::getBindingTradesArray()[1].memberID, std::optional<std::string>("9001"));
}

}  // namespace
}  // namespace logonscreens
