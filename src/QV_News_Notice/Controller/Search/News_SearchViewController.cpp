/*
 * Runs the news search over two screens. The first lists the stored keywords, and a tapped row or
 * a typed text goes through openResult, which pushes the second. That one looks its text up in the
 * local news database, records it in the history file and opens the detail screen for a tapped
 * row. The screens share the history through the file alone, so the first reads it again whenever
 * it is about to appear. Both build their widgets in viewDidLoad, and the later callbacks rely on
 * these.
 */
#include "QV_News_Notice/Controller/Search/News_SearchViewController.h"

#include <QVBoxLayout>

#include "QV_News_Notice/Controller/Detail/News_Notice_DetailViewController.h"
#include "QV_News_Notice/Controller/News_Notice_Cells.h"
#include "QV_News_Notice/Controller/News_Notice_ListSources.h"
#include "QV_News_Notice/Controller/Search/News_SearchHistory.h"
#include "QV_News_Notice/Utils/News_NoticeDBManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/UiTypes.h"
#include "util/Views/NetWorkFile.h"

using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {

constexpr const char* kSearchHistoryCell = "HistoryCell";
constexpr int kSearchBarHeight = 44;

void searchStyleBar(platform::ui::SearchBar& bar) {
  bar.setPlaceholder(News_Notice_BaseViewController::bundleText("searchPlaceholder"));
  // An alpha of 204 out of 255 makes the grey 80 percent opaque.
  bar.setBarTintColor(QColor(230, 230, 230, 204));
}

// Builds the centred grey note that stands in for an empty list. The parent owns the label, and
// the caller decides when it is visible.
platform::ui::Label* searchNote(QWidget* parent, const char* name, const char* key) {
  auto* label = new platform::ui::Label(News_Notice_BaseViewController::bundleText(key), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextAlignment(Qt::AlignHCenter);
  label->setTextColor(QColor(178, 178, 178));
  return label;
}

}  // namespace

// ---- first screen ----

News_SearchViewController::News_SearchViewController() { setObjectName(QStringLiteral("News_SearchViewController")); }

// The table and the bar hold this controller as data source and delegate, so they are detached
// before it goes. The null checks cover a controller whose view was never loaded.
News_SearchViewController::~News_SearchViewController() {
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
  }
  if (searchBar_) searchBar_->setDelegate(nullptr);
}

void News_SearchViewController::viewDidLoad() {
  News_Notice_BaseViewController::viewDidLoad();
  setLogoTitle(bundleText("newsSearch"));
  searchBar_ = new platform::ui::SearchBar(view());
  searchBar_->setObjectName(QStringLiteral("newsSearchBar"));
  searchBar_->textField()->setObjectName(QStringLiteral("newsSearchField"));
  searchStyleBar(*searchBar_);
  searchBar_->setDelegate(this);
  searchBar_->setFixedHeight(kSearchBarHeight);
  auto* caption = new platform::ui::Label(bundleText("searchHistory"), view());
  caption->setObjectName(QStringLiteral("searchHistoryCaption"));
  caption->setFont(platform::ui::systemFont(13));
  caption->setFixedHeight(30);
  caption->setContentsMargins(15, 0, 15, 0);  // in line with the rows' texts
  table_ = new TableView(view());
  table_->setObjectName(QStringLiteral("historyTableView"));
  // The cell must be registered under the same identifier that cellForRowAtIndexPath dequeues.
  table_->registerCell(QString::fromLatin1(kSearchHistoryCell),
                       [](const QString& id) { return new News_Notice_RowCell(id); });
  table_->setDataSource(this);
  table_->setDelegate(this);
  table_->setTableFooterView(new QWidget());
  defaultView_ = searchNote(view(), "searchDefaultView", "noSearchHistory");
  defaultView_->setFixedHeight(44);
  auto* clear = new platform::ui::Button(view());
  clear->setObjectName(QStringLiteral("clearSearchHistory"));
  clear->setTitle(bundleText("clearSearchHistory"));
  clear->setTitleColor(QColor(235, 37, 33));
  clear->setFixedHeight(44);
  connect(clear, &QAbstractButton::clicked, this, [this] { clearSearchHistory(); });
  clearView_ = clear;
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->setSpacing(0);
  fill->addWidget(searchBar_);
  fill->addWidget(caption);
  fill->addWidget(defaultView_);
  // The stretch of 1 gives the table the height left over by the fixed rows around it.
  fill->addWidget(table_, 1);
  fill->addWidget(clearView_);
}

// Brings the screen up to date on each appearance, also on the way back from a result, which has
// recorded its keyword by then. The note and the clear button are set as opposites: no entries
// show the note, one or more show the button.
void News_SearchViewController::viewWillAppear(bool animated) {
  News_Notice_BaseViewController::viewWillAppear(animated);
  searchBar_->setText(QString());
  // Forgets the text of the previous search, so the search button does nothing until something new
  // is typed.
  searchStr_.reset();
  history_ = News_SearchHistory::read(News_SearchHistory::defaultPath());
  table_->reloadData();
  defaultView_->setVisible(history_.empty());
  clearView_->setVisible(!history_.empty());
}

