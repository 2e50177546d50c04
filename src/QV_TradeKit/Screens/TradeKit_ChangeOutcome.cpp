#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"

void TradeKit_showFailure(const TradeKit_ErrorTool& errors, const std::shared_ptr<TradeKit_ModuleState>& state,
                          const TradeKit_ChangeResult& result) {
  if (result.outcome == TradeKit_ChangeOutcome::Refused)
    errors.processErrorResponse(state, result.code, result.message);
  else if (result.outcome == TradeKit_ChangeOutcome::Unknown || result.outcome == TradeKit_ChangeOutcome::Invalid)
    errors.processNSError(result.message);
}

void TradeKit_handleChange(const TradeKit_ChangeResult& result, const TradeKit_ChangeActions& actions) {
  switch (result.outcome) {
    case TradeKit_ChangeOutcome::Accepted:
      if (actions.accepted) actions.accepted(result);
      break;
    case TradeKit_ChangeOutcome::Refused:
    case TradeKit_ChangeOutcome::Invalid:
      if (result.outcome == TradeKit_ChangeOutcome::Invalid)
        VLOG_ERROR("%s occur error=%s", actions.screen, result.message.c_str());
      if (actions.failed)
        actions.failed(result);
      else if (!actions.errors)
        VLOG_ERROR("%s: no error tool for %s", actions.screen, result.message.c_str());
      else
        TradeKit_showFailure(*actions.errors, actions.state, result);
      break;
    case TradeKit_ChangeOutcome::Unknown:
      VLOG_ERROR("%s occur error=%s", actions.screen, result.message.c_str());
      if (actions.unknown) actions.unknown(result);
      break;
    case TradeKit_ChangeOutcome::Dropped: break;
  }
}

bool TradeKit_sendChange(TradeKit_BaseViewController& screen, const std::weak_ptr<bool>& alive,
                         const std::function<bool(TradeKit_ChangeExchanger::Done)>& send,
                         TradeKit_ChangeActions actions) {
  TradeKit_BaseViewController* target = &screen;
  const bool sent = send([target, alive, actions = std::move(actions)](const TradeKit_ChangeResult& result) {
    if (const auto held = alive.lock(); !held || !*held) return;
    target->hideActivityIndicatorView();
    TradeKit_handleChange(result, actions);
  });
  if (sent) screen.showActivityIndicatorView();
  return sent;
}
