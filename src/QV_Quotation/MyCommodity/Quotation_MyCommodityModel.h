#pragma once

// The state of a my-commodity list, without widgets: the user's commodities
// of one trade mode, grouped by quotation market (a market's place is its
// first appearance in the list), sorted on the phone inside each group by a
// column, and merged with the server's my-commodity answers by market and
// commodity. Also the editing of the stored list (groups to the top, rows
// inside their group, deletions) and where each trade mode keeps its list.
//
// Main thread (not thread-safe); the store it reads is.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_CacheRecords.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "QV_Quotation/QuoteList/Quotation_MultiQuoteItemInfo.h"

class Quotation_MemoryData;

// The rows of one quotation market, in list order.
struct Quotation_MyCommodityGroup {
  std::string marketID;
  std::vector<Quotation_MyCommodityQuote> rows;
};

namespace Quotation_MyCommodityRows {

// The sort column that keeps the user's own order.
inline constexpr std::string_view kUserOrder = "Code";

bool sameCommodity(const Quotation_MyCommodityQuote& a, const Quotation_MyCommodityQuote& b);
// Groups by market ID; groups in the order of each market's first row.
std::vector<Quotation_MyCommodityGroup> group(const std::vector<Quotation_MyCommodityQuote>& rows);
std::vector<Quotation_MyCommodityQuote> flatten(const std::vector<Quotation_MyCommodityGroup>& groups);

// The value a row sorts by under `key` (0 for a key that sorts nothing);
// prices and rates in single precision as the rows hold them.
double sortValue(std::string_view key, const Quotation_MyCommodityQuote& row);
// -1 when a goes first, 1 when b does, 0 when equal or not comparable (NaN).
int compare(std::string_view key, const Quotation_MyCommodityQuote& a, const Quotation_MyCommodityQuote& b);

// The listed entries in order, each replaced by the row of `current` that
// shows the same commodity, so rows already shown keep their last quote.
std::vector<Quotation_MyCommodityQuote> keepKnownQuotes(const std::vector<Quotation_MyCommodityQuote>& current,
                                                        const std::vector<Quotation_MyCommodityQuote>& listed);
// Each reply row takes the place of the first current row of its market and
// commodity; reply rows of commodities not listed are dropped, listed rows
// without a reply row keep theirs.
std::vector<Quotation_MyCommodityQuote> mergeReply(const std::vector<Quotation_MyCommodityQuote>& current,
                                                   const std::vector<Quotation_MyCommodityQuote>& reply);
// Drops the entries of markets outside `markets`, but only when that list is
// known and not empty: a list not loaded yet never empties the user's list.
std::vector<Quotation_MyCommodityQuote> prune(const std::vector<Quotation_MyCommodityQuote>& stored,
                                              const std::vector<std::string>& markets);
// Whether a trade mode serves a quotation market: some "mode|market" entry
// of the markets' hqi texts ("a|b;c|d") names both. A quotation market may be
// served by several trade modes (one per trading market), so every entry counts.
bool servesMarket(const std::vector<Quotation_MarketInformation>& markets, const std::string& tradeModeID,
                  const std::string& marketID);

}  // namespace Quotation_MyCommodityRows

// Where a trade mode ("1", "3", "4") keeps its list: the store's in-memory
// list, the markets it serves and the per-user settings (both stores).
namespace Quotation_MyCommodityStorage {

bool isKnownMode(const std::string& tradeModeID);
std::vector<Quotation_MyCommodityQuote> inMemory(const Quotation_MemoryData& store, const std::string& tradeModeID);
std::vector<std::string> markets(const Quotation_MemoryData& store, const std::string& tradeModeID);
// The list as the settings hold it.
std::vector<Quotation_MyCommodityQuote> stored(const std::string& tradeModeID);
// The settings only (the in-memory list stays).
void store(const std::string& tradeModeID, const std::vector<Quotation_MyCommodityQuote>& list);
// The in-memory list and the settings.
void save(Quotation_MemoryData& store, const std::string& tradeModeID, const std::vector<Quotation_MyCommodityQuote>& list);

}  // namespace Quotation_MyCommodityStorage

// The rows of one my-commodity list and their order.
class Quotation_MyCommodityListModel {
 public:
  explicit Quotation_MyCommodityListModel(Quotation_MultiQuoteItemInfo::Table columns);

  const Quotation_MultiQuoteItemInfo::Table& columns() const { return columns_; }
  const std::vector<Quotation_MyCommodityQuote>& dataList() const { return dataList_; }
  void setDataList(std::vector<Quotation_MyCommodityQuote> rows) { dataList_ = std::move(rows); }
  const std::vector<Quotation_MyCommodityGroup>& groups() const { return groups_; }

  const std::string& strSortItem() const { return strSortItem_; }
  std::uint8_t isDescend() const { return isDescend_; }
  void setSort(std::string key, std::uint8_t descend) {
    strSortItem_ = std::move(key);
    isDescend_ = descend;
  }

  // Regroups dataList.
  void setDisplayArray();
  // Sorts every group on its own and rewrites dataList group after group;
  // the user's order ("Code") moves nothing.
  void sortItems();
  // A tap on a column title: the chosen column flips its direction, another
  // becomes the column, ascending; then regroup and sort. False (nothing
  // changes) for a key without a sortable column.
  bool changeSortField(const std::string& key);

  // The stored list applied: rows already shown keep their quote; regrouped and sorted.
  void getRightDataList(const std::vector<Quotation_MyCommodityQuote>& listed);
  // A reply merged by market and commodity; regrouped and sorted.
  void updateCurrentTableView(const std::vector<Quotation_MyCommodityQuote>& reply);

 private:
  Quotation_MultiQuoteItemInfo::Table columns_;
  std::vector<Quotation_MyCommodityQuote> dataList_;
  std::vector<Quotation_MyCommodityGroup> groups_;
  std::string strSortItem_{Quotation_MyCommodityRows::kUserOrder};
  std::uint8_t isDescend_ = 0;
};

// The stored list of one trade mode being put in order. Every change leaves
// the list grouped by market; flattened() is what is stored.
class Quotation_MyCommodityEditModel {
 public:
  enum class Deleted { Nothing, Row, Section, Everything };

  void setList(const std::vector<Quotation_MyCommodityQuote>& list);
  const std::vector<Quotation_MyCommodityGroup>& groups() const { return groups_; }
  std::vector<Quotation_MyCommodityQuote> flattened() const { return Quotation_MyCommodityRows::flatten(groups_); }
  bool isEmpty() const { return groups_.empty(); }

  // The group at `section` goes first; false for the first group or none.
  bool moveGroupToTop(int section);
  // Where a row dragged from (fromSection) to a proposed place lands: the
  // proposed row inside its own group, else back where it came from.
  struct Place {
    int section = 0;
    int row = 0;
    friend bool operator==(const Place&, const Place&) = default;
  };
  static Place target(Place from, Place proposed);
  // Moves a row inside its group; false when the places are not in one group.
  bool moveRow(Place from, Place to);
  Deleted deleteRow(Place at);

 private:
  std::vector<Quotation_MyCommodityGroup> groups_;
};
