#pragma once

#include "QV_TradeKit/TradeKit_AccountRecords.h"

// Requests of the time-bargain trading servlet about the trader's account:
// the firm's funds ("firm_info") and the holdings per commodity
// ("holding_query"). `U` is the trader ID, `S_I` the trading session ID.

// ---- "firm_info" -------------------------------------------------------------

class Timebargain_FirmInfoResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Timebargain_FirmInfoResponseResultVO, TRADEKIT_ORDERBOOK_FIRM_FIELDS, (todayFloat, "RF"))
};

using QV_TimebargainFirmInfoResponseVO = TradeKit_ResultResponseVO<Timebargain_FirmInfoResponseResultVO>;
using QV_TimebargainFirmInfoRequsetVO = TradeKit_TraderRequestVO<"firm_info", QV_TimebargainFirmInfoResponseVO>;

// ---- "holding_query" ---------------------------------------------------------

class Timebargain_HoldingQueryRepRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Timebargain_HoldingQueryRepRecVO, TRADEKIT_ORDERBOOK_HOLDING_FIELDS)
};

using Timebargain_HoldingQueryRepResultListVO = TradeKit_HoldingRowsVO<Timebargain_HoldingQueryRepRecVO>;
using Timebargain_HoldingQueryRepResultVO = TradeKit_HoldingResultVO;
using QV_TimebargainHoldingQueryResponseVO =
    TradeKit_ListResponseVO<Timebargain_HoldingQueryRepResultVO, Timebargain_HoldingQueryRepResultListVO>;
using QV_TimebargainHoldingQueryRequsetVO = TradeKit_HoldingQueryRequestVO<QV_TimebargainHoldingQueryResponseVO>;
