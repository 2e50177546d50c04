// The K-line painter: areas, window and time axis, the user's choices, the
// cursor's gestures, the function bar's moves and messages, and the data
// window.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <algorithm>

#include "KLineFixture.h"
#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Page/Quotation_FuncationBar.h"
#include "QV_Quotation/Page/Quotation_KLineCycles.h"
#include "QV_Quotation/Settings/Quotation_UserSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Toast.h"
#include "support/Pump.h"

using platform::ui::RecordingCanvas;
using namespace std::chrono_literals;

namespace {

// Expected captions are looked up by key and not written out, so the checks follow whatever text
// the lookup gives for the language in use.
QString kLineCaption(const char* key) { return Quotation_ChartText::localized(key); }

// Holds a painter over one store entry and a host double that counts what the painter asks for.
// Bars set in the entry reach the window at the next paint, so a test sets bars, paints, and then
// checks positions or sends gestures.
class KLineDrawingTest : public KLineStoreTest {
 protected:
  void SetUp() override {
    KLineStoreTest::SetUp();
    painter = std::make_unique<Quotation_DrawKLine>(kKLineKey, &host);
  }

  void setBars(std::vector<Quotation_KLineData> bars) {
    editEntry([&](Quotation_CommodityData& d) { d.dayKLine = listOf(std::move(bars)); });
  }
  // A picture of the area; the window is fitted.
  void paint(QRectF area = QRectF(0, 0, 375, 400)) {
    RecordingCanvas canvas;
    painter->paintWithContextRef(canvas, area);
  }
  // Paints just the overlay and collects its text operations in drawing order. The list is empty
  // while no cursor is shown, because the data window belongs to the cursor.
  std::vector<QString> overlayTexts() {
    RecordingCanvas canvas;
    painter->paintOther(canvas);
    std::vector<QString> texts;
    for (const auto& op : canvas.opsOf(RecordingCanvas::Kind::Text)) texts.push_back(op.text);
    return texts;
  }
  // The areas come from the last paint, so a test has to paint before it derives tap points from
  // this rectangle.
  const QRectF& price() const { return painter->areas().panels[0]; }
  // Points per bar: the centre of the bar at window place i lies at (i + 0.5) * ratio from the
  // panel's left edge.
  double ratio() const { return painter->pos()->ratio(); }

  // The painter keeps a pointer to the host, so the host is declared first and destroyed last.
  KLineHostDouble host;
  std::unique_ptr<Quotation_DrawKLine> painter;
};

bool kLineTextsHave(const std::vector<QString>& texts, const QString& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace

TEST(KLineDrawingLayout, AreasOfA320By300Rectangle) {
  // With font width 5 and height 10, the left margin is 10 * 5 = 50 and 2 points stay free on the
  // right: 320 - 50 - 2 = 268. One text row below is left for the time axis, and the 290 above it
  // split into a half and two quarters: 145, 72.5, 72.5.
  const auto areas = Quotation_DrawKLine::layoutOf(QRectF(0, 0, 320, 300), 5, 10, false);
  EXPECT_EQ(areas.panels[0], QRectF(50, 0, 268, 145));
  EXPECT_EQ(areas.panels[1], QRectF(50, 145, 268, 72.5));
  EXPECT_EQ(areas.panels[2], QRectF(50, 217.5, 268, 72.5));
  EXPECT_EQ(areas.grid, QRectF(50, 0, 268, 290));
  // The data window fills the left margin: from 1 it is 49 wide and ends at 50, where the panels
  // begin.
  EXPECT_EQ(areas.label, QRectF(1, 10, 49, 252));
  EXPECT_EQ(Quotation_DrawKLine::layoutOf(QRectF(0, 0, 320, 300), 5, 10, true).label.height(), 157.5)
      << "the quote trade mode lists fewer rows";
}

TEST(KLineDrawingLayout, TimeAxisLabelsAndTheirPlaces) {
  // Bars 0 to 39 at 8 points with 50-point labels: a step of 10 bars, n = 3.
  const auto labels = Quotation_DrawKLine::timeAxis(0, 320, 0, 39, 8, 50);
  // Bar i has its centre at 8i + 4, so bar 10 ticks at 84 and its text starts at 84 - 25 = 59. Bar
  // 30 gets no label: centred on 244 it would reach 269, past 266 where the last one starts.
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[0].bar, 0);
  EXPECT_EQ(labels[0].textX, 4) << "starts at the first bar's centre";
  EXPECT_EQ(labels[1].bar, 10);
  EXPECT_EQ(labels[1].tickX, 84);
  EXPECT_EQ(labels[1].textX, 59) << "centred";
  EXPECT_EQ(labels[2].bar, 20);
  EXPECT_EQ(labels[3].bar, 39);
  EXPECT_EQ(labels[3].tickX, 316);
  EXPECT_EQ(labels[3].textX, 266) << "ends at the last bar's centre";

  // One step only: the last label starts at its bar's centre unless it would pass the edge.
  const auto one = Quotation_DrawKLine::timeAxis(0, 400, 0, 12, 8, 50);
  // Bar 12 has its centre at 100. A 50-point label from there ends at 150, which fits into 400 but
  // not into 110, so in the narrow case the text ends at the centre instead.
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[1].textX, one[1].tickX);
  const auto edge = Quotation_DrawKLine::timeAxis(0, 110, 0, 12, 8, 50);
  EXPECT_EQ(edge[1].textX, edge[1].tickX - 50);
}

