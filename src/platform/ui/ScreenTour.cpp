#include "platform/ui/ScreenTour.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "platform/foundation/DispatchWorkers.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace platform::ui::tour {

namespace screentour_detail {

void runEventsFor(std::chrono::milliseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs events until the screen's requests have come back, that is until the
// worker pool that carries every request has been idle, and no web view under
// `root` has been loading, at the end of two slices in a row, or `limit`
// passes. A fixed wait of `limit` made a tour of some hundred visits spend
// most of its time waiting on screens long done.
void settleUntilQuiet(const QWidget* root, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::milliseconds slice(25);
  const Clock::time_point end = Clock::now() + limit;
  const auto quiet = [root] {
    if (!dispatch::waitForWorkers(std::chrono::milliseconds(0))) return false;
    const auto pages = root->findChildren<WebView*>();
    return std::none_of(pages.begin(), pages.end(), [](const WebView* page) { return page->isLoading(); });
  };
  int quietSlices = 0;
  while (quietSlices < 2) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left <= std::chrono::milliseconds(0)) return;
    runEventsFor(std::min(slice, left));
    quietSlices = quiet() ? quietSlices + 1 : 0;
  }
}

Visit record(Window& window, const QString& name, QSize size) {
  Visit v;
  v.name = name;
  v.size = size;
  if (ViewController* seen = window.shownScreen()) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(*seen).name(), nullptr, nullptr, &status),
                                                     std::free);
    v.screen = QString::fromLatin1(status == 0 && demangled ? demangled.get() : typeid(*seen).name());
  }
  v.findings = layout::check(window.widget());
  v.picture = window.widget()->grab().toImage();
  return v;
}

void takeMissingKeys(Visit& v) {
  for (const Bundle::MissingKey& missing : Bundle::takeMissingKeys())
    v.missingKeys.push_back(QString::fromStdString(missing.bundle + ": " + missing.key));
}

}  // namespace screentour_detail

std::vector<Stop> storyboardStops() {
  std::vector<Stop> stops;
  for (const auto& [storyboard, identifier] : Storyboard::registeredScreens()) {
    Stop stop;
    stop.name = QString::fromStdString(storyboard + "/" + identifier);
    // Copies by name: older compilers cannot capture structured bindings.
    stop.make = [board = storyboard, id = identifier] {
      return Storyboard(board).instantiateViewControllerWithIdentifier(id);
    };
    stops.push_back(std::move(stop));
  }
  return stops;
}

const std::vector<QSize>& phoneSizes() {
  static const std::vector<QSize> sizes = {QSize(320, 480), QSize(375, 667), QSize(414, 736)};
  return sizes;
}

std::vector<Visit> visit(const Stop& stop, QSize size, std::chrono::milliseconds settle, bool interact) {
  using namespace screentour_detail;
  const QSize previousSize = Screen::portraitSize();
  Window* previousKey = Window::key();
  Screen::setPortraitSize(size);
  // Animated changes complete at once, so a screen is checked as it ends up
  // rather than half-way through a slide the wait for quiet does not see.
  const bool previousMotion = motion::animationsEnabled();
  motion::setAnimationsEnabled(false);
  std::vector<Visit> visits;
  {
    Window window;
    std::shared_ptr<ViewController> screen;
    TabBarController* tabs = nullptr;
    // Makes the stop's screen and shows it in the window; false when the
    // stop makes none.
    const auto install = [&] {
      window.setRootViewController(nullptr);
      screen = stop.make ? stop.make() : nullptr;
      if (!screen) return false;
      tabs = dynamic_cast<TabBarController*>(screen.get());
      std::shared_ptr<ViewController> root = screen;
      if (!tabs && !dynamic_cast<NavigationController*>(screen.get())) {
        auto below = std::make_shared<ViewController>();
        auto nav = std::make_shared<NavigationController>(below);
        nav->setTabBarItem({.title = QStringLiteral("首页")});
        auto holder = std::make_shared<TabBarController>();
        holder->setViewControllers({nav});
        if (!stop.presented) nav->pushViewController(screen, false);
        root = holder;
      }
      window.setRootViewController(root);
      window.makeKeyAndVisible();
      window.widget()->activateWindow();
      if (stop.presented && root != screen) {
        screen->setModalPresentationStyle(*stop.presented);
        screen->setModalBackground(stop.background);
        root->presentViewController(screen, false);
      }
      return true;
    };
    if (!install()) {
      Visit v;
      v.name = stop.name;
      v.size = size;
      v.failure = QStringLiteral("the stop made no screen");
      takeMissingKeys(v);
      visits.push_back(std::move(v));
    } else {
      // As it first appears (laid out, nothing else run yet): what is checked
      // of a screen that moves on by itself, as a launch screen does.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      std::weak_ptr<ViewController> first = window.shownScreen() ? window.shownScreen()->weak_from_this()
                                                                : std::weak_ptr<ViewController>();
      Visit appeared = record(window, stop.name, size);
      // Replies that come over the quotation feed's own threads are not seen
      // by the wait for quiet: a screen with findings is given the whole
      // `settle` once more before it is checked again.
      const auto settledRecord = [&](const QString& name) {
        Visit v = record(window, name, size);
        if (v.findings.empty()) return v;
        runEventsFor(settle);
        return record(window, name, size);
      };
      const auto quiet = [&] { settleUntilQuiet(window.widget(), settle); };
      // The interaction check, with the screen made anew (on tab `tab`) when a
      // click takes it away.
      const auto use = [&](Visit& v, int tab) {
        if (!interact) return;
        v.interactions = interaction::check(window, v.counts, quiet, [&] {
          if (!install()) return false;
          if (tab >= 0 && tabs) tabs->tapTab(tab);
          quiet();
          return true;
        });
      };
      quiet();
      if (stop.arrange && screen) {
        stop.arrange(*screen);
        quiet();
        // What the arrangement put up (a card it presented) is what is checked.
        if (window.shownScreen()) first = window.shownScreen()->weak_from_this();
      }
      const int count = tabs ? int(tabs->viewControllers().size()) : 0;
      if (count > 1) {
        for (int i = 0; i < count; ++i) {
          if (!tabs) break;  // a rebuild that made no screen
          tabs->tapTab(i);
          quiet();
          visits.push_back(settledRecord(stop.name + QStringLiteral("[tab %1]").arg(i)));
          use(visits.back(), i);
          takeMissingKeys(visits.back());
        }
      } else {
        const auto now = first.lock();
        if (now && now.get() == window.shownScreen()) {
          visits.push_back(settledRecord(stop.name));
          use(visits.back(), -1);
        } else {
          visits.push_back(std::move(appeared));
        }
        takeMissingKeys(visits.back());
      }
      window.setRootViewController(nullptr);
      runEventsFor(std::chrono::milliseconds(0));
    }
  }
  Screen::setPortraitSize(previousSize);
  motion::setAnimationsEnabled(previousMotion);
  if (previousKey) previousKey->makeKeyAndVisible();
  return visits;
}

QString picturePath(const QString& folder, const Visit& visit) {
  QString name = visit.name;
  for (QChar& c : name)
    if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'))) c = QLatin1Char('_');
  return QStringLiteral("%1/%2x%3/%4.png").arg(folder).arg(visit.size.width()).arg(visit.size.height()).arg(name);
}

}  // namespace platform::ui::tour
