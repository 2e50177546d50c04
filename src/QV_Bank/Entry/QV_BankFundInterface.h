#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Bank/Entry/ProtocolFund.h"
#include "QV_TradeKit/TradeKit_Entry.h"

// The bank module's entry. The trade account manager reaches the module only
// through QV_BankFundInterface::entry(): the registered implementation, or
// this class's own when none is registered.
//
// Each screen entry first checks the trader record and the address (market,
// trader, a session of 1 or more, an https address with a host): a refusal
// is shown and nothing is opened or kept. Then the module state
// (QV_BankMemoryData) takes the trader, the bridge and a new channel, the
// option lists are built anew, and "init_money_pwd" asks whether a first
// funds password must be set (the exchange runs off the main thread):
// - HAS_P "1": the funds-password set-up screen, holding the PWD in force,
//   whatever was asked for;
// - a session-ending code: no screen; the trader goes back to the trade
//   account manager once and the state ends;
// - any other refusal, a transport failure or a reply without a return code:
//   the module's alert, then the screen asked for;
// - otherwise the screen asked for.
class QV_BankFundInterface : public ProtocolFund, public TradeKit_EntryRegistry<QV_BankFundInterface, ProtocolFund> {
 public:
  static constexpr const char* kBundleName = "QV_BankBundle.bundle";
  static constexpr const char* kLogName = "bank";
  static constexpr const char* kStoryboard = "QV_Bank";
  static constexpr const char* kMainIdentifier = "QV_BankMainTraderVC";
  static constexpr const char* kInMoneyIdentifier = "QV_BankInMoneyVC";
  static constexpr const char* kOutMoneyIdentifier = "QV_BankOutMoneyVC";
  static constexpr const char* kBalanceIdentifier = "QV_BankFirmBalanceVC";
  static constexpr const char* kFundsFlowIdentifier = "QV_BankFundsFlowVC";
  static constexpr const char* kFundsPasswordIdentifier = "QV_BankFundsPasswordVC";  // also its storyboard
  static constexpr const char* kFirstSetIdentifier = "QV_BankFirstSetFundsPasswordVC";  // also its storyboard

  // The main screen's tab titles and their screens, in tab order.
  static const std::vector<std::string>& tabTitles();
  static const std::vector<std::string>& tabIdentifiers();
  // Selected tab of the main screen: the key when it names one of the 4
  // tabs, else tab 0.
  static std::size_t tabIndexForFunctionKey(std::int64_t functionKey);
  // The refusal text of the set-up check, or nothing when usable.
  static std::optional<std::string> setUpRefusal(const TraderVO& trader, const SharedText& url);

  // The set-up: the check, then the state and the option lists; a refusal is
  // shown (initDataException) and answers false with nothing kept.
  bool setMemoryDataByTraderVO(const TraderVO& trader, const SharedText& url,
                               std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate);

  // What the first-password check decided.
  struct FirstPasswordCheck {
    bool ended = false;  // the session is gone: open nothing
    std::shared_ptr<platform::ui::ViewController> setUpScreen;  // the set-up screen, when one is asked for
  };
  // "init_money_pwd" for the trader on the state's channel (set up first).
  static FirstPasswordCheck gotoFirstSetPasswordWithTrader(const TraderVO& trader);

  std::shared_ptr<platform::ui::ViewController> gotoMainViewByTraderVO(
      const TraderVO& trader, const SharedText& url, std::int64_t functionKey,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) override;
  std::shared_ptr<platform::ui::ViewController> gotoFundsSafePasswordViewTraderVO(
      const TraderVO& trader, const SharedText& url,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) override;
  bool isLogonAgainWithRetCode(std::int64_t retCode) override;
  void logout() override;

  // A set-up refusal: the module's alert with its confirm and cancel
  // buttons, both only closing it.
  static void initDataException(const std::string& reason);
};

// Registers the bank module's screens under their storyboards (once).
void QV_Bank_registerScreens();
