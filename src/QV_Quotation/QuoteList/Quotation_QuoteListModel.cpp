#include "QV_Quotation/QuoteList/Quotation_QuoteListModel.h"

#include <algorithm>

namespace {

// Whether a row shows the same as another: the numbers first (an answer's
// row differs in its prices nearly always), the texts last.
bool quoteListSameRow(const Quotation_Sort& a, const Quotation_Sort& b) {
  return a.curPrice == b.curPrice && a.totalAmount == b.totalAmount && a.buyPrice == b.buyPrice &&
         a.sellPrice == b.sellPrice && a.curAmount == b.curAmount && a.totalMoney == b.totalMoney &&
         a.yesterBalancePrice == b.yesterBalancePrice && a.closePrice == b.closePrice &&
         a.openPrice == b.openPrice && a.highPrice == b.highPrice && a.lowPrice == b.lowPrice &&
         a.consignRate == b.consignRate && a.amountRate == b.amountRate && a.balancePrice == b.balancePrice &&
         a.reserveCount == b.reserveCount && a.buyAmount == b.buyAmount && a.sellAmount == b.sellAmount &&
         a.commodityID == b.commodityID && a.marketID == b.marketID && a.moreStr == b.moreStr;
}

// FNV-1a of a commodity ID: IDs are a few characters, so an inlined loop
// beats the library's hash of arbitrary bytes.
std::size_t quoteListHash(const std::string& id) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : id) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

}  // namespace

Quotation_QuoteListModel::Quotation_QuoteListModel(Quotation_MultiQuoteItemInfo::Table columns)
    : columns_(std::move(columns)) {}

std::int64_t Quotation_QuoteListModel::boundedCount(std::int64_t commodityNum) {
  return std::clamp<std::int64_t>(commodityNum, 0, kMaxCommodities);
}

void Quotation_QuoteListModel::reset(std::int64_t commodityNum) {
  const auto count = static_cast<std::size_t>(boundedCount(commodityNum));
  rows_.assign(count, Quotation_Sort{});
  nextSame_.assign(count, kNoRow);
  rowHashes_.assign(count, 0);
  std::size_t slotCount = 16;
  while (slotCount < 2 * count) slotCount *= 2;
  slots_.assign(slotCount, kNoRow);
  preAskDataDate_ = 0;
  preAskDataTime_ = 0;
}

std::size_t Quotation_QuoteListModel::probe(const std::string& commodityID, std::size_t hash) const {
  std::size_t slot = slotOf(hash);
  while (slots_[slot] != kNoRow) {
    const auto head = static_cast<std::size_t>(slots_[slot]);
    if (rowHashes_[head] == hash && rows_[head].commodityID == commodityID) return slot;
    slot = (slot + 1) & (slots_.size() - 1);
  }
  return slot;
}

void Quotation_QuoteListModel::link(std::int32_t row) {
  const auto at = static_cast<std::size_t>(row);
  const std::size_t slot = probe(rows_[at].commodityID.value_or(""), rowHashes_[at]);
  std::int32_t head = slots_[slot];
  if (head == kNoRow || row < head) {
    nextSame_[at] = head;
    slots_[slot] = row;
    return;
  }
  while (nextSame_[static_cast<std::size_t>(head)] != kNoRow && nextSame_[static_cast<std::size_t>(head)] < row)
    head = nextSame_[static_cast<std::size_t>(head)];
  nextSame_[at] = nextSame_[static_cast<std::size_t>(head)];
  nextSame_[static_cast<std::size_t>(head)] = row;
}

void Quotation_QuoteListModel::unlink(std::int32_t row) {
  const auto at = static_cast<std::size_t>(row);
  const std::size_t slot = probe(rows_[at].commodityID.value_or(""), rowHashes_[at]);
  std::int32_t head = slots_[slot];
  if (head == row) {
    if (nextSame_[at] != kNoRow) slots_[slot] = nextSame_[at];
    else eraseSlot(slot);
  } else {
    while (head != kNoRow && nextSame_[static_cast<std::size_t>(head)] != row)
      head = nextSame_[static_cast<std::size_t>(head)];
    if (head != kNoRow) nextSame_[static_cast<std::size_t>(head)] = nextSame_[at];
  }
  nextSame_[at] = kNoRow;
}

void Quotation_QuoteListModel::eraseSlot(std::size_t slot) {
  // Backward-shift deletion: later entries of the probe run move up, so no
  // lookup ever stops early at the gap.
  const std::size_t mask = slots_.size() - 1;
  std::size_t gap = slot;
  std::size_t next = slot;
  for (;;) {
    slots_[gap] = kNoRow;
    for (;;) {
      next = (next + 1) & mask;
      if (slots_[next] == kNoRow) return;
      const std::size_t home = slotOf(rowHashes_[static_cast<std::size_t>(slots_[next])]);
      const bool staysPut = gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
      if (!staysPut) break;
    }
    slots_[gap] = slots_[next];
    gap = next;
  }
}

bool Quotation_QuoteListModel::changeSortField(const std::string& key) {
  const auto it = columns_.find(key);
  if (it == columns_.end() || !it->second.isSortable()) return false;
  if (key == strSortItem_) {
    isDescend_ = isDescend_ == 1 ? 0 : 1;
  } else {
    isDescend_ = 0;
    strSortItem_ = key;
  }
  reset(count());
  return true;
}

