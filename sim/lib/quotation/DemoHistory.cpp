/*
 * Makes up older K-line bars for the demo commodities and stores them, packed, as numbered files.
 * The feed's own oldest bar is fetched first, since its open price and date are where the history
 * has to end; from there files are built backwards, from the highest number down to 1, each
 * starting from the oldest open of the one before. Day files and five-minute files draw on one
 * random sequence per commodity.
 */
#include "quotation/DemoHistory.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RequestVO.h"
#include "quotation/DemoMarket.h"
#include "quotation/HistoryFiles.h"

namespace sim::quotation {

namespace {

using DemoHistoryBars = std::vector<Quotation_KLineData>;

std::chrono::sys_days demoHistoryDays(std::int64_t yyyymmdd) {
  using namespace std::chrono;
  // The digits are split by division: 20240105 gives year 2024, month 1 and day 5.
  return sys_days{year{static_cast<int>(yyyymmdd / 10000)} / month{static_cast<unsigned>(yyyymmdd / 100 % 100)} /
                  day{static_cast<unsigned>(yyyymmdd % 100)}};
}

std::int64_t demoHistoryDate(std::chrono::sys_days days) {
  using namespace std::chrono;
  const year_month_day ymd{days};
  return static_cast<int>(ymd.year()) * 10000 + static_cast<int>(unsigned(ymd.month())) * 100 +
         static_cast<int>(unsigned(ymd.day()));
}

// The weekday before `yyyymmdd`.
std::int64_t previousTradingDay(std::int64_t yyyymmdd) {
  // From Monday 20240108 this goes to Sunday, then past the weekend (ISO days 7 and 6) to Friday
  // 20240105. Holidays count as trading days.
  auto day = demoHistoryDays(yyyymmdd) - std::chrono::days(1);
  while (std::chrono::weekday(day).iso_encoding() > 5) day -= std::chrono::days(1);
  return demoHistoryDate(day);
}

// The bars the feed answers for a commodity: kind 0 day bars, 5 five-minute bars.
DemoHistoryBars answeredBars(DemoMarket& market, const DemoCommodity& commodity, std::int32_t kind) {
  Quotation_KLineRequestVO request;
  request.commodityInfo = Quotation_CommodityInfo(commodity.marketID, commodity.commodityID);
  request.kLintType = kind;
  // A commodity the market does not know has no K-line answer and so no bars; the caller then
  // starts from the settlement price. A K-line request makes no deal, so asking leaves the world
  // as it was.
  for (auto& answer : market.answer(request))
    if (const auto* bars = dynamic_cast<const Quotation_KLineResponseVO*>(answer.get())) return bars->kLineDataArray;
  return {};
}

// `dates` (oldest first) as bars whose last close is `close`, walking back
// by up to `swing` of the price per bar.
DemoHistoryBars walkBack(const std::vector<std::int64_t>& dates, float close, float step, float swing,
                         std::mt19937& random) {
  DemoHistoryBars bars(dates.size());
  // Goes from the newest bar to the oldest, the open of one becoming the close of the bar before
  // it. With close 100, swing 0.01 and a centred draw of 500 the move is 0.5, so the bar opens at
  // 99.5 and the earlier one closes there.
  for (std::size_t i = dates.size(); i-- > 0;) {
    Quotation_KLineData& bar = bars[i];
    bar.date = dates[i];
    bar.closePrice = close;
    const auto move = static_cast<float>(static_cast<int>(random() % 2001) - 1000) / 1000.0f * swing * close;
    bar.openPrice = std::max(step, std::round((close - move) / step) * step);
    bar.highPrice = std::max(bar.openPrice, close) + step * static_cast<float>(random() % 5);
    bar.lowPrice = std::max(step, std::min(bar.openPrice, close) - step * static_cast<float>(random() % 5));
    bar.totalAmount = 100 + random() % 1000;
    bar.totalMoney = static_cast<double>(bar.totalAmount) * close;
    bar.balancePrice = (bar.openPrice + close) / 2;
    bar.reserveCount = 10000 + random() % 500;
    close = bar.openPrice;
  }
  return bars;
}

// The five-minute bar ends of a whole trading day over the demo sections.
std::vector<std::int64_t> fiveMinuteEnds(std::int64_t yyyymmdd) {
  // Bars are named by their end: 9:05 to 11:30 makes 30 and 13:35 to 15:00 makes 18. The first of
  // 20240105 is 202401050905.
  std::vector<std::int64_t> ends;
  for (const auto& [begin, end] : {std::pair{9 * 60, 11 * 60 + 30}, std::pair{13 * 60 + 30, 15 * 60}})
    for (int at = begin + 5; at <= end; at += 5) ends.push_back(yyyymmdd * 10000 + (at / 60) * 100 + at % 60);
  return ends;
}

}  // namespace

void installDemoHistory(HistoryFiles& files, DemoMarket& market) {
  for (const DemoMarketInfo& info : market.markets()) {
    for (const DemoCommodity& commodity : market.commodities(info.marketID)) {
      std::mt19937 random(static_cast<std::uint32_t>(
          std::hash<std::string>{}("history|" + commodity.marketID + "|" + commodity.commodityID)));
      const float step = commodity.minFloat > 0 ? commodity.minFloat : 0.01f;

      // Day files, newest (the highest number) first.
      const DemoHistoryBars days = answeredBars(market, commodity, 0);
      std::int64_t first = days.empty() ? market.tradeDate() : days.front().date;
      float close = days.empty() ? commodity.yesterBalancePrice : days.front().openPrice;
      for (int fileNo = DemoMarket::kDayHistoryFiles; fileNo >= 1; --fileNo) {
        std::vector<std::int64_t> dates(kDemoDayBarsPerFile);
        // Filled from the back, as `first` moves one trading day earlier at a time. It carries
        // over into the next file, so the dates run on without a gap.
        for (auto it = dates.rbegin(); it != dates.rend(); ++it) *it = first = previousTradingDay(first);
        const DemoHistoryBars bars = walkBack(dates, close, step, 0.01f, random);
        files.put(commodity.marketID, commodity.commodityID, "day", fileNo,
                  HistoryFiles::pack(bars, HistoryFiles::Packing::Zlib));
        close = bars.front().openPrice;
      }

      // Five-minute files: one earlier trading day each.
      const DemoHistoryBars minutes = answeredBars(market, commodity, 5);
      std::int64_t day = market.tradeDate();
      close = minutes.empty() ? commodity.yesterBalancePrice : minutes.front().openPrice;
      for (int fileNo = DemoMarket::kMin5HistoryFiles; fileNo >= 1; --fileNo) {
        // Stepped back before use, because the trade date's own bars come from the feed.
        day = previousTradingDay(day);
        const DemoHistoryBars bars = walkBack(fiveMinuteEnds(day), close, step, 0.002f, random);
        files.put(commodity.marketID, commodity.commodityID, "5min", fileNo,
                  HistoryFiles::pack(bars, HistoryFiles::Packing::Zlib));
        close = bars.front().openPrice;
      }
    }
  }
}

}  // namespace sim::quotation
