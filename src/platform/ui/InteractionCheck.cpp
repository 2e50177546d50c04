#include "platform/ui/InteractionCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <typeinfo>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RequestCount.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UrlOpener.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

// The window system's entry for a mouse event (Qt's own test library sends
// its clicks through it): the press finds its widget, grabs and moves the
// focus exactly as a user's does.
void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global, Qt::MouseButtons state,
                         Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);

namespace platform::ui::interaction {

namespace interactioncheck_detail {

// ---- the table of quiet controls ------------------------------------------------------
//
// Controls that rightly show nothing when clicked as the tour shows them, by
// object name (of the control, of the tap recogniser a view acts through, or
// of the list a row or item is in), with the reason.
struct QuietControl {
  const char* objectName;
  const char* reason;
  const char* screen = nullptr;  // the screen's class when only it is meant
};

constexpr QuietControl kQuietControls[] = {
    {"quietControlFixture", "the check's own fixture of a listed control"},
    // Forms the tour opens without the record they act on.
    {"resetButton", "empties the form, and the form is empty as the tour shows it",
     "Issue_SetBillPasswordViewController"},
    {"submitButton", "sets the password of the bill the screen was opened for; the tour opens it for none",
     "Issue_SetBillPasswordViewController"},
    {"bt_reset", "empties the form, and the form is empty as the tour shows it", "Issue_ChangBillOwnerViewController"},
    {"resetButton", "empties the form, and the form is empty as the tour shows it",
     "Issue_DeliverOnlineViewController"},
    {"allOrderButton", "copies the most the trader may subscribe, not known before an issue is chosen",
     "Issue_IssueOrderVC"},
    {"clearButton", "empties the form, and the form is empty as the tour shows it", "Issue_BuyOrderVC"},
    {"btn_clear", "empties the form, and the form is empty as the tour shows it", "Quote_ZJJC_ViewController"},
    {"orderTicketTable", "a tap on a row only ends editing (its buttons act), and nothing is being edited"},
    {"holerButtonCommodity", "puts the held commodity on the ticket, which may show it already", "Issue_BuyOrderVC"},
    {"addbtn", "adds one to the quantity up to what may be ordered; nothing may be as the tour opens the quick order",
     "Issue_OneOrderViewController"},
    {"rbBtn", "chooses the open type the form shows already, emptying a form that is empty as the tour shows it",
     "QV_TimebargainBuyOrderVC"},
    {"rbBtn", "chooses the open type the form shows already, emptying a form that is empty as the tour shows it",
     "QV_TimebargainSellOrderVC"},
    {"rbBtn", "chooses the open type the window shows already", "QV_TimebargainBuyAndSellInterfaceForQuotationVC"},
    {"rbBuyBtn", "chooses buying to open, which the form shows already; without a price it asks nothing",
     "QV_TimebargainConditionOrderVC"},
    {"resetBtn", "empties the form, and the form is empty as the tour shows it", "QV_BankInMoneyVC"},
    {"resetBtn", "empties the form, and the form is empty as the tour shows it", "QV_BankOutMoneyVC"},
    // Bank screens the tour also opens from their storyboards, with no bank
    // session: their sends act on the session of the trader they were opened for.
    {"queryBtn", "asks the bank session the screen was opened for; the tour opens it for none",
     "QV_BankFirmBalanceVC"},
    {"searchBtn", "asks the bank session the screen was opened for; the tour opens it for none",
     "QV_BankFundsFlowVC"},
    {"submitBtn", "sets the funds password of the bank session the screen was opened for; the tour opens it for none",
     "QV_BankFirstSetFundsPasswordVC"},
    {"submitBtn", "changes the funds password of the bank session the screen was opened for; the tour opens it for none",
     "QV_BankFundsPasswordVC"},
    // Acting on what the tour's window does not show.
    {"funcationItem_TRADE", "selects the trade tab of the client's own window, not shown in the tour's"},
    {"funcationItem_NOTICE", "selects the notice tab of the client's own window, not shown in the tour's"},
    {"noticeTypeTable", "hands the chosen type to the notice home, which the tour does not show the list over",
     "Notice_TypeViewController"},
    // By the tap recogniser's name: a tap on a form's background ends the
    // editing of its fields; the tour clicks it with no field being edited.
    {"endsEditingOnTap", "ends editing, and nothing is being edited"},
    {"closesOnBackgroundTap", "closes on a tap beside its panel, and the panel lies at its centre"},
    {"hidesLoadingOnTap", "takes a blocking loading sign away and passes the touch on; no sign shows"},
    // Fields that rightly ignore Return: the last of a form with no one main button.
    {"txMaxDiffer", "the market order form has two main buttons, buy and sell: Return cannot choose the side",
     "Quote_SJJC_ViewController"},
    {"txfQuoteInfoName", "chooses the commodity with its picker; the header it heads has no button to press",
     "Quote_SJJC_ViewController"},
    {"bindingPWTF", "the protection password is checked as its last digit is typed; the panel has no button for it",
     "TradeManager_BindingPWKeyboardVC"},
    {"passwordTF", "the new protection password is taken as its last digit is typed; the screen has no button for it",
     "TradeManager_BindingSetPasswordVC"},
    // By the list's name: its rows.
    {"bindingListTable", "selecting a row only deselects it; the row's bind button binds"},
    {"issueTable", "selecting a row only deselects it; the row's subscribe button subscribes"},
};

// Controls that rightly change when the screen turns, by object name, with
// the reason.
constexpr QuietControl kTurnChanges[] = {
    {"guidePageView", "the one-time guide moves on to its next step when the screen turns", nullptr},
};

bool changesOnTurn(const QString& objectName) {
  for (const QuietControl& change : kTurnChanges)
    if (objectName == QLatin1String(change.objectName)) return true;
  return false;
}

constexpr int kReactionMs = 1000;
// Fields Return moves through before the last one must answer it.
constexpr int kReturnHops = 8;
constexpr int kLiftMs = 400;  // a screen's lift above a keypad, animated
constexpr int kBandSettleMs = 600;  // a sideways drag comes to rest
constexpr int kNoiseMs = 1000;
constexpr int kNoiseSlices = 10;
constexpr int kBlock = 8;  // the picture is compared in blocks of this many points
// The most rows of one kind (one table, one reuse identifier) clicked per screen.
constexpr int kRowsPerKind = 6;
// The phone's row height: one row of a scroll view that is no table.
constexpr double kRowHeight = 44;

void runEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- what the window shows and does ------------------------------------------------------

std::atomic<std::uint64_t> gNotifications{0};
std::atomic<std::uint64_t> gOpened{0};

// Counts notifications and opened addresses while it lives; opened addresses
// go nowhere.
class Listener {
 public:
  Listener()
      : token_(NotificationCenter::defaultCenter().addObserver({}, [](const Notification&) { ++gNotifications; })),
        opener_(UrlOpener::opener()) {
    UrlOpener::setOpener([](const QUrl&) {
      ++gOpened;
      return true;
    });
  }
  ~Listener() { UrlOpener::setOpener(opener_); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

 private:
  ObserverToken token_;
  UrlOpener::Opener opener_;
};

QRect shownRect(const QWidget* w, const QWidget* window) {
  QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
  return r & window->rect();
}

void describeTree(ViewController* c, QString& out) {
  out += QString::number(quintptr(c), 16);
  if (auto* nav = dynamic_cast<NavigationController*>(c)) out += QStringLiteral("[%1]").arg(nav->viewControllers().size());
  if (auto* tabs = dynamic_cast<TabBarController*>(c)) out += QStringLiteral("<%1>").arg(tabs->selectedIndex());
  out += QLatin1Char(' ');
  for (const auto& child : c->childViewControllers())
    if (child->isOnScreen()) describeTree(child.get(), out);
}

QString screensOf(const Window& window) {
  QString out;
  for (ViewController* c = window.rootViewController().get(); c; c = c->presentedViewController()) {
    describeTree(c, out);
    out += QLatin1String("| ");
  }
  return out;
}

bool dockShown(const Window& window) {
  for (QObject* o : window.widget()->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && w->objectName() == QLatin1String("velkInputDock") && !w->isHidden())
      return true;
  return false;
}

struct Look {
  QString screens;
  const QWidget* focus = nullptr;
  bool dock = false;
  std::map<std::string, std::uint64_t> requests;  // by kind
  std::uint64_t notifications = 0;
  std::uint64_t opened = 0;
  QImage picture;
};

Look look(const Window& window) {
  Look l;
  l.screens = screensOf(window);
  l.focus = QApplication::focusWidget();
  l.dock = dockShown(window);
  l.requests = requestsSent();
  l.notifications = gNotifications.load();
  l.opened = gOpened.load();
  l.picture = window.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  return l;
}

// What changes on screen by itself: the parts of the picture (blocks), the
// kinds of request sent (the screen's polls) and the signs that moved while
// nothing was clicked.
struct Noise {
  bool screens = false, focus = false, dock = false, notifications = false, opened = false;
  std::set<std::string> requests;
  bool wholePicture = false;
  int columns = 0, rows = 0;
  std::vector<bool> blocks;  // noisy blocks, grown by one block each way
  bool noisy(int x, int y) const {
    if (wholePicture) return true;
    const int bx = x / kBlock, by = y / kBlock;
    return bx < columns && by < rows && blocks[static_cast<std::size_t>(by * columns + bx)];
  }
};

// Whether two pictures differ, leaving out the noisy blocks.
bool picturesDiffer(const QImage& a, const QImage& b, const Noise* noise, QRect* where = nullptr) {
  if (a.size() != b.size()) return !(noise && noise->wholePicture);
  for (int y = 0; y < a.height(); ++y) {
    const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      if (la[x] != lb[x] && !(noise && noise->noisy(x, y))) {
        if (where) *where = QRect(x, y, 1, 1);
        return true;
      }
  }
  return false;
}

void markPicture(const QImage& a, const QImage& b, Noise& noise) {
  if (a.size() != b.size()) {
    noise.wholePicture = true;
    return;
  }
  if (noise.blocks.empty()) {
    noise.columns = (a.width() + kBlock - 1) / kBlock;
    noise.rows = (a.height() + kBlock - 1) / kBlock;
    noise.blocks.assign(static_cast<std::size_t>(noise.columns * noise.rows), false);
  }
  std::vector<bool> changed(noise.blocks.size(), false);
  for (int y = 0; y < a.height(); ++y) {
    const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      if (la[x] != lb[x]) changed[static_cast<std::size_t>((y / kBlock) * noise.columns + x / kBlock)] = true;
  }
  // A ticking figure changes other digits next time: the blocks around count too.
  for (int by = 0; by < noise.rows; ++by)
    for (int bx = 0; bx < noise.columns; ++bx) {
      if (!changed[static_cast<std::size_t>(by * noise.columns + bx)]) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = bx + dx, y = by + dy;
          if (x >= 0 && y >= 0 && x < noise.columns && y < noise.rows)
            noise.blocks[static_cast<std::size_t>(y * noise.columns + x)] = true;
        }
    }
}

Noise observeNoise(const Window& window) {
  Noise noise;
  Look last = look(window);
  for (int i = 0; i < kNoiseSlices; ++i) {
    runEventsFor(kNoiseMs / kNoiseSlices);
    Look now = look(window);
    noise.screens = noise.screens || now.screens != last.screens;
    noise.focus = noise.focus || now.focus != last.focus;
    noise.dock = noise.dock || now.dock != last.dock;
    for (const auto& [kind, count] : now.requests)
      if (auto it = last.requests.find(kind); it == last.requests.end() || it->second != count) noise.requests.insert(kind);
    noise.notifications = noise.notifications || now.notifications != last.notifications;
    noise.opened = noise.opened || now.opened != last.opened;
    markPicture(last.picture, now.picture, noise);
    last = std::move(now);
  }
  return noise;
}

// The reaction seen between two looks, or empty. Without `noise` every
// change counts (nothing ran between the looks but the click itself).
QString reactionBetween(const Look& before, const Look& after, const Noise* noise) {
  const auto counts = [noise](bool noisy) { return !noise || !noisy; };
  if (before.screens != after.screens && counts(noise && noise->screens)) return QStringLiteral("screens");
  if (before.dock != after.dock && counts(noise && noise->dock)) return QStringLiteral("keyboard");
  if (before.focus != after.focus && counts(noise && noise->focus)) return QStringLiteral("focus");
  if (before.opened != after.opened && counts(noise && noise->opened)) return QStringLiteral("address opened");
  if (before.notifications != after.notifications && counts(noise && noise->notifications))
    return QStringLiteral("notification");
  for (const auto& [kind, count] : after.requests) {
    const auto it = before.requests.find(kind);
    if ((it == before.requests.end() || it->second != count) && !(noise && noise->requests.count(kind)))
      return QStringLiteral("request ") + QString::fromStdString(kind);
  }
  if (picturesDiffer(before.picture, after.picture, noise)) return QStringLiteral("picture");
  return {};
}

// ---- the scene, put back after each click ------------------------------------------------

struct Scene {
  std::shared_ptr<ViewController> root;
  std::vector<std::shared_ptr<ViewController>> presented;  // root's presented chain, in order
  std::vector<std::pair<std::shared_ptr<NavigationController>, std::vector<std::shared_ptr<ViewController>>>> stacks;
  std::vector<std::pair<std::shared_ptr<TabBarController>, int>> tabs;
  Orientation orientation = Orientation::Portrait;
  bool dock = false;
};

void collectContainers(ViewController* c, Scene& scene) {
  if (auto* nav = dynamic_cast<NavigationController*>(c))
    scene.stacks.emplace_back(std::static_pointer_cast<NavigationController>(nav->shared_from_this()),
                              nav->viewControllers());
  if (auto* tabs = dynamic_cast<TabBarController*>(c))
    scene.tabs.emplace_back(std::static_pointer_cast<TabBarController>(tabs->shared_from_this()), tabs->selectedIndex());
  for (const auto& child : c->childViewControllers()) collectContainers(child.get(), scene);
}

std::vector<std::shared_ptr<ViewController>> presentedChain(const Window& window) {
  std::vector<std::shared_ptr<ViewController>> chain;
  ViewController* root = window.rootViewController().get();
  for (ViewController* c = root ? root->presentedViewController() : nullptr; c; c = c->presentedViewController())
    chain.push_back(c->shared_from_this());
  return chain;
}

Scene sceneOf(const Window& window) {
  Scene scene;
  scene.root = window.rootViewController();
  scene.presented = presentedChain(window);
  if (scene.root) collectContainers(scene.root.get(), scene);
  for (const auto& c : scene.presented) collectContainers(c.get(), scene);
  scene.orientation = window.orientation();
  scene.dock = dockShown(window);
  return scene;
}

bool sceneStands(const Window& window, const Scene& scene) {
  if (window.rootViewController() != scene.root || presentedChain(window) != scene.presented) return false;
  for (const auto& [nav, stack] : scene.stacks)
    if (nav->viewControllers() != stack) return false;
  for (const auto& [tabs, index] : scene.tabs)
    if (tabs->selectedIndex() != index) return false;
  return dockShown(window) == scene.dock && window.orientation() == scene.orientation;
}

// Puts the scene back; true when anything had to change.
bool restore(Window& window, const Scene& scene, const Settle& settle) {
  bool changed = false;
  for (int attempt = 0; attempt < 4 && !sceneStands(window, scene); ++attempt) {
    changed = true;
    if (window.rootViewController() != scene.root) window.setRootViewController(scene.root);
    const auto now = presentedChain(window);
    std::size_t common = 0;
    while (common < now.size() && common < scene.presented.size() && now[common] == scene.presented[common]) ++common;
    if (now.size() > common) {
      ViewController* keep = common == 0 ? scene.root.get() : scene.presented[common - 1].get();
      if (keep) keep->dismissViewController(false);
    }
    for (std::size_t i = common; i < scene.presented.size(); ++i) {
      ViewController* below = i == 0 ? scene.root.get() : scene.presented[i - 1].get();
      if (below && !below->presentedViewController()) below->presentViewController(scene.presented[i], false);
    }
    for (const auto& [nav, stack] : scene.stacks)
      if (nav->viewControllers() != stack) nav->setViewControllers(stack, false);
    for (const auto& [tabs, index] : scene.tabs)
      if (tabs->selectedIndex() != index) tabs->setSelectedIndex(index);
    if (dockShown(window) != scene.dock) window.endEditing();
    if (window.orientation() != scene.orientation) window.setOrientation(scene.orientation);
    // A dismissed alert lets the next waiting one in on a later turn.
    runEventsFor(20);
  }
  if (changed && settle) settle();
  return changed;
}

// ---- controls ---------------------------------------------------------------------------

struct Target {
  QPointer<QWidget> widget;
  QPointF point;  // where it is clicked, in the widget
  QString name;
  QPointer<TableViewCell> row;  // a table row: its own selection is no reaction
  // A row or item is found again by its place before it is clicked: a reload
  // after an earlier click may show another one in the same cell.
  QPointer<ScrollView> list;
  std::optional<IndexPath> path;
  int segment = -1;
  QString key;
};

bool isTextInput(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QTextEdit*>(w);
}

bool hasTapRecognizer(const QWidget* w) {
  for (auto* tap : w->findChildren<TapGestureRecognizer*>(Qt::FindDirectChildrenOnly))
    if (tap->view() == w && tap->isEnabled()) return true;
  return false;
}

bool rowIsTappable(TableViewCell* cell) {
  TableView* table = cell->tableView();
  if (!table || !table->allowsSelection() || table->isEditing()) return false;
  const auto path = table->indexPathForCell(cell);
  if (!path) return false;
  return !table->delegate() || table->delegate()->shouldHighlightRowAtIndexPath(*table, *path);
}

bool itemIsTappable(CollectionViewCell* cell) {
  CollectionView* collection = cell->collectionView();
  if (!collection || !collection->allowsSelection()) return false;
  const auto path = collection->indexPathForCell(cell);
  if (!path) return false;
  return !collection->delegate() || collection->delegate()->shouldSelectItemAtIndexPath(*collection, *path);
}

class TargetCollector {
 public:
  TargetCollector(QWidget* window, QString screen) : window_(window), screen_(std::move(screen)) {}

