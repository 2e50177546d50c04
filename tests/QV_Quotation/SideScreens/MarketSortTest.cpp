// The market ranking: nine sections cut from one answer, each group's last
// answer kept, rows that open the detail screen with their group's trade
// mode, and a refresh every 3 seconds while the screen is shown.

#include "QV_Quotation/screens/MarketSort/Quotation_MarketSortRows.h"
#include "QV_Quotation/screens/MarketSort/Quotation_MarketSortVC.h"
#include "QV_Quotation/screens/Base/Quotation_SchemeColors.h"
#include "SideScreensFixture.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/Gestures.h"
#include "quotation/QuotationServer.h"

using platform::ui::IndexPath;
namespace sortRows = Quotation_MarketSortRows;

namespace {

class MarketSortTest : public SideScreenTest {
 protected:
  Quotation_MarketSortVC& open() {
    screen = std::make_shared<Quotation_MarketSortVC>();
    return showScreen(screen);
  }
  // An answer of `count` rows for a group; row i is commodity "C<i>" of
  // market "01" priced i.
  static std::shared_ptr<Quotation_MarketSortResponseVO> ranking(std::int32_t group, int count, std::uint8_t status = 0) {
    auto answer = std::make_shared<Quotation_MarketSortResponseVO>();
    answer->tradeMode = group;
    // Whole rows per section: 90 rows give 10, 85 give 9 and 5 give 0.
    answer->num = count / 9;
    for (int i = 0; i < count; ++i) {
      Quotation_MarketSort row;
      row.marketID = "01";
      row.commodityID = "C" + std::to_string(i);
      row.commodotyName = "商品" + std::to_string(i);
      row.curPrice = static_cast<float>(i);
      row.status = status;
      row.value = 1.5f;
      answer->marketSortArray.push_back(row);
    }
    return answer;
  }
  // The result is null when the table has no cell at that place, so tests scroll there if needed
  // and check the pointer first.
  Quotation_MarketSortCell* cellAt(int section, int row) const {
    return dynamic_cast<Quotation_MarketSortCell*>(screen->contentTableView()->cellForRowAtIndexPath({section, row}));
  }
  std::vector<Quotation_MarketSortRequestVO> rankingsSent(std::size_t from = 0) const {
    return sentOf<Quotation_MarketSortRequestVO>(from);
  }

