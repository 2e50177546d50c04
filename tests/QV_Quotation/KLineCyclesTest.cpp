// The bar lists of the K-line cycles: weeks, minute periods and their ends,
// today's day and month bars from the quote, and the five-minute fill, which
// stays out of the feed's cache.

#include <gtest/gtest.h>

#include "KLineFixture.h"
#include "QV_Quotation/Page/Quotation_KLineCycles.h"
#include "platform/ui/Canvas.h"

namespace kline_cycles = Quotation_KLineCycles;

namespace {

// Comparing the dates alone tells how bars were grouped, since a merged bar carries the date of
// its period's end.
std::vector<std::int64_t> kLineDatesOf(const kline_cycles::Bars& bars) {
  std::vector<std::int64_t> dates;
  for (const auto& bar : bars) dates.push_back(bar.date);
  return dates;
}

// Day bars of June 2024 (the 3rd is a Monday), open = day, close = day + 0.5.
kline_cycles::Bars juneDays(std::initializer_list<int> days) {
  kline_cycles::Bars bars;
  for (const int d : days) {
    // Volume is the day number and turnover ten times that, so turnover / volume is 10 for merged
    // weeks too. Open, close and high all differ, which shows the bar a merged field was taken
    // from.
    Quotation_KLineData bar = kLineBar(20240600 + d, static_cast<float>(d), d, d * 10.0);
    bar.closePrice = static_cast<float>(d) + 0.5f;
    bar.highPrice = static_cast<float>(d) + 1;
    bars.push_back(bar);
  }
  return bars;
}

// Two sessions, 09:30 to 11:30 and 13:00 to 15:00. Their opening minutes differ, which matters to
// hour periods, and the break between them holds times that lie in no section.
const kline_cycles::Sections kCycleSections = {{1, 20240105, 930, 20240105, 1130, 20240105, 1},
                                         {2, 20240105, 1300, 20240105, 1500, 20240105, 1}};

// A quote of 5 January 2024 at 10:30:00. All four prices are equal, so a test that needs a spread
// sets the high and low itself. Turnover has no unit factor: price 11 and volume 5 give 55.
Quotation_Quote cycleQuote(float price, std::int64_t volume) {
  Quotation_Quote quote;
  quote.tradeDate = 20240105;
  quote.tradeTime = 103000;
  quote.curPrice = quote.openPrice = quote.highPrice = quote.lowPrice = price;
  quote.balancePrice = price;
  quote.totalAmount = volume;
  quote.totalMoney = static_cast<double>(volume) * price;
  quote.reserveCount = 77;
  quote.yesterBalancePrice = price - 1;
  return quote;
}

}  // namespace

TEST(KLineCycles, WeeksEndWhenTheWeekdayStopsRisingOrAWeekLiesBetween) {
  struct Case {
    const char* name;
    std::initializer_list<int> days;
    std::vector<std::int64_t> weeks;
  };
  // The last two cases keep the two rules apart. From Tue 4 to Wed 12 the weekday rises, so the
  // gap of eight days must end the week; Thu 6 to Wed 12 is six days, so the falling weekday must.
  const Case cases[] = {
      {"Mon 3 to Fri 7, then Mon 10", {3, 4, 5, 7, 10}, {20240607, 20240610}},
      {"Tue 4 and Wed 12: more than seven days", {4, 12}, {20240604, 20240612}},
      {"Thu 6 and Wed 12: the weekday falls", {6, 12}, {20240606, 20240612}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kLineDatesOf(kline_cycles::makeWeek(juneDays(c.days), 1)), c.weeks);
  }

  // A unit of 2 sets the average price apart from plain turnover / volume: 190 / 19 / 2 = 5. The
  // 10th stands alone in the second week.
  const auto weeks = kline_cycles::makeWeek(juneDays({3, 4, 5, 7, 10}), 2);
  ASSERT_EQ(weeks.size(), 2u);
  EXPECT_EQ(weeks[0].openPrice, 3);      // the 3rd's open
  EXPECT_EQ(weeks[0].closePrice, 7.5f);  // the 7th's close
  EXPECT_EQ(weeks[0].highPrice, 8);
  EXPECT_EQ(weeks[0].totalAmount, 3 + 4 + 5 + 7);
  EXPECT_EQ(weeks[0].totalMoney, 190);
  EXPECT_FLOAT_EQ(weeks[0].balancePrice, 190.0f / 19 / 2);  // turnover / volume / unit
  EXPECT_EQ(weeks[1].openPrice, 10);
}

