#pragma once

#include <string>

#include "QV_TradeKit/Records/TradeKit_OrderBookRecords.h"
#include "QV_TurnDate/Records/QV_TurnDate_AccountRecords.h"

// The twenty-one requests of the turn-date trading servlet (trade mode "9")
// and their replies. Fields go on the wire in the order declared, an unset
// one as an empty element; `U` is the trader ID, `S_I` the trading session
// ID as decimal text. Codes: side "1" buy, "2" sell; order type "1" open,
// "2" close, "3" turn (a holding moved to a later date for a swap fee).
// The shapes both order-book modules share are the kit's
// (TradeKit_OrderBookRecords.h); "firm_info" and "holding_query" are in
// QV_TurnDate_AccountRecords.h. A reply without RETCODE reads 0 in its
// record; the kit's exchanges never take it as accepted.

// ---- "commodity_data_query": one commodity's quotation and book ----

using QV_TurnDateCommodityDataQueryRepBsVO = TradeKit_CommodityDataQueryRepBsVO;
using QV_TurnDateCommodityDataQueryRepBslVO = TradeKit_CommodityDataQueryRepBslVO;
using QV_TurnDateCommodityDataQueryRepRecVO = TradeKit_CommodityDataQueryRepRecVO;
using QV_TurnDateCommodityDataQueryRepResultVO = TradeKit_CountResultVO;
using QV_TurnDateCommodityDataQueryRepResultListVO = TradeKit_RowListVO<QV_TurnDateCommodityDataQueryRepRecVO>;
using QV_TurnDateCommodityDataQueryResponseVO =
    TradeKit_ListResponseVO<QV_TurnDateCommodityDataQueryRepResultVO, QV_TurnDateCommodityDataQueryRepResultListVO>;
using QV_TurnDateCommodityDataQueryRequsetVO =
    TradeKit_CommodityRequestVO<"commodity_data_query", QV_TurnDateCommodityDataQueryResponseVO>;

// ---- "query_commodity": the market's commodities (C_I unset) or one ----

using QV_TurnDateCommodityQueryRepRecVO = TradeKit_CommodityQueryRepRecVO;
using QV_TurnDateCommodityQueryRepResultVO = TradeKit_PlainResultVO;
using QV_TurnDateCommodityQueryRepResultListVO = TradeKit_RowListVO<QV_TurnDateCommodityQueryRepRecVO>;
using QV_TurnDateCommodityQueryResponseVO =
    TradeKit_ListResponseVO<QV_TurnDateCommodityQueryRepResultVO, QV_TurnDateCommodityQueryRepResultListVO>;
using QV_TurnDateCommodityQueryRequsetVO =
    TradeKit_CommodityRequestVO<"query_commodity", QV_TurnDateCommodityQueryResponseVO>;

// ---- "directfirmbreed_query": the breeds the trader's firm trades directly ----

using QV_TurnDateDirectFirmBreedQueryRepRecVO = TradeKit_DirectFirmBreedQueryRepRecVO;
using QV_TurnDateDirectFirmBreedQueryRepResultVO = TradeKit_PlainResultVO;
using QV_TurnDateDirectFirmBreedQueryRepResultListVO = TradeKit_RowListVO<QV_TurnDateDirectFirmBreedQueryRepRecVO>;
using QV_TurnDateDirectFirmBreedQueryResponseVO =
    TradeKit_ListResponseVO<QV_TurnDateDirectFirmBreedQueryRepResultVO, QV_TurnDateDirectFirmBreedQueryRepResultListVO>;
using QV_TurnDateDirectFirmBreedQueryRequsetVO =
    TradeKit_TraderRequestVO<"directfirmbreed_query", QV_TurnDateDirectFirmBreedQueryResponseVO>;

// ---- "sys_time_query": time, trade day, broadcasts, trade total and fills ----

