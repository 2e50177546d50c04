#pragma once

// A my-commodity list: the user's commodities of one trade mode, one section
// per quotation market (a 30-point header with the market's name, none in
// single-market mode), one quote-list row each in its my-commodity variant,
// under a title band whose sortable titles sort every section on its own.
// The band and every row scroll sideways together and rest on 80-point
// columns. An empty list hides the table and shows the empty-state label.
//
// One class serves the issue, quote and time-bargain lists; they differ in
// columns, sortable titles, the band's notification, the refresh thread's
// name and the trade mode of the detail screen (Quotation_MyCommodityListConfig).
// The my-commodity container fills and merges the rows and starts and stops
// the refresh thread. Main thread.

#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QV_Quotation/MyCommodity/Quotation_MyCommodityModel.h"
#include "QV_Quotation/MyCommodity/Quotation_MyCommodityRequester.h"
#include "QV_Quotation/screens/Base/Quotation_BaseVC.h"
#include "QV_Quotation/Thread/Quotation_ListAskDataThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

class Quotation_ResizingView;
class Quotation_QuoteRowCell;

struct Quotation_MyCommodityListConfig {
  std::string tradeModeID;            // "1", "3", "4": its list and its detail screen
  QString cellIdentifier;             // "MyCommodityIssueContentCell", ...
  std::vector<std::string> columns;   // the rows' columns, "Name" first
  std::vector<std::string> sortable;  // title keys that sort
  std::string scrollNote;             // posted by the band and the rows; its offset key too
  std::string threadName;
};

class Quotation_MyCommodityBaseVC : public Quotation_BaseVC,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
 public:
  static constexpr int kHeaderHeight = 30;

  explicit Quotation_MyCommodityBaseVC(Quotation_MyCommodityListConfig config);
  ~Quotation_MyCommodityBaseVC() override;

  const Quotation_MyCommodityListConfig& config() const { return config_; }
  const Quotation_MyCommodityListModel& model() const { return model_; }
  Quotation_MyCommodityListModel& model() { return model_; }

  // ---- what the container calls ----
  const std::vector<Quotation_MyCommodityQuote>& dataList() const { return model_.dataList(); }
  // The stored list applied (rows shown keep their quotes), the table shown
  // or hidden, regrouped, sorted and reloaded.
  void applyList(const std::vector<Quotation_MyCommodityQuote>& listed);
  // A reply merged, then reloaded.
  void updateCurrentTableView(const std::vector<Quotation_MyCommodityQuote>& reply);
  // Hides the busy indicator and reloads the table.
  void reloadContent();
  // The quotation connection is down / back: the notice under the titles.
  void feedInterrupted();
  void feedRestored();

  void askForDataOnce();
  void askForDataOnTimer();
  // Drops the paced first request still waiting.
  void cancelRequests();
  void threadStart();
  void threadClose();
  Quotation_ListAskDataThread* askForDataThread() const { return askForDataThread_.get(); }
  // Tests: the clock of refresh threads made from now on, and the timing of
  // the paced requests (null: the defaults).
  void setRefreshClock(std::shared_ptr<platform::Clock> clock) { refreshClock_ = std::move(clock); }
  void setScheduler(Quotation_MyCommodityRequests::Scheduler scheduler);

  // ---- the title band ----
  void titleButtonClickedWithButton(platform::ui::Button& button, const std::string& key);
  platform::ui::Button* titleButton(const std::string& key) const;
  platform::ui::ScrollView* titleScrollView() const { return titleScroll_; }
  platform::ui::TableView* contentTableView() const { return table_; }
  platform::ui::Label* noMycommodityLabel() const { return emptyLabel_; }

  // ---- table ----
  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  int numberOfRowsInSection(platform::ui::TableView&, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView&, int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView&) override;
  void scrollViewWillEndDragging(platform::ui::ScrollView&, QPointF velocity, QPointF& target) override;

  // Whether the store runs with a single market (no section headers).
  static bool isSingleMarket();
  // The name of a market from the feed's market table ("" when unknown).
  static QString marketName(const std::string& marketID);
  // A 30-point market header: the market's name on the section-header colour,
  // `rightMargin` points kept free on the right.
  static Quotation_ResizingView* makeMarketHeader(const std::string& marketID, int width, int rightMargin);

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void layout(QSize size);
  void showRowsOrEmptyLabel();
  const Quotation_MyCommodityQuote* rowAt(platform::ui::IndexPath path) const;
  Quotation_MyCommodityRequester& requester();

  const Quotation_MyCommodityListConfig config_;
  Quotation_MyCommodityListModel model_;
  QString loadingText_;
  Quotation_MyCommodityRequests::Scheduler scheduler_;
  std::unique_ptr<Quotation_MyCommodityRequester> requester_;

  Quotation_ResizingView* root_ = nullptr;
  Quotation_ResizingView* titleBackground_ = nullptr;
  platform::ui::Label* codeTitle_ = nullptr;
  platform::ui::ScrollView* titleScroll_ = nullptr;
  std::vector<QWidget*> titleViews_;
  std::map<std::string, platform::ui::Button*, std::less<>> titleButtons_;
  QPointer<platform::ui::Button> lastSortButton_;
  platform::ui::TableView* table_ = nullptr;
  platform::ui::Label* emptyLabel_ = nullptr;

  std::shared_ptr<Quotation_ListAskDataThread> askForDataThread_;
  std::shared_ptr<platform::Clock> refreshClock_;
  platform::ObserverToken titleFollow_;
};

// The identifiers of the three my-commodity lists, in the storyboards of
// the quote lists (quotation_list_storyboards).
namespace quotation_mycommodity_storyboards {
inline constexpr const char* kIssueList = "Quotation_MyCommodityIssueVC";
inline constexpr const char* kQuoteList = "Quotation_MyCommodityQuoteVC";
inline constexpr const char* kTimeBargainList = "Quotation_MyCommodityTimebargainVC";
inline constexpr const char* kEditList = "Quotation_EditMyCommodityVC";  // in "Quotation_Edit"
}  // namespace quotation_mycommodity_storyboards

// Trade mode "1": the issue columns, eight sortable titles.
class Quotation_MyCommodityIssueVC final : public Quotation_MyCommodityBaseVC {
 public:
  Quotation_MyCommodityIssueVC();
  static Quotation_MyCommodityListConfig makeConfig();
};

// Trade mode "3": the quote columns, three sortable titles.
class Quotation_MyCommodityQuoteVC final : public Quotation_MyCommodityBaseVC {
 public:
  Quotation_MyCommodityQuoteVC();
  static Quotation_MyCommodityListConfig makeConfig();
};

// Trade mode "4": the issue columns without the turnover rate.
class Quotation_MyCommodityTimebargainVC final : public Quotation_MyCommodityBaseVC {
 public:
  Quotation_MyCommodityTimebargainVC();
  static Quotation_MyCommodityListConfig makeConfig();
};
