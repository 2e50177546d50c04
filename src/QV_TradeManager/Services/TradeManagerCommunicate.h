#pragma once

// The trade account manager's bridge: the one object through which the
// frame, the quotation screens, the main page and the trading modules reach
// the trade account manager. It holds no state of its own; everything lives
// in the store (TradeManager_MemoryData).
//
// TradeManagerCommunicateClass is the entry the frame registers
// (Framework_ModuleEntries::setTradeManager); its one operation fills a new
// store from the start record and returns a new bridge.

#include <functional>
#include <memory>
#include <string>

#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"

namespace tm_records {
class TradeManager_CurrentTraderInfoVO;
}

class TradeManagerCommunicate : public ProtocolTradeManagerCommunicate,
                                public std::enable_shared_from_this<TradeManagerCommunicate> {
 public:
  // Fills the store and returns a new bridge: members, markets, pins code,
  // session, addresses, bridges, user and tab index; when the user has no
  // bound account on file, binding is closed (protection password cleared,
  // binding and funds files deleted).
  static std::shared_ptr<TradeManagerCommunicate> TradeManagerCommunicateInitWithTradeManagerStartVO(
      const TradeManagerStartVO& startVO, std::shared_ptr<ProtocolFrameWorkCommunicate> frameWorkCommunicate);

  std::shared_ptr<platform::ui::ViewController> gotoTradeManagerVC() override;
  void getQuickTradeViewByTradeVO(const TradeVO& trade, QuickTradeViewBlock block) override;
  std::shared_ptr<platform::ui::ViewController> gotoMyFundView() override;
  std::shared_ptr<platform::ui::ViewController> gotoTradeView(const TradeVO& trade) override;
  std::shared_ptr<platform::ui::ViewController> gotoIssueView(const SubscribeVO& subscribe) override;
  std::shared_ptr<platform::ui::ViewController> gotoQuotation(const TradeVO& trade) override;
  void exitTradeManagerwithTradeError(const std::string& message) override;
  // Sends logout to the issue, quote, time-bargain and bank modules, in that order.
  void cleanTradeMemoryData() override;
  // The user logs out: the modules log out; the store is detached at once
  // (a fresh store for whoever comes next) after a snapshot of its logged-on
  // traders, which are then logged off on a global queue; the trade tab's
  // root is dropped.
  void exitLogonTrader() override;

  // ---- replaceable services (tests) ----
  // Logs one trader off its trading servers; synchronous, run off the main thread.
  using TraderLogOff = std::function<void(const tm_records::TradeManager_CurrentTraderInfoVO&)>;
  // nullptr restores the standard log-off.
  static void setTraderLogOff(TraderLogOff logOff);
  // Shows the logon-again alert (message, trader ID); any thread.
  using LogonAgainAlert = std::function<void(const std::string& message, const std::optional<std::string>& traderID)>;
  static void setLogonAgainAlert(LogonAgainAlert alert);
  // Ends the trading modules' state (cleanTradeMemoryData, exitLogonTrader).
  using ModulesLogout = std::function<void()>;
  static void setModulesLogout(ModulesLogout logout);
};

// The entry the frame registers.
class TradeManagerCommunicateClass : public ProtocolTradeManagerCommunicateClass {
 public:
  std::shared_ptr<ProtocolTradeManagerCommunicate> TradeManagerCommunicateInitWithTradeManagerStartVO(
      const TradeManagerStartVO& startVO, std::shared_ptr<ProtocolFrameWorkCommunicate> frameWorkCommunicate) override;
};
