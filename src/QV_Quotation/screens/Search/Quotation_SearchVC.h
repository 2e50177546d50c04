#pragma once

// The commodity search: the user types a commodity code, the pinyin initials
// of a name or a market ID, and after a pause of 0.3 seconds sees every
// commodity of the feed's commodity table whose search text holds it; with an
// empty bar he sees the last ten commodities he chose. A result row adds the
// commodity to, or removes it from, the my-commodity list of its trade mode.
// Choosing a row closes the screen and hands the commodity, with the trade
// mode of its market, to the opener's finish block.
//
// The index is built once per screen on a worker; a search that starts before
// it is ready runs as soon as it is. Each search runs on a worker over the
// immutable index and hands a finished result to the main thread, where the
// table reads only finished results. Main thread.

#include <QPointer>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/Bridges/Quotation_ScreenServices.h"
#include "QV_Quotation/screens/Base/Quotation_BaseVC.h"
#include "QV_Quotation/screens/Search/Quotation_SearchIndex.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

class Quotation_ResizingView;
namespace platform::ui {
class ActivityIndicator;
}

// A row: commodity name, code (grey) and market name, and the add button.
class Quotation_SearchCell : public platform::ui::TableViewCell {
  Q_OBJECT

 public:
  static constexpr const char* kReuseIdentifier = "Cell";
  Quotation_SearchCell();

  platform::ui::Label* commodityNameLabel() const { return commodityNameLabel_; }
  platform::ui::Label* marketNameLabel() const { return marketNameLabel_; }
  platform::ui::Label* commodityCodeLabel() const { return commodityCodeLabel_; }
  platform::ui::Button* addBtn() const { return addBtn_; }

 protected:
  void layoutSubviews() override;

 private:
  platform::ui::Label* commodityNameLabel_;
  platform::ui::Label* marketNameLabel_;
  platform::ui::Label* commodityCodeLabel_;
  platform::ui::Button* addBtn_;
};

class Quotation_SearchVC : public Quotation_BaseVC,
                           public Quotation_CommoditySearchScreen,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate,
                           public platform::ui::SearchBarDelegate {
 public:
  static constexpr std::chrono::milliseconds kDefaultSearchDelay{300};
  static constexpr int kRowHeight = 44;
  static constexpr int kNoResultHeight = 180;

  Quotation_SearchVC();
  ~Quotation_SearchVC() override;

  void setSearchFinishBlock(FinishBlock block) override { searchFinishBlock_ = std::move(block); }
  // The pause after the last key before a search runs (tests shorten it).
  void setSearchDelay(std::chrono::milliseconds delay) { searchDelay_ = delay; }

  // ---- actions ----
  void closeSearch();
  void clearHistory();
  void addButtonClick(int row);
  void chooseRow(int row);

  // ---- state ----
  // Text in the bar: the rows are results, else the history.
  bool isSearching() const;
  bool isIndexReady() const { return index_ != nullptr; }
  bool isSearchRunning() const { return searchesRunning_ > 0; }
  // The last finished search (null before the first).
  std::shared_ptr<const Quotation_SearchResult> result() const { return result_; }
  // The commodities the rows show now, in row order.
  std::vector<Quotation_CommodityProperty> shownCommodities() const;
  const std::vector<Quotation_CommodityProperty>& history() const { return history_; }
  bool isMarked(const Quotation_CommodityInfo& key) const;

  platform::ui::SearchBar* searchBar() const { return searchBar_; }
  platform::ui::TableView* showTableView() const { return showTableView_; }
  platform::ui::Button* clearButton() const { return clearButton_; }
  platform::ui::Button* closeButton() const { return closeButton_; }
  QWidget* noResultView() const { return noResultView_; }

  // ---- table and search bar ----
  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return kRowHeight; }
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView&) override;
  void searchBarTextDidBeginEditing(platform::ui::SearchBar&) override;
  void searchBarTextDidEndEditing(platform::ui::SearchBar&) override;
  void searchBarTextDidChange(platform::ui::SearchBar&, const QString& text) override;
  void searchBarSearchButtonClicked(platform::ui::SearchBar&) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 private:
  void layout(QSize size);
  void initData();
  void indexReady(std::shared_ptr<const Quotation_SearchIndex> index);
  void searchWithText(const std::string& text);
  void showResult(std::shared_ptr<const Quotation_SearchResult> result);
  void reloadTable();
  void updateHistory(const std::optional<Quotation_CommodityProperty>& chosen);
  void showSuccessView();
  static std::string markKey(const Quotation_CommodityProperty& commodity);

  FinishBlock searchFinishBlock_;
  std::chrono::milliseconds searchDelay_ = kDefaultSearchDelay;
  std::shared_ptr<const Quotation_SearchIndex> index_;
  std::shared_ptr<const Quotation_SearchResult> result_;
  std::optional<std::string> waitingForIndex_;  // a search asked for before the index was ready
  std::vector<Quotation_CommodityProperty> history_;
  std::map<std::string, bool> myCommodityDic_;
  std::shared_ptr<platform::dispatch::Cancellable> pendingSearch_;
  std::string previousSearchText_;
  std::optional<Quotation_CommodityProperty> tempInfo_;
  int searchesRunning_ = 0;

  Quotation_ResizingView* root_ = nullptr;
  QWidget* searchBackgroundView_ = nullptr;
  platform::ui::SearchBar* searchBar_ = nullptr;
  platform::ui::Button* closeButton_ = nullptr;
  platform::ui::TableView* showTableView_ = nullptr;
  platform::ui::Button* clearButton_ = nullptr;
  QWidget* clearFooter_ = nullptr;
  QWidget* noResultView_ = nullptr;
  platform::ui::ActivityIndicator* indicatorView_ = nullptr;
};
