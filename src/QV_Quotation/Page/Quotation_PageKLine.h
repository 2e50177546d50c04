#pragma once

// The K-line page (page code 2) of the commodity detail screen: a title line
// with the commodity's name and code and three set buttons (chart type,
// cycle, indicator) that open pickers, the quote panel, and the K-line area
// (Quotation_DrawKLine) with the fold-out function bar laid over it.
//
// The user's three choices are kept per user in the settings (chart type 0
// candles, 1 bars, 2 close line; cycle 1 day, 2 week, 3 month, 4 to 7 five
// to sixty minutes; indicator 0 to 22, ORDER by default). The page sends the
// feed requests its painters read: the K-line request of the cycle (day bars
// for days and weeks, month bars, five-minute bars for the minute cycles),
// the quote and the bills; at every refresh the bills of a minute chart are
// asked to be folded into the cached five-minute bars.
//
// No widget is made or moved while a paint runs: a paint only works out
// where the set buttons and the function bar belong, and they are placed on
// the painting view once the paint is over (a button or bar whose frame is
// unchanged stays). Pickers are made on the first press of their button.
//
// The request operations run on the refresh thread and read only the store
// and the cycle; everything else runs on the main thread.

#include <QPointer>
#include <QRectF>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_CacheRecords.h"
#include "QV_Quotation/Page/Quotation_DrawKLine.h"
#include "QV_Quotation/Page/Quotation_FuncationBar.h"
#include "QV_Quotation/Page/Quotation_PageMain.h"
#include "platform/ui/Pickers.h"

class QFont;
class Quotation_DrawQuoteProtocol;
class Quotation_PaintMainView;
namespace platform::ui {
class Button;
}  // namespace platform::ui