  void collect(QWidget* w) {
    if (w != window_ && (!w->isVisibleTo(window_) || !w->isEnabled())) return;
    // A view the mouse passes through (a mark drawn over a row) is no control.
    if (w->testAttribute(Qt::WA_TransparentForMouseEvents)) return;
    if (qobject_cast<WebView*>(w)) return;  // the page's own links are the page's
    bool descend = true;
    if (auto* segments = qobject_cast<SegmentedControl*>(w)) {
      for (int i = 0; i < segments->numberOfSegments(); ++i)
        if (i != segments->selectedSegmentIndex() && segments->isEnabledForSegment(i) &&
            add(w, segments->segmentRect(i).center(),
                layout::describe(w) + QStringLiteral(" segment \"%1\"").arg(segments->titleForSegment(i))))
          targets_.back().segment = i;
      descend = false;
    } else if (auto* dots = qobject_cast<PageControl*>(w)) {
      if (dots->numberOfPages() > 1) {
        const bool last = dots->currentPage() >= dots->numberOfPages() - 1;
        add(w, QPointF(w->width() * (last ? 0.25 : 0.75), w->height() / 2.0), layout::describe(w));
      }
      descend = false;
    } else if (auto* tab = qobject_cast<TabBarButton*>(w); tab && tab->isSelectedTab()) {
      descend = false;  // the tab on show, chosen again
    } else if (qobject_cast<QAbstractButton*>(w)) {
      add(w, QRectF(w->rect()).center(), layout::describe(w));
      descend = false;
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
      if (!line->isReadOnly()) add(w, QRectF(w->rect()).center(), layout::describe(w));
      descend = false;
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
      if (!plain->isReadOnly()) add(w, QRectF(w->rect()).center(), layout::describe(w));
      descend = false;
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
      if (!rich->isReadOnly()) add(w, QRectF(w->rect()).center(), layout::describe(w));
      descend = false;
    } else if (auto* cell = qobject_cast<TableViewCell*>(w)) {
      // The chosen row of a chooser may rightly do nothing when chosen again.
      if (rowIsTappable(cell) && !cell->isSelected() &&
          ++rowsOfKind_[{cell->tableView(), cell->reuseIdentifier()}] <= kRowsPerKind &&
          add(w, QRectF(w->rect()).center(), QStringLiteral("row ") + rowText(cell))) {
        targets_.back().row = cell;
        targets_.back().list = cell->tableView();
        targets_.back().path = cell->tableView()->indexPathForCell(cell);
      }
    } else if (auto* item = qobject_cast<CollectionViewCell*>(w)) {
      if (itemIsTappable(item) && !item->isSelected() &&
          add(w, QRectF(w->rect()).center(), QStringLiteral("item ") + rowText(item))) {
        targets_.back().list = item->collectionView();
        targets_.back().path = item->collectionView()->indexPathForCell(item);
      }
    } else if (hasTapRecognizer(w)) {
      add(w, QRectF(w->rect()).center(), layout::describe(w));
    }
    if (!descend) return;
    for (QObject* o : w->children())
      if (auto* child = qobject_cast<QWidget*>(o); child && !child->isWindow()) collect(child);
  }

