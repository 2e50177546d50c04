#pragma once

// The markets' trading servers of the loopback operator: one servlet per
// market and trade mode ("/trade/<market>/<mode>") answering "user_login",
// "check_user", "check_user_login_broke", "user_logoff" and "change_password"
// for a set of demo traders, with real sessions.
//
// A market's servlets share their sessions: a trader logged on through one
// trade mode holds a session that the servers of the market's other trade
// modes accept (that is how the client opens further trade modes with one
// logon). Logon keys are checked against what the user-and-market demo hands
// out for "encryptstr" (UserMarketDefaults.cpp: "DEMOENC-<market>-<trader>"
// and "DEMOCHK-<market>-<trader>").
//
//   auto trading = std::make_shared<sim::TradingServers>();
//   sim::installTradingServers(server, userMarketDemo, trading);
//   ... trading->endSession("1001", "100100001");   // the next check_user is refused

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class LoopbackServer;
class Servlet;
struct UserMarketDemo;

// A trader account at a market.
struct DemoTrader {
  std::string marketID;
  std::string traderID;
  std::string password;
  std::string memberID;  // "BID" of "check_user_login_broke"; may be empty
  std::string name;
  // Trade modes whose servers accept the trader; empty: every mode.
  std::set<std::string> tradeModes;
  // Another ID the trader may log on with; the logon reply then gives the
  // real trader ID in U.
  std::string alias;
};

// The demo user's traders: market "1001": "100100001" / "111111" (every trade
// mode, member "1001"), "100100002" / "222222" (trade modes "3" and "4" only,
// no member) and "100100003" / "333333" (alias "zhangsan"); market "1002":
// "100200001" / "111111". The two history accounts of the demo user's
// setting "bmi": "880101" at "1001" and "880102" at "1002", both "111111".
std::vector<DemoTrader> demoTraders();

struct TradingDemo {
  std::vector<DemoTrader> traders = demoTraders();
  // The first session ID handed out; every logon gets the next one.
  std::int64_t firstSessionID = 770001;
  // Prefixes of the logon key (IC of "user_login") and of the check key (IC of
  // "check_user_login_broke"), followed by "<market>-<trader as sent>".
  std::string logonKeyPrefix = "DEMOENC-";
  std::string checkKeyPrefix = "DEMOCHK-";
  // The return code by which a trade mode's server refuses a session it does
  // not know (the code its trading module reads as "log on again"). Modes not
  // listed use -103.
  std::map<std::string, std::int64_t> lostSessionCodes = {{"3", -2001}};
};

// Return codes of the demo servers.
namespace trading_codes {
inline constexpr std::int64_t kNoSuchTrader = -8;        // "user_login": unknown trader at this market
inline constexpr std::int64_t kNoTradeModeRight = -1009;  // "user_login": the trader may not use this trade mode
inline constexpr std::int64_t kWrongPassword = -2;        // wrong password ("user_login", "change_password")
inline constexpr std::int64_t kWrongKey = -3;             // IC is not the key handed out
inline constexpr std::int64_t kMissingField = -1;         // U (or another required element) empty
}  // namespace trading_codes

// The shared state of every trading servlet of the operator. Thread-safe.
// Made with std::make_shared (the servlets keep it alive).
class TradingServers : public std::enable_shared_from_this<TradingServers> {
 public:
  explicit TradingServers(TradingDemo demo = {});

  // Installs the five requests on `servlet`, the server of `marketID` for
  // `tradeModeID`.
  void install(Servlet& servlet, std::string marketID, std::string tradeModeID);

  // Ends a trader's sessions at a market as the server does when the trader
  // logs on elsewhere: the next "check_user" is refused.
  void endSession(std::string_view marketID, std::string_view traderID);
  // The live session of a trader, if any.
  std::optional<std::int64_t> sessionOf(std::string_view marketID, std::string_view traderID) const;
  // Opens a session for a known trader as a logon would, ending the one
  // before (tests skip the logon exchange); nothing for an unknown trader.
  std::optional<std::int64_t> openSession(std::string_view marketID, std::string_view traderID,
                                          std::string_view tradeModeID);
  // Whether `sessionID` is a live session of the trader at the market (the
  // check the module servers of the market make).
  bool acceptsSession(std::string_view marketID, std::string_view traderID, std::int64_t sessionID) const;
  // The trader's current password (after "change_password").
  std::optional<std::string> passwordOf(std::string_view marketID, std::string_view traderID) const;

 private:
  struct Session {
    std::string marketID;
    std::string traderID;
    std::string moduleID;  // MODULE_ID of the logon
  };
  const DemoTrader* findLocked(std::string_view marketID, std::string_view traderOrAlias) const;
  std::int64_t lostSessionCode(const std::string& tradeModeID) const;

  mutable std::mutex mutex_;
  TradingDemo demo_;
  std::int64_t nextSession_;
  std::map<std::int64_t, Session> sessions_;
};

// A servlet "/trade/<market>/<mode>" on `server` for every market of `demo`
// and each trade mode in its TRADEMODEL list, answered by `trading`.
void installTradingServers(LoopbackServer& server, const UserMarketDemo& demo,
                           const std::shared_ptr<TradingServers>& trading);

}  // namespace sim
