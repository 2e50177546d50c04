// The carousel on a manual clock: the padded positions, the title each
// position shows, a step every 6 seconds with the last picture shown twice,
// no step once stopped, one loop after a restart within a sleep, and the
// position a tap reports.

#include "util/Views/EScrollerView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "platform/foundation/Paths.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/UiTypes.h"
#include "support/Pump.h"
#include "util/Views/NetWorkFile.h"

namespace {

using namespace std::chrono_literals;

// Keeps the reported positions in the order of the taps, repeats included.
class RecordingCarouselDelegate final : public EScrollerViewDelegate {
 public:
  void EScrollerViewDidClicked(std::size_t index) override { taps.push_back(index); }
  std::vector<std::size_t> taps;
};

class EScrollerViewTest : public ::testing::Test {
 protected:
  // The manual clock becomes the default before a test makes its carousel, so the carousel's
  // sleeps end when the test advances time and not by waiting. With animations off, a step lands
  // on its position without a slide.
  void SetUp() override {
    platform::ui::motion::setAnimationsEnabled(false);
    clock = std::make_shared<platform::ManualClock>();
    platform::Clock::setDefaultClock(clock);
    host = std::make_unique<QWidget>();
    host->resize(300, 120);
  }
  void TearDown() override {
    // The host owns the carousel, so it goes first: the carousel is destroyed while the manual
    // clock is still the default.
    host.reset();
    platform::Clock::setDefaultClock(nullptr);
    platform::ui::motion::setAnimationsEnabled(true);
  }

  // The result is owned by `host` and must not be deleted by the test; it is null when pictures or
  // titles are empty. The frame is 300 wide, so position n lies at offset n * 300.
  EScrollerView* make(const std::vector<std::string>& pictures, const std::vector<std::string>& titles) {
    return EScrollerView::initWithFrameRect(QRect(0, 0, 300, 120), pictures, titles, host.get());
  }

  // One interval passes on the clock; true when the carousel then rests on `position`.
  bool stepTo(EScrollerView& carousel, int position) {
    // The loop must be asleep before time moves. If the clock advanced first, a sleep begun
    // afterwards would be due another 6 seconds later, and the step would not come within the wait
    // below.
    if (!clock->waitForSleepers(1)) return false;
    clock->advance(6s);
    return testsupport::pumpUntil([&] { return carousel.currentPageIndex() == position; }, 2s);
  }