using QV_TurnDateBroadcastInfo = TradeKit_BroadcastInfo;
using QV_TurnDateTradeMessageInfo = TradeKit_TradeMessageInfo;
using QV_TurnDateSysTimeQueryRepBcrsVO = TradeKit_SysTimeQueryRepBcrsVO;
using QV_TurnDateSysTimeQueryRepTdrpVO = TradeKit_SysTimeQueryRepTdrpVO;
using QV_TurnDateSysTimeQueryRepResultVO = TradeKit_SysTimeQueryRepResultVO;
using QV_TurnDateSysTimeQueryResponseVO = TradeKit_ResultResponseVO<QV_TurnDateSysTimeQueryRepResultVO>;
using QV_TurnDateSysTimeQueryRequsetVO = TradeKit_SysTimeQueryRequestVO<QV_TurnDateSysTimeQueryResponseVO>;

// ---- "holdpositionbyprice": the single holdings of one commodity (C_I
// unset: of every commodity) ----

// One holding: its number `H_N` (what "order_submit_no" closes or turns),
// side, opening price and quantity, the last day `D_L` with the days left
// `O_D`, the day opened `H_D`, and `T_F` "1" for a holding of today (it may
// be closed) or another value for an earlier one (it may be turned).
class QV_TurnDateHoldPositionByPriceRepRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(QV_TurnDateHoldPositionByPriceRepRecVO, (commodityID, "CO_I"), (holdingID, "H_N"), (bsFlag, "BS"),
              (price, "PRC"), (quantity, "QTY"), (overTopQuantity, "GO_Q"), (margin, "MAR"), (deadLine, "D_L"),
              (remainDay, "O_D"), (holdDate, "H_D"), (todayOrHistory, "T_F"))
};
using QV_TurnDateHoldPositionByPriceRepResultVO = TradeKit_CountResultVO;
using QV_TurnDateHoldPositionByPriceRepResultListVO = TradeKit_RowListVO<QV_TurnDateHoldPositionByPriceRepRecVO>;
using QV_TurnDateHoldPositionByPriceResponseVO =
    TradeKit_ListResponseVO<QV_TurnDateHoldPositionByPriceRepResultVO, QV_TurnDateHoldPositionByPriceRepResultListVO>;
using QV_TurnDateHoldPositionByPriceRequsetVO =
    TradeKit_CommodityRequestVO<"holdpositionbyprice", QV_TurnDateHoldPositionByPriceResponseVO>;

// ---- orders ----

using QV_TurnDateOrderQueryRepRecVO = TradeKit_OrderQueryRepRecVO;
using QV_TurnDateOrderQueryRepResultVO = TradeKit_OrderQueryResultVO;
using QV_TurnDateOrderQueryRepResultListVO = TradeKit_RowListVO<QV_TurnDateOrderQueryRepRecVO>;
using QV_TurnDateOrderQueryResponseVO =
    TradeKit_ListResponseVO<QV_TurnDateOrderQueryRepResultVO, QV_TurnDateOrderQueryRepResultListVO>;
using QV_TurnDateOrderQueryRequsetVO = TradeKit_UpdateTimeRequestVO<"my_order_query", QV_TurnDateOrderQueryResponseVO>;

using QV_TurnDateQueryBuyOrSellQuantityRepResultVO = TradeKit_QuantityResultVO;
using QV_TurnDateQueryBuyOrSellQuantityResponseVO =
    TradeKit_ResultResponseVO<QV_TurnDateQueryBuyOrSellQuantityRepResultVO>;
using QV_TurnDateQueryBuyOrSellQuantityRequsetVO =
    TradeKit_QueryBuyOrSellQuantityRequestVO<QV_TurnDateQueryBuyOrSellQuantityResponseVO>;

using QV_TurnDateOrderSubmitResponseResultVO = TradeKit_PlainResultVO;
using QV_TurnDateOrderSubmitResponseVO = TradeKit_ResultResponseVO<QV_TurnDateOrderSubmitResponseResultVO>;
using QV_TurnDateOrderSubmitRequsetVO = TradeKit_OrderSubmitRequestVO<QV_TurnDateOrderSubmitResponseVO>;

