// The turn-date containers as a user meets them: the tab chosen by a
// holding's hand-over, the hand-over reaching its side only, and the
// delivery container on a function key.
#include "QV_TurnDate/Controller/QV_TurnDateMainVC.h"
#include "QV_TurnDate/Controller/Delay/QV_TurnDateDelayVC.h"
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateOrderVC.h"
#include "support/Pump.h"
#include "TurnDateTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "support/Artifacts.h"

namespace {

using namespace tdtest;
namespace ui = testsupport::ui;

class TurnDateScreens : public TurnDateFixture {
 protected:
  void SetUp() override {
    TurnDateFixture::SetUp();
    live = loaded();
    QV_TurnDate_registerScreens();
    // The order screens' first-visit guide would lie over the tabs.
    platform::UserDefaults::standard()->setBool(QV_TurnDateNSUserDefaultsTools::kFirstBuyOrSellOrderKey, true);
  }
  // The defaults are shared by the whole process, so the guide's flag is removed again for later
  // tests. The screens are taken down and pending events run before the base fixture ends, so no
  // screen outlives what it was set up with.
  void TearDown() override {
    platform::UserDefaults::standard()->remove(QV_TurnDateNSUserDefaultsTools::kFirstBuyOrSellOrderKey);
    window.setRootViewController(nullptr);
    ui::settle();
    TurnDateFixture::TearDown();
  }
  // Puts the container in a navigation controller as the window's root and lets events settle, so
  // callers get it already shown.
  std::shared_ptr<QV_TurnDateMainTradeVC> showTrade() {
    auto container = std::make_shared<QV_TurnDateMainTradeVC>();
    window.setRootViewController(std::make_shared<platform::ui::NavigationController>(container));
    ui::settle();
    return container;
  }
  // The cast gives null when the tab holds another kind of screen, so it is meant for the order
  // tabs; the tests use 0 for buy and 1 for sell.
  static std::shared_ptr<QV_TurnDateOrderVC> child(const QV_TurnDateMainTradeVC& container, std::size_t tab) {
    return std::dynamic_pointer_cast<QV_TurnDateOrderVC>(container.VCArray()[tab]);
  }
  // Posts what a holding's screen would hand over; with no argument the notification carries an
  // empty record.
  static void postFromHolding(platform::Notification::UserInfo info = {}) {
    platform::NotificationCenter::defaultCenter().post(QV_TurnDate_Module::kChangeChildNotification, nullptr,
                                                       std::move(info));
  }

  std::shared_ptr<QV_TurnDate_MemoryData> live;
};

TEST_F(TurnDateScreens, AHoldingsHandOverOpensItsTabAndReachesThatTabOnly) {
  auto container = showTrade();
  // Starts on tab 3, so that landing on tab 0 after the empty hand-over is a real change.
  container->gotoBuyOrSellVC(3);
  ASSERT_EQ(container->selectVC(), 3);
  postFromHolding();
  EXPECT_EQ(container->selectVC(), 0) << "no record: the buy tab";
  EXPECT_EQ(container->childViewController(), container->VCArray()[0]);

  // Closing a buy holding of an earlier day: a sell.
  postFromHolding({{TradeKit_OrderBookMainVC::kFromHoldingSideKey, std::int64_t{1}},
                   {TradeKit_OrderBookMainVC::kFromHoldingAgeKey, std::string("2")},
                   {TradeKit_OrderBookMainVC::kFromHoldingCommodityKey, std::string("0301")},
                   {TradeKit_OrderBookMainVC::kFromHoldingCanBuyKey, std::string("2")}});
  // The tab's content needs a turn of the event loop before its fields can be read.
  ui::settle();
  EXPECT_EQ(container->selectVC(), 1);
  const auto sell = child(*container, 1);
  // ASSERT, because the next line dereferences info().
  ASSERT_TRUE(sell->info());
  EXPECT_EQ(sell->info()->code, "0301");
  EXPECT_EQ(sell->quantityTF()->text(), "2") << "the holding's closable quantity";
  EXPECT_EQ(sell->orderType(), "3") << "an earlier holding: a turn";
  testsupport::saveScreenshot(window.widget(), "turndate-trade-sell");
  // A real click in the middle of the first segment, with its centre mapped from the control's
  // coordinates to the window's, so the switch takes the user's path and not gotoBuyOrSellVC.
  ASSERT_TRUE(ui::clickAt(window, container->mainSegment()->mapTo(
                                      window.widget(), container->mainSegment()->segmentRect(0).center().toPoint())));
  ui::settle();
  EXPECT_EQ(container->selectVC(), 0);
  EXPECT_FALSE(child(*container, 0)->hasHandedCode()) << "the sell's hand-over is not the buy's";
  // The buy tab still has type "1" while the sell tab was given "3".
  EXPECT_EQ(child(*container, 0)->orderType(), "1");
}

TEST_F(TurnDateScreens, TheDeliveryContainerOpensOnItsKeysTabAndIgnoresHoldings) {
  auto delivery = std::make_shared<QV_TurnDateMainQueryVC>();
  // The key is set before the container is shown, so it has to be remembered until the tabs are
  // built.
  delivery->setSelectWithFunctionKey(6);
  window.setRootViewController(std::make_shared<platform::ui::NavigationController>(delivery));
  ui::settle();
  EXPECT_EQ(delivery->selectVC(), 1) << "key 6: \"撤销申报\"";
  const auto withdrawal = std::dynamic_pointer_cast<QV_TurnDateDelayCancelVC>(delivery->childViewController());
  ASSERT_NE(withdrawal, nullptr);
  // The header appears only after further events, so the test pumps until it is visible; one look
  // straight away could be too early.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return withdrawal->headerView()->isVisible(); })) << "no declaration yet";
  postFromHolding({{TradeKit_OrderBookMainVC::kFromHoldingSideKey, std::int64_t{0}}});
  // No settling is needed first: the trade container changes its tab within the post itself, so a
  // container that listened would have moved by now.
  EXPECT_EQ(delivery->selectVC(), 1);
  testsupport::saveScreenshot(window.widget(), "turndate-delivery");
}

}  // namespace
