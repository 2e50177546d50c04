/*
 * Turns a flat list of quote rows into per-market groups and back, ranks and merges the rows, and
 * reads or writes the list kept for a trade mode. The list model holds its rows twice, as
 * dataList_ and as groups_: a change goes into dataList_, setDisplayArray() rebuilds groups_ from
 * it, and sortItems() orders the groups and writes them back. That order matters, because sorting
 * groups that were not rebuilt would overwrite the new dataList_ with old rows. The edit model
 * keeps groups only.
 */
#include "QV_Quotation/MyCommodity/Quotation_MyCommodityModel.h"

#include <algorithm>
#include <unordered_map>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"
#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"
#include "platform/foundation/NumberText.h"

namespace {

using Row = Quotation_MyCommodityQuote;

template <class T>
int myCommodityOrder(T a, T b) {
  if (a < b) return -1;
  if (b < a) return 1;
  return 0;  // equal, or not comparable
}

// Gives 0 unless both prices are positive, so a row lacking one of them does not sort as a large
// move: 0 against 50 gives 0, not -50.
float myCommodityUpValue(const Row& r) {
  return r.curPrice > 0 && r.yesterBalancePrice > 0 ? r.curPrice - r.yesterBalancePrice : 0.0f;
}

// The change in percent of yesterBalancePrice: 110 against 100 gives 10. The zero test keeps
// infinity and NaN from a zero divisor out of the sort.
float myCommodityUpRate(const Row& r) {
  return r.yesterBalancePrice != 0 ? (r.curPrice - r.yesterBalancePrice) / r.yesterBalancePrice * 100.0f : 0.0f;
}

// totalAmount in percent of reserveCount: 50 of 200 gives 25. Counts below 1 give 0, which also
// rules out a zero divisor.
double myCommodityChangeRate(const Row& r) {
  if (r.totalAmount < 1 || r.reserveCount < 1) return 0;
  return static_cast<double>(r.totalAmount) / static_cast<double>(r.reserveCount) * 100.0;
}

// The key a row is found by: market and commodity joined so that no two
// pairs give one text.
std::string myCommodityKey(const Row& r) {
  const std::string& market = r.marketID ? *r.marketID : std::string();
  // The length in front marks where the market ends: "1" with "23" gives "1:123", "12" with "3"
  // gives "2:123". A missing ID counts as an empty one here, whereas sameCommodity() tells the two
  // apart.
  return std::to_string(market.size()) + ':' + market + r.commodityID.value_or("");
}

}  // namespace

