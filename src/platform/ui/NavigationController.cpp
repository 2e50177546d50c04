#include "platform/ui/NavigationController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

namespace platform::ui {

// --- NavigationBar ------------------------------------------------------------------

NavigationBar::NavigationBar(NavigationController& owner) : owner_(owner) {
  setObjectName(QStringLiteral("navigationBar"));
  setFixedHeight(Screen::kStatusBarHeight + Screen::kNavigationBarHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, Screen::kStatusBarHeight, 0, 0);
  outer->setSpacing(0);
  bar_ = new QWidget(this);
  bar_->setFixedHeight(Screen::kNavigationBarHeight);
  auto* grid = new QGridLayout(bar_);
  grid->setContentsMargins(8, 0, 8, 0);
  grid->setHorizontalSpacing(4);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  outer->addWidget(bar_);
}

void NavigationBar::setBarTintColor(const QColor& color) {
  barTint_ = color;
  update();
}

void NavigationBar::setTintColor(const QColor& color) {
  tint_ = color;
  applyStyle();
}

void NavigationBar::setTitleColor(const QColor& color) {
  titleColor_ = color;
  applyStyle();
}

void NavigationBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), barTint_);
}

void NavigationBar::applyStyle() {
  for (auto* button : bar_->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, tint_);
    button->setPalette(palette);
  }
  if (auto* title = bar_->findChild<QLabel*>(QStringLiteral("navigationTitle"), Qt::FindDirectChildrenOnly)) {
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, titleColor_);
    title->setPalette(palette);
  }
}

QWidget* NavigationBar::makeButton(const BarButtonItem& item, const QString& objectName) {
  if (item.customView) {
    borrowed_.push_back(item.customView);
    item.customView->setParent(bar_);
    return item.customView;
  }
  auto* button = new QToolButton(bar_);
  button->setObjectName(objectName);
  button->setAutoRaise(true);
  button->setText(item.title);
  if (!item.image.isNull()) {
    button->setIcon(QIcon(item.image));
    button->setIconSize(item.image.deviceIndependentSize().toSize());
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  }
  button->setEnabled(item.enabled);
  button->setProperty("tag", item.tag);
  auto action = item.action;
  connect(button, &QToolButton::clicked, button, [action] {
    if (action) action();
  });
  return button;
}

void NavigationBar::reload() {
  auto* grid = static_cast<QGridLayout*>(bar_->layout());
  // Item widgets belong to their items: hand them back unparented.
  for (auto& widget : borrowed_) {
    if (!widget) continue;
    grid->removeWidget(widget);
    widget->hide();
    widget->setParent(nullptr);
  }
  borrowed_.clear();
  // Our own widgets may be the sender of the tap that got us here.
  for (auto* child : bar_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    grid->removeWidget(child);
    child->hide();
    child->deleteLater();
  }

  const auto& stack = owner_.viewControllers();
  if (stack.empty()) return;
  ViewController* top = stack.back().get();
  NavigationItem& item = top->navigationItem();

  auto* left = new QWidget(bar_);
  auto* leftLayout = new QHBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  if (!item.leftBarButtonItems().empty()) {
    int i = 0;
    for (const auto& b : item.leftBarButtonItems())
      leftLayout->addWidget(makeButton(b, QStringLiteral("leftBarButton%1").arg(i++)));
  } else if (stack.size() > 1 && !item.hidesBackButton()) {
    QString text = stack[stack.size() - 2]->navigationItem().backButtonTitle();
    if (text.isEmpty()) text = QStringLiteral("返回");
    auto* back = new QToolButton(left);
    back->setObjectName(QStringLiteral("backButton"));
    back->setAutoRaise(true);
    back->setText(text);
    back->setArrowType(Qt::LeftArrow);
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    NavigationController* nav = &owner_;
    connect(back, &QToolButton::clicked, back, [nav] { nav->popViewController(true); });
    leftLayout->addWidget(back);
  }
  leftLayout->addStretch(1);
  grid->addWidget(left, 0, 0);
  left->show();

  if (QWidget* titleView = item.titleView()) {
    borrowed_.push_back(titleView);
    titleView->setParent(bar_);
    grid->addWidget(titleView, 0, 1, Qt::AlignCenter);
    titleView->show();
  } else {
    auto* title = new QLabel(item.title(), bar_);
    title->setObjectName(QStringLiteral("navigationTitle"));
    QFont font = title->font();
    font.setPixelSize(17);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    grid->addWidget(title, 0, 1, Qt::AlignCenter);
    title->show();
  }

  auto* right = new QWidget(bar_);
  auto* rightLayout = new QHBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addStretch(1);
  int i = 0;
  for (const auto& b : item.rightBarButtonItems())
    rightLayout->addWidget(makeButton(b, QStringLiteral("rightBarButton%1").arg(i++)));
  grid->addWidget(right, 0, 2);
  right->show();

  for (auto& widget : borrowed_)
    if (widget) widget->show();
  applyStyle();
}

