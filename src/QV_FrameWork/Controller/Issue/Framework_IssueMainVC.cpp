/*
 * Builds the issue page in viewDidLoad as three areas stacked in one frame view, with the geometry
 * of all of them derived in layoutAreas from adViewHeight_. That height is known only after
 * initView has loaded the banner controller and seen whether it holds advertisements. Segment
 * changes go through initSegmentShowView, which fills one of three list pointers on demand and
 * hides the other lists' views. The appear and disappear callbacks are passed on to the banner,
 * which starts and stops its carousel.
 */
#include "QV_FrameWork/Controller/Issue/Framework_IssueMainVC.h"

#include <QVBoxLayout>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Controller/Issue/Framework_IssueLists.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"

// ---- banner ----

Framework_IssueAdvertesmentVC::~Framework_IssueAdvertesmentVC() {
  // ecscroller_ is a QPointer, so it reads null if the carousel was already deleted, for example
  // together with its parent view.
  if (ecscroller_) {
    ecscroller_->setScollerFlag(false);
    ecscroller_->dispose();
  }
}

void Framework_IssueAdvertesmentVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  view()->setAutoFillBackground(false);
  initData();
}

void Framework_IssueAdvertesmentVC::initData() {
  const auto source = mainpage::Framework_AdvertisementSource::of(*Framework_MemoryData::GetInstance());
  auto ads = mainpage::loadAdvertisements(source, kAdvertisementType, "未读取到新品申购页面广告");
  // Without a result the arrays and the current carousel stay untouched.
  if (!ads) return;
  imageUrlArray_.clear();
  titleArray_.clear();
  adArray_ = std::move(*ads);
  // The picture, title and advertisement arrays run in parallel: entry i of each belongs to the
  // same advertisement. Each title is an empty string, added so that the carousel receives as many
  // titles as pictures.
  for (const auto& ad : adArray_) {
    imageUrlArray_.push_back(mainpage::advertisementPictureAddress(source.detailURL, ad));
    titleArray_.emplace_back();
  }
  initView();
}

void Framework_IssueAdvertesmentVC::initView() {
  if (imageUrlArray_.empty() || titleArray_.empty()) return;
  // A repeated initData would otherwise leave the old carousel under the new one in the same view.
  if (ecscroller_) delete ecscroller_.data();
  const int width = platform::ui::Screen::width();
  // The height is cut to whole pixels: a screen 375 wide gives 112.5, hence 112.
  ecscroller_ = EScrollerView::initWithFrameRect(QRect(0, 0, width, static_cast<int>(0.3 * width)), imageUrlArray_,
                                                 titleArray_, view());
  if (ecscroller_) ecscroller_->setDelegate(this);
}

void Framework_IssueAdvertesmentVC::startScroller() {
  if (ecscroller_) ecscroller_->initTimer();
}

void Framework_IssueAdvertesmentVC::stopScroller() {
  if (ecscroller_) ecscroller_->setScollerFlag(false);
}

void Framework_IssueAdvertesmentVC::EScrollerViewDidClicked(std::size_t index) {
  // The carousel's index counts from 1. With three advertisements 1 to 3 are valid and 3 opens
  // adArray_[2]; 0 and 4 are ignored, which also keeps index - 1 from wrapping around.
  if (index < 1 || index > adArray_.size()) return;
  tapCounter_.openAndCount(adArray_[index - 1]);
}

// ---- page ----

Framework_IssueMainVC::~Framework_IssueMainVC() = default;

void Framework_IssueMainVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  setNavigationItemTitle(mainpage::text("New_Commodity_Purchase"));
  auto* frame = new Framework_FrameLayoutView(view());
  auto* fill = new QVBoxLayout(view());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(frame);
  adView_ = new QWidget(frame);
  adView_->setObjectName(QStringLiteral("adView"));
  segmentRow_ = new platform::ui::View(frame);
  segmentRow_->setObjectName(QStringLiteral("segmentRow"));
  static_cast<platform::ui::View*>(segmentRow_)->setBackgroundColor(Qt::white);
  segmentShowView_ = new QWidget(frame);
  segmentShowView_->setObjectName(QStringLiteral("segmentShowView"));
  initSegmentedControl();
  // The handler uses the areas and the segmented control without null checks, so it is installed
  // only once they all exist.
  frame->setLayoutHandler([this](QSize size) { layoutAreas(size); });
  initSegmentShowView(0);
  initView();
  // Laid out once more here because initView has just settled adViewHeight_, which may have
  // changed without any resize of the frame.
  layoutAreas(frame->size());
}

