/*
 * Runs the commodity search screen as a table with two sources: the stored history while the bar
 * is empty, the last finished result while it holds text. Loading copies the commodity table,
 * sorts it and sends it to a worker to be indexed; a key press starts a timer, the timer a search
 * on a worker, and its result comes back to the main queue and reloads the table. Work handed to a
 * queue or timer holds the screen weakly, so closing it drops the outcome. Row taps and add
 * buttons pass only a row number, which is looked up again in the source then on show.
 */
#include "QV_Quotation/screens/Search/Quotation_SearchVC.h"

#include <algorithm>
#include <tuple>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"
#include "QV_Quotation/Settings/Quotation_UserSettings.h"
#include "QV_Quotation/Tools/Quotation_DrawTools.h"
#include "QV_Quotation/Tools/Quotation_MarketModes.h"
#include "QV_Quotation/Tools/Quotation_MyCommodityEdit.h"
#include "QV_Quotation/screens/Base/Quotation_Icons.h"
#include "QV_Quotation/screens/Base/Quotation_ResizingView.h"
#include "QV_Quotation/screens/Search/Quotation_SearchHistory.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toast.h"

using platform::ui::Button;
using platform::ui::IndexPath;
using platform::ui::Label;

namespace {

const QColor kSearchCodeGrey(136, 136, 136);
const QColor kSearchAddTint(231, 47, 46);
constexpr int kSearchBarStripHeight = 64;  // status bar room and the bar
constexpr int kSearchCloseWidth = 56;

}  // namespace

// ---- row --------------------------------------------------------------------------

Quotation_SearchCell::Quotation_SearchCell() : TableViewCell(QString::fromUtf8(kReuseIdentifier)) {
  // The three labels share one recipe: text too wide for its column shrinks to at most 60 percent,
  // so the 16 point name goes down to 9.6.
  const auto label = [this](const char* name, double size) {
    auto* made = new Label(contentView());
    made->setObjectName(QString::fromUtf8(name));
    made->setFont(platform::ui::systemFont(size));
    made->setAdjustsFontSizeToFitWidth(true);
    made->setMinimumScaleFactor(0.6);
    return made;
  };
  commodityNameLabel_ = label("commodityNameLabel", 16);
  commodityCodeLabel_ = label("commodityCodeLabel", 13);
  commodityCodeLabel_->setTextColor(kSearchCodeGrey);
  marketNameLabel_ = label("marketNameLabel", 13);
  marketNameLabel_->setTextAlignment(Qt::AlignRight);
  addBtn_ = new Button(contentView(), Button::Type::Custom);
  addBtn_->setObjectName(QStringLiteral("addBtn"));
}

void Quotation_SearchCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const int width = contentView()->width();
  const int height = contentView()->height();
  const int button = height;
  // What is left after the margins and the square button is split 40, 25 and 35 percent. At 320 by
  // 44 the rest is 251: the name takes 15 to 115, the code 120 to 182, the market 183 to 265, and
  // the button starts at 271.
  const int rest = std::max(width - 15 - button - 10, 0);
  commodityNameLabel_->setGeometry(15, 0, rest * 40 / 100, height);
  commodityCodeLabel_->setGeometry(15 + rest * 40 / 100 + 5, 0, rest * 25 / 100, height);
  marketNameLabel_->setGeometry(15 + rest * 65 / 100 + 5, 0, rest * 35 / 100 - 5, height);
  addBtn_->setGeometry(width - button - 5, 0, button, height);
}

// ---- screen -----------------------------------------------------------------------

Quotation_SearchVC::Quotation_SearchVC() = default;

Quotation_SearchVC::~Quotation_SearchVC() {
  // A search still waiting for its pause has no screen left to show it.
  if (pendingSearch_) pendingSearch_->cancel();
}

