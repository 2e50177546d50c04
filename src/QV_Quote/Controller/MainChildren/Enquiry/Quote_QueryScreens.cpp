/*
 * Lists orders, trades and holdings, one record per table section, under a buy/sell filter.
 * viewDidLoad sends the first query; the reply comes back on the main queue and is stored, orders
 * and trades in the module's shared state, holdings in the screen itself. filterdata then rebuilds
 * dataArray_ from that store and showRows reloads the table, whose cells read dataArray_ by
 * section number. A filter choice enters at filterdata, a pull or a notification at the query. So
 * dataArray_ has to be complete before a reload, and code that keeps a section number has to
 * expect the list to change under it.
 */
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_QueryScreens.h"

#include <algorithm>

#include "QV_Quote/CustomView/Quote_QueryCells.h"
#include "QV_Quote/CustomView/Quote_TradeCells.h"
#include "QV_Quote/Tools/Quote_QueryRows.h"
#include "QV_Quote/Tools/Quote_SelectItemsTool.h"
#include "platform/ui/Storyboard.h"

namespace {

// The trade and holding queries take this code as an answer with no rows, so it does not count as
// a refusal there. The order query does not use it.
constexpr std::int64_t kQueryNothingToList = -202;

// Passed to query() as its test of the return code: 0 and -202 reach the callback as accepted,
// while -1, say, is a refusal.
bool queryListAnswer(std::int64_t code) { return code == 0 || code == kQueryNothingToList; }

// The result points into `commodities`, so the caller has to hold that shared pointer for as long
// as it uses the record. Null without a map; a missing ID is looked up as an empty text.
const Quote_CommodityQueryInfo* queryCommodityIn(const std::shared_ptr<const Quote_Commodities>& commodities,
                                            const std::optional<std::string>& commodityID) {
  return commodities ? commodities->find(commodityID.value_or("")) : nullptr;
}

}  // namespace

// ---- Quote_QueryListVC -------------------------------------------------------------

Quote_QueryListVC::Quote_QueryListVC(const char* titleKey, const char* rootName)
    : titleKey_(titleKey), rootName_(rootName), filter_(Quote_SelectItemsTool::lists()) {}

// A subclass calls this before its own setup: the table and the filter have to be in place before
// the first query is sent.
void Quote_QueryListVC::viewDidLoad() {
  Quote_ListTab::viewDidLoad();
  view()->setObjectName(QString::fromLatin1(rootName_));
  setLogoTitle(Quote_text(titleKey_));
  filter_.install(*this, view(), [this] { filterdata(); });
}

// The check keeps a second appearance from replacing the header. scrollViewDidScroll installs the
// same one if a scroll comes first.
void Quote_QueryListVC::viewDidAppear(bool animated) {
  Quote_ListTab::viewDidAppear(animated);
  if (!table_->refreshHeader()) table_->setRefreshHeader([this] { reload(); });
}

// A drop-down left open on the last visit is closed before the screen shows again.
void Quote_QueryListVC::viewWillAppear(bool animated) {
  Quote_ListTab::viewWillAppear(animated);
  filter_.hide();
}

// Call it only once dataArray_ is final, since the table takes its section count from there. With
// a count of 0 the empty-list view shows, with 1 it is hidden.
void Quote_QueryListVC::showRows(std::size_t count) {
  table_->reloadData();
  if (headerView()) headerView()->setVisible(count == 0);
}

// ---- Quote_OrderQueryVC ------------------------------------------------------------

Quote_OrderQueryVC::Quote_OrderQueryVC() : Quote_FoldingQueryVC("orderQueryTitle", "quoteOrderQuery") {}

void Quote_OrderQueryVC::viewDidLoad() {
  Quote_QueryListVC::viewDidLoad();
  table_->setAllowsSelection(false);
  queryOrderData();
}

// queryOrders calls back after a refusal too, so the orders already cached are listed even when
// the server gave nothing new.
void Quote_OrderQueryVC::queryOrderData() {
  queryOrders([this] { filterdata(); });
}

