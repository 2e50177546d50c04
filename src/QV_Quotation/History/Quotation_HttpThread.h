#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/History/Quotation_HistoryFile.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"
#include "platform/foundation/VelkThread.h"

// A request for the next older history file of a commodity.
class Quotation_HttpRequestVO {
 public:
  virtual ~Quotation_HttpRequestVO() = default;
  virtual int getProtocolType() const = 0;  // 100 day bars, 101 five-minute bars
  std::optional<std::string> marketID;
  std::optional<std::string> commodityID;
};

class Quotation_DayLineHttpRequestVO final : public Quotation_HttpRequestVO {
 public:
  int getProtocolType() const override { return static_cast<int>(Quotation_HistoryFile::Kind::Day); }
};

class Quotation_FiveMinLineHttpRequestVO final : public Quotation_HttpRequestVO {
 public:
  int getProtocolType() const override { return static_cast<int>(Quotation_HistoryFile::Kind::FiveMin); }
};

// The parts of a commodity's cache entry that history files change.
struct Quotation_HistoryEntry {
  std::vector<Quotation_KLineData> dayKLine;
  std::vector<Quotation_KLineData> min5KLine;
  std::int16_t preDayKLineFileNo = 0;
  std::int16_t preMin5KLineFileNo = 0;
};

// What the history thread needs of the module store.
class Quotation_HistoryStore {
 public:
  virtual ~Quotation_HistoryStore() = default;
  // The store's httpURLPath; empty while the server address is unset.
  virtual std::string httpURLPath() const = 0;
  // Runs `edit` on the commodity's entry under the entry's lock and keeps the
  // result (bar lists replaced whole); false when the commodity has no entry.
  virtual bool editHistoryEntry(const Quotation_CommodityInfo& key,
                                const std::function<void(Quotation_HistoryEntry&)>& edit) = 0;
  // Repaints the detail chart when it shows page 2 for `key`.
  virtual void historyMerged(const Quotation_CommodityInfo& key) = 0;
};

// The history-file thread: one request at a time, only the newest waiting
// request is kept. Each request fetches the commodity's current file
// (cached under Documents/KlineHistory), merges its bars, and counts the
// file number down. Day numbers end at -1 (no file left); five-minute
// numbers stop at 0.
class Quotation_HttpThread final : public platform::VelkThread {
 public:
  struct Files {
    // The file's bytes (cache first, else a download stored in the cache);
    // nothing when it cannot be had.
    std::function<std::optional<std::string>(const std::string& url)> fetch;
    // Removes the cached copy of a damaged file.
    std::function<void(const std::string& url)> discard;
    std::size_t maxInflatedBytes = Quotation_HistoryFile::kDefaultMaxInflatedBytes;
    // The NetWorkFile cache.
    static Files networkCache();
  };

  static constexpr std::size_t bufferMaxCount = 1;

  Quotation_HttpThread(std::weak_ptr<Quotation_HistoryStore> store, Files files = Files::networkCache(),
                       std::shared_ptr<platform::Clock> clock = nullptr);
  ~Quotation_HttpThread() override;

  // Queues a request; a request already waiting is dropped (logged). Never
  // waits for a download.
  void askForData(std::shared_ptr<const Quotation_HttpRequestVO> request);
  std::size_t pendingCount() const;

  // One request, on the calling thread (the loop uses these).
  void getDayLine(const Quotation_HttpRequestVO& request);
  void get5MinLine(const Quotation_HttpRequestVO& request);
  // Fetch, inflate and read one file; empty when any step fails.
  std::vector<Quotation_KLineData> getHistoryData(const std::string& url);

 protected:
  void main() override;

 private:
  void getLine(const Quotation_HttpRequestVO& request, Quotation_HistoryFile::Kind kind);

  std::weak_ptr<Quotation_HistoryStore> store_;
  Files files_;
  mutable std::mutex mutex_;
  std::condition_variable_any condition_;  // also woken by a stop
  std::vector<std::shared_ptr<const Quotation_HttpRequestVO>> requestVOArray_;
};
