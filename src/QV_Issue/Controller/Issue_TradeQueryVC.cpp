/*
 * Shows the cached trades in a table with one section per trade. Notifications, reappearing, the
 * pull-down header and the load-more footer all end in send, whose answer merges accepted rows
 * into the shared module state. After that, filterdata copies the state's trades, narrows them by
 * side into dataArray_ and reloads the table. The table callbacks read dataArray_ by section
 * index, so a change to that array has to be followed by a reload.
 */
#include "QV_Issue/Controller/Issue_TradeQueryVC.h"

#include "QV_Issue/Controller/Issue_TradeList.h"
#include "QV_Issue/Thread/Issue_sysTimeThread.h"
#include "platform/ui/Screen.h"

// The state that is current at construction is kept for the life of the screen. It can be null,
// which send, queryTradeData and filterdata each test for.
Issue_TradeQueryVC::Issue_TradeQueryVC(std::shared_ptr<platform::Clock> clock)
    : state_(Issue_MemoryData::current()), refreshRule_(std::move(clock)) {}

// The flag is shared with the query helper and the notification observers, whose callbacks capture
// this; clearing it tells them the screen is gone.
Issue_TradeQueryVC::~Issue_TradeQueryVC() { *alive_ = false; }

void Issue_TradeQueryVC::loadView() {
  const auto list = TradeKit_makeListView(*this, "issueTradeQuery", "tradeQueryTable", QColor(248, 247, 247));
  tableView_ = list.table;
  setView(list.root);
}

void Issue_TradeQueryVC::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  setTitle(Issue_queryText("tradeQueryTitle"));
  // A changed filter only narrows the cached trades again; it sends no request.
  filter_.install(*this, view(), [this] { filterdata(); });
  tokens_ = TradeKit_observeForRefresh({Issue_sysTimeThread::kTradeNotification,
                                     Issue_sysTimeThread::kChangeTradeDayNotification},
                                    refreshRule_, alive_, [this] { queryTradeData(); });
  // Fills the table from the cache first, so known trades are shown without waiting for the query
  // that follows.
  filterdata();
  queryTradeData();
}

void Issue_TradeQueryVC::viewDidLayoutSubviews() {
  Issue_BaseViewController::viewDidLayoutSubviews();
  tableView_->setGeometry(view()->rect());
}

void Issue_TradeQueryVC::viewWillAppear(bool animated) {
  Issue_BaseViewController::viewWillAppear(animated);
  filter_.hide();
}

void Issue_TradeQueryVC::viewDidAppear(bool animated) {
  Issue_BaseViewController::viewDidAppear(animated);
  // The same rule object is handed to the notification observers in viewDidLoad, so both reload
  // paths decide from one shared state, which viewDidDisappear keeps up to date.
  if (refreshRule_.shouldReloadOnAppear()) queryTradeData();
}

void Issue_TradeQueryVC::viewDidDisappear(bool animated) {
  Issue_BaseViewController::viewDidDisappear(animated);
  refreshRule_.didDisappear();
}

void Issue_TradeQueryVC::scrollViewDidScroll(platform::ui::ScrollView&) {
  // Nothing else in this class installs the header and footer, so a reply can arrive before the
  // first scroll and find neither; send therefore tests both pointers.
  tableView_->setRefreshHeader([this] { queryTradeData(); });
  tableView_->setLoadMoreFooter([this] { moreTradeData(); });
}

void Issue_TradeQueryVC::queryTradeData() {
  send(false);
  // Without a state send returns at once and no answer would come to hide the indicator, so it is
  // shown only when there is one.
  if (state_) showActivityIndicatorView();
}

// Starts no activity indicator of its own; the answer ends the footer's refresh.
void Issue_TradeQueryVC::moreTradeData() { send(true); }

