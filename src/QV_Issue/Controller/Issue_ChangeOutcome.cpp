/*
 * Routes the outcome of a request to the matching action of the screen and wraps sending with the
 * activity indicator. An answer that arrives after the screen has gone is discarded before any
 * action runs.
 */
#include "QV_Issue/Controller/Issue_ChangeOutcome.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"

void Issue_handleChange(const Issue_OrderResult& result, const Issue_ChangeActions& actions) {
  switch (result.outcome) {
    case Issue_OrderOutcome::Accepted:
      if (actions.accepted) actions.accepted(result);
      break;
    case Issue_OrderOutcome::Refused:
    case Issue_OrderOutcome::Invalid:
      if (result.outcome == Issue_OrderOutcome::Invalid)
        VLOG_ERROR("%s occur error=%s", actions.screen, result.message.c_str());
      // A screen's own failed action replaces the default alerts entirely, so it has to report the
      // error itself.
      if (actions.failed)
        actions.failed(result);
      else if (result.outcome == Issue_OrderOutcome::Refused)
        Issue_ProcessErrorTool::processErrorResponse(actions.state, result.code, result.message);
      else
        Issue_ProcessErrorTool::processNSError(result.message);
      break;
    case Issue_OrderOutcome::Unknown:
      VLOG_ERROR("%s occur error=%s", actions.screen, result.message.c_str());
      if (actions.unknown) actions.unknown(result);
      break;
    // Dropped answers run no action and show nothing.
    case Issue_OrderOutcome::Dropped: break;
  }
}

bool Issue_sendChange(Issue_BaseViewController& screen, const std::weak_ptr<bool>& alive,
                      const std::function<bool(Issue_OrderExchanger::Done)>& send, Issue_ChangeActions actions) {
  Issue_BaseViewController* target = &screen;
  const bool sent = send([target, alive, actions = std::move(actions)](const Issue_OrderResult& result) {
    // Tested before `target` is used, because the raw pointer does not keep the screen alive.
    if (const auto held = alive.lock(); !held || !*held) return;
    target->hideActivityIndicatorView();
    Issue_handleChange(result, actions);
  });
  if (sent) screen.showActivityIndicatorView();
  return sent;
}
