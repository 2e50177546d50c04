#pragma once

// The advertisement and headline carousel: a paging row of pictures with a
// one-line title and page dots under them, moving on by itself every
// 6 seconds while its owner is shown, and reporting a tap on a picture.
//
// For the pictures P1..PN the row holds N + 2 padded positions: position 0
// is a copy of PN, 1..N are P1..PN and N + 1 is a copy of P1, so paging past
// either end lands on a copy that is turned into the real picture. A
// picture entry beginning with "http://" or "https://" is fetched through
// the file cache (Documents/ADImages); any other names an image of the main
// bundle. Titles are the owner's, one per real picture.
//
//   auto* carousel = EScrollerView::initWithFrameRect(frame, pictures, titles, parentView);
//   carousel->setDelegate(this);      // EScrollerViewDidClicked(position)
//   carousel->initTimer();            // when the owner appears
//   carousel->setScollerFlag(false);  // when it disappears
//
// Auto-advance: every 6 seconds one step to the next position (animated);
// a step onto the trailing copy rests at once on the leading copy instead,
// so PN shows for two intervals before P1 comes again. A user's drag pauses
// the steps until the drag has settled. One loop per carousel: initTimer()
// during a sleep replaces the sleeping loop, and stopping wakes it, so a
// stopped carousel never steps again. The loop sleeps on
// platform::Clock::defaultClock(). Left and Right page and Return taps the
// picture shown when the carousel has the keyboard focus. Main thread.

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "util/Views/ScreenLoop.h"

namespace platform::ui {
class ImageView;
class PageControl;
}  // namespace platform::ui

class EScrollerView;

// Receives taps on a carousel's pictures (the padded position: 1..N for
// P1..PN, 0 for the leading copy of PN, N + 1 for the trailing copy of P1).
class EScrollerViewDelegate {
 public:
  virtual ~EScrollerViewDelegate() = default;
  virtual void EScrollerViewDidClicked(std::size_t /*index*/) {}
};

class EScrollerView final : public QWidget, public platform::ui::ScrollViewDelegate {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kStepInterval{6};
  static constexpr const char* kImageDirectory = "ADImages";
  static constexpr int kStripHeight = 33;

  // A carousel of the pictures and titles in `frame` of `parent`; nullptr
  // (nothing made) when either list is empty.
  static EScrollerView* initWithFrameRect(const QRect& frame, const std::vector<std::string>& imageArray,
                                          const std::vector<std::string>& titleArray, QWidget* parent = nullptr);
  ~EScrollerView() override;

  // Not owned; the owner clears it before it goes (dispose()).
  void setDelegate(EScrollerViewDelegate* delegate) { delegate_ = delegate; }
  EScrollerViewDelegate* delegate() const { return delegate_; }
  void dispose() { delegate_ = nullptr; }

  // Starts auto-advance (replacing a loop that still sleeps).
  void initTimer();
  // false stops auto-advance; the loop ends at once.
  void setScollerFlag(bool on);
  bool scollerFlag() const { return scollerFlag_; }

  // One auto-advance step (the loop's step; public for keyboard and tests).
  void animalMoveImage();
  // A tap on the picture at padded position `tag`.
  void imagePressed(int tag);

  // ---- state, for owners and tests ----
  const std::vector<std::string>& imageArray() const { return imageArray_; }
  const std::vector<std::string>& titleArray() const { return titleArray_; }
  int currentPageIndex() const { return currentPageIndex_; }
  QString noteTitle() const;
  bool isTimeUp() const { return isTimeUp_; }
  platform::ui::ScrollView* scrollView() const { return scrollView_; }
  platform::ui::PageControl* pageControl() const { return pageControl_; }
  platform::ui::ImageView* imageViewAt(int position) const;
  // Loops started so far (one per initTimer()).
  std::uint64_t loopsStarted() const { return loop_.loopsStarted(); }

  // ScrollViewDelegate
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // The pages, the dots and the title follow the view's width.
  void resizeEvent(QResizeEvent* event) override;

 private:
  EScrollerView(const QRect& frame, std::vector<std::string> imageArray, std::vector<std::string> titleArray,
                QWidget* parent);
  void showTitle(int titleIndex);
  void settleOnRealPicture();
  void layoutPages();
  int realCount() const { return static_cast<int>(imageArray_.size()) - 2; }

  QRect viewSize_;
  platform::ui::ScrollView* scrollView_ = nullptr;
  std::vector<std::string> imageArray_;
  std::vector<std::string> titleArray_;
  platform::ui::PageControl* pageControl_ = nullptr;
  int currentPageIndex_ = 0;
  QWidget* strip_ = nullptr;
  QWidget* noteTitle_ = nullptr;
  QWidget* focusRing_ = nullptr;
  bool isTimeUp_ = true;
  bool scollerFlag_ = false;
  EScrollerViewDelegate* delegate_ = nullptr;
  std::vector<QPointer<platform::ui::ImageView>> imageViews_;
  ScreenLoop loop_{"EScrollerView"};
};
