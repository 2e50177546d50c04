/*
 * Builds a paging row of pictures with a copy of the opposite end at each side, and keeps title
 * and dots in step with it. scrollViewDidScroll() derives the current position from the scroll
 * offset and updates both. The timer steps the row only while scollerFlag_ and isTimeUp_ are both
 * set; a drag clears the second and settling sets it again. Bundle images are set during
 * construction, while remote ones not already cached for the first page are loaded on a worker
 * queue and handed back on the main one.
 */
#include "util/Views/EScrollerView.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "util/Views/NetWorkFile.h"

namespace {

// The carousel's one-line title: white system text of 14 points over a grey
// shadow one point lower.
class EScrollerNoteTitle final : public QWidget {
 public:
  explicit EScrollerNoteTitle(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("carouselTitle"));
  }
  void setText(const QString& text) {
    text_ = text;
    update();
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(platform::ui::systemFont(14));
    const QString shown = painter.fontMetrics().elidedText(text_, Qt::ElideRight, width());
    const QRect box = rect();
    painter.setPen(QColor(128, 127, 127));
    painter.drawText(box.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
  }

 private:
  QString text_;
};

// The keyboard focus around the carousel, over its pictures.
class EScrollerFocusRing final : public QWidget {
 public:
  explicit EScrollerFocusRing(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(QColor(255, 255, 255, 220), 2));
    // A pen 2 wide reaches 1 to each side of its line, so the rectangle is inset by 1 to stay
    // unclipped.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
  }
};

bool isRemotePicture(const std::string& entry) {
  // With position 0, rfind can match only at the start, which makes this a prefix test. It is
  // case-sensitive: an entry in capitals counts as a bundle image name.
  return entry.rfind("http://", 0) == 0 || entry.rfind("https://", 0) == 0;
}

}  // namespace

EScrollerView* EScrollerView::initWithFrameRect(const QRect& frame, const std::vector<std::string>& imageArray,
                                                const std::vector<std::string>& titleArray, QWidget* parent) {
  // The constructor takes the first and last picture without a check, so an empty list has to be
  // turned away here.
  if (imageArray.empty() || titleArray.empty()) return nullptr;
  return new EScrollerView(frame, imageArray, titleArray, parent);
}

EScrollerView::EScrollerView(const QRect& frame, std::vector<std::string> imageArray,
                             std::vector<std::string> titleArray, QWidget* parent)
    : QWidget(parent), viewSize_(frame), titleArray_(std::move(titleArray)) {
  setObjectName(QStringLiteral("EScrollerView"));
  setGeometry(frame);
  setFocusPolicy(Qt::StrongFocus);
  // The padded list: PN, P1..PN, P1.
  imageArray_.reserve(imageArray.size() + 2);
  // For three pictures the row becomes P3 P1 P2 P3 P1: five entries, with realCount() still 3.
  imageArray_.push_back(imageArray.back());
  imageArray_.insert(imageArray_.end(), imageArray.begin(), imageArray.end());
  imageArray_.push_back(imageArray.front());

  const int width = frame.width();
  const int height = frame.height();
  const int count = static_cast<int>(imageArray_.size());
  scrollView_ = new platform::ui::ScrollView(this);
  scrollView_->setObjectName(QStringLiteral("carouselScroll"));
  scrollView_->setGeometry(0, 0, width, height);
  scrollView_->setPagingEnabled(true);
  scrollView_->setContentSize(QSizeF(double(count) * width, height));
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setDelegate(this);

  // Each downloaded picture is decoded once for the pages that show it. Only
  // the page shown first (position 1) is decoded here; the others are decoded
  // on a worker, so that building the main page does not wait for pictures
  // nobody sees yet.
  std::map<std::string, std::vector<QPointer<platform::ui::ImageView>>> remotePages;
  for (int position = 0; position < count; ++position) {
    auto* imageView = new platform::ui::ImageView(scrollView_->contentView());
    imageView->setObjectName(QStringLiteral("carouselImage%1").arg(position));
    imageView->setGeometry(position * width, 0, width, height);
    imageView->setTag(position);
    imageView->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFill);
    auto* tap = new platform::ui::TapGestureRecognizer(imageView);
    tap->addAction([this, position](platform::ui::GestureRecognizer& recognizer) {
      if (recognizer.state() == platform::ui::GestureState::Ended) imagePressed(position);
    });
    imageViews_.emplace_back(imageView);

    const std::string& entry = imageArray_[static_cast<std::size_t>(position)];
    if (!isRemotePicture(entry)) {
      const QPixmap resource = platform::ui::Bundle::main().image(entry);
      imageView->setImage(platform::ui::Image(resource.toImage(), resource.devicePixelRatio()));
      continue;
    }
    // Grouped by entry, so with three different pictures P3 is fetched once for positions 0 and 3.
    remotePages[entry].emplace_back(imageView);
  }
  const QSizeF pageSize(width, height);
  const double pixelRatio = devicePixelRatioF();
  const std::string& firstShown = imageArray_[1];
  if (const auto shown = remotePages.find(firstShown); shown != remotePages.end()) {
    // Kept at the pixels the page shows (banner pictures come larger), and
    // read as such at the next start instead of being decoded again.
    const platform::ui::Image cached =
        NetWorkFile::getLocalImageFittedToFill(firstShown, kImageDirectory, pageSize, pixelRatio);
    if (!cached.isNull()) {
      for (const auto& page : shown->second)
        if (page) page->setImage(cached);
      // Taken out so that the loop below does not load it again; on a cache miss it stays and is
      // loaded like the others.
      remotePages.erase(shown);
    }
  }
  for (auto& [entry, pages] : remotePages) {
    // From the cache, else downloaded; a picture that cannot be had leaves
    // its pages empty.
    platform::dispatch::globalQueue().async([pages = std::move(pages), entry = entry, pageSize, pixelRatio] {
      // Works on copies off the main thread and touches no widget. The page pointers are tested on
      // the main thread, where a page destroyed in the meantime is skipped.
      const platform::ui::Image picture =
          NetWorkFile::getImageWithUrl(entry, kImageDirectory).fittedToFill(pageSize, pixelRatio);
      if (picture.isNull()) return;
      platform::dispatch::mainQueue().async([pages, picture] {
        for (const auto& page : pages)
          if (page) page->setImage(picture);
      });
    });
  }

  auto* strip = new QWidget(this);
  strip->setObjectName(QStringLiteral("carouselStrip"));
  strip->setAttribute(Qt::WA_TransparentForMouseEvents);
  strip_ = strip;
  pageControl_ = new platform::ui::PageControl(strip);
  pageControl_->setObjectName(QStringLiteral("carouselPages"));
  platform::ui::layout::setOverlay(pageControl_);  // the dots lie on the picture
  pageControl_->setNumberOfPages(realCount());
  pageControl_->setCurrentPage(0);
  pageControl_->setPageIndicatorTintColor(QColor(255, 255, 255, 120));
  pageControl_->setCurrentPageIndicatorTintColor(Qt::white);
  auto* title = new EScrollerNoteTitle(strip);
  noteTitle_ = title;
  showTitle(0);

  focusRing_ = new EScrollerFocusRing(this);
  // Layout and scroll handling use the title, dots and focus ring, so all of these must exist by
  // now. An offset of one width then shows P1 instead of the leading copy.
  layoutPages();
  scrollView_->setContentOffset(QPointF(width, 0));
  scrollViewDidScroll(*scrollView_);
}

