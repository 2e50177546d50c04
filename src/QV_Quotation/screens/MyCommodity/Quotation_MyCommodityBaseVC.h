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
// The band, the notice, the detail screen and the refresh thread are the
// list base's (Quotation_BandListVC). The my-commodity container fills and
// merges the rows and starts and stops the refresh thread. Main thread.

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "QV_Quotation/MyCommodity/Quotation_MyCommodityModel.h"
#include "QV_Quotation/MyCommodity/Quotation_MyCommodityRequester.h"
#include "QV_Quotation/screens/Base/Quotation_BandListVC.h"

class Quotation_ResizingView;

// The band and rows of one my-commodity list: the band and the rows post
// and follow one notification, which is also the offset's key.
using Quotation_MyCommodityListConfig = Quotation_BandConfig;

class Quotation_MyCommodityBaseVC : public Quotation_BandListVC {
 public:
  static constexpr int kHeaderHeight = 30;

  explicit Quotation_MyCommodityBaseVC(Quotation_MyCommodityListConfig config);
  ~Quotation_MyCommodityBaseVC() override;

  const Quotation_MyCommodityListConfig& config() const { return band_; }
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

  void askForDataOnce();
  void askForDataOnTimer() override;
  // Drops the paced first request still waiting.
  void cancelRequests();
  // Tests: the timing of the paced requests (null: the defaults).
  void setScheduler(Quotation_MyCommodityRequests::Scheduler scheduler);

  // ---- the title band ----
  void titleButtonClickedWithButton(platform::ui::Button& button, const std::string& key);
  platform::ui::Label* noMycommodityLabel() const { return emptyLabel_; }

  // ---- table ----
  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  int numberOfRowsInSection(platform::ui::TableView&, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView&, int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

  // Whether the store runs with a single market (no section headers).
  static bool isSingleMarket();
  // The name of a market from the feed's market table ("" when unknown).
  static QString marketName(const std::string& marketID);
  // A 30-point market header: the market's name on the section-header colour,
  // `rightMargin` points kept free on the right.
  static Quotation_ResizingView* makeMarketHeader(const std::string& marketID, int width, int rightMargin);

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void makeBackground(QWidget* root) override;
  QWidget* makeFixedTitle(QWidget* band) override;
  void titleTapped(platform::ui::Button& button, const std::string& key) override {
    titleButtonClickedWithButton(button, key);
  }
  void laidOut(QSize size, int top) override;

 private:
  void showRowsOrEmptyLabel();
  const Quotation_MyCommodityQuote* rowAt(platform::ui::IndexPath path) const;
  Quotation_MyCommodityRequester& requester();

  Quotation_MyCommodityListModel model_;
  Quotation_MyCommodityRequests::Scheduler scheduler_;
  std::unique_ptr<Quotation_MyCommodityRequester> requester_;
  platform::ui::Label* codeTitle_ = nullptr;
  platform::ui::Label* emptyLabel_ = nullptr;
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
