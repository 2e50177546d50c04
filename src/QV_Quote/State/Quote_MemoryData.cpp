/*
 * Gathers, publishes and saves what one trading session keeps in memory. A load has two halves:
 * load() changes no member and collects rows from the server and the disk into a Loaded value,
 * then commit() moves that into the members and starts the polls. A new trade day takes the same
 * path through changeTradeDay(), and willDispose() writes the caches back with saveData() so that
 * a later load finds them. The trade list and the set of its numbers share one mutex and must
 * change together.
 */
#include "QV_Quote/State/Quote_MemoryData.h"

#include <algorithm>
#include <utility>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quote/Quotations/Quote_BinaryRecords.h"
#include "QV_Quote/State/Quote_BinaryExchange.h"
#include "QV_Quote/Thread/Quote_binaryQuotationThread.h"
#include "QV_Quote/Thread/Quote_binarySysTimeThread.h"
#include "QV_Quote/Tools/Quote_ProcessErrorTool.h"
#include "QV_Quote/Tools/Quote_SelectItemsTool.h"
#include "QV_TradeKit/State/TradeKit_CommodityListLoad.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "util/Exception/VelkExceptions.h"

// ---- files ----

const TradeKit_BufferFiles& Quote_MemoryData::bufferFiles() {
  // Built on the first call and shared by every instance; C++ makes the initialization of a local
  // static thread-safe, so the polls and the screens may both arrive first.
  static const TradeKit_BufferFiles files(kFilePrefix);
  return files;
}

const TradeKit_ListFile<QuoteTradeInfo>& Quote_MemoryData::tradeFile() {
  static const TradeKit_ListFile<QuoteTradeInfo> file({"Quote_TradeBuffer", "tradeCount", "tradeInfo"});
  return file;
}

const TradeKit_ListFile<Quote_OrderInfo>& Quote_MemoryData::orderFile() {
  static const TradeKit_ListFile<Quote_OrderInfo> file({"Quote_OrderBuffer", "orderCount", "orderInfo"});
  return file;
}

const TradeKit_ListFile<Quote_CommodityQueryInfo>& Quote_MemoryData::historyFile() {
  static const TradeKit_ListFile<Quote_CommodityQueryInfo> file({"Quote_HistoryBuffer", "historyCount", "historyInfo"});
  return file;
}

std::filesystem::path Quote_MemoryData::historyPathOf(const std::string& marketID, const std::string& traderID) {
  return platform::paths::documents() / platform::paths::joinedFileComponent({"QuoteHistory", marketID, traderID});
}

// Names the file by the day already committed. load() can't use it, because the day it has just
// been told is not yet in curTradeDay(), so it passes loaded.day itself.
std::optional<std::filesystem::path> Quote_MemoryData::dayFile(const char* kind) const {
  return bufferFiles().dayFileOf(owner(), kind, curTradeDay());
}

// ---- life ----

Quote_MemoryData::Quote_MemoryData() = default;

namespace {

// The history as stored, each commodity once: at the place it is first
// stored, with the entry stored last.
std::vector<Quote_CommodityQueryInfo> quoteMergedHistory(std::vector<Quote_CommodityQueryInfo> stored) {
  std::vector<Quote_CommodityQueryInfo> merged;
  std::unordered_map<std::string, std::size_t> at;
  for (auto& entry : stored) {
    // The size before the push is the index the entry is about to take. Stored A, B, A2 (A again)
    // gives A at 0 and B at 1; the third entry finds 0 and overwrites it, leaving A2, B. An entry
    // with no ID counts as the ID "".
    const auto [found, made] = at.try_emplace(entry.commodityID.value_or(""), merged.size());
    if (made)
      merged.push_back(std::move(entry));
    else
      merged[found->second] = std::move(entry);
  }
  return merged;
}

// The trades of `rows` each number once (the first), and their numbers.
std::pair<Quote_Trades, std::set<std::int64_t>> quoteUniqueTrades(std::vector<QuoteTradeInfo> rows) {
  // The numbers go back with the rows because cacheTradeArray() tests later pages against them; a
  // set that did not match the list would drop trades that are not cached or let repeats in.
  Quote_Trades kept;
  std::set<std::int64_t> numbers;
  for (auto& row : rows)
    if (numbers.insert(TradeKit_int64Of(row.tradeNO)).second) kept.push_back(std::move(row));
  return {std::move(kept), std::move(numbers)};
}

}  // namespace

