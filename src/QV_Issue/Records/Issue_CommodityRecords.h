#pragma once

#include <cstdint>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/State/TradeKit_CommodityList.h"
#include "QV_TradeKit/TradeKit_AccountRecords.h"

// The issue trading servlet's commodity requests: the trading parameters of
// every commodity or of one ("query_commodity"), which the module keeps as
// its commodity list, and one commodity's quotation with its order book
// ("commodity_data_query"). `U` is the trader ID, `S_I` the trading session
// ID as decimal text.

// ---- "query_commodity" -------------------------------------------------------

// One commodity; the module's commodity list and dictionary (by
// `commodityID`), and the day's commodity buffer file.
class Issue_CommodityQueryInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_CommodityQueryInfo, (commodityID, "CO_I"), (commodityName, "CO_N"),
              (deliveryDate, "L_SET_velk_alias"), (STA), (CT_S), (SPREAD), (SP_U), (SP_D), (PR_C), (FE_A), (TE_T),
              (SCE), (SFE_A), (BRF), (BURF), (QTY), (O_QTY), (IFR))
  // 0 in force, 1 historic or delivered, 2 suspended.
  std::int16_t status() const { return TradeKit_int16Of(STA); }
  double ctrtSize() const { return TradeKit_doubleOf(CT_S); }
  // The price step: an order price is a whole number of steps.
  double spread() const { return TradeKit_doubleOf(SPREAD); }
  // Upper and lower price limits of orders.
  double spreadUp() const { return TradeKit_doubleOf(SP_U); }
  double spreadDown() const { return TradeKit_doubleOf(SP_D); }
  // The previous settlement price.
  double prevClear() const { return TradeKit_doubleOf(PR_C); }
  // Trading fees: 1 by percentage, 2 by quantity.
  std::int16_t commType() const { return TradeKit_int16Of(FE_A); }
  double bOpenComm() const { return TradeKit_doubleOf(TE_T); }
  double sellChangeBail() const { return TradeKit_doubleOf(SCE); }
  // Bill fees: 1 by percentage, 2 by amount.
  std::int16_t deliveryCommType() const { return TradeKit_int16Of(SFE_A); }
  double billRegisterFees() const { return TradeKit_doubleOf(BRF); }
  double billUnRegisterFees() const { return TradeKit_doubleOf(BURF); }
  std::int64_t quantity() const { return TradeKit_int64Of(QTY); }
  std::int64_t oQuantity() const { return TradeKit_int64Of(O_QTY); }
  double issueServiceFees() const { return TradeKit_doubleOf(IFR); }
};

class Issue_CommodityQueryInfoResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_CommodityQueryInfoResultList, (velk::List<Issue_CommodityQueryInfo>, commodityQueryArray, "REC"))
};

class Issue_CommodityQueryResponseResultVO : public velk::VelkRecord {
 public:
  TRADEKIT_LIST_RESULT_RECORD(Issue_CommodityQueryResponseResultVO)
};
using Issue_CommodityQueryResponseVO =
    TradeKit_ListResponseVO<Issue_CommodityQueryResponseResultVO, Issue_CommodityQueryInfoResultList>;

// `COMMODITY_ID` unset (an empty element) asks for every commodity.
class Issue_CommodityQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_CommodityQueryRequestVO, (userID, "U"), (commodityID, "COMMODITY_ID"), (sessionID, "S_I"))
  VELK_REQUEST("query_commodity", Issue_CommodityQueryResponseVO)
};

// ---- "commodity_data_query" --------------------------------------------------

// One level of the order book; the first row is the best.
class Issue_BSLInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_BSLInfo, (BQ), (BP), (SQ), (SP))
  double buyQuantity() const { return TradeKit_doubleOf(BQ); }
  double buyPrice() const { return TradeKit_doubleOf(BP); }
  double sellQuantity() const { return TradeKit_doubleOf(SQ); }
  double sellPrice() const { return TradeKit_doubleOf(SP); }
};

class Issue_BSLInfoList : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_BSLInfoList, (velk::List<Issue_BSLInfo>, bslInfoArray, "BS"))
};

class Issue_CommodityDataInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_CommodityDataInfo, (commodityID, "CO_I"), (commodityName, "CO_N"), (HIGH), (LOW), (LAST), (CHA),
              (velk::Nested<Issue_BSLInfoList>, bslInfoList, "BSL"))
  double high() const { return TradeKit_doubleOf(HIGH); }
  double low() const { return TradeKit_doubleOf(LOW); }
  double last() const { return TradeKit_doubleOf(LAST); }
  double change() const { return TradeKit_doubleOf(CHA); }
};

class Issue_CommodityDataInfoResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_CommodityDataInfoResultList, (velk::List<Issue_CommodityDataInfo>, commodityDataArray, "REC"))
};

class Issue_CommodityDataResponseResultVO : public velk::VelkRecord {
 public:
  TRADEKIT_LIST_RESULT_RECORD(Issue_CommodityDataResponseResultVO)
};
using Issue_CommodityDataQueryResponseVO =
    TradeKit_ListResponseVO<Issue_CommodityDataResponseResultVO, Issue_CommodityDataInfoResultList>;

class Issue_CommodityDataQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_CommodityDataQueryRequestVO, (userID, "U"), (commodityID, "COMMODITY_ID"), (sessionID, "S_I"))
  VELK_REQUEST("commodity_data_query", Issue_CommodityDataQueryResponseVO)
};

// The market's commodities as the module holds them: the list in the
// server's order and an index by commodity ID (a later row of one ID wins).
using Issue_Commodities = TradeKit_CommodityList<Issue_CommodityQueryInfo, TradeKit_RepeatedID::LaterWins>;