// Copies the passing orders, so the rows shown do not depend on the cache after the loop. Without
// a state the list is empty.
void Quote_OrderQueryVC::filterdata() {
  dataArray_.clear();
  if (state_) {
    const auto cached = state_->orderArray();
    for (const auto& order : *cached)
      if (filter().passes(order.isBuySell())) dataArray_.push_back(order);
  }
  showRows(dataArray_.size());
}

platform::ui::TableViewCell* Quote_OrderQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                      platform::ui::IndexPath path) {
  // The table asks only for sections below dataArray_.size(), so the index is not checked here.
  const Quote_OrderInfo& order = dataArray_[std::size_t(path.section)];
  // Held in a local so that the commodity record found in it lives until the texts are made.
  const auto commodities = state_ ? state_->commodities() : nullptr;
  return Quote_fillOrderCell(table, Quote_orderTexts(order, queryCommodityIn(commodities, order.commodityID)),
                             rows_.isLong(path.section), path.section, [this](int section) { toggleRow(section); });
}

// ---- Quote_TradeQueryVC ------------------------------------------------------------

std::vector<const QuoteTradeInfo*> Quote_filteredTrades(const Quote_Trades& trades, const TradeKit_SideFilter& filter) {
  std::vector<const QuoteTradeInfo*> shown;
  shown.reserve(trades.size());
  // No required key means both sides pass. For the sell side the key is false: of buy, sell, buy
  // only the second trade is returned.
  const auto required = filter.requiredKey();
  // Points into `required`, which therefore has to outlive the loop.
  const bool* side = required ? std::get_if<bool>(&*required) : nullptr;
  if (required && !side) return shown;  // a side key of another kind passes nothing
  for (const QuoteTradeInfo& trade : trades)
    if (!side || trade.isBuySell() == *side) shown.push_back(&trade);
  return shown;
}

void Quote_joinTradePage(Quote_MemoryData& state, const Quote_TradeQueryResponseVO& reply) {
  // A reply without rows leaves the cache as it is.
  if (!reply.resultList || !reply.resultList->tradeArray || reply.resultList->tradeArray->empty()) return;
  const auto& page = *reply.resultList->tradeArray;
  // The server answers oldest first; the cache holds newest first.
  std::vector<QuoteTradeInfo> newestFirst(page.rbegin(), page.rend());
  // For a cache of 6, 5 and a newer page of 7, 8, 9, the rows arrive here as 9, 8, 7 and go in
  // front, which keeps the whole cache newest first. A reply without a result block passes 0 and
  // is joined behind.
  state.cacheTradeArray(std::move(newestFirst), reply.result ? reply.result->queryFlag() : 0);
}

Quote_TradeQueryVC::Quote_TradeQueryVC() : Quote_FoldingQueryVC("tradeQueryTitle", "quoteTradeQuery") {}

void Quote_TradeQueryVC::viewDidLoad() {
  Quote_QueryListVC::viewDidLoad();
  table_->setAllowsSelection(false);
  queryTradeData();
}

// Adds the footer once, after the base has seen to the pull-down header.
void Quote_TradeQueryVC::viewDidAppear(bool animated) {
  Quote_QueryListVC::viewDidAppear(animated);
  if (!table_->loadMoreFooter()) table_->setLoadMoreFooter([this] { moreTradeData(); });
}

// Relies on the cache being newest first. With 9, 8, 7 cached, the newer page is asked with "9"
// and "20", the older one with "7" and "-20".
std::shared_ptr<Quote_TradeQueryRequestVO> Quote_TradeQueryVC::pageRequest(const Quote_MemoryData& state, bool older) {
  auto request = std::make_shared<Quote_TradeQueryRequestVO>();
  request->userID = state.session().traderID;
  request->sessionID = state.sessionText();
  const auto trades = state.tradeArray();
  if (!trades->empty()) request->lastTradeID = (older ? trades->back() : trades->front()).tradeNO.value_or("");
  else request->lastTradeID = std::string();
  request->reccnt = older ? kOlder : kNewer;
  return request;
}

void Quote_TradeQueryVC::queryTradeData() { sendPage(false); }

void Quote_TradeQueryVC::moreTradeData() { sendPage(true); }

