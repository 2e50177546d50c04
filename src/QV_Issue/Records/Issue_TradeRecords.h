#pragma once

#include <cstdint>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/TradeKit_AccountRecords.h"

// "query_trade": pages through the trader's trades (fills). The rows are also
// the module's trade cache and the day's trade buffer file.

// One trade; the cache keeps them by `tradeNO`.
class Issue_TradeInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_TradeInfo, (tradeNO, "TR_N"), (orderNO, "OR_N"), (tradeTime, "TI"), (TY), (commodityID, "CO_I"),
              (PR), (QTY), (O_PR), (LIQPL), (COMM))
  // "1" a buy; anything else a sell.
  bool isBuySell() const { return TradeKit_isOne(TY); }
  double price() const { return TradeKit_doubleOf(PR); }
  double quantity() const { return TradeKit_doubleOf(QTY); }
  double transferPrice() const { return TradeKit_doubleOf(O_PR); }
  double transferPL() const { return TradeKit_doubleOf(LIQPL); }
  double comm() const { return TradeKit_doubleOf(COMM); }
  // Ascending by trade number read as a 64-bit integer: < 0 when this one
  // comes first, 0 for equal numbers.
  int compare(const Issue_TradeInfo& other) const {
    const std::int64_t a = TradeKit_int64Of(tradeNO);
    const std::int64_t b = TradeKit_int64Of(other.tradeNO);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
};

class Issue_TradeInfoResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_TradeInfoResultList, (velk::List<Issue_TradeInfo>, tradeArray, "REC"))
};

// `REW`: a query flag handed on to the trade merge, which does not use it.
class Issue_TradeResponseResultVO : public velk::VelkRecord {
 public:
  TRADEKIT_LIST_RESULT_RECORD(Issue_TradeResponseResultVO, (REW))
  std::int16_t queryFlag() const { return TradeKit_int16Of(REW); }
};
using Issue_TradeQueryResponseVO = TradeKit_ListResponseVO<Issue_TradeResponseResultVO, Issue_TradeInfoResultList>;

// `RECCNT` as signed decimal text: "20" pages up from `LAST_TRADE_ID` (the
// highest cached trade number), "-20" down from it (the lowest).
class Issue_TradeQueryRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_TradeQueryRequestVO, (userID, "U"), (lastTradeID, "LAST_TRADE_ID"), (recordCount, "RECCNT"),
              (sessionID, "S_I"))
  VELK_REQUEST("query_trade", Issue_TradeQueryResponseVO)
};
