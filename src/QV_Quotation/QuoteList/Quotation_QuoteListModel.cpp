#include "QV_Quotation/QuoteList/Quotation_QuoteListModel.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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

// Whether `n` bytes at `a` and `b` are equal, by fixed-size loads (no library
// call): IDs and market codes are a few characters.
inline bool quoteListSameBytes(const char* a, const char* b, std::size_t n) {
  const auto load8 = [](const char* at) {
    std::uint64_t v = 0;
    std::memcpy(&v, at, 8);
    return v;
  };
  const auto load4 = [](const char* at) {
    std::uint32_t v = 0;
    std::memcpy(&v, at, 4);
    return v;
  };
  if (n >= 8) {
    for (std::size_t at = 0; at + 8 < n; at += 8)
      if (load8(a + at) != load8(b + at)) return false;
    return load8(a + n - 8) == load8(b + n - 8);
  }
  if (n >= 4) return load4(a) == load4(b) && load4(a + n - 4) == load4(b + n - 4);
  return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// A commodity ID as text ("" when absent).
std::string_view quoteListIDText(const std::optional<std::string>& id) {
  return id ? std::string_view(*id) : std::string_view();
}

// A hash of a commodity ID: IDs are a few characters, so a multiply per
// eight bytes (fewer bytes are read as one number) beats a hash of arbitrary
// bytes.
std::size_t quoteListHash(std::string_view id) {
  const char* p = id.data();
  const std::size_t n = id.size();
  std::uint64_t hash = 0x9e3779b97f4a7c15ull ^ n;
  const auto mix = [&hash](std::uint64_t word) { hash = (hash ^ word) * 0xff51afd7ed558ccdull; };
  if (n >= 8) {
    std::uint64_t word = 0;
    for (std::size_t at = 0; at + 8 < n; at += 8) {
      std::memcpy(&word, p + at, 8);
      mix(word);
    }
    std::memcpy(&word, p + n - 8, 8);
    mix(word);
  } else if (n >= 4) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    mix(static_cast<std::uint64_t>(first) << 32 | last);
  } else if (n > 0) {
    const auto byte = [p](std::size_t at) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[at])); };
    mix(byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16);
  }
  // The table takes the low bits: fold the high ones in.
  hash ^= hash >> 32;
  hash *= 0xc4ceb9fe1a85ec53ull;
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

// The key of a commodity ID: the whole ID when it has up to eight bytes
// (two IDs of one length are equal exactly when their keys are), else its
// first eight bytes.
std::uint64_t quoteListKey(std::string_view id) {
  const char* p = id.data();
  const std::size_t n = id.size();
  if (n >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, 8);
    return word;
  }
  if (n >= 4) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    return static_cast<std::uint64_t>(first) << 32 | last;
  }
  const auto byte = [p](std::size_t at) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[at])); };
  return n > 0 ? byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16 : 0;
}

// Whether a row's commodity ID is `id`.
inline bool quoteListSameID(const std::optional<std::string>& rowID, std::string_view id) {
  return rowID && rowID->size() == id.size() && quoteListSameBytes(rowID->data(), id.data(), id.size());
}

// Whether two texts of the row are the same (both absent, or equal).
inline bool quoteListSameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return !a && !b;
  return quoteListSameID(a, *b);
}

// Takes everything of `value` but its commodity, which `row` already holds:
// the numbers, and the texts only where they differ.
void quoteListTakeQuote(Quotation_Sort& row, const Quotation_Sort& value) {
  // Three texts, eleven floats and six 8-byte numbers (with 4 bytes of
  // padding): a field added to the row must be taken here too.
  static_assert(sizeof(Quotation_Sort) == 3 * sizeof(std::optional<std::string>) + 11 * 4 + 4 + 6 * 8);
  row.yesterBalancePrice = value.yesterBalancePrice;
  row.closePrice = value.closePrice;
  row.openPrice = value.openPrice;
  row.highPrice = value.highPrice;
  row.lowPrice = value.lowPrice;
  row.curPrice = value.curPrice;
  row.totalAmount = value.totalAmount;
  row.totalMoney = value.totalMoney;
  row.curAmount = value.curAmount;
  row.consignRate = value.consignRate;
  row.amountRate = value.amountRate;
  row.balancePrice = value.balancePrice;
  row.reserveCount = value.reserveCount;
  row.buyAmount = value.buyAmount;
  row.sellAmount = value.sellAmount;
  row.buyPrice = value.buyPrice;
  row.sellPrice = value.sellPrice;
  if (!quoteListSameText(row.marketID, value.marketID)) row.marketID = value.marketID;
  if (!quoteListSameText(row.moreStr, value.moreStr)) row.moreStr = value.moreStr;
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
  changedMarks_.assign((count + 63) / 64, 0);
  firstMarked_ = SIZE_MAX;
  lastMarked_ = 0;
  std::size_t slotCount = 16;
  while (slotCount < 2 * count) slotCount *= 2;
  slots_.assign(slotCount, Slot{});
  preAskDataDate_ = 0;
  preAskDataTime_ = 0;
}

inline std::size_t Quotation_QuoteListModel::probe(std::string_view commodityID, std::size_t hash) const {
  const std::uint64_t key = quoteListKey(commodityID);
  std::size_t slot = slotOf(hash);
  for (;;) {
    const Slot& s = slots_[slot];
    if (s.row == kNoRow) return slot;
    if (s.size == commodityID.size() && s.key == key &&
        (commodityID.size() <= 8 || quoteListSameID(rows_[static_cast<std::size_t>(s.row)].commodityID, commodityID)))
      return slot;
    slot = (slot + 1) & (slots_.size() - 1);
  }
}

