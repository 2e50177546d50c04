/*
 * Plays a JSON script of steps against the running application, as a user or a test would, and
 * reports what came of it. The entry function at the end reads the script named by an environment
 * variable and hands it to a Runner, which lives on the main event loop. A single-shot timer calls
 * runStep, which looks at the current step once and then finishes it through done, looks again
 * later through retry, or ends the run through fail. Only done moves on to the next step, and it
 * does so by way of the timer, so the application handles its own events between steps. The
 * helpers find screens and widgets afresh at each look, because either may come and go while a
 * step waits.
 */
#include "app/Automation.h"

#include <cxxabi.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "QV_FrameWork/Controller/Logon/Framework_LogonVC.h"
#include "app/StallProbe.h"
#include "app/TourStops.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/ScreenTour.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Pickers.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "util/Views/VELKUtilLocalNotification.h"

namespace app {
namespace {

using nlohmann::json;
using platform::ui::ViewController;

// Exit status of the process when a step fails or the script's deadline passes.
constexpr int kFailedStatus = 3;
// Exit status when the script cannot be read or has no array of steps; no step has run then.
constexpr int kBadScriptStatus = 64;
// Milliseconds between two looks at a waiting step, and between two checks whether a nested event
// loop has ended.
constexpr int kPollMs = 50;
// Screens are looked for more often: a wait for a screen also times how long
// the client takes to show it (the start-up benchmark), and the look is cheap.
constexpr int kScreenPollMs = 2;
// Applies to one step, not to the whole script; a step's "timeoutMs" replaces it.
constexpr long long kDefaultTimeoutMs = 10000;

// The demangler hands back a buffer from malloc, so it must go back through free and not delete.
// If demangling fails, the raw mangled name is returned, so the result is still usable in a
// report.
std::string demangled(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// typeid on a reference to a polymorphic class gives the type of the actual object, so this names
// the concrete screen and not ViewController.
std::string className(const ViewController& controller) { return demangled(typeid(controller)); }

// The screens on show, root first: each screen, the children it shows, then
// what it presents.
void collectScreens(ViewController* controller, std::vector<ViewController*>& out) {
  // Ends the recursion where nothing is presented, and gives an empty list for a window without a
  // root controller.
  if (!controller) return;
  out.push_back(controller);
  // A child that is not on screen is left out together with its own children and whatever it
  // presents.
  for (const auto& child : controller->childViewControllers())
    if (child && child->isOnScreen()) collectScreens(child.get(), out);
  // Comes after the children, so a presented screen stands behind the whole content of the one
  // that presents it.
  collectScreens(controller->presentedViewController(), out);
}

// A script may name a screen by its full C++ name, that name without its namespaces, its Qt
// meta-object name, its object name or its storyboard identifier. The comparison is exact and
// heeds case. For a type "a::Screen" the last "::" is at 1, so the short name starts at 3 and
// reads "Screen".
bool matches(const ViewController& controller, const std::string& name) {
  const std::string full = className(controller);
  const auto colon = full.rfind("::");
  const std::string shortName = colon == std::string::npos ? full : full.substr(colon + 2);
  return name == full || name == shortName || name == controller.metaObject()->className() ||
         name == controller.objectName().toStdString() || name == controller.storyboardIdentifier();
}

// The text a widget shows: a label's, a field's or a button's title.
std::optional<QString> shownText(const QWidget& widget) {
  // The result tells apart a widget that shows an empty text (an empty string) from one whose text
  // cannot be told (no value); callers skip the latter.
  if (auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  // With no value for a hidden or masked entry, a wait can neither match a password nor copy it
  // into the report.
  if (auto* line = qobject_cast<const QLineEdit*>(&widget))  // a password field tells nothing
    return line->echoMode() == QLineEdit::Normal ? std::optional<QString>(line->text()) : std::nullopt;
  if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(&widget)) return plain->toPlainText();
  // A QTextEdit ends up here as well, since it is not derived from QPlainTextEdit.
  return std::nullopt;
}

// Whether a visible label under `cell` shows exactly `text`.
bool showsLabel(const QWidget& cell, const QString& text) {
  // The search goes through all levels below the cell. The whole text must be equal, so "Gold"
  // does not find a label that shows "Gold 99".
  for (const QLabel* label : cell.findChildren<QLabel*>())
    if (label->isVisible() && label->text() == text) return true;
  return false;
}

// Holds the script's position and the state of the step in progress. finished_ is set once and
// never cleared; from then on runStep, fail and the paint filter start nothing new. The window is
// kept by reference and must outlive the runner.
class Runner : public QObject {
 public:
  // Throws if the script has no "steps", so the caller checks for them first. A "report" that is
  // not a string is ignored, and the lines then go to standard output.
  Runner(platform::ui::Window& window, json script) : window_(window), script_(std::move(script)) {
    if (auto it = script_.find("report"); it != script_.end() && it->is_string()) report_ = it->get<std::string>();
    steps_ = script_.at("steps");
    // One pending look at the current step at a time, however it was asked for.
    stepTimer_.setSingleShot(true);
    // The milliseconds a screen wait reports include the timer's own lateness, so the finest
    // accuracy is asked for.
    stepTimer_.setTimerType(Qt::PreciseTimer);
    connect(&stepTimer_, &QTimer::timeout, this, [this] { runStep(); });
  }

  // Call once, after construction. The event filter sees every event of the application's main
  // thread, so it is installed only when some step needs it.
  void start() {
    // Paints are noted from the start when a step waits for a drawn screen:
    // the first frame of a screen may come before that step runs.
    if (std::any_of(steps_.begin(), steps_.end(), wantsPaint)) QCoreApplication::instance()->installEventFilter(this);
    // Bounds the whole run, whereas "timeoutMs" bounds one step. If the script has finished by
    // then, fail returns at once and the deadline has no effect.
    if (auto it = script_.find("deadlineMs"); it != script_.end() && it->is_number_integer()) {
      QTimer::singleShot(it->get<int>(), this, [this] { fail("the script's deadline passed"); });
    }
    // The first step runs from the event loop and not inside this call, so the caller can finish
    // its own start-up first.
    scheduleStep(0);
  }

 private:
  // Starting a running timer restarts it, so a newer request replaces the pending one: a paint
  // that asks for 0 ms cuts short a poll that still had time to go.
  void scheduleStep(int ms) { stepTimer_.start(ms); }

  // Must not throw on a malformed step: start and eventFilter call it outside the try block of
  // runStep. Hence the kinds are checked before the value is read.
  static bool wantsPaint(const json& step) {
    if (!step.is_object()) return false;
    const auto it = step.find("painted");
    return it != step.end() && it->is_boolean() && it->get<bool>();
  }

  // Notes each shown widget a paint reaches, with the widgets it lies in
  // (a hidden screen drawn ahead into a picture does not count); a waiting
  // step looks again once that paint is over.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType() || !static_cast<QWidget*>(watched)->isVisible())
      return false;
    // Climbs to the top so that a screen counts as painted when a paint reaches only a widget deep
    // inside its view.
    for (QWidget* widget = static_cast<QWidget*>(watched); widget; widget = widget->parentWidget()) {
      // Only the first paint of a widget makes the connection, so repeated paints do not pile up
      // more. The entry must go when the widget dies, or a new widget at the same address would
      // count as painted before it ever was.
      if (painted_.insert(widget).second)
        connect(widget, &QObject::destroyed, this, [this](QObject* gone) { painted_.erase(gone); });
    }
    // The filter runs before the widget handles the paint, so the step is scheduled and not run
    // here. Paints go on after the last step, hence the check of the index.
    if (!finished_ && index_ < steps_.size() && wantsPaint(steps_[index_])) scheduleStep(0);
    // False passes the event on; true would keep the widget from drawing itself.
    return false;
  }

  // A paint at any time since start counts, not only one since the step began. A screen whose view
  // is not loaded counts as not painted.
  bool wasPainted(const ViewController& screen) const {
    const QWidget* view = screen.viewIfLoaded();
    return view && painted_.count(view) > 0;
  }

  // Built anew at each call and holding bare pointers, so the list must not be kept from one look
  // to the next.
  std::vector<ViewController*> screens() const {
    std::vector<ViewController*> list;
    collectScreens(window_.rootViewController().get(), list);
    return list;
  }

  // Gives the screens in the order of collectScreens, such as "Tabs > Home > Login".
  std::string screenLine() const {
    std::string line;
    for (ViewController* screen : screens()) line += (line.empty() ? "" : " > ") + className(*screen);
    return line.empty() ? "(none)" : line;
  }

  // Speaks of the window's root controller only, not of the screens it shows or presents.
  std::string storyboardLine() const {
    const auto& root = window_.rootViewController();
    if (!root || root->storyboardName().empty()) return "(none)";
    return root->storyboardName() + "/" + root->storyboardIdentifier();
  }

  // Each line is flushed, or the file opened and closed again, before the call returns, so the
  // report is complete up to the last step even if the process dies. Appending means that a second
  // run with the same path adds to the earlier lines.
  void write(const std::string& line) const {
    if (report_.empty()) {
      std::printf("automation: %s\n", line.c_str());
      std::fflush(stdout);
      return;
    }
    std::ofstream out(report_, std::ios::app);
    out << line << '\n';
  }

  // The first reason wins: a deadline that passes after a failure writes nothing more. exit only
  // asks the event loop to end, so the caller goes on running afterwards and should return without
  // touching the step again.
  void fail(const std::string& reason) {
    if (finished_) return;
    finished_ = true;
    write("failed " + std::to_string(index_) + " " + reason);
    write("screen " + screenLine());
    std::fprintf(stderr, "automation: step %zu failed: %s\n", index_, reason.c_str());
    QCoreApplication::exit(kFailedStatus);
  }

  // Writes the index before raising it, so "ok 0" stands for the first step, numbered as in fail.
  // Clearing waitStarted_ gives the next step a time-out of its own.
  void done(const std::string& what) {
    write("ok " + std::to_string(index_) + " " + what);
    ++index_;
    waitStarted_ = false;
    scheduleStep(0);
  }

  // Re-runs the current step after the poll interval while its time-out allows.
  void retry(const json& step, const std::string& waitingFor, int pollMs = kPollMs) {
    // The clock starts at the first miss and runs on through the later looks; only done resets it.
    if (!waitStarted_) {
      waitStarted_ = true;
      waitClock_.start();
    }
    // The caller has just looked in vain, so the step gets a last chance at or after its time
    // limit. With a "timeoutMs" of 0 the first miss already fails, since 0 >= 0.
    const long long timeout = step.value("timeoutMs", kDefaultTimeoutMs);
    if (waitClock_.elapsed() >= timeout) {
      fail("timed out after " + std::to_string(timeout) + " ms waiting for " + waitingFor);
      return;
    }
    scheduleStep(pollMs);
  }

  // Several screens may use the same object name, so hidden and disabled widgets are passed over
  // and the first usable one wins. Null means not yet, and the callers turn it into a retry.
  QWidget* usableWidget(const std::string& objectName) const {
    QWidget* root = window_.widget();
    if (!root) return nullptr;
    for (QWidget* widget : root->findChildren<QWidget*>(QString::fromStdString(objectName)))
      if (widget->isVisible() && widget->isEnabled()) return widget;
    return nullptr;
  }
  // The same inside the first visible table row that shows a label with `rowText`.
  QWidget* usableWidgetInRow(const std::string& objectName, const QString& rowText) const {
    QWidget* root = window_.widget();
    if (!root) return nullptr;
    for (auto* table : root->findChildren<platform::ui::TableView*>()) {
      if (!table->isVisible()) continue;
      for (platform::ui::TableViewCell* cell : table->visibleCells()) {
        // A row that shows the text but holds no usable widget of that name does not end the
        // search; the rows and tables after it are still tried.
        if (!cell->isVisible() || !showsLabel(*cell, rowText)) continue;
        for (QWidget* widget : cell->findChildren<QWidget*>(QString::fromStdString(objectName)))
          if (widget->isVisible() && widget->isEnabled()) return widget;
      }
    }
    return nullptr;
  }

  std::vector<ViewController*> screensMatching(const std::string& name) const {
    std::vector<ViewController*> found;
    for (ViewController* screen : screens())
      if (matches(*screen, name)) found.push_back(screen);
    return found;
  }

  // Values only a running screen knows, for "fill" with "textOf".
  std::optional<QString> namedValue(const std::string& name) const {
    // An empty result means that the value is not there yet, and the fill step tries again.
    if (name == "logonVerifyCode") {
      // The code the logon screen drew last.
      for (ViewController* screen : screens())
        if (auto* logon = dynamic_cast<Framework_LogonVC*>(screen); logon && !logon->dentifyingCodeString().isEmpty())
          return logon->dentifyingCodeString();
      return std::nullopt;
    }
    // Waiting cannot make an unknown name known, so this throws; runStep catches it and fails the
    // step at once.
    throw std::invalid_argument("unknown value " + name);
  }

  // Taps the first visible table row or collection item that shows a label
  // with `text`; false when none shows it yet.
  bool tapRowShowing(const QString& text, QWidget* root) const {
    // Tables are tried first, then collections, then open pickers, so a text shown in more than
    // one of them goes to the table.
    for (auto* table : root->findChildren<platform::ui::TableView*>()) {
      if (!table->isVisible()) continue;
      for (platform::ui::TableViewCell* cell : table->visibleCells()) {
        if (!cell->isVisible() || !showsLabel(*cell, text)) continue;
        // A cell without an index path cannot be tapped; the search goes on to the next one. After
        // a tap the method returns at once, because the application's reaction may change the very
        // cells being walked.
        if (const auto path = table->indexPathForCell(cell)) {
          table->tapRow(*path);
          return true;
        }
      }
    }
    for (auto* collection : root->findChildren<platform::ui::CollectionView*>()) {
      if (!collection->isVisible()) continue;
      for (auto* cell : collection->findChildren<platform::ui::CollectionViewCell*>()) {
        if (!cell->isVisible() || !showsLabel(*cell, text)) continue;
        if (const auto path = collection->indexPathForCell(cell)) {
          collection->tapItem(*path);
          return true;
        }
      }
    }
    // An open picker's row of that title, chosen as the user would.
    for (auto* picker : root->window()->findChildren<platform::ui::Picker*>()) {
      if (!picker->isVisible()) continue;
      // Only the picker's first component is searched.
      for (int row = 0; row < picker->numberOfRows(0); ++row) {
        if (picker->titleForRow(row) != text) continue;
        picker->chooseRow(row);
        return true;
      }
    }
    return false;
  }

  // Drags the visible row showing `from` by its reorder handle to the place
  // of the row showing `to`, in one table; false when either is not in sight.
  bool dragRowShowing(const QString& from, const QString& to, QWidget* root) const {
    for (auto* table : root->findChildren<platform::ui::TableView*>()) {
      if (!table->isVisible()) continue;
      // Declared anew for each table, so a source in one table is never paired with a target in
      // another. If several rows show the same text, the last one visited counts.
      std::optional<platform::ui::IndexPath> source, target;
      for (platform::ui::TableViewCell* cell : table->visibleCells()) {
        if (!cell->isVisible()) continue;
        if (showsLabel(*cell, from)) source = table->indexPathForCell(cell);
        if (showsLabel(*cell, to)) target = table->indexPathForCell(cell);
      }
      if (source && target) {
        table->dragRow(*source, *target);
        return true;
      }
    }
    return false;
  }

  // Every screen the storyboards and the trading modules' entries make, at
  // each phone size: one picture each under `folder`, one line per finding
  // of the layout check; `only`, when valid, limits the tour to that size.
  // The welcome screen comes last: its appearance starts the launch flow again.
  // With `interact` the interaction check uses the stops of `share` too.
  void layoutTour(const QString& folder, std::chrono::milliseconds settle, QSize only, bool interact,
                  const QString& stopsFrom, const InteractionShare& share) {
    // Each screen is judged alone: the markets' notices the modules' polls
    // post meanwhile wait, and show once the tour is over.
    struct HeldBanners {
      // Tied to the scope of the tour, so the banners are released on each way out, an exception
      // included.
      HeldBanners() { VELKUtilLocalNotification::holdBanners(true); }
      ~HeldBanners() { VELKUtilLocalNotification::holdBanners(false); }
      HeldBanners(const HeldBanners&) = delete;
      HeldBanners& operator=(const HeldBanners&) = delete;
    } held;
    // The trading modules' entries first, then the modules' other screens:
    // the module state the entries set up is what those screens show.
    std::vector<platform::ui::tour::Stop> stops = moduleEntryStops();
    std::vector<platform::ui::tour::Stop> screens = platform::ui::tour::storyboardStops();
    markPresentedStops(screens);
    // A stable partition keeps the order within each group, so the tour runs in the same order
    // each time the lists are the same.
    std::stable_partition(screens.begin(), screens.end(),
                          [](const auto& stop) { return isTradingModuleScreen(stop.name); });
    for (auto& stop : screens) stops.push_back(std::move(stop));
    // Done on the joined list, since the welcome screen must follow the module entries too: A,
    // welcome, B becomes A, B, welcome.
    std::stable_partition(stops.begin(), stops.end(),
                          [](const auto& stop) { return !stop.name.endsWith(QLatin1String("/Framework_WelcomeVC")); });
    // Filtering comes before the loop below numbers the stops, so the position given to the share
    // counts only the stops that are kept.
    if (!stopsFrom.isEmpty())
      stops.erase(std::remove_if(stops.begin(), stops.end(),
                                 [&stopsFrom](const auto& stop) { return !stop.name.startsWith(stopsFrom); }),
                  stops.end());
    std::size_t visits = 0;
    std::size_t findings = 0;
    std::size_t interactions = 0;
    platform::ui::interaction::Counts counts;
    // What the screens shown before the tour asked for and their bundles
    // lack, and any fault of a shipped bundle's string tables.
    for (const auto& missing : platform::ui::Bundle::takeMissingKeys()) {
      write("missing key before the tour " + screenLine() + ": " + missing.bundle + ": " + missing.key);
      ++findings;
    }
    // With an error code a folder that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code noFolder;
    for (const auto& entry : std::filesystem::directory_iterator(platform::paths::resources(), noFolder)) {
      if (entry.path().extension() != ".bundle") continue;
      for (const auto& fault : platform::ui::Bundle(entry.path()).tableFaults()) {
        write("strings fault: " + fault);
        ++findings;
      }
    }
    // Built once ahead of the loop. restore runs before each stop but not between the sizes of one
    // stop.
    const TourState state;
    for (std::size_t at = 0; at < stops.size(); ++at) {
      const auto& stop = stops[at];
      const bool use = interact && share.uses(stop.name, at);
      // Which run of a shared check uses the stop, for tests that look for
      // a particular stop's interactions.
      if (interact)
        write("share " + stop.name.toStdString() + ": " +
              (use ? "here" : share.elsewhereUses(stop.name) ? "elsewhere" : "other part"));
      state.restore();
      for (const QSize size : platform::ui::tour::phoneSizes()) {
        // A default QSize is invalid, which stands for no limit.
        if (only.isValid() && size != only) continue;
        for (const auto& visit : platform::ui::tour::visit(stop, size, settle, use)) {
          ++visits;
          const std::string where = std::to_string(size.width()) + "x" + std::to_string(size.height()) + " " +
                                    visit.name.toStdString();
          // A failed visit still counts as a visit and as one finding, but it has no picture or
          // layout result to report.
          if (!visit.failure.isEmpty()) {
            write("tour failed " + where + ": " + visit.failure.toStdString());
            ++findings;
            continue;
          }
          const QString path = platform::ui::tour::picturePath(folder, visit);
          // Saving a picture makes no folders, so the path's folder must exist first.
          QDir().mkpath(QFileInfo(path).absolutePath());
          if (!visit.picture.save(path, "PNG")) write("tour failed " + where + ": picture not written");
          // The number at the end counts the layout findings alone; missing keys and interaction
          // findings have lines of their own.
          write("tour " + where + " " + visit.screen.toStdString() + " " + std::to_string(visit.findings.size()));
          for (const auto& finding : visit.findings) {
            write("layout " + where + " " + visit.screen.toStdString() + ": " + finding.toString().toStdString());
            ++findings;
          }
          for (const auto& key : visit.missingKeys) {
            write("missing key " + where + " " + visit.screen.toStdString() + ": " + key.toStdString());
            ++findings;
          }
          for (const auto& finding : visit.interactions) {
            write("interaction " + where + " " + visit.screen.toStdString() + ": " +
                  finding.toString().toStdString());
            ++interactions;
          }
          counts += visit.counts;
        }
      }
    }
    if (interact)
      write("interaction counts: " + std::to_string(counts.clicked) + " clicked, " + std::to_string(counts.scrolled) +
            " scrolls, " + std::to_string(counts.turned) + " turns, " + std::to_string(counts.returns) +
            " returns, " + std::to_string(interactions) + " findings");
    // The step counts as done even with findings; whoever reads the report judges by these totals.
    done("layoutTour " + std::to_string(visits) + " visits " + std::to_string(findings) + " findings" +
         (interact ? ", " + std::to_string(interactions) + " interaction findings" : std::string()));
  }

  // Takes one look at the current step and leaves through done, retry or fail. A retried step
  // starts again from the top, so a branch must not act on the application before its last retry
  // unless the act may be repeated. The keys are tested in the order written here, so a step with
  // two of them runs only the first. steps_ never changes after construction, which keeps the
  // reference to the step valid even when done raises the index.
  void runStep() {
    // A timer shot that was already pending when the run ended is dropped here.
    if (finished_) return;
    if (index_ >= steps_.size()) {
      finished_ = true;
      return;  // the process runs on until something else ends it
    }
    const json& step = steps_[index_];
    // A synchronous request waits in a nested event loop; like a user, the
    // script acts only when the main thread is back at its own loop. Looking
    // for a screen is no act: a screen shown while a request is awaited is
    // seen then, not up to a poll later when the request has returned.
    if (QThread::currentThread()->loopLevel() > 1 && !step.contains("waitForScreen")) {
      // Does not go through retry, so waiting for the nested loop starts no time-out; the script's
      // deadline still applies.
      scheduleStep(kPollMs);
      return;
    }
    // A missing or wrongly typed field throws from at or get, and the handlers below turn that
    // into a failed step.
    try {
      if (step.contains("waitForScreen")) {
        const std::string name = step.at("waitForScreen").get<std::string>();
        const bool absent = step.value("absent", false);
        const bool painted = step.value("painted", false);
        bool found = false;
        for (ViewController* screen : screens())
          found = found || (matches(*screen, name) && (!painted || wasPainted(*screen)));
        // Either found and wanted, or not found and wanted absent. A screen that is there at the
        // first look is reported with 0 ms, as no wait has begun.
        if (found != absent) {
          done(std::string(absent ? "no screen " : "screen ") + name + " (" +
               std::to_string(waitStarted_ ? waitClock_.elapsed() : 0) + " ms)");
        } else {
          retry(step, std::string(absent ? "no screen " : "screen ") + name, kScreenPollMs);
        }
      } else if (step.contains("fill")) {
        const std::string name = step.at("fill").get<std::string>();
        QWidget* widget = usableWidget(name);
        if (!widget) return retry(step, "text field " + name);
        QString text;
        // The text is settled before the field is touched, so a retry leaves the field as it was.
        if (step.contains("textOf")) {
          const std::string source = step.at("textOf").get<std::string>();
          const auto value = namedValue(source);
          if (!value) return retry(step, source);
          text = *value;
        } else {
          text = QString::fromStdString(step.at("text").get<std::string>());
        }
        // Tested ahead of the plain Qt kinds, so that a TextField takes the path that types key by
        // key.
        if (auto* field = qobject_cast<platform::ui::TextField*>(widget)) {
          // As the user: editing begins, then one key press per character.
          if (!field->becomeFirstResponder()) return fail(name + " refused to begin editing");
          // Typing adds to what is there, so the old text must go first.
          field->setText(QString());
          field->typeText(text);
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
          line->setFocus();
          // insert replaces the selection, so selecting everything makes the new text take the
          // place of the old.
          line->selectAll();
          line->insert(text);  // as typed: the edit signals and the field's checks run
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
          plain->setPlainText(text);
        } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
          rich->setPlainText(text);
        } else {
          return fail(name + " is no text field");
        }
        done("fill " + name);  // the text itself is not written (it may be a password)
      } else if (step.contains("focus")) {
        const std::string name = step.at("focus").get<std::string>();
        QWidget* widget = usableWidget(name);
        if (!widget) return retry(step, "text field " + name);
        auto* field = qobject_cast<platform::ui::TextField*>(widget);
        if (!field) return fail(name + " is no text field");
        if (!field->becomeFirstResponder()) return fail(name + " refused to begin editing");
        done("focus " + name);
      } else if (step.contains("pressReturn")) {
        const std::string name = step.at("pressReturn").get<std::string>();
        QWidget* widget = usableWidget(name);
        if (!widget) return retry(step, "text field " + name);
        auto* field = qobject_cast<platform::ui::TextField*>(widget);
        if (!field) return fail(name + " is no text field");
        field->pressReturn();
        done("pressReturn " + name);
      } else if (step.contains("tap")) {
        const std::string name = step.at("tap").get<std::string>();
        // With "inRow" the button is taken from the row that shows that text, since each row of a
        // list may hold a button of the same name.
        QWidget* widget =
            step.contains("inRow")
                ? usableWidgetInRow(name, QString::fromStdString(step.at("inRow").get<std::string>()))
                : usableWidget(name);
        if (!widget) return retry(step, "button " + name);
        // done comes only after the tap has returned, so a tap that waits in a nested event loop
        // holds the next step back until that wait is over.
        if (auto* button = dynamic_cast<platform::ui::Button*>(widget)) {
          button->tap();
        } else if (auto* plain = qobject_cast<QAbstractButton*>(widget)) {
          plain->click();
        } else {
          return fail(name + " is no button");
        }
        done("tap " + name);
      } else if (step.contains("tapTab")) {
        const int index = step.at("tapTab").get<int>();
        platform::ui::TabBarController* tabs = nullptr;
        // Screens come root first, so the outermost tab bar is used. Each pass assigns the result
        // of the cast, so tabs is null after the loop if no screen is a tab bar.
        for (ViewController* screen : screens())
          if ((tabs = dynamic_cast<platform::ui::TabBarController*>(screen))) break;
        if (!tabs) return retry(step, "a tab bar");
        tabs->tapTab(index);
        done("tap tab " + std::to_string(index));
      } else if (step.contains("dragRow")) {
        const QString from = QString::fromStdString(step.at("dragRow").get<std::string>());
        const QString to = QString::fromStdString(step.at("to").get<std::string>());
        QWidget* root = window_.widget();
        if (!root || !dragRowShowing(from, to, root))
          return retry(step, "rows showing " + from.toStdString() + " and " + to.toStdString());
        done("drag row " + from.toStdString() + " to " + to.toStdString());
      } else if (step.contains("tapSegment")) {
        const std::string name = step.at("tapSegment").get<std::string>();
        const int index = step.at("index").get<int>();
        QWidget* root = window_.widget();
        platform::ui::SegmentedControl* segments = nullptr;
        // Without a window widget the loop runs over an empty list and the step waits. If several
        // usable controls share the name, the last one is taken.
        for (auto* control : root ? root->findChildren<platform::ui::SegmentedControl*>(QString::fromStdString(name))
                                  : QList<platform::ui::SegmentedControl*>())
          if (control->isVisible() && control->isEnabled()) segments = control;
        // Too high an index waits rather than fails, as segments may still be added: index 2 with
        // two segments is tried again until a third appears.
        if (!segments || index >= segments->numberOfSegments()) return retry(step, name + " segment");
        segments->tapSegment(index);
        done("tap segment " + name + " " + std::to_string(index));
      } else if (step.contains("pullDown")) {
        // The visible list of that object name pulled down: its refresh header runs.
        const std::string name = step.at("pullDown").get<std::string>();
        QWidget* root = window_.widget();
        platform::ui::ScrollView* list = nullptr;
        for (auto* view : root ? root->findChildren<platform::ui::ScrollView*>(QString::fromStdString(name))
                               : QList<platform::ui::ScrollView*>())
          if (view->isVisible()) list = view;
        if (!list) return retry(step, name + " list");
        // The list is put at its top first, where a pull would begin; this is repeated at each
        // look while there is no header.
        list->setContentOffset({0, 0});
        auto* header = list->refreshHeader();
        if (!header) return retry(step, name + " refresh header");
        // The step is done once the refresh has begun, not when it has ended; a later step has to
        // wait for the new content.
        header->beginRefreshing();
        done("pull down " + name);
      } else if (step.contains("pullUp")) {
        // The visible list of that object name scrolled to its end and
        // pulled past it: its load-more footer runs.
        const std::string name = step.at("pullUp").get<std::string>();
        QWidget* root = window_.widget();
        platform::ui::ScrollView* list = nullptr;
        for (auto* view : root ? root->findChildren<platform::ui::ScrollView*>(QString::fromStdString(name))
                               : QList<platform::ui::ScrollView*>())
          if (view->isVisible()) list = view;
        if (!list) return retry(step, name + " list");
        // Measured at each look, so a list that has grown meanwhile is scrolled to its new end.
        list->setContentOffset(list->maximumContentOffset());
        auto* footer = list->loadMoreFooter();
        if (!footer) return retry(step, name + " load-more footer");
        footer->beginRefreshing();
        done("pull up " + name);
      } else if (step.contains("runJavaScript")) {
        // Runs the script in the visible web view; with "pattern", again
        // until its result (as text) matches.
        QWidget* root = window_.widget();
        platform::ui::WebView* web = nullptr;
        for (auto* view : root ? root->findChildren<platform::ui::WebView*>() : QList<platform::ui::WebView*>())
          if (view->isVisible()) web = view;
        if (!web) return retry(step, "a visible web view");
        // The page answers later through a callback, so the step passes through three states over
        // several looks: not asked, asked without an answer, and answered. scriptAsked_ keeps the
        // script from being sent again at each look in between.
        if (!scriptResult_) {
          if (!scriptAsked_) {
            scriptAsked_ = true;
            // The answer may arrive after the runner is gone; the guarded pointer is null then and
            // the answer is dropped.
            QPointer<Runner> self(this);
            web->evaluateJavaScript(QString::fromStdString(step.at("runJavaScript").get<std::string>()),
                                    [self](const QVariant& value) {
                                      if (self) self->scriptResult_ = value.toString();
                                    });
          }
          return retry(step, "the page's answer");
        }
        const QString result = *scriptResult_;
        // Both are cleared before the pattern is tested, so a mismatch makes the next look ask the
        // page afresh, and a later step of this kind starts clean.
        scriptResult_.reset();
        scriptAsked_ = false;
        if (step.contains("pattern") &&
            !QRegularExpression(QString::fromStdString(step.at("pattern").get<std::string>())).match(result).hasMatch())
          return retry(step, "a page answer matching " + step.at("pattern").get<std::string>() + " (got \"" +
                                 result.left(80).toStdString() + "\")");
        done("javascript answered " + result.left(80).toStdString());
      } else if (step.contains("tapRow")) {
        const QString text = QString::fromStdString(step.at("tapRow").get<std::string>());
        QWidget* root = window_.widget();
        if (!root || !tapRowShowing(text, root)) return retry(step, "a row showing " + text.toStdString());
        done("tap row " + text.toStdString());
      } else if (step.contains("waitForText")) {
        const std::string name = step.at("waitForText").get<std::string>();
        // The pattern may match anywhere in the text, so "12" also finds "3.125"; use anchors to
        // match the whole text.
        const QRegularExpression pattern(QString::fromStdString(step.at("pattern").get<std::string>()));
        // A pattern that does not compile can never match, so the step fails without waiting.
        if (!pattern.isValid()) return fail("bad pattern " + step.at("pattern").get<std::string>());
        const bool absent = step.value("absent", false);
        std::optional<QString> last;
        bool seen = false;
        QWidget* root = window_.widget();
        for (QWidget* widget : root ? root->findChildren<QWidget*>(QString::fromStdString(name)) : QList<QWidget*>()) {
          // Only visible widgets count, so "absent" is also met when no widget of that name is on
          // show.
          if (!widget->isVisible()) continue;
          const auto text = shownText(*widget);
          if (text && pattern.match(*text).hasMatch()) {
            last = text;
            seen = true;
            break;
          }
          // Kept for the time-out message, which tells what was shown instead.
          if (text) last = text;
        }
        // Shown texts are the application's own (figures, names), never typed secrets.
        if (seen != absent) return done("text " + name + (absent ? " without " + pattern.pattern().toStdString()
                                                                 : " " + last->toStdString()));
        retry(step, name + (absent ? " not matching " : " matching ") + pattern.pattern().toStdString() +
                        (last ? " (shows \"" + last->toStdString() + "\")" : ""));
      } else if (step.contains("waitForTextChange")) {
        const std::string name = step.at("waitForTextChange").get<std::string>();
        QWidget* root = window_.widget();
        const auto widgets = root ? root->findChildren<QWidget*>(QString::fromStdString(name)) : QList<QWidget*>();
        // The texts to compare with are taken at the first look only, before retry sets
        // waitStarted_. A widget that appears later is not watched, so a script should first wait
        // until it is visible.
        if (!waitStarted_) {
          textsAtStart_.clear();
          for (QWidget* widget : widgets)
            if (widget->isVisible())
              if (const auto text = shownText(*widget)) textsAtStart_.emplace_back(widget, *text);
        }
        // One changed widget is enough. Widgets that were destroyed or hidden since the first look
        // are skipped, so vanishing does not count as a change.
        for (const auto& [widget, before] : textsAtStart_) {
          if (!widget || !widget->isVisible()) continue;
          const auto now = shownText(*widget);
          if (now && *now != before)
            return done("text " + name + " " + before.toStdString() + " -> " + now->toStdString());
        }
        retry(step, "a change of " + name + (textsAtStart_.empty() ? " (none visible)" : ""));
      } else if (step.contains("waitForVisible")) {
        const std::string name = step.at("waitForVisible").get<std::string>();
        const bool absent = step.value("absent", false);
        bool visible = false;
        // A disabled widget counts here, unlike in the steps that act on one.
        if (QWidget* root = window_.widget())
          for (QWidget* widget : root->findChildren<QWidget*>(QString::fromStdString(name)))
            visible = visible || widget->isVisible();
        if (visible != absent) {
          done(std::string(absent ? "hidden " : "visible ") + name);
        } else {
          retry(step, std::string(absent ? "no visible " : "a visible ") + name);
        }
      } else if (step.contains("waitForSelectedTab")) {
        const int index = step.at("waitForSelectedTab").get<int>();
        bool selected = false;
        // Only the first tab bar from the root is asked; with none on show the step waits.
        for (ViewController* screen : screens()) {
          if (auto* tabs = dynamic_cast<platform::ui::TabBarController*>(screen)) {
            selected = tabs->selectedIndex() == index;
            break;
          }
        }
        if (selected) {
          done("selected tab " + std::to_string(index));
        } else {
          retry(step, "tab " + std::to_string(index) + " selected");
        }
      } else if (step.contains("waitForFile")) {
        const std::string path = step.at("waitForFile").get<std::string>();
        // Tells only that the file exists, not that its writer has finished with it.
        if (QFileInfo::exists(QString::fromStdString(path))) {
          done("file " + path);
        } else {
          retry(step, "file " + path);
        }
      } else if (step.contains("screenshot")) {
        const QString path = QString::fromStdString(step.at("screenshot").get<std::string>());
        QDir().mkpath(QFileInfo(path).absolutePath());
        // grab draws the widget into a picture of its own, so other windows in front of it do not
        // show. A null or unwritable picture fails at once without a retry.
        const QPixmap shot = window_.widget() ? window_.widget()->grab() : QPixmap();
        if (shot.isNull() || !shot.save(path, "PNG")) return fail("screenshot not written to " + path.toStdString());
        done("screenshot " + path.toStdString());
      } else if (step.contains("layoutTour")) {
        QSize only;
        if (step.contains("size")) {
          const auto size = QString::fromStdString(step.at("size").get<std::string>()).split(QLatin1Char('x'));
          // "375x667" becomes a size of 375 by 667. A text without exactly two parts leaves the
          // size invalid, so the lookup that follows rejects it like any size the tour does not
          // know.
          if (size.size() == 2) only = QSize(size[0].toInt(), size[1].toInt());
          const auto sizes = platform::ui::tour::phoneSizes();
          if (std::find(sizes.begin(), sizes.end(), only) == sizes.end())
            return fail("layoutTour: no phone size " + step.at("size").get<std::string>());
        }
        InteractionShare share;
        if (step.contains("interactionPart")) {
          const auto part = step.at("interactionPart").get<std::vector<int>>();
          // Parts count from 0: with three parts, [0, 3] to [2, 3] are valid and [3, 3] is
          // refused. The signs are checked before the casts, which would turn a negative number
          // into a huge one.
          if (part.size() != 2 || part[1] < 1 || part[0] < 0 || part[0] >= part[1])
            return fail("layoutTour: interactionPart is [part, parts]");
          share.part = static_cast<std::size_t>(part[0]);
          share.parts = static_cast<std::size_t>(part[1]);
        }
        for (const auto& prefix : step.value("interactionElsewhere", std::vector<std::string>()))
          share.elsewhere << QString::fromStdString(prefix);
        // The whole tour runs inside this one call and reports done itself, so "timeoutMs" has no
        // effect on it.
        layoutTour(QString::fromStdString(step.at("layoutTour").get<std::string>()),
                   std::chrono::milliseconds(step.value("settleMs", 300)), only, step.value("interaction", false),
                   QString::fromStdString(step.value("stops", std::string())), share);
      } else if (step.contains("measureStalls")) {
        // One probe serves the whole run: a second "measureStalls" uses the one already started.
        if (!stallProbe_) {
          stallProbe_ = new StallProbe(this);
          stallProbe_->start();
        }
        // The result is dropped here; the value that reaches the report is the one "reportStall"
        // takes.
        stallProbe_->take();
        done("measureStalls");
      } else if (step.contains("reportStall")) {
        if (!stallProbe_) return fail("reportStall before measureStalls");
        write("stall " + step.at("reportStall").get<std::string>() + " " +
              std::to_string(stallProbe_->take().count()) + " ms");
        done("reportStall");
      } else if (step.contains("reportScreen")) {
        write("screen " + screenLine());
        write("storyboard " + storyboardLine());
        done("reportScreen");
      } else if (step.contains("report")) {
        // Writes the step's own text, while "report" at the top level of the script names the file
        // the lines go to.
        write(step.at("report").get<std::string>());
        done("report");
      } else if (step.contains("quit") || step.contains("closeWindow")) {
        const bool close = step.contains("closeWindow");
        // Read before anything is written or marked finished, so a malformed status still fails as
        // an ordinary step.
        const int status = close ? 0 : step.at("quit").get<int>();
        // Writes its own line instead of calling done, which would schedule a step after this one.
        write("ok " + std::to_string(index_) + (close ? " closeWindow" : " quit " + std::to_string(status)));
        // Set before the delay starts, so that a deadline passing meanwhile cannot turn the result
        // into a failure. A negative "afterMs" is raised to 0.
        finished_ = true;
        // The user's close ends the application as its last window goes.
        QTimer::singleShot(std::max(0, step.value("afterMs", 0)), this, [this, close, status] {
          if (!close) QCoreApplication::exit(status);
          else if (QWidget* widget = window_.widget()) widget->close();
        });
      } else {
        // A step that is no object lands here too, because contains is false for it: a step 7 is
        // reported as "unknown step 7".
        fail("unknown step " + step.dump());
      }
    } catch (const json::exception& error) {
      fail(std::string("malformed step: ") + error.what());
    } catch (const std::invalid_argument& error) {
      // Comes from namedValue, whose message already says what is wrong.
      fail(error.what());
    }
  }

