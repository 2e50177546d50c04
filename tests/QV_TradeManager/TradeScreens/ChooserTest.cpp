/*
 * Exercises the chooser that lists trader records: the order and content of its rows, and the ways
 * it closes. Records are made by hand, one kind for logged-on traders and one for bound ones, and
 * handed over before the chooser is presented. Its call-back collects the picked IDs, so a test
 * can see both what was chosen and how often the call-back ran. Events have to settle after a tap
 * before the window is asked what is on top.
 */
#include "QV_TradeManager/Services/TradeManager_TraderFilterVC.h"
#include "TradeScreensFixture.h"
#include "platform/ui/Storyboard.h"

namespace tradescreens {
namespace {

using testsupport::ui::settle;

class TradeScreensChooser : public TradeScreensFixture {
 protected:
  std::shared_ptr<TradeManager_TraderFilterVC> present(std::vector<TradeManager_TraderFilterVC::TraderRecord> rows) {
    showTradeTab();
    auto chooser = platform::ui::Storyboard(TradeManager_TradeScreens::kTraderFilterStoryboard)
                       .instantiate<TradeManager_TraderFilterVC>(TradeManager_MemberTradeFilterVC::kIdentifier);
    EXPECT_NE(chooser, nullptr);
    chooser->setModalPresentationStyle(platform::ui::ModalPresentationStyle::OverCurrentContext);
    chooser->setTradersDataArray(std::move(rows));
    platform::ui::Window::presentOnKeyWindow(chooser, true);
    chooser->setReturnTraderBlock([this](TradeManager_TraderFilterVC::TraderRecord record) {
      // A null record gets its own text, so it cannot be mistaken for a trader without an ID.
      picked.push_back(record ? record->traderID.value_or("") : "(null)");
    });
    settle();
    return chooser;
  }

  static TradeManager_TraderFilterVC::TraderRecord loggedOn(const std::string& trader) {
    auto record = std::make_shared<TradeManager_CurrentTraderInfoVO>();
    record->marketID = kMarket;
    record->traderID = trader;
    return record;
  }
  static TradeManager_TraderFilterVC::TraderRecord bound(const std::string& trader) {
    auto record = std::make_shared<TradeManager_BindingTraderInfoVO>();
    record->marketID = kMarket;
    record->traderID = trader;
    return record;
  }

  std::vector<std::string> picked;
};

TEST_F(TradeScreensChooser, RowsSortAsTextAndOnlyTheBackgroundClosesWithoutACallBack) {
  // Compared as text, "1000" comes before "200" and "200" before "30"; as numbers the order would
  // be 30, 200, 1000. Mixing both kinds of record shows that they are sorted together, not in
  // groups.
  auto chooser = present({loggedOn("200"), bound("1000"), loggedOn("30")});
  ASSERT_EQ(window.topPresentedViewController(), chooser.get());

  std::vector<QString> shown;
  for (int row = 0; row < 3; ++row) {
    auto* cell = dynamic_cast<TradeManager_TraderFilterCell*>(chooser->tableView()->cellForRowAtIndexPath({0, row}));
    ASSERT_NE(cell, nullptr);
    shown.push_back(cell->traderID()->text());
    EXPECT_EQ(cell->memberName()->text(), "测试市场一");  // the market's name, logged-on and bound alike
    EXPECT_TRUE(cell->stateBtn()->isHidden());
  }
  EXPECT_EQ(shown, (std::vector<QString>{"1000", "200", "30"}));

  // Taps on the list or a row's label keep the chooser open.
  auto* label = chooser->tableView()->cellForRowAtIndexPath({0, 0})->findChild<QWidget*>("traderID");
  // The label is a child inside a cell, so a touch on something nested in the list must count as
  // the list too.
  for (QWidget* touched : {static_cast<QWidget*>(chooser->tableView()), label}) {
    chooser->tapRecognizer()->simulateTap({10, 10}, touched);
    settle();
    EXPECT_EQ(window.topPresentedViewController(), chooser.get());
  }
  // The dimmed background (tag 1000) closes it, without a choice.
  chooser->tapRecognizer()->simulateTap({5, 5}, chooser->backgroundArea());
  settle();
  EXPECT_NE(window.topPresentedViewController(), chooser.get());
  EXPECT_TRUE(picked.empty());
}

TEST_F(TradeScreensChooser, APickClosesTheChooserAndCallsBackOnce) {
  auto chooser = present({loggedOn("200"), bound("1000")});
  // Rows are sorted first, so row 1 is "200" although it was handed over first.
  chooser->tableView()->tapRow({0, 1});
  // Row 0 is "1000"; a call-back for this pick would add it as a second entry to the list.
  chooser->didSelectRowAtIndexPath(*chooser->tableView(), {0, 0});  // a second pick while closing
  settle();
  EXPECT_EQ(picked, (std::vector<std::string>{"200"}));
  EXPECT_NE(window.topPresentedViewController(), chooser.get());
}

}  // namespace
}  // namespace tradescreens