  std::shared_ptr<Quotation_MarketSortVC> screen;
};

TEST_F(MarketSortTest, AnAnswerIsCutIntoNineEqualSections) {
  market("01", "挂牌市场", 3);
  open();
  struct Case {
    int rows;
    int perSection;
  };
  // All three answers go to the same screen, each replacing the one before. With 85 rows the nine
  // sections use 81, and the last 4 are not shown.
  for (const Case c : {Case{90, 10}, Case{85, 9}, Case{5, 0}}) {
    SCOPED_TRACE(c.rows);
    deliver(ranking(Quotation_MarketSortVC::kIssueGroup, c.rows));
    auto& table = *screen->contentTableView();
    ASSERT_EQ(table.numberOfSections(), 9) << "every ranking keeps its header";
    for (int s = 0; s < 9; ++s) EXPECT_EQ(table.numberOfRowsInSection(s), c.perSection);
    // With no rows in any section there is no cell to look at.
    if (c.perSection == 0) continue;
    // Each section starts at its multiple of the rows per section.
    table.scrollToRow({3, 0}, platform::ui::ScrollPosition::Top);
    auto* first = cellAt(3, 0);
    ASSERT_NE(first, nullptr);
    // Section 3 starts at 3 × 10 = 30 for the first answer and at 3 × 9 = 27 for the second, so
    // the codes are C30 and C27.
    EXPECT_EQ(first->commodityCodeLabel()->text().toStdString(), "C" + std::to_string(3 * c.perSection));
    EXPECT_EQ(first->sectionIndex(), 3);
  }
  EXPECT_FALSE(screen->isCircleIndicatorShown()) << "an answer ends the spinner";
}

TEST_F(MarketSortTest, ValueTextsAndColoursFollowTheRanking) {
  struct Case {
    std::size_t section;
    float value;
    std::uint8_t status;
    std::string text;
    Quotation_ListColor color;
  };
  // The section decides the format: section 8 shortens to units of 亿, so 123456789 / 100000000
  // becomes 1.23, section 5 has two plain decimals, and the others here add a percent sign. Status
  // 0, 1 and 2 give rising, falling and equal colours, but sections 6 and 8 stay equal even with
  // status 0.
  const Case cases[] = {
      {8, 123456789.0f, 0, "1.23亿", Quotation_ListColor::Equal},
      {5, 1.5f, 1, "1.50", Quotation_ListColor::Decrease},
      {0, 3.456f, 0, "3.46%", Quotation_ListColor::Increase},
      {1, -2.0f, 2, "-2.00%", Quotation_ListColor::Equal},
      {6, 12.0f, 0, "12.00%", Quotation_ListColor::Equal},  // consign ratios never by status
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Quotation_MarketSort row;
    row.value = c.value;
    row.status = c.status;
    const Quotation_QuoteCellText shown = sortRows::valueText(c.section, row);
    EXPECT_EQ(shown.text, c.text);
    EXPECT_EQ(shown.color, c.color);
  }

  // On screen: the market's name, the price at the commodity's precision
  // (2 without a property) in the colour of the row's status.
  market("01", "挂牌市场", 0, false);
  open();
  auto answer = ranking(Quotation_MarketSortVC::kIssueGroup, 18, 1);
  // Only row 0 is changed after the answer is built, so row 1 still has market 01 and shows the
  // normal case beside the unknown one.
  answer->marketSortArray[0].curPrice = 5.5f;
  answer->marketSortArray[0].marketID = "77";  // a market the feed does not know
  deliver(answer);
  auto* row = cellAt(0, 0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->curPrice()->text(), QStringLiteral("5.50"));
  EXPECT_EQ(row->curPrice()->textColor(), Quotation_SchemeColors::text(Quotation_ListColor::Decrease));
  // An unknown market gets a loading text in place of a name, and the rest of the row is still
  // filled in.
  EXPECT_EQ(row->marketNameLabel()->text(), QStringLiteral("加载中…"));
  EXPECT_EQ(cellAt(0, 1)->marketNameLabel()->text(), QStringLiteral("挂牌市场"));
}

TEST_F(MarketSortTest, EachGroupKeepsItsLastAnswerAndALateOneIsOnlyStored) {
  open();
  auto asked = rankingsSent();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].tradeMode, 2) << "the issue markets first";
  // The request counts rows per ranking, not rows in the whole answer, which has nine times as
  // many.
  EXPECT_EQ(asked[0].num, 10);
  EXPECT_TRUE(screen->isCircleIndicatorShown());
  deliver(ranking(Quotation_MarketSortVC::kIssueGroup, 18));

  // The switch changes the current group and asks for its ranking at once, without waiting for the
  // timer.
  screen->segmentControl()->tapSegment(1);
  EXPECT_EQ(screen->tradeID(), Quotation_MarketSortVC::kTimeBargainGroup);
  EXPECT_EQ(rankingsSent().back().tradeMode, 1);
  EXPECT_EQ(screen->contentTableView()->numberOfRowsInSection(0), 0) << "no time-bargain answer yet";

  // The issue answer asked before the switch arrives late: kept, not shown.
  deliver(ranking(Quotation_MarketSortVC::kIssueGroup, 27));
  EXPECT_EQ(screen->contentTableView()->numberOfRowsInSection(0), 0);
  deliver(ranking(Quotation_MarketSortVC::kTimeBargainGroup, 9));
  EXPECT_EQ(screen->contentTableView()->numberOfRowsInSection(0), 1);

  screen->segmentControl()->tapSegment(0);
  // 27 / 9 gives the 3 rows of the late answer. The first answer had 18, which would show 2.
  // Nothing is delivered after the switch, so these rows come from what was kept.
  EXPECT_EQ(screen->contentTableView()->numberOfRowsInSection(0), 3) << "the late answer shows at once";
}