  // Shared with the platform's default clock, and kept here so that tests can advance it.
  std::shared_ptr<platform::ManualClock> clock;
  std::unique_ptr<QWidget> host;
};

TEST_F(EScrollerViewTest, ThreePicturesStepEverySixSecondsAndShowTheLastOneTwice) {
  EScrollerView* carousel = make({"p1", "p2", "p3"}, {"一", "二", "三"});
  ASSERT_NE(carousel, nullptr);
  // The list is padded with the last picture in front and the first at the end, so n pictures take
  // n + 2 positions and the first real one is position 1, where the carousel starts.
  EXPECT_EQ(carousel->imageArray(), (std::vector<std::string>{"p3", "p1", "p2", "p3", "p1"}));
  EXPECT_EQ(carousel->currentPageIndex(), 1);
  EXPECT_EQ(carousel->noteTitle(), "一");
  EXPECT_EQ(carousel->pageControl()->numberOfPages(), 3);
  // Ten points for each dot plus 40: three pictures give 70, a single one gives 50.
  EXPECT_EQ(carousel->pageControl()->width(), 3 * 10 + 40);

  carousel->initTimer();
  // What should be seen after one interval: the padded position, its title and the dot. The dot is
  // position - 1, except that position 0, a copy of the last picture, has the last dot, 2.
  struct Step {
    int position;
    const char* title;
    int page;
  };
  // P2, P3, the leading copy of P3 (its title), then P1 again.
  for (const Step& step : {Step{2, "二", 1}, Step{3, "三", 2}, Step{0, "三", 2}, Step{1, "一", 0}, Step{2, "二", 1}}) {
    // After position 3 comes 0, not 4. Both show p3, so the last picture stays for two intervals
    // while title and dot do not change.
    ASSERT_TRUE(stepTo(*carousel, step.position)) << "at " << carousel->currentPageIndex();
    EXPECT_EQ(carousel->noteTitle(), QString::fromUtf8(step.title)) << step.position;
    EXPECT_EQ(carousel->pageControl()->currentPage(), step.page) << step.position;
  }
  // Five steps came from one initTimer() call, so a step does not start a loop of its own.
  EXPECT_EQ(carousel->loopsStarted(), 1u);

  // The trailing copy shows the first title.
  carousel->scrollView()->setContentOffset(QPointF(4 * 300, 0));
  // The steps above go 2, 3, 0, 1 and leave position 4 out, so the offset 4 * 300 = 1200 is set by
  // hand to reach it.
  EXPECT_EQ(carousel->currentPageIndex(), 4);
  EXPECT_EQ(carousel->noteTitle(), "一");
  // Ends the loop before the fixture takes the host and the clock away.
  carousel->setScollerFlag(false);
}

TEST_F(EScrollerViewTest, OnePictureAlternatesBetweenItsCopies) {
  EScrollerView* carousel = make({"only"}, {"唯一"});
  ASSERT_NE(carousel, nullptr);
  EXPECT_EQ(carousel->imageArray(), (std::vector<std::string>{"only", "only", "only"}));
  EXPECT_EQ(carousel->pageControl()->width(), 50);
  carousel->initTimer();
  // One picture makes positions 0 to 2, with the start at 1. The last real position is also 1, so
  // the same rule leads from it to 0 and then back to 1; position 2 is not visited.
  for (int position : {0, 1, 0, 1}) {
    ASSERT_TRUE(stepTo(*carousel, position));
    EXPECT_EQ(carousel->noteTitle(), "唯一");
  }
  carousel->setScollerFlag(false);
}

TEST_F(EScrollerViewTest, NothingIsMadeWithoutPicturesOrTitles) {
  // Either list being empty is enough for a null result, so a caller has to check before using the
  // carousel.
  EXPECT_EQ(make({}, {"t"}), nullptr);
  EXPECT_EQ(make({"p"}, {}), nullptr);
}

TEST_F(EScrollerViewTest, AStoppedCarouselNeverStepsAndItsSleepEnds) {
  EScrollerView* carousel = make({"p1", "p2"}, {"", ""});
  carousel->initTimer();
  // Makes sure that the stop below meets a loop in the middle of its sleep.
  ASSERT_TRUE(clock->waitForSleepers(1));
  carousel->setScollerFlag(false);
  EXPECT_TRUE(carousel->isTimeUp());
  // With a wait of 0 ms this only asks whether a sleeper is there now. The clock has not moved, so
  // the sleep can end only because the stop itself wakes it.
  EXPECT_TRUE(testsupport::pumpUntil([&] { return !clock->waitForSleepers(1, 0ms); }, 2s)) << "the loop woke and ended";
  // Two intervals' worth of time: a loop that had survived would leave position 1. There is no
  // event to wait for, so events are pumped for a fixed time before the check.
  clock->advance(12s);
  testsupport::pumpFor(100ms);
  EXPECT_EQ(carousel->currentPageIndex(), 1);
}

// Counted from the first start, the first loop would step at 6 seconds. The restart at 3 begins a
// fresh sleep that is due at 9. So nothing may happen at 6, and exactly one step at 9.
TEST_F(EScrollerViewTest, ARestartWithinASleepKeepsOneLoop) {
  EScrollerView* carousel = make({"p1", "p2", "p3"}, {"", "", ""});
  carousel->initTimer();
  ASSERT_TRUE(clock->waitForSleepers(1));
  clock->advance(3s);
  carousel->setScollerFlag(false);
  carousel->initTimer();  // the owner appears again 3 seconds into the sleep
  ASSERT_TRUE(clock->waitForSleepers(1));
  // The wait above does not tell which loop is asleep, so this gives the old one time to leave and
  // the new one time to begin its sleep before the clock moves.
  testsupport::pumpFor(50ms);
  clock->advance(3s);  // the first loop's step would fall now
  testsupport::pumpFor(100ms);
  EXPECT_EQ(carousel->currentPageIndex(), 1);
  clock->advance(3s);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return carousel->currentPageIndex() == 2; }, 2s));
  // Leaves room for a second step, which would carry the carousel on to position 3.
  testsupport::pumpFor(100ms);
  EXPECT_EQ(carousel->currentPageIndex(), 2) << "one step, not two";
  // The counter grows with each start and does not drop when a loop ends, so 2 here does not mean
  // that two are running.
  EXPECT_EQ(carousel->loopsStarted(), 2u);
  carousel->setScollerFlag(false);
}

TEST_F(EScrollerViewTest, ATapReportsThePaddedPositionOfThePicture) {
  EScrollerView* carousel = make({"p1", "p2", "p3"}, {"", "", ""});
  RecordingCarouselDelegate delegate;
  // The delegate is a local, while the carousel lives until TearDown; dispose() below detaches it
  // before it goes out of scope.
  carousel->setDelegate(&delegate);
  // Positions 0 and 4 are the copies of p3 and p1. They are reported as they are, so a delegate
  // that wants the picture must undo the padding: 0 means the last, 4 the first, and 2 is p2.
  for (int position : {0, 2, 4}) {
    auto* tap = carousel->imageViewAt(position)->findChild<platform::ui::TapGestureRecognizer*>();
    ASSERT_NE(tap, nullptr);
    tap->simulateTap(QPointF(10, 10));
  }
  EXPECT_EQ(delegate.taps, (std::vector<std::size_t>{0, 2, 4}));
  carousel->dispose();
  carousel->imagePressed(1);
  EXPECT_EQ(delegate.taps.size(), 3u) << "no delegate after dispose";
}

