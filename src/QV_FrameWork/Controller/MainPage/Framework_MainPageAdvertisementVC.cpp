/*
 * Fills a carousel banner with advertisements in random order. viewDidLoadView() starts
 * initData(), which loads and shuffles off the main thread and then hands two parallel lists to
 * showAdvertisements() on the main queue. That method stores them, has initView() replace the
 * carousel and then tells the delegate. A tap comes back as a position in the carousel and is
 * looked up in adArray_, so adArray_ and imageUrlArray_ must keep the same order and length.
 */
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageAdvertisementVC.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Screen.h"

Framework_MainPageAdvertisementVC::Framework_MainPageAdvertisementVC(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("mainAdVC"));
}

Framework_MainPageAdvertisementVC::~Framework_MainPageAdvertisementVC() {
  if (ecscroller_) ecscroller_->dispose();
}

void Framework_MainPageAdvertisementVC::viewDidLoadView() {
  setAttribute(Qt::WA_TranslucentBackground);
  initData();
}

void Framework_MainPageAdvertisementVC::initData() {
  const auto source = mainpage::Framework_AdvertisementSource::of(*Framework_MemoryData::GetInstance());
  mainpage::RandomSource random = random_ ? random_ : mainpage::systemRandomSource();
  // The widget may be destroyed while the load runs. The guarded pointer then turns null, and the
  // main-queue step tests it before the call.
  QPointer<Framework_MainPageAdvertisementVC> self(this);
  platform::dispatch::globalQueue().async([source, random, self] {
    auto ads = mainpage::loadAdvertisements(source, kAdvertisementType, "未读取到主页广告");
    if (!ads) return;
    std::vector<AdvertisementInfo> ordered;
    std::vector<std::string> pictures;
    // One shuffled position feeds both lists, so entry n of the pictures belongs to entry n of the
    // advertisements.
    for (const std::size_t position : mainpage::shuffledPositions(ads->size(), random)) {
      ordered.push_back((*ads)[position]);
      pictures.push_back(mainpage::advertisementPictureAddress(source.detailURL, (*ads)[position]));
    }
    platform::dispatch::mainQueue().async(
        [self, ordered = std::move(ordered), pictures = std::move(pictures)]() mutable {
          if (self) self->showAdvertisements(std::move(ordered), std::move(pictures));
        });
  });
}

void Framework_MainPageAdvertisementVC::showAdvertisements(std::vector<AdvertisementInfo> ads, std::vector<std::string> pictures) {
  adArray_ = std::move(ads);
  imageUrlArray_ = std::move(pictures);
  titleArray_.assign(imageUrlArray_.size(), std::string());
  initView();
  if (delegate_) delegate_->MainPageAdvertisementVCReloadVeiw();
}

void Framework_MainPageAdvertisementVC::initView() {
  // With no pictures this returns before an existing carousel is touched.
  if (imageUrlArray_.empty() || titleArray_.empty()) return;
  if (ecscroller_) {
    // The old carousel is stopped and disposed of before it is deleted, and the QPointer clears
    // itself on the delete.
    ecscroller_->setScollerFlag(false);
    ecscroller_->dispose();
    delete ecscroller_.data();
  }
  ecscroller_ = EScrollerView::initWithFrameRect(bannerFrame(), imageUrlArray_, titleArray_, this);
  if (!ecscroller_) return;
  ecscroller_->setDelegate(this);
  ecscroller_->show();
  startScroller();
}

QRect Framework_MainPageAdvertisementVC::bannerFrame() const {
  // 8 points in from either side of the page, its height following its width.
  const int width = (this->width() > 0 ? this->width() : platform::ui::Screen::width()) - 16;
  return QRect(8, 0, width, static_cast<int>(width * mainpage::kBannerFactor + 20));
}

void Framework_MainPageAdvertisementVC::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (ecscroller_) ecscroller_->setGeometry(bannerFrame());
}

void Framework_MainPageAdvertisementVC::startScroller() {
  if (ecscroller_) ecscroller_->initTimer();
}

void Framework_MainPageAdvertisementVC::stopScroller() {
  if (ecscroller_) ecscroller_->setScollerFlag(false);
}

void Framework_MainPageAdvertisementVC::EScrollerViewDidClicked(std::size_t index) {
  VLOG_INFO("index--%zu-  广告-%zu advertisements", index, adArray_.size());
  // Carousel positions count from 1: with three advertisements, 3 opens adArray_[2], while 0 and 4
  // are ignored.
  if (index < 1 || index > adArray_.size()) return;
  tapCounter_.openAndCount(adArray_[index - 1]);
}
