/*
 * Derives the chart's bar lists from cached bars and the live quote, changing only copies. The day
 * and month functions work the quote into the last bar or append a new one. The two merging
 * functions walk their input once with a single open bar, which takes members until the next week
 * or period begins and is then finished and pushed. All of this relies on bars in ascending date
 * order, since only the last or the open bar is compared.
 */
#include "QV_Quotation/Page/Quotation_KLineCycles.h"

#include <chrono>

#include "QV_Quotation/Tools/Quotation_CommonTools.h"

namespace Quotation_KLineCycles {

namespace {

constexpr std::int64_t kCycleMinutesPerDay = 24 * 60;

// The average price of a finished merged bar.
void finishMergedBar(Quotation_KLineData& bar, float unit) {
  if (bar.totalAmount <= 0) return;  // no volume: the last member's average stays
  // A unit of zero or less counts as 1, which also keeps the division defined. A turnover of
  // 600000 over a volume of 20 with unit 10 gives 3000.
  const double perUnit = unit > 0 ? static_cast<double>(unit) : 1.0;
  bar.balancePrice = static_cast<float>(bar.totalMoney / static_cast<double>(bar.totalAmount) / perUnit);
}

// A member joins an open merged bar: its date (when `takeDate`), extremes,
// close, average, open interest, volume and turnover.
void mergeMember(Quotation_KLineData& open, const Quotation_KLineData& member, bool takeDate) {
  // Weeks move their date on to the newest member, while minute periods keep the end computed when
  // the bar was opened. The open price is left alone because it belongs to the first member.
  if (takeDate) open.date = member.date;
  if (member.highPrice > open.highPrice) open.highPrice = member.highPrice;
  if (member.lowPrice < open.lowPrice) open.lowPrice = member.lowPrice;
  open.closePrice = member.closePrice;
  open.balancePrice = member.balancePrice;
  open.reserveCount = member.reserveCount;
  open.totalAmount += member.totalAmount;
  open.totalMoney += member.totalMoney;
}

// Today's bar as the quote shows it, dated `date`.
Quotation_KLineData barOfQuote(const Quotation_Quote& quote, std::int64_t date) {
  Quotation_KLineData bar;
  bar.date = date;
  bar.openPrice = quote.openPrice;
  bar.highPrice = quote.highPrice;
  bar.lowPrice = quote.lowPrice;
  bar.closePrice = quote.curPrice;
  bar.balancePrice = quote.balancePrice;
  bar.totalAmount = quote.totalAmount;
  bar.totalMoney = quote.totalMoney;
  bar.reserveCount = quote.reserveCount;
  return bar;
}

// A negative price counts as unpriced too.
bool isPriced(const Quotation_Quote* quote) { return quote && quote->curPrice >= 0.001f; }

// 0 Sunday to 6 Saturday.
unsigned weekdayOfDays(std::int64_t days) {
  using namespace std::chrono;
  return weekday(sys_days(std::chrono::days(days))).c_encoding();
}

}  // namespace

std::optional<std::int64_t> daysOfDate(std::int64_t yyyyMMdd) {
  using namespace std::chrono;
  // A yyyyMM date such as 202405 falls below this range and gives none. Within it, impossible
  // months and days, such as 20240230, are caught by ok().
  if (yyyyMMdd < 10000101 || yyyyMMdd > 99991231) return std::nullopt;
  const year_month_day date{year(static_cast<int>(yyyyMMdd / 10000)),
                            month(static_cast<unsigned>(yyyyMMdd / 100 % 100)),
                            day(static_cast<unsigned>(yyyyMMdd % 100))};
  if (!date.ok()) return std::nullopt;
  return sys_days(date).time_since_epoch().count();
}

Bars makeTodayDayLine(const Bars& dayKLine, const Quotation_Quote* quote, const Sections& marketSections) {
  Bars bars = dayKLine;
  if (!isPriced(quote) || marketSections.empty()) return bars;
  const std::int64_t today = marketSections.front().tradeDate;
  if (!dayKLine.empty()) {
    const std::int64_t last = dayKLine.back().date;
    if (last > today) return bars;
    if (last == today) {
      if (quote->totalAmount < 1) return bars;  // the stored bar stays until the first deal
      // Taking the stored bar out lets the push below replace it, so today does not appear twice.
      bars.pop_back();
    }
  }
  bars.push_back(barOfQuote(*quote, today));
  return bars;
}

Bars makeMonthLine(const Bars& monthKLine, const Quotation_Quote* quote, float unit) {
  Bars bars = monthKLine;
  if (!isPriced(quote)) return bars;
  // 20240517 becomes 202405, the form in which month bars are dated.
  const std::int64_t month = quote->tradeDate / 100;
  if (!monthKLine.empty()) {
    const std::int64_t last = monthKLine.back().date;
    if (month < last) return bars;
    if (month == last) {
      // The quote's volume and turnover are added to the stored month, so the input has to be the
      // cached list and not an earlier result, or today would be counted twice. The average is
      // then worked out again from the new sums.
      if (quote->totalAmount >= 1) {
        Quotation_KLineData& bar = bars.back();
        if (quote->highPrice > bar.highPrice) bar.highPrice = quote->highPrice;
        if (quote->lowPrice < bar.lowPrice) bar.lowPrice = quote->lowPrice;
        bar.closePrice = quote->curPrice;
        bar.totalAmount += quote->totalAmount;
        bar.totalMoney += quote->totalMoney;
        bar.reserveCount = quote->reserveCount;
        finishMergedBar(bar, unit);
      }
      return bars;
    }
  }
  bars.push_back(barOfQuote(*quote, month));
  return bars;
}

Bars makeToday5MinLine(const Bars& min5KLine, const Quotation_Quote* quote, std::int32_t marketDate,
                       std::int32_t marketTime, const Sections& commoditySections) {
  // Without stored bars there is no last slot to fill from, and without a quote no previous
  // settlement to pass on.
  if (!quote || min5KLine.empty()) return min5KLine;
  const Bars gap = Quotation_CommonTools::AddMin5KLineToCurTime(commoditySections, min5KLine, marketDate, marketTime,
                                                                quote->yesterBalancePrice);
  if (gap.empty()) return min5KLine;
  return Quotation_CommonTools::CopyKLineData(gap, min5KLine);
}

Bars makeWeek(const Bars& dayBars, float unit) {
  Bars weeks;
  std::optional<Quotation_KLineData> open;
  std::optional<std::int64_t> openDays;  // of the open week's latest day
  for (const Quotation_KLineData& day : dayBars) {
    const std::optional<std::int64_t> days = daysOfDate(day.date);
    // Monday after Friday does not rise, so a new week opens. Tuesday following a Monday eight
    // days earlier does rise, and the seven-day limit separates them. A bar whose date is invalid
    // joins nothing and nothing joins it, so it comes out as a week of its own.
    if (open && openDays && days && weekdayOfDays(*openDays) < weekdayOfDays(*days) && *days <= *openDays + 7) {
      mergeMember(*open, day, true);
      openDays = days;
      continue;
    }
    if (open) {
      finishMergedBar(*open, unit);
      weeks.push_back(*open);
    }
    open = day;
    openDays = days;
  }
  // The loop pushes a bar only when its successor starts, so the last one is still open here.
  if (open) {
    finishMergedBar(*open, unit);
    weeks.push_back(*open);
  }
  return weeks;
}

Bars makeMinCycle(const Bars& min5Bars, std::int64_t minutes, const Sections& commoditySections, float unit) {
  Bars merged;
  std::optional<Quotation_KLineData> open;
  std::int64_t key = -1;
  for (const Quotation_KLineData& bar : min5Bars) {
    const std::int64_t end = getCurrentDateTime(bar.date, minutes, commoditySections);
    // Members are recognised by their common period end, and only neighbours are compared: bars
    // out of order would yield several merged bars with the same date.
    if (open && end == key) {
      mergeMember(*open, bar, false);
      continue;
    }
    if (open) {
      finishMergedBar(*open, unit);
      merged.push_back(*open);
    }
    open = bar;
    open->date = end;
    key = end;
  }
  if (open) {
    finishMergedBar(*open, unit);
    merged.push_back(*open);
  }
  return merged;
}

std::int64_t getCurrentDateTime(std::int64_t yyyyMMddHHmm, std::int64_t minutes, const Sections& commoditySections) {
  const std::int64_t hhmm = yyyyMMddHHmm % 10000;
  const std::int64_t day = yyyyMMddHHmm / 10000;
  const std::int64_t mm = hhmm % 100;
  std::int64_t total = (hhmm / 100) * 60;
  if (minutes >= 60) {
    std::int64_t opening = 0;  // the minute of the hour at which the holding section opened
    for (const Quotation_TradeSection& section : commoditySections) {
      // Both ends count, so a bar ending exactly at the section's close still belongs to it.
      if (section.beginTime <= hhmm && hhmm <= section.endTime) {
        opening = section.beginTime % 100;
        break;
      }
    }
    // For a section from 09:30, the bar of 09:35 gives 540 + 30 + 60 = 630, which is 10:30. The
    // bar of 10:30 gives 600 + 30 and stays in that period, and 10:35 moves on to 11:30.
    total += opening + (opening < mm ? minutes : 0);
  } else if (minutes > 0) {
    // With a period of 15, minute 35 has a rest of 5 and becomes 35 - 5 + 15 = 45, while minute 45
    // has no rest and stays.
    const std::int64_t rest = mm % minutes;
    total += mm - rest + (rest > 0 ? minutes : 0);
  } else {
    total += mm;
  }
  if (total >= kCycleMinutesPerDay && total < kCycleMinutesPerDay + 60) {
    // 24:xx is xx minutes past midnight of the next day.
    const std::int64_t midnight = Quotation_CommonTools::MinutesOf(static_cast<std::int32_t>(day), 0);
    // Counting in minutes carries the date over month ends: 23:50 on 20240531 with a period of 15
    // gives a total of 1440 and so 202406010000.
    return Quotation_CommonTools::DateTimeOfMinutes(midnight + total);
  }
  return day * 10000 + (total / 60) * 100 + total % 60;
}

}  // namespace Quotation_KLineCycles