void Issue_TradeQueryVC::send(bool older) {
  // The answer below dereferences state_ without another test, relying on this guard and on no
  // method reassigning the pointer after construction.
  if (!state_) return;
  Issue_sendQuery<Issue_TradeQueryResponseVO>(
      state_, Issue_tradePageRequest(*state_, older), alive_, "Issue_TradeQueryVC",
      [this](const TradeKit_Exchange<Issue_TradeQueryResponseVO>& answer) {
        // Only the merge depends on acceptance. The rebuild and the end of all progress signs run
        // for a refused answer too, and for both directions, as otherwise a spinner would keep
        // turning.
        if (answer.accepted()) Issue_mergeTradePage(*state_, *answer.reply);
        filterdata();
        hideActivityIndicatorView();
        if (auto* header = tableView_->refreshHeader()) header->endRefreshing();
        if (auto* footer = tableView_->loadMoreFooter()) footer->endRefreshing();
      });
}

void Issue_TradeQueryVC::filterdata() {
  // Takes a snapshot, so later merges into the cache reach the screen only through another call.
  // With buy, sell, buy cached and a filter passing buys, stationArray_ holds three trades and
  // dataArray_ two, giving two sections.
  stationArray_ = state_ ? state_->tradeArray()->copy() : std::vector<Issue_TradeInfo>{};
  dataArray_.clear();
  for (const Issue_TradeInfo& trade : stationArray_)
    if (filter_.passes(trade.isBuySell())) dataArray_.push_back(trade);
  tableView_->reloadData();
  tableView_->setVisible(!dataArray_.empty());  // the no-data view takes its place
  if (headerView()) headerView()->setVisible(dataArray_.empty());
}

void Issue_TradeQueryVC::replaceCellClass(int section) {
  // Makes the button one-way: a section that is already unfolded is left alone, where a bare
  // toggle would fold it again.
  if (rows_.isLong(section)) return;
  toggle(section);
}

void Issue_TradeQueryVC::replaceShortCell(int section) {
  // The mirror of the guard in replaceCellClass: a section that is already folded stays folded.
  if (!rows_.isLong(section)) return;
  toggle(section);
}

void Issue_TradeQueryVC::toggle(int section) {
  // The rows model answers how much has to be redrawn, either the whole table or just this
  // section. Row 0 is fixed because each section has exactly one row.
  if (rows_.toggle(section) == TradeKit_ExpandableRows::Reload::Table)
    tableView_->reloadData();
  else
    tableView_->reloadRows({{section, 0}}, platform::ui::RowAnimation::Fade);
}

