// The minute-line page against the loopback quotation server, through the
// store and the painting view: pictures of an ordinary, an index and a
// quote-market commodity in portrait and landscape, the cursor placed and
// dragged by a long press, and a day of 30-second points announced by the
// server; and the demo market's minute line itself.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "QV_Quotation/Page/Quotation_PageMinLine.h"
#include "platform/ui/Gestures.h"
#include "quotation/DemoMarket.h"
#include "support/Artifacts.h"
#include "support/ChartHost.h"

using namespace std::chrono_literals;

namespace {

Quotation_PageMinLine* minLinePageOf(testsupport::ChartHost& host) {
  return dynamic_cast<Quotation_PageMinLine*>(host.view().mainGraph());
}

// Waits until the commodity's quote and `points` minute points are cached and
// the page has drawn them all.
bool minLineDrawn(testsupport::ChartHost& host, std::int64_t points) {
  return host.waitFor([&] {
    const auto data = host.commodityData();
    if (!data || !data->quote || !data->minLineArray || static_cast<std::int64_t>(data->minLineArray->size()) < points)
      return false;
    host.view().repaint();
    const auto* page = minLinePageOf(host);
    return page && page->drawMinLine() && page->drawMinLine()->curMinLineNum() == points;
  });
}

// A point over point index i, in the middle of the price area.
QPointF minLineTouch(const Quotation_DrawMinLine& chart, double i) {
  const QRectF& price = chart.rcPrice();
  return QPointF(std::ceil(price.x() + 1 + i * (price.width() - 2) / static_cast<double>(chart.minLineNum() - 1)),
                 price.center().y());
}

}  // namespace

TEST(MinLineScreenshots, OrdinaryIndexAndQuoteMarketPortraitAndLandscape) {
  struct Shown {
    const char* name;
    const char* market;
    const char* commodity;
  };
  const Shown shown[] = {
      {"minline-ordinary", "01", "0101"},
      {"minline-index", "01", "0199"},
      {"minline-quote-market", "02", "0201"},
  };
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.name);
    testsupport::ChartHost host;
    ASSERT_TRUE(host.open(s.market, s.commodity, Quotation_PageCode::kMinLine));
    ASSERT_NE(minLinePageOf(host), nullptr);
    // The server's clock stands at 10:30:00: 90 minutes from the open.
    ASSERT_TRUE(minLineDrawn(host, 90));

    const QImage portrait = host.screenshot(std::string(s.name) + "-portrait");
    EXPECT_GT(testsupport::distinctColours(portrait), 8u);
    const Quotation_PageMinLine& page = *minLinePageOf(host);
    EXPECT_FALSE(page.isH());
    EXPECT_TRUE(host.view().rect().contains(page.rcMinLine().toAlignedRect()));

    host.setLandscape(true);
    const QImage landscape = host.screenshot(std::string(s.name) + "-landscape");
    EXPECT_GT(testsupport::distinctColours(landscape), 8u);
    EXPECT_TRUE(page.isH());
    EXPECT_EQ(page.rcMinLine().height(), 375);
    EXPECT_EQ(page.rcQuote().right(), 667);
  }
}

TEST(MinLineScreenshots, LongPressPlacesAndDragsTheCursorOverTheImage) {
  testsupport::ChartHost host;
  ASSERT_TRUE(host.open("01", "0101", Quotation_PageCode::kMinLine));
  ASSERT_TRUE(minLineDrawn(host, 90));
  host.view().show();
  const Quotation_DrawMinLine& chart = *minLinePageOf(host)->drawMinLine();

  const int paints = host.view().paintCount();
  host.view().longPressRecognizer()->simulateLongPress(minLineTouch(chart, 20),
                                                       {minLineTouch(chart, 35), minLineTouch(chart, 60)});
  EXPECT_EQ(chart.curXPos(), 60) << "the cursor follows the finger and stays when it lifts";
  EXPECT_GE(chart.curYPos(), chart.rcPrice().y());
  EXPECT_EQ(host.view().paintCount(), paints) << "a cursor move redraws the overlay only";
  const QImage placed = host.screenshot("minline-cursor");
  EXPECT_GT(testsupport::distinctColours(placed), 8u);
  // Both lines of the cross-hair show over the chart.
  const QImage rgb = placed.convertToFormat(QImage::Format_RGB32);
  const double dpr = placed.devicePixelRatio();
  const auto pixel = [&](double x, double y) { return rgb.pixel(int(x * dpr), int(y * dpr)); };
  const QRgb background = pixel(chart.rcPrice().x() + 100, chart.rcPrice().y() + 40);
  const auto cursorX = static_cast<double>(chart.getXFromMinLineIndex(60));
  const auto cursorY = static_cast<double>(chart.curYPos());
  EXPECT_TRUE(pixel(cursorX, chart.rcPrice().y() + 40) != background ||
              pixel(cursorX - 1, chart.rcPrice().y() + 40) != background);
  EXPECT_TRUE(pixel(chart.rcPrice().x() + 100, cursorY) != background ||
              pixel(chart.rcPrice().x() + 100, cursorY - 1) != background);

  // A drag past the last point keeps the cursor where it was.
  host.view().longPressRecognizer()->simulateLongPress(minLineTouch(chart, 70), {minLineTouch(chart, 200)});
  EXPECT_EQ(chart.curXPos(), 70);
}

