#pragma once

#include <cstdint>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/TradeKit_AccountRecords.h"

// Requests of the issue trading servlet about the trader's account: the
// firm's funds ("firm_info"), the holdings per commodity ("holding_query")
// and their details ("holding_details_query"), and the address of the
// delivery web page ("get_delivery_type"). In every request `U` is the trader
// ID and `S_I` the trading session ID as decimal text.

// ---- "firm_info" -------------------------------------------------------------

class Issue_FirmInfoResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_FirmInfoResponseResultVO, (firmID, "FI"), (firmName, "FN"), (TP), (IF), (IN_F), (OU_F),
                     (HK_S), (HK_B), (IC), (UC), (IS), (SG_F), (OR_F), (OT_F), (FEE), (BC_R), (BC_U), (BC_C), (BC_D),
                     (SAF), (OC), (MV), (UF), (DQ), (JYSQY))
  // -1 common, 0 broker, 1 chengxiao, 2 issue firm.
  std::int16_t tradeCategory() const { return TradeKit_int16Of(TP); }
  double initFund() const { return TradeKit_doubleOf(IF); }
  double inFund() const { return TradeKit_doubleOf(IN_F); }
  double outFund() const { return TradeKit_doubleOf(OU_F); }
  double sellHK() const { return TradeKit_doubleOf(HK_S); }
  double buyHK() const { return TradeKit_doubleOf(HK_B); }
  double issueCharge() const { return TradeKit_doubleOf(IC); }
  double unbindCharge() const { return TradeKit_doubleOf(UC); }
  double issueServiceFees() const { return TradeKit_doubleOf(IS); }
  double sgFrozen() const { return TradeKit_doubleOf(SG_F); }
  double orderFrozenFund() const { return TradeKit_doubleOf(OR_F); }
  double otherFrozenFund() const { return TradeKit_doubleOf(OT_F); }
  double currentFee() const { return TradeKit_doubleOf(FEE); }
  double billRegisterFees() const { return TradeKit_doubleOf(BC_R); }
  double billUnRegisterFees() const { return TradeKit_doubleOf(BC_U); }
  double billChangeFees() const { return TradeKit_doubleOf(BC_C); }
  double billPeisongFees() const { return TradeKit_doubleOf(BC_D); }
  double otherFees() const { return TradeKit_doubleOf(SAF); }
  double otherChange() const { return TradeKit_doubleOf(OC); }
  double mv() const { return TradeKit_doubleOf(MV); }
  // The trader's real funds and equity, as the funds summary takes them.
  double realFund() const { return TradeKit_doubleOf(UF); }
  double dQuantity() const { return TradeKit_doubleOf(DQ); }
  double jysqy() const { return TradeKit_doubleOf(JYSQY); }
};

using Issue_FirmInfoResponseVO = TradeKit_ResultResponseVO<Issue_FirmInfoResponseResultVO>;
using Issue_FirmInfoRequestVO = TradeKit_TraderRequestVO<"firm_info", Issue_FirmInfoResponseVO>;

// ---- "holding_query" ---------------------------------------------------------

class Issue_HoldingInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_HoldingInfo, (commodityID, "CO_I"), (SE_H), (S_V_H), (BU_A), (MAR), (NP_PF), (MV))
  // The quantity the holding list shows.
  std::int32_t sellHolding() const { return TradeKit_int32Of(SE_H); }
  // The quantity that can be sold.
  std::int32_t sellVHolding() const { return TradeKit_int32Of(S_V_H); }
  double buyAverage() const { return TradeKit_doubleOf(BU_A); }
  // Funds held by the holding.
  double Bail() const { return TradeKit_doubleOf(MAR); }
  // Floating profit or loss at the latest price.
  double newPriceLP() const { return TradeKit_doubleOf(NP_PF); }
  double mv() const { return TradeKit_doubleOf(MV); }
};

class Issue_HoldingInfoResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_HoldingInfoResultList, (velk::List<Issue_HoldingInfo>, holdingArray, "REC"))
};

class Issue_HoldingResponseResultVO : public velk::VelkRecord {
 public:
  TRADEKIT_LIST_RESULT_RECORD(Issue_HoldingResponseResultVO)
};

using Issue_HoldingQueryResponseVO = TradeKit_ListResponseVO<Issue_HoldingResponseResultVO, Issue_HoldingInfoResultList>;

// `COMMODITY_ID` empty asks for every commodity.
class Issue_HoldingQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_HoldingQueryRequestVO, (userID, "U"), (commodityID, "COMMODITY_ID"), (sessionID, "S_I"))
  VELK_REQUEST("holding_query", Issue_HoldingQueryResponseVO)
};

// ---- "holding_details_query" -------------------------------------------------

class Issue_HoldingDetailsInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_HoldingDetailsInfo, (commodityID, "CO_I"), (SE_H), (BU_A), (MAR))
  std::int32_t sellHolding() const { return TradeKit_int32Of(SE_H); }
  double buyAverage() const { return TradeKit_doubleOf(BU_A); }
  double Bail() const { return TradeKit_doubleOf(MAR); }
};

class Issue_HoldingDetailsInfoResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_HoldingDetailsInfoResultList, (velk::List<Issue_HoldingDetailsInfo>, holdingDetailsArray, "REC"))
};

class Issue_HoldingDetailsResponseResultVO : public velk::VelkRecord {
 public:
  TRADEKIT_LIST_RESULT_RECORD(Issue_HoldingDetailsResponseResultVO)
};

using Issue_HoldingDetailsQueryResponseVO =
    TradeKit_ListResponseVO<Issue_HoldingDetailsResponseResultVO, Issue_HoldingDetailsInfoResultList>;

// `COMMODITY_ID` empty (the "all" option) asks for every commodity.
class Issue_HoldingDetailsQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_HoldingDetailsQueryRequestVO, (userID, "U"), (commodityID, "COMMODITY_ID"), (sessionID, "S_I"))
  VELK_REQUEST("holding_details_query", Issue_HoldingDetailsQueryResponseVO)
};

// ---- "get_delivery_type" -----------------------------------------------------

class Issue_DeliveryTypeResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_DeliveryTypeResponseResultVO, (url, "URL"))
};

using Issue_DeliveryTypeResponseVO = TradeKit_ResultResponseVO<Issue_DeliveryTypeResponseResultVO>;
using Issue_DeliveryTypeRequestVO = TradeKit_TraderRequestVO<"get_delivery_type", Issue_DeliveryTypeResponseVO>;