void EScrollerView::layoutPages() {
  const int width = this->width();
  const int height = this->height();
  scrollView_->setGeometry(0, 0, width, height);
  scrollView_->setContentSize(QSizeF(double(imageViews_.size()) * width, height));
  for (std::size_t position = 0; position < imageViews_.size(); ++position)
    if (imageViews_[position]) imageViews_[position]->setGeometry(int(position) * width, 0, width, height);
  strip_->setGeometry(0, height - kStripHeight, width, kStripHeight);
  // Three pictures in a width of 320 give the dots min(70, 160) = 70, starting at 250. The title
  // gets 235, from 5 to 240, which leaves a gap of 10.
  const int dotsWidth = std::min(realCount() * 10 + 40, width / 2);
  pageControl_->setGeometry(width - dotsWidth, 6, dotsWidth, 20);
  noteTitle_->setGeometry(5, 6, std::max(width - dotsWidth - 15, 0), 20);
  focusRing_->setGeometry(0, 0, width, height);
}

void EScrollerView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!focusRing_) return;  // still being built
  // The picture shown stays shown.
  const int shown = currentPageIndex_;
  // The position is read before this call because a scroll callback during it would overwrite the
  // index: position 3 at width 320 has offset 960, which at width 400 counts as position 2.
  layoutPages();
  scrollView_->setContentOffset(QPointF(double(shown) * width(), 0));
}

EScrollerView::~EScrollerView() {
  loop_.stop();
  // The scroll view is a child and is deleted only later, by QWidget's destructor; without a
  // delegate it cannot call into a half-destroyed carousel.
  if (scrollView_) scrollView_->setDelegate(nullptr);
}

QString EScrollerView::noteTitle() const { return static_cast<const EScrollerNoteTitle*>(noteTitle_)->text(); }

platform::ui::ImageView* EScrollerView::imageViewAt(int position) const {
  if (position < 0 || position >= static_cast<int>(imageViews_.size())) return nullptr;
  return imageViews_[static_cast<std::size_t>(position)];
}

