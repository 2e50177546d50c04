/*
 * Draws a scrolling bar of titled tabs and shows one page controller at a time beneath it, keeping
 * recently used pages in a bounded cache. A tap or key on the bar marks the tab and calls back
 * into selectTab(), which takes the page from the cache or asks the delegate for it, swaps it in,
 * and then lets go of whatever the cache dropped. Marking a tab from code makes no callback, so
 * the view can update the bar without a loop. setup() copies items and style into the bar and
 * leaves no tab selected, so a page appears only after a following selectTab().
 */
#include "platform/ui/SlideTabView.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/ui/Gestures.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/UiTypes.h"

namespace platform::ui {

namespace {

constexpr int kSlideTabDefaultBarHeight = 34;
// Movement after which a press on the bar scrolls it instead of picking a tab.
constexpr double kSlideTabDragSlop = 6;

// The container's root view: lays its parts out again when it is resized.
class SlideTabRootWidget final : public QWidget {
 public:
  explicit SlideTabRootWidget(std::function<void()> onResize) : onResize_(std::move(onResize)) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (onResize_) onResize_();
  }

 private:
  std::function<void()> onResize_;
};

}  // namespace

// ---- SlideTabItem ----

SlideTabItem SlideTabItem::fitting(const QString& title, double fontSize, double padding) {
  // The text width is rounded up before padding is added: an advance of 41.2 with padding 20 gives
  // 62. It fits the painted title only if fontSize equals the bar style's, since paintEvent() uses
  // that one.
  const QFontMetricsF metrics(systemFont(fontSize));
  return SlideTabItem{title, std::ceil(metrics.horizontalAdvance(title)) + padding};
}

// ---- SlideTabBar ----

SlideTabBar::SlideTabBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("slideTabBar"));
  // Reached with Tab, not by a press: a tapped tab shows no focus outline.
  setFocusPolicy(Qt::TabFocus);
  // Qt no longer clears the background before painting, so paintEvent() has to fill the whole bar
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  layout::reportPaintedTexts(this, {});  // its titles, once painted
}

// The selection is kept by index, not by title, and cleared when the new list is too short for it.
// Scrolling to the current offset clamps it to the new content width.
void SlideTabBar::setItems(std::vector<SlideTabItem> items) {
  items_ = std::move(items);
  if (selected_ >= static_cast<int>(items_.size())) selected_ = -1;
  scrollTo(offset_);
  update();
}

void SlideTabBar::setStyle(const SlideTabBarStyle& style) {
  style_ = style;
  update();
}

// An index out of range clears the selection. onSelect_ isn't called here; that is left to pick().
void SlideTabBar::setSelectedIndex(int index) {
  selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
  revealSelected();
  update();
}

// Negative widths count as zero, as in itemRect(), so the scroll range and the tab positions
// agree.
double SlideTabBar::contentWidth() const {
  double width = 0;
  for (const auto& item : items_) width += std::max(0.0, item.width);
  return width;
}

// The result is in widget coordinates, with scrolling already applied: for widths 60, 80, 70 and
// offset 50, tab 2 runs from x = 90 to 160.
QRectF SlideTabBar::itemRect(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size())) return {};
  double x = -offset_;
  for (int i = 0; i < index; ++i) x += std::max(0.0, items_[static_cast<std::size_t>(i)].width);
  return QRectF(x, 0, std::max(0.0, items_[static_cast<std::size_t>(index)].width), height());
}

void SlideTabBar::scrollTo(double offset) {
  // Content of 420 in a bar of 300 can scroll by 120. Content narrower than the bar gives 0 rather
  // than a negative limit, which std::clamp must not get as its upper bound.
  const double most = std::max(0.0, contentWidth() - width());
  offset_ = std::clamp(offset, 0.0, most);
  update();
}

// Scrolls the least needed: in a bar of 300 at offset 0, a tab from 280 to 360 moves the offset to
// 60.
void SlideTabBar::revealSelected() {
  if (selected_ < 0) return;
  const QRectF rect = itemRect(selected_).translated(offset_, 0);  // content coordinates
  if (rect.left() < offset_) scrollTo(rect.left());
  else if (rect.right() > offset_ + width()) scrollTo(rect.right() - width());
}

// Returns -1 past the last tab, which pick() ignores. QRectF::contains includes the edges, so a
// point on a shared border goes to the earlier tab.
int SlideTabBar::itemAt(double x) const {
  for (int i = 0; i < static_cast<int>(items_.size()); ++i)
    if (itemRect(i).contains(QPointF(x, height() / 2.0))) return i;
  return -1;
}

// Taps and keys both come through here. Picking the tab already selected calls onSelect_ again.
void SlideTabBar::pick(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  setSelectedIndex(index);
  if (onSelect_) onSelect_(index);
}

void SlideTabBar::tapItem(int index) { pick(index); }

void SlideTabBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), style_.background);
  const QFont font = systemFont(style_.fontSize);
  painter.setFont(font);
  std::vector<layout::PaintedText> painted;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    const QRectF rect = itemRect(i);
    // Tabs wholly out of sight are neither drawn nor added to the reported texts.
    if (rect.right() < 0 || rect.left() > width()) continue;
    const bool selected = i == selected_;
    painter.setPen(selected ? style_.selectedItemColor : style_.itemColor);
    const QRectF titleBox = rect.adjusted(0, 0, 0, -kTrackHeight);
    const QString& title = items_[static_cast<std::size_t>(i)].title;
    painter.drawText(titleBox, Qt::AlignCenter, title);
    painted.push_back({title, title, titleBox, font});
    if (selected)
      painter.fillRect(QRectF(rect.left(), height() - kTrackHeight, rect.width(), kTrackHeight), style_.trackColor);
  }
  // A hairline under the whole bar.
  painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(0, 0, 0, 40));
  if (hasFocus() && selected_ >= 0) {
    // The keyboard's place: a soft outline round the selected tab.
    QColor outline = style_.trackColor;
    outline.setAlpha(110);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(itemRect(selected_).adjusted(1.5, 4.5, -1.5, -kTrackHeight - 2.5), 4, 4);
  }
  layout::reportPaintedTexts(this, painted);
}

void SlideTabBar::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  dragged_ = false;
  pressX_ = event->position().x();
  // Moves are measured from the offset at the press, so a drag doesn't add up rounding or clamping
  // from earlier moves.
  pressOffset_ = offset_;
}

void SlideTabBar::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  const double moved = event->position().x() - pressX_;
  // Once set, this stays set until the next press, so dragging back to the start doesn't count as
  // a tap.
  if (std::abs(moved) > kSlideTabDragSlop) dragged_ = true;
  if (dragged_) scrollTo(pressOffset_ - moved);
}

void SlideTabBar::mouseReleaseEvent(QMouseEvent* event) {
  const bool tap = pressed_ && !dragged_;
  pressed_ = false;
  if (tap) pick(itemAt(event->position().x()));
}

void SlideTabBar::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // A usual wheel notch of 120 moves the bar 30 points, and a positive delta scrolls towards the
  // first tab. Horizontal movement wins when both are present.
  scrollTo(offset_ - (delta.x() != 0 ? delta.x() : delta.y()) / 4.0);
  event->accept();
}

void SlideTabBar::keyPressEvent(QKeyEvent* event) {
  if (items_.empty()) {
    QWidget::keyPressEvent(event);
    return;
  }
  // With nothing selected (-1), both Left and Right clamp to tab 0.
  const int last = static_cast<int>(items_.size()) - 1;
  switch (event->key()) {
    case Qt::Key_Left:
      pick(std::max(0, selected_ - 1));
      return;
    case Qt::Key_Right:
      pick(std::min(last, selected_ + 1));
      return;
    case Qt::Key_Home:
      pick(0);
      return;
    case Qt::Key_End:
      pick(last);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void SlideTabBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A wider bar lowers the largest offset, so clamp first; a narrower one may hide the selected
  // tab, so reveal it afterwards.
  scrollTo(offset_);
  revealSelected();
}

// ---- SlidePageCache ----

std::shared_ptr<ViewController> SlidePageCache::objectForKey(const std::string& key) {
  // The list runs from least to most recently used, and a hit moves its entry to the back.
  // splice() relinks the node without copying the page.
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first != key) continue;
    entries_.splice(entries_.end(), entries_, it);
    return entries_.back().second;
  }
  return nullptr;
}

// Stores the page as most recently used and hands back the pages that lost their place, so that
// the caller can disown them. Storing the same page again under its key reports nothing.
std::vector<std::shared_ptr<ViewController>> SlidePageCache::setObject(std::shared_ptr<ViewController> page,
                                                                      const std::string& key) {
  std::vector<std::shared_ptr<ViewController>> dropped;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first != key) continue;
    if (it->second != page) dropped.push_back(std::move(it->second));
    entries_.erase(it);
    break;
  }
  entries_.emplace_back(key, std::move(page));
  // Drops from the least recently used end: with capacity 2 and keys 0 and 1 held, adding 2 drops
  // 0 unless 0 was looked up since.
  while (entries_.size() > capacity_) {
    dropped.push_back(std::move(entries_.front().second));
    entries_.pop_front();
  }
  return dropped;
}

std::vector<std::string> SlidePageCache::keys() const {
  std::vector<std::string> out;
  for (const auto& entry : entries_) out.push_back(entry.first);
  return out;
}

std::vector<std::shared_ptr<ViewController>> SlidePageCache::removeAllObjects() {
  std::vector<std::shared_ptr<ViewController>> dropped;
  for (auto& entry : entries_) dropped.push_back(std::move(entry.second));
  entries_.clear();
  return dropped;
}

// ---- SlideTabView ----

SlideTabView::SlideTabView() = default;
SlideTabView::~SlideTabView() = default;

