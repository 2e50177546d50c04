#pragma once

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"

// Requests of the turn-date trading servlet about the trader's account:
// the firm's funds ("firm_info") and the holdings per commodity
// ("holding_query"). `U` is the trader ID, `S_I` the trading session ID.

// ---- "firm_info" -------------------------------------------------------------

class QV_TurnDateFirmInfoResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(QV_TurnDateFirmInfoResponseResultVO, (firmID, "FI"), (firmName, "FN"), (lastBalance, "IF"),
                     (lastMargin, "CM"), (lastFloat, "CF"), (todayMargin, "RM"), (orderFrozenFunds, "OR_F"),
                     (otherFrozenFunds, "OT_F"), (useFunds, "UF"), (todayFee, "FEE"), (todayTransferProfit, "PL"),
                     (right, "EQT"), (moneyInOut, "IOF"), (getOrderProfit, "HPF"), (otherChange, "OC"),
                     (pledgeFunds, "PGF"), (turndateFee, "SWAPFEE"), (turnSafety, "QZS"),
                     (todayFloat, "RF"))
};

class QV_TurnDateFirmInfoResponseVO : public ResponseVO {
 public:
  VELK_RECORD(QV_TurnDateFirmInfoResponseVO, (velk::Nested<QV_TurnDateFirmInfoResponseResultVO>, result, "RESULT"))
};

class QV_TurnDateFirmInfoRequsetVO : public RequestVO {
 public:
  VELK_RECORD(QV_TurnDateFirmInfoRequsetVO, (userID, "U"), (sessionID, "S_I"))
  VELK_REQUEST("firm_info", QV_TurnDateFirmInfoResponseVO)
};

// ---- "holding_query" ---------------------------------------------------------

class QV_TurnDateHoldingQueryRepRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(QV_TurnDateHoldingQueryRepRecVO, (commodityID, "CO_I"), (buyHolding, "BU_H"), (sellHolding, "SE_H"),
              (canBuyGoods, "B_V_H"), (canSellGoods, "S_V_H"), (buyEvenPrice, "BU_A"), (sellEvenPrice, "SE_A"),
              (overTopQuantity, "GO_Q"), (floatProfit, "FL_P"), (margin, "MAR"), (newerPriceProfit, "NP_PF"),
              (historyOrToday, "H_T"))
};

class QV_TurnDateHoldingQueryRepResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(QV_TurnDateHoldingQueryRepResultListVO, (velk::List<QV_TurnDateHoldingQueryRepRecVO>, recs, "REC"))
};

class QV_TurnDateHoldingQueryRepResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(QV_TurnDateHoldingQueryRepResultVO, (totalRecord, "TTLREC"))
};

class QV_TurnDateHoldingQueryResponseVO : public ResponseVO {
 public:
  VELK_RECORD(QV_TurnDateHoldingQueryResponseVO,
              (velk::Nested<QV_TurnDateHoldingQueryRepResultVO>, result, "RESULT"),
              (velk::Nested<QV_TurnDateHoldingQueryRepResultListVO>, resultList, "RESULTLIST"))
};

// `C_I` empty asks for every commodity.
class QV_TurnDateHoldingQueryRequsetVO : public RequestVO {
 public:
  VELK_RECORD(QV_TurnDateHoldingQueryRequsetVO, (userID, "U"), (commodityID, "C_I"), (sessionID, "S_I"))
  VELK_REQUEST("holding_query", QV_TurnDateHoldingQueryResponseVO)
};
