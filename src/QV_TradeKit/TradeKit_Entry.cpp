/*
 * Small helpers shared by the trading modules' entries.
 */
#include "QV_TradeKit/TradeKit_Entry.h"

#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"

OneOrderVO TradeKit_orderOf(const TraderVO& trader) {
  OneOrderVO order;
  static_cast<TraderVO&>(order) = trader;
  return order;
}

std::size_t TradeKit_tabIn(std::int64_t index, std::size_t count) {
  // A negative index is ruled out before the unsigned cast: delivery key 4 arrives as -1 and gives
  // tab 0.
  return index >= 0 && static_cast<std::uint64_t>(index) < count ? static_cast<std::size_t>(index) : 0;
}

bool TradeKit_endsTradingSession(std::int64_t retCode) {
  static const TradeKit_SessionLoss loss = {-101, -103, -1008};
  return loss.endsSession(retCode);
}
