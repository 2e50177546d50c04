#pragma once

#include "QV_TradeKit/TradeKit_AccountRecords.h"

// Requests of the turn-date trading servlet about the trader's account:
// the firm's funds ("firm_info") and the holdings per commodity and age
// ("holding_query"). `U` is the trader ID, `S_I` the trading session ID.

// ---- "firm_info": the funds, with the turn fees (SWAPFEE) and the turn
// safety ratio (QZS, a percentage) ----

class QV_TurnDateFirmInfoResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(QV_TurnDateFirmInfoResponseResultVO, TRADEKIT_ORDERBOOK_FIRM_FIELDS, (turndateFee, "SWAPFEE"),
                     (turnSafety, "QZS"), (todayFloat, "RF"))
};

using QV_TurnDateFirmInfoResponseVO = TradeKit_ResultResponseVO<QV_TurnDateFirmInfoResponseResultVO>;
using QV_TurnDateFirmInfoRequsetVO = TradeKit_TraderRequestVO<"firm_info", QV_TurnDateFirmInfoResponseVO>;

// ---- "holding_query": one row per commodity and age (`H_T` "1" opened
// today, "2" on an earlier day) ----

class QV_TurnDateHoldingQueryRepRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(QV_TurnDateHoldingQueryRepRecVO, TRADEKIT_ORDERBOOK_HOLDING_FIELDS, (historyOrToday, "H_T"))
};

using QV_TurnDateHoldingQueryRepResultListVO = TradeKit_HoldingRowsVO<QV_TurnDateHoldingQueryRepRecVO>;
using QV_TurnDateHoldingQueryRepResultVO = TradeKit_HoldingResultVO;
using QV_TurnDateHoldingQueryResponseVO =
    TradeKit_ListResponseVO<QV_TurnDateHoldingQueryRepResultVO, QV_TurnDateHoldingQueryRepResultListVO>;
using QV_TurnDateHoldingQueryRequsetVO = TradeKit_HoldingQueryRequestVO<QV_TurnDateHoldingQueryResponseVO>;