platform::ui::TableViewCell* Issue_TradeQueryVC::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                       platform::ui::IndexPath path) {
  using platform::ui::Button;
  using platform::ui::TableViewCell;
  const bool isLong = rows_.isLong(path.section);
  // Folded and unfolded cells need separate reuse pools: only the long cell has the trade number
  // and time labels, and the two carry different buttons.
  const QString identifier = isLong ? QStringLiteral("Issue_TradeQueryVCInfoCell") : QStringLiteral("Issue_TradeQueryVCCell");
  auto* cell = table.dequeueReusableCell(identifier);
  if (!cell) {
    cell = new TableViewCell(identifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    const int width = platform::ui::Screen::width();
    // Two equal columns between margins of 10. At a width of 320 half is 150, so the right column
    // starts at 160 and its value labels run from 204 to 310.
    const int half = (width - 20) / 2;
    const QColor grey(120, 120, 120);
    TradeKit_cellLabel(cell, "titleCommodityName", {26, 6, half - 16, 22}, 15);
    TradeKit_cellLabel(cell, "commodityID", {10 + half, 6, half - 40, 22});
    TradeKit_cellLabel(cell, "priceCaption", {10, 32, 44, 20}, 12, grey)->setText(Issue_queryText("tradePriceCaption"));
    TradeKit_cellLabel(cell, "price", {54, 32, half - 44, 20});
    TradeKit_cellLabel(cell, "quantityCaption", {10 + half, 32, 44, 20}, 12, grey)->setText(Issue_queryText("tradeQuantityCaption"));
    TradeKit_cellLabel(cell, "quantity", {54 + half, 32, half - 44, 20});
    TradeKit_cellLabel(cell, "buySellCaption", {10, 56, 44, 20}, 12, grey)->setText(Issue_queryText("tradePLCaption"));
    TradeKit_cellLabel(cell, "buySell", {54, 56, half - 44, 20});
    TradeKit_cellLabel(cell, "commCaption", {10 + half, 56, 44, 20}, 12, grey)->setText(Issue_queryText("tradeCommCaption"));
    TradeKit_cellLabel(cell, "comm", {54 + half, 56, half - 44, 20});
    TradeKit_cellLabel(cell, "transferPriceCaption", {10, 78, 44, 20}, 12, grey)->setText(Issue_queryText("tradeTransferCaption"));
    TradeKit_cellLabel(cell, "transferPrice", {54, 78, half - 44, 20});
    if (isLong) {
      TradeKit_cellLabel(cell, "tradeNOCaption", {10, 104, 44, 20}, 12, grey)->setText(Issue_queryText("tradeNOCaption"));
      TradeKit_cellLabel(cell, "tradeNO", {54, 104, half - 44, 20});
      TradeKit_cellLabel(cell, "tradeTimeCaption", {10 + half, 104, 44, 20}, 12, grey)->setText(Issue_queryText("tradeTimeCaption"));
      TradeKit_cellLabel(cell, "tradeTime", {54 + half, 104, half - 44, 20});
    }
    auto* button = new Button(isLong ? QStringLiteral("▲") : QStringLiteral("▼"), cell->contentView(), Button::Type::Custom);
    button->setObjectName(isLong ? QStringLiteral("changeShortBtn") : QStringLiteral("replaceBtn"));
    button->setTitleColor(QColor(120, 120, 120));
    button->setGeometry(width - 44, 2, 40, 30);
    // isLong can be captured for good because the identifier never lets a cell change its kind.
    // The section cannot, so it is read from the tag at the tap.
    button->addAction([this, isLong](Button& b) {
      if (isLong) replaceShortCell(b.tag());
      else replaceCellClass(b.tag());
    });
  }
  const Issue_TradeInfo& trade = dataArray_[static_cast<std::size_t>(path.section)];
  const std::string code = trade.commodityID.value_or("");
  TradeKit_setSideMarker(cell, trade.isBuySell(), Issue_queryText(trade.isBuySell() ? "sideMarkBuy" : "sideMarkSell"));
  TradeKit_setCellText(cell, "titleCommodityName", Issue_formatted(getCommodityNameWithCommodityID(code), 0));
  TradeKit_setCellText(cell, "commodityID", Issue_formatted(code, 1));
  TradeKit_setCellText(cell, "price", Issue_formatted(trade.price(), 7));
  TradeKit_setCellText(cell, "quantity", Issue_formatted(trade.quantity(), 11));
  // Despite its name this label carries the transfer profit or loss, coloured by its sign; the
  // trade's side is shown by the marker set above.
  TradeKit_setCellText(cell, "buySell", Issue_formatted(trade.transferPL(), 7),
                    TradeKit_signColor(trade.transferPL(), QColor(0, 153, 0), QColor(233, 48, 56), QColor(51, 51, 51)));
  TradeKit_setCellText(cell, "transferPrice", Issue_formatted(trade.transferPrice(), 7));
  TradeKit_setCellText(cell, "comm", Issue_formatted(trade.comm(), 7));
  if (isLong) {
    TradeKit_setCellText(cell, "tradeNO", Issue_formatted(trade.tradeNO.value_or(""), 1));
    TradeKit_setCellText(cell, "tradeTime", TradeKit_timeOfDay(Issue_formatted(trade.tradeTime.value_or(""), 1).toStdString()));
  }
  // A reused cell may last have served another section, so the tag is renewed on every pass; a
  // stale one would fold or unfold the wrong row.
  for (auto* button : cell->contentView()->findChildren<Button*>()) button->setTag(path.section);
  return cell;
}
