/*
 * Fills the trading tabs of the quote screen, each a table with one section per holding, position
 * or pending order. Holdings and positions come from a query and pass through a setter that drops
 * rows without quantity, while the order tabs copy a filtered list out of the shared state once
 * their query is done. The table callbacks read only the stored vector, so a change to it is
 * followed by reloadData(). In the tabs topped by a form, section 0 is the form and section n
 * shows element n - 1.
 */
#include "QV_Quote/Controller/MainChildren/Quote_ListTabs.h"

#include <algorithm>

#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_Quote/Tools/Quote_NSUserDefaultsTools.h"
#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "QV_TradeKit/Screens/TradeKit_QuerySupport.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

namespace {

constexpr std::int64_t kQuoteTabsNothingToList = -202;

// Handed to the holding queries as the test of a return code: 0 and -202 both count as an answer,
// so holding nothing is treated as an empty list and not as an error.
bool listAnswer(std::int64_t code) { return code == 0 || code == kQuoteTabsNothingToList; }

// A row telling that there is nothing to list.
platform::ui::TableViewCell* noDataCell(platform::ui::TableView& table) {
  static const QString kIdentifier = QStringLiteral("nodataCell");
  auto* cell = table.dequeueReusableCell(kIdentifier);
  if (!cell) {
    // Style and text are set only here, because a cell that comes back under this identifier
    // already carries them.
    cell = new platform::ui::TableViewCell(kIdentifier);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    auto* text = cell->textLabel();
    text->setObjectName(QStringLiteral("nodataLabel"));
    text->setTextAlignment(Qt::AlignHCenter);
    text->setTextColor(QColor(120, 120, 120));
    text->setText(Quote_text("issue_no_data"));
  }
  return cell;
}

// Reuses a cell or builds one for `tab`. The cast yields null both when the table has nothing to
// reuse and when the cell is of another class, and either case ends in a new Cell.
template <class Cell>
Cell* dequeue(platform::ui::TableView& table, const char* identifier, Quote_ListTab& tab) {
  auto* cell = dynamic_cast<Cell*>(table.dequeueReusableCell(QString::fromLatin1(identifier)));
  return cell ? cell : new Cell(tab);
}

// Copies the rows of a reply into a vector of the tab's own. A list the reply left out gives an
// empty vector, the same as a list without rows.
template <class Row, class Rows>
std::vector<Row> rowsOf(const Rows& list) {
  return list ? std::vector<Row>(list->begin(), list->end()) : std::vector<Row>{};
}

}  // namespace

// ---- Quote_SJJC_ViewController ----------------------------------------------

void Quote_SJJC_ViewController::viewDidLoad() {
  Quote_ListTab::viewDidLoad();
  std::weak_ptr<bool> alive = alive_;
  // New trades: every row folds and the holdings are asked again.
  tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
      Quote_MemoryData::kTradeNotification, [this, alive](const platform::Notification&) {
        // The work is queued and so may run after this tab is gone. The weak flag is therefore
        // checked inside the queued block, before anything is read through `this`.
        platform::dispatch::mainQueue().async([this, alive] {
          if (const auto held = alive.lock(); !held || !*held) return;
          // The unfolded row is remembered by section number, and new trades can shift the
          // holdings, so a number kept here could unfold a different holding.
          expanded_.reset();
          queryHoldingCommodityData();
        });
      }));
  reloadOn({Quote_MemoryData::kOrderStatusNotification});
  queryHoldingCommodityData();
}

void Quote_SJJC_ViewController::viewWillAppear(bool animated) {
  Quote_ListTab::viewWillAppear(animated);
  // Every appearance shows the order form empty.
  if (orderCell_) orderCell_->emptyForm();
  table_->reloadData();
}

void Quote_SJJC_ViewController::viewDidAppear(bool animated) {
  Quote_ListTab::viewDidAppear(animated);
  TradeKit_GuideOverlay::showOnce(Quote_NSUserDefaultsTools::kMarketOpenGuideKey, {Quote_text("sjjcGuide")},
                                  QString::fromLatin1(kGuidePage));
}

// The new commodity reaches the form through the table: reloading asks for section 0 again, and
// cellForRowAtIndexPath() calls showCommodity() on its cell.
void Quote_SJJC_ViewController::commodityDidChange() { table_->reloadData(); }

