#include "QV_Issue/Controller/Issue_SearchViewController.h"

#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_CommoditySearch.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"

namespace {

constexpr const char* kIssueSearchCell = "Cell";
const QColor kIssueSearchRed(235, 37, 33);

QString issueSearchText(const char* key) { return platform::ui::Bundle::named(IssueTrade::kBundleName).text(key); }

}  // namespace

std::chrono::milliseconds Issue_SearchViewController::kSearchDelay{300};

Issue_SearchViewController::Issue_SearchViewController() { setObjectName(QStringLiteral("Issue_SearchViewController")); }

Issue_SearchViewController::~Issue_SearchViewController() {
  *alive_ = false;
  if (pending_) pending_->cancel();
  searcher_.cancel();
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
  }
  if (searchBar_) searchBar_->setDelegate(nullptr);
}

void Issue_SearchViewController::loadView() {
  using namespace platform::ui;
  const int width = Screen::width();
  const int height = Screen::height();
  auto* root = new View;
  root->setObjectName(QString::fromLatin1(kLayout));
  root->setBackgroundColor(QColor(255, 255, 255));
  root->resize(width, height);

  auto* top = new View(root);
  top->setObjectName(QStringLiteral("searchBackgroundView"));
  top->setBackgroundColor(kIssueSearchRed);
  top->setGeometry(0, 0, width, 64);
  searchBar_ = new SearchBar(top);
  searchBar_->setObjectName(QStringLiteral("searchBar"));
  searchBar_->textField()->setObjectName(QStringLiteral("searchField"));
  searchBar_->setBarTintColor(kIssueSearchRed);
  searchBar_->setGeometry(4, 20, width - 64, 44);
  closeButton_ = new Button(issueSearchText("searchClose"), top, Button::Type::Custom);
  closeButton_->setObjectName(QStringLiteral("closeButton"));
  closeButton_->setTitleColor(QColor(255, 255, 255));
  closeButton_->setGeometry(width - 58, 20, 54, 44);
  closeButton_->addAction([this](Button&) { closeSearch(); });

  table_ = new TableView(root);
  table_->setObjectName(QStringLiteral("historyTableView"));
  table_->setGeometry(0, 64, width, height - 64);
  table_->setRowHeight(kRowHeight);
  table_->registerCell(QString::fromLatin1(kIssueSearchCell),
                       [](const QString& id) { return new TableViewCell(id, TableViewCell::Style::Value1); });

  clearButton_ = new Button(issueSearchText("cleanHistoryCommodity"), root, Button::Type::Custom);
  clearButton_->setObjectName(QStringLiteral("clearButton"));
  clearButton_->setTitleColor(kIssueSearchRed);
  clearButton_->resize(width, 44);
  clearButton_->addAction([this](Button&) { clearHistory(); });

  noResultView_ = new Label(issueSearchText("noResult"), root);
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

void Issue_SearchViewController::viewDidLoad() {
  Issue_BaseViewController::viewDidLoad();
  searchBar_->setDelegate(this);
  searchBar_->setPlaceholder(issueSearchText("searchGuide"));
  searchBar_->textField()->setKeyboardType(platform::ui::KeyboardType::ASCIICapable);
  table_->setDataSource(this);
  table_->setDelegate(this);
  initData();
}

void Issue_SearchViewController::viewDidAppear(bool animated) {
  Issue_BaseViewController::viewDidAppear(animated);
  addToolbarToKeyboard();
}

void Issue_SearchViewController::initData() {
  const auto state = Issue_MemoryData::current();
  commodities_ = state ? state->commodities() : std::make_shared<const Issue_Commodities>();
  // The index is built once, off the main thread, from this presentation's list.
  std::weak_ptr<bool> alive = alive_;
  Issue_buildSearchIndex(commodities_, [this, alive](std::shared_ptr<const TradeKit_CommoditySearchIndex> index) {
    if (const auto live = alive.lock(); !live || !*live) return;
    searcher_.setIndex(std::move(index));
    // A text typed before the index was ready is searched now.
    if (isSearching()) searchWithText(searchBar_->text());
  });
  history_ = state ? state->updateHistoryCommodity(std::nullopt) : std::vector<Issue_CommodityQueryInfo>{};
  reload();
}

bool Issue_SearchViewController::isSearching() const { return searchBar_ && !searchBar_->text().isEmpty(); }

bool Issue_SearchViewController::isNoResultShown() const {
  return table_ && table_->tableHeaderView() == noResultView_ && noResultView_->isVisible();
}

const Issue_CommodityQueryInfo* Issue_SearchViewController::rowCommodity(int row) const {
  if (row < 0) return nullptr;
  const auto r = static_cast<std::size_t>(row);
  if (isSearching()) {
    if (r >= results_.size() || results_[r] >= commodities_->list.size()) return nullptr;
    return &commodities_->list[results_[r]];
  }
  return r < history_.size() ? &history_[r] : nullptr;
}

std::vector<std::pair<QString, QString>> Issue_SearchViewController::rowsShown() const {
  std::vector<std::pair<QString, QString>> rows;
  const int n = const_cast<Issue_SearchViewController*>(this)->numberOfRowsInSection(*table_, 0);
  for (int i = 0; i < n; ++i)
    if (const auto* c = rowCommodity(i))
      rows.emplace_back(QString::fromStdString(c->commodityName.value_or("")),
                        QString::fromStdString(c->commodityID.value_or("")));
  return rows;
}

void Issue_SearchViewController::reload() {
  if (!table_) return;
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

int Issue_SearchViewController::numberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(isSearching() ? results_.size() : history_.size());
}

platform::ui::TableViewCell* Issue_SearchViewController::cellForRowAtIndexPath(platform::ui::TableView& table,
                                                                               platform::ui::IndexPath position) {
  auto* cell = table.dequeueReusableCell(QString::fromLatin1(kIssueSearchCell));
  if (const auto* c = rowCommodity(position.row)) {
    cell->setObjectName(QStringLiteral("searchRow%1").arg(position.row));
    cell->textLabel()->setText(QString::fromStdString(c->commodityName.value_or("")));
    cell->detailTextLabel()->setText(QString::fromStdString(c->commodityID.value_or("")));
  }
  return cell;
}

void Issue_SearchViewController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                         platform::ui::IndexPath position) {
  table.deselectRow(position);
  const auto* c = rowCommodity(position.row);
  if (!c) return;
  tempInfo_ = *c;
  const auto chosen = tempInfo_;
  closeSearch();
  if (const auto state = Issue_MemoryData::current()) history_ = state->updateHistoryCommodity(chosen);
}

