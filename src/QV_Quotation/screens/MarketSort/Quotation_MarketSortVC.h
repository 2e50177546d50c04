#pragma once

// The market ranking: nine rankings of commodities (rise, fall, swing, short
// rise and fall, volume ratio, consign ratios, money) as collapsible sections
// of one table, for the issue markets ("投资品类", the feed's trade mode 2) or
// the time-bargain markets ("订单类", trade mode 1) chosen in the navigation
// bar. One ranking request (type 27) asks all nine; it goes out when the
// screen appears, when the group changes, on the refresh button and every 3
// seconds while the screen is shown. A row opens the commodity's detail
// screen. While the quotation connection is down the module's notice lies
// over the rankings; the next request the timer makes after the connection is
// back brings fresh rows and takes it away. Main thread.

#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "QV_Quotation/Thread/Quotation_ListAskDataThread.h"
#include "QV_Quotation/screens/Base/Quotation_BaseVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

class Quotation_ResizingView;
namespace platform::ui {
class ActivityIndicator;
class SegmentedControl;
class TapGestureRecognizer;
}  // namespace platform::ui

// One row of a ranking: market, commodity name and code, price and the ranked value.
class Quotation_MarketSortCell : public platform::ui::TableViewCell {
  Q_OBJECT

 public:
  static constexpr const char* kReuseIdentifier = "QV_Quotation_MarketSortCell";
  static constexpr int kRowHeight = 50;

  Quotation_MarketSortCell();
  void setSectionIndex(std::int64_t section) { sectionIndex_ = section; }
  std::int64_t sectionIndex() const { return sectionIndex_; }
  void setData(const Quotation_MarketSort& row);

  platform::ui::Label* commodityNameLabel() const { return commodityNameLabel_; }
  platform::ui::Label* commodityCodeLabel() const { return commodityCodeLabel_; }
  platform::ui::Label* curPrice() const { return curPrice_; }
  platform::ui::Label* valueLabel() const { return valueLabel_; }
  platform::ui::Label* marketNameLabel() const { return marketNameLabel_; }

 protected:
  void layoutSubviews() override;

 private:
  platform::ui::Label* commodityNameLabel_;
  platform::ui::Label* commodityCodeLabel_;
  platform::ui::Label* curPrice_;
  platform::ui::Label* valueLabel_;
  platform::ui::Label* marketNameLabel_;
  std::int64_t sectionIndex_ = 0;
};

class Quotation_MarketSortVC : public Quotation_BaseVC,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate {
 public:
  // The feed's trade modes of the two groups.
  static constexpr std::int32_t kIssueGroup = 2;
  static constexpr std::int32_t kTimeBargainGroup = 1;
  // Rows asked per ranking, and the refresh period.
  static constexpr std::int64_t kRowsPerRanking = 10;
  static constexpr std::chrono::seconds kRefreshPeriod{3};
  static constexpr int kHeaderHeight = 30;

  Quotation_MarketSortVC();
  ~Quotation_MarketSortVC() override;

  // ---- what the user does ----
  void segmentClick(int segment);
  void pageRefreshClickHandle();
  void headerClick(int section);

  // ---- asking and receiving ----
  // Shows the spinner (the screen stays usable) and asks the selected group.
  void askForDataOnce();
  // Asks without the spinner: the refresh thread's tick.
  void askForDataOnTimer();
  // A ranking answer arrived: kept for its group, shown when it is the selected one.
  void handleData(const std::shared_ptr<const Quotation_MarketSortResponseVO>& answer);
  void reloadContenTableView();
  void showCircleIndicator();
  void hideCircleIndicator();
  bool isCircleIndicatorShown() const;

  // ---- state ----
  std::int32_t tradeID() const { return tradeID_; }
  const std::vector<Quotation_MarketSort>& dataArray() const { return dataArray_; }
  const std::vector<Quotation_MarketSort>& issueDataArray() const { return issueDataArray_; }
  const std::vector<Quotation_MarketSort>& timebargainDataArray() const { return timebargainDataArray_; }
  const std::vector<QString>& sortTitleName() const { return sortTitleName_; }
  bool isCollapsed(int section) const;
  Quotation_ListAskDataThread* askDataThread() const { return askDataThread_.get(); }
  // The clock of refresh threads made from now on (tests); null: the default clock.
  void setRefreshClock(std::shared_ptr<platform::Clock> clock) { refreshClock_ = std::move(clock); }

  platform::ui::TableView* contentTableView() const { return table_; }
  platform::ui::SegmentedControl* segmentControl() const { return segmentControl_; }
  platform::ui::Button* refreshButton() const { return refreshButton_; }
  platform::ui::TapGestureRecognizer* marketSortTapRec() const { return marketSortTapRec_; }

  // ---- table ----
  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  int numberOfRowsInSection(platform::ui::TableView&, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView&, int section) override;
  double heightForHeaderInSection(platform::ui::TableView&, int) override { return kHeaderHeight; }
  double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
    return Quotation_MarketSortCell::kRowHeight;
  }
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void initSegmentControl();
  void startThread();
  void stopThread();
  void ask(bool withIndicator);
  std::size_t rowsPerSection() const;

  QPointer<platform::ui::SegmentedControl> segmentControl_;
  std::vector<Quotation_MarketSort> dataArray_;
  std::vector<Quotation_MarketSort> issueDataArray_;
  std::vector<Quotation_MarketSort> timebargainDataArray_;
  std::int32_t tradeID_ = kIssueGroup;
  std::vector<QString> sortTitleName_;
  std::vector<bool> flag_;
  std::shared_ptr<Quotation_ListAskDataThread> askDataThread_;
  std::shared_ptr<platform::Clock> refreshClock_;

  Quotation_ResizingView* root_ = nullptr;
  platform::ui::TableView* table_ = nullptr;
  platform::ui::ActivityIndicator* circle_ = nullptr;
  platform::ui::Button* refreshButton_ = nullptr;
  platform::ui::TapGestureRecognizer* marketSortTapRec_ = nullptr;
  std::vector<platform::ObserverToken> observers_;
};

// Registers the ranking under "Quotation_MarketSortVC" (storyboard and
// identifier), the screen the bridge's gotoMarketSortView() makes. Main
// thread; registering again changes nothing.
void Quotation_registerMarketSortScreen();