TEST(KLineDrawingLayout, BarDatesAsTheTimeAxisShowsThem) {
  struct Case {
    std::uint64_t cycle;
    std::int64_t date;
    const char* text;
  };
  // The digit count has to match the cycle: 8 for days and weeks, 6 for months, 12 for minute
  // bars. The last three dates are one digit short and come back as plain digits, not cut at the
  // wrong places. Minute labels leave out the year.
  const Case cases[] = {
      {1, 20041010, "2004-10-10"}, {2, 20041010, "2004-10-10"}, {3, 200410, "2004-10"},
      {4, 200410300940, "10-30 09:40"}, {7, 200410301030, "10-30 10:30"}, {1, 2004101, "2004101"},
      {3, 20041, "20041"}, {5, 20041030094, "20041030094"},
  };
  for (const Case& c : cases) EXPECT_EQ(Quotation_DrawKLine::TimeToString(c.cycle, c.date), c.text) << c.date;
}

TEST_F(KLineDrawingTest, AFreshPainterFitsThirtyThreeBarsInto268Points) {
  setBars(kLineDayBars(100));
  // The area is sized from the painter's own font width, so the price panel is 268 wide whatever
  // font the machine has.
  paint(QRectF(0, 0, 268 + 2 + 10 * painter->fontWidth(), 300));
  EXPECT_EQ(price().width(), 268);
  EXPECT_EQ(painter->pos()->virtualRatio(), 18);
  EXPECT_EQ(ratio(), 8);
  // 268 / 8 = 33.5, and only whole bars count. The newest bar, 99, is at the right, so the window
  // begins at 99 - 33 + 1 = 67.
  EXPECT_EQ(painter->pos()->screenCount(), 33);
  EXPECT_EQ(painter->pos()->begin(), 67);
  EXPECT_EQ(painter->pos()->end(), 99);
}

// Each quote rebuilds the day bars with today's bar made from it, and a bar
// from the feed comes before today's: the three painters compute from the
// old last bar only, and the chart is drawn exactly as by a painter made
// afresh over the same data.
TEST_F(KLineDrawingTest, QuotesComputeFromTheLastBarAndDrawAsAFreshChart) {
  host.indicator = 11;  // MACD below the volume
  // The first painter was made in SetUp, before the indicator was chosen; a new one starts with
  // MACD.
  painter = std::make_unique<Quotation_DrawKLine>(kKLineKey, &host);
  setBars(kLineDayBars(120));
  const auto quote = [&](float price, std::int64_t volume) {
    editEntry([&](Quotation_CommodityData& d) {
      auto q = std::make_shared<Quotation_Quote>();
      q->openPrice = 215;
      q->curPrice = price;
      // High and low always enclose both the open of 215 and the current price, as in a real bar:
      // 212.5 gives high 215 and low 212.5.
      q->highPrice = std::max(215.0f, price);
      q->lowPrice = std::min(215.0f, price);
      q->totalAmount = volume;
      q->reserveCount = 900;
      d.quote = std::move(q);
    });
  };
  const QRectF area(0, 0, 375, 400);
  // Draws real pixels and not a list of operations, so two charts can be compared as images, lines
  // and scales included.
  const auto picture = [&](Quotation_DrawKLine& chart) {
    platform::ui::QtCanvas canvas(area.size(), 1);
    chart.paintWithContextRef(canvas, area);
    return canvas.takeImage();
  };
  // The live chart must be painted before recomputedFrom() is read, since the paint is what makes
  // the indicators compute. The fresh painter has no earlier results to build on, so equal images
  // show that the partial computation gives the same lines as a full one.
  const auto drawsAsAFreshChart = [&](std::int64_t changedBar) {
    const QImage live = picture(*painter);
    for (const auto& indicator : painter->indicators()) EXPECT_EQ(indicator->recomputedFrom(), changedBar);
    Quotation_DrawKLine fresh(kKLineKey, &host);
    EXPECT_EQ(picture(fresh), live);
  };

  quote(216, 40);
  // The first paint computes everything and serves as the base for the partial steps. Today's bar
  // is then number 120, counted from 0.
  picture(*painter);
  ASSERT_EQ(painter->kData()->size(), 121u) << "the stored bars and today's";
  quote(212.5f, 55);
  drawsAsAFreshChart(120);
  quote(224, 90);
  drawsAsAFreshChart(120);
  // The feed's new bar takes place 120 and pushes today's bar to 121. Place 120 held today's bar
  // before, so computing has to start there and not at the new last bar.
  setBars(kLineDayBars(121));
  drawsAsAFreshChart(120);
  EXPECT_EQ(painter->kData()->size(), 122u);
}

