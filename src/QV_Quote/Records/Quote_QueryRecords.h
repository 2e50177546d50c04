#pragma once

#include <cstdint>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/TradeKit_AccountRecords.h"

// The quote trading servlet's list queries: holdings per commodity and side
// ("holding_query"), open positions one by one ("holding_detail_query"), the
// trader's orders changed since an update time ("my_order_query") and his
// trades in pages from a trade number ("tradequery"). -202 answers that
// there is nothing to list. Paging and sorting fields are never filled.

// ---- "holding_query" ---------------------------------------------------------

class Quote_HoldingInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_HoldingInfo, (commodityID, "CO_I"), (FL_P), (MAR), (TY), (QTY), (O_A), (A_H), (F_QTY), (COMM))
  double floatingLP() const { return TradeKit_doubleOf(FL_P); }
  double bail() const { return TradeKit_doubleOf(MAR); }
  // A buy holding ("1").
  bool isBuySell() const { return TradeKit_isOne(TY); }
  std::int64_t quantity() const { return TradeKit_int64Of(QTY); }
  double openAveragePrice() const { return TradeKit_doubleOf(O_A); }
  // The base of the holding's floating profit and loss.
  double averagePrice() const { return TradeKit_doubleOf(A_H); }
  std::int64_t freezeQty() const { return TradeKit_int64Of(F_QTY); }
  double comm() const { return TradeKit_doubleOf(COMM); }
};

class Quote_HoldingInfoResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_HoldingInfoResultList, (velk::List<Quote_HoldingInfo>, holdingArray, "REC"))
};

class Quote_HoldingResponseResultVO : public velk::VelkRecord {
 public:
  TRADEKIT_LIST_RESULT_RECORD(Quote_HoldingResponseResultVO)
};

using Quote_HoldingQueryResponseVO = TradeKit_ListResponseVO<Quote_HoldingResponseResultVO, Quote_HoldingInfoResultList>;

class Quote_HoldingQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quote_HoldingQueryRequestVO, (userID, "USER_ID"), (commodityID, "COMMODITY_ID"),
              (sessionID, "SESSION_ID"), (startNum, "STARTNUM"), (reccnt, "RECCNT"), (sortfld, "SORTFLD"),
              (isdesc, "ISDESC"), (agencyNo, "A_N"), (agencyPhonePassword, "P_P"))
  VELK_REQUEST("holding_query", Quote_HoldingQueryResponseVO)
};

// ---- "holding_detail_query" --------------------------------------------------

// One open position; `holdingID` names it in a designated close and in the
// stop-loss and take-profit requests. A stop price of 0 is none.
class Quote_HoldingDetailsInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_HoldingDetailsInfo, (holdingID, "H_ID"), (tradeID, "T_N"), (commodityID, "CO_I"), (TY), (O_QTY),
              (C_QTY), (PR), (H_P), (orderTime, "OR_T"), (FL_P), (MAR), (COMM), (STOP_LOSS), (STOP_PROFIT),
              (otherID, "OTHER_ID"), (agentID, "CO_ID"))
  bool isBuySell() const { return TradeKit_isOne(TY); }
  std::int64_t openQuantity() const { return TradeKit_int64Of(O_QTY); }
  std::int64_t holdingQuantity() const { return TradeKit_int64Of(C_QTY); }
  double price() const { return TradeKit_doubleOf(PR); }
  double holdingPrice() const { return TradeKit_doubleOf(H_P); }
  double floatProfit() const { return TradeKit_doubleOf(FL_P); }
  double bail() const { return TradeKit_doubleOf(MAR); }
  double comm() const { return TradeKit_doubleOf(COMM); }
  double stopLoss() const { return TradeKit_doubleOf(STOP_LOSS); }
  double stopProfit() const { return TradeKit_doubleOf(STOP_PROFIT); }
};

class Quote_HoldingDetailInfoResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_HoldingDetailInfoResultList, (velk::List<Quote_HoldingDetailsInfo>, holdingDetailsArray, "REC"))
};

class Quote_HoldingDetailResponseResultVO : public velk::VelkRecord {
 public:
  TRADEKIT_LIST_RESULT_RECORD(Quote_HoldingDetailResponseResultVO)
};

using Quote_HoldingDetailQueryResponseVO =
    TradeKit_ListResponseVO<Quote_HoldingDetailResponseResultVO, Quote_HoldingDetailInfoResultList>;

class Quote_HoldingDetailQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quote_HoldingDetailQueryRequestVO, (userID, "USER_ID"), (commodityID, "COMMODITY_ID"),
              (marketID, "MARKET_ID"), (sessionID, "SESSION_ID"), (startNum, "STARTNUM"), (reccnt, "RECCNT"),
              (sortfld, "SORTFLD"), (isdesc, "ISDESC"), (agencyNo, "A_N"), (agencyPhonePassword, "P_P"))
  VELK_REQUEST("holding_detail_query", Quote_HoldingDetailQueryResponseVO)
};

// ---- "my_order_query" --------------------------------------------------------