namespace Quotation_MyCommodityRows {

bool sameCommodity(const Row& a, const Row& b) { return a.marketID == b.marketID && a.commodityID == b.commodityID; }

std::vector<Quotation_MyCommodityGroup> group(const std::vector<Row>& rows) {
  std::vector<Quotation_MyCommodityGroup> groups;
  std::unordered_map<std::string, std::size_t> place;
  for (const Row& row : rows) {
    const std::string market = row.marketID.value_or("");
    // The value stored is the index the next group will get; a market seen before keeps its entry.
    // Markets B, A, B yield 0, 1, 0: group B with two rows, then A. An index stays right when
    // groups reallocates, which a pointer would not.
    const auto [it, inserted] = place.try_emplace(market, groups.size());
    if (inserted) groups.push_back({market, {}});
    groups[it->second].rows.push_back(row);
  }
  return groups;
}

std::vector<Row> flatten(const std::vector<Quotation_MyCommodityGroup>& groups) {
  std::vector<Row> rows;
  for (const auto& g : groups) rows.insert(rows.end(), g.rows.begin(), g.rows.end());
  return rows;
}

// An unknown key, like the user-order key, gives every row 0, so all rows tie under it.
double sortValue(std::string_view key, const Row& row) {
  if (key == "CurPrice") return row.curPrice;
  if (key == "UpValue") return myCommodityUpValue(row);
  if (key == "UpRate") return myCommodityUpRate(row);
  if (key == "TotalMoney") return row.totalMoney;
  if (key == "TotalAmount") return static_cast<double>(row.totalAmount);
  if (key == "AmountRate") return row.amountRate;
  if (key == "ConsignRate") return row.consignRate;
  if (key == "ChangeRate") return myCommodityChangeRate(row);
  return 0;
}

// A double holds whole numbers exactly only up to 2^53, so larger volumes that differ slightly
// could tie if they went through sortValue().
int compare(std::string_view key, const Row& a, const Row& b) {
  // Volumes compare as whole numbers; everything else as its sort value.
  if (key == "TotalAmount") return myCommodityOrder(a.totalAmount, b.totalAmount);
  return myCommodityOrder(sortValue(key, a), sortValue(key, b));
}

// The result has the length and order of `listed`; rows found only in `current` drop out. The map
// points into `current`, which must stay unchanged until the copies are made. Of duplicates in
// `current` the first one supplies the quote.
std::vector<Row> keepKnownQuotes(const std::vector<Row>& current, const std::vector<Row>& listed) {
  std::unordered_map<std::string, const Row*> shown;
  for (const Row& row : current) shown.try_emplace(myCommodityKey(row), &row);
  std::vector<Row> rows;
  rows.reserve(listed.size());
  for (const Row& entry : listed) {
    const auto it = shown.find(myCommodityKey(entry));
    rows.push_back(it == shown.end() ? entry : *it->second);
  }
  return rows;
}

std::vector<Row> mergeReply(const std::vector<Row>& current, const std::vector<Row>& reply) {
  std::vector<Row> rows = current;
  std::unordered_map<std::string, std::size_t> first;
  for (std::size_t i = 0; i < rows.size(); ++i) first.try_emplace(myCommodityKey(rows[i]), i);
  for (const Row& answer : reply) {
    const auto it = first.find(myCommodityKey(answer));
    // The whole row is replaced, not just its prices. If the reply names a commodity twice, the
    // later row wins.
    if (it != first.end()) rows[it->second] = answer;
  }
  return rows;
}

// A row without a market is looked up as an empty string, so it goes unless `markets` holds one.
std::vector<Row> prune(const std::vector<Row>& stored, const std::vector<std::string>& markets) {
  if (markets.empty()) return stored;
  std::vector<Row> kept;
  for (const Row& row : stored)
    if (std::find(markets.begin(), markets.end(), row.marketID.value_or("")) != markets.end()) kept.push_back(row);
  return kept;
}

bool servesMarket(const std::vector<Quotation_MarketInformation>& markets, const std::string& tradeModeID,
                  const std::string& marketID) {
  for (const auto& market : markets) {
    for (const std::string& entry : platform::numtext::components(market.hqi.value_or(""), ';')) {
      // An entry counts only if it splits into exactly two parts. With "1|A;3|B", mode "3" and
      // market "B" match on the second entry, while mode "1" and market "B" match nowhere.
      const auto parts = platform::numtext::components(entry, '|');
      if (parts.size() == 2 && parts[0] == tradeModeID && parts[1] == marketID) return true;
    }
  }
  return false;
}

}  // namespace Quotation_MyCommodityRows

namespace Quotation_MyCommodityStorage {

bool isKnownMode(const std::string& tradeModeID) {
  return tradeModeID == "1" || tradeModeID == "3" || tradeModeID == "4";
}

std::vector<Row> inMemory(const Quotation_MemoryData& store, const std::string& tradeModeID) {
  if (tradeModeID == "1") return store.myIssueCommodityArray();
  if (tradeModeID == "3") return store.myQuoteCommodityArray();
  if (tradeModeID == "4") return store.myTimebargainCommodityArray();
  return {};
}

// Lists not loaded and an unknown mode both come back empty, which prune() takes as a reason to
// keep every row.
std::vector<std::string> markets(const Quotation_MemoryData& store, const std::string& tradeModeID) {
  const auto lists = store.marketLists();
  if (!lists) return {};
  if (tradeModeID == "1") return lists->issueMarket;
  if (tradeModeID == "3") return lists->quoteMarket;
  if (tradeModeID == "4") return lists->timebargainMarket;
  return {};
}

std::vector<Row> stored(const std::string& tradeModeID) { return Quotation_StoreSettings::myCommodity(tradeModeID); }

void store(const std::string& tradeModeID, const std::vector<Row>& list) {
  if (tradeModeID == "1") Quotation_NSUserDefaultsTools::setMyIssueCommodity(list);
  else if (tradeModeID == "3") Quotation_NSUserDefaultsTools::setMyQuoteCommodity(list);
  else if (tradeModeID == "4") Quotation_NSUserDefaultsTools::setMyTimebargainCommodity(list);
}

// An unknown mode returns before anything is written, so neither the memory nor the settings
// change.
void save(Quotation_MemoryData& memory, const std::string& tradeModeID, const std::vector<Row>& list) {
  if (tradeModeID == "1") memory.setMyIssueCommodityArray(list);
  else if (tradeModeID == "3") memory.setMyQuoteCommodityArray(list);
  else if (tradeModeID == "4") memory.setMyTimebargainCommodityArray(list);
  else return;
  store(tradeModeID, list);
}

}  // namespace Quotation_MyCommodityStorage

// ---- list -----------------------------------------------------------------------

Quotation_MyCommodityListModel::Quotation_MyCommodityListModel(Quotation_MultiQuoteItemInfo::Table columns)
    : columns_(std::move(columns)) {}