using QV_TurnDateOrderSubmitNoResponseVOResult = TradeKit_PlainResultVO;
using QV_TurnDateOrderSubmitNoResponseVO = TradeKit_ResultResponseVO<QV_TurnDateOrderSubmitNoResponseVOResult>;
// "order_submit_no": an order that closes or turns the one holding `H_N`.
class QV_TurnDateOrderSubmitNoRequestVO : public RequestVO {
 public:
  VELK_RECORD(QV_TurnDateOrderSubmitNoRequestVO, (userID, "U"), (bsFlag, "B_S"), (commodityID, "C_I"),
              (orderPrice, "P"), (orderQuantitiy, "Q"), (orderType, "S_B"), (transferMethod, "C_M"),
              (timeFlag, "T_F"), (transferPrice, "L_P"), (holdingNO, "H_N"), (sessionID, "S_I"),
              (specialOrder, "SO"))
  VELK_REQUEST("order_submit_no", QV_TurnDateOrderSubmitNoResponseVO)
};

using QV_TurnDateOrderCancelResponseResultVO = TradeKit_PlainResultVO;
using QV_TurnDateOrderCancelResppnseVO = TradeKit_ResultResponseVO<QV_TurnDateOrderCancelResponseResultVO>;
using QV_TurnDateOrderCancelRequsetVO = TradeKit_OrderNumberRequestVO<"order_cancel", QV_TurnDateOrderCancelResppnseVO>;

// ---- "query_trade": a page of the trader's trades ----

// One trade, with the swap fee charged on it; the trade cache keeps one per
// `tradeNumber`, newest first.
class QV_TurnDateQueryTradeResponseRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(QV_TurnDateQueryTradeResponseRecVO, TRADEKIT_ORDERBOOK_TRADE_FIELDS, (turnDateFee, "SWAPFEE"))
  int compare(const QV_TurnDateQueryTradeResponseRecVO& other) const {
    return TradeKit_compareNumbers(tradeNumber, other.tradeNumber);
  }
};
using QV_TurnDateQueryTradeResponseResultVO = TradeKit_QueryTradeResultVO;
using QV_TurnDateQueryTradeResponseResultListVO = TradeKit_RowListVO<QV_TurnDateQueryTradeResponseRecVO>;
using QV_TurnDateQueryTradeResponseVO =
    TradeKit_ListResponseVO<QV_TurnDateQueryTradeResponseResultVO, QV_TurnDateQueryTradeResponseResultListVO>;
using QV_TurnDateQueryTradeRequsetVO = TradeKit_QueryTradeRequestVO<QV_TurnDateQueryTradeResponseVO>;

// ---- condition orders ----

using QV_TurnDateConditionOrderRepResultVO = TradeKit_PlainResultVO;
using QV_TurnDateConditionOrderResponseVO = TradeKit_ResultResponseVO<QV_TurnDateConditionOrderRepResultVO>;
using QV_TurnDateConditionOrderRequsetVO = TradeKit_ConditionOrderRequestVO<QV_TurnDateConditionOrderResponseVO>;

using QV_TurnDateConditionOrderQueryRepRecVO = TradeKit_ConditionOrderQueryRepRecVO;
using QV_TurnDateConditionOrderQueryRepResultVO = TradeKit_ConditionOrderQueryResultVO;
using QV_TurnDateConditionOrderQueryRepResultListVO = TradeKit_RowListVO<QV_TurnDateConditionOrderQueryRepRecVO>;
using QV_TurnDateConditionOrderQueryResponseVO =
    TradeKit_ListResponseVO<QV_TurnDateConditionOrderQueryRepResultVO, QV_TurnDateConditionOrderQueryRepResultListVO>;
using QV_TurnDateConditionOrderQueryRequsetVO =
    TradeKit_UpdateTimeRequestVO<"conditionorder_query", QV_TurnDateConditionOrderQueryResponseVO>;

using QV_TurnDateConditionOrderCancelRepResultVO = TradeKit_PlainResultVO;
using QV_TurnDateConditionOrderCancelResponseVO = TradeKit_ResultResponseVO<QV_TurnDateConditionOrderCancelRepResultVO>;
using QV_TurnDateConditionOrderCancelRequsetVO =
    TradeKit_ConditionOrderCancelRequestVO<QV_TurnDateConditionOrderCancelResponseVO>;

// ---- delivery ----

