#pragma once

// What the market ranking shows of one ranking answer: nine rankings laid one
// after the other in the answer's list, each of the same length, and the
// value text and colour of a row by its ranking. Pure functions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "QV_Quotation/QuoteList/Quotation_QuoteRowFormat.h"

namespace Quotation_MarketSortRows {

// The title keys of the nine rankings, in section order.
const std::vector<std::string>& titleKeys();

// Rows of each ranking: the list's length divided by the number of rankings
// (whole division; 0 without rankings).
std::size_t rowsPerSection(std::size_t listLength, std::size_t sections);
// Position in the answer's list of row `row` of ranking `section`.
std::size_t elementIndex(std::size_t row, std::size_t section, std::size_t rowsPerSection);

// Rise for status 0, fall for 1, unchanged for any other.
Quotation_ListColor statusColor(std::uint8_t status);
// The ranked value as the ranking `section` shows it: two decimals with "%"
// (rankings 0 to 4, 6 and 7), two decimals (5, the volume ratio) or the short
// money text (8); coloured by status (0 to 5) or unchanged (6 to 8).
Quotation_QuoteCellText valueText(std::size_t section, const Quotation_MarketSort& row);

// The trade mode the detail screen opens with for an answer of the feed's
// trade mode: "4" for the time-bargain group (1), "1" otherwise.
std::string detailTradeModeID(std::int64_t answerTradeMode);

}  // namespace Quotation_MarketSortRows
