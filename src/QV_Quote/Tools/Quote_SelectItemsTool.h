#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QV_TradeKit/Tools/TradeKit_OptionLists.h"

class Quote_MemoryData;

using Quote_SelectKey = TradeKit_SelectKey;
using Quote_SelectItemVO = TradeKit_SelectItemVO;
using Quote_SelectItems = TradeKit_SelectItems;

// The quote module's option lists, on the kit's (texts of the module's
// bundle): the side filter with its "all" entry (key -1000, compared by
// value), and the words of the coded fields of orders and trades. Each list
// is built once per stay in the module; dispose() forgets them with the
// "all" entry, and the module's load makes that again (initialize()).
// Thread-safe.
class Quote_SelectItemsTool {
 public:
  static constexpr std::int64_t kAllItemKey = TradeKit_OptionLists::kAllItemKey;

  static TradeKit_OptionLists& lists();
  static void initialize() { lists().initialize(); }
  static void dispose() { lists().dispose(); }
  static std::optional<Quote_SelectKey> getAllItemKey() { return lists().getAllItemKey(); }
  static bool isAllItemKey(const Quote_SelectKey& key) { return lists().isAllItemKey(key); }
  static Quote_SelectItems addAllItemWithSelctItems(const Quote_SelectItems& items) {
    return lists().addAllItemWithSelctItems(items);
  }
  static std::string getSelectItemsValue(const Quote_SelectItems& items, const Quote_SelectKey& key) {
    return TradeKit_OptionLists::getSelectItemsValue(items, key);
  }

  // One entry per commodity of the state's list, in its order: key the
  // commodity ID, text "name(ID)".
  static Quote_SelectItems getCommoditySelectItems(const std::shared_ptr<Quote_MemoryData>& state);
  // 1 to 3.
  static Quote_SelectItems getOrderStateSelectItems();
  // 1 opening, 2 closing.
  static Quote_SelectItems getSettleBasisSelectItems();
  // 1 and 2.
  static Quote_SelectItems getOrderTypeSelectItems();
  // true buy, false sell.
  static Quote_SelectItems getBSFlagSelectItems() { return lists().getBSFlagSelectItems(); }
  // 1 to 7, in words and in short.
  static Quote_SelectItems getTradeTypeSelectItems();
  static Quote_SelectItems getTradeType1SelectItems();
};
