/*
 * Hands the kit's screens this module's bundle, error tool and state lookups, the lookups as
 * functions that ask for the current state anew at each call.
 */
#include "QV_TimeBargain/Controller/QV_TimebargainBaseVC.h"

#include "QV_TimeBargain/State/Timebargain_MemoryData.h"
#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"

TradeKit_ScreenModule Timebargain_screenModule() {
  TradeKit_ScreenModule module;
  module.bundleName = Timebargain_Module::kBundleName;
  module.noDataKey = "timebargain_mode_no_data";
  // The current state may be null, so a missing one gives an empty session here and the bare
  // commodity ID below.
  module.session = [] {
    const auto state = Timebargain_MemoryData::current();
    return state ? state->session() : TradeKit_TraderSession{};
  };
  module.commodityName = [](const std::string& commodityID) {
    const auto state = Timebargain_MemoryData::current();
    return state ? state->getCommodityNameWithCommodityID(commodityID) : commodityID;
  };
  module.state = []() -> std::shared_ptr<TradeKit_ModuleState> { return Timebargain_MemoryData::current(); };
  module.errors = &QV_TimebargainTools::tool();
  return module;
}
