/*
 * Stores and reads one user's quotation settings in the standard defaults store, each under a key
 * built from a base name and the current user. Reads and writes pass through keyOf, which yields
 * no key without a user, so readers fall back to their defaults and writers return quietly. The
 * my-commodity lists take another path: Quotation_NSUserDefaultsTools supplies the raw texts and
 * parseMyCommodityTexts turns them into records. The class holds no settings itself, so a change
 * of user takes effect on the next call.
 */
#include "QV_Quotation/Settings/Quotation_UserSettings.h"

#include <cmath>

#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"
#include "platform/foundation/UserDefaults.h"

namespace {

std::shared_ptr<platform::UserDefaults> standard() { return platform::UserDefaults::standard(); }

// Joins the base name and "_" before userKey completes it for the current user: "style" is passed
// on as "style_", and user 42 gets "style_42". Empty without a user, so callers must test the
// result before using it.
std::optional<std::string> keyOf(const char* base) {
  return Quotation_NSUserDefaultsTools::userKey(std::string(base) + "_");
}

// The fallback covers two cases alike: no current user, and a user who has never stored this
// value. Callers cannot tell them apart.
std::int64_t readInt(const char* base, std::int64_t fallback) {
  auto key = keyOf(base);
  if (!key) return fallback;
  return standard()->getInt64(*key).value_or(fallback);
}

void writeInt(const char* base, std::int64_t value) {
  if (auto key = keyOf(base)) standard()->setInt64(*key, value);
}

bool readBool(const char* base) {
  auto key = keyOf(base);
  return key && standard()->getBool(*key).value_or(false);
}

void writeBool(const char* base, bool value) {
  if (auto key = keyOf(base)) standard()->setBool(*key, value);
}

std::vector<Quotation_MyCommodityQuote> readMyCommodity(const std::optional<std::vector<std::string>>& texts) {
  return texts ? Quotation_UserSettings::parseMyCommodityTexts(*texts) : std::vector<Quotation_MyCommodityQuote>{};
}

}  // namespace

const std::vector<std::string>& Quotation_UserSettings::allBaseNames() {
  // cleanUp removes exactly these names, while the accessors spell their keys as separate
  // literals. A new per-user setting must be added here too, or its value outlives cleanUp.
  static const std::vector<std::string> names{
      "style",          "askforDataTimeSpace", "issueDisplayMarket",     "quoteDisplayMarket",
      "timebargainDisplayMarket", "myIssueCommodity", "myQuoteCommodity", "myTimebargainCommodity",
      "KLineCycle",     "KLineIndicator",      "KLineType",              "firstGuidePageTap",
      "searchCommodityArray", "goQuotationWithCommodityID", "indexFlag"};
  return names;
}

void Quotation_UserSettings::setStyle(std::int64_t style) { writeInt("style", style); }
std::int64_t Quotation_UserSettings::style() { return readInt("style", 0); }

void Quotation_UserSettings::setAskforDataTimeSpace(float seconds) {
  if (auto key = keyOf("askforDataTimeSpace")) standard()->setDouble(*key, seconds);
}

float Quotation_UserSettings::askforDataTimeSpace() {
  auto key = keyOf("askforDataTimeSpace");
  if (!key) return 3.0f;
  auto value = standard()->getDouble(*key);
  // A stored NaN or infinity counts as unset. Other values pass through unchanged, so -1 comes
  // back as -1.0 and keeps its meaning of server push.
  if (!value || !std::isfinite(*value)) return 3.0f;
  return static_cast<float>(*value);
}

// The store holds signed 64-bit integers, so the unsigned value is cast on the way in and back on
// the way out. The pair of casts loses nothing: a value above the signed maximum is stored as a
// negative number and returns as it was.
void Quotation_UserSettings::setKLineCycle(std::uint64_t value) { writeInt("KLineCycle", static_cast<std::int64_t>(value)); }
std::uint64_t Quotation_UserSettings::getKLineCycle() { return static_cast<std::uint64_t>(readInt("KLineCycle", 1)); }
void Quotation_UserSettings::setKLineIndicator(std::uint64_t value) {
  writeInt("KLineIndicator", static_cast<std::int64_t>(value));
}
std::uint64_t Quotation_UserSettings::getKLineIndicator() {
  return static_cast<std::uint64_t>(readInt("KLineIndicator", 22));
}
void Quotation_UserSettings::setKLineType(std::uint64_t value) { writeInt("KLineType", static_cast<std::int64_t>(value)); }
std::uint64_t Quotation_UserSettings::getKLineType() { return static_cast<std::uint64_t>(readInt("KLineType", 0)); }

