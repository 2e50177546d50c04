#pragma once

// Painters of traded volume, open interest and the indicators built on volume
// and price swings: VOL (painter 1 of the K-line page), ORDER, OBV, WVAD, VR
// and ASI.

#include <cstdint>
#include <memory>

#include "QV_Quotation/indicators/Quotation_IndicatorBase.h"

// Volume bars with averages over 5 and 10 bars.
class Quotation_VOL : public Quotation_IndicatorBase {
 public:
  Quotation_VOL(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;
  // m_min 0, m_max the largest amount of the visible bars.
  virtual void GetMaxMin();

 protected:
  void DrawVolume(platform::ui::Canvas& canvas);
  // The average over the period of index i into line i, its sum kept in slot i.
  void AverageVolume(std::size_t i);

  // The amount a bar stands for: its volume here, its open interest in ORDER.
  std::int64_t Quotation_KLineData::*m_amount = &Quotation_KLineData::totalAmount;
  // VOL stops drawing at the first negative volume; ORDER draws every bar.
  bool m_stopsAtNegative = true;
};

// Open-interest bars with averages over 5 and 10 bars, titled ORDER.
class Quotation_Reserve : public Quotation_VOL {
 public:
  Quotation_Reserve(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
};

// On-balance volume in thousands, with its average over 12 bars.
class Quotation_OBV : public Quotation_IndicatorBase {
 public:
  Quotation_OBV(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;
};

// Williams' variable accumulation and distribution over 6 bars.
class Quotation_WVAD : public Quotation_IndicatorBase {
 public:
  Quotation_WVAD(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;

 private:
  Line m_terms;  // each bar's term
};

// Volume ratio over 25 bars, with its average over 5.
class Quotation_VR : public Quotation_IndicatorBase {
 public:
  Quotation_VR(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;

 private:
  // Each pair's volume as the up, down and flat sums take it (0 in the two
  // it does not belong to).
  Line m_upVolume;
  Line m_downVolume;
  Line m_flatVolume;
};

// Accumulation swing index.
class Quotation_ASI : public Quotation_IndicatorBase {
 public:
  Quotation_ASI(std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision);
  void Calculate() override;
  void Paint(platform::ui::Canvas& canvas, const QRectF& rc) override;
};