void Issue_SearchViewController::commitEditingStyle(platform::ui::TableView&, platform::ui::EditingStyle style,
                                                    platform::ui::IndexPath position) {
  if (style != platform::ui::EditingStyle::Delete || isSearching() || position.row < 0 ||
      position.row >= static_cast<int>(history_.size()))
    return;
  history_.erase(history_.begin() + position.row);
  if (const auto state = Issue_MemoryData::current()) {
    state->setCommodityHistoryArray(history_);
    history_ = state->updateHistoryCommodity(std::nullopt);
  }
  reload();
}

void Issue_SearchViewController::clearHistory() {
  history_.clear();
  if (const auto state = Issue_MemoryData::current()) {
    state->setCommodityHistoryArray({});
    state->updateHistoryCommodity(std::nullopt);
    state->cleanHistoryCommodity();
  }
  reload();
}

void Issue_SearchViewController::scrollViewWillBeginDragging(platform::ui::ScrollView&) {
  if (searchBar_->textField()->isEditing()) searchBar_->resignFirstResponder();
}

bool Issue_SearchViewController::searchBarShouldBeginEditing(platform::ui::SearchBar& bar) {
  if (!bar.text().isEmpty()) {
    searchWithText(bar.text());
  } else {
    results_.clear();
    reload();
  }
  return true;
}

void Issue_SearchViewController::searchBarTextDidChange(platform::ui::SearchBar&, const QString& text) {
  if (pending_) pending_->cancel();
  std::weak_ptr<bool> alive = alive_;
  if (text.isEmpty()) {
    // Back to the history at once; a search still running is dropped.
    searcher_.cancel();
    indicatorView_->stopAnimating();
    reload();
    return;
  }
  pending_ = platform::dispatch::after(kSearchDelay, [this, alive, text] {
    if (const auto live = alive.lock(); live && *live) searchWithText(text);
  });
}

void Issue_SearchViewController::searchWithText(const QString& text) {
  if (text.isEmpty()) return;  // the previous results stay
  indicatorView_->startAnimating();
  indicatorView_->raise();
  std::weak_ptr<bool> alive = alive_;
  searcher_.search(text.toStdString(), [this, alive](std::vector<std::size_t> positions) {
    if (const auto live = alive.lock(); !live || !*live) return;
    indicatorView_->stopAnimating();
    results_ = std::move(positions);
    if (isSearching() && results_.empty()) {
      noResultView_->show();
      table_->setTableHeaderView(noResultView_);
    } else if (table_->tableHeaderView() == noResultView_) {
      table_->setTableHeaderView(nullptr);
      noResultView_->hide();
    }
    reload();
  });
}

void Issue_SearchViewController::closeSearch() {
  if (closing_) return;
  closing_ = true;
  if (pending_) pending_->cancel();
  searchBar_->resignFirstResponder();
  auto finish = searchFinishBlock_;
  const auto chosen = tempInfo_;
  dismissViewController(true);
  if (finish) finish(chosen);
}