// A downloaded picture larger than its page is kept at the pixels the page
// shows, filling the page as the whole picture would; a smaller one is kept
// as it came.
TEST_F(EScrollerViewTest, DownloadedPicturesAreKeptAtThePixelsTheirPageShows) {
  // Puts a picture where the carousel looks for a downloaded one, so no request is needed. The
  // left half is red and the right half blue, so a cropped or shifted picture shows in its
  // colours. An ASSERT in here leaves just the lambda, not the test.
  const auto cachePicture = [](const std::string& url, QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(QRect(size.width() / 2, 0, size.width() / 2, size.height()), Qt::blue);
    const auto file = NetWorkFile::imageCachePath(url, EScrollerView::kImageDirectory);
    ASSERT_TRUE(file);
    ASSERT_TRUE(platform::paths::ensureDirectory(file->parent_path()));
    ASSERT_TRUE(picture.save(QString::fromStdString(file->string()), "PNG"));
  };
  const std::string big = "http://127.0.0.1:9/banner-big.png";
  const std::string small = "http://127.0.0.1:9/banner-small.png";
  // 750 x 300 and 120 x 48 both have the page's ratio of 2.5, so either fills 300 x 120 without
  // cropping.
  cachePicture(big, QSize(750, 300));
  cachePicture(small, QSize(120, 48));
  EScrollerView* carousel = make({big, small}, {"大", "小"});
  ASSERT_NE(carousel, nullptr);
  // Two pictures take four positions: the big one is at 1 and 3, the small one at 0 and 2.
  ASSERT_EQ(carousel->imageArray(), (std::vector<std::string>{small, big, small, big}));
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    for (int position = 0; position < 4; ++position)
      if (carousel->imageViewAt(position)->image().isNull()) return false;
    return true;
  }));

  const double ratio = carousel->devicePixelRatioF();
  for (const int position : {1, 3}) {  // the first shown, decoded at once, and its copy, decoded on a worker
    SCOPED_TRACE(position);
    const platform::ui::ImageView& page = *carousel->imageViewAt(position);
    const QImage pixels = page.image().qimage();
    // The page's points times the screen ratio: at ratio 2 that is 600 x 240 pixels, still fewer
    // than the 750 x 300 in the file.
    EXPECT_EQ(pixels.size(), QSize(300 * ratio, 120 * ratio));
    // The reduced picture still reports the size of the whole one, so layout treats both alike; a
    // difference of 1 allows for rounding.
    EXPECT_NEAR(page.image().size().width(), 750, 1);
    EXPECT_NEAR(page.image().size().height(), 300, 1);
    EXPECT_EQ(page.imageRect(), QRectF(0, 0, 300, 120));
    EXPECT_EQ(pixels.pixelColor(10, 60), QColor(Qt::red));
    EXPECT_EQ(pixels.pixelColor(pixels.width() - 10, 60), QColor(Qt::blue));
  }
  for (const int position : {0, 2}) {
    SCOPED_TRACE(position);
    EXPECT_EQ(carousel->imageViewAt(position)->image().qimage().size(), QSize(120, 48));
  }
}

}  // namespace

namespace {

// With the slides animated, as on the main page: after every step the dot
// and the title name the picture in sight.
TEST_F(EScrollerViewTest, TheDotNamesThePictureInSightAfterEveryAnimatedStep) {
  // Undoes the fixture's setting for this test; TearDown switches animations on anyway, so nothing
  // has to be put back.
  platform::ui::motion::setAnimationsEnabled(true);
  host->show();
  const std::vector<std::string> pictures = {"p1", "p2", "p3"};
  EScrollerView* carousel = make(pictures, {"一", "二", "三"});
  ASSERT_NE(carousel, nullptr);
  carousel->show();
  // Works out the picture from the scroll offset, independently of currentPageIndex(). An offset
  // of 600 is position 2, so p2 and index 1; the copy at position 0 is found as p3, index 2, just
  // like position 3.
  const auto pictureInSight = [&] {
    const double width = carousel->scrollView()->width();
    const int position = static_cast<int>(std::lround(carousel->scrollView()->contentOffset().x() / width));
    const std::string& entry = carousel->imageArray()[static_cast<std::size_t>(position)];
    return static_cast<int>(std::find(pictures.begin(), pictures.end(), entry) - pictures.begin());
  };
  carousel->initTimer();
  // Eight steps are two full rounds of 2, 3, 0, 1, so the jump from the last picture back to its
  // leading copy is covered twice.
  for (int step = 0; step < 8; ++step) {
    ASSERT_TRUE(clock->waitForSleepers(1));
    clock->advance(6s);
    testsupport::pumpFor(600ms);  // past the slide
    SCOPED_TRACE(step);
    EXPECT_EQ(carousel->pageControl()->currentPage(), pictureInSight());
    EXPECT_EQ(carousel->noteTitle(), QString::fromUtf8(std::vector<const char*>{"一", "二", "三"}[pictureInSight()]));
  }
  carousel->setScollerFlag(false);
}

}  // namespace