// Builds the view tree only; colours, delegates and data follow in viewDidLoad. The clear footer
// and the no-result view start as hidden children of the root and are lent to the table later, as
// its footer and its header.
void Quotation_SearchVC::loadView() {
  root_ = new Quotation_ResizingView;
  root_->setObjectName(QStringLiteral("Quotation_SearchVC"));
  root_->setAutoFillBackground(true);
  searchBackgroundView_ = new QWidget(root_);
  searchBackgroundView_->setObjectName(QStringLiteral("searchBackgroundView"));
  searchBackgroundView_->setAutoFillBackground(true);
  searchBar_ = new platform::ui::SearchBar(searchBackgroundView_);
  searchBar_->setObjectName(QStringLiteral("searchBar"));
  searchBar_->textField()->setObjectName(QStringLiteral("searchTextField"));
  closeButton_ = new Button(QStringLiteral("关闭"), searchBackgroundView_, Button::Type::Custom);
  closeButton_->setObjectName(QStringLiteral("closeButton"));
  closeButton_->setTitleColor(Qt::white);
  closeButton_->setTitleFont(platform::ui::systemFont(16));
  closeButton_->addAction([this](Button&) { closeSearch(); });
  showTableView_ = new platform::ui::TableView(root_);
  showTableView_->setObjectName(QStringLiteral("showTableView"));

  clearFooter_ = new QWidget(root_);
  clearFooter_->hide();
  // A starting size for the time before the first layout, which sets the real width.
  clearFooter_->resize(320, 50);
  clearButton_ = new Button(bundleText("clearSearchHistory"), clearFooter_, Button::Type::Custom);
  clearButton_->setObjectName(QStringLiteral("clearButton"));
  clearButton_->setTitleColor(QColor(102, 102, 102));
  clearButton_->setTitleFont(platform::ui::systemFont(15));
  clearButton_->setBorderWidth(1);
  clearButton_->setBorderColor(QColor(204, 204, 204));
  clearButton_->setCornerRadius(4);
  clearButton_->addAction([this](Button&) { clearHistory(); });

  noResultView_ = new QWidget(root_);
  noResultView_->setObjectName(QStringLiteral("noResultView"));
  noResultView_->hide();
  auto* noResult = new Label(bundleText("searchNoResult"), noResultView_);
  noResult->setObjectName(QStringLiteral("noResultLabel"));
  noResult->setTextAlignment(Qt::AlignHCenter);
  noResult->setTextColor(QColor(153, 153, 153));
  noResult->setFont(platform::ui::systemFont(15));

  indicatorView_ = new platform::ui::ActivityIndicator(root_, platform::ui::ActivityIndicator::Style::Gray);
  indicatorView_->setObjectName(QStringLiteral("searchIndicator"));
  // The spinner lies over the middle of the table, so it lets touches through to the rows beneath.
  indicatorView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  indicatorView_->setHidesWhenStopped(true);

  // The no-result label has no member of its own, so the layout function captures it and sizes it
  // here beside the rest.
  root_->setLayoutFunction([this, noResult](QSize size) {
    layout(size);
    noResult->setGeometry(0, 0, size.width(), 60);
  });
  setView(root_);
}

// Places everything from the root's size. At 320 by 568 the bar is 264 wide with the close button
// in the last 56, the table starts at 64 and is 504 high, and the clear button spans 80 to 240.
void Quotation_SearchVC::layout(QSize size) {
  searchBackgroundView_->setGeometry(0, 0, size.width(), kSearchBarStripHeight);
  const int barTop = platform::ui::Screen::kStatusBarHeight;
  searchBar_->setGeometry(0, barTop, std::max(size.width() - kSearchCloseWidth, 0), 44);
  closeButton_->setGeometry(size.width() - kSearchCloseWidth, barTop, kSearchCloseWidth, 44);
  showTableView_->setGeometry(0, kSearchBarStripHeight, size.width(), std::max(size.height() - kSearchBarStripHeight, 0));
  clearFooter_->resize(size.width(), 50);
  clearButton_->setGeometry(size.width() / 2 - 80, 8, 160, 34);
  noResultView_->resize(size.width(), kNoResultHeight);
  const QSize spinner = indicatorView_->sizeHint();
  indicatorView_->setGeometry((size.width() - spinner.width()) / 2, (size.height() - spinner.height()) / 2,
                              spinner.width(), spinner.height());
}