void Quote_SJJC_ViewController::queryHoldingCommodityData() {
  // Without a state there is no trader or session to ask for, so nothing is sent and the table
  // keeps its rows.
  if (!state_) return;
  auto request = std::make_shared<Quote_HoldingQueryRequestVO>();
  request->userID = state_->session().traderID;
  request->sessionID = state_->sessionText();
  query<Quote_HoldingQueryResponseVO>(request, listAnswer, [this](const TradeKit_Exchange<Quote_HoldingQueryResponseVO>& answer) {
    // An accepted reply replaces the holdings, and one without a result list empties them.
    // Otherwise the earlier holdings stay and are only drawn again.
    if (answer.accepted() && answer.reply)
      setHoldings(answer.reply->resultList ? rowsOf<Quote_HoldingInfo>(answer.reply->resultList->holdingArray)
                                           : std::vector<Quote_HoldingInfo>{});
    else
      table_->reloadData();
  });
}

// Keeps the rows that still hold something, so quantities 3, 0 and 1 become two holdings in
// sections 1 and 2. When none remain, expanded_ keeps its number, but the next list with rows
// clears it before those rows are drawn.
void Quote_SJJC_ViewController::setHoldings(const std::vector<Quote_HoldingInfo>& rows) {
  std::vector<Quote_HoldingInfo> held;
  for (const auto& row : rows)
    if (row.quantity() > 0) held.push_back(row);
  if (!held.empty()) expanded_.reset();
  holdings_ = std::move(held);
  table_->reloadData();
}

// Updates the list at once from what was closed, then asks for the real holdings.
void Quote_SJJC_ViewController::closeAccepted(const ClosedHolding& closed) {
  expanded_.reset();
  // A row goes only when the close covers all of it. With 5 lots held, closing 5 removes the row,
  // while closing 2 leaves it showing 5 until the query is answered.
  std::erase_if(holdings_, [&](const Quote_HoldingInfo& h) {
    return h.commodityID.value_or("") == closed.commodityID && h.isBuySell() == closed.buyHolding &&
           h.quantity() <= closed.quantity;
  });
  table_->reloadData();
  queryHoldingCommodityData();
}

int Quote_SJJC_ViewController::numberOfSectionsInTableView(platform::ui::TableView&) {
  // The form plus at least one more section, which is the no-data row when the list is empty: 0
  // holdings give 2 sections, 3 holdings give 4.
  return 1 + std::max<int>(1, int(holdings_.size()));
}

double Quote_SJJC_ViewController::heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (path.section == 0) return Quote_SJJC_OrderCell::kHeight;
  // Must be tested before the fold state, as expanded_ may still name a section from an earlier
  // list.
  if (holdings_.empty()) return noDataHeight(platform::ui::Screen::height());
  // An empty expanded_ equals no section number, so every holding is then folded.
  return expanded_ == path.section ? Quote_SJJC_HoldingCell::kExpandedHeight : Quote_SJJC_HoldingCell::kHeight;
}

platform::ui::TableViewCell* Quote_SJJC_ViewController::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                             platform::ui::IndexPath path) {
  if (path.section == 0) {
    auto* cell = dequeue<Quote_SJJC_OrderCell>(table, "Quote_SJJC_OrderCell", *this);
    cell->showCommodity();
    // Remembered so that viewWillAppear() can empty the form without searching the table.
    orderCell_ = cell;
    return cell;
  }
  // With no holdings, section 1 still exists, and this return keeps it from indexing the empty
  // vector below.
  if (holdings_.empty()) return noDataCell(table);
  const int section = path.section;
  auto* cell = dequeue<Quote_SJJC_HoldingCell>(table, "Quote_SJJC_HoldingCell", *this);
  // Section 1 is the first holding, so section 3 reads holdings_[2].
  cell->matchData(holdings_[std::size_t(section - 1)], expanded_ == section);
  // Set on every pass, because a reused cell may still carry the callback of another section.
  cell->onExpand = [this, section] { shiJiaPingCangBtnClick(section); };
  // Copied into the callback, so a later tap doesn't depend on holdings_ still having this row.
  const std::string code = holdings_[std::size_t(section - 1)].commodityID.value_or("");
  cell->onQuotation = [this, code] {
    if (state_) TradeKit_openQuotation(*this, *state_, Quote_MemoryData::kTradeModelID, code);
  };
  return cell;
}

// Unfolds one row at a time. With section 2 unfolded, a tap on 2 folds it, and a tap on 3 folds 2
// and unfolds 3.
void Quote_SJJC_ViewController::shiJiaPingCangBtnClick(int section) {
  if (expanded_ == section)
    expanded_.reset();
  else
    expanded_ = section;
  table_->reloadData();
}

void Quote_SJJC_ViewController::didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) {
  recoverViewFrame();
}

// ---- Quote_ZJJC_ViewController ----------------------------------------------

void Quote_ZJJC_ViewController::viewDidLoad() {
  Quote_ListTab::viewDidLoad();
  reloadOn({Quote_MemoryData::kHoldStatusNotification, Quote_MemoryData::kOrderStatusNotification});
  queryOrderData();
}

