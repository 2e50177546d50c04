// The stand-alone test screens: absent unless the developer switch is on,
// built from settings only, and the trade-view table asks the frame and the
// account manager with the row's trade mode.

#include <gtest/gtest.h>

#include <vector>

#include "QV_Quotation/Bridges/Quotation_FrameBridge.h"
#include "QV_Quotation/screens/Developer/Quotation_DeveloperScreens.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Storyboard.h"
#include "support/UiTest.h"

namespace {

namespace devScreens = quotation_developer;

// Records what the test table asks of the frame; a quick order is answered with a screen.
class DeveloperFakeFrame : public Quotation_FrameBridge {
 public:
  // Returning true tells the caller that the frame has taken the trade.
  bool gotoTradeViewByTradeVO(const TradeVO& trade) override {
    traded.push_back(trade);
    return true;
  }
  // The block is called before this method returns, so the test table has its child view placed by
  // the time a row selection ends.
  void getQuickTradeViewByTradeVO(const TradeVO& trade, QuickTradeViewBlock block) override {
    asked.push_back(trade);
    block(std::make_shared<platform::ui::ViewController>());
  }
  std::vector<TradeVO> traded;
  std::vector<TradeVO> asked;
};

class DeveloperScreensTest : public ::testing::Test {
 protected:
  // The standard defaults are shared by the whole process. A switch or an address left behind
  // would change what the next test finds, and the first test expects to start with nothing set.
  void TearDown() override {
    for (const char* key : {devScreens::kEnabledKey, devScreens::kServerIPKey, devScreens::kMarketsKey, devScreens::kMarketIDKey,
                            devScreens::kCommodityIDKey})
      defaults->remove(key);
  }
  std::shared_ptr<platform::UserDefaults> defaults = platform::UserDefaults::standard();
};

TEST_F(DeveloperScreensTest, OpenOnlyWithTheSwitchAndTakeTheirValuesFromSettings) {
  EXPECT_FALSE(Quotation_registerDeveloperScreens());
  EXPECT_FALSE(platform::ui::Storyboard::exists(devScreens::kStoryboard));

  // No built-in test server: the loopback operator's ports unless set.
  QuotationStartVO start = Quotation_TestVC::startRecord();
  EXPECT_EQ(start.ip, "127.0.0.1");
  EXPECT_EQ(start.port, "20001");
  EXPECT_TRUE(start.allMarketInfoArray.empty());

  defaults->setBool(devScreens::kEnabledKey, true);
  defaults->setString(devScreens::kServerIPKey, "10.1.2.3");
  // The entry has no logo, which must arrive in the start record as an absent value and not as an
  // empty text.
  defaults->setStringMapList(devScreens::kMarketsKey, {{{"marketID", "M1"}, {"marketName", "测试市场"}, {"hqi", "1|01"}}});
  ASSERT_TRUE(Quotation_registerDeveloperScreens());
  EXPECT_TRUE(platform::ui::Storyboard::exists(devScreens::kStoryboard));
  // The record is built from the settings on each call, so the values set since the first call
  // appear without any reset.
  start = Quotation_TestVC::startRecord();
  EXPECT_EQ(start.ip, "10.1.2.3");
  ASSERT_EQ(start.allMarketInfoArray.size(), 1u);
  EXPECT_EQ(start.allMarketInfoArray[0].hqi, "1|01");
  EXPECT_FALSE(start.allMarketInfoArray[0].marketLogo.has_value());
  // The trade modules are there although no setting supplies them.
  ASSERT_EQ(start.tradeModuleArray.size(), 2u);
  EXPECT_EQ(start.tradeModuleArray[1].tradeModelID, "3");
}

TEST_F(DeveloperScreensTest, RowsOpenTradeViewsAndQuickOrdersForTheTestCommodity) {
  defaults->setString(devScreens::kMarketIDKey, "M1");
  defaults->setString(devScreens::kCommodityIDKey, "C9");
  const auto frame = std::make_shared<DeveloperFakeFrame>();
  const auto screen = std::make_shared<Quotation_MianTestVC>();
  screen->setFrameWorkCommunicate(frame);
  // The width matters at the end of the test, where the child view is expected to be 375 wide as
  // well.
  screen->view()->resize(375, 667);
  for (int row = 0; row < Quotation_MianTestVC::kRows; ++row)
    screen->didSelectRowAtIndexPath(*screen->tableView(), platform::ui::IndexPath{0, row});

  struct Expected {
    const char* mode;
    const char* commodity;  // null: none
  };
  // The fake keeps full trades and quick orders in two lists, each in row order, so the entries
  // match the rows from top to bottom. The quick order in mode "4" is the only one without a
  // commodity.
  const Expected full[] = {{"1", "C9"}, {"3", "C9"}, {"4", "C9"}, {"6", "C9"}};
  const Expected quick[] = {{"1", "C9"}, {"3", "C9"}, {"4", nullptr}};
  const auto check = [](const std::vector<TradeVO>& got, const auto& expected) {
    // A mismatch leaves only this lambda, not the test, but it does stop the loop from reading
    // past the expected array.
    ASSERT_EQ(got.size(), std::size(expected));
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].tradeModeID, expected[i].mode);
      EXPECT_EQ(got[i].marketID, "M1");
      EXPECT_EQ(got[i].buyOrSell, 0u);
      if (expected[i].commodity) {
        EXPECT_EQ(got[i].commodityID, expected[i].commodity);
      } else {
        EXPECT_FALSE(got[i].commodityID.has_value());
      }
    }
  };
  check(frame->traded, full);
  check(frame->asked, quick);
  // Each quick order view is a child laid at y 300, 300 points high.
  ASSERT_EQ(screen->childViewControllers().size(), 3u);
  // Three children for three quick orders means that full trades add none. The last one stands for
  // all three, which are laid out alike.
  const QRect placed = screen->childViewControllers().back()->view()->geometry();
  EXPECT_EQ(placed, QRect(0, 300, 375, 300));
}

}  // namespace
