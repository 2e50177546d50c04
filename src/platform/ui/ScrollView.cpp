/*
 * Scrolls by moving one content widget behind a fixed viewport. Drags, wheel turns, animations and
 * calls from code all end in applyOffset, which moves the content, places the refresh controls and
 * then tells the delegate. A drag runs through panBegan, panChanged and panEnded; the last picks a
 * resting offset and, if it differs from the current one, hands it to animateTo, with
 * finishAnimation closing the sequence. A running refresh control widens the insets, and with them
 * the limits that clamped() keeps to.
 */
#include "platform/ui/ScrollView.h"

#include <QAbstractButton>
#include <QLayout>
#include <QVBoxLayout>

#include <QEasingCurve>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/TextInput.h"

namespace platform::ui {

namespace {
// A release at 1000 points per second therefore aims 350 points further on.
constexpr double kFlingProjection = 0.35;  // seconds of travel at the release speed
constexpr double kPageFlingSpeed = 300;    // points per second that turn a page
}  // namespace

// Thin bars showing where the visible part lies, for a moment after a scroll.
class ScrollView::Indicators : public QWidget {
 public:
  explicit Indicators(ScrollView* sv) : QWidget(sv), sv_(sv) {
    // The widget covers the whole viewport above the content, so without this it would take the
    // clicks meant for the content.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(600);
    connect(&hideTimer_, &QTimer::timeout, this, [this] {
      shown_ = false;
      update();
    });
  }
  void flash() {
    shown_ = true;
    // Starting a running timer restarts it, so the bars go 600 ms after the last movement, not
    // after the first.
    hideTimer_.start();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!shown_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    const QSizeF c = sv_->contentSize();
    const QPointF o = sv_->contentOffset();
    if (sv_->showsV_ && c.height() > height() && height() > 0) {
      // The bar takes the viewport's share of the content: 600 points showing 2400 give a bar of
      // 150, and an offset of 900 out of 1800 puts it at 225. The clamp keeps the bar inside while
      // the content is pulled past an edge.
      const double len = std::max(20.0, height() * height() / c.height());
      const double y = std::clamp(o.y() / (c.height() - height()), 0.0, 1.0) * (height() - len);
      p.drawRoundedRect(QRectF(width() - 4, y, 2.5, len), 1.25, 1.25);
    }
    if (sv_->showsH_ && c.width() > width() && width() > 0) {
      const double len = std::max(20.0, width() * width() / c.width());
      const double x = std::clamp(o.x() / (c.width() - width()), 0.0, 1.0) * (width() - len);
      p.drawRoundedRect(QRectF(x, height() - 4, len, 2.5), 1.25, 1.25);
    }
  }

