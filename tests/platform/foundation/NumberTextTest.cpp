/*
 * Checks how numbers are read from and written to text, and how UTF-8 text is measured and cut in
 * UTF-16 units. One table of texts and expected values feeds expectParsers, which runs first under
 * the locale the process starts with. It runs again, with expectFormats, once under a C++ global
 * locale and once under a C locale that use a decimal comma, and the expected results stay the
 * same. Both locales are process-wide, so those two tests put the earlier one back before they
 * end. The remaining tests cover range limits, rounding, grouping and splitting.
 */
#include "platform/foundation/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>

namespace nt = platform::numtext;

namespace {

// One input with the result expected of each parser. asInteger serves both 64-bit parsers, and
// asDouble also gives the float result once narrowed.
struct ParseCase {
  std::string text;
  std::int32_t asInt;
  std::int64_t asInteger;
  double asDouble;
};

// The parsers skip leading blanks, read the longest number that follows and ignore the rest, with
// 0 when there is none. Integer parsers stop at a point or an exponent, so "1e3" is 1 for them and
// 1000.0 as a double. An exponent without digits is dropped: "1e+" reads as 1.0. Integers out of
// range stop at the nearest limit, so 2147483648 gives INT32_MAX in 32 bits but is kept whole in
// 64.
const ParseCase kParseCases[] = {
    {" 12x", 12, 12, 12.0},
    {"-3.5z", -3, -3, -3.5},
    {"1e3", 1, 1, 1000.0},
    {"5e-04", 5, 5, 0.0005},
    {"-1.5E2", -1, -1, -150.0},
    {"1E+3", 1, 1, 1000.0},
    {".5e1x", 0, 0, 5.0},
    {"2.e-3", 2, 2, 0.002},
    {"1e", 1, 1, 1.0},
    {"1e+", 1, 1, 1.0},
    {"1e 3", 1, 1, 1.0},
    {"e5", 0, 0, 0.0},
    {".e5", 0, 0, 0.0},
    {"0x10", 0, 0, 0.0},
    {"", 0, 0, 0.0},
    {"+7", 7, 7, 7.0},
    {"  -0.5", 0, 0, -0.5},
    {"\t\n\r 42", 42, 42, 42.0},
    {"abc", 0, 0, 0.0},
    {"- 5", 0, 0, 0.0},
    {"--5", 0, 0, 0.0},
    {"00012", 12, 12, 12.0},
    {".5", 0, 0, 0.5},
    {"5.", 5, 5, 5.0},
    {"1.2.3", 1, 1, 1.2},
    {"1,5", 1, 1, 1.0},
    {"inf", 0, 0, 0.0},
    {"nan", 0, 0, 0.0},
    {"\xEF\xBC\x91", 0, 0, 0.0},  // full-width digit one
    {"2147483647", INT32_MAX, 2147483647, 2147483647.0},
    {"2147483648", INT32_MAX, 2147483648LL, 2147483648.0},
    {"-2147483648", INT32_MIN, -2147483648LL, -2147483648.0},
    {"-2147483649", INT32_MIN, -2147483649LL, -2147483649.0},
    {"9223372036854775807", INT32_MAX, INT64_MAX, 9223372036854775807.0},
    {"9223372036854775808", INT32_MAX, INT64_MAX, 9223372036854775808.0},
    {"-9223372036854775808", INT32_MIN, INT64_MIN, -9223372036854775808.0},
    {"99999999999999999999999", INT32_MAX, INT64_MAX, 1e23},
    {"-99999999999999999999999", INT32_MIN, INT64_MIN, -1e23},
    {"123456.789012", 123456, 123456, 123456.789012},
};

void expectParsers() {
  for (const auto& c : kParseCases) {
    // All rows share the same check lines, so a failure needs the text to show which row it came
    // from.
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(nt::intValue(c.text), c.asInt);
    EXPECT_EQ(nt::integerValue(c.text), c.asInteger);
    EXPECT_EQ(nt::longLongValue(c.text), c.asInteger);
    EXPECT_EQ(nt::doubleValue(c.text), c.asDouble);
    EXPECT_EQ(nt::floatValue(c.text), static_cast<float>(c.asDouble));
  }
}

// A small sample of results that must not pick up the locale's comma or its grouping. The last two
// lines read numbers back: "1,5" must still end at the comma and give 1.0.
void expectFormats() {
  EXPECT_EQ(nt::formatC("%.2f", 1.5), "1.50");
  // 0.0625 is exact in binary and lies midway between 0.062 and 0.063; the tie goes to the even
  // digit, hence 0.062.
  EXPECT_EQ(nt::formatC("%d/%s/%.3f", -12, "x", 0.0625), "-12/x/0.062");
  EXPECT_EQ(nt::formatC("%g", 1234.5), "1234.5");
  EXPECT_EQ(nt::shortestText(1.5), "1.5");
  EXPECT_EQ(nt::groupedText(1234567.891, 2), "1,234,567.89");
  EXPECT_EQ(nt::groupedText(-1234567.891, 2), "-1,234,567.89");
  EXPECT_EQ(nt::doubleValue("-3.5z"), -3.5);
  EXPECT_EQ(nt::doubleValue("1,5"), 1.0);
}

// Comma as the decimal point for C++ streams.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The string holds one char of value 3, not the digit '3': it asks for groups of three digits. A
  // stream using this facet would write 1234.5 as "1.234,5".
  std::string do_grouping() const override { return "\3"; }
};

}  // namespace

