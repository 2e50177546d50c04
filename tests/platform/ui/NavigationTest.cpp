// Navigation stacks and tab bars: the bar's items, the tab bar hidden by a
// pushed screen, the tab delegate, and stack edits.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include "Probe.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

namespace {

using namespace platform::ui;
namespace ui = testsupport::ui;
using uitest::Log;
using Events = std::vector<std::string>;

// Keeps the caller's own reference to the screen, so a test can still compare it or read its state
// after a stack or tab bar has let it go.
std::shared_ptr<ViewController> titled(const QString& title) {
  auto c = std::make_shared<ViewController>();
  c->setTitle(title);
  return c;
}

// Widgets are looked up anew after each change instead of being kept in pointers, so the checks
// hold whether the bar reuses its labels and buttons or builds fresh ones.
TEST(NavigationBarTest, ShowsTitleBackAndItemsOfTheTopScreen) {
  Window window;
  auto root = titled(QStringLiteral("行情"));
  // The title is set on the root, yet it shows only once another screen lies above it: the back
  // button takes its text from the item of the screen it leads to.
  root->navigationItem().setBackButtonTitle(QStringLiteral("上一页"));
  auto nav = std::make_shared<NavigationController>(root);
  window.setRootViewController(nav);
  window.makeKeyAndVisible();

  auto* title = ui::find<QLabel>(window, "navigationTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "行情");
  EXPECT_EQ(ui::find(window, "backButton"), nullptr);  // nothing to go back to

  int refreshes = 0;
  auto detail = titled(QStringLiteral("详情"));
  // The action holds the counter by reference, so it must not run after this test body has ended.
  detail->navigationItem().setRightBarButtonItem({.title = QStringLiteral("刷新"), .action = [&] { ++refreshes; }});
  nav->pushViewController(detail, true);
  EXPECT_EQ(ui::find<QLabel>(window, "navigationTitle")->text(), "详情");
  auto* back = ui::find<QAbstractButton>(window, "backButton");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->text(), "上一页");  // the title the screen below asked for

  ASSERT_TRUE(ui::tap(window, "刷新"));
  EXPECT_EQ(refreshes, 1);

  // A title changed later shows at once.
  detail->setTitle(QStringLiteral("新标题"));
  EXPECT_EQ(ui::find<QLabel>(window, "navigationTitle")->text(), "新标题");

  // Left items replace the back button.
  detail->navigationItem().setLeftBarButtonItem({.title = QStringLiteral("关闭")});
  EXPECT_EQ(ui::find(window, "backButton"), nullptr);
  EXPECT_NE(ui::find(window, "关闭"), nullptr);
  // An empty list gives the back button its place again; without this step the tap on it below
  // would find nothing.
  detail->navigationItem().setLeftBarButtonItems({});

  ASSERT_TRUE(ui::tap(window, "backButton"));
  EXPECT_EQ(nav->topViewController(), root.get());
  EXPECT_EQ(ui::find<QLabel>(window, "navigationTitle")->text(), "行情");
}

TEST(NavigationBarTest, ASystemButtonInTheBarTakesTheBarsTint) {
  Window window;
  auto root = titled(QStringLiteral("委托查询"));
  auto nav = std::make_shared<NavigationController>(root);
  window.setRootViewController(nav);
  window.makeKeyAndVisible();
  nav->navigationBar()->setBarTintColor(QColor(231, 47, 46));
  nav->navigationBar()->setTintColor(Qt::white);
  auto* filter = new Button(QStringLiteral("全部"), nullptr, Button::Type::System);
  auto* marked = new Button(QStringLiteral("刷新"), nullptr, Button::Type::System);
  // Set before the button joins the bar, so the test shows that joining does not overwrite a
  // colour that is already there.
  marked->setTitleColor(Qt::yellow);
  root->navigationItem().setRightBarButtonItems({{.customView = filter}, {.customView = marked}});
  EXPECT_EQ(filter->titleColor(), QColor(Qt::white)) << "no blue title on the red bar";
  EXPECT_EQ(marked->titleColor(), QColor(Qt::yellow)) << "a colour of its own stays";
  // A button made lower than the bar sits on the bar's middle line, as the title does.
  auto* edit = new Button(QStringLiteral("编辑"), nullptr, Button::Type::Custom);
  // The fixed size keeps the bar from stretching the button to its own height, which would centre
  // it trivially.
  edit->setFixedSize(30, 30);
  root->navigationItem().setLeftBarButtonItem({.customView = edit});
  auto* title = ui::find<QLabel>(window, "navigationTitle");
  ASSERT_NE(title, nullptr);
  // QRectF keeps the half points that QRect::center() rounds away: a 30-point box at 0 has its
  // centre at 15, not 14. The tolerance of 1 allows for whole-pixel placing: in a room 45 high the
  // button starts at 7 or 8, so its centre is 22 or 23 against 22.5.
  EXPECT_NEAR(QRectF(edit->geometry()).center().y(), QRectF(title->geometry()).center().y(), 1);
}

TEST(NavigationBarTest, TitleViewIsOwnedByItsItem) {
  Window window;
  auto root = titled("root");
  auto nav = std::make_shared<NavigationController>(root);
  window.setRootViewController(nav);
  window.makeKeyAndVisible();

  // QPointer turns null when the label is destroyed, which lets the test tell a title view that is
  // merely off the bar from one that is gone.
  QPointer<QLabel> custom = new QLabel(QStringLiteral("自定义标题"));
  custom->setObjectName("customTitle");
  root->navigationItem().setTitleView(custom);
  EXPECT_NE(ui::find(window, "customTitle"), nullptr);

  // While another screen is on top the title view waits off the bar, alive.
  nav->pushViewController(titled("second"), false);
  EXPECT_EQ(ui::find(window, "customTitle"), nullptr);
  ASSERT_FALSE(custom.isNull());
  nav->popViewController(false);
  EXPECT_NE(ui::find(window, "customTitle"), nullptr);

  // Clearing the title view must delete the label at once: the check follows with no turn of the
  // event loop, so a deferred delete would fail it.
  root->navigationItem().setTitleView(nullptr);
  EXPECT_TRUE(custom.isNull());
}

TEST(NavigationStack, PushedScreenHidesTheTabBarUntilPoppedBelowIt) {
  Window window;
  // The stack goes into the first tab, which is the one selected at the start, so its pushes act
  // on the visible tab bar.
  auto nav = std::make_shared<NavigationController>(titled("root"));
  auto tab = std::make_shared<TabBarController>();
  tab->setViewControllers({nav, titled("other")});
  window.setRootViewController(tab);
  window.makeKeyAndVisible();
  ASSERT_FALSE(tab->isTabBarHidden());

  auto hiding = titled("hides");
  hiding->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(hiding, true);
  EXPECT_TRUE(tab->isTabBarHidden());
  nav->pushViewController(titled("above"), true);  // stays hidden above it
  EXPECT_TRUE(tab->isTabBarHidden());
  nav->popViewController(true);
  // The stack is now root and "hides". The flagged screen is on top again, so the bar stays away;
  // only the next pop, which removes that screen, brings it back.
  EXPECT_TRUE(tab->isTabBarHidden());
  nav->popViewController(true);
  EXPECT_FALSE(tab->isTabBarHidden());

  // The root's own flag does not hide the bar.
  auto flaggedRoot = titled("flagged root");
  flaggedRoot->setHidesBottomBarWhenPushed(true);
  // Replaces the whole stack, so the flagged screen lands at the bottom without ever being pushed
  // over another one.
  nav->setViewControllers({flaggedRoot});
  EXPECT_FALSE(tab->isTabBarHidden());
}

// A root that asks for a choice on its first load pushes the chooser from
// its viewDidLoad: the chooser alone fills the area, and the root comes back
// whole when it is popped.
class PushingRoot : public ViewController {
 public:
  // Held as a member so that the test can reach the chooser before the push and after the pop.
  std::shared_ptr<ViewController> chooser = titled("chooser");

