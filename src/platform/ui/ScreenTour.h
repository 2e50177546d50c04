#pragma once

// A test harness, not a feature: visits screens one by one, each in a
// window of a phone's size, runs the layout check (LayoutCheck.h) over what
// the window shows and writes its picture.
//
// Where a screen is shown: a navigation or tab bar controller is the
// window's root as it is; any other screen is pushed onto a navigation
// controller that is the tab of a tab bar controller, so it has the
// navigation bar above it and the tab bar below it unless it hides the
// bottom bar when pushed, or presented over that screen when its stop says so. A tab bar controller is visited once per tab (each
// tab selected as a user's tap selects it).
//
// Every screen the storyboard registry can make is a stop (storyboardStops);
// callers add the screens their module entries make. Main thread.

#include <QImage>
#include <QSize>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/InteractionCheck.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/ViewController.h"

namespace platform::ui::tour {

struct Stop {
  QString name;
  std::function<std::shared_ptr<ViewController>()> make;
  // A screen the client presents rather than pushes is presented the same
  // way over the screen below it (so that its own close button has something
  // to close).
  std::optional<ModalPresentationStyle> presented;
  ModalBackground background = ModalBackground::Clear;
  // Run on the stop's screen once its replies are in, before it is checked:
  // puts in view the part of the screen the stop is for (a scroll, a field
  // being edited, a card it presents; a presented screen is checked then).
  std::function<void(ViewController&)> arrange;
};

// Every screen of the storyboard registry, named "storyboard/identifier".
std::vector<Stop> storyboardStops();

// The phone sizes screens are checked at: 320 x 480, 375 x 667 and 414 x 736.
const std::vector<QSize>& phoneSizes();

struct Visit {
  QString name;  // the stop's name, with "[tab N]" for a tab of a tab bar controller
  QSize size;
  QString screen;  // class name of the screen the user sees
  std::vector<layout::Finding> findings;
  QImage picture;
  QString failure;  // the stop made no screen
  // With the interaction check: what it found and did.
  std::vector<interaction::Finding> interactions;
  interaction::Counts counts;
  // The string keys the visit asked for that no table of their bundle
  // holds (the screen shows the key itself), as "<bundle>: <key>".
  std::vector<QString> missingKeys;
};

// Shows the stop at `size`, waits for its replies to arrive (until the worker
// pool is quiet, at most `settle`), checks and grabs it, then takes it away.
// Each visit takes the string keys asked for and missing since the last
// one (Bundle::takeMissingKeys).
// A screen that has led on to another by then (a launch screen) is checked as
// it first appeared. Several visits for a tab bar controller. With
// `interact`, the interaction check (InteractionCheck.h) then uses each
// screen that is still on show, after its picture is taken.
std::vector<Visit> visit(const Stop& stop, QSize size, std::chrono::milliseconds settle, bool interact = false);

// "<folder>/<width>x<height>/<name>.png", the name made safe for a file.
QString picturePath(const QString& folder, const Visit& visit);

}  // namespace platform::ui::tour
