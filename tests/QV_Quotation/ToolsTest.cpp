/*
 * Checks the pure calculations behind a quotation chart: the trading-minute axis, five-minute
 * slots, number and time texts, and the merging of feed answers into minute lines, bill lists and
 * five-minute bars. Small builders make sections, bars, points and bills, by default on one fixed
 * day, and the tests share nothing but those builders and constants. Times travel as plain
 * integers, HHmm or HHmmss depending on the function, so 930 and 93000 are the same moment in two
 * forms. The merge functions take a cached list plus new data and return a new list, which the
 * tests compare position by position.
 */
#include <gtest/gtest.h>

#include "QV_Quotation/Tools/Quotation_CommonTools.h"
#include "QV_Quotation/Tools/Quotation_FeedMerge.h"

namespace {

using T = Quotation_CommonTools;
// Written as yyyyMMdd. The tests about other days use its neighbours 20240104 and 20240106.
constexpr std::int32_t kDay = 20240105;

// Times are HHmm integers without leading zeros, so 230 is 02:30. Both dates get the same day; a
// section that runs past midnight needs its endDate moved afterwards.
Quotation_TradeSection section(std::int32_t id, std::int32_t begin, std::int32_t end, std::int32_t day = kDay) {
  Quotation_TradeSection s;
  s.orderID = id;
  s.beginDate = day;
  s.beginTime = begin;
  s.endDate = day;
  s.endTime = end;
  return s;
}

// 09:00-11:30 and 13:30-15:00: 150 + 90 = 240 minutes.
const T::Sections kToolSections{section(1, 900, 1130), section(2, 1330, 1500)};

// The merge tests pass small numbers such as 1 to 4 as dates, because there the order alone
// matters; the gap test passes full yyyyMMddHHmm values.
Quotation_KLineData toolsBar(std::int64_t date, float close = 0) {
  Quotation_KLineData b;
  b.date = date;
  b.closePrice = close;
  return b;
}

std::vector<std::int64_t> datesOf(const T::Bars& bars) {
  std::vector<std::int64_t> dates;
  for (const auto& b : bars) dates.push_back(b.date);
  return dates;
}

TEST(ToolsAxis, MinuteIndexOfTimes) {
  // A minute is named by its end: 09:01 is index 0, 11:30 is 149 and 13:31 is 150. The opening
  // time 09:00 also counts as index 0. A time in the break or after the close stays on the last
  // minute before it, so 12:00 gives 149 and 16:00 gives 239, while a time before the first
  // section gives -1.
  const struct {
    std::int32_t hhmm;
    std::int64_t index;
  } cases[] = {{901, 0}, {900, 0}, {1130, 149}, {1200, 149}, {1331, 150}, {1500, 239}, {1600, 239}, {859, -1}};
  for (const auto& c : cases) EXPECT_EQ(T::GetIndexFromDate(kDay, c.hhmm, kToolSections), c.index) << c.hhmm;
  // Without sections the index is 0, not the -1 of a time before the opening.
  EXPECT_EQ(T::GetIndexFromDate(kDay, 1000, {}), 0);
  EXPECT_EQ(T::GetTotalMinute(kToolSections), 240);
  EXPECT_EQ(T::GetTotalMinute({}), 0);
}

TEST(ToolsAxis, TimeOfMinuteIndex) {
  // The reverse of the index lookup: index 30 is the minute ending 09:31. The axis has 240
  // minutes, so 239 is the last valid index and 240 gives -1.
  const struct {
    std::int64_t index;
    std::int32_t hhmm;
  } cases[] = {{0, 901}, {30, 931}, {149, 1130}, {150, 1331}, {239, 1500}, {240, -1}};
  for (const auto& c : cases) EXPECT_EQ(T::GetTimeFromIndex(c.index, kToolSections), c.hhmm) << c.index;
  EXPECT_EQ(T::GetTimeFromTimeIndex(3, {}), 0);
  EXPECT_EQ(T::GetDateTimeFromIndex(150, kToolSections), 202401051331);
  // Past the axis (and without sections) the date is now.
  for (const T::Sections& sections : {kToolSections, T::Sections{}}) {
    // Reading the clock on both sides of the call keeps the check valid when the minute changes in
    // between.
    const std::int64_t before = T::CurrentDateTime();
    const std::int64_t past = T::GetDateTimeFromIndex(240, sections);
    EXPECT_GE(past, before);
    EXPECT_LE(past, T::CurrentDateTime());
  }
  EXPECT_GT(T::CurrentDateTime(), 202400000000) << "yyyyMMddHHmm";
}

TEST(ToolsAxis, SectionsAcrossMidnightCountWholeMinutes) {
  // A night session 21:00 to 02:30 the next day, then 09:00-10:00.
  Quotation_TradeSection night = section(1, 2100, 230);
  // section() puts both ends on one day, which would let this session end before it begins.
  night.endDate = 20240106;
  const T::Sections sections{night, section(2, 900, 1000, 20240106)};
  // 21:00 to midnight is 180 minutes and midnight to 02:30 another 150, which makes 330.
  EXPECT_EQ(T::GetTotalMinute(sections), 330 + 60);
  EXPECT_EQ(T::GetIndexFromDate(20240106, 1, sections), 180);  // 00:01 is the 181st minute
  EXPECT_EQ(T::GetTimeFromIndex(329, sections), 230);
  // Index 179 is the 180th minute and ends exactly at midnight, so it already carries the next
  // day's date with time 0000.
  EXPECT_EQ(T::GetDateTimeFromIndex(179, sections), 202401060000);
}

TEST(ToolsAxis, MinuteLinePointsAndTheirTimes) {
  // Interval 30: two points per minute.
  const struct {
    // A point covers the time up to and including its end: 09:00:40 and 09:01:00 both belong to
    // point 1, and 09:01:10 opens point 2. The morning has 150 * 2 = 300 points, so 11:30:00 is
    // point 299 and 13:30:10 is point 300. Before the opening the result is 0, unlike the minute
    // index with its -1.
    std::int32_t hhmmss;
    std::int64_t point;
  } cases[] = {{90020, 0}, {90040, 1}, {90100, 1}, {90110, 2}, {85900, 0}, {113000, 299}, {133010, 300}};
  for (const auto& c : cases)
    EXPECT_EQ(T::GetMinLineIndexFromDate(kDay, c.hhmmss, kToolSections, 30), c.point) << c.hhmmss;
  // A point's time is its end, so point 0 reads 09:00:30 and not 09:00:00.
  EXPECT_EQ(T::GetTimeFromMinLineIndex(0, kToolSections, 30), 90030);
  EXPECT_EQ(T::GetTimeFromMinLineIndex(1, kToolSections, 30), 90100);
  EXPECT_EQ(T::GetTimeFromMinLineIndex(300, kToolSections, 30), 133030);
  // Interval 0 never divides: every time is point 0.
  EXPECT_EQ(T::GetMinLineIndexFromDate(kDay, 100000, kToolSections, 0), 0);
  // With interval 0 even point 5 gets the end of the first minute.
  EXPECT_EQ(T::GetTimeFromMinLineIndex(5, kToolSections, 0), 90100);
  EXPECT_EQ(T::GetMinLineIndexFromDate(kDay, 100000, {}, 60), 0);
}

TEST(ToolsAxis, TradeSectionsOfACommodity) {
  Quotation_CommodityProperty property;
  // The numbers refer to the sections' orderID. The result follows this order and not the
  // market's, and section 3 is left out because it isn't listed.
  property.tradeSecNoArray = {2, 1};
  const T::Sections market{section(1, 900, 1130), section(2, 1330, 1500), section(3, 2100, 2300)};
  const auto range = T::GetTimeRange(market, &property);
  ASSERT_EQ(range.size(), 2u);
  EXPECT_EQ(range[0].orderID, 2);
  EXPECT_EQ(range[1].orderID, 1);
  EXPECT_TRUE(T::GetTimeRange(market, nullptr).empty());
  EXPECT_TRUE(T::GetTimeRange({}, &property).empty());
}

TEST(ToolsFiveMinute, SlotEnds) {
  // Unlike the minute axis, a time exactly on a boundary belongs to the slot that starts there:
  // 09:35:00 gives 09:40:00. The last slot of the day ends at 240000 and does not wrap to 0.
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {93120, 93500}, {93500, 94000}, {90500, 91000}, {90459, 90500}, {235800, 240000}, {0, 500}};
  for (const auto& [time, end] : cases) EXPECT_EQ(T::GetCurrent5MinTime(time), end) << time;
}

