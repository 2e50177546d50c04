#pragma once

#include "QV_TradeKit/TradeKit_AccountRecords.h"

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

using QV_TimebargainFirmInfoResponseVO = TradeKit_ResultResponseVO<Timebargain_FirmInfoResponseResultVO>;
using QV_TimebargainFirmInfoRequsetVO = TradeKit_TraderRequestVO<"firm_info", QV_TimebargainFirmInfoResponseVO>;

// ---- "holding_query" ---------------------------------------------------------

class Timebargain_HoldingQueryRepRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Timebargain_HoldingQueryRepRecVO, (commodityID, "CO_I"), (buyHolding, "BU_H"), (sellHolding, "SE_H"),
              (canBuyGoods, "B_V_H"), (canSellGoods, "S_V_H"), (buyEvenPrice, "BU_A"), (sellEvenPrice, "SE_A"),
              (overTopQuantity, "GO_Q"), (floatProfit, "FL_P"), (margin, "MAR"), (newerPriceProfit, "NP_PF"))
};

using Timebargain_HoldingQueryRepResultListVO = TradeKit_HoldingRowsVO<Timebargain_HoldingQueryRepRecVO>;
using Timebargain_HoldingQueryRepResultVO = TradeKit_HoldingResultVO;
using QV_TimebargainHoldingQueryResponseVO =
    TradeKit_ListResponseVO<Timebargain_HoldingQueryRepResultVO, Timebargain_HoldingQueryRepResultListVO>;
using QV_TimebargainHoldingQueryRequsetVO = TradeKit_HoldingQueryRequestVO<QV_TimebargainHoldingQueryResponseVO>;