TEST_F(KLineDrawingTest, ChoosingTheCurrentValueChangesNothing) {
  setBars(kLineDayBars(100));
  paint();
  // The window and cursor are moved off their defaults first; otherwise an unwanted reset would
  // leave no trace in the checks below.
  painter->funcationView(nullptr, 3);  // one bar older
  paint();
  painter->setCurXPos(4);
  auto* lower = painter->indicators()[2].get();

  // A fresh painter stands on cycle 1, type 0 and indicator 22, so these three choices are
  // repeats. They answer false, send no request and keep the lower painter object itself.
  EXPECT_FALSE(painter->changeCycle(1));
  EXPECT_FALSE(painter->changeKLineType(0));
  EXPECT_FALSE(painter->changeIndicator(22));
  EXPECT_EQ(painter->pos()->endPos(), 1);
  EXPECT_EQ(painter->curXPos(), 4);
  EXPECT_EQ(painter->indicators()[2].get(), lower);
  EXPECT_EQ(host.cycleRequests, 0);

  EXPECT_TRUE(painter->changeIndicator(11));
  // Four characters are compared, so the check holds whatever follows MACD in the name.
  EXPECT_EQ(painter->indicators()[2]->indicatorName().substr(0, 4), "MACD");
  EXPECT_EQ(painter->indicators()[2]->kData(), painter->kData()) << "a new painter gets the bars at once";
  EXPECT_EQ(Quotation_UserSettings::getKLineIndicator(), 11u);
  EXPECT_TRUE(painter->changeKLineType(2));
  EXPECT_EQ(Quotation_UserSettings::getKLineType(), 2u);

  // Unlike the indicator and line type, a new cycle needs other bars. It therefore sends a
  // request, hides the cursor and returns to the newest bars.
  EXPECT_TRUE(painter->changeCycle(2));
  EXPECT_EQ(host.cycleRequests, 1) << "the week chart's request";
  EXPECT_EQ(Quotation_UserSettings::getKLineCycle(), 2u);
  EXPECT_EQ(painter->curXPos(), -1);
  EXPECT_EQ(painter->pos()->endPos(), 0) << "a new cycle opens on its newest bars";

  // An indicator outside the table keeps the lower painter.
  lower = painter->indicators()[2].get();
  EXPECT_TRUE(painter->changeIndicator(23));
  EXPECT_EQ(painter->indicators()[2].get(), lower);
}

