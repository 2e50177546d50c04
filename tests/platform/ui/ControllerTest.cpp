// Life-cycle call order of screens in every kind of transition, compared with
// the phone's: B.viewDidLoad, A.viewWillDisappear, B.viewWillAppear,
// A.viewDidDisappear, B.viewDidAppear, then the completion.

#include <gtest/gtest.h>

#include <QPushButton>
#include <functional>
#include <map>

#include "Probe.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/UiTest.h"

namespace {

using namespace platform::ui;
using uitest::Log;
using uitest::Probe;
using Events = std::vector<std::string>;

// Holds what one case needs: a window, the container controllers and the named probes, all writing
// to one log. The log is shared, so a probe or a completion that outlives the scene can still
// write to it.
struct Scene {
  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::unique_ptr<Window> window = std::make_unique<Window>();
  std::map<std::string, std::shared_ptr<Probe>> probes;
  std::shared_ptr<NavigationController> nav;
  std::shared_ptr<TabBarController> tab;

  // The map holds on to each probe until the scene ends. That is why no dealloc event turns up in
  // the expected lists, even for screens that were popped or replaced.
  std::shared_ptr<Probe> make(const std::string& name) { return probes[name] = uitest::probe(name, log); }
  // Throws for a name that was never made, where the map's own operator would quietly add a null
  // probe.
  Probe& operator[](const std::string& name) { return *probes.at(name); }
  // The root is set before the window is shown, so a setup that calls this has its screens loaded
  // and on show before the act begins.
  void show(std::shared_ptr<ViewController> root) {
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
  }
  // Captures the log and not the scene, so the completion stays valid however late it is called.
  std::function<void()> done() {
    return [log = log] { log->add("done"); };
  }
};

// One row of the table. Events of the setup are thrown away, and those of the act have to match
// the expected list exactly, in order and in number.
struct Case {
  const char* name;
  std::function<void(Scene&)> setup;
  std::function<void(Scene&)> act;
  Events expected;
};

TEST(ControllerLifeCycle, CallOrderMatchesThePhone) {
  const std::vector<Case> cases = {
      {"push",
       [](Scene& s) {
         s.nav = std::make_shared<NavigationController>(s.make("A"));
         s.show(s.nav);
       },
       [](Scene& s) { s.nav->pushViewController(s.make("B"), true); },
       {"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}},

      {"pop",
       [](Scene& s) {
         s.nav = std::make_shared<NavigationController>(s.make("A"));
         s.nav->pushViewController(s.make("B"), false);
         s.show(s.nav);
       },
       [](Scene& s) { s.nav->popViewController(true); },
       // A was under B before the stack was shown: its view loads now.
       {"A.load", "B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}},

      {"pop to root: only the top and the root take part",
       [](Scene& s) {
         s.nav = std::make_shared<NavigationController>(s.make("A"));
         s.show(s.nav);
         // B is covered by C by the time of the act and is dropped from the middle of the stack.
         // It was not on show, so it gets no callbacks.
         s.nav->pushViewController(s.make("B"), false);
         s.nav->pushViewController(s.make("C"), false);
       },
       [](Scene& s) { s.nav->popToRootViewController(true); },
       {"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}},

      {"stack replaced",
       [](Scene& s) {
         // Of the new stack only the top, C, is loaded and shown. B goes beneath it and its view
         // is not loaded yet.
         s.nav = std::make_shared<NavigationController>(s.make("A"));
         s.show(s.nav);
       },
       [](Scene& s) { s.nav->setViewControllers({s.make("B"), s.make("C")}); },
       {"C.load", "A.willDisappear", "C.willAppear", "A.didDisappear", "C.didAppear"}},

      {"tab switch",
       [](Scene& s) {
         // Only the selected tab's view is loaded by showing the window, so B's load belongs to
         // the switch and opens the expected list.
         s.tab = std::make_shared<TabBarController>();
         s.tab->setViewControllers({s.make("A"), s.make("B")});
         s.show(s.tab);
       },
       [](Scene& s) { s.tab->tapTab(1); },
       {"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}},

      {"tab switch into a navigation stack reaches its top",
       [](Scene& s) {
         // The navigation controller is no probe and leaves no trace in the log. B's events show
         // that it passes the tab's callbacks on to the top of its stack.
         s.tab = std::make_shared<TabBarController>();
         s.tab->setViewControllers({s.make("A"), std::make_shared<NavigationController>(s.make("B"))});
         s.show(s.tab);
       },
       [](Scene& s) { s.tab->setSelectedIndex(1); },
       {"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}},

      {"tab's controller replaced while selected",
       [](Scene& s) {
         // Index 0 is the selected tab, so replacing its controller is a full transition from A to
         // C and not just a change to the list.
         s.tab = std::make_shared<TabBarController>();
         s.tab->setViewControllers({s.make("A"), s.make("B")});
         s.show(s.tab);
       },
       [](Scene& s) { s.tab->replaceViewController(0, s.make("C")); },
       {"C.load", "A.willDisappear", "C.willAppear", "A.didDisappear", "C.didAppear"}},

      {"full-screen presentation",
       [](Scene& s) { s.show(s.make("A")); },
       [](Scene& s) { s["A"].presentViewController(s.make("B"), true, s.done()); },
       {"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear", "done"}},

      {"full-screen dismissal, asked of the presented screen",
       [](Scene& s) {
         // B presents nothing itself, so its dismissal has to be handed to the screen that
         // presented it.
         s.show(s.make("A"));
         s["A"].presentViewController(s.make("B"), false);
       },
       [](Scene& s) { s["B"].dismissViewController(true, s.done()); },
       {"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear", "done"}},

      {"over-screen presentation leaves the screen below on show",
       [](Scene& s) { s.show(s.make("A")); },
       [](Scene& s) {
         // The style is set before presenting, as it decides whether A is covered. Here A stays
         // visible and gets no callbacks in either direction.
         auto b = s.make("B");
         b->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
         s["A"].presentViewController(b, true, s.done());
       },
       {"B.load", "B.willAppear", "B.didAppear", "done"}},

      {"over-screen dismissal",
       [](Scene& s) {
         s.show(s.make("A"));
         // The other style that leaves the screen below on show. A stayed visible all along, so it
         // does not appear again when B goes.
         auto b = s.make("B");
         b->setModalPresentationStyle(ModalPresentationStyle::OverCurrentContext);
         s["A"].presentViewController(b, false);
       },
       [](Scene& s) { s["A"].dismissViewController(true, s.done()); },
       {"B.willDisappear", "B.didDisappear", "done"}},

      {"presentation from a screen in a navigation stack covers the stack",
       [](Scene& s) {
         // What gets covered is the whole stack, yet A as its top has to hear of it, and just
         // once.
         s.nav = std::make_shared<NavigationController>(s.make("A"));
         s.show(s.nav);
       },
       [](Scene& s) { s["A"].presentViewController(s.make("B"), true); },
       {"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}},

      {"dismissing a chain of two from the root",
       [](Scene& s) {
         // B sits between the two and is covered by C. Dismissing from the root removes both in
         // one step, from C straight to A, and B gets no callbacks as it was not on show.
         s.show(s.make("A"));
         s["A"].presentViewController(s.make("B"), false);
         s["B"].presentViewController(s.make("C"), false);
       },
       [](Scene& s) { s["A"].dismissViewController(true); },
       {"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}},

      {"child added and shown",
       [](Scene& s) { s.show(s.make("A")); },
       [](Scene& s) { s["A"].addChildView(s.make("C")); },
       {"C.load", "C.willAppear", "C.didAppear"}},

      {"child removed",
       [](Scene& s) {
         // A stays on show throughout, so the removal concerns the child alone.
         s.show(s.make("A"));
         s["A"].addChildView(s.make("C"));
       },
       [](Scene& s) { s["C"].removeFromParentViewController(); },
       {"C.willDisappear", "C.didDisappear"}},

      {"child of a screen that is not on show only loads",
       [](Scene& s) { s.make("A"); },
       [](Scene& s) { s["A"].addChildView(s.make("C")); },
       {"A.load", "C.load"}},

      {"a push covers a screen and its child, parent first",
       [](Scene& s) {
         // The child follows its parent in both halves of the transition: A and then C will
         // disappear before B will appear, and A and then C did disappear before B did appear.
         s.nav = std::make_shared<NavigationController>(s.make("A"));
         s.show(s.nav);
         s["A"].addChildView(s.make("C"));
       },
       [](Scene& s) { s.nav->pushViewController(s.make("B"), true); },
       {"B.load", "A.willDisappear", "C.willDisappear", "B.willAppear", "A.didDisappear", "C.didDisappear",
        "B.didAppear"}},

      {"window root replaced",
       [](Scene& s) { s.show(s.make("A")); },
       [](Scene& s) { s.window->setRootViewController(s.make("B")); },
       {"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}},

      {"window shown: the root and the screen over it appear",
       [](Scene& s) {
         // The root is set and B presented while the window is still hidden, so nothing has
         // appeared yet. Showing it brings up both screens in one transition: both "will" calls
         // come before the first "did", the lower screen leading.
         s.nav = std::make_shared<NavigationController>(s.make("A"));
         s.window->setRootViewController(s.nav);
         auto b = s.make("B");
         b->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
         s["A"].presentViewController(b, false);
       },
       [](Scene& s) { s.window->makeKeyAndVisible(); },
       {"A.willAppear", "B.willAppear", "A.didAppear", "B.didAppear"}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new scene, so no controller or event carries over from the one before.
    Scene scene;
    c.setup(scene);
    scene.log->clear();
    c.act(scene);
    // The log is compared right after the act, with no pumping in between. Animated transitions
    // too have to deliver their callbacks and the completion before the call returns.
    EXPECT_EQ(scene.log->events, c.expected);
  }
  // Controllers that were let go are released on a later turn of the main queue. Settling here
  // keeps those releases from running into the next test.
  testsupport::ui::settle();
}

TEST(ControllerLifeCycle, NoRepeatedCallbacksForAScreenAlreadyOnShow) {
  auto log = std::make_shared<Log>();
  Window window;
  auto a = uitest::probe("A", log);
  window.setRootViewController(a);
  window.makeKeyAndVisible();
  // Showing a window that is already shown, and then announcing an appearance to a screen that has
  // already appeared, must both add nothing to the log.
  window.makeKeyAndVisible();
  a->beginAppearanceTransition(true, false);
  a->endAppearanceTransition();
  EXPECT_EQ(log->events, (Events{"A.load", "A.willAppear", "A.didAppear"}));
}

// A screen built ahead is laid out and drawn at the size it is given; shown
// at that size, it lays out and draws nothing again.
TEST(ControllerPreparedAhead, AScreenPreparedAtItsShownSizeIsNotDrawnAgain) {
  // Counts its layouts and holds a canvas that counts its paints, so work done a second time
  // becomes visible.
  class Drawn final : public ViewController {
   public:
    // Null until viewDidLoad() runs. The view is its Qt parent and deletes it, so this pointer is
    // good for as long as the view lives.
    CanvasView* canvas = nullptr;
    int layouts = 0;

   protected:
    void viewDidLoad() override {
      canvas = new CanvasView(view());
      canvas->setPainter([](Canvas& c, const QRectF& bounds) {
        c.setFillColor(Qt::red);
        c.fillRect(bounds);
      });
    }
    void viewDidLayoutSubviews() override {
      ++layouts;
      // The canvas takes its width from the view, so a layout at another width would resize it and
      // call for a new paint.
      canvas->setGeometry(0, 0, view()->width(), 40);
    }
  };
  Window window;
  window.makeKeyAndVisible();
  // The window is shown without a root first, so that this is the real size at which the screen
  // will appear.
  const QSize shown = window.widget()->size();  // the root fills it
  auto screen = std::make_shared<Drawn>();
  // Loads, lays out and paints within the call: the count of one is checked below without pumping
  // the event loop.
  screen->prepareViewAhead(shown);
  EXPECT_EQ(screen->view()->size(), shown);
  EXPECT_EQ(screen->canvas->width(), shown.width()) << "laid out before it is shown";
  EXPECT_EQ(screen->canvas->paintCount(), 1);
  // The number is remembered and not fixed, because what matters is that showing the screen adds
  // no further layout, however many the preparation took.
  const int layouts = screen->layouts;

  window.setRootViewController(screen);
  // Leaves time for a late layout or repaint, which would otherwise slip past the checks below.
  testsupport::pumpFor(std::chrono::milliseconds(50));
  EXPECT_TRUE(screen->canvas->isVisible());
  EXPECT_EQ(screen->canvas->paintCount(), 1) << "its drawing was made at this size";
  EXPECT_EQ(screen->layouts, layouts);
}

TEST(ControllerRelations, ParentsAndPresentersAreFound) {
  Window window;
  // The nesting is window, tab bar controller, navigation controller, a. Each lookup from a has to
  // climb as many levels as it takes to find its answer.
  auto a = std::make_shared<ViewController>();
  auto nav = std::make_shared<NavigationController>(a);
  auto tab = std::make_shared<TabBarController>();
  tab->setViewControllers({nav});
  window.setRootViewController(tab);
  window.makeKeyAndVisible();

  EXPECT_EQ(a->navigationController(), nav.get());
  EXPECT_EQ(a->tabBarController(), tab.get());
  EXPECT_EQ(a->window(), &window);

  auto modalRoot = std::make_shared<ViewController>();
  auto modalNav = std::make_shared<NavigationController>(modalRoot);
  a->presentViewController(modalNav, false);
  // Presentation goes from the outermost controller, as on the phone.
  EXPECT_EQ(tab->presentedViewController(), modalNav.get());
  EXPECT_EQ(a->presentedViewController(), modalNav.get());
  // The request came from a, but the presenter on record is the tab bar controller. modalRoot
  // reaches it through modalNav, which is what was presented.
  EXPECT_EQ(modalRoot->presentingViewController(), tab.get());
  EXPECT_EQ(modalRoot->navigationController(), modalNav.get());
  // The search for containers stops at a presentation: modalRoot finds the navigation controller
  // around it, but not the tab bar controller that lies beneath.
  EXPECT_EQ(modalRoot->tabBarController(), nullptr);
  EXPECT_EQ(modalRoot->window(), &window);
  EXPECT_EQ(window.topPresentedViewController(), modalNav.get());

  // A second presentation while one is up goes on top of it.
  auto second = std::make_shared<ViewController>();
  a->presentViewController(second, false);
  EXPECT_EQ(second->presentingViewController(), modalNav.get());
  EXPECT_EQ(window.topPresentedViewController(), second.get());

  // The tab bar controller presented modalNav, which in turn presented the second screen, so
  // dismissing here takes down both. With nothing left above it, the root itself counts as the
  // topmost screen.
  tab->dismissViewController(false);
  EXPECT_EQ(window.topPresentedViewController(), tab.get());
  EXPECT_EQ(modalRoot->presentingViewController(), nullptr);
  EXPECT_EQ(second->presentingViewController(), nullptr);
}

TEST(ControllerRelease, ALetGoControllerLivesUntilTheNextTurnOfTheMainQueue) {
  auto log = std::make_shared<Log>();
  Window window;
  auto nav = std::make_shared<NavigationController>(uitest::probe("A", log));
  window.setRootViewController(nav);
  window.makeKeyAndVisible();

  // A screen that pops itself from its own button and then still uses its members.
  struct SelfPopper : uitest::Probe {
    using Probe::Probe;
    // Pops its own controller from inside the button's click handler. The stack held the only
    // lasting reference, yet the handler goes on to use log_ and name_, and the button is still in
    // the middle of its signal. Releasing the controller within the pop would pull both away from
    // under running code.
    void viewDidLoad() override {
      auto* button = new QPushButton(QStringLiteral("close"), view());
      connect(button, &QPushButton::clicked, this, [this] {
        navigationController()->popViewController(true);
        log_->add(name_ + ".after pop");
      });
    }
  };
  nav->pushViewController(std::make_shared<SelfPopper>("B", log), false);
  log->clear();

  ASSERT_TRUE(testsupport::ui::tap(window, "close"));  // tap() settles the main queue
  // "B.after pop" before "B.dealloc" is the point of the test: the release waits until the handler
  // has returned, but it does happen once the main queue turns.
  EXPECT_EQ(log->events, (Events{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear",
                                 "B.after pop", "B.dealloc"}));
}

TEST(ControllerRelease, ReplacingTheRootReleasesWhatItPresented) {
  auto log = std::make_shared<Log>();
  Window window;
  // The probe is handed over without keeping a pointer to it, as is B below. The window and the
  // presentation are then their only owners, so their dealloc events can show up.
  window.setRootViewController(uitest::probe("A", log));
  window.makeKeyAndVisible();
  window.rootViewController()->presentViewController(uitest::probe("B", log), false);
  log->clear();

  window.setRootViewController(uitest::probe("C", log));
  testsupport::ui::settle();
  // B covers A, so B is the one that disappears and A, already off show, gets no callbacks. Both
  // are released after the transition is over, the root before the screen it presented.
  EXPECT_EQ(log->events, (Events{"C.load", "B.willDisappear", "C.willAppear", "B.didDisappear", "C.didAppear",
                                 "A.dealloc", "B.dealloc"}));
  // Nothing of the old presentation may linger: the topmost screen is the new root itself.
  EXPECT_EQ(window.topPresentedViewController(), window.rootViewController().get());
}

TEST(ControllerViews, PresentedScreenCoversTheWindowAndTheRootComesBack) {
  Window window;
  auto a = std::make_shared<ViewController>();
  window.setRootViewController(a);
  window.makeKeyAndVisible();
  auto b = std::make_shared<ViewController>();
  a->presentViewController(b, false);
  EXPECT_TRUE(b->view()->isVisible());
  // The presented view has to fill the window's widget as a whole, since the view below it is
  // hidden and would leave a gap.
  EXPECT_EQ(b->view()->size(), window.widget()->size());
  EXPECT_FALSE(a->view()->isVisible());  // covered by a full-screen presentation
  b->dismissViewController(false);
  EXPECT_TRUE(a->view()->isVisible());
  EXPECT_FALSE(b->view()->isVisible());
}

}  // namespace

namespace {

// The test holds the root itself, so the controller outlives the window that showed it and must
// remain usable without it.
TEST(ControllerViews, AControllerKeptBeyondItsWindowKeepsItsView) {
  auto root = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  // A QPointer turns null when its widget is deleted, so it can be asked after the window is gone,
  // where a plain pointer would dangle.
  QPointer<QWidget> view;
  {
    platform::ui::Window window;
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    view = root->view();
  }
  ASSERT_FALSE(view.isNull());
  // Qt deletes child widgets along with their parent. The view therefore has to be taken out of
  // the window's widget before that is destroyed, which leaves it without a parent.
  EXPECT_EQ(view->parentWidget(), nullptr);
  EXPECT_EQ(root->window(), nullptr);
  // The key window is reachable from anywhere, so a destroyed window must not stay registered as
  // such.
  EXPECT_EQ(platform::ui::Window::key(), nullptr);
}

}  // namespace
