#pragma once

// Jumps into the trading modules: a trade request (a TradeVO naming market,
// commodity, side and trade mode) reaches the module of its trade mode here.
// The service picks the account of the request's market (a chooser when
// several fit, the logon screen when none, the request then waiting in the
// store as the pending commodity), logs it on when needed, prepares the
// trading-server address and session, and asks the module for the order
// screen, the subscription screen or a quick order view. A new instance per
// request, made with std::make_shared; the chooser's call-back and the alert
// actions keep it until they have run. Main thread; the logons, address
// requests and session checks are synchronous exchanges made there, except
// the new logon of the quick order's logon-again alert (global queue).

#include <memory>
#include <vector>

#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"

class TradeManager_JumpToTrade : public std::enable_shared_from_this<TradeManager_JumpToTrade> {
 public:
  using TraderRecord = std::shared_ptr<TradeManager_BaseTraderInfoVO>;
  using QuickTradeViewBlock = ProtocolTradeManagerCommunicate::QuickTradeViewBlock;
  using Screen = std::shared_ptr<platform::ui::ViewController>;

  // The trade tab's navigation controller with the order screen, a logon
  // screen or an account chooser on it.
  std::shared_ptr<platform::ui::NavigationController> quotationJumpTrade(const TradeVO& trade);
  // The same for the subscription screen.
  std::shared_ptr<platform::ui::NavigationController> JumpToSubscribe(const TradeVO& trade);
  // Hands the quick order view to `block`, or switches the trade tab to a logon screen.
  void QuickTrade(const TradeVO& trade, QuickTradeViewBlock block);

  // The accounts of the record's market: logged-on ones first, then (while
  // binding is unlocked) bound ones that are not logged on.
  std::vector<TraderRecord> FilterTraderWithMarket(const SharedText& marketID) const;
  // Makes a chosen account current: a logged-on one at once, a bound one by
  // a logon with its stored password. Sets isLogonSuccess().
  void logonTraderAndRefreshData(const TraderRecord& trader);
  bool isLogonSuccess() const { return isLogonSuccess_; }

  // The account list when the user's history holds accounts, else the
  // market logon screen.
  Screen getLogonVC() const;
  // The module's order (subscription) screen for the current trader, or
  // nullptr. `trade` may be rewritten from mode "1" to "8".
  Screen getTradeVC(TradeVO& trade) const;
  Screen getSubscribeVC(TradeVO& trade) const;

  // The quick order view for the current trader, or nullptr (then an alert
  // may be scheduled on the main queue).
  Screen getQuickTraderView(TradeVO& trade, const Screen& mainPage, const QuickTradeViewBlock& block);
  // The logon-again alert of the quick order path.
  void showQuickTradeAlertControlMainVC(const Screen& mainPage, const TradeVO& trade, const QuickTradeViewBlock& block);

 private:
  enum class Kind { Order, Subscribe };
  std::shared_ptr<platform::ui::NavigationController> jump(const TradeVO& trade, Kind kind);
  // The first screen of the stack made the trading home page (a new one when
  // it is another screen) and reloaded; then `screen` above it.
  void showOnHomePage(platform::ui::NavigationController& nav, const Screen& home, TradeVO trade, Kind kind,
                      bool refreshFunds);
  void showErrorAlert();

  bool isLogonSuccess_ = false;
};
