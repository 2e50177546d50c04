#pragma once

// A trade account manager's bridge for trading module tests: it records the
// hand-backs of the module (exitTradeManagerwithTradeError) and the
// quotations it asks for, and answers every other screen request with
// nothing. Header only.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "platform/ui/ViewController.h"

namespace testsupport {

class RecordingTradeManagerBridge : public ProtocolTradeManagerCommunicate {
 public:
  std::shared_ptr<platform::ui::ViewController> gotoTradeManagerVC() override { return nullptr; }
  std::shared_ptr<platform::ui::ViewController> gotoTradeView(const TradeVO&) override { return nullptr; }
  void exitLogonTrader() override {}
  void exitTradeManagerwithTradeError(const std::string& message) override {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
  }
  std::vector<std::string> messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
  }
  // The quotations asked for (market and commodity); each answer is a plain screen.
  std::shared_ptr<platform::ui::ViewController> gotoQuotation(const TradeVO& trade) override {
    std::lock_guard lock(mutex_);
    quotations_.push_back(trade.marketID.value_or("") + "/" + trade.commodityID.value_or(""));
    return std::make_shared<platform::ui::ViewController>();
  }
  std::vector<std::string> quotations() const {
    std::lock_guard lock(mutex_);
    return quotations_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> messages_;
  std::vector<std::string> quotations_;
};

}  // namespace testsupport
