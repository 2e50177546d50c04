#pragma once

#include <memory>

#include "QV_Issue/Records/Issue_SysTimeRecords.h"
#include "QV_TradeKit/Thread/TradeKit_TickThread.h"

class Issue_MemoryData;

// The issue module's system-time poll: every third one-second tick (the
// first at once) it asks "sys_time_query" and keeps the module state up to
// date: the server's date, the last broadcast, the trade day and the trade
// count. Broadcasts and fills of the trader's orders are shown as local
// notifications, new trades are announced with "Issue_broadcast_trade" (the
// poll as object) and a new trade day reloads the state (initData) and is
// announced with "Issue_broadcast_change_tradeday" once the reload
// succeeded; a failed reload is tried again at the next request. A code that
// ends the session goes to the error tool on the main queue and ends the
// poll; other refusals and transport failures are logged and left.
// Notifications are posted on the poll's thread.
class Issue_sysTimeThread {
 public:
  static constexpr unsigned kEveryNthTick = 3;
  static constexpr const char* kChangeTradeDayNotification = "Issue_broadcast_change_tradeday";
  static constexpr const char* kTradeNotification = "Issue_broadcast_trade";

  // A poll of `state`, not started; it ends when the state does.
  static std::shared_ptr<TradeKit_TickThread> make(const std::shared_ptr<Issue_MemoryData>& state);

  // One request and what follows from its answer.
  static TradeKit_TickThread::Next tick(Issue_MemoryData& state, TradeKit_TickThread& poll);
  // What an accepted reply changes and shows.
  static void apply(Issue_MemoryData& state, const Issue_SysTimeQueryResponseResultVO& result,
                    const TradeKit_TickThread& poll);
};