void Framework_IssueMainVC::initSegmentedControl() {
  segmentedControl_ = new platform::ui::SegmentedControl(
      {mainpage::text("issueSegmentUpcoming"), mainpage::text("issueSegmentNow"), mainpage::text("issueSegmentDone")},
      segmentRow_);
  segmentedControl_->setObjectName(QStringLiteral("segmentedControl"));
  segmentedControl_->setTintColor(mainpage::kIssueRed);
  segmentedControl_->setTitleColors(mainpage::kIssueRed, Qt::white);
  segmentedControl_->setFont(platform::ui::boldSystemFont(12));
  segmentedControl_->setFocusPolicy(Qt::StrongFocus);
  // Selected before the action is attached, so the preselection cannot run it; viewDidLoad makes
  // the first list itself.
  segmentedControl_->setSelectedSegmentIndex(0);
  segmentedControl_->addAction(
      [this](platform::ui::SegmentedControl& control) { initSegmentShowView(control.selectedSegmentIndex()); });
}

// For a size of 375 by 600 and a banner height of 112, the segment row covers 112 to 156 and the
// list gets the remaining 444. The max keeps the list height from going negative when the page is
// very short.
void Framework_IssueMainVC::layoutAreas(QSize size) {
  const int width = size.width();
  const int ad = static_cast<int>(adViewHeight_);
  adView_->setGeometry(0, 0, width, ad);
  adView_->setVisible(ad > 0);
  segmentRow_->setGeometry(0, ad, width, kSegmentRowHeight);
  segmentedControl_->setGeometry(12, 8, width - 24, kSegmentRowHeight - 16);
  segmentShowView_->setGeometry(0, ad + kSegmentRowHeight, width, std::max(0, size.height() - ad - kSegmentRowHeight));
  // Hidden lists are resized too, so they fit when shown again. viewIfLoaded avoids loading a view
  // merely to size it.
  for (const auto& child : childViewControllers())
    if (QWidget* childView = child->viewIfLoaded(); childView && childView->parentWidget())
      childView->setGeometry(childView->parentWidget()->rect());
}

Framework_IssueListVC* Framework_IssueMainVC::listOf(int index) const {
  if (index == 0) return upcomingSubscribeVC_.get();
  if (index == 1) return nowSubscribeVC_.get();
  return performanceVC_.get();
}

void Framework_IssueMainVC::initSegmentShowView(int index) {
  // The slot points at the member itself, so a list made below is kept for later visits. An index
  // other than 0 or 1 selects the performance list, as in listOf.
  std::shared_ptr<Framework_IssueListVC>* slot = &performanceVC_;
  const char* identifier = mainpage::kIssuePerformanceVC;
  if (index == 1) {
    slot = &nowSubscribeVC_;
    identifier = mainpage::kIssueNowVC;
  } else if (index == 0) {
    slot = &upcomingSubscribeVC_;
    identifier = mainpage::kIssueUpcomingVC;
  }
  if (!*slot) {
    *slot = platform::ui::Storyboard(mainpage::kIssueStoryboard).instantiate<Framework_IssueListVC>(identifier);
    // Returning here leaves the list shown before in place, and the slot stays null, so the next
    // selection of this segment tries again.
    if (!*slot) return;
    addChildView(*slot, segmentShowView_, segmentShowView_->rect());
  }
  if (QWidget* shown = (*slot)->viewIfLoaded()) {
    shown->setGeometry(segmentShowView_->rect());
    shown->show();
    shown->raise();
  }
  // The other lists go: one list (and its pinned headers) shows at a time.
  for (int other = 0; other < 3; ++other)
    if (Framework_IssueListVC* list = listOf(other); list && list != slot->get())
      if (QWidget* hidden = list->viewIfLoaded()) hidden->hide();
}

void Framework_IssueMainVC::initView() {
  adVC_ = std::make_shared<Framework_IssueAdvertesmentVC>();
  adVC_->loadViewIfNeeded();  // runs the advertisement query to its end
  // Without advertisements the height of 0 makes layoutAreas hide the banner area and move the
  // segment row to the top. adVC_ is kept but has no carousel, so startScroller and stopScroller
  // do nothing.
  if (adVC_->adArray().empty()) {
    adViewHeight_ = 0;
    return;
  }
  adViewHeight_ = 0.3 * platform::ui::Screen::width();
  addChildView(adVC_, adView_, QRect(0, 0, platform::ui::Screen::width(), static_cast<int>(adViewHeight_)));
}

void Framework_IssueMainVC::viewDidAppear(bool animated) {
  Framework_BaseViewController::viewDidAppear(animated);
  if (adVC_) adVC_->startScroller();
}

void Framework_IssueMainVC::viewWillDisappear(bool animated) {
  Framework_BaseViewController::viewWillDisappear(animated);
  if (adVC_) adVC_->stopScroller();
}
