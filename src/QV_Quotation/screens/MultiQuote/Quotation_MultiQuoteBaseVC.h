#pragma once

// A market's quote list: one row per commodity of one quotation market in the
// server's order, under a title band whose sortable titles choose the sort
// column. The list asks the server (sort request, type 26) only for the rows
// in view, merges each answer in place and redraws only the rows that
// changed; a refresh thread of its own asks again at the user's interval.
//
// One class serves the issue, quote and time-bargain lists: they differ in
// their columns, sortable titles, notification names, thread name and the
// trade mode they open the detail screen with (Quotation_QuoteListConfig).
// The quote-list container sets the market, hands each sort answer over and
// starts and stops the thread. Main thread.

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/QuoteList/Quotation_QuoteListModel.h"
#include "QV_Quotation/screens/Base/Quotation_BaseVC.h"
#include "QV_Quotation/screens/MultiQuote/Quotation_QuoteRowCell.h"
#include "QV_Quotation/Thread/Quotation_ListAskDataThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

class Quotation_ResizingView;

struct Quotation_QuoteListConfig {
  std::string tradeModeID;             // the detail screen's trade mode: "1", "3", "4"
  QString cellIdentifier;              // "IssueContentCell", ...
  std::vector<std::string> columns;    // the rows' columns, "Name" first
  std::vector<std::string> sortable;   // title keys that sort; "Code" is the fixed part's title
  std::string titlePosts;              // posted when the title band moves
  std::string titleFollows;            // posted by rows whose band moved
  std::string offsetKey;
  std::string threadName;
};

class Quotation_MultiQuoteBaseVC : public Quotation_BaseVC,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
 public:
  explicit Quotation_MultiQuoteBaseVC(Quotation_QuoteListConfig config);
  ~Quotation_MultiQuoteBaseVC() override;

  const Quotation_QuoteListConfig& config() const { return config_; }
  const Quotation_QuoteListModel& model() const { return model_; }

  // ---- what the container calls ----
  const std::string& hqMarketID() const { return hqMarketID_; }
  void setHqMarketID(const std::string& marketID) { hqMarketID_ = marketID; }
  // Shows the market from its first rows: placeholders for the market's
  // commodities, stamps cleared, the rows from the top to the bottom of the
  // screen asked for.
  void initMarketData();
  // Merges one sort answer and redraws the rows it changed.
  void reloadTableView(const Quotation_SortResponseVO& answer);
  // The refresh button and a (re)connection: a full request for the visible
  // rows; when the market's commodity count changed, the rows are built anew.
  void refreshMarket();
  // No market to show: the rows are dropped and the table hidden.
  void clean();
  void setPreAskDataDate(std::int32_t date) { model_.setPreAskDataDate(date); }
  void setPreAskDataTime(std::int32_t time) { model_.setPreAskDataTime(time); }
  // The quotation connection is down: the notice shows over the rows, which
  // keep their last values, until the next accepted answer or feedRestored().
  void feedInterrupted();
  void feedRestored();

  void threadStart();
  void threadClose();
  Quotation_ListAskDataThread* askForDataThread() const { return askForDataThread_.get(); }
  // The clock of the refresh threads made from now on (tests); null: the default clock.
  void setRefreshClock(std::shared_ptr<platform::Clock> clock) { refreshClock_ = std::move(clock); }

  // ---- requests ----
  void askForDataOnce();
  void askForDataOnTimer();

  // ---- the title band ----
  // A tap on a column title.
  void titleButtonClickedWithButton(platform::ui::Button& button, const std::string& key);
  platform::ui::Button* titleButton(const std::string& key) const;
  platform::ui::ScrollView* titleScrollView() const { return titleScroll_; }
  platform::ui::TableView* contentTableView() const { return table_; }
  bool isVerticalMoving() const { return isVerticalMoving_; }

  // ---- table ----
  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView&) override;
  void scrollViewWillEndDragging(platform::ui::ScrollView&, QPointF velocity, QPointF& target) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView&, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView&) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void layout(QSize size);
  void buildTitleBand();
  void fill(Quotation_QuoteRowCell& cell, std::int64_t row) const;
  void send(const std::optional<Quotation_QuoteListModel::Request>& request);
  void endVerticalScroll();
  std::optional<Quotation_QuoteListModel::VisibleRows> visibleRows() const;
  std::int64_t commodityNumOfMarket() const;
  static void changeTitleLabelOnButton(platform::ui::Button& button);

  const Quotation_QuoteListConfig config_;
  Quotation_QuoteListModel model_;
  std::string hqMarketID_;
  bool isVerticalMoving_ = false;
  QString loadingText_;

  Quotation_ResizingView* root_ = nullptr;
  Quotation_ResizingView* titleBackground_ = nullptr;
  platform::ui::Button* codeButton_ = nullptr;
  platform::ui::ScrollView* titleScroll_ = nullptr;
  std::vector<QWidget*> titleViews_;  // one per band column, in order
  std::map<std::string, platform::ui::Button*, std::less<>> titleButtons_;
  QPointer<platform::ui::Button> lastSortButton_;
  platform::ui::TableView* table_ = nullptr;

  std::shared_ptr<Quotation_ListAskDataThread> askForDataThread_;
  std::shared_ptr<platform::Clock> refreshClock_;
  platform::ObserverToken titleFollow_;
};
