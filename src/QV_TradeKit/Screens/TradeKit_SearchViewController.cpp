/*
 * Shows one table that lists either the recent choices or the matches of a commodity search,
 * depending on whether the search bar holds text. Loading the view connects the table and bar to
 * this object, starts the index build and reads the history. Typing reaches searchWithText() after
 * a delay, and its callback stores positions into market_, which rowEntry() turns into rows. A
 * tapped row goes to keepPick(), then closeSearch() dismisses the screen and finishPick() hands
 * the choice on. Callbacks that arrive later check alive_ before they touch the object.
 */
#include "QV_TradeKit/Screens/TradeKit_SearchViewController.h"

#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"

namespace {

constexpr const char* kTradeKitSearchCell = "Cell";
const QColor kTradeKitSearchRed(235, 37, 33);

}  // namespace

// Not const and shared by all instances; it is read at each keystroke, so a new value applies from
// the next one.
std::chrono::milliseconds TradeKit_SearchViewController::kSearchDelay{300};

TradeKit_SearchViewController::TradeKit_SearchViewController(TradeKit_ScreenModule module, QString layoutName)
    : TradeKit_BaseViewController(std::move(module)), layoutName_(std::move(layoutName)) {
  setObjectName(layoutName_);
}

QString TradeKit_SearchViewController::text(const char* key) const {
  return platform::ui::Bundle::named(module().bundleName).text(key);
}

// The flag is cleared first, so that a callback still queued returns before using a member. The
// table and bar hold plain pointers to this object and are detached here; both are null if the
// view was never loaded.
TradeKit_SearchViewController::~TradeKit_SearchViewController() {
  *alive_ = false;
  if (pending_) pending_->cancel();
  searcher_.cancel();
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
  }
  if (searchBar_) searchBar_->setDelegate(nullptr);
}

void TradeKit_SearchViewController::loadView() {
  using namespace platform::ui;
  const int width = Screen::width();
  const int height = Screen::height();
  auto* root = new View;
  root->setObjectName(layoutName_);
  root->setBackgroundColor(QColor(255, 255, 255));
  root->resize(width, height);

  auto* top = new View(root);
  top->setObjectName(QStringLiteral("searchBackgroundView"));
  top->setBackgroundColor(kTradeKitSearchRed);
  top->setGeometry(0, 0, width, 64);
  searchBar_ = new SearchBar(top);
  searchBar_->setObjectName(QStringLiteral("searchBar"));
  searchBar_->textField()->setObjectName(QStringLiteral("searchField"));
  searchBar_->setBarTintColor(kTradeKitSearchRed);
  // On a width of 320 the bar spans 4 to 260 and the close button 262 to 316, so changing one
  // width means moving the other.
  searchBar_->setGeometry(4, 20, width - 64, 44);
  closeButton_ = new Button(text("searchClose"), top, Button::Type::Custom);
  closeButton_->setObjectName(QStringLiteral("closeButton"));
  closeButton_->setTitleColor(QColor(255, 255, 255));
  closeButton_->setGeometry(width - 58, 20, 54, 44);
  closeButton_->addAction([this](Button&) { closeSearch(); });

  table_ = new TableView(root);
  table_->setObjectName(QStringLiteral("historyTableView"));
  table_->setGeometry(0, 64, width, height - 64);
  table_->setRowHeight(kRowHeight);
  table_->registerCell(QString::fromLatin1(kTradeKitSearchCell),
                       [](const QString& id) { return new TableViewCell(id, TableViewCell::Style::Value1); });

  clearButton_ = new Button(text("cleanHistoryCommodity"), root, Button::Type::Custom);
  clearButton_->setObjectName(QStringLiteral("clearButton"));
  clearButton_->setTitleColor(kTradeKitSearchRed);
  // Only the size is set, since reload() hands the button to the table as its footer.
  clearButton_->resize(width, 44);
  clearButton_->addAction([this](Button&) { clearHistory(); });

  noResultView_ = new Label(text("noResult"), root);
  noResultView_->setObjectName(QStringLiteral("noResultView"));
  noResultView_->setTextAlignment(Qt::AlignHCenter);
  noResultView_->setTextColor(QColor(153, 153, 153));
  noResultView_->resize(width, height / 3);
  noResultView_->hide();

  indicatorView_ = new ActivityIndicator(table_, ActivityIndicator::Style::Gray);
  indicatorView_->setObjectName(QStringLiteral("searchIndicator"));
  indicatorView_->setHidesWhenStopped(true);
  indicatorView_->setGeometry(width / 2 - 15, 10, 30, 30);
  setView(root);
}

