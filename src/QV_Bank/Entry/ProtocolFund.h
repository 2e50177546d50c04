#pragma once

#include <cstdint>
#include <memory>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"  // header only: the bridge type

namespace platform::ui {
class ViewController;
}

// The bank transfer module (trade mode "6") as the trade account manager
// uses it. Each screen entry sets the module up afresh for the trader on
// `url`, the bank trading servlet of the trader's market (https only), with
// the manager's bridge, which hears of a lost session; a refused set-up is
// shown in the module's alert and the entry returns nullptr. Main thread.
class ProtocolFund {
 public:
  virtual ~ProtocolFund() = default;

  // The bank main screen ("入金", "出金", "余额查询", "流水查询") on the tab of
  // the key, or the funds-password set-up screen when the server asks for one.
  virtual std::shared_ptr<platform::ui::ViewController> gotoMainViewByTraderVO(
      const TraderVO& trader, const SharedText& url, std::int64_t functionKey,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) = 0;
  // The funds-password change screen, or the set-up screen as above.
  virtual std::shared_ptr<platform::ui::ViewController> gotoFundsSafePasswordViewTraderVO(
      const TraderVO& trader, const SharedText& url,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) = 0;
  // Whether the bank server's return code means the session has ended.
  virtual bool isLogonAgainWithRetCode(std::int64_t retCode) = 0;
  // Ends the module's session.
  virtual void logout() = 0;
};