 private:
  ScrollView* sv_;
  QTimer hideTimer_;
  bool shown_ = false;
};

// ---- RefreshControl -------------------------------------------------------

RefreshControl::RefreshControl(ScrollView* scrollView, bool header)
    : QWidget(scrollView), scrollView_(scrollView), header_(header),
      spinner_(new ActivityIndicator(this, ActivityIndicator::Style::Gray)) {
  setFont(systemFont(13));
  if (header) {
    titles_[int(State::Idle)] = QStringLiteral("下拉可以刷新");
    titles_[int(State::Pulling)] = QStringLiteral("松开立即刷新");
    titles_[int(State::Refreshing)] = QStringLiteral("正在刷新数据中...");
  } else {
    titles_[int(State::Idle)] = QStringLiteral("上拉可以加载更多");
    titles_[int(State::Pulling)] = QStringLiteral("松开立即加载更多");
    titles_[int(State::Refreshing)] = QStringLiteral("正在加载更多的数据...");
  }
  titles_[int(State::NoMoreData)] = QStringLiteral("已经全部加载完毕");
}

void RefreshControl::setTitle(const QString& title, State state) {
  titles_[int(state)] = title;
  update();
}

QString RefreshControl::title(State state) const { return titles_[int(state)]; }

void RefreshControl::setState(State s) {
  if (state_ == s) return;
  state_ = s;
  if (s == State::Refreshing) spinner_->startAnimating();
  else spinner_->stopAnimating();
  update();
}

// Follows the finger both ways: pulling back below kHeight before letting go returns the control
// to Idle, so no refresh starts.
void RefreshControl::pulled(double distance) {
  if (state_ == State::Refreshing || state_ == State::NoMoreData) return;
  setState(distance >= kHeight ? State::Pulling : State::Idle);
}

// Returns true just when this release started a refresh.
bool RefreshControl::released(double distance) {
  if (state_ == State::Refreshing || state_ == State::NoMoreData) return false;
  if (distance < kHeight) {
    setState(State::Idle);
    return false;
  }
  beginRefreshing();
  return true;
}

void RefreshControl::beginRefreshing() {
  if (state_ == State::Refreshing || state_ == State::NoMoreData) return;
  setState(State::Refreshing);
  (header_ ? scrollView_->refreshTop_ : scrollView_->refreshBottom_) = kHeight;
  // The inset above has to be set first, because the limits are computed from it. During a drag
  // this call does nothing, and panEnded settles on the widened limits instead.
  scrollView_->refreshInsetChanged();
  // Widening the top inset does not move a view resting at offset 0, which is still within the
  // limits. A refresh started from code therefore scrolls up to the new minimum to bring the
  // header into view.
  if (header_ && !scrollView_->isDragging()) {
    scrollView_->setContentOffset(QPointF(scrollView_->contentOffset().x(), scrollView_->minimumContentOffset().y()),
                                  true);
  }
  if (action_) {
    const auto action = action_;  // the action may renew it
    action();
  }
}

void RefreshControl::endRefreshing() {
  if (state_ != State::Refreshing) return;
  setState(State::Idle);
  (header_ ? scrollView_->refreshTop_ : scrollView_->refreshBottom_) = 0;
  // With the inset gone, a view resting over the control's strip now lies outside the limits and
  // slides back.
  scrollView_->refreshInsetChanged();
}

void RefreshControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QString t = titles_[int(state_)];
  QFontMetricsF fm(font());
  const double tw = fm.horizontalAdvance(t);
  p.setPen(QColor(90, 90, 90));
  p.setFont(font());
  p.drawText(QRectF(rect()), Qt::AlignCenter, t);
  // The spinner is placed while painting because its position depends on the width of the current
  // title. It ends 10 points to the left of the centred text.
  spinner_->move(int((width() - tw) / 2 - spinner_->width() - 10), (height() - spinner_->height()) / 2);
}

void LoadMoreFooter::endRefreshingWithNoMoreData() {
  // This drops the inset if a load was running and does nothing otherwise. NoMoreData must be set
  // after it, since endRefreshing passes through Idle; from then on pulls and beginRefreshing are
  // ignored until resetNoMoreData.
  endRefreshing();
  setState(State::NoMoreData);
}

void LoadMoreFooter::resetNoMoreData() {
  if (state() == State::NoMoreData) setState(State::Idle);
}

// ---- ScrollView -----------------------------------------------------------

