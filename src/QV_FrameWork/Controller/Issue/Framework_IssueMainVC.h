#pragma once

// The issue page: a banner of the advertisements of place "4" above a
// three-segment control (upcoming, current subscriptions, performance) and
// the list of the selected segment. Each list is made, and asks the server,
// on its segment's first display; switching back shows it as it was. The
// banner's query runs while the page loads; its carousel pages while the
// page is shown. Main thread.

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "util/Views/EScrollerView.h"

class Framework_IssueListVC;

// The banner: its advertisements, asked synchronously when its view loads,
// in a carousel 0.3 screen widths high; a tap opens and counts one.
class Framework_IssueAdvertesmentVC final : public Framework_BaseViewController, public EScrollerViewDelegate {
  Q_OBJECT

 public:
  static constexpr const char* kAdvertisementType = "4";
  ~Framework_IssueAdvertesmentVC() override;

  void initData();
  void initView();
  void startScroller();
  void stopScroller();
  void EScrollerViewDidClicked(std::size_t index) override;

  const std::vector<AdvertisementInfo>& adArray() const { return adArray_; }
  const std::vector<std::string>& imageUrlArray() const { return imageUrlArray_; }
  EScrollerView* scroller() const { return ecscroller_; }

 protected:
  void viewDidLoad() override;

 private:
  std::vector<std::string> imageUrlArray_;
  std::vector<std::string> titleArray_;
  QPointer<EScrollerView> ecscroller_;
  std::vector<AdvertisementInfo> adArray_;
  mainpage::Framework_AdTapCounter tapCounter_{"Framework_IssueAdvertesmentVC"};
};

class Framework_IssueMainVC final : public Framework_BaseViewController {
  Q_OBJECT

 public:
  static constexpr int kSegmentRowHeight = 44;

  ~Framework_IssueMainVC() override;
  void initSegmentShowView(int index);

  platform::ui::SegmentedControl* segmentedControl() const { return segmentedControl_; }
  const std::shared_ptr<Framework_IssueAdvertesmentVC>& adVC() const { return adVC_; }
  double adViewHeight() const { return adViewHeight_; }
  // The list of a segment, when it was made.
  Framework_IssueListVC* listOf(int index) const;

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void initSegmentedControl();
  void initView();
  void layoutAreas(QSize size);

  std::shared_ptr<Framework_IssueListVC> upcomingSubscribeVC_;
  std::shared_ptr<Framework_IssueListVC> nowSubscribeVC_;
  std::shared_ptr<Framework_IssueListVC> performanceVC_;
  std::shared_ptr<Framework_IssueAdvertesmentVC> adVC_;
  double adViewHeight_ = 0;
  QWidget* adView_ = nullptr;
  QWidget* segmentRow_ = nullptr;
  QWidget* segmentShowView_ = nullptr;
  platform::ui::SegmentedControl* segmentedControl_ = nullptr;
};
