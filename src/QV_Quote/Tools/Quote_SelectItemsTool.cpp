/*
 * Supplies the option lists that give words to record codes and name the commodities. Each getter
 * here names its list and says how to fill it, and one shared TradeKit_OptionLists object does the
 * keeping: the fixed lists pass numbered text keys, while the commodity list passes a builder that
 * reads the module state.
 */
#include "QV_Quote/Tools/Quote_SelectItemsTool.h"

#include <utility>
#include <vector>

#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_Quote/State/Quote_MemoryData.h"

namespace {

// Keys 1..count with the texts of prefix + (first + key - 1).
std::vector<std::pair<TradeKit_SelectKey, std::string>> quoteNumberedKeys(int count, const std::string& prefix,
                                                                         int first = 1) {
  // For count 7, prefix "tradeType" and first 11, key 1 pairs with "tradeType11" and key 7 with
  // "tradeType17".
  std::vector<std::pair<TradeKit_SelectKey, std::string>> keys;
  for (int code = 1; code <= count; ++code)
    keys.emplace_back(std::int64_t{code}, prefix + std::to_string(first + code - 1));
  return keys;
}

}  // namespace

TradeKit_OptionLists& Quote_SelectItemsTool::lists() {
  static TradeKit_OptionLists made(QuoteTrade::kBundleName);
  return made;
}

Quote_SelectItems Quote_SelectItemsTool::getCommoditySelectItems(const std::shared_ptr<Quote_MemoryData>& state) {
  // The builder holds state by reference, so it has to run before this call returns; a null state
  // gives an empty list.
  return lists().list("commodity", [&state] {
    Quote_SelectItems items;
    if (!state) return items;
    for (const auto& row : state->commodities()->list) {
      const std::string code = row.commodityID.value_or("");
      items.push_back(Quote_SelectItemVO{code, row.commodityName.value_or("") + "(" + code + ")"});
    }
    return items;
  });
}

Quote_SelectItems Quote_SelectItemsTool::getOrderStateSelectItems() {
  return lists().fixedList("orderState", quoteNumberedKeys(3, "orderstate"));
}

Quote_SelectItems Quote_SelectItemsTool::getSettleBasisSelectItems() {
  return lists().fixedList("settleBasis", quoteNumberedKeys(2, "settleBasis"));
}

Quote_SelectItems Quote_SelectItemsTool::getOrderTypeSelectItems() {
  return lists().fixedList("orderType", quoteNumberedKeys(2, "orderType"));
}

Quote_SelectItems Quote_SelectItemsTool::getTradeTypeSelectItems() {
  return lists().fixedList("tradeType", quoteNumberedKeys(7, "tradeType"));
}

Quote_SelectItems Quote_SelectItemsTool::getTradeType1SelectItems() {
  return lists().fixedList("tradeType1", quoteNumberedKeys(7, "tradeType", 11));
}
