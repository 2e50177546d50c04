/*
 * Both calculations share one guard and one formula and differ only in which price is subtracted.
 * A buy averaged at 100 and closed at 105, with unit 10 and quantity 2, gives (105 - 100) * 10 * 2
 * = 100.
 */
#include "QV_Quote/Tools/Quote_CalHoldingFloatPAndLTool.h"

#include "HttpTrade/Log/VelkLog.h"

namespace {

// A NaN fails every comparison with 0, so it is refused like a zero or negative figure.
bool quoteAllPositive(double a, double b, double c, double d) { return a > 0 && b > 0 && c > 0 && d > 0; }

}  // namespace

double Quote_CalHoldingFloatPAndLTool::calBuyingFloatPAndL(double closePrice, double averHoldingPrice,
                                                           double tradingUnit, double quantity) {
  if (!quoteAllPositive(closePrice, averHoldingPrice, tradingUnit, quantity)) {
    VLOG_INFO("计算买入时浮动盈亏初始值有误。");
    return 0;
  }
  return (closePrice - averHoldingPrice) * tradingUnit * quantity;
}

double Quote_CalHoldingFloatPAndLTool::calSellingFloatPAndL(double holdingPrice, double buyPrice, double tradingUnit,
                                                            double quantity) {
  if (!quoteAllPositive(holdingPrice, buyPrice, tradingUnit, quantity)) {
    VLOG_INFO("计算卖出时浮动盈亏初始值有误。");
    return 0;
  }
  return (holdingPrice - buyPrice) * tradingUnit * quantity;
}
