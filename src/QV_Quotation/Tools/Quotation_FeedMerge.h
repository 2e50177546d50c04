#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"

// Time series assembled from the feed's minute-data and bill answers. Each
// operation takes the cached series and the answer and returns the new
// series; the inputs are not changed, so the caller swaps the result in under
// the commodity entry's lock and readers holding the old vector keep a
// consistent one.
namespace Quotation_FeedMerge {

using Sections = std::vector<Quotation_TradeSection>;
using MinLine = std::vector<Quotation_MinLineData>;
using Bills = std::vector<Quotation_BillData>;
using Bars = std::vector<Quotation_KLineData>;

// A minute line never grows past this many points; a point placed beyond it
// (sections off the wire that span months) is dropped.
inline constexpr std::int64_t kMaxMinLinePoints = 7 * 24 * 3600;

// Minute data (type 6): each point goes to its index on the minute-line axis.
// A shorter list is padded with copies of its last point (an empty one starts
// with a point at the quote's previous settlement price and reserve count,
// zeros without a quote); a longer one is cut back to the index. The written
// point keeps its totalMoney, which minute data does not carry.
MinLine mergeMinData(const MinLine& current, const std::vector<Quotation_MinData>& points, const Sections& sections,
                     std::int32_t minlineInterval, const Quotation_Quote* quote);

// Bills merged by `num` into a new list ordered by `num`. A new bill whose
// num is already cached is dropped (the cached one stays).
Bills addBillData(const Bills& existing, const Bills& newBills);

// Minute points derived from new bills on an open minute chart. Nothing for
// an empty minute line; a bill before the last point stops the pass (it and
// the rest are ignored). Later bills pad with copies and rewrite the last
// point; averPrice takes the bill's balancePrice.
MinLine makeMinLineDataByBill(const MinLine& current, const Bills& newBills, const Sections& sections,
                              std::int32_t minlineInterval);

// Everything makeMin5KLineByBill needs besides the bars and bills.
struct Min5Context {
  Sections sections;
  std::int32_t marketDate = 0;  // the market's clock before these bills; 0 without a market record
  std::int32_t marketTime = 0;  // HHmmss
  float yesterBalancePrice = 0;  // the quote's; 0 without a quote
  std::optional<Quotation_BillData> lastBill;  // the last cached bill before the merge
  float unit = 1;  // the commodity property's unit; 1 without a property
};

// Five-minute bars moved with new bills on an open K-line chart: the gap up to
// the market's clock is filled first, then each bill with a price above 0
// updates the bar of its slot or starts a new one. Volume and turnover grow
// by the difference of the bills' running totals; the average is
// turnover / volume / unit (unchanged while the volume is 0).
Bars makeMin5KLineByBill(const Bars& min5KLine, const Bills& newBills, const Min5Context& context);

// The market's clock moved to the last bill when that bill is later.
struct MarketClock {
  std::int32_t date = 0;
  std::int32_t time = 0;
  friend bool operator==(const MarketClock&, const MarketClock&) = default;
};
MarketClock advanceMarketClock(MarketClock clock, const Bills& newBills);

}  // namespace Quotation_FeedMerge
