#pragma once

// The search index of the market's commodities for the issue pickers and the
// search screen: built once off the main thread, handed over whole.

#include <functional>
#include <memory>

#include "QV_Issue/Records/Issue_CommodityRecords.h"
#include "QV_TradeKit/Tools/TradeKit_CommoditySearchIndex.h"


using Issue_SearchIndexReady = TradeKit_SearchIndexReady;

// Builds the index of `commodities` (code then name, in list order) on a
// global queue; `ready` runs on the main queue with it.
void Issue_buildSearchIndex(std::shared_ptr<const Issue_Commodities> commodities, TradeKit_SearchIndexReady ready);
