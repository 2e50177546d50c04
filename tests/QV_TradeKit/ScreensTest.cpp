// The kit's screens and list helpers on a module of the test's own: the base
// screen (title, busy lock, no-data view, keyboard lift), the segmented
// container's arithmetic, the drop-down list, the refresh rule, unfolded
// rows and date ranges.
#include <gtest/gtest.h>

#include <QCalendarWidget>

#include <QDate>
#include <QPointer>
#include <memory>
#include <thread>

#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"
#include "QV_TradeKit/Screens/TradeKit_DropDownView.h"
#include "QV_TradeKit/Screens/TradeKit_ListHelpers.h"
#include "QV_TradeKit/Screens/TradeKit_MainViewController.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "support/Artifacts.h"
#include "support/UiTest.h"

namespace {

namespace ui = testsupport::ui;

// Drives the kit's screens and list helpers with real widgets in a test window, next to plain
// checks of their arithmetic. The module built here stands in for an app module: it supplies the
// bundle, the no-data image, a fixed trader session and a commodity name lookup. KitScreen puts a
// field and a button on the base screen, and the fixture shows it in a window before each of its
// tests. The remaining tests build what they need themselves. Keyboard and storyboard registry are
// shared by the process, so whoever changes them has to put them back.
TradeKit_ScreenModule kitScreensModule() {
  return {"QV_QuoteBundle.bundle", "quote_no_data",
          [] { return TradeKit_TraderSession{"7", "M1", "测试市场", "T1", 4242, "http://x/fake"}; },
          [](const std::string& id) { return id == "C1" ? std::string("白银") : id; }};
}

// Gives the base screen something to tap and something to type in, and makes both reachable from
// the tests.
class KitScreen : public TradeKit_BaseViewController {
 public:
  KitScreen() : TradeKit_BaseViewController(kitScreensModule()) {}
  // Null until viewDidLoad has run. The widgets belong to the view they are created on, so these
  // pointers must not be deleted or used after that view is gone.
  platform::ui::TextField* field = nullptr;
  platform::ui::Button* button = nullptr;
  // Counts the clicks that really reached the button, which is how the busy lock is observed.
  int taps = 0;

 protected:
  void viewDidLoad() override {
    // The base class sets up its own part first; the title and the controls are added on top of
    // it.
    TradeKit_BaseViewController::viewDidLoad();
    setLogoTitle();
    field = new platform::ui::TextField(view());
    field->setGeometry(20, 100, 200, 30);
    button = new platform::ui::Button(view());
    button->setTitle("下单");
    button->setGeometry(20, 150, 100, 40);
    QObject::connect(button, &platform::ui::Button::clicked, this, [this] { ++taps; });
  }
};

class KitScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window has to show the screen and the event loop has to settle before a test may use
    // field and button or rely on geometry.
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    ui::settle();
  }
  // The keyboard is a single instance for the process, so a test that stops halfway would
  // otherwise leave it up for the next one.
  void TearDown() override { platform::ui::Keyboard::instance().hide(); }
  // Declared before the window and therefore destroyed after it: the controller is still alive
  // while the window comes down.
  std::shared_ptr<KitScreen> screen = std::make_shared<KitScreen>();
  platform::ui::Window window;
};

TEST_F(KitScreensTest, TitleCommodityNamesBusyLockAndNoDataView) {
  // Both logo texts come from the session that the module's lambda returns.
  EXPECT_EQ(screen->logoMarketText(), "测试市场");
  EXPECT_EQ(screen->logoTraderText(), "T1");
  screen->setLogoTitle(QString("成交查询"));
  EXPECT_EQ(screen->title(), "成交查询");
  // The name comes from the module's lookup, which knows only C1 and hands any other id back
  // unchanged.
  EXPECT_EQ(screen->getCommodityNameWithCommodityID("C1"), "白银");
  EXPECT_EQ(screen->getCommodityNameWithCommodityID("C9"), "C9");
  EXPECT_EQ(screen->getCommodityNameWithCommodityID(""), "");

  screen->hideActivityIndicatorView();  // never shown: nothing
  EXPECT_FALSE(screen->isActivityIndicatorShown());
  screen->showActivityIndicatorView();
  // The result of click() alone would not prove the lock, as a click may be delivered without the
  // button reacting. The tap count settles it, and the same click must count once the indicator is
  // hidden.
  EXPECT_FALSE(ui::click(window, screen->button) && screen->taps > 0) << "touches are blocked while busy";
  EXPECT_EQ(screen->taps, 0);
  screen->hideActivityIndicatorView();
  EXPECT_TRUE(ui::click(window, screen->button));
  EXPECT_EQ(screen->taps, 1);

  QWidget* empty = screen->headerView();
  ASSERT_NE(empty, nullptr);
  // The no-data view exists from the start but stays hidden until a list turns out empty. It lets
  // mouse events through, so what lies beneath it can still be used.
  EXPECT_FALSE(empty->isVisible());
  EXPECT_TRUE(empty->testAttribute(Qt::WA_TransparentForMouseEvents));
  empty->show();
  ui::settle();
  // Once shown, it has to cover the screen's whole view.
  EXPECT_EQ(empty->geometry(), screen->view()->rect());
  testsupport::saveScreenshot(window.widget(), "no-data");
}

