/*
 * Works through requests for older K-line history files on a thread of its own. askForData puts a
 * request in a queue guarded by mutex_ and wakes main, which passes the front request to getLine.
 * That reads the commodity's file number from the store, fetches and inflates the file, merges its
 * bars into the entry, counts the number down and reports to the store. The fetch runs between two
 * separate edits of the entry and outside the queue lock, so askForData need not wait for it. The
 * store is held weakly: once it is gone, a request ends without effect.
 */
#include "QV_Quotation/History/Quotation_HttpThread.h"

#include <algorithm>
#include <exception>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/Tools/Quotation_CommonTools.h"
#include "util/Views/NetWorkFile.h"

using Quotation_HistoryFile::Kind;

namespace {
std::string describe(const Quotation_HttpRequestVO& r) {
  return "<Quotation_HttpRequestVO[type=" + std::to_string(r.getProtocolType()) +
         ",marketID=" + r.marketID.value_or("(null)") + ",commodityID=" + r.commodityID.value_or("(null)") + "]>";
}
}  // namespace

Quotation_HttpThread::Files Quotation_HttpThread::Files::networkCache() {
  Files files;
  files.fetch = [](const std::string& url) { return NetWorkFile::getNetWorkCacheFileInputStream(url); };
  files.discard = [](const std::string& url) { NetWorkFile::deleteErrorZipWithUrl(url); };
  return files;
}

Quotation_HttpThread::Quotation_HttpThread(std::weak_ptr<Quotation_HistoryStore> store, Files files,
                                           std::shared_ptr<platform::Clock> clock)
    : platform::VelkThread("Quotation_HttpThread", std::move(clock)), store_(std::move(store)), files_(std::move(files)) {}

// Stopping and joining must happen here: main uses this class's mutex, queue and condition, which
// are destroyed before the base class destructor runs.
Quotation_HttpThread::~Quotation_HttpThread() {
  pleaseStop();
  join();
  std::lock_guard lock(mutex_);
  requestVOArray_.clear();
}

void Quotation_HttpThread::askForData(std::shared_ptr<const Quotation_HttpRequestVO> request) {
  if (!request) return;
  {
    std::lock_guard lock(mutex_);
    requestVOArray_.push_back(std::move(request));
    // A running request stays in the queue until it ends, so it can be the one dropped here when a
    // newer one arrives. main holds its own pointer to it and still finishes it.
    while (requestVOArray_.size() > bufferMaxCount) {
      VLOG_WARN("remove requestVO %s", describe(*requestVOArray_.front()).c_str());
      requestVOArray_.erase(requestVOArray_.begin());
    }
  }
  condition_.notify_all();
}

std::size_t Quotation_HttpThread::pendingCount() const {
  std::lock_guard lock(mutex_);
  return requestVOArray_.size();
}

void Quotation_HttpThread::main() {
  while (!isCancelled()) {
    std::shared_ptr<const Quotation_HttpRequestVO> request;
    {
      std::unique_lock lock(mutex_);
      condition_.wait(lock, stopToken(), [this] { return !requestVOArray_.empty(); });
      if (isCancelled()) break;
      request = requestVOArray_.front();
    }
    try {
      switch (request->getProtocolType()) {
        case static_cast<int>(Kind::Day): getDayLine(*request); break;
        case static_cast<int>(Kind::FiveMin): get5MinLine(*request); break;
        default: break;
      }
    } catch (const std::exception& e) {
      VLOG_ERROR("%s", e.what());
    }
    std::lock_guard lock(mutex_);
    // Looked up by pointer rather than erased from the front: askForData may have replaced the
    // request during the download, and the newer one must stay for the next round.
    auto it = std::find(requestVOArray_.begin(), requestVOArray_.end(), request);
    if (it != requestVOArray_.end()) requestVOArray_.erase(it);
  }
}

std::vector<Quotation_KLineData> Quotation_HttpThread::getHistoryData(const std::string& url) {
  std::optional<std::string> contents = files_.fetch ? files_.fetch(url) : std::nullopt;
  return Quotation_HistoryFile::readHistoryData(contents, files_.maxInflatedBytes);
}

void Quotation_HttpThread::getDayLine(const Quotation_HttpRequestVO& request) { getLine(request, Kind::Day); }
void Quotation_HttpThread::get5MinLine(const Quotation_HttpRequestVO& request) { getLine(request, Kind::FiveMin); }

void Quotation_HttpThread::getLine(const Quotation_HttpRequestVO& request, Kind kind) {
  const bool day = kind == Kind::Day;
  try {
    auto store = store_.lock();
    if (!store) return;
    const Quotation_CommodityInfo key(request.marketID, request.commodityID);

    std::int16_t fileNo = 0;
    const bool found = store->editHistoryEntry(key, [&](Quotation_HistoryEntry& entry) {
      std::int16_t& number = day ? entry.preDayKLineFileNo : entry.preMin5KLineFileNo;
      if (day && number <= 0) number = -1;
      fileNo = number;
    });
    // With no file left to fetch, the request ends here, before any download and without a call to
    // historyMerged.
    if (!found || fileNo <= 0) return;

    // Only validated IDs reach the address and with it the cache path.
    const auto url = Quotation_HistoryFile::historyAddress(store->httpURLPath(), request.marketID.value_or(""),
                                                           request.commodityID.value_or(""), kind, fileNo);
    std::vector<Quotation_KLineData> bars;
    if (url) bars = getHistoryData(*url);
    // Empty bars can mean a failed fetch as well as damaged bytes. The cached copy goes in both
    // cases, so that a later fetch does not read the same bytes again.
    if (bars.empty() && url && files_.discard) files_.discard(*url);

    store->editHistoryEntry(key, [&](Quotation_HistoryEntry& entry) {
      auto& line = day ? entry.dayKLine : entry.min5KLine;
      if (!bars.empty()) {
        line = Quotation_CommonTools::CopyKLineData(bars, line);
        // Runs over the merged line, not just the new bars, because a bar without volume takes its
        // average from the bar before it.
        if (!day) Quotation_HistoryFile::repairMin5Balance(line);
      }
      std::int16_t& number = day ? entry.preDayKLineFileNo : entry.preMin5KLineFileNo;
      // Counts down even when no bars came, so the next request turns to the next lower number.
      // Day numbers go 2, 1, then 1 - 1 = 0 is turned into -1; a five-minute number stays at 0.
      number = static_cast<std::int16_t>(number - 1);
      if (day && number == 0) number = -1;
    });
    store->historyMerged(key);
  } catch (const std::exception& e) {
    VLOG_ERROR(day ? "getDayLine exception %s" : "get5MinLine exception %s", e.what());
  }
}
