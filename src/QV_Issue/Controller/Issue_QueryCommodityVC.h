#pragma once

// The commodity query: the trading parameters of one commodity from
// "query_commodity" (identity, previous clearing price, contract size, price
// tick and limits, fee algorithm and rates, bill fees, quantities, delivery
// date, status). Starts on the commodity last looked at (per trader and
// market), else the module's first; the search button picks another. Main
// thread.

#include <memory>
#include <optional>
#include <string>

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Controller/Issue_QuerySupport.h"
#include "QV_Issue/Records/Issue_CommodityRecords.h"
#include "platform/ui/Controls.h"

class Issue_QueryCommodityVC : public Issue_BaseViewController {
 public:
  Issue_QueryCommodityVC() = default;
  ~Issue_QueryCommodityVC() override;

  void sendRequet();
  void searchCommodity();
  void didChooseCommodity(const std::optional<Issue_CommodityQueryInfo>& commodity);
  void refreshCommodityInfo();
  const std::string& currentCommodityID() const { return currentCommodityID_; }
  const std::optional<Issue_CommodityQueryInfo>& commodityInfo() const { return commodityInfo_; }
  // A value label by its name ("prevClear", "buyAndSellChangeBail"...), or null.
  platform::ui::Label* label(const char* name) const;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 private:
  std::shared_ptr<Issue_MemoryData> state_ = Issue_MemoryData::current();
  std::string currentCommodityID_;
  std::optional<Issue_CommodityQueryInfo> commodityInfo_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
