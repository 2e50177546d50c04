/*
 * Keeps a stack of screens and shows the top one under a bar built from that screen's navigation
 * item. A push, a pop or a replaced stack goes through a transition whose callback hosts the new
 * top's view, and then through stackChanged(), which rebuilds the bar, listens to the new top's
 * item and lets an enclosing tab bar decide whether it shows. The bar edits nothing in place when
 * its items change: reload() gives back the borrowed views, drops its own widgets and makes new
 * ones. Its colours start as a copy of one appearance shared by all bars.
 */
#include "platform/ui/NavigationController.h"

#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/Controls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

namespace platform::ui {

// --- NavigationBar ------------------------------------------------------------------

namespace {

// Built on first use and returned by reference, so setAppearance() writes to the one object that
// later bars copy from.
NavigationBar::Appearance& navigationBarAppearance() {
  static NavigationBar::Appearance appearance;
  return appearance;
}

// The back mark: a chevron pointing left, 12 x 21 points, drawn at twice the resolution.
Image navigationBackMarkImage(const QColor& color) {
  QImage picture(24, 42, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // The round caps reach 2.5 pixels past each point, which is why the points stay 4 pixels inside
  // the edges: the lowest ink is at 38 + 2.5 = 40.5 of 42.
  p.setPen(QPen(color, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF{QPointF(20, 4), QPointF(4, 21), QPointF(20, 38)});
  return Image(picture, 2.0);
}

constexpr int kNavigationBarMargin = 8;
constexpr int kNavigationItemGap = 4;

}  // namespace

NavigationBar::Appearance NavigationBar::appearance() { return navigationBarAppearance(); }

// A bar that already exists keeps the colours it copied in its constructor, while showsBackTitle
// is read again at each reload.
void NavigationBar::setAppearance(const Appearance& appearance) { navigationBarAppearance() = appearance; }

NavigationBar::NavigationBar(NavigationController& owner)
    : owner_(owner),
      barTint_(navigationBarAppearance().barTint),
      tint_(navigationBarAppearance().tint),
      titleColor_(navigationBarAppearance().title) {
  setObjectName(QStringLiteral("navigationBar"));
  setFixedHeight(Screen::kStatusBarHeight + Screen::kNavigationBarHeight);
  bar_ = new QWidget(this);
  // The width here is provisional; resizeEvent() sets it again. The bar stays empty until the
  // owner calls reload().
  bar_->setGeometry(0, Screen::kStatusBarHeight, width(), Screen::kNavigationBarHeight);
}

void NavigationBar::setBarTintColor(const QColor& color) {
  barTint_ = color;
  update();
}

// The tint is fixed into each button and into the drawn back mark, so the items are made anew; the
// background needs only a repaint and the title only a new text colour.
void NavigationBar::setTintColor(const QColor& color) {
  tint_ = color;
  reload();
}

void NavigationBar::setTitleColor(const QColor& color) {
  titleColor_ = color;
  applyStyle();
}

void NavigationBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (barTint_.alpha() > 0) painter.fillRect(rect(), barTint_);
}

void NavigationBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  bar_->setGeometry(0, Screen::kStatusBarHeight, width(), Screen::kNavigationBarHeight);
  layoutItems();
}

void NavigationBar::applyStyle() {
  // The object name tells the bar's own label from a screen's title view, which keeps its own
  // colours even when it is a Label.
  if (auto* title = qobject_cast<Label*>(title_.data()); title && title->objectName() == QLatin1String("navigationTitle"))
    title->setTextColor(titleColor_);
}

QWidget* NavigationBar::makeButton(const BarButtonItem& item, const QString& objectName) {
  if (item.customView) {
    // Recorded as borrowed so that the next reload() detaches the view before it deletes what is
    // left in the bar.
    borrowed_.push_back(item.customView);
    item.customView->setParent(bar_);
    // A system button takes the bar's tint, as every button of the bar does.
    if (auto* button = qobject_cast<Button*>(item.customView.data())) button->setTintColor(tint_);
    return item.customView;
  }
  auto* button = new Button(item.title, bar_);
  button->setObjectName(objectName);
  button->setTitleFont(systemFont(17));
  button->setTitleColor(tint_);
  button->setContentEdgeInsets({0, 6, 0, 6});
  if (!item.image.isNull()) button->setImage(Image(item.image.toImage(), item.image.devicePixelRatio()));
  // With an image the title is cleared again, so the button shows the image alone.
  if (!item.image.isNull()) button->setTitle(QString());
  button->setEnabled(item.enabled);
  button->setTag(item.tag);
  // The button holds its own copy of the action, since it can outlive the item it was made from.
  auto action = item.action;
  button->addAction([action](Button&) {
    if (action) action();
  });
  return button;
}

void NavigationBar::reload() {
  // Item widgets belong to their items: hand them back unparented.
  for (auto& widget : borrowed_) {
    // The pointer is null when the item's owner has deleted the view in the meantime.
    if (!widget) continue;
    widget->hide();
    // This has to come before the loop below, which deletes every direct child still in the bar.
    widget->setParent(nullptr);
  }
  borrowed_.clear();
  // Our own widgets may be the sender of the tap that got us here.
  for (auto* child : bar_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Deletion waits for the event loop; without hiding, the old widgets would show among the new
    // ones until then.
    child->hide();
    child->deleteLater();
  }
  left_.clear();
  right_.clear();
  title_.clear();

  const auto& stack = owner_.viewControllers();
  if (stack.empty()) return;
  ViewController* top = stack.back().get();
  NavigationItem& item = top->navigationItem();

  // Left items take the place of the back button. Without them it appears from the second screen
  // on, unless the item hides it.
  if (!item.leftBarButtonItems().empty()) {
    int i = 0;
    for (const auto& b : item.leftBarButtonItems()) left_.push_back(makeButton(b, QStringLiteral("leftBarButton%1").arg(i++)));
  } else if (stack.size() > 1 && !item.hidesBackButton()) {
    // The text comes from the screen below the top: with three screens on the stack, from index 1.
    QString text = stack[stack.size() - 2]->navigationItem().backButtonTitle();
    if (text.isEmpty()) text = QStringLiteral("返回");
    auto* back = new Button(navigationBarAppearance().showsBackTitle ? text : QString(), bar_);
    back->setObjectName(QStringLiteral("backButton"));
    // The name is set even when the appearance leaves the title empty, so the button can still be
    // told by its text.
    back->setAccessibleName(text);
    back->setTitleFont(systemFont(17));
    back->setTitleColor(tint_);
    back->setImage(navigationBackMarkImage(tint_));
    back->setImageEdgeInsets({0, 0, 0, 6});
    back->setContentEdgeInsets({0, 4, 0, 6});
    NavigationController* nav = &owner_;
    back->addAction([nav](Button&) { nav->popViewController(true); });
    left_.push_back(back);
  }

  if (QWidget* titleView = item.titleView()) {
    borrowed_.push_back(titleView);
    titleView->setParent(bar_);
    title_ = titleView;
  } else {
    auto* title = new Label(item.title(), bar_);
    title->setObjectName(QStringLiteral("navigationTitle"));
    title->setFont(boldSystemFont(17));
    title->setTextAlignment(Qt::AlignHCenter);
    title->setAdjustsFontSizeToFitWidth(true);
    // At the smallest scale a title of size 17 goes down to 17 x 0.7 = 11.9.
    title->setMinimumScaleFactor(0.7);
    title_ = title;
  }

  int i = 0;
  for (const auto& b : item.rightBarButtonItems())
    right_.push_back(makeButton(b, QStringLiteral("rightBarButton%1").arg(i++)));

  // Qt does not show a child added to a parent that is already visible, and borrowed views were
  // hidden when they were handed back, so each widget is shown explicitly.
  for (auto* list : {&left_, &right_})
    for (auto& widget : *list)
      if (widget) widget->show();
  if (title_) title_->show();
  // A new title label has no colour of its own yet; this gives it titleColor_.
  applyStyle();
  layoutItems();
}

// Places the left items inwards from the left edge, the right items inwards from the right edge,
// and then fits the title into what remains. In a bar 320 wide, a left item of 60 and a right one
// of 40 give leftEnd 8 + 60 + 4 = 72 and rightStart 312 - 40 - 4 = 268, so the title has 196.
void NavigationBar::layoutItems() {
  const int width = bar_->width();
  const int height = bar_->height();
  // Centred on the bar's middle line: a button is as high as the bar unless
  // it is made lower (a fixed size), other widgets keep their height.
  auto place = [height](QWidget* w, int x, int wide) {
    const bool fixedHeight = qobject_cast<Button*>(w) == nullptr;
    int high = fixedHeight && w->height() > 0 ? std::min(w->height(), height) : height;
    // A fixed size also sets the maximum height: a button fixed at 30 in a bar of 44 gets y = (44
    // - 30) / 2 = 7.
    high = std::min(high, w->maximumHeight());
    w->setGeometry(x, (height - high) / 2, wide, high);
  };
  auto wantedWidth = [](QWidget* w) {
    if (qobject_cast<Button*>(w)) return std::max(w->sizeHint().width(), 30);
    // WA_Resized marks a widget that was given a size. Before that its width is only Qt's default,
    // so the size hint is used instead.
    return w->width() > 0 && w->testAttribute(Qt::WA_Resized) ? w->width() : w->sizeHint().width();
  };
  int leftEnd = kNavigationBarMargin;
  for (auto& w : left_) {
    if (!w) continue;
    // No item may take more than a third of the bar, 106 of 320, so that a long text cannot push
    // out the rest.
    const int wide = std::min(wantedWidth(w), width / 3);
    place(w, leftEnd, wide);
    leftEnd += wide + kNavigationItemGap;
  }
  int rightStart = width - kNavigationBarMargin;
  for (auto& w : right_) {
    if (!w) continue;
    const int wide = std::min(wantedWidth(w), width / 3);
    rightStart -= wide;
    place(w, rightStart, wide);
    rightStart -= kNavigationItemGap;
  }
  if (!title_) return;
  const int room = std::max(0, rightStart - leftEnd);
  int wanted = wantedWidth(title_);
  // After a first layout wantedWidth() would return the width the label was given then; measuring
  // it afresh lets a title that was squeezed widen again when there is room.
  if (auto* label = qobject_cast<Label*>(title_.data())) wanted = label->sizeThatFits({}).toSize().width() + 2;
  const int wide = std::min(wanted, room);
  int x = (width - wide) / 2;  // centred on the bar when the items leave room
  // With 72 and 268 as the ends, a title of 180 would be centred at 70 and moves to 72. As the
  // title is never wider than the room, moving it off one side does not push it over the other.
  if (x < leftEnd) x = leftEnd;
  if (x + wide > rightStart) x = rightStart - wide;
  place(title_, x, wide);
}

// --- NavigationController ---------------------------------------------------------------

NavigationController::NavigationController() = default;

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
  if (!root) return;
  ViewController* raw = root.get();
  adoptChild(std::move(root), 0);
  // No hosting callback is passed, because the content area does not exist before loadView(),
  // which hosts the top itself.
  transitionChild(nullptr, raw, false, {});
}

