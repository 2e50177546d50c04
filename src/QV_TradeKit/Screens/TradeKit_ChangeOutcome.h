#pragma once

// The one way a trading module's screen sends a request that changes
// something: through its exchanger behind the busy indicator, then, on the
// main queue and only while the screen lives, the indicator hidden and the
// outcome sorted into the screen's own actions. A refusal and a reply
// without a return code go to the module's error tool unless the screen
// takes them; a lost reply is logged and handed to the screen, which says
// the outcome is unknown and refreshes what it shows. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"
#include "platform/ui/AlertController.h"

class TradeKit_ErrorTool;

struct TradeKit_ChangeActions {
  const char* screen = "";  // the class name logged with a lost or unreadable reply
  const TradeKit_ErrorTool* errors = nullptr;  // the module's error tool; required
  std::shared_ptr<TradeKit_ModuleState> state;  // a refusal ending the session ends it here
  std::function<void(const TradeKit_ChangeResult&)> accepted;
  // The transport failed after sending: tell the user the outcome is
  // unknown and refresh.
  std::function<void(const TradeKit_ChangeResult&)> unknown;
  // Refused and Invalid; when unset, the error tool shows them.
  std::function<void(const TradeKit_ChangeResult&)> failed;
  // First, whatever the outcome (a dropped one too): e.g. the order button
  // usable again.
  std::function<void()> settled;
};

// The actions of screen `screen` of `module` with no outcome's own yet: its
// error tool, and the module's live state unless `state` is given.
TradeKit_ChangeActions TradeKit_changeActions(const char* screen, const TradeKit_ScreenModule& module,
                                              std::shared_ptr<TradeKit_ModuleState> state = nullptr);

// The alert that tells an accepted change: titled "promptInfo" with the
// text `messageKey` of `bundleName` and one button ("confirmButtonTitile",
// of `style`) that runs `then`, when given, while `alive` holds.
void TradeKit_tellDone(const std::string& bundleName, const char* messageKey, std::weak_ptr<bool> alive,
                       std::function<void()> then,
                       platform::ui::AlertActionStyle style = platform::ui::AlertActionStyle::Default);

// A failed exchange shown by the module's error tool: a refusal as the
// server's message (or the end of the session), a lost or unreadable reply
// as the transport's text. Nothing for Accepted and Dropped.
void TradeKit_showFailure(const TradeKit_ErrorTool& errors, const std::shared_ptr<TradeKit_ModuleState>& state,
                          const TradeKit_ChangeResult& result);

// Sorts `result` into `actions` (Dropped does nothing).
void TradeKit_handleChange(const TradeKit_ChangeResult& result, const TradeKit_ChangeActions& actions);

// Runs `send`, which starts the exchange with the callback it is given and
// answers whether it sent; when it sent, the busy indicator of `screen` shows
// until the outcome arrives. `alive` is the screen's liveness flag.
bool TradeKit_sendChange(TradeKit_BaseViewController& screen, const std::weak_ptr<bool>& alive,
                         const std::function<bool(TradeKit_ChangeExchanger::Done)>& send,
                         TradeKit_ChangeActions actions);

// `request` (reply of class `Reply`) through `exchanger` under `key`;
// `changed` is posted when it was accepted or its outcome is unknown.
template <class Reply>
bool TradeKit_sendChange(TradeKit_BaseViewController& screen, const std::weak_ptr<bool>& alive,
                         TradeKit_ChangeExchanger& exchanger, const std::string& key,
                         std::shared_ptr<const RequestVO> request, const char* changed,
                         TradeKit_ChangeActions actions) {
  return TradeKit_sendChange(
      screen, alive,
      [&](TradeKit_ChangeExchanger::Done done) {
        return exchanger.exchange<Reply>(key, std::move(request), changed, std::move(done));
      },
      std::move(actions));
}
