#pragma once

// What one quote-list row shows: the commodity's name and code in the fixed
// part and one text per scrolling column, each with the colour role of the
// scheme it is drawn in. Pure functions of a row's numbers and the
// commodity's property; the row widgets of every quote and my-commodity list
// use them for their own column sets.

#include <cstdint>
#include <string>
#include <string_view>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"

// The colour-scheme slots the lists draw texts in.
// PureRed is no slot: the my-commodity rows show a rise rate in pure red
// whatever the scheme.
enum class Quotation_ListColor { ProductName, CommodityCode, Increase, Decrease, Equal, Volume, Number, Reserve, PureRed };

// The numbers of one row, from a sorted row or a my-commodity row alike.
struct Quotation_QuoteRowValues {
  float yesterBalancePrice = 0;
  float curPrice = 0;
  float openPrice = 0;
  float highPrice = 0;
  float lowPrice = 0;
  float buyPrice = 0;
  float sellPrice = 0;
  float balancePrice = 0;
  float amountRate = 0;
  float consignRate = 0;
  std::int64_t curAmount = 0;
  std::int64_t buyAmount = 0;
  std::int64_t sellAmount = 0;
  std::int64_t totalAmount = 0;
  std::int64_t reserveCount = 0;
  double totalMoney = 0;

  template <class Row>
  static Quotation_QuoteRowValues of(const Row& row) {
    Quotation_QuoteRowValues v;
    v.yesterBalancePrice = row.yesterBalancePrice;
    v.curPrice = row.curPrice;
    v.openPrice = row.openPrice;
    v.highPrice = row.highPrice;
    v.lowPrice = row.lowPrice;
    v.buyPrice = row.buyPrice;
    v.sellPrice = row.sellPrice;
    v.balancePrice = row.balancePrice;
    v.amountRate = row.amountRate;
    v.consignRate = row.consignRate;
    v.curAmount = row.curAmount;
    v.buyAmount = row.buyAmount;
    v.sellAmount = row.sellAmount;
    v.totalAmount = row.totalAmount;
    v.reserveCount = row.reserveCount;
    v.totalMoney = row.totalMoney;
    return v;
  }
};

struct Quotation_QuoteCellText {
  std::string text;
  Quotation_ListColor color = Quotation_ListColor::Equal;
  friend bool operator==(const Quotation_QuoteCellText&, const Quotation_QuoteCellText&) = default;
};

namespace Quotation_QuoteRowFormat {

// "--": an empty value.
inline constexpr const char* kEmpty = "--";

// Decimals of the row's prices: the property's precision when the property
// and its commodity name are there, else 0.
std::int64_t precisionOf(const Quotation_CommodityProperty* property);
// Increase above the reference, Equal when equal, Decrease otherwise (also
// when the two cannot be compared).
Quotation_ListColor riseFall(float value, float reference);

// The fixed part: the property's name (`loadingText` without a property) and
// its commodity ID (empty without one).
Quotation_QuoteCellText name(const Quotation_CommodityProperty* property, const std::string& loadingText);
Quotation_QuoteCellText code(const Quotation_CommodityProperty* property);
// One scrolling column of a row whose data has arrived. An unknown key shows
// an empty text.
Quotation_QuoteCellText value(std::string_view key, const Quotation_QuoteRowValues& row, std::int64_t precision);

// The same column in a my-commodity row: a rise rate in pure red.
Quotation_QuoteCellText myCommodityValue(std::string_view key, const Quotation_QuoteRowValues& row,
                                         std::int64_t precision);

// The row whose data has not arrived.
Quotation_QuoteCellText placeholderName(const std::string& loadingText);
Quotation_QuoteCellText placeholderCode();
Quotation_QuoteCellText placeholder(std::string_view key);

}  // namespace Quotation_QuoteRowFormat
