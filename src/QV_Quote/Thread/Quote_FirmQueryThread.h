#pragma once

#include <memory>

#include "QV_TradeKit/Thread/TradeKit_TickThread.h"

class Quote_MemoryData;
class ProtocolGetReponseVO;

// The firm-information poll of the funds screen: while the screen is shown
// it asks "firm_info" on every tenth one-second tick, the first at once, and
// hands each outcome to the screen on the main queue (didReceiveResponseVO
// with the reply, refused or not; didFailWithError on a transport failure).
// A screen gone meanwhile gets nothing, and the poll ends at its next
// request. The screen makes one as it is about
// to appear and stops it (pleaseStop) when it has disappeared; it also ends
// with its state.
class Quote_FirmQueryThread {
 public:
  static constexpr unsigned kEveryNthTick = 10;

  static std::shared_ptr<TradeKit_TickThread> make(const std::shared_ptr<Quote_MemoryData>& state,
                                                   std::weak_ptr<ProtocolGetReponseVO> firmInfoVC);
};