TEST(MinLineScreenshots, ThirtySecondPointsAnnouncedByTheServer) {
  testsupport::ChartHost host;
  ASSERT_TRUE(host.connect());
  host.server().pushMinLineInterval(30);
  ASSERT_TRUE(host.waitFor([&] { return host.store()->minlineInterval() == 30; }));
  ASSERT_TRUE(host.open("01", "0101", Quotation_PageCode::kMinLine));
  ASSERT_TRUE(minLineDrawn(host, 180));
  EXPECT_EQ(minLinePageOf(host)->drawMinLine()->minLineNum(), 480);
  const QImage picture = host.screenshot("minline-30s");
  EXPECT_GT(testsupport::distinctColours(picture), 8u);
}

TEST(MinLineLoopback, DemoMinuteLineRunsFromTheOpenToTheClock) {
  sim::quotation::DemoMarket market(7, 20240105, "demo", 103000);
  const auto minutesAfter = [&](std::int32_t date, std::int32_t time) {
    Quotation_MinDataRequestVO ask;
    ask.oneOrManyType = 1;
    ask.commodityArray = {Quotation_CommodityInfo("01", "0101")};
    ask.date = date;
    ask.time = time;
    auto answers = market.answer(ask);
    EXPECT_EQ(answers.size(), 1u);
    return answers.front()->as<Quotation_MinDataResponseVO>()->minDataArray;
  };
  struct Case {
    std::int32_t interval;  // announced
    std::int32_t afterDate, afterTime;
    std::size_t points;
    std::int32_t first, last;  // HHmmss
  };
  const Case cases[] = {
      {60, 0, 0, 90, 90100, 103000},
      {60, 20240105, 100000, 30, 100100, 103000},
      {30, 0, 0, 180, 90030, 103000},
      {7, 0, 0, 90, 90100, 103000},  // a bad interval: minutes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    market.setMinLineInterval(c.interval);
    const auto points = minutesAfter(c.afterDate, c.afterTime);
    ASSERT_EQ(points.size(), c.points);
    EXPECT_EQ(points.front().tradeTime, c.first);
    EXPECT_EQ(points.back().tradeTime, c.last);
    const auto commodity = market.commodity("01", "0101");
    for (const auto& p : points) {
      EXPECT_GE(p.curPrice, commodity->lowPrice);
      EXPECT_LE(p.curPrice, commodity->highPrice);
    }
    const auto announced = market.answer(Quotation_MinLineIntervalRequestVO());
    EXPECT_EQ(announced.front()->as<Quotation_MinLineIntervalResponseVO>()->timeInterval, c.interval);
  }
}

// In push mode the page asks once and names itself (page 1); after that the
// server's clock brings the quote and the deals, which move the line, with
// no further request.
TEST(MinLineLoopback, PushModeBringsTheQuoteAndTheDealsOfThePageShown) {
  testsupport::ChartHost::Options options;
  options.refreshSeconds = -1;
  testsupport::ChartHost host(options);
  ASSERT_TRUE(host.connect());
  ASSERT_TRUE(host.open("01", "0101", Quotation_PageCode::kMinLine));
  ASSERT_TRUE(minLineDrawn(host, 90));
  ASSERT_TRUE(host.server().waitUntil([&] {
    for (const auto& frame : host.server().received())
      if (const auto* page = dynamic_cast<const Quotation_SetPageRequestVO*>(frame.request.get()))
        if (page->curPage == Quotation_SetPageRequestVO::kMinLine) return true;
    return false;
  }));
  const auto asked = host.server().received().size();
  const std::size_t deals = host.billCount();
  const float before = host.commodityData()->quote->curPrice;
  ASSERT_TRUE(host.waitFor([&] {
    host.server().market().world()->step("0101");
    host.server().tickMarket();
    return host.billCount() > deals + 2 && host.commodityData()->quote->curPrice != before;
  }));
  EXPECT_EQ(host.server().received().size(), asked) << "nothing asked: pushed";
  EXPECT_EQ(host.commodityData()->minLineArray->back().curPrice, host.commodityData()->quote->curPrice)
      << "the deals move the line's last point";
}
