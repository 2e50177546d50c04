#pragma once

// The bar lists of the K-line chart's seven cycles, built from the feed's
// cached day, month and five-minute bars and the live quote:
//
//   1 day        day bars, today's bar from the quote
//   2 week       day bars (with today's) merged into weeks
//   3 month      month bars, this month's bar moved by the quote
//   4 5 minutes  five-minute bars, filled with flat bars up to the market clock
//   5, 6, 7      five-minute bars (filled) merged into 15-, 30-, 60-minute bars
//
// Every function is pure: it takes the cached lists and returns a new list,
// so the cache is never written (the filler bars of the five-minute chart
// live only in the chart's own list). Dates are the feed's packed integers:
// day and week bars yyyyMMdd, month bars yyyyMM, minute bars yyyyMMddHHmm.
//
// Merged bars: the open of the first member, the close, average price and
// open interest of the last, the extreme high and low, volume and turnover
// summed; a finished merged bar with volume gets the average price
// turnover / volume / unit (unit 1 without a usable contract unit).

#include <cstdint>
#include <optional>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"

namespace Quotation_KLineCycles {

using Bars = std::vector<Quotation_KLineData>;
using Sections = std::vector<Quotation_TradeSection>;

// Cycle numbers of the K-line page.
enum Cycle : std::uint64_t {
  kDay = 1, kWeek = 2, kMonth = 3, kMin5 = 4, kMin15 = 5, kMin30 = 6, kMin60 = 7
};

// The day bars with today's bar: nothing added without a quote priced at
// 0.001 or more or without trade sections. Today is the trade date of the
// market's first section; a stored bar of today is replaced only once the
// quote shows volume, a stored bar after today leaves the list as it is.
Bars makeTodayDayLine(const Bars& dayKLine, const Quotation_Quote* quote, const Sections& marketSections);

// The month bars with this month's (the quote's trade date) moved by the
// quote: a stored bar of this month takes the quote's extremes, close, open
// interest and adds its volume and turnover (when the quote has volume); a
// new month gets a bar from the quote. Nothing without a priced quote.
Bars makeMonthLine(const Bars& monthKLine, const Quotation_Quote* quote, float unit);

// The five-minute bars with flat bars filling the slots between the last
// stored bar and the market clock (date yyyyMMdd, time HHmmss) over the
// commodity's sections; unfilled without a quote or stored bars.
Bars makeToday5MinLine(const Bars& min5KLine, const Quotation_Quote* quote, std::int32_t marketDate,
                       std::int32_t marketTime, const Sections& commoditySections);

// Day bars merged into weeks: a day belongs to the open week while its
// weekday rises (Sunday lowest) and it lies at most seven days after the
// week's latest day. A week is dated by its last day.
Bars makeWeek(const Bars& dayBars, float unit);

// Five-minute bars merged into periods of `minutes` (15, 30 or 60), each
// dated by its end (getCurrentDateTime).
Bars makeMinCycle(const Bars& min5Bars, std::int64_t minutes, const Sections& commoditySections, float unit);

// yyyyMMddHHmm of the end of the period of `minutes` that holds the
// five-minute bar ending at `yyyyMMddHHmm`. Below 60 minutes the time is
// rounded up to a multiple of the period. From 60 minutes hourly periods end
// at the minute at which the holding section opened (10:30 and 11:30 for a
// section from 09:30; whole hours without a holding section). A period end
// of 24:xx is carried into the next day.
std::int64_t getCurrentDateTime(std::int64_t yyyyMMddHHmm, std::int64_t minutes, const Sections& commoditySections);

// Days since 1970-01-01 of a yyyyMMdd date; none for anything that is no date.
std::optional<std::int64_t> daysOfDate(std::int64_t yyyyMMdd);

}  // namespace Quotation_KLineCycles
