#pragma once

// The market's commodities as a session load asks for them: the module's
// commodity query (Request: userID, sessionID; Reply:
// resultList.commodityQueryArray) sent for the session's trader. A refusal
// or a failure ends the load (TradeKit_raiseLoadFailure with `moduleName`);
// a reply without a list is no commodity.

#include <memory>
#include <type_traits>
#include <vector>

#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/State/TradeKit_ModuleState.h"

template <class Request, class Reply>
auto TradeKit_loadCommodityList(const TradeKit_ModuleState& state, const TradeKit_TraderSession& s,
                                const char* moduleName) {
  auto request = std::make_shared<Request>();
  request->userID = s.traderID;
  request->sessionID = TradeKit_decimal(s.sessionID);
  const auto listed = state.send<Reply>(request);
  if (!listed.accepted()) TradeKit_raiseLoadFailure(listed, moduleName);
  const auto& list = listed.reply->resultList;
  using Rows = std::remove_cvref_t<decltype(*list->commodityQueryArray)>;
  return list && list->commodityQueryArray ? *list->commodityQueryArray : Rows{};
}