ScrollView::ScrollView(QWidget* parent)
    : QWidget(parent), content_(new QWidget(this)), indicators_(new Indicators(this)),
      pan_(new PanGestureRecognizer(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  pan_->setShouldBegin([this](GestureRecognizer& g) {
    return scrollEnabled_ && shouldBeginPan(static_cast<PanGestureRecognizer&>(g).translation());
  });
  pan_->addAction([this](GestureRecognizer& g) {
    auto& pan = static_cast<PanGestureRecognizer&>(g);
    switch (g.state()) {
      // The translation that made the recognizer begin is applied at once, so the content does not
      // lag behind the finger by that distance.
      case GestureState::Began: panBegan(); panChanged(pan.translation()); break;
      case GestureState::Changed: panChanged(pan.translation()); break;
      case GestureState::Ended: panEnded(pan.velocity()); break;
      // A cancelled drag ends like a release at rest, so dragging_ is cleared and content past an
      // edge still springs back.
      case GestureState::Cancelled: panEnded(QPointF()); break;
      default: break;
    }
  });
  animation_.setEasingCurve(QEasingCurve::OutCubic);
  connect(&animation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { applyOffset(v.toPointF()); });
  connect(&animation_, &QVariantAnimation::finished, this, &ScrollView::finishAnimation);
  wheelIdle_.setSingleShot(true);
  wheelIdle_.setInterval(150);
  connect(&wheelIdle_, &QTimer::timeout, this, &ScrollView::endWheelDrag);
  indicators_->raise();
}

ScrollView::~ScrollView() {
  animation_.stop();
  delegate_ = nullptr;
}

void ScrollView::setBackgroundColor(const QColor& c) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, c);
  setPalette(pal);
  setAutoFillBackground(c.alpha() > 0);
}

void ScrollView::setScrollEnabled(bool on) {
  scrollEnabled_ = on;
  pan_->setEnabled(on);
}

EdgeInsets ScrollView::adjustedContentInset() const {
  EdgeInsets i = inset_;
  i.top += refreshTop_;
  i.bottom += refreshBottom_;
  return i;
}

QPointF ScrollView::minimumContentOffset() const {
  const EdgeInsets i = adjustedContentInset();
  // Offsets are negative above the content: a top inset of 64 lets the view scroll to -64.
  return QPointF(-i.left, -i.top);
}

QPointF ScrollView::maximumContentOffset() const {
  const EdgeInsets i = adjustedContentInset();
  const QPointF min = minimumContentOffset();
  // The maximum is never below the minimum, which std::clamp requires. Content 400 high in a
  // viewport of 600 without insets gives 0 rather than -200, so short content rests at its top.
  return QPointF(std::max(min.x(), contentSize_.width() + i.right - width()),
                 std::max(min.y(), contentSize_.height() + i.bottom - height()));
}

QPointF ScrollView::clamped(QPointF p) const {
  const QPointF lo = minimumContentOffset();
  const QPointF hi = maximumContentOffset();
  return QPointF(std::clamp(p.x(), lo.x(), hi.x()), std::clamp(p.y(), lo.y(), hi.y()));
}

QPointF ScrollView::rubberBanded(QPointF p) const {
  // Past an edge the content follows the pointer at half speed.
  const QPointF c = clamped(p);
  // A pull to 40 points past the edge shows as 20.
  return c + (p - c) * 0.5;
}

bool ScrollView::isHorizontallyScrollable() const {
  return maximumContentOffset().x() > minimumContentOffset().x() || (bounces_ && alwaysBounceH_);
}

bool ScrollView::isVerticallyScrollable() const {
  // A header or footer makes the view draggable even when its content fits, as long as bouncing is
  // on; otherwise a short list could not be pulled to refresh.
  return maximumContentOffset().y() > minimumContentOffset().y() ||
         (bounces_ && (alwaysBounceV_ || header_ || footer_));
}

bool ScrollView::shouldBeginPan(QPointF t) const {
  // The larger component of the movement picks the axis, and a tie counts as vertical. A sideways
  // drag on a view that scrolls only vertically is refused here.
  return std::abs(t.x()) > std::abs(t.y()) ? isHorizontallyScrollable() : isVerticallyScrollable();
}

void ScrollView::setContentSize(QSizeF size) {
  contentSize_ = size;
  // Passing the unchanged offset refreshes the geometry and the refresh controls without sending
  // scrollViewDidScroll.
  applyOffset(offset_);
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
  inset_ = inset;
  applyOffset(offset_);
}