  // Each target keyed by its class, object name and place among the
  // targets of that class and name (and its segment): the key finds the same
  // control on a screen made anew.
  std::vector<Target> take() {
    std::map<QString, int> seen;
    for (Target& t : targets_) {
      QString kind = QString::fromLatin1(t.widget->metaObject()->className()) + QLatin1Char('#') +
                     t.widget->objectName();
      if (t.path) kind += QStringLiteral("@%1.%2").arg(t.path->section).arg(t.path->row);
      if (t.segment >= 0) kind += QStringLiteral(":%1").arg(t.segment);
      t.key = kind + QStringLiteral("/%1").arg(seen[kind]++);
    }
    return std::move(targets_);
  }

 private:
  static QString rowText(const QWidget* cell) {
    QStringList texts;
    for (const QLabel* label : cell->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
    QString text = texts.join(QLatin1Char(' '));
    if (text.size() > 24) text = text.left(23) + QChar(0x2026);
    return QStringLiteral("\"%1\"").arg(text);
  }

  bool add(QWidget* w, QPointF point, QString name) {
    const QPoint at = w->mapTo(window_, point.toPoint());
    if (!shownRect(w, window_).contains(at)) return false;  // out of sight: scrolled away or cut
    // A field named quiet ignores Return rightly; its click still brings its keypad up.
    if (!isTextInput(w) && !quietReason(w, screen_).isEmpty()) return false;
    targets_.push_back({w, point, std::move(name), nullptr, nullptr, std::nullopt, -1, {}});
    return true;
  }

  QWidget* window_;
  QString screen_;  // the class of the screen on show, for the table of quiet controls
  std::vector<Target> targets_;
  std::map<std::pair<const TableView*, QString>, int> rowsOfKind_;
};

// Whether the view paints its whole rectangle with a colour of its own.
bool paintsOpaque(const QWidget* v) {
  if (auto* view = qobject_cast<const View*>(v)) return view->backgroundColor().alpha() == 255;
  if (auto* label = qobject_cast<const Label*>(v)) return label->backgroundColor().alpha() == 255;
  return v->autoFillBackground() && v->palette().color(v->backgroundRole()).alpha() == 255;
}

// The view that hides `w` from sight: one the click at `at` lands on (or
// one holding it) that lies over `w`, paints opaque and covers all of it.
const QWidget* hidingView(QWidget* window, const QWidget* w, QPoint at) {
  QWidget* hit = window->childAt(at);
  if (!hit || hit == w || w->isAncestorOf(hit)) return nullptr;
  const QRect shown = shownRect(w, window);
  for (QWidget* v = hit; v && v != window; v = v->parentWidget()) {
    if (v->isAncestorOf(w)) break;
    if (paintsOpaque(v) && QRect(v->mapTo(window, QPoint(0, 0)), v->size()).contains(shown)) return v;
  }
  return nullptr;
}

int nextStamp() {
  // Far enough apart that two clicks never make a double click.
  static int stamp = 1000000;
  stamp += 1000;
  return stamp;
}

void sendClick(QWidget* window, QPoint at) {
  QWindow* handle = window->windowHandle();
  if (!handle) return;
  int stamp = nextStamp();
  const auto send = [&](QPointF p, Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type) {
    qt_handleMouseEvent(handle, p, handle->mapToGlobal(p), state, button, type, Qt::NoModifier, stamp++);
  };
  const QPointF p(at);
  send(p, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
  send(p, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
  // A finger never lands quite still: one point of movement before it lifts.
  send(p + QPointF(1, 0), Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
  send(p + QPointF(1, 0), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

void sendWheel(QWidget* window, QPoint at, QPoint angle) {
  QWindow* handle = window->windowHandle();
  if (!handle) return;
  // As the window passes a user's wheel on: to the widget under the
  // pointer, then to each parent in turn until one takes it.
  const QPointF global = handle->mapToGlobal(QPointF(at));
  const auto stamp = static_cast<quint64>(nextStamp());
  for (QWidget* w = window->childAt(at); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    QWheelEvent wheel(w->mapFromGlobal(global), global, QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    wheel.setTimestamp(stamp);
    wheel.ignore();
    const QPointer<QWidget> guard(w);
    QCoreApplication::sendEvent(w, &wheel);
    if (wheel.isAccepted() || !guard || w->testAttribute(Qt::WA_NoMousePropagation)) return;
  }
}

// The look after the click, with a tapped row's own selection taken away
// (a row that turns grey and does nothing else does nothing).
Look lookAfter(const Window& window, const Target& target) {
  TableViewCell* row = target.row.data();
  const bool selected = row && row->isSelected();
  if (selected) row->setSelected(false);
  Look l = look(window);
  if (selected && target.row) target.row->setSelected(true);
  return l;
}

bool scrollsVertically(const ScrollView* s) {
  return s->isScrollEnabled() && s->maximumContentOffset().y() > s->minimumContentOffset().y() + 0.5;
}

std::vector<ScrollView*> scrollViewsInSight(QWidget* window) {
  std::vector<ScrollView*> found;
  for (auto* s : window->findChildren<ScrollView*>()) {
    if (!s->isVisibleTo(window) || shownRect(s, window).isEmpty()) continue;
    bool inPage = false;
    for (QWidget* p = s->parentWidget(); p && p != window; p = p->parentWidget())
      inPage = inPage || qobject_cast<WebView*>(p);
    if (!inPage) found.push_back(s);
  }
  return found;
}

// A widget inside the scroll view's content that shows something.
bool drawsInContent(const QWidget* w) {
  if (qobject_cast<const TableViewCell*>(w) || qobject_cast<const CollectionViewCell*>(w)) return true;
  if (auto* label = qobject_cast<const QLabel*>(w)) return !label->text().isEmpty() || !label->pixmap().isNull();
  if (auto* button = qobject_cast<const Button*>(w)) return !button->drawsNothing();
  if (auto* image = qobject_cast<const ImageView*>(w)) return !image->drawsNothing();
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const SegmentedControl*>(w) || qobject_cast<const CanvasView*>(w);
}

// The lowest bottom edge, in `scroll`'s coordinates, of what its content
// shows, cut by the views between; -1 when it shows nothing. `rowHeight`
// gets the height of the item that ends lowest.
double lastBottom(ScrollView* scroll, double* rowHeight) {
  double bottom = -1;
  QWidget* content = scroll->contentView();
  for (QWidget* w : content->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(scroll) || !drawsInContent(w)) continue;
    QRect r(w->mapTo(scroll, QPoint(0, 0)), w->size());
    for (QWidget* p = w->parentWidget(); p && p != content; p = p->parentWidget())
      r &= QRect(p->mapTo(scroll, QPoint(0, 0)), p->size());
    if (r.isEmpty()) continue;
    const double b = r.y() + r.height();
    if (b > bottom) {
      bottom = b;
      const bool item = qobject_cast<TableViewCell*>(w) || qobject_cast<CollectionViewCell*>(w);
      *rowHeight = item ? std::max(kRowHeight, double(w->height())) : kRowHeight;
    }
  }
  return bottom;
}

QString pointText(QPoint p) { return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()); }

// The screen's class name without its namespace.
QString screenClass(const ViewController& screen) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(screen).name(), nullptr, nullptr, &status),
                                              std::free);
  QString full = QString::fromLatin1(status == 0 && name ? name.get() : typeid(screen).name());
  return full.mid(full.lastIndexOf(QLatin1Char(':')) + 1);
}


// What a click reaches: the top layer of the window (what is presented
// over the screens below it, which a click cannot reach) and a docked
// input bar.
std::vector<QWidget*> clickableLayers(const Window& window) {
  QWidget* top = window.widget();
  ViewController* presented = window.topPresentedViewController();
  if (!presented || presented == window.rootViewController().get()) return {top};
  QWidget* layer = presented->viewIfLoaded();
  while (layer && layer->parentWidget() && layer->parentWidget() != top) layer = layer->parentWidget();
  if (!layer) return {top};
  std::vector<QWidget*> layers{layer};
  for (QObject* o : top->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && w->objectName() == QLatin1String("velkInputDock")) layers.push_back(w);
  return layers;
}

// The layout check of what a click showed over the scene: the top presented
// screen's layer, when the click added one, and the docked input bar (a
// keypad, a picker), when the click opened it. Each fault once.
void checkPresented(const Window& window, const Scene& scene, const QString& clicked, std::set<QString>& told,
                    std::vector<Finding>& findings) {
  QWidget* top = window.widget();
  std::vector<QWidget*> layers;
  const auto chain = presentedChain(window);
  if (chain.size() > scene.presented.size() && chain.back()) {
    QWidget* layer = chain.back()->viewIfLoaded();
    while (layer && layer->parentWidget() && layer->parentWidget() != top) layer = layer->parentWidget();
    if (layer && layer->isVisible()) layers.push_back(layer);
  }
  if (!scene.dock && dockShown(window))
    for (QObject* o : top->children())
      if (auto* w = qobject_cast<QWidget*>(o); w && w->objectName() == QLatin1String("velkInputDock") && w->isVisible())
        layers.push_back(w);
  for (QWidget* layer : layers)
    for (const layout::Finding& found : layout::check(layer)) {
      const QString line = found.toString();
      if (!told.insert(line).second) continue;
      findings.push_back({Finding::Rule::ShownLayout, found.control,
                          QStringLiteral("shown by a click on %1: %2").arg(clicked, line)});
    }
  // An alert whose every answer commits rightly stays on Esc; any other has
  // a harmless choice for Esc to take.
  if (auto* alert = chain.size() > scene.presented.size() ? dynamic_cast<AlertController*>(chain.back().get()) : nullptr;
      alert && !alert->escapeAction()) {
    const auto& actions = alert->actions();
    const bool allCommit = std::all_of(actions.begin(), actions.end(), [](const AlertAction& action) {
      return action.role == AlertActionRole::Committing;
    });
    const QString text = alert->title() + QLatin1Char('/') + alert->message();
    if (!allCommit && told.insert(QStringLiteral("Esc ") + text).second) {
      QStringList titles;
      for (const auto& action : actions) titles << action.title;
      findings.push_back({Finding::Rule::EscIgnored, QStringLiteral("alert \"%1\"").arg(text),
                          QStringLiteral("shown by a click on %1: Esc takes none of %2")
                              .arg(clicked, titles.join(QStringLiteral(", ")))});
    }
  }
}

std::vector<Target> targetsOf(const Window& window) {
  ViewController* seen = window.shownScreen();
  TargetCollector collector(window.widget(), seen ? screenClass(*seen) : QString());
  for (QWidget* layer : clickableLayers(window)) collector.collect(layer);
  return collector.take();
}

// Whether the screen is still where the window shows screens: the root, in
// a container's list or presented (a screen pushed over it keeps it there).
bool stillShown(const Window& window, ViewController& screen) {
  ViewController* outer = &screen;
  while (outer->parentViewController()) outer = outer->parentViewController();
  return outer == window.rootViewController().get() || outer->presentingViewController() != nullptr;
}

// The controls in sight with their places, keyed by class, object name and
// their order among controls of the same class and name.
std::map<QString, QRect> controlPlaces(const Window& window) {
  std::map<QString, QRect> places;
  for (const Target& t : targetsOf(window))
    if (t.widget && !t.path && !changesOnTurn(t.widget->objectName()))
      places[t.key] = QRect(t.widget->mapTo(window.widget(), QPoint(0, 0)), t.widget->size());
  return places;
}

// ---- forms and keypads -----------------------------------------------------------------

QWidget* dockOf(const Window& window) {
  for (QObject* o : window.widget()->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && w->objectName() == QLatin1String("velkInputDock") && !w->isHidden())
      return w;
  return nullptr;
}

// Fields sorted as a form reads: by line, then from the left; fields whose
// tops lie within half a field of each other share a line.
bool readsBefore(const QWidget* a, const QWidget* b, const QWidget* window) {
  const QPoint pa = a->mapTo(window, QPoint(0, 0)), pb = b->mapTo(window, QPoint(0, 0));
  if (std::abs(pa.y() - pb.y()) * 2 >= std::min(a->height(), b->height())) return pa.y() < pb.y();
  return pa.x() < pb.x();
}

bool inSearchBar(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const SearchBar*>(p)) return true;
  return false;
}

void collectScreenViews(const ViewController* c, std::set<const QWidget*>& views) {
  if (const QWidget* v = c->viewIfLoaded()) views.insert(v);
  for (const auto& child : c->childViewControllers()) collectScreenViews(child.get(), views);
  if (const ViewController* shown = c->presentedViewController()) collectScreenViews(shown, views);
}

// The form a field is part of: the one named with setFormReturnButton, else
// the view of the innermost screen that holds the field (the fields of a
// screen that names no form make one form), else the window.
QWidget* formFor(const Window& window, const QWidget* field) {
  if (QWidget* named = formOf(field)) return named;
  std::set<const QWidget*> views;
  if (window.rootViewController()) collectScreenViews(window.rootViewController().get(), views);
  for (QWidget* p = field->parentWidget(); p; p = p->parentWidget())
    if (views.count(p)) return p;
  return window.widget();
}

// What of the form `field` is in must stay in sight while it is edited: the
// field itself, the fields that read after it and the form's main button,
// each of them in sight whole (nothing cut, under the dock or under an opaque
// view). Other buttons of the form (a book's levels, a reset) may go under
// the keypad: the user reaches them again once editing ends.
std::vector<QPointer<QWidget>> formControlsInSight(const Window& window, QWidget* field, const QWidget* dock) {
  QWidget* top = window.widget();
  QWidget* form = formFor(window, field);
  std::vector<QPointer<QWidget>> shown;
  const QAbstractButton* main = formMainButton(form);
  const bool named = formOf(field) != nullptr;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    // In a screen's form, the fields it holds outside named forms and search bars.
    const auto* line = qobject_cast<QLineEdit*>(w);
    const bool after = line && readsBefore(field, w, top) &&
                       (named || (!formOf(w) && !inSearchBar(w) && !line->isReadOnly()));
    const bool watched = w == field || w == main || after;
    if (!watched || !w->isVisibleTo(top) || !w->isEnabled()) continue;
    const QRect whole(w->mapTo(top, QPoint(0, 0)), w->size());
    if (shownRect(w, top) != whole) continue;
    if (dock && whole.intersects(dock->geometry())) continue;
    if (hidingView(top, w, whole.center())) continue;
    shown.emplace_back(w);
  }
  return shown;
}

// The view that the field's editing brought up over `control`: the
// outermost of the views hiding it that were not shown before the click,
// when that view is a list (a search list that lies over the form while a
// code is typed, by design). Null when something else hides it.
const QWidget* searchListOver(QWidget* window, const QWidget* control, const std::set<const QWidget*>& shownBefore) {
  const QWidget* hider = hidingView(window, control, QRect(control->mapTo(window, QPoint(0, 0)), control->size()).center());
  if (!hider) return nullptr;
  const QWidget* brought = nullptr;
  for (const QWidget* v = hider; v && v != window; v = v->parentWidget())
    if (!shownBefore.count(v)) brought = v;
  if (!brought || brought->isAncestorOf(control)) return nullptr;
  const bool list = qobject_cast<const TableView*>(brought) || qobject_cast<const CollectionView*>(brought) ||
                    brought->findChild<TableView*>() || brought->findChild<CollectionView*>();
  return list ? brought : nullptr;
}

// The reaction to Return: a screen, a request, a notification or an
// address; a button's click is counted apart.
QString returnReaction(const Look& before, const Look& after, const Noise& noise) {
  Look same = after;
  same.picture = before.picture;
  same.focus = before.focus;
  same.dock = before.dock;
  return reactionBetween(before, same, &noise);
}

}  // namespace interactioncheck_detail

QString Finding::toString() const {
  static const char* names[] = {"no reaction",          "scrolls past its end",     "last row cut",
                                "wheel moves sideways", "wheel moves nothing down", "changed by a turn",
                                "Return ignored",       "keypad covers the form",   "band cut at its end",
                                "layout of what a click shows", "Esc ignored by an alert"};
  QString line = QString::fromLatin1(names[static_cast<int>(rule)]) + QStringLiteral(": ") + control;
  if (!detail.isEmpty()) line += QStringLiteral(": ") + detail;
  return line;
}

Counts& Counts::operator+=(const Counts& other) {
  clicked += other.clicked;
  scrolled += other.scrolled;
  turned += other.turned;
  returns += other.returns;
  return *this;
}

QString quietReason(const QWidget* control, const QString& screen) {
  using namespace interactioncheck_detail;
  if (!control) return {};
  // The control by its own name, or a view that acts only through a tap
  // recogniser by the recogniser's name.
  QStringList names{control->objectName()};
  for (auto* tap : control->findChildren<TapGestureRecognizer*>(Qt::FindDirectChildrenOnly))
    if (tap->view() == control) names << tap->objectName();
  // A row or item by the name of its list.
  if (auto* cell = qobject_cast<const TableViewCell*>(control); cell && cell->tableView())
    names << cell->tableView()->objectName();
  if (auto* item = qobject_cast<const CollectionViewCell*>(control); item && item->collectionView())
    names << item->collectionView()->objectName();
  for (const QuietControl& quiet : kQuietControls)
    if (names.contains(QLatin1String(quiet.objectName)) && (!quiet.screen || screen == QLatin1String(quiet.screen)))
      return QString::fromUtf8(quiet.reason);
  return {};
}

std::vector<Finding> clickControls(Window& window, Counts& counts, const Settle& settle, const Rebuild& rebuild) {
  using namespace interactioncheck_detail;
  std::vector<Finding> findings;
  QWidget* top = window.widget();
  if (!top || !top->windowHandle()) return findings;
  const Listener listener;
  Scene scene = sceneOf(window);
  std::weak_ptr<ViewController> checked = window.shownScreen() ? window.shownScreen()->weak_from_this()
                                                             : std::weak_ptr<ViewController>();
  std::vector<Target> targets = targetsOf(window);
  if (targets.empty()) return findings;
  const Noise noise = observeNoise(window);
  std::set<QString> done;
  std::set<QString> toldLayouts;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    Target target = targets[i];
    if (!done.insert(target.key).second) continue;
    // An alert or screen that came late, after the last one was put away
    // (a reply to an earlier click), is put away too: the click is meant for
    // the screen under check.
    if (!sceneStands(window, scene)) restore(window, scene, settle);
    if (target.path) {
      // The row or item at that place now.
      QWidget* now = nullptr;
      if (auto* table = qobject_cast<TableView*>(target.list.data())) {
        TableViewCell* cell = table->cellForRowAtIndexPath(*target.path);
        target.row = cell;
        now = cell && !cell->isSelected() ? cell : nullptr;
      } else if (auto* grid = qobject_cast<CollectionView*>(target.list.data())) {
        CollectionViewCell* cell = grid->cellForItemAtIndexPath(*target.path);
        now = cell && !cell->isSelected() ? cell : nullptr;
      }
      target.widget = now;
    }
    QWidget* w = target.widget.data();
    if (!w || !w->isVisibleTo(top) || !w->isEnabled()) continue;  // gone with an earlier click
    const QPoint at = w->mapTo(top, target.point.toPoint());
    if (!shownRect(w, top).contains(at)) continue;
    if (hidingView(top, w, at)) continue;  // out of sight under another view
    // A field already being edited is clicked as one that is not.
    if (w == QApplication::focusWidget() && isTextInput(w)) window.endEditing();
    QPointer<QWidget> receiver = top->childAt(at);
    // A field's form: what is in sight whole before its keypad comes up.
    std::vector<QPointer<QWidget>> form;
    std::set<const QWidget*> shownBefore;
    if (isTextInput(w) && !dockShown(window)) {
      form = formControlsInSight(window, w, nullptr);
      for (const QWidget* v : top->findChildren<QWidget*>())
        if (v->isVisibleTo(top)) shownBefore.insert(v);
    }
    const Look before = look(window);
    sendClick(top, at);
    ++counts.clicked;
    QString reaction = reactionBetween(before, lookAfter(window, target), nullptr);
    QElapsedTimer clock;
    clock.start();
    while (reaction.isEmpty() && clock.elapsed() < kReactionMs) {
      runEventsFor(clock.elapsed() < 100 ? 10 : 50);
      reaction = reactionBetween(before, lookAfter(window, target), &noise);
    }
    Scene editing = scene;
    editing.dock = true;
    if (!form.empty() && sceneStands(window, editing)) {
      runEventsFor(kLiftMs);  // the screen lifts the field clear of the keypad
      const QWidget* dock = dockOf(window);
      const auto after = formControlsInSight(window, w, dock);
      for (const QPointer<QWidget>& control : form)
        if (control && std::find(after.begin(), after.end(), control) == after.end() &&
            // The field's own search list over the rest of the form hides
            // them while the code is typed: the keypad does not. The field
            // itself and what the keypad covers are still found.
            (control == w || (dock && QRect(control->mapTo(top, QPoint(0, 0)), control->size()).intersects(dock->geometry())) ||
             !searchListOver(top, control, shownBefore)))
          findings.push_back({Finding::Rule::KeypadCovers, target.name,
                              QStringLiteral("with its keypad up, %1 is out of sight").arg(layout::describe(control))});
    }
    if (!reaction.isEmpty()) {
      // An alert that answers a request comes with its reply.
      if (reaction.startsWith(QLatin1String("request")) && presentedChain(window) == scene.presented && settle)
        settle();
      checkPresented(window, scene, target.name, toldLayouts, findings);
    } else {
      QString detail = QStringLiteral("clicked at %1, nothing changed within 1 s").arg(pointText(at));
      if (receiver && receiver != w && !w->isAncestorOf(receiver))
        detail += QStringLiteral("; the click landed on ") + layout::describe(receiver);
      findings.push_back({Finding::Rule::NoReaction, target.name, detail});
    }
    // A screen the click took away (closed, popped, dismissed) is made anew
    // when it can be: a screen that has closed may refuse a second action.
    const auto screen = checked.lock();
    if (rebuild && (!screen || !stillShown(window, *screen)) && rebuild()) {
      scene = sceneOf(window);
      checked = window.shownScreen() ? window.shownScreen()->weak_from_this() : std::weak_ptr<ViewController>();
      // The rest of the controls, found again by their keys.
      std::map<QString, Target> fresh;
      for (Target& t : targetsOf(window)) fresh.emplace(t.key, std::move(t));
      for (std::size_t j = i + 1; j < targets.size(); ++j)
        if (auto it = fresh.find(targets[j].key); it != fresh.end()) targets[j] = it->second;
      continue;
    }
    restore(window, scene, settle);
  }
  return findings;
}