// initData() must come last: its reload() makes the table ask for rows through the data source set
// just before.
void TradeKit_SearchViewController::viewDidLoad() {
  TradeKit_BaseViewController::viewDidLoad();
  searchBar_->setDelegate(this);
  searchBar_->setPlaceholder(text("searchGuide"));
  searchBar_->textField()->setKeyboardType(platform::ui::KeyboardType::ASCIICapable);
  table_->setDataSource(this);
  table_->setDelegate(this);
  initData();
}

void TradeKit_SearchViewController::viewDidAppear(bool animated) {
  TradeKit_BaseViewController::viewDidAppear(animated);
  addToolbarToKeyboard();
}

void TradeKit_SearchViewController::initData() {
  // The index is built once, off the main thread, from this presentation's list.
  std::weak_ptr<bool> alive = alive_;
  // Shared by the two callbacks below: the build step fills the list and the completion moves it
  // into market_. The positions a search returns therefore refer to the same list, in the same
  // order, as the index.
  auto entries = std::make_shared<std::vector<TradeKit_SearchEntry>>();
  // Called here, on the main thread; only the function it returns runs in the build step.
  auto market = marketEntries();
  TradeKit_buildSearchIndex(
      [market = std::move(market), entries] {
        *entries = market ? market() : std::vector<TradeKit_SearchEntry>{};
        return *entries;
      },
      [this, alive, entries](std::shared_ptr<const TradeKit_CommoditySearchIndex> index) {
        if (const auto live = alive.lock(); !live || !*live) return;
        market_ = std::move(*entries);
        searcher_.setIndex(std::move(index));
        // A text typed before the index was ready is searched now.
        if (isSearching()) searchWithText(searchBar_->text());
      });
  // Does not wait for the index, so the recent choices can be shown while it is still being built.
  history_ = loadHistory();
  reload();
}

// Reads the bar itself, so the mode changes with the first character, before any result has
// arrived.
bool TradeKit_SearchViewController::isSearching() const { return searchBar_ && !searchBar_->text().isEmpty(); }

bool TradeKit_SearchViewController::isNoResultShown() const {
  return table_ && table_->tableHeaderView() == noResultView_ && noResultView_->isVisible();
}

// Results take two steps: with results_ {7, 2}, row 1 is market_[2]. History rows are read
// directly. A negative or too large row gives null, and the pointer holds only until the list
// behind it is replaced.
const TradeKit_SearchEntry* TradeKit_SearchViewController::rowEntry(int row) const {
  if (row < 0) return nullptr;
  const auto r = static_cast<std::size_t>(row);
  if (isSearching()) {
    if (r >= results_.size() || results_[r] >= market_.size()) return nullptr;
    return &market_[results_[r]];
  }
  return r < history_.size() ? &history_[r] : nullptr;
}

std::vector<std::pair<QString, QString>> TradeKit_SearchViewController::rowsShown() const {
  std::vector<std::pair<QString, QString>> rows;
  // The cast is needed because the data source method is not const, though it changes nothing. The
  // view must be loaded, as table_ is dereferenced.
  const int n = const_cast<TradeKit_SearchViewController*>(this)->numberOfRowsInSection(*table_, 0);
  for (int i = 0; i < n; ++i)
    if (const auto* c = rowEntry(i))
      rows.emplace_back(QString::fromStdString(c->name), QString::fromStdString(c->code));
  return rows;
}

void TradeKit_SearchViewController::reload() {
  if (!table_) return;
  // Emptying the bar starts no search whose callback could remove the "no result" header, so it is
  // taken down here.
  if (!isSearching() && table_->tableHeaderView() == noResultView_) {
    table_->setTableHeaderView(nullptr);
    noResultView_->hide();
  }
  // The clear button is the footer while a history is shown.
  const bool clearShown = !isSearching() && !history_.empty();
  table_->setTableFooterView(clearShown ? clearButton_ : nullptr);
  clearButton_->setVisible(clearShown);
  table_->reloadData();
}

int TradeKit_SearchViewController::numberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(isSearching() ? results_.size() : history_.size());
}

