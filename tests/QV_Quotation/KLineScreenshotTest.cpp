// Pictures of the K-line page drawn from the loopback quotation server
// through the store and the painting view: every cycle in portrait and
// landscape, then a long-press cursor with its data window, a pinch, and
// older-bar steps that fetch a history file.

#include <gtest/gtest.h>

#include <QImage>

#include "QV_Quotation/Page/Quotation_KLineCycles.h"
#include "QV_Quotation/Page/Quotation_PageKLine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"
#include "quotation/DemoHistory.h"
#include "KLineFixture.h"
#include "support/Artifacts.h"
#include "support/ChartHost.h"
#include "support/Pump.h"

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
