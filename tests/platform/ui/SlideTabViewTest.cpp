// The tab-and-slide container: pages made on demand and kept in a cache of
// six keyed by the tab index in decimal, the least recently used dropped
// first; only the selected page on screen; taps, keys and swipes select.

#include "platform/ui/SlideTabView.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Gestures.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"
#include "support/Artifacts.h"
#include "support/UiTest.h"

namespace {

using namespace platform::ui;

// A press and a release at `local` in `widget`, as the mouse gives them.
void clickAt(QWidget* widget, QPointF local) {
  // The event carries the point in widget, window and screen coordinates, so a handler reads the
  // same place whichever it uses.
  const QPointF scene = widget->mapTo(widget->window(), local);
  const QPointF global = widget->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, scene, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers before it returns, so a test can check the selection right after the click.
  QApplication::sendEvent(widget, &press);
  // The button that caused a release is already up, hence NoButton for the buttons still held.
  QMouseEvent release(QEvent::MouseButtonRelease, local, scene, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// Goes straight to the widget, whether or not it has the focus, and sends no release.
void pressKey(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

// Counts its appearances, so a test can tell a page that was shown from one that was merely made.
// The index starts at 0 and the label at 1: index 0 reads "第 1 页".
class Page : public ViewController {
 public:
  explicit Page(int index) : index_(index) {}
  int index() const { return index_; }
  int appeared = 0;
  int disappeared = 0;

 protected:
  void viewDidLoad() override {
    auto* label = new QLabel(QStringLiteral("第 %1 页").arg(index_ + 1), view());
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(view());
    layout->addWidget(label);
  }
  void viewDidAppear(bool) override { ++appeared; }
  void viewDidDisappear(bool) override { ++disappeared; }

 private:
  int index_;
};

// A screen holding the container, as the pages' owner does.
class SlideScreen : public ViewController, public SlideTabViewDelegate {
 public:
  explicit SlideScreen(int tabs) : tabs_(tabs) {}

  int numberOfTabs(SlideTabView&) override { return tabs_; }
  // Asked when a tab has no page in the cache. The screen notes the index and keeps a weak
  // reference, so the container decides how long the page lives; a page made again replaces the
  // old entry in live.
  std::shared_ptr<ViewController> pageForTab(SlideTabView&, int index) override {
    made.push_back(index);
    auto page = std::make_shared<Page>(index);
    live[index] = page;
    return page;
  }
  // The page is already in the cache when this is called. current is a strong reference, so the
  // page selected last stays alive even if the cache drops it, until the next selection replaces
  // it.
  void didSelectTab(SlideTabView& view, int index) override {
    selected.push_back(index);
    current = view.cachedPage(index);
  }

  // The delegate, the items and the cache are given before setup(), which builds from them.
  // setup() leaves no tab selected, so the first one is chosen explicitly at the end.
  void build() {
    std::vector<SlideTabItem> items;
    const char* titles[] = {"要闻", "市场", "行业研究", "观点", "黄金", "白银", "原油", "农产品"};
    // Titles repeat after the eighth: tab 8 would read "要闻" again.
    for (int i = 0; i < tabs_; ++i) items.push_back(SlideTabItem::fitting(QString::fromUtf8(titles[i % 8])));
    slide->setDelegate(this);
    // Leaves 35 points free to the right of the bar. It reads the view's width, so the screen must
    // have been laid out already.
    slide->setTabBarFrame(QRect(0, 0, view()->width() - 35, 34));
    slide->setItems(items);
    slide->setPageCache(std::make_shared<SlidePageCache>(6));
    slide->setTabBarBottomSpacing(2);
    slide->setup();
    slide->selectTab(0);
  }

  std::shared_ptr<SlideTabView> slide = std::make_shared<SlideTabView>();
  // Tab indices in the order their pages were made; an index appears again when its page was
  // dropped and remade.
  std::vector<int> made;
  // Tab indices in the order of selection, going back to a kept page included.
  std::vector<int> selected;
  std::map<int, std::weak_ptr<Page>> live;
  std::shared_ptr<ViewController> current;

 protected:
  void viewDidLoad() override {
    setTitle(QStringLiteral("标签页"));
    auto* layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    addChildView(slide, view());  // into the layout: it follows the screen's size
  }

 private:
  int tabs_;
};

class SlideTabViewTest : public ::testing::Test {
 protected:
  std::shared_ptr<SlideScreen> showScreen(int tabs) {
    auto screen = std::make_shared<SlideScreen>(tabs);
    // The navigation controller is there so that a page can be asked for the screen's stack.
    window.setRootViewController(std::make_shared<NavigationController>(screen));
    window.makeKeyAndVisible();
    // Lets the window give the screen its size before build() measures the view.
    testsupport::ui::settle();
    screen->build();
    testsupport::ui::settle();
    return screen;
  }

  Window window;
};

// Reading counts as use. After six inserts the lookup of "0" leaves the order 1, 2, 3, 4, 5, 0, so
// the seventh page pushes out "1". keys() lists the least recent first, and setObject hands back
// what it dropped.
TEST(SlidePageCacheTest, KeepsSixDroppingTheLeastRecentlyUsed) {
  SlidePageCache cache(6);
  std::vector<std::shared_ptr<ViewController>> pages;
  for (int i = 0; i < 6; ++i) {
    pages.push_back(std::make_shared<ViewController>());
    EXPECT_TRUE(cache.setObject(pages.back(), std::to_string(i)).empty());
  }
  EXPECT_EQ(cache.objectForKey("0"), pages[0]);  // "0" is now the most recent
  const auto dropped = cache.setObject(std::make_shared<ViewController>(), "6");
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0], pages[1]);
  EXPECT_EQ(cache.keys(), (std::vector<std::string>{"2", "3", "4", "5", "0", "6"}));
  EXPECT_EQ(cache.objectForKey("1"), nullptr);
  EXPECT_EQ(cache.count(), 6u);
}

TEST_F(SlideTabViewTest, PagesAreMadeOnDemandKeptAndMadeAgainWhenDropped) {
  auto screen = showScreen(8);
  EXPECT_EQ(screen->made, std::vector<int>{0});
  for (int i = 1; i < 7; ++i) screen->slide->selectTab(i);  // 7 pages: tab 0 is dropped
  EXPECT_EQ(screen->made, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(screen->slide->pageCache()->keys(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  // A release left to the event loop gets its turn before expired() is read.
  testsupport::ui::settle();
  EXPECT_TRUE(screen->live[0].expired()) << "a dropped page is released";
  EXPECT_EQ(screen->slide->childViewControllers().size(), 6u);

  screen->slide->selectTab(3);  // kept: not made again
  EXPECT_EQ(screen->made.size(), 7u);
  // Selections now number nine and pages made eight, because tab 3 was selected again without a
  // new page.
  screen->slide->selectTab(0);  // dropped: made again, and the least recent (1) goes
  EXPECT_EQ(screen->made.back(), 0);
  EXPECT_EQ(screen->slide->cachedPage(1), nullptr);
  EXPECT_EQ(screen->selected, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 3, 0}));
  EXPECT_EQ(screen->current, screen->slide->cachedPage(0)) << "the page of the selected tab, by its decimal key";
  // Eight tabs have the indices 0 to 7, so 8 is the first beyond the end; the selection stays
  // where it was instead of being cleared.
  screen->slide->selectTab(8);  // out of range: nothing
  EXPECT_EQ(screen->slide->selectedIndex(), 0);
}

TEST_F(SlideTabViewTest, OnlyTheSelectedPageIsOnScreen) {
  auto screen = showScreen(3);
  // The cast holds because pageForTab makes no other class than Page.
  auto first = std::static_pointer_cast<Page>(screen->slide->cachedPage(0));
  // The one appearance comes from the selectTab(0) at the end of build().
  EXPECT_EQ(first->appeared, 1);
  screen->slide->selectTab(1);
  auto second = std::static_pointer_cast<Page>(screen->slide->cachedPage(1));
  EXPECT_EQ(first->disappeared, 1);
  EXPECT_EQ(second->appeared, 1);
  EXPECT_TRUE(second->view()->isVisible());
  EXPECT_FALSE(first->view()->isVisible());
  EXPECT_EQ(second->navigationController(), screen->navigationController()) << "pages reach the screen's stack";

  // A new cache and a new set-up drop the pages; no tab is selected.
  screen->slide->setPageCache(std::make_shared<SlidePageCache>(6));
  screen->slide->setup();
  // The local pointer keeps the page alive after its cache is gone, so its count can still be
  // read.
  EXPECT_EQ(second->disappeared, 1);
  EXPECT_EQ(screen->slide->selectedIndex(), -1);
  EXPECT_TRUE(screen->slide->childViewControllers().empty());
}

TEST_F(SlideTabViewTest, TapsKeysAndSwipesSelectTabs) {
  auto screen = showScreen(8);
  SlideTabBar* bar = screen->slide->tabBar();
  EXPECT_EQ(bar->geometry(), QRect(0, 0, screen->view()->width() - 35, 34));
  // The bar ends at 34 and the spacing set in build() adds 2.
  EXPECT_EQ(screen->slide->pageArea()->geometry().top(), 36) << "two points under the bar";
  const QRectF third = bar->itemRect(2);
  EXPECT_DOUBLE_EQ(third.width(), SlideTabItem::fitting(QStringLiteral("行业研究")).width);
  // itemRect is in the bar's own coordinates, which clickAt expects. Index 2 is the third title,
  // "行业研究".
  clickAt(bar, third.center());
  EXPECT_EQ(screen->slide->selectedIndex(), 2);
  EXPECT_FALSE(bar->hasFocus()) << "a tap leaves no focus outline";
  bar->setFocus(Qt::TabFocusReason);
  // One step from the tapped tab, 2 to 3; End then goes to 7, the last of eight.
  pressKey(bar, Qt::Key_Right);
  EXPECT_EQ(screen->slide->selectedIndex(), 3);
  pressKey(bar, Qt::Key_End);
  EXPECT_EQ(screen->slide->selectedIndex(), 7);
  EXPECT_GT(bar->scrollOffset(), 0) << "the last tab is scrolled into view";
  // Item edges are fractional while the bar's width is whole, so half a point is allowed for
  // rounding.
  EXPECT_LE(bar->itemRect(7).right(), bar->width() + 0.5);
  // Swiping right brings in the page on the left, 7 to 6. The recognizers for other directions are
  // passed over.
  for (auto* swipe : screen->slide->pageArea()->findChildren<SwipeGestureRecognizer*>())
    if (swipe->direction() == SwipeGestureRecognizer::Right) swipe->simulateSwipe();
  EXPECT_EQ(screen->slide->selectedIndex(), 6);
  testsupport::ui::settle();
  EXPECT_FALSE(testsupport::saveScreenshot(window.widget(), "slide-tab-view.png").isNull());
}

TEST(SlideTabItemTest, ATabIsItsTitlesWidthPlusTen) {
  const auto item = SlideTabItem::fitting(QStringLiteral("公告解读"));
  const QFontMetricsF metrics(systemFont(14));
  EXPECT_DOUBLE_EQ(item.width, std::ceil(metrics.horizontalAdvance(QStringLiteral("公告解读"))) + 10);
  // Ten is the padding alone, so this fails if the font measures the title as nothing.
  EXPECT_GT(item.width, 10);
}

}  // namespace
