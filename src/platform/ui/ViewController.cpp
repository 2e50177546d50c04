/*
 * Runs a tree of screen controllers: it loads their views on demand, moves child views between
 * containers, stacks presented screens over a window and drives the appearance callbacks along the
 * way. Containment and presentation share one pattern: begin the appearance transitions, move the
 * widgets, then end the transitions. appearance_ filters out repeated calls, and
 * appearsWithParent_ decides which children follow their parent. Presentation links sit on the
 * outermost controller of a tree, so presentation calls climb there first. Controllers that are
 * let go of pass through a queued call, which lets their running handlers finish.
 */
#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/AlertController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

bool isOverStyle(ModalPresentationStyle style) { return style != ModalPresentationStyle::FullScreen; }

// The widget that holds a presented controller's view over the window: it
// covers the whole window (so nothing below takes input) and paints the dim
// of an over-screen presentation.
class PresentationLayer : public QWidget {
 public:
  PresentationLayer(QWidget* parent, bool dimmed) : QWidget(parent), dimmed_(dimmed) {
    setObjectName(QStringLiteral("presentationLayer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!dimmed_) return;
    QPainter painter(this);
    // Black at alpha 102 of 255, which darkens what lies below by 40 percent.
    painter.fillRect(rect(), QColor(0, 0, 0, 102));
  }

 private:
  bool dimmed_;
};

}  // namespace

namespace detail {

void releaseLater(std::shared_ptr<ViewController> controller) {
  if (!controller) return;
  auto* app = QCoreApplication::instance();
  if (!app || QCoreApplication::closingDown()) return;  // released here and now
  // The lambda carries the reference through the event queue and drops it there. The controller is
  // destroyed at that point only if nobody else holds it.
  QMetaObject::invokeMethod(app, [keep = std::move(controller)]() mutable { keep.reset(); }, Qt::QueuedConnection);
}

}  // namespace detail

// --- NavigationItem ------------------------------------------------------------

NavigationItem::NavigationItem() = default;

NavigationItem::~NavigationItem() {
  if (QCoreApplication::closingDown()) return;  // widgets cannot outlive the application
  // The QPointer is null when the widget was already deleted elsewhere, and deleting null does
  // nothing.
  delete titleView_.data();
  for (auto* items : {&left_, &right_})
    for (auto& item : *items) delete item.customView.data();
}

void NavigationItem::setTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  emit changed();
}

void NavigationItem::setTitleView(QWidget* view) {
  if (view == titleView_) return;
  delete titleView_.data();
  titleView_ = view;
  emit changed();
}

void NavigationItem::replaceItems(std::vector<BarButtonItem>& slot, std::vector<BarButtonItem> items) {
  for (auto& old : slot) {
    if (!old.customView) continue;
    // Items are matched by their widget, not by title or tag: when [A, B] is replaced by [B, C],
    // A's widget is deleted and B's survives.
    const bool kept = std::any_of(items.begin(), items.end(),
                                  [&](const BarButtonItem& item) { return item.customView == old.customView; });
    if (!kept) delete old.customView.data();
  }
  slot = std::move(items);
  // Emitted even for an equal list, unlike in the other setters: items hold a std::function, which
  // cannot be compared.
  emit changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItem> items) { replaceItems(left_, std::move(items)); }

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItem> items) {
  replaceItems(right_, std::move(items));
}

void NavigationItem::setHidesBackButton(bool hides) {
  if (hides == hidesBackButton_) return;
  hidesBackButton_ = hides;
  emit changed();
}

void NavigationItem::setBackButtonTitle(const QString& title) {
  if (title == backButtonTitle_) return;
  backButtonTitle_ = title;
  emit changed();
}

// --- ViewController: view and items ------------------------------------------------

ViewController::ViewController() : navigationItem_(std::make_unique<NavigationItem>()) {}

