#pragma once

#include <memory>

#include "QV_TradeKit/Thread/TradeKit_TickThread.h"

class Quote_MemoryData;

// The quote module's quotation poll: every one-second tick it asks for the
// quotations changed since the last reply (type 16 with the state's
// hqLastUpdateTime), keeps the reply's update time, merges the quotations
// into the state's quotationInfoDic and, when the reply named any, posts
// "broadcast_hq" on the poll's own thread with them under
// Quote_MemoryData::kQuotationsKey. A transport failure or a refusal
// changes nothing and ends nothing; the next tick asks again with the same
// time. The poll ends when its state does.
class Quote_binaryQuotationThread {
 public:
  static constexpr unsigned kEveryNthTick = 1;

  static std::shared_ptr<TradeKit_TickThread> make(const std::shared_ptr<Quote_MemoryData>& state);
  // One request and what follows from its answer.
  static TradeKit_TickThread::Next tick(Quote_MemoryData& state, TradeKit_TickThread& poll);
};
