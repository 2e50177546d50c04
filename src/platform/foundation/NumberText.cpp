/*
 * Converts between numbers and text, and measures and cuts UTF-8 text in UTF-16 units. Parsing
 * starts in scan, which splits off a leading number; the integer and float templates then compute
 * its value and ignore whatever follows. Output comes from to_chars or from printf formatting
 * under the C locale, and the grouping functions put separators into digits that are already
 * rounded. Length and substring both step through text with unitAt, so their unit counts agree.
 */
#include "platform/foundation/NumberText.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace platform::numtext {
namespace {

// Plain comparisons, because isspace depends on the locale and is undefined for negative char
// values.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The leading number of a text: sign, integer digits and (when asked) the
// fraction digits after one "." and an exponent ("e" or "E", an optional
// sign and at least one digit) after digits of the number.
struct Leading {
  bool negative = false;
  std::string_view whole;
  std::string_view fraction;
  bool exponentNegative = false;
  std::string_view exponent;  // its digits
};

// Returns views into `text`, which must outlive the result. " -12.5e3x" gives negative, whole
// "12", fraction "5" and exponent "3"; without `floating` it stops after "12".
Leading scan(std::string_view text, bool floating) {
  Leading out;
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    out.negative = text[i] == '-';
    ++i;
  }
  const std::size_t wholeStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  out.whole = text.substr(wholeStart, i - wholeStart);
  if (!floating) return out;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fractionStart = ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
    out.fraction = text.substr(fractionStart, i - fractionStart);
  }
  // An exponent needs digits before it, so "e5" and ".e5" hold no number.
  if ((out.whole.empty() && out.fraction.empty()) || i >= text.size() || (text[i] != 'e' && text[i] != 'E'))
    return out;
  std::size_t j = i + 1;
  bool negative = false;
  if (j < text.size() && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
  const std::size_t exponentStart = j;
  while (j < text.size() && isDigit(text[j])) ++j;
  if (j > exponentStart) {  // "1e" and "1e+" end before the "e"
    out.exponentNegative = negative;
    out.exponent = text.substr(exponentStart, j - exponentStart);
  }
  return out;
}

// Saturating magnitude of a digit run, capped at `limit`.
std::uint64_t magnitude(std::string_view digits, std::uint64_t limit) {
  std::uint64_t value = 0;
  for (char c : digits) {
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so the value never passes the limit. With limit 2147483647 and
    // value 214748364, a next digit 7 is accepted, while 8 compares against 214748363 and returns
    // the limit.
    if (value > (limit - d) / 10) return limit;
    value = value * 10 + d;
  }
  return value;
}

// Out-of-range text saturates at the ends of Int, and text without leading digits gives 0.
template <class Int>
Int leadingInteger(std::string_view text) {
  const Leading number = scan(text, false);
  using Limits = std::numeric_limits<Int>;
  const std::uint64_t max = static_cast<std::uint64_t>(Limits::max());
  if (number.negative) {
    // The negative range reaches one further than the positive, hence max + 1. That magnitude is
    // mapped straight to min, since for 64 bits it does not fit in int64 and could not be negated
    // there.
    const std::uint64_t m = magnitude(number.whole, max + 1);
    return m == max + 1 ? Limits::min() : static_cast<Int>(-static_cast<std::int64_t>(m));
  }
  return static_cast<Int>(magnitude(number.whole, max));
}

bool hasNonZeroDigit(std::string_view digits) { return digits.find_first_not_of('0') != std::string_view::npos; }

// The power of ten of a number's leading digit: 2 for 123.4, -3 for 0.00123
// (0 for a number without a non-zero digit), before its exponent.
long leadingPower(std::string_view whole, std::string_view fraction) {
  const std::size_t first = whole.find_first_not_of('0');
  if (first != std::string_view::npos) return static_cast<long>(whole.size() - first) - 1;
  const std::size_t firstInFraction = fraction.find_first_not_of('0');
  return firstInFraction == std::string_view::npos ? 0 : -static_cast<long>(firstInFraction) - 1;
}

