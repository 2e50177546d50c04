#pragma once

// A small trading module standing on the kit with parameters of its own: the
// file prefix "Fake", two kinds of day lists, the quote trading server's
// session-loss codes (-2001, -1008, -201), and a poll on every 5th tick.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_TradeKit/Records/TradeKit_Values.h"
#include "QV_TradeKit/State/TradeKit_BufferFiles.h"
#include "QV_TradeKit/State/TradeKit_KeyedCache.h"
#include "QV_TradeKit/State/TradeKit_ModuleState.h"
#include "QV_TradeKit/Thread/TradeKit_TickThread.h"
#include "QV_TradeKit/TradeKit_AccountRecords.h"
#include "QV_TradeKit/Tools/TradeKit_ErrorTool.h"
#include "SimServer.h"
#include "support/RecordingTradeManagerBridge.h"

namespace fake {

inline constexpr unsigned kPollEvery = 5;
inline constexpr const char* kFillKind = "fillBuffer";
inline constexpr const char* kPositionKind = "positionBuffer";

// A fill row, kept by its number.
class Fake_FillInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(Fake_FillInfo, (fillNO, "F_N"), (commodityID, "C_I"), (PR))
  double price() const { return TradeKit_doubleOf(PR); }
};

class Fake_PollResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Fake_PollResultVO, (tradeDay, "DAY"))
};
using Fake_PollResponseVO = TradeKit_ResultResponseVO<Fake_PollResultVO>;
using Fake_PollRequestVO = TradeKit_TraderRequestVO<"fake_poll", Fake_PollResponseVO>;

inline const TradeKit_BufferFiles& files() {
  static const TradeKit_BufferFiles buffer("Fake");
  return buffer;
}

inline const TradeKit_ListFile<Fake_FillInfo>& fillFile() {
  static const TradeKit_ListFile<Fake_FillInfo> file({"Fake_FillBuffer", "fillCount", "fill"});
  return file;
}

inline const TradeKit_ErrorTool& errorTool() {
  static const TradeKit_ErrorTool tool("QV_QuoteBundle.bundle", {-2001, -1008, -201});
  return tool;
}

class Fake_MemoryData : public TradeKit_SingleState<Fake_MemoryData> {
 public:
  TradeKit_KeyedCache<Fake_FillInfo> fills{&Fake_FillInfo::fillNO};
  std::atomic<int> disposals{0};

 protected:
  void willDispose() override { ++disposals; }
};

using FakeBridge = testsupport::RecordingTradeManagerBridge;

inline Fake_FillInfo fill(const char* number, const char* price = "1") {
  Fake_FillInfo row;
  row.fillNO = number;
  row.PR = price;
  return row;
}

// The fill numbers of rows, in order.
template <class Rows>
std::vector<std::string> numbers(const Rows& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(row.fillNO.value_or(""));
  return out;
}

// A fresh module state for trader "T1" at market "M1" on `server`'s "/fake".
inline std::shared_ptr<Fake_MemoryData> freshState(const sim::LoopbackServer& server,
                                                   const std::shared_ptr<FakeBridge>& bridge = nullptr) {
  if (auto old = Fake_MemoryData::current()) old->dispose();
  auto state = Fake_MemoryData::GetInstance();
  state->setSession({"7", "M1", "测试市场", "T1", 4242, server.url("/fake")}, bridge);
  return state;
}

// Channels aimed at the loopback server, failing fast.
inline void useLoopback(const sim::LoopbackServer& server) {
  HttpTradeSettings settings = HttpTradeSettings::current();
  settings.probeURL = server.probeURL();
  settings.probeTimeoutSeconds = 2;
  settings.defaultTimeoutSeconds = 5;
  HttpTradeSettings::set(settings);
}

}  // namespace fake