TEST(ToolsFiveMinute, MergeKeepsDateOrderAndNewBarsWin) {
  // New bars are the first argument, cached ones the second. Date 3 occurs in both, and the new
  // close of 33 replaces the cached 3 without adding a second bar.
  const T::Bars merged = T::CopyKLineData({toolsBar(3, 33), toolsBar(4, 44)}, {toolsBar(1), toolsBar(2), toolsBar(3, 3)});
  EXPECT_EQ(datesOf(merged), (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(merged[2].closePrice, 33);
  EXPECT_EQ(datesOf(T::CopyKLineData({toolsBar(5)}, {toolsBar(1), toolsBar(2)})), (std::vector<std::int64_t>{1, 2, 5}));
  // The cached dates 2 and 3 lie between the new ones, so simply appending one list to the other
  // would break the order.
  EXPECT_EQ(datesOf(T::CopyKLineData({toolsBar(1), toolsBar(4)}, {toolsBar(2), toolsBar(3)})), (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(datesOf(T::CopyKLineData({}, {toolsBar(2)})), (std::vector<std::int64_t>{2}));
  EXPECT_EQ(datesOf(T::CopyKLineData({toolsBar(2)}, {})), (std::vector<std::int64_t>{2}));
}

TEST(ToolsFiveMinute, GapBarsUpToTheMarketClock) {
  Quotation_KLineData last = toolsBar(202401050910, 10.5f);
  last.balancePrice = 10.2f;
  last.reserveCount = 7;
  // The clock at 09:23:10 lies in the slot ending 09:25: the slots ending
  // 09:15 and 09:20 are missing, and the current one.
  const auto gap = T::AddMin5KLineToCurTime(kToolSections, {last}, kDay, 92310, 9.f);
  EXPECT_EQ(datesOf(gap), (std::vector<std::int64_t>{202401050915, 202401050920, 202401050925}));
  // Each gap bar is flat at the last close of 10.5 with no volume, and carries the settlement
  // price and open interest on. The 9.f passed in stays unused because the last bar is from the
  // same day.
  for (const auto& b : gap) {
    EXPECT_EQ(b.openPrice, 10.5f);
    EXPECT_EQ(b.closePrice, 10.5f);
    EXPECT_EQ(b.balancePrice, 10.2f);
    EXPECT_EQ(b.reserveCount, 7);
    EXPECT_EQ(b.totalAmount, 0);
  }
  // A toolsBar of the day before the first section: the axis starts over with the
  // previous settlement price.
  const auto fresh = T::AddMin5KLineToCurTime(kToolSections, {toolsBar(202401041500, 10)}, kDay, 90700, 9.f);
  // 09:07:00 lies in the slot ending 09:10, so the slots ending 09:05 and 09:10 are made. They use
  // 9 and not the old bar's close of 10.
  ASSERT_EQ(fresh.size(), 2u);
  EXPECT_EQ(fresh[0].date, 202401050905);
  EXPECT_EQ(fresh[0].closePrice, 9.f);
  EXPECT_EQ(fresh[1].closePrice, 9.f);
  // The last bar already is the one of the current slot, so there is nothing to add. With no bar
  // at all there is nothing to continue from.
  EXPECT_TRUE(T::AddMin5KLineToCurTime(kToolSections, {toolsBar(202401050925)}, kDay, 92310, 9.f).empty());
  EXPECT_TRUE(T::AddMin5KLineToCurTime(kToolSections, {}, kDay, 92310, 9.f).empty());
}

TEST(ToolsNumbers, ShortLabels) {
  // 万 stands for 10^4 and 亿 for 10^8: 12345 / 10000 = 1.2345 is shown as 1.23万. Whole results
  // below 10^12 drop their decimals, as in 500万, but 2.00万亿 keeps them. Negative values are never
  // shortened here, however large.
  const std::pair<float, const char*> cases[] = {
      {12345.0f, "1.23万"},   {9999.5f, "9999.50"},    {250000000.0f, "2.50亿"}, {9999.0f, "9999"},
      {-5.25f, "-5.25"},      {-123456.0f, "-123456"}, {5000000.0f, "500万"},    {50000000000.0f, "500亿"},
      {2e12f, "2.00万亿"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(T::numberShortDisplay(value), text) << value;
  // Volumes have no 万 step: 99999999 is written in full. 123456789012 / 10^8 = 1234.57 is rounded
  // to 1235亿, and zero gives an empty text.
  const std::pair<std::int64_t, const char*> volumes[] = {
      {0, ""}, {99999999, "99999999"}, {123456789, "1.23亿"}, {123456789012, "1235亿"}, {2000000000000, "2.00万亿"}};
  for (const auto& [value, text] : volumes) EXPECT_EQ(T::numberShortDisplayForCurVol(value), text) << value;
  EXPECT_EQ(T::StringWithDouble(1.005, 1), "1.0");
  EXPECT_EQ(T::StringWithDouble(2.5, 3), "2.500");
}

TEST(ToolsNumbers, TimeTexts) {
  EXPECT_EQ(T::GetTimeStrWithHHmmss(93120), "09:31:20");
  EXPECT_EQ(T::GetTimeStrWithHHmm(931), "09:31");
  EXPECT_EQ(T::GetTimeStrWithHHmm(5), "00:05");
  // Separators drop out and the digits join into one number, so the leading zero of 09 is lost. A
  // text that starts with a letter gives 0, even with a digit after it.
  EXPECT_EQ(T::TimeStringToInt("09:31:20"), 93120);
  EXPECT_EQ(T::TimeStringToInt("2024-01-05"), 20240105);
  EXPECT_EQ(T::TimeStringToInt("x9"), 0);
}

// ---- minute line and bills ----

namespace M = Quotation_FeedMerge;

// The average is one below the price, so a test can tell whether a merged point took both fields
// from the feed.
Quotation_MinData minData(std::int32_t hhmmss, float price) {
  Quotation_MinData p;
  p.tradeDate = kDay;
  p.tradeTime = hhmmss;
  p.curPrice = price;
  p.averPrice = price - 1;
  p.totalAmount = 10;
  p.reserveCount = 3;
  return p;
}

// The turnover is settable because minute data has none, which shows where a merged point got it
// from.
Quotation_MinLineData linePoint(std::int32_t hhmmss, float price, double money = 0) {
  Quotation_MinLineData p;
  p.tradeDate = kDay;
  p.time = hhmmss;
  p.curPrice = price;
  p.totalMoney = money;
  return p;
}

// Amount and money are running totals, not the size of one bill; a bill's own share is the
// difference from the bill before it.
Quotation_BillData bill(std::int32_t num, std::int32_t hhmmss = 90100, float price = 10, std::int64_t amount = 0,
                        double money = 0) {
  Quotation_BillData b;
  b.num = num;
  b.tradeDate = kDay;
  b.tradeTime = hhmmss;
  b.curPrice = price;
  b.totalAmount = amount;
  b.totalMoney = money;
  return b;
}

TEST(FeedMinuteLine, FillerPointsRepeatTheLastCachedPoint) {
  // Interval 60: one point per minute. Cached points 0..2; the answer's first
  // point is at 5 (09:06), three positions past the last cached one.
  const M::MinLine cached{linePoint(90100, 1, 11), linePoint(90200, 2, 22), linePoint(90300, 3, 33)};
  const M::MinLine line = M::mergeMinData(cached, {minData(90600, 6), minData(90700, 7)}, kToolSections, 60, nullptr);
  ASSERT_EQ(line.size(), 7u);
  // Fillers keep the copied time 09:03 too, so a point's position and not its time tells which
  // minute it stands for.
  for (std::size_t i : {3u, 4u}) {
    EXPECT_EQ(line[i].curPrice, 3);
    EXPECT_EQ(line[i].time, 90300);
    EXPECT_EQ(line[i].totalMoney, 33);
  }
  EXPECT_EQ(line[5].curPrice, 6);
  EXPECT_EQ(line[5].averPrice, 5);
  EXPECT_EQ(line[5].totalMoney, 33) << "minute data carries no turnover: the point keeps its own";
  EXPECT_EQ(line[6].curPrice, 7);
  EXPECT_EQ(cached.size(), 3u) << "the cached list is not changed";
}

TEST(FeedMinuteLine, EmptyCacheStartsAtThePreviousSettlement) {
  Quotation_Quote quote;
  quote.yesterBalancePrice = 9.5f;
  quote.reserveCount = 42;
  // 09:03 is point 2, so points 0 and 1 have no cached point to copy and are built from the quote.
  const M::MinLine line = M::mergeMinData({}, {minData(90300, 10)}, kToolSections, 60, &quote);
  ASSERT_EQ(line.size(), 3u);
  for (std::size_t i : {0u, 1u}) {
    EXPECT_EQ(line[i].curPrice, 9.5f);
    EXPECT_EQ(line[i].averPrice, 9.5f);
    EXPECT_EQ(line[i].reserveCount, 42);
  }
  EXPECT_EQ(line[2].curPrice, 10);
  const M::MinLine bare = M::mergeMinData({}, {minData(90300, 10)}, kToolSections, 60, nullptr);
  EXPECT_EQ(bare[0].curPrice, 0);
  EXPECT_EQ(bare[0].reserveCount, 0);
}

TEST(FeedMinuteLine, AnEarlierPointCutsTheLineBack) {
  const M::MinLine cached{linePoint(90100, 1), linePoint(90200, 2), linePoint(90300, 3), linePoint(90400, 4)};
  // 09:02 is point 1. It replaces the cached point there, and the cached points 2 and 3 after it
  // are dropped.
  const M::MinLine line = M::mergeMinData(cached, {minData(90200, 20)}, kToolSections, 60, nullptr);
  ASSERT_EQ(line.size(), 2u);
  EXPECT_EQ(line[1].curPrice, 20);
  EXPECT_EQ(M::mergeMinData(cached, {}, kToolSections, 60, nullptr).size(), 4u);
}

TEST(FeedMinuteLine, PointsFromBills) {
  EXPECT_TRUE(M::makeMinLineDataByBill({}, {bill(1)}, kToolSections, 60).empty()) << "no line, nothing built";
  const M::MinLine cached{linePoint(90100, 1), linePoint(90200, 2)};
  Quotation_BillData late = bill(5, 90400, 14, 100, 1400);
  late.balancePrice = 13.5f;
  // The bills fall on points 1 and 3. Point 2 is filled after point 1 was rewritten, hence its
  // price of 12 and not the cached 2. The bill's balancePrice becomes the point's average.
  const M::MinLine line = M::makeMinLineDataByBill(cached, {bill(4, 90200, 12), late}, kToolSections, 60);
  ASSERT_EQ(line.size(), 4u);
  EXPECT_EQ(line[1].curPrice, 12) << "a bill of the last point rewrites it";
  EXPECT_EQ(line[2].curPrice, 12) << "fillers copy the point before";
  EXPECT_EQ(line[3].curPrice, 14);
  EXPECT_EQ(line[3].averPrice, 13.5f);
  EXPECT_EQ(line[3].totalMoney, 1400);
  // A bill before the last point stops the pass.
  const M::MinLine stopped = M::makeMinLineDataByBill(cached, {bill(6, 90100, 99), bill(7, 90500, 98)}, kToolSections, 60);
  // Bill 7 at 09:05 would have lengthened the line; an unchanged size shows that the pass ends at
  // bill 6 instead of skipping it.
  EXPECT_EQ(stopped.size(), 2u);
  EXPECT_EQ(stopped[0].curPrice, 1);
}

TEST(FeedBills, MergeByNumber) {
  const auto nums = [](const M::Bills& bills) {
    std::vector<std::int32_t> out;
    for (const auto& b : bills) out.push_back(b.num);
    return out;
  };
  const auto make = [](std::initializer_list<std::int32_t> list) {
    M::Bills out;
    for (auto n : list) out.push_back(bill(n));
    return out;
  };
  const struct {
    std::initializer_list<std::int32_t> cached, incoming, merged;
  } cases[] = {
      {{1, 2, 3, 5}, {4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {{1, 2, 3, 5}, {4, 6, 7}, {1, 2, 3, 4, 5, 6, 7}},  // 6 is new although it follows 5
      {{}, {1, 2}, {1, 2}},
      {{1, 2}, {}, {1, 2}},
      {{3, 4}, {1, 2}, {1, 2, 3, 4}},
      {{1, 2, 3}, {2, 3}, {1, 2, 3}},
      {{1, 5}, {7, 6, 6}, {1, 5, 6, 7}},
  };
  // Incoming bills may be unsorted and repeated: 7, 6, 6 after 1, 5 gives 1, 5, 6, 7. Missing
  // numbers such as 2 to 4 are not filled.
  for (const auto& c : cases) EXPECT_EQ(nums(M::addBillData(make(c.cached), make(c.incoming))), std::vector<std::int32_t>(c.merged));
  // A repeated number keeps the cached bill.
  M::Bills cached{bill(2, 90100, 10)};
  EXPECT_EQ(M::addBillData(cached, {bill(2, 90100, 99)})[0].curPrice, 10);
}

TEST(FeedBills, FiveMinuteBarFromTwoBills) {
  M::Min5Context context;
  context.sections = kToolSections;
  context.marketDate = kDay;
  context.marketTime = 90100;
  // The bill before the new ones supplies the totals to subtract from. Its price of 10 does not
  // become the bar's open.
  context.lastBill = bill(1, 90050, 10, 100, 1000);
  context.unit = 10;
  // The amounts are 110 - 100 = 10 and 130 - 110 = 20, the money 105 + 190 = 295. Bill 4 has price
  // 0 and is ignored, so its totals of 999 and 9999 don't enter the bar.
  const M::Bars bars = M::makeMin5KLineByBill(
      {}, {bill(2, 90110, 10.5f, 110, 1105), bill(3, 90230, 9.5f, 130, 1295), bill(4, 90240, 0, 999, 9999)}, context);
  ASSERT_EQ(bars.size(), 1u);
  const auto& b = bars[0];
  EXPECT_EQ(b.date, 202401050905);
  EXPECT_EQ(b.openPrice, 10.5f);
  EXPECT_EQ(b.highPrice, 10.5f);
  EXPECT_EQ(b.lowPrice, 9.5f);
  EXPECT_EQ(b.closePrice, 9.5f);
  EXPECT_EQ(b.totalAmount, 30) << "the running totals' differences, 10 then 20";
  EXPECT_DOUBLE_EQ(b.totalMoney, 295);
  EXPECT_FLOAT_EQ(b.balancePrice, static_cast<float>(295.0 / 30 / 10));

  // A bill of the next slot starts a new toolsBar after the cached ones.
  const M::Bars next = M::makeMin5KLineByBill(bars, {bill(5, 90500, 11, 140, 1405)}, [&] {
    M::Min5Context c = context;
    c.marketTime = 90240;
    c.lastBill = bill(3, 90230, 9.5f, 130, 1295);
    return c;
  }());
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next[1].date, 202401050910);
  EXPECT_EQ(next[1].totalAmount, 10);
  EXPECT_EQ(bars.size(), 1u) << "the input is not changed";
}

TEST(FeedBills, MarketClockFollowsTheLastBill) {
  // A later day wins although its time of day is earlier. Within one day the clock doesn't run
  // backwards: a bill at 09:01 leaves 09:30 as it is.
  EXPECT_EQ(M::advanceMarketClock({20240104, 150000}, {bill(1, 90100)}), (M::MarketClock{kDay, 90100}));
  EXPECT_EQ(M::advanceMarketClock({kDay, 90000}, {bill(1, 90100)}), (M::MarketClock{kDay, 90100}));
  EXPECT_EQ(M::advanceMarketClock({kDay, 93000}, {bill(1, 90100)}), (M::MarketClock{kDay, 93000}));
  EXPECT_EQ(M::advanceMarketClock({kDay, 93000}, {}), (M::MarketClock{kDay, 93000}));
}

}  // namespace