std::vector<Finding> scrollViews(Window& window, Counts& counts, const Settle& settle) {
  using namespace interactioncheck_detail;
  std::vector<Finding> findings;
  QWidget* top = window.widget();
  if (!top || !top->windowHandle()) return findings;
  const std::vector<ScrollView*> found = scrollViewsInSight(top);
  std::vector<std::pair<QPointer<ScrollView>, QPointF>> offsets;
  for (ScrollView* s : found) offsets.emplace_back(s, s->contentOffset());
  const auto putBack = [&offsets] {
    for (auto& [s, offset] : offsets)
      if (s && s->contentOffset() != offset) s->setContentOffset(offset);
  };
  std::set<std::pair<const ScrollView*, QString>> wheeled;
  std::set<QString> banded;  // one sideways list of each kind
  const std::vector<QPointer<ScrollView>> guarded(found.begin(), found.end());
  for (const QPointer<ScrollView>& guard : guarded) {
    ScrollView* s = guard.data();
    if (!s || !s->isVisibleTo(top)) continue;
    const QRect shown = shownRect(s, top);
    if (shown.isEmpty()) continue;

    // A notch down over it moves the list it lies in down, nothing sideways.
    const QPoint at = shown.center();
    ScrollView* vertical = nullptr;
    for (QWidget* w = top->childAt(at); w && w != top; w = w->parentWidget())
      if (auto* candidate = qobject_cast<ScrollView*>(w); candidate && scrollsVertically(candidate)) {
        vertical = candidate;
        break;
      }
    const QString kind = QString::fromLatin1(s->metaObject()->className()) + s->objectName();
    if (vertical && wheeled.insert({vertical, kind}).second) {
      if (vertical->contentOffset().y() >= vertical->maximumContentOffset().y() - 0.5)
        vertical->setContentOffset(vertical->minimumContentOffset());
      std::vector<std::pair<QPointer<ScrollView>, QPointF>> before;
      for (ScrollView* other : top->findChildren<ScrollView*>()) before.emplace_back(other, other->contentOffset());
      // The lists the notch may move: those that hold the point it lands on.
      std::set<const ScrollView*> under;
      for (QWidget* w = top->childAt(at); w && w != top; w = w->parentWidget())
        if (auto* list = qobject_cast<ScrollView*>(w)) under.insert(list);
      sendWheel(top, at, QPoint(0, -120));
      ++counts.scrolled;
      runEventsFor(200);  // a paged view ends its wheel drag after a pause
      bool down = false;
      for (const auto& [other, offset] : before) {
        if (!other) continue;
        const QPointF moved = other->contentOffset() - offset;
        if (std::abs(moved.x()) > 0.5)
          findings.push_back({Finding::Rule::WheelSideways, layout::describe(s),
                              QStringLiteral("a notch down at %1 moved %2 sideways by %3")
                                  .arg(pointText(at), layout::describe(other))
                                  .arg(moved.x())});
        down = down || (moved.y() > 0.5 && under.count(other.data()));
      }
      if (!down)
        findings.push_back({Finding::Rule::WheelStill, layout::describe(s),
                            QStringLiteral("a notch down at %1 moved no list down").arg(pointText(at))});
      putBack();
    }

    // A list that scrolls only sideways (not page by page), dragged past its
    // end as a finger would, rests on whole columns.
    if (!scrollsVertically(s) && !s->isPagingEnabled() &&
        s->maximumContentOffset().x() > s->minimumContentOffset().x() + 0.5 && banded.insert(kind).second) {
      s->simulateDrag(QPointF(s->contentOffset().x() - s->maximumContentOffset().x() - s->width() / 2.0, 0));
      ++counts.scrolled;
      runEventsFor(kBandSettleMs);
      const QRect visible = s->rect();
      for (QWidget* w : s->contentView()->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(s) || !drawsInContent(w)) continue;
        const QRect r(w->mapTo(s, QPoint(0, 0)), w->size());
        if (!r.intersects(visible) || (r.left() >= visible.left() - 1 && r.right() <= visible.right() + 1)) continue;
        findings.push_back({Finding::Rule::BandCut, layout::describe(s),
                            QStringLiteral("at its end (offset %1 of %2) %3 is cut at its %4 edge")
                                .arg(s->contentOffset().x())
                                .arg(s->maximumContentOffset().x())
                                .arg(layout::describe(w), r.left() < visible.left() ? QStringLiteral("left")
                                                                                     : QStringLiteral("right"))});
        break;
      }
      putBack();
    }

    // At its end, the last row ends at the bottom of what shows of it.
    if (!scrollsVertically(s)) continue;
    s->setContentOffset(QPointF(s->contentOffset().x(), s->maximumContentOffset().y()));
    ++counts.scrolled;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    double rowHeight = kRowHeight;
    const double last = lastBottom(s, &rowHeight);
    const QRect inScroll(s->mapFrom(top, shown.topLeft()), shown.size());
    const double visibleBottom = inScroll.y() + inScroll.height();
    if (last >= 0) {
      if (visibleBottom - last > rowHeight + 1)
        findings.push_back({Finding::Rule::ScrollsPastEnd, layout::describe(s),
                            QStringLiteral("at its end the last row ends %1 points above the bottom (a row is %2)")
                                .arg(std::lround(visibleBottom - last))
                                .arg(std::lround(rowHeight))});
      if (last > visibleBottom + 1)
        findings.push_back({Finding::Rule::LastRowCut, layout::describe(s),
                            QStringLiteral("at its end the last row ends %1 points below what shows")
                                .arg(std::lround(last - visibleBottom))});
    }
    putBack();
  }
  putBack();
  if (settle) settle();
  return findings;
}

