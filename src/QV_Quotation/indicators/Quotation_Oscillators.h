#pragma once

// The oscillators of the K-line page's bottom area: the trend oscillators
// MACD, DMI, DMA, TRIX and EMV; the momentum oscillators KDJ, RSI, W%R, BIAS
// and PSY; and ROC, CCI, BRAR and CR.

#include <cstdint>
#include <memory>

#include "QV_Quotation/indicators/Quotation_IndicatorBase.h"

// ---- trend oscillators ------------------------------------------------------

// MACD(12,26,9): DIF and DEA lines and the MACD bars from the zero level.
class Quotation_MACD : public Quotation_IndicatorBase {
 public:
  Quotation_MACD(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;

 protected:
  // `data` as vertical bars from the zero level from bar iFirst: `up` for
  // positive values, `down` for the others.
  void drawVertLine(platform::ui::Canvas& canvas, const Line* data, std::int64_t iFirst, const QColor& up,
                    const QColor& down);
};

// DMI(7,6,5): +DI, -DI, ADX and ADXR (and DX, kept undrawn).
class Quotation_DMI : public Quotation_IndicatorBase {
 public:
  Quotation_DMI(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;

 private:
  // Each bar's true range, +DM and -DM.
  Line m_trueRange;
  Line m_plusDM;
  Line m_minusDM;
};

// DMA(10,50): the short minus the long close average, and its average.
class Quotation_DMA : public Quotation_IndicatorBase {
 public:
  Quotation_DMA(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;
};

// TRIX(12,9): an exponential average of the close smoothed twice, and its average.
class Quotation_TRIX : public Quotation_IndicatorBase {
 public:
  Quotation_TRIX(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;

 private:
  Line m_expma;         // the exponential average of the close
  Line m_firstAverage;  // its average over p0
};

// EMV(14,9): ease of movement and its average.
class Quotation_EMV : public Quotation_IndicatorBase {
 public:
  Quotation_EMV(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;
};

// ---- momentum oscillators ---------------------------------------------------

// KDJ(9,3,3).
class Quotation_KDJ : public Quotation_IndicatorBase {
 public:
  Quotation_KDJ(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;
};

// RSI(6,12,24) with plain running sums of rises and falls.
class Quotation_RSI : public Quotation_IndicatorBase {
 public:
  Quotation_RSI(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;

 protected:
  // The RSI over n bars into `rsi`, its sums kept in slots `slot` and `slot` + 1.
  void GetRSI(std::int64_t n, Line& rsi, std::size_t slot);
};

// W%R(14,6), from -100 to 0.
class Quotation_W_R : public Quotation_IndicatorBase {
 public:
  Quotation_W_R(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;

 protected:
  // The W%R over n bars into `wms`.
  template <std::int64_t n>
  void GetW_R(Line& wms) const;
};

// BIAS(6,12): the close's distance from its average, in percent.
class Quotation_BIAS : public Quotation_IndicatorBase {
 public:
  Quotation_BIAS(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;

 protected:
  // The BIAS over n bars into `bias`, its average's sum kept in slot `slot`.
  void GetBIAS(std::int64_t n, Line& bias, std::size_t slot);
};

// PSY over 12 and 24 bars: the share of rising closes.
class Quotation_PSY : public Quotation_IndicatorBase {
 public:
  Quotation_PSY(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;

 protected:
  // The PSY over n bars into `psy`, its count kept in slot `slot`.
  void GetPSY(std::int64_t n, Line& psy, std::size_t slot);
};

// ---- other oscillators ------------------------------------------------------

// ROC(12,6): rate of change over 12 bars and its average.
class Quotation_ROC : public Quotation_IndicatorBase {
 public:
  Quotation_ROC(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;
};

// CCI over 21 bars (and the typical-price average, kept undrawn).
class Quotation_CCI : public Quotation_IndicatorBase {
 public:
  Quotation_CCI(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;

 private:
  Line m_typical;  // each bar's typical price
};

// BRAR(26): AR and BR.
class Quotation_BRAR : public Quotation_IndicatorBase {
 public:
  Quotation_BRAR(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;
};

// CR(26,10,20,40): CR and its averages a, b and c.
class Quotation_CR : public Quotation_IndicatorBase {
 public:
  Quotation_CR(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;

 protected:
  // CR over n bars, its sums kept in slots 0 and 1.
  void GetCR(std::int64_t n, Line& cr);
};
