#pragma once

#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

// Screen controllers in the phone's vocabulary.
//
// Ownership: every controller is held by std::shared_ptr (make it with
// std::make_shared or get it from a Storyboard). A container holds its
// children, a presenting controller holds the controller it presents, and a
// Window holds its root. Back pointers (parent, presenting controller) are
// plain pointers that the owner clears. A controller that a container lets go
// of (pop, removal, dismissal, replaced root) is released on the next turn of
// the main queue, never inside the call that removed it, so a screen may pop
// or dismiss itself from its own button handler and keep running to the end
// of that handler.
//
// A controller is a QObject without a Qt parent: connect a control's signals
// with the controller as context object and the connection ends with the
// controller. Never call deleteLater() on a controller. Asynchronous replies
// should hold weak_from_this() (or a QPointer to the controller) and drop the
// reply when the screen is gone.
//
// The controller owns its view (a QWidget made on the first call of view()).
// When the controller goes, the view goes; a container never deletes the view
// of a child it no longer shows: it takes it out of its own widgets.
//
// Life cycle, as on the phone, for every container of this layer:
//   view():            loadView(), viewDidLoad()        (once)
//   appearing:         viewWillAppear(animated), then viewDidAppear(animated)
//   disappearing:      viewWillDisappear(animated), then viewDidDisappear(animated)
// In a change from screen A to screen B (push, pop, tab switch, full-screen
// presentation and dismissal) the order is:
//   B.viewDidLoad (first time), A.viewWillDisappear, B.viewWillAppear,
//   A.viewDidDisappear, B.viewDidAppear, then the completion (if any).
// A container forwards its own appearance calls to the child it shows, after
// its own callback (parent first, then child). Appearance calls only happen
// while the controller is in a visible Window. Transitions are instant on the
// desktop; `animated` is passed through to the callbacks.
//
// Everything here runs on the main thread.
namespace platform::ui {

class NavigationController;
class TabBarController;
class Window;
class StoryboardSegue;
class ViewController;

// A button of the navigation bar: a text or an image with an action, or a
// custom widget (owned by the NavigationItem that holds it).
struct BarButtonItem {
  QString title;
  QPixmap image;                 // shown instead of the title when not null
  std::function<void()> action;  // called on a tap
  int tag = 0;
  bool enabled = true;
  QPointer<QWidget> customView;  // when set, shown as is; title/image/action unused
};

// What the navigation bar shows while its controller is on top.
class NavigationItem : public QObject {
  Q_OBJECT

 public:
  NavigationItem();
  ~NavigationItem() override;

  QString title() const { return title_; }
  void setTitle(const QString& title);

  // A widget shown in place of the title; the item takes ownership (the old
  // one is deleted). nullptr returns to the plain title.
  QWidget* titleView() const { return titleView_; }
  void setTitleView(QWidget* view);

  const std::vector<BarButtonItem>& leftBarButtonItems() const { return left_; }
  const std::vector<BarButtonItem>& rightBarButtonItems() const { return right_; }
  void setLeftBarButtonItem(BarButtonItem item) { setLeftBarButtonItems({std::move(item)}); }
  void setRightBarButtonItem(BarButtonItem item) { setRightBarButtonItems({std::move(item)}); }
  // Custom views of the replaced items that are not in the new list are deleted.
  void setLeftBarButtonItems(std::vector<BarButtonItem> items);
  void setRightBarButtonItems(std::vector<BarButtonItem> items);

  // Left items replace the back button; hidesBackButton hides it without them.
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides);
  // Text of the back button shown while a controller is pushed above this
  // one ("返回" when empty).
  QString backButtonTitle() const { return backButtonTitle_; }
  void setBackButtonTitle(const QString& title);

 signals:
  void changed();

 private:
  void replaceItems(std::vector<BarButtonItem>& slot, std::vector<BarButtonItem> items);

  QString title_;
  QPointer<QWidget> titleView_;
  std::vector<BarButtonItem> left_;
  std::vector<BarButtonItem> right_;
  bool hidesBackButton_ = false;
  QString backButtonTitle_;
};

// The item a tab bar shows for a controller.
struct TabBarItem {
  QString title;
  QPixmap image;
  QPixmap selectedImage;           // image while selected; `image` when null
  int tag = 0;
  QString badgeValue;              // shown over the item when not empty
  std::optional<QFont> titleFont;  // font of the title in the normal state
};

