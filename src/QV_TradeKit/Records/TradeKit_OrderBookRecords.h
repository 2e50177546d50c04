#pragma once

#include <cstdint>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/TradeKit_AccountRecords.h"

// The records that the order-book trading servlets (time-bargain, turn-date)
// have in common: request shapes, result records, and the rows both answer
// alike. Each module names its requests and replies with these
// (Timebargain_Records.h); rows that differ between the two stay in the
// module. Every field is text on the wire; `U` is the trader ID, `S_I` the
// trading session ID as decimal text; an unset field goes out as an empty
// element, in the order declared.

// ---- request shapes ----

// TradeKit_CommodityRequestVO (TradeKit_AccountRecords.h): `U`, `C_I`, `S_I`.

// `U`, `S_I`, `UT`: a list's rows changed since the update time `UT` ("%lld").
template <TradeKit_RequestName Name, class Reply>
class TradeKit_UpdateTimeRequestVO : public RequestVO {
 public:
  VELK_RECORD(TradeKit_UpdateTimeRequestVO, (userID, "U"), (sessionID, "S_I"), (updateTime, "UT"))
  VELK_REQUEST(Name.value, Reply)
};

// `U`, `O_N`, `S_I`: withdraws the order or declaration numbered `O_N`.
template <TradeKit_RequestName Name, class Reply>
class TradeKit_OrderNumberRequestVO : public RequestVO {
 public:
  VELK_RECORD(TradeKit_OrderNumberRequestVO, (userID, "U"), (orderNumber, "O_N"), (sessionID, "S_I"))
  VELK_REQUEST(Name.value, Reply)
};

// "conditionorder_cancle" (so named on the wire): withdraws a condition order.
template <class Reply>
class TradeKit_ConditionOrderCancelRequestVO : public RequestVO {
 public:
  VELK_RECORD(TradeKit_ConditionOrderCancelRequestVO, (userID, "U"), (orderNumber, "ORDER_NO"), (sessionID, "S_I"))
  VELK_REQUEST("conditionorder_cancle", Reply)
};

// "conditionorder": an order placed once the watched price (`CONTYPE` of
// `CONCOMMODITYID`) meets `CONOPERATOR` `CONPRICE`, until `CONEXPIRE`.
template <class Reply>
class TradeKit_ConditionOrderRequestVO : public RequestVO {
 public:
  VELK_RECORD(TradeKit_ConditionOrderRequestVO, (userID, "U"), (bsFlag, "BUY_SELL"), (commodityID, "C_I"),
              (price, "PRICE"), (quantity, "QTY"), (settleBasis, "SETTLE_BASIS"), (sessionID, "S_I"),
              (conditionCommodityID, "CONCOMMODITYID"), (conType, "CONTYPE"), (conOperator, "CONOPERATOR"),
              (conPrice, "CONPRICE"), (conExpire, "CONEXPIRE"))
  VELK_REQUEST("conditionorder", Reply)
};

// "order_submit": one order; `S_B` opens or closes, `C_M`, `T_F` and `L_P`
// say how a close picks its holdings; `SO` is always "0".
template <class Reply>
class TradeKit_OrderSubmitRequestVO : public RequestVO {
 public:
  VELK_RECORD(TradeKit_OrderSubmitRequestVO, (userID, "U"), (bsFlag, "B_S"), (commodityID, "C_I"),
              (orderPrice, "P"), (orderQuantitiy, "Q"), (orderType, "S_B"), (transferMethod, "C_M"),
              (timeFlag, "T_F"), (transferPrice, "L_P"), (sessionID, "S_I"), (specialOrder, "SO"))
  VELK_REQUEST("order_submit", Reply)
};

// "query_buy_or_sell_quantity": the quantity that may be ordered.
template <class Reply>
class TradeKit_QueryBuyOrSellQuantityRequestVO : public RequestVO {
 public:
  VELK_RECORD(TradeKit_QueryBuyOrSellQuantityRequestVO, (userID, "U"), (commodityID, "C_I"), (bsFlag, "B_S"),
              (orderType, "S_B"), (price, "PRICE"), (sessionID, "S_I"))
  VELK_REQUEST("query_buy_or_sell_quantity", Reply)
};

// "query_trade": up to `RECCNT` trades newer than `LAST_TRADE_ID` ("20"), or
// older ("-20").
template <class Reply>
class TradeKit_QueryTradeRequestVO : public RequestVO {
 public:
  VELK_RECORD(TradeKit_QueryTradeRequestVO, (userID, "U"), (lastTradeId, "LAST_TRADE_ID"),
              (recordCount, "RECCNT"), (sessionID, "S_I"))
  VELK_REQUEST("query_trade", Reply)
};

