// Screen geometry, orientation and the keyboard-avoidance arithmetic.

#include <gtest/gtest.h>


#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"

namespace {

using namespace platform::ui;

// The lift is fieldTop - keyboardTop + margin, cut to a whole number and held at zero or above. A
// field 30 points behind the keyboard with margin 64 gives 30 + 64 = 94.
TEST(KeyboardArithmetic, LiftOffsetTable) {
  struct Case {
    double fieldTop, keyboardTop, margin;
    int lift;
  };
  // The default height is 216, so the keyboard's top edge lies at 667 - 216 = 451.
  const double k = keyboard::top(667, keyboard::kDefaultHeight);  // 451
  const Case cases[] = {
      {k - 200, k, 64, 0},      // 200 points above the keyboard: -136, nothing moves
      {k - 10, k, 64, 54},      // 10 points above: lifted by 54
      {k - 64, k, 64, 0},       // exactly the margin: 0
      {k - 63, k, 64, 1},       // one point short: the smallest lift
      {k - 63.5, k, 64, 0},     // 0.5 is cut to 0
      {k - 62.2, k, 64, 1},     // 1.8 is cut to 1
      {k + 30, k, 64, 94},      // behind the keyboard
      {300, 451, 192, 41},      // the order cell's margin: 300 - 451 + 32 + 160
      {259, 451, 192, 0},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fieldTop << " " << c.keyboardTop << " " << c.margin);
    EXPECT_EQ(keyboard::liftOffset(c.fieldTop, c.keyboardTop, c.margin), c.lift);
  }
  // Order screens scroll when a field lies lower than 60 points above the input view.
  EXPECT_TRUE(keyboard::liesBelow(400, keyboard::top(667, 216), 60));
  // The limit is 451 - 60 = 391 and the comparison is strict: 400 lies below it, 391 itself does
  // not.
  EXPECT_FALSE(keyboard::liesBelow(391, keyboard::top(667, 216), 60));
  EXPECT_FALSE(keyboard::liesBelow(390, keyboard::top(667, 216), 60));
}

class ScreenTest : public ::testing::Test {
 protected:
  // The size belongs to the whole program, so a test that left 320 by 480 behind would change the
  // windows of the next one. A default QSize brings back 375 by 667.
  void TearDown() override { Screen::setPortraitSize({}); }
};

TEST_F(ScreenTest, SizeIsPortraitPhoneUnlessSet) {
  EXPECT_EQ(Screen::bounds(), QRect(0, 0, 375, 667));
  for (const QSize size : {QSize(320, 480), QSize(320, 568)}) {
    Screen::setPortraitSize(size);
    EXPECT_EQ(Screen::width(), size.width());
    EXPECT_EQ(Screen::height(), size.height());
    Window window;  // a window made now takes the size
    EXPECT_EQ(window.widget()->size(), size);
  }
  Screen::setPortraitSize({});
  EXPECT_EQ(Screen::portraitSize(), QSize(375, 667));
}

// Turning the key window swaps the sides Screen reports: 375 by 667 becomes 667 by 375, and
// turning back restores them.
TEST_F(ScreenTest, OrientationFollowsTheKeyWindowsAspect) {
  Window window;
  window.makeKeyAndVisible();
  EXPECT_EQ(Screen::orientation(), Orientation::Portrait);
  window.setOrientation(Orientation::Landscape);
  EXPECT_EQ(Screen::orientation(), Orientation::Landscape);
  EXPECT_EQ(Screen::bounds(), QRect(0, 0, 667, 375));
  EXPECT_EQ(window.widget()->size(), QSize(667, 375));
  window.setOrientation(Orientation::Portrait);
  EXPECT_EQ(Screen::bounds(), QRect(0, 0, 375, 667));
}

TEST_F(ScreenTest, RootViewCanBeLiftedAndFollowsTheWindowSize) {
  Window window;
  auto root = std::make_shared<ViewController>();
  window.setRootViewController(root);
  window.makeKeyAndVisible();
  EXPECT_EQ(root->view()->geometry(), QRect(0, 0, 375, 667));
  // The view grows by what it is lifted: top at -54 and height 667 + 54 = 721 still end at 667, so
  // no gap opens at the bottom.
  root->view()->move(0, -54);  // out of the keyboard's way, its bottom edge staying on the window's
  EXPECT_EQ(root->view()->geometry(), QRect(0, -54, 375, 667 + 54));
  root->view()->move(0, 0);
  // Lifting must not cut the view's tie to the window: after the move back, a turn still resizes
  // it.
  window.setOrientation(Orientation::Landscape);
  EXPECT_EQ(root->view()->size(), QSize(667, 375));
}