// Rebuilds the scanned pieces into a form from_chars accepts, since that parser takes neither
// leading blanks nor a "+". The sign is applied at the end, and "-0" keeps its negative zero.
template <class Float>
Float leadingFloat(std::string_view text) {
  const Leading number = scan(text, true);
  if (number.whole.empty() && number.fraction.empty()) return 0;
  if (!hasNonZeroDigit(number.whole) && !hasNonZeroDigit(number.fraction)) return number.negative ? -Float(0) : Float(0);
  // An exponent beyond any the type can hold is cut down to one that is
  // still beyond it, so that it fits the parser's exponent.
  constexpr std::uint64_t kExponentCap = 100000;
  const auto exponent = static_cast<long>(magnitude(number.exponent, kExponentCap));
  // ".5" becomes "0.5", and "5." becomes "5".
  std::string normalized(number.whole.empty() ? std::string_view("0") : number.whole);
  if (!number.fraction.empty()) {
    normalized += '.';
    normalized += number.fraction;
  }
  if (!number.exponent.empty()) {
    normalized += number.exponentNegative ? "e-" : "e";
    normalized += std::to_string(exponent);
  }
  Float value = 0;
  const auto [end, ec] =
      std::from_chars(normalized.data(), normalized.data() + normalized.size(), value, std::chars_format::general);
  (void)end;
  // from_chars leaves the value untouched here and does not say which end was passed, so the
  // decimal magnitude decides: "1e400" has power 400 and gives infinity, "123e-500" has 2 - 500 =
  // -498 and gives zero.
  if (ec == std::errc::result_out_of_range) {
    // Either too large for the type or too small to tell from zero.
    const long power = leadingPower(number.whole, number.fraction) + (number.exponentNegative ? -exponent : exponent);
    value = power > 0 ? std::numeric_limits<Float>::infinity() : Float(0);
  } else if (ec != std::errc()) {
    value = 0;
  }
  return number.negative ? -value : value;
}

// Created once on first use and kept for the life of the process; null if newlocale fails.
locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

void groupDigits(std::string& out, std::string_view digits, char separator) {
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever the digits left are a multiple of three: "1234567" breaks
    // before 6 and 3 remaining digits, giving "1,234,567". The i > 0 test keeps "123456" from
    // starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
}

// UTF-8 character at `i`: its byte length and UTF-16 width. A malformed byte
// is one byte wide and one unit long.
struct Unit {
  std::size_t bytes;
  std::size_t units;
};

// A malformed byte still advances by one, so loops that step by `bytes` always end.
Unit unitAt(std::string_view s, std::size_t i) {
  const std::size_t len = utf8CharLength(s, i);
  if (len == 0) return {1, 1};
  // Four-byte sequences encode characters above U+FFFF, which take a surrogate pair in UTF-16.
  return {len, len == 4 ? std::size_t{2} : std::size_t{1}};
}

}  // namespace

std::int32_t intValue(std::string_view text) { return leadingInteger<std::int32_t>(text); }
std::int64_t integerValue(std::string_view text) { return leadingInteger<std::int64_t>(text); }
std::int64_t longLongValue(std::string_view text) { return leadingInteger<std::int64_t>(text); }
double doubleValue(std::string_view text) { return leadingFloat<double>(text); }
float floatValue(std::string_view text) { return leadingFloat<float>(text); }