enum class ModalPresentationStyle {
  FullScreen,          // covers the presenting screen, which disappears
  OverFullScreen,      // lies over the presenting screen, which stays visible
  OverCurrentContext,  // the same on the desktop
};

// What lies between an over-screen presentation and the screen below it.
enum class ModalBackground { Clear, Dimmed };

enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

class ViewController : public QObject, public std::enable_shared_from_this<ViewController> {
  Q_OBJECT

 public:
  ViewController();
  ~ViewController() override;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // --- View -----------------------------------------------------------------
  // The root view; made by loadView() and followed by viewDidLoad() on the first call.
  QWidget* view();
  QWidget* viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return view_ != nullptr; }
  void loadViewIfNeeded() { (void)view(); }
  // For a screen built before it is shown: lays its view out at `size`, runs
  // its scheduled drawings and loads the fonts and glyphs of its texts (and
  // of `moreTexts`), so that its first appearance paints without that work.
  void prepareViewAhead(QSize size, const std::vector<ShownText>& moreTexts = {});

  // Title of the screen; also sets the navigation item's title.
  QString title() const { return title_; }
  void setTitle(const QString& title);

  NavigationItem& navigationItem() { return *navigationItem_; }
  const TabBarItem& tabBarItem() const { return tabBarItem_; }
  void setTabBarItem(TabBarItem item);

  // When pushed, the tab bar of the enclosing tab bar controller is hidden
  // while this controller (or one pushed above it) is on the stack.
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  // Whether the screen turns with the window to landscape (portrait only by default).
  virtual bool turnsToLandscape() const { return false; }
  // Esc or Alt+Left while the screen shows: closes what the screen opened over
  // itself (a picker, a menu) and returns true; false lets the window go back
  // (Window::goBack). A presented screen that must not just close (a card
  // whose cancel frees its form) leaves here by its own way and returns true.
  virtual bool handleBackKey() { return false; }
  // Whether the screen keeps its size while a keypad or keyboard is docked:
  // the dock then lies over its bottom, as the phone's keyboard does, and the
  // screen moves its own views clear of it (Keyboard's willShow). By default
  // a screen gets the height above the dock.
  virtual bool keepsSizeUnderKeyboard() const { return false; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

  // --- Containment -------------------------------------------------------------
  ViewController* parentViewController() const { return parent_; }
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  // Makes `child` a child of this controller (taking it from a former parent).
  // Its view is not shown until addChildView().
  void addChildViewController(std::shared_ptr<ViewController> child);
  // Puts the child's view into `container` (this view when null): into the
  // container's layout when it has one, else at `frame` (the container's whole
  // rectangle when no frame is given). Adds the child first when it is not a
  // child yet. Loads the child's view; when this controller is on screen the
  // child gets viewWillAppear/viewDidAppear.
  void addChildView(const std::shared_ptr<ViewController>& child, QWidget* container = nullptr,
                    std::optional<QRect> frame = std::nullopt);
  // Takes this controller's view out of its parent's view (with
  // viewWillDisappear/viewDidDisappear when it was on screen) and leaves the parent.
  void removeFromParentViewController();

  // The nearest enclosing navigation or tab bar controller (or null).
  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;

  // --- Presentation ------------------------------------------------------------
  ModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle style) { modalStyle_ = style; }
  // Used by the over-screen styles (Clear by default).
  ModalBackground modalBackground() const { return modalBackground_; }
  void setModalBackground(ModalBackground background) { modalBackground_ = background; }

  // Presents `controller` over the window, from the outermost controller that
  // contains this one. When that controller already presents something, the
  // new one goes on top of the presented chain; an alert asked for while an
  // alert is on top waits until that alert is dismissed (alerts queue).
  void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion = {});
  // Called on a presenting controller, dismisses what it presents (and all
  // above it); called on a presented controller, dismisses that one. The
  // completion runs after the callbacks (also when nothing was presented).
  void dismissViewController(bool animated, std::function<void()> completion = {});
  ViewController* presentingViewController() const;
  ViewController* presentedViewController() const;

  // The window this controller is shown in (through its parents and
  // presenting controllers), or null.
  Window* window() const;

  // --- Storyboard ----------------------------------------------------------------
  // Names under which a Storyboard made this controller (empty otherwise).
  const std::string& storyboardName() const { return storyboardName_; }
  const std::string& storyboardIdentifier() const { return storyboardIdentifier_; }
  // Runs the transition registered for this controller's storyboard scene
  // under `identifier`: makes the destination, calls prepareForSegue on this
  // controller, then shows it. False (and a warning) when there is none.
  bool performSegueWithIdentifier(const std::string& identifier, QObject* sender = nullptr);

  // --- Appearance state ------------------------------------------------------------
  Appearance appearance() const { return appearance_; }
  // Appeared or appearing.
  bool isOnScreen() const;

  // For containers written by screens: move a child in or out of view. The
  // calls are ignored when they would not change the state (no double
  // viewWillAppear), and forwarded to the children this controller shows.
  void beginAppearanceTransition(bool isAppearing, bool animated);
  void endAppearanceTransition();

 protected:
  // Makes the root view and hands it to setView(); the default makes a plain
  // widget with a white background. Overrides must not call view().
  virtual void loadView();
  void setView(QWidget* view);  // takes ownership
  virtual void viewDidLoad() {}
  // After viewDidLoad and each time the view's size changes: lay the
  // subviews out from view()->size(), the area the screen is given (below
  // the navigation bar, above the tab bar and any docked input bar).
  virtual void viewDidLayoutSubviews() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  virtual void prepareForSegue(StoryboardSegue& /*segue*/, QObject* /*sender*/) {}

  // --- For container controllers of this layer -----------------------------------
  // Whether a child shares this controller's appearance (the child on show).
  static bool appearsWithParent(const ViewController& child) { return child.appearsWithParent_; }
  // Changes the child on show from `from` to `to` with the phone's call order:
  // to.viewDidLoad, from.viewWillDisappear, to.viewWillAppear, swap(),
  // from.viewDidDisappear, to.viewDidAppear. Either may be null. `swap` moves
  // the widgets; the flags are set here.
  void transitionChild(ViewController* from, ViewController* to, bool animated, const std::function<void()>& swap);
  // Inserts a child at `index` without showing it (taking it from a former parent).
  void adoptChild(std::shared_ptr<ViewController> child, std::size_t index);
  // Makes the children exactly `list`, in its order: new ones are adopted,
  // missing ones disowned. Flags of kept children stay.
  void replaceChildren(const std::vector<std::shared_ptr<ViewController>>& list);
  // Takes a child out of the list (its view out of ours, no callbacks) and
  // releases it on the next turn of the main queue. Returns it.
  std::shared_ptr<ViewController> disownChild(ViewController& child);
  // Called after removeFromParentViewController() took a child out.
  virtual void childWasRemoved(bool /*wasShown*/) {}
  // Called when a child's tab bar item changed.
  virtual void childTabBarItemChanged(ViewController& /*child*/) {}
  // Detaches a child's view from our widgets (hidden, no Qt parent).
  static void detachView(ViewController& controller);
  // Containers: shows `shown`'s view in `content` and takes the views of the
  // other children out of it (nothing is shown when `shown` is null).
  void hostOnlyChild(QWidget* content, ViewController* shown);

 private:
  friend class Window;
  friend class Storyboard;

  ViewController* outermost();
  const ViewController* outermost() const;
  void layoutIfResized();
  ViewController* topOfPresentedChain();
  void presentNow(std::shared_ptr<ViewController> controller, bool animated, const std::function<void()>& completion);
  void dismissPresented(bool animated, const std::function<void()>& completion);
  QWidget* surface();  // the widget that shows this controller in its window

  class LayoutWatcher;
  QPointer<QWidget> view_;
  bool viewEverLoaded_ = false;
  QSize laidOutSize_;
  QString title_;
  std::unique_ptr<NavigationItem> navigationItem_;
  TabBarItem tabBarItem_;
  bool hidesBottomBarWhenPushed_ = false;

  ViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<ViewController>> children_;
  bool appearsWithParent_ = false;

  ModalPresentationStyle modalStyle_ = ModalPresentationStyle::FullScreen;
  ModalBackground modalBackground_ = ModalBackground::Clear;
  std::shared_ptr<ViewController> presented_;
  ViewController* presenting_ = nullptr;
  QPointer<QWidget> presentationLayer_;
  Window* window_ = nullptr;  // set on a window's root controller

  Appearance appearance_ = Appearance::Disappeared;
  bool transitionAnimated_ = false;

  std::string storyboardName_;
  std::string storyboardIdentifier_;
};

namespace detail {
// Keeps `controller` alive until the next turn of the main queue.
void releaseLater(std::shared_ptr<ViewController> controller);
}  // namespace detail

}  // namespace platform::ui
