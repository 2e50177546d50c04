/*
 * Carries a change request from a screen to its outcome. A screen fills in a set of actions,
 * starts the exchange through TradeKit_sendChange(), and the reply comes back to a callback that
 * first checks the screen still lives, then hides the busy indicator and sorts the result.
 * Failures the screen doesn't take itself end in the module's error tool. TradeKit_tellDone() is
 * separate: a screen calls it to announce success.
 */
#include "QV_TradeKit/Screens/TradeKit_ChangeOutcome.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"

void TradeKit_showFailure(const TradeKit_ErrorTool& errors, const std::shared_ptr<TradeKit_ModuleState>& state,
                          const TradeKit_ChangeResult& result) {
  // Only a refusal passes on a code and the state, since it may end the session; the other
  // failures have just a text to show.
  if (result.outcome == TradeKit_ChangeOutcome::Refused)
    errors.processErrorResponse(state, result.code, result.message);
  else if (result.outcome == TradeKit_ChangeOutcome::Unknown || result.outcome == TradeKit_ChangeOutcome::Invalid)
    errors.processNSError(result.message);
}

TradeKit_ChangeActions TradeKit_changeActions(const char* screen, const TradeKit_ScreenModule& module,
                                              std::shared_ptr<TradeKit_ModuleState> state) {
  TradeKit_ChangeActions actions;
  // Only the pointer is kept, so the name must outlive the exchange; a string literal does.
  actions.screen = screen;
  actions.errors = module.errors;
  // A given state wins. Otherwise the module is asked now, so the actions keep the state of this
  // moment even if another session opens before the reply.
  actions.state = state ? std::move(state) : module.state ? module.state() : nullptr;
  return actions;
}

void TradeKit_handleChange(const TradeKit_ChangeResult& result, const TradeKit_ChangeActions& actions) {
  if (actions.settled) actions.settled();
  switch (result.outcome) {
    case TradeKit_ChangeOutcome::Accepted:
      if (actions.accepted) actions.accepted(result);
      break;
    case TradeKit_ChangeOutcome::Refused:
    case TradeKit_ChangeOutcome::Invalid:
      // An unreadable reply is logged even when the screen handles it itself; a refusal is not.
      if (result.outcome == TradeKit_ChangeOutcome::Invalid)
        VLOG_ERROR("%s occur error=%s", actions.screen, result.message.c_str());
      if (actions.failed)
        actions.failed(result);
      else if (!actions.errors)
        VLOG_ERROR("%s: no error tool for %s", actions.screen, result.message.c_str());
      else
        TradeKit_showFailure(*actions.errors, actions.state, result);
      break;
    // An unknown outcome never falls back to `failed` or the error tool: the change may have taken
    // effect, so it must not be shown as a plain failure.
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
  // The callback outlives this call, so it owns the actions and holds the screen as a bare
  // pointer, which it may touch only after the liveness check. `send` must not run it before
  // returning, or the indicator would be hidden first and then shown for good.
  const bool sent = send([target, alive, actions = std::move(actions)](const TradeKit_ChangeResult& result) {
    if (const auto held = alive.lock(); !held || !*held) return;
    target->hideActivityIndicatorView();
    TradeKit_handleChange(result, actions);
  });
  // When nothing was sent no callback will come, and a shown indicator would stay up.
  if (sent) screen.showActivityIndicatorView();
  return sent;
}

void TradeKit_tellDone(const std::string& bundleName, const char* messageKey, std::weak_ptr<bool> alive,
                       std::function<void()> then, platform::ui::AlertActionStyle style) {
  const auto bundle = platform::ui::Bundle::named(bundleName);
  auto alert = platform::ui::AlertController::alertControllerWithTitle(bundle.text("promptInfo"), bundle.text(messageKey));
  alert->addAction(bundle.text("confirmButtonTitile"), style,
                   [alive = std::move(alive), then = std::move(then)] {
                     // The alert sits on the key window and can outlast the screen, so `then` runs
                     // only while the flag is still held and true.
                     if (const auto live = alive.lock(); live && *live && then) then();
                   });
  platform::ui::Window::presentOnKeyWindow(alert, true);
}
