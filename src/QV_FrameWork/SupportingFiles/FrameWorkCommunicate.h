#pragma once

// The frame's side of the module bridges: what the quotation module and the
// trade account manager may ask of the frame. Holds no state; every call
// reaches the current store and its tab root. Main thread.

#include <memory>

#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"

class FrameWorkCommunicate final : public ProtocolFrameWorkCommunicate {
 public:
  // A new account-opening screen ("Framework_MainPageOpenVC" of
  // "Framework_MainPageStoryboard"), or nullptr while the main page has not
  // registered it.
  std::shared_ptr<platform::ui::ViewController> getSelectedMemberVC() override;
  // The quotation bridge's minute-chart screen for the commodity, or nullptr.
  std::shared_ptr<platform::ui::ViewController> gotoQuotationView(const CommodityVO& commodity) override;
  // Asks the trade account manager for the trade screen of `trade`, puts it
  // into the trade tab and selects that tab. False when nothing was shown
  // (no trade screen, or no tab root registered).
  bool gotoTradeViewByTradeVO(const TradeVO& trade) override;
  std::shared_ptr<ProtocolQuotationCommunicate> QuotationCommunicateDelegate() override;
  std::shared_ptr<ProtocolTradeManagerCommunicate> TradeManagerCommunicateDelegate() override;
  // Selects the trade tab and puts `controller` into it. False when there is
  // no controller or no tab root.
  bool gotoTradeViewByNavicationController(std::shared_ptr<platform::ui::NavigationController> controller) override;

  // Makes this class the store's frame bridge from now on
  // (Framework_ModuleEntries' maker).
  static void registerAsFrameBridge();
};
