#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"

// The trading-time axis of a commodity and the number labels of the charts.
//
// Dates and times are the feed's packed decimal integers: dates yyyyMMdd,
// times HHmm or HHmmss, five-minute bar dates yyyyMMddHHmm. All axis
// arithmetic is done on whole minutes counted from a fixed civil day, so no
// time zone or daylight-saving change moves a point.
//
// The minute axis numbers the trading minutes of the sections from 0, counted
// across sections; a time names the minute that ends at it (on a section from
// 09:00, 09:01 names minute 0). The minute-line axis cuts every minute into
// 60 / interval points.
//
// Every operation is a pure function of its arguments; callers pass the
// commodity's sections (see GetTimeRange).
class Quotation_CommonTools {
 public:
  using Sections = std::vector<Quotation_TradeSection>;
  using Bars = std::vector<Quotation_KLineData>;

  // ---- integer dates and times ----------------------------------------

  // Minutes of yyyyMMdd at HHmm since 1970-01-01 00:00 on the civil calendar
  // (no time zone). Out-of-range fields are taken as they come (the month
  // and day are clamped to 1..12 and 1..31).
  static std::int64_t MinutesOf(std::int32_t yyyyMMdd, std::int32_t hhmm);
  // The inverse: yyyyMMddHHmm of a minute count.
  static std::int64_t DateTimeOfMinutes(std::int64_t minutes);

  // "HH:mm:ss" and "HH:mm" of a time, left-padded with "0" to 6 or 4 digits.
  static std::string GetTimeStrWithHHmmss(std::int32_t hhmmss);
  static std::string GetTimeStrWithHHmm(std::int32_t hhmm);

  // The text without ":" and "-" read as a leading integer (0 when it does
  // not start with digits).
  static std::int64_t TimeStringToInt(std::string_view text);

  // ---- minute axis ----------------------------------------------------

  // Minute index of date and HHmm: -1 before the first section, the last
  // minute before a break inside a break, the last minute after the axis;
  // 0 for an empty list.
  static std::int64_t GetIndexFromDate(std::int32_t date, std::int32_t hhmm, const Sections& sections);
  static std::int64_t GetTimeIndexFromTime(std::int32_t date, std::int32_t hhmm, const Sections& sections) {
    return GetIndexFromDate(date, hhmm, sections);
  }
  // HHmm at which the minute ends; -1 past the axis or for an empty list.
  static std::int32_t GetTimeFromIndex(std::int64_t index, const Sections& sections);
  static std::int32_t GetTimeFromTimeIndex(std::int64_t index, const Sections& sections) {
    return sections.empty() ? 0 : GetTimeFromIndex(index, sections);
  }
  // yyyyMMddHHmm at which the minute ends; past the axis or for an empty
  // list, the current date and time (CurrentDateTime).
  static std::int64_t GetDateTimeFromIndex(std::int64_t index, const Sections& sections);
  // yyyyMMddHHmm of now in the device's time zone.
  static std::int64_t CurrentDateTime();
  // Number of trading minutes of the sections.
  static std::int64_t GetTotalMinute(const Sections& sections);

  // ---- minute-line axis -----------------------------------------------

  // Point index of date and HHmmss with `interval` seconds per point; never
  // negative; 0 for an empty list or an interval of 0.
  static std::int64_t GetMinLineIndexFromDate(std::int32_t date, std::int32_t hhmmss, const Sections& sections,
                                              std::int32_t interval);
  // HHmmss at which the point ends; 0 for an empty list.
  static std::int32_t GetTimeFromMinLineIndex(std::int64_t index, const Sections& sections, std::int32_t interval);

  // The commodity's sections: for each number of the property's
  // tradeSecNoArray in order, every market section with that orderID in the
  // market's order. Empty without sections or property.
  static Sections GetTimeRange(const Sections& marketSections, const Quotation_CommodityProperty* property);

  // ---- five-minute bars -----------------------------------------------

  // End of the five-minute slot of HHmmss, as HHmmss; a boundary time belongs
  // to the slot that begins there (90500 gives 91000).
  static std::int32_t GetCurrent5MinTime(std::int32_t hhmmss);

  // Flat bars filling the slots between the last cached bar and the slot of
  // date and HHmmss (normally the market's clock). The first slot of the
  // axis takes the previous settlement price; later ones repeat the last
  // bar's close. Empty when nothing is missing.
  static Bars AddMin5KLineToCurTime(const Sections& sections, const Bars& srcMin5KLine, std::int32_t date,
                                    std::int32_t hhmmss, float preClosePrice);

  // Both lists ordered by date, merged into a new list; on equal dates the
  // bar of `newBars` wins.
  static Bars CopyKLineData(const Bars& newBars, const Bars& dest);

  // ---- numbers --------------------------------------------------------

  // The number with exactly `precision` decimals (C locale).
  static std::string StringWithDouble(double value, long precision);
  // Short label: 9999.5 "9999.50", 12345 "1.23万", 2.5e8 "2.50亿".
  static std::string numberShortDisplay(float value);
  // Short volume: 0 "", 123456789 "1.23亿".
  static std::string numberShortDisplayForCurVol(std::int64_t value);
};
