// Pictures of the K-line page drawn from the loopback quotation server
// through the store and the painting view: every cycle in portrait and
// landscape, then a long-press cursor with its data window, a pinch, and
// older-bar steps that fetch a history file.

#include <gtest/gtest.h>

#include <QImage>

#include "QV_Quotation/CustomView/Quotation_FuncationView.h"
#include "QV_Quotation/Page/Quotation_ChartText.h"
#include "QV_Quotation/Page/Quotation_KLineCycles.h"
#include "QV_Quotation/Page/Quotation_PageKLine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Pickers.h"
#include "QV_Quotation/indicators/Quotation_IndicatorTable.h"
#include "quotation/DemoHistory.h"
#include "KLineFixture.h"
#include "support/Artifacts.h"
#include "support/ChartHost.h"
#include "support/Pump.h"
#include "support/UiTest.h"

using namespace std::chrono_literals;
namespace kline_cycles = Quotation_KLineCycles;

namespace {

class KLineScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Quotation_PageKLine::setFuncationViewMaker([](QWidget* parent, const QRect& frame) {
      auto* bar = new KLineBarDouble(parent);
      bar->setGeometry(frame);
      return bar;
    });
  }
  void TearDown() override { Quotation_PageKLine::setFuncationViewMaker(nullptr); }

  Quotation_PageKLine* page() { return dynamic_cast<Quotation_PageKLine*>(host.view().mainGraph()); }

  // The picture once the controls of the last paint are placed.
  QImage shot(const std::string& name) {
    testsupport::pumpFor(5ms);
    const QImage picture = host.screenshot(name);
    EXPECT_GT(testsupport::distinctColours(picture), 8u) << name;
    for (const auto kind : {Quotation_PageKLine::PickerKind::Type, Quotation_PageKLine::PickerKind::Cycle,
                            Quotation_PageKLine::PickerKind::Indicator}) {
      platform::ui::Button* button = page()->setButton(kind);
      EXPECT_TRUE(button && host.view().rect().contains(button->geometry())) << name;
    }
    return picture;
  }

  // Waits until the cycle's bars are in and no history file is on its way.
  bool settled(std::uint64_t cycle) {
    return host.waitFor([&] {
      const auto data = host.commodityData();
      if (!data || host.store()->httpThread()->pendingCount() > 0) return false;
      const auto& bars = cycle == kline_cycles::kMonth                              ? data->monthKLine
                         : cycle == kline_cycles::kDay || cycle == kline_cycles::kWeek ? data->dayKLine
                                                                                       : data->min5KLine;
      const auto* painter = page()->drawKLine();
      if (!bars || bars->empty() || !painter->kData() || painter->kData()->empty()) return false;
      // Short of the window, the chart fetches history files while there are any.
      const bool dayBars = cycle == kline_cycles::kDay || cycle == kline_cycles::kWeek;
      const std::int16_t fileNo = dayBars ? data->preDayKLineFileNo : data->preMin5KLineFileNo;
      const bool filled = static_cast<std::int64_t>(painter->kData()->size()) >= painter->pos()->screenCount();
      return cycle == kline_cycles::kMonth || filled || fileNo < 1;
    });
  }

  testsupport::ChartHost host;
};

}  // namespace

TEST_F(KLineScreenshotTest, EveryCyclePortraitAndLandscape) {
  ASSERT_TRUE(host.open("01", "0101", Quotation_PageCode::kKLine));
  ASSERT_NE(page(), nullptr);
  struct Cycle {
    std::uint64_t cycle;
    const char* name;
  };
  const Cycle cycles[] = {{kline_cycles::kDay, "day"},
                          {kline_cycles::kWeek, "week"},
                          {kline_cycles::kMonth, "month"},
                          {kline_cycles::kMin5, "5min"},
                          {kline_cycles::kMin60, "60min"}};
  for (const bool landscape : {false, true}) {
    host.setLandscape(landscape);
    for (const Cycle& c : cycles) {
      SCOPED_TRACE(c.name);
      if (page()->kLineCycle() != c.cycle) {
        ASSERT_TRUE(page()->drawKLine()->changeCycle(c.cycle));
      }
      host.view().repaint();
      ASSERT_TRUE(settled(c.cycle));
      shot(std::string("kline-") + c.name + (landscape ? "-landscape" : "-portrait"));
    }
  }
  // The five-minute chart was short of the window: it fetched a history file by itself.
  EXPECT_LE(host.commodityData()->preMin5KLineFileNo, 1);
}