void Quotation_SearchVC::viewDidLoad() {
  Quotation_BaseVC::viewDidLoad();
  const auto store = Quotation_MemoryData::current();
  // The strip takes the app's navigation colour; without a store it falls back to a fixed red. The
  // alpha value is not used.
  const RGBAColor bar = store ? store->startData()->navigationColor : RGBAColor{231, 47, 46, 255};
  QPalette palette = searchBackgroundView_->palette();
  palette.setColor(QPalette::Window, QColor(bar.red, bar.green, bar.blue));
  searchBackgroundView_->setPalette(palette);
  QPalette rootPalette = root_->palette();
  rootPalette.setColor(QPalette::Window, Qt::white);
  root_->setPalette(rootPalette);

  searchBar_->setDelegate(this);
  searchBar_->setBarTintColor(QColor(bar.red, bar.green, bar.blue));
  searchBar_->setPlaceholder(bundleText("searchGuide"));
  // Search texts hold only letters and digits, so an ASCII keyboard can type all that can match.
  searchBar_->textField()->setKeyboardType(platform::ui::KeyboardType::ASCIICapable);

  // The data source, delegate and cell factory must be in place before initData, which ends by
  // loading the table.
  showTableView_->setDataSource(this);
  showTableView_->setDelegate(this);
  showTableView_->setRowHeight(kRowHeight);
  showTableView_->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::SingleLine);
  showTableView_->registerCell(QString::fromUtf8(Quotation_SearchCell::kReuseIdentifier),
                               [](const QString&) { return new Quotation_SearchCell; });
  initData();
}

void Quotation_SearchVC::viewDidAppear(bool animated) {
  Quotation_BaseVC::viewDidAppear(animated);
  addToolbarToKeyboard();
  // The search is typed at once: the field has the keyboard as the screen opens.
  if (searchBar_) searchBar_->becomeFirstResponder();
}

// Gathers what the screen needs from the store: a sorted copy of the commodities for the index,
// the marks of the my-commodity lists, and the history. Without a store the index is built over an
// empty list, so searches still finish, with no results.
void Quotation_SearchVC::initData() {
  const auto store = Quotation_MemoryData::current();
  std::vector<Quotation_CommodityProperty> commodities;
  if (store) {
    const auto table = store->caches().commodityPropertyTable();
    const auto markets = store->caches().marketDataTable();
    commodities.reserve(table->size());
    for (const auto& [key, property] : *table) {
      if (!property) continue;
      // Works on a copy, so filling in a missing market name leaves the shared cache record as it
      // was.
      Quotation_CommodityProperty commodity = *property;
      if (commodity.marketName.value_or("").empty()) {
        const auto market = markets->find(commodity.marketID.value_or(""));
        if (market != markets->end() && market->second) commodity.marketName = market->second->marketName;
      }
      commodities.push_back(std::move(commodity));
    }
  }
  // The table keeps no order of its own: market, then code.
  std::sort(commodities.begin(), commodities.end(), [](const auto& a, const auto& b) {
    // The index keeps this order and results follow it. IDs compare as text, so "10" comes before
    // "9", and a missing ID sorts before any other.
    return std::tie(a.marketID, a.commodityID) < std::tie(b.marketID, b.commodityID);
  });
  // The lists of the three modes go into one map of marks. The key must be put together exactly as
  // markKey does it, or a row would not find its mark.
  for (const char* mode : {"1", "3", "4"})
    for (const auto& entry : Quotation_StoreSettings::myCommodity(mode))
      myCommodityDic_[entry.commodityID.value_or("") + "_" + entry.marketID.value_or("")] = true;

  // The index is built once, off the main thread, and handed back whole.
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  // The lambdas are mutable so that the list, and then the index, can be moved on instead of
  // copied. The cast is needed because the weak pointer is to the base view controller.
  platform::dispatch::globalQueue().async([weak, commodities = std::move(commodities)]() mutable {
    auto index = std::make_shared<const Quotation_SearchIndex>(std::move(commodities));
    platform::dispatch::mainQueue().async([weak, index = std::move(index)]() mutable {
      if (const auto screen = std::dynamic_pointer_cast<Quotation_SearchVC>(weak.lock()))
        screen->indexReady(std::move(index));
    });
  });

  history_ = Quotation_UserSettings::historySearchCommodityArray();
  // Passing no choice only prunes the list and stores it again; it does not reload the table, so
  // that follows here.
  updateHistory(std::nullopt);
  reloadTable();  // the history, with the clear button under it
}

