/*
 * Shows one child controller at a time above a bar of buttons, one button per child. The index
 * selected_ is the shared state: the content area, the highlighted button and the bar's visibility
 * are derived from it. Taps go through tapTab(), which consults the delegate, while selection by
 * code goes straight to select(). Changes to the tabs or the selection set selected_ first, then
 * run the child transition, then rebuild the buttons and update the bar's visibility. The view may
 * be loaded later than the tabs are set, so bar_ can be null until loadView(), which catches up
 * with the current state.
 */
#include "platform/ui/TabBarController.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"

namespace platform::ui {

// --- TabBar ---------------------------------------------------------------------------

TabBarButton::TabBarButton(const TabBarItem& item, bool selected, QColor normalTint, QColor selectedTint,
                           QWidget* parent)
    : QAbstractButton(parent), item_(item), selected_(selected), normalTint_(normalTint), selectedTint_(selectedTint) {
  setFocusPolicy(Qt::NoFocus);
  setText(item.title);
  setProperty("tag", item.tag);
  layout::reportPaintedTexts(this, {});  // its title and badge, once painted
  // The checked state only mirrors the selection at construction. Painting goes by selected_,
  // because a click toggles the checked state of a checkable button.
  setCheckable(true);
  setChecked(selected);
}

// The font choice has to follow paintEvent(), or the width no longer tells whether the title fits.
// A title 27.3 wide gives 28 + 4 = 32.
QSize TabBarButton::sizeHint() const {
  const bool art = !item_.image.isNull();
  QFont font = item_.titleFont ? *item_.titleFont : systemFont(art ? 10 : 13);
  if (selected_ && !item_.titleFont) font.setBold(true);
  return QSize(int(std::ceil(QFontMetricsF(font).horizontalAdvance(item_.title))) + 4, Screen::kTabBarHeight);
}

void TabBarButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QColor tint = selected_ ? selectedTint_ : normalTint_;
  const QPixmap& art = selected_ && !item_.selectedImage.isNull() ? item_.selectedImage : item_.image;
  QFont font = item_.titleFont ? *item_.titleFont : systemFont(art.isNull() ? 13 : 10);
  if (selected_ && !item_.titleFont) font.setBold(true);
  p.setFont(font);
  p.setPen(tint);
  const QFontMetricsF fm(font);
  QRectF badgeAnchor;
  std::vector<layout::PaintedText> painted;
  if (!art.isNull()) {
    // The size in points, not pixels: a 50-pixel pixmap with ratio 2 is drawn 25 wide. The source
    // rectangle passed to drawPixmap() stays in pixels.
    const QSizeF size = art.deviceIndependentSize();
    const QRectF target(width() / 2.0 - size.width() / 2, 5, size.width(), size.height());
    p.drawPixmap(target, art, QRectF(art.rect()));
    // The title sits 3 above the bottom edge: with a height of 49 and a line height of 12 its box
    // runs from 34 to 46.
    const QRectF titleBox(0, height() - fm.height() - 3, width(), fm.height());
    p.drawText(titleBox, Qt::AlignCenter, item_.title);
    painted.push_back({item_.title, item_.title, titleBox, font});
    badgeAnchor = target;
  } else {
    p.drawText(rect(), Qt::AlignCenter, item_.title);
    painted.push_back({item_.title, item_.title, QRectF(rect()), font});
    const double w = fm.horizontalAdvance(item_.title);
    // Without artwork the badge hangs on the title's own extent, not on the button's rectangle, so
    // it stays beside the text on a wide tab.
    badgeAnchor = QRectF(width() / 2.0 - w / 2, height() / 2.0 - fm.height() / 2, w, fm.height());
  }
  if (!item_.badgeValue.isEmpty()) {
    QFont small = systemFont(11);
    const QFontMetricsF bm(small);
    const double h = 18;
    // Never narrower than it is high, so a short value gives a circle: text 6 wide gives 18, text
    // 20 wide gives a pill of 30.
    const double w = std::max(h, bm.horizontalAdvance(item_.badgeValue) + 10);
    // Overlaps the anchor's top right corner. For an image 24 wide in a button 94 wide the anchor
    // spans 35 to 59 and starts at 5, so the badge starts at (53, 1).
    const QRectF badge(badgeAnchor.right() - 6, badgeAnchor.top() - 4, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 59, 48));
    p.drawRoundedRect(badge, h / 2, h / 2);
    p.setFont(small);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, item_.badgeValue);
    painted.push_back({item_.badgeValue, item_.badgeValue, badge, small});
  }
  layout::reportPaintedTexts(this, painted);
}

