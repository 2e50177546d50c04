#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Which row of a commodity ID listed twice the index finds.
enum class TradeKit_RepeatedID { FirstWins, LaterWins };

// A market's commodities as a module holds them: the list in the server's
// order and an index by commodity ID (the order-book modules: the first row
// of an ID wins; the issue and quote modules: a later one).
template <class Row, TradeKit_RepeatedID Repeated = TradeKit_RepeatedID::FirstWins>
struct TradeKit_CommodityList {
  std::vector<Row> list;
  std::unordered_map<std::string, std::size_t> index;

  explicit TradeKit_CommodityList(std::vector<Row> rows = {}) : list(std::move(rows)) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if constexpr (Repeated == TradeKit_RepeatedID::FirstWins)
        index.try_emplace(list[i].commodityID.value_or(""), i);
      else
        index[list[i].commodityID.value_or("")] = i;
    }
  }
  const Row* find(const std::string& commodityID) const {
    const auto found = index.find(commodityID);
    return found == index.end() ? nullptr : &list[found->second];
  }
};