// Takes over the finished index and runs the one search that may be waiting for it.
void Quotation_SearchVC::indexReady(std::shared_ptr<const Quotation_SearchIndex> index) {
  index_ = std::move(index);
  if (waitingForIndex_) {
    // The text is copied out first because the reset destroys the stored string.
    const std::string text = *waitingForIndex_;
    waitingForIndex_.reset();
    // The waiting search was counted when it was asked for and searchWithText counts it again, so
    // the count goes from 1 to 0 and back to 1.
    --searchesRunning_;
    searchWithText(text);
  }
}

// ---- searching ----------------------------------------------------------------------

bool Quotation_SearchVC::isSearching() const {
  const bool searching = searchBar_ && !searchBar_->text().isEmpty();
  // Asking also tidies up: once the bar is empty, the no-result header is taken off so that it
  // cannot stand above the history.
  if (!searching && showTableView_ && showTableView_->tableHeaderView()) showTableView_->setTableHeaderView(nullptr);
  return searching;
}

// When the field gets the keyboard back with text in it, the search runs again at once, without
// the pause. With an empty bar the last result is let go and the history shown.
void Quotation_SearchVC::searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) {
  if (!bar.text().isEmpty()) {
    searchWithText(bar.text().toStdString());
  } else {
    result_.reset();
    reloadTable();
  }
}

void Quotation_SearchVC::searchBarTextDidEndEditing(platform::ui::SearchBar& bar) { bar.setShowsCancelButton(false); }

void Quotation_SearchVC::searchBarTextDidChange(platform::ui::SearchBar&, const QString& text) {
  // Each change cancels the timer of the one before, so a burst gives one search: with keys at 0,
  // 100 and 200 ms and the default pause, it runs at about 500 ms. Emptying the bar cancels too
  // and starts nothing.
  if (pendingSearch_) pendingSearch_->cancel();
  previousSearchText_ = text.toStdString();
  if (text.isEmpty()) {
    reloadTable();  // back to the history
    return;
  }
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  // The text is captured by value, so the search uses what was typed when the timer was set.
  pendingSearch_ = platform::dispatch::after(searchDelay_, [weak, typed = previousSearchText_] {
    if (const auto screen = std::dynamic_pointer_cast<Quotation_SearchVC>(weak.lock())) screen->searchWithText(typed);
  });
}

void Quotation_SearchVC::searchBarSearchButtonClicked(platform::ui::SearchBar& bar) { bar.resignFirstResponder(); }

void Quotation_SearchVC::scrollViewWillBeginDragging(platform::ui::ScrollView&) {
  // Dragging the rows puts the keyboard away, which uncovers more of the list.
  if (searchBar_->textField()->isEditing()) searchBar_->resignFirstResponder();
}

