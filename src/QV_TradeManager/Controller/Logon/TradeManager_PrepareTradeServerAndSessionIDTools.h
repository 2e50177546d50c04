#pragma once

// The trading-server address of a logged-on trader in a trade mode, and a
// check that its session there is alive ("check_user"), before a trading
// module is opened for it or its funds are read.
//
// Addresses are cached in the trader's logged-on record (tradeServerDic);
// an accepted check is remembered per trade mode (checkTimeDic) and none is
// sent again for kCheckWindowSeconds. Every operation is synchronous on the
// calling thread (run it on a global queue from a screen); alerts go to the
// main queue. The member ID arguments are not used.
//
// "check_user" carries the trader's MODULE_ID as its logon reply gave it
// (entranceModelID), or the logon's trade mode when the reply gave none.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tm_records {
class TradeManager_CurrentTraderInfoVO;
}

class TradeManager_PrepareTradeServerAndSessionIDTools {
 public:
  static constexpr double kCheckWindowSeconds = 30.0;
  // Codes of the quick-order and funds checks: the session was confirmed
  // within the window; the exchange failed.
  static constexpr std::int64_t kConfirmedWithinWindow = 1000;
  static constexpr std::int64_t kTransportFailure = -1000;

  // The address: the cached one, else one fetched from the user-and-market
  // service ("tradeserverinfo", a random one of several) and cached in the
  // logged-on record. Nothing after a failed exchange; the empty text after a
  // refusal or an empty list (both shown).
  static std::optional<std::string> prepareTradeServerWithMarketID(const std::string& marketID,
                                                                   const std::string& tradeModelID,
                                                                   const std::optional<std::string>& memberID,
                                                                   const std::string& traderID);

  // YES when the session is taken as alive. A refusal is shown: with the
  // logon-again alert when the trade mode's module ("1", "3", "4", "6") reads
  // the code as a lost session, otherwise with the refusal alert.
  static bool checkUserWithTradeServer(const std::string& address, const std::optional<std::string>& memberID,
                                       const std::string& marketID, const std::string& traderID,
                                       const std::string& tradeModelID);

  // The quick order path: kConfirmedWithinWindow, kTransportFailure or the
  // reply's return code; nothing is shown. A refusal's message becomes the
  // current trader's retMessage.
  static std::int64_t quotationCheckUserWithTradeServer(const std::string& address,
                                                        const std::optional<std::string>& memberID,
                                                        const std::string& marketID, const std::string& traderID,
                                                        const std::string& tradeModelID);

  // Seconds since 1970.
  static double getCurrentTimestamp();
  // The clock of the check window (tests); nullptr restores the system time.
  static void setTimestampSource(std::function<double()> source);

  // The MODULE_ID a session check of `trader` carries.
  static std::optional<std::string> checkModuleID(const tm_records::TradeManager_CurrentTraderInfoVO& trader);
};

// The twin for the funds summary.
class TradeManager_FundPrepareTradeServerAndSessionIDTools {
 public:
  static std::optional<std::string> fundPrepareTradeServerWithMarketID(const std::string& marketID,
                                                                       const std::string& tradeModelID,
                                                                       const std::string& traderID);
  // kConfirmedWithinWindow, kTransportFailure or the reply's return code;
  // nothing is shown. U is `traderID`.
  static std::int64_t fundCheckUserWithTradeServer(const std::string& address, const std::string& marketID,
                                                   const std::string& traderID, const std::string& tradeModelID);
  static double getCurrentTimestamp();
};
