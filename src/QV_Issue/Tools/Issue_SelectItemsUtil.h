#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_TradeKit/Tools/TradeKit_OptionLists.h"

class Issue_MemoryData;

using Issue_SelectKey = TradeKit_SelectKey;
using Issue_SelectItemVO = TradeKit_SelectItemVO;
using Issue_SelectItems = TradeKit_SelectItems;

// The issue module's option lists, on the kit's (texts of the module's
// bundle), and its bill controls. Thread-safe.
class Issue_SelectItemsUtil {
 public:
  static constexpr std::int64_t kAllItemKey = TradeKit_OptionLists::kAllItemKey;
  struct BillControl {
    std::string name;
    std::string image;
  };

  // The module's lists.
  static TradeKit_OptionLists& lists();
  static void initialize() { lists().initialize(); }
  // Forgets the lists, the "all" entry and the bill controls.
  static void dispose();
  static std::optional<Issue_SelectKey> getAllItemKey() { return lists().getAllItemKey(); }
  static bool isAllItemKey(const Issue_SelectKey& key) { return lists().isAllItemKey(key); }
  static Issue_SelectItems addAllItemWithSelctItems(const Issue_SelectItems& items) {
    return lists().addAllItemWithSelctItems(items);
  }
  static std::string getSelectItemsValue(const Issue_SelectItems& items, const Issue_SelectKey& key) {
    return TradeKit_OptionLists::getSelectItemsValue(items, key);
  }

  static Issue_SelectItems getBSFlagSelectItems() { return lists().getBSFlagSelectItems(); }
  // One item per commodity of the module's list, "code(name)"; built once
  // per module stay.
  static Issue_SelectItems getCommoditySelectItems(const std::shared_ptr<Issue_MemoryData>& state);
  static Issue_SelectItems getSeCategorySelectItems();
  static Issue_SelectItems getReissueTypeSelectItems();
  static Issue_SelectItems getOrderStateSelectItems();
  static Issue_SelectItems getBillStatusSelectItems();
  static Issue_SelectItems getBillDeliveryOnlineStatusSelectItems();
  static Issue_SelectItems getBillCostStatusSelectItems();
  // Bill action code -> button title and image name.
  static std::map<std::string, BillControl> getBillControlsDictionary();

  // The rows sorted by commodity code ascending; nothing for no rows.
  template <class Row>
  static std::optional<std::vector<Row>> cachHoldingArray(std::vector<Row> rows);

 private:
  static const std::string& codeOf(const std::string& code) { return code; }
  static std::string codeOf(const std::optional<std::string>& code) { return code.value_or(""); }
};

#include <algorithm>

template <class Row>
std::optional<std::vector<Row>> Issue_SelectItemsUtil::cachHoldingArray(std::vector<Row> rows) {
  if (rows.empty()) return std::nullopt;
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return codeOf(a.commodityID) < codeOf(b.commodityID); });
  return rows;
}
