/*
 * Hands the kit's index builder a block that copies code and name out of each commodity. The block
 * shares ownership of the list, which therefore outlives the caller's reference.
 */
#include "QV_Issue/Tools/Issue_CommoditySearch.h"

#include <vector>

#include "QV_Issue/State/Issue_MemoryData.h"

void Issue_buildSearchIndex(std::shared_ptr<const Issue_Commodities> commodities, TradeKit_SearchIndexReady ready) {
  TradeKit_buildSearchIndex(
      [commodities = std::move(commodities)] {
        std::vector<TradeKit_CommoditySearchIndex::Item> items;
        // Without a commodity list the index is built from no items.
        if (commodities) {
          items.reserve(commodities->list.size());
          for (const auto& c : commodities->list)
            items.push_back({c.commodityID.value_or(""), c.commodityName.value_or("")});
        }
        return items;
      },
      std::move(ready));
}
