#pragma once

// The interaction check: what the controls of a window do when used, judged
// the way a user tries them with a mouse. Beside the layout check
// (LayoutCheck.h), which judges what the window shows.
//
// Rules:
//   NoReaction      an enabled control in sight, clicked at its centre through
//                   the window's own event path (a press, a one-point jitter
//                   and a release, so overlays and gesture recognisers see it as
//                   they see a user's click), shows no reaction within one
//                   second: no screen pushed, popped, presented or dismissed, no
//                   keyboard, picker or other change on screen, no request sent,
//                   no notification posted, no address opened;
//   ScrollsPastEnd  a scroll view scrolled to its end shows a blank run taller
//                   than one of its rows below its last row;
//   LastRowCut      at its end the last row still ends below what the window
//                   shows of the scroll view;
//   WheelSideways   a wheel notch down over a list that scrolls vertically moves
//                   something sideways;
//   WheelStill      the same notch moves nothing down;
//   TurnChanged     a screen that turns, turned to landscape and back, shows a
//                   control elsewhere than before, or no more (unless the
//                   table of turn changes beside the quiet controls names it);
//   ReturnIgnored   Return pressed in the last field of a form clicks no
//                   button and shows no reaction within one second. A form is
//                   one named with its main button (TextInput.h's
//                   setFormReturnButton; judged while that button is shown
//                   and enabled), else the view of the innermost screen
//                   holding the field: its text fields outside named forms
//                   and search bars that are shown, enabled and editable.
//                   The last field is the last in sight; when Return there
//                   moves on to a field of the form out of sight, Return is
//                   pressed in that one in turn;
//   KeypadCovers    a field clicked for editing brings a keypad or keyboard
//                   up, and the field, a field of its form that reads after
//                   it or the form's main button, in sight before, is no
//                   more: out of the window, under the dock or under an
//                   opaque view (other buttons of the form may go under it);
//   BandCut         a list that scrolls only sideways, dragged to its end,
//                   shows a column (a label, button or cell of its content)
//                   cut at its left or right edge;
//   ShownLayout     what a click presents (an alert, a confirmation card, a
//                   menu) fails the layout check (LayoutCheck.h), judged on
//                   its own layer; each fault is told once per screen;
//   EscIgnored      what a click presents is an alert that Esc leaves as it
//                   is though not every action of it commits (AlertController's
//                   roles): its harmless choice is not known as one; told once
//                   per alert text and screen.
// Fields that rightly ignore Return are named in the same quiet table (they
// are still clicked, and their keypads judged).
// A control that rightly does nothing when clicked in the state the tour shows
// it is disabled, or named with its reason in the table of quiet controls in
// InteractionCheck.cpp (by its object name, or a view that acts through a tap
// recogniser by the recogniser's). A segment, tab, row or item already chosen
// is not clicked again, nor is a control that an opaque view lies over.
//
// After each click the window is put back as it was: what the click presented
// is dismissed, navigation stacks and tab choices are restored and editing
// ends. Changes of values (a chosen segment, a typed field) stay.
//
// A test harness, not a feature. Main thread.

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace platform::ui {
class Window;
}

namespace platform::ui::interaction {

struct Finding {
  enum class Rule {
    NoReaction,
    ScrollsPastEnd,
    LastRowCut,
    WheelSideways,
    WheelStill,
    TurnChanged,
    ReturnIgnored,
    KeypadCovers,
    BandCut,
    ShownLayout,
    EscIgnored
  };
  Rule rule;
  QString control;  // layout::describe() of the control or scroll view
  QString detail;

  QString toString() const;
};

struct Counts {
  int clicked = 0;   // controls clicked
  int scrolled = 0;  // wheel notches sent and scroll views taken to their end
  int turned = 0;    // screens turned to landscape and back
  int returns = 0;   // Return keys pressed in forms
  Counts& operator+=(const Counts& other);
};

// Runs events until the screen is quiet again (the tour's wait for replies).
using Settle = std::function<void()>;
// Shows the screen under check anew, as it was first shown (the tour makes
// it again); false when it cannot.
using Rebuild = std::function<bool()>;

// Clicks every enabled control in sight, one after the other (only those of
// what is presented on top, and of a docked input bar, while something is
// presented). When a click takes the screen under check away and `rebuild`
// is given, the screen is made anew for the rest of its controls; else it is
// put back.
std::vector<Finding> clickControls(Window& window, Counts& counts, const Settle& settle,
                                   const Rebuild& rebuild = {});
// Sends a wheel notch down over each scroll view in sight and takes each to
// its end; the scroll offsets are put back afterwards.
std::vector<Finding> scrollViews(Window& window, Counts& counts, const Settle& settle);
// When the screen on show turns (ViewController::turnsToLandscape), turns the
// window to landscape and back and compares the controls in sight.
std::vector<Finding> turnAndBack(Window& window, Counts& counts, const Settle& settle);

// Presses Return in the last field of each form in sight (named or a
// screen's) and puts the screen back afterwards.
std::vector<Finding> pressReturnInForms(Window& window, Counts& counts, const Settle& settle);

// All four, in that order: scrolls, the turn, Return in the forms, then the
// clicks.
std::vector<Finding> check(Window& window, Counts& counts, const Settle& settle, const Rebuild& rebuild = {});

// The reason a control that does nothing when clicked rightly does so, from
// the table of quiet controls, on the screen of class `screen`; empty when it
// is not listed.
QString quietReason(const QWidget* control, const QString& screen = {});

}  // namespace platform::ui::interaction
