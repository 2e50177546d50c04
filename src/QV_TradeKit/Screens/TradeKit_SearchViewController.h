#pragma once

// A trading module's commodity search screen: presented full screen, it lists
// the recent choices or, while the bar holds text, every commodity whose code
// and name initials hold the text; a pick goes to the front of the module's
// history and back to the opener through the finish callback (none when
// closed without a pick). Searches wait 0.3 s after the last keystroke and
// run off the main thread over an index built once per presentation. Rows
// show the name with the code as detail. Main thread.
//
// The screen works on commodity entries (code and name); a module uses
// TradeKit_RecordSearchViewController with its own records and the shelf
// that holds them (its commodity list and recent choices).

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"
#include "QV_TradeKit/Tools/TradeKit_CommoditySearchIndex.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace platform::ui {
class ActivityIndicator;
class Button;
class Label;
}  // namespace platform::ui

using TradeKit_SearchEntry = TradeKit_CommoditySearchIndex::Item;

class TradeKit_SearchViewController : public TradeKit_BaseViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate,
                                      public platform::ui::SearchBarDelegate {
 public:
  static constexpr double kRowHeight = 44;
  // The pause after the last keystroke before a search runs.
  static std::chrono::milliseconds kSearchDelay;

  // `layoutName`: the object name of the screen's view.
  TradeKit_SearchViewController(TradeKit_ScreenModule module, QString layoutName);
  ~TradeKit_SearchViewController() override;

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
  // ---- what the module supplies (TradeKit_RecordSearchViewController) ----
  // The market's commodities, in list order; runs on a global queue.
  virtual std::function<std::vector<TradeKit_SearchEntry>()> marketEntries() = 0;
  // The recent choices as they stand (refreshed against the market).
  virtual std::vector<TradeKit_SearchEntry> loadHistory() = 0;
  // The row `index` of the results (a market position) or of the history was
  // chosen: kept for the opener.
  virtual void keepPick(bool fromHistory, std::size_t index) = 0;
  // Hands the kept pick (or nothing) to the opener, then records it first in
  // the history.
  virtual void finishPick() = 0;
  // History row `index` was deleted; answers the history then.
  virtual std::vector<TradeKit_SearchEntry> deleteHistory(std::size_t index) = 0;
  // The history was cleared.
  virtual void clearHistoryStore() = 0;

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void setHistoryEntries(std::vector<TradeKit_SearchEntry> history) { history_ = std::move(history); }

 private:
  void initData();
  void reload();
  const TradeKit_SearchEntry* rowEntry(int row) const;
  QString text(const char* key) const;

  QString layoutName_;
  std::vector<TradeKit_SearchEntry> market_;  // filled with the index
  TradeKit_CommoditySearcher searcher_;
  std::vector<std::size_t> results_;  // positions in the market of the last search
  std::vector<TradeKit_SearchEntry> history_;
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

// A module's commodity records and its recent choices, as its commodity
// screens read and record them. `Record` has the text fields commodityID and
// commodityName.
template <class Record>
struct TradeKit_CommodityShelf {
  // The market's commodities, in list order (an immutable snapshot).
  std::function<std::shared_ptr<const std::vector<Record>>()> commodities;
  // The recent choices refreshed against the market, with `chosen` (when
  // given) put first; stored by the module.
  std::function<std::vector<Record>(const std::optional<Record>&)> updateHistory;
  // Replaces the recent choices.
  std::function<void(std::vector<Record>)> setHistory;
  // Deletes the module's kept file of recent choices.
  std::function<void()> cleanHistory;
};

// The recent choices after a visit of the search: with a non-empty market,
// each entry becomes the market's current record of its code (entries the
// market no longer lists go); `chosen` (when given) then moves to the front,
// no code twice, and at most 32,767 are kept. `find` gives the market's
// record of a code, or null; `marketEmpty` keeps the entries as stored.
template <class Record>
std::vector<Record> TradeKit_refreshedHistory(std::vector<Record> history, bool marketEmpty,
                                              const std::function<const Record*(const std::string&)>& find,
                                              const std::optional<Record>& chosen) {
  constexpr std::size_t kCap = 32767;
  if (!marketEmpty) {
    std::vector<Record> kept;
    kept.reserve(history.size());
    for (const Record& entry : history)
      if (const Record* current = find(entry.commodityID.value_or(""))) kept.push_back(*current);
    history = std::move(kept);
  }
  if (chosen) {
    for (auto it = history.begin(); it != history.end(); ++it)
      if (it->commodityID == chosen->commodityID) {
        history.erase(it);
        break;
      }
    history.insert(history.begin(), *chosen);
    if (history.size() > kCap) history.resize(kCap);
  }
  return history;
}

template <class Record>
TradeKit_SearchEntry TradeKit_searchEntryOf(const Record& record) {
  return {record.commodityID.value_or(""), record.commodityName.value_or("")};
}

// The search screen over a module's records.
template <class Record>
class TradeKit_RecordSearchViewController : public TradeKit_SearchViewController {
 public:
  using Finish = std::function<void(const std::optional<Record>&)>;

  TradeKit_RecordSearchViewController(TradeKit_ScreenModule module, QString layoutName,
                                      TradeKit_CommodityShelf<Record> shelf)
      : TradeKit_SearchViewController(std::move(module), std::move(layoutName)), shelf_(std::move(shelf)) {}

  void setSearchFinishBlock(Finish finish) { searchFinishBlock_ = std::move(finish); }
  const std::vector<Record>& tempHistoryArray() const { return history_; }

 protected:
  std::function<std::vector<TradeKit_SearchEntry>()> marketEntries() override {
    market_ = shelf_.commodities ? shelf_.commodities() : nullptr;
    if (!market_) market_ = std::make_shared<const std::vector<Record>>();
    return [market = market_] {
      std::vector<TradeKit_SearchEntry> entries;
      entries.reserve(market->size());
      for (const Record& record : *market) entries.push_back(TradeKit_searchEntryOf(record));
      return entries;
    };
  }
  std::vector<TradeKit_SearchEntry> loadHistory() override {
    history_ = shelf_.updateHistory ? shelf_.updateHistory(std::nullopt) : std::vector<Record>{};
    return entries();
  }
  void keepPick(bool fromHistory, std::size_t index) override {
    if (fromHistory) {
      if (index < history_.size()) tempInfo_ = history_[index];
    } else if (market_ && index < market_->size()) {
      tempInfo_ = (*market_)[index];
    }
  }
  void finishPick() override {
    auto finish = searchFinishBlock_;
    const auto chosen = tempInfo_;
    if (finish) finish(chosen);
    if (chosen && shelf_.updateHistory) {
      history_ = shelf_.updateHistory(chosen);
      setHistoryEntries(entries());
    }
  }
  std::vector<TradeKit_SearchEntry> deleteHistory(std::size_t index) override {
    if (index < history_.size()) history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(index));
    if (shelf_.setHistory) shelf_.setHistory(history_);
    if (shelf_.updateHistory) history_ = shelf_.updateHistory(std::nullopt);
    return entries();
  }
  void clearHistoryStore() override {
    history_.clear();
    if (shelf_.setHistory) shelf_.setHistory({});
    if (shelf_.updateHistory) shelf_.updateHistory(std::nullopt);
    if (shelf_.cleanHistory) shelf_.cleanHistory();
  }

 private:
  std::vector<TradeKit_SearchEntry> entries() const {
    std::vector<TradeKit_SearchEntry> out;
    out.reserve(history_.size());
    for (const Record& record : history_) out.push_back(TradeKit_searchEntryOf(record));
    return out;
  }

  TradeKit_CommodityShelf<Record> shelf_;
  Finish searchFinishBlock_;
  std::shared_ptr<const std::vector<Record>> market_;
  std::vector<Record> history_;
  std::optional<Record> tempInfo_;
};
