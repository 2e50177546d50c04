/*
 * Binds the kit's order-book record shapes to this module's names, mostly by alias, and defines
 * three records as classes of its own. The aliases of an exchange build on one another: the record
 * goes into a row list, the list and a result into the reply, and the reply into the request, so
 * each must stand below those it uses. An alias makes no new type. The result names set to
 * TradeKit_PlainResultVO, for example, are one and the same type, so overloads cannot tell them
 * apart, and a change to that kit type reaches all of them.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "QV_TimeBargain/Records/Timebargain_AccountRecords.h"
#include "QV_TradeKit/Records/TradeKit_OrderBookRecords.h"

// The twenty requests of the time-bargain trading servlet (trade mode "4")
// and their replies. Fields go on the wire in the order declared, an unset
// one as an empty element; `U` is the trader ID, `S_I` the trading session ID
// as decimal text. Codes: side "1" buy, "2" sell; open "1", close "2".
// The shapes both order-book modules share are the kit's
// (TradeKit_OrderBookRecords.h); "firm_info" and "holding_query" are in
// Timebargain_AccountRecords.h.

// ---- "commodity_data_query": one commodity's quotation and book ----

using Timebargain_CommodityDataQueryRepBsVO = TradeKit_CommodityDataQueryRepBsVO;
using Timebargain_CommodityDataQueryRepBslVO = TradeKit_CommodityDataQueryRepBslVO;
using Timebargain_CommodityDataQueryRepRecVO = TradeKit_CommodityDataQueryRepRecVO;
using Timebargain_CommodityDataQueryRepResultVO = TradeKit_CountResultVO;
using Timebargain_CommodityDataQueryRepResultListVO = TradeKit_RowListVO<Timebargain_CommodityDataQueryRepRecVO>;
using QV_TimebargainCommodityDataQueryResponseVO =
    TradeKit_ListResponseVO<Timebargain_CommodityDataQueryRepResultVO, Timebargain_CommodityDataQueryRepResultListVO>;
using QV_TimebargainCommodityDataQueryRequsetVO =
    TradeKit_CommodityRequestVO<"commodity_data_query", QV_TimebargainCommodityDataQueryResponseVO>;

// ---- "query_commodity": the market's commodities (C_I unset) or one ----

using Timebargain_CommodityQueryRepRecVO = TradeKit_CommodityQueryRepRecVO;
using Timebargain_CommodityQueryRepResultVO = TradeKit_PlainResultVO;
using Timebargain_CommodityQueryRepResultListVO = TradeKit_RowListVO<Timebargain_CommodityQueryRepRecVO>;
using QV_TimebargainCommodityQueryResponseVO =
    TradeKit_ListResponseVO<Timebargain_CommodityQueryRepResultVO, Timebargain_CommodityQueryRepResultListVO>;
using QV_TimebargainCommodityQueryRequsetVO =
    TradeKit_CommodityRequestVO<"query_commodity", QV_TimebargainCommodityQueryResponseVO>;

// ---- condition orders ----

using Timebargain_ConditionOrderCancelRepResultVO = TradeKit_PlainResultVO;
using QV_TimebargainConditionOrderCancelResponseVO = TradeKit_ResultResponseVO<Timebargain_ConditionOrderCancelRepResultVO>;
using QV_TimebargainConditionOrderCancelRequsetVO =
    TradeKit_ConditionOrderCancelRequestVO<QV_TimebargainConditionOrderCancelResponseVO>;

using Timebargain_ConditionOrderQueryRepRecVO = TradeKit_ConditionOrderQueryRepRecVO;
using Timebargain_ConditionOrderQueryRepResultVO = TradeKit_ConditionOrderQueryResultVO;
using Timebargain_ConditionOrderQueryRepResultListVO = TradeKit_RowListVO<Timebargain_ConditionOrderQueryRepRecVO>;
using QV_TimebargainConditionOrderQueryResponseVO =
    TradeKit_ListResponseVO<Timebargain_ConditionOrderQueryRepResultVO, Timebargain_ConditionOrderQueryRepResultListVO>;
using QV_TimebargainConditionOrderQueryRequsetVO =
    TradeKit_UpdateTimeRequestVO<"conditionorder_query", QV_TimebargainConditionOrderQueryResponseVO>;

using Timebargain_ConditionOrderRepResultVO = TradeKit_PlainResultVO;
using QV_TimebargainConditionOrderResponseVO = TradeKit_ResultResponseVO<Timebargain_ConditionOrderRepResultVO>;
using QV_TimebargainConditionOrderRequsetVO = TradeKit_ConditionOrderRequestVO<QV_TimebargainConditionOrderResponseVO>;

// ---- delivery ----

using Timebargain_DelayHqQueryRepRecVO = TradeKit_DelayHqQueryRepRecVO;
using Timebargain_DelayHqQueryRepResultVO = TradeKit_UpdateTimeResultVO;
using Timebargain_DelayHqQueryRepResultListVO = TradeKit_RowListVO<Timebargain_DelayHqQueryRepRecVO>;
using QV_TimebargainDelayHqQueryResponseVO =
    TradeKit_ListResponseVO<Timebargain_DelayHqQueryRepResultVO, Timebargain_DelayHqQueryRepResultListVO>;
using QV_TimebargainDelayHqQueryRequsetVO =
    TradeKit_UpdateTimeRequestVO<"delay_hq", QV_TimebargainDelayHqQueryResponseVO>;

using Timebargain_DelayOrderCancelRepResultVO = TradeKit_PlainResultVO;
using QV_TimebargainDelayOrderCancelResponseVO = TradeKit_ResultResponseVO<Timebargain_DelayOrderCancelRepResultVO>;
using QV_TimebargainDelayOrderCancelRequsetVO =
    TradeKit_OrderNumberRequestVO<"delayorder_wd", QV_TimebargainDelayOrderCancelResponseVO>;

using Timebargain_DelayOrderQueryRepRecVO = TradeKit_DelayOrderQueryRepRecVO;
using Timebargain_DelayOrderQueryRepResultVO = TradeKit_UpdateTimeResultVO;
using Timebargain_DelayOrderQueryRepResultListVO = TradeKit_RowListVO<Timebargain_DelayOrderQueryRepRecVO>;
using QV_TimebargainDelayOrderQueryResponseVO =
    TradeKit_ListResponseVO<Timebargain_DelayOrderQueryRepResultVO, Timebargain_DelayOrderQueryRepResultListVO>;
using QV_TimebargainDelayOrderQueryRequsetVO =
    TradeKit_UpdateTimeRequestVO<"delayorder_query", QV_TimebargainDelayOrderQueryResponseVO>;

using Timebargain_DelayOrderRepResultVO = TradeKit_PlainResultVO;
using QV_TimebargainDelayOrderResponseVO = TradeKit_ResultResponseVO<Timebargain_DelayOrderRepResultVO>;
// "delayorder": a declaration; `S_B` the declaration type "1" or "2", `Q` its quantity.
class QV_TimebargainDelayOrderRequsetVO : public RequestVO {
 public:
  // Each pair ties a member to its element name, and moving a pair changes the request that is
  // sent. The names `B_S` and `S_B` are easily confused: the first is the side, the second the
  // declaration type. Timebargain_fillDelayOrder sets side, commodity, type and quantity but not
  // userID or sessionID, which have to be set separately or go out as empty elements. Buying a
  // quantity of "5" at trade status "0", for example, gives `B_S` "1", `Q` "5" and `S_B` "1".
  VELK_RECORD(QV_TimebargainDelayOrderRequsetVO, (userID, "U"), (bsFlag, "B_S"), (commodityID, "C_I"),
              (quantity, "Q"), (orderType, "S_B"), (sessionID, "S_I"))
  VELK_REQUEST("delayorder", QV_TimebargainDelayOrderResponseVO)
};

using Timebargain_DelayTradeStatusQueryRepResultVO = TradeKit_DelayTradeStatusResultVO;
using QV_TimebargainDelayTradeStatusQueryResponseVO =
    TradeKit_ResultResponseVO<Timebargain_DelayTradeStatusQueryRepResultVO>;
using QV_TimebargainDelayTradeStatusQueryRequsetVO =
    TradeKit_CommodityRequestVO<"delay_tradestatus_query", QV_TimebargainDelayTradeStatusQueryResponseVO>;

// ---- "directfirmbreed_query": the breeds the trader's firm trades directly ----

using Timebargain_DirectFirmBreedQueryRepRecVO = TradeKit_DirectFirmBreedQueryRepRecVO;
using Timebargain_DirectFirmBreedQueryRepResultVO = TradeKit_PlainResultVO;
using Timebargain_DirectFirmBreedQueryRepResultListVO = TradeKit_RowListVO<Timebargain_DirectFirmBreedQueryRepRecVO>;
using QV_TimebargainDirectFirmBreedQueryResponseVO =
    TradeKit_ListResponseVO<Timebargain_DirectFirmBreedQueryRepResultVO, Timebargain_DirectFirmBreedQueryRepResultListVO>;
using QV_TimebargainDirectFirmBreedQueryRequsetVO =
    TradeKit_TraderRequestVO<"directfirmbreed_query", QV_TimebargainDirectFirmBreedQueryResponseVO>;

// ---- "holdpositionbyprice": one commodity's holdings by price ----

class Timebargain_HoldPositionByPriceRepRecVO : public velk::VelkRecord {
 public:
  // The element names of this reply are not those of the requests: the commodity is `CO_I` here
  // but `C_I` in a declaration, the side `BS` and not `B_S`, the quantity `QTY` and not `Q`.
  // Copying a pair from another record would therefore bind the wrong element.
  // Timebargain_holdingDetailRowsOf passes these records to the kit's sort and row functions, so
  // renaming a member can break those even when its element name stays. That sort is by text:
  // commodity "10" comes before "9". There is no compare() as in the trade record below, since the
  // order is set when the rows are made.
  VELK_RECORD(Timebargain_HoldPositionByPriceRepRecVO, (commodityID, "CO_I"), (bsFlag, "BS"), (price, "PRC"),
              (quantity, "QTY"), (overTopQuantity, "GO_Q"), (margin, "MAR"), (deadLine, "DEADLINE"),
              (remainDay, "REMAINDAY"), (holdDate, "HOLDDATE"))
};
using Timebargain_HoldPositionByPriceRepResultVO = TradeKit_CountResultVO;
using Timebargain_HoldPositionByPriceRepResultListVO = TradeKit_RowListVO<Timebargain_HoldPositionByPriceRepRecVO>;
using QV_TimebargainHoldPositionByPriceResponseVO =
    TradeKit_ListResponseVO<Timebargain_HoldPositionByPriceRepResultVO, Timebargain_HoldPositionByPriceRepResultListVO>;
using QV_TimebargainHoldPositionByPriceRequsetVO =
    TradeKit_CommodityRequestVO<"holdpositionbyprice", QV_TimebargainHoldPositionByPriceResponseVO>;

// ---- orders ----

using Timebargain_OrderCancelResponseResultVO = TradeKit_PlainResultVO;
using QV_TimebargainOrderCancelResppnseVO = TradeKit_ResultResponseVO<Timebargain_OrderCancelResponseResultVO>;
using QV_TimebargainOrderCancelRequsetVO =
    TradeKit_OrderNumberRequestVO<"order_cancel", QV_TimebargainOrderCancelResppnseVO>;

using Timebargain_OrderQueryRepRecVO = TradeKit_OrderQueryRepRecVO;
using Timebargain_OrderQueryRepResultVO = TradeKit_OrderQueryResultVO;
using Timebargain_OrderQueryRepResultListVO = TradeKit_RowListVO<Timebargain_OrderQueryRepRecVO>;
using QV_TimebargainOrderQueryResponseVO =
    TradeKit_ListResponseVO<Timebargain_OrderQueryRepResultVO, Timebargain_OrderQueryRepResultListVO>;
using QV_TimebargainOrderQueryRequsetVO =
    TradeKit_UpdateTimeRequestVO<"my_order_query", QV_TimebargainOrderQueryResponseVO>;

using Timebargain_OrderSubmitResponseResultVO = TradeKit_PlainResultVO;
using QV_TimebargainOrderSubmitResponseVO = TradeKit_ResultResponseVO<Timebargain_OrderSubmitResponseResultVO>;
using QV_TimebargainOrderSubmitRequsetVO = TradeKit_OrderSubmitRequestVO<QV_TimebargainOrderSubmitResponseVO>;

using Timebargain_QueryBuyOrSellQuantityRepResultVO = TradeKit_QuantityResultVO;
using QV_TimebargainQueryBuyOrSellQuantityResponseVO =
    TradeKit_ResultResponseVO<Timebargain_QueryBuyOrSellQuantityRepResultVO>;
using QV_TimebargainQueryBuyOrSellQuantityRequsetVO =
    TradeKit_QueryBuyOrSellQuantityRequestVO<QV_TimebargainQueryBuyOrSellQuantityResponseVO>;

// ---- "query_trade": a page of the trader's trades ----

// One trade; the trade cache keeps one per `tradeNumber`, newest first.
class Timebargain_QueryTradeResponseRecVO : public velk::VelkRecord {
 public:
  // The fields come from the kit's list, so an edit to that macro changes every record built on
  // it, not just this one. This is a class and not an alias, which makes it a type of its own and
  // gives room for compare(). The trade screen relies on two of the fields before any text is
  // shown: `bsFlag`, read as an integer, decides whether the side filter lets the trade through,
  // and `tradeNumber` is its identity in the cache. A page that overlaps what is already cached
  // therefore adds no second row for the same trade.
  VELK_RECORD(Timebargain_QueryTradeResponseRecVO, TRADEKIT_ORDERBOOK_TRADE_FIELDS)
  int compare(const Timebargain_QueryTradeResponseRecVO& other) const {
    // Only the trade number counts: two records with the same number compare as the same trade
    // even if price, quantity or fee differ. Adding another field to the comparison would let one
    // trade appear twice. The kit's number comparison is used because plain text order fails once
    // the numbers differ in length: as text "9" sorts after "10", which would put trade 9 on the
    // wrong side of trade 10. This record is the first argument and the other the second; swapping
    // them would turn the order of the trades round.
    return TradeKit_compareNumbers(tradeNumber, other.tradeNumber);
  }
};
using Timebargain_QueryTradeResponseResultVO = TradeKit_QueryTradeResultVO;
using Timebargain_QueryTradeResponseResultListVO = TradeKit_RowListVO<Timebargain_QueryTradeResponseRecVO>;
using QV_TimebargainQueryTradeResponseVO =
    TradeKit_ListResponseVO<Timebargain_QueryTradeResponseResultVO, Timebargain_QueryTradeResponseResultListVO>;
using QV_TimebargainQueryTradeRequsetVO = TradeKit_QueryTradeRequestVO<QV_TimebargainQueryTradeResponseVO>;

// ---- "sys_time_query" ----

using Timebargain_BroadcastInfo = TradeKit_BroadcastInfo;
using Timebargain_TradeMessageInfo = TradeKit_TradeMessageInfo;
using Timebargain_SysTimeQueryRepBcrsVO = TradeKit_SysTimeQueryRepBcrsVO;
using Timebargain_SysTimeQueryRepTdrpVO = TradeKit_SysTimeQueryRepTdrpVO;
using Timebargain_SysTimeQueryRepResultVO = TradeKit_SysTimeQueryRepResultVO;
using QV_TimebargainSysTimeQueryResponseVO = TradeKit_ResultResponseVO<Timebargain_SysTimeQueryRepResultVO>;
using QV_TimebargainSysTimeQueryRequsetVO = TradeKit_SysTimeQueryRequestVO<QV_TimebargainSysTimeQueryResponseVO>;
