/*
 * Edits the caller's history vector in place and stores nothing: one function filters entries by
 * market, the other moves a chosen commodity to the front and cuts the tail.
 */
#include "QV_Quotation/screens/Search/Quotation_SearchHistory.h"

#include <algorithm>

#include "QV_Quotation/Tools/Quotation_MarketModes.h"

namespace Quotation_SearchHistory {

void prune(std::vector<Quotation_CommodityProperty>& history, const Quotation_MarketLists& lists) {
  const std::vector<std::string> legal = Quotation_MarketModes::legalMarkets(lists);
  if (legal.empty()) return;  // nothing known yet
  std::erase_if(history, [&](const Quotation_CommodityProperty& entry) {
    const std::string market = entry.marketID.value_or("");
    if (std::find(legal.begin(), legal.end(), market) != legal.end()) return false;
    // A market outside the legal list is kept only while its mode is 1, 3 or 4 and that mode has
    // no feed markets.
    const auto mode = Quotation_MarketModes::firstTradeModeOf(lists.hqMarketInfoArray, market);
    const bool modeUnknown = mode && (*mode == "1" || *mode == "3" || *mode == "4") &&
                             Quotation_MarketModes::feedMarkets(lists, *mode).empty();
    return !modeUnknown;
  });
}

void choose(std::vector<Quotation_CommodityProperty>& history, const Quotation_CommodityProperty& chosen) {
  const auto same = std::find_if(history.begin(), history.end(), [&](const Quotation_CommodityProperty& entry) {
    // Only the ID counts, so one code on two markets shares a place.
    return entry.commodityID == chosen.commodityID;
  });
  if (same != history.end()) history.erase(same);
  history.insert(history.begin(), chosen);
  if (history.size() > kMaxEntries) history.resize(kMaxEntries);
}

}  // namespace Quotation_SearchHistory
