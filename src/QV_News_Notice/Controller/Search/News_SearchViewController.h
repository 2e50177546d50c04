/*
 * Declares the two controllers of the search and the interface each offers its widgets. Each one
 * is the data source and delegate of its own table and the delegate of its own search bar, so
 * typing, tapping and row requests come back to the controller that holds the rows. A keyword is
 * handed from the first screen to the second as plain text through setSearchText, and the result
 * screen keeps its own copies of the matching rows. The two share no memory: what passes back to
 * the first screen is the history file.
 */
#pragma once

// The news search: the first screen ("Search") with a search bar and the
// last three searches; the result screen ("SearchResult") with the cached
// news of every mode whose title holds the keyword, newest first, and a bar
// for further searches. Each appearance of the result screen records its
// keyword in the history file. No server is asked.

#include <filesystem>
#include <string>
#include <vector>

#include "QV_News_Notice/Controller/News_Notice_BaseViewController.h"
#include "QV_News_Notice/News_NoticeRecords.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

// The base view controller has to stay the first base: Q_OBJECT needs a QObject base, and Qt's moc
// expects that one first in the list. The interfaces follow it.
class News_SearchViewController : public News_Notice_BaseViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public platform::ui::SearchBarDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kStoryboard = "Search";
  static constexpr const char* kIdentifier = "Search";

  News_SearchViewController();
  ~News_SearchViewController() override;

  // A reference to the live member, not a copy: it ends with the controller, and a later change of
  // the history shows through it or invalidates its iterators.
  const std::vector<std::string>& searchHistoryArray() const { return history_; }
  platform::ui::SearchBar* searchBar() const { return searchBar_; }
  platform::ui::TableView* historyTableView() const { return table_; }
  bool isDefaultViewShown() const;
  void clearSearchHistory();
  // Opens the result screen for `keyword`.
  void openResult(const std::string& keyword);

  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath position) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath position) override;
  void searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) override;
  void searchBarTextDidChange(platform::ui::SearchBar& bar, const QString& text) override;
  void searchBarSearchButtonClicked(platform::ui::SearchBar& bar) override;
  void searchBarCancelButtonClicked(platform::ui::SearchBar& bar) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  std::vector<std::string> history_;
  // Optional, so that "no text yet" stays distinct from an empty string.
  std::optional<std::string> searchStr_;
  // This pointer and the three below start out null, and the accessors pass them on unchecked, so
  // a caller must allow for null before the views exist.
  platform::ui::SearchBar* searchBar_ = nullptr;
  platform::ui::TableView* table_ = nullptr;
  QWidget* defaultView_ = nullptr;
  QWidget* clearView_ = nullptr;
};

class News_SearchResultViewController : public News_Notice_BaseViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public platform::ui::SearchBarDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kIdentifier = "SearchResult";
  static constexpr double kRowHeight = 88;

  News_SearchResultViewController();
  ~News_SearchResultViewController() override;

  // Only stores the text. It neither searches nor touches data_, so rows found for an earlier
  // keyword stay until the search runs again.
  void setSearchText(std::string text) { searchText_ = std::move(text); }
  const std::string& searchText() const { return searchText_; }
  const std::vector<News_Notice_newVO>& dataArray() const { return data_; }
  platform::ui::SearchBar* searchBar() const { return searchBar_; }
  platform::ui::TableView* newsTableView() const { return table_; }
  bool isNoResultShown() const;

  // Records `title` in the history file at `path`.
  static void setSearchHistory(const std::filesystem::path& path, const std::string& title);
  void reloadDataTableView();

  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath position) override;
  // The same height for each row, whatever its content: ten rows take 880.
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath position) override;
  void searchBarTextDidChange(platform::ui::SearchBar& bar, const QString& text) override;
  void searchBarSearchButtonClicked(platform::ui::SearchBar& bar) override;
  void searchBarCancelButtonClicked(platform::ui::SearchBar& bar) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void search();

  std::string searchText_;
  // Rows held by value. Their fields are all optional, so check one before reading it.
  std::vector<News_Notice_newVO> data_;
  platform::ui::SearchBar* searchBar_ = nullptr;
  platform::ui::TableView* table_ = nullptr;
  QWidget* noResultView_ = nullptr;
};
