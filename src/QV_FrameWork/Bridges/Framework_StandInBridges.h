#pragma once

// Stand-ins for modules that are not registered yet. They keep what the
// frame handed them (start records, settings) and can be read back by tests
// through Framework_ModuleEntries' getters. The trade account manager and the
// news module answer a stand-in navigation controller for their tab (so the
// tab root puts it in place of its placeholder); the others answer no screens:
//
//   auto entry = std::dynamic_pointer_cast<StandInQuotationCommunicateClass>(
//       Framework_ModuleEntries::quotation());
//   entry->startRecords()
//
// Every member is thread-safe.

#include <mutex>
#include <string>
#include <vector>

#include <QString>

#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "platform/ui/NavigationController.h"

// The tab screen of a module that is not registered yet: a navigation
// controller of its own class whose root screen is a Framework_ReplaceNullVC
// naming the module.
class StandInModuleNavigationController final : public platform::ui::NavigationController {
 public:
  explicit StandInModuleNavigationController(const QString& moduleName);
  const QString& moduleName() const { return moduleName_; }

 private:
  QString moduleName_;
};

class StandInQuotationCommunicate final : public ProtocolQuotationCommunicate {
 public:
  explicit StandInQuotationCommunicate(QuotationStartVO startVO) : startVO_(std::move(startVO)) {}
  std::shared_ptr<platform::ui::ViewController> gotoQuoteView() override { return nullptr; }
  std::shared_ptr<platform::ui::ViewController> gotoMyCommodityView() override { return nullptr; }
  std::shared_ptr<platform::ui::ViewController> getTimeLineView(const CommodityVO& commodity) override;
  std::shared_ptr<platform::ui::ViewController> getTime_KLineView(const CommodityVO& commodity) override;
  void logout() override;

  const QuotationStartVO& startVO() const { return startVO_; }
  std::vector<CommodityVO> openedCommodities() const;
  bool loggedOut() const;

 private:
  const QuotationStartVO startVO_;
  mutable std::mutex mutex_;
  std::vector<CommodityVO> opened_;
  bool loggedOut_ = false;
};

class StandInQuotationCommunicateClass final : public ProtocolQuotationCommunicateClass {
 public:
  std::shared_ptr<ProtocolQuotationCommunicate> QuotationCommunicateInitByQuotationStartVO(
      const QuotationStartVO* startVO, std::shared_ptr<ProtocolFrameWorkCommunicate> frameWorkCommunicate) override;
  // Also makes the user current for the quotation settings writers.
  void setUserID(const std::optional<std::string>& userID) override;
  bool quotationInCommodityDetailVC() override { return false; }
  void setTradeMode(platform::ui::ViewController* controller, const std::optional<std::string>& tradeMode,
                    bool isMyCommodity, bool isFirstLoad) override;
  std::int64_t getCurrentStyle() override;
  void setPageStyle(std::int64_t style) override;
  std::int64_t getCurrentRefreshTime() override;
  void setRefreshDataTime(float seconds) override;
  std::optional<QuotationSyncWithServerVO> getSyncToServerVO() override { return std::nullopt; }
  void parseSyncFromServerWithVO(const QuotationSyncWithServerVO& sync) override;
  bool cleanHistoryKLineData() override { return true; }

  std::vector<QuotationStartVO> startRecords() const;
  std::optional<std::string> userID() const;
  std::vector<QuotationSyncWithServerVO> parsedSyncs() const;
  // Start calls refused with IllegalArgumentException from now on (tests).
  void setRefuseStart(bool refuse);

 private:
  mutable std::mutex mutex_;
  std::vector<QuotationStartVO> starts_;
  std::optional<std::string> userID_;
  std::int64_t style_ = 0;
  std::int64_t refreshTime_ = 3;
  std::vector<QuotationSyncWithServerVO> syncs_;
  bool refuse_ = false;
};

class StandInTradeManagerCommunicate final : public ProtocolTradeManagerCommunicate {
 public:
  explicit StandInTradeManagerCommunicate(TradeManagerStartVO startVO) : startVO_(std::move(startVO)) {}
  // A new stand-in navigation controller each time (the tab root keeps the
  // first, being of the same class); the bridge holds no screen.
  std::shared_ptr<platform::ui::ViewController> gotoTradeManagerVC() override;
  std::shared_ptr<platform::ui::ViewController> gotoTradeView(const TradeVO& trade) override;
  void exitLogonTrader() override;

  const TradeManagerStartVO& startVO() const { return startVO_; }
  std::vector<TradeVO> tradeViews() const;
  bool exited() const;

 private:
  const TradeManagerStartVO startVO_;
  mutable std::mutex mutex_;
  std::vector<TradeVO> trades_;
  bool exited_ = false;
};

class StandInTradeManagerCommunicateClass final : public ProtocolTradeManagerCommunicateClass {
 public:
  std::shared_ptr<ProtocolTradeManagerCommunicate> TradeManagerCommunicateInitWithTradeManagerStartVO(
      const TradeManagerStartVO& startVO, std::shared_ptr<ProtocolFrameWorkCommunicate> frameWorkCommunicate) override;
  std::vector<TradeManagerStartVO> startRecords() const;

 private:
  mutable std::mutex mutex_;
  std::vector<TradeManagerStartVO> starts_;
};

class StandInNews_NoticeCommunicate final : public ProtocolNews_NoticeCommunicate {
 public:
  // Keeps the shown markets and answers a new stand-in navigation controller.
  std::shared_ptr<platform::ui::ViewController> gotNoticeViewByMemberArray(
      const std::vector<Notice_MarketInfo>& markets) override;
  // The markets kept by the last call: status "1" and isShow "Y".
  std::vector<Notice_MarketInfo> markets() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Notice_MarketInfo> markets_;
};

class StandInNews_NoticeCommunicateClass final : public ProtocolNews_NoticeCommunicateClass {
 public:
  // Refuses an absent or empty communicateURL as the news module does; one
  // bridge per process (per stand-in).
  std::shared_ptr<ProtocolNews_NoticeCommunicate> News_NoticeCommunicateInitWithStartInfo(
      const News_NoticeStartVO& startVO) override;
  std::vector<News_NoticeStartVO> startRecords() const;

 private:
  mutable std::mutex mutex_;
  std::vector<News_NoticeStartVO> starts_;
  std::shared_ptr<StandInNews_NoticeCommunicate> bridge_;
};

class StandInWebShopCommunicateClass final : public ProtocolWebShopCommunicateClass {
 public:
  std::shared_ptr<platform::ui::ViewController> getWebShopVCWithStartVO(const WebShop_StartVO& startVO) override;
  std::vector<WebShop_StartVO> startRecords() const;

 private:
  mutable std::mutex mutex_;
  std::vector<WebShop_StartVO> starts_;
};

// The frame's bridge before the tab root registers the real one: answers
// nothing and changes nothing, but reaches the store's bridges.
class StandInFrameWorkCommunicate final : public ProtocolFrameWorkCommunicate {
 public:
  std::shared_ptr<platform::ui::ViewController> getSelectedMemberVC() override { return nullptr; }
  std::shared_ptr<platform::ui::ViewController> gotoQuotationView(const CommodityVO& commodity) override;
  bool gotoTradeViewByTradeVO(const TradeVO& trade) override;
  std::shared_ptr<ProtocolQuotationCommunicate> QuotationCommunicateDelegate() override;
  std::shared_ptr<ProtocolTradeManagerCommunicate> TradeManagerCommunicateDelegate() override;
  bool gotoTradeViewByNavicationController(std::shared_ptr<platform::ui::NavigationController> controller) override;
};
