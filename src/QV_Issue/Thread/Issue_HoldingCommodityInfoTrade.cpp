/*
 * Queries the trader's holdings off the main thread and leaves the sellable ones in the shared
 * module state. The filtered list is stored in the state on the background queue before the
 * main-queue step is queued, so that step reads it back from the state instead of carrying it
 * along.
 */
#include "QV_Issue/Thread/Issue_HoldingCommodityInfoTrade.h"

#include <algorithm>
#include <string>
#include <utility>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "platform/foundation/Dispatch.h"

std::vector<Issue_HoldingInfo> Issue_HoldingCommodityInfoTrade::sellable(const std::vector<Issue_HoldingInfo>& rows) {
  std::vector<Issue_HoldingInfo> kept;
  // The cast makes the addition 64-bit, so two large 32-bit counts cannot overflow. The test is
  // for nonzero, not positive: 5 and -5 drop the row, -3 and 0 keep it.
  for (const Issue_HoldingInfo& row : rows)
    if (static_cast<std::int64_t>(row.sellHolding()) + row.sellVHolding() != 0) kept.push_back(row);
  // Codes compare as text, so "1000" comes before "999", and a row without a code counts as "" and
  // goes first. Rows with equal codes keep the order they arrived in.
  std::stable_sort(kept.begin(), kept.end(), [](const Issue_HoldingInfo& a, const Issue_HoldingInfo& b) {
    return a.commodityID.value_or("") < b.commodityID.value_or("");
  });
  return kept;
}

void Issue_HoldingCommodityInfoTrade::getHoldingQueryDataWithBlack(std::shared_ptr<Issue_MemoryData> state,
                                                                   Callback callback) {
  platform::dispatch::globalQueue().async([state = std::move(state), callback = std::move(callback)] {
    const TradeKit_TraderSession session = state->session();
    auto request = std::make_shared<Issue_HoldingQueryRequestVO>();
    request->userID = session.traderID;
    request->commodityID = "";
    request->sessionID = TradeKit_decimal(session.sessionID);
    const auto answer = state->send<Issue_HoldingQueryResponseVO>(request);
    if (answer.accepted()) {
      // An accepted reply without a list still stores an empty vector, which clears the old
      // holdings. Only a refusal or a failure leaves them alone.
      std::vector<Issue_HoldingInfo> rows;
      if (answer.reply->resultList && answer.reply->resultList->holdingArray)
        rows = sellable(*answer.reply->resultList->holdingArray);
      state->setHoldingArray(std::move(rows));
    } else if (answer.outcome == TradeKit_Outcome::Failed) {
      VLOG_ERROR("Issue_HoldingCommodityInfoTrade occur error=%s", answer.message.c_str());
    }
    // The captures are copies because the outer block may be gone when this one runs; the shared
    // pointer keeps the state alive until then.
    platform::dispatch::mainQueue().async([state, callback, answer] {
      if (answer.outcome == TradeKit_Outcome::Failed) Issue_ProcessErrorTool::processNSError(answer.message);
      if (answer.outcome == TradeKit_Outcome::Refused)
        Issue_ProcessErrorTool::processErrorResponse(state, answer.code, answer.message);
      // The holdings are read now, after the error tool has run, so a query that finished in
      // between shows its rows here.
      if (callback) callback(state->holdingArray());
    });
  });
}