Quotation_QuoteListModel::Request Quotation_QuoteListModel::makeRequest(const std::string& marketID,
                                                                        std::int64_t start, std::int64_t end) const {
  Request request;
  Quotation_SortRequestVO& r = request.sortRequest;
  r.marketID = marketID;
  r.typeID = -1;
  r.sortType = sortCode();
  r.sequenceType = isDescend_;
  r.startNum = start;
  r.endNum = end;
  r.date = preAskDataDate_;
  r.time = preAskDataTime_;
  return request;
}

std::optional<Quotation_QuoteListModel::Request> Quotation_QuoteListModel::askForDataOnce(
    const std::string& marketID, std::optional<VisibleRows> visible) {
  if (marketID.empty() || !visible || count() == 0) return std::nullopt;
  const std::int64_t end = visible->last < count() ? visible->last + 1 : count();
  startCommodityNum_ = 1;
  endCommodityNum_ = end;
  Request request = makeRequest(marketID, 1, end);
  request.showsActivityIndicator = true;
  return request;
}

std::optional<Quotation_QuoteListModel::Request> Quotation_QuoteListModel::askForDataOnTimer(
    const std::string& marketID, std::optional<VisibleRows> visible) {
  if (marketID.empty() || !visible) return std::nullopt;
  startCommodityNum_ = visible->first + 1;
  endCommodityNum_ = visible->last + 1;
  // A row in sight that no answer has filled yet (the list grew taller, or
  // scrolled on before its answer) is asked for in full: a stamped answer
  // names only the rows that changed, by commodity, and never fills it.
  const std::int64_t last = std::min(visible->last, count() - 1);
  for (std::int64_t row = std::max<std::int64_t>(visible->first, 0); row <= last; ++row)
    if (isPlaceholder(rows_[static_cast<std::size_t>(row)])) {
      preAskDataDate_ = 0;
      preAskDataTime_ = 0;
      break;
    }
  Request request = makeRequest(marketID, startCommodityNum_, endCommodityNum_);
  request.showsActivityIndicator = !hasStamp();
  return request;
}

void Quotation_QuoteListModel::put(std::int64_t index, const Quotation_Sort& value,
                                   std::vector<std::int64_t>& changed) {
  const auto at = static_cast<std::size_t>(index);
  Quotation_Sort& slot = rows_[at];
  if (quoteListSameRow(slot, value)) return;
  const bool sameCommodity = !isPlaceholder(slot) && !isPlaceholder(value) && slot.commodityID == value.commodityID;
  if (!sameCommodity && !isPlaceholder(slot)) unlink(static_cast<std::int32_t>(index));
  slot = value;
  if (!sameCommodity && !isPlaceholder(value)) {
    rowHashes_[at] = quoteListHash(value.commodityID.value_or(""));
    link(static_cast<std::int32_t>(index));
  }
  changed.push_back(index);
}

std::int64_t Quotation_QuoteListModel::findInWindow(const std::optional<std::string>& commodityID) const {
  static const std::string kNoID;
  const std::string& id = commodityID ? *commodityID : kNoID;
  const std::size_t slot = probe(id, quoteListHash(id));
  const std::int64_t first = startCommodityNum_ - 1;
  const std::int64_t last = std::min(endCommodityNum_, count()) - 1;
  std::int32_t row = slots_[slot];
  while (row != kNoRow && row < first) row = nextSame_[static_cast<std::size_t>(row)];
  return row != kNoRow && row <= last ? row : -1;
}

void Quotation_QuoteListModel::mergeByCommodity(const std::vector<Quotation_Sort>& answerRows,
                                                std::vector<std::int64_t>& changed) {
  for (const Quotation_Sort& value : answerRows) {
    const std::int64_t index = findInWindow(value.commodityID);
    if (index >= 0) put(index, value, changed);  // a row outside the window is dropped
  }
}

const Quotation_QuoteListModel::Merge& Quotation_QuoteListModel::reloadTableView(
    const Quotation_SortResponseVO& answer, bool isVerticalMoving) {
  Merge& merge = merge_;
  merge.accepted = false;
  merge.changedRows.clear();
  if (answer.sortType != sortCode() || isVerticalMoving) return merge;
  const auto size = static_cast<std::int64_t>(answer.sortArray.size());
  if (size == endCommodityNum_ - startCommodityNum_ + 1) {
    if (answer.startNum != startCommodityNum_) return merge;  // an answer for an earlier window
    if (hasStamp()) {
      mergeByCommodity(answer.sortArray, merge.changedRows);
    } else {
      for (std::int64_t n = startCommodityNum_; n <= endCommodityNum_; ++n) {
        const std::int64_t index = n - 1;
        // A position beyond the list (the window outlived a smaller market) is skipped.
        if (index < 0 || index >= count()) continue;
        put(index, answer.sortArray[static_cast<std::size_t>(n - startCommodityNum_)], merge.changedRows);
      }
    }
    preAskDataDate_ = answer.date;
    preAskDataTime_ = answer.time;
  } else {
    mergeByCommodity(answer.sortArray, merge.changedRows);
  }
  if (!std::is_sorted(merge.changedRows.begin(), merge.changedRows.end()))
    std::sort(merge.changedRows.begin(), merge.changedRows.end());
  merge.changedRows.erase(std::unique(merge.changedRows.begin(), merge.changedRows.end()), merge.changedRows.end());
  merge.accepted = true;
  return merge;
}
