/*
 * Shows a paged row of full-screen pictures with dots, and leaves for the welcome screen on a tap
 * on the last one. viewDidLoad builds the pages, and viewDidLayoutSubviews fits them to the area
 * the view really gets. Scroll view and dots drive each other: scrolling sets the current dot, and
 * a tap on the dots scrolls to that page. The last function registers the screens by name, so it
 * has to run before a storyboard is asked for them.
 */
#include "QV_FrameWork/Controller/Intro/Framework_IntroducePageVC.h"

#include <algorithm>
#include <cmath>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Controller/Intro/Framework_ServerUpdateVC.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

using platform::ui::Storyboard;

namespace {
constexpr int kPageCount = 5;
constexpr int kTallScreenLimit = 480;  // points of the longer side
constexpr int kPageControlHeight = 37;
constexpr int kPageControlBottomMargin = 20;
}  // namespace

// Uses the longer side, so the orientation doesn't matter. A 320 by 568 screen gets "1" to "5";
// 320 by 480 is not above the limit and gets "11" to "15".
std::vector<std::string> Framework_IntroducePageVC::imageNamesForScreen(QSize size) {
  const bool tall = std::max(size.width(), size.height()) > kTallScreenLimit;
  std::vector<std::string> names;
  for (int page = 1; page <= kPageCount; ++page) names.push_back(std::to_string(tall ? page : 10 + page));
  return names;
}

void Framework_IntroducePageVC::viewDidLoad() {
  Framework_BaseViewController::viewDidLoad();
  QWidget* root = view();
  // Sized first, because the width and height read next place everything below.
  root->resize(platform::ui::Screen::bounds().size());
  const int width = root->width();
  const int height = root->height();
  imageNames_ = imageNamesForScreen(platform::ui::Screen::bounds().size());

  scrollView_ = new platform::ui::ScrollView(root);
  scrollView_->setObjectName("introduceScrollView");
  scrollView_->setGeometry(0, 0, width, height);
  scrollView_->setPagingEnabled(true);
  scrollView_->setBounces(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  // Five pages on a 320-point screen make the content 1600 points wide.
  scrollView_->setContentSize(QSizeF(static_cast<double>(width) * static_cast<double>(imageNames_.size()), height));
  // From here on scroll callbacks can arrive while pageControl_ is still null, which
  // scrollViewDidScroll checks for.
  scrollView_->setDelegate(this);

  const platform::ui::Bundle bundle = platform::ui::Bundle::main();
  for (std::size_t index = 0; index < imageNames_.size(); ++index) {
    auto* page = new QWidget(scrollView_->contentView());
    page->setObjectName(QStringLiteral("introducePage%1").arg(index));
    page->setGeometry(static_cast<int>(index) * width, 0, width, height);
    auto* image = new platform::ui::ImageView(page);
    image->setObjectName(QString::fromStdString("introduceImage_" + imageNames_[index]));
    image->setGeometry(0, 0, width, height);
    image->setImage(platform::ui::Image::fromFile(bundle.path() / imageNames_[index]));
    // Kept in page order, as viewDidLayoutSubviews works out each position from the index. The
    // content view owns the widgets.
    pages_.push_back(page);
  }
  if (!pages_.empty()) {
    // Only the last page takes the tap, so the user has to reach it before leaving.
    auto* enter = new platform::ui::TapGestureRecognizer(pages_.back());
    enter->addAction([this](platform::ui::GestureRecognizer&) { pressEnterButton(); });
  }

  pageControl_ = new platform::ui::PageControl(root);
  pageControl_->setObjectName("introducePageControl");
  pageControl_->setNumberOfPages(static_cast<int>(pages_.size()));
  pageControl_->setCurrentPage(0);
  pageControl_->setHidesForSinglePage(true);
  pageControl_->setPageIndicatorTintColor(QColor(255, 255, 255, 120));
  pageControl_->setCurrentPageIndicatorTintColor(Qt::white);
  pageControl_->setGeometry(0, height - kPageControlHeight - kPageControlBottomMargin, width, kPageControlHeight);
  // A tap on the dots turns to that page.
  pageControl_->addAction([this](platform::ui::PageControl& dots) {
    // Page 2 on a 320-point view scrolls to 640.
    if (scrollView_) scrollView_->setContentOffset(QPointF(dots.currentPage() * scrollView_->width(), 0), true);
  });
  pageControl_->raise();
  platform::ui::layout::setOverlay(pageControl_);  // the dots lie over the pictures
}

void Framework_IntroducePageVC::viewDidLayoutSubviews() {
  Framework_BaseViewController::viewDidLayoutSubviews();
  // Pages, scroll view and dots follow the area the screen is given.
  if (!scrollView_) return;
  const int width = view()->width();
  const int height = view()->height();
  // Read before anything is resized, because a change of size may scroll the view, and
  // scrollViewDidScroll would then overwrite the current page.
  const int page = pageControl_ ? pageControl_->currentPage() : 0;
  scrollView_->setGeometry(0, 0, width, height);
  scrollView_->setContentSize(QSizeF(static_cast<double>(width) * static_cast<double>(pages_.size()), height));
  for (std::size_t index = 0; index < pages_.size(); ++index) {
    QWidget* shown = pages_[index];
    if (!shown) continue;
    shown->setGeometry(static_cast<int>(index) * width, 0, width, height);
    // Only direct children are resized, which are the pictures viewDidLoad put on the page.
    for (auto* image : shown->findChildren<platform::ui::ImageView*>(Qt::FindDirectChildrenOnly))
      image->setGeometry(0, 0, width, height);
  }
  // The old offset belongs to the old width. When the width goes from 320 to 568 on page 2, the
  // offset has to move from 640 to 1136.
  scrollView_->setContentOffset(QPointF(static_cast<double>(page) * width, 0));
  if (pageControl_)
    pageControl_->setGeometry(0, height - kPageControlHeight - kPageControlBottomMargin, width, kPageControlHeight);
}

void Framework_IntroducePageVC::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
  // A width of zero would make the division below meaningless.
  if (!pageControl_ || scrollView.width() <= 0) return;
  // Rounds to the nearest page, so the dot changes halfway: at a width of 320 an offset of 150
  // gives page 0 and 170 gives page 1.
  const int page = static_cast<int>(std::lround(scrollView.contentOffset().x() / scrollView.width()));
  // The inner max keeps the upper bound at 0 when there are no pages; std::clamp needs it to be no
  // lower than the lower bound.
  pageControl_->setCurrentPage(std::clamp(page, 0, std::max(0, pageControl_->numberOfPages() - 1)));
}

