// The rankings (join, texts, "more", the full page's modes) and the
// advertisements (random order, picture addresses, what a tap opens and
// counts).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MainPageFixture.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageAdvertisementVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageChartsVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageRankings.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageTop5RankListVC.h"
#include "support/Artifacts.h"

namespace {

using mainpagetest::MainPageFixture;
using namespace std::chrono_literals;
namespace ui = testsupport::ui;

// Fills the fields a ranking row needs and lets the tests vary market, increase and the
// newsIncrease flag. The default "Y" lets the increase show as a percentage; "N" makes it print
// "--" whatever the increase is.
Orvane_ChartsIssueResponseRecVO issueRow(const char* market, const char* increase, const char* noChange = "Y") {
  Orvane_ChartsIssueResponseRecVO row;
  row.marketID = market;
  row.increase = increase;
  row.newsIncrease = noChange;
  row.tradeMoney = "1000";
  row.commodyID = "600001";
  return row;
}

// The logo is built from the ID, so two markets made with the same ID share a logo and differ in
// name alone. A test that has duplicates must therefore look at the name to see which one was
// joined.
Orvane_MarketResponseRecVO rankedMarketRow(const char* id, const char* name) {
  Orvane_MarketResponseRecVO market;
  market.marketID = id;
  market.marketName = name;
  market.logo = std::string("/images/") + id + ".png";
  return market;
}

TEST(MainPageRankings, RowsOfUnknownMarketsAreDropped) {
  // Market 1 is listed twice on purpose: the join has to settle on one of the two, and the name
  // tells which.
  const std::vector<Orvane_MarketResponseRecVO> markets = {rankedMarketRow("1", "甲"), rankedMarketRow("2", "乙"),
                                                           rankedMarketRow("1", "甲之二")};
  // The result follows the order of the ranking rows, not that of the market list: rows 2, 9, 1
  // give 乙 and 甲, and row 9 falls out without leaving a gap.
  const auto items = mainpage::processDataWithIssueArray(
      {issueRow("2", "0"), issueRow("9", "0"), issueRow("1", "0")}, markets);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].marketName, "乙");
  EXPECT_EQ(items[1].marketName, "甲") << "the first market of the ID";
  EXPECT_EQ(items[1].logo, "/images/1.png");
  // A joined item carries one kind of row. The issue join fills chartsIssue and leaves
  // chartsTimebarigain unset, which lets the full page's test tell the two lists apart.
  EXPECT_TRUE(items[0].chartsIssue && !items[0].chartsTimebarigain);

  // The join for orders follows the same rule, so a single row of an unknown market gives an empty
  // list, not an item without a name.
  Orvane_ChartsTimebargainResponseRecVO order;
  order.marketID = "9";
  EXPECT_TRUE(mainpage::processDataWithOrdersArray({order}, markets).empty());
}

TEST(MainPageRankings, ChangesShowWithTheirColours) {
  const QColor red(233, 47, 48), green(9, 132, 6), black(Qt::black);
  // The two views format the same change differently, so each case holds a text for the top five
  // and one for the full page, but a single colour.
  struct Case {
    const char* increase;
    const char* noChange;
    const char* top5;
    const char* full;
    QColor colour;
  };
  // The increase is a fraction: 0.0123 becomes 1.23%. For -0.05 the top five prints "-5%" and the
  // full page "-5.00%", while zero keeps its decimals in both. In the last case the flag "N" wins
  // over the 0.3, so neither the number nor the red appears.
  for (const Case& c : {Case{"0.0123", "Y", "1.23%", "1.23%", red}, Case{"-0.05", "Y", "-5%", "-5.00%", green},
                        Case{"0", "Y", "0.00%", "0.00%", black}, Case{"0.3", "N", "--", "--", black}}) {
    const auto row = issueRow("1", c.increase, c.noChange);
    EXPECT_EQ(mainpage::top5Change(row).text, c.top5) << c.increase;
    EXPECT_EQ(mainpage::top5Change(row).colour, c.colour) << c.increase;
    EXPECT_EQ(mainpage::chartsChange(row).text, c.full) << c.increase;
    EXPECT_EQ(mainpage::chartsChange(row).colour, c.colour) << c.increase;
  }
  // Large numbers are shortened by 亿 (10^8) or 万 (10^4): 123456789 / 10^8 gives 1.23 and 45800 /
  // 10^4 gives 4.58. A missing value prints as "0", not as an empty text.
  EXPECT_EQ(mainpage::shortNumber(std::string("123456789")), "1.23亿");
  EXPECT_EQ(mainpage::shortNumber(std::string("45800.00")), "4.58万");
  EXPECT_EQ(mainpage::shortNumber(std::nullopt), "0");
}

