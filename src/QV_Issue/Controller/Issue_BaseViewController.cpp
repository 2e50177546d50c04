/*
 * Gives the kit's screens their module settings; the session, name and state callbacks fetch the
 * current module state on every call instead of capturing it. Without a state, the session is a
 * default one and a commodity's name is its code.
 */
#include "QV_Issue/Controller/Issue_BaseViewController.h"

#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ProcessErrorTool.h"

TradeKit_ScreenModule Issue_screenModule() {
  TradeKit_ScreenModule module;
  module.bundleName = IssueTrade::kBundleName;
  module.noDataKey = "issue_no_data";
  module.session = [] {
    const auto state = Issue_MemoryData::current();
    return state ? state->session() : TradeKit_TraderSession{};
  };
  module.commodityName = [](const std::string& commodityID) {
    const auto state = Issue_MemoryData::current();
    return state ? state->getCommodityNameWith(commodityID) : commodityID;
  };
  module.state = []() -> std::shared_ptr<TradeKit_ModuleState> { return Issue_MemoryData::current(); };
  module.errors = &Issue_ProcessErrorTool::tool();
  return module;
}
