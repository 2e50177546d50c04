#pragma once

#include "QV_TradeKit/TradeKit_AccountRecords.h"

// Requests of the quote trading servlet about the trader's account: the
// firm's funds ("firm_info") and the holdings per commodity and side
// ("holding_query"). Fields left unset are written as empty elements.

// ---- "firm_info" -------------------------------------------------------------

class Quote_FirmInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_FirmInfo, (firmID, "FI"), (firmName, "FN"), (initFund, "IF"), (yesterdayBail, "CM"),
              (yesterdayFL, "CF"), (clearDelay, "CD"), (currentBail, "RM"), (currentFL, "RF"),
              (orderFrozenFund, "OR_F"), (orderFrozenMargin, "OR_F_M"), (orderFrozenFee, "OR_F_F"),
              (otherFrozenFund, "OT_F"), (realFund, "UF"), (fee, "FEE"), (transferPL, "PL"),
              (currentRight, "EQT"), (inOutFund, "IOF"), (holdingPL, "HPF"), (yesterdaySettlementMargin, "C_S_M"),
              (settlementMargin, "S_M"), (settlementFund, "S_F"), (usingFund, "ZT_IOF"), (fundRisk, "FUNDS_RISK"),
              (otherChange, "OC"), (status, "STA"), (cStatus, "C_STA"))
};

class Quote_FirmInfoResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_FirmInfoResultList, (velk::List<Quote_FirmInfo>, firmInfoArray, "REC"))
};

class Quote_FirmInfoResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Quote_FirmInfoResponseResultVO)
};

using Quote_FirmInfoResponseVO = TradeKit_ListResponseVO<Quote_FirmInfoResponseResultVO, Quote_FirmInfoResultList>;

class Quote_FirmInfoRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quote_FirmInfoRequestVO, (userID, "USER_ID"), (sessionID, "SESSION_ID"), (agencyNo, "A_N"),
              (agencyPhonePassword, "P_P"))
  VELK_REQUEST("firm_info", Quote_FirmInfoResponseVO)
};

// ---- "holding_query" ---------------------------------------------------------

class Quote_HoldingInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_HoldingInfo, (commodityID, "CO_I"), (floatingLP, "FL_P"), (bail, "MAR"), (buySell, "TY"),
              (quantity, "QTY"), (openAveragePrice, "O_A"), (averagePrice, "A_H"), (freezeQty, "F_QTY"),
              (comm, "COMM"))
};

class Quote_HoldingInfoResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_HoldingInfoResultList, (velk::List<Quote_HoldingInfo>, holdingArray, "REC"))
};

class Quote_HoldingResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Quote_HoldingResponseResultVO, (totolRecord, "TTLREC"))
};

using Quote_HoldingQueryResponseVO = TradeKit_ListResponseVO<Quote_HoldingResponseResultVO, Quote_HoldingInfoResultList>;

class Quote_HoldingQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quote_HoldingQueryRequestVO, (userID, "USER_ID"), (commodityID, "COMMODITY_ID"),
              (sessionID, "SESSION_ID"), (startNum, "STARTNUM"), (reccnt, "RECCNT"), (sortfld, "SORTFLD"),
              (isdesc, "ISDESC"), (agencyNo, "A_N"), (agencyPhonePassword, "P_P"))
  VELK_REQUEST("holding_query", Quote_HoldingQueryResponseVO)
};
