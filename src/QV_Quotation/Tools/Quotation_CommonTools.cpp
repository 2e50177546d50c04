/*
 * Turns packed decimal dates and times into positions on an axis of trading minutes and back,
 * fills and merges five-minute bars, and builds number labels. Axis work runs on civil minutes:
 * MinutesOf produces them for a time and for both ends of a section, and locate with
 * DateTimeOfMinutes leads back to packed form. The second-level and five-minute operations build
 * on GetIndexFromDate and its inverses, so the numbering of minutes must change in both directions
 * together. Nothing is kept between calls, and only CurrentDateTime reads the clock.
 */
#include "QV_Quotation/Tools/Quotation_CommonTools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

#include "platform/foundation/NumberText.h"

namespace {

constexpr std::int64_t kMinutesPerDay = 24 * 60;

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the end of its year and needs no special
  // case. For 1970-01-01 this gives year 1969, era 4, doy 306 and doe 135080; 4 * 146097 + 135080
  // - 719468 is 0.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil, with the results in y, m and d. Day 0 becomes era 4, doe 135080, yoe
// 369 and doy 306, hence mp 10: January 1st, and the last line moves the March-based 1969 on to
// 1970.
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2 ? 1 : 0;
}

std::int64_t sectionBegin(const Quotation_TradeSection& s) {
  return Quotation_CommonTools::MinutesOf(s.beginDate, s.beginTime);
}
std::int64_t sectionEnd(const Quotation_TradeSection& s) {
  return Quotation_CommonTools::MinutesOf(s.endDate, s.endTime);
}
std::int64_t sectionLength(const Quotation_TradeSection& s) { return sectionEnd(s) - sectionBegin(s); }

// HHmm of the minute after `hhmm` when `seconds` is not 0, else `hhmm`.
std::int32_t minuteCeil(std::int32_t hhmmss) {
  const std::int32_t ss = hhmmss % 100;
  const std::int32_t hhmm = hhmmss / 100;
  if (ss == 0) return hhmm;
  const std::int32_t next = (hhmm / 100) * 60 + hhmm % 100 + 1;
  // The modulo wraps midnight: 235930 gives 0, not 2400, while 90030 gives 901.
  return ((next / 60) * 100 + next % 60) % 2400;
}