void Quote_TradeQueryVC::sendPage(bool older) {
  if (!state_) return;
  // The callback holds this state, so the page joins the same cache its request was built from.
  auto state = state_;
  query<Quote_TradeQueryResponseVO>(pageRequest(*state_, older), queryListAnswer,
                                    [this, state](const TradeKit_Exchange<Quote_TradeQueryResponseVO>& answer) {
                                      // endLoading ends only the header, so the footer is ended
                                      // here, after a refusal as well.
                                      if (auto* footer = table_->loadMoreFooter()) footer->endRefreshing();
                                      if (answer.accepted() && answer.reply) Quote_joinTradePage(*state, *answer.reply);
                                      filterdata();
                                    });
  // Has to follow query(), which shows the indicator before it returns.
  if (older) hideActivityIndicatorView();  // the footer shows the wait
}

// The rows are plain pointers into stationArray_. Holding that snapshot keeps them valid when the
// cache moves on before the next rebuild.
void Quote_TradeQueryVC::filterdata() {
  dataArray_.clear();  // before the snapshot its pointers point into
  stationArray_ = state_ ? state_->tradeArray() : std::make_shared<const Quote_Trades>();
  dataArray_ = Quote_filteredTrades(*stationArray_, filter());
  showRows(dataArray_.size());
}

platform::ui::TableViewCell* Quote_TradeQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                      platform::ui::IndexPath path) {
  const QuoteTradeInfo& trade = *dataArray_[std::size_t(path.section)];
  const auto commodities = state_ ? state_->commodities() : nullptr;
  return Quote_fillTradeCell(table, Quote_tradeTexts(trade, queryCommodityIn(commodities, trade.commodityID)),
                             rows_.isLong(path.section), path.section, [this](int section) { toggleRow(section); });
}

// ---- Quote_HoldingQueryVC ----------------------------------------------------------

Quote_HoldingQueryVC::Quote_HoldingQueryVC() : Quote_QueryListVC("holdingQueryTitle", "quoteHoldingQuery") {}

// Only the row with the open panel gets this height; the others keep kHeight.
int Quote_HoldingQueryVC::expandedHeight() { return kHeight + Quote_ClosePanel::kHeight + 8; }

void Quote_HoldingQueryVC::viewDidLoad() {
  Quote_QueryListVC::viewDidLoad();
  table_->setAllowsSelection(false);
  queryHoldingCommodityData();
  // Both notifications send the whole query again, since holdings have no cache in the module's
  // state to merge into.
  reloadOn({Quote_MemoryData::kTradeNotification, Quote_MemoryData::kOrderStatusNotification});
}

void Quote_HoldingQueryVC::queryHoldingCommodityData() {
  if (!state_) return;
  auto request = std::make_shared<Quote_HoldingQueryRequestVO>();
  request->userID = state_->session().traderID;
  request->commodityID = std::string();
  request->sessionID = state_->sessionText();
  query<Quote_HoldingQueryResponseVO>(request, queryListAnswer, [this](const TradeKit_Exchange<Quote_HoldingQueryResponseVO>& answer) {
    // A failure or refusal keeps the holdings already shown.
    if (!answer.accepted() || !answer.reply) return showRows(dataArray_.size());
    const auto& list = answer.reply->resultList;
    // An accepted reply without a list, as -202 may be, empties the screen instead.
    setHoldings(list && list->holdingArray ? std::vector<Quote_HoldingInfo>(list->holdingArray->begin(), list->holdingArray->end())
                                           : std::vector<Quote_HoldingInfo>{});
  });
}

// stationArray_ keeps both sides, so the filter can change without a new query. Quantities of 0, 1
// and 3 leave two holdings.
void Quote_HoldingQueryVC::setHoldings(const std::vector<Quote_HoldingInfo>& rows) {
  stationArray_.clear();
  for (const auto& row : rows)
    if (row.quantity() >= 1) stationArray_.push_back(row);
  filterdata();
}

