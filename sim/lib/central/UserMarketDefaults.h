#pragma once

// Demo answers of the loopback operator for the user-and-market service
// (servlet path orvane::kServletPath): logon and session, account, market,
// address and trade-server requests.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "QV_FrameWork/Records/OrvaneMarketRecords.h"

namespace sim {

class Servlet;

// Two demo markets, both trading markets (TYPE and TRADETYPE "2"), active and
// shown: "1001" with trade modes "1;3;4;9" and "1002" with "3;9;6;8" (bank funds; issue
// trading in trade mode "8", whose bill management is a web page).
std::vector<Orvane_MarketResponseRecVO> demoMarkets();

// What the demo service knows. Everything is a value a test or a later server
// can change; the answers are computed from it and keep no state.
struct UserMarketDemo {
  // The demo user. "logon" accepts the user ID or the phone with the
  // password; "checkpins" accepts the pins code; "islogon" knows the session.
  std::string userID = "demo";
  std::string password = "demo1234";
  std::string name = "演示用户";
  std::string phone = "13800000000";
  std::string mail = "demo@example.com";
  std::string pinsCode = "DEMOPINS0001";
  std::string sessionID = "880001";  // a positive number
  // An account not activated yet: "logon" accepts it with the demo password
  // and answers an empty PINSCODE (the client then asks for activation);
  // empty: no such account.
  std::string inactiveUserID = "newuser";
  // The SMS and activation code that "register", "active", "backpwd" and
  // "getuseridbyphone" accept.
  std::string smsCode = "123456";

  // "versionno": the newest version; empty answers the running version, so
  // no update is offered.
  std::string newestVersion;
  bool forcedUpdate = false;

  // "zquotationserverinfo": the one quotation server.
  std::string quotationHost = "127.0.0.1";
  int quotationSocketPort = 20001;
  int quotationHttpPort = 20002;
  std::string quotationScheme = "http";

  // "getsa": every address is webBaseURL plus a fixed path; an entry of
  // `addresses` (by element: FILESERVER, DS, IS, HS, CS, FS, MUS, MDS, MIS,
  // QR, RA, RTS, RS, ES) replaces one.
  std::string webBaseURL = "http://127.0.0.1";
  std::map<std::string, std::string> addresses;

  // "tradeserverinfo": the servlet address of a market's trading server for
  // one trade mode. Unset: tradeBaseURL + "/trade/<market>/<mode>". Called on
  // the server's threads.
  std::string tradeBaseURL = "http://127.0.0.1";
  std::function<std::string(std::string_view marketID, std::string_view tradeModeID)> tradeServerURL;

  // "zallmarket" and "ztrademodelinfo": the markets and the list's update
  // time. A request that sends this update time gets no rows.
  std::vector<Orvane_MarketResponseRecVO> markets = demoMarkets();
  std::string marketsUptime = "2024-01-02 09:00:00";
};

// Answers every request name of the user-and-market service on `servlet`
// with a well-formed reply from `demo`.
void installUserMarketDefaults(Servlet& servlet, UserMarketDemo demo = {});

}  // namespace sim
