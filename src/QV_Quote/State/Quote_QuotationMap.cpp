/*
 * Keeps the latest quotation of each commodity and turns each reply into a batch that can be
 * searched by ID. merge() builds the batch, copies its rows into the map under the mutex and
 * returns the same batch for the caller to pass on. A batch is const once built and is read
 * without a lock, while the map's methods here each take the mutex.
 */
#include "QV_Quote/State/Quote_QuotationMap.h"

#include <algorithm>

// The index holds views into the ID strings of rows_, so rows_ must not change after this.
Quote_QuotationBatch::Quote_QuotationBatch(std::vector<BinaryCommodtityQuotaion> rows) : rows_(std::move(rows)) {
  index_.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i)
    index_.emplace_back(rows_[i].commodtityID ? std::string_view(*rows_[i].commodtityID) : std::string_view(),
                        static_cast<std::uint32_t>(i));
  // By ID, the later row of an ID first; then one per ID.
  const auto before = [](const auto& a, const auto& b) { return a.first != b.first ? a.first < b.first : a.second > b.second; };
  // Rows A, B, A sort to (A,2), (A,0), (B,1), and unique keeps the first of each ID: (A,2), (B,1).
  // Rows already in order skip the sort.
  if (!std::is_sorted(index_.begin(), index_.end(), before)) std::sort(index_.begin(), index_.end(), before);
  index_.erase(std::unique(index_.begin(), index_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               index_.end());
}

const BinaryCommodtityQuotaion* Quote_QuotationBatch::find(std::string_view commodityID) const {
  const auto at = std::lower_bound(index_.begin(), index_.end(), commodityID,
                                   [](const auto& entry, std::string_view id) { return entry.first < id; });
  return at != index_.end() && at->first == commodityID ? &rows_[at->second] : nullptr;
}

std::shared_ptr<const Quote_QuotationBatch> Quote_QuotationMap::merge(std::vector<BinaryCommodtityQuotaion> rows) {
  // The null result tells the poll there is nothing to post.
  if (rows.empty()) return nullptr;
  // Built before locking, so the sort does not hold up readers.
  auto batch = std::make_shared<const Quote_QuotationBatch>(std::move(rows));
  std::lock_guard lock(mutex_);
  if (byID_.empty()) byID_.reserve(batch->size());
  batch->forEach([this](const BinaryCommodtityQuotaion& row) {
    const std::string_view id = row.commodtityID ? std::string_view(*row.commodtityID) : std::string_view();
    const auto found = byID_.find(id);
    if (found != byID_.end())
      found->second = row;
    else
      byID_.emplace(std::string(id), row);
  });
  return batch;
}

// Returns a copy, since a later merge may overwrite the row.
std::optional<BinaryCommodtityQuotaion> Quote_QuotationMap::find(std::string_view commodityID) const {
  std::lock_guard lock(mutex_);
  const auto found = byID_.find(commodityID);
  if (found == byID_.end()) return std::nullopt;
  return found->second;
}

std::size_t Quote_QuotationMap::size() const {
  std::lock_guard lock(mutex_);
  return byID_.size();
}

void Quote_QuotationMap::clear() {
  std::lock_guard lock(mutex_);
  byID_.clear();
}
