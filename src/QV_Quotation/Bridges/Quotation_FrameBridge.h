#pragma once

// What the quotation module asks of the frame. The frame hands its bridge
// over when it starts the module (QuotationCommunicateInitByQuotationStartVO)
// and the module reaches the frame only through it. Main thread.

#include <functional>
#include <memory>

#include "HttpTrade/Shared/SharedRecords.h"

namespace platform::ui {
class ViewController;
}

class Quotation_FrameBridge {
 public:
  // Receives the trading module's quick order view (or nothing).
  using QuickTradeViewBlock = std::function<void(std::shared_ptr<platform::ui::ViewController>)>;

  virtual ~Quotation_FrameBridge() = default;
  // Puts the trade screen for `trade` into the trade tab and selects it.
  virtual bool gotoTradeViewByTradeVO(const TradeVO& trade) = 0;
  // Hands the trading module's quick order view for `trade` to `block`
  // (through the trade account manager, when there is one).
  virtual void getQuickTradeViewByTradeVO(const TradeVO& trade, QuickTradeViewBlock block) = 0;
};
