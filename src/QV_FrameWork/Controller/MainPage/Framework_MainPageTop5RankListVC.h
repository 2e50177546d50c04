#pragma once

// The main page's top-five rankings: two pages side by side, the first five
// markets in issue commodities and in order commodities, with medals for the
// first three, a trading-state mark and (issue) the change; a sixth "more"
// cell when a list holds five. Two buttons and a marker switch the pages.
// The main page's refresh loop fetches the lists and installs them here.
// Main thread, except isIssueFlag(), which the loop reads.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageCells.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageRankings.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/UiTypes.h"

class Framework_Top5RankListCell final : public Framework_MainPageGridCell {
  Q_OBJECT

 public:
  // Issue cells show the change; order cells do not.
  Framework_Top5RankListCell(const QString& reuseIdentifier, bool issue);
  platform::ui::Label* marketName() const { return marketName_; }
  platform::ui::Label* tradingVolume() const { return tradingVolume_; }
  platform::ui::Label* priceChangeRatio() const { return priceChangeRatio_; }  // null in order cells
  platform::ui::ImageView* topRankImage() const { return topRankImage_; }
  platform::ui::ImageView* statusImage() const { return statusImage_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  platform::ui::Label* marketName_;
  platform::ui::Label* tradingVolume_;
  platform::ui::Label* priceChangeRatio_ = nullptr;
  platform::ui::ImageView* topRankImage_;
  platform::ui::ImageView* statusImage_;
};

class Framework_MainPageTop5RankListVC final : public Framework_BaseViewController,
                                              public platform::ui::CollectionViewDataSource,
                                              public platform::ui::CollectionViewDelegate {
  Q_OBJECT

 public:
  static constexpr int kIssueGridTag = 10;
  static constexpr double kTopViewHeight = 44;
  static constexpr double kBottomScrollViewHeight = 231 - 44;
  static constexpr double kCellHeight = (231 - 44 - 2) * 0.5;
  static constexpr int kShownRows = 5;
  // The titles of the two lists' buttons, as they are drawn.
  static std::vector<platform::ui::ShownText> titlesShown();

  Framework_MainPageTop5RankListVC();
  ~Framework_MainPageTop5RankListVC() override;

  // ---- the page shown ----
  bool isIssue() const { return isIssue_->load(); }
  void setIsIssue(bool issue) { isIssue_->store(issue); }
  // The flag as the refresh loop reads it.
  std::shared_ptr<const std::atomic<bool>> isIssueFlag() const { return isIssue_; }
  void IssueBtnClick();
  void OrdersBtnClick();

  // ---- the lists, installed by the main page's loop ----
  void installIssueList(Framework_ChartsList list);
  void installOrderList(Framework_ChartsList list);
  const Framework_ChartsList& dataArray_1() const { return dataArray_1_; }
  const Framework_ChartsList& dataArray_2() const { return dataArray_2_; }

  // The queries the loop runs (count "5"), on its own thread.
  static std::optional<Framework_ChartsList> queryIssueData(const mainpage::Framework_RankingSource& source);
  static std::optional<Framework_ChartsList> queryTimebargainData(const mainpage::Framework_RankingSource& source);

  platform::ui::CollectionView* issueGrid() const { return issueCollectionView_; }
  platform::ui::CollectionView* ordersGrid() const { return ordersCollectionView_; }
  platform::ui::ScrollView* pagesView() const { return top5ScrollView_; }
  platform::ui::Button* issueButton() const { return issueBtn_; }
  platform::ui::Button* ordersButton() const { return ordersBtn_; }
  QWidget* followView() const { return followView_; }
  const std::string& tradeModeID() const { return tradeModeID_; }

  // CollectionView
  int numberOfItemsInSection(platform::ui::CollectionView& view, int section) override;
  platform::ui::CollectionViewCell* cellForItemAtIndexPath(platform::ui::CollectionView& view,
                                                           platform::ui::IndexPath position) override;
  void didSelectItemAtIndexPath(platform::ui::CollectionView& view, platform::ui::IndexPath position) override;
  // The pages moved to `offsetX`: the marker follows, the page is chosen.
  void pagesScrolled(double offsetX);

 protected:
  void viewDidLoad() override;

 private:
  class PagesDelegate;
  void layoutAreas(QSize size);
  void colourButtons(bool issue);
  const Framework_ChartsList& listOf(const platform::ui::CollectionView& view) const;

  std::string tradeModeID_;
  double cellWidth_ = 0;
  std::shared_ptr<std::atomic<bool>> isIssue_ = std::make_shared<std::atomic<bool>>(true);
  Framework_ChartsList dataArray_1_;
  Framework_ChartsList dataArray_2_;
  platform::ui::Button* issueBtn_ = nullptr;
  platform::ui::Button* ordersBtn_ = nullptr;
  QWidget* followView_ = nullptr;
  platform::ui::ScrollView* top5ScrollView_ = nullptr;
  platform::ui::CollectionView* issueCollectionView_ = nullptr;
  platform::ui::CollectionView* ordersCollectionView_ = nullptr;
  std::unique_ptr<PagesDelegate> pagesDelegate_;
};