// What a session load gathers before any of it is taken.
struct Quote_MemoryData::Loaded {
  std::vector<Quote_CommodityQueryInfo> commodities;
  std::optional<std::string> day;
  std::optional<std::string> nowDate;
  std::int64_t tradeCount = 0;
  // As read from the file; commit() takes out repeated numbers.
  std::vector<QuoteTradeInfo> trades;
  std::vector<Quote_OrderInfo> orders;
  std::int64_t orderLastUpdateTime = 0;
  std::optional<std::string> lastBroadcastID;
  std::vector<Quote_CommodityQueryInfo> history;
};

Quote_MemoryData::Loaded Quote_MemoryData::load() const {
  // One copy of the session serves the whole load, so the requests and the file names all belong
  // to the same trader.
  const TradeKit_TraderSession s = session();
  const TradeKit_BufferOwner who{s.tradeModeID, s.marketID, s.traderID};
  Loaded loaded;

  loaded.commodities =
      TradeKit_loadCommodityList<Quote_CommodityQueryRequestVO, Quote_CommodityQueryResponseVO>(*this, s, "quote");
  if (loaded.commodities.empty()) throw IllegalArgumentException("commodity count is zero!");
  // The sort must be stable: rows of one ID stay in the order they came, and the commodity index
  // lets the later of them win.
  std::stable_sort(loaded.commodities.begin(), loaded.commodities.end(),
                   [](const Quote_CommodityQueryInfo& a, const Quote_CommodityQueryInfo& b) {
                     return a.commodityID.value_or("") < b.commodityID.value_or("");
                   });

  auto timeRequest = std::make_shared<Quote_BinarySysTimeRequestVO>();
  timeRequest->userID = s.traderID;
  timeRequest->sessionID = s.sessionID;
  timeRequest->isLongNow = 1;
  const auto time = Quote_sendBinary<Quote_BinarySysTimeResponseVO>(*this, timeRequest);
  // The lines below read the reply, which is null when the answer was Dropped or Failed, so
  // control must not come back from this call.
  if (!time.accepted()) TradeKit_raiseLoadFailure(time, "quote");
  loaded.day = time.reply->tradeDay;
  loaded.nowDate = time.reply->nowDate;
  loaded.tradeCount = time.reply->tradecount;

  // Lists are kept only under a day of plain date text; a file that does
  // not read back is discarded and logged (TradeKit_ListFile).
  if (const auto file = bufferFiles().dayFileOf(who, kTradeKind, loaded.day))
    if (auto rows = tradeFile().read(*file)) loaded.trades = std::move(*rows);
  if (const auto file = bufferFiles().dayFileOf(who, kOrderKind, loaded.day))
    if (auto rows = orderFile().read(*file)) loaded.orders = std::move(*rows);
  // The last argument tells whether any orders were read. An update time without its orders would
  // make the next query ask only for changes and miss the older orders.
  loaded.orderLastUpdateTime = TradeKit_BufferFiles::savedUpdateTime(kOrderLastUpdateTimeKey, who, !loaded.orders.empty());
  loaded.lastBroadcastID = savedLastBroadcastID(kLastBroadcastIDKey, who);
  if (auto stored = historyFile().read(historyPathOf(s.marketID, s.traderID)))
    loaded.history = quoteMergedHistory(std::move(*stored));
  return loaded;
}

void Quote_MemoryData::initData() {
  loadSession("quote", [this](const TradeKit_TraderSession&) { return load(); },
              [this](Loaded loaded) { commit(std::move(loaded)); });
}

