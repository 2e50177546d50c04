#pragma once

#include "QV_TradeKit/TradeKit_AccountRecords.h"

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

using QV_TurnDateFirmInfoResponseVO = TradeKit_ResultResponseVO<QV_TurnDateFirmInfoResponseResultVO>;
using QV_TurnDateFirmInfoRequsetVO = TradeKit_TraderRequestVO<"firm_info", QV_TurnDateFirmInfoResponseVO>;

// ---- "holding_query" ---------------------------------------------------------

class QV_TurnDateHoldingQueryRepRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(QV_TurnDateHoldingQueryRepRecVO, (commodityID, "CO_I"), (buyHolding, "BU_H"), (sellHolding, "SE_H"),
              (canBuyGoods, "B_V_H"), (canSellGoods, "S_V_H"), (buyEvenPrice, "BU_A"), (sellEvenPrice, "SE_A"),
              (overTopQuantity, "GO_Q"), (floatProfit, "FL_P"), (margin, "MAR"), (newerPriceProfit, "NP_PF"),
              (historyOrToday, "H_T"))
};

using QV_TurnDateHoldingQueryRepResultListVO = TradeKit_HoldingRowsVO<QV_TurnDateHoldingQueryRepRecVO>;
using QV_TurnDateHoldingQueryRepResultVO = TradeKit_HoldingResultVO;
using QV_TurnDateHoldingQueryResponseVO =
    TradeKit_ListResponseVO<QV_TurnDateHoldingQueryRepResultVO, QV_TurnDateHoldingQueryRepResultListVO>;
using QV_TurnDateHoldingQueryRequsetVO = TradeKit_HoldingQueryRequestVO<QV_TurnDateHoldingQueryResponseVO>;
