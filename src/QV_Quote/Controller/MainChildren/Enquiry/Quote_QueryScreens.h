#pragma once

// Three query screens of the quote module, each a list of one record per
// section under the all/buy/sell drop-down of its navigation bar (the
// kit's side filter; a choice filters what was fetched and sends nothing):
// - orders (Quote_OrderQueryVC): the module's order cache, brought up to
//   date by "my_order_query" since the last update time, highest number
//   first; pulled down to ask again;
// - trades (Quote_TradeQueryVC): the module's trade cache, newest first;
//   pulled down for the 20 newer than the newest, up for the 20 older than
//   the oldest ("tradequery");
// - holdings (Quote_HoldingQueryVC): the holdings per commodity and side
//   ("holding_query"), each with its quotation and its market-close panel,
//   asked again on every trade and order status change.
// Orders and trades unfold one record at a time (the long form stays at
// its position through replies and filters). The holding's close panel
// stays with its holding (commodity and side) and closes when that holding
// leaves the list or the filter. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quote/Controller/MainChildren/Quote_ListTab.h"
#include "QV_Quote/Records/Quote_QueryRecords.h"
#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"

// The storyboards and identifiers the query menu opens them by.
namespace quote_queries {
inline constexpr const char* kOrderStoryboard = "Quote_OrderQueryStoryboard";
inline constexpr const char* kOrderIdentifier = "Quote_OrderQueryVC";
inline constexpr const char* kTradeStoryboard = "Quote_TradeQueryStoryboard";
inline constexpr const char* kTradeIdentifier = "Quote_TradeQueryVC";
inline constexpr const char* kHoldingStoryboard = "Quote_HoldingQuery";
inline constexpr const char* kHoldingIdentifier = "Quote_HoldingQueryVC";
}  // namespace quote_queries

// What the three share: the title, the side filter, the empty-list view.
class Quote_QueryListVC : public Quote_ListTab {
 public:
  Quote_QueryListVC(const char* titleKey, const char* rootName);
  TradeKit_SideFilter& filter() { return filter_; }
  // Rebuilds the rows shown from what was fetched, under the filter.
  virtual void filterdata() = 0;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Installs the pull-down refresh.
  void viewDidAppear(bool animated) override;
  // Reloads the table; the empty-list view shows for no rows.
  void showRows(std::size_t count);

 private:
  const char* titleKey_;
  const char* rootName_;
  TradeKit_SideFilter filter_;
};

// A query list of one row a section that a tap opens to its long form and
// back (orders, trades): `Row` a row shown, the heights short and long.
template <class Row, int ShortHeight, int LongHeight>
class Quote_FoldingQueryVC : public Quote_QueryListVC {
 public:
  static constexpr int kShortHeight = ShortHeight;
  static constexpr int kLongHeight = LongHeight;
  using Quote_QueryListVC::Quote_QueryListVC;

  const std::vector<Row>& dataArray() const { return dataArray_; }
  const TradeKit_ExpandableRows& rows() const { return rows_; }
  void toggleRow(int section) {
    rows_.toggle(section);
    table_->reloadData();
  }

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return int(dataArray_.size()); }
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override {
    return rows_.isLong(path.section) ? kLongHeight : kShortHeight;
  }
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }

 protected:
  std::vector<Row> dataArray_;
  TradeKit_ExpandableRows rows_;
};

class Quote_OrderQueryVC : public Quote_FoldingQueryVC<Quote_OrderInfo, 151, 230> {
 public:
  Quote_OrderQueryVC();

  // "my_order_query" with the cache's update time; a reply with rows is
  // merged and its update time kept; any refusal (-202 too) is shown.
  void queryOrderData();
  void filterdata() override;

  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;

 protected:
  void viewDidLoad() override;
  void reload() override { queryOrderData(); }
};

// The trades a side filter passes, in cache order, as pointers into the
// cache's snapshot (kept alive by whoever holds it).
std::vector<const QuoteTradeInfo*> Quote_filteredTrades(const Quote_Trades& trades, const TradeKit_SideFilter& filter);
// A "tradequery" answer of 0 or -202 joined to the state's trade cache: its
// rows reversed (newest first), in front for REW above 0, else behind.
void Quote_joinTradePage(Quote_MemoryData& state, const Quote_TradeQueryResponseVO& reply);

class Quote_TradeQueryVC : public Quote_FoldingQueryVC<const QuoteTradeInfo*, 155, 203> {
 public:
  static constexpr const char* kNewer = "20";
  static constexpr const char* kOlder = "-20";
  Quote_TradeQueryVC();

  // The page newer than the newest cached trade (pull down, load).
  void queryTradeData();
  // The page older than the oldest cached trade (pull up).
  void moreTradeData();
  // The request of a page: LAST_TRADE_ID the first (newer) or last (older)
  // cached trade's number, empty with an empty cache.
  static std::shared_ptr<Quote_TradeQueryRequestVO> pageRequest(const Quote_MemoryData& state, bool older);
  void filterdata() override;

  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;

 protected:
  void viewDidLoad() override;
  // Installs the pull-up for older trades too.
  void viewDidAppear(bool animated) override;
  void reload() override { queryTradeData(); }

 private:
  void sendPage(bool older);
  std::shared_ptr<const Quote_Trades> stationArray_;  // the cache as last shown
};

// A holding's identity in the list: its commodity and side.
struct Quote_HoldingKey {
  std::string commodityID;
  bool buy = false;
  static Quote_HoldingKey of(const Quote_HoldingInfo& holding) {
    return {holding.commodityID.value_or(""), holding.isBuySell()};
  }
  bool operator==(const Quote_HoldingKey&) const = default;
};

class Quote_HoldingQueryVC : public Quote_QueryListVC {
 public:
  static constexpr int kHeight = 158;
  Quote_HoldingQueryVC();
  static int expandedHeight();

  void queryHoldingCommodityData();
  // A reply of 0 or -202: the holdings of 1 lot or more, in reply order.
  void setHoldings(const std::vector<Quote_HoldingInfo>& rows);
  void filterdata() override;
  // The row's market-close button: its panel opens (any other closes) or closes.
  void shiJiaPingCangBtnClick(int section);
  // The close panel of that holding opens (any other closes); it shows
  // while the holding is listed.
  void openPanelOf(const Quote_HoldingKey& key);
  void goQuotation(int section);
  const std::vector<Quote_HoldingInfo>& dataArray() const { return dataArray_; }
  const std::vector<Quote_HoldingInfo>& stationArray() const { return stationArray_; }
  const std::optional<Quote_HoldingKey>& openPanel() const { return openPanel_; }

  int numberOfSectionsInTableView(platform::ui::TableView&) override { return int(dataArray_.size()); }
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0.1; }

 protected:
  void viewDidLoad() override;
  void reload() override { queryHoldingCommodityData(); }

 private:
  bool isOpen(int section) const;
  std::vector<Quote_HoldingInfo> stationArray_;
  std::vector<Quote_HoldingInfo> dataArray_;
  std::optional<Quote_HoldingKey> openPanel_;
};

// Registers the three under their storyboards and identifiers.
void Quote_registerQueryScreens();
