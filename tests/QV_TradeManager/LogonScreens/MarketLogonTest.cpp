// The market logon screen: the order of its checks, a pending request's
// market chosen in advance, and a logon that adds the account once.

#include <gtest/gtest.h>

#include "LogonScreensFixture.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_SelectMarketLogonVC.h"
#include "platform/ui/TableView.h"
#include "support/UiTest.h"

#include <utility>

namespace logonscreens {
namespace {

using testsupport::ui::alertMessage;
using testsupport::ui::tapAlertAction;

class MarketLogonTest : public LogonScreensFixture {
 protected:
  // Each call makes a new screen and puts it in the window in place of the previous one, so no
  // field text carries over between calls.
  std::shared_ptr<TradeManager_SelectMarketLogonVC> showScreen() {
    auto screen = std::make_shared<TradeManager_SelectMarketLogonVC>();
    showAlone(screen);
    return screen;
  }
};

// Each case mends what the one before it reported, so the next check in line becomes the first to
// fail. The last case types a market's exact name, which still does not count as picking it.
TEST_F(MarketLogonTest, ChecksRunInOrderAndStopAtTheFirstFailure) {
  auto screen = showScreen();
  struct Case {
    const char* name;
    QString traderID, password, market;
    bool pickMarket;
    const char* message;
  };
  const Case cases[] = {
      {"all empty", "", "", "", false, TradeManager_SelectMarketLogonVC::kEmptyTraderID},
      {"no password", "300001", "", "测试", false, TradeManager_SelectMarketLogonVC::kEmptyPassword},
      {"no market", "300001", "pw", "", false, TradeManager_SelectMarketLogonVC::kNoMarket},
      {"typed, not picked", "300001", "pw", "测试市场一", false, TradeManager_SelectMarketLogonVC::kIllegalMarket},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same screen serves all cases, so all three fields are set each time.
    screen->traderIDTF()->setText(c.traderID);
    screen->traderPWTF()->setText(c.password);
    screen->selectMarketTF()->setText(c.market);
    screen->logonBtnClick();
    EXPECT_EQ(alertMessage(window), QString::fromUtf8(c.message));
    // The alert must be gone before the next case, or its message could be mistaken for the new
    // one.
    ASSERT_TRUE(tapAlertAction(window, TradeManagerBaseVC::appText("confirmButtonTitile")));
  }
  // "市场不合法" also clears the market field.
  EXPECT_TRUE(screen->selectMarketTF()->text().isEmpty());

  // After a market was picked, editing the field clears it; a logon then asks for a market.
  screen->takeMarketFromPicker(store->allMarketInfoArray()[0]);
  EXPECT_EQ(screen->selectMarketTF()->text(), QStringLiteral("测试市场一"));
  // Giving the field the focus is enough to start the edit; no key is typed.
  screen->selectMarketTF()->becomeFirstResponder();
  EXPECT_TRUE(screen->selectMarketTF()->text().isEmpty());
  screen->logonBtnClick();
  EXPECT_EQ(alertMessage(window), QString::fromUtf8(TradeManager_SelectMarketLogonVC::kNoMarket));
  ASSERT_TRUE(tapAlertAction(window, TradeManagerBaseVC::appText("confirmButtonTitile")));
  // Covers the whole test: none of the refused logons reached the server.
  EXPECT_TRUE(server.requestsNamed("user_login").empty());
}

TEST_F(MarketLogonTest, MouseAndKeysFillEachFieldAndTheDropDownsFirstResultTakesAClick) {
  namespace ui = testsupport::ui;
  auto screen = showScreen();
  ASSERT_TRUE(ui::click(window, screen->selectMarketTF()));
  ui::typeKeys(window, QStringLiteral("测试"));
  // The drop-down lists the matches under the market row; its first row is
  // no docked bar's: a click there picks the market.
  platform::ui::TableViewCell* first = nullptr;
  // The drop-down, its table and its first row are looked up afresh on every try, since each may
  // not exist yet; a null at one step makes the next one null as well.
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    auto* view = screen->selectedMarketInputView();
    auto* table = view && view->isVisible() ? view->findChild<platform::ui::TableView*>() : nullptr;
    first = table ? table->cellForRowAtIndexPath({0, 0}) : nullptr;
    return first != nullptr && first->isVisible();
  }));
  ASSERT_TRUE(ui::click(window, first));
  // A market object, not just the text in the field, is what makes the logon accept the choice.
  ASSERT_TRUE(screen->selectMarketVO());
  EXPECT_EQ(screen->selectMarketTF()->text(), QStringLiteral("测试市场一"));

  for (auto [field, typed] : {std::pair{screen->traderIDTF(), QStringLiteral("300001")},
                              std::pair{screen->traderPWTF(), QStringLiteral("pw-300001")}}) {
    ASSERT_TRUE(ui::click(window, field));
    ASSERT_EQ(ui::focused(window), field);
    ui::typeKeys(window, typed);
  }
  EXPECT_EQ(screen->traderIDTF()->text(), QStringLiteral("300001"));
  EXPECT_EQ(screen->traderPWTF()->text(), QStringLiteral("pw-300001"));
  // The picked market must survive the focus moving on to the other two fields.
  EXPECT_EQ(screen->selectMarketTF()->text(), QStringLiteral("测试市场一"));

  // Return in the password logs on, as the button does.
  ui::pressKey(window, Qt::Key_Return, QStringLiteral("\r"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !server.requestsNamed("user_login").empty(); }));
  EXPECT_EQ(server.requestsNamed("user_login").front().element("U"), "300001");
}

// Logs the same account on twice, from the preselected screen and then from a new one, to show
// that the second logon does not add a second history record.
TEST_F(MarketLogonTest, PendingRequestPreselectsItsMarketAndALogonAddsTheAccountOnce) {
  TradeVO pending;
  pending.marketID = "2002";
  // Set before the screen is made, so that the screen finds the pending request as it loads.
  store->setTradeCommodityVO(pending);
  auto screen = showScreen();
  ASSERT_TRUE(screen->selectMarketVO());
  EXPECT_EQ(screen->selectMarketVO()->marketID, std::optional<std::string>("2002"));
  ASSERT_NE(screen->selectedMarketInputView(), nullptr);
  // The preselected market also stands first among the recent markets of the drop-down.
  EXPECT_EQ(screen->selectedMarketInputView()->tempHistoryArray.front().marketID, std::optional<std::string>("2002"));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Round 0 goes on with the screen checked above; round 1 needs a new one, because the first
    // logon ended on the home page.
    auto again = round == 0 ? screen : showScreen();
    again->takeMarketFromPicker(store->allMarketInfoArray()[1]);
    again->traderIDTF()->setText(QStringLiteral("400001"));
    again->traderPWTF()->setText(QStringLiteral("pw-400001"));
    again->logonBtnClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return topIsHomePage(); }, std::chrono::seconds(15)));
    // The member ID was not typed: 9002 is what the fixture's operator holds for 2002/400001.
    EXPECT_EQ(again->selectMemberID(), "9002");
  }
  const auto historyList = TradeManager_MemoryDataCacheTools::getHistoryTradesArray();
  ASSERT_EQ(historyList.size(), 1u);
  // Market and trader together make the key, so both logons give "2002+400001" and share one
  // record.
  EXPECT_EQ(historyList[0].getKey(), "2002+400001");
  EXPECT_EQ(historyList[0].memberID, std::optional<std::string>("9002"));
}

}  // namespace
}  // namespace logonscreens
