#include "platform/ui/Window.h"

#include "platform/ui/TextInput.h"

#include <QApplication>
#include <QAbstractButton>
#include <QBackingStore>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QResizeEvent>

#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

namespace platform::ui {

namespace {
Window* gKey = nullptr;

// The screen `c` shows: down through navigation stacks, selected tabs and
// shown children.
ViewController* shownIn(ViewController* c) {
  while (c) {
    if (auto* nav = dynamic_cast<NavigationController*>(c)) {
      c = nav->topViewController();
    } else if (auto* tabs = dynamic_cast<TabBarController*>(c)) {
      c = tabs->selectedViewController();
    } else {
      ViewController* shown = nullptr;
      for (const auto& child : c->childViewControllers())
        if (QWidget* v = child->viewIfLoaded(); v && v->isVisible()) shown = child.get();
      if (!shown) return c;
      c = shown;
    }
  }
  return nullptr;
}
}

class Window::Widget : public QWidget {
 public:
  explicit Widget(Window& owner) : owner_(owner) {
    setObjectName(QStringLiteral("window"));
    setAttribute(Qt::WA_DeleteOnClose, false);
  }
  Window& owner() const { return owner_; }
  // The platform window and its backing store, while the widget stays hidden.
  void createHidden() { create(); }

  // A screen lifted above the keyboard keeps its bottom edge on the dock.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Move && owner_.root_ && watched == owner_.root_->viewIfLoaded()) owner_.layoutLayers();
    return QWidget::eventFilter(watched, event);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    owner_.layoutLayers();
  }

  // Esc and Alt+Left (and the Back key) that nothing in the window took.
  void keyPressEvent(QKeyEvent* event) override {
    const bool back = event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back ||
                      (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
    if (back && owner_.goBack()) {
      event->accept();
      return;
    }
    QWidget::keyPressEvent(event);
  }

 private:
  Window& owner_;
};

namespace detail {
void windowContentChanged(QWidget* windowWidget) {
  if (auto* widget = dynamic_cast<Window::Widget*>(windowWidget)) widget->owner().layoutLayers();
}
}  // namespace detail

Window::Window() : widget_(new Widget(*this)) {
  widget_->setFixedSize(Screen::portraitSize());
  widget_->setWindowTitle(QApplication::applicationDisplayName());
}

Window::~Window() {
  if (gKey == this) gKey = nullptr;
  if (root_) {
    // Controllers others still hold keep their views; no callbacks at teardown.
    for (ViewController* c = root_.get(); c; c = c->presented_.get()) {
      ViewController::detachView(*c);
      if (c->presentationLayer_) delete c->presentationLayer_.data();
    }
    root_->window_ = nullptr;
  }
  std::shared_ptr<ViewController> root = std::move(root_);
  root.reset();
  delete widget_;
}

Window* Window::key() { return gKey; }

std::vector<ViewController*> Window::visibleChain() const {
  std::vector<ViewController*> chain;
  for (ViewController* c = root_.get(); c; c = c->presented_.get()) chain.push_back(c);
  std::vector<ViewController*> seen;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    seen.insert(seen.begin(), *it);
    if ((*it)->modalPresentationStyle() == ModalPresentationStyle::FullScreen || *it == root_.get()) break;
  }
  return seen;
}

void Window::makeKeyAndVisible() {
  gKey = this;
  widget_->show();
  // The window holds the keyboard focus itself until a screen gives it to a
  // control, so no field starts editing because the window became active.
  if (!widget_->focusWidget()) widget_->setFocus(Qt::OtherFocusReason);
  widget_->activateWindow();
  if (visible_) return;
  visible_ = true;
  const auto seen = visibleChain();
  for (ViewController* c : seen) c->beginAppearanceTransition(true, false);
  for (ViewController* c : seen) c->endAppearanceTransition();
}

void Window::prepareBackingStore() {
  if (visible_ || widget_->isVisible()) return;
  static_cast<Widget*>(widget_)->createHidden();
  QBackingStore* store = widget_->backingStore();
  if (!store) return;
  const QRect rect(QPoint(0, 0), widget_->size());
  store->resize(rect.size());
  store->beginPaint(QRegion(rect));
  if (QPaintDevice* device = store->paintDevice()) {
    QPainter painter(device);
    painter.fillRect(rect, widget_->palette().window());
  }
  store->endPaint();
}

QRect Window::contentRect() const {
  QRect rect = widget_->rect();
  // A docked input bar takes the bottom of the window.
  for (QObject* o : widget_->children()) {
    auto* dock = qobject_cast<QWidget*>(o);
    if (dock && dock->objectName() == QLatin1String("velkInputDock") && !dock->isHidden())
      rect.setBottom(std::min(rect.bottom(), dock->y() - 1));
  }
  return rect;
}

void Window::layoutLayers() {
  const QRect rect = contentRect();
  if (root_ && root_->view_) {
    // The root may be lifted above the keyboard (moved up): it still ends on
    // the content's bottom edge, or on the window's under a screen that keeps
    // its size.
    bool keeps = false;
    for (ViewController* c = shownIn(root_.get()); c && !keeps; c = c->parentViewController())
      keeps = c->keepsSizeUnderKeyboard();
    QWidget* view = root_->view_;
    const int bottom = keeps ? widget_->rect().bottom() : rect.bottom();
    view->resize(rect.width(), bottom + 1 - view->y());
  }
  for (ViewController* c = root_ ? root_->presented_.get() : nullptr; c; c = c->presented_.get())
    if (c->presentationLayer_) c->presentationLayer_->setGeometry(rect);
}

