#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// Dates of the quotation module are wall-clock times of the device's day
// (std::chrono::local_seconds): the feed's packed integers carry no zone, so
// none is applied.
class Quotation_DateTools {
 public:
  using Date = std::chrono::local_seconds;

  // The date written with a date-format pattern in the C locale: yyyy, yy,
  // MM, M, dd, d, HH, H, mm, m, ss, s; text in single quotes is copied as
  // is; any other letter-free character is copied ("yyyy-MM-dd HH:mm").
  static std::string FormatDate(Date date, std::string_view pattern);

  // Strict parse of exactly 14 ("yyyyMMddHHmmss") or 12 ("yyyyMMddHHmm")
  // digits into a date; none for anything else or an impossible date/time.
  static std::optional<Date> ParseDigits(std::string_view digits);
};