TEST_F(MarketSortTest, ARowOpensTheDetailScreenWithItsGroupsTradeMode) {
  open();
  // The group number of a ranking is not the trade mode of the detail screen: group 1 opens mode
  // "4" and group 2 opens mode "1". Segment 1 comes first because the screen starts on segment 0,
  // which makes both passes a real switch.
  for (const auto& [segment, group, mode] :
       {std::tuple{1, Quotation_MarketSortVC::kTimeBargainGroup, "4"}, std::tuple{0, Quotation_MarketSortVC::kIssueGroup, "1"}}) {
    SCOPED_TRACE(mode);
    screen->segmentControl()->tapSegment(segment);
    deliver(ranking(group, 18));
    // An answer of the other group after this one changes nothing.
    deliver(ranking(group == 1 ? 2 : 1, 18));
    screen->contentTableView()->tapRow({2, 1});
    testsupport::ui::settle();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->topViewController()->storyboardIdentifier(), quotation_storyboards::kCommodityDetailVC);
    EXPECT_EQ(store->curTradeModeID(), std::optional<std::string>(mode));
    // With 18 rows there are 2 per section, so row 1 of section 2 is number 2 × 2 + 1 = 5. If the
    // other group's answer had been used for the mode, the check above would fail.
    EXPECT_EQ(store->curCommodityInfo(), Quotation_CommodityInfo("01", "C5")) << "row 1 of section 2";
    EXPECT_EQ(store->curMarketID(), "01");
    // Going back without animation returns to the ranking, so the next pass starts from one screen
    // again.
    navigation->popViewController(false);
    testsupport::ui::settle();
  }
}

TEST_F(MarketSortTest, ACollapsedSectionHidesItsRowsAcrossGroupSwitches) {
  open();
  deliver(ranking(Quotation_MarketSortVC::kIssueGroup, 27));
  auto& table = *screen->contentTableView();
  auto* header = qobject_cast<platform::ui::Button*>(table.headerViewForSection(3));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->title(), QStringLiteral("5分钟涨幅"));
  header->tap();
  EXPECT_TRUE(screen->isCollapsed(3));
  EXPECT_EQ(table.numberOfRowsInSection(3), 0);
  // 27 rows give 3 per section, and the neighbouring section must not fold along.
  EXPECT_EQ(table.numberOfRowsInSection(2), 3);
  screen->segmentControl()->tapSegment(1);
  deliver(ranking(Quotation_MarketSortVC::kTimeBargainGroup, 27));
  // The folded state belongs to the section's number and not to the group, so new rows of another
  // group stay hidden too.
  EXPECT_EQ(table.numberOfRowsInSection(3), 0);
  EXPECT_EQ(table.numberOfRowsInSection(4), 3);
  // A second click on the same header unfolds the section.
  screen->headerClick(3);
  EXPECT_EQ(table.numberOfRowsInSection(3), 3);
}

TEST_F(MarketSortTest, RefreshesEveryThreeSecondsOnlyWhileShown) {
  auto clock = std::make_shared<platform::ManualClock>();
  screen = std::make_shared<Quotation_MarketSortVC>();
  // The clock has to be in place before the screen is shown, since that starts the refresh thread.
  // From then on time passes only when the test advances it.
  screen->setRefreshClock(clock);
  showScreen(screen);
  // The thread has to be asleep before the clock moves. Otherwise it could start its three seconds
  // after the advance and the refresh would not come.
  ASSERT_TRUE(clock->waitForSleepers(1));
  const std::size_t before = rankingsSent().size();
  screen->hideCircleIndicator();  // the first request's spinner, as a touch on the table ends it
  clock->advance(std::chrono::seconds(3));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return rankingsSent().size() == before + 1; }));
  EXPECT_FALSE(screen->isCircleIndicatorShown()) << "the timer asks without the spinner";
  // Sleeping again shows that the thread has finished this round and is waiting for the next.
  ASSERT_TRUE(clock->waitForSleepers(1));

  // Another screen on top: the thread ends and nothing more is asked.
  navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  testsupport::ui::settle();
  EXPECT_EQ(screen->askDataThread(), nullptr);
  // Nine seconds would be three more refreshes if the thread were still running.
  clock->advance(std::chrono::seconds(9));
  // The absence of a request cannot be waited for, so a short pump gives a stray one time to show
  // up before the count is compared.
  testsupport::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(rankingsSent().size(), before + 1);
}

