#pragma once

// The issue module's binding of the kit's change outcome: its actions carry
// the module's error tool, so a refusal goes to its alerts and its
// session-ending codes.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "QV_Issue/Controller/Issue_OrderEntry.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"
#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"

struct Issue_ChangeActions : TradeKit_ChangeActions {
  Issue_ChangeActions() { errors = &Issue_ProcessErrorTool::tool(); }
};

inline void Issue_handleChange(const Issue_OrderResult& result, const Issue_ChangeActions& actions) {
  TradeKit_handleChange(result, actions);
}

inline bool Issue_sendChange(TradeKit_BaseViewController& screen, const std::weak_ptr<bool>& alive,
                             const std::function<bool(Issue_OrderExchanger::Done)>& send,
                             Issue_ChangeActions actions) {
  return TradeKit_sendChange(screen, alive, send, std::move(actions));
}

template <class Reply>
bool Issue_sendChange(TradeKit_BaseViewController& screen, const std::weak_ptr<bool>& alive,
                      Issue_OrderExchanger& exchanger, const std::string& key,
                      std::shared_ptr<const RequestVO> request, const char* changed, Issue_ChangeActions actions) {
  return TradeKit_sendChange<Reply>(screen, alive, exchanger, key, std::move(request), changed, std::move(actions));
}