void Quote_MemoryData::commit(Loaded loaded) {
  commodities_.set(std::make_shared<const Quote_Commodities>(std::move(loaded.commodities)));
  curTradeDay_.set(loaded.day);
  nowDateStr_.set(loaded.nowDate);
  tradeCount_.set(loaded.tradeCount);
  {
    // Repeats are sorted out before the lock is taken, so readers wait only for the swap of the
    // list and its numbers.
    auto [trades, numbers] = quoteUniqueTrades(std::move(loaded.trades));
    std::lock_guard lock(tradesMutex_);
    trades_ = std::make_shared<const Quote_Trades>(std::move(trades));
    tradeNumbers_ = std::move(numbers);
  }
  orders_.replace(std::move(loaded.orders));
  orderLastUpdateTime_.store(loaded.orderLastUpdateTime);
  lastBroadcastID_.set(loaded.lastBroadcastID);
  history_.set(std::move(loaded.history));
  // Quotations are asked afresh: a load may be for another market's server.
  quotations_.clear();
  // Goes with the emptied map: the quotation poll sends this time and gets what changed since, so
  // an old value would leave unchanged commodities without a quotation.
  hqLastUpdateTime_.store(0);
  // Set once the caches are filled, because saveData() takes this flag as leave to write them to
  // disk.
  loaded_.store(true);
  Quote_SelectItemsTool::initialize();
  // Without a plain day there is no telling which lists are the current ones, so none are deleted.
  if (loaded.day && TradeKit_BufferFiles::isPlainDay(*loaded.day)) bufferFiles().deleteOtherDays(*loaded.day);

  // The polls come last, since they work on the session's caches filled above. On a reload for a
  // new day the system-time poll is the caller and already running, so it is not made again.
  sysTimeThread_.startUnlessRunning([this] { return Quote_binarySysTimeThread::make(self()); }, isDisposed());
  quotationThread_.startUnlessRunning([this] { return Quote_binaryQuotationThread::make(self()); }, isDisposed());
}

bool Quote_MemoryData::changeTradeDay(const std::string& day) {
  if (!TradeKit_BufferFiles::isPlainDay(day) || curTradeDay() == day) return false;
  VLOG_INFO("切换交易日%s->%s", curTradeDay().value_or("").c_str(), day.c_str());
  // The recent choices outlive the day: kept before the reload reads them back.
  if (const auto who = owner(); isLoaded() && !historyFile().write(historyPathOf(who.marketID, who.traderID), history_.get()))
    VLOG_WARN("归档最近选择商品失败");
  // A platform::Exception from the load becomes false, with the old day still in place; an
  // exception of another type passes through to the caller.
  try {
    initData();
  } catch (const platform::Exception& e) {
    VLOG_WARN("trade day %s not loaded: %s", day.c_str(), e.reason().c_str());
    return false;
  }
  // The day committed is the one in the reload's own time reply, not the argument. If that reply
  // names a different day, the state holds that one and the result is false.
  return curTradeDay() == day;
}

void Quote_MemoryData::willDispose() {
  saveData();
  sysTimeThread_.stop();
  quotationThread_.stop();
}

// ---- values ----

std::optional<std::string> Quote_MemoryData::getCommodityNameWith(const std::string& commodityID) const {
  const Quote_CommodityQueryInfo* commodity = commodities()->find(commodityID);
  if (!commodity) return std::nullopt;
  return commodity->commodityName;
}

void Quote_MemoryData::dropOrders() {
  orders_.clear();
  orderLastUpdateTime_.store(0);
  // With an error code the removal does not throw, so a day whose order file was never written is
  // no special case.
  std::error_code ignored;
  if (const auto file = dayFile(kOrderKind)) std::filesystem::remove(*file, ignored);
}

// The lock covers only the copy of the pointer. A published list is never altered, just replaced,
// so the caller can walk it without a lock.
std::shared_ptr<const Quote_Trades> Quote_MemoryData::tradeArray() const {
  std::lock_guard lock(tradesMutex_);
  return trades_;
}

