#pragma once

// The main page's advertisement banner: a plain view that loads the
// advertisements of place "3" on a global queue, shows them in random order
// in a carousel, tells the main page when it has something to show, and
// opens and counts a tapped advertisement. Main thread, except the load.

#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <string>
#include <vector>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "util/Views/EScrollerView.h"

// Told on the main thread once the banner has its carousel.
class Framework_MainPageAdvertisementVCDelegate {
 public:
  virtual ~Framework_MainPageAdvertisementVCDelegate() = default;
  virtual void MainPageAdvertisementVCReloadVeiw() = 0;
};

class Framework_MainPageAdvertisementVC final : public QWidget, public EScrollerViewDelegate {
  Q_OBJECT

 public:
  static constexpr const char* kAdvertisementType = "3";

  explicit Framework_MainPageAdvertisementVC(QWidget* parent = nullptr);
  ~Framework_MainPageAdvertisementVC() override;

  // Not owned: the main page outlives its banner.
  void setDelegate(Framework_MainPageAdvertisementVCDelegate* delegate) { delegate_ = delegate; }
  // The order of the advertisements is drawn from this source (the system's by default).
  void setRandomSource(mainpage::RandomSource random) { random_ = std::move(random); }

  // Clear background, then initData().
  void viewDidLoadView();
  // Loads the advertisements on a global queue; on success builds the
  // carousel and tells the delegate, on the main queue.
  void initData();
  void initView();
  void startScroller();
  void stopScroller();

  void EScrollerViewDidClicked(std::size_t index) override;

  const std::vector<AdvertisementInfo>& adArray() const { return adArray_; }
  const std::vector<std::string>& imageUrlArray() const { return imageUrlArray_; }
  EScrollerView* scroller() const { return ecscroller_; }

 protected:
  // The banner follows the page's width.
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect bannerFrame() const;
  void showAdvertisements(std::vector<AdvertisementInfo> ads, std::vector<std::string> pictures);

  std::vector<std::string> imageUrlArray_;
  std::vector<std::string> titleArray_;
  QPointer<EScrollerView> ecscroller_;
  std::vector<AdvertisementInfo> adArray_;
  Framework_MainPageAdvertisementVCDelegate* delegate_ = nullptr;
  mainpage::RandomSource random_;
  mainpage::Framework_AdTapCounter tapCounter_{"Framework_MainPageAdvertisementVC"};
};