// The fewest digits that read back as the same double; large or small values may come out in
// exponent form.
std::string shortestText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string integerText(std::int64_t value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string formatC(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string out = vformatC(format, args);
  va_end(args);
  return out;
}

std::string vformatC(const char* format, std::va_list args) {
  const locale_t c = cLocale();
  // uselocale switches only the calling thread, so other threads keep their locale. The previous
  // one must be put back before returning.
  const locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
  std::va_list copy;
  // Formatting may need two passes and the first uses up its argument list, so it works on a copy.
  va_copy(copy, args);
  char small[256];
  const int needed = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  std::string out;
  // Strictly less, because the count excludes the terminator: 255 characters fit in the buffer,
  // 256 need the second pass. A negative count, meaning an error, leaves the result empty.
  if (needed > 0 && static_cast<std::size_t>(needed) < sizeof small) {
    out.assign(small, static_cast<std::size_t>(needed));
  } else if (needed > 0) {
    // The extra byte is for the terminator that vsnprintf writes; the second resize drops it.
    out.resize(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(needed));
  }
  if (c) uselocale(previous);
  return out;
}

// 1234567.891 with two decimals is first rounded to "1234567.89", then grouped to "1,234,567.89".
// Non-finite values are returned as plain text without grouping.
std::string groupedText(double value, int decimals, char groupSeparator, char decimalPoint) {
  if (!std::isfinite(value)) return shortestText(value);
  if (decimals < 0) decimals = 0;
  // Bounds the output to the buffer: sign, 309 digits, point and 17 decimals make 328 characters.
  if (decimals > 17) decimals = 17;
  char buffer[400];  // DBL_MAX has 309 integer digits
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  std::string out;
  // The sign is decided after rounding, so -0.004 with two decimals prints "0.00" and not "-0.00".
  if (negative && (hasNonZeroDigit(whole) || hasNonZeroDigit(fraction))) out += '-';
  groupDigits(out, whole, groupSeparator);
  if (!fraction.empty()) {
    out += decimalPoint;
    out += fraction;
  }
  return out;
}

std::string groupedInteger(std::int64_t value, char groupSeparator) {
  const std::string digits = integerText(value);
  std::string out;
  std::string_view rest = digits;
  // The sign is taken off first, or it would count as a digit and "-123456" would become
  // "-,123,456". Working on text also avoids negating the smallest int64.
  if (rest.front() == '-') {
    out += '-';
    rest.remove_prefix(1);
  }
  groupDigits(out, rest, groupSeparator);
  return out;
}

// Returns 0 past the end and for any malformed sequence, so callers must treat 0 as a bad byte and
// not as a length to advance by.
std::size_t utf8CharLength(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  if (lead < 0x80) return 1;
  std::size_t len = 0;
  char32_t cp = 0;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  if (len > s.size() - i) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Refuses overlong forms, such as E0 80 80, and values past the last code point, such as F4 90
  // 80 80, which decodes to 0x110000.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
  // Surrogates are not characters in UTF-8; ED A0 80 would decode to 0xD800.
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  return len;
}

std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const Unit u = unitAt(utf8, i);
    units += u.units;
    i += u.bytes;
  }
  return units;
}

// Keeps only characters lying wholly inside the range, so a surrogate pair is never split. For
// "a", a four-byte character and "b", units 0 to 2 give just "a", and two units from 2 give just
// "b".
std::string utf16Substring(std::string_view utf8, std::size_t start, std::size_t length) {
  // Saturates, so a huge length means up to the end of the text instead of wrapping round.
  const std::size_t end = length > std::numeric_limits<std::size_t>::max() - start
                              ? std::numeric_limits<std::size_t>::max()
                              : start + length;
  std::size_t firstByte = utf8.size();
  std::size_t lastByte = utf8.size();
  bool begun = false;
  std::size_t unit = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const Unit u = unitAt(utf8, i);
    const bool inside = unit >= start && unit + u.units <= end;
    if (inside && !begun) {
      firstByte = i;
      begun = true;
    } else if (!inside && begun) {
      lastByte = i;
      break;
    }
    unit += u.units;
    i += u.bytes;
  }
  if (!begun) return {};
  return std::string(utf8.substr(firstByte, lastByte - firstByte));
}

std::string utf16Prefix(std::string_view utf8, std::size_t maxUnits) { return utf16Substring(utf8, 0, maxUnits); }

// Keeps empty parts: "a,,b," gives "a", "", "b" and "", and empty text gives one empty part.
std::vector<std::string> components(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

}  // namespace platform::numtext