void Quote_HoldingQueryVC::filterdata() {
  dataArray_.clear();
  for (const auto& holding : stationArray_)
    if (filter().passes(holding.isBuySell())) dataArray_.push_back(holding);
  // The panel belongs to its holding: gone from the list, it closes.
  if (openPanel_ && std::none_of(dataArray_.begin(), dataArray_.end(), [&](const Quote_HoldingInfo& holding) {
        // Compared by commodity and side, not by position: a holding that moves from section 2 to
        // 1 keeps its panel open.
        return Quote_HoldingKey::of(holding) == *openPanel_;
      }))
    openPanel_.reset();
  showRows(dataArray_.size());
}

// False for a section outside the list. Two rows of the same commodity and side would both count
// as open.
bool Quote_HoldingQueryVC::isOpen(int section) const {
  return openPanel_ && section >= 0 && std::size_t(section) < dataArray_.size() &&
         Quote_HoldingKey::of(dataArray_[std::size_t(section)]) == *openPanel_;
}

void Quote_HoldingQueryVC::shiJiaPingCangBtnClick(int section) {
  // The section was stored when the cell was filled; the list may have become shorter since.
  if (section < 0 || std::size_t(section) >= dataArray_.size()) return;
  if (isOpen(section)) {
    openPanel_.reset();
    table_->reloadData();
  } else {
    openPanelOf(Quote_HoldingKey::of(dataArray_[std::size_t(section)]));
  }
}

// Can be called before the view is loaded. The key then waits for the next filterdata, which drops
// it if the holding is not listed.
void Quote_HoldingQueryVC::openPanelOf(const Quote_HoldingKey& key) {
  openPanel_ = key;
  if (table_) table_->reloadData();
}

void Quote_HoldingQueryVC::goQuotation(int section) {
  if (!state_ || section < 0 || std::size_t(section) >= dataArray_.size()) return;
  TradeKit_openQuotation(*this, *state_, Quote_MemoryData::kTradeModelID,
                         dataArray_[std::size_t(section)].commodityID.value_or(""));
}

// Uses the same test as cellForRowAtIndexPath, so the height and the panel agree.
double Quote_HoldingQueryVC::heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) {
  return isOpen(path.section) ? expandedHeight() : kHeight;
}

platform::ui::TableViewCell* Quote_HoldingQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                        platform::ui::IndexPath path) {
  const int section = path.section;
  auto* cell = dynamic_cast<Quote_HoldingTableviewCell*>(table.dequeueReusableCell(QStringLiteral("Quote_HoldingTableviewCell")));
  if (!cell) cell = new Quote_HoldingTableviewCell(*this);
  cell->matchaData(dataArray_[std::size_t(section)], isOpen(section));
  // Set on each fill, because a reused cell still carries the section of its former row.
  cell->onMarketPosition = [this, section] { shiJiaPingCangBtnClick(section); };
  cell->onQuotation = [this, section] { goQuotation(section); };
  if (isOpen(section) && cell->orderView()) {
    // The panel's fields get the keyboard bar and stay clear of the keyboard.
    for (auto* field : cell->orderView()->findChildren<platform::ui::TextField*>()) {
      field->addAction(platform::ui::TextFieldEvent::EditingDidBegin,
                       [this](platform::ui::TextField& edited) { adaptKeyboardHeightByTextField(&edited); });
      field->addAction(platform::ui::TextFieldEvent::EditingDidEnd, [this](platform::ui::TextField&) { recoverViewFrame(); });
    }
    // The call in viewDidAppear could not reach the fields of a panel opened later.
    addToolbarToKeyboard();
  }
  return cell;
}

// ---- registration ------------------------------------------------------------------

void Quote_registerQueryScreens() {
  using platform::ui::Storyboard;
  using namespace quote_queries;
  // Each call of a factory makes a new screen, which starts with its rows folded; orders and
  // trades come back from the shared cache.
  Storyboard::registerScreen(kOrderStoryboard, kOrderIdentifier, [] { return std::make_shared<Quote_OrderQueryVC>(); });
  Storyboard::registerScreen(kTradeStoryboard, kTradeIdentifier, [] { return std::make_shared<Quote_TradeQueryVC>(); });
  Storyboard::registerScreen(kHoldingStoryboard, kHoldingIdentifier, [] { return std::make_shared<Quote_HoldingQueryVC>(); });
}
