// The order-book forms' rules: the checks in their order, the trading
// restriction, and the texts of prices, money and ratios.
#include <gtest/gtest.h>

#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"

namespace {

// Runs the order form's refusal check, the trading-right table, the number texts and the submit
// mapping on fixed inputs. commodity() and entry() supply a baseline that passes when the price
// lies between 10.00 and 20.00 on a step of 0.05. The form tests bend that baseline where a case
// needs it, so a refusal can be traced to the changed value. A refusal is a text key, and nullopt
// means the entry was accepted. The tests share no state and can run in any order.
TradeKit_OrderBookCommodity commodity() {
  TradeKit_OrderBookCommodity c;
  c.code = "0301";
  c.lowerLimit = 10.00;
  c.upperLimit = 20.00;
  c.step = 0.05;
  c.quantityStep = 2;
  c.tradeMode = 0;
  return c;
}

// Price and quantity stay texts, so inputs such as "1x" or "007" reach the check unparsed.
// Whatever is not set here keeps the struct's default, and the cases rely on that being an opening
// buy without a condition price.
TradeKit_OrderBookEntry entry(std::string price, std::string quantity) {
  TradeKit_OrderBookEntry e;
  e.commodityID = "0301";
  e.price = std::move(price);
  e.quantity = std::move(quantity);
  return e;
}

TEST(OrderBookRules, FormChecksGiveTheFirstFailure) {
  struct Case {
    const char* name;
    TradeKit_OrderBookEntry entry;
    // Replaces the commodity's step for this case. With 0 no step is enforced, so 12.33 passes.
    double step;
    std::optional<std::string> refusal;
  };
  // Takes the entry by value and hands back the changed copy, so a case can be written as one
  // expression inside the table.
  auto with = [](TradeKit_OrderBookEntry e, auto change) {
    change(e);
    return e;
  };
  // Some entries are wrong in several ways to pin the order of the checks: the first lacks a
  // commodity, has the price "abc" and no quantity, yet must report the commodity. On a step of
  // 0.05, 12.35 is 247 steps and passes, while 12.33 is 246.6 steps and is refused. The quantity
  // step of 2 refuses 3 only where checkQuantityStep is set.
  const std::vector<Case> cases = {
      {"empty commodity first", with(entry("abc", ""), [](auto& e) { e.commodityID.clear(); }), 0.05,
       "tfCommodityIDIsNil"},
      {"lower limit inclusive", entry("10.00", "2"), 0.05, std::nullopt},
      {"upper limit inclusive", entry("20.00", "2"), 0.05, std::nullopt},
      {"below", entry("9.99", "2"), 0.05, "tfPriceIsError"},
      {"above", entry("20.01", "2"), 0.05, "tfPriceIsError"},
      {"not a number", entry("1x", "2"), 0.05, "tfPriceIsError"},
      {"on the step", entry("12.35", "2"), 0.05, std::nullopt},
      {"off the step", entry("12.33", "2"), 0.05, "tfPriceIsErrorWithSpread"},
      {"step 0 passes", entry("12.33", "2"), 0, std::nullopt},
      {"quantity 0", entry("12.35", "0"), 0.05, "tfQuantityIsNil"},
      {"quantity empty", entry("12.35", ""), 0.05, "tfQuantityIsNil"},
      {"9 digits", entry("12.35", "123456789"), 0.05, std::nullopt},
      {"10 digits", entry("12.35", "1234567890"), 0.05, "tfQuantityIsLong"},
      {"leading zero", entry("12.35", "007"), 0.05, "tfQuantityIsError"},
      {"handed text", entry("12.35", "12abc"), 0.05, "tfQuantityIsError"},
      {"sign", entry("12.35", "+5"), 0.05, "tfQuantityIsError"},
      {"close by price without price",
       with(entry("12.35", "2"), [](auto& e) { e.close = true, e.closeMode = "3"; }), 0.05, "tfAssignPriceIsError"},
      {"close by time needs no price",
       with(entry("12.35", "2"), [](auto& e) { e.close = true, e.closeMode = "2"; }), 0.05, std::nullopt},
      {"condition price before the price",
       with(entry("1x", "2"), [](auto& e) { e.conditionPrice = ""; }), 0.05, "tfConditionPriceIsError"},
      {"MQ on condition orders",
       with(entry("12.35", "3"), [](auto& e) { e.conditionPrice = "12", e.checkQuantityStep = true; }), 0.05,
       "tfQuantityIsErrorWithSpread"},
      {"MQ not on orders", entry("12.35", "3"), 0.05, std::nullopt},
      {"sell window open above available",
       with(entry("12.35", "5"), [](auto& e) { e.buy = false, e.available = "4"; }), 0.05, "moneyNotEnough"},
      {"sell window close above available",
       with(entry("12.35", "5"), [](auto& e) { e.buy = false, e.close = true, e.closeMode = "1", e.available = "4"; }),
       0.05, "stockNotEnough"},
      {"buy window not checked", with(entry("12.35", "5"), [](auto& e) { e.available = "4"; }), 0.05, std::nullopt},
  };
  for (const Case& c : cases) {
    // A fresh commodity for each case keeps one case's step from leaking into the next.
    TradeKit_OrderBookCommodity listed = commodity();
    listed.step = c.step;
    EXPECT_EQ(TradeKit_orderBookRefusal(c.entry, &listed), c.refusal) << c.name;
  }
  // Not listed: no limits, so every price is out.
  EXPECT_EQ(TradeKit_orderBookRefusal(entry("12.35", "2"), nullptr), "tfPriceIsError");
}

TEST(OrderBookRules, TradeRightByModeBreedSideAndKind) {
  // Per mode: buy-open, buy-close, sell-open, sell-close for a direct breed, then another.
  struct Row {
    int mode;
    const char* direct;
    const char* other;
  };
  // In mode 3 a direct breed may only open a buy ("1000") and another breed may only open a sell
  // ("0010"); mode 4 swaps the two. The row for -1 checks that a mode outside 0 to 5 allows
  // nothing.
  const Row rows[] = {{0, "1111", "1111"}, {1, "1111", "0110"}, {2, "1111", "1001"},
                      {3, "1000", "0010"}, {4, "0010", "1000"}, {5, "0000", "0000"}, {-1, "0000", "0000"}};
  for (const Row& row : rows)
    for (int direct = 0; direct < 2; ++direct)
      for (int k = 0; k < 4; ++k) {
        // k indexes the four characters of a row: the first two are buys and the odd ones close,
        // so k = 2 is a sell-open.
        const bool buy = k < 2;
        const bool close = k % 2 == 1;
        const char expected = (direct ? row.direct : row.other)[k];
        EXPECT_EQ(TradeKit_orderBookMayTrade(row.mode, direct == 1, buy, close), expected == '1')
            << "mode " << row.mode << " direct " << direct << " kind " << k;
      }
  // The form check applies the same right. The default entry is a buy-open, which mode 3 refuses
  // for a breed that is not direct and allows once direct is set.
  TradeKit_OrderBookCommodity c = commodity();
  c.tradeMode = 3;
  EXPECT_EQ(TradeKit_orderBookRefusal(entry("12.35", "2"), &c), "unAbleTrade");
  c.direct = true;
  EXPECT_EQ(TradeKit_orderBookRefusal(entry("12.35", "2"), &c), std::nullopt);
}

TEST(OrderBookRules, TextsOfPricesMoneyRatiosAndDepth) {
  EXPECT_EQ(TradeKit_twoDecimals("1234567.89"), "1234567.89");
  EXPECT_EQ(TradeKit_twoDecimals("12.3"), "12.30");
  EXPECT_EQ(TradeKit_twoDecimals("12"), "12.00");
  // A half rounds up on the decimal digits, and the carry may lengthen the whole part, as 99.995
  // does below.
  EXPECT_EQ(TradeKit_twoDecimals("0.005"), "0.01");
  EXPECT_EQ(TradeKit_twoDecimals("99.995"), "100.00");
  EXPECT_EQ(TradeKit_twoDecimals("-1.234"), "-1.23");
  EXPECT_EQ(TradeKit_twoDecimals(""), "0.00");
  // The order screens drop the minus of a loss that rounds to nothing (the
  // query screens keep it) and read the digits a text starts with.
  EXPECT_EQ(TradeKit_twoDecimals("-0.001"), "0.00");
  EXPECT_EQ(TradeKit_twoDecimals("12a"), "12.00");
  EXPECT_EQ(TradeKit_twoDecimals("12a", TradeKit_MinusZero::Kept), "12.00");
  // Twenty digits are more than a double can hold, so this text is right only if its own digits
  // are rounded.
  EXPECT_EQ(TradeKit_twoDecimals("98765432109876543.215"), "98765432109876543.22") << "no float between";
  // Without a second argument the minus goes when the rounded amount is zero; -0.5 below keeps it
  // because 0.50 is not zero.
  EXPECT_EQ(TradeKit_moneyText(-0.001), "0.00");
  EXPECT_EQ(TradeKit_moneyText(0), "0.00");
  EXPECT_EQ(TradeKit_moneyText(1234.5), "1,234.50");
  EXPECT_EQ(TradeKit_moneyText(-1234567.891), "-1,234,567.89");
  EXPECT_EQ(TradeKit_moneyText(999), "999.00");
  EXPECT_EQ(TradeKit_moneyText(123456), "123,456.00");
  EXPECT_EQ(TradeKit_moneyText(-0.5), "-0.50");
  EXPECT_EQ(TradeKit_moneyText(0.004), "0.00");
  EXPECT_EQ(TradeKit_profitRatioText(100, 10, 5, 2, 0, 0), "100.00%");
  EXPECT_EQ(TradeKit_profitRatioText(100, 0, 5, 2, 0, 0), "--");
  // The panel is sized from the levels shown, not the levels given: 7 given are cut to 5.
  EXPECT_EQ(TradeKit_depthPanelHeight(TradeKit_depthLevelsShown(2)), 205);
  EXPECT_EQ(TradeKit_depthPanelHeight(TradeKit_depthLevelsShown(5)), 255);
  EXPECT_EQ(TradeKit_depthLevelsShown(7), 5);
  EXPECT_EQ(TradeKit_depthRowHeight(3), 20);
}

}  // namespace