// --- NavigationController ---------------------------------------------------------------

NavigationController::NavigationController() = default;

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
  if (!root) return;
  ViewController* raw = root.get();
  adoptChild(std::move(root), 0);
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
  loadViewIfNeeded();
  return bar_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/) {
  barHidden_ = hidden;
  if (bar_) bar_->setVisible(!hidden);
}

bool NavigationController::wantsBottomBarHidden() const {
  const auto& stack = childViewControllers();
  return std::any_of(stack.begin() + (stack.empty() ? 0 : 1), stack.end(),
                     [](const auto& c) { return c->hidesBottomBarWhenPushed(); });
}

void NavigationController::loadView() {
  auto* view = new QWidget;
  view->setAutoFillBackground(true);
  QPalette palette = view->palette();
  palette.setColor(QPalette::Window, Qt::white);
  view->setPalette(palette);
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  bar_ = new NavigationBar(*this);
  bar_->setParent(view);
  bar_->setVisible(!barHidden_);
  layout->addWidget(bar_);
  content_ = new QWidget(view);
  content_->setObjectName(QStringLiteral("navigationContent"));
  auto* contentLayout = new QVBoxLayout(content_);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->setSpacing(0);
  layout->addWidget(content_, 1);
  setView(view);
  hostTop();
  bar_->reload();
  connectTopItem();
}

void NavigationController::connectTopItem() {
  QObject::disconnect(itemConnection_);
  ViewController* top = topViewController();
  if (!top || !bar_) return;
  NavigationBar* bar = bar_;
  itemConnection_ = connect(&top->navigationItem(), &NavigationItem::changed, bar, [bar] { bar->reload(); });
}

void NavigationController::hostTop() { hostOnlyChild(content_, topViewController()); }

void NavigationController::stackChanged() {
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
  const auto stack = childViewControllers();
  auto it = std::find_if(stack.begin(), stack.end(), [&](const auto& c) { return c.get() == controller; });
  if (it == stack.end() || it + 1 == stack.end()) return {};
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
  stack.erase(std::remove(stack.begin(), stack.end(), nullptr), stack.end());
  ViewController* oldTop = topViewController();
  std::shared_ptr<ViewController> keepOldTop = oldTop ? oldTop->shared_from_this() : nullptr;
  ViewController* newTop = stack.empty() ? nullptr : stack.back().get();
  for (const auto& c : stack)
    if (c->parentViewController() != this) adoptChild(c, childViewControllers().size());
  auto swap = [this, &stack] {
    replaceChildren(stack);
    hostTop();
  };
  if (oldTop == newTop)
    swap();
  else
    transitionChild(oldTop, newTop, animated, swap);
  stackChanged();
}

void NavigationController::childWasRemoved(bool wasShown) {
  if (wasShown)
    if (ViewController* top = topViewController()) transitionChild(nullptr, top, false, [this] { hostTop(); });
  stackChanged();
}

}  // namespace platform::ui
