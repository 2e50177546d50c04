/*
 * Maps an indicator's index to its text key and to a function that builds its painter. Both
 * lookups check the index, then read the same constant row, so key and painter can't drift apart.
 */
#include "QV_Quotation/indicators/Quotation_IndicatorTable.h"

#include "QV_Quotation/indicators/Quotation_Oscillators.h"
#include "QV_Quotation/indicators/Quotation_PriceOverlays.h"
#include "QV_Quotation/indicators/Quotation_VolumeIndicators.h"

namespace {

using IndicatorPosPtr = std::shared_ptr<Quotation_IndicatorPos>;
using IndicatorPainterPtr = std::unique_ptr<Quotation_IndicatorBase>;

// Every instantiation has the same signature whatever the painter, which lets a plain function
// pointer in the row hold it.
template <class Painter>
IndicatorPainterPtr makeIndicatorPainter(IndicatorPosPtr pos, std::int64_t precision) {
  return std::make_unique<Painter>(std::move(pos), precision);
}

struct IndicatorTableRow {
  std::string_view key;
  IndicatorPainterPtr (*make)(IndicatorPosPtr, std::int64_t);
};

// A row's position is its index, and that index is stored as the user's choice, so inserting or
// reordering rows would make saved choices open another indicator: 10 is KDJ, 22 is ORDER. With
// fewer rows than kCount the code still compiles, but the remaining rows get a null make.
constexpr IndicatorTableRow kIndicatorTableRows[Quotation_IndicatorTable::kCount] = {
    {"Indicator_ASI", makeIndicatorPainter<Quotation_ASI>},
    {"Indicator_BIAS", makeIndicatorPainter<Quotation_BIAS>},
    {"Indicator_BRAR", makeIndicatorPainter<Quotation_BRAR>},
    {"Indicator_BOLL", makeIndicatorPainter<Quotation_BOLL>},
    {"Indicator_CCI", makeIndicatorPainter<Quotation_CCI>},
    {"Indicator_CR", makeIndicatorPainter<Quotation_CR>},
    {"Indicator_DMA", makeIndicatorPainter<Quotation_DMA>},
    {"Indicator_DMI", makeIndicatorPainter<Quotation_DMI>},
    {"Indicator_EMV", makeIndicatorPainter<Quotation_EMV>},
    {"Indicator_EXPMA", makeIndicatorPainter<Quotation_EXPMA>},
    {"Indicator_KDJ", makeIndicatorPainter<Quotation_KDJ>},
    {"Indicator_MACD", makeIndicatorPainter<Quotation_MACD>},
    {"Indicator_MIKE", makeIndicatorPainter<Quotation_MIKE>},
    {"Indicator_OBV", makeIndicatorPainter<Quotation_OBV>},
    {"Indicator_PSY", makeIndicatorPainter<Quotation_PSY>},
    {"Indicator_ROC", makeIndicatorPainter<Quotation_ROC>},
    {"Indicator_RSI", makeIndicatorPainter<Quotation_RSI>},
    {"Indicator_SAR", makeIndicatorPainter<Quotation_SAR>},
    {"Indicator_TRIX", makeIndicatorPainter<Quotation_TRIX>},
    {"Indicator_VR", makeIndicatorPainter<Quotation_VR>},
    {"Indicator_WR", makeIndicatorPainter<Quotation_W_R>},
    {"Indicator_WVAD", makeIndicatorPainter<Quotation_WVAD>},
    {"Indicator_ORDER", makeIndicatorPainter<Quotation_Reserve>},
};

}  // namespace

std::unique_ptr<Quotation_IndicatorBase> Quotation_IndicatorTable::createIndicator(
    std::int64_t index, std::shared_ptr<Quotation_IndicatorPos> pos, std::int64_t iPrecision) {
  // The index is signed, so -1 has to be refused as well as 23.
  if (index < 0 || index >= kCount) return nullptr;
  return kIndicatorTableRows[index].make(std::move(pos), iPrecision);
}

std::string_view Quotation_IndicatorTable::keyOf(std::int64_t index) {
  if (index < 0 || index >= kCount) return {};
  // The view points at a string literal, so it stays valid for the whole run.
  return kIndicatorTableRows[index].key;
}