namespace {

TEST(OrderBookRules, OrderSubmitWireByTypeAndCloseMode) {
  TradeKit_OrderBookEntry open;
  open.commodityID = "0301";
  open.price = "12.35";
  open.quantity = "2";
  // An opening order has nothing to transfer, so the three transfer fields must stay empty.
  const auto o = TradeKit_orderSubmitWire(open, 1);
  EXPECT_EQ(o.orderType, "1");
  EXPECT_EQ(o.bsFlag, "1");
  EXPECT_TRUE(o.transferMethod.empty() && o.timeFlag.empty() && o.transferPrice.empty());
  TradeKit_OrderBookEntry close = open;
  close.buy = false;
  close.close = true;
  close.closeMode = "2";
  // Filled in although close mode 2 does not send it: transferPrice must be empty below and carry
  // "11" only once the mode is 3.
  close.closePrice = "11";
  const auto history = TradeKit_orderSubmitWire(close, 2);
  EXPECT_EQ(history.bsFlag, "2");
  EXPECT_EQ(history.orderType, "2");
  EXPECT_EQ(history.transferMethod, "2");
  EXPECT_EQ(history.timeFlag, "2");
  EXPECT_TRUE(history.transferPrice.empty());
  close.closeMode = "3";
  const auto byPrice = TradeKit_orderSubmitWire(close, 1);
  EXPECT_EQ(byPrice.transferPrice, "11");
  EXPECT_TRUE(byPrice.timeFlag.empty());
}

}  // namespace
