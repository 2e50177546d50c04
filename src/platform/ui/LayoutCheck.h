#pragma once

// The layout check: what a window shows, judged the way a user would see it.
//
// Rules, over the visible controls of the window (buttons, labels, fields,
// switches, segments, images, pickers, search bars, scroll views, tables
// and grids):
//   OutsideVisibleArea  a control is cut by the edge of the window or of a
//                       view that holds it, and no scroll view can bring the
//                       rest into sight (it lies beyond the content size);
//   Overlap             two controls of one layer lie over each other (a
//                       docked input bar is compared with every layer);
//   TextCut             a label, button, segment, field (its text or its
//                       placeholder) or painted text (reportPaintedTexts)
//                       shows its text shortened with an ellipsis, wider
//                       than its box, or lower than the text is high;
//   BlankItem           a row of a table or an item of a grid that is in
//                       sight shows nothing (what the window shows of it is
//                       one flat colour, whatever lies over it included);
//   TextClipped         a text (where a label, button, field or segment
//                       draws it, controls inside controls included) is cut
//                       by the bounds of a view that holds it, up to the
//                       scroll content it moves with (a text of a control
//                       already found outside the visible area is not told
//                       twice);
//   SmallText           a text is drawn at under 11 pixels (after a label or
//                       button shrank it to fit, or as a widget paints it),
//                       too small to read.
// Controls that draw nothing at all (an empty label, a clear tap area) are
// left out, except that a clear tap area may not cover another tap area.
//
// How a screen says what is meant, once, where it builds the control:
//
//   platform::ui::layout::setOverlay(skipButton);      // lies over the picture on purpose
//   platform::ui::layout::setTextCutAllowed(address);  // a long address may end in "…"
//
// An overlay (and everything inside it) is left out of the Overlap rule: use
// it for what floats over other controls by design (a badge, a drop-down
// list, a button on a picture, a busy indicator). A widget allowed to cut its
// text is left out of the TextCut rule (and so is everything inside it).
//
// A widget that paints a text itself (a badge, a tab's title) reports from
// its paintEvent what it drew, so that the check judges it as a label's, and
// reports nothing as it is made, so that the check paints it before it reads:
//
//   layout::reportPaintedTexts(this, {});                                  // made
//   layout::reportPaintedTexts(this, {{badgeValue, shown, badgeBox, badgeFont}});  // painted
//
// Where a screen is shown decides its visible area: below the navigation
// bar, above the tab bar and any docked input bar. A screen that never shows
// the tab bar says so as the phone does, with setHidesBottomBarWhenPushed(true).
//
// Main thread.

#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

class QWidget;

namespace platform::ui::layout {

// A widget that lies over other controls on purpose; it and its descendants
// are left out of the Overlap rule.
void setOverlay(QWidget* widget, bool on = true);
bool isOverlay(const QWidget* widget);  // the widget or one of its ancestors

// A widget whose text may be shown shortened; it and its descendants are
// left out of the TextCut and TextClipped rules.
void setTextCutAllowed(QWidget* widget, bool on = true);
bool isTextCutAllowed(const QWidget* widget);  // the widget or one of its ancestors

// A text a widget painted: the whole text, the text as drawn (shortened or
// not), the box it was drawn in (widget coordinates) and its font.
struct PaintedText {
  QString text;
  QString shown;
  QRectF box;
  QFont font;
};
// What `widget` painted in its last paint, replacing the earlier report (an
// empty one as it is made); the check paints a widget that reports again
// before it reads the report.
void reportPaintedTexts(QWidget* widget, const std::vector<PaintedText>& texts);
std::vector<PaintedText> paintedTexts(const QWidget* widget);

struct Finding {
  enum class Rule { OutsideVisibleArea, Overlap, TextCut, BlankItem, TextClipped, SmallText };
  Rule rule;
  QString control;  // describe() of the control
  QString other;    // the second control of an overlap, else empty
  QString detail;   // rectangles or texts that show the fault

  // One line: the rule, the control(s) and the detail.
  QString toString() const;
};

// The smallest text size, in pixels, the SmallText rule lets through.
inline constexpr int kSmallestTextPixels = 11;

// Checks everything `window` shows (a top-level widget, or any widget that
// stands for one).
std::vector<Finding> check(QWidget* window);

// A control for a report: its class, its text and its object name, as
//   Button "登录" #logonBtn
QString describe(const QWidget* widget);

}  // namespace platform::ui::layout
