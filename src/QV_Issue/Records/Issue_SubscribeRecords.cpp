/*
 * Turns quantity text that may carry a fraction or an exponent into a whole number, with 0
 * standing for text that gives no usable value.
 */
#include "QV_Issue/Records/Issue_SubscribeRecords.h"

#include <charconv>
#include <cmath>

std::int64_t Issue_wholeOfFloatText(const velk::Text& text) {
  if (!text) return 0;
  const char* first = text->data();
  const char* last = first + text->size();
  while (first != last && (*first == ' ' || *first == '\t' || *first == '\n')) ++first;
  // std::from_chars does not accept a leading plus sign.
  if (first != last && *first == '+') ++first;
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error != std::errc() || end == first || !std::isfinite(value)) return 0;
  if (value >= 9.2e18 || value <= -9.2e18) return 0;
  return std::int64_t(std::trunc(value));
}
