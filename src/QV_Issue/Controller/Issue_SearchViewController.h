#pragma once

// The commodity search screen: presented full screen, it lists the recent
// choices or, while the bar holds text, every commodity whose code and name
// initials hold the text; a pick goes to the front of the shared history and
// back to the opener through the finish callback (none when closed without a
// pick). Searches wait 0.3 s after the last keystroke and run off the main
// thread over an index built once per presentation. Main thread.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Records/Issue_CommodityRecords.h"
#include "QV_TradeKit/Tools/TradeKit_CommoditySearchIndex.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

struct Issue_Commodities;
namespace platform::ui {
class ActivityIndicator;
class Button;
class Label;
}  // namespace platform::ui

class Issue_SearchViewController : public Issue_BaseViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public platform::ui::SearchBarDelegate {
 public:
  static constexpr const char* kLayout = "Issue_SearchViewController";
  static constexpr double kRowHeight = 44;
  // The pause after the last keystroke before a search runs.
  static std::chrono::milliseconds kSearchDelay;

  using Finish = std::function<void(const std::optional<Issue_CommodityQueryInfo>&)>;

  Issue_SearchViewController();
  ~Issue_SearchViewController() override;

  void setSearchFinishBlock(Finish finish) { searchFinishBlock_ = std::move(finish); }

  // Dismisses the screen and hands the pick (or nothing) to the opener.
  void closeSearch();
  void clearHistory();
  // Runs one search now (the bar's debounce calls it).
  void searchWithText(const QString& text);
  bool isSearching() const;

  // ---- parts, for tests and the layout check ----
  platform::ui::SearchBar* searchBar() const { return searchBar_; }
  platform::ui::TableView* historyTableView() const { return table_; }
  platform::ui::Button* clearButton() const { return clearButton_; }
  bool isNoResultShown() const;
  bool isIndexReady() const { return searcher_.index() != nullptr; }
  // The rows shown: commodity name and ID.
  std::vector<std::pair<QString, QString>> rowsShown() const;
  const std::vector<Issue_CommodityQueryInfo>& tempHistoryArray() const { return history_; }

  // ---- list ----
  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath position) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath position) override;
  bool canEditRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return !isSearching(); }
  void commitEditingStyle(platform::ui::TableView& table, platform::ui::EditingStyle style,
                          platform::ui::IndexPath position) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView&) override;
  // ---- search bar ----
  bool searchBarShouldBeginEditing(platform::ui::SearchBar& bar) override;
  void searchBarTextDidChange(platform::ui::SearchBar& bar, const QString& text) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 private:
  void initData();
  void reload();
  const Issue_CommodityQueryInfo* rowCommodity(int row) const;

  Finish searchFinishBlock_;
  std::shared_ptr<const Issue_Commodities> commodities_;
  TradeKit_CommoditySearcher searcher_;
  std::vector<std::size_t> results_;  // positions in commodities_ of the last search
  std::vector<Issue_CommodityQueryInfo> history_;
  std::optional<Issue_CommodityQueryInfo> tempInfo_;
  std::shared_ptr<platform::dispatch::Cancellable> pending_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool closing_ = false;

  platform::ui::SearchBar* searchBar_ = nullptr;
  platform::ui::TableView* table_ = nullptr;
  platform::ui::Button* closeButton_ = nullptr;
  platform::ui::Button* clearButton_ = nullptr;
  platform::ui::Label* noResultView_ = nullptr;
  platform::ui::ActivityIndicator* indicatorView_ = nullptr;
};