// Takes the padded position less one: -1 (leading copy) wraps to the last title, and an index
// equal to the number of titles to the first. An index beyond that leaves the old text standing.
void EScrollerView::showTitle(int titleIndex) {
  const int titles = static_cast<int>(titleArray_.size());
  if (titleIndex == titles) titleIndex = 0;
  if (titleIndex < 0) titleIndex = titles - 1;
  if (titleIndex < 0 || titleIndex >= titles) return;
  static_cast<EScrollerNoteTitle*>(noteTitle_)
      ->setText(QString::fromStdString(titleArray_[static_cast<std::size_t>(titleIndex)]));
}

void EScrollerView::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
  const double width = scrollView.width();
  if (width <= 0) return;
  const double x = scrollView.contentOffset().x();
  // Rounds to the nearest position, changing over at half a page: at width 320, offset 479 gives 1
  // and 480 gives 2. Offset 0 gives floor(-0.5) + 1 = 0, the leading copy.
  currentPageIndex_ = static_cast<int>(std::floor((x - width / 2) / width)) + 1;
  // The dot of the picture shown: a copy at either end shows its original's.
  const int pages = std::max(1, realCount());
  // % keeps the sign in C++, hence the added pages: with three pictures position 0 gives (-1 + 3)
  // % 3 = 2, and position 4 gives 0.
  pageControl_->setCurrentPage(((currentPageIndex_ - 1) % pages + pages) % pages);
  showTitle(currentPageIndex_ - 1);
}

void EScrollerView::scrollViewWillBeginDragging(platform::ui::ScrollView&) { isTimeUp_ = false; }

// After a fling the row still moves, so isTimeUp_ stays false until scrollViewDidEndDecelerating()
// settles it.
void EScrollerView::scrollViewDidEndDragging(platform::ui::ScrollView&, bool willDecelerate) {
  // A drag let go without a fling settles where it is.
  if (!willDecelerate) settleOnRealPicture();
}

void EScrollerView::scrollViewDidEndDecelerating(platform::ui::ScrollView&) { settleOnRealPicture(); }

// Swaps a copy for the same picture inside the row, so that there is again a page to drag to on
// both sides. With three pictures, position 0 goes to 3 and 4 goes to 1.
void EScrollerView::settleOnRealPicture() {
  const int width = scrollView_->width();
  if (currentPageIndex_ == 0) scrollView_->setContentOffset(QPointF(double(realCount()) * width, 0));
  else if (currentPageIndex_ == realCount() + 1) scrollView_->setContentOffset(QPointF(width, 0));
  isTimeUp_ = true;
}

void EScrollerView::initTimer() {
  scollerFlag_ = true;
  isTimeUp_ = true;
  QPointer<EScrollerView> self(this);
  loop_.start(kStepInterval, kStepInterval, [self](const ScreenLoop::Pass& pass) {
    pass.post([self] {
      // Tested when the posted step runs, so a step already queued does nothing once the carousel
      // is stopped, being dragged or destroyed.
      if (self && self->scollerFlag_ && self->isTimeUp_) self->animalMoveImage();
    });
  });
}

// Passing true sets only the flag; after a stop it takes initTimer() to start the loop again.
void EScrollerView::setScollerFlag(bool on) {
  scollerFlag_ = on;
  if (!on) loop_.stop();
}

// With three pictures the positions run 1, 2, 3, 0, 1. After 3 would come 4, the trailing copy of
// P1; the row is put on 0 without animation instead, which shows P3 just as 3 does.
void EScrollerView::animalMoveImage() {
  const int count = static_cast<int>(imageArray_.size());
  int next = currentPageIndex_ + 1;
  if (next > count - 1) next = 0;
  currentPageIndex_ = next;
  const double width = scrollView_->width();
  if (next < count - 1) {
    scrollView_->setContentOffset(QPointF(next * width, 0), true);
    return;
  }
  // The trailing copy: rest on the leading copy (PN again) instead.
  currentPageIndex_ = 0;
  scrollView_->setContentOffset(QPointF(0, 0), false);
}

// Passes the padded position on unchanged: with three pictures the leading copy reports 0 although
// it shows P3, so the delegate has to map it.
void EScrollerView::imagePressed(int tag) {
  if (delegate_) delegate_->EScrollerViewDidClicked(static_cast<std::size_t>(tag));
}

void EScrollerView::keyPressEvent(QKeyEvent* event) {
  const double width = scrollView_->width();
  switch (event->key()) {
    case Qt::Key_Right:
      animalMoveImage();
      return;
    case Qt::Key_Left: {
      // Left heads for a real picture, not a copy: with three pictures, position 1 leads to 3, and
      // so does 4.
      const int previous = currentPageIndex_ <= 1 ? realCount() : currentPageIndex_ - 1;
      scrollView_->setContentOffset(QPointF(previous * width, 0), true);
      return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      imagePressed(currentPageIndex_);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void EScrollerView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Raised so that the ring is painted over the pictures and the strip.
  focusRing_->raise();
  focusRing_->show();
}

void EScrollerView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  focusRing_->hide();
}
