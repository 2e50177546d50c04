/*
 * Merges feed answers into copies of the cached minute line, bill list and five-minute bars, and
 * moves the market clock forward. Minute data and bills both find their place on the minute line
 * through the same index lookup and the same pad-or-cut helper. Bills also drive the bars, where
 * running totals are turned into per-bar amounts, so bills have to come in trading order. An empty
 * bill list leaves its target unchanged.
 */
#include "QV_Quotation/Tools/Quotation_FeedMerge.h"

#include <algorithm>

#include "QV_Quotation/Tools/Quotation_CommonTools.h"

namespace Quotation_FeedMerge {

namespace {

// Pads `line` with copies of its last point (or `first` when empty) up to
// index + 1 points, or cuts it back to index + 1 points.
void placeAt(MinLine& line, std::int64_t index, const Quotation_MinLineData& first) {
  // Index 5 needs 6 points: a line of 3 gains three copies of its last point, while a line of 9
  // loses its last three.
  const auto size = static_cast<std::size_t>(index) + 1;
  if (line.size() > size) {
    line.resize(size);
  } else if (line.size() < size) {
    const Quotation_MinLineData filler = line.empty() ? first : line.back();
    line.resize(size, filler);
  }
}

}  // namespace

MinLine mergeMinData(const MinLine& current, const std::vector<Quotation_MinData>& points, const Sections& sections,
                     std::int32_t minlineInterval, const Quotation_Quote* quote) {
  MinLine line = current;
  Quotation_MinLineData first;
  if (quote != nullptr) {
    first.curPrice = quote->yesterBalancePrice;
    first.averPrice = quote->yesterBalancePrice;
    first.reserveCount = quote->reserveCount;
  }
  for (const auto& p : points) {
    const std::int64_t n =
        Quotation_CommonTools::GetMinLineIndexFromDate(p.tradeDate, p.tradeTime, sections, minlineInterval);
    // Skipped before placeAt, so an index far out on the axis cannot make the line allocate that
    // many points.
    if (n >= kMaxMinLinePoints) continue;
    placeAt(line, n, first);
    auto& point = line[static_cast<std::size_t>(n)];
    point.tradeDate = p.tradeDate;
    point.time = p.tradeTime;
    point.curPrice = p.curPrice;
    point.totalAmount = p.totalAmount;
    point.reserveCount = p.reserveCount;
    point.averPrice = p.averPrice;
  }
  return line;
}

// Walks both lists side by side in one pass, which relies on `existing` being ordered by num
// already. Cached 1, 3, 5 with new 2, 3, 3, 6 gives 1, 2, 3, 5, 6. The incoming list is sorted
// only when needed, and stably, so the first of several new bills with one num is the one kept.
Bills addBillData(const Bills& existing, const Bills& newBills) {
  if (newBills.empty()) return existing;
  const auto byNum = [](const Quotation_BillData& a, const Quotation_BillData& b) { return a.num < b.num; };
  const Bills* incoming = &newBills;
  Bills sorted;
  if (!std::is_sorted(newBills.begin(), newBills.end(), byNum)) {
    sorted = newBills;
    std::stable_sort(sorted.begin(), sorted.end(), byNum);
    incoming = &sorted;
  }
  Bills result;
  result.reserve(existing.size() + incoming->size());
  auto e = existing.begin();
  for (const auto& bill : *incoming) {
    while (e != existing.end() && e->num < bill.num) result.push_back(*e++);
    const bool cached = e != existing.end() && e->num == bill.num;
    const bool repeated = !result.empty() && result.back().num == bill.num;
    if (!cached && !repeated) result.push_back(bill);
  }
  result.insert(result.end(), e, existing.end());
  return result;
}

MinLine makeMinLineDataByBill(const MinLine& current, const Bills& newBills, const Sections& sections,
                              std::int32_t minlineInterval) {
  if (current.empty()) return current;
  MinLine line = current;
  for (const auto& bill : newBills) {
    const std::int64_t n =
        Quotation_CommonTools::GetMinLineIndexFromDate(bill.tradeDate, bill.tradeTime, sections, minlineInterval);
    const auto last = static_cast<std::int64_t>(line.size()) - 1;
    // Equal to `last` is let through, so further bills of the same slot overwrite its point. Since
    // n is never below `last` here, placeAt only lengthens the line and back() is the point at n.
    if (n < last || n >= kMaxMinLinePoints) break;
    placeAt(line, n, line.back());
    auto& point = line.back();
    point.tradeDate = bill.tradeDate;
    point.time = bill.tradeTime;
    point.curPrice = bill.curPrice;
    point.totalAmount = bill.totalAmount;
    point.totalMoney = bill.totalMoney;
    point.reserveCount = bill.reserveCount;
    point.averPrice = bill.balancePrice;
  }
  return line;
}

Bars makeMin5KLineByBill(const Bars& min5KLine, const Bills& newBills, const Min5Context& context) {
  if (newBills.empty()) return min5KLine;
  Bars bars = min5KLine;
  const Bars gap = Quotation_CommonTools::AddMin5KLineToCurTime(context.sections, bars, context.marketDate,
                                                                context.marketTime, context.yesterBalancePrice);
  if (!gap.empty()) bars = Quotation_CommonTools::CopyKLineData(gap, bars);

  // Bills carry running totals, so a bar grows by differences: after a last bill at 100, bills at
  // 130 and 150 add 30 and 20. Without a last bill the first one counts in full.
  std::int64_t prevAmount = context.lastBill ? context.lastBill->totalAmount : 0;
  double prevMoney = context.lastBill ? context.lastBill->totalMoney : 0;
  const double unit = context.unit > 0 ? context.unit : 1.0;

  for (const auto& bill : newBills) {
    // A skipped bill does not move prevAmount or prevMoney, so its share goes to the next priced
    // bill.
    if (!(bill.curPrice > 0)) continue;
    // Date and HHmm in one number, with the seconds divided away: 20240105 and 93500 give
    // 202401050935, which needs 64 bits.
    const std::int64_t barDate = static_cast<std::int64_t>(bill.tradeDate) * 10000 +
                                 Quotation_CommonTools::GetCurrent5MinTime(bill.tradeTime) / 100;
    // A bill whose slot lies before the last bar also lands in that bar, so bars are never
    // inserted out of order.
    if (!bars.empty() && bars.back().date >= barDate) {
      auto& b = bars.back();
      b.highPrice = std::max(b.highPrice, bill.curPrice);
      b.lowPrice = std::min(b.lowPrice, bill.curPrice);
      b.closePrice = bill.curPrice;
    } else {
      Quotation_KLineData b;
      b.date = barDate;
      b.openPrice = b.highPrice = b.lowPrice = b.closePrice = bill.curPrice;
      bars.push_back(b);
    }
    auto& b = bars.back();
    b.reserveCount = bill.reserveCount;
    b.totalAmount += bill.totalAmount - prevAmount;
    b.totalMoney += bill.totalMoney - prevMoney;
    prevAmount = bill.totalAmount;
    prevMoney = bill.totalMoney;
    if (b.totalAmount != 0)
      b.balancePrice = static_cast<float>(b.totalMoney / static_cast<double>(b.totalAmount) / unit);
  }
  return bars;
}

// Looks at the last bill alone and never moves the clock back. The time may drop when the date
// advances: from 20240105 150000 to 20240108 93000.
MarketClock advanceMarketClock(MarketClock clock, const Bills& newBills) {
  if (newBills.empty()) return clock;
  const auto& last = newBills.back();
  if (clock.date < last.tradeDate) {
    clock.date = last.tradeDate;
    clock.time = last.tradeTime;
  } else if (clock.date == last.tradeDate && clock.time < last.tradeTime) {
    clock.time = last.tradeTime;
  }
  return clock;
}

}  // namespace Quotation_FeedMerge