void Quote_ZJJC_ViewController::viewWillAppear(bool animated) {
  Quote_ListTab::viewWillAppear(animated);
  table_->reloadData();
}

void Quote_ZJJC_ViewController::commodityDidChange() { table_->reloadData(); }

void Quote_ZJJC_ViewController::queryOrderData() {
  // The query's own answer isn't read here: rebuild() takes the orders from the shared state when
  // it is called back.
  queryOrders([this] { rebuild(); });
}

// Builds the list anew from the state's orders, leaving it empty when there is no state. An order
// must pass both tests, so one with state 1 and another settle basis is missing here but still
// appears in Quote_OrderCancelVC, which tests the state alone.
void Quote_ZJJC_ViewController::rebuild() {
  orders_.clear();
  if (state_) {
    const auto cached = state_->orderArray();
    for (const auto& order : *cached)
      if (order.orderState() == 1 && order.settleBasis() == 1) orders_.push_back(order);
  }
  table_->reloadData();
}

int Quote_ZJJC_ViewController::numberOfSectionsInTableView(platform::ui::TableView&) {
  // As in the market-price tab, an empty list still counts one section for the no-data row.
  return 1 + std::max<int>(1, int(orders_.size()));
}

double Quote_ZJJC_ViewController::heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) {
  if (path.section == 0) return Quote_ZJJC_OrderCell::kHeight;
  if (orders_.empty()) return noDataHeight(platform::ui::Screen::height());
  return Quote_OrderCancelCell::kHeight;
}

platform::ui::TableViewCell* Quote_ZJJC_ViewController::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                             platform::ui::IndexPath path) {
  if (path.section == 0) {
    auto* cell = dequeue<Quote_ZJJC_OrderCell>(table, "Quote_ZJJC_OrderCell", *this);
    // Runs each time the table asks for the form, so every reloadData() that redraws section 0
    // initialises it again.
    cell->initData();
    orderCell_ = cell;
    return cell;
  }
  if (orders_.empty()) return noDataCell(table);
  auto* cell = dequeue<Quote_OrderCancelCell>(table, "Quote_OrderCancelCell", *this);
  cell->matchaData(orders_[std::size_t(path.section - 1)]);
  return cell;
}

// ---- Quote_ZDPC_ViewController ----------------------------------------------

void Quote_ZDPC_ViewController::viewDidLoad() {
  Quote_ListTab::viewDidLoad();
  reloadOn({Quote_MemoryData::kTradeNotification, Quote_MemoryData::kHoldStatusNotification});
  queryHoldingCommodityData();
}

void Quote_ZDPC_ViewController::queryHoldingCommodityData() {
  if (!state_) return;
  auto request = std::make_shared<Quote_HoldingDetailQueryRequestVO>();
  request->userID = state_->session().traderID;
  request->sessionID = state_->sessionText();
  query<Quote_HoldingDetailQueryResponseVO>(
      request, listAnswer, [this](const TradeKit_Exchange<Quote_HoldingDetailQueryResponseVO>& answer) {
        if (answer.accepted() && answer.reply)
          setPositions(answer.reply->resultList
                           ? rowsOf<Quote_HoldingDetailsInfo>(answer.reply->resultList->holdingDetailsArray)
                           : std::vector<Quote_HoldingDetailsInfo>{});
        // Also reached after a refused or failed query, where the earlier positions stay. The
        // header view is shown exactly when there are no positions.
        table_->reloadData();
        if (headerView()) headerView()->setVisible(positions_.empty());
      });
}

void Quote_ZDPC_ViewController::setPositions(std::vector<Quote_HoldingDetailsInfo> rows) {
  // Newest holding first, by the number its ID reads as.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return platform::numtext::longLongValue(a.holdingID.value_or("")) >
           platform::numtext::longLongValue(b.holdingID.value_or(""));
  });
  positions_.clear();
  for (auto& row : rows)
    if (row.holdingQuantity() > 0) positions_.push_back(std::move(row));
  // A fresh list with rows folds whatever was unfolded, even if the same holding is still in it.
  if (!positions_.empty()) selectDic_.clear();
  table_->reloadData();
  if (headerView()) headerView()->setVisible(positions_.empty());
}

void Quote_ZDPC_ViewController::closeAccepted(const ClosedHolding& closed) {
  selectDic_.clear();
  // Matches one holding by its ID, not by commodity and side, and removes it only if the closed
  // quantity covers it. A partly closed position stays until the new query is answered.
  std::erase_if(positions_, [&](const Quote_HoldingDetailsInfo& p) {
    return p.holdingID.value_or("") == closed.holdingID && p.holdingQuantity() <= closed.quantity;
  });
  table_->reloadData();
  if (headerView()) headerView()->setVisible(positions_.empty());
  queryHoldingCommodityData();
}

