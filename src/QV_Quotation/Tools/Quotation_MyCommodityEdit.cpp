/*
 * Edits the my-commodity lists by reading the stored list of the commodity's trade mode, changing
 * a copy and writing that copy to both the memory store and the user defaults. The trade mode is
 * looked up first and decides which of the three lists is touched. When nothing changes, neither
 * place is written.
 */
#include "QV_Quotation/Tools/Quotation_MyCommodityEdit.h"

#include <algorithm>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"
#include "QV_Quotation/Tools/Quotation_MarketModes.h"
#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"

namespace {

// Both IDs must agree; a commodity ID alone does not identify an entry.
bool myCommodityMatches(const Quotation_MyCommodityQuote& entry, const Quotation_CommodityInfo& key) {
  return entry.marketID == key.marketID && entry.commodityID == key.commodityID;
}

// Each branch writes the same list to both places, so the two stay equal. Another mode writes
// nothing, which is why callers take the mode from tradeModeOf.
void storeMyCommodityList(Quotation_MemoryData& store, const std::string& mode,
                          const std::vector<Quotation_MyCommodityQuote>& list) {
  if (mode == "1") {
    store.setMyIssueCommodityArray(list);
    Quotation_NSUserDefaultsTools::setMyIssueCommodity(list);
  } else if (mode == "3") {
    store.setMyQuoteCommodityArray(list);
    Quotation_NSUserDefaultsTools::setMyQuoteCommodity(list);
  } else if (mode == "4") {
    store.setMyTimebargainCommodityArray(list);
    Quotation_NSUserDefaultsTools::setMyTimebargainCommodity(list);
  }
}

bool isListedTradeMode(const std::optional<std::string>& mode) {
  return mode && (*mode == "1" || *mode == "3" || *mode == "4");
}

}  // namespace

namespace Quotation_MyCommodityEdit {

std::size_t storedCount() {
  std::size_t count = 0;
  for (const char* mode : {"1", "3", "4"}) count += Quotation_StoreSettings::myCommodity(mode).size();
  return count;
}

// Searches all three lists without working out a trade mode, so it needs no market records.
bool contains(const Quotation_CommodityInfo& key) {
  for (const char* mode : {"1", "3", "4"}) {
    const auto list = Quotation_StoreSettings::myCommodity(mode);
    if (std::any_of(list.begin(), list.end(), [&](const auto& e) { return myCommodityMatches(e, key); })) return true;
  }
  return false;
}

// The last matching record decides. If it names a mode without a list, the result is empty, even
// when an earlier record named a listed one.
std::optional<std::string> tradeModeOf(const Quotation_MemoryData& store, const Quotation_CommodityInfo& key) {
  if (!key.commodityID || !key.marketID) return std::nullopt;
  auto mode = Quotation_MarketModes::lastTradeModeOf(store.marketLists()->hqMarketInfoArray, *key.marketID);
  return isListedTradeMode(mode) ? mode : std::nullopt;
}

Result addMyCommodity(Quotation_MemoryData& store, const Quotation_CommodityInfo& key) {
  // The limit covers the three lists together, so 60, 30 and 10 entries are already full. Being
  // tested first, it returns Full even for a commodity that is already listed.
  if (storedCount() >= kMaxMyCommodities) return Result::Full;
  const auto mode = tradeModeOf(store, key);
  if (!mode) return Result::NoTradeMode;
  std::vector<Quotation_MyCommodityQuote> list = Quotation_StoreSettings::myCommodity(*mode);
  if (std::any_of(list.begin(), list.end(), [&](const auto& e) { return myCommodityMatches(e, key); }))
    return Result::Unchanged;
  // Only the two IDs are filled in; they are what later lookups compare.
  Quotation_MyCommodityQuote entry;
  entry.marketID = key.marketID;
  entry.commodityID = key.commodityID;
  list.push_back(std::move(entry));
  storeMyCommodityList(store, *mode, list);
  return Result::Added;
}

Result removeMyCommodity(Quotation_MemoryData& store, const Quotation_CommodityInfo& key) {
  const auto mode = tradeModeOf(store, key);
  if (!mode) return Result::NoTradeMode;
  std::vector<Quotation_MyCommodityQuote> list = Quotation_StoreSettings::myCommodity(*mode);
  // Takes out every matching entry, so duplicates in the stored list go in one call.
  const auto removed = std::erase_if(list, [&](const auto& e) { return myCommodityMatches(e, key); });
  if (removed == 0) return Result::Unchanged;
  storeMyCommodityList(store, *mode, list);
  return Result::Removed;
}

}  // namespace Quotation_MyCommodityEdit