// One order; the module's order cache keeps them by `orderNO`.
class Quote_OrderInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_OrderInfo, (orderNO, "OR_N"), (orderTime, "TIME"), (STA), (TYPE), (SE_F), (O_T),
              (traderID, "TR_I"), (firmID, "FI_I"), (commodityID, "CO_I"), (PRI), (F_MAR), (F_FEE), (QTY),
              (withDrawTime, "WD_T"), (STOP_LOSS), (STOP_PROFIT), (orderFirmID, "O_F"), (agentID, "CO_ID"), (H_NO))
  // 1 pending, 2 and 3 as the server says.
  std::int16_t orderState() const { return TradeKit_int16Of(STA); }
  bool isBuySell() const { return TradeKit_isOne(TYPE); }
  // 1 opening, 2 closing.
  std::int16_t settleBasis() const { return TradeKit_int16Of(SE_F); }
  std::int16_t orderType() const { return TradeKit_int16Of(O_T); }
  double price() const { return TradeKit_doubleOf(PRI); }
  double frozenMargin() const { return TradeKit_doubleOf(F_MAR); }
  double frozenFee() const { return TradeKit_doubleOf(F_FEE); }
  std::int64_t quantity() const { return TradeKit_int64Of(QTY); }
  double stopLoss() const { return TradeKit_doubleOf(STOP_LOSS); }
  double stopProfit() const { return TradeKit_doubleOf(STOP_PROFIT); }
  std::int64_t holdingNO() const { return TradeKit_int64Of(H_NO); }
};

class Quote_OrderInfoResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Quote_OrderInfoResultList, (velk::List<Quote_OrderInfo>, orderArray, "REC"))
};

// `UT`: the update time of this answer, sent back with the next query.
class Quote_OrderResponseResultVO : public velk::VelkRecord {
 public:
  TRADEKIT_LIST_RESULT_RECORD(Quote_OrderResponseResultVO, (UT))
  std::int64_t updateTime() const { return TradeKit_int64Of(UT); }
};

using Quote_OrderQueryResponseVO = TradeKit_ListResponseVO<Quote_OrderResponseResultVO, Quote_OrderInfoResultList>;

// `UT`: the module state's orderLastUpdateTime, always sent.
class Quote_OrderQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quote_OrderQueryRequestVO, (userID, "USER_ID"), (buySell, "BUY_SELL"), (orderNO, "ORDER_NO"),
              (commodityID, "COMMODITY_ID"), (sessionID, "SESSION_ID"), (startNum, "STARTNUM"), (reccnt, "RECCNT"),
              (sortfld, "SORTFLD"), (isdesc, "ISDESC"), (updateTime, "UT"), (agencyNo, "A_N"),
              (agencyPhonePassword, "P_P"))
  VELK_REQUEST("my_order_query", Quote_OrderQueryResponseVO)
};

// ---- "tradequery" ------------------------------------------------------------

// One trade; the module's trade cache keeps them by `tradeNO`, newest first.
class QuoteTradeInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(QuoteTradeInfo, (tradeNO, "TR_N"), (orderNO, "OR_N"), (tradeTime, "TI"), (TY), (SE_F),
              (traderID, "TR_I"), (firmID, "FI_I"), (commodityID, "CO_I"), (PR), (O_PR), (QTY), (LIQPL), (COMM),
              (H_P), (orderTime, "OR_T"), (holdingNO, "HL_N"), (TR_T), (otherID, "OTHER_ID"))
  bool isBuySell() const { return TradeKit_isOne(TY); }
  std::int16_t settleBasis() const { return TradeKit_int16Of(SE_F); }
  double price() const { return TradeKit_doubleOf(PR); }
  double openPrice() const { return TradeKit_doubleOf(O_PR); }
  std::int64_t quantity() const { return TradeKit_int64Of(QTY); }
  double transferPL() const { return TradeKit_doubleOf(LIQPL); }
  double comm() const { return TradeKit_doubleOf(COMM); }
  double holdingPrice() const { return TradeKit_doubleOf(H_P); }
  // 1 to 7.
  std::int16_t tradeType() const { return TradeKit_int16Of(TR_T); }
  // By trade number as a 64-bit integer: -1 when this one is smaller, 1
  // when larger, 0 for equal numbers.
  int compare(const QuoteTradeInfo& other) const {
    const std::int64_t a = TradeKit_int64Of(tradeNO);
    const std::int64_t b = TradeKit_int64Of(other.tradeNO);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
};

class QuoteTradeInfoResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(QuoteTradeInfoResultList, (velk::List<QuoteTradeInfo>, tradeArray, "REC"))
};

// `REW`: where the page belongs in the trade cache: above 0 in front of the
// cached trades, else behind them.
class QuoteTradeResponseResultVO : public velk::VelkRecord {
 public:
  TRADEKIT_LIST_RESULT_RECORD(QuoteTradeResponseResultVO, (REW))
  std::int16_t queryFlag() const { return TradeKit_int16Of(REW); }
};

using Quote_TradeQueryResponseVO = TradeKit_ListResponseVO<QuoteTradeResponseResultVO, QuoteTradeInfoResultList>;

// `LAST_TRADE_ID`: the first cached trade's number with `RECCNT` "20" for a
// refresh, the last one's with "-20" for the next older page; empty with an
// empty cache.
class Quote_TradeQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quote_TradeQueryRequestVO, (userID, "USER_ID"), (marketID, "MARKET_ID"),
              (lastTradeID, "LAST_TRADE_ID"), (reccnt, "RECCNT"), (sessionID, "SESSION_ID"), (agencyNo, "A_N"),
              (agencyPhonePassword, "P_P"))
  VELK_REQUEST("tradequery", Quote_TradeQueryResponseVO)
};
