/*
 * Describes each subscription call as a pair of records, the request and the reply, whose fields
 * are tied to their wire tags. A request names its reply type in VELK_REQUEST, so the reply has to
 * be declared before it. List replies are built by ISSUE_LIST_FAMILY, bare acknowledgements by
 * ISSUE_PLAIN_RESULT, and queries over a period share one template. The fields hold text, and the
 * accessors convert it on each call, so a row's value can go back to the server exactly as it
 * came.
 */
#pragma once

#include <cstdint>
#include <string>

#include "QV_Issue/Records/Issue_RecordSupport.h"

// Subscription to issues and placements on the issue trading servlet: the
// issues open, one issue's terms, subscribing, the trader's subscription
// orders and deals, the placements offered, confirming one, and the
// placement history. Every request starts with `U` (trader ID) and ends with
// `S_I` (session ID as decimal text); dates are "yyyy-MM-dd".

// ---- "issue_commodity" -------------------------------------------------------

class Issue_IssueCommodityInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Issue_IssueCommodityInfo, (commodityID, "CO_I"), (commodityName, "CO_N"), (broker, "BR"), (PRC), (QTY),
              (startDate, "S_D"), (endDate, "E_D"))
  double issuePrice() const { return TradeKit_doubleOf(PRC); }
  // Read directly as a 64-bit integer, unlike the quantity of the detail reply, which goes through
  // Issue_wholeOfFloatText().
  std::int64_t issueQuantity() const { return TradeKit_int64Of(QTY); }
};

// Besides the result class named here, this declares Issue_IssueCommodityResultList and
// Issue_IssueCommodityResponseVO; the latter is the reply type of the request below and appears
// nowhere else by declaration.
ISSUE_LIST_FAMILY(Issue_IssueCommodity, Issue_IssueCommodityResultVO, Issue_IssueCommodityInfo, issueCommodityArray)

// `C_I` empty lists every open issue; one ID checks that issue is still open.
class Issue_IssueCommodityRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_IssueCommodityRequestVO, (userID, "U"), (commodityID, "C_I"), (sessionID, "S_I"))
  VELK_REQUEST("issue_commodity", Issue_IssueCommodityResponseVO)
};

// ---- "issue_commodity_detail" ------------------------------------------------

// The quantity read through the text's floating value, cut toward zero
// ("1e3" reads as 1000); 0 without a leading number.
std::int64_t Issue_wholeOfFloatText(const velk::Text& text);

// The terms of one issue come in the result itself, beside RETCODE and MESSAGE, and not as rows of
// a list.
class Issue_IssueCommodityDetailResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Issue_IssueCommodityDetailResultVO, (commodityID, "CO_I"), (commodityName, "CO_N"), (PRC),
                     (QTY), (MIN_A), (MAX_A), (CH_A), (issueStartDate, "S_D"), (issueEndDate, "E_D"), (MAX_CA))
  double issuePrice() const { return TradeKit_doubleOf(PRC); }
  // Text such as "1500.0" gives 1500 and "2.9" gives 2. Missing text also gives 0, so a caller
  // that must tell it from a real zero has to look at the field.
  std::int64_t issueQuantity() const { return Issue_wholeOfFloatText(QTY); }
  // These four limits are read as plain integers and not through the floating-point reader used
  // for the issue quantity above.
  std::int64_t minQuantity() const { return TradeKit_int64Of(MIN_A); }
  std::int64_t maxQuantity() const { return TradeKit_int64Of(MAX_A); }
  std::int64_t minChangeQuantity() const { return TradeKit_int64Of(CH_A); }
  std::int64_t maxAbleQuantity() const { return TradeKit_int64Of(MAX_CA); }
};
using Issue_IssueCommodityDetailResponseVO = TradeKit_ResultResponseVO<Issue_IssueCommodityDetailResultVO>;

