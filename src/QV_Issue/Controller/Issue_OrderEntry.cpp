/*
 * Turns the order form into the kit's checks and into submit and cancel requests. Both requests
 * take the trader and session from identity() and then go through exchange(), whose key separates
 * the requests in flight.
 */
#include "QV_Issue/Controller/Issue_OrderEntry.h"

TradeKit_TicketCommodity Issue_ticketCommodity(const Issue_CommodityQueryInfo& info) {
  return {info.commodityID.value_or(""), info.commodityName.value_or(""), info.spreadDown(), info.spreadUp(),
          info.spread(), info.prevClear()};
}

std::optional<std::string> Issue_orderFormRefusal(const Issue_OrderFormFields& fields,
                                                  const Issue_CommodityQueryInfo* info, bool isSell) {
  // Null is passed on as null because the conversion below needs a real commodity; the kit's
  // checks still run on the form.
  if (!info) return TradeKit_orderFormRefusal(fields, nullptr, isSell);
  const TradeKit_TicketCommodity commodity = Issue_ticketCommodity(*info);
  return TradeKit_orderFormRefusal(fields, &commodity, isSell);
}

bool Issue_OrderExchanger::submit(const std::string& buySell, const Issue_OrderFormFields& fields, Done done) {
  std::string traderID, sessionID;
  // Without an identity nothing is sent and done is not called, so callers must look at the return
  // value.
  if (!identity(traderID, sessionID)) return false;
  auto request = std::make_shared<Issue_OrderSubmitRequestVO>();
  request->userID = traderID;
  request->buySell = buySell;
  request->commodityID = fields.commodityID;
  request->price = fields.price;
  request->quantity = fields.quantity;
  request->sessionID = sessionID;
  // The empty key is shared by all submits, and isSubmitting() asks for the same one.
  return exchange<Issue_OrderSubmitResponseVO>(std::string(), std::move(request), kIssue_OrderStatusNotification,
                                               std::move(done));
}

bool Issue_OrderExchanger::cancel(const std::string& orderNO, Done done) {
  // An empty number would also collide with the key used by submit().
  if (orderNO.empty()) return false;
  std::string traderID, sessionID;
  if (!identity(traderID, sessionID)) return false;
  auto request = std::make_shared<Issue_OrderCancelRequestVO>();
  request->userID = traderID;
  request->orderNO = orderNO;
  request->sessionID = sessionID;
  return exchange<Issue_OrderCancelResponseVO>(orderNO, std::move(request), kIssue_OrderStatusNotification,
                                              std::move(done));
}
