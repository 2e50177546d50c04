#pragma once

// The K-line area of the K-line page: the price chart (moving averages over
// candles, bars or a close line), the volume chart and the chosen lower
// indicator, stacked over one window of bars, with a grid, the cycle name
// and a time axis; over the finished picture the cursor, the indicator
// titles of the cursor's bar and the data window. It applies the user's
// choices of chart type, cycle and indicator, and handles taps, pans, long
// presses, pinches and the actions of the function bar.
//
// Work follows the data, not the frames: the cycle's bar list is rebuilt, and
// the indicator lines computed over it, only when the cached lists, the
// quote, the market (clock and sections), the commodity's property or the
// cycle changed since the last paint. A paint otherwise refits the window and
// draws the visible bars only, so a one-bar move or a zoom step costs the
// same with a thousand bars as with ten thousand.
//
// Main thread only.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_CacheRecords.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"
#include "QV_Quotation/indicators/Quotation_IndicatorBase.h"
#include "QV_Quotation/indicators/Quotation_IndicatorPos.h"
#include "platform/foundation/VelkThread.h"

namespace platform::ui {
class Canvas;
class GestureRecognizer;
class PinchGestureRecognizer;
}  // namespace platform::ui
class QWidget;
class Quotation_FuncationBar;
class Quotation_MemoryData;
class Quotation_RHColor;

// What the K-line painter needs of its page: the user's three choices, the
// requests, and the views it asks to redraw or shows messages over.
class Quotation_KLineHost {
 public:
  virtual ~Quotation_KLineHost() = default;
  virtual std::uint64_t kLineCycle() const = 0;
  virtual void setKLineCycle(std::uint64_t cycle) = 0;
  virtual std::uint64_t kLineType() const = 0;
  virtual void setKLineType(std::uint64_t type) = 0;
  virtual std::uint64_t kLineIndicator() const = 0;
  virtual void setKLineIndicator(std::uint64_t indicator) = 0;
  // Sends the K-line request of the current cycle.
  virtual void changeCycle() = 0;
  // Asks for the previous history file of the current cycle; true when asked.
  virtual bool askHistoryKLine() = 0;
  // Redraws the overlay (cursor and data window) over the unchanged picture.
  virtual void redisplayOverlay() = 0;
  // Paints the chart again.
  virtual void repaintChart() = 0;
  // The view the function bar's messages show over; null when none is shown.
  virtual QWidget* messageView() = 0;
};

class Quotation_DrawKLine {
 public:
  static constexpr std::int64_t kStartZoom = 18;
  static constexpr std::int64_t kMinZoom = 2;
  static constexpr std::int64_t kMaxZoom = 60;
  // A function-bar message shows once per this period.
  static constexpr std::int64_t kMessageSeconds = 3;
  // Phases slower than this are written to the log.
  static constexpr double kSlowSeconds = 0.5;

  // The areas of a K-line rectangle: the plot column right of a strip ten
  // characters wide for the value axes, price over half of the height above
  // the time-axis strip, volume and indicator a quarter each; and the data
  // window in the strip (shorter in the quote trade mode, which has fewer rows).
  struct Areas {
    std::array<QRectF, 3> panels;  // price, volume, indicator
    QRectF grid;                   // the three areas together
    QRectF label;                  // the data window
  };
  static Areas layoutOf(const QRectF& r, double fontWidth, double fontHeight, bool quoteTradeMode);

  // One label of the time axis: the bar it names, where its tick stands and
  // where its text starts.
  struct TimeLabel {
    std::int64_t bar;
    double tickX;
    double textX;
  };
  // The labels of a window (bars begin to end, `ratio` points per bar) over
  // an indicator area from x2, w2 wide, for labels `sampleWidth` wide.
  static std::vector<TimeLabel> timeAxis(double x2, double w2, std::int64_t begin, std::int64_t end, double ratio,
                                         double sampleWidth);
  // A bar date as the time axis shows it: "2004-10-10" (day and week),
  // "2004-10" (month), "10-30 09:40" (minutes); a shorter number as it is.
  static QString TimeToString(std::uint64_t cycle, std::int64_t date);

  // One row of the data window: a caption and, on the next line, its value.
  struct LabelRow {
    QString label;
    QString value;
    QColor color;
    bool mayDrop = false;  // left out when its caption line would pass the box
  };
  // What the data window lists for bar `index`, after the date lines.
  struct LabelContext {
    std::int64_t precision = 0;
    std::optional<std::uint64_t> marketType;  // none: the market is unknown
    std::int32_t status = 0;                  // the property's; 2 and 3 mark an index
    bool storageLabel = false;                // trade mode "1": "Storage" in place of "Order"
  };
  static std::vector<LabelRow> labelRows(const Quotation_IndicatorBase::Bars& bars, std::size_t index,
                                         const LabelContext& context, const Quotation_RHColor& colors);
  // The date lines of a bar: the date (cut to the cycle's form) and, for
  // minute cycles, the time "HH:mm".
  static std::vector<QString> labelDateLines(std::uint64_t cycle, std::int64_t date);

  Quotation_DrawKLine(const Quotation_CommodityInfo& commodity, Quotation_KLineHost* host);
  ~Quotation_DrawKLine();
  Quotation_DrawKLine(const Quotation_DrawKLine&) = delete;
  Quotation_DrawKLine& operator=(const Quotation_DrawKLine&) = delete;