void Window::setRootViewController(std::shared_ptr<ViewController> root) {
  if (root == root_) return;
  if (root && (root->parent_ || root->presenting_ || root->window_)) {
    qWarning("Window: the root controller cannot have a parent, be presented or be another window's root");
    return;
  }
  if (root) root->loadViewIfNeeded();
  const std::vector<ViewController*> leaving = root_ ? visibleChain() : std::vector<ViewController*>{};
  if (visible_) {
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) (*it)->beginAppearanceTransition(false, false);
    if (root) root->beginAppearanceTransition(true, false);
  }

  std::shared_ptr<ViewController> old = std::move(root_);
  std::vector<std::shared_ptr<ViewController>> oldChain;
  bool alertWasShown = false;
  if (old) {
    for (auto c = old; c; c = c->presented_) oldChain.push_back(c);
    for (auto& c : oldChain) {
      alertWasShown = alertWasShown || dynamic_cast<AlertController*>(c.get());
      ViewController::detachView(*c);
      if (c->presentationLayer_) {
        c->presentationLayer_->hide();
        c->presentationLayer_->deleteLater();
      }
      c->presentationLayer_ = nullptr;
    }
    old->window_ = nullptr;
  }
  root_ = std::move(root);
  if (root_) {
    root_->window_ = this;
    QWidget* v = root_->view();
    ViewController::detachView(*root_);
    v->setParent(widget_);
    v->setGeometry(contentRect());
    v->installEventFilter(widget_);
    v->show();
    v->lower();
  }

  if (visible_) {
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) (*it)->endAppearanceTransition();
    if (root_) root_->endAppearanceTransition();
  }
  for (auto& c : oldChain) {
    c->presenting_ = nullptr;
    c->presented_.reset();
    detail::releaseLater(c);
  }
  if (alertWasShown) detail::scheduleQueuedAlert();
}

ViewController* Window::topPresentedViewController() const {
  ViewController* c = root_.get();
  while (c && c->presented_) c = c->presented_.get();
  return c;
}

void Window::setOrientation(Orientation orientation) {
  const QSize portrait = Screen::portraitSize();
  widget_->setFixedSize(orientation == Orientation::Landscape ? portrait.transposed() : portrait);
}

Orientation Window::orientation() const {
  return widget_->width() > widget_->height() ? Orientation::Landscape : Orientation::Portrait;
}

void Window::endEditing() { platform::ui::endEditing(widget_); }

ViewController* Window::shownScreen() const { return shownIn(topPresentedViewController()); }

bool Window::goBack() {
  ViewController* top = topPresentedViewController();
  if (!top) return false;
  // An alert goes back as its Esc does, or stays.
  if (dynamic_cast<AlertController*>(top)) return top->handleBackKey();
  // A docked keypad or picker closes first, unless it serves a field of a
  // screen beneath what is presented on top (a card lies over it): what is
  // on top goes first.
  QWidget* editing = firstResponder();
  QWidget* topView = top->viewIfLoaded();
  const bool dockIsTops = top == root_.get() || !editing || (topView && topView->isAncestorOf(editing));
  for (QObject* o : widget_->children())
    if (auto* dock = qobject_cast<QWidget*>(o); dockIsTops && dock &&
                                                dock->objectName() == QLatin1String("velkInputDock") &&
                                                !dock->isHidden()) {
      endEditing();
      return true;
    }
  // Then what the screen itself opened (a picker, a menu), or a presented
  // screen's own way out (a confirmation card's cancel).
  ViewController* seen = shownScreen();
  for (ViewController* c = seen; c; c = c->parentViewController())
    if (c->handleBackKey()) return true;
  // A pushed screen goes back as its back button takes it back.
  if (NavigationController* nav = seen ? seen->navigationController() : nullptr;
      nav && nav->viewControllers().size() > 1) {
    ViewController* shown = nav->topViewController();
    const auto& left = shown->navigationItem().leftBarButtonItems();
    if (!left.empty()) {
      const BarButtonItem& item = left.front();
      if (auto* button = qobject_cast<QAbstractButton*>(item.customView.data())) {
        if (!button->isEnabled()) return false;
        button->click();
      } else if (item.action && item.enabled) {
        item.action();
      } else {
        return false;
      }
      return true;
    }
    if (shown->navigationItem().hidesBackButton()) return false;
    nav->popViewController(true);
    return true;
  }
  // A presented screen closes.
  if (top != root_.get()) {
    top->dismissViewController(true);
    return true;
  }
  return false;
}

bool Window::presentOnKeyWindow(std::shared_ptr<ViewController> controller, bool animated,
                                std::function<void()> completion) {
  Window* window = key();
  if (!window || !window->root_) return false;
  window->root_->presentViewController(std::move(controller), animated, std::move(completion));
  return true;
}

void endEditing(QWidget* root) {
  // Text controls end editing through their delegates and close their docks;
  // anything else focused just loses the focus.
  if (endEditingIn(root)) return;
  QWidget* focus = QApplication::focusWidget();
  if (focus && root && (focus == root || root->isAncestorOf(focus))) focus->clearFocus();
}

void shrinkWindowThen(QWidget* view, std::function<void()> done) {
  QWidget* window = view ? view->window() : nullptr;
  if (!window) {
    done();
    return;
  }
  const QRect start = window->geometry();
  window->setMinimumSize(0, 0);
  window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  auto* animation = new QPropertyAnimation(window, "geometry", window);
  animation->setDuration(1000);
  animation->setStartValue(start);
  animation->setEndValue(QRect(start.center(), QSize(0, 0)));
  QObject::connect(animation, &QPropertyAnimation::finished, window, std::move(done));
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace platform::ui