using QV_TurnDateDelayHqQueryRepRecVO = TradeKit_DelayHqQueryRepRecVO;
using QV_TurnDateDelayHqQueryRepResultVO = TradeKit_UpdateTimeResultVO;
using QV_TurnDateDelayHqQueryRepResultListVO = TradeKit_RowListVO<QV_TurnDateDelayHqQueryRepRecVO>;
using QV_TurnDateDelayHqQueryResponseVO =
    TradeKit_ListResponseVO<QV_TurnDateDelayHqQueryRepResultVO, QV_TurnDateDelayHqQueryRepResultListVO>;
using QV_TurnDateDelayHqQueryRequsetVO = TradeKit_UpdateTimeRequestVO<"delay_hq", QV_TurnDateDelayHqQueryResponseVO>;

using QV_TurnDateDelayTradeStatusQueryRepResultVO = TradeKit_DelayTradeStatusResultVO;
using QV_TurnDateDelayTradeStatusQueryResponseVO =
    TradeKit_ResultResponseVO<QV_TurnDateDelayTradeStatusQueryRepResultVO>;
using QV_TurnDateDelayTradeStatusQueryRequsetVO =
    TradeKit_CommodityRequestVO<"delay_tradestatus_query", QV_TurnDateDelayTradeStatusQueryResponseVO>;

using QV_TurnDateDelayOrderRepResultVO = TradeKit_PlainResultVO;
using QV_TurnDateDelayOrderResponseVO = TradeKit_ResultResponseVO<QV_TurnDateDelayOrderRepResultVO>;
// "delayorder": a declaration; `S_B` the declaration type "1" or "2", `Q`
// and the price `D_P` as typed in that type's panel.
class QV_TurnDateDelayOrderRequsetVO : public RequestVO {
 public:
  VELK_RECORD(QV_TurnDateDelayOrderRequsetVO, (userID, "U"), (bsFlag, "B_S"), (commodityID, "C_I"), (quantity, "Q"),
              (orderType, "S_B"), (sessionID, "S_I"), (price, "D_P"))
  VELK_REQUEST("delayorder", QV_TurnDateDelayOrderResponseVO)
};

// One declaration of "delayorder_query": the kit's row and the price it was
// declared at (`PRI`, the `D_P` sent).
class QV_TurnDateDelayOrderQueryRepRecVO : public velk::VelkRecord {
 public:
  VELK_RECORD(QV_TurnDateDelayOrderQueryRepRecVO, (orderNumber, "OR_N"), (orderTime, "TIME"), (orderStatus, "STA"),
              (bsFlag, "TYPE"), (orderType, "SE_F"), (traderID, "TR_I"), (commodityID, "CO_I"), (quantity, "QTY"),
              (noQuantity, "NO_QTY"), (price, "PRI"))
  int compare(const QV_TurnDateDelayOrderQueryRepRecVO& other) const {
    return TradeKit_compareNumbers(orderNumber, other.orderNumber);
  }
};
using QV_TurnDateDelayOrderQueryRepResultVO = TradeKit_UpdateTimeResultVO;
using QV_TurnDateDelayOrderQueryRepResultListVO = TradeKit_RowListVO<QV_TurnDateDelayOrderQueryRepRecVO>;
using QV_TurnDateDelayOrderQueryResponseVO =
    TradeKit_ListResponseVO<QV_TurnDateDelayOrderQueryRepResultVO, QV_TurnDateDelayOrderQueryRepResultListVO>;
using QV_TurnDateDelayOrderQueryRequsetVO =
    TradeKit_UpdateTimeRequestVO<"delayorder_query", QV_TurnDateDelayOrderQueryResponseVO>;

using QV_TurnDateDelayOrderCancelRepResultVO = TradeKit_PlainResultVO;
using QV_TurnDateDelayOrderCancelResponseVO = TradeKit_ResultResponseVO<QV_TurnDateDelayOrderCancelRepResultVO>;
using QV_TurnDateDelayOrderCancelRequsetVO =
    TradeKit_OrderNumberRequestVO<"delayorder_wd", QV_TurnDateDelayOrderCancelResponseVO>;
