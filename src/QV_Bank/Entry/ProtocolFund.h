#pragma once

#include <cstdint>
#include <memory>

#include "HttpTrade/Shared/SharedRecords.h"

namespace platform::ui {
class ViewController;
}

// The bank transfer module (trade mode "6") as the trade account manager
// uses it. Screen entries first set the module up for the trader; a refusal
// is shown in an alert of the module and the entry returns nullptr. `url` is
// the bank trading servlet of the trader's market.
class ProtocolFund {
 public:
  virtual ~ProtocolFund() = default;

  // The bank main screen ("入金", "出金", "余额查询", "流水查询") on the tab of the key.
  virtual std::shared_ptr<platform::ui::ViewController> gotoMainViewByTraderVO(const TraderVO& trader,
                                                                              const SharedText& url,
                                                                              std::int64_t functionKey) = 0;
  // The funds-password change screen.
  virtual std::shared_ptr<platform::ui::ViewController> gotoFundsSafePasswordViewTraderVO(const TraderVO& trader,
                                                                                         const SharedText& url) = 0;
  // Whether the bank server's return code means the session has ended.
  virtual bool isLogonAgainWithRetCode(std::int64_t retCode) = 0;
  // Ends the module's session.
  virtual void logout() = 0;
};
