#pragma once

// The price chart painter and the painters that lay lines over price bars:
// the moving averages of the main area and the BOLL, EXPMA, MIKE and SAR
// indicators of the bottom area.

#include <cstdint>
#include <memory>

#include "QV_Quotation/indicators/Quotation_IndicatorBase.h"

// Price bars of the visible window in one of three chart types.
class Quotation_KLine : public Quotation_IndicatorBase {
 public:
  enum : std::uint64_t { kCandles = 0, kBars = 1, kCloseLine = 2 };

  Quotation_KLine(std::shared_ptr<Quotation_IndicatorPos> pos, std::uint64_t iLineType, std::int64_t iPrecision);

  // The price range, the axis with the price decimals and the bars.
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;
  // The horizontal cursor line at the close of bar begin + iPos.
  void DrawCursor(platform::ui::Canvas& canvas, std::int64_t iPos) override;
  // Sets m_max/m_min for the window: the prices of the visible bars; the
  // overlays widen it by their lines.
  virtual void GetMaxMin();

  std::uint64_t lineType() const { return m_iLineType; }

 protected:
  // The price range alone.
  void GetPriceMaxMin();
  void drawKLine(platform::ui::Canvas& canvas);
  void drawUSA(platform::ui::Canvas& canvas);
  void drawPolyLine(platform::ui::Canvas& canvas);

  std::uint64_t m_iLineType;
};

// Moving averages of the close over 5, 10, 20, 30 and 60 bars (painter 0 of
// the K-line page) in the page's chart type.
class Quotation_MA : public Quotation_KLine {
 public:
  Quotation_MA(std::shared_ptr<Quotation_IndicatorPos> pos, std::uint64_t iLineType, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;
};

// Bollinger band over 10 bars, with a width of 1.805 root mean squares.
class Quotation_BOLL : public Quotation_KLine {
 public:
  Quotation_BOLL(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void GetMaxMin() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;
};

// Exponential averages of the close over 5, 20 and 50 bars.
class Quotation_EXPMA : public Quotation_KLine {
 public:
  Quotation_EXPMA(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void GetMaxMin() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;
};

// MIKE over 12 bars: three resistance and three support lines.
class Quotation_MIKE : public Quotation_KLine {
 public:
  Quotation_MIKE(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void GetMaxMin() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;
};

// Stop and reverse over 5 bars: line 0 holds the values, line 1 the markers.
class Quotation_SAR : public Quotation_KLine {
 public:
  static constexpr float SAR_UP = 0;      // rising
  static constexpr float SAR_DOWN = 1;    // falling
  static constexpr float SAR_CUP = 16;    // turned to rising on this bar
  static constexpr float SAR_CDOWN = 17;  // turned to falling on this bar

  Quotation_SAR(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void GetMaxMin() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;

 protected:
  void DrawSAR(platform::ui::Canvas& canvas, std::int64_t iBegin, const Line& data, const Line& sign);
};