TEST(MainPageAdvertisements, ASeededShuffleIsAPermutation) {
  // Zero and one are the edge cases. The sources below compute bound - 1, which for a bound of 0
  // would wrap round to the largest size_t.
  for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{10}}) {
    auto engine = std::make_shared<std::mt19937>(42);
    // The engine is held through a shared pointer, so copies of this source go on drawing from one
    // sequence, and the lambda can advance it without being mutable.
    const mainpage::RandomSource seeded = [engine](std::size_t bound) {
      return std::uniform_int_distribution<std::size_t>(0, bound - 1)(*engine);
    };
    auto order = mainpage::shuffledPositions(count, seeded);
    // Sorting undoes the shuffle. If the result then equals 0 to count - 1, no position was lost
    // or drawn twice.
    std::sort(order.begin(), order.end());
    std::vector<std::size_t> all(count);
    for (std::size_t i = 0; i < count; ++i) all[i] = i;
    EXPECT_EQ(order, all) << count;
  }
  // Two fixed sources make the outcome predictable: taking the first remaining position keeps the
  // order, taking the last reverses it. The banner test below relies on the second.
  const auto first = [](std::size_t) { return std::size_t{0}; };
  const auto last = [](std::size_t bound) { return bound - 1; };
  EXPECT_EQ(mainpage::shuffledPositions(4, first), (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(mainpage::shuffledPositions(4, last), (std::vector<std::size_t>{3, 2, 1, 0}));
  const auto outOfRange = [](std::size_t) { return std::size_t{99}; };
  EXPECT_EQ(mainpage::shuffledPositions(3, outOfRange).size(), 3u) << "a bad source never loops";
}

// Stands in for the screen that owns the banner. The count serves both ways: one test waits for it
// to reach 1, the other checks that it stays 0.
class BannerDelegateCounter final : public Framework_MainPageAdvertisementVCDelegate {
 public:
  void MainPageAdvertisementVCReloadVeiw() override { ++reloads; }
  int reloads = 0;
};

class RankingsAndBannerTest : public MainPageFixture {};

TEST_F(RankingsAndBannerTest, TheBannerShowsTheAdvertisementsInTheDrawnOrderAndCountsTaps) {
  QWidget host;
  host.resize(375, 120);
  auto* banner = new Framework_MainPageAdvertisementVC(&host);
  BannerDelegateCounter delegate;
  banner->setDelegate(&delegate);
  // Has to be set before viewDidLoadView, which starts the request whose answer is put in the
  // drawn order. The checks below count on 303 coming first and 301 last.
  banner->setRandomSource([](std::size_t bound) { return bound - 1; });  // the reverse of the server's order
  banner->viewDidLoadView();
  // The advertisements arrive asynchronously, and the delegate is told once they are in place, so
  // adArray may be read only after this wait.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return delegate.reloads == 1; }));
  EXPECT_EQ(server.requestsNamed("getad")[0].element("TYPE"), "3");
  EXPECT_EQ(server.requestsNamed("getad")[0].element("PINSCODE"), "PINS-demo");
  ASSERT_EQ(banner->adArray().size(), 3u);
  EXPECT_EQ(banner->adArray()[0].adID, "303");
  EXPECT_EQ(banner->adArray()[2].adID, "301");
  // The picture path ends in a line break on the wire; the address does not.
  EXPECT_EQ(banner->imageUrlArray()[2], store->tarlo_detailURL().value_or("") + "ad/main/301.png");
  ASSERT_NE(banner->scroller(), nullptr);
  EXPECT_TRUE(banner->scroller()->scollerFlag());

  // Position 1 is "tel:": nothing opens, the tap is counted.
  banner->EScrollerViewDidClicked(1);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return asked("adstat") == 1; }));
  EXPECT_TRUE(openedOutside.empty());
  EXPECT_EQ(server.requestsNamed("adstat")[0].element("ADID"), "303");
  EXPECT_EQ(server.requestsNamed("adstat")[0].element("NOTE"), "");
  // Tap positions run one ahead of adArray, because position 0 is a copy: position 3 is
  // adArray()[2], advertisement 301. With three advertisements the copy at the other end is
  // position 4.
  banner->EScrollerViewDidClicked(3);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return asked("adstat") == 2; }));
  ASSERT_EQ(openedOutside.size(), 1u);
  EXPECT_EQ(openedOutside[0].toString().toStdString(), server.url("/ad/main/301.html"));
  // The copies at either end open nothing and count nothing.
  banner->EScrollerViewDidClicked(0);
  banner->EScrollerViewDidClicked(4);
  // A request that must not happen gives nothing to wait for, so the test leaves time for a stray
  // one to arrive before it counts.
  testsupport::pumpFor(200ms);
  EXPECT_EQ(asked("adstat"), 2u);
  banner->stopScroller();
}

