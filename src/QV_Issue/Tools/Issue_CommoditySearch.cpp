#include "QV_Issue/Tools/Issue_CommoditySearch.h"

#include <vector>

#include "QV_Issue/State/Issue_MemoryData.h"
#include "platform/foundation/Dispatch.h"

void Issue_buildSearchIndex(std::shared_ptr<const Issue_Commodities> commodities, Issue_SearchIndexReady ready) {
  platform::dispatch::globalQueue().async([commodities = std::move(commodities), ready = std::move(ready)]() mutable {
    std::vector<TradeKit_CommoditySearchIndex::Item> items;
    if (commodities) {
      items.reserve(commodities->list.size());
      for (const auto& c : commodities->list)
        items.push_back({c.commodityID.value_or(""), c.commodityName.value_or("")});
    }
    auto index = std::make_shared<const TradeKit_CommoditySearchIndex>(items);
    platform::dispatch::mainQueue().async([index, ready = std::move(ready)] { ready(index); });
  });
}
