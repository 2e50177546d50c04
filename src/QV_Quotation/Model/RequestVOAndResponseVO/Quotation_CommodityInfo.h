#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The feed's name of a commodity: its quotation market and its ID. Requests
// and answers name commodities by it, and it keys the per-commodity caches.
struct Quotation_CommodityInfo {
  Quotation_CommodityInfo() = default;
  Quotation_CommodityInfo(std::optional<std::string> market, std::optional<std::string> commodity)
      : marketID(std::move(market)), commodityID(std::move(commodity)) {}

  std::optional<std::string> marketID;
  std::optional<std::string> commodityID;

  // Both IDs equal. An absent ID equals only an absent ID, so that a key
  // always finds itself in a table.
  friend bool operator==(const Quotation_CommodityInfo&, const Quotation_CommodityInfo&) = default;

  // "Quotation_CommodityInfo:_marketID:%@, _commodityID:%@" (absent IDs as "(null)").
  std::string description() const;
};

struct Quotation_CommodityInfoHash {
  std::size_t operator()(const Quotation_CommodityInfo& key) const noexcept;
};

template <>
struct std::hash<Quotation_CommodityInfo> : Quotation_CommodityInfoHash {};
