/*
 * Runs an endless vertical slide show with two image views that take turns: one fills the strip
 * while the other waits hidden below with the next picture. startAmimalWithArray shuffles the
 * records, loads the first two entries and starts the timed loop, whose steps arrive in slideStep.
 * Each finished slide moves the view that left back below and loads its next entry, from the local
 * store or through a background fetch. isrun_ tells which view is up, while index_ and count_
 * advance together through the list.
 */
#include "QV_FrameWork/Controller/MainPage/FrameWork_KSTDView.h"

#include "HttpTrade/Log/VelkLog.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTypes.h"
#include "util/Views/NetWorkFile.h"

FrameWork_KSTDView::FrameWork_KSTDView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("quickView"));
  imageOne_ = new platform::ui::ImageView(this);
  imageOne_->setObjectName(QStringLiteral("imageOne"));
  imageTwo_ = new platform::ui::ImageView(this);
  imageTwo_->setObjectName(QStringLiteral("imageTwo"));
  for (auto* picture : {imageOne_, imageTwo_}) {
    picture->setContentMode(platform::ui::ImageView::ContentMode::ScaleAspectFill);
    // Lets a tap pass through the pictures to the strip itself.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(static_cast<int>(kSlideDuration.count()));
}

FrameWork_KSTDView::~FrameWork_KSTDView() {
  loop_.stop();
  animation_.stop();
}

void FrameWork_KSTDView::resizeEvent(QResizeEvent*) {
  if (animation_.state() == QAbstractAnimation::Running) return;
  // The picture shown fills the strip; the other waits below it.
  const bool twoShown = isrun_;
  (twoShown ? imageTwo_ : imageOne_)->setGeometry(0, 0, width(), height());
  (twoShown ? imageTwo_ : imageOne_)->show();
  (twoShown ? imageOne_ : imageTwo_)->setGeometry(0, height(), width(), height());
  (twoShown ? imageOne_ : imageTwo_)->hide();  // out of sight until it slides in
}

void FrameWork_KSTDView::startAmimalWithArray(const std::vector<Orvane_GethyperchannelResultListRec>& records) {
  if (records.empty()) return;
  std::vector<Orvane_GethyperchannelResultListRec> shuffled;
  for (const std::size_t position :
       mainpage::shuffledPositions(records.size(), random_ ? random_ : mainpage::systemRandomSource()))
    shuffled.push_back(records[position]);
  isAnimal_ = true;
  index_ = 0;
  count_ = 1;
  cellhight_ = height();
  allArray_ = shuffled;
  // Doubling keeps the length even, so the views can alternate for any number of records: with 3
  // there are 6 entries, image one taking 0, 2, 4 and image two 1, 3, 5. It also makes entry 1
  // valid when there is a single record.
  allArray_.insert(allArray_.end(), shuffled.begin(), shuffled.end());
  imageOne_->setGeometry(0, 0, width(), height());
  imageOne_->show();
  imageTwo_->setGeometry(0, height(), width(), height());
  imageTwo_->hide();
  getTreadeImage(0, imageOne_);
  imageInfo_ = allArray_[0];
  getTreadeImage(1, imageTwo_);
  if (records.size() > 1) startImageanimal();
}

// Turning it on again does not restart the loop; a slide already moving runs to its end.
void FrameWork_KSTDView::setIsAnimal(bool on) {
  isAnimal_ = on;
  if (!on) loop_.stop();
}

