#pragma once

#include <cstdint>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/TradeKit_AccountRecords.h"

// Requests of the quote trading servlet about the trader's account: the
// agency logon ("agency_logon", defined, never sent), the firm's funds
// ("firm_info"), the firm's holding summary ("firm_holdsum", defined, never
// sent) and the counterparty member ("other_firm_query").
//
// Conventions of every quote request: `USER_ID` the trader ID, `SESSION_ID`
// the trading session ID as decimal text, `A_N` and `P_P` (agency number and
// phone password) always empty. Fields go on the wire in the order declared,
// an unset one as an empty element. Rows keep the received texts; typed
// getters read them at each call (a missing element reads as 0).

// ---- "agency_logon" ----------------------------------------------------------

class Quote_AgencyLogonResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Quote_AgencyLogonResultVO)
};
using Quote_AgencyLogonResponseVO = TradeKit_ResultResponseVO<Quote_AgencyLogonResultVO>;

class Quote_AgencyLogonRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quote_AgencyLogonRequestVO, (userID, "USER_ID"), (sessionID, "SESSION_ID"), (agencyNo, "A_N"),
              (agencyPhonePassword, "P_P"))
  VELK_REQUEST("agency_logon", Quote_AgencyLogonResponseVO)
};

// ---- "firm_info" -------------------------------------------------------------

// The trader's account (firm) funds.
class Quote_FirmInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_FirmInfo, (firmID, "FI"), (firmName, "FN"), (IF), (CM), (CF), (CD), (RM), (RF), (OR_F), (OR_F_M),
              (OR_F_F), (OT_F), (UF), (FEE), (PL), (EQT), (IOF), (HPF), (C_S_M), (S_M), (S_F), (ZT_IOF),
              (FUNDS_RISK), (OC), (STA), (cStatus, "C_STA"))
  double initFund() const { return TradeKit_doubleOf(IF); }
  double yesterdayBail() const { return TradeKit_doubleOf(CM); }
  double yesterdayFL() const { return TradeKit_doubleOf(CF); }
  double clearDelay() const { return TradeKit_doubleOf(CD); }
  double currentBail() const { return TradeKit_doubleOf(RM); }
  double currentFL() const { return TradeKit_doubleOf(RF); }
  double orderFrozenFund() const { return TradeKit_doubleOf(OR_F); }
  double orderFrozenMargin() const { return TradeKit_doubleOf(OR_F_M); }
  double orderFrozenFee() const { return TradeKit_doubleOf(OR_F_F); }
  double otherFrozenFund() const { return TradeKit_doubleOf(OT_F); }
  // Usable funds.
  double realFund() const { return TradeKit_doubleOf(UF); }
  double fee() const { return TradeKit_doubleOf(FEE); }
  // Profit and loss of closed positions.
  double transferPL() const { return TradeKit_doubleOf(PL); }
  // Current equity.
  double currentRight() const { return TradeKit_doubleOf(EQT); }
  double inOutFund() const { return TradeKit_doubleOf(IOF); }
  // Profit and loss of open positions.
  double holdingPL() const { return TradeKit_doubleOf(HPF); }
  double yesterdaySettlementMargin() const { return TradeKit_doubleOf(C_S_M); }
  double settlementMargin() const { return TradeKit_doubleOf(S_M); }
  double settlementFund() const { return TradeKit_doubleOf(S_F); }
  double usingFund() const { return TradeKit_doubleOf(ZT_IOF); }
  double fundRisk() const { return TradeKit_doubleOf(FUNDS_RISK); }
  double otherChange() const { return TradeKit_doubleOf(OC); }
  std::int16_t status() const { return TradeKit_int16Of(STA); }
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

// ---- "firm_holdsum" ----------------------------------------------------------

class Quote_FirmHoldSumInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_FirmHoldSumInfo, (commodityID, "CO_I"), (maxHold, "M_H"), (memberNetPosition, "F_H"),
              (customerNetPosition, "C_H"), (tradeNetPosition, "H_F_H"), (holdNetDeficit, "F_F"),
              (customerNetDeficit, "C_F"), (tradeNetDeficit, "H_F"))
};

class Quote_FirmHoldSumResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_FirmHoldSumResultList, (velk::List<Quote_FirmHoldSumInfo>, firmHoldSumArray, "REC"))
};

class Quote_FirmHoldSumResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Quote_FirmHoldSumResultVO)
};

using Quote_FirmHoldSumResponseVO = TradeKit_ListResponseVO<Quote_FirmHoldSumResultVO, Quote_FirmHoldSumResultList>;

class Quote_FirmHoldSumRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quote_FirmHoldSumRequestVO, (userID, "USER_ID"), (sessionID, "SESSION_ID"))
  VELK_REQUEST("firm_holdsum", Quote_FirmHoldSumResponseVO)
};

// ---- "other_firm_query" ------------------------------------------------------

// The counterparty member: `eMemberID` is the OTHER_ID of every order.
class Quote_OtherFirmQueryInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_OtherFirmQueryInfo, (eMemberID, "E_M_ID"), (eMemberName, "E_M_N"))
};

class Quote_OtherFirmQueryResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_OtherFirmQueryResultList, (velk::List<Quote_OtherFirmQueryInfo>, otherFirmQueryArray, "REC"))
};

class Quote_OtherFirmQueryResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Quote_OtherFirmQueryResultVO)
};

using Quote_OtherFirmQueryResponseVO =
    TradeKit_ListResponseVO<Quote_OtherFirmQueryResultVO, Quote_OtherFirmQueryResultList>;

// `IS_D` "1" from every sender.
class Quote_OtherFirmQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quote_OtherFirmQueryRequestVO, (userID, "USER_ID"), (isAll, "IS_D"), (sessionID, "SESSION_ID"))
  VELK_REQUEST("other_firm_query", Quote_OtherFirmQueryResponseVO)
};
