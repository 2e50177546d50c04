/*
 * Joins the module's state to its option lists, error tool and polls; Timebargain_Module.h only
 * forward-declares these types, so the bodies that need them live here.
 */
#include "QV_TimeBargain/State/Timebargain_MemoryData.h"

#include "QV_TimeBargain/Thread/Timebargain_Polls.h"
#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"

// Needs commodities() to be set already.
void Timebargain_MemoryData::didLoad() { QV_TimebargainSelectItemsUtil::lists().initialize(commodities()->list); }

const TradeKit_ErrorTool& Timebargain_Module::errorTool() { return QV_TimebargainTools::tool(); }

std::shared_ptr<TradeKit_TickThread> Timebargain_Module::makeSysTimePoll(
    const std::shared_ptr<Timebargain_MemoryData>& state) {
  return Timebargain_Polls::makeSysTimePoll(state);
}
