#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "QV_Bank/Entry/ProtocolFund.h"
#include "QV_TradeKit/TradeKit_Entry.h"

// The bank module's entry. The trade account manager reaches the module only
// through QV_BankFundInterface::entry(): the registered implementation, or
// this class's own when none is registered. Until the module's screens exist
// its entries return stand-in screens (QV_Bank_EntryStandInVC).
class QV_BankFundInterface : public ProtocolFund, public TradeKit_EntryRegistry<QV_BankFundInterface, ProtocolFund> {
 public:
  static constexpr const char* kBundleName = "QV_BankBundle.bundle";
  static constexpr const char* kModuleNameKey = "bankModuleName";
  static constexpr const char* kLogName = "bank";
  static constexpr const char* kStoryboard = "QV_Bank";
  static constexpr const char* kMainIdentifier = "QV_BankMainTraderVC";
  static constexpr const char* kFundsPasswordIdentifier = "QV_BankFundsPasswordVC";  // also its storyboard

  // Selected tab of the main screen: the key when it names one of the 4
  // tabs, else tab 0.
  static std::size_t tabIndexForFunctionKey(std::int64_t functionKey);
  // The refusal text of the set-up check, or nothing when usable.
  static std::optional<std::string> setUpRefusal(const TraderVO& trader, const SharedText& url);

  struct Session {
    TraderVO trader;
    std::string communicateURL;
  };
  std::optional<Session> session() const;

  // The set-up shared by the entries: a refusal is shown in the module's
  // alert (on the main thread) and answers false.
  bool setMemoryDataByTraderVO(const TraderVO& trader, const SharedText& url);

  std::shared_ptr<platform::ui::ViewController> gotoMainViewByTraderVO(const TraderVO& trader, const SharedText& url,
                                                                      std::int64_t functionKey) override;
  std::shared_ptr<platform::ui::ViewController> gotoFundsSafePasswordViewTraderVO(const TraderVO& trader,
                                                                                 const SharedText& url) override;
  bool isLogonAgainWithRetCode(std::int64_t retCode) override;
  void logout() override;

 private:
  TradeKit_SessionSlot<Session> session_;
};
