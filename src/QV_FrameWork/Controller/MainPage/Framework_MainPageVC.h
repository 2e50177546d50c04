#pragma once

// The home screen of tab 0: a scrolling page of the function area, the issue
// strip (to the issue page), the fast-track strip, the advertisement banner
// and the top-five rankings. The children are built on the first
// appearance; while the page is shown one loop refreshes the rankings every
// 60 seconds (both lists on its first pass, then the page shown). The bar
// holds the personal centre, the name of the serving front server and
// customer service; a one-time introduction lies over the page; a product
// link left by the frame opens the web mall once. Main thread.

#include <QPointer>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_FrameWork/Controller/Base/Framework_BaseViewController.h"
#include "QV_FrameWork/Controller/MainPage/FrameWork_KSTDView.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageAdvertisementVC.h"
#include "util/Views/ScreenLoop.h"
#include "platform/ui/UiTypes.h"

class Framework_MainPageFuncationAreaVC;
class Framework_MainPageTop5RankListVC;
namespace platform::ui {
class Button;
class ScrollView;
}  // namespace platform::ui

class Framework_MainPageVC final : public Framework_BaseViewController,
                                   public ProtocolMainPageDispose,
                                   public Framework_MainPageAdvertisementVCDelegate {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kRankingRefresh{60};
  static constexpr std::chrono::seconds kServerNameRest{3};

  // The heights of the areas, top to bottom, and of the scroll content.
  struct AreaHeights {
    double funcationArea = 170;
    double issue = 44;
    double fastTrack = 0;
    double mainAd = 0;
    double top5 = 232;
    double content() const { return funcationArea + issue + fastTrack + mainAd + top5 + 40; }
  };
  // The banner's area: (width - 16) x F + 20.
  static double bannerHeight(double width);
  // The scroll content's height at load: (width - 16) x F + 530 + 20.
  static double initialContentHeight(double width);
  // The fixed texts of the areas made at the first appearance (function
  // titles, the rankings' list titles, medal ranks), in their fonts: a launch
  // draws them ahead.
  static std::vector<platform::ui::ShownText> textsShownByAreas();

  Framework_MainPageVC();
  ~Framework_MainPageVC() override;

  void initEveryAreaView();
  void senderFashTrackData();
  void updatemainAdViewHeightViewConstraints();
  void MainPageAdvertisementVCReloadVeiw() override;

  void toPersonalCenterBtnClik();
  void toCustomerServiceBtnClik();
  void gotoIssueVC();
  void severInfoBtnClick();
  void introduceViewClick();
  void goCashCommodity();

  // The clock the rankings loop sleeps on (Clock::defaultClock() unless set).
  void setRankingClock(std::shared_ptr<platform::Clock> clock) { rankingClock_ = std::move(clock); }

  // Logout: lets go of the areas and stops the strip, the banner and the loop.
  void dispose() override;

  // ---- state, for tests ----
  const AreaHeights& heights() const { return heights_; }
  double contentHeight() const { return contentHeight_; }
  bool isFirstUpload() const { return isFirstUpload_; }
  bool jumpQuick() const { return jumpQuick_; }
  bool isRefreshingRankings() const { return rankLoop_.isRunning(); }
  std::uint64_t rankingLoopsStarted() const { return rankLoop_.loopsStarted(); }
  QWidget* introduceView() const { return introduceView_; }
  platform::ui::ScrollView* contentScroll() const { return contentScroll_; }
  platform::ui::Button* serverButton() const { return sarvolenBtn_; }
  platform::ui::Button* customerButton() const { return customerBtn_; }
  FrameWork_KSTDView* quickView() const { return quickView_; }
  Framework_MainPageAdvertisementVC* mainAdVC() const { return mainAdVC_; }
  const std::shared_ptr<Framework_MainPageFuncationAreaVC>& funcationArea() const { return funcationArea_; }
  const std::shared_ptr<Framework_MainPageTop5RankListVC>& top5RankListVC() const { return top5RankListVC_; }

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void buildBar();
  void layoutAreas();
  void startRankingLoop();
  void showFastTrack(const std::vector<Orvane_GethyperchannelResultListRec>& records);
  void runPendingAction();

  AreaHeights heights_;
  double contentHeight_ = 0;
  bool isFirstUpload_ = true;
  bool jumpQuick_ = false;
  std::shared_ptr<std::atomic<bool>> isfirstShow_ = std::make_shared<std::atomic<bool>>(false);
  platform::ui::ScrollView* contentScroll_ = nullptr;
  QPointer<QWidget> introduceView_;
  QPointer<QWidget> funcationAreaView_;
  QPointer<QWidget> issueView_;
  QPointer<QWidget> fastTrackView_;
  QPointer<FrameWork_KSTDView> quickView_;
  QPointer<QWidget> quickButton_;
  QPointer<QWidget> mainAdView_;
  QPointer<QWidget> top5RankListView_;
  QPointer<Framework_MainPageAdvertisementVC> mainAdVC_;
  std::shared_ptr<Framework_MainPageFuncationAreaVC> funcationArea_;
  std::shared_ptr<Framework_MainPageTop5RankListVC> top5RankListVC_;
  platform::ui::Button* sarvolenBtn_ = nullptr;
  platform::ui::Button* personalBtn_ = nullptr;
  platform::ui::Button* customerBtn_ = nullptr;
  std::shared_ptr<platform::Clock> rankingClock_;
  ScreenLoop rankLoop_{"MainPageRankings"};
};