platform::ui::TableViewCell* TradeKit_SearchViewController::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                               platform::ui::IndexPath position) {
  auto* cell = table.dequeueReusableCell(QString::fromLatin1(kTradeKitSearchCell));
  if (const auto* c = rowEntry(position.row)) {
    cell->setObjectName(QStringLiteral("searchRow%1").arg(position.row));
    cell->textLabel()->setText(QString::fromStdString(c->name));
    cell->detailTextLabel()->setText(QString::fromStdString(c->code));
  }
  return cell;
}

// The rowEntry() test also guards the indexing of results_ below. With results_ {7, 2}, tapping
// row 1 keeps market position 2, while in the history it keeps index 1. The pick must be kept
// before closeSearch(), which passes it on.
void TradeKit_SearchViewController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                            platform::ui::IndexPath position) {
  table.deselectRow(position);
  if (!rowEntry(position.row)) return;
  const auto row = static_cast<std::size_t>(position.row);
  keepPick(!isSearching(), isSearching() ? results_[row] : row);
  closeSearch();
}

void TradeKit_SearchViewController::commitEditingStyle(platform::ui::TableView&, platform::ui::EditingStyle style,
                                                       platform::ui::IndexPath position) {
  if (style != platform::ui::EditingStyle::Delete || isSearching() || position.row < 0 ||
      position.row >= static_cast<int>(history_.size()))
    return;
  // The whole list is replaced by the module's answer, because refreshing against the market may
  // change more than the deleted row.
  history_ = deleteHistory(static_cast<std::size_t>(position.row));
  reload();
}

// The entries shown and the module's stored records are separate lists addressed by the same
// index, so both are emptied together.
void TradeKit_SearchViewController::clearHistory() {
  history_.clear();
  clearHistoryStore();
  reload();
}

void TradeKit_SearchViewController::scrollViewWillBeginDragging(platform::ui::ScrollView&) {
  if (searchBar_->textField()->isEditing()) searchBar_->resignFirstResponder();
}

// Returning to a bar that holds text searches again at once, without the typing delay. An empty
// bar drops the old results and shows the history.
bool TradeKit_SearchViewController::searchBarShouldBeginEditing(platform::ui::SearchBar& bar) {
  if (!bar.text().isEmpty()) {
    searchWithText(bar.text());
  } else {
    results_.clear();
    reload();
  }
  return true;
}

void TradeKit_SearchViewController::searchBarTextDidChange(platform::ui::SearchBar&, const QString& text) {
  // Each change replaces the waiting search: with a delay of 300 ms, keys at 0, 100 and 200 ms
  // lead to one search at 500 ms, for the last text.
  if (pending_) pending_->cancel();
  std::weak_ptr<bool> alive = alive_;
  if (text.isEmpty()) {
    // Back to the history at once; a search still running is dropped.
    searcher_.cancel();
    // The callback that would otherwise stop the indicator belongs to the search just dropped.
    indicatorView_->stopAnimating();
    reload();
    return;
  }
  pending_ = platform::dispatch::after(kSearchDelay, [this, alive, text] {
    if (const auto live = alive.lock(); live && *live) searchWithText(text);
  });
}

void TradeKit_SearchViewController::searchWithText(const QString& text) {
  if (text.isEmpty()) return;  // the previous results stay
  indicatorView_->startAnimating();
  // The indicator is a child of the table, so it is brought above the other children, which could
  // cover it.
  indicatorView_->raise();
  std::weak_ptr<bool> alive = alive_;
  searcher_.search(text.toStdString(), [this, alive](std::vector<std::size_t> positions) {
    if (const auto live = alive.lock(); !live || !*live) return;
    indicatorView_->stopAnimating();
    results_ = std::move(positions);
    // The bar is read again because it may have been emptied while the search ran; an empty result
    // then must not put the header over the history.
    if (isSearching() && results_.empty()) {
      noResultView_->show();
      table_->setTableHeaderView(noResultView_);
    } else if (table_->tableHeaderView() == noResultView_) {
      // A search with matches after one without: reload() removes the header only when the bar is
      // empty, so it has to be done here.
      table_->setTableHeaderView(nullptr);
      noResultView_->hide();
    }
    reload();
  });
}

void TradeKit_SearchViewController::closeSearch() {
  // A second tap while the screen is being dismissed would otherwise hand over the pick twice. The
  // flag is never reset, so an instance closes once.
  if (closing_) return;
  closing_ = true;
  if (pending_) pending_->cancel();
  searchBar_->resignFirstResponder();
  dismissViewController(true);
  // Runs even when no row was chosen, so the opener also learns of a close without a pick.
  finishPick();
}