TEST_F(KLineDrawingTest, TapsPansAndPinchesPlaceTheCursorAndZoom) {
  setBars(kLineDayBars(10));  // fewer bars than the window holds
  paint();
  const double y = price().y() + 10;
  EXPECT_FALSE(painter->onSingleTapUp(QPointF(price().x(), y)));
  EXPECT_EQ(painter->curXPos(), 0) << "the left edge: bar begin";
  EXPECT_EQ(host.overlays, 1) << "the overlay only";
  // This point lies outside the panels, so it could not place a cursor; it still hides the one
  // that is shown.
  painter->onSingleTapUp(QPointF(1, 1));
  EXPECT_EQ(painter->curXPos(), -1) << "a second tap anywhere hides it";

  struct Tap {
    const char* name;
    QPointF point;
    std::int64_t cursor;
  };
  const QRectF lower = painter->areas().panels[2];
  // Half-bar offsets aim at a bar's centre. The tap at 20 bars lies inside the panel but past bar
  // 9, the last one, so it must place no cursor.
  const Tap taps[] = {
      {"bar 3", QPointF(price().x() + 3.5 * ratio(), y), 3},
      {"on the indicator area", QPointF(price().x() + 5.5 * ratio(), lower.y() + 5), 5},
      {"right of the last bar", QPointF(price().x() + 20 * ratio(), y), -1},
      {"left of the chart", QPointF(price().x() - 1, y), -1},
      {"above the chart", QPointF(price().x() + ratio(), price().y() - 1), -1},
  };
  for (const Tap& t : taps) {
    // A tap with the cursor shown hides it, so each case has to start without one.
    painter->hideCursor();
    painter->onSingleTapUp(t.point);
    EXPECT_EQ(painter->curXPos(), t.cursor) << t.name;
  }

  // A pan (or long press) shows the cursor and follows the finger.
  painter->hideCursor();
  QWidget surface;
  platform::ui::PinchGestureRecognizer gesture(&surface);
  // The finger goes right and then back left. The place is the whole part of the offset in bars:
  // 7.5 gives bar 7.
  for (const double bar : {2.5, 7.5, 4.5}) {
    painter->onPanVelocity({}, {}, {}, gesture, QPointF(price().x() + bar * ratio(), y));
    EXPECT_EQ(painter->curXPos(), static_cast<std::int64_t>(bar));
  }

  struct Pinch {
    std::int64_t level;
    double scale;
    bool ended;
    bool answer;
    std::int64_t after;
  };
  // A pinch acts when it ends and moves one level whatever its size, within 2 to 60. The answer
  // tells whether the level changed. A scale of exactly 1.0 counts as zooming out: 30 becomes 29.
  const Pinch pinches[] = {
      {59, 1.5, true, true, 60}, {60, 1.5, true, false, 60}, {3, 0.5, true, true, 2},
      {2, 0.5, true, false, 2},  {30, 1.5, false, false, 30}, {30, 1.0, true, true, 29},
  };
  for (const Pinch& p : pinches) {
    painter->pos()->setVirtualRatio(p.level);
    EXPECT_EQ(painter->onPinch(p.scale, p.ended), p.answer) << p.level << " by " << p.scale;
    EXPECT_EQ(painter->pos()->virtualRatio(), p.after) << p.level << " by " << p.scale;
  }
}

TEST_F(KLineDrawingTest, OlderAndNewerMoveTheWindowAndTheCursorKeepsItsPlace) {
  setBars(kLineDayBars(100));
  paint();
  const std::int64_t shown = painter->pos()->screenCount();
  // The end position counts the bars hidden on the newer side. With n bars shown the last one is
  // 99 - (95 - n) = n + 4, so the first is bar 5 for whatever n the font allows.
  painter->pos()->setEndPos(100 - shown - 5);  // the window starts at bar 5
  paint();
  ASSERT_EQ(painter->pos()->begin(), 5);
  // The cursor is a place in the window, not a bar number: 5 + 3 = 8. When the window moves it
  // keeps the place and points at another bar.
  painter->setCurXPos(3);  // on bar 8

  painter->funcationView(nullptr, 3);
  EXPECT_EQ(host.repaints, 1);
  paint();
  EXPECT_EQ(painter->pos()->begin(), 4);
  EXPECT_EQ(painter->curXPos(), 3) << "now on bar 7";

  painter->funcationView(nullptr, 4);
  paint();
  EXPECT_EQ(painter->pos()->begin(), 5);
  EXPECT_EQ(painter->curXPos(), 3);

  painter->setCurXPos(0);
  painter->funcationView(nullptr, 3);
  paint();
  EXPECT_EQ(painter->curXPos(), 0) << "the cursor on the first bar stays with the window";

  // Zoom buttons, within 2 and 60; the view repaints even at the limit.
  painter->pos()->setVirtualRatio(60);
  // The earlier moves have already been counted, so the two zoom presses are measured from here.
  const int repaints = host.repaints;
  painter->funcationView(nullptr, 1);
  EXPECT_EQ(painter->pos()->virtualRatio(), 60);
  painter->funcationView(nullptr, 2);
  EXPECT_EQ(painter->pos()->virtualRatio(), 59);
  EXPECT_EQ(host.repaints, repaints + 2);
}