ViewController::~ViewController() {
  // Released after the application object went away (a deferred release at
  // exit): widgets can no longer be touched.
  const bool widgetsUsable = !QCoreApplication::closingDown();
  if (!widgetsUsable) {
    // Only the plain back pointers are cleared, because someone else may hold a child or a
    // presented controller longer than this one lives. The shared pointers go with the members.
    for (auto& child : children_) child->parent_ = nullptr;
    for (ViewController* c = presented_.get(); c; c = c->presented_.get()) c->presenting_ = nullptr;
    return;
  }
  // What this controller presents goes with it, without callbacks.
  if (presented_) {
    std::vector<ViewController*> chain;
    for (ViewController* c = presented_.get(); c; c = c->presented_.get()) chain.push_back(c);
    for (ViewController* c : chain) {
      // The view leaves the layer before the layer goes, since Qt deletes child widgets with their
      // parent and another holder may still need this controller's view.
      detachView(*c);
      if (c->presentationLayer_) c->presentationLayer_->deleteLater();
      c->presentationLayer_ = nullptr;
      c->presenting_ = nullptr;
    }
    presented_.reset();
  }
  // Children that others still hold keep their views: take them out of ours.
  for (auto& child : children_) {
    detachView(*child);
    child->parent_ = nullptr;
    child->appearsWithParent_ = false;
  }
  children_.clear();
  delete view_.data();
}

void ViewController::loadView() {
  auto* view = new QWidget;
  view->setAutoFillBackground(true);
  QPalette palette = view->palette();
  palette.setColor(QPalette::Window, Qt::white);
  view->setPalette(palette);
  setView(view);
}

void ViewController::setView(QWidget* view) {
  if (view_ == view) return;
  if (view_) {
    // The old view may be handling the current event, so it is hidden now and deleted later from
    // the event loop.
    view_->hide();
    view_->deleteLater();
  }
  view_ = view;
}

// Calls viewDidLayoutSubviews when the view's size changes.
class ViewController::LayoutWatcher : public QObject {
 public:
  // The watcher is a Qt child of the view and so goes with it. A reloaded view gets a new one in
  // view().
  LayoutWatcher(ViewController& owner, QWidget* view) : QObject(view), owner_(owner) { view->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The comparison with view_ ignores resizes of a view that has since been replaced.
    if (event->type() == QEvent::Resize && watched == owner_.view_) owner_.layoutIfResized();
    return false;
  }

 private:
  ViewController& owner_;
};

void ViewController::layoutIfResized() {
  // A size that was already laid out is skipped: after a layout at 400 x 800, another resize event
  // that ends at 400 x 800 calls nothing.
  if (!view_ || !viewEverLoaded_ || view_->size() == laidOutSize_) return;
  // Stored before the callback, so a nested call at the same size returns at the check above.
  laidOutSize_ = view_->size();
  viewDidLayoutSubviews();
}

void ViewController::prepareViewAhead(QSize size, const std::vector<ShownText>& moreTexts) {
  QWidget* root = view();
  // An empty size leaves the view at the size it has.
  if (!size.isEmpty()) root->resize(size);
  // Rendering one pixel of the view lays out every subview, as showing it
  // would, and paints nearly nothing.
  QImage pixel(1, 1, QImage::Format_RGB32);
  root->render(&pixel, QPoint(), QRegion(0, 0, 1, 1), QWidget::RenderFlags());
  for (CanvasView* canvas : root->findChildren<CanvasView*>()) canvas->displayIfNeeded();
  std::vector<ShownText> texts = textsShownIn(*root);
  texts.insert(texts.end(), moreTexts.begin(), moreTexts.end());
  prepareGlyphs(texts);
}

QWidget* ViewController::view() {
  // view_ is a QPointer and turns null when other code deletes the widget. The whole load then
  // runs again, viewDidLoad() included.
  if (!view_) {
    if (viewEverLoaded_) qWarning("ViewController: the view was deleted by someone else; loading it again");
    loadView();
    // Covers an override of loadView() that never called setView(), so that the lines below have a
    // widget to work on.
    if (!view_) setView(new QWidget);
    new LayoutWatcher(*this, view_);
    // A default QSize is -1 x -1, which no widget has, so the first layout after a load is not
    // mistaken for a repeat, even for a 0 x 0 view.
    laidOutSize_ = QSize();
    viewEverLoaded_ = true;
    // view_ is already set here, so viewDidLoad() may call view() without starting a second load.
    viewDidLoad();
    layoutIfResized();
  }
  return view_;
}

