#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "QV_TurnDate/Entry/ProtocolQVTurnDateTrade.h"

// The turn-date module's entry. The trade account manager reaches the
// module only through QV_TurnDate_TradeInterface::entry(): the registered
// implementation, or this class's own when none is registered. Until the
// module's screens exist its screen entries return stand-in screens
// (QV_TurnDate_EntryStandInVC).
class QV_TurnDate_TradeInterface : public ProtocolQVTurnDateTrade {
 public:
  static constexpr const char* kBundleName = "QV_TurnDateBundle.bundle";
  static constexpr const char* kStoryboard = "QV_TurnDatemainVC";
  static constexpr const char* kMainTradeIdentifier = "QV_TurnDateMainTradeVC";
  static constexpr const char* kMainQueryIdentifier = "QV_TurnDateMainQueryVC";
  static constexpr const char* kQuickOrderIdentifier = "QV_TurnDateBuyAndSellInterfaceForQuotationVC";

  // The entry in use. Thread-safe; registering nullptr restores the built-in one.
  static std::shared_ptr<ProtocolQVTurnDateTrade> entry();
  static void setEntry(std::shared_ptr<ProtocolQVTurnDateTrade> entry);

  // Selected tab of the trade container for a key: the key itself when it
  // names one of the 4 tabs, else tab 0.
  static std::size_t tradeTabForFunctionKey(std::int64_t functionKey);
  // Selected tab of the delivery container: key - 5 when that names one of
  // the 3 tabs, else tab 0.
  static std::size_t delayTabForFunctionKey(std::int64_t functionKey);
  // The refusal text of the set-up check, or nothing when usable.
  static std::optional<std::string> setUpRefusal(const TraderVO& trader, const SharedText& url);

  struct Session {
    TraderVO trader;
    std::string communicateURL;
    std::weak_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate;
  };
  std::optional<Session> session() const;

  // The set-up shared by the screen entries: a refusal is shown in the
  // module's alert (on the main thread) and answers false.
  bool setMemoryDataByTraderVO(const TraderVO& trader, const SharedText& url,
                               std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate);

  std::optional<FundVO> getFundByTraderVO(const TraderVO& trader, const SharedText& url) override;
  std::shared_ptr<platform::ui::ViewController> getQuickTradeViewByTraderVO(const OneOrderVO& order,
                                                                           const SharedText& url) override;
  std::shared_ptr<platform::ui::ViewController> gotoTradeViewByTraderVO(
      const OneOrderVO& order, const SharedText& url,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) override;
  std::shared_ptr<platform::ui::ViewController> gotoMainTradeViewByTraderVO(
      const TraderVO& trader, const SharedText& url, std::int64_t functionKey,
      std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManageCommunicate) override;
  std::shared_ptr<platform::ui::ViewController> gotoMainDelayTradeViewByTraderVO(const TraderVO& trader,
                                                                                const SharedText& url,
                                                                                std::int64_t functionKey) override;
  bool isLogonAgainWithRetCode(std::int64_t retCode) override;
  void logout() override;

 private:
  mutable std::mutex mutex_;
  std::optional<Session> session_;
};
