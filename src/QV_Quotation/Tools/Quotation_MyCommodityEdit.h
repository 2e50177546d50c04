#pragma once

// Adding a commodity to, and removing it from, the user's my-commodity list
// of its trade mode: the list in the module store and the stored one (which
// the home-screen widget reads) change together. The trade mode is the one
// the frame's market records give the commodity's quotation market (the last
// record that maps it). At most 100 entries over the three lists. Main thread.

#include <cstddef>
#include <optional>
#include <string>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"

class Quotation_MemoryData;

namespace Quotation_MyCommodityEdit {

inline constexpr std::size_t kMaxMyCommodities = 100;

enum class Result {
  Added,
  Removed,
  Unchanged,    // already listed (add) or not listed (remove)
  Full,         // the three lists hold 100 or more: nothing added, checked first
  NoTradeMode,  // no commodity ID, or its market maps to no trade mode "1", "3" or "4"
};

// Entries of the three stored lists together.
std::size_t storedCount();
// Whether the stored list of any trade mode holds the commodity.
bool contains(const Quotation_CommodityInfo& key);
// The trade mode whose list the commodity belongs to ("1", "3", "4"), or nothing.
std::optional<std::string> tradeModeOf(const Quotation_MemoryData& store, const Quotation_CommodityInfo& key);

Result addMyCommodity(Quotation_MemoryData& store, const Quotation_CommodityInfo& key);
Result removeMyCommodity(Quotation_MemoryData& store, const Quotation_CommodityInfo& key);

}  // namespace Quotation_MyCommodityEdit
