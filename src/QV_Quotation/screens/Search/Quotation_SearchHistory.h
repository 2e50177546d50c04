#pragma once

// The commodity search's history: the last ten commodities chosen, most
// recent first, one place per commodity ID. Pure functions over the list;
// the screen reads and stores it through the user settings.

#include <cstddef>
#include <optional>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_CacheRecords.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"

namespace Quotation_SearchHistory {

inline constexpr std::size_t kMaxEntries = 10;

// Drops the entries of markets the feed no longer serves. A market whose
// trade mode has no feed list yet (the market lists are not known) keeps its
// entries, so a history is never wiped before the lists have arrived.
void prune(std::vector<Quotation_CommodityProperty>& history, const Quotation_MarketLists& lists);
// Puts `chosen` at the front, taking the place of the first entry with the
// same commodity ID, and keeps at most kMaxEntries.
void choose(std::vector<Quotation_CommodityProperty>& history, const Quotation_CommodityProperty& chosen);

}  // namespace Quotation_SearchHistory