void ScrollView::applyOffset(QPointF p) {
  // Compared before offset_ is overwritten. The layout below runs either way, since callers also
  // come here after a change of size or inset; the indicators and the delegate react to real
  // movement alone.
  const bool changed = p != offset_;
  offset_ = p;
  // The content widget also covers the visible area beyond the content: 400 points of content in a
  // viewport of 600, pulled to offset 30, give a height of 630.
  const int w = int(std::ceil(std::max(contentSize_.width(), std::max(0.0, p.x()) + width())));
  const int h = int(std::ceil(std::max(contentSize_.height(), std::max(0.0, p.y()) + height())));
  content_->setGeometry(int(std::lround(-p.x())), int(std::lround(-p.y())), w, h);
  placeRefreshControls();
  layoutContent();
  if (!changed) return;
  indicators_->flash();
  if (dragging_) {
    // Adding refreshTop_ back measures the pull from the plain inset's edge. The distance is the
    // one shown on screen, so with rubber banding the finger travels twice as far to reach
    // kHeight.
    if (header_) header_->pulled(minimumContentOffset().y() - p.y() + refreshTop_);
    if (footer_) footer_->pulled(p.y() - maximumContentOffset().y() + refreshBottom_);
  }
  // Told last, so the delegate finds the content and the refresh controls already in place.
  if (delegate_) delegate_->scrollViewDidScroll(*this);
}

void ScrollView::placeRefreshControls() {
  // Both controls move with the content: the header sits directly above its top edge, the footer
  // directly below its end.
  const int top = int(std::lround(-offset_.y()));
  if (header_) header_->setGeometry(0, top - int(RefreshControl::kHeight), width(), int(RefreshControl::kHeight));
  if (footer_) {
    footer_->setGeometry(0, top + int(std::lround(contentSize_.height())), width(), int(RefreshControl::kHeight));
    // An empty list shows no footer.
    footer_->setVisible(contentSize_.height() >= 1);
  }
}

void ScrollView::refreshInsetChanged() {
  // A drag keeps control of the offset; panEnded clamps to the new limits when it ends.
  if (dragging_) return;
  const QPointF c = clamped(offset_);
  if (c != offset_) setContentOffset(c, true);
  else applyOffset(offset_);
}

void ScrollView::setContentOffset(QPointF offset, bool animated) {
  // Stopping an animation early does not emit finished, so the interrupted scroll's end is not
  // reported to the delegate, and its flag has to be cleared by hand.
  animation_.stop();
  decelerating_ = false;
  if (animated && motion::animationsEnabled()) {
    // Set before animateTo, which calls finishAnimation at once when the view is already at the
    // target; without the flag the delegate would not hear of the end.
    animating_ = true;
    animateTo(offset, false);
    return;
  }
  applyOffset(offset);
  // With animations switched off, the delegate still gets the end callback it would have had after
  // an animated scroll.
  if (animated && delegate_) delegate_->scrollViewDidEndScrollingAnimation(*this);
}

void ScrollView::scrollEditedFormIntoView() {
  QWidget* field = firstResponder();
  if (!field || !content_->isAncestorOf(field)) return;
  QWidget* form = formOf(field);
  // A form that encloses the scroll view itself cannot be scrolled within it, so the field's
  // direct parent stands in.
  if (!form || !content_->isAncestorOf(form)) form = field->parentWidget();
  const QRect fieldRect(field->mapTo(content_, QPoint(0, 0)), field->size());
  QRect shown(form->mapTo(content_, QPoint(0, 0)), form->size());
  if (shown.height() > height()) {
    // The field and the form's button, the least moved; else the field and
    // what follows it, as far as it fits.
    const QAbstractButton* button = formMainButton(form);
    const QRect withButton =
        button && button->isVisibleTo(content_)
            ? fieldRect.united(QRect(button->mapTo(content_, QPoint(0, 0)), button->size()))
            : fieldRect;
    // In a viewport of 300, a field from 100 to 140 and a button from 350 to 394 span 294 and are
    // shown together. Were the button 20 points lower, the span would be 314, and a viewport's
    // height starting at the field would be shown instead.
    shown = withButton.height() <= height() ? withButton : QRect(shown.x(), fieldRect.y(), shown.width(), height());
  }
  scrollRectToVisible(shown, false);
}