TEST_F(KitScreensTest, KeyboardLiftKeepsTheRememberedField32PointsAbove) {
  QWidget* root = window.rootViewController()->view();
  // Shown once just to learn where its top edge lies, then hidden again so that the first case
  // starts from rest.
  platform::ui::Keyboard::instance().show();
  const int keyboardTop = platform::ui::Keyboard::instance().frame().top();
  platform::ui::Keyboard::instance().hide();
  // The field is placed in the screen's own coordinates but the keyboard's top is compared in the
  // root's, so this offset is taken off below.
  const int viewTop = screen->view()->mapTo(root, QPoint(0, 0)).y();
  struct Case {
    const char* what;
    int gapAboveKeyboard;  // field top to keyboard top; negative: covered
    bool remembered;
    int expectedRootTop;
  };
  // The field needs 32 points of air above the keyboard. With 20 it is 12 short and the root moves
  // to -12; covered by 50 it needs 50 + 32 = 82. The last case has to follow the others: they
  // remembered the field, and it shows that nothing of this survives the recovery.
  const Case cases[] = {
      {"40 above: stays", 40, true, 0},
      {"20 above: up 12", 20, true, -12},
      {"covered: 32 above", -50, true, -82},
      {"nothing remembered: stays", -50, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen->field->move(20, keyboardTop - c.gapAboveKeyboard - viewTop);
    // The field must be remembered before the keyboard shows, as the lift happens while it comes
    // up.
    if (c.remembered) screen->adaptKeyboardHeightByTextField(screen->field);
    platform::ui::Keyboard::instance().show();
    EXPECT_EQ(root->y(), c.expectedRootTop);
    platform::ui::Keyboard::instance().hide();
    // Hiding the keyboard and recovering the frame must bring the root back to 0, or the next case
    // would start from a shifted view.
    screen->recoverViewFrame();
    EXPECT_EQ(root->y(), 0);
  }
  // The keyboard bar's done button puts the screen back too.
  screen->addToolbarToKeyboard();
  ASSERT_NE(screen->keyboardBar(), nullptr);
  EXPECT_EQ(screen->field->inputAccessoryView(), screen->keyboardBar());
}

TEST(KitContainerGeometry, UnderlineAndSeparators) {
  const TradeKit_SegmentGeometry five{375, 5};
  // Five tabs on 375 points are 75 wide each. A 35-point line is centred at (75 - 35) / 2 = 20,
  // and for tab 3 at 3 × 75 + 20 = 245.
  EXPECT_EQ(five.underline(0, 35), QRectF(20, 37, 35, 2));
  EXPECT_EQ(five.underline(3, 35), QRectF(245, 37, 35, 2));
  const auto lines = five.separators();
  // Four lines stand between the five tabs, each on the last point of its tab (75 - 1 = 74, 300 -
  // 1 = 299), and the bottom line comes last. Without tabs only the bottom line is left.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], QRectF(74, 8, 1, 23));
  EXPECT_EQ(lines[3], QRectF(299, 8, 1, 23));
  EXPECT_EQ(lines[4], QRectF(0, 39, 375, 1)) << "the bottom line";
  const TradeKit_SegmentGeometry none{375, 0};
  EXPECT_EQ(none.separators().size(), 1u);
}

// Three tabs, the last never shown: every child's view lies in the
// container's, only the shown one visible, also after the user moved on; so
// when the widgets go before the controllers (at the end of the process the
// controllers may be released after the application object, when they can
// no longer delete widgets), every tab's view goes with them and none is
// left behind. A child held elsewhere keeps its view when the container goes.
TEST(KitContainer, EveryChildsViewGoesWithTheContainersWidgets) {
  const char* board = "KitContainerTest";
  // The container creates its tabs by board and identifier, so the screens must be registered
  // before make() is called. The registry outlives the test, hence the unregister at the end.
  for (const char* identifier : {"tab0", "tab1", "tab2"})
    platform::ui::Storyboard::registerScreen(board, identifier,
                                             [] { return std::make_shared<platform::ui::ViewController>(); });
  const auto make = [&] {
    return std::make_shared<TradeKit_MainViewController>(kitScreensModule(), board,
                                                         std::vector<std::string>{"一", "二", "三"},
                                                         std::vector<std::string>{"tab0", "tab1", "tab2"});
  };
  platform::ui::Window window;
  auto main = make();
  window.setRootViewController(main);
  window.makeKeyAndVisible();
  ui::settle();
  // A QPointer turns null when its widget is deleted, which makes the deletions below visible.
  // That the third tab has a view at all shows that the container loads its children's views up
  // front.
  QPointer<QWidget> first = main->VCArray()[0]->viewIfLoaded();
  QPointer<QWidget> never = main->VCArray()[2]->viewIfLoaded();
  ASSERT_TRUE(first && never);
  EXPECT_TRUE(main->view()->isAncestorOf(never));
  EXPECT_FALSE(never->isVisible());
  main->segmentDidChange(1);
  ui::settle();
  EXPECT_TRUE(main->view()->isAncestorOf(first)) << "the tab left";
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(main->VCArray()[1]->viewIfLoaded()->isVisible());

  // The widgets first, the controllers after.
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());
  ui::settle();
  // Deletes the container's view while main still holds its controllers, so the later reset() must
  // cope with views that are already gone.
  delete main->viewIfLoaded();
  EXPECT_FALSE(first);
  EXPECT_FALSE(never) << "a tab never shown goes with the container's widgets";
  main.reset();

  // The second round reverses the order: the controllers go first, while held keeps the third
  // tab's controller alive. Its view has to be taken out of the container's view before that one
  // is deleted, so it ends without a parent.
  main = make();
  main->loadViewIfNeeded();
  const auto held = main->VCArray()[2];
  never = held->viewIfLoaded();
  main.reset();
  ui::settle();
  ASSERT_TRUE(never) << "its controller lives on";
  EXPECT_EQ(never->parentWidget(), nullptr);
  EXPECT_EQ(held->viewIfLoaded(), never.data());
  platform::ui::Storyboard::unregister(board);
}

