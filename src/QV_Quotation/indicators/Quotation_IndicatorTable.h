#pragma once

// The table of the 23 bottom-area indicators of the K-line page, by the index
// stored as the user's indicator choice (default 22, ORDER).
//
// How the K-line page hosts its three painters:
//
//   auto pos = std::make_shared<Quotation_IndicatorPos>();
//   pos->setVirtualRatio(18);
//   painters = {std::make_unique<Quotation_MA>(pos, chartType, precision),
//               std::make_unique<Quotation_VOL>(pos, 0),
//               Quotation_IndicatorTable::createIndicator(indicator, pos, precision)};
//
//   // when its bar list changes (a new list, not the same one changed):
//   for (auto& p : painters) p->setData(bars);
//   // every frame:
//   pos->getScreen(plotWidth, bars->size());
//   for (i...) painters[i]->Paint(canvas, area[i]);
//   // with the cursor, over the picture:
//   for (auto& p : painters) p->DrawTitle(canvas, pos->begin() + cursor);
//   painters[0]->DrawCursor(canvas, cursor);
//
// setData() is the only step whose cost grows with the history; Paint()
// ranges and draws the visible window only. A new painter (another chart
// type or indicator) needs setData() before its first Paint().

#include <cstdint>
#include <memory>
#include <string_view>

#include "QV_Quotation/indicators/Quotation_IndicatorBase.h"

class Quotation_IndicatorTable {
 public:
  static constexpr std::int64_t kCount = 23;
  static constexpr std::int64_t kDefaultIndex = 22;

  // The painter of indicator `index` over the shared window, or null for an
  // index outside 0 to 22 (the page then keeps its previous painter).
  // `iPrecision` is the commodity's price decimals; painters with decimals
  // of their own ignore it.
  static std::unique_ptr<Quotation_IndicatorBase> createIndicator(std::int64_t index,
                                                                  std::shared_ptr<Quotation_IndicatorPos> pos,
                                                                  std::int64_t iPrecision);
  // The text key of the picker entry ("Indicator_ASI", ...); empty outside 0 to 22.
  static std::string_view keyOf(std::int64_t index);
};
