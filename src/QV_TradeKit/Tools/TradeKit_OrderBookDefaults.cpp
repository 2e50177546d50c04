/*
 * Reads and writes small pieces of screen state in the standard user defaults: flags, a list of
 * string maps with one entry per trader, and a single string map. Nothing is cached, so every
 * getter asks the store again. Every setter ends with sync() after its change.
 */
#include "QV_TradeKit/Tools/TradeKit_OrderBookDefaults.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/foundation/UserDefaults.h"

namespace {

constexpr const char* kTradeKitLastTraderKey = "lastTradeID";
constexpr const char* kTradeKitLastCommodityKey = "lastCommodityID";

}  // namespace

bool TradeKit_OrderBookDefaults::flag(const char* key) {
  return platform::UserDefaults::standard()->getBool(key).value_or(false);
}

void TradeKit_OrderBookDefaults::setFlag(const char* key, bool value) {
  const auto defaults = platform::UserDefaults::standard();
  defaults->setBool(key, value);
  defaults->sync();
}

std::optional<std::string> TradeKit_OrderBookDefaults::lastCommodity(const char* key, const std::string& traderID) {
  const auto entries = platform::UserDefaults::standard()->getStringMapList(key);
  if (!entries) return std::nullopt;
  for (const auto& entry : *entries) {
    // An entry without a trader key belongs to nobody and is passed over.
    const auto trader = entry.find(kTradeKitLastTraderKey);
    if (trader == entry.end() || trader->second != traderID) continue;
    // The trader's first entry answers, with or without a commodity.
    const auto commodity = entry.find(kTradeKitLastCommodityKey);
    if (commodity == entry.end()) return std::nullopt;
    return commodity->second;
  }
  // Nothing is also the answer for a missing list and for an entry without a commodity, so callers
  // can't tell these cases apart.
  return std::nullopt;
}

void TradeKit_OrderBookDefaults::setLastCommodity(const char* key, const std::string& traderID,
                                                  const std::optional<std::string>& commodityID) {
  const auto defaults = platform::UserDefaults::standard();
  auto entries = defaults->getStringMapList(key).value_or(std::vector<platform::UserDefaults::StringMap>{});
  // Removes every entry of the trader, so duplicates collapse into the one added below; entries
  // without a trader key stay. With A:1, B:2 stored, setting A to 3 leaves B:2, A:3.
  std::erase_if(entries, [&](const auto& entry) {
    const auto trader = entry.find(kTradeKitLastTraderKey);
    return trader != entry.end() && trader->second == traderID;
  });
  platform::UserDefaults::StringMap entry{{kTradeKitLastTraderKey, traderID}};
  if (commodityID) entry[kTradeKitLastCommodityKey] = *commodityID;
  entries.push_back(std::move(entry));
  // The store holds the list as one value, so it is written back whole, with the other traders'
  // entries.
  defaults->setStringMapList(key, entries);
  defaults->sync();
}

std::optional<platform::UserDefaults::StringMap> TradeKit_OrderBookDefaults::commodityInfoDicForCommodityInfoQuery() {
  return platform::UserDefaults::standard()->getStringMap(kCommodityInfoKey);
}

void TradeKit_OrderBookDefaults::setCommodityInfoDicForCommodityInfoQuery(
    const std::optional<platform::UserDefaults::StringMap>& value) {
  const auto defaults = platform::UserDefaults::standard();
  // An empty map is still written as a value; only an absent one removes the key.
  if (value)
    defaults->setStringMap(kCommodityInfoKey, *value);
  else
    defaults->remove(kCommodityInfoKey);
  defaults->sync();
}
