#pragma once

// The state of one market quote list, without widgets: one row per
// commodity of the market in the server's sort order (a row whose data has
// not arrived is a placeholder, with no market ID), the sort column and
// direction, the window of row numbers last asked for, and the date and time
// stamp of the last full answer, which makes later requests incremental.
//
// Answers are merged in place: a full answer for a fresh window goes in by
// position, a stamped or partial one by commodity ID inside the window. The
// commodity IDs are indexed, so a merge costs the rows of the answer, never a
// walk over the whole list. Each merge names the rows whose values changed,
// so the screen redraws only those.
//
// Main thread (not thread-safe).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RequestVO.h"
#include "QV_Quotation/QuoteList/Quotation_MultiQuoteItemInfo.h"

class Quotation_QuoteListModel {
 public:
  // The most rows a list keeps, whatever the server says a market holds.
  static constexpr std::int64_t kMaxCommodities = 10000;

  // The rows on screen, 0-based, first <= last.
  struct VisibleRows {
    std::int64_t first = 0;
    std::int64_t last = 0;
  };
  struct Request {
    Quotation_SortRequestVO sortRequest;
    bool showsActivityIndicator = false;  // a fresh window (no stamp)
  };
  struct Merge {
    bool accepted = false;
    std::vector<std::int64_t> changedRows;  // ascending
  };

  explicit Quotation_QuoteListModel(Quotation_MultiQuoteItemInfo::Table columns);

  const Quotation_MultiQuoteItemInfo::Table& columns() const { return columns_; }

  // ---- rows ----
  // `commodityNum` placeholders (cut to 0..kMaxCommodities), stamps cleared.
  void reset(std::int64_t commodityNum);
  void clear() { reset(0); }
  std::int64_t count() const { return static_cast<std::int64_t>(rows_.size()); }
  const Quotation_Sort& row(std::int64_t index) const { return rows_.at(static_cast<std::size_t>(index)); }
  static bool isPlaceholder(const Quotation_Sort& row) { return !row.marketID.has_value(); }
  // `commodityNum` as reset() would take it.
  static std::int64_t boundedCount(std::int64_t commodityNum);

  // ---- sorting ----
  const std::string& strSortItem() const { return strSortItem_; }
  std::uint8_t isDescend() const { return isDescend_; }
  // The code now in force: the chosen column's, or 10 before one is chosen.
  std::uint8_t sortCode() const { return Quotation_MultiQuoteItemInfo::sortCodeOf(columns_, strSortItem_); }
  // A tap on a column title: the chosen column flips its direction, another
  // sortable one becomes the sort column, ascending. Every row becomes a
  // placeholder and the stamps are cleared. False (nothing changes) for a key
  // without a sortable column.
  bool changeSortField(const std::string& key);

  // ---- stamps ----
  std::int32_t preAskDataDate() const { return preAskDataDate_; }
  std::int32_t preAskDataTime() const { return preAskDataTime_; }
  void setPreAskDataDate(std::int32_t date) { preAskDataDate_ = date; }
  void setPreAskDataTime(std::int32_t time) { preAskDataTime_ = time; }
  bool hasStamp() const { return preAskDataDate_ != 0 || preAskDataTime_ != 0; }

  // ---- requests ----
  std::int64_t startCommodityNum() const { return startCommodityNum_; }
  std::int64_t endCommodityNum() const { return endCommodityNum_; }
  // The first request of a market: rows 1 to the last visible row (at most
  // the commodity count). None without a market, visible rows or commodities.
  std::optional<Request> askForDataOnce(const std::string& marketID, std::optional<VisibleRows> visible);
  // A refresh of the visible rows, with the stamp; without it (and the stamp
  // cleared) while a visible row is still a placeholder. None without a
  // market or visible rows.
  std::optional<Request> askForDataOnTimer(const std::string& marketID, std::optional<VisibleRows> visible);

  // ---- answers ----
  // Merges a sort answer. Ignored (not accepted): another sort code, an
  // answer while the rows scroll, a full-size answer for another first row.
  // The result stays valid until the next merge.
  const Merge& reloadTableView(const Quotation_SortResponseVO& answer, bool isVerticalMoving);

 private:
  Request makeRequest(const std::string& marketID, std::int64_t start, std::int64_t end) const;
  // Puts `value` at `index` (inside the list), keeping the index of IDs.
  void put(std::int64_t index, const Quotation_Sort& value);
  // The first row in the window holding the commodity, or -1.
  // `hash` is quoteListHash of the ID (an absent ID counts as "").
  std::int64_t findInWindow(std::string_view commodityID, std::size_t hash) const;
  void mergeByCommodity(const std::vector<Quotation_Sort>& answerRows);
  // Marks a row as changed by the merge in progress.
  void markChanged(std::int64_t index);
  // The rows marked, in ascending order, into `changed`; the marks are cleared.
  void takeChanged(std::vector<std::int64_t>& changed);

  // ---- the index of commodity IDs ----
  // An open-addressing table (linear probing, at most half full) from a
  // commodity ID to the first row holding it; the rows holding the same
  // commodity are chained in ascending order. Placeholders are not in it.
  // A slot holds its first row's ID as a length and a key, so a lookup of
  // an ID of up to eight bytes reads no row.
  static constexpr std::int32_t kNoRow = -1;
  static constexpr std::uint32_t kNoID = 0xffffffff;  // the length of a row without an ID: never matched
  struct Slot {
    std::int32_t row = kNoRow;
    std::uint32_t size = kNoID;
    std::uint64_t key = 0;  // the whole ID up to eight bytes, else its first eight
  };
  std::size_t slotOf(std::size_t hash) const { return hash & (slots_.size() - 1); }
  // Makes `row` the first row of `slot`, with its ID.
  void setHead(std::size_t slot, std::int32_t row);
  // The slot holding `commodityID`'s chain, or the empty slot where it would go.
  std::size_t probe(std::string_view commodityID, std::size_t hash) const;
  void link(std::int32_t row);
  void unlink(std::int32_t row);
  void eraseSlot(std::size_t slot);

  Quotation_MultiQuoteItemInfo::Table columns_;
  std::vector<Quotation_Sort> rows_;
  std::vector<Slot> slots_;
  std::vector<std::int32_t> nextSame_;   // per row: the next row of the same commodity
  std::vector<std::size_t> rowHashes_;   // per row: the hash of its commodity ID
  std::string strSortItem_;
  std::uint8_t isDescend_ = 0;
  std::int64_t startCommodityNum_ = 0;
  std::int64_t endCommodityNum_ = 0;
  std::int32_t preAskDataDate_ = 0;
  std::int32_t preAskDataTime_ = 0;
  Merge merge_;  // the last merge; its row list keeps its capacity
  // One bit per row changed by the merge in progress, and the first and last
  // words holding one.
  std::vector<std::uint64_t> changedMarks_;
  std::size_t firstMarked_ = SIZE_MAX;
  std::size_t lastMarked_ = 0;
};
