#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"

// K-line history files served over HTTP by the loopback operator at
// "/<market>/<commodity>/day/<n>.zip" and "/<market>/<commodity>/5min/<n>.zip".
namespace sim {

class LoopbackServer;

class HistoryFiles {
 public:
  enum class Packing { Zlib, Gzip, Truncated, Garbage };

  // The compressed bytes of a file holding `bars`. Truncated: a zlib stream
  // cut in half; Garbage: bytes that are no zlib data.
  static std::string pack(const std::vector<Quotation_KLineData>& bars, Packing packing);
  // Day bars dated `firstDate` onwards (yyyyMMdd, one per calendar day, no
  // month arithmetic beyond day 28) and five-minute bars from yyyyMMddHHmm.
  static std::vector<Quotation_KLineData> dayBars(std::int64_t firstDate, int count, float price);
  static std::vector<Quotation_KLineData> fiveMinuteBars(std::int64_t firstDate, int count, float price);

  // Serves files registered with put(); any other path is 404. Counts requests
  // per path.
  explicit HistoryFiles(LoopbackServer& server);

  void put(const std::string& market, const std::string& commodity, const std::string& kind, int fileNo,
           std::string bytes);
  void remove(const std::string& market, const std::string& commodity, const std::string& kind, int fileNo);
  int hits(const std::string& path) const;

  // A small demo history: M1/C1 day files 1..3 (zlib, one gzip) and five-minute files 1..2.
  void installDemo();

 private:
  struct State {
    std::mutex mutex;
    std::map<std::string, std::string> files;
    std::map<std::string, int> hits;
  };
  static std::string pathOf(const std::string& market, const std::string& commodity, const std::string& kind,
                            int fileNo);
  LoopbackServer& server_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace sim
