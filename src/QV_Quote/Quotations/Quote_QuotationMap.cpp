#include "QV_Quote/Quotations/Quote_QuotationMap.h"

#include <algorithm>

namespace {

std::string_view quoteIDOf(const BinaryCommodtityQuotaion& row) {
  return row.commodtityID ? std::string_view(*row.commodtityID) : std::string_view();
}

}  // namespace

Quote_QuotationBatch::Quote_QuotationBatch(std::vector<BinaryCommodtityQuotaion> rows) : rows_(std::move(rows)) {
  index_.reserve(rows_.size());
  bool ascending = true;  // each ID above the one before: already one per ID, in order
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const std::string_view id = quoteIDOf(rows_[i]);
    ascending = ascending && (index_.empty() || index_.back().first < id);
    index_.emplace_back(id, static_cast<std::uint32_t>(i));
  }
  if (ascending) return;
  // By ID, the later row of an ID first; then one per ID.
  std::sort(index_.begin(), index_.end(), [](const auto& a, const auto& b) {
    const int order = a.first.compare(b.first);
    return order != 0 ? order < 0 : a.second > b.second;
  });
  index_.erase(std::unique(index_.begin(), index_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               index_.end());
}

const BinaryCommodtityQuotaion* Quote_QuotationBatch::find(std::string_view commodityID) const {
  const auto at = std::lower_bound(index_.begin(), index_.end(), commodityID,
                                   [](const auto& entry, std::string_view id) { return entry.first < id; });
  return at != index_.end() && at->first == commodityID ? &rows_[at->second] : nullptr;
}

std::shared_ptr<const Quote_QuotationBatch> Quote_QuotationMap::merge(std::vector<BinaryCommodtityQuotaion> rows) {
  if (rows.empty()) return nullptr;
  auto batch = std::make_shared<const Quote_QuotationBatch>(std::move(rows));
  std::lock_guard lock(mutex_);
  mergeLocked(*batch);
  return batch;
}

void Quote_QuotationMap::mergeLocked(const Quote_QuotationBatch& batch) {
  // Known commodities take their new quotation in place; a few replies'
  // worth are found by search, a large one by walking both lists in step.
  const bool walk = batch.size() * 16 >= byID_.size();
  std::vector<const BinaryCommodtityQuotaion*> fresh;
  auto at = byID_.begin();
  batch.forEach([&](std::string_view id, const BinaryCommodtityQuotaion& row) {
    int order = 1;  // of the held ID at `at` against `id`
    if (walk) {
      while (at != byID_.end() && (order = quoteIDOf(*at).compare(id)) < 0) ++at;
    } else {
      at = std::lower_bound(at, byID_.end(), id,
                            [](const BinaryCommodtityQuotaion& held, std::string_view key) { return quoteIDOf(held) < key; });
      if (at != byID_.end()) order = quoteIDOf(*at).compare(id);
    }
    if (at != byID_.end() && order == 0) {
      // The same commodity: its ID stays.
      at->highPrice = row.highPrice;
      at->lowPrice = row.lowPrice;
      at->curPrice = row.curPrice;
      at->buyPrice = row.buyPrice;
      at->sellPrice = row.sellPrice;
      at->time = row.time;
    } else {
      fresh.push_back(&row);
    }
  });
  if (fresh.empty()) return;
  // New commodities: one merge of the two sorted lists.
  std::vector<BinaryCommodtityQuotaion> merged;
  merged.reserve(byID_.size() + fresh.size());
  auto held = byID_.begin();
  for (const BinaryCommodtityQuotaion* row : fresh) {
    while (held != byID_.end() && quoteIDOf(*held) < quoteIDOf(*row)) merged.push_back(std::move(*held++));
    merged.push_back(*row);
  }
  merged.insert(merged.end(), std::make_move_iterator(held), std::make_move_iterator(byID_.end()));
  byID_ = std::move(merged);
}

std::optional<BinaryCommodtityQuotaion> Quote_QuotationMap::find(std::string_view commodityID) const {
  std::lock_guard lock(mutex_);
  const auto at = std::lower_bound(byID_.begin(), byID_.end(), commodityID,
                                   [](const BinaryCommodtityQuotaion& held, std::string_view key) { return quoteIDOf(held) < key; });
  if (at == byID_.end() || quoteIDOf(*at) != commodityID) return std::nullopt;
  return *at;
}

std::size_t Quote_QuotationMap::size() const {
  std::lock_guard lock(mutex_);
  return byID_.size();
}

void Quote_QuotationMap::clear() {
  std::lock_guard lock(mutex_);
  byID_.clear();
}