// Asks about a single issue, so the ID is needed here, while the list request gives an empty one a
// meaning of its own. Requests send the ID under "C_I"; replies carry it under "CO_I".
class Issue_IssueCommodityDetailRequestVO : public RequestVO {
 public:
  VELK_RECORD(Issue_IssueCommodityDetailRequestVO, (userID, "U"), (commodityID, "C_I"), (sessionID, "S_I"))
  VELK_REQUEST("issue_commodity_detail", Issue_IssueCommodityDetailResponseVO)
};

// ---- "issue_order" -----------------------------------------------------------

ISSUE_PLAIN_RESULT(Issue_IssueOrder)

class Issue_IssueOrderRequestVO : public RequestVO {
 public:
  // The reply holds only RETCODE and MESSAGE and no order number; the orders themselves are listed
  // by "issue_order_query".
  VELK_RECORD(Issue_IssueOrderRequestVO, (userID, "U"), (commodityID, "C_I"), (issueQTY, "I_QTY"), (sessionID, "S_I"))
  VELK_REQUEST("issue_order", Issue_IssueOrderResponseVO)
};

// ---- "issue_order_query" -----------------------------------------------------

class Issue_IssueOrderQueryInfo : public velk::VelkRecord {
 public:
  // The state is read as a 16-bit integer, quantities and numbers as 64-bit integers, and prices
  // and the remaining amounts as doubles.
  VELK_RECORD(Issue_IssueOrderQueryInfo, (orderNO, "OR_N"), (commodityID, "CO_I"), (commodityName, "CO_N"), (STA),
              (PRI), (QTY), (IC), (BACK_IC), (ICF), (BACK_ICF), (orderTime, "TIME"), (balanceDate, "B_D"), (S_N),
              (E_N))
  std::int16_t orderState() const { return TradeKit_int16Of(STA); }
  double price() const { return TradeKit_doubleOf(PRI); }
  std::int64_t quantity() const { return TradeKit_int64Of(QTY); }
  double ic() const { return TradeKit_doubleOf(IC); }
  double backIC() const { return TradeKit_doubleOf(BACK_IC); }
  double icf() const { return TradeKit_doubleOf(ICF); }
  double backICF() const { return TradeKit_doubleOf(BACK_ICF); }
  // A number sent as "007" comes out of these two accessors as 7; where leading zeros matter, take
  // the text from the field.
  std::int64_t startNumber() const { return TradeKit_int64Of(S_N); }
  std::int64_t endNumber() const { return TradeKit_int64Of(E_N); }
};

ISSUE_LIST_FAMILY(Issue_IssueOrderQuery, Issue_IssueOrderQueryResultVO, Issue_IssueOrderQueryInfo, orderQueryArray)

// A request over a date range: U, S_D, E_D, S_I.
template <TradeKit_RequestName Name, class Reply>
class Issue_DateRangeRequestVO : public RequestVO {
 public:
  // Shared by the order, trade and placement history queries, so a change to these tags or their
  // order changes the wire form of all three. The name is a template argument, which makes each
  // query a separate request type with its own reply.
  VELK_RECORD(Issue_DateRangeRequestVO, (userID, "U"), (startDate, "S_D"), (endDate, "E_D"), (sessionID, "S_I"))
  VELK_REQUEST(Name.value, Reply)
};

using Issue_IssueOrderQueryRequestVO = Issue_DateRangeRequestVO<"issue_order_query", Issue_IssueOrderQueryResponseVO>;

// ---- "issue_trade_query" -----------------------------------------------------

class Issue_IssueTradeQueryInfo : public velk::VelkRecord {
 public:
  // `orderNO` has the same tag as in Issue_IssueOrderQueryInfo, so a deal can be matched to its
  // order by that number.
  VELK_RECORD(Issue_IssueTradeQueryInfo, (tradeNO, "TR_N"), (orderNO, "OR_N"), (tradeTime, "TI"),
              (commodityID, "CO_I"), (commodityName, "CO_N"), (SE_F), (PRI), (QTY), (IC), (ICF),
              (balanceDate, "B_D"))
  std::int16_t seCategory() const { return TradeKit_int16Of(SE_F); }
  double price() const { return TradeKit_doubleOf(PRI); }
  std::int64_t quantity() const { return TradeKit_int64Of(QTY); }
  double ic() const { return TradeKit_doubleOf(IC); }
  double icf() const { return TradeKit_doubleOf(ICF); }
};

