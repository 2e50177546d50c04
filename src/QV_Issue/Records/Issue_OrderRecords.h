#pragma once

#include <cstdint>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/TradeKit_AccountRecords.h"

// The issue trading servlet's order requests: placing ("order_submit"),
// withdrawing ("order_cancel") and listing ("my_order_query") the trader's
// orders, and the quantity that can be bought or sold
// ("query_buy_or_sell_quantity"). In every request `U` is the trader ID and
// `S_I` the trading session ID as decimal text; fields go on the wire in the
// order declared, an unset one as an empty element.

// ---- "order_submit" ----------------------------------------------------------

class Issue_OrderSubmitResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_OrderSubmitResultVO)
};
using Issue_OrderSubmitResponseVO = TradeKit_ResultResponseVO<Issue_OrderSubmitResultVO>;

// `BUY_SELL` "1" buy, "2" sell; `PRICE` and `QTY` as the user typed them.
class Issue_OrderSubmitRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_OrderSubmitRequestVO, (userID, "U"), (buySell, "BUY_SELL"), (commodityID, "COMMODITY_ID"),
              (price, "PRICE"), (quantity, "QTY"), (sessionID, "S_I"))
  VELK_REQUEST("order_submit", Issue_OrderSubmitResponseVO)
};

// ---- "order_cancel" ----------------------------------------------------------

class Issue_OrderCancelResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_OrderCancelResultVO)
};
using Issue_OrderCancelResponseVO = TradeKit_ResultResponseVO<Issue_OrderCancelResultVO>;

// `ORDER_NO`: the `OR_N` of the order row to withdraw.
class Issue_OrderCancelRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_OrderCancelRequestVO, (userID, "U"), (orderNO, "ORDER_NO"), (sessionID, "S_I"))
  VELK_REQUEST("order_cancel", Issue_OrderCancelResponseVO)
};

// ---- "my_order_query" --------------------------------------------------------

// One order of the trader; the module's order cache keeps them by `orderNO`.
class Issue_OrderInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_OrderInfo, (orderNO, "OR_N"), (orderTime, "TIME"), (STA), (TYPE), (commodityID, "CO_I"), (PRI),
              (QTY), (BAL), (withDrawTime, "WD_T"))
  // A key of the order-state list (1, 2, 3, 5, 6).
  std::int32_t orderState() const { return TradeKit_int32Of(STA); }
  // "1" buy; anything else a sell.
  bool isBuySell() const { return TradeKit_isOne(TYPE); }
  double price() const { return TradeKit_doubleOf(PRI); }
  double quantity() const { return TradeKit_doubleOf(QTY); }
  // The quantity still open.
  double balance() const { return TradeKit_doubleOf(BAL); }
};

class Issue_OrderInfoResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_OrderInfoResultList, (velk::List<Issue_OrderInfo>, orderArray, "REC"))
};

// `UT`: the update time to send with the next query.
class Issue_OrderResponseResultVO : public velk::VelkRecord {
 public:
  TRADEKIT_LIST_RESULT_RECORD(Issue_OrderResponseResultVO, (UT))
  std::int64_t updateTime() const { return TradeKit_int64Of(UT); }
};
using Issue_OrderQueryResponseVO = TradeKit_ListResponseVO<Issue_OrderResponseResultVO, Issue_OrderInfoResultList>;

// `UT`: the update time of the newest order the module holds; the server
// answers the orders changed since.
class Issue_OrderQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_OrderQueryRequestVO, (userID, "U"), (sessionID, "S_I"), (UT))
  VELK_REQUEST("my_order_query", Issue_OrderQueryResponseVO)
  std::int64_t updateTime() const { return TradeKit_int64Of(UT); }
  void setUpdateTime(std::int64_t time) { UT = TradeKit_decimal(time); }
};

// ---- "query_buy_or_sell_quantity" --------------------------------------------

class Issue_QueryBSQuantityResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_QueryBSQuantityResponseResultVO, (QUANTITY))
  // What can be bought or sold at the price asked.
  double quantity() const { return TradeKit_doubleOf(QUANTITY); }
};
using Issue_QueryBSQuantityResponseVO = TradeKit_ResultResponseVO<Issue_QueryBSQuantityResponseResultVO>;

// `DIRECTION` "1" buy, "2" sell; `PRICE` may be empty for a sell.
class Issue_QueryBSQuantityRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_QueryBSQuantityRequestVO, (userID, "U"), (commodityID, "COMMODITY_ID"), (direction, "DIRECTION"),
              (price, "PRICE"), (sessionID, "S_I"))
  VELK_REQUEST("query_buy_or_sell_quantity", Issue_QueryBSQuantityResponseVO)
};
