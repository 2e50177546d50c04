#pragma once

#include <string>
#include <utility>
#include <vector>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "QV_FrameWork/Records/AccountSecurityRecords.h"  // Framework_BindingOtherAccountResponseResultVO

// Reports of the user's trading accounts to the central web service, built
// and sent by the trade account manager: "tjdzhbdxx" submits the traders bound
// to the user, "jyydlfh" reports a trader's logon to a market's trading server.

// ---- "tjdzhbdxx" ------------------------------------------------------------

class TradeManager_SubmitBindingTraderInfoResponseVO : public ResponseVO {
 public:
  VELK_RECORD(TradeManager_SubmitBindingTraderInfoResponseVO,
              (velk::Nested<Framework_BindingOtherAccountResponseResultVO>, result, "RESULT"))

  // The submission was taken: RETCODE present and 0 or more. A reply without
  // RETCODE confirms nothing, so it is a protocol error, never a success.
  bool isAccepted() const;
};

class TradeManager_SubmitBindingTraderInfoRequsetVO : public RequestVO {
 public:
  VELK_RECORD(TradeManager_SubmitBindingTraderInfoRequsetVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"),
              (bindingInfo, "BDXX"))
  VELK_REQUEST("tjdzhbdxx", TradeManager_SubmitBindingTraderInfoResponseVO)

  // The BDXX text of bound traders given as (market ID, trader ID): each
  // written as "market,trader;", concatenated; empty for none.
  static std::string bindingInfoOf(const std::vector<std::pair<std::string, std::string>>& traders);
};

// ---- "jyydlfh" --------------------------------------------------------------

class FrameWork_JyydlfhResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(FrameWork_JyydlfhResponseResultVO)
};

class TradeManager_JyydlfhResponseVO : public ResponseVO {
 public:
  VELK_RECORD(TradeManager_JyydlfhResponseVO, (velk::Nested<FrameWork_JyydlfhResponseResultVO>, result, "RESULT"))

  // The report was taken: RETCODE present and 0 or more. A reply without
  // RETCODE acknowledges nothing, so the sender reports again.
  bool isAccepted() const;
};

class TradeManager_JyydlfhRequestVO : public RequestVO {
 public:
  VELK_RECORD(TradeManager_JyydlfhRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"), (memberID, "HYBH"),
              (b_memberID, "JJHYDM"), (marketID, "SCBH"), (tradingAccount, "JYZH"))
  VELK_REQUEST("jyydlfh", TradeManager_JyydlfhResponseVO)

  // The JJHYDM text for a trader's broker member: the member ID, or "null"
  // when the trader has none (absent or empty).
  static std::string brokerMemberText(const velk::Text& brokerMemberID);
};