ISSUE_LIST_FAMILY(Issue_IssueTradeQuery, Issue_IssueTradeQueryResultVO, Issue_IssueTradeQueryInfo, tradeQueryArray)
using Issue_IssueTradeQueryRequestVO = Issue_DateRangeRequestVO<"issue_trade_query", Issue_IssueTradeQueryResponseVO>;

// ---- "reissue_commodity" -----------------------------------------------------

// A placement row; the history rows have the same elements.
class Issue_ReissueCommodityInfo : public velk::VelkRecord {
 public:
  // Three values come in pairs: P_RE_Q, P_RE_M and P_RE_FE are read by the accessors with
  // "advance" in their names, and RE_Q, RE_M and RE_FE by those without it.
  VELK_RECORD(Issue_ReissueCommodityInfo, (commodityID, "CO_I"), (RE_A), (RE_P), (P_RE_Q), (RE_Q), (P_RE_M), (RE_M),
              (P_RE_FE), (RE_FE), (registerDate, "RE_DATE"), (reissueDate, "RE_IS_DATE"),
              (listedDate, "RE_LI_DATE"), (RE_T))
  std::int64_t reissueQuantity() const { return TradeKit_int64Of(RE_A); }
  double reissuePrice() const { return TradeKit_doubleOf(RE_P); }
  // The most the trader may confirm.
  std::int64_t advanceReissueQuantity() const { return TradeKit_int64Of(P_RE_Q); }
  // Easily confused with reissueQuantity(): that one reads RE_A, this one RE_Q, the counterpart of
  // P_RE_Q.
  std::int64_t reissueQTY() const { return TradeKit_int64Of(RE_Q); }
  double advanceReissueMoney() const { return TradeKit_doubleOf(P_RE_M); }
  double reissueMoney() const { return TradeKit_doubleOf(RE_M); }
  double advanceReissueFees() const { return TradeKit_doubleOf(P_RE_FE); }
  double reissueFees() const { return TradeKit_doubleOf(RE_FE); }
  std::int16_t reissueType() const { return TradeKit_int16Of(RE_T); }
};

ISSUE_LIST_FAMILY(Issue_ReissueCommodity, Issue_ReissueCommodityResultVO, Issue_ReissueCommodityInfo,
                  reissueCommodityArray)
using Issue_ReissueCommodityRequestVO =
    TradeKit_TraderRequestVO<"reissue_commodity", Issue_ReissueCommodityResponseVO>;

// ---- "reissue_commodity_sure" ------------------------------------------------

ISSUE_PLAIN_RESULT(Issue_ReissueCommoditySure)

// `R_D`: the placement's RE_DATE as received.
class Issue_ReissueCommoditySureRequestVO : public RequestVO {
 public:
  // The date goes back as the row's own text, without parsing or reformatting. The upper limit for
  // `quantity` is advanceReissueQuantity() of the same row.
  VELK_RECORD(Issue_ReissueCommoditySureRequestVO, (userID, "U"), (commodityID, "C_I"), (registerDate, "R_D"),
              (quantity, "QUANTITY"), (sessionID, "S_I"))
  VELK_REQUEST("reissue_commodity_sure", Issue_ReissueCommoditySureResponseVO)
};

// ---- "h_reissue_commodity" ---------------------------------------------------

class Issue_HReissueCommodityInfo : public Issue_ReissueCommodityInfo {};

// The row type is an empty subclass: it inherits the placement's fields and accessors but gives
// the history a list and reply type of its own.
ISSUE_LIST_FAMILY(Issue_HReissueCommodity, Issue_HReissueCommodityResultVO, Issue_HReissueCommodityInfo,
                  hReissueCommodityArray)
using Issue_HReissueCommodityRequestVO =
    Issue_DateRangeRequestVO<"h_reissue_commodity", Issue_HReissueCommodityResponseVO>;