void Framework_IntroducePageVC::pressEnterButton() {
  // Stored before the welcome screen is looked up, so the intro counts as seen even when the
  // switch below can't be made.
  Framework_NSUserDefaultsTools::setFirstLoad(false);
  auto welcome = Storyboard(framework_storyboards::kWelcome).instantiateInitialViewController();
  // Prefers the window this screen is in and falls back to the key window when it is in none.
  platform::ui::Window* target = window() ? window() : platform::ui::Window::key();
  if (!welcome || !target) {
    VLOG_ERROR("Framework_IntroducePageVC: no welcome screen to return to");
    return;
  }
  // Replacing the root releases this screen on a later turn of the main queue.
  target->setRootViewController(std::move(welcome));
}

// Each factory makes a new screen per call, so no state carries over from an earlier showing. The
// server update screen is also set as its storyboard's initial one, so it can be opened without
// naming it.
void Framework_registerIntroScreens() {
  namespace names = framework_storyboards;
  Storyboard::registerScreen(names::kWelcome, names::kIntroducePageVC,
                             [] { return std::make_shared<Framework_IntroducePageVC>(); });
  Storyboard::registerScreen(names::kServerUpdateXib, names::kServerUpdateVC,
                             [] { return std::make_shared<Framework_ServerUpdateVC>(); });
  Storyboard::setInitialScreen(names::kServerUpdateXib, names::kServerUpdateVC);
}