TEST_F(KLineScreenshotTest, CursorPinchAndOlderBarsFromAHistoryFile) {
  ASSERT_TRUE(host.open("01", "0101", Quotation_PageCode::kKLine));
  page()->drawKLine()->changeCycle(kline_cycles::kDay);  // the choice is kept per user
  ASSERT_TRUE(settled(kline_cycles::kDay));
  Quotation_DrawKLine& painter = *page()->drawKLine();
  const QRectF price = painter.areas().panels[0];

  // A long press shows the cursor and its data window; dragging moves it.
  const QPointF start(price.x() + price.width() * 0.5, price.y() + 20);
  host.view().longPressRecognizer()->simulateLongPress(start, {start + QPointF(40, 0)});
  EXPECT_GE(painter.curXPos(), 0);
  shot("kline-day-cursor");

  // A pinch zooms one level, at its end.
  const std::int64_t zoom = painter.pos()->virtualRatio();
  host.view().pinchRecognizer()->simulatePinch({1.1, 1.4, 1.8});
  EXPECT_EQ(painter.pos()->virtualRatio(), zoom + 1);
  shot("kline-day-pinched");

  // To the oldest stored bar, then one older: the history file comes and the window moves.
  painter.hideCursor();
  painter.pos()->setEndPos(1 << 20);
  host.view().repaint();
  ASSERT_EQ(painter.pos()->begin(), 0);
  const std::size_t before = painter.kData()->size();
  const std::int64_t endPos = painter.pos()->endPos();
  KLineBarDouble bar(nullptr);
  page()->funcationView(bar, 3);
  ASSERT_TRUE(host.waitFor([&] { return painter.kData()->size() > before && painter.historyMoveNum() == 0; }));
  EXPECT_EQ(painter.kData()->size(), before + sim::quotation::kDemoDayBarsPerFile);
  EXPECT_EQ(painter.pos()->endPos(), endPos + 1);
  EXPECT_EQ(painter.pos()->begin(), sim::quotation::kDemoDayBarsPerFile - 1);
  EXPECT_EQ(host.commodityData()->preDayKLineFileNo, 1);
  page()->funcationView(bar, 3);
  page()->funcationView(bar, 3);
  EXPECT_EQ(painter.pos()->begin(), sim::quotation::kDemoDayBarsPerFile - 3);
  shot("kline-day-older-from-history");
}

