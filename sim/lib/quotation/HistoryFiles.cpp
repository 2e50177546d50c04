/*
 * Builds the compressed K-line files and registers each one as a GET route on the loopback server.
 * Bars are generated, encoded by Quotation_HistoryFile and deflated by pack(), and the resulting
 * bytes go to put(), which stores them under their URL path. Route handlers and the public methods
 * share one State behind a mutex, so files can be replaced, removed and counted while requests
 * come in.
 */
#include "quotation/HistoryFiles.h"

#include <zlib.h>

#include <stdexcept>

#include "QV_Quotation/History/Quotation_HistoryFile.h"
#include "SimServer.h"

namespace sim {

namespace {

// Compresses in one go; windowBits also picks the wrapper: 15 gives a zlib stream, and 15 + 16 =
// 31 the same window with a gzip header and trailer.
std::string deflateWith(const std::string& raw, int windowBits) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // The output must hold the whole stream, because deflate() is called once with Z_FINISH and
  // anything but Z_STREAM_END throws. The spare bytes are cut off by the resize below.
  std::string out(deflateBound(&stream, static_cast<uLong>(raw.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  stream.avail_in = static_cast<uInt>(raw.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
  out.resize(stream.total_out);
  return out;
}

}  // namespace

std::string HistoryFiles::pack(const std::vector<Quotation_KLineData>& bars, Packing packing) {
  const std::string raw = Quotation_HistoryFile::encodeBars(bars);
  switch (packing) {
    case Packing::Zlib: return deflateWith(raw, 15);
    case Packing::Gzip: return deflateWith(raw, 15 + 16);
    case Packing::Truncated: {
      std::string z = deflateWith(raw, 15);
      return z.substr(0, z.size() / 2);
    }
    case Packing::Garbage: return "this is not zlib data";
  }
  return {};
}

std::vector<Quotation_KLineData> HistoryFiles::dayBars(std::int64_t firstDate, int count, float price) {
  std::vector<Quotation_KLineData> bars;
  for (int i = 0; i < count; ++i) {
    Quotation_KLineData b;
    b.date = firstDate + i;
    b.openPrice = price;
    b.highPrice = price + 1;
    b.lowPrice = price - 1;
    b.closePrice = price + 0.5f;
    b.balancePrice = price;
    b.totalAmount = 100 + i;
    // Volume times price, so the bar is consistent in itself: at price 100 the bar with i = 3 has
    // amount 103 and money 10300.
    b.totalMoney = static_cast<double>(price) * static_cast<double>(100 + i);
    b.reserveCount = 1000 + i;
    bars.push_back(b);
  }
  return bars;
}

std::vector<Quotation_KLineData> HistoryFiles::fiveMinuteBars(std::int64_t firstDate, int count, float price) {
  // Prices and amounts come from the day bars; their dates, counted from 0, are all overwritten
  // below.
  std::vector<Quotation_KLineData> bars = dayBars(0, count, price);
  std::int64_t day = firstDate / 10000;
  // Minutes since midnight, so that steps of five carry into the hour: 202403010905 gives day
  // 20240301 and minute 545, and the twelfth bar is dated 202403011000.
  std::int64_t minutes = (firstDate % 10000) / 100 * 60 + firstDate % 100;
  for (auto& b : bars) {
    b.date = day * 10000 + (minutes / 60) * 100 + minutes % 60;
    minutes += 5;
    if (minutes >= 24 * 60) {
      minutes -= 24 * 60;
      ++day;
    }
  }
  return bars;
}

std::string HistoryFiles::pathOf(const std::string& market, const std::string& commodity, const std::string& kind,
                                 int fileNo) {
  return "/" + market + "/" + commodity + "/" + kind + "/" + std::to_string(fileNo) + ".zip";
}

HistoryFiles::HistoryFiles(LoopbackServer& server) : server_(server) {}

void HistoryFiles::put(const std::string& market, const std::string& commodity, const std::string& kind,
                       int fileNo, std::string bytes) {
  const std::string path = pathOf(market, commodity, kind, fileNo);
  {
    std::lock_guard lock(state_->mutex);
    state_->files[path] = std::move(bytes);
  }
  // The server keeps the handler, so it holds State weakly: once this object is gone the route
  // answers 404 instead of touching freed memory.
  std::weak_ptr<State> weak = state_;
  server_.onGet(path, [weak, path](const RecordedRequest&) {
    auto state = weak.lock();
    if (!state) return Reply::withStatus(404);
    std::lock_guard lock(state->mutex);
    // Counted before the lookup, so requests for a removed file count too.
    ++state->hits[path];
    auto it = state->files.find(path);
    if (it == state->files.end()) return Reply::withStatus(404);
    Reply reply = Reply::binary(it->second);
    reply.contentType = "application/zip";
    return reply;
  });
}

void HistoryFiles::remove(const std::string& market, const std::string& commodity, const std::string& kind,
                          int fileNo) {
  // Only the bytes go; the route stays registered and answers 404 until put() stores the path
  // again.
  std::lock_guard lock(state_->mutex);
  state_->files.erase(pathOf(market, commodity, kind, fileNo));
}

int HistoryFiles::hits(const std::string& path) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->hits.find(path);
  return it == state_->hits.end() ? 0 : it->second;
}

void HistoryFiles::installDemo() {
  put("M1", "C1", "day", 1, pack(dayBars(20240101, 20, 100), Packing::Zlib));
  put("M1", "C1", "day", 2, pack(dayBars(20240201, 20, 110), Packing::Gzip));
  put("M1", "C1", "day", 3, pack(dayBars(20240301, 20, 120), Packing::Zlib));
  put("M1", "C1", "5min", 1, pack(fiveMinuteBars(202403010905, 48, 120), Packing::Zlib));
  put("M1", "C1", "5min", 2, pack(fiveMinuteBars(202403040905, 48, 121), Packing::Gzip));
}

}  // namespace sim
