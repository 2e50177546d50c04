#pragma once

// What the jumps and the trade tab's screens ask of the rest of the trade
// account manager and of the trading modules, in one place: trading-server
// addresses and session checks per trade mode, trader logons, the funds
// summary, the module entries by trade mode, and the shared alerts. Every
// operation is synchronous on the calling thread unless said otherwise.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"

namespace platform::ui {
class ViewController;
}
class ProtocolTradeManagerCommunicate;

struct TradeManager_TradeServices {
  // ---- trading server and session of the current trader ----

  // The trading-server address of `trader` for `tradeMode`: absent or empty
  // when none could be had (the preparation has told the user why).
  static SharedText prepareTradeServer(const TradeManager_CurrentTraderInfoVO& trader, const SharedText& tradeMode);
  // Whether the session on that server is live (the check tells the user otherwise).
  static bool checkUser(const std::string& address, const TradeManager_CurrentTraderInfoVO& trader,
                        const SharedText& tradeMode);
  // The quick order check: 1000 confirmed lately, -1000 transport failure,
  // else the "check_user" return code.
  static std::int64_t quotationCheckUser(const std::string& address, const TradeManager_CurrentTraderInfoVO& trader,
                                         const SharedText& tradeMode);
  // The address when it is present, not empty and its session is live.
  static std::optional<std::string> prepareAndCheck(const TradeManager_CurrentTraderInfoVO& trader,
                                                    const SharedText& tradeMode);

  // ---- logons ----

  struct LogonResult {
    bool success = false;
    SharedText traderID, marketID, sessionID, memberID;
  };
  // Logs the account on; with `refresh` it becomes the current trader.
  static LogonResult logonTrader(const SharedText& marketID, const SharedText& traderID, const std::string& password,
                                 bool refresh);
  // The trader password stored in a bound record under the protection
  // password: what follows the trader ID and the first comma of the
  // deciphered text. Nothing without a protection password, or when the
  // text does not decipher to the record's trader ID and a comma.
  static std::optional<std::string> boundPassword(const TradeManager_BindingTraderInfoVO& bound,
                                                  const SharedText& bindingPassword);

  // ---- funds ----

  struct Funds {
    double currentCapital = 0, allProfit = 0, profitLossRatio = 0, holdfunds = 0;
  };
  // The funds summary of an account over its trade modes, or nothing.
  static std::optional<Funds> fundSummary(const TraderVO& trader, const TradeManager_BaseTraderInfoVO& account);

  // ---- trading modules by trade mode ----

  // The order screen: "1"/"8" issue (key 1 for a sell), "3" quote (key 0),
  // "4" time-bargain, "9" turn-date; nothing for any other mode or a refused set-up.
  static std::shared_ptr<platform::ui::ViewController> orderScreen(const SharedText& tradeMode, const OneOrderVO& order,
                                                                   std::uint64_t buyOrSell, const std::string& address);
  // The issue module's subscription screen, whatever the mode.
  static std::shared_ptr<platform::ui::ViewController> subscribeScreen(const OneOrderVO& order,
                                                                       const std::string& address);
  // The module's quick order view; nothing for "6" and unknown modes.
  static std::shared_ptr<platform::ui::ViewController> quickOrderView(const SharedText& tradeMode,
                                                                      const OneOrderVO& order,
                                                                      const std::string& address);
  // Whether the module of the mode ("1", "8", "3", "4", "6", "9") counts the
  // code as a lost session; NO for any other mode.
  static bool isLogonAgain(const SharedText& tradeMode, std::int64_t retCode);

  // ---- the bridge and shared alerts ----

  static std::shared_ptr<ProtocolTradeManagerCommunicate> bridge();
  // The bridge's cleanTradeMemoryData (ends the trading modules' state).
  static void cleanTradeMemoryData();
  // The logon-again alert of the trade-logon check (any thread).
  static void showLogonAgainAlert(const std::string& message, const SharedText& traderID);
  // One trader's log-off on every trading server it holds a session on.
  static void logOff(const TradeManager_CurrentTraderInfoVO& trader);
  // A record for a module made from the current trader.
  static TraderVO traderRecord(const TradeManager_CurrentTraderInfoVO& trader);
  // The first market of the store whose ID is `marketID`.
  static std::optional<MarketVO> marketWithID(const SharedText& marketID);

  // ---- replaceable services (tests); an empty function means the real one ----
  struct Overrides {
    std::function<SharedText(const TradeManager_CurrentTraderInfoVO&, const SharedText&)> prepareTradeServer;
    std::function<bool(const std::string&, const TradeManager_CurrentTraderInfoVO&, const SharedText&)> checkUser;
    std::function<std::int64_t(const std::string&, const TradeManager_CurrentTraderInfoVO&, const SharedText&)>
        quotationCheckUser;
    std::function<LogonResult(const SharedText&, const SharedText&, const std::string&, bool)> logonTrader;
    std::function<std::optional<Funds>(const TraderVO&, const TradeManager_BaseTraderInfoVO&)> fundSummary;
    std::function<void(const std::string&, const SharedText&)> showLogonAgainAlert;
    std::function<void(const TradeManager_CurrentTraderInfoVO&)> logOff;
  };
  static void setOverrides(Overrides overrides);
  static void resetOverrides() { setOverrides({}); }
};