TEST(KitDropDown, HeightRowsAndTaps) {
  EXPECT_EQ(TradeKit_DropDownView::listHeight(3, 667), 110);
  // Forty options would need 1220, so half the screen applies, and the half point is kept rather
  // than rounded.
  EXPECT_EQ(TradeKit_DropDownView::listHeight(40, 667), 333.5);
  EXPECT_EQ(TradeKit_DropDownView::listHeight(3, 200), 100) << "half a small screen";

  platform::ui::Window window;
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());
  window.makeKeyAndVisible();
  QWidget* root = window.rootViewController()->view();
  // The list starts at x = 200, so the later tap at x = 30 falls outside it whatever height the
  // screen gives.
  const QRectF frame(200, 60, 150, TradeKit_DropDownView::listHeight(3, platform::ui::Screen::height()));
  // The root view owns the list as its parent, so the test does not delete it.
  auto* dropDown = new TradeKit_DropDownView(frame, {"全部", " 买 入 ", "卖出"}, root);
  int chosen = -1;
  dropDown->setOnSelectRow([&](int row) { chosen = row; });
  dropDown->show();
  dropDown->raise();
  ui::settle();
  testsupport::saveScreenshot(window.widget(), "drop-down");
  // The option was handed over as " 买 入 " and is found here without its spaces. Rows count from 0,
  // so it reports 1.
  ASSERT_TRUE(ui::click(window, "买入")) << ui::visibleTexts(window).join("|").toStdString();
  EXPECT_EQ(chosen, 1);
  EXPECT_TRUE(dropDown->isVisible()) << "choosing leaves the list on show";
  ASSERT_TRUE(ui::clickAt(window, QPoint(30, 400)));
  EXPECT_FALSE(dropDown->isVisible()) << "a tap outside the list hides it";
}

