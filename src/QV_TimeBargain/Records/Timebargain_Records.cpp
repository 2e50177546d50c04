/*
 * Turns the order tickets of the module into the text fields of its servlet requests. Ordinary
 * orders go through the kit's order-book entry, while condition orders and delivery declarations
 * are coded here. None of the functions sets the trader or session ID.
 */
#include "QV_TimeBargain/Records/Timebargain_Records.h"

#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"

namespace {

const char* timebargainSide(bool buy) { return buy ? "1" : "2"; }
const char* timebargainOpenOrClose(bool close) { return close ? "2" : "1"; }

}  // namespace

void Timebargain_fillOrderSubmit(QV_TimebargainOrderSubmitRequsetVO& request, const Timebargain_OrderTicket& ticket) {
  TradeKit_OrderBookEntry entry;
  entry.buy = ticket.buy;
  entry.commodityID = ticket.commodityID;
  entry.price = ticket.price;
  entry.quantity = ticket.quantity;
  entry.close = ticket.close;
  entry.closeMode = TradeKit_decimal(ticket.closeMode);
  entry.closePrice = ticket.closePrice;
  // The last argument is 1 for today's holdings and 2 otherwise.
  TradeKit_fillOrderSubmit(request, TradeKit_orderSubmitWire(entry, ticket.todaysHoldings ? 1 : 2));
}

void Timebargain_fillConditionOrder(QV_TimebargainConditionOrderRequsetVO& request,
                                    const Timebargain_ConditionTicket& ticket) {
  request.bsFlag = timebargainSide(ticket.buy);
  request.commodityID = ticket.commodityID;
  request.price = ticket.price;
  request.quantity = ticket.quantity;
  request.settleBasis = timebargainOpenOrClose(ticket.close);
  // The condition is put on the ordered commodity itself; a ticket has no field for another one.
  request.conditionCommodityID = ticket.commodityID;
  request.conType = TradeKit_decimal(ticket.conditionType);
  request.conOperator = TradeKit_decimal(ticket.conditionOperator);
  request.conPrice = ticket.conditionPrice;
  request.conExpire = ticket.expireDate;
}

void Timebargain_fillDelayOrder(QV_TimebargainDelayOrderRequsetVO& request, bool buy, const std::string& commodityID,
                                const velk::Text& tradeStatus, const std::string& quantity) {
  request.bsFlag = timebargainSide(buy);
  request.commodityID = commodityID;
  // Status "0" gives the declaration type "1"; every other status, such as "1" or "5", gives "2".
  request.orderType = tradeStatus == std::string("0") ? "1" : "2";
  request.quantity = quantity;
}