void Quotation_MyCommodityListModel::setDisplayArray() { groups_ = Quotation_MyCommodityRows::group(dataList_); }

void Quotation_MyCommodityListModel::sortItems() {
  // Returns before dataList_ is rewritten, so in user order dataList_ may still have its markets
  // interleaved while groups_ has them apart.
  if (strSortItem_ == Quotation_MyCommodityRows::kUserOrder) return;
  const std::string key = strSortItem_;
  const bool descend = isDescend_ == 1;
  for (auto& g : groups_) {
    // Both directions use a strict test, so equal rows give false either way, as the sort
    // requires. Ties keep the order they had in dataList_, which is the one the previous sort
    // left.
    std::stable_sort(g.rows.begin(), g.rows.end(), [&](const Row& a, const Row& b) {
      const int order = Quotation_MyCommodityRows::compare(key, a, b);
      return descend ? order > 0 : order < 0;
    });
  }
  dataList_ = Quotation_MyCommodityRows::flatten(groups_);
}

// The column is checked before any state changes. Tapping a new column sorts it ascending, a
// second tap descending, a third ascending again; only the value 1 means descending.
bool Quotation_MyCommodityListModel::changeSortField(const std::string& key) {
  const auto it = columns_.find(key);
  if (it == columns_.end() || !it->second.isSortable()) return false;
  if (key == strSortItem_) {
    isDescend_ = isDescend_ == 1 ? 0 : 1;
  } else {
    isDescend_ = 0;
    strSortItem_ = key;
  }
  setDisplayArray();
  sortItems();
  return true;
}

// `listed` decides which rows exist and `dataList_` only supplies their quotes, so this is the way
// rows are added or removed.
void Quotation_MyCommodityListModel::getRightDataList(const std::vector<Row>& listed) {
  dataList_ = Quotation_MyCommodityRows::keepKnownQuotes(dataList_, listed);
  setDisplayArray();
  sortItems();
}

// A reply changes row contents but never which commodities are listed; regrouping is needed
// because groups_ holds copies of the rows.
void Quotation_MyCommodityListModel::updateCurrentTableView(const std::vector<Row>& reply) {
  dataList_ = Quotation_MyCommodityRows::mergeReply(dataList_, reply);
  setDisplayArray();
  sortItems();
}

// ---- editing --------------------------------------------------------------------

void Quotation_MyCommodityEditModel::setList(const std::vector<Row>& list) {
  groups_ = Quotation_MyCommodityRows::group(list);
}

bool Quotation_MyCommodityEditModel::moveGroupToTop(int section) {
  if (section <= 0 || section >= static_cast<int>(groups_.size())) return false;
  const auto at = groups_.begin() + section;
  // Rotating just this range lifts one group and shifts those before it down by one: with section
  // 2, A B C D becomes C A B D.
  std::rotate(groups_.begin(), at, at + 1);
  return true;
}

// Only the section is compared; the row range is left to moveRow().
Quotation_MyCommodityEditModel::Place Quotation_MyCommodityEditModel::target(Place from, Place proposed) {
  return proposed.section == from.section ? proposed : from;
}

bool Quotation_MyCommodityEditModel::moveRow(Place from, Place to) {
  if (from.section != to.section || from.section < 0 || from.section >= static_cast<int>(groups_.size()))
    return false;
  auto& rows = groups_[static_cast<std::size_t>(from.section)].rows;
  const int count = static_cast<int>(rows.size());
  if (from.row < 0 || from.row >= count || to.row < 0 || to.row >= count) return false;
  // Copied first, since the erase shifts the rows. The target index applies after the erase, so
  // the row ends exactly at to.row: moving 0 to 2 in A B C gives B C A. The range check above
  // keeps that index within the shortened list.
  const Row moved = rows[static_cast<std::size_t>(from.row)];
  rows.erase(rows.begin() + from.row);
  rows.insert(rows.begin() + to.row, moved);
  return true;
}

Quotation_MyCommodityEditModel::Deleted Quotation_MyCommodityEditModel::deleteRow(Place at) {
  if (at.section < 0 || at.section >= static_cast<int>(groups_.size())) return Deleted::Nothing;
  auto& rows = groups_[static_cast<std::size_t>(at.section)].rows;
  if (at.row < 0 || at.row >= static_cast<int>(rows.size())) return Deleted::Nothing;
  rows.erase(rows.begin() + at.row);
  if (!rows.empty()) return Deleted::Row;
  // An emptied group is removed at once, so isEmpty() can rely on the group count alone. Later
  // sections then move up by one, and the return value tells the caller whether a row, a section
  // or the whole list went.
  groups_.erase(groups_.begin() + at.section);
  return groups_.empty() ? Deleted::Everything : Deleted::Section;
}
