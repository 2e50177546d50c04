#pragma once

// The quotation caches: markets, commodity properties, per-commodity data and
// the list screens' last answers. Each table is an immutable snapshot
// (shared_ptr<const T>); a merge builds the next snapshot and swaps it in
// under a small lock that guards only the pointer. Readers on any thread take
// the pointer and read without locks; writers (the receive thread, and the
// history-file thread for K-lines) are serialised among themselves.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <string>
#include <unordered_map>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_CacheRecords.h"
#include "platform/foundation/VelkThread.h"

class Quotation_Caches {
 public:
  using MarketTable = std::map<std::string, std::shared_ptr<const Quotation_MarketData>>;
  using PropertyTable =
      std::unordered_map<Quotation_CommodityInfo, std::shared_ptr<const Quotation_CommodityProperty>>;
  using CommodityTable =
      std::unordered_map<Quotation_CommodityInfo, std::shared_ptr<const Quotation_CommodityData>>;

  // The most per-commodity entries kept; beyond it the entry with the oldest
  // update stamp goes.
  static constexpr std::size_t kMaxCommodityEntries = 50;

  // `clock` stamps merges; null: the default clock.
  explicit Quotation_Caches(std::shared_ptr<platform::Clock> clock = nullptr);

  // ---- readers (any thread, lock-free apart from one pointer copy) ----
  std::shared_ptr<const MarketTable> marketDataTable() const { return markets_.load(); }
  std::shared_ptr<const Quotation_MarketData> marketData(const std::string& marketID) const;
  std::shared_ptr<const PropertyTable> commodityPropertyTable() const { return properties_.load(); }
  std::shared_ptr<const Quotation_CommodityProperty> commodityProperty(const Quotation_CommodityInfo& key) const;
  std::shared_ptr<const CommodityTable> commodityDataTable() const { return commodities_.load(); }
  // The entry of `key`, or null.
  std::shared_ptr<const Quotation_CommodityData> getCommodityDataWithCommodityInfo(
      const Quotation_CommodityInfo& key) const;
  std::shared_ptr<const Quotation_PageInfo> pageInfo() const { return pageInfo_.load(); }

  // ---- writers ----
  // Takes the market's record (a new one when missing), lets `change` edit a
  // copy and publishes it. Returns the new record.
  std::shared_ptr<const Quotation_MarketData> updateMarket(const std::string& marketID,
                                                           const std::function<void(Quotation_MarketData&)>& change);
  // Applies `change` to a copy of every market record.
  void updateEveryMarket(const std::function<void(Quotation_MarketData&)>& change);
  // Stores each property under its market and commodity, replacing any.
  void mergeProperties(const std::vector<Quotation_CommodityProperty>& properties);
  // Edits a copy of the commodity's entry (a new one when missing and
  // `create`), stamps it and publishes it; evicts the stalest other entries
  // beyond kMaxCommodityEntries, never `key` itself or `keep`. `change`
  // returns false to leave the entry as it was. Returns the published entry,
  // or null when there was none to change.
  std::shared_ptr<const Quotation_CommodityData> updateCommodity(
      const Quotation_CommodityInfo& key, const std::function<bool(Quotation_CommodityData&)>& change,
      bool create = true, const Quotation_CommodityInfo* keep = nullptr);
  void clearCommodityData();
  void updatePageInfo(const std::function<void(Quotation_PageInfo&)>& change);
  // Everything back to empty.
  void clear();

 private:
  template <class T>
  class Slot {
   public:
    std::shared_ptr<const T> load() const {
      std::lock_guard lock(mutex_);
      return value_;
    }
    void store(std::shared_ptr<const T> value) {
      std::lock_guard lock(mutex_);
      value_.swap(value);
      // The old snapshot (now in `value`) is released after the lock.
    }

   private:
    mutable std::mutex mutex_;
    std::shared_ptr<const T> value_ = std::make_shared<const T>();
  };

  const std::shared_ptr<platform::Clock> clock_;
  std::mutex writeMutex_;  // serialises writers; never held by readers
  std::uint64_t sequence_ = 0;
  Slot<MarketTable> markets_;
  Slot<PropertyTable> properties_;
  Slot<CommodityTable> commodities_;
  Slot<Quotation_PageInfo> pageInfo_;
};
