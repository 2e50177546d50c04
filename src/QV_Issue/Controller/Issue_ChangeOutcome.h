#pragma once

// The one way an issue screen sends a request that changes something: through
// its exchanger behind the busy indicator, then, on the main queue and only
// while the screen lives, the indicator hidden and the outcome sorted into
// the screen's own actions. A refusal and a reply without a return code go
// to the module's error tool unless the screen takes them; a lost reply is
// logged and handed to the screen, which says the outcome is unknown and
// refreshes what it shows. Main thread.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_OrderEntry.h"

struct Issue_ChangeActions {
  const char* screen = "";  // the class name logged with a lost or unreadable reply
  std::shared_ptr<Issue_MemoryData> state;  // a refusal ending the session ends it here
  std::function<void(const Issue_OrderResult&)> accepted;
  // The transport failed after sending: tell the user the outcome is
  // unknown and refresh.
  std::function<void(const Issue_OrderResult&)> unknown;
  // Refused and Invalid; when unset, the error tool shows them.
  std::function<void(const Issue_OrderResult&)> failed;
};

// Sorts `result` into `actions` (Dropped does nothing).
void Issue_handleChange(const Issue_OrderResult& result, const Issue_ChangeActions& actions);

// Runs `send`, which starts the exchange with the callback it is given and
// answers whether it sent; when it sent, the busy indicator of `screen` shows
// until the outcome arrives. `alive` is the screen's liveness flag.
bool Issue_sendChange(Issue_BaseViewController& screen, const std::weak_ptr<bool>& alive,
                      const std::function<bool(Issue_OrderExchanger::Done)>& send, Issue_ChangeActions actions);

// `request` (reply of class `Reply`) through `exchanger` under `key`;
// `changed` is posted when it was accepted or its outcome is unknown.
template <class Reply>
bool Issue_sendChange(Issue_BaseViewController& screen, const std::weak_ptr<bool>& alive,
                      Issue_OrderExchanger& exchanger, const std::string& key,
                      std::shared_ptr<const RequestVO> request, const char* changed, Issue_ChangeActions actions) {
  return Issue_sendChange(
      screen, alive,
      [&](Issue_OrderExchanger::Done done) {
        return exchanger.exchange<Reply>(key, std::move(request), changed, std::move(done));
      },
      std::move(actions));
}