void Quotation_UserSettings::setGuidePageTapped(bool tapped) { writeBool("firstGuidePageTap", tapped); }
bool Quotation_UserSettings::firstGuidePageTapped() { return readBool("firstGuidePageTap"); }

void Quotation_UserSettings::setHistorySearchCommodityArray(
    const std::optional<std::vector<Quotation_CommodityProperty>>& list) {
  // No list leaves the saved history alone, whereas an empty list is written and so clears it.
  if (!list) return;
  auto key = keyOf("searchCommodityArray");
  if (!key) return;
  std::vector<platform::UserDefaults::StringMap> maps;
  maps.reserve(list->size());
  for (const auto& p : *list)
    maps.push_back({{"marketID", p.marketID.value_or("")},
                    {"commodityID", p.commodityID.value_or("")},
                    {"commodityName", p.commodityName.value_or("")},
                    {"marketName", p.marketName.value_or("")}});
  standard()->setStringMapList(*key, maps);
}

std::vector<Quotation_CommodityProperty> Quotation_UserSettings::historySearchCommodityArray() {
  std::vector<Quotation_CommodityProperty> result;
  auto key = keyOf("searchCommodityArray");
  if (!key) return result;
  auto maps = standard()->getStringMapList(*key);
  if (!maps) return result;
  // Gives nothing for a key missing from the record, as opposed to an empty text. The setter
  // writes absent fields as "", so a field saved as absent reads back as an empty text.
  const auto field = [](const platform::UserDefaults::StringMap& map, const char* name) -> std::optional<std::string> {
    auto it = map.find(name);
    if (it == map.end()) return std::nullopt;
    return it->second;
  };
  for (const auto& map : *maps) {
    Quotation_CommodityProperty p;
    p.marketID = field(map, "marketID");
    p.commodityID = field(map, "commodityID");
    p.commodityName = field(map, "commodityName");
    p.marketName = field(map, "marketName");
    result.push_back(std::move(p));
  }
  return result;
}

std::optional<std::string> Quotation_UserSettings::getQuotationExtensionSkipDic() {
  auto key = keyOf("goQuotationWithCommodityID");
  if (!key) return std::nullopt;
  // Must come before the removal, which would otherwise leave nothing to return.
  auto value = standard()->getString(*key);
  standard()->remove(*key);
  return value;
}

void Quotation_UserSettings::setIndexFlag(bool flag) { writeBool("indexFlag", flag); }
bool Quotation_UserSettings::getIndexFlag() { return readBool("indexFlag"); }

std::vector<Quotation_MyCommodityQuote> Quotation_UserSettings::parseMyCommodityTexts(
    const std::vector<std::string>& texts) {
  std::vector<Quotation_MyCommodityQuote> result;
  result.reserve(texts.size());
  for (const auto& text : texts) {
    // Split at the first "_": market IDs hold none, a commodity ID may.
    const auto first = text.find('_');
    // A text with no separator cannot be divided into two IDs, so it is dropped and the result may
    // be shorter than the input.
    if (first == std::string::npos) continue;
    Quotation_MyCommodityQuote quote;
    quote.marketID = text.substr(0, first);
    // For "A_B_1" the market ID is "A" and the commodity ID "B_1". With "A_" the start equals the
    // text's length, which substr accepts, giving an empty commodity ID.
    quote.commodityID = text.substr(first + 1);
    result.push_back(std::move(quote));
  }
  return result;
}

std::vector<Quotation_MyCommodityQuote> Quotation_UserSettings::myIssueCommodity() {
  return readMyCommodity(Quotation_NSUserDefaultsTools::myIssueCommodity());
}
std::vector<Quotation_MyCommodityQuote> Quotation_UserSettings::myQuoteCommodity() {
  return readMyCommodity(Quotation_NSUserDefaultsTools::myQuoteCommodity());
}
std::vector<Quotation_MyCommodityQuote> Quotation_UserSettings::myTimebargainCommodity() {
  return readMyCommodity(Quotation_NSUserDefaultsTools::myTimebargainCommodity());
}

void Quotation_UserSettings::cleanUp() {
  auto defaults = standard();
  // Without a user no key is formed and nothing is removed, so this has to run while the user
  // whose settings should go is still set.
  for (const auto& base : allBaseNames())
    if (auto key = Quotation_NSUserDefaultsTools::userKey(base + "_")) defaults->remove(*key);
}