// Counts the search as running and shows the spinner, then either parks the text until the index
// arrives or scans on a worker. Each count taken here is given back once: in showResult, in
// indexReady, or just below when a newer text takes the place of a parked one.
void Quotation_SearchVC::searchWithText(const std::string& text) {
  ++searchesRunning_;
  indicatorView_->raise();
  indicatorView_->startAnimating();
  if (!index_) {
    // With "A" parked the count is 1; "AB" raises it to 2 and this brings it back to 1, as only
    // one search will run.
    if (waitingForIndex_) --searchesRunning_;  // the newer text replaces the waiting one
    waitingForIndex_ = text;
    return;
  }
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  // The worker holds its own reference to the index, which therefore outlives the screen if that
  // closes during the scan.
  platform::dispatch::globalQueue().async([weak, index = index_, text] {
    auto result = std::make_shared<Quotation_SearchResult>();
    result->typed = text;
    result->index = index;
    result->positions = index->search(text);
    // From here on the result is shared as const: it is complete before the main thread sees it
    // and is not changed afterwards.
    platform::dispatch::mainQueue().async([weak, result = std::shared_ptr<const Quotation_SearchResult>(result)] {
      if (const auto screen = std::dynamic_pointer_cast<Quotation_SearchVC>(weak.lock())) screen->showResult(result);
    });
  });
}

void Quotation_SearchVC::showResult(std::shared_ptr<const Quotation_SearchResult> result) {
  // The spinner stops only when no other search is under way; with two running, the first result
  // leaves it turning.
  if (--searchesRunning_ <= 0) {
    searchesRunning_ = 0;
    indicatorView_->stopAnimating();
  }
  result_ = std::move(result);
  // The bar may have been emptied while the worker was scanning, and then an empty result must not
  // put its message above the history.
  const bool none = result_->positions.empty() && isSearching();
  if (none) {
    // The view is given its size before the table takes it as header.
    noResultView_->resize(showTableView_->width(), kNoResultHeight);
    showTableView_->setTableHeaderView(noResultView_);
  } else if (showTableView_->tableHeaderView()) {
    showTableView_->setTableHeaderView(nullptr);
  }
  reloadTable();
}

// Brings footer and rows in line with the current source. The clear button belongs to a history
// with entries, so it goes when text is in the bar or the list is empty. The footer is set only
// when it changes.
void Quotation_SearchVC::reloadTable() {
  const bool footer = !isSearching() && !history_.empty();
  if (footer && showTableView_->tableFooterView() != clearFooter_) showTableView_->setTableFooterView(clearFooter_);
  if (!footer && showTableView_->tableFooterView()) showTableView_->setTableFooterView(nullptr);
  showTableView_->reloadData();
}

std::vector<Quotation_CommodityProperty> Quotation_SearchVC::shownCommodities() const {
  // Returns copies, so a caller can keep using a row after the history or the result has changed.
  std::vector<Quotation_CommodityProperty> shown;
  if (isSearching()) {
    if (result_)
      for (std::size_t at : result_->positions) shown.push_back(result_->index->commodity(at));
  } else {
    shown = history_;
  }
  return shown;
}

// ---- table ------------------------------------------------------------------------

int Quotation_SearchVC::numberOfRowsInSection(platform::ui::TableView&, int) {
  // While the first search is still running there is no result yet, and the table has no rows.
  if (isSearching()) return result_ ? static_cast<int>(result_->positions.size()) : 0;
  return static_cast<int>(history_.size());
}

// Joins code and market, as in "cu2409_SHFE", so the same code on two markets has two separate
// marks.
std::string Quotation_SearchVC::markKey(const Quotation_CommodityProperty& commodity) {
  return commodity.commodityID.value_or("") + "_" + commodity.marketID.value_or("");
}

bool Quotation_SearchVC::isMarked(const Quotation_CommodityInfo& key) const {
  // Looks up with find because a const method cannot use the map's operator[], which would insert
  // the missing key.
  const auto it = myCommodityDic_.find(key.commodityID.value_or("") + "_" + key.marketID.value_or(""));
  return it != myCommodityDic_.end() && it->second;
}

