/*
 * Holds the module's one error tool and one set of option lists, each built on first use and
 * shared from then on, and stores the commodity query's last choice in the user defaults.
 */
#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"

#include "QV_TimeBargain/State/Timebargain_MemoryData.h"

const TradeKit_ErrorTool& QV_TimebargainTools::tool() {
  static const TradeKit_ErrorTool errorTool(Timebargain_Module::kBundleName, {-101, -103, -1008});
  return errorTool;
}

void QV_TimebargainTools::processErrorResponse(std::int64_t code, const std::string& message) {
  tool().processErrorResponse(Timebargain_MemoryData::current(), code, message);
}

std::optional<platform::UserDefaults::StringMap> QV_TimebargainNSUserDefaultsTools::commodityInfoDicForCommodityInfoQuery() {
  return platform::UserDefaults::standard()->getStringMap(kCommodityInfoKey);
}

void QV_TimebargainNSUserDefaultsTools::setCommodityInfoDicForCommodityInfoQuery(
    const std::optional<platform::UserDefaults::StringMap>& value) {
  const auto defaults = platform::UserDefaults::standard();
  // An empty map is still stored; only nullopt removes the key.
  if (value)
    defaults->setStringMap(kCommodityInfoKey, *value);
  else
    defaults->remove(kCommodityInfoKey);
  defaults->sync();
}

TradeKit_OrderBookOptionLists& QV_TimebargainSelectItemsUtil::lists() {
  // Outlives dispose(), so references stay valid and the next load fills the same object again.
  static TradeKit_OrderBookOptionLists made(Timebargain_Module::kBundleName);
  return made;
}
