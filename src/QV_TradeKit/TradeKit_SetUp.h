#pragma once

#include <optional>
#include <string>

#include "HttpTrade/Shared/SharedRecords.h"

// The check every screen entry of a trading module makes first: the trader
// record must name the market, the trader and a session (1 or more), and the
// address of the module's servlet must be given. A refusal is logged and
// shown in the module's alert ("promptInfo", button "confirmButtonTitile"
// of its bundle) on the main thread.
struct TradeKit_SetUp {
  const char* bundleName;  // the module's bundle
  const char* logName;     // how the log names the module

  // The refusal text, or nothing when the record and the address are usable.
  static std::optional<std::string> refusal(const TraderVO& trader, const SharedText& communicateURL);
  // Whether the set-up may go on; a refusal is logged and alerted first.
  bool check(const TraderVO& trader, const SharedText& communicateURL) const;
  // The module's alert with `message`: at once on the main thread, else
  // posted there (the caller does not wait for it).
  void showAlert(const std::string& message) const;
};