platform::ui::TableViewCell* Quotation_SearchVC::cellForRowAtIndexPath(platform::ui::TableView& table, IndexPath ip) {
  // The cast holds because the one cell factory registered under this identifier makes
  // Quotation_SearchCell objects.
  auto* cell = static_cast<Quotation_SearchCell*>(
      table.dequeueReusableCell(QString::fromUtf8(Quotation_SearchCell::kReuseIdentifier)));
  const bool searching = isSearching();
  // Stays empty if the row is outside the current source, and the cell then shows blank labels
  // instead of reading past the end.
  Quotation_CommodityProperty commodity;
  if (searching && result_ && ip.row < static_cast<int>(result_->positions.size()))
    commodity = result_->index->commodity(result_->positions[static_cast<std::size_t>(ip.row)]);
  else if (!searching && ip.row < static_cast<int>(history_.size()))
    commodity = history_[static_cast<std::size_t>(ip.row)];
  cell->commodityNameLabel()->setText(QString::fromStdString(commodity.commodityName.value_or("")));
  cell->commodityCodeLabel()->setText(QString::fromStdString(commodity.commodityID.value_or("")));
  // Results had their names filled in when the list was built; this mainly serves history entries
  // stored without one. The name goes into the local copy only.
  if (commodity.marketName.value_or("").empty())
    if (const auto store = Quotation_MemoryData::current())
      if (const auto market = store->caches().marketData(commodity.marketID.value_or("")))
        commodity.marketName = market->marketName;
  cell->marketNameLabel()->setText(QString::fromStdString(commodity.marketName.value_or("")));

  Button* add = cell->addBtn();
  // Cells are reused, so the action of an earlier row must go first, or one tap would toggle more
  // than once.
  add->removeAllActions();
  // The tag carries the row to the action, which looks the commodity up again when tapped.
  add->setTag(ip.row);
  if (searching) {
    // A commodity without a mark gets an entry of false here, which reads the same as unmarked.
    const bool marked = myCommodityDic_[markKey(commodity)];
    add->setEnabled(true);
    add->setImage(marked ? Quotation_Icons::checkmark(kSearchAddTint) : Quotation_Icons::add(kSearchAddTint, 22));
    add->setObjectName(marked ? QStringLiteral("removeBtn") : QStringLiteral("addBtn"));
    add->addAction([this](Button& button) { addButtonClick(button.tag()); });
    add->show();
  } else {
    // History rows offer no add button.
    add->setEnabled(false);
    // A reused cell may still carry the icon of a result row.
    add->setImage(platform::ui::Image());
    add->hide();
  }
  return cell;
}

void Quotation_SearchVC::didSelectRowAtIndexPath(platform::ui::TableView& table, IndexPath ip) {
  table.deselectRow(ip);
  chooseRow(ip.row);
}

// Closes the screen, reports the chosen commodity to the opener and puts it at the front of the
// history. A row outside the shown list is ignored.
void Quotation_SearchVC::chooseRow(int row) {
  const std::vector<Quotation_CommodityProperty> shown = shownCommodities();
  if (row < 0 || row >= static_cast<int>(shown.size())) return;
  // Keeps a copy in the screen, as the history it may have come from is rearranged further down.
  tempInfo_ = shown[static_cast<std::size_t>(row)];
  const auto store = Quotation_MemoryData::current();
  const std::string marketID = tempInfo_->marketID.value_or("");
  std::optional<std::string> tradeMode;
  // Stays empty without a store; the opener is then given the commodity without a trade mode.
  if (store) tradeMode = Quotation_MarketModes::firstTradeModeOf(store->marketLists()->hqMarketInfoArray, marketID);
  closeSearch();
  if (searchFinishBlock_) {
    // The current market is set before the block runs, so an opener that reads it from the store
    // finds the new one.
    if (store) store->setCurMarketID(marketID);
    searchFinishBlock_(Quotation_CommodityInfo(tempInfo_->marketID, tempInfo_->commodityID), tradeMode);
  }
  updateHistory(tempInfo_);
}

