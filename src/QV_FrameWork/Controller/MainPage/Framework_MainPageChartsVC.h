#pragma once

// The full rankings page behind the top five's "more" cell: every market
// ranked in issue commodities ("tzprank", mode "1") or order commodities
// ("ddrank", mode "4"), switched by a segmented control in the navigation
// bar, with the advertisements of place "4" in a carousel above the list and
// pull-to-refresh. Each mode keeps its own list: a reply always lands in the
// list of the mode it was asked for, and shows only while that mode is
// selected. Main thread; the queries run on the global queue and post back.

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageCells.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageRankings.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "platform/ui/TableView.h"
#include "util/Views/EScrollerView.h"

// A row of the full ranking: its labels and images found by tag (1 logo,
// 2 name, 3 value or ordered quantity, 4 change, 5 state, 6 traded
// quantity, 7 traded amount), over a 6-point band.
class Framework_ChartsCell final : public Framework_MainPageTableCell {
  Q_OBJECT

 public:
  static constexpr double kHeight = 92;
  static constexpr double kBandHeight = 6;
  Framework_ChartsCell(const QString& reuseIdentifier, bool issue);
  platform::ui::Label* labelWithTag(int tag) const;
  platform::ui::ImageView* logo() const { return logo_; }

 protected:
  void layoutSubviews() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool issue_;
  platform::ui::ImageView* logo_;
  std::vector<platform::ui::Label*> labels_;  // tags 2..7 (4 only in issue rows)
};

class Framework_MainPageChartsVC final : public Framework_BaseViewController,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate,
                                         public EScrollerViewDelegate {
  Q_OBJECT

 public:
  static constexpr const char* kAdvertisementType = "4";

  Framework_MainPageChartsVC();
  ~Framework_MainPageChartsVC() override;

  // Set by the opener before the page loads ("1" or "4").
  void setTradeModeID(std::string tradeModeID) { tradeModeID_ = std::move(tradeModeID); }
  const std::string& tradeModeID() const { return tradeModeID_; }
  // The mode shown.
  const std::string& tradeID() const { return tradeID_; }

  void segmentClicked();
  // Asks the selected mode's ranking on the global queue; `done` runs on the
  // main queue after the reply was handled.
  void queryChartsData(std::function<void()> done = {});
  void headerRereshing();
  // The reply of `mode`: its list, and the list shown while it is selected.
  void installRanking(const std::string& mode, Framework_ChartsList list);

  const Framework_ChartsList& dataArray() const { return tradeID_ == mainpage::kOrderMode ? dataArray_4_ : dataArray_1_; }
  const Framework_ChartsList& dataArray_1() const { return dataArray_1_; }
  const Framework_ChartsList& dataArray_4() const { return dataArray_4_; }
  const std::vector<AdvertisementInfo>& adArray() const { return adArray_; }
  const std::vector<std::string>& imageArray() const { return imageArray_; }
  EScrollerView* ecscroller() const { return ecscroller_; }
  platform::ui::SegmentedControl* segmentControl() const { return segmentControl_; }
  platform::ui::TableView* chartsTableView() const { return chartsTableView_; }

  // TableView
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& table,
                                                     platform::ui::IndexPath position) override;
  double heightForRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath position) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath position) override;

  void EScrollerViewDidClicked(std::size_t index) override;

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void initData_Charts();
  void initView_Charts();
  void setupRefresh();
  void showLogo(platform::ui::ImageView* view, const SharedText& logo);

  std::vector<AdvertisementInfo> adArray_;
  std::vector<std::string> imageArray_;
  std::vector<std::string> titleArray_;
  QPointer<EScrollerView> ecscroller_;
  QWidget* adView_ = nullptr;
  platform::ui::SegmentedControl* segmentControl_ = nullptr;
  std::string tradeID_;
  Framework_ChartsList dataArray_1_;
  Framework_ChartsList dataArray_4_;
  std::string tradeModeID_;
  platform::ui::TableView* chartsTableView_ = nullptr;
  mainpage::Framework_AdTapCounter tapCounter_{"Framework_MainPageChartsVC"};
};
