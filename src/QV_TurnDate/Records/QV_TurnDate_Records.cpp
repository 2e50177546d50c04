/*
 * Fills the two order requests, one from an order ticket and one from a single holding. Neither
 * sets the trader or session ID, so the caller must.
 */
#include "QV_TurnDate/Records/QV_TurnDate_Records.h"

void QV_TurnDate_fillOrderSubmit(QV_TurnDateOrderSubmitRequsetVO& request, const QV_TurnDate_OrderTicket& ticket) {
  request.bsFlag = ticket.buy ? "1" : "2";
  request.commodityID = ticket.commodityID;
  request.orderPrice = ticket.price;
  request.orderQuantitiy = ticket.quantity;
  request.orderType = TradeKit_decimal(static_cast<int>(ticket.type));
  // An opening order leaves both fields unset, so they go out as empty elements.
  if (ticket.type != QV_TurnDateOrderType::Open) {
    request.transferMethod = "2";
    request.timeFlag = ticket.type == QV_TurnDateOrderType::Turn ? "2" : "1";
  }
  request.specialOrder = "0";
}

void QV_TurnDate_fillOrderSubmitNo(QV_TurnDateOrderSubmitNoRequestVO& request,
                                   const QV_TurnDateHoldPositionByPriceRepRecVO& holding, const std::string& price,
                                   const std::string& quantity, bool turn) {
  // Closing or turning takes the opposite side: a bought holding ("1") is sent as a sell ("2").
  request.bsFlag = TradeKit_isOne(holding.bsFlag) ? "2" : "1";
  request.commodityID = holding.commodityID;
  request.orderPrice = price;
  request.orderQuantitiy = quantity;
  request.orderType = turn ? "3" : "2";
  request.transferMethod = "2";
  request.timeFlag = turn ? "2" : "1";
  // Ties the order to this one holding, which a plain submit cannot name.
  request.holdingNO = holding.holdingID;
  request.specialOrder = "0";
}