void ScrollView::scrollRectToVisible(const QRectF& r, bool animated) {
  QPointF o = offset_;
  if (r.bottom() > o.y() + height()) o.setY(r.bottom() - height());
  // Checked after the bottom edge so that the top wins when the rectangle is taller than the
  // viewport. For 100 to 700 in a viewport of 400, the first test moves the offset to 300 and this
  // one back to 100. Left wins over right in the same way.
  if (r.top() < o.y()) o.setY(r.top());
  if (r.right() > o.x() + width()) o.setX(r.right() - width());
  if (r.left() < o.x()) o.setX(r.left());
  setContentOffset(clamped(o), animated);
}

void ScrollView::animateTo(QPointF target, bool decel) {
  animation_.stop();
  // A jump also goes through finishAnimation, so the delegate's end callback comes whether or not
  // anything was animated.
  if (!motion::animationsEnabled() || target == offset_) {
    applyOffset(target);
    finishAnimation();
    return;
  }
  animation_.setStartValue(offset_);
  animation_.setEndValue(target);
  animation_.setDuration(decel ? 400 : 300);
  animation_.start();
}

void ScrollView::finishAnimation() {
  if (decelerating_) {
    // The flag is cleared before the delegate is called, so a new scroll the delegate starts from
    // the callback keeps its own flag.
    decelerating_ = false;
    if (delegate_) delegate_->scrollViewDidEndDecelerating(*this);
  } else if (animating_) {
    animating_ = false;
    if (delegate_) delegate_->scrollViewDidEndScrollingAnimation(*this);
  }
}

QPointF ScrollView::pagedTarget(QPointF v) const {
  QPointF t = offset_;
  auto page = [](double offset, double size, double speed, double maxOffset) {
    if (size <= 0) return offset;
    // With pages of 320 and an offset of 400 the index is 1.25: a speed of 500 goes to page 2 at
    // 640, while a speed of 100 rounds back to page 1 at 320. The 1e-9 lets an index of
    // 0.9999999999 count as page 1, so a flick from there still moves on.
    double idx = offset / size;
    // A quick flick turns to the next page in its direction, even from rest.
    if (speed > kPageFlingSpeed) idx = std::floor(idx + 1e-9) + 1;
    else if (speed < -kPageFlingSpeed) idx = std::ceil(idx - 1e-9) - 1;
    else idx = std::round(idx);
    // A last page that is not full stops at the end of the content: 800 points in pages of 320 end
    // at 480, not 640.
    return std::clamp(idx * size, 0.0, std::max(0.0, maxOffset));
  };
  const QPointF hi = maximumContentOffset();
  if (isHorizontallyScrollable()) t.setX(page(offset_.x(), width(), v.x(), hi.x()));
  if (isVerticallyScrollable()) t.setY(page(offset_.y(), height(), v.y(), hi.y()));
  return clamped(t);
}

void ScrollView::panBegan() {
  if (animation_.state() == QAbstractAnimation::Running) animation_.stop();
  decelerating_ = false;
  animating_ = false;
  dragging_ = true;
  // The recognizer reports the whole movement since the start, so each step is computed from this
  // offset rather than added to the last one.
  dragStart_ = offset_;
  if (dismissOnDrag_) endEditingIn(this);
  if (delegate_) delegate_->scrollViewWillBeginDragging(*this);
}

