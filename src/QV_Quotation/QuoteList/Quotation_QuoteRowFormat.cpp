/*
 * Turns a row's numbers into cell texts, each paired with a colour role. value() compares the
 * column key with one name after another and passes most columns to three small helpers for
 * prices, counts and shortened numbers, which put "--" where a number is too small to show. Prices
 * take their colour from a comparison with the previous settlement price through riseFall(). Rows
 * without data go through the placeholder functions, which give the same columns their colours
 * without any numbers. Nothing is kept between calls.
 */
#include "QV_Quotation/QuoteList/Quotation_QuoteRowFormat.h"

#include "QV_Quotation/Tools/Quotation_CommonTools.h"

namespace {

using Color = Quotation_ListColor;
using Cell = Quotation_QuoteCellText;

std::string rowPriceText(float value, std::int64_t precision) {
  return Quotation_CommonTools::StringWithDouble(static_cast<double>(value), static_cast<long>(precision));
}

// A price against the previous settlement price; "--" in Equal when not above 0.
Cell rowPrice(float value, float reference, std::int64_t precision) {
  // The negated test also catches NaN, which would otherwise reach riseFall() and come out as
  // Decrease.
  if (!(value > 0)) return {Quotation_QuoteRowFormat::kEmpty, Color::Equal};
  return {rowPriceText(value, precision), Quotation_QuoteRowFormat::riseFall(value, reference)};
}

// A count shown whole ("%lld") when at least 1.
Cell rowCount(std::int64_t value, Color color) {
  return {value >= 1 ? std::to_string(value) : std::string(Quotation_QuoteRowFormat::kEmpty), color};
}

// The caller decides `shown`, because the limits differ: money counts from anything above 0,
// amounts from 1. The value is narrowed to float, so a count above 16777216 may be rounded before
// it is shortened.
Cell rowShort(bool shown, double value, Color color) {
  return {shown ? Quotation_CommonTools::numberShortDisplay(static_cast<float>(value))
                : std::string(Quotation_QuoteRowFormat::kEmpty),
          color};
}

}  // namespace