TEST_F(KLineScreenshotTest, ARealClickOnASetButtonOpensItsPickerAndAChosenRowRedraws) {
  using Kind = Quotation_PageKLine::PickerKind;
  ASSERT_TRUE(host.open("01", "0101", Quotation_PageCode::kKLine));
  page()->drawKLine()->changeCycle(kline_cycles::kDay);
  ASSERT_TRUE(settled(kline_cycles::kDay));
  testsupport::pumpFor(5ms);
  // Clicks through the window, as the user's mouse does, and waits past the
  // chart's wait for a double tap.
  const auto click = [&](QWidget* target) {
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(testsupport::ui::click(host.window(), target));
    testsupport::pumpFor(400ms);
  };
  const auto row = [&](Kind kind, const char* textKey) -> QWidget* {
    platform::ui::Picker* picker = page()->picker(kind);
    if (!picker) return nullptr;
    for (auto* label : picker->findChildren<platform::ui::Label*>())
      if (label->text() == Quotation_ChartText::localized(textKey)) return label;
    return nullptr;
  };

  click(page()->setButton(Kind::Cycle));
  ASSERT_NE(page()->picker(Kind::Cycle), nullptr);
  ASSERT_TRUE(page()->picker(Kind::Cycle)->isVisible()) << "the click opened the picker, and it stays";
  click(row(Kind::Cycle, "WeekLine"));
  EXPECT_EQ(page()->kLineCycle(), kline_cycles::kWeek);
  ASSERT_TRUE(settled(kline_cycles::kWeek));
  const auto& bars = *page()->drawKLine()->kData();
  ASSERT_GE(bars.size(), 3u);
  for (std::size_t i = 1; i < bars.size(); ++i) {
    const QDate before = QDate::fromString(QString::number(bars[i - 1].date), QStringLiteral("yyyyMMdd"));
    const QDate after = QDate::fromString(QString::number(bars[i].date), QStringLiteral("yyyyMMdd"));
    ASSERT_GE(before.daysTo(after), 5) << "one bar a week: " << bars[i - 1].date << " " << bars[i].date;
  }
  shot("kline-week-by-click");

  click(page()->setButton(Kind::Indicator));
  ASSERT_TRUE(page()->picker(Kind::Indicator) && page()->picker(Kind::Indicator)->isVisible());
  EXPECT_FALSE(page()->picker(Kind::Cycle)->isVisible()) << "one picker at a time";
  // Another indicator in sight in the list.
  QWidget* other = nullptr;
  const std::uint64_t indicator = page()->kLineIndicator();
  for (std::int64_t i = 0; i < Quotation_IndicatorTable::kCount && !other; ++i) {
    QWidget* label = row(Kind::Indicator, std::string(Quotation_IndicatorTable::keyOf(i)).c_str());
    const QRect shown(label ? label->mapTo(page()->picker(Kind::Indicator), QPoint(0, 0)) : QPoint(), label ? label->size() : QSize());
    if (static_cast<std::uint64_t>(i) != indicator && page()->picker(Kind::Indicator)->rect().contains(shown)) other = label;
  }
  click(other);
  EXPECT_NE(page()->kLineIndicator(), indicator);

  click(page()->setButton(Kind::Type));
  ASSERT_TRUE(page()->picker(Kind::Type) && page()->picker(Kind::Type)->isVisible());
  click(row(Kind::Type, "PolyLine"));
  EXPECT_EQ(page()->kLineType(), 2u);
  shot("kline-week-kdj-line-by-click");

  // A click on the chart closes the picker.
  const QRectF price = page()->drawKLine()->areas().panels[0];
  ASSERT_TRUE(testsupport::ui::clickAt(
      host.window(), host.view().mapTo(host.window().widget(), QPoint(int(price.x()) + 10, int(price.bottom()) - 10))));
  testsupport::pumpFor(400ms);
  EXPECT_FALSE(page()->picker(Kind::Type)->isVisible());
}

TEST(KLineScreenshots, IndexAndQuoteTradeModeTitlesInLandscape) {
  struct Commodity {
    const char* name;
    const char* market;
    const char* commodity;
  };
  const Commodity commodities[] = {{"kline-index", "01", "0199"}, {"kline-quote-trade-mode", "02", "0201"}};
  for (const Commodity& c : commodities) {
    SCOPED_TRACE(c.name);
    testsupport::ChartHost host;
    ASSERT_TRUE(host.open(c.market, c.commodity, Quotation_PageCode::kKLine));
    auto* page = dynamic_cast<Quotation_PageKLine*>(host.view().mainGraph());
    ASSERT_NE(page, nullptr);
    page->drawKLine()->changeCycle(kline_cycles::kDay);
    ASSERT_TRUE(host.waitFor([&] { return page->drawKLine()->kData() && page->drawKLine()->kData()->size() > 40; }));
    host.setLandscape(true);
    testsupport::pumpFor(5ms);
    EXPECT_EQ(page->rcTitle().height(), 2 * page->fontHeight()) << "name above, buttons below";
    const QImage picture = host.screenshot(std::string(c.name) + "-landscape");
    EXPECT_GT(testsupport::distinctColours(picture), 8u);
    for (const auto kind : {Quotation_PageKLine::PickerKind::Type, Quotation_PageKLine::PickerKind::Cycle,
                            Quotation_PageKLine::PickerKind::Indicator}) {
      const QRect frame = page->setButton(kind)->geometry();
      EXPECT_TRUE(host.view().rect().contains(frame));
      EXPECT_EQ(frame.y(), page->fontHeight());
    }
    // The cycle picker opens over the chart.
    page->setButton(Quotation_PageKLine::PickerKind::Cycle)->tap();
    host.screenshot(std::string(c.name) + "-cycle-picker");
    EXPECT_TRUE(host.view().rect().contains(page->picker(Quotation_PageKLine::PickerKind::Cycle)->geometry()));
  }
}