TEST(NumberText, LeadingNumberParsers) { expectParsers(); }

// Values too large become infinity with the sign of the text, and values too small become zero.
TEST(NumberText, FloatingOverflowAndUnderflow) {
  const std::string huge = "1" + std::string(400, '0');
  const std::string tiny = "0." + std::string(400, '0') + "1";
  EXPECT_EQ(nt::doubleValue(huge), std::numeric_limits<double>::infinity());
  EXPECT_EQ(nt::doubleValue("-" + huge + ".5"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(nt::doubleValue(tiny), 0.0);
  // 1e40 fits a double but is above the largest float, about 3.4e38, so only the float parser
  // overflows here.
  EXPECT_EQ(nt::floatValue("1" + std::string(40, '0')), std::numeric_limits<float>::infinity());
  EXPECT_EQ(nt::floatValue("0.1"), 0.1f);
  EXPECT_EQ(nt::doubleValue("0." + std::string(400, '0')), 0.0);
  EXPECT_EQ(nt::doubleValue("1e400"), std::numeric_limits<double>::infinity());
  // The exponent itself does not fit a signed 64-bit integer, and must still count as huge rather
  // than wrap round.
  EXPECT_EQ(nt::doubleValue("-2e99999999999999999999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(nt::doubleValue("1e-400"), 0.0);
  // The digits alone would overflow, but 1e400 times 1e-399 is 10. The range can be judged only
  // after the exponent is applied.
  EXPECT_EQ(nt::doubleValue(huge + "e-399"), 10.0);
  // A zero stays zero however large its exponent is.
  EXPECT_EQ(nt::doubleValue("0e99999"), 0.0);
  EXPECT_EQ(nt::floatValue("1e39"), std::numeric_limits<float>::infinity());
}

TEST(NumberText, ShortestTextRoundTrips) {
  EXPECT_EQ(nt::shortestText(3), "3");
  EXPECT_EQ(nt::shortestText(0.1), "0.1");
  EXPECT_EQ(nt::shortestText(1.5), "1.5");
  EXPECT_EQ(nt::shortestText(-2.25), "-2.25");
  // The sum is not the double nearest to 0.3, so it takes 17 digits to tell the two apart.
  EXPECT_EQ(nt::shortestText(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(nt::shortestText(123456789012.0), "123456789012");
  EXPECT_EQ(nt::shortestText(1e21), "1e+21");
  EXPECT_EQ(nt::shortestText(std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(nt::shortestText(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(nt::integerText(INT64_MIN), "-9223372036854775808");
  // The comparison is exact on purpose: the text must hold enough digits for doubleValue to return
  // the very same double.
  for (double v : {0.1, 2.675, 1234.5678, -0.001, 99999.99}) {
    EXPECT_EQ(nt::doubleValue(nt::shortestText(v)), v) << nt::shortestText(v);
  }
}

TEST(NumberText, FormatC) {
  EXPECT_EQ(nt::formatC("%.2f", 1.5), "1.50");
  EXPECT_EQ(nt::formatC("%s", ""), "");
  const std::string longText(1000, 'x');
  EXPECT_EQ(nt::formatC("<%s>", longText.c_str()), "<" + longText + ">");  // past the small buffer
  // 2.25 is another exact tie and becomes 2.2, then zeros fill it to width 5. The cast matches
  // %lld, because std::int64_t may be a plain long.
  EXPECT_EQ(nt::formatC("%05.1f|%-3d|%lld", 2.25, 7, static_cast<long long>(INT64_MAX)),
            "002.2|7  |9223372036854775807");
}

TEST(NumberText, GroupedText) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  };
  // Rounding comes before both the sign and the grouping. -0.001 rounds to zero and loses its
  // minus, while 999999.999 carries over to 1000000.00 and so gains a second comma.
  const Case cases[] = {
      {1234567.891, 2, "1,234,567.89"},
      {-1234567.891, 2, "-1,234,567.89"},
      {0, 2, "0.00"},
      {-0.001, 2, "0.00"},  // rounds to zero: no minus sign
      {-0.0, 0, "0"},
      {999999.999, 2, "1,000,000.00"},
      {123, 0, "123"},
      {1234, 0, "1,234"},
      {-1234.6, 0, "-1,235"},
      {100, 3, "100.000"},
      {123456, 1, "123,456.0"},
      {-999, 2, "-999.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nt::groupedText(c.value, c.decimals), c.expected) << c.value << " with " << c.decimals;
  }
  // The group separator is passed first and the decimal point second.
  EXPECT_EQ(nt::groupedText(1234567.891, 2, '.', ','), "1.234.567,89");
  EXPECT_EQ(nt::groupedText(std::numeric_limits<double>::infinity(), 2), "inf");
  EXPECT_EQ(nt::groupedInteger(-1234567), "-1,234,567");
  EXPECT_EQ(nt::groupedInteger(999), "999");
  // INT64_MIN has no positive counterpart in 64 bits, so dropping the sign by plain negation would
  // overflow.
  EXPECT_EQ(nt::groupedInteger(INT64_MIN), "-9,223,372,036,854,775,808");
}

TEST(NumberText, CppGlobalLocaleWithCommaDecimal) {
  // The new locale takes ownership of the facet and deletes it with its last reference, so there
  // is no delete here.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  expectParsers();
  expectFormats();
  std::locale::global(previous);
}

TEST(NumberText, CLocaleWithCommaDecimal) {
  // The name is copied because later setlocale calls may overwrite the buffer the pointer refers
  // to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* chosen = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8",
                           "nl_NL.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8", "pt_BR.UTF-8"}) {
    // An installed locale is not enough; its decimal point must really be a comma, or the test
    // would prove nothing.
    if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
      chosen = name;
      break;
    }
  }
  if (!chosen) {
    // The loop may have switched to a locale that was then turned down, so the old one is restored
    // before the skip leaves the function.
    std::setlocale(LC_ALL, previous.c_str());
    GTEST_SKIP() << "no comma-decimal C locale is installed on this machine";
  }
  SCOPED_TRACE(chosen);
  char plain[32];
  std::snprintf(plain, sizeof plain, "%.2f", 1.5);
  EXPECT_STREQ(plain, "1,50");  // the process locale is really comma-decimal
  expectParsers();
  expectFormats();
  std::setlocale(LC_ALL, previous.c_str());
}

TEST(NumberText, Utf16LengthAndSlices) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair
  const std::string han = "\xE4\xB8\xAD";        // U+4E2D
  // UTF-16 units: 1 for "a", 2 for the emoji, 1 for "b" and 1 for the Han character, 5 in all. The
  // cuts below count in these units.
  const std::string mixed = "a" + emoji + "b" + han;

  EXPECT_EQ(nt::utf16Length(""), 0u);
  EXPECT_EQ(nt::utf16Length("abc"), 3u);
  EXPECT_EQ(nt::utf16Length(han + han), 2u);
  EXPECT_EQ(nt::utf16Length(emoji), 2u);
  EXPECT_EQ(nt::utf16Length(mixed), 5u);
  // Each byte that is not part of a valid character counts as one unit.
  EXPECT_EQ(nt::utf16Length("\xFF\xFE"), 2u);
  EXPECT_EQ(nt::utf16Length("\xE4\xB8"), 2u);            // cut-short character
  EXPECT_EQ(nt::utf16Length("\xC0\xAF"), 2u);            // overlong "/"
  EXPECT_EQ(nt::utf16Length("\xED\xA0\x80"), 3u);        // encoded surrogate
  EXPECT_EQ(nt::utf16Length("\xC3\xA9t\xC3\xA9"), 3u);  // "été"

  EXPECT_EQ(nt::utf16Prefix(mixed, 0), "");
  EXPECT_EQ(nt::utf16Prefix(mixed, 1), "a");
  EXPECT_EQ(nt::utf16Prefix(mixed, 2), "a");  // would split the pair
  EXPECT_EQ(nt::utf16Prefix(mixed, 3), "a" + emoji);
  EXPECT_EQ(nt::utf16Prefix(mixed, 5), mixed);
  EXPECT_EQ(nt::utf16Prefix(mixed, 99), mixed);
  // The literal is split because "\xFFb" would be read as one longer hex escape.
  EXPECT_EQ(nt::utf16Prefix("a\xFF" "b", 2), "a\xFF");  // malformed bytes kept as they are

  EXPECT_EQ(nt::utf16Substring(mixed, 1, 2), emoji);
  // Units 2 and 3 are the second half of the emoji and "b". The half cannot be written as UTF-8
  // and is left out.
  EXPECT_EQ(nt::utf16Substring(mixed, 2, 2), "b");  // starts inside the pair
  EXPECT_EQ(nt::utf16Substring(mixed, 3, 2), "b" + han);
  EXPECT_EQ(nt::utf16Substring(mixed, 4, 99), han);
  EXPECT_EQ(nt::utf16Substring(mixed, 5, 1), "");
  EXPECT_EQ(nt::utf16Substring(mixed, 99, 1), "");
  EXPECT_EQ(nt::utf16Substring(mixed, 0, std::numeric_limits<std::size_t>::max()), mixed);
  // Start plus length would wrap to 0 here; the length must mean "to the end".
  EXPECT_EQ(nt::utf16Substring(mixed, 1, std::numeric_limits<std::size_t>::max()), mixed.substr(1));
}

TEST(NumberText, ComponentsKeepEmptyParts) {
  using Parts = std::vector<std::string>;
  // An empty text gives one empty part, not an empty list. In general there is one part more than
  // there are separators.
  EXPECT_EQ(nt::components("", '|'), Parts{""});
  EXPECT_EQ(nt::components("1|01;3|02", ';'), (Parts{"1|01", "3|02"}));
  EXPECT_EQ(nt::components("|a||", '|'), (Parts{"", "a", "", ""}));
}