TabBar::TabBar(TabBarController& owner) : owner_(owner) {
  setObjectName(QStringLiteral("tabBar"));
  setFixedHeight(Screen::kTabBarHeight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

// The bar paints this colour itself, so a repaint is enough; the two item tints are copied into
// the buttons and need reload().
void TabBar::setBarTintColor(const QColor& color) {
  barTint_ = color;
  update();
}

void TabBar::setSelectedTintColor(const QColor& color) {
  selectedTint_ = color;
  reload();
}

void TabBar::setUnselectedTintColor(const QColor& color) {
  normalTint_ = color;
  reload();
}

void TabBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), barTint_);
  painter.setPen(QColor(178, 178, 178));
  painter.drawLine(0, 0, width(), 0);
}

// Buttons keep copies of their item, tints and selected state, so a change to one of these is
// shown by building new buttons. Until the event loop deletes the old ones, they remain as hidden
// children with the same "tab<i>" names.
void TabBar::reload() {
  // A button may be the sender of the tap that got us here.
  for (auto* child : findChildren<TabBarButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    layout()->removeWidget(child);
    child->hide();
    child->deleteLater();
  }
  const auto& tabs = owner_.viewControllers();
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    const TabBarItem& item = tabs[static_cast<std::size_t>(i)]->tabBarItem();
    auto* button = new TabBarButton(item, i == owner_.selectedIndex(), normalTint_, selectedTint_, this);
    button->setObjectName(QStringLiteral("tab%1").arg(i));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    TabBarController* owner = &owner_;
    // The captured index holds only for the present order of tabs; setViewControllers() and
    // childWasRemoved() reload the bar after changing it.
    connect(button, &QAbstractButton::clicked, button, [owner, i] { owner->tapTab(i); });
    layout()->addWidget(button);
    button->show();
  }
}

// --- TabBarController ----------------------------------------------------------------------

TabBarController::TabBarController() = default;

ViewController* TabBarController::selectedViewController() const {
  const auto& tabs = viewControllers();
  if (selected_ < 0 || selected_ >= static_cast<int>(tabs.size())) return nullptr;
  return tabs[static_cast<std::size_t>(selected_)].get();
}

// Loads the view if needed, because the bar is made in loadView().
TabBar* TabBarController::tabBar() {
  loadViewIfNeeded();
  return bar_;
}

// content_ and bar_ must be set before the last three calls, which use them to show tabs and a
// selection made before the view was loaded.
void TabBarController::loadView() {
  const ContainerView made = makeContainerView(QStringLiteral("tabContent"));
  content_ = made.content;
  bar_ = new TabBar(*this);
  bar_->setParent(made.view);
  made.column->addWidget(bar_);  // under the content
  setView(made.view);
  hostSelected();
  bar_->reload();
  updateTabBarVisibility();
}

void TabBarController::hostSelected() { hostOnlyChild(content_, selectedViewController()); }

// Asks isHidden() rather than isVisible(), so a bar in a window that is not yet on screen doesn't
// count as hidden. Doesn't load the view.
bool TabBarController::isTabBarHidden() const { return bar_ ? bar_->isHidden() : false; }

void TabBarController::updateTabBarVisibility() {
  if (!bar_) return;
  // A selected tab that isn't a navigation controller gives null here and keeps the bar visible.
  auto* nav = dynamic_cast<NavigationController*>(selectedViewController());
  bar_->setVisible(!(nav && nav->wantsBottomBarHidden()));
}

void TabBarController::select(int index, bool animated) {
  const auto& tabs = viewControllers();
  if (index < 0 || index >= static_cast<int>(tabs.size())) return;
  ViewController* from = selectedViewController();
  ViewController* to = tabs[static_cast<std::size_t>(index)].get();
  // Set after `from` is read and before the transition, whose callback hosts whichever controller
  // selected_ names.
  selected_ = index;
  if (from != to) transitionChild(from, to, animated, [this] { hostSelected(); });
  if (bar_) bar_->reload();
  updateTabBarVisibility();
}

void TabBarController::setSelectedIndex(int index) { select(index, false); }