 protected:
  // Runs while the navigation controller is still bringing up the root's view, so the push arrives
  // in the middle of showing another screen. The root must already be on the stack here, or
  // navigationController() would have nothing to return.
  void viewDidLoad() override {
    chooser->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(chooser, true);
  }
};

TEST(NavigationStack, AScreenPushedWhileTheRootFirstLoadsIsTheOnlyOneShown) {
  Window window;
  auto root = std::make_shared<PushingRoot>();
  auto nav = std::make_shared<NavigationController>(root);
  auto tab = std::make_shared<TabBarController>();
  // The stack sits in the second tab so that its root is not loaded with the window; the tap on
  // tab 1 triggers the first load, and with it the nested push.
  tab->setViewControllers({titled("first"), nav});
  window.setRootViewController(tab);
  window.makeKeyAndVisible();
  tab->tapTab(1);
  ui::settle();
  ASSERT_EQ(nav->topViewController(), root->chooser.get());
  EXPECT_TRUE(tab->isTabBarHidden());
  QWidget* chooser = root->chooser->view();
  EXPECT_TRUE(chooser->isVisible());
  // The window is 667 high and the top bar takes 64, which leaves 603. The tab bar's 49 are not
  // taken off while it is hidden; after the pop they are, and the root gets 554.
  EXPECT_EQ(chooser->height(), 667 - 64) << "the whole area under the bar";
  // Asks for the view only if it is loaded, so the check does not load it itself. A root with no
  // view yet passes as well as one whose view is hidden.
  EXPECT_FALSE(root->viewIfLoaded() && root->viewIfLoaded()->isVisible());

  nav->popViewController(false);
  ui::settle();
  EXPECT_FALSE(tab->isTabBarHidden());
  EXPECT_TRUE(root->view()->isVisible());
  EXPECT_EQ(root->view()->height(), 667 - 64 - 49);
}

// Esc and Alt+Left: close what the screen opened, then go back as the back
// button does, then close a presented screen; an alert answers them as its
// Esc: its cancel action, or it stays.
class EscapingScreen : public ViewController {
 public:
  bool menuOpen = false;
  // True means the key is used up and nothing else happens; false passes it on to the normal way
  // back. Clearing the flag makes the next press fall through.
  bool handleBackKey() override {
    if (!menuOpen) return false;
    menuOpen = false;
    return true;
  }
};

// One window goes through the cases in turn, and each case must leave the stack or the presented
// screens as the next one expects them.
TEST(NavigationStack, EscAndAltLeftGoBack) {
  Window window;
  auto nav = std::make_shared<NavigationController>(titled("root"));
  window.setRootViewController(nav);
  window.makeKeyAndVisible();
  auto pushed = std::make_shared<EscapingScreen>();
  nav->pushViewController(pushed, false);
  pushed->menuOpen = true;
  ui::pressKey(window, Qt::Key_Escape);
  EXPECT_FALSE(pushed->menuOpen) << "the screen's own menu closes first";
  EXPECT_EQ(nav->topViewController(), pushed.get());
  // The menu flag is now false, so the screen declines the key and the stack pops from two screens
  // to one.
  ui::pressKey(window, Qt::Key_Escape);
  EXPECT_EQ(nav->viewControllers().size(), 1u) << "then back";

  // A screen with its own back item goes back through it.
  auto custom = titled("custom");
  int backs = 0;
  // The action has to pop the screen itself, since a left item stands in for the back button. The
  // counter shows that the key went through this action and not straight to the stack.
  custom->navigationItem().setLeftBarButtonItem({.title = QStringLiteral("返回"), .action = [&] {
                                                   ++backs;
                                                   nav->popViewController(false);
                                                 }});
  nav->pushViewController(custom, false);
  // An event on the stack is right for sendEvent, which delivers it before returning and does not
  // take ownership; postEvent would delete it later.
  QKeyEvent altLeft(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
  QApplication::sendEvent(window.widget(), &altLeft);
  ui::settle();
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(nav->viewControllers().size(), 1u);

  // A presented screen closes; an alert over it answers Esc by itself.
  auto sheet = titled("sheet");
  nav->presentViewController(sheet, false);
  auto alert = AlertController::alertControllerWithTitle(QStringLiteral("提示"), QStringLiteral("确定吗"));
  alert->addAction(QStringLiteral("一"), platform::ui::AlertActionStyle::Default);
  alert->addAction(QStringLiteral("二"), platform::ui::AlertActionStyle::Default);
  sheet->presentViewController(alert, false);
  ui::settle();
  EXPECT_FALSE(window.goBack()) << "no cancel action: the alert stays";
  EXPECT_EQ(ui::topAlert(window), alert.get());
  // The alert has to go before the next one can be presented from the same sheet. A plain action
  // without a handler closes it and leaves the sheet open.
  ASSERT_TRUE(ui::tapAlertAction(window, QStringLiteral("一")));

  // With a cancel action, Alt+Left runs it as Esc does.
  int cancelled = 0;
  auto asking = AlertController::alertControllerWithTitle(QStringLiteral("提示"), QStringLiteral("转出吗"));
  asking->addAction(QStringLiteral("确定"), platform::ui::AlertActionStyle::Default);
  asking->addAction(QStringLiteral("取消"), platform::ui::AlertActionStyle::Cancel, [&] { ++cancelled; });
  sheet->presentViewController(asking, false);
  ui::settle();
  QKeyEvent altLeftOnAlert(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
  QApplication::sendEvent(window.widget(), &altLeftOnAlert);
  ui::settle();
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(ui::topAlert(window), nullptr);

  // Only the sheet is left over the stack, so this press closes it.
  ui::pressKey(window, Qt::Key_Escape);
  EXPECT_EQ(nav->presentedViewController(), nullptr);
}

// The stack runs a, then a b c d, then a b, then c a, then c. The local pointers keep removed
// screens alive, so their parent can be checked after they have left.
TEST(NavigationStack, PopsAndEditsReturnWhatLeft) {
  auto a = titled("a"), b = titled("b"), c = titled("c"), d = titled("d");
  auto navPtr = std::make_shared<NavigationController>(a);
  NavigationController& nav = *navPtr;
  EXPECT_EQ(nav.popViewController(false), nullptr);  // the root stays
  nav.pushViewController(b, false);
  nav.pushViewController(c, false);
  nav.pushViewController(d, false);
  nav.pushViewController(c, false);  // already on the stack: ignored
  ASSERT_EQ(nav.viewControllers().size(), 4u);

  // The removed screens come back in stack order, from the bottom up: c before d, although d was
  // on top.
  auto popped = nav.popToViewController(b.get(), false);
  ASSERT_EQ(popped.size(), 2u);
  EXPECT_EQ(popped[0], c);
  EXPECT_EQ(popped[1], d);
  EXPECT_EQ(nav.topViewController(), b.get());
  EXPECT_EQ(c->parentViewController(), nullptr);
  EXPECT_TRUE(nav.popToViewController(d.get(), false).empty());  // not on the stack

  // Puts back c, which was popped before, moves a from the bottom to the top and drops b, all in
  // one edit. A screen left out of the new list loses its parent.
  nav.setViewControllers({c, a});
  EXPECT_EQ(nav.viewControllers(), (std::vector<std::shared_ptr<ViewController>>{c, a}));
  EXPECT_EQ(b->parentViewController(), nullptr);
  EXPECT_EQ(nav.popToRootViewController(false).size(), 1u);
  EXPECT_EQ(nav.topViewController(), c.get());
  ui::settle();
}

// Writes to the same log as the probe screens, so one list shows how the delegate's calls and the
// screens' own events interleave.
struct TabRecordingDelegate : TabBarControllerDelegate {
  std::shared_ptr<Log> log;
  // No tab has index -1, so by default nothing is refused.
  int veto = -1;
  bool shouldSelectViewController(TabBarController& tabBar, ViewController& controller) override {
    const auto& tabs = tabBar.viewControllers();
    // Finds the tab by the controller's address, because the selected index still names the old
    // tab while the question is being asked.
    const int index = int(std::find_if(tabs.begin(), tabs.end(), [&](auto& t) { return t.get() == &controller; }) -
                          tabs.begin());
    log->add("should " + std::to_string(index));
    return index != veto;
  }
  // Reads the index from the tab bar itself, so "did 1" in the log also proves that the selection
  // had changed before this call.
  void didSelectViewController(TabBarController& tabBar, ViewController&) override {
    log->add("did " + std::to_string(tabBar.selectedIndex()));
  }
};

TEST(TabBar, UserTapsAskTheDelegateCodeSelectionDoesNot) {
  auto log = std::make_shared<Log>();
  Window window;
  auto tab = std::make_shared<TabBarController>();
  TabRecordingDelegate delegate;
  delegate.log = log;
  delegate.veto = 2;
  tab->setDelegate(&delegate);
  tab->setViewControllers({uitest::probe("A", log), uitest::probe("B", log), uitest::probe("C", log)});
  window.setRootViewController(tab);
  window.makeKeyAndVisible();
  // Drops the events of the first showing, so that the expected lists start at the tap.
  log->clear();

  ASSERT_TRUE(ui::tap(window, "tab1"));
  // The delegate is asked before B is even loaded, and told only after both screens have finished
  // changing places.
  EXPECT_EQ(log->events, (Events{"should 1", "B.load", "A.willDisappear", "B.willAppear", "A.didDisappear",
                                 "B.didAppear", "did 1"}));
  log->clear();
  ASSERT_TRUE(ui::tap(window, "tab2"));  // vetoed
  // A refusal stops everything that would follow: C is not loaded, and B gets no disappear event.
  EXPECT_EQ(log->events, (Events{"should 2"}));
  EXPECT_EQ(tab->selectedIndex(), 1);
  log->clear();
  tab->setSelectedIndex(0);
  // No "should" or "did" entry, as code made the change, and no "A.load", since A was loaded when
  // the window first showed.
  EXPECT_EQ(log->events, (Events{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
  tab->setSelectedIndex(7);  // out of range: ignored
  EXPECT_EQ(tab->selectedIndex(), 0);
}

TEST(TabBar, ItemsShowTitlesAndTagsAndFollowChanges) {
  Window window;
  auto tab = std::make_shared<TabBarController>();
  auto first = titled("first");
  first->setTabBarItem({.title = QStringLiteral("首页"), .tag = 0});
  auto second = titled("second");
  second->setTabBarItem({.title = QStringLiteral("行情"), .tag = 1});
  tab->setViewControllers({first, second});
  window.setRootViewController(tab);
  window.makeKeyAndVisible();

  auto* button = ui::find<QAbstractButton>(window, "tab1");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "行情");
  EXPECT_EQ(button->property("tag").toInt(), 1);
  // The tag changes from 1 to 2 but the button is still found as "tab1": that name follows the
  // position in the bar, not the tag.
  second->setTabBarItem({.title = QStringLiteral("自选"), .tag = 2});
  EXPECT_EQ(ui::find<QAbstractButton>(window, "tab1")->text(), "自选");
  EXPECT_NE(ui::find(window, "首页"), nullptr);
}

// The tab is already selected, so the tap changes no selection and only unwinds the stack inside
// it.
TEST(TabBar, TappingTheSelectedNavigationTabReturnsToItsRoot) {
  Window window;
  auto root = titled("root");
  auto nav = std::make_shared<NavigationController>(root);
  auto tab = std::make_shared<TabBarController>();
  tab->setViewControllers({nav});
  window.setRootViewController(tab);
  window.makeKeyAndVisible();
  nav->pushViewController(titled("pushed"), false);
  tab->tapTab(0);
  EXPECT_EQ(nav->topViewController(), root.get());
}

TEST(TabBar, ReplacingTheListKeepsTheSelectedScreen) {
  auto a = titled("a"), b = titled("b"), c = titled("c");
  auto tabPtr = std::make_shared<TabBarController>();
  TabBarController& tab = *tabPtr;
  tab.setViewControllers({a, b, c});
  tab.setSelectedIndex(2);
  // The selection follows the screen and not the number: c was at index 2, which the new list of
  // two does not have, and is now at 0.
  tab.setViewControllers({c, a});  // c moved: still selected
  EXPECT_EQ(tab.selectedViewController(), c.get());
  EXPECT_EQ(tab.selectedIndex(), 0);
  EXPECT_EQ(b->parentViewController(), nullptr);
  // Removing a screen from its parent also takes it off the tab bar's list. Here an unselected one
  // goes, so c stays selected.
  a->removeFromParentViewController();
  EXPECT_EQ(tab.selectedViewController(), c.get());
  // The last screen leaves, and the empty bar reports index -1 and a null controller instead of
  // keeping the old selection.
  c->removeFromParentViewController();
  EXPECT_EQ(tab.selectedIndex(), -1);
  EXPECT_EQ(tab.selectedViewController(), nullptr);
  ui::settle();
}

}  // namespace