TEST(KLineCycles, MinutePeriodsEndOnTheirMultipleOrAtTheSectionsOpeningMinute) {
  // Stamps are yyyymmddhhmm and name a bar's end, so a bar lying exactly on a period's end, as
  // 09:45 by 15, belongs to that period and not to the next.
  struct Case {
    std::int64_t bar;
    std::int64_t minutes;
    std::int64_t end;
  };
  const Case cases[] = {
      {202401050935, 15, 202401050945}, {202401050945, 15, 202401050945}, {202401050950, 15, 202401051000},
      {202401050935, 30, 202401051000}, {202401051000, 30, 202401051000},
      {202401050935, 60, 202401051030},  // the section opened at 09:30
      {202401051030, 60, 202401051030}, {202401051035, 60, 202401051130},
      {202401051205, 60, 202401051300},  // in the break: whole hours
      {202401051300, 60, 202401051300},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kline_cycles::getCurrentDateTime(c.bar, c.minutes, kCycleSections), c.end) << c.bar << " by " << c.minutes;

  // 23:35 on New Year's Eve with no section holding it: midnight of the next year.
  EXPECT_EQ(kline_cycles::getCurrentDateTime(202312312335, 60, {}), 202401010000);
  // Rounding 23:50 up by 15 gives 24:00, which has to carry through day, month and year.
  EXPECT_EQ(kline_cycles::getCurrentDateTime(202312312350, 15, {}), 202401010000);

  kline_cycles::Bars bars;
  // The minute serves as the price, so open 35 and close 45 prove that the first period runs from
  // the 09:35 bar to the 09:45 bar. The 09:50 bar is alone in its period and still gets the
  // period's end, 10:00, as its date.
  for (const std::int64_t t : {202401050935, 202401050940, 202401050945, 202401050950})
    bars.push_back(kLineBar(t, static_cast<float>(t % 100), 2, 20));
  const auto quarter = kline_cycles::makeMinCycle(bars, 15, kCycleSections, 1);
  EXPECT_EQ(kLineDatesOf(quarter), (std::vector<std::int64_t>{202401050945, 202401051000}));
  EXPECT_EQ(quarter[0].openPrice, 35);
  EXPECT_EQ(quarter[0].closePrice, 45);
  EXPECT_EQ(quarter[0].totalAmount, 6);
  EXPECT_EQ(quarter[1].totalAmount, 2);
}

TEST(KLineCycles, TodaysDayBarComesFromAPricedQuote) {
  const kline_cycles::Sections market = {{1, 20240105, 900, 20240105, 1130, 20240105, 1}};
  kline_cycles::Bars stored = {kLineBar(20240104, 9), kLineBar(20240105, 10)};

  Quotation_Quote quiet = cycleQuote(11, 0);
  EXPECT_EQ(kline_cycles::makeTodayDayLine(stored, &quiet, market), stored) << "no deal yet: the stored bar stays";

  const Quotation_Quote traded = cycleQuote(11, 5);
  const auto withToday = kline_cycles::makeTodayDayLine(stored, &traded, market);
  ASSERT_EQ(withToday.size(), 2u);
  EXPECT_EQ(withToday.back().date, 20240105);
  EXPECT_EQ(withToday.back().closePrice, 11);
  EXPECT_EQ(withToday.back().totalAmount, 5);
  EXPECT_EQ(withToday.back().reserveCount, 77);

  // With no bar for the trade date the quote appends one, even at volume 0. A price of 0 or an
  // empty section list prevents that, and the bars come back as they were.
  const kline_cycles::Bars yesterday = {kLineBar(20240104, 9)};
  EXPECT_EQ(kline_cycles::makeTodayDayLine(yesterday, &quiet, market).size(), 2u) << "a new day gets its bar before a deal";
  const Quotation_Quote unpriced = cycleQuote(0, 0);
  EXPECT_EQ(kline_cycles::makeTodayDayLine(yesterday, &unpriced, market), yesterday);
  EXPECT_EQ(kline_cycles::makeTodayDayLine(yesterday, &traded, {}), yesterday) << "no trade sections";
}

TEST(KLineCycles, ThisMonthsBarTakesTheQuote) {
  Quotation_KLineData month = kLineBar(202401, 10, 100, 1000);
  month.highPrice = 12;
  const kline_cycles::Bars stored = {kLineBar(202312, 9), month};
  Quotation_Quote quote = cycleQuote(11, 50);
  quote.highPrice = 13;
  quote.lowPrice = 8;
  quote.totalMoney = 600;

  // The quote's day is added to the month's totals: 100 + 50 = 150 and 1000 + 600 = 1600. The
  // average is then 1600 / 150 / 10, about 1.07.
  const auto bars = kline_cycles::makeMonthLine(stored, &quote, 10);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[1].highPrice, 13);
  EXPECT_EQ(bars[1].lowPrice, 8);
  EXPECT_EQ(bars[1].closePrice, 11);
  EXPECT_EQ(bars[1].totalAmount, 150);
  EXPECT_EQ(bars[1].totalMoney, 1600);
  EXPECT_EQ(bars[1].balancePrice, static_cast<float>(1600.0 / 150 / 10));
  EXPECT_EQ(stored[1].totalAmount, 100) << "the cached bar is unchanged";

  // February no longer matches the last bar's month, 202401, so a third bar is appended.
  quote.tradeDate = 20240201;
  const auto next = kline_cycles::makeMonthLine(stored, &quote, 10);
  ASSERT_EQ(next.size(), 3u);
  EXPECT_EQ(next.back().date, 202402);
}

