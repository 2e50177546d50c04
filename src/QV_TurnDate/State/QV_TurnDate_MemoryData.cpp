/*
 * Links the state to the option lists, error tool and polls. The bodies stand here because the
 * polls and tools headers themselves include the state's header.
 */
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"

#include "QV_TurnDate/Thread/QV_TurnDate_Polls.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"

void QV_TurnDate_MemoryData::didLoad() { QV_TurnDateSelectItemsUtil::lists().initialize(commodities()->list); }

const TradeKit_ErrorTool& QV_TurnDate_Module::errorTool() { return QV_TurnDateTools::tool(); }

std::shared_ptr<TradeKit_TickThread> QV_TurnDate_Module::makeSysTimePoll(
    const std::shared_ptr<QV_TurnDate_MemoryData>& state) {
  return QV_TurnDate_Polls::makeSysTimePoll(state);
}
