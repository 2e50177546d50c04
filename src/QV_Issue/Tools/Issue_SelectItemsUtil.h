#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class Issue_MemoryData;

// An option key: a flag, a number (any width, compared by value) or a text.
using Issue_SelectKey = std::variant<bool, std::int64_t, std::string>;

// One choice of a filter or a drop-down: what a screen filters by and what
// the user sees.
struct Issue_SelectItemVO {
  Issue_SelectKey key;
  std::string displayText;
  bool operator==(const Issue_SelectItemVO&) const = default;
};

using Issue_SelectItems = std::vector<Issue_SelectItemVO>;

// The issue module's fixed option lists, built on first use from the
// module's texts and kept until `dispose` (when the module is left). The
// "all" entry (key -1000) exists from `initialize` to `dispose`; screens
// recognise it by comparing keys by value. Thread-safe.
class Issue_SelectItemsUtil {
 public:
  static constexpr std::int64_t kAllItemKey = -1000;
  struct BillControl {
    std::string name;
    std::string image;
  };

  static void initialize();
  static void dispose();
  static std::optional<Issue_SelectKey> getAllItemKey();
  static bool isAllItemKey(const Issue_SelectKey& key);
  // The "all" entry first, then the items; only the items after `dispose`.
  static Issue_SelectItems addAllItemWithSelctItems(const Issue_SelectItems& items);
  // The text of the first item whose key equals `key` by value; "" for none.
  static std::string getSelectItemsValue(const Issue_SelectItems& items, const Issue_SelectKey& key);

  static Issue_SelectItems getBSFlagSelectItems();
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
