/*
 * Builds the request objects for opening, closing, cancelling and stop settings from an identity
 * and a form or order. Nothing is checked here, so a form has to pass its refusal function first.
 * Typed limit and stop prices are read and printed again through Quote_orderPriceText, while
 * quantities are copied as given. Switches turn into text codes whose meaning depends on the
 * request and field.
 */
#include "QV_Quote/Tools/Quote_OrderRequests.h"

#include <charconv>

#include "platform/foundation/NumberText.h"

// Copies the figures into a plain struct, so the form functions work on a snapshot and need no
// access to the commodity record.
Quote_FormCommodity Quote_formCommodityOf(const Quote_CommodityQueryInfo& info) {
  Quote_FormCommodity c;
  c.pMinOrder = info.pMinOrder();
  c.pMaxOrder = info.pMaxOrder();
  c.spread = info.spread();
  c.dotDiffMin = info.userQuoteDotDiffMIN();
  c.dotDiffMax = info.userQuoteDotDiffMAX();
  c.limitBuyDotDiff = info.limitOpenBuyDotDiff();
  c.limitSellDotDiff = info.limitOpenSellDotDiff();
  c.stopLossPoint = info.stopLossPoint();
  c.stopProfitPoint = info.stopProfitPoint();
  c.buyPriceDotDiff = info.buyPriceDotDiff();
  return c;
}

std::string Quote_orderPriceText(double price) {
  // Fixed notation: the server's number reader takes no exponent.
  char buffer[400];  // DBL_MAX has 309 integer digits
  // Without a precision, to_chars writes the shortest text that reads back as the same double, so
  // 3850.0 gives "3850" and 0.1 gives "0.1". It also ignores the locale, so the decimal sign is
  // always a point.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, price, std::chars_format::fixed);
  return std::string(buffer, written.ptr);
}

namespace {

// A typed price as the requests carry every price: "3850.0" goes as 3850.
std::string quoteWirePriceOfTyped(const QString& typed) {
  return Quote_orderPriceText(platform::numtext::doubleValue(typed.toStdString()));
}

}  // namespace

std::shared_ptr<Quote_OrderSSubmitRequestVO> Quote_marketOrderRequest(const Quote_OrderIdentity& who,
                                                                      const Quote_MarketOrder& order) {
  auto r = std::make_shared<Quote_OrderSSubmitRequestVO>();
  r->userID = who.traderID;
  r->buySell = order.buy ? "1" : "2";
  r->commodityID = order.commodityID;
  // The price is passed on as the caller supplies it, unlike the typed prices of a limit order,
  // which are rewritten.
  r->price = order.price;
  r->quantity = order.quantity;
  r->settleBasis = order.close ? "2" : "1";
  r->dotDiff = order.dotDiff;
  // Depends on the holding ID alone, not on `close`: an order without one carries "1", and its
  // holdingID field is left unset.
  r->closeMode = order.holdingID.empty() ? "1" : "2";
  if (!order.holdingID.empty()) r->holdingID = order.holdingID;
  r->otherID = who.otherID;
  r->sessionID = who.sessionID;
  return r;
}

std::shared_ptr<Quote_OrderXSubmitRequestVO> Quote_limitOrderRequest(const Quote_OrderIdentity& who,
                                                                     const Quote_LimitForm& form,
                                                                     const std::string& commodityID) {
  auto r = std::make_shared<Quote_OrderXSubmitRequestVO>();
  r->userID = who.traderID;
  r->buySell = form.buy ? "1" : "2";
  r->commodityID = commodityID;
  r->price = quoteWirePriceOfTyped(form.price);
  r->quantity = form.quantity.toStdString();
  // A switch that is off sends "0" even if its field still holds text, so a leftover entry can't
  // reach the server.
  r->stopLoss = form.stopLossOn ? quoteWirePriceOfTyped(form.stopLoss) : "0";
  r->stopProfit = form.stopProfitOn ? quoteWirePriceOfTyped(form.stopProfit) : "0";
  r->validityType = "0";
  r->otherID = who.otherID;
  r->sessionID = who.sessionID;
  return r;
}

std::shared_ptr<Quote_OrderCancelRequestVO> Quote_cancelRequest(const Quote_OrderIdentity& who,
                                                                const std::string& orderNO) {
  auto r = std::make_shared<Quote_OrderCancelRequestVO>();
  r->userID = who.traderID;
  r->orderNO = orderNO;
  r->sessionID = who.sessionID;
  return r;
}

std::shared_ptr<Quote_SetLossProfitRequestVO> Quote_setStopsRequest(const Quote_OrderIdentity& who,
                                                                    const std::string& holdingID,
                                                                    const std::string& commodityID,
                                                                    const Quote_StopForm& form) {
  auto r = std::make_shared<Quote_SetLossProfitRequestVO>();
  r->userID = who.traderID;
  r->holdingID = holdingID;
  r->commodityID = commodityID;
  // A buy position is "2" here, the reverse of buySell in the order requests, where a buy is "1";
  // the two codes must not be shared.
  r->type = form.buyPosition ? "2" : "1";
  r->stopLoss = form.stopLossOn ? quoteWirePriceOfTyped(form.stopLoss) : "0";
  // As only one switch may be on, the other stop goes out as "0" alongside the typed one.
  r->stopProfit = form.stopProfitOn ? quoteWirePriceOfTyped(form.stopProfit) : "0";
  r->sessionID = who.sessionID;
  return r;
}

std::shared_ptr<Quote_WithDrawLossProfitRequestVO> Quote_withdrawStopRequest(const Quote_OrderIdentity& who,
                                                                             const std::string& holdingID,
                                                                             const std::string& commodityID,
                                                                             bool stopLoss) {
  auto r = std::make_shared<Quote_WithDrawLossProfitRequestVO>();
  r->userID = who.traderID;
  r->holdingID = holdingID;
  r->commodityID = commodityID;
  // In this request the type names the stop to withdraw, "1" for the stop-loss and "2" for the
  // take-profit, and says nothing about the side of the position. One call withdraws one stop, so
  // removing both takes two requests.
  r->type = stopLoss ? "1" : "2";
  r->sessionID = who.sessionID;
  return r;
}

