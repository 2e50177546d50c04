// The turn-date containers as a user meets them: the tab chosen by a
// holding's hand-over, the hand-over reaching its side only, and the
// delivery container on a function key.
#include "QV_TurnDate/Controller/QV_TurnDateMainVC.h"
#include "QV_TurnDate/Entry/QV_TurnDate_EntryStandInVC.h"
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
  }
  void TearDown() override {
    window.setRootViewController(nullptr);
    ui::settle();
    TurnDateFixture::TearDown();
  }
  std::shared_ptr<QV_TurnDateMainTradeVC> showTrade() {
    auto container = std::make_shared<QV_TurnDateMainTradeVC>();
    window.setRootViewController(std::make_shared<platform::ui::NavigationController>(container));
    ui::settle();
    return container;
  }
  static std::shared_ptr<QV_TurnDate_EntryStandInVC> child(const QV_TurnDateMainTradeVC& container, std::size_t tab) {
    return std::dynamic_pointer_cast<QV_TurnDate_EntryStandInVC>(container.VCArray()[tab]);
  }
  static void postFromHolding(platform::Notification::UserInfo info = {}) {
    platform::NotificationCenter::defaultCenter().post(QV_TurnDate_Module::kChangeChildNotification, nullptr,
                                                       std::move(info));
  }

  std::shared_ptr<QV_TurnDate_MemoryData> live;
};

TEST_F(TurnDateScreens, AHoldingsHandOverOpensItsTabAndReachesThatTabOnly) {
  auto container = showTrade();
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
  ui::settle();
  EXPECT_EQ(container->selectVC(), 1);
  EXPECT_EQ(child(*container, 1)->info().order.commodityID, "0301");
  EXPECT_EQ(child(*container, 1)->handedQuantity(), "2");
  EXPECT_EQ(child(*container, 1)->handedHoldingAge(), "2");
  EXPECT_TRUE(ui::visibleTexts(window).contains("商品：0301"));
  testsupport::saveScreenshot(window.widget(), "turndate-trade-sell");
  ASSERT_TRUE(ui::clickAt(window, container->mainSegment()->mapTo(
                                      window.widget(), container->mainSegment()->segmentRect(0).center().toPoint())));
  ui::settle();
  EXPECT_EQ(container->selectVC(), 0);
  EXPECT_FALSE(child(*container, 0)->info().order.commodityID) << "the sell's hand-over is not the buy's";
  EXPECT_FALSE(child(*container, 0)->handedHoldingAge());
}

TEST_F(TurnDateScreens, TheDeliveryContainerOpensOnItsKeysTabAndIgnoresHoldings) {
  auto delivery = std::make_shared<QV_TurnDateMainQueryVC>();
  delivery->setSelectWithFunctionKey(6);
  window.setRootViewController(std::make_shared<platform::ui::NavigationController>(delivery));
  ui::settle();
  EXPECT_EQ(delivery->selectVC(), 1) << "key 6: \"撤销申报\"";
  EXPECT_TRUE(ui::visibleTexts(window).contains("QV_TurnDatemainVC / QV_TurnDateDelayCancelVC"))
      << ui::visibleTexts(window).join("|").toStdString();
  postFromHolding({{TradeKit_OrderBookMainVC::kFromHoldingSideKey, std::int64_t{0}}});
  EXPECT_EQ(delivery->selectVC(), 1);
  testsupport::saveScreenshot(window.widget(), "turndate-delivery");
}

}  // namespace
