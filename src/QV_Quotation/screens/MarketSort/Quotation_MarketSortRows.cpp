/*
 * Splits one flat answer list into equal rankings and formats a row's value by the ranking it
 * stands in. The order of titleKeys() fixes the section numbers that valueText() switches on, so
 * the two have to change together.
 */
#include "QV_Quotation/screens/MarketSort/Quotation_MarketSortRows.h"

#include "QV_Quotation/Tools/Quotation_CommonTools.h"

namespace Quotation_MarketSortRows {

const std::vector<std::string>& titleKeys() {
  static const std::vector<std::string> keys = {"UpRateList",      "DownRateList",    "SwingList",
                                                "MinUpRateList",   "MinDownRateList", "VolRateList",
                                                "ConsignRateDesc", "ConsignRateAsce", "MoneyList"};
  return keys;
}

// A list of 95 over 9 sections gives 10 rows each; the last 5 entries then belong to no section.
std::size_t rowsPerSection(std::size_t listLength, std::size_t sections) {
  return sections == 0 ? 0 : listLength / sections;
}

// With 10 rows per section, row 3 of section 2 is entry 3 + 2 * 10 = 23.
std::size_t elementIndex(std::size_t row, std::size_t section, std::size_t rows) { return row + section * rows; }

Quotation_ListColor statusColor(std::uint8_t status) {
  if (status == 0) return Quotation_ListColor::Increase;
  if (status == 1) return Quotation_ListColor::Decrease;
  return Quotation_ListColor::Equal;
}

Quotation_QuoteCellText valueText(std::size_t section, const Quotation_MarketSort& row) {
  const std::string decimals = Quotation_CommonTools::StringWithDouble(row.value, 2);
  switch (section) {
    case 0: case 1: case 2: case 3: case 4:
      return {decimals + "%", statusColor(row.status)};
    case 5:
      return {decimals, statusColor(row.status)};
    case 6: case 7:
      return {decimals + "%", Quotation_ListColor::Equal};
    case 8:
      return {Quotation_CommonTools::numberShortDisplay(row.value), Quotation_ListColor::Equal};
    default:
      return {decimals, Quotation_ListColor::Equal};
  }
}

// The two numberings differ: the feed's 2 becomes "1" here, and its 1 becomes "4".
std::string detailTradeModeID(std::int64_t answerTradeMode) { return answerTradeMode == 1 ? "4" : "1"; }

}  // namespace Quotation_MarketSortRows