ViewController* NavigationController::topViewController() const {
  const auto& stack = childViewControllers();
  return stack.empty() ? nullptr : stack.back().get();
}

ViewController* NavigationController::visibleViewController() const {
  if (ViewController* presented = presentedViewController()) return presented;
  return topViewController();
}

NavigationBar* NavigationController::navigationBar() {
  // The bar is made in loadView(), so asking for it loads the view.
  loadViewIfNeeded();
  return bar_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/) {
  // The wish is kept even when there is no bar yet; loadView() applies it.
  barHidden_ = hidden;
  if (bar_) bar_->setVisible(!hidden);
}

bool NavigationController::wantsBottomBarHidden() const {
  const auto& stack = childViewControllers();
  // Skips the root, whose flag does not count. One asking screen anywhere above it is enough: in
  // root, A, B the flag of A still holds while B is on top. The test for an empty stack keeps the
  // start from passing the end.
  return std::any_of(stack.begin() + (stack.empty() ? 0 : 1), stack.end(),
                     [](const auto& c) { return c->hidesBottomBarWhenPushed(); });
}

void NavigationController::loadView() {
  const ContainerView made = makeContainerView(QStringLiteral("navigationContent"));
  content_ = made.content;
  bar_ = new NavigationBar(*this);
  bar_->setParent(made.view);
  bar_->setVisible(!barHidden_);
  made.column->insertWidget(0, bar_);  // above the content
  setView(made.view);
  // Comes after the content area, the bar and the view are set, since loading the top may push
  // another screen, which uses all three.
  hostTop();
  bar_->reload();
  connectTopItem();
}