void ScrollView::panChanged(QPointF t) {
  QPointF raw = dragStart_ - t;
  // A direction that cannot scroll stays where the drag began, even when the finger moves
  // diagonally.
  if (!isHorizontallyScrollable()) raw.setX(dragStart_.x());
  if (!isVerticallyScrollable()) raw.setY(dragStart_.y());
  applyOffset(bounces_ ? rubberBanded(raw) : clamped(raw));
}

void ScrollView::panEnded(QPointF fingerVelocity) {
  QPointF v = -fingerVelocity;  // the content scrolls against the finger
  if (!isHorizontallyScrollable()) v.setX(0);
  if (!isVerticallyScrollable()) v.setY(0);
  // Must come before the target is chosen: a refresh started here widens the limits, and the
  // clamped target then leaves the refreshing control in view. As dragging_ is still set, the
  // change of inset starts no animation of its own.
  if (header_ && offset_.y() < minimumContentOffset().y()) header_->released(minimumContentOffset().y() - offset_.y());
  if (footer_ && offset_.y() > maximumContentOffset().y()) footer_->released(offset_.y() - maximumContentOffset().y());
  QPointF target;
  if (paging_) {
    target = pagedTarget(v);
  } else {
    // Speeds up to 50 points per second count as letting go at rest. A release at 200 adds 70
    // points.
    const QPointF fling(std::abs(v.x()) > 50 ? v.x() * kFlingProjection : 0,
                        std::abs(v.y()) > 50 ? v.y() * kFlingProjection : 0);
    target = clamped(offset_ + fling);
  }
  if (delegate_) {
    // The delegate gets the speed in points per millisecond, so 1500 per second arrives as 1.5.
    // Whatever target results is clamped again, so it cannot lie outside the limits.
    delegate_->scrollViewWillEndDragging(*this, v / 1000.0, target);
    target = clamped(target);
  }
  // Cleared before the glide, so the offsets applied during it no longer count as pulls on the
  // refresh controls.
  dragging_ = false;
  // This also holds for content released past an edge without speed: its target is the edge, so
  // the spring back is reported as a deceleration.
  const bool decelerate = target != offset_;
  if (delegate_) delegate_->scrollViewDidEndDragging(*this, decelerate);
  if (!decelerate) {
    applyOffset(offset_);
    return;
  }
  decelerating_ = true;
  if (delegate_) delegate_->scrollViewWillBeginDecelerating(*this);
  animateTo(target, true);
}

RefreshHeader* ScrollView::setRefreshHeader(std::function<void()> action) {
  // The header is made once; later calls replace its action and return the same object.
  if (!header_) {
    header_ = new RefreshHeader(this);
    header_->show();
    // A new child lies above its siblings, so the indicators have to be raised over it again.
    indicators_->raise();
    placeRefreshControls();
  }
  header_->setAction(std::move(action));
  return header_;
}

LoadMoreFooter* ScrollView::setLoadMoreFooter(std::function<void()> action) {
  if (!footer_) {
    footer_ = new LoadMoreFooter(this);
    footer_->show();
    indicators_->raise();
    placeRefreshControls();
  }
  footer_->setAction(std::move(action));
  return footer_;
}

void ScrollView::simulateDrag(QPointF translation, QPointF velocity) {
  // Goes through the same tests and steps as a finger's drag, but in one call. The glide may still
  // be running on return unless animations are off.
  if (!scrollEnabled_ || !shouldBeginPan(translation)) return;
  panBegan();
  panChanged(translation);
  panEnded(velocity);
}

void ScrollView::endWheelDrag() {
  if (!wheelDragging_) return;
  // Only lifts the block on further page turns; panEnded has already closed the drag itself.
  wheelDragging_ = false;
}

