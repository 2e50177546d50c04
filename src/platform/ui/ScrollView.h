#pragma once

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

#include "platform/ui/UiTypes.h"

// A scroll view in the phone's terms.
//
// Subviews go into contentView(), in content coordinates; the scroll view
// shows the part of the content at contentOffset. A mouse drag moves the
// content with the pointer (past the edges with a rubber band when bouncing),
// and letting go decelerates to a target that the delegate may change; with
// paging the target is a whole page. The wheel scrolls (one page per notch
// when paging). Delegate events come in the phone's order:
//   willBeginDragging, didScroll..., willEndDragging(velocity, &target),
//   didEndDragging(decelerate), [willBeginDecelerating, didScroll...,
//   didEndDecelerating]
// Velocities given to the delegate are in points per millisecond, as on the
// phone. When animations are off (motion::setAnimationsEnabled) a
// deceleration or animated scroll ends at once, synchronously.
//
// A pull-to-refresh header and a load-more footer can be attached; each runs
// its action once per pull and stays open until endRefreshing().
namespace platform::ui {

class ScrollView;
class PanGestureRecognizer;
class ActivityIndicator;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  virtual void scrollViewWillEndDragging(ScrollView&, QPointF /*velocity*/, QPointF& /*targetContentOffset*/) {}
  virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

// The pull-down header and the pull-up footer share this base.
class RefreshControl : public QWidget {
  Q_OBJECT
 public:
  enum class State { Idle, Pulling, Refreshing, NoMoreData };

  State state() const { return state_; }
  bool isRefreshing() const { return state_ == State::Refreshing; }
  void setAction(std::function<void()> action) { action_ = std::move(action); }
  // Opens the control and runs the action (nothing while already refreshing).
  void beginRefreshing();
  // Closes the control; the content scrolls back.
  void endRefreshing();
  void setTitle(const QString& title, State state);
  QString title(State state) const;
  // Height the control needs, and the pull that triggers it (points).
  static constexpr double kHeight = 54;

 protected:
  RefreshControl(ScrollView* scrollView, bool header);
  void paintEvent(QPaintEvent* e) override;
  void setState(State s);

 private:
  friend class ScrollView;
  void pulled(double distance);  // while dragging: how far past the edge
  bool released(double distance);  // drag ended; true when it triggered

  ScrollView* scrollView_;
  bool header_;
  State state_ = State::Idle;
  std::function<void()> action_;
  QString titles_[4];
  ActivityIndicator* spinner_;
};

class RefreshHeader : public RefreshControl {
  Q_OBJECT
 public:
  explicit RefreshHeader(ScrollView* scrollView) : RefreshControl(scrollView, true) {}
};

class LoadMoreFooter : public RefreshControl {
  Q_OBJECT
 public:
  explicit LoadMoreFooter(ScrollView* scrollView) : RefreshControl(scrollView, false) {}
  // Ends refreshing and refuses further pulls until resetNoMoreData().
  void endRefreshingWithNoMoreData();
  void resetNoMoreData();
};

class ScrollView : public QWidget {
  Q_OBJECT
 public:
  explicit ScrollView(QWidget* parent = nullptr);
  ~ScrollView() override;

  QWidget* contentView() const { return content_; }

  void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }  // not owned
  ScrollViewDelegate* delegate() const { return delegate_; }

  void setContentSize(QSizeF size);
  QSizeF contentSize() const { return contentSize_; }
  QPointF contentOffset() const { return offset_; }
  void setContentOffset(QPointF offset, bool animated = false);
  void setContentInset(const EdgeInsets& inset);
  EdgeInsets contentInset() const { return inset_; }
  // The inset in force, including an open refresh header or footer.
  EdgeInsets adjustedContentInset() const;
  QPointF minimumContentOffset() const;
  QPointF maximumContentOffset() const;