void ViewController::setTitle(const QString& title) {
  title_ = title;
  navigationItem_->setTitle(title);
}

void ViewController::setTabBarItem(TabBarItem item) {
  tabBarItem_ = std::move(item);
  if (parent_) parent_->childTabBarItemChanged(*this);
}

// --- Containment ------------------------------------------------------------------

void ViewController::detachView(ViewController& controller) {
  QWidget* v = controller.view_;
  // A view that was never loaded is not loaded just to be detached, and one without a Qt parent is
  // left as it is.
  if (!v || !v->parentWidget()) return;
  if (QLayout* layout = v->parentWidget()->layout()) layout->removeWidget(v);
  // A widget without a Qt parent counts as a window of its own, so it is hidden before the parent
  // is taken away.
  v->hide();
  v->setParent(nullptr);
}

void ViewController::adoptChild(std::shared_ptr<ViewController> child, std::size_t index) {
  if (!child || child.get() == this) return;
  if (child->parent_ == this) return;
  if (child->parent_) {
    ViewController* former = child->parent_;
    // The `child` argument holds a reference of its own, so the controller survives leaving its
    // former parent's list.
    former->disownChild(*child);
  }
  if (child->presenting_) {
    qWarning("ViewController: a presented controller cannot become a child; dismiss it first");
    return;
  }
  child->parent_ = this;
  child->appearsWithParent_ = false;
  // An index past the end appends: 7 in a list of three becomes 3.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

std::shared_ptr<ViewController> ViewController::disownChild(ViewController& child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
  if (it == children_.end()) return nullptr;
  // Copied before the erase, because the list may hold the last reference to `child`, which is
  // still used below.
  std::shared_ptr<ViewController> kept = *it;
  children_.erase(it);
  detachView(child);
  child.parent_ = nullptr;
  child.appearsWithParent_ = false;
  detail::releaseLater(kept);
  return kept;
}

void ViewController::replaceChildren(const std::vector<std::shared_ptr<ViewController>>& list) {
  // A copy, since disownChild() erases from children_ during the loop.
  const auto old = children_;
  for (const auto& child : old)
    if (std::find(list.begin(), list.end(), child) == list.end()) disownChild(*child);
  for (const auto& child : list)
    if (child && child->parent_ != this) adoptChild(child, children_.size());
  // Rebuilds the order and drops nulls, duplicates and children that adoptChild() refused. With
  // children [A, B, C] and list [C, A, D, C], B is disowned, D is appended to give [A, C, D], and
  // the result is [C, A, D].
  std::vector<std::shared_ptr<ViewController>> ordered;
  for (const auto& child : list)
    if (child && child->parent_ == this && std::find(ordered.begin(), ordered.end(), child) == ordered.end())
      ordered.push_back(child);
  children_ = std::move(ordered);
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  adoptChild(std::move(child), children_.size());
}

void ViewController::addChildView(const std::shared_ptr<ViewController>& child, QWidget* container,
                                  std::optional<QRect> frame) {
  if (!child) return;
  if (child->parent_ != this) addChildViewController(child);
  // Still not the parent means that adoptChild() refused, for example because the controller is
  // being presented. Nothing is shown then.
  if (child->parent_ != this) return;
  QWidget* into = container ? container : view();
  ViewController* raw = child.get();
  // Passing null as `from` leaves the other children on show. The lambda runs between the child's
  // viewWillAppear and viewDidAppear when this controller is on screen.
  transitionChild(nullptr, raw, false, [raw, into, frame] {
    QWidget* v = raw->view();
    if (v->parentWidget() != into) {
      detachView(*raw);
      v->setParent(into);
    }
    // A given frame takes precedence over the container's layout. With neither, the view gets the
    // container's current rectangle once and does not follow later resizes.
    if (frame) {
      v->setGeometry(*frame);
    } else if (QLayout* layout = into->layout()) {
      if (layout->indexOf(v) < 0) layout->addWidget(v);
    } else {
      v->setGeometry(into->rect());
    }
    v->show();
    v->raise();
  });
}

void ViewController::removeFromParentViewController() {
  ViewController* parent = parent_;
  if (!parent) return;
  // Read first, because transitionChild() clears the flag.
  const bool wasShown = appearsWithParent_;
  // Keeps this object alive through the calls below, whatever references the parent drops.
  auto self = shared_from_this();
  // The parent must still hold this controller here: the view is taken out between
  // viewWillDisappear and viewDidDisappear, and only then does the controller leave the list.
  parent->transitionChild(this, nullptr, false, [this] { detachView(*this); });
  parent->disownChild(*this);
  parent->childWasRemoved(wasShown);
}

NavigationController* ViewController::navigationController() const {
  for (ViewController* p = parent_; p; p = p->parent_)
    if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (ViewController* p = parent_; p; p = p->parent_)
    if (auto* tab = dynamic_cast<TabBarController*>(p)) return tab;
  return nullptr;
}

// --- Appearance ---------------------------------------------------------------------

bool ViewController::isOnScreen() const {
  return appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing;
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
  if (isAppearing) {
    // Disappearing does not count as on screen, so an unfinished disappearance can turn back into
    // an appearance. Its viewDidDisappear is then not called, as endAppearanceTransition() goes by
    // the latest state.
    if (isOnScreen()) return;
    loadViewIfNeeded();
    appearance_ = Appearance::Appearing;
    // Kept for endAppearanceTransition(), which takes no argument of its own.
    transitionAnimated_ = animated;
    viewWillAppear(animated);
  } else {
    if (!isOnScreen()) return;
    appearance_ = Appearance::Disappearing;
    transitionAnimated_ = animated;
    // The focus leaves with the screen: back to the window, not on to a
    // control of the next screen that Qt would pick.
    QWidget* focus = QApplication::focusWidget();
    if (view_ && focus && view_->isAncestorOf(focus))
      if (QWidget* top = view_->window(); top && top != view_) top->setFocus(Qt::OtherFocusReason);
    viewWillDisappear(animated);
  }
  // The copy also keeps the children alive through the loop, and parent_ is checked for each one
  // in case a callback removed it.
  const auto children = children_;  // a callback may change the list
  for (const auto& child : children)
    if (child->parent_ == this && child->appearsWithParent_) child->beginAppearanceTransition(isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
  // Read before the callbacks, which may start another transition and overwrite it.
  const bool animated = transitionAnimated_;
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(animated);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(animated);
  } else {
    // No transition is open, so the children are not told to end one either.
    return;
  }
  const auto children = children_;
  for (const auto& child : children)
    if (child->parent_ == this && child->appearsWithParent_) child->endAppearanceTransition();
}

void ViewController::transitionChild(ViewController* from, ViewController* to, bool animated,
                                     const std::function<void()>& swap) {
  const bool visible = isOnScreen();
  // Loading here puts viewDidLoad of `to` ahead of viewWillDisappear of `from`. While this
  // container is off screen with no view loaded, the child's view stays unloaded too.
  if (to && (isViewLoaded() || visible)) to->loadViewIfNeeded();
  if (visible) {
    if (from) from->beginAppearanceTransition(false, animated);
    if (to) to->beginAppearanceTransition(true, animated);
  }
  // The flags also change when nothing is visible. A container that appears later uses them to
  // forward its calls to the right child.
  if (from) from->appearsWithParent_ = false;
  if (to) to->appearsWithParent_ = true;
  if (swap) swap();
  if (from && from->appearance_ == Appearance::Disappearing) from->endAppearanceTransition();
  // While this container is itself still Appearing, `to` stays Appearing as well. The container's
  // own endAppearanceTransition() finishes it through the flag, which keeps viewDidAppear in
  // parent-first order.
  if (to && appearance_ == Appearance::Appeared) to->endAppearanceTransition();
}

// --- Presentation ---------------------------------------------------------------------

ViewController* ViewController::outermost() {
  ViewController* c = this;
  while (c->parent_) c = c->parent_;
  return c;
}

const ViewController* ViewController::outermost() const {
  const ViewController* c = this;
  while (c->parent_) c = c->parent_;
  return c;
}

ViewController* ViewController::topOfPresentedChain() {
  ViewController* c = outermost();
  while (c->presented_) c = c->presented_.get();
  return c;
}

ViewController* ViewController::presentingViewController() const { return outermost()->presenting_; }

ViewController* ViewController::presentedViewController() const { return outermost()->presented_.get(); }

// Only a window's root has window_ set, so the search alternates between parents and presenters.
// For a page in a navigation controller that the root presents, it goes from the page to the
// navigation controller, then to the root.
Window* ViewController::window() const {
  const ViewController* o = outermost();
  if (o->window_) return o->window_;
  if (o->presenting_) return o->presenting_->window();
  return nullptr;
}

QWidget* ViewController::surface() {
  // A presented tree is shown by its layer, so hiding the surface hides the dim along with the
  // view.
  ViewController* o = outermost();
  if (o->presentationLayer_) return o->presentationLayer_;
  return o->view_;
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
  if (!controller) return;
  if (controller->parent_ || controller->presenting_ || controller->window_) {
    qWarning("ViewController: cannot present a controller that has a parent, is presented or is a window's root");
    return;
  }
  ViewController* from = outermost();
  if (from->presented_) {
    ViewController* top = from->topOfPresentedChain();
    // Only an alert over an alert waits. An alert over an ordinary screen, or a screen over an
    // alert, goes on top at once.
    if (dynamic_cast<AlertController*>(controller.get()) && dynamic_cast<AlertController*>(top)) {
      detail::enqueueAlert(from->weak_from_this(), std::move(controller), animated, std::move(completion));
      return;
    }
    from = top;
  }
  from->presentNow(std::move(controller), animated, completion);
}

void ViewController::presentNow(std::shared_ptr<ViewController> controller, bool animated,
                                const std::function<void()>& completion) {
  ViewController* p = controller.get();
  // Loaded before any appearance call, so viewDidLoad comes ahead of the presenter's
  // viewWillDisappear.
  p->loadViewIfNeeded();
  Window* w = window();
  QWidget* host = w ? w->widget() : nullptr;
  const bool visible = w && w->isVisible() && isOnScreen();
  const bool full = p->modalStyle_ == ModalPresentationStyle::FullScreen;

  // Both links are set before the callbacks, so viewWillAppear of the new screen can already use
  // window() and presentingViewController().
  presented_ = std::move(controller);
  p->presenting_ = this;

  if (visible) {
    // An over-screen style skips this: the presenter stays Appeared and gets no callbacks.
    if (full) beginAppearanceTransition(false, animated);
    p->beginAppearanceTransition(true, animated);
  }
  if (host) {
    auto* layer = new PresentationLayer(host, isOverStyle(p->modalStyle_) &&
                                                  p->modalBackground_ == ModalBackground::Dimmed);
    p->presentationLayer_ = layer;
    QWidget* v = p->view();
    detachView(*p);
    layer->layout()->addWidget(v);
    v->show();
    layer->setGeometry(host->rect());
    detail::windowContentChanged(host);  // above a docked input bar
    layer->show();
    layer->raise();
    if (full) {
      if (QWidget* below = surface()) below->hide();
    }
  } else {
    // The links stay set and the completion still runs, so the controller can be dismissed in the
    // usual way.
    qWarning("ViewController: presenting from a controller that is not in a window; nothing is shown");
  }
  if (visible) {
    if (full) endAppearanceTransition();
    p->endAppearanceTransition();
  }
  if (completion) completion();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  ViewController* o = outermost();
  // What this tree presents goes first; only a tree that presents nothing is dismissed itself.
  // With A presenting B and B presenting C, a call on B or C removes C, and a call on A removes
  // both.
  ViewController* target = o->presented_ ? o : o->presenting_;
  if (!target) {
    if (completion) completion();
    return;
  }
  target->dismissPresented(animated, completion);
}

void ViewController::dismissPresented(bool animated, const std::function<void()>& completion) {
  std::vector<std::shared_ptr<ViewController>> chain;  // top first
  // For A presenting B presenting C, a call on A gives [C, B]. The shared pointers keep both alive
  // while the links between them are cut.
  for (auto c = presented_; c; c = c->presented_) chain.insert(chain.begin(), c);
  if (chain.empty()) {
    if (completion) completion();
    return;
  }
  Window* w = window();
  const bool windowVisible = w && w->isVisible();

  // A screen already covered by a full-screen one is Disappeared, so this call and the matching
  // end do nothing for it.
  for (auto& c : chain) c->beginAppearanceTransition(false, animated);
  // True only when a full-screen presentation had taken this controller off screen. Under an
  // over-screen one it is still Appeared and gets no second viewWillAppear.
  const bool reappears = windowVisible && !isOnScreen();
  if (reappears) beginAppearanceTransition(true, animated);

  for (auto& c : chain) {
    // Taken out before the layer is deleted, or the layer would take the controller's view with
    // it.
    detachView(*c);
    if (c->presentationLayer_) {
      c->presentationLayer_->hide();
      c->presentationLayer_->deleteLater();
    }
    c->presentationLayer_ = nullptr;
  }
  if (QWidget* mine = surface()) mine->show();

  for (auto& c : chain) c->endAppearanceTransition();
  if (reappears) endAppearanceTransition();

  // The links are cut after the callbacks, so viewDidDisappear can still ask for the presenting
  // controller.
  for (auto& c : chain) {
    c->presenting_ = nullptr;
    c->presented_.reset();
  }
  presented_.reset();
  for (auto& c : chain) detail::releaseLater(c);
  chain.clear();
  if (completion) completion();
  // Comes after the completion, so a screen presented there is in place before a waiting alert is
  // scheduled.
  detail::scheduleQueuedAlert();
}

// --- Storyboard ---------------------------------------------------------------------------

bool ViewController::performSegueWithIdentifier(const std::string& identifier, QObject* sender) {
  return Storyboard::performSegue(*this, identifier, sender);
}

void ViewController::hostOnlyChild(QWidget* content, ViewController* shown) {
  if (!content) return;
  for (const auto& child : children_) {
    if (child.get() == shown) continue;
    // viewIfLoaded() keeps hidden children from loading their views just for this check.
    QWidget* v = child->viewIfLoaded();
    if (v && v->parentWidget() == content) detachView(*child);
  }
  if (!shown) return;
  QWidget* v = shown->view();
  if (v->parentWidget() != content) {
    detachView(*shown);
    v->setParent(content);
    // `content` must have a layout, as the one from makeContainerView() does.
    content->layout()->addWidget(v);
  }
  v->show();
}

ViewController::ContainerView ViewController::makeContainerView(const QString& contentName) {
  auto* view = new QWidget;
  view->setAutoFillBackground(true);
  QPalette palette = view->palette();
  palette.setColor(QPalette::Window, Qt::white);
  view->setPalette(palette);
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* content = new QWidget(view);
  content->setObjectName(contentName);
  auto* contentColumn = new QVBoxLayout(content);
  contentColumn->setContentsMargins(0, 0, 0, 0);
  contentColumn->setSpacing(0);
  // The stretch of 1 gives the content the height left over by widgets added to the column without
  // a stretch.
  column->addWidget(content, 1);
  return {view, column, content};
}

void ViewController::setChildrenShowing(const std::vector<std::shared_ptr<ViewController>>& list, ViewController* shown,
                                        ViewController* next, bool animated, const std::function<void()>& host) {
  // New children are adopted before the transition, while those to be removed stay until swap(),
  // so the outgoing one is still a child during viewWillDisappear. The list must hold no null
  // pointers here.
  for (const auto& child : list)
    if (child->parentViewController() != this) adoptChild(child, children_.size());
  auto swap = [this, &list, &host] {
    // This may disown `shown`, whose viewDidDisappear is still to come; the deferred release in
    // disownChild() keeps it alive for that.
    replaceChildren(list);
    host();
  };
  // The same child stays on show, so only the list and the widgets change and no appearance
  // callbacks run.
  if (shown == next)
    swap();
  else
    transitionChild(shown, next, animated, swap);
}

}  // namespace platform::ui