void ScrollView::wheelEvent(QWheelEvent* e) {
  if (!scrollEnabled_) {
    e->ignore();
    return;
  }
  // Pixel deltas are used as they come when the device sends them. Otherwise one notch, an angle
  // of 120, scrolls 50 points.
  QPointF d = e->pixelDelta().isNull() ? QPointF(e->angleDelta()) / 120.0 * 50.0 : QPointF(e->pixelDelta());
  d = -d;
  if (!isVerticallyScrollable() && isHorizontallyScrollable() && d.x() == 0) {
    // A wheel turned down over a sideways strip (a row's columns, a banner)
    // scrolls the list it lies in; only a strip in no such list turns it sideways.
    for (QWidget* p = parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
      if (auto* outer = qobject_cast<ScrollView*>(p); outer && outer->scrollEnabled_ && outer->isVerticallyScrollable()) {
        e->ignore();
        return;
      }
    d = QPointF(d.y(), 0);
  }
  if (paging_) {
    // One page per notch, told to the delegate as a short drag.
    if (dragging_ || decelerating_ || wheelDragging_ || d.isNull()) {
      // Further wheel events from the same turn are swallowed, so they neither turn a second page
      // nor scroll an outer list. The block lasts at least 150 ms from the page turn, and longer
      // while the page is still gliding.
      e->accept();
      return;
    }
    // The speed of 1000 lies above kPageFlingSpeed, so even the smallest delta turns a whole page.
    const QPointF fling(d.x() > 0 ? 1000 : d.x() < 0 ? -1000 : 0, d.y() > 0 ? 1000 : d.y() < 0 ? -1000 : 0);
    const QPointF before = offset_;
    // At the first or last page there is nowhere to turn, and the event is left to an outer view.
    if (pagedTarget(fling) == before) {
      e->ignore();
      return;
    }
    wheelDragging_ = true;
    wheelIdle_.start();
    panBegan();
    // panEnded expects the finger's velocity and reverses it, hence the minus sign.
    panEnded(-fling);
    e->accept();
    return;
  }
  const QPointF target = clamped(offset_ + d);
  if (target == offset_) {
    e->ignore();  // let an outer scroll view have it
    return;
  }
  animation_.stop();
  applyOffset(target);
  e->accept();
}

void ScrollView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  indicators_->setGeometry(rect());
  indicators_->raise();
  // Fitted before the offset is applied, because a new width can change the height the content
  // needs.
  if (contentFollowsLayout_) fitContentToLayout();
  applyOffset(offset_);
}

QWidget* ScrollView::makeLayoutContent(QWidget* root) {
  auto* scroll = new ScrollView(root);
  scroll->setObjectName(QStringLiteral("layoutScroll"));
  // A layout already on root is reused, with its margins set to zero. Callers fill the returned
  // content widget, whose own layout then sets the scrolling height.
  auto* holder = root->layout() ? root->layout() : new QVBoxLayout(root);
  holder->setContentsMargins(0, 0, 0, 0);
  holder->addWidget(scroll);
  scroll->contentFollowsLayout_ = true;
  scroll->content_->installEventFilter(scroll);
  return scroll->content_;
}

bool ScrollView::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the request before the content widget does. Queuing the fit lets the layout
  // deal with the request first, and the event itself is passed on.
  if (contentFollowsLayout_ && watched == content_ && event->type() == QEvent::LayoutRequest)
    QMetaObject::invokeMethod(this, [this] { fitContentToLayout(); }, Qt::QueuedConnection);
  return QWidget::eventFilter(watched, event);
}

void ScrollView::fitContentToLayout() {
  QLayout* layout = content_->layout();
  if (!layout) return;
  const int w = width();
  const int need = layout->hasHeightForWidth() ? layout->totalHeightForWidth(w)
                                                : std::max(layout->totalSizeHint().height(), layout->totalMinimumSize().height());
  // The content is at least as high as the viewport, so stretches in a short form still fill the
  // screen: a need of 500 in 600 gives 600, a need of 900 stays 900 and scrolls. The width matches
  // the viewport, so without side insets nothing scrolls sideways.
  const QSizeF size(w, std::max(need, height()));
  if (size != contentSize_) setContentSize(size);
}

}  // namespace platform::ui