void Quotation_SearchVC::updateHistory(const std::optional<Quotation_CommodityProperty>& chosen) {
  // Pruning comes before the choice is added, so the commodity just chosen stays in the list this
  // time even if its market would be pruned.
  if (const auto store = Quotation_MemoryData::current()) Quotation_SearchHistory::prune(history_, *store->marketLists());
  if (chosen) {
    Quotation_SearchHistory::choose(history_, *chosen);
    reloadTable();
  }
  // Stored on each call, with or without a choice, so that pruned entries also leave the user
  // settings.
  Quotation_UserSettings::setHistorySearchCommodityArray(history_);
}

// ---- actions ----------------------------------------------------------------------

void Quotation_SearchVC::closeSearch() {
  searchBar_->resignFirstResponder();
  // Stops a search still waiting for its pause; one already on a worker runs to its end.
  if (pendingSearch_) pendingSearch_->cancel();
  dismissViewController(true);
}

void Quotation_SearchVC::clearHistory() {
  history_.clear();
  Quotation_UserSettings::setHistorySearchCommodityArray(history_);
  // With the history empty, the reload also takes the clear button away.
  reloadTable();
}

// Toggles the commodity of a result row in the my-commodity list. The screen's own mark decides
// the direction: a marked row is removed, any other is added. History rows have no such button, so
// without text in the bar nothing happens.
void Quotation_SearchVC::addButtonClick(int row) {
  if (!isSearching() || !result_ || row < 0 || row >= static_cast<int>(result_->positions.size())) return;
  // The reference points into the index, which result_ keeps alive while this runs.
  const Quotation_CommodityProperty& commodity = result_->index->commodity(result_->positions[static_cast<std::size_t>(row)]);
  const auto store = Quotation_MemoryData::current();
  if (!store) return;
  const Quotation_CommodityInfo key(commodity.marketID, commodity.commodityID);
  const std::string mark = markKey(commodity);
  namespace edit = Quotation_MyCommodityEdit;
  if (myCommodityDic_[mark]) {
    edit::removeMyCommodity(*store, key);
    myCommodityDic_[mark] = false;
  } else {
    switch (edit::addMyCommodity(*store, key)) {
      case edit::Result::Added:
      case edit::Result::Unchanged:  // in the list already: marked and confirmed all the same
        myCommodityDic_[mark] = true;
        showSuccessView();
        break;
      // A refused add leaves the mark false, so the row keeps its add icon and can be tried again.
      case edit::Result::Full:
        Quotation_DrawTools::showDialogWithMessage(bundleText("NoMoreThan100MyCommodity"));
        break;
      case edit::Result::NoTradeMode:
      case edit::Result::Removed:
        Quotation_DrawTools::showDialogWithMessage(bundleText("addMyCommodityNoTradeMode"));
        break;
    }
  }
  // Only this row is drawn again; cellForRowAtIndexPath picks the new icon from the mark.
  showTableView_->reloadRows({IndexPath{0, row}});
}

void Quotation_SearchVC::showSuccessView() {
  platform::ui::ToastTiming timing;
  // The message is there at full strength at once and then fades over one second, with no time
  // held in between.
  timing.fadeInMs = 0;
  timing.holdMs = 0;
  timing.fadeOutMs = 1000;
  platform::ui::ToastStyle style;
  style.background = QColor(170, 170, 170);
  style.textColor = Qt::white;
  style.cornerRadius = 6;
  style.font = platform::ui::systemFont(12);
  const QSize size(200, 100);
  // Centred in the root view: at 320 by 568 the 200 by 100 box sits at 60, 234.
  const QRect frame((root_->width() - size.width()) / 2, (root_->height() - size.height()) / 2, size.width(),
                    size.height());
  auto* toast = platform::ui::Toast::show(root_, bundleText("addMyCommoditySuccess"), timing, frame, style);
  if (toast) toast->setObjectName(QStringLiteral("addMyCommoditySuccessView"));
}