// "sys_time_query": `LAST_ID` the last broadcast received, `TD_CNT` the
// trade count known; `CU_LG` "1" when a session loads, "0" when polled.
template <class Reply>
class TradeKit_SysTimeQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(TradeKit_SysTimeQueryRequestVO, (userID, "U"), (lastID, "LAST_ID"), (tradeCount, "TD_CNT"),
              (sessionID, "S_I"), (currentLogin, "CU_LG"))
  VELK_REQUEST("sys_time_query", Reply)
};

// ---- result records ----

// RETCODE and MESSAGE only: the answer to an order, a cancellation or a declaration.
class TradeKit_PlainResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(TradeKit_PlainResultVO)
};

// "my_order_query": the number of rows and the newest update time.
class TradeKit_OrderQueryResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(TradeKit_OrderQueryResultVO, (totalRecord, "TTLREC"), (UT))
  std::int64_t updateTime() const { return TradeKit_int64Of(UT); }
};

// "delay_hq", "delayorder_query": the newest update time and the number of rows.
class TradeKit_UpdateTimeResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(TradeKit_UpdateTimeResultVO, (UT), (totalRecord, "TTLREC"))
  std::int64_t updateTime() const { return TradeKit_int64Of(UT); }
};

// "conditionorder_query".
class TradeKit_ConditionOrderQueryResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(TradeKit_ConditionOrderQueryResultVO, (UT), (totalRecord, "TTLREC"),
                     (totalQuantity, "TOTALQTY"))
  std::int64_t updateTime() const { return TradeKit_int64Of(UT); }
};

// "query_trade": `REW` 1 or more when the rows are newer than the request's
// LAST_TRADE_ID, else older.
class TradeKit_QueryTradeResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(TradeKit_QueryTradeResultVO, (totalRecord, "TTLREC"), (REW))
  std::int16_t recordForward() const { return TradeKit_int16Of(REW); }
};

// "query_buy_or_sell_quantity": the quantity that may be ordered.
class TradeKit_QuantityResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(TradeKit_QuantityResultVO, (QUANTITY))
  std::int64_t quantity() const { return TradeKit_int64Of(QUANTITY); }
};

// "delay_tradestatus_query": the commodity's declaration status ("0": type "1").
class TradeKit_DelayTradeStatusResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(TradeKit_DelayTradeStatusResultVO, (status, "STA"))
};

// ---- rows ----

// One commodity of "query_commodity" with its trading parameters; the
// module's commodity list, and the recently chosen commodities' file.
class TradeKit_CommodityQueryRepRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(TradeKit_CommodityQueryRepRecVO, (commodityID, "CO_I"), (commodityName, "CO_N"),
              (settleDate, "L_SET_velk_alias"), (commodityStatus, "STA"), (tradeUnit, "CT_S"),
              (spreadPrice, "SPREAD"), (spreadQuantity, "MQ"), (upLim, "SP_U"), (downLim, "SP_D"),
              (marginAlgorithm, "MA_A"), (buyMargin, "BMA"), (sellMargin, "SMA"), (buyAssure, "BAS"),
              (sellAssure, "SAS"), (lastPrice, "PR_C"), (tradeFeeAlgorithm, "FE_A"), (buyTradeFee, "TE_T"),
              (sellTradeFee, "STE_T"), (buyHistoryTradeFee, "BCHFE"), (sellHistoryTradeFee, "SCHFE"),
              (buyTodayTradeFee, "BCTFE"), (sellTodayTradeFee, "SCTFE"), (buyForceTradeFee, "BCFFE"),
              (sellForceTradeFee, "SCFFE"), (settleFeeAlgorithm, "SFE_A"), (settleBuyFee, "TM_SET"),
              (settleSellFee, "STM_SET"), (tradeMode, "B_T_M"), (settleWay, "INW"), (breedID, "B_I"))
};

// One level of a commodity's book, best first.
class TradeKit_CommodityDataQueryRepBsVO : public velk::VelkRecord {
 public:
  VELK_RECORD(TradeKit_CommodityDataQueryRepBsVO, (buyQuantity, "BQ"), (buyPrice, "BP"), (sellQuantity, "SQ"),
              (sellPrice, "SP"))
};

class TradeKit_CommodityDataQueryRepBslVO : public velk::VelkRecord {
 public:
  VELK_RECORD(TradeKit_CommodityDataQueryRepBslVO, (velk::List<TradeKit_CommodityDataQueryRepBsVO>, BSs, "BS"))
};

// One commodity's quotation of "commodity_data_query".
class TradeKit_CommodityDataQueryRepRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(TradeKit_CommodityDataQueryRepRecVO, (commodityID, "CO_I"), (commodityName, "CO_N"), (high, "HIGH"),
              (low, "LOW"), (last, "LAST"), (change, "CHA"),
              (velk::Nested<TradeKit_CommodityDataQueryRepBslVO>, bsl, "BSL"))
};