void Quotation_QuoteListModel::setHead(std::size_t slot, std::int32_t row) {
  const std::optional<std::string>& id = rows_[static_cast<std::size_t>(row)].commodityID;
  slots_[slot] = {row, id ? static_cast<std::uint32_t>(id->size()) : kNoID, id ? quoteListKey(*id) : 0};
}

void Quotation_QuoteListModel::link(std::int32_t row) {
  const auto at = static_cast<std::size_t>(row);
  const std::size_t slot = probe(quoteListIDText(rows_[at].commodityID), rowHashes_[at]);
  std::int32_t head = slots_[slot].row;
  if (head == kNoRow || row < head) {
    nextSame_[at] = head;
    setHead(slot, row);
    return;
  }
  while (nextSame_[static_cast<std::size_t>(head)] != kNoRow && nextSame_[static_cast<std::size_t>(head)] < row)
    head = nextSame_[static_cast<std::size_t>(head)];
  nextSame_[at] = nextSame_[static_cast<std::size_t>(head)];
  nextSame_[static_cast<std::size_t>(head)] = row;
}

void Quotation_QuoteListModel::unlink(std::int32_t row) {
  const auto at = static_cast<std::size_t>(row);
  const std::size_t slot = probe(quoteListIDText(rows_[at].commodityID), rowHashes_[at]);
  std::int32_t head = slots_[slot].row;
  if (head == row) {
    if (nextSame_[at] != kNoRow) setHead(slot, nextSame_[at]);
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
    slots_[gap] = Slot{};
    for (;;) {
      next = (next + 1) & mask;
      if (slots_[next].row == kNoRow) return;
      const std::size_t home = slotOf(rowHashes_[static_cast<std::size_t>(slots_[next].row)]);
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

void Quotation_QuoteListModel::markChanged(std::int64_t index) {
  const auto word = static_cast<std::size_t>(index) / 64;
  changedMarks_[word] |= std::uint64_t{1} << (static_cast<std::size_t>(index) % 64);
  firstMarked_ = std::min(firstMarked_, word);
  lastMarked_ = std::max(lastMarked_, word);
}

void Quotation_QuoteListModel::takeChanged(std::vector<std::int64_t>& changed) {
  for (std::size_t word = firstMarked_; word <= lastMarked_ && word < changedMarks_.size(); ++word) {
    for (std::uint64_t bits = changedMarks_[word]; bits != 0; bits &= bits - 1)
      changed.push_back(static_cast<std::int64_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
    changedMarks_[word] = 0;
  }
  firstMarked_ = SIZE_MAX;
  lastMarked_ = 0;
}

void Quotation_QuoteListModel::put(std::int64_t index, const Quotation_Sort& value) {
  const auto at = static_cast<std::size_t>(index);
  Quotation_Sort& slot = rows_[at];
  if (quoteListSameRow(slot, value)) return;
  const bool sameCommodity = !isPlaceholder(slot) && !isPlaceholder(value) && slot.commodityID == value.commodityID;
  if (!sameCommodity && !isPlaceholder(slot)) unlink(static_cast<std::int32_t>(index));
  slot = value;
  if (!sameCommodity && !isPlaceholder(value)) {
    rowHashes_[at] = quoteListHash(quoteListIDText(value.commodityID));
    link(static_cast<std::int32_t>(index));
  }
  markChanged(index);
}

inline std::int64_t Quotation_QuoteListModel::findInWindow(std::string_view commodityID, std::size_t hash) const {
  const std::size_t slot = probe(commodityID, hash);
  const std::int64_t first = startCommodityNum_ - 1;
  const std::int64_t last = std::min(endCommodityNum_, count()) - 1;
  std::int32_t row = slots_[slot].row;
  while (row != kNoRow && row < first) row = nextSame_[static_cast<std::size_t>(row)];
  return row != kNoRow && row <= last ? row : -1;
}

void Quotation_QuoteListModel::mergeByCommodity(const std::vector<Quotation_Sort>& answerRows) {
  for (const Quotation_Sort& value : answerRows) {
    const std::string_view id = quoteListIDText(value.commodityID);
    const std::int64_t index = findInWindow(id, quoteListHash(id));
    if (index < 0) continue;  // a row outside the window is dropped
    Quotation_Sort& row = rows_[static_cast<std::size_t>(index)];
    // The row found holds the commodity: only its quote can change.
    if (isPlaceholder(value) || !value.commodityID) {
      put(index, value);
    } else if (!quoteListSameRow(row, value)) {
      quoteListTakeQuote(row, value);
      markChanged(index);
    }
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
      mergeByCommodity(answer.sortArray);
    } else {
      for (std::int64_t n = startCommodityNum_; n <= endCommodityNum_; ++n) {
        const std::int64_t index = n - 1;
        // A position beyond the list (the window outlived a smaller market) is skipped.
        if (index < 0 || index >= count()) continue;
        put(index, answer.sortArray[static_cast<std::size_t>(n - startCommodityNum_)]);
      }
    }
    preAskDataDate_ = answer.date;
    preAskDataTime_ = answer.time;
  } else {
    mergeByCommodity(answer.sortArray);
  }
  takeChanged(merge.changedRows);
  merge.accepted = true;
  return merge;
}
