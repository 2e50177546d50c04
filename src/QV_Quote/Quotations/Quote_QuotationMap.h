#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QV_Quote/Quotations/Quote_BinaryRecords.h"

// The quotations of one type 16 reply by commodity ID, as the notification
// "broadcast_hq" carries them: the rows in the order received and an index
// by ID (of two rows of one ID the later wins). Immutable once made.
class Quote_QuotationBatch {
 public:
  explicit Quote_QuotationBatch(std::vector<BinaryCommodtityQuotaion> rows);

  // The quotation of `commodityID` in this reply, or null.
  const BinaryCommodtityQuotaion* find(std::string_view commodityID) const;
  // How many commodities the reply names.
  std::size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }
  // The rows in the order received (duplicates included).
  const std::vector<BinaryCommodtityQuotaion>& rows() const { return rows_; }
  // Each commodity once, in ID order.
  template <class Visit>
  void forEach(Visit&& visit) const {
    for (const auto& [id, at] : index_) visit(id, rows_[at]);
  }

 private:
  std::vector<BinaryCommodtityQuotaion> rows_;
  std::vector<std::pair<std::string_view, std::uint32_t>> index_;  // sorted by ID, one per ID
};

// The latest quotation of every commodity (the state's `quotationInfoDic`):
// the quotation poll merges each reply, screens read any commodity's at any
// time. Kept sorted by commodity ID, so a reply (sorted once for its batch)
// merges in one pass. Thread-safe; readers get copies.
class Quote_QuotationMap {
 public:
  // Takes `rows` in place of the quotations of their commodities; answers
  // the reply's batch, or null when the reply named no commodity.
  std::shared_ptr<const Quote_QuotationBatch> merge(std::vector<BinaryCommodtityQuotaion> rows);
  std::optional<BinaryCommodtityQuotaion> find(std::string_view commodityID) const;
  std::size_t size() const;
  void clear();

 private:
  void mergeLocked(const Quote_QuotationBatch& batch);

  mutable std::mutex mutex_;
  std::vector<BinaryCommodtityQuotaion> byID_;  // sorted by commodity ID, one per ID
};
