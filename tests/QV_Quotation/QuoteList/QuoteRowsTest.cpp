// What a quote-list row shows for a sorted quote row: texts, colours,
// placeholders and where a sideways drag rests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_Quotation/QuoteList/Quotation_MultiQuoteItemInfo.h"
#include "QV_Quotation/QuoteList/Quotation_QuoteRowFormat.h"
#include "QV_Quotation/QuoteList/Quotation_QuoteRowLayout.h"

namespace {

using Color = Quotation_ListColor;
using Cell = Quotation_QuoteCellText;

// The price step sets how many decimals a row shows: precisionOf turns 0.01 into two. The IDs and
// the name are fixed because the name and code test compares against them.
Quotation_CommodityProperty propertyWithStep(double minFloat) {
  Quotation_CommodityProperty p;
  p.marketID = "01";
  p.commodityID = "0101";
  p.commodityName = "白银";
  p.minFloat = minFloat;
  return p;
}

}  // namespace

// Each case goes from a sort row through Quotation_QuoteRowValues::of to value, which picks text
// and colour by column key. The precision comes from the property, so a null property is a case of
// its own.
TEST(QuoteListRows, ValuesTextsAndColours) {
  const auto precise = propertyWithStep(0.01);  // two decimals
  struct Case {
    const char* name;
    float cur, yb;
    const Quotation_CommodityProperty* property;
    const char* key;
    Cell expected;
  };
  // With 10.5 against a yesterday's price of 10 the change is +0.50 and the rate 0.50 / 10 =
  // +5.00%. A zero current price means no deal and gives "--". A zero yesterday's price still
  // shows the current price, but change and rate fall back to zero instead of dividing by it. In
  // the case without a property 10.4 is cut to "10", yet its colour is Increase, so the colour
  // compares the unrounded price.
  const Case cases[] = {
      {"rise", 10.5f, 10, &precise, "CurPrice", {"10.50", Color::Increase}},
      {"rise change", 10.5f, 10, &precise, "UpValue", {"+0.50", Color::Increase}},
      {"rise rate", 10.5f, 10, &precise, "UpRate", {"+5.00%", Color::Increase}},
      {"fall change", 9.5f, 10, &precise, "UpValue", {"-0.50", Color::Decrease}},
      {"fall rate", 9.5f, 10, &precise, "UpRate", {"-5.00%", Color::Decrease}},
      {"unchanged change", 10, 10, &precise, "UpValue", {"0.00", Color::Equal}},
      {"unchanged rate", 10, 10, &precise, "UpRate", {"0.00%", Color::Equal}},
      {"no deal price", 0, 10, &precise, "CurPrice", {"--", Color::Equal}},
      {"no deal change", 0, 10, &precise, "UpValue", {"--", Color::Equal}},
      {"no deal rate", 0, 10, &precise, "UpRate", {"--", Color::Equal}},
      {"no deal volume ratio", 0, 10, &precise, "AmountRate", {"--", Color::Volume}},
      {"no settlement price", 12, 0, &precise, "CurPrice", {"12.00", Color::Increase}},
      {"no settlement change", 12, 0, &precise, "UpValue", {"0.00", Color::Equal}},
      {"no settlement rate", 12, 0, &precise, "UpRate", {"0.00%", Color::Equal}},
      {"no property: no decimals", 10.4f, 10, nullptr, "CurPrice", {"10", Color::Increase}},
      {"yesterday's price", 10.5f, 10, &precise, "YesterBalance", {"10.00", Color::Equal}},
      {"no yesterday's price", 10.5f, 0, &precise, "YesterBalance", {"--", Color::Equal}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Quotation_Sort row;
    row.curPrice = c.cur;
    row.yesterBalancePrice = c.yb;
    // The ratio is set in every case, so the "--" expected for AmountRate comes from the missing
    // deal price and not from a missing ratio.
    row.amountRate = 1.25f;
    const auto precision = Quotation_QuoteRowFormat::precisionOf(c.property);
    EXPECT_EQ(Quotation_QuoteRowFormat::value(c.key, Quotation_QuoteRowValues::of(row), precision), c.expected);
  }
}

TEST(QuoteListRows, VolumesMoneyAndRates) {
  Quotation_Sort row;
  row.curPrice = 10;
  row.yesterBalancePrice = 10;
  row.buyPrice = 10.2f;
  row.sellPrice = 9.8f;
  // Amounts are shortened by size: 123456789 / 100000000 gives 1.23亿 and 25000 / 10000 gives
  // 2.50万, while 9999 stays below the first unit and is written in full. A zero amount shows "--".
  row.totalMoney = 123456789;
  row.totalAmount = 25000;
  row.buyAmount = 9999;
  row.sellAmount = 0;
  row.curAmount = 3;
  row.reserveCount = 12500;
  row.amountRate = 1.5f;
  // The sign of this rate does not choose its colour; a negative value keeps Number, unlike the
  // change columns.
  row.consignRate = -1.5f;
  const auto values = Quotation_QuoteRowValues::of(row);
  // ChangeRate is derived from two other fields: total amount over open interest, 25000 / 12500 =
  // 200.00%. OpenPrice is left unset to show that a zero price gives "--".
  const struct {
    const char* key;
    Cell expected;
  } cases[] = {
      {"BuyPrice", {"10.20", Color::Increase}},   {"SellPrice", {"9.80", Color::Decrease}},
      {"TotalMoney", {"1.23亿", Color::Number}},   {"TotalAmount", {"2.50万", Color::Volume}},
      {"BuyAmount", {"9999", Color::Volume}},     {"SellAmount", {"--", Color::Volume}},
      {"CurAmount", {"3", Color::Volume}},        {"ReverseCount", {"1.25万", Color::Reserve}},
      {"AmountRate", {"1.50", Color::Volume}},    {"ConsignRate", {"-1.50%", Color::Number}},
      {"ChangeRate", {"200.00%", Color::Number}}, {"OpenPrice", {"--", Color::Equal}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Quotation_QuoteRowFormat::value(c.key, values, 2), c.expected);
  }
  // No open interest: neither it nor the turnover rate.
  row.reserveCount = 0;
  // The row is converted again because the earlier values were taken before the count changed.
  // Open interest is the divisor of the turnover rate, so zero leaves no rate to show.
  EXPECT_EQ(Quotation_QuoteRowFormat::value("ReverseCount", Quotation_QuoteRowValues::of(row), 2),
            (Cell{"--", Color::Reserve}));
  EXPECT_EQ(Quotation_QuoteRowFormat::value("ChangeRate", Quotation_QuoteRowValues::of(row), 2),
            (Cell{"--", Color::Number}));
}

TEST(QuoteListRows, NameCodeAndPlaceholders) {
  const auto property = propertyWithStep(0.01);
  EXPECT_EQ(Quotation_QuoteRowFormat::name(&property, "加载中"), (Cell{"白银", Color::ProductName}));
  EXPECT_EQ(Quotation_QuoteRowFormat::code(&property), (Cell{"0101", Color::CommodityCode}));
  // Before the property arrives: the loading text and an empty code.
  EXPECT_EQ(Quotation_QuoteRowFormat::name(nullptr, "加载中"), (Cell{"加载中", Color::ProductName}));
  EXPECT_EQ(Quotation_QuoteRowFormat::code(nullptr), (Cell{"", Color::CommodityCode}));

  // A placeholder row shows "--" as its code, whereas a real row still waiting for its property
  // shows an empty one.
  EXPECT_EQ(Quotation_QuoteRowFormat::placeholderCode(), (Cell{"--", Color::CommodityCode}));
  // A placeholder keeps the colour of its column, so only the text differs from a filled row.
  // ConsignRate is the exception in the text: it shows a zero rate instead of "--".
  const struct {
    const char* key;
    Cell expected;
  } cases[] = {
      {"CurPrice", {"--", Color::Equal}},      {"Balance", {"--", Color::Equal}},
      {"YesterBalance", {"--", Color::Equal}}, {"BuyAmount", {"--", Color::Volume}},
      {"AmountRate", {"--", Color::Volume}},   {"TotalMoney", {"--", Color::Number}},
      {"ChangeRate", {"--", Color::Number}},   {"ReverseCount", {"--", Color::Reserve}},
      {"ConsignRate", {"0.00%", Color::Number}},
  };
  for (const auto& c : cases) EXPECT_EQ(Quotation_QuoteRowFormat::placeholder(c.key), c.expected) << c.key;
}

TEST(QuoteListRows, SidewaysDragsComeToRestOnWholeColumns) {
  // Columns are 80 wide and the offset goes to the nearest multiple: 130 / 80 = 1.625 rests at
  // 160, and 110 / 80 = 1.375 at 80. Exactly half a column, 40, goes up to 80. A negative offset
  // rests at 0.
  const struct {
    double released, rests;
  } cases[] = {{130, 160}, {110, 80}, {0, 0}, {39, 0}, {40, 80}, {240, 240}, {-30, 0}};
  for (const auto& c : cases) EXPECT_EQ(Quotation_QuoteRowLayout::nearestTargetOffset(c.released), c.rests) << c.released;
  // The fixed part takes what whole columns leave.
  EXPECT_EQ(Quotation_QuoteRowLayout::nameWidth(375), 135);
  // Three columns of 80 take 240 in both widths, leaving 375 - 240 = 135 and 320 - 240 = 80.
  EXPECT_EQ(Quotation_QuoteRowLayout::nameWidth(320), 80);
}