void News_SearchViewController::viewDidAppear(bool animated) {
  News_Notice_BaseViewController::viewDidAppear(animated);
  // The search is typed at once: the field has the keyboard as the screen opens.
  searchBar_->becomeFirstResponder();
}

// Asks isHidden and not isVisible, because in Qt the latter is also false while a parent is not on
// display. Before the view is loaded the answer is false.
bool News_SearchViewController::isDefaultViewShown() const { return defaultView_ && !defaultView_->isHidden(); }

void News_SearchViewController::clearSearchHistory() {
  defaultView_->show();
  clearView_->hide();
  // The list is emptied before it is written and before the table reloads, as both take their
  // content from it. The file stays behind with an empty array, which reads back as no entries.
  history_.clear();
  News_SearchHistory::write(News_SearchHistory::defaultPath(), history_);
  table_->reloadData();
}

// Creates the result screen and pushes it. Nothing happens when the storyboard yields no
// controller or this screen is in no navigation stack.
void News_SearchViewController::openResult(const std::string& keyword) {
  auto result = platform::ui::Storyboard(kStoryboard)
                    .instantiate<News_SearchResultViewController>(News_SearchResultViewController::kIdentifier);
  if (!result || !navigationController()) return;
  // Must come before the push, because the result screen's viewDidLoad uses the text for its
  // title, its bar and its first search.
  result->setSearchText(keyword);
  navigationController()->pushViewController(result, true);
}

int News_SearchViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(history_.size()); }

platform::ui::TableViewCell* News_SearchViewController::cellForRowAtIndexPath(TableView& table, IndexPath position) {
  auto* cell = table.dequeueReusableCell(QString::fromLatin1(kSearchHistoryCell));
  cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
  // A row outside the history still gets a cell, but its text is not set here.
  if (position.row < 0 || position.row >= static_cast<int>(history_.size())) return cell;
  cell->setObjectName(QStringLiteral("historyRow%1").arg(position.row));
  cell->textLabel()->setText(QString::fromStdString(history_[static_cast<std::size_t>(position.row)]));
  return cell;
}

void News_SearchViewController::didSelectRowAtIndexPath(TableView& table, IndexPath position) {
  table.deselectRow(position);
  if (position.row < 0 || position.row >= static_cast<int>(history_.size())) return;
  // A copy, so the keyword does not depend on history_, which is replaced when this screen appears
  // again.
  const std::string keyword = history_[static_cast<std::size_t>(position.row)];
  if (!keyword.empty()) openResult(keyword);
}

void News_SearchViewController::searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) {
  bar.setShowsCancelButton(true);
}

// Keeps the typed text for the search button; until the first change after an appearance
// searchStr_ has no value.
void News_SearchViewController::searchBarTextDidChange(platform::ui::SearchBar&, const QString& text) {
  searchStr_ = text.toStdString();
}

void News_SearchViewController::searchBarSearchButtonClicked(platform::ui::SearchBar& bar) {
  bar.setShowsCancelButton(false);
  // Both checks count: searchStr_ is unset when nothing was typed since the screen appeared, and
  // it holds an empty string once typed text has been deleted again.
  if (searchStr_ && !bar.text().isEmpty()) openResult(*searchStr_);
}

// Cancelling here leaves the search altogether and returns to the root of the navigation stack,
// unlike on the result screen, where it keeps the screen open.
void News_SearchViewController::searchBarCancelButtonClicked(platform::ui::SearchBar& bar) {
  bar.setShowsCancelButton(false);
  bar.clearFocus();
  if (navigationController()) navigationController()->popToRootViewController(true);
}

// ---- result screen ----

News_SearchResultViewController::News_SearchResultViewController() {
  setObjectName(QStringLiteral("News_SearchResultViewController"));
}

News_SearchResultViewController::~News_SearchResultViewController() {
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
  }
  if (searchBar_) searchBar_->setDelegate(nullptr);
}

void News_SearchResultViewController::setSearchHistory(const std::filesystem::path& path, const std::string& title) {
  // The returned list is not needed here, since the first screen reads the file itself.
  News_SearchHistory::recordInFile(path, title);
}

// Expects setSearchText to have been called. The first search runs at the very end, because
// search() touches both the table and the note.
void News_SearchResultViewController::viewDidLoad() {
  News_Notice_BaseViewController::viewDidLoad();
  setLogoTitle(QString::fromStdString(searchText_));
  searchBar_ = new platform::ui::SearchBar(view());
  searchBar_->setObjectName(QStringLiteral("newsResultSearchBar"));
  searchStyleBar(*searchBar_);
  searchBar_->setDelegate(this);
  searchBar_->setFixedHeight(kSearchBarHeight);
  searchBar_->setText(QString::fromStdString(searchText_));
  table_ = new TableView(view());
  table_->setObjectName(QStringLiteral("newsResultTable"));
  table_->setSeparatorInset(platform::ui::EdgeInsets{0, 0, 0, 0});
  table_->registerCell(QString::fromLatin1(News_Notice_NewsCell::kIdentifier),
                       [](const QString&) { return new News_Notice_NewsCell(); });
  table_->setDataSource(this);
  table_->setDelegate(this);
  table_->setTableFooterView(new QWidget());
  noResultView_ = searchNote(view(), "newsNoResultView", "noSearchNews");
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->setSpacing(0);
  fill->addWidget(searchBar_);
  fill->addWidget(noResultView_);
  fill->addWidget(table_, 1);
  search();
}