void FrameWork_KSTDView::getTreadeImage(std::int64_t entry, platform::ui::ImageView* view) {
  // Noted before any loading, so that a late fetch can be recognised as outdated.
  if (view == imageOne_) entryOne_ = entry;
  else entryTwo_ = entry;
  view->setImage({});
  if (entry < 0 || entry >= static_cast<std::int64_t>(allArray_.size())) return;
  const std::string address =
      mainpage::joinedPath(fileServer_, allArray_[static_cast<std::size_t>(entry)].imageURL.value_or(""));
  // Kept at the pixels the strip shows: the pictures come larger.
  const QSizeF shownSize = view->size();
  const double pixelRatio = view->devicePixelRatioF();
  const platform::ui::Image cached =
      NetWorkFile::getLocalImageFittedToFill(address, kImageDirectory, shownSize, pixelRatio);
  if (!cached.isNull()) {
    view->setImage(cached);
    return;
  }
  // The strip or the view may be gone when the fetch ends, so both are held weakly and looked at
  // only back on the main queue. Size and pixel ratio are read beforehand because widgets belong
  // to that thread.
  QPointer<FrameWork_KSTDView> self(this);
  QPointer<platform::ui::ImageView> target(view);
  platform::dispatch::globalQueue().async([self, target, address, entry, shownSize, pixelRatio] {
    const platform::ui::Image fetched =
        NetWorkFile::getImageWithUrl(address, kImageDirectory).fittedToFill(shownSize, pixelRatio);
    if (fetched.isNull()) return;  // the picture stays empty; the slides go on
    platform::dispatch::mainQueue().async([self, target, entry, fetched] {
      if (!self || !target) return;
      const std::int64_t shown = target == self->imageOne_ ? self->entryOne_ : self->entryTwo_;
      // A fetch for entry 2 that ends after the view has moved on to entry 4 is dropped.
      if (shown == entry) target->setImage(fetched);
    });
  });
}

void FrameWork_KSTDView::startImageanimal() {
  QPointer<FrameWork_KSTDView> self(this);
  loop_.start(kFirstSlide, kSlideInterval, [self](const ScreenLoop::Pass& pass) {
    pass.post([self] {
      // Tested again here because a step may already be queued when isAnimal is cleared.
      if (self && self->isAnimal_) self->slideStep();
    });
  });
}

void FrameWork_KSTDView::slideStep() {
  // While another tab (or a pushed screen) hides the strip it stands still:
  // no slide, no log line, no picture fetched.
  if (allArray_.empty() || !isVisible()) return;
  if (isrun_) startimageAnimalOne();
  else startImageAnimalTwo();
  isrun_ = !isrun_;
  VLOG_INFO("--------%lld----", static_cast<long long>(count_));
  // Set as the slide is started, without waiting for its end. From the start, count_ is 1 and
  // image two brings in entry 1; the next step has count_ 2 and image one brings in entry 2.
  imageInfo_ = allArray_[static_cast<std::size_t>(count_)];
  count_ = (count_ + 1) % static_cast<std::int64_t>(allArray_.size());
}

void FrameWork_KSTDView::startImageAnimalTwo() {
  slide(imageOne_, imageTwo_, [this] {
    const std::int64_t records = static_cast<std::int64_t>(allArray_.size() / 2);
    // Moves on once per pair of slides, here, and image two's next load uses the new value: with 3
    // records index_ goes 0, 1, 2, 0, giving image one entries 0, 2, 4, 0.
    index_ = records > 0 ? (index_ + 1) % records : 0;
    getTreadeImage(2 * index_, imageOne_);
  });
}

void FrameWork_KSTDView::startimageAnimalOne() {
  slide(imageTwo_, imageOne_, [this] { getTreadeImage(2 * index_ + 1, imageTwo_); });
}

void FrameWork_KSTDView::slide(platform::ui::ImageView* leaving, platform::ui::ImageView* coming,
                               std::function<void()> finished) {
  animation_.stop();
  // Without this the previous slide's handlers would stay connected and move the views in the
  // opposite roles too.
  animation_.disconnect(this);
  const int h = height();
  const int w = width();
  const auto place = [leaving, coming, h, w](double progress) {
    // One shift for both keeps their edges touching: at height 200 and progress 0.25 the leaving
    // view is at -50 and the coming one at 150.
    const int shift = static_cast<int>(progress * h);
    leaving->setGeometry(0, -shift, w, h);
    coming->setGeometry(0, h - shift, w, h);
    coming->show();
  };
  const auto done = [leaving, h, w, finished = std::move(finished)] {
    leaving->setGeometry(0, h, w, h);  // waits below, hidden, for its next picture
    leaving->hide();
    finished();
  };
  // With animations off the end position and the follow-up load happen at once, inside this call.
  if (!platform::ui::motion::animationsEnabled()) {
    place(1.0);
    done();
    return;
  }
  connect(&animation_, &QVariantAnimation::valueChanged, this, [place](const QVariant& value) { place(value.toDouble()); });
  connect(&animation_, &QVariantAnimation::finished, this, done);
  animation_.start();
}
