/*
 * Drives a quote table from a row model: the scroll position becomes a range of visible rows, the
 * model turns that range into a sort request, and send() queues it in the memory-data store.
 * Answers come back through reloadTableView(), which merges them and refills only changed cells on
 * screen. The market ID has to be set before initMarketData(), because both the row count and the
 * requests are looked up by it. A flag raised while the user scrolls goes to the model with each
 * answer and is lowered when the scroll ends or the list starts over.
 */
#include "QV_Quotation/screens/MultiQuote/Quotation_MultiQuoteBaseVC.h"

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/QuoteList/Quotation_QuoteRowLayout.h"
#include "QV_Quotation/screens/Base/Quotation_SchemeColors.h"

using platform::ui::Button;
using platform::ui::IndexPath;
using platform::ui::ScrollView;
using platform::ui::TableView;

Quotation_MultiQuoteBaseVC::Quotation_MultiQuoteBaseVC(Quotation_QuoteListConfig config)
    : Quotation_BandListVC(std::move(config)), model_(Quotation_MultiQuoteItemInfo::getHTItemInfo()) {}

// ---- views ----------------------------------------------------------------------

QWidget* Quotation_MultiQuoteBaseVC::makeFixedTitle(QWidget* band) {
  auto* code = new Button(band, Button::Type::Custom);
  code->setObjectName(QStringLiteral("commodityCodeButton"));
  code->setTitleFont(platform::ui::systemFont(13));
  code->setTitleColor(QColor(85, 85, 85));
  code->setTitle(captionOf("Code"));
  code->addAction([this](Button& b) { titleButtonClickedWithButton(b, "Code"); });
  titleButtons_.emplace("Code", code);
  return code;
}

void Quotation_MultiQuoteBaseVC::viewDidLoad() {
  Quotation_BandListVC::viewDidLoad();
  QPalette palette = titleBackground_->palette();
  palette.setColor(QPalette::Window, Quotation_SchemeColors::titleBack());
  titleBackground_->setPalette(palette);
  table_->setDataSource(this);
  table_->setDelegate(this);
}

void Quotation_MultiQuoteBaseVC::viewWillAppear(bool animated) {
  Quotation_BandListVC::viewWillAppear(animated);
  table_->reloadData();
}

// ---- rows -----------------------------------------------------------------------

int Quotation_MultiQuoteBaseVC::numberOfRowsInSection(TableView&, int) { return static_cast<int>(model_.count()); }

void Quotation_MultiQuoteBaseVC::fill(Quotation_QuoteRowCell& cell, std::int64_t row) const {
  // The index is not checked here, so callers pass only rows within the model's count.
  const Quotation_Sort& entry = model_.row(row);
  cell.setBackgroundColor(Quotation_SchemeColors::background());
  if (Quotation_QuoteListModel::isPlaceholder(entry)) {
    cell.setLines(loadingText_);
    return;
  }
  const auto property = propertyOf(entry.marketID, entry.commodityID);
  cell.setCommodityDetailWithSort(Quotation_QuoteRowValues::of(entry), property.get(), loadingText_);
}

platform::ui::TableViewCell* Quotation_MultiQuoteBaseVC::cellForRowAtIndexPath(TableView& table, IndexPath path) {
  Quotation_QuoteRowCell* cell = rowCell(table, false);
  fill(*cell, path.row);
  return cell;
}

void Quotation_MultiQuoteBaseVC::didSelectRowAtIndexPath(TableView& table, IndexPath path) {
  table.deselectRow(path, true);
  // With 20 rows, index 19 can open the detail screen and index 20 is ignored.
  if (path.row < 0 || path.row >= model_.count()) return;
  const Quotation_Sort& entry = model_.row(path.row);
  if (entry.commodityID.value_or("").empty()) return;  // a row whose data has not arrived opens nothing
  openDetail(entry.marketID, entry.commodityID);
}
// ---- market ---------------------------------------------------------------------

std::int64_t Quotation_MultiQuoteBaseVC::commodityNumOfMarket() const {
  // Without a store or a known market the count is 0, which gives an empty list. The bounded count
  // is also what the model is reset to, so refreshMarket() compares like with like.
  const auto store = Quotation_MemoryData::current();
  if (!store) return 0;
  const auto market = store->caches().marketData(hqMarketID_);
  return market ? Quotation_QuoteListModel::boundedCount(market->commodityNum) : 0;
}

void Quotation_MultiQuoteBaseVC::initMarketData() {
  // The table must exist before it is used, and it must be shown before the request, since
  // visibleRows() gives nothing for a table that clean() has hidden.
  loadViewIfNeeded();
  table_->show();
  model_.reset(commodityNumOfMarket());
  table_->setContentOffset(QPointF(0, 0));
  table_->reloadData();
  isVerticalMoving_ = false;
  askForDataOnce();
}