void TabBarController::setSelectedViewController(ViewController* controller) {
  const auto& tabs = viewControllers();
  auto it = std::find_if(tabs.begin(), tabs.end(), [&](const auto& c) { return c.get() == controller; });
  if (it != tabs.end()) select(static_cast<int>(it - tabs.begin()), false);
}

void TabBarController::tapTab(int index) {
  const auto& tabs = viewControllers();
  if (index < 0 || index >= static_cast<int>(tabs.size())) return;
  // Holds the tab through the delegate calls, which may replace the list of tabs.
  std::shared_ptr<ViewController> target = tabs[static_cast<std::size_t>(index)];
  if (delegate_ && !delegate_->shouldSelectViewController(*this, *target)) return;
  if (index == selected_) {
    // Tapping the current tab again changes no selection but still ends in
    // didSelectViewController(); a veto above stops the pop as well.
    if (auto* nav = dynamic_cast<NavigationController*>(target.get())) nav->popToRootViewController(true);
  } else {
    select(index, false);
  }
  if (delegate_) delegate_->didSelectViewController(*this, *target);
}

// Nulls are dropped first, so indices count the remaining controllers. With A, B, C and B selected
// at 1, the new list {B, D} selects B at 0, {D, E, F} selects E at 1, and {D} selects 0 because 1
// is out of range. An empty list gives -1.
void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
  controllers.erase(std::remove(controllers.begin(), controllers.end(), nullptr), controllers.end());
  ViewController* oldSelected = selectedViewController();
  // Keeps the old selected controller alive while setChildrenShowing() works with its raw pointer,
  // even if the new list leaves it out.
  std::shared_ptr<ViewController> keep = oldSelected ? oldSelected->shared_from_this() : nullptr;
  int newIndex = -1;
  if (!controllers.empty()) {
    auto it = std::find_if(controllers.begin(), controllers.end(), [&](const auto& c) { return c.get() == oldSelected; });
    if (it != controllers.end())
      newIndex = static_cast<int>(it - controllers.begin());
    else
      newIndex = (selected_ >= 0 && selected_ < static_cast<int>(controllers.size())) ? selected_ : 0;
  }
  ViewController* newSelected = newIndex >= 0 ? controllers[static_cast<std::size_t>(newIndex)].get() : nullptr;
  // Must precede the call below, whose callback reads selected_ to host the new tab.
  selected_ = newIndex;
  setChildrenShowing(controllers, oldSelected, newSelected, false, [this] { hostSelected(); });
  if (bar_) bar_->reload();
  updateTabBarVisibility();
}

// Works on a copy of the list. Replacing the selected tab selects its successor, as the index is
// kept. A null controller or an index out of range changes nothing.
void TabBarController::replaceViewController(int index, std::shared_ptr<ViewController> controller) {
  auto list = viewControllers();
  if (index < 0 || index >= static_cast<int>(list.size()) || !controller) return;
  list[static_cast<std::size_t>(index)] = std::move(controller);
  setViewControllers(std::move(list));
}

void TabBarController::childWasRemoved(bool wasShown) {
  const auto& tabs = viewControllers();
  const int count = static_cast<int>(tabs.size());
  if (count == 0) {
    selected_ = -1;
  } else if (wasShown) {
    // The tab that moved into the gap is selected, or the last one if there is none: losing C from
    // A, B, C leaves index 2, cut to 1, which is B; losing B selects C at 1.
    selected_ = std::min(std::max(selected_, 0), count - 1);
    // There is no controller to leave, since the shown one is already gone from the children.
    transitionChild(nullptr, selectedViewController(), false, [this] { hostSelected(); });
  } else {
    // The selected tab stays; its index may have moved.
    auto it = std::find_if(tabs.begin(), tabs.end(), [](const auto& c) { return appearsWithParent(*c); });
    // The old index can't be trusted after a removal, so the tab is found by its appearance state:
    // with C selected at 2, removing A makes it 1. If no tab matches, 0 is taken.
    selected_ = it == tabs.end() ? 0 : static_cast<int>(it - tabs.begin());
  }
  if (bar_) bar_->reload();
  updateTabBarVisibility();
}

// Rebuilds the whole bar, as a button holds a copy of the item. Before the view is loaded there is
// nothing to do, because loadView() reads the current items.
void TabBarController::childTabBarItemChanged(ViewController&) {
  if (bar_) bar_->reload();
}

}  // namespace platform::ui
