#pragma once

#include "QV_TradeKit/TradeKit_AccountRecords.h"

// The quote trading servlet's requests that change the trader's book: a
// market order ("order_s"), a limit order ("order_x"), the cancellation of a
// pending order ("order_wd"), setting ("set_loss_profit") and withdrawing
// ("withdraw_loss_profit") the stop-loss and take-profit prices of a
// position. Each reply holds one result (RETCODE, MESSAGE). Sides: "1" buy,
// "2" sell; settle basis "1" opens, "2" closes. Every field is written, in
// the order declared, an unset one as an empty element.

// ---- "order_s" ---------------------------------------------------------------

class Quote_OrderSSubmitResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Quote_OrderSSubmitResultVO)
};
using Quote_OrderSSubmitResponseVO = TradeKit_ResultResponseVO<Quote_OrderSSubmitResultVO>;

// `DOT_DIFF`: the price deviation in points the trader accepts ("0": none).
// `CLOSEMODE` "2" closes the one position `HOLDING_ID`, "1" anything else.
// `OTHER_ID`: the counterparty member.
class Quote_OrderSSubmitRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quote_OrderSSubmitRequestVO, (userID, "USER_ID"), (buySell, "BUY_SELL"), (commodityID, "COMMODITY_ID"),
              (price, "PRICE"), (quantity, "QTY"), (settleBasis, "SETTLE_BASIS"), (dotDiff, "DOT_DIFF"),
              (closeMode, "CLOSEMODE"), (holdingID, "HOLDING_ID"), (otherID, "OTHER_ID"), (sessionID, "SESSION_ID"),
              (agencyNo, "A_N"), (agencyPhonePassword, "P_P"))
  VELK_REQUEST("order_s", Quote_OrderSSubmitResponseVO)
};

// ---- "order_x" ---------------------------------------------------------------

class Quote_OrderXSubmitResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Quote_OrderXSubmitResultVO)
};
using Quote_OrderXSubmitResponseVO = TradeKit_ResultResponseVO<Quote_OrderXSubmitResultVO>;

// A limit order that opens; `STOP_LOSS` and `STOP_PROFIT` "0" when not set;
// `VALIDITY_TYPE` always "0".
class Quote_OrderXSubmitRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quote_OrderXSubmitRequestVO, (userID, "USER_ID"), (buySell, "BUY_SELL"), (commodityID, "COMMODITY_ID"),
              (price, "PRICE"), (quantity, "QTY"), (stopLoss, "STOP_LOSS"), (stopProfit, "STOP_PROFIT"),
              (validityType, "VALIDITY_TYPE"), (otherID, "OTHER_ID"), (sessionID, "SESSION_ID"), (agencyNo, "A_N"),
              (agencyPhonePassword, "P_P"))
  VELK_REQUEST("order_x", Quote_OrderXSubmitResponseVO)
};

// ---- "order_wd" --------------------------------------------------------------

class Quote_OrderCancelResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Quote_OrderCancelResultVO)
};
using Quote_OrderCancelResponseVO = TradeKit_ResultResponseVO<Quote_OrderCancelResultVO>;

// `ORDER_NO`: the `OR_N` of the pending order.
class Quote_OrderCancelRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quote_OrderCancelRequestVO, (userID, "USER_ID"), (orderNO, "ORDER_NO"), (sessionID, "SESSION_ID"),
              (agencyNo, "A_N"), (agencyPhonePassword, "P_P"))
  VELK_REQUEST("order_wd", Quote_OrderCancelResponseVO)
};

// ---- "set_loss_profit" -------------------------------------------------------

class Quote_SetLossProfitResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Quote_SetLossProfitResponseResultVO)
};
using Quote_SetLossProfitResponseVO = TradeKit_ResultResponseVO<Quote_SetLossProfitResponseResultVO>;

// `H_ID`: the position; `TY` the side opposite to the position's ("2" for a
// buy position); a price not set is "0".
class Quote_SetLossProfitRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quote_SetLossProfitRequestVO, (userID, "USER_ID"), (holdingID, "H_ID"), (commodityID, "COMMODITY_ID"),
              (type, "TY"), (stopLoss, "STOP_LOSS"), (stopProfit, "STOP_PROFIT"), (sessionID, "SESSION_ID"),
              (agencyNo, "A_N"), (agencyPhonePassword, "P_P"))
  VELK_REQUEST("set_loss_profit", Quote_SetLossProfitResponseVO)
};

// ---- "withdraw_loss_profit" --------------------------------------------------

class Quote_WithdrawLossProfitResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Quote_WithdrawLossProfitResponseResultVO)
};
using Quote_WithdrawLossProfitResponseVO = TradeKit_ResultResponseVO<Quote_WithdrawLossProfitResponseResultVO>;

// `TYPE` "1" withdraws the stop-loss price, "2" the take-profit price. The
// request ends with the two empty elements `_stopLoss` and `_stopProfit`
// after `P_P`, which the service expects.
class Quote_WithDrawLossProfitRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quote_WithDrawLossProfitRequestVO, (userID, "USER_ID"), (holdingID, "H_ID"),
              (commodityID, "COMMODITY_ID"), (type, "TYPE"), (sessionID, "SESSION_ID"), (agencyNo, "A_N"),
              (agencyPhonePassword, "P_P"), (stopLoss, "_stopLoss"), (stopProfit, "_stopProfit"))
  VELK_REQUEST("withdraw_loss_profit", Quote_WithdrawLossProfitResponseVO)
};