void Quotation_MultiQuoteBaseVC::refreshMarket() {
  // If the model holds 30 rows and the market now has 32, the list is rebuilt from the top. With
  // equal counts the rows and the scroll position stay, and the cleared stamps make the next
  // request a full one.
  if (commodityNumOfMarket() != model_.count()) {
    initMarketData();
    return;
  }
  model_.setPreAskDataDate(0);
  model_.setPreAskDataTime(0);
  askForDataOnTimer();
}

void Quotation_MultiQuoteBaseVC::clean() {
  loadViewIfNeeded();
  // Dropping the ID also lets the container load the same market again later, as it skips a market
  // the list already holds.
  hqMarketID_.clear();
  model_.clear();
  table_->reloadData();
  table_->hide();
}

// ---- requests -------------------------------------------------------------------

std::optional<Quotation_QuoteListModel::VisibleRows> Quotation_MultiQuoteBaseVC::visibleRows() const {
  if (!table_ || table_->isHidden()) return std::nullopt;
  return Quotation_QuoteRowLayout::visibleRows(table_->contentOffset().y(), table_->height(), model_.count());
}

void Quotation_MultiQuoteBaseVC::send(const std::optional<Quotation_QuoteListModel::Request>& request) {
  const auto store = Quotation_MemoryData::current();
  if (!request || !store) return;
  // Nothing waits for an answer to a request no queue took.
  if (!store->askForData(std::make_shared<const Quotation_SortRequestVO>(request->sortRequest))) return;
  if (request->showsActivityIndicator) showActivityIndicatorView();
}

void Quotation_MultiQuoteBaseVC::askForDataOnce() { send(model_.askForDataOnce(hqMarketID_, visibleRows())); }

void Quotation_MultiQuoteBaseVC::askForDataOnTimer() { send(model_.askForDataOnTimer(hqMarketID_, visibleRows())); }

void Quotation_MultiQuoteBaseVC::reloadTableView(const Quotation_SortResponseVO& answer) {
  const Quotation_QuoteListModel::Merge& merge = model_.reloadTableView(answer, isVerticalMoving_);
  if (!merge.accepted) return;
  // A refused merge returns above, so a loading indicator stays up until an answer is accepted.
  hideActivityIndicatorView();
  feedRestored();
  // Only the rows on screen whose values changed are filled again.
  for (const std::int64_t row : merge.changedRows)
    if (auto* cell = dynamic_cast<Quotation_QuoteRowCell*>(table_->cellForRowAtIndexPath(IndexPath{0, static_cast<int>(row)})))
      fill(*cell, row);
}

// ---- titles ---------------------------------------------------------------------

void Quotation_MultiQuoteBaseVC::titleButtonClickedWithButton(Button& button, const std::string& key) {
  const auto column = model_.columns().find(key);
  if (column == model_.columns().end() || !column->second.isSortable()) return;
  // The sort changes before the table reloads and asks, so both work with the new order; the arrow
  // comes last because it reads the resulting direction from the model.
  model_.changeSortField(key);
  table_->setContentOffset(QPointF(0, 0));
  // If this stayed set, the answer for the new order would be held back until another scroll
  // ended.
  isVerticalMoving_ = false;
  table_->reloadData();  // every row is a placeholder until the first answer
  askForDataOnTimer();
  showSortArrow(button, QString::fromStdString(column->second.name()), model_.isDescend() == 1);
}

// ---- scrolling ------------------------------------------------------------------

void Quotation_MultiQuoteBaseVC::tableDidScroll() {
  // Only the user's scrolling holds answers back; a table that moves by
  // itself (a reload, a jump to the top) ends no drag that would release them.
  if (table_->isDragging() || table_->isDecelerating()) isVerticalMoving_ = true;
}

void Quotation_MultiQuoteBaseVC::scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
  // A drag that goes on gliding is not over yet; scrollViewDidEndDecelerating() finishes it, so
  // one scroll asks once.
  if (&scrollView == table_ && !willDecelerate) endVerticalScroll();
}

void Quotation_MultiQuoteBaseVC::scrollViewDidEndDecelerating(ScrollView& scrollView) {
  if (&scrollView == table_) endVerticalScroll();
}

void Quotation_MultiQuoteBaseVC::endVerticalScroll() {
  // Zeroed stamps ask for full rows, since rows just scrolled into view may still be placeholders.
  model_.setPreAskDataDate(0);
  model_.setPreAskDataTime(0);
  askForDataOnTimer();
  isVerticalMoving_ = false;
}