TEST_F(MarketSortTest, TouchingTheRankingsEndsASpinnerLeftByAnUnansweredRequest) {
  open();
  ASSERT_TRUE(screen->isCircleIndicatorShown());
  ASSERT_TRUE(testsupport::ui::tap(screen->segmentControl())) << "the screen stays usable meanwhile";
  // No answer is delivered in this test, so only the touch can end the spinner.
  screen->marketSortTapRec()->simulateTap(QPointF(100, 300), screen->contentTableView()->contentView());
  EXPECT_FALSE(screen->isCircleIndicatorShown());
}

// Against the loopback quotation server: the demo market's rankings of both
// groups, and the notice while the quotation server is away.
TEST_F(MarketSortTest, ShowsTheLoopbackRankingsAndTheNoticeWhileTheServerIsAway) {
  using namespace std::chrono_literals;
  sim::QuotationServer server;
  server.start();
  Quotation_FeedSettings settings;
  settings.bufferMaxCount = 100000;
  settings.connectTimeout = 2s;
  settings.reconnectInterval = 20ms;
  // The silence limit is four heartbeats long and both are short, so a stopped server is noticed
  // well within the ten-second waits below.
  settings.heartbeatInterval = 100ms;
  settings.silenceLimit = 400ms;
  // The settings go in before the store is initialised and its thread started, so that the first
  // connection already uses them.
  store->setFeedSettings(settings);
  store->initDataWithIP(server.host(), server.port(), 80);
  store->initializeData();
  ASSERT_TRUE(store->startThread());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return store->isConnectSuccessful(); }, 10s));

  // With a clock that stands still, the rankings come only from opening the screen, from the
  // segment switch and from the one advance near the end.
  auto clock = std::make_shared<platform::ManualClock>();
  screen = std::make_shared<Quotation_MarketSortVC>();
  screen->setRefreshClock(clock);
  showScreen(screen);
  auto& table = *screen->contentTableView();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return table.numberOfRowsInSection(0) == 10; }, 10s))
      << "ten of the issue market's commodities per ranking";
  const auto* top = cellAt(0, 0);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->marketNameLabel()->text(), QStringLiteral("挂牌市场"));
  screenshot("market-sort-issue");

  screen->segmentControl()->tapSegment(1);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return table.numberOfRowsInSection(0) == 6; }, 10s))
      << "the order-book markets' six commodities (time bargain's and turn date's)";
  // Which of the two markets a row belongs to depends on the ranking, so either name is accepted
  // in each row.
  for (int row = 0; row < 6; ++row) {
    const QString name = cellAt(0, row)->marketNameLabel()->text();
    EXPECT_TRUE(name == QStringLiteral("中远期市场") || name == QStringLiteral("调期市场")) << name.toStdString();
  }
  screenshot("market-sort-timebargain");

  server.stop();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->isFeedNoticeShown(); }, 10s));
  screenshot("market-sort-interrupted");
  server.start();
  // The connection must be back before the clock is advanced, because the request sent by the
  // timer needs a server to answer it.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return store->isConnectSuccessful(); }, 10s));
  // The timer asks again; the answer takes the notice away.
  ASSERT_TRUE(clock->waitForSleepers(1));
  clock->advance(3s);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !screen->isFeedNoticeShown(); }, 10s));
  // The server is a local variable and ends with this body, before TearDown runs. The window and
  // then the store are therefore closed here first, so that neither outlives the server it talks
  // to.
  window.reset();
  testsupport::ui::settle();
  store->dispose();
  server.stop();
}

}  // namespace
