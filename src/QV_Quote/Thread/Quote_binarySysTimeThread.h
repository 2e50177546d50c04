#pragma once

#include <memory>
#include <string>

#include "QV_TradeKit/Thread/TradeKit_TickThread.h"

class Quote_MemoryData;
class Quote_BinarySysTimeResponseVO;

// The quote module's system-time poll: on every fifth one-second tick, the
// first at once, it asks for the server's time (type 17 with the state's
// last broadcast and trade count) and keeps the state up to date:
// - the date and the last broadcast ID;
// - a change of system status is taken; a change to 3 drops the order
//   cache (Quote_MemoryData::dropOrders) and posts
//   "broadcast_change_systemstatus" on the main queue;
// - a new trade day (plain date text only) reloads the state on this thread
//   and, once that succeeded, posts "broadcast_change_tradeday" on the main
//   queue; the trade count is then the reload's own;
// - on the same day, a higher trade count is taken, posts "broadcast_trade"
//   on the main queue and tells the user of the trades in a local
//   notification.
// After a transport failure, a new day or a failed reload the next tick
// asks again; after a refusal the fifth. Neither ends the poll: it ends when
// its state does.
class Quote_binarySysTimeThread {
 public:
  static constexpr unsigned kEveryNthTick = 5;

  static std::shared_ptr<TradeKit_TickThread> make(const std::shared_ptr<Quote_MemoryData>& state);
  static TradeKit_TickThread::Next tick(Quote_MemoryData& state, TradeKit_TickThread& poll);
  // What an accepted reply changes; true when the next tick should ask again.
  static bool apply(Quote_MemoryData& state, const Quote_BinarySysTimeResponseVO& reply);
  // The notice of new trades: a line per trade of a listed commodity, each
  // followed by an empty line.
  static std::string tradeNotice(const Quote_MemoryData& state, const Quote_BinarySysTimeResponseVO& reply);
};
