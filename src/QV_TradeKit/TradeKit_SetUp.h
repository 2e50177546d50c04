#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"  // header only: the bridge type

// The check every screen entry of a trading module makes first: the trader
// record must name the market, the trader and a session (1 or more), and the
// address of the module's servlet must be given. A refusal is logged and
// shown in the module's alert ("promptInfo", button "confirmButtonTitile"
// of its bundle, after `keyPrefix`) on the main thread.
struct TradeKit_SetUp {
  const char* bundleName;    // the module's bundle
  const char* logName;       // how the log names the module
  const char* keyPrefix = "";  // in front of the alert's text keys

  // The refusal text, or nothing when the record and the address are usable.
  static std::optional<std::string> refusal(const TraderVO& trader, const SharedText& communicateURL);
  // Whether the set-up may go on; a refusal is logged and alerted first.
  bool check(const TraderVO& trader, const SharedText& communicateURL) const;
  // The module's alert with `message`: at once on the main thread, else
  // posted there (the caller does not wait for it).
  void showAlert(const std::string& message) const;

  // The whole set-up of a module that loads its session: the check, then
  // `load`, which throws (std::exception) with the text to show and must
  // leave the module's earlier session as it was when it does. Any failure
  // shows the set-up alert and answers false.
  bool run(const TraderVO& trader, const SharedText& communicateURL,
           std::weak_ptr<ProtocolTradeManagerCommunicate> bridge, const std::function<void()>& load,
           std::function<void()> logout) const;
  // The set-up alert: "promptInfo" over `message`; "confirmButtonTitile"
  // hands the trader back to the trade account manager
  // (exitTradeManagerwithTradeError with `message`, when the bridge lives)
  // and then runs `logout`; "cancelButtonTitile" only closes it. At once on
  // the main thread, else posted there.
  void showSetUpAlert(const std::string& message, std::weak_ptr<ProtocolTradeManagerCommunicate> bridge,
                      std::function<void()> logout) const;
};
