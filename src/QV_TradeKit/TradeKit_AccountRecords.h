#pragma once

#include <algorithm>
#include <cstddef>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"

// Record shapes that the trading servlets' account requests share. Each
// module names its own records with these (one class per module and
// request, so replies stay apart).

// A request name given as a template argument.
template <std::size_t N>
struct TradeKit_RequestName {
  constexpr TradeKit_RequestName(const char (&text)[N]) { std::copy_n(text, N, value); }
  char value[N];
};

// A request naming only the trader (`U`) and the trading session (`S_I`,
// decimal text).
template <TradeKit_RequestName Name, class Reply>
class TradeKit_TraderRequestVO : public RequestVO {
 public:
  VELK_RECORD(TradeKit_TraderRequestVO, (userID, "U"), (sessionID, "S_I"))
  VELK_REQUEST(Name.value, Reply)
};

// A reply of one result record.
template <class Result>
class TradeKit_ResultResponseVO : public ResponseVO {
 public:
  VELK_RECORD(TradeKit_ResultResponseVO, (velk::Nested<Result>, result, "RESULT"))
};

// A reply of a result record and a list of rows.
template <class Result, class List>
class TradeKit_ListResponseVO : public ResponseVO {
 public:
  VELK_RECORD(TradeKit_ListResponseVO, (velk::Nested<Result>, result, "RESULT"),
              (velk::Nested<List>, resultList, "RESULTLIST"))
};

// The rows of a list reply: every REC element, in order.
template <class Row>
class TradeKit_RowListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(TradeKit_RowListVO, (velk::List<Row>, recs, "REC"))
};

// The result of a list reply that counts its rows.
class TradeKit_CountResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(TradeKit_CountResultVO, (totalRecord, "TTLREC"))
};

// A request naming the trader, one commodity (`C_I`; unset or empty: every
// commodity) and the session.
template <TradeKit_RequestName Name, class Reply>
class TradeKit_CommodityRequestVO : public RequestVO {
 public:
  VELK_RECORD(TradeKit_CommodityRequestVO, (userID, "U"), (commodityID, "C_I"), (sessionID, "S_I"))
  VELK_REQUEST(Name.value, Reply)
};

// ---- "holding_query" of the order-book servlets (time-bargain, turn-date) ----

template <class Row>
using TradeKit_HoldingRowsVO = TradeKit_RowListVO<Row>;
using TradeKit_HoldingResultVO = TradeKit_CountResultVO;
// `C_I` empty asks for every commodity.
template <class Reply>
using TradeKit_HoldingQueryRequestVO = TradeKit_CommodityRequestVO<"holding_query", Reply>;
