/*
 * Pages through the trader's trades by anchoring a request on one end of the cached array and
 * feeding the reply's rows back into that cache, so a merge can move the anchor the next request
 * uses.
 */
#include "QV_Issue/Controller/Issue_TradeList.h"

#include <algorithm>
#include <vector>

#include "QV_Issue/State/Issue_MemoryData.h"

std::optional<std::string> Issue_firstTradeID(const Issue_MemoryData& state) {
  const auto trades = state.tradeArray();
  if (trades->empty()) return std::nullopt;
  return trades->front().tradeNO;
}

std::optional<std::string> Issue_lastTradeID(const Issue_MemoryData& state) {
  const auto trades = state.tradeArray();
  if (trades->empty()) return std::nullopt;
  return trades->back().tradeNO;
}

std::shared_ptr<Issue_TradeQueryRequestVO> Issue_tradePageRequest(const Issue_MemoryData& state, bool older) {
  auto request = std::make_shared<Issue_TradeQueryRequestVO>();
  request->userID = state.session().traderID;
  request->lastTradeID = (older ? Issue_lastTradeID(state) : Issue_firstTradeID(state)).value_or("");
  // The sign picks the direction: with trades 9, 8, 7 cached, an older page sends 7 with "-20" and
  // a refresh sends 9 with "20".
  request->recordCount = older ? "-20" : "20";
  request->sessionID = state.sessionText();
  return request;
}

void Issue_mergeTradePage(Issue_MemoryData& state, const Issue_TradeQueryResponseVO& reply) {
  // An absent or empty list leaves the cache, and so both anchors, unchanged.
  if (!reply.resultList || !reply.resultList->tradeArray || reply.resultList->tradeArray->empty()) return;
  std::vector<Issue_TradeInfo> rows(reply.resultList->tradeArray->begin(), reply.resultList->tradeArray->end());
  std::reverse(rows.begin(), rows.end());
  state.cacheTradeArray(std::move(rows), reply.result ? reply.result->queryFlag() : 0);
}