  // ---- drawing ----
  // The whole K-line area into `r`.
  void paintWithContextRef(platform::ui::Canvas& canvas, const QRectF& r);
  // The cursor, the indicator titles of its bar and the data window, over the picture.
  void paintOther(platform::ui::Canvas& canvas);
  void resetFont() { initFont(); }
  // Forgets the page; the painter is not used afterwards.
  void dispose();

  // ---- choices (the page's pickers); true when something changed ----
  bool changeKLineType(std::uint64_t type);
  bool changeIndicator(std::uint64_t indicator);
  bool changeCycle(std::uint64_t cycle);

  // ---- cursor, gestures and the function bar (Quotation_DrawKLineCursor.cpp) ----
  void hideCursor() {
    curXPos_ = -1;
    pendingCursorBar_.reset();
  }
  bool onSingleTapUp(QPointF point);
  bool onPanVelocity(QPointF velocity, QPointF translation, QPointF curTranslation,
                     platform::ui::GestureRecognizer& gesture, QPointF curPoint);
  bool onPinch(double scale, platform::ui::PinchGestureRecognizer& gesture);
  // `gestureEnded`: the pinch's last event.
  bool onPinch(double scale, bool gestureEnded);
  void funcationView(Quotation_FuncationBar* bar, std::int64_t index);
  // The two messages of the function bar are showing.
  bool isAllOld() const;
  bool isAllNew() const;

  // ---- state ----
  const std::shared_ptr<Quotation_IndicatorPos>& pos() const { return pos_; }
  const std::vector<std::unique_ptr<Quotation_IndicatorBase>>& indicators() const { return indicators_; }
  // The bars of the current cycle (null before the first build).
  const Quotation_IndicatorBase::BarList& kData() const { return kData_; }
  // How many times the bar list was built.
  std::uint64_t buildCount() const { return buildCount_; }
  std::int64_t curXPos() const { return curXPos_; }
  void setCurXPos(std::int64_t pos) { curXPos_ = pos; }
  const QRectF& rcKLine() const { return rcKLine_; }
  const Areas& areas() const { return areas_; }
  std::int64_t precision() const { return precision_; }
  std::int64_t historyMoveNum() const { return historyMoveNum_; }
  int fontWidth() const { return fontWidth_; }
  int fontHeight() const { return fontHeight_; }
  const QFont& font() const { return font_; }
  const Quotation_CommodityInfo& commodityInfo() const { return commodityInfo_; }

 private:
  void initData();
  void initFont();
  // Builds painter 2 from the page's indicator; an index outside 0 to 22
  // keeps the current one.
  void createIndicator();
  // Rebuilds the cycle's bar list when its sources changed, and hands a new
  // list to the painters.
  void makeCycleData();
  // Areas, grid, window fit (the cursor follows its bar) and data window.
  void getScreen(platform::ui::Canvas& canvas, const QRectF& r);
  void drawCycle(platform::ui::Canvas& canvas);
  void drawTimeCoordinate(platform::ui::Canvas& canvas);
  // Asks the page for older bars while the stored ones do not fill the
  // window, once per history file.
  void askHistoryWhenShort();
  void drawCursorWithContextRef(platform::ui::Canvas& canvas);
  void drawLabelWithContextRef(platform::ui::Canvas& canvas);
  // One bar older or newer (function-bar buttons 3 and 4).
  void moveOlder();
  void moveNewer();
  void showMessage(const QString& text, std::optional<platform::Clock::TimePoint>& shownAt);
  // The cursor's bar index for an x in the view, or none.
  std::optional<std::int64_t> barAt(double x) const;
  std::uint64_t cycle() const;
  std::int16_t historyFileNo() const;

  // The sources of the last build; a build is due when one of them changed.
  struct Sources {
    const void* list = nullptr;
    const void* quote = nullptr;
    const void* market = nullptr;
    const void* property = nullptr;
    std::uint64_t cycle = 0;
    bool operator==(const Sources&) const = default;
  };

  Quotation_KLineHost* host_;
  std::weak_ptr<Quotation_MemoryData> store_;
  Quotation_CommodityInfo commodityInfo_;
  std::shared_ptr<const Quotation_CommodityProperty> commodityProperty_;
  std::shared_ptr<const Quotation_MarketData> marketData_;
  std::shared_ptr<const Quotation_CommodityData> commodityData_;
  Quotation_IndicatorBase::BarList kData_;
  std::optional<Sources> builtFrom_;
  std::uint64_t buildCount_ = 0;
  QRectF rcKLine_;
  Areas areas_{};
  std::vector<std::unique_ptr<Quotation_IndicatorBase>> indicators_;
  std::shared_ptr<Quotation_IndicatorPos> pos_;
  std::int64_t curXPos_ = -1;
  // The bar the cursor moves to with the window at the next paint.
  std::optional<std::int64_t> pendingCursorBar_;
  QFont font_;
  int fontHeight_ = 0;
  int fontWidth_ = 0;
  std::int64_t precision_ = 0;
  // A step toward older bars waiting for the history file asked for; taken
  // by the first paint whose list is longer than `historyMoveBase_`.
  std::int64_t historyMoveNum_ = 0;
  std::size_t historyMoveBase_ = 0;
  // The history file number asked for while the list was short (-1: none).
  std::int64_t askedHistoryFileNo_ = -1;
  std::optional<platform::Clock::TimePoint> allOldAt_;
  std::optional<platform::Clock::TimePoint> allNewAt_;
};