TEST_F(KLineDrawingTest, OlderAtTheOldestBarAsksForHistoryAndMovesWhenItCame) {
  setBars(kLineDayBars(20));
  paint();
  // The host answers that older bars can be fetched. All 20 bars are already in view, so the step
  // cannot be made now and is kept as one pending move.
  host.historyAnswer = true;
  painter->funcationView(nullptr, 3);
  EXPECT_EQ(host.historyAsks, 1);
  EXPECT_EQ(painter->historyMoveNum(), 1);
  EXPECT_EQ(host.repaints, 0) << "nothing to show before the file is in";

  paint();  // a quote or anything else: the history has not come yet
  EXPECT_EQ(painter->historyMoveNum(), 1) << "the step waits for the older bars";

  setBars(kLineDayBars(80));  // the file merged
  paint();
  // The longer list lets the next paint take the pending step and clear it. Had it stayed set,
  // later paints could move the window again.
  EXPECT_EQ(painter->historyMoveNum(), 0);
  EXPECT_EQ(painter->pos()->endPos(), 1) << "one bar older than the newest";
}

TEST_F(KLineDrawingTest, EachMessageShowsOncePerThreeSeconds) {
  // The three seconds are measured on this clock, so the test steps to the exact limit without
  // waiting.
  const auto clock = std::make_shared<platform::ManualClock>();
  platform::Clock::setDefaultClock(clock);
  QWidget view;
  view.resize(375, 667);
  host.view = &view;
  setBars(kLineDayBars(10));
  paint();

  // Events have to run before the toasts are read. The result holds each toast still on the view,
  // so its size counts messages across the steps.
  const auto messages = [&] {
    testsupport::pumpFor(5ms);
    std::vector<QString> shown;
    for (auto* toast : platform::ui::Toast::toastsOn(&view)) shown.push_back(toast->message());
    return shown;
  };
  painter->funcationView(nullptr, 3);  // the oldest bar, no history left
  painter->funcationView(nullptr, 3);
  EXPECT_TRUE(painter->isAllOld());
  EXPECT_EQ(messages(), (std::vector<QString>{"没有历史数据了!"}));
  clock->advance(2999ms);
  painter->funcationView(nullptr, 3);
  EXPECT_EQ(messages().size(), 1u);
  // Now exactly 3000 ms since the message was shown. The press at 2999 ms was silent and did not
  // start the wait anew.
  clock->advance(1ms);
  EXPECT_FALSE(painter->isAllOld());
  painter->funcationView(nullptr, 3);
  EXPECT_EQ(messages().size(), 2u);

  // Each of the two messages has its own wait: this one appears although the other was shown just
  // before.
  painter->funcationView(nullptr, 4);  // the newest bar is shown
  painter->funcationView(nullptr, 4);
  EXPECT_TRUE(painter->isAllNew());
  EXPECT_EQ(messages().back(), "已经到最新的k线了!");
  EXPECT_EQ(messages().size(), 3u);
  EXPECT_EQ(painter->pos()->endPos(), 0);
  EXPECT_EQ(host.repaints, 0) << "nothing moves";
  // The default clock is shared by the whole process, so it is put back for the tests that follow.
  platform::Clock::setDefaultClock(nullptr);
}

