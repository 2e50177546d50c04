#pragma once

#include "QV_TradeKit/TradeKit_AccountRecords.h"

// Requests of the issue trading servlet about the trader's account: the
// firm's funds ("firm_info"), the holdings per commodity ("holding_query")
// and the address of the delivery web page ("get_delivery_type"). In every
// request `U` is the trader ID and `S_I` the trading session ID as decimal text.

// ---- "firm_info" -------------------------------------------------------------

class Issue_FirmInfoResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_FirmInfoResponseResultVO, (firmID, "FI"), (firmName, "FN"), (tradeCategory, "TP"),
                     (initFund, "IF"), (inFund, "IN_F"), (outFund, "OU_F"), (sellHK, "HK_S"), (buyHK, "HK_B"),
                     (issueCharge, "IC"), (unbindCharge, "UC"), (issueServiceFees, "IS"), (sgFrozen, "SG_F"),
                     (orderFrozenFund, "OR_F"), (otherFrozenFund, "OT_F"), (currentFee, "FEE"),
                     (billRegisterFees, "BC_R"), (billUnRegisterFees, "BC_U"), (billChangeFees, "BC_C"),
                     (billPeisongFees, "BC_D"), (otherFees, "SAF"), (otherChange, "OC"), (mv, "MV"),
                     (realFund, "UF"), (dQuantity, "DQ"), (jysqy, "JYSQY"))
};

using Issue_FirmInfoResponseVO = TradeKit_ResultResponseVO<Issue_FirmInfoResponseResultVO>;
using Issue_FirmInfoRequestVO = TradeKit_TraderRequestVO<"firm_info", Issue_FirmInfoResponseVO>;

// ---- "holding_query" ---------------------------------------------------------

class Issue_HoldingInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_HoldingInfo, (commodityID, "CO_I"), (sellHolding, "SE_H"), (sellVHolding, "S_V_H"),
              (buyAverage, "BU_A"), (Bail, "MAR"), (newPriceLP, "NP_PF"), (mv, "MV"))
};

class Issue_HoldingInfoResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_HoldingInfoResultList, (velk::List<Issue_HoldingInfo>, holdingArray, "REC"))
};

class Issue_HoldingResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_HoldingResponseResultVO, (totolRecord, "TTLREC"))
};

using Issue_HoldingQueryResponseVO = TradeKit_ListResponseVO<Issue_HoldingResponseResultVO, Issue_HoldingInfoResultList>;

// `COMMODITY_ID` empty asks for every commodity.
class Issue_HoldingQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_HoldingQueryRequestVO, (userID, "U"), (commodityID, "COMMODITY_ID"), (sessionID, "S_I"))
  VELK_REQUEST("holding_query", Issue_HoldingQueryResponseVO)
};

// ---- "get_delivery_type" -----------------------------------------------------

class Issue_DeliveryTypeResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_DeliveryTypeResponseResultVO, (url, "URL"))
};

using Issue_DeliveryTypeResponseVO = TradeKit_ResultResponseVO<Issue_DeliveryTypeResponseResultVO>;
using Issue_DeliveryTypeRequestVO = TradeKit_TraderRequestVO<"get_delivery_type", Issue_DeliveryTypeResponseVO>;