  void setPagingEnabled(bool on) { paging_ = on; }
  bool isPagingEnabled() const { return paging_; }
  void setBounces(bool on) { bounces_ = on; }
  bool bounces() const { return bounces_; }
  void setAlwaysBounceVertical(bool on) { alwaysBounceV_ = on; }
  void setAlwaysBounceHorizontal(bool on) { alwaysBounceH_ = on; }
  void setScrollEnabled(bool on);
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setShowsVerticalScrollIndicator(bool on) { showsV_ = on; }
  void setShowsHorizontalScrollIndicator(bool on) { showsH_ = on; }
  // A drag ends any editing in the scroll view (the phone's dismiss-on-drag).
  void setKeyboardDismissOnDrag(bool on) { dismissOnDrag_ = on; }
  void setBackgroundColor(const QColor& c);

  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  // Scrolls the least needed so that `rect` (content coordinates) shows.
  void scrollRectToVisible(const QRectF& rect, bool animated = false);
  // When the control being edited lies in the scroll view: scrolls its form
  // (TextInput.h's formOf, else the control's parent) into sight, as far as
  // it fits, from the edited control down (the fields after it and the
  // form's button), so that what is left above a keypad shows them. A form
  // taller than the view shows the control and the form's button when both
  // fit, scrolled the least needed, else the control and what follows it.
  void scrollEditedFormIntoView();

  // Attaches a pull-to-refresh header, or renews the action of the one attached.
  RefreshHeader* setRefreshHeader(std::function<void()> action);
  RefreshHeader* refreshHeader() const { return header_; }
  LoadMoreFooter* setLoadMoreFooter(std::function<void()> action);
  LoadMoreFooter* loadMoreFooter() const { return footer_; }

  PanGestureRecognizer* panGestureRecognizer() const { return pan_; }

  // Test hook: a finger drag by `translation` (the content follows it), let go
  // with `velocity` in points per second.
  void simulateDrag(QPointF translation, QPointF velocity = {});

  // A screen built with a Qt layout that scrolls when its area is lower than
  // the layout needs: a scroll view filling `root` (in a layout of root's own)
  // whose content view is returned to take the screen's layout. The content
  // is as wide as the scroll view and as high as that layout needs, or as
  // the scroll view when the layout needs less.
  static QWidget* makeLayoutContent(QWidget* root);

 protected:
  // Called after every change of the offset or the size: lay out what shows.
  virtual void layoutContent() {}
  // Whether a drag that has moved by `translation` scrolls this view.
  virtual bool shouldBeginPan(QPointF translation) const;
  virtual void panBegan();
  virtual void panChanged(QPointF translation);
  virtual void panEnded(QPointF velocity);
  bool isHorizontallyScrollable() const;
  bool isVerticallyScrollable() const;

  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class RefreshControl;
  class Indicators;
  void applyOffset(QPointF offset);
  void animateTo(QPointF target, bool decelerating);
  void finishAnimation();
  QPointF clamped(QPointF p) const;
  QPointF rubberBanded(QPointF p) const;
  QPointF pagedTarget(QPointF velocity) const;
  void placeRefreshControls();
  void refreshInsetChanged();
  void endWheelDrag();
  void fitContentToLayout();

  ScrollViewDelegate* delegate_ = nullptr;
  QWidget* content_;
  Indicators* indicators_;
  PanGestureRecognizer* pan_;
  QSizeF contentSize_;
  QPointF offset_;
  EdgeInsets inset_;
  double refreshTop_ = 0;
  double refreshBottom_ = 0;
  bool paging_ = false;
  bool bounces_ = true;
  bool alwaysBounceV_ = false;
  bool alwaysBounceH_ = false;
  bool scrollEnabled_ = true;
  bool showsV_ = true;
  bool showsH_ = true;
  bool dismissOnDrag_ = false;
  bool contentFollowsLayout_ = false;
  bool dragging_ = false;
  bool decelerating_ = false;
  bool animating_ = false;
  QPointF dragStart_;
  QVariantAnimation animation_;
  QTimer wheelIdle_;
  bool wheelDragging_ = false;
  QPointer<RefreshHeader> header_;
  QPointer<LoadMoreFooter> footer_;
};

}  // namespace platform::ui
