#pragma once

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"

// Requests of the time-bargain trading servlet about the trader's account:
// the firm's funds ("firm_info") and the holdings per commodity
// ("holding_query"). `U` is the trader ID, `S_I` the trading session ID.

// ---- "firm_info" -------------------------------------------------------------

class Timebargain_FirmInfoResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Timebargain_FirmInfoResponseResultVO, (firmID, "FI"), (firmName, "FN"), (lastBalance, "IF"),
                     (lastMargin, "CM"), (lastFloat, "CF"), (todayMargin, "RM"), (orderFrozenFunds, "OR_F"),
                     (otherFrozenFunds, "OT_F"), (useFunds, "UF"), (todayFee, "FEE"), (todayTransferProfit, "PL"),
                     (right, "EQT"), (moneyInOut, "IOF"), (getOrderProfit, "HPF"), (otherChange, "OC"),
                     (pledgeFunds, "PGF"), (todayFloat, "RF"))
};

class QV_TimebargainFirmInfoResponseVO : public ResponseVO {
 public:
  VELK_RECORD(QV_TimebargainFirmInfoResponseVO, (velk::Nested<Timebargain_FirmInfoResponseResultVO>, result, "RESULT"))
};

class QV_TimebargainFirmInfoRequsetVO : public RequestVO {
 public:
  VELK_RECORD(QV_TimebargainFirmInfoRequsetVO, (userID, "U"), (sessionID, "S_I"))
  VELK_REQUEST("firm_info", QV_TimebargainFirmInfoResponseVO)
};

// ---- "holding_query" ---------------------------------------------------------

class Timebargain_HoldingQueryRepRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Timebargain_HoldingQueryRepRecVO, (commodityID, "CO_I"), (buyHolding, "BU_H"), (sellHolding, "SE_H"),
              (canBuyGoods, "B_V_H"), (canSellGoods, "S_V_H"), (buyEvenPrice, "BU_A"), (sellEvenPrice, "SE_A"),
              (overTopQuantity, "GO_Q"), (floatProfit, "FL_P"), (margin, "MAR"), (newerPriceProfit, "NP_PF"))
};

class Timebargain_HoldingQueryRepResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Timebargain_HoldingQueryRepResultListVO, (velk::List<Timebargain_HoldingQueryRepRecVO>, recs, "REC"))
};

class Timebargain_HoldingQueryRepResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Timebargain_HoldingQueryRepResultVO, (totalRecord, "TTLREC"))
};

class QV_TimebargainHoldingQueryResponseVO : public ResponseVO {
 public:
  VELK_RECORD(QV_TimebargainHoldingQueryResponseVO,
              (velk::Nested<Timebargain_HoldingQueryRepResultVO>, result, "RESULT"),
              (velk::Nested<Timebargain_HoldingQueryRepResultListVO>, resultList, "RESULTLIST"))
};

// `C_I` empty asks for every commodity.
class QV_TimebargainHoldingQueryRequsetVO : public RequestVO {
 public:
  VELK_RECORD(QV_TimebargainHoldingQueryRequsetVO, (userID, "U"), (commodityID, "C_I"), (sessionID, "S_I"))
  VELK_REQUEST("holding_query", QV_TimebargainHoldingQueryResponseVO)
};
