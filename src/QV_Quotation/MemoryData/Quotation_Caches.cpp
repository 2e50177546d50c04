/*
 * Keeps the market, property, commodity and page records as immutable tables that are replaced
 * whole. A reader loads the current table and looks up its record without taking writeMutex_; what
 * it holds stays unchanged by later updates. A writer takes writeMutex_, copies the table, changes
 * the copy and stores it as the last step, so two updates cannot lose each other's work and a
 * callback that throws publishes nothing. Callbacks run with that mutex held, so a slow one holds
 * up the other writers.
 */
#include "QV_Quotation/MemoryData/Quotation_Caches.h"

Quotation_Caches::Quotation_Caches(std::shared_ptr<platform::Clock> clock)
    : clock_(clock ? std::move(clock) : platform::Clock::defaultClock()) {}

std::shared_ptr<const Quotation_MarketData> Quotation_Caches::marketData(const std::string& marketID) const {
  const auto table = markets_.load();
  const auto it = table->find(marketID);
  return it == table->end() ? nullptr : it->second;
}

std::shared_ptr<const Quotation_CommodityProperty> Quotation_Caches::commodityProperty(
    const Quotation_CommodityInfo& key) const {
  const auto table = properties_.load();
  const auto it = table->find(key);
  return it == table->end() ? nullptr : it->second;
}

std::shared_ptr<const Quotation_CommodityData> Quotation_Caches::getCommodityDataWithCommodityInfo(
    const Quotation_CommodityInfo& key) const {
  const auto table = commodities_.load();
  const auto it = table->find(key);
  return it == table->end() ? nullptr : it->second;
}

std::shared_ptr<const Quotation_MarketData> Quotation_Caches::updateMarket(
    const std::string& marketID, const std::function<void(Quotation_MarketData&)>& change) {
  std::lock_guard lock(writeMutex_);
  auto table = std::make_shared<MarketTable>(*markets_.load());
  auto record = std::make_shared<Quotation_MarketData>();
  // The record is copied before the change because readers may still hold the published one. An
  // unknown market starts from a default record and is added.
  if (const auto it = table->find(marketID); it != table->end()) *record = *it->second;
  record->marketID = marketID;
  change(*record);
  (*table)[marketID] = record;
  markets_.store(std::move(table));
  return record;
}

void Quotation_Caches::updateEveryMarket(const std::function<void(Quotation_MarketData&)>& change) {
  std::lock_guard lock(writeMutex_);
  auto table = std::make_shared<MarketTable>(*markets_.load());
  for (auto& [id, record] : *table) {
    // Copying the table copies only pointers, so each record needs its own copy before `change`
    // may write to it. A single store then publishes all the markets together.
    auto copy = std::make_shared<Quotation_MarketData>(*record);
    change(*copy);
    record = std::move(copy);
  }
  markets_.store(std::move(table));
}

void Quotation_Caches::mergeProperties(const std::vector<Quotation_CommodityProperty>& properties) {
  if (properties.empty()) return;
  std::lock_guard lock(writeMutex_);
  auto table = std::make_shared<PropertyTable>(*properties_.load());
  // One table copy serves the whole batch. A property replaces the cached one entirely, and if a
  // key occurs twice in the batch the later one stays.
  for (const Quotation_CommodityProperty& property : properties)
    (*table)[Quotation_CommodityInfo(property.marketID, property.commodityID)] =
        std::make_shared<const Quotation_CommodityProperty>(property);
  properties_.store(std::move(table));
}

std::shared_ptr<const Quotation_CommodityData> Quotation_Caches::updateCommodity(
    const Quotation_CommodityInfo& key, const std::function<bool(Quotation_CommodityData&)>& change, bool create,
    const Quotation_CommodityInfo* keep) {
  std::lock_guard lock(writeMutex_);
  const auto current = commodities_.load();
  auto entry = std::make_shared<Quotation_CommodityData>();
  if (const auto it = current->find(key); it != current->end()) {
    *entry = *it->second;
  } else if (!create) {
    // Without `create` an unknown commodity is left out and `change` is not called.
    return nullptr;
  } else {
    entry->commodityInfo = key;
  }
  // A refusal by `change` drops the edited copy: no new stamp, no new table, and the caller gets
  // the record as it was, or null if there was none.
  if (!change(*entry)) {
    const auto it = current->find(key);
    return it == current->end() ? nullptr : it->second;
  }
  entry->lastUpdateTime = clock_->now();
  entry->updateSequence = ++sequence_;

  auto table = std::make_shared<CommodityTable>(*current);
  (*table)[key] = entry;
  // Each round removes one entry. With equal stamps the sequence decides: of entries numbered 7
  // and 9, the one with 7 goes.
  while (table->size() > kMaxCommodityEntries) {
    // The entry with the oldest stamp (the earlier merge among equal stamps).
    auto oldest = table->end();
    for (auto it = table->begin(); it != table->end(); ++it) {
      // The entry just merged and the one named by `keep` are passed over, even if `keep` has the
      // oldest stamp.
      if (it->first == key || (keep && it->first == *keep)) continue;
      const auto& e = *it->second;
      if (oldest == table->end() ||
          std::tie(e.lastUpdateTime, e.updateSequence) <
              std::tie(oldest->second->lastUpdateTime, oldest->second->updateSequence))
        oldest = it;
    }
    // Only protected entries are left, so the table stays above the bound; without this exit the
    // loop would erase end().
    if (oldest == table->end()) break;
    table->erase(oldest);
  }
  commodities_.store(std::move(table));
  return entry;
}

void Quotation_Caches::clearCommodityData() {
  std::lock_guard lock(writeMutex_);
  commodities_.store(std::make_shared<const CommodityTable>());
}

void Quotation_Caches::updatePageInfo(const std::function<void(Quotation_PageInfo&)>& change) {
  std::lock_guard lock(writeMutex_);
  // Copies the pointers to the answers, not the answers, so those that `change` leaves alone stay
  // shared with the previous record.
  auto info = std::make_shared<Quotation_PageInfo>(*pageInfo_.load());
  change(*info);
  pageInfo_.store(std::move(info));
}

void Quotation_Caches::clear() {
  // Writers are kept out until all four are replaced, but the stores are separate, so a reader may
  // see an emptied table beside one not yet cleared. sequence_ keeps counting on.
  std::lock_guard lock(writeMutex_);
  markets_.store(std::make_shared<const MarketTable>());
  properties_.store(std::make_shared<const PropertyTable>());
  commodities_.store(std::make_shared<const CommodityTable>());
  pageInfo_.store(std::make_shared<const Quotation_PageInfo>());
}