TEST(KitRefreshRule, ReloadsAfter21WholeSecondsOrAFlag) {
  auto clock = std::make_shared<platform::ManualClock>();
  TradeKit_RefreshRule rule(clock);
  EXPECT_FALSE(rule.shouldReloadOnAppear()) << "first appearance: the list loads itself";
  rule.didDisappear();
  // Only whole seconds count: 20.9 s is 20 and stays below the 21 needed. Each didDisappear()
  // starts the measurement again, so the 21 s below are not added to these.
  clock->advance(std::chrono::milliseconds(20900));
  EXPECT_FALSE(rule.shouldReloadOnAppear()) << "20.9 s";
  rule.didDisappear();
  clock->advance(std::chrono::seconds(21));
  EXPECT_TRUE(rule.shouldReloadOnAppear()) << "21 s";
  rule.didDisappear();
  std::thread poll([&] { rule.setRefreshFlag(); });
  // Joined before the check, so the flag is certain to be set when the list appears.
  poll.join();
  EXPECT_TRUE(rule.shouldReloadOnAppear()) << "a flag set off the main thread";
  EXPECT_FALSE(rule.refreshFlag()) << "appearing clears it";
  rule.didDisappear();
  // No time has passed and the flag was used up by the last appearance, so nothing asks for a
  // reload.
  EXPECT_FALSE(rule.shouldReloadOnAppear());
}

TEST(KitExpandableRows, AtMostOneRecordLong) {
  TradeKit_ExpandableRows rows;
  using Reload = TradeKit_ExpandableRows::Reload;
  // Row means that one row is enough to redraw. Opening 5 while 2 is long changes two rows and
  // needs the whole table; tapping 5 again folds it and leaves kFoldedBack as the selection.
  EXPECT_EQ(rows.toggle(2), Reload::Row);
  EXPECT_TRUE(rows.isLong(2));
  EXPECT_EQ(rows.toggle(5), Reload::Table) << "another was long: it folds";
  EXPECT_FALSE(rows.isLong(2));
  EXPECT_EQ(rows.toggle(5), Reload::Row);
  EXPECT_EQ(rows.selectIndexSection(), TradeKit_ExpandableRows::kFoldedBack);
  EXPECT_EQ(rows.toggle(1), Reload::Row) << "none was long after a fold-back";
}

TEST(KitDateRange, OneDatePickerAndTheOrderCheck) {
  struct Case {
    const char* start;
    const char* end;
    bool ordered;
  };
  // The same day at both ends is in order. An empty start or one written with slashes counts as
  // not ordered.
  const Case cases[] = {
      {"2026-12-01", "2026-12-14", true}, {"2026-12-14", "2026-12-14", true}, {"2026-12-15", "2026-12-14", false},
      {"", "2026-12-14", false},          {"2026/12/01", "2026-12-14", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TradeKit_DateRange::isOrdered(c.start, c.end), c.ordered) << c.start << " " << c.end;

  // Declared before its two fields, so they are destroyed first; the other way round the host
  // would delete children that live on the stack.
  QWidget host;
  platform::ui::TextField start(&host);
  platform::ui::TextField end(&host);
  // The last argument acts as today: it fills both fields and is the latest day the picker
  // accepts.
  TradeKit_DateRange range(start, end, QDate(2026, 12, 14));
  EXPECT_EQ(range.startText(), "2026-12-14");
  EXPECT_EQ(range.endText(), "2026-12-14");
  EXPECT_EQ(start.inputView(), static_cast<QWidget*>(range.picker()));
  EXPECT_EQ(end.inputView(), static_cast<QWidget*>(range.picker())) << "one picker serves both fields";
  EXPECT_TRUE(range.isOrdered());
  // No day after today, in the application's language.
  platform::ui::DatePicker* picker = range.picker();
  ASSERT_NE(picker, nullptr);
  // The 20th lies after the 14th given as today, so the picker falls back to the 14th.
  picker->chooseDate(QDateTime(QDate(2026, 12, 20), QTime(0, 0)));
  EXPECT_EQ(picker->date().date(), QDate(2026, 12, 14));
  auto* calendar = picker->findChild<QCalendarWidget*>();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->maximumDate(), QDate(2026, 12, 14));
  EXPECT_EQ(calendar->locale().language(), QLocale::Chinese);
}

}  // namespace
