/*
 * Adapts the quotation module to the interfaces the frame calls, and the frame to the interface
 * the module calls. QuotationEntry forwards the class-level operations to the module's static
 * functions. Its start-up call wraps the frame for the module and the module's bridge for the
 * frame, so that calls can then cross in both directions. Each wrapper holds nothing but the
 * object it forwards to.
 */
#include "QV_FrameWork/Bridges/Framework_QuotationEntry.h"

#include <memory>

#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_Quotation/Bridges/Quotation_FrameBridge.h"
#include "QV_Quotation/Communicate/QuotationCommunicate.h"
#include "util/Exception/VelkExceptions.h"

namespace {

// The frame as the quotation module reaches it (the bridge it registers).
class FrameForQuotation final : public Quotation_FrameBridge {
 public:
  // Shares ownership of the frame, which therefore lives at least as long as this adapter. The
  // methods use it unchecked, so it must not be null.
  explicit FrameForQuotation(std::shared_ptr<ProtocolFrameWorkCommunicate> frame) : frame_(std::move(frame)) {}
  bool gotoTradeViewByTradeVO(const TradeVO& trade) override { return frame_->gotoTradeViewByTradeVO(trade); }
  void getQuickTradeViewByTradeVO(const TradeVO& trade, QuickTradeViewBlock block) override {
    // The manager is asked for at each call and may be absent; the block is then dropped without
    // being called, so a caller must not wait for it.
    if (const auto manager = frame_->TradeManagerCommunicateDelegate())
      manager->getQuickTradeViewByTradeVO(trade, std::move(block));
  }

 private:
  std::shared_ptr<ProtocolFrameWorkCommunicate> frame_;
};

// The frame's view of one quotation bridge.
class QuotationBridge final : public ProtocolQuotationCommunicate {
 public:
  // Keeps the module's bridge alive while the frame holds this object. logout() is passed on but
  // does not release the bridge.
  explicit QuotationBridge(std::shared_ptr<QuotationCommunicate> bridge) : bridge_(std::move(bridge)) {}
  std::shared_ptr<platform::ui::ViewController> gotoQuoteView() override { return bridge_->gotoQuoteView(); }
  std::shared_ptr<platform::ui::ViewController> gotoMyCommodityView() override {
    return bridge_->gotoMyCommodityView();
  }
  std::shared_ptr<platform::ui::ViewController> gotoMarketSortView() override {
    return bridge_->gotoMarketSortView();
  }
  std::shared_ptr<platform::ui::ViewController> getTimeLineView(const CommodityVO& commodity) override {
    return bridge_->getTimeLineView(commodity);
  }
  std::shared_ptr<platform::ui::ViewController> getTime_KLineView(const CommodityVO& commodity) override {
    return bridge_->getTime_KLineView(commodity);
  }
  void logout() override { bridge_->logout(); }

 private:
  std::shared_ptr<QuotationCommunicate> bridge_;
};

// Has no data of its own, so one instance serves every caller, and the settings calls need no
// bridge object to have been made.
class QuotationEntry final : public ProtocolQuotationCommunicateClass {
 public:
  std::shared_ptr<ProtocolQuotationCommunicate> QuotationCommunicateInitByQuotationStartVO(
      const QuotationStartVO* startVO, std::shared_ptr<ProtocolFrameWorkCommunicate> frameWorkCommunicate) override {
    // Thrown before the module is called, so a null record starts nothing.
    if (!startVO) throw IllegalArgumentException("QuotationStartVO is nil");
    // A missing frame reaches the module as a null pointer and not as an adapter around null,
    // which would crash at its first call.
    return std::make_shared<QuotationBridge>(
        QuotationCommunicate::QuotationCommunicateInitByQuotationStartVO(
            startVO, frameWorkCommunicate ? std::make_shared<FrameForQuotation>(std::move(frameWorkCommunicate))
                                          : nullptr));
  }
  void setUserID(const std::optional<std::string>& userID) override { QuotationCommunicate::setUserID(userID); }
  bool quotationInCommodityDetailVC() override { return QuotationCommunicate::quotationInCommodityDetailVC(); }
  void setTradeMode(platform::ui::ViewController* controller, const std::optional<std::string>& tradeMode,
                    bool isMyCommodity, bool isFirstLoad) override {
    QuotationCommunicate::setTradeMode(controller, tradeMode, isMyCommodity, isFirstLoad);
  }
  std::int64_t getCurrentStyle() override { return QuotationCommunicate::getCurrentStyle(); }
  void setPageStyle(std::int64_t style) override { QuotationCommunicate::setPageStyle(style); }
  std::int64_t getCurrentRefreshTime() override { return QuotationCommunicate::getCurrentRefreshTime(); }
  void setRefreshDataTime(float seconds) override { QuotationCommunicate::setRefreshDataTime(seconds); }
  std::optional<QuotationSyncWithServerVO> getSyncToServerVO() override {
    return QuotationCommunicate::getSyncToServerVO();
  }
  void parseSyncFromServerWithVO(const QuotationSyncWithServerVO& sync) override {
    QuotationCommunicate::parseSyncFromServerWithVO(sync);
  }
  bool cleanHistoryKLineData() override { return QuotationCommunicate::cleanHistoryKLineData(); }
};

}  // namespace

// Takes the place of whatever entry was in use. Code that fetched the earlier entry keeps that
// one, so this belongs before the first call to Framework_ModuleEntries::quotation().
void Framework_registerQuotationModule() { Framework_ModuleEntries::setQuotation(std::make_shared<QuotationEntry>()); }