std::vector<Finding> turnAndBack(Window& window, Counts& counts, const Settle& settle) {
  using namespace interactioncheck_detail;
  std::vector<Finding> findings;
  ViewController* seen = window.shownScreen();
  if (!seen || !seen->turnsToLandscape() || window.orientation() != Orientation::Portrait) return findings;
  const auto before = controlPlaces(window);
  window.setOrientation(Orientation::Landscape);
  if (settle) settle();
  window.setOrientation(Orientation::Portrait);
  if (settle) settle();
  ++counts.turned;
  const auto after = controlPlaces(window);
  for (const auto& [key, place] : before) {
    const auto it = after.find(key);
    if (it == after.end())
      findings.push_back({Finding::Rule::TurnChanged, key,
                          QStringLiteral("shown at %1 before, not in sight after").arg(pointText(place.topLeft()))});
    else if (it->second != place)
      findings.push_back({Finding::Rule::TurnChanged, key,
                          QStringLiteral("at %1 before, at %2 after")
                              .arg(pointText(place.topLeft()), pointText(it->second.topLeft()))});
  }
  for (const auto& [key, place] : after)
    if (!before.count(key))
      findings.push_back({Finding::Rule::TurnChanged, key,
                          QStringLiteral("in sight at %1 only after the turn").arg(pointText(place.topLeft()))});
  return findings;
}

