#include "QV_TradeKit/Tools/TradeKit_QueryTexts.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/Tools/TradeKit_FormatColItemInfoTool.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookDefaults.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// "1234567" gives "1,234,567".
std::string tradeKitGrouped(const std::string& digits) {
  std::string grouped;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace

std::string TradeKit_moneyText(double value) { return TradeKit_FormatColItemInfoTool::stringFormatWithNumber(value, ""); }

std::string TradeKit_moneyText(const velk::Text& value) { return TradeKit_moneyText(TradeKit_doubleOf(value)); }

std::string TradeKit_algorithmText(const velk::Text& value, const velk::Text& algorithm) {
  const double number = TradeKit_doubleOf(value);
  if (number == 0) return "0.00";
  const std::int64_t kind = TradeKit_int64Of(algorithm);
  std::string digits;
  if (kind == 2) {
    digits = value.value_or("");
    const std::size_t start = digits.find_first_not_of(" \t");
    digits = start == std::string::npos ? std::string() : digits.substr(start);
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.erase(0, 1);
  } else {
    digits = platform::numtext::formatC("%.2f", std::fabs(number));
  }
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
  if (std::isnan(margin)) ratio = 0;
  else if (margin > 0) ratio = (margin + usable) * 100 / margin;
  else ratio = 999.99;
  if (ratio > 999.999) ratio = 999.99;
  if (ratio > 99.99 && ratio < 100) ratio = 99.99;
  if (ratio == 999.999 || ratio == 99.99) return platform::numtext::formatC("%f%%", ratio);
  return platform::numtext::formatC("%.2f%%", ratio);
}

std::string TradeKit_twoDecimals(const velk::Text& value) {
  // A plain decimal text is rounded on its own digits, half away from zero;
  // anything else through its number.
  const std::string text = value.value_or("");
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos) at = text.size();
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  std::string whole;
  std::string fraction;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') whole += text[at++];
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') fraction += text[at++];
  }
  if (at != text.size() || (whole.empty() && fraction.empty()) || whole.size() > 15)
    return platform::numtext::formatC("%.2f", TradeKit_doubleOf(value));
  const bool up = fraction.size() > 2 && fraction[2] >= '5';
  fraction.resize(2, '0');
  std::string digits = (whole.empty() ? std::string("0") : whole) + fraction.substr(0, 2);
  if (up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1');
    else ++digits[i - 1];
  }
  const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 3);
  digits = digits.substr(first);
  return (negative ? "-" : "") + digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
}

std::optional<std::string> TradeKit_timeOfDayOf(const velk::Text& text, bool exactlyTwo) {
  if (!text) return std::nullopt;
  std::vector<std::string> words(1);
  for (const char c : *text) {
    if (c == ' ') words.emplace_back();
    else words.back() += c;
  }
  if (words.size() < 2 || (exactlyTwo && words.size() != 2)) return std::nullopt;
  return words[1];
}

std::string TradeKit_orDashes(const velk::Text& text) { return text && !text->empty() ? *text : "--"; }

std::string TradeKit_conditionPriceInfo(const velk::Text& conditionType, const velk::Text& conditionOperator,
                                        const velk::Text& conditionPrice) {
  static const std::map<std::int64_t, const char*> kWords = {{1, "现价"}, {2, "买一"}, {3, "卖一"}};
  static const std::map<std::int64_t, const char*> kSigns = {{-2, "<="}, {-1, "<"}, {0, "="}, {1, ">"}, {2, ">="}};
  std::string text;
  if (const auto word = kWords.find(TradeKit_int64Of(conditionType)); word != kWords.end()) text += word->second;
  if (const auto sign = kSigns.find(TradeKit_int64Of(conditionOperator)); sign != kSigns.end()) text += sign->second;
  return text + TradeKit_twoDecimals(conditionPrice);
}

std::optional<std::string> TradeKit_InfoQueryMemory::commodityOf(const std::string& traderID) {
  const auto entries = platform::UserDefaults::standard()->getStringMapList(TradeKit_OrderBookDefaults::kCommodityInfoKey);
  if (!entries) return std::nullopt;
  for (const auto& entry : *entries) {
    const auto trader = entry.find(kTraderKey);
    if (trader == entry.end() || trader->second != traderID) continue;
    const auto commodity = entry.find(kCommodityKey);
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
      entries.erase(entry);
      break;
    }
  }
  entries.push_back({{kTraderKey, traderID}, {kCommodityKey, commodityID}});
  defaults->setStringMapList(TradeKit_OrderBookDefaults::kCommodityInfoKey, entries);
  defaults->sync();
}
