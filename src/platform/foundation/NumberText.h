#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Numbers as text, independent of the user's locale.
//
// The leading-number parsers read the way the phone's string-to-number
// conversions do: skip leading blanks (space, tab, newline, CR, VT, FF), an
// optional "+" or "-", digits, and for the floating kinds one "." fraction
// and an exponent ("e" or "E", optional sign, digits: "5e-04" is 0.0005,
// "-1.5E2" is -150; "1e" is 1). Anything after that is ignored; there is no
// hex, "inf" or "nan", and the integer kinds take no exponent, so
// intValue("1e3") is 1, "0x10" is 0, " 12x" is 12 and text without digits
// is 0.
// Integers saturate at their type's limits; a floating value too large for
// its type gives +/-HUGE_VAL (HUGE_VALF) and one too small gives 0.
namespace platform::numtext {

std::int32_t intValue(std::string_view text);
std::int64_t integerValue(std::string_view text);
std::int64_t longLongValue(std::string_view text);  // same as integerValue
double doubleValue(std::string_view text);
float floatValue(std::string_view text);

// Shortest text that reads back as the same double: 3 -> "3", 0.1 -> "0.1",
// 1.5 -> "1.5", 1e21 -> "1e+21"; "nan", "inf", "-inf" for the special values.
std::string shortestText(double value);
std::string integerText(std::int64_t value);

// printf-style formatting in the C locale whatever the process locale is:
// formatC("%.2f", 1.5) is "1.50" even under a comma-decimal locale.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vformatC(const char* format, std::va_list args) __attribute__((format(printf, 1, 0)));

// `value` rounded to `decimals` places (0..17) with its integer digits in
// groups of three: groupedText(1234567.891, 2) is "1,234,567.89",
// groupedText(-1234.6, 0) is "-1,235" (rounding is exact on the binary value).
// A result that rounds to zero has no minus sign. Not-finite values give
// "nan", "inf" or "-inf".
std::string groupedText(double value, int decimals, char groupSeparator = ',', char decimalPoint = '.');
std::string groupedInteger(std::int64_t value, char groupSeparator = ',');

// Byte length of the well-formed UTF-8 character starting at `utf8[index]`
// (1 for ASCII); 0 when the bytes there are malformed, overlong, a surrogate
// or past the end.
std::size_t utf8CharLength(std::string_view utf8, std::size_t index);

// Length of UTF-8 text in UTF-16 code units (the phone's text length):
// characters beyond the Basic Multilingual Plane count 2, each byte of a
// malformed sequence counts 1.
std::size_t utf16Length(std::string_view utf8);

// The UTF-8 bytes of the UTF-16 units [start, start + length) of `utf8`,
// clamped to the text. A boundary that falls inside a surrogate pair moves
// inward, so a character is never split and the result never has more than
// `length` units.
std::string utf16Substring(std::string_view utf8, std::size_t start, std::size_t length);

// The longest prefix of `utf8` of at most `maxUnits` UTF-16 units.
std::string utf16Prefix(std::string_view utf8, std::size_t maxUnits);

// The parts of `text` between separators, empty ones included, as the phone's
// componentsSeparatedByString: gives them ("" gives one empty part).
std::vector<std::string> components(std::string_view text, char separator);

}  // namespace platform::numtext