// With 9, 8 cached, a page 11, 10, 9 and queryFlag 1 drops the 9 and gives 11, 10, 9, 8; a page 7,
// 6 with queryFlag 0 then goes behind, giving 11, 10, 9, 8, 7, 6. The order within the page is
// kept, so the caller must pass it newest first.
void Quote_MemoryData::cacheTradeArray(std::vector<QuoteTradeInfo> page, std::int16_t queryFlag) {
  if (page.empty()) return;
  std::lock_guard lock(tradesMutex_);
  Quote_Trades joined;
  joined.reserve(trades_->size() + page.size());
  std::vector<QuoteTradeInfo> fresh;
  fresh.reserve(page.size());
  for (auto& trade : page) {
    // One insert both tests and records the number, so a trade repeated within the page is caught
    // as well.
    if (!tradeNumbers_.insert(TradeKit_int64Of(trade.tradeNO)).second) {
      VLOG_WARN("重复成交号＝%s", trade.tradeNO.value_or("").c_str());
      continue;
    }
    fresh.push_back(std::move(trade));
  }
  if (fresh.empty()) return;
  if (queryFlag > 0) joined.insert(joined.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  // The cached rows are copied, not moved, because callers of tradeArray() may still be reading
  // the old list.
  joined.insert(joined.end(), trades_->begin(), trades_->end());
  if (queryFlag <= 0) joined.insert(joined.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  trades_ = std::make_shared<const Quote_Trades>(std::move(joined));
}

std::optional<Quote_OtherFirmQueryInfo> Quote_MemoryData::getOtherFirmInfo() {
  if (!otherFirmInfo_.get()) refreshOtherFirmInfo();
  return otherFirmInfo_.get();
}

void Quote_MemoryData::refreshOtherFirmInfo() {
  // Emptied first, so that each early return below leaves no member and the next
  // getOtherFirmInfo() asks again.
  otherFirmInfo_.set(std::nullopt);
  const TradeKit_TraderSession s = session();
  auto request = std::make_shared<Quote_OtherFirmQueryRequestVO>();
  request->userID = s.traderID;
  request->sessionID = TradeKit_decimal(s.sessionID);
  request->isAll = "1";
  const auto answer = send<Quote_OtherFirmQueryResponseVO>(request);
  // Only a transport failure is logged and reported here; a refusal or a dropped exchange ends
  // quietly at the next test.
  if (answer.outcome == TradeKit_Outcome::Failed) {
    VLOG_ERROR("Quote_MemoryData occur error=%s", answer.message.c_str());
    Quote_ProcessErrorTool::processNSError(answer.message);
    return;
  }
  if (!answer.accepted() || !answer.reply->resultList || !answer.reply->resultList->otherFirmQueryArray ||
      answer.reply->resultList->otherFirmQueryArray->empty())
    return;
  otherFirmInfo_.set(answer.reply->resultList->otherFirmQueryArray->front());
}

// ---- saving ----

void Quote_MemoryData::saveData() const {
  // Before a load the caches are still empty and would replace good files.
  if (!isLoaded()) return;
  const TradeKit_BufferOwner who = owner();
  const auto defaults = platform::UserDefaults::standard();
  // With no usable trade day both lists are skipped, yet the recent commodities and the last
  // broadcast are still written, as they do not depend on the day.
  if (const auto file = dayFile(kTradeKind)) {
    if (tradeFile().save(*file, *tradeArray()) == TradeKit_Saved::Failed) VLOG_WARN("归档成交失败");
  }
  if (const auto file = dayFile(kOrderKind)) {
    const TradeKit_Saved saved = orderFile().save(*file, *orders_.snapshot());
    // A list too short to be stored must not leave a newer time behind: with 5 orders cached,
    // neither the rows nor their update time are written.
    if (saved != TradeKit_Saved::TooShort)
      defaults->setInt64(TradeKit_BufferFiles::ownerKey(kOrderLastUpdateTimeKey, who), orderLastUpdateTime());
    if (saved == TradeKit_Saved::Failed) VLOG_WARN("归档委托失败");
  }
  if (!historyFile().write(historyPathOf(who.marketID, who.traderID), history_.get()))
    VLOG_WARN("归档最近选择商品失败");
  saveLastBroadcastID(kLastBroadcastIDKey, who);
}