namespace Quotation_QuoteRowFormat {

std::int64_t precisionOf(const Quotation_CommodityProperty* property) {
  return property && property->commodityName ? property->getPrecision() : 0;
}

Quotation_ListColor riseFall(float value, float reference) {
  if (value > reference) return Color::Increase;
  if (value == reference) return Color::Equal;
  return Color::Decrease;
}

// A property that is there but has no commodity name gives an empty text, not the loading text.
Cell name(const Quotation_CommodityProperty* property, const std::string& loadingText) {
  if (!property) return {loadingText, Color::ProductName};
  return {property->commodityName.value_or(""), Color::ProductName};
}

Cell code(const Quotation_CommodityProperty* property) {
  return {property ? property->commodityID.value_or("") : std::string(), Color::CommodityCode};
}

Cell value(std::string_view key, const Quotation_QuoteRowValues& row, std::int64_t precision) {
  const float cur = row.curPrice;
  const float yb = row.yesterBalancePrice;
  if (key == "CurPrice") return rowPrice(cur, yb, precision);
  if (key == "UpValue") {
    // With either price at 0 the change is held at 0; otherwise a missing settlement price would
    // show the whole current price as a rise. 105 against 100 gives 5, shown with a plus sign.
    const float change = (yb == 0 || cur == 0) ? 0.0f : cur - yb;
    if (change > 0) return {"+" + rowPriceText(change, precision), Color::Increase};
    // Reached with a change of 0 or below. A price of 12 without a settlement price shows a change
    // of 0 in Equal; without a current price the cell is "--".
    if (cur > 0) return {rowPriceText(change, precision), riseFall(change, 0)};
    return {kEmpty, Color::Equal};
  }
  if (key == "UpRate") {
    // Requiring a settlement price above 0 also keeps the division from dividing by zero. 105
    // against 100 gives about 5 percent.
    const float rate = (yb > 0 && cur > 0) ? (cur - yb) / yb * 100.0f : 0.0f;
    if (rate > 0) return {"+" + rowPriceText(rate, 2) + "%", Color::Increase};
    if (cur > 0) return {rowPriceText(rate, 2) + "%", riseFall(rate, 0)};
    return {kEmpty, Color::Equal};
  }
  if (key == "BuyPrice") return rowPrice(row.buyPrice, yb, precision);
  if (key == "SellPrice") return rowPrice(row.sellPrice, yb, precision);
  if (key == "OpenPrice") return rowPrice(row.openPrice, yb, precision);
  if (key == "HighPrice") return rowPrice(row.highPrice, yb, precision);
  if (key == "LowPrice") return rowPrice(row.lowPrice, yb, precision);
  if (key == "Balance") return rowPrice(row.balancePrice, yb, precision);
  // This is the reference itself, so it is never coloured as a rise or fall.
  if (key == "YesterBalance") return {yb > 0 ? rowPriceText(yb, precision) : std::string(kEmpty), Color::Equal};
  if (key == "BuyAmount") return rowCount(row.buyAmount, Color::Volume);
  if (key == "SellAmount") return rowCount(row.sellAmount, Color::Volume);
  if (key == "CurAmount") return rowCount(row.curAmount, Color::Volume);
  if (key == "TotalMoney") return rowShort(row.totalMoney > 0, row.totalMoney, Color::Number);
  if (key == "TotalAmount")
    return rowShort(row.totalAmount >= 1, static_cast<double>(row.totalAmount), Color::Volume);
  if (key == "ReverseCount")
    return rowShort(row.reserveCount >= 1, static_cast<double>(row.reserveCount), Color::Reserve);
  // Whether this shows depends on the current price, not on the rate: a rate of 0 appears as a
  // number once there is a price.
  if (key == "AmountRate") return {cur > 0 ? rowPriceText(row.amountRate, 2) : std::string(kEmpty), Color::Volume};
  // There is no "--" form here; a rate of 0 is shown as a percentage, as in placeholder().
  if (key == "ConsignRate") return {rowPriceText(row.consignRate, 2) + "%", Color::Number};
  if (key == "ChangeRate") {
    // The check on the reserve count also protects the division below from a zero divisor.
    if (row.reserveCount < 1 || row.totalAmount < 1) return {kEmpty, Color::Number};
    // Both counts become double before dividing, or the fraction would be lost: 50 of 200 gives
    // 25, where whole numbers would give 0.
    const double rate = static_cast<double>(row.totalAmount) / static_cast<double>(row.reserveCount) * 100.0;
    return {Quotation_CommonTools::StringWithDouble(rate, 2) + "%", Color::Number};
  }
  return {std::string(), Color::Equal};
}

Cell myCommodityValue(std::string_view key, const Quotation_QuoteRowValues& row, std::int64_t precision) {
  Cell cell = value(key, row, precision);
  // Falling and unchanged rates keep the colour that value() chose.
  if (key == "UpRate" && cell.color == Color::Increase) cell.color = Color::PureRed;
  return cell;
}

Cell placeholderName(const std::string& loadingText) { return {loadingText, Color::ProductName}; }

Cell placeholderCode() { return {kEmpty, Color::CommodityCode}; }

// The colours have to match those value() gives the same columns. Price columns and unknown keys
// reach the last line, so an unknown key shows "--" here but an empty text in value().
Cell placeholder(std::string_view key) {
  if (key == "BuyAmount" || key == "SellAmount" || key == "CurAmount" || key == "TotalAmount" || key == "AmountRate")
    return {kEmpty, Color::Volume};
  if (key == "TotalMoney" || key == "ChangeRate") return {kEmpty, Color::Number};
  if (key == "ReverseCount") return {kEmpty, Color::Reserve};
  if (key == "ConsignRate") return {"0.00%", Color::Number};
  return {kEmpty, Color::Equal};
}

}  // namespace Quotation_QuoteRowFormat