// Pads on the left but never cuts, so a value with more digits than width keeps them all.
std::string padded(std::int32_t value, std::size_t width) {
  std::string text = platform::numtext::integerText(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

std::string fixed(double value, int precision) {
  // The longest finite double has 309 digits before the point; with a sign, the point and the 17
  // decimals StringWithDouble allows at most, it still fits.
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  if (ec != std::errc()) return platform::numtext::shortestText(value);
  return std::string(buffer, end);
}

}  // namespace

std::int64_t Quotation_CommonTools::MinutesOf(std::int32_t yyyyMMdd, std::int32_t hhmm) {
  const std::int64_t year = yyyyMMdd / 10000;
  const auto month = static_cast<unsigned>(std::clamp(yyyyMMdd / 100 % 100, 1, 12));
  const auto day = static_cast<unsigned>(std::clamp(yyyyMMdd % 100, 1, 31));
  // The time is simply added, so 2400 lands on 00:00 of the next day and a section may end either
  // way. Likewise day 31 of a 30-day month runs on into the 1st of the next.
  return daysFromCivil(year, month, day) * kMinutesPerDay + (hhmm / 100) * 60 + hhmm % 100;
}

std::int64_t Quotation_CommonTools::DateTimeOfMinutes(std::int64_t minutes) {
  std::int64_t days = minutes / kMinutesPerDay;
  std::int64_t rest = minutes % kMinutesPerDay;
  // Division truncates toward zero, so a count before 1970 leaves a negative rest. Minute -1
  // becomes day -1 with rest 1439, which is 196912312359.
  if (rest < 0) {
    rest += kMinutesPerDay;
    --days;
  }
  std::int64_t y = 0;
  unsigned m = 0;
  unsigned d = 0;
  civilFromDays(days, y, m, d);
  return ((y * 10000 + m * 100 + d) * 10000) + (rest / 60) * 100 + rest % 60;
}

std::string Quotation_CommonTools::GetTimeStrWithHHmmss(std::int32_t hhmmss) {
  // Times lose their leading zeros as integers: 90500 must become "090500" before it is cut into
  // "09:05:00".
  const std::string t = padded(hhmmss, 6);
  return t.substr(0, 2) + ":" + t.substr(2, 2) + ":" + t.substr(4, 2);
}

std::string Quotation_CommonTools::GetTimeStrWithHHmm(std::int32_t hhmm) {
  const std::string t = padded(hhmm, 4);
  return t.substr(0, 2) + ":" + t.substr(2, 2);
}

std::int64_t Quotation_CommonTools::TimeStringToInt(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  for (char c : text)
    if (c != ':' && c != '-') digits.push_back(c);
  return platform::numtext::longLongValue(digits);
}

std::int64_t Quotation_CommonTools::GetIndexFromDate(std::int32_t date, std::int32_t hhmm, const Sections& sections) {
  if (sections.empty()) return 0;
  const std::int64_t t = MinutesOf(date, hhmm);
  // Starts at -1 because a time names the minute that ends at it. With sections 09:00-10:15 and
  // 10:30-11:30, 09:01 gives 0, 10:15 gives 74, 10:20 in the break also 74, and 10:31 gives 75.
  // The sections must be in time order, since the walk stops at the first one that begins after t.
  std::int64_t index = -1;
  for (const auto& s : sections) {
    const std::int64_t begin = sectionBegin(s);
    const std::int64_t end = sectionEnd(s);
    if (t < begin) return index;
    if (t > end) {
      index += end - begin;
      continue;
    }
    // The opening time itself would give -1 in the first section; it is counted as minute 0.
    return std::max<std::int64_t>(0, index + (t - begin));
  }
  return std::max<std::int64_t>(0, index);
}

namespace {
// Section and minutes into it of the end of minute `index`; false past the axis.
bool locate(std::int64_t index, const Quotation_CommonTools::Sections& sections, std::int64_t& minute) {
  // Index 0 ends one minute after the opening, hence the + 1. The comparison below is strict so
  // that the last minute of a section stays in it: with a first section of 75 minutes, index 74
  // gives its end at 10:15 and not the 10:30 opening of the next.
  std::int64_t a = index + 1;
  for (const auto& s : sections) {
    const std::int64_t d = sectionLength(s);
    if (d < a) {
      a -= d;
      continue;
    }
    minute = sectionBegin(s) + a;
    return true;
  }
  return false;
}
}  // namespace

std::int32_t Quotation_CommonTools::GetTimeFromIndex(std::int64_t index, const Sections& sections) {
  std::int64_t minute = 0;
  if (!locate(index, sections, minute)) return -1;
  return static_cast<std::int32_t>(DateTimeOfMinutes(minute) % 10000);
}

std::int64_t Quotation_CommonTools::GetDateTimeFromIndex(std::int64_t index, const Sections& sections) {
  std::int64_t minute = 0;
  if (!locate(index, sections, minute)) return CurrentDateTime();
  return DateTimeOfMinutes(minute);
}

std::int64_t Quotation_CommonTools::CurrentDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct, so concurrent calls share no buffer.
  localtime_r(&now, &local);
  const std::int64_t date = (local.tm_year + 1900) * 10000LL + (local.tm_mon + 1) * 100 + local.tm_mday;
  return date * 10000 + local.tm_hour * 100 + local.tm_min;
}

std::int64_t Quotation_CommonTools::GetTotalMinute(const Sections& sections) {
  std::int64_t total = 0;
  for (const auto& s : sections) total += sectionLength(s);
  return total;
}