void NavigationController::connectTopItem() {
  // Only the current top may rebuild the bar, so the connection to the earlier top's item is cut
  // first. The bar is the context object, so the connection also ends with it.
  QObject::disconnect(itemConnection_);
  ViewController* top = topViewController();
  if (!top || !bar_) return;
  NavigationBar* bar = bar_;
  itemConnection_ = connect(&top->navigationItem(), &NavigationItem::changed, bar, [bar] { bar->reload(); });
}

void NavigationController::hostTop() {
  ViewController* top = topViewController();
  // The top's first load may push another screen (a first visit that asks
  // for a choice): that push has hosted the new top already.
  if (top) top->loadViewIfNeeded();
  if (top != topViewController()) return;
  hostOnlyChild(content_, top);
}

void NavigationController::stackChanged() {
  // Before the view is loaded there is no bar to rebuild; loadView() does that later.
  if (bar_) bar_->reload();
  connectTopItem();
  if (TabBarController* tab = tabBarController()) tab->updateTabBarVisibility();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
  if (!controller) return;
  const auto& stack = childViewControllers();
  if (std::find(stack.begin(), stack.end(), controller) != stack.end()) {
    qWarning("NavigationController: the controller is already on the stack");
    return;
  }
  ViewController* from = topViewController();
  ViewController* to = controller.get();
  adoptChild(std::move(controller), stack.size());
  // Stops before any transition when the adoption did not leave the controller in this stack.
  if (to->parentViewController() != this) return;
  transitionChild(from, to, animated, [this] { hostTop(); });
  stackChanged();
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  const auto& stack = childViewControllers();
  if (stack.size() < 2) return nullptr;
  auto popped = popToViewController(stack[stack.size() - 2].get(), animated);
  return popped.empty() ? nullptr : popped.back();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
  const auto& stack = childViewControllers();
  if (stack.empty()) return {};
  return popToViewController(stack.front().get(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(ViewController* controller,
                                                                                        bool animated) {
  // A copy, not a reference: the callback replaces the live list while the iterators are still in
  // use, and the copy keeps the popped screens alive through the transition.
  const auto stack = childViewControllers();
  auto it = std::find_if(stack.begin(), stack.end(), [&](const auto& c) { return c.get() == controller; });
  // Nothing happens when the controller is not on the stack or is already its top.
  if (it == stack.end() || it + 1 == stack.end()) return {};
  // From A, B, C, D, popping to B gives popped C, D and kept A, B.
  std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack.end());
  std::vector<std::shared_ptr<ViewController>> kept(stack.begin(), it + 1);
  transitionChild(stack.back().get(), controller, animated, [this, &kept] {
    replaceChildren(kept);
    hostTop();
  });
  stackChanged();
  return popped;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> stack, bool animated) {
  // Null entries go first, so that the last element is a real top.
  stack.erase(std::remove(stack.begin(), stack.end(), nullptr), stack.end());
  ViewController* oldTop = topViewController();
  // Holds the old top until this method returns, even if the new stack no longer contains it.
  std::shared_ptr<ViewController> keepOldTop = oldTop ? oldTop->shared_from_this() : nullptr;
  ViewController* newTop = stack.empty() ? nullptr : stack.back().get();
  setChildrenShowing(stack, oldTop, newTop, animated, [this] { hostTop(); });
  stackChanged();
}

void NavigationController::childWasRemoved(bool wasShown) {
  // A new top has to appear only if the removed screen was the one in sight. Removing a lower one
  // still needs stackChanged(), as the back button's text may come from another screen now.
  if (wasShown)
    if (ViewController* top = topViewController()) transitionChild(nullptr, top, false, [this] { hostTop(); });
  stackChanged();
}

}  // namespace platform::ui
