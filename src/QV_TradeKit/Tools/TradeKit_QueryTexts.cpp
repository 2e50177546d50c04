/*
 * Formats record values as the texts the query screens show, and remembers in the user defaults
 * which commodity each trader last queried. The formatters take optional texts and return new
 * strings. TradeKit_shortestOf first tries to trim the decimal text itself through
 * tradeKitDecimalOf and goes through a double only when that cannot serve.
 * TradeKit_InfoQueryMemory keeps one stored list of trader and commodity pairs, which commodityOf
 * searches and remember rewrites whole.
 */
#include "QV_TradeKit/Tools/TradeKit_QueryTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <map>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookDefaults.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// "1234567" gives "1,234,567".
std::string tradeKitGrouped(const std::string& digits) {
  std::string grouped;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: for "1234",
    // before the "2". The input must hold digits only, since a sign would be counted as one:
    // "-123" would come out as "-,123".
    if (i > 0 && (n - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace

// The algorithm code picks the form: 2 keeps the decimals as received, 1 gives two decimals and a
// percent sign, anything else two decimals. With code 2, "-1234.5678" becomes "-1,234.5678".
std::string TradeKit_algorithmText(const velk::Text& value, const velk::Text& algorithm) {
  const double number = TradeKit_doubleOf(value);
  // Zero leaves early for every code, so it carries no percent sign even with code 1.
  if (number == 0) return "0.00";
  const std::int64_t kind = TradeKit_int64Of(algorithm);
  std::string digits;
  if (kind == 2) {
    digits = value.value_or("");
    const std::size_t start = digits.find_first_not_of(" \t");
    digits = start == std::string::npos ? std::string() : digits.substr(start);
    // The sign is removed before grouping and put back below from the parsed number, so a leading
    // "+" is not shown.
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.erase(0, 1);
  } else {
    digits = platform::numtext::formatC("%.2f", std::fabs(number));
  }
  // Only the part before the point is grouped. Without a point, find gives npos and substr takes
  // the whole text.
  const std::size_t point = digits.find('.');
  std::string text = tradeKitGrouped(digits.substr(0, point));
  if (point != std::string::npos) text += digits.substr(point);
  if (number < 0) text = "-" + text;
  if (kind == 1) text += "%";
  return text;
}

std::string TradeKit_fundsRiskText(const velk::Text& todayMargin, const velk::Text& useFunds) {
  const double margin = TradeKit_doubleOf(todayMargin);
  const double usable = TradeKit_doubleOf(useFunds);
  double ratio = 0;
  // NaN needs its own branch: it fails `margin > 0` and would otherwise be shown as the 999.99
  // meant for a zero or negative margin. A margin of 200 with 100 usable gives 150.
  if (std::isnan(margin)) ratio = 0;
  else if (margin > 0) ratio = (margin + usable) * 100 / margin;
  else ratio = 999.99;
  if (ratio > 999.999) ratio = 999.99;
  // Keeps a ratio just short of 100, such as 99.996, from being rounded up and shown as 100.
  if (ratio > 99.99 && ratio < 100) ratio = 99.99;
  if (ratio == 999.999 || ratio == 99.99) return platform::numtext::formatC("%f%%", ratio);
  return platform::numtext::formatC("%.2f%%", ratio);
}

namespace {

// A plain decimal text: blanks, an optional sign, digits, an optional point
// and digits, nothing after; at most 15 digits before the point.
struct TradeKitDecimal {
  bool negative = false;
  std::string_view whole;     // without leading zeros (empty for none)
  std::string_view fraction;
};

// Returns views into `text`, so the result must not outlive it. Nothing is returned for text that
// is not a plain decimal, which leaves the caller to take another route.
std::optional<TradeKitDecimal> tradeKitDecimalOf(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  TradeKitDecimal decimal;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) decimal.negative = text[at++] == '-';
  const std::size_t wholeStart = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  const std::size_t wholeEnd = at;
  std::size_t fractionStart = at;
  if (at < text.size() && text[at] == '.') {
    fractionStart = ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  }
  // Refuses trailing characters, text without a single digit (such as "." or "-") and more than 15
  // digits before the point. ".5" and "5." both pass. Leading zeros count towards the 15, as they
  // are stripped only afterwards.
  if (at != text.size() || (wholeEnd == wholeStart && at == fractionStart) || wholeEnd - wholeStart > 15)
    return std::nullopt;
  std::size_t first = wholeStart;
  while (first < wholeEnd && text[first] == '0') ++first;
  decimal.whole = text.substr(first, wholeEnd - first);
  decimal.fraction = text.substr(fractionStart, at - fractionStart);
  return decimal;
}

}  // namespace

std::string TradeKit_shortestOf(const velk::Text& value) {
  const auto decimal = tradeKitDecimalOf(value ? std::string_view(*value) : std::string_view());
  // A double keeps any decimal of up to 15 significant digits, so within that length trimming the
  // text gives the same digits as printing the number would. "007.50" becomes "7.5" without any
  // conversion.
  if (decimal && decimal->whole.size() + decimal->fraction.size() <= 15) {
    std::string_view fraction = decimal->fraction;
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    const bool zero = decimal->whole.empty() && fraction.empty();
    // A negative zero such as "-0.00" is not built here but falls through to the number path.
    if (!zero || !decimal->negative) {
      std::string text;
      // The 3 spare characters cover a minus sign, a lone "0" before the point and the point
      // itself.
      text.reserve(decimal->whole.size() + fraction.size() + 3);
      if (decimal->negative) text += '-';
      if (decimal->whole.empty()) text += '0';
      else text.append(decimal->whole);
      if (!fraction.empty()) {
        text += '.';
        text.append(fraction);
      }
      return text;
    }
  }
  // Without an exponent the largest double takes 309 digits and the smallest ones well over 300
  // decimals, so 400 characters hold any finite value.
  char buffer[400];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, TradeKit_doubleOf(value), std::chars_format::fixed);
  return std::string(buffer, written.ptr);
}

// Takes the second word of the text. For "D 09:30:00 X" it gives "09:30:00" when `exactlyTwo` is
// false and nothing when it is true; a text without a blank gives nothing either way.
std::optional<std::string> TradeKit_timeOfDayOf(const velk::Text& text, bool exactlyTwo) {
  if (!text) return std::nullopt;
  const std::string_view whole(*text);
  const std::size_t first = whole.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = whole.find(' ', first + 1);
  if (exactlyTwo && second != std::string_view::npos) return std::nullopt;
  return std::string(whole.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
}

std::string TradeKit_orDashes(const velk::Text& text) { return text && !text->empty() ? *text : "--"; }

std::string TradeKit_conditionPriceInfo(const velk::Text& conditionType, const velk::Text& conditionOperator,
                                        const velk::Text& conditionPrice) {
  static const std::map<std::int64_t, const char*> kWords = {{1, "现价"}, {2, "买一"}, {3, "卖一"}};
  static const std::map<std::int64_t, const char*> kSigns = {{-2, "<="}, {-1, "<"}, {0, "="}, {1, ">"}, {2, ">="}};
  std::string text;
  // An unknown type or operator adds nothing, and the price is appended in either case. Type 1
  // with operator 2 puts "现价>=" before the price.
  if (const auto word = kWords.find(TradeKit_int64Of(conditionType)); word != kWords.end()) text += word->second;
  if (const auto sign = kSigns.find(TradeKit_int64Of(conditionOperator)); sign != kSigns.end()) text += sign->second;
  return text + TradeKit_twoDecimals(conditionPrice.value_or(""), TradeKit_MinusZero::Kept);
}

std::optional<std::string> TradeKit_InfoQueryMemory::commodityOf(const std::string& traderID) {
  const auto entries = platform::UserDefaults::standard()->getStringMapList(TradeKit_OrderBookDefaults::kCommodityInfoKey);
  if (!entries) return std::nullopt;
  for (const auto& entry : *entries) {
    const auto trader = entry.find(kTraderKey);
    if (trader == entry.end() || trader->second != traderID) continue;
    const auto commodity = entry.find(kCommodityKey);
    // The first entry of the trader settles the search, even when it has no commodity.
    return commodity == entry.end() ? std::optional<std::string>() : commodity->second;
  }
  return std::nullopt;
}

void TradeKit_InfoQueryMemory::remember(const std::string& traderID, const std::string& commodityID) {
  const auto defaults = platform::UserDefaults::standard();
  auto entries = defaults->getStringMapList(TradeKit_OrderBookDefaults::kCommodityInfoKey)
                     .value_or(std::vector<platform::UserDefaults::StringMap>{});
  for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
    const auto trader = entry->find(kTraderKey);
    if (trader != entry->end() && trader->second == traderID) {
      // erase invalidates the iterators, so the loop must stop here. One removal is enough as long
      // as entries are written through this method, which keeps a single one per trader.
      entries.erase(entry);
      break;
    }
  }
  // The new pair goes to the end, so the list runs from the least to the most recently remembered
  // trader.
  entries.push_back({{kTraderKey, traderID}, {kCommodityKey, commodityID}});
  defaults->setStringMapList(TradeKit_OrderBookDefaults::kCommodityInfoKey, entries);
  defaults->sync();
}