std::vector<Finding> pressReturnInForms(Window& window, Counts& counts, const Settle& settle) {
  using namespace interactioncheck_detail;
  std::vector<Finding> findings;
  QWidget* top = window.widget();
  if (!top || !top->windowHandle()) return findings;
  ViewController* seen = window.shownScreen();
  const QString screen = seen ? screenClass(*seen) : QString();
  // The last field of each form in sight whose main button can act (a
  // disabled one rightly does nothing).
  std::map<const QWidget*, TextField*> lastOf;
  for (QWidget* layer : clickableLayers(window))
    for (TextField* field : layer->findChildren<TextField*>()) {
      if (!field->isVisibleTo(top) || !field->isEnabled() || field->isReadOnly() || inSearchBar(field)) continue;
      const QRect whole(field->mapTo(top, QPoint(0, 0)), field->size());
      if (!shownRect(field, top).contains(whole.center()) || hidingView(top, field, whole.center())) continue;
      const QWidget* form = formFor(window, field);
      // A named form whose main button cannot act rightly does nothing.
      const QAbstractButton* main = formMainButton(form);
      if (main && (!main->isVisibleTo(top) || !main->isEnabled())) continue;
      TextField*& last = lastOf[form];
      if (!last || readsBefore(last, field, top)) last = field;
    }
  if (lastOf.empty()) return findings;
  const Listener listener;
  const Scene scene = sceneOf(window);
  const Noise noise = observeNoise(window);
  std::vector<QPointer<TextField>> fields;
  for (const auto& [form, field] : lastOf)
    if (quietReason(field, screen).isEmpty()) fields.emplace_back(field);
  for (const QPointer<TextField>& field : fields) {
    if (!sceneStands(window, scene)) restore(window, scene, settle);
    if (!field || !field->isVisibleTo(top)) continue;
    // Every button's click counts: the form's main button may only change the screen.
    int clicks = 0;
    std::vector<QMetaObject::Connection> links;
    for (QAbstractButton* button : top->findChildren<QAbstractButton*>())
      links.push_back(QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; }));
    field->becomeFirstResponder();
    runEventsFor(20);
    if (!field) {  // a list that reloaded as it began editing made its row anew
      for (const auto& link : links) QObject::disconnect(link);
      continue;
    }
    // Return in a field that is not the form's last (one scrolled out of
    // sight reads after it) moves on to the next field: Return is pressed
    // there in turn, as a user goes on, until a field answers it.
    const QWidget* form = formFor(window, field);
    QPointer<TextField> at = field;
    QString reaction;
    for (int hop = 0; at && hop < kReturnHops; ++hop) {
      const Look before = look(window);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      QApplication::sendEvent(at, &press);
      if (at) QApplication::sendEvent(at, &release);
      ++counts.returns;
      QPointer<TextField> next;
      QElapsedTimer clock;
      clock.start();
      while (clicks == 0 && reaction.isEmpty() && !next && clock.elapsed() < kReactionMs) {
        runEventsFor(clock.elapsed() < 100 ? 10 : 50);
        reaction = returnReaction(before, look(window), noise);
        auto* focused = qobject_cast<TextField*>(QApplication::focusWidget());
        if (focused && focused != at && formFor(window, focused) == form) next = focused;
      }
      at = next;
    }
    for (const auto& link : links) QObject::disconnect(link);
    if (clicks == 0 && reaction.isEmpty() && field)
      findings.push_back({Finding::Rule::ReturnIgnored, layout::describe(field),
                          QStringLiteral("Return in the last field of its form clicked no button within 1 s")});
    window.endEditing();
    restore(window, scene, settle);
  }
  return findings;
}

std::vector<Finding> check(Window& window, Counts& counts, const Settle& settle, const Rebuild& rebuild) {
  std::vector<Finding> findings = scrollViews(window, counts, settle);
  for (auto& f : turnAndBack(window, counts, settle)) findings.push_back(std::move(f));
  for (auto& f : pressReturnInForms(window, counts, settle)) findings.push_back(std::move(f));
  for (auto& f : clickControls(window, counts, settle, rebuild)) findings.push_back(std::move(f));
  return findings;
}

}  // namespace platform::ui::interaction