// Records the keyword on each appearance, so also on return from a detail screen. That adds no
// duplicate, since recording an existing entry moves it to the front.
void News_SearchResultViewController::viewWillAppear(bool animated) {
  News_Notice_BaseViewController::viewWillAppear(animated);
  searchBar_->setShowsCancelButton(false);
  setSearchHistory(News_SearchHistory::defaultPath(), searchText_);
}

// Replaces the rows with the database's matches for searchText_ and shows either the table or the
// note, never both. The rows are drawn from data_, so the reload has to follow the assignment.
void News_SearchResultViewController::search() {
  data_ = News_NoticeDBManager::getSharedInstance()->findLocalNewsLikeNewsTitle(searchText_);
  noResultView_->setVisible(data_.empty());
  table_->setVisible(!data_.empty());
  table_->reloadData();
}

bool News_SearchResultViewController::isNoResultShown() const { return noResultView_ && !noResultView_->isHidden(); }

void News_SearchResultViewController::reloadDataTableView() { table_->reloadData(); }

void News_SearchResultViewController::searchBarTextDidChange(platform::ui::SearchBar&, const QString& text) {
  searchText_ = text.toStdString();
}

// Searches again in place: searchText_ has followed the typing, so the title and rows change
// without another result screen being pushed.
void News_SearchResultViewController::searchBarSearchButtonClicked(platform::ui::SearchBar& bar) {
  setLogoTitle(QString::fromStdString(searchText_));
  setSearchHistory(News_SearchHistory::defaultPath(), bar.text().toStdString());
  search();
  bar.clearFocus();
}

// Drops the keyboard focus and empties the field, while the rows found so far stay listed.
void News_SearchResultViewController::searchBarCancelButtonClicked(platform::ui::SearchBar& bar) {
  bar.clearFocus();
  bar.setText(QString());
}

int News_SearchResultViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(data_.size()); }

platform::ui::TableViewCell* News_SearchResultViewController::cellForRowAtIndexPath(TableView& table,
                                                                                   IndexPath position) {
  // The cast holds because viewDidLoad registers a factory for this identifier that makes this
  // cell type.
  auto* cell = static_cast<News_Notice_NewsCell*>(
      table.dequeueReusableCell(QString::fromLatin1(News_Notice_NewsCell::kIdentifier)));
  if (position.row < 0 || position.row >= static_cast<int>(data_.size())) return cell;
  const auto& news = data_[static_cast<std::size_t>(position.row)];
  cell->setObjectName(QStringLiteral("resultRow%1").arg(position.row));
  // Missing fields are written as empty text, so a reused cell does not keep the words of its
  // former row.
  cell->title()->setText(QString::fromStdString(news.newsTitle.value_or("")));
  cell->setBrief(news.newsBrief.value_or(""));
  cell->time()->setText(QString::fromStdString(news.createTime.value_or("")));
  const auto& path = news.imageURL;
  // A missing and an empty image path are treated alike: both pass an empty URL along with the
  // placeholder's name. The picture's own name comes from the record, so modelID 42 gives
  // news_image_42.
  News_Notice_ListSources::showPicture(cell->picture(),
                                       path && !path->empty() ? News_Notice_ListSources::newsFileURL(path) : "",
                                       "news_image_" + news.modelID.value_or(""), "newsPlacehoder.png");
  return cell;
}

// Opens the tapped news item. The detail screen gets its URL, record and picture before it is
// pushed.
void News_SearchResultViewController::didSelectRowAtIndexPath(TableView& table, IndexPath position) {
  table.deselectRow(position);
  if (position.row < 0 || position.row >= static_cast<int>(data_.size()) || !navigationController()) return;
  const auto& news = data_[static_cast<std::size_t>(position.row)];
  auto detail = platform::ui::Storyboard(News_Notice_DetailViewController::kStoryboard)
                    .instantiate<News_Notice_DetailViewController>(News_Notice_DetailViewController::kIdentifier);
  if (!detail) return;
  detail->setUrl(News_Notice_ListSources::newsFileURL(news.newsDetailURL));
  // Stays a null image when the record has no image path, and is handed over all the same.
  QImage picture;
  if (news.imageURL && !news.imageURL->empty())
    picture = NetWorkFile::getLocalImageWithURL(News_Notice_ListSources::newsFileURL(news.imageURL)).qimage();
  detail->setNews(news, picture);
  navigationController()->pushViewController(detail, true);
}
