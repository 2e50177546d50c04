#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <compare>

class QWidget;

// Small shared vocabulary of the controls: edge insets in the phone's
// (top, left, bottom, right) order, fonts sized in points (one point is one
// device-independent pixel, as on the phone), view tags and the switch that
// makes animations finish at once in tests.
namespace platform::ui {

// A text as a label or button draws it.
struct ShownText {
  QFont font;
  QString text;
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;

  constexpr EdgeInsets() = default;
  constexpr EdgeInsets(double t, double l, double b, double r) : top(t), left(l), bottom(b), right(r) {}
  bool operator==(const EdgeInsets&) const = default;
  bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
  // The rectangle shrunk by the insets (grown by negative ones).
  QRectF inset(const QRectF& r) const {
    return r.adjusted(left, top, -right, -bottom);
  }
};

// How far a press may move and still be a tap (points), as the tap
// recogniser allows.
inline constexpr double kTapSlop = 10;

// A row (or item) in a section of a table or a collection.
struct IndexPath {
  int section = 0;
  int row = 0;
  int item() const { return row; }
  auto operator<=>(const IndexPath&) const = default;
};

// The family used for system fonts; "WenQuanYi Micro Hei" unless changed, so
// Chinese and Latin text measure the same on every machine.
void setSystemFontFamily(const QString& family);
QString systemFontFamily();

// Text is drawn unhinted, as the phone draws it: the fonts here would
// otherwise go through FreeType's auto-hinter, glyph by glyph, at every size
// a screen first shows. Call once the application object exists.
void setUpTextRendering();

// Fonts sized in points (device-independent pixels, rounded to whole pixels).
// They are unhinted as the application's font is, so that a text is measured
// with the glyphs it is drawn with, even where no widget's font resolves them.
QFont systemFont(double size);
QFont boldSystemFont(double size);
QFont fontNamed(const QString& family, double size);

// View tags kept as a property of any widget (0 when never set).
void setTag(QWidget* view, int tag);
int tagOf(const QWidget* view);
// `root` itself when its tag matches, else the first descendant in depth-first
// order whose tag matches; nullptr when none does.
QWidget* viewWithTag(QWidget* root, int tag);

// Animations of the controls (fades, scrolls, toasts). Tests switch them off,
// and every animated change then completes at once, synchronously.
namespace motion {
void setAnimationsEnabled(bool enabled);
bool animationsEnabled();
}  // namespace motion

}  // namespace platform::ui