TEST_F(RankingsAndBannerTest, AnEmptyListLeavesTheBannerWithoutCarouselAndUntold) {
  news().script("getad", {sim::Envelope::ok("getad").field("JSON", "[]").reply()});
  QWidget host;
  auto* banner = new Framework_MainPageAdvertisementVC(&host);
  BannerDelegateCounter delegate;
  banner->setDelegate(&delegate);
  banner->viewDidLoadView();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return asked("getad") == 1; }));
  // The wait above ends when the server has the request, not when the banner has the reply. This
  // pause lets the empty list be handled before the test checks that nothing came of it.
  testsupport::pumpFor(300ms);
  EXPECT_EQ(delegate.reloads, 0);
  EXPECT_EQ(banner->scroller(), nullptr);
}

TEST_F(RankingsAndBannerTest, TheTopFiveShowsMoreOnlyAtFive) {
  auto top5 = std::make_shared<Framework_MainPageTop5RankListVC>();
  show(top5);
  const auto source = mainpage::Framework_RankingSource::of(*store);
  auto issue = Framework_MainPageTop5RankListVC::queryIssueData(source);
  // The query returns an optional, so it must be tested before the list is read.
  ASSERT_TRUE(issue);
  ASSERT_EQ(issue->size(), 5u);
  top5->installIssueList(*issue);
  // Five rows get a sixth item for "more". After pop_back there are four rows, and the grid shows
  // just those four.
  EXPECT_EQ(top5->issueGrid()->numberOfItemsInSection(0), 6);
  issue->pop_back();
  top5->installIssueList(*issue);
  EXPECT_EQ(top5->issueGrid()->numberOfItemsInSection(0), 4);
  // The cast gives null if there is no such cell or it is of another type, hence the assertion
  // before its labels are read.
  auto* first = dynamic_cast<Framework_Top5RankListCell*>(top5->issueGrid()->cellForItemAtIndexPath({0, 0}));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->tradingVolume()->text(), "1.23亿");
  EXPECT_FALSE(first->topRankImage()->image().isNull()) << "a medal";

  // A full ranking holds the unknown market's row no more.
  const auto all = mainpage::queryRanking(source, mainpage::kIssueMode, "-1");
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 5u);
  // back() picks the latest tzprank request, the one queryRanking has just sent with its "-1".
  EXPECT_EQ(server.requestsNamed("tzprank").back().element("N"), "-1");

  // Dragging back from the order page selects the issue page below W.
  top5->OrdersBtnClick();
  EXPECT_FALSE(top5->isIssue());
  // One point short of the page width is already enough to switch; the scroll does not have to
  // pass the middle of the page.
  top5->pagesScrolled(top5->pagesView()->width() - 1);
  EXPECT_TRUE(top5->isIssue());
}

TEST_F(RankingsAndBannerTest, TheFullPageKeepsEachModesListApart) {
  auto charts = std::make_shared<Framework_MainPageChartsVC>();
  // The mode is set before the page is shown, because it decides the segment selected at the start
  // and the list asked for first. Mode "4" is segment 1 and mode "1" is segment 0.
  charts->setTradeModeID("4");
  show(charts);
  EXPECT_EQ(charts->segmentControl()->selectedSegmentIndex(), 1);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return charts->dataArray_4().size() == 5; }));
  EXPECT_EQ(server.requestsNamed("ddrank")[0].element("N"), "-1");
  EXPECT_EQ(server.requestsNamed("getad")[0].element("TYPE"), "4");
  ASSERT_NE(charts->ecscroller(), nullptr);

  // The issue reply comes late; meanwhile the user goes back to orders.
  sim::RecordedRequest issueAsked;
  // The request is made up by hand so that the demo server can compute its usual tzprank answer,
  // which is then scripted with a delay of 600 ms.
  issueAsked.kind = sim::RecordedRequest::Kind::Xml;
  issueAsked.name = "tzprank";
  issueAsked.elements = {{"N", "-1"}};
  rankings().script("tzprank", {rankings().answer(issueAsked).after(600ms)});
  charts->segmentControl()->tapSegment(0);
  EXPECT_EQ(charts->tradeID(), "1");
  charts->segmentControl()->tapSegment(1);
  EXPECT_EQ(charts->tradeID(), "4");
  // Waits for the late issue list and for the second ddrank request, which shows that going back
  // to orders asks the server again.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return charts->dataArray_1().size() == 5 && asked("ddrank") == 2; }));
  testsupport::pumpFor(200ms);
  // The issue reply arrives while orders are selected. It has to land in dataArray_1 and leave
  // dataArray_4 alone, so each list is checked for rows of its own kind.
  for (const auto& item : charts->dataArray_4()) EXPECT_TRUE(item.chartsTimebarigain && !item.chartsIssue);
  for (const auto& item : charts->dataArray_1()) EXPECT_TRUE(item.chartsIssue && !item.chartsTimebarigain);
  EXPECT_EQ(charts->chartsTableView()->numberOfRowsInSection(0), static_cast<int>(charts->dataArray_4().size()));
  testsupport::saveScreenshot(window->widget(), "full-rankings-orders.png");
}

}  // namespace
