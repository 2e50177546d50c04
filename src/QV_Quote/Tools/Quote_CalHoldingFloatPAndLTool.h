#pragma once

// The floating profit or loss of a holding: (first - second) x trading unit
// x quantity, when all four are above 0; otherwise 0, with a log entry.
class Quote_CalHoldingFloatPAndLTool {
 public:
  // A buy holding: the quotation's sell price (the closing price) first, the
  // holding's average price second.
  static double calBuyingFloatPAndL(double closePrice, double averHoldingPrice, double tradingUnit, double quantity);
  // A sell holding: the holding's average price first, the quotation's buy
  // price (the closing price) second.
  static double calSellingFloatPAndL(double holdingPrice, double buyPrice, double tradingUnit, double quantity);
};