void SlideTabView::loadView() {
  auto* root = new SlideTabRootWidget([this] { layoutParts(); });
  root->setObjectName(QStringLiteral("slideTabView"));
  bar_ = new SlideTabBar(root);
  bar_->setOnSelect([this](int index) { selectTab(index); });
  pageArea_ = new QWidget(root);
  pageArea_->setObjectName(QStringLiteral("slidePageArea"));
  auto* layout = new QVBoxLayout(pageArea_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setView(root);
}

void SlideTabView::viewDidLoad() {
  ViewController::viewDidLoad();
  // A quick horizontal stroke over the pages moves one tab.
  auto* left = new SwipeGestureRecognizer(pageArea_, SwipeGestureRecognizer::Left);
  left->addAction([this](GestureRecognizer&) {
    if (selected_ + 1 < static_cast<int>(items_.size())) selectTab(selected_ + 1);
  });
  auto* right = new SwipeGestureRecognizer(pageArea_, SwipeGestureRecognizer::Right);
  right->addAction([this](GestureRecognizer&) {
    if (selected_ > 0) selectTab(selected_ - 1);
  });
  layoutParts();
}

void SlideTabView::layoutParts() {
  QWidget* root = viewIfLoaded();
  // A resize can arrive before the view and both parts exist.
  if (!root || !bar_ || !pageArea_) return;
  const QRect bar = barFrame_.isEmpty() ? QRect(0, 0, root->width(), kSlideTabDefaultBarHeight) : barFrame_;
  bar_->setGeometry(bar);
  // QRect::bottom() is the last row inside the bar, hence the + 1: a bar at 0 of height 34 with
  // spacing 1.4 puts the pages at 35.
  const int top = bar.bottom() + 1 + static_cast<int>(std::lround(spacing_));
  pageArea_->setGeometry(0, top, root->width(), std::max(0, root->height() - top));
}

void SlideTabView::setup() {
  loadViewIfNeeded();
  bar_->setStyle(style_);
  bar_->setItems(items_);
  bar_->setSelectedIndex(-1);
  layoutParts();
  if (shown_) {
    ViewController* from = shown_;
    // Cleared before the release below, which skips the shown page; otherwise an old page missing
    // from the cache would stay a child.
    shown_ = nullptr;
    transitionChild(from, nullptr, false, [this] { hostOnlyChild(pageArea_, nullptr); });
  }
  selected_ = -1;
  // Pages that the current cache does not keep (a new cache) go.
  const auto keys = cache_->keys();
  // Each lookup moves its entry to the back, but going through all keys in order leaves the order
  // as it was: a b c, b c a, c a b, a b c.
  std::vector<ViewController*> kept;
  for (const auto& key : keys)
    if (auto page = cache_->objectForKey(key)) kept.push_back(page.get());
  std::vector<std::shared_ptr<ViewController>> stale;
  for (const auto& child : childViewControllers())
    if (std::find(kept.begin(), kept.end(), child.get()) == kept.end()) stale.push_back(child);
  release(stale);
}

// The delegate's count, when there is a delegate, decides which indexes are valid. Choosing the
// current tab again skips the transition but still notifies the delegate.
void SlideTabView::selectTab(int index) {
  loadViewIfNeeded();
  const int count = delegate_ ? delegate_->numberOfTabs(*this) : static_cast<int>(items_.size());
  if (index < 0 || index >= count) return;
  const std::string key = std::to_string(index);
  std::shared_ptr<ViewController> page = cache_->objectForKey(key);
  std::vector<std::shared_ptr<ViewController>> dropped;
  if (!page && delegate_) {
    page = delegate_->pageForTab(*this, index);
    // When the delegate gives no page, nothing is cached, the previous page is taken away, and the
    // delegate is asked again next time.
    if (page) {
      dropped = cache_->setObject(page, key);
      adoptChild(page, childViewControllers().size());
    }
  }
  ViewController* from = shown_;
  shown_ = page.get();
  selected_ = index;
  if (from != shown_) transitionChild(from, shown_, false, [this] { hostOnlyChild(pageArea_, shown_); });
  // Must follow the transition: the page being left may be among those dropped, and until here
  // `dropped` keeps it alive. shown_ has also moved on by now, so release() doesn't skip it.
  release(dropped);
  bar_->setSelectedIndex(index);
  if (delegate_) delegate_->didSelectTab(*this, index);
}

// Looking a page up here also counts as use and delays its eviction.
std::shared_ptr<ViewController> SlideTabView::cachedPage(int index) const {
  if (index < 0) return nullptr;
  return cache_->objectForKey(std::to_string(index));
}

void SlideTabView::release(const std::vector<std::shared_ptr<ViewController>>& pages) {
  for (const auto& page : pages) {
    if (!page || page->parentViewController() != this) continue;
    if (page.get() == shown_) continue;
    disownChild(*page);
  }
}

// shown_ is a plain pointer and must not outlive its page. Only addresses are compared, and a
// shown_ that already names another present child is kept.
void SlideTabView::childWasRemoved(bool wasShown) {
  if (!wasShown) return;
  const auto& children = childViewControllers();
  const bool stillThere = std::any_of(children.begin(), children.end(),
                                      [this](const auto& child) { return child.get() == shown_; });
  if (!stillThere) shown_ = nullptr;
}

}  // namespace platform::ui
