#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

// The phone's screen: its size in points, its orientation, the heights of
// the system bars, and the keyboard.
namespace platform::ui {

enum class Orientation { Portrait, Landscape };

class Screen {
 public:
  static constexpr int kDefaultWidth = 375;
  static constexpr int kDefaultHeight = 667;
  static constexpr int kStatusBarHeight = 20;
  static constexpr int kNavigationBarHeight = 44;  // below the status bar: 64 together
  static constexpr int kTabBarHeight = 49;

  // Size of the screen held upright; 375 x 667 unless set. Tests set 320 x 480
  // or 320 x 568 before they make a Window; an empty size returns to the default.
  static QSize portraitSize();
  static void setPortraitSize(QSize size);

  // The screen in the current orientation, at (0, 0): the portrait size, or
  // its transpose while the key window is wider than high.
  static QRect bounds();
  static int width() { return bounds().width(); }
  static int height() { return bounds().height(); }
  // From the key window's aspect; portrait when there is no window.
  static Orientation orientation();
  // Pixels per point of the phone's images (name@2x.png).
  static constexpr double scale() { return 2.0; }
};

// Keyboard-avoidance arithmetic (points, y grows downwards).
namespace keyboard {

constexpr double kDefaultHeight = 216;  // the phone's portrait keyboard

// Top edge of a keyboard of `keyboardHeight` docked at the bottom of the screen.
constexpr double top(double screenHeight, double keyboardHeight) { return screenHeight - keyboardHeight; }

// How far content must move up so that a field whose top edge is at
// `fieldTop` stays `margin` points above a keyboard whose top edge is at
// `keyboardTop`: fieldTop + margin - keyboardTop, cut to an integer; 0 when
// that is below 1 (no move). The phone's screens use the margins 64 (base
// screen) and 192 (order cell).
int liftOffset(double fieldTop, double keyboardTop, double margin);

// Whether a field's top edge lies lower than `margin` points above the
// keyboard top (the test order screens make before they scroll).
constexpr bool liesBelow(double fieldTop, double keyboardTop, double margin) {
  return fieldTop > keyboardTop - margin;
}

}  // namespace keyboard

// Keyboard notifications. There is no soft keyboard on the desktop: the
// signals come from Qt's input method when it shows one, and from show()/hide()
// (tests, or a docked input view that wants the screens to make room).
class Keyboard : public QObject {
  Q_OBJECT

 public:
  static Keyboard& instance();

  bool isVisible() const { return visible_; }
  QRect frame() const { return frame_; }  // in window (screen) coordinates

  // A keyboard of `height` points at the bottom of the screen.
  void show(int height = static_cast<int>(keyboard::kDefaultHeight));
  void hide();

 signals:
  void willShow(QRect endFrame);
  void willHide(QRect beginFrame);

 private:
  Keyboard();
  void showFrame(QRect frame);

  bool visible_ = false;
  QRect frame_;
};

}  // namespace platform::ui
