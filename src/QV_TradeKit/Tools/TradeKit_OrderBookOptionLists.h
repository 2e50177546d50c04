#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QV_TradeKit/Tools/TradeKit_OptionLists.h"

// The option lists of an order-book trading module (time-bargain,
// turn-date), on the kit's option lists with the module's texts: every list
// is built whole by initialize() (the commodity list from the commodities
// given then) and absent from dispose() until the next initialize(). Keys are
// numbers (commodity IDs in the commodity list); a code held as text is
// turned into a number before it is looked up. Thread-safe: a rebuild
// replaces each list whole.
//
//   static TradeKit_OrderBookOptionLists lists("QV_TimeBargainBundle.bundle");
//   lists.initialize(state->commodities()->list);
//   lists.getSelectItemsValue(*lists.getOrderStateSelectItems(), std::int64_t{5});
class TradeKit_OrderBookOptionLists {
 public:
  using Keys = std::vector<std::pair<std::int64_t, std::string>>;  // key, text key
  // A list of the module's own: its name and items.
  struct Extra {
    std::string name;
    Keys items;
  };

  // `orderTypes`: the module's order types (open "orderType1", close
  // "orderType2", ...); `extras`: lists only the module has.
  TradeKit_OrderBookOptionLists(std::string bundleName,
                                Keys orderTypes = {{1, "orderType1"}, {2, "orderType2"}},
                                std::vector<Extra> extras = {});

  // Builds every list and the "all" entry; the commodity list holds one item
  // per row, key its commodity ID, text "ID(name)".
  template <class Row>
  void initialize(const std::vector<Row>& commodities) {
    TradeKit_SelectItems items;
    items.reserve(commodities.size());
    for (const Row& row : commodities) {
      const std::string id = row.commodityID.value_or("");
      items.push_back({id, id + "(" + row.commodityName.value_or("") + ")"});
    }
    build(std::move(items));
  }
  void dispose() { lists_.dispose(); }

  std::optional<TradeKit_SelectKey> getAllItemKey() const { return lists_.getAllItemKey(); }
  TradeKit_SelectItems addAllItemWithSelctItems(const TradeKit_SelectItems& items) const {
    return lists_.addAllItemWithSelctItems(items);
  }
  static std::string getSelectItemsValue(const std::optional<TradeKit_SelectItems>& items,
                                         const TradeKit_SelectKey& key) {
    return items ? TradeKit_OptionLists::getSelectItemsValue(*items, key) : std::string();
  }

  std::optional<TradeKit_SelectItems> getBSFlagSelectItems() const { return lists_.find("bsFlag"); }
  std::optional<TradeKit_SelectItems> getOrderTypeSelectItems() const { return lists_.find("orderType"); }
  std::optional<TradeKit_SelectItems> getOrderConditionTypeSelectItems() const {
    return lists_.find("orderConditionType");
  }
  std::optional<TradeKit_SelectItems> getCommoditySelectItems() const { return lists_.find("commodity"); }
  std::optional<TradeKit_SelectItems> getOrderStateSelectItems() const { return lists_.find("orderState"); }
  // The prices a condition watches: 1 the last price, 2 the best bid, 3 the best ask.
  std::optional<TradeKit_SelectItems> getConditionPriceTypeSelectItems() const {
    return lists_.find("conditionPriceType");
  }
  // The comparisons: -1 "<", 1 ">", 0 "=", -2 "<=", 2 ">=".
  std::optional<TradeKit_SelectItems> getConditionTypeSelectItems() const { return lists_.find("conditionType"); }
  std::optional<TradeKit_SelectItems> getConditionOrderStateSelectItems() const {
    return lists_.find("conditionOrderState");
  }
  std::optional<TradeKit_SelectItems> getDelayOrderTypeSelectItems() const { return lists_.find("delayOrderType"); }
  std::optional<TradeKit_SelectItems> getDelayneutralFlagSelectItems() const {
    return lists_.find("delayNeutralFlag");
  }
  // A list of the module's own, by its name.
  std::optional<TradeKit_SelectItems> extra(const std::string& name) const { return lists_.find(name); }

 private:
  void build(TradeKit_SelectItems commodities);
  TradeKit_SelectItems fixed(const Keys& keys) const;

  TradeKit_OptionLists lists_;
  Keys orderTypes_;
  std::vector<Extra> extras_;
};
