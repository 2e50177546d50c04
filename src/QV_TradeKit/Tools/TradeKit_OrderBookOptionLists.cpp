/*
 * Fills the kit's option lists with those of an order-book module in one pass. build() sets the
 * "all" entry, then puts each list under the name that its getter passes to find(), so a name
 * changed here must change there too. Each put locks on its own, so a reader during a rebuild can
 * meet new lists beside old ones.
 */
#include "QV_TradeKit/Tools/TradeKit_OrderBookOptionLists.h"

TradeKit_OrderBookOptionLists::TradeKit_OrderBookOptionLists(std::string bundleName, Keys orderTypes,
                                                             std::vector<Extra> extras)
    : lists_(std::move(bundleName)), orderTypes_(std::move(orderTypes)), extras_(std::move(extras)) {}

// Keeps the order of `keys`, which becomes the order of the list. The texts are fetched anew at
// each build instead of being taken from a kept list.
TradeKit_SelectItems TradeKit_OrderBookOptionLists::fixed(const Keys& keys) const {
  TradeKit_SelectItems items;
  items.reserve(keys.size());
  for (const auto& [key, textKey] : keys) items.push_back({key, lists_.text(textKey)});
  return items;
}

void TradeKit_OrderBookOptionLists::build(TradeKit_SelectItems commodities) {
  lists_.initialize();
  const Keys conditionPrices = {{1, "conditionType1"}, {2, "conditionType2"}, {3, "conditionType3"}};
  lists_.put("bsFlag", fixed({{1, "buyFlag"}, {2, "sellFlag"}}));
  lists_.put("orderType", fixed(orderTypes_));
  lists_.put("orderConditionType", fixed(conditionPrices));
  lists_.put("commodity", std::move(commodities));
  // There is no key 4, so looking that state up gives an empty text.
  lists_.put("orderState",
             fixed({{1, "orderstate1"}, {2, "orderstate2"}, {3, "orderstate3"}, {5, "orderstate5"}, {6, "orderstate6"}}));
  lists_.put("conditionPriceType", fixed(conditionPrices));
  // The sign gives the direction, and 2 in place of 1 adds equality. The texts are symbols, so the
  // bundle isn't asked.
  lists_.put("conditionType", {{std::int64_t{-1}, "<"},
                               {std::int64_t{1}, ">"},
                               {std::int64_t{0}, "="},
                               {std::int64_t{-2}, "<="},
                               {std::int64_t{2}, ">="}});
  lists_.put("conditionOrderState", fixed({{0, "conditionState0"},
                                           {1, "conditionState1"},
                                           {2, "conditionState2"},
                                           {3, "conditionState3"},
                                           {4, "conditionState4"}}));
  lists_.put("delayOrderType", fixed({{1, "delayOrderType1"}, {2, "delayOrderType2"}}));
  lists_.put("delayNeutralFlag", fixed({{0, "neutralFlag0"}, {1, "neutralFlag1"}}));
  // Stored last, so an extra that bears one of the names above replaces that list.
  for (const Extra& extra : extras_) lists_.put(extra.name, fixed(extra.items));
}