// A holding without an entry in selectDic_ is folded, so Panel::None never needs to be stored for
// it.
Quote_ZDPC_ViewController::Panel Quote_ZDPC_ViewController::panelOf(const Quote_HoldingDetailsInfo& position) const {
  const auto found = selectDic_.find(position.holdingID.value_or(""));
  return found == selectDic_.end() ? Panel::None : found->second;
}

double Quote_ZDPC_ViewController::heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) {
  // A section outside the list gets the folded height, so the vector is never indexed out of range
  // here.
  if (path.section < 0 || std::size_t(path.section) >= positions_.size()) return Quote_ZDPC_HoldingCell::kHeight;
  return panelOf(positions_[std::size_t(path.section)]) == Panel::None ? Quote_ZDPC_HoldingCell::kHeight
                                                                      : Quote_ZDPC_HoldingCell::kExpandedHeight;
}

platform::ui::TableViewCell* Quote_ZDPC_ViewController::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                             platform::ui::IndexPath path) {
  const int section = path.section;
  const auto& position = positions_[std::size_t(section)];
  auto* cell = dequeue<Quote_ZDPC_HoldingCell>(table, "Quote_ZDPC_HoldingCell", *this);
  cell->matchaData(position, panelOf(position));
  cell->onPanel = [this, section](Panel panel) { togglePanel(section, panel); };
  const std::string code = position.commodityID.value_or("");
  cell->onQuotation = [this, code] {
    if (state_) TradeKit_openQuotation(*this, *state_, Quote_MemoryData::kTradeModelID, code);
  };
  addToolbarToKeyboard();
  return cell;
}

void Quote_ZDPC_ViewController::togglePanel(int section, Panel panel) {
  // The number was captured when the row was drawn, and the list may have become shorter since.
  if (section < 0 || std::size_t(section) >= positions_.size()) return;
  const std::string key = positions_[std::size_t(section)].holdingID.value_or("");
  const auto found = selectDic_.find(key);
  // The same button again folds the row. The other button on that row swaps the form, and a button
  // on another row moves it there.
  if (found != selectDic_.end() && found->second == panel) {
    selectDic_.erase(found);
  } else {
    // Clearing before the insert keeps at most one entry, which is what limits the tab to one
    // unfolded row.
    selectDic_.clear();
    selectDic_[key] = panel;
  }
  table_->reloadData();
}

// ---- Quote_OrderCancelVC ----------------------------------------------------

void Quote_OrderCancelVC::viewDidLoad() {
  Quote_ListTab::viewDidLoad();
  reloadOn({Quote_MemoryData::kHoldStatusNotification, Quote_MemoryData::kOrderStatusNotification});
  queryOrderData();
}

void Quote_OrderCancelVC::queryOrderData() {
  queryOrders([this] { rebuild(); });
}

// Collects every order in state 1, whatever its settle basis, then shows the header view only if
// none was found.
void Quote_OrderCancelVC::rebuild() {
  orders_.clear();
  if (state_) {
    const auto cached = state_->orderArray();
    for (const auto& order : *cached)
      if (order.orderState() == 1) orders_.push_back(order);
  }
  table_->reloadData();
  if (headerView()) headerView()->setVisible(orders_.empty());
}

platform::ui::TableViewCell* Quote_OrderCancelVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                       platform::ui::IndexPath path) {
  auto* cell = dequeue<Quote_OrderCancelCell>(table, "Quote_OrderCancelCell", *this);
  // Valid because the section count is orders_.size() and rebuild() reloads the table whenever it
  // changes the vector.
  cell->matchaData(orders_[std::size_t(path.section)]);
  return cell;
}

// Must run before a tab is requested from the storyboard by its name. Each factory call makes a
// new controller, so no two share rows or fold state.
void Quote_registerTabs() {
  using platform::ui::Storyboard;
  Storyboard::registerScreen(QuoteTrade::kStoryboard, "Quote_SJJC_ViewController",
                             [] { return std::make_shared<Quote_SJJC_ViewController>(); });
  Storyboard::registerScreen(QuoteTrade::kStoryboard, "Quote_ZJJC_ViewController",
                             [] { return std::make_shared<Quote_ZJJC_ViewController>(); });
  Storyboard::registerScreen(QuoteTrade::kStoryboard, "Quote_ZDPC_ViewController",
                             [] { return std::make_shared<Quote_ZDPC_ViewController>(); });
  Storyboard::registerScreen(QuoteTrade::kStoryboard, "Quote_OrderCancelVC",
                             [] { return std::make_shared<Quote_OrderCancelVC>(); });
}