  platform::ui::Window& window_;
  // Kept whole because start still reads the deadline from it.
  json script_;
  json steps_;
  // Empty means standard output.
  std::string report_;
  // Counts from 0; equal to the number of steps once the script has run through.
  std::size_t index_ = 0;
  bool finished_ = false;
  // Whether waitClock_ belongs to the current step; the clock's value means nothing while this is
  // false.
  bool waitStarted_ = false;
  QElapsedTimer waitClock_;
  QTimer stepTimer_;
  std::unordered_set<const QObject*> painted_;  // widgets a paint has reached
  std::vector<std::pair<QPointer<QWidget>, QString>> textsAtStart_;  // of "waitForTextChange"
  bool scriptAsked_ = false;                                          // of "runJavaScript"
  StallProbe* stallProbe_ = nullptr;                                  // of "measureStalls", a child
  // No value means that the page has not answered yet; an empty string is an answer.
  std::optional<QString> scriptResult_;
};

}  // namespace

// Does nothing when the variable is unset or empty. The application object must exist already, as
// the runner becomes its child.
void startAutomationFromEnvironment(platform::ui::Window& window) {
  const char* path = std::getenv("VELK_AUTOMATION");
  if (!path || !*path) return;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // Without exceptions a syntax error gives a discarded value, which is no object and so fails the
  // check below together with an unreadable file.
  json script = json::parse(text.str(), nullptr, false);
  // The order matters: the subscript is reached only when "steps" exists, as it would otherwise
  // add a null entry.
  if (!in || !script.is_object() || !script.contains("steps") || !script["steps"].is_array()) {
    std::fprintf(stderr, "automation: %s is no script (a JSON object with \"steps\")\n", path);
    std::exit(kBadScriptStatus);
  }
  std::fprintf(stderr, "automation: running %s\n", path);
  // Lives as long as the application.
  auto* runner = new Runner(window, std::move(script));
  // The application deletes its children, so the runner needs no other owner.
  runner->setParent(QCoreApplication::instance());
  // Only schedules the first look; the steps run once the caller has entered the event loop.
  runner->start();
}

}  // namespace app
