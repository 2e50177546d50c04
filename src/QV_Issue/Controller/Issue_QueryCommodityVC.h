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
#include "QV_Issue/Tools/Issue_NSUserDefaultsTools.h"
#include "QV_TradeKit/Screens/TradeKit_CommodityTermsVC.h"
#include "platform/ui/Controls.h"

// The issue module's binding of the kit's commodity terms screen.
struct Issue_CommodityTermsTraits {
  using Base = Issue_BaseViewController;
  using State = Issue_MemoryData;
  using Record = Issue_CommodityQueryInfo;
  using Request = Issue_CommodityQueryRequestVO;
  using Reply = Issue_CommodityQueryResponseVO;
  using Defaults = Issue_NSUserDefaultsTools;
  static constexpr const char* kQueryName = "Issue_QueryCommodityVC";
  static constexpr const char* kGuideViewName = "FirstLoadCommodityView";
  static constexpr bool kRefuseWithoutRecord = false;
  static const TradeKit_ErrorTool& tool() { return Issue_ProcessErrorTool::tool(); }
  static QString text(const char* key) { return Issue_queryText(key); }
  static void presentSearch(platform::ui::ViewController& screen,
                            const std::function<void(const std::optional<Record>&)>& finish) {
    Issue_presentCommoditySearch(screen, [finish](std::optional<Issue_CommodityQueryInfo> pick) { finish(pick); });
  }
};

class Issue_QueryCommodityVC : public TradeKit_CommodityTermsVC<Issue_CommodityTermsTraits> {
 public:
  ~Issue_QueryCommodityVC() override;

  void refreshCommodityInfo();
  // A value label by its name ("prevClear", "buyAndSellChangeBail"...), or null.
  platform::ui::Label* label(const char* name) const;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void showTerms() override { refreshCommodityInfo(); }
};