std::int64_t Quotation_CommonTools::GetMinLineIndexFromDate(std::int32_t date, std::int32_t hhmmss,
                                                            const Sections& sections, std::int32_t interval) {
  if (sections.empty()) return 0;
  const std::int32_t ss = hhmmss % 100;
  const std::int64_t i = GetIndexFromDate(date, minuteCeil(hhmmss), sections);
  if (interval <= 0) return 0;
  const std::int64_t k = 60 / interval;
  // A point is named by its end, as a minute is. With 30 seconds per point, 09:00:30 gives
  // position 0 of minute 0, while 09:00:31 and 09:01:00 both give position 1. A full minute
  // belongs to the last point of the minute it closes.
  const std::int64_t position = ss == 0 ? 59 / interval : (ss - 1) / interval;
  return std::max<std::int64_t>(0, k * i + position);
}

std::int32_t Quotation_CommonTools::GetTimeFromMinLineIndex(std::int64_t index, const Sections& sections,
                                                            std::int32_t interval) {
  if (sections.empty()) return 0;
  const std::int64_t k = interval > 0 ? 60 / interval : 0;
  const std::int64_t minuteIndex = k > 0 ? index / k : 0;
  const std::int32_t e = GetTimeFromIndex(minuteIndex, sections);
  // Seconds at which the point ends, 0 for the last point of a minute. At 30 seconds per point,
  // index 1 returns 90100 directly; index 0 has s = 30 and steps back from 09:01 to 09:00, giving
  // 90030.
  const std::int64_t s = k > 0 ? ((index % k) + 1) % k * interval : 0;
  if (s == 0) return e * 100;
  // A minute ending at midnight is read as 2400, so that stepping back one minute gives 23:59.
  const std::int32_t end = e == 0 ? 2400 : e;
  std::int32_t startMinutes = (end / 100) * 60 + end % 100 - 1;
  if (startMinutes < 0) startMinutes += 24 * 60;
  return ((startMinutes / 60) * 100 + startMinutes % 60) * 100 + static_cast<std::int32_t>(s);
}

Quotation_CommonTools::Sections Quotation_CommonTools::GetTimeRange(const Sections& marketSections,
                                                                    const Quotation_CommodityProperty* property) {
  Sections result;
  if (marketSections.empty() || property == nullptr) return result;
  for (std::int32_t number : property->tradeSecNoArray)
    for (const auto& s : marketSections)
      if (s.orderID == number) result.push_back(s);
  return result;
}

std::int32_t Quotation_CommonTools::GetCurrent5MinTime(std::int32_t hhmmss) {
  const std::int32_t m = (hhmmss / 10000) * 60 + (hhmmss / 100) % 100;
  // Seconds play no part, and the last slot of a day ends at 240000, not 0.
  const std::int32_t end = m / 5 * 5 + 5;
  return (end / 60) * 10000 + (end % 60) * 100;
}

