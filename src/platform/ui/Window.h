#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

namespace detail {
// The input dock of `windowWidget` (a Window's widget) was shown or hidden:
// the window lays its layers out again in the room left above it.
void windowContentChanged(QWidget* windowWidget);
}  // namespace detail

// The phone's window: one top-level widget of the screen's size whose root
// controller's view fills it; presented controllers lie over it in layers.
// The root controller's view is placed by hand (no layout), so a screen may
// move it up out of the keyboard's way and back.
class Window {
 public:
  Window();  // sized from Screen, portrait, hidden
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The window that last called makeKeyAndVisible() and still exists.
  static Window* key();

  // Shows the window and makes it key; the root (and what it presents) appears.
  void makeKeyAndVisible();
  bool isVisible() const { return visible_; }

  // Replaces the root. The old root and everything it presents disappear and
  // are released (what they presented is dismissed without animation); the new
  // root appears when the window is visible.
  void setRootViewController(std::shared_ptr<ViewController> root);
  const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
  // The top of the root's presentation chain (the root when nothing is presented).
  ViewController* topPresentedViewController() const;
  // The screen the user sees: the top presented controller, followed down
  // through navigation tops, selected tabs and the last child shown.
  ViewController* shownScreen() const;

  QWidget* widget() const { return widget_; }

  // Turns the window (its width and height swap); the screen follows.
  void setOrientation(Orientation orientation);
  Orientation orientation() const;

  // Makes the window's backing store and writes each of its pages once, ahead
  // of the first paint. A launch calls it while it waits on the network: on
  // a virtual machine the first write to each fresh page is dear, and the
  // first paint would otherwise pay for all of them. The first paint still
  // draws the whole window; a window already shown is left alone.
  void prepareBackingStore();

  // Takes the focus from any text input of the window (the keyboard goes).
  void endEditing();

  // What Esc, Alt+Left and the Back key do when nothing in the window took
  // them, to what is on top: a docked keypad or picker of the top screen
  // closes (one of a field beneath a presented card or screen waits until
  // that is gone); else the screen on show closes what it opened
  // (ViewController::handleBackKey); else a pushed screen goes back as its
  // back button (or the item in its place) takes it; else a presented screen
  // is dismissed. An alert on top answers as its Esc does (or stays). True
  // when something happened.
  bool goBack();

  // Presents from the key window's root (through its presented chain, alerts
  // queue). False when there is no key window with a root.
  static bool presentOnKeyWindow(std::shared_ptr<ViewController> controller, bool animated,
                                 std::function<void()> completion = {});

 private:
  class Widget;
  friend void detail::windowContentChanged(QWidget*);
  // The window less a docked input bar: where the root and what it presents lie.
  QRect contentRect() const;
  void layoutLayers();
  // The controllers of the root's chain that are seen: the top one and those
  // below over-screen presentations. Bottom first.
  std::vector<ViewController*> visibleChain() const;

  QWidget* widget_;
  std::shared_ptr<ViewController> root_;
  bool visible_ = false;
};

// Takes the focus from any input inside `root` (the phone's endEditing:).
void endEditing(QWidget* root);

// Shrinks the window holding `view` to nothing around its centre over one
// second (its fixed size released first), then calls `done`; without a
// window `done` runs at once.
void shrinkWindowThen(QWidget* view, std::function<void()> done);

}  // namespace platform::ui