// A root whose view fills itself with one colour and counts its paints.
class FilledRoot : public ViewController {
 public:
  explicit FilledRoot(QColor colour) : colour_(colour) {}
  // Raised by the view's paintEvent; public so that a test can tell a repaint from a frame that
  // was left alone.
  int paints = 0;

 protected:
  // Supplies its own widget in place of the default view, so the root's colour and paint count
  // come from the same paintEvent.
  void loadView() override {
    auto* view = new Painted(*this);
    setView(view);
  }

 private:
  class Painted : public QWidget {
   public:
    explicit Painted(FilledRoot& owner) : owner_(owner) {}

   protected:
    void paintEvent(QPaintEvent*) override {
      ++owner_.paints;
      QPainter(this).fillRect(rect(), owner_.colour_);
    }

   private:
    // A plain reference, so the root must outlive any painting of its view.
    FilledRoot& owner_;
  };
  QColor colour_;
};

// Reads what the screen shows. QWidget::grab would render the widget anew, raising the paint count
// and hiding what the window really displayed.
QImage shownFrame(const Window& window) {
  return QGuiApplication::primaryScreen()->grabWindow(window.widget()->winId()).toImage();
}

TEST_F(ScreenTest, BackingStoreWrittenAheadKeepsTheWindowHiddenAndTheFirstFrameItsRoots) {
  Window window;
  auto root = std::make_shared<FilledRoot>(QColor(200, 30, 40));
  window.setRootViewController(root);
  // Must come before the window is shown. The zero paint count below tells that this step does not
  // draw the root's view.
  window.prepareBackingStore();
  EXPECT_FALSE(window.widget()->isVisible());
  EXPECT_EQ(root->paints, 0);

  window.makeKeyAndVisible();
  // Showing a window only schedules its painting, so the event loop has to run before there is a
  // frame to read.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return root->paints > 0; }));
  const QImage frame = shownFrame(window);
  ASSERT_FALSE(frame.isNull());
  // One pixel in from the top left corner, the middle, and one pixel in from the bottom right
  // corner of 375 by 667, so a partly filled frame is caught.
  for (const QPoint at : {QPoint(1, 1), QPoint(187, 333), QPoint(373, 665)})
    EXPECT_EQ(frame.pixelColor(at), QColor(200, 30, 40)) << at.x() << "," << at.y();

  // Once shown, the window is left as it is.
  const int paints = root->paints;
  window.prepareBackingStore();
  // Gives a repaint time to arrive; without the wait the unchanged count would prove nothing.
  testsupport::pumpFor(std::chrono::milliseconds(20));
  EXPECT_EQ(shownFrame(window).pixelColor(187, 333), QColor(200, 30, 40));
  EXPECT_EQ(root->paints, paints);
}

TEST(KeyboardNotifications, ShowAndHideTellTheFrame) {
  Keyboard& keyboard = Keyboard::instance();
  QRect shown, hidden;
  int shows = 0;
  auto a = QObject::connect(&keyboard, &Keyboard::willShow, [&](QRect frame) {
    shown = frame;
    ++shows;
  });
  auto b = QObject::connect(&keyboard, &Keyboard::willHide, [&](QRect frame) { hidden = frame; });
  keyboard.show();
  EXPECT_TRUE(keyboard.isVisible());
  // Top edge 667 - 216 = 451, across the full width of 375.
  EXPECT_EQ(shown, QRect(0, 451, 375, 216));
  keyboard.hide();
  keyboard.hide();  // told once
  EXPECT_FALSE(keyboard.isVisible());
  EXPECT_EQ(hidden, shown);
  EXPECT_EQ(shows, 1);
  // The keyboard is one shared instance and the lambdas refer to locals of this test, so both
  // connections must end before it returns.
  QObject::disconnect(a);
  QObject::disconnect(b);
}

}  // namespace