Quotation_CommonTools::Bars Quotation_CommonTools::AddMin5KLineToCurTime(const Sections& sections,
                                                                         const Bars& srcMin5KLine, std::int32_t date,
                                                                         std::int32_t hhmmss, float preClosePrice) {
  Bars result;
  if (srcMin5KLine.empty() || sections.empty()) return result;
  Quotation_KLineData model = srcMin5KLine.back();
  const std::int64_t slotDate = static_cast<std::int64_t>(date) * 10000 + GetCurrent5MinTime(hhmmss) / 100;
  if (model.date >= slotDate) return result;

  // Both ends are turned into counts of five-minute slots, rounded up. On a section from 09:00
  // with a last bar at 09:05 and the clock at 09:12:00, l = 4 gives m = 1 and f = 11 gives F = 3,
  // so slots 1 and 2 are filled with bars dated 09:10 and 09:15.
  const std::int64_t f = GetIndexFromDate(date, minuteCeil(hhmmss), sections);
  const auto lastDay = static_cast<std::int32_t>(model.date / 10000);
  const std::int64_t l = lastDay < sections.front().beginDate
                             ? 0
                             : GetIndexFromDate(lastDay, static_cast<std::int32_t>(model.date % 10000), sections);
  const auto fiveMinuteSlots = [](std::int64_t minutes) { return minutes / 5 + (minutes % 5 > 0 ? 1 : 0); };
  const std::int64_t m = fiveMinuteSlots(l);
  const std::int64_t F = fiveMinuteSlots(f);
  if (m >= F) return result;

  result.reserve(static_cast<std::size_t>(F - m));
  for (std::int64_t s = m; s < F; ++s) {
    Quotation_KLineData bar;
    bar.date = GetDateTimeFromIndex(5 * s + 4, sections);  // past the axis: now
    if (s == 0) {
      bar.openPrice = bar.highPrice = bar.lowPrice = bar.closePrice = bar.balancePrice = preClosePrice;
      bar.reserveCount = 0;
      // Later slots copy from model, so they continue from the settlement price and not from the
      // old cached bar.
      model = bar;
    } else {
      bar.openPrice = bar.highPrice = bar.lowPrice = bar.closePrice = model.closePrice;
      bar.balancePrice = model.balancePrice;
      bar.reserveCount = model.reserveCount;
    }
    result.push_back(bar);
  }
  return result;
}

Quotation_CommonTools::Bars Quotation_CommonTools::CopyKLineData(const Bars& newBars, const Bars& dest) {
  if (newBars.empty()) return dest;
  if (dest.empty()) return newBars;
  Bars result;
  result.reserve(newBars.size() + dest.size());
  // When all cached bars are older than the new ones, the lists are joined without comparing bar
  // by bar.
  if (dest.back().date < newBars.front().date) {
    result.insert(result.end(), dest.begin(), dest.end());
    result.insert(result.end(), newBars.begin(), newBars.end());
    return result;
  }
  auto n = newBars.begin();
  auto d = dest.begin();
  while (n != newBars.end() && d != dest.end()) {
    if (n->date < d->date) {
      result.push_back(*n++);
    } else if (d->date < n->date) {
      result.push_back(*d++);
    } else {
      result.push_back(*n++);
      // Both lists advance, so the older copy of this date is left out.
      ++d;
    }
  }
  result.insert(result.end(), n, newBars.end());
  result.insert(result.end(), d, dest.end());
  return result;
}

std::string Quotation_CommonTools::StringWithDouble(double value, long precision) {
  return fixed(value, static_cast<int>(std::clamp(precision, 0L, 17L)));
}

std::string Quotation_CommonTools::numberShortDisplay(float value) {
  const double x = value;
  if (x < 1e4) return fixed(x, x != std::floor(x) ? 2 : 0);
  if (x < 1e6) return fixed(x * 1e-4, 2) + "万";
  if (x < 1e8) return fixed(x * 1e-4, 0) + "万";
  if (x < 1e10) return fixed(x * 1e-8, 2) + "亿";
  // Compared as float on purpose: the float nearest 1e12 is slightly below it, and against the
  // double 1e12 it would still be labelled "10000亿" here instead of "1.00万亿" below.
  if (value < 1e12f) return fixed(x * 1e-8, 0) + "亿";
  return fixed(x * 1e-12, 2) + "万亿";
}

std::string Quotation_CommonTools::numberShortDisplayForCurVol(std::int64_t value) {
  // Negative volumes also take this branch and are written out in full.
  if (value <= 99999999) return value == 0 ? std::string() : platform::numtext::integerText(value);
  const auto x = static_cast<double>(value);
  if (value <= 9999999999LL) return fixed(x * 1e-8, 2) + "亿";
  if (value <= 999999999999LL) return fixed(x * 1e-8, 0) + "亿";
  return fixed(x * 1e-12, 2) + "万亿";
}