// The function bar's buttons lie over the chart: a click on one acts on the
// chart once and is no tap on the chart, so the cursor stays on its bar and
// the indicator titles it brings stay in sight while the user zooms.
TEST(KLineFunctionBar, ClicksOnTheBarZoomWithoutHidingTheCursor) {
  Quotation_PageKLine::setFuncationViewMaker(&Quotation_FuncationView::make);
  struct MakerReset {
    ~MakerReset() { Quotation_PageKLine::setFuncationViewMaker(nullptr); }
  } makerReset;
  testsupport::ChartHost host;
  ASSERT_TRUE(host.open("01", "0101", Quotation_PageCode::kKLine));
  auto* page = dynamic_cast<Quotation_PageKLine*>(host.view().mainGraph());
  ASSERT_NE(page, nullptr);
  Quotation_DrawKLine& painter = *page->drawKLine();
  painter.changeCycle(kline_cycles::kDay);
  ASSERT_TRUE(host.waitFor([&] { return painter.kData() && painter.kData()->size() > 100; }));
  painter.changeIndicator(20);  // W%R
  host.view().repaint();
  testsupport::pumpFor(50ms);
  // Clicks through the window, each past the chart's wait for a double tap.
  const auto clickAt = [&](QWidget* target, QPoint at) {
    ASSERT_TRUE(testsupport::ui::clickAt(host.window(), target->mapTo(host.window().widget(), at)));
    testsupport::pumpFor(400ms);
  };

  const QRectF price = painter.areas().panels[0];
  clickAt(&host.view(), QPoint(int(price.x() + price.width() * 0.8), int(price.y()) + 30));
  ASSERT_GE(painter.curXPos(), 0);
  const std::int64_t cursorBar = painter.pos()->begin() + painter.curXPos();
  auto* bar = static_cast<Quotation_FuncationView*>(page->funcationBar());
  ASSERT_NE(bar, nullptr);
  clickAt(bar->btnArray()[0], QPoint(5, 5));
  ASSERT_TRUE(bar->isOpen());
  const std::int64_t zoom = painter.pos()->virtualRatio();
  for (int i = 0; i < 3; ++i) clickAt(bar->btnArray()[1], QPoint(5, 5));
  EXPECT_EQ(painter.pos()->virtualRatio(), zoom + 3);
  ASSERT_GE(painter.curXPos(), 0) << "the clicks on the bar left the cursor";
  EXPECT_EQ(painter.pos()->begin() + painter.curXPos(), cursorBar);

  // The title strip of the W%R area shows its name and values.
  const QImage picture = host.screenshot("kline-wr-zoomed-from-the-bar");
  const QRectF lower = painter.areas().panels[2];
  const double ratio = picture.devicePixelRatio();
  const QColor background = picture.pixelColor(int((lower.x() + lower.width() - 3) * ratio), int((lower.y() + 5) * ratio));
  int titlePixels = 0;
  for (int y = int(lower.y()) + 2; y < int(lower.y()) + painter.indicators()[2]->textHeight() - 2; ++y)
    for (int x = int(lower.x()) + 2; x < int(lower.x()) + 60; ++x)
      titlePixels += picture.pixelColor(int(x * ratio), int(y * ratio)) != background;
  EXPECT_GT(titlePixels, 20) << "the W%R title strip";
}