// A test edits the cached entry, paints, and then reads the list the painter built. An edit alone
// does not build it, so a paint has to come between the edit and the check.
class KLineCycleBuildTest : public KLineStoreTest {
 protected:
  void SetUp() override {
    KLineStoreTest::SetUp();
    painter = std::make_unique<Quotation_DrawKLine>(kKLineKey, &host);
  }
  void paint() {
    platform::ui::RecordingCanvas canvas;
    painter->paintWithContextRef(canvas, QRectF(0, 0, 375, 400));
  }
  // Declared before the painter, which holds its address: members are destroyed in reverse order,
  // so the host outlives the painter.
  KLineHostDouble host;
  std::unique_ptr<Quotation_DrawKLine> painter;
};

TEST_F(KLineCycleBuildTest, FiveMinuteFillStaysInTheChartsListAndTheCacheIsNotWritten) {
  host.cycle = kline_cycles::kMin5;
  const auto stored = listOf<Quotation_KLineData>({kLineBar(202401050905, 10), kLineBar(202401050910, 11)});
  editEntry([&](Quotation_CommodityData& d) {
    d.min5KLine = stored;
    Quotation_Quote quote = cycleQuote(11, 5);
    d.quote = std::make_shared<const Quotation_Quote>(quote);
  });
  paint();
  ASSERT_TRUE(painter->kData());
  // The quote's time sets the last bar. From 09:05 to 10:30 are 85 minutes, and 85 / 5 + 1 = 18
  // with both ends counted. Merged by three they make the 6 bars, 09:15 to 10:30, of the 15-minute
  // chart below.
  EXPECT_EQ(painter->kData()->size(), 18u) << "09:05 to 10:30";
  EXPECT_EQ(painter->kData()->back().date, 202401051030);
  EXPECT_EQ(painter->kData()->back().closePrice, 11) << "flat at the last close";
  EXPECT_EQ(entry()->min5KLine, stored) << "the cache keeps the feed's bars";

  // The 15-minute chart merges the filled list.
  EXPECT_TRUE(painter->changeCycle(kline_cycles::kMin15));
  paint();
  EXPECT_EQ(kLineDatesOf(*painter->kData()).back(), 202401051030);
  EXPECT_EQ(painter->kData()->size(), 6u);
}

TEST_F(KLineCycleBuildTest, MonthChartLeavesTheCachedMonthBarAlone) {
  host.cycle = kline_cycles::kMonth;
  Quotation_KLineData month = kLineBar(202401, 10, 100, 1000);
  month.highPrice = 12;
  editEntry([&](Quotation_CommodityData& d) {
    d.monthKLine = listOf<Quotation_KLineData>({month});
    Quotation_Quote quote = cycleQuote(11, 50);
    quote.highPrice = 13;
    quote.totalMoney = 600;
    d.quote = std::make_shared<const Quotation_Quote>(quote);
  });
  paint();
  ASSERT_EQ(painter->kData()->size(), 1u);
  EXPECT_EQ(painter->kData()->front().totalAmount, 150);
  // The quote must go into a copy. Added to the cached bar, its volume would count again at each
  // rebuild: 150, then 200.
  EXPECT_EQ(entry()->monthKLine->front(), month);
}

TEST_F(KLineCycleBuildTest, TheListIsBuiltOncePerDataChangeNotPerPaint) {
  editEntry([&](Quotation_CommodityData& d) { d.dayKLine = listOf(kLineDayBars(200)); });
  paint();
  ASSERT_EQ(painter->buildCount(), 1u);
  // Held for comparison: moving and zooming must leave this very list in place, not an equal copy.
  const auto built = painter->kData();

  painter->funcationView(nullptr, 3);  // one bar older
  paint();
  painter->funcationView(nullptr, 1);  // zoom in
  paint();
  EXPECT_EQ(painter->buildCount(), 1u);
  EXPECT_EQ(painter->kData(), built) << "the same list: the lines are not computed again";

  editEntry([&](Quotation_CommodityData& d) { d.quote = std::make_shared<const Quotation_Quote>(cycleQuote(300, 5)); });
  paint();
  EXPECT_EQ(painter->buildCount(), 2u) << "a new quote is new data";
  EXPECT_EQ(painter->kData()->size(), 201u) << "today's bar from the quote";
  // The indicators must move to the new list together with the painter, or they would draw 200
  // bars beside its 201.
  for (const auto& indicator : painter->indicators()) EXPECT_EQ(indicator->kData(), painter->kData());
}