// One breed that the trader's firm trades directly.
class TradeKit_DirectFirmBreedQueryRepRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(TradeKit_DirectFirmBreedQueryRepRecVO, (breedID, "BRDID"))
};

// One order of "my_order_query"; the order cache keeps one per `orderNumber`.
class TradeKit_OrderQueryRepRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(TradeKit_OrderQueryRepRecVO, (orderNumber, "OR_N"), (orderTime, "TIME"), (orderStatus, "STA"),
              (bsFlag, "TYPE"), (orderType, "SE_F"), (traderID, "TR_I"), (commodityID, "CO_I"), (price, "PRI"),
              (quantity, "QTY"), (balance, "BAL"), (transferPrice, "L_P"), (withdrawTime, "WD_T"),
              (transferFlag, "C_F"))
  int compare(const TradeKit_OrderQueryRepRecVO& other) const {
    return TradeKit_compareNumbers(orderNumber, other.orderNumber);
  }
};

// One condition order of "conditionorder_query".
class TradeKit_ConditionOrderQueryRepRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(TradeKit_ConditionOrderQueryRepRecVO, (orderNumber, "OR_N"), (orderTime, "TIME"),
              (orderStatus, "STA"), (bsFlag, "TYPE"), (orderType, "SE_F"), (commodityID, "CO_I"), (price, "PRI"),
              (quantity, "QTY"), (emDate, "EMDATE"), (expireDate, "CONEXPIRE"), (conditionID, "CONCO_I"),
              (conditionPrice, "CONPRICE"), (conditionType, "CONTYPE"), (conditionOperator, "CONOPERATOR"))
  int compare(const TradeKit_ConditionOrderQueryRepRecVO& other) const {
    return TradeKit_compareNumbers(orderNumber, other.orderNumber);
  }
};

// One delivery declaration of "delayorder_query".
class TradeKit_DelayOrderQueryRepRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(TradeKit_DelayOrderQueryRepRecVO, (orderNumber, "OR_N"), (orderTime, "TIME"), (orderStatus, "STA"),
              (bsFlag, "TYPE"), (orderType, "SE_F"), (traderID, "TR_I"), (commodityID, "CO_I"), (quantity, "QTY"),
              (noQuantity, "NO_QTY"))
  int compare(const TradeKit_DelayOrderQueryRepRecVO& other) const {
    return TradeKit_compareNumbers(orderNumber, other.orderNumber);
  }
};

// One commodity's delivery quotation of "delay_hq".
class TradeKit_DelayHqQueryRepRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(TradeKit_DelayHqQueryRepRecVO, (commodityID, "CO_I"), (buyQuantity, "BQ"), (sellQuantity, "SQ"),
              (todayQuantity, "TTQ"), (tradeQuantity, "TQ"), (todayPrice, "PR"), (neutralQuantity, "SQTY"),
              (neutralFlag, "N_F"))
};

// ---- "sys_time_query" ----

class TradeKit_BroadcastInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(TradeKit_BroadcastInfo, (bcContent, "BC"))
};

class TradeKit_SysTimeQueryRepBcrsVO : public velk::VelkRecord {
 public:
  VELK_RECORD(TradeKit_SysTimeQueryRepBcrsVO, (velk::List<TradeKit_BroadcastInfo>, broadcastArray, "BCS"))
};

// One fill of the trader's orders.
class TradeKit_TradeMessageInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(TradeKit_TradeMessageInfo, (orderNO, "OR_N"), (commodityID, "CO_I"), (TDQTY))
  // The quantity filled.
  std::int64_t quantity() const { return TradeKit_int64Of(TDQTY); }
};

class TradeKit_SysTimeQueryRepTdrpVO : public velk::VelkRecord {
 public:
  VELK_RECORD(TradeKit_SysTimeQueryRepTdrpVO, (velk::List<TradeKit_TradeMessageInfo>, tradeMessageArray, "TDS"))
};

// The server's time and date, the trade day, the trader's trade total,
// broadcasts after `LAST_ID` and fills of the trader's orders.
class TradeKit_SysTimeQueryRepResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(TradeKit_SysTimeQueryRepResultVO, (currentTime, "CU_T"), (currentDate, "CU_D"),
                     (microSecond, "TV_U"), (lastID, "L_ID"),
                     (velk::Nested<TradeKit_SysTimeQueryRepBcrsVO>, broadcastList, "BCRS"), (newerTrade, "NEW_T"),
                     (TD_TTL), (velk::Nested<TradeKit_SysTimeQueryRepTdrpVO>, tradeMessageList, "TDRP"),
                     (tradeDay, "DAY"))
  // The trader's number of trades.
  std::int64_t tradeTotal() const { return TradeKit_int64Of(TD_TTL); }
};