TEST_F(KLineDrawingTest, DataWindowRowsByMarketAndTradeMode) {
  // The numbers are chosen for the rows below: 12 against the open of 10 is a rise of 2.0 or 20%,
  // and volume 500 over 2000 is a change rate of 25%.
  Quotation_KLineData first = kLineBar(20240104, 10, 500, 5000);
  first.closePrice = 12;
  first.reserveCount = 2000;
  Quotation_KLineData second = kLineBar(20240105, 11, 300, 3300);
  second.reserveCount = 0;
  const std::vector<Quotation_KLineData> bars = {first, second};
  const Quotation_RHColor colors(0);

  const auto labels = [](const std::vector<Quotation_DrawKLine::LabelRow>& rows) {
    std::vector<QString> shown;
    for (const auto& row : rows) shown.push_back(row.label);
    return shown;
  };
  Quotation_DrawKLine::LabelContext issue;
  issue.precision = 1;
  issue.marketType = 2;
  issue.storageLabel = true;
  const auto rows = Quotation_DrawKLine::labelRows(bars, 0, issue, colors);
  EXPECT_EQ(labels(rows),
            (std::vector<QString>{kLineCaption("OpenPrice"), kLineCaption("HighPrice"), kLineCaption("LowPrice"),
                                  kLineCaption("ClosePrice"), kLineCaption("UpValue"), kLineCaption("UpRate"),
                                  kLineCaption("Balance"), kLineCaption("ChangeRate"), kLineCaption("Volume"),
                                  kLineCaption("TotalMoney"), kLineCaption("Storage")}));
  // The first bar compares with its own open.
  EXPECT_EQ(rows[4].value, "2.0");
  EXPECT_EQ(rows[4].color, colors.clIncrease());
  EXPECT_EQ(rows[5].value, "20.00%");
  EXPECT_EQ(rows[7].value, "25.00%");
  EXPECT_EQ(rows[7].color, colors.clVolume());

  const auto next = Quotation_DrawKLine::labelRows(bars, 1, issue, colors);
  // The second bar closes at 11 after 12. Its open interest is 0, so the change rate cannot be
  // divided out and shows "0%" in the neutral colour.
  EXPECT_EQ(next[4].value, "-1.0") << "against the close before";
  EXPECT_EQ(next[4].color, colors.clDecrease());
  EXPECT_EQ(next[7].value, "0%") << "no open interest";
  EXPECT_EQ(next[7].color, colors.clEqual());

  Quotation_DrawKLine::LabelContext quoteMarket;
  quoteMarket.marketType = 3;
  EXPECT_EQ(labels(Quotation_DrawKLine::labelRows(bars, 1, quoteMarket, colors)),
            (std::vector<QString>{kLineCaption("OpenPrice"), kLineCaption("HighPrice"), kLineCaption("LowPrice"),
                                  kLineCaption("ClosePrice"), kLineCaption("UpValue"), kLineCaption("UpRate")}));

  Quotation_DrawKLine::LabelContext timeBargain;
  timeBargain.marketType = 1;
  // Without the change rate the row list is one shorter, 10 and not 11, and its last row is the
  // order caption.
  const auto plain = Quotation_DrawKLine::labelRows(bars, 1, timeBargain, colors);
  EXPECT_EQ(plain.back().label, kLineCaption("Order"));
  EXPECT_EQ(plain.size(), 10u) << "no change rate outside issue markets";

  // A zero base has no change rate; an unchanged close shows the zero of the format.
  const std::vector<Quotation_KLineData> flat = {kLineBar(20240104, 0), kLineBar(20240105, 0)};
  const auto zero = Quotation_DrawKLine::labelRows(flat, 1, timeBargain, colors);
  EXPECT_EQ(zero[4].value, "0");
  EXPECT_EQ(zero[5].value, "--");
}

TEST_F(KLineDrawingTest, FiveMinuteDataWindowShowsTheDayAndTheTime) {
  // A minute stamp has 12 digits and is split into the day and the time; day and month dates stay
  // on one line.
  EXPECT_EQ(Quotation_DrawKLine::labelDateLines(4, 202410300940), (std::vector<QString>{"20241030", "09:40"}));
  EXPECT_EQ(Quotation_DrawKLine::labelDateLines(3, 200410), (std::vector<QString>{"200410"}));
  EXPECT_EQ(Quotation_DrawKLine::labelDateLines(1, 20041030), (std::vector<QString>{"20041030"}));

  host.cycle = Quotation_KLineCycles::kMin5;
  editEntry([&](Quotation_CommodityData& d) {
    d.min5KLine = listOf<Quotation_KLineData>({kLineBar(202410300935, 10), kLineBar(202410300940, 11)});
  });
  paint();
  EXPECT_TRUE(overlayTexts().empty()) << "no cursor, no data window";
  painter->setCurXPos(1);
  const auto texts = overlayTexts();
  EXPECT_TRUE(kLineTextsHave(texts, kLineCaption("Date")));
  EXPECT_TRUE(kLineTextsHave(texts, "20241030"));
  EXPECT_TRUE(kLineTextsHave(texts, "09:40"));
  EXPECT_TRUE(kLineTextsHave(texts, kLineCaption("Order")));

  store->setCurTradeModeID("3");  // a shorter box: the last rows drop out
  // The shorter box is laid out in the paint, so the overlay has to be read after it.
  paint();
  painter->setCurXPos(1);
  EXPECT_FALSE(kLineTextsHave(overlayTexts(), kLineCaption("Order")));
}