class Quotation_PageKLine final : public Quotation_PageMain,
                                  public Quotation_GestureProtocol,
                                  public Quotation_KLineHost,
                                  public Quotation_FuncationViewDelegate,
                                  public platform::ui::PickerDataSource,
                                  public platform::ui::PickerDelegate {
 public:
  static constexpr int kPickerViewWidth = 240;
  static constexpr int kPickerViewHeight = 180;
  static constexpr double kFuncationViewHeight = 40;
  static constexpr double kSlowPaintSeconds = 0.5;

  // The three pickers.
  enum class PickerKind { Type, Cycle, Indicator };

  // The rectangles of a page: the title line, the quote panel and the K-line
  // area. Landscape (wider than high) puts the chart at the left at full
  // height, the title line over the quote panel at the right (two lines for
  // an index or a quote-trade-mode commodity, whose panel is as wide as the
  // three buttons); portrait stacks title, panel and, one point lower, chart.
  struct Layout {
    QRectF title;
    QRectF quote;
    QRectF kLine;
  };
  static Layout layoutOf(const QRectF& rect, double fontHeight, double panelWidth, double panelHeight,
                         double buttonWidth, double buttonGap, bool twoLineTitle);

  // Makes the function bar over the chart: a child of `parent` with `frame`.
  // Until the bar widget exists none is made; tests set their own.
  using FuncationViewMaker = std::function<Quotation_FuncationBar*(QWidget* parent, const QRect& frame)>;
  static void setFuncationViewMaker(FuncationViewMaker maker);

  explicit Quotation_PageKLine(const QRectF& rect);
  ~Quotation_PageKLine() override;

  // ---- page operations ----
  void askForDataOnce() override;
  void askForDataOnTimer() override;
  unsigned currentPage() const override { return Quotation_PageCode::kKLine; }
  void paint(Quotation_PaintContext& context) override;
  void refreshPage() override { askForDataOnTimer(); }
  void dispose() override;
  void paintOther(platform::ui::Canvas& canvas) override;
  void resetFont() override;
  void reSetGraphSize() override;

  // ---- gestures ----
  bool onSingleTapUp(QPointF point) override;
  bool onPanVelocity(QPointF velocity, QPointF translation, QPointF curTranslation,
                     platform::ui::GestureRecognizer& gesture, QPointF curPoint) override;
  bool onPinch(double scale, platform::ui::PinchGestureRecognizer& gesture) override;

  // ---- the function bar: its taps (any thread; handled on the main thread) ----
  void funcationView(Quotation_FuncationBar& bar, std::int64_t index) override;

  // ---- what the K-line painter uses ----
  std::uint64_t kLineCycle() const override { return kLineCycle_.load(); }
  void setKLineCycle(std::uint64_t cycle) override { kLineCycle_.store(cycle); }
  std::uint64_t kLineType() const override { return kLineType_; }
  void setKLineType(std::uint64_t type) override { kLineType_ = type; }
  std::uint64_t kLineIndicator() const override { return kLineIndicator_; }
  void setKLineIndicator(std::uint64_t indicator) override { kLineIndicator_ = indicator; }
  // Sends the K-line request of the current cycle and tells the store which
  // cycle the detail chart shows.
  void changeCycle() override;
  // Asks for the previous history file of the current cycle (day bars for
  // days and weeks, five-minute bars for the minute cycles) while its number
  // is 1 or more; true when asked.
  bool askHistoryKLine() override;
  void redisplayOverlay() override { needPaint(); }
  void repaintChart() override;
  QWidget* messageView() override;

  // ---- the set buttons and pickers ----
  void btnSetKLineType_ClickHandle();
  void btnSetKLineCycle_ClickHandle();
  void btnSetKLineIndicator_ClickHandle();
  // Places the set buttons and the function bar where the last paint wants
  // them; runs by itself after a paint that moved them.
  void placeControls();

  int numberOfComponents(platform::ui::Picker&) override { return 1; }
  int numberOfRows(platform::ui::Picker& picker, int component) override;
  QWidget* viewForRow(platform::ui::Picker& picker, int row, int component) override;
  void didSelectRow(platform::ui::Picker& picker, int row, int component) override;

  // ---- state ----
  const QRectF& rcTitle() const { return rcTitle_; }
  const QRectF& rcQuote() const { return rcQuote_; }
  const QRectF& rcKLine() const { return rcKLine_; }
  bool isH() const { return isH_; }
  bool isIndex() const { return isIndex_; }
  bool isQuoteSys() const { return isQuoteSys_; }
  int fontHeight() const { return fontHeight_; }
  int fontWidth() const { return fontWidth_; }
  int buttonWidth() const { return buttonWidth_; }
  int buttonGap() const { return buttonGap_; }
  Quotation_DrawKLine* drawKLine() const { return drawKLine_.get(); }
  Quotation_DrawQuoteProtocol* drawQuote() const { return drawQuote_.get(); }
  const std::vector<Quotation_SelectItem>& selectItems(PickerKind kind) const;
  platform::ui::Picker* picker(PickerKind kind) const;
  // The set buttons in the order type, cycle, indicator (null until placed).
  platform::ui::Button* setButton(PickerKind kind) const;
  // Where the last paint wants the function bar.
  const QRectF& funcationViewFrame() const { return funcationFrame_; }
  Quotation_FuncationBar* funcationBar() const;

 private:
  void initData();
  void initFont();
  void initPickerView();
  void paintTitle(platform::ui::Canvas& canvas);
  // The painting view that shows this page, or null.
  Quotation_PaintMainView* hostView() const;
  void pressSetButton(PickerKind kind);
  PickerKind kindOf(const platform::ui::Picker& picker) const;
  std::uint64_t choiceOf(PickerKind kind) const;
  void removeControls();
  bool controlsPlaced() const;

  struct PlacedButton {
    QPointer<platform::ui::Button> button;
    QRectF frame;
  };

  QRectF rcTitle_;
  QRectF rcKLine_;
  QRectF rcQuote_;
  std::array<QRectF, 3> wantedButtons_{};  // type, cycle, indicator
  std::array<PlacedButton, 3> buttons_{};
  int buttonWidth_ = 0;
  int buttonGap_ = 2;
  double titleFontSize_ = 0;
  int fontHeight_ = 0;
  std::unique_ptr<Quotation_DrawKLine> drawKLine_;
  std::unique_ptr<Quotation_DrawQuoteProtocol> drawQuote_;
  bool isH_ = false;
  std::optional<Quotation_CommodityInfo> commodityInfo_;
  std::shared_ptr<const Quotation_CommodityProperty> commodityProperty_;
  bool isIndex_ = false;
  bool isQuoteSys_ = false;
  std::array<std::vector<Quotation_SelectItem>, 3> selectArrays_;
  std::array<QPointer<platform::ui::Picker>, 3> pickers_{};
  int fontWidth_ = 0;
  QRectF funcationFrame_;
  QPointer<QWidget> funcationWidget_;
  Quotation_FuncationBar* funcationBar_ = nullptr;  // valid while funcationWidget_ lives
  QRectF funcationPlacedFrame_;
  bool placeScheduled_ = false;
  std::atomic<std::uint64_t> kLineCycle_{0};
  std::uint64_t kLineType_ = 0;
  std::uint64_t kLineIndicator_ = 0;
};
