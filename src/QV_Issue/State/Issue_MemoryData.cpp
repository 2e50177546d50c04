/*
 * Carries a trading session from the server and the disk into shared memory and back again.
 * initData() first runs load(), which only gathers values, and then commit(), which puts them into
 * the locked members and caches and starts the time poll. From then on replies are merged in and
 * readers take snapshots, until willDispose() writes the lists out through saveData(), unless a
 * logout has marked the state as wiped. The recent commodities are also written at every update,
 * not just at the end.
 */
#include "QV_Issue/State/Issue_MemoryData.h"

#include <algorithm>
#include <set>
#include <utility>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Issue/Records/Issue_SysTimeRecords.h"
#include "QV_Issue/Thread/Issue_sysTimeThread.h"
#include "QV_TradeKit/State/TradeKit_CommodityListLoad.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "util/Exception/VelkExceptions.h"

// ---- files ----

const TradeKit_BufferFiles& Issue_MemoryData::bufferFiles() {
  // A function-local static is built once, on first use, even when several threads arrive
  // together; the list formats below rely on the same rule.
  static const TradeKit_BufferFiles files(kFilePrefix);
  return files;
}

const TradeKit_ListFile<Issue_CommodityQueryInfo>& Issue_MemoryData::commodityFile() {
  static const TradeKit_ListFile<Issue_CommodityQueryInfo> file(
      {"Issue_CommodityBuffer", "IssuecommodityCount", "IssuecommodityInfo"});
  return file;
}

const TradeKit_ListFile<Issue_TradeInfo>& Issue_MemoryData::tradeFile() {
  static const TradeKit_ListFile<Issue_TradeInfo> file({"Issue_TradeBuffer", "tradeCount", "tradeInfo"});
  return file;
}

const TradeKit_ListFile<Issue_OrderInfo>& Issue_MemoryData::orderFile() {
  static const TradeKit_ListFile<Issue_OrderInfo> file({"Issue_OrderBuffer", "orderCount", "orderInfo"});
  return file;
}

const TradeKit_ListFile<Issue_CommodityQueryInfo>& Issue_MemoryData::historyFile() {
  static const TradeKit_ListFile<Issue_CommodityQueryInfo> file({"Issue_HistoryBuffer", "historyCount", "historyInfo"});
  return file;
}

// Gives nothing when the trade day cannot name a file, for instance before a load has set it;
// saveData() then skips that kind.
std::optional<std::filesystem::path> Issue_MemoryData::dayFile(const char* kind) const {
  return bufferFiles().dayFileOf(owner(), kind, curTradeDay());
}

std::filesystem::path Issue_MemoryData::historyPath() const {
  const TradeKit_BufferOwner who = owner();
  return historyPathOf(who.marketID, who.traderID);
}

// Takes the IDs as arguments so that load() can use the session it has captured. Neither the trade
// day nor the trade mode is part of the name, so the list carries over from one day to the next.
std::filesystem::path Issue_MemoryData::historyPathOf(const std::string& marketID, const std::string& traderID) {
  return platform::paths::documents() /
         platform::paths::joinedFileComponent({kFilePrefix, "history", marketID, traderID});
}

// ---- life ----

Issue_MemoryData::Issue_MemoryData() = default;

// What a session load gathers before any of it is taken.
struct Issue_MemoryData::Loaded {
  std::optional<std::string> day;
  std::int64_t tradeCount = 0;
  std::optional<std::string> nowDate;
  std::vector<Issue_CommodityQueryInfo> commodities;
  std::vector<Issue_TradeInfo> trades;
  std::vector<Issue_OrderInfo> orders;
  // Nothing when no history could be read; commit() turns that into an empty list.
  std::optional<std::vector<Issue_CommodityQueryInfo>> history;
  std::int64_t orderLastUpdateTime = 0;
  std::optional<std::string> lastBroadcastID;
};

namespace {

// The saved recent commodities that the market still lists, each once, in saved order.
std::vector<Issue_CommodityQueryInfo> issueRecentStillListed(const std::vector<Issue_CommodityQueryInfo>& saved,
                                                             const std::vector<Issue_CommodityQueryInfo>& listed) {
  std::vector<Issue_CommodityQueryInfo> rebuilt;
  std::set<std::string> taken;
  for (const auto& row : saved) {
    const std::string id = row.commodityID.value_or("");
    for (const auto& commodity : listed) {
      if (commodity.commodityID.value_or("") != id) continue;
      // Takes the market's current record, not the saved one. With A, C, A, B saved and only A and
      // B listed, the result is A, B.
      if (taken.insert(id).second) rebuilt.push_back(commodity);
      break;
    }
  }
  return rebuilt;
}

}  // namespace

Issue_MemoryData::Loaded Issue_MemoryData::load() const {
  // The session is read once, so the requests, file names and settings below all belong to the
  // same trader even if the state's session is changed meanwhile.
  const TradeKit_TraderSession s = session();
  const TradeKit_BufferOwner who{s.tradeModeID, s.marketID, s.traderID};
  Loaded loaded;

  auto timeRequest = std::make_shared<Issue_SysTimeQueryRequestVO>();
  timeRequest->traderID = s.traderID;
  timeRequest->sessionID = TradeKit_decimal(s.sessionID);
  timeRequest->curLogon = "1";
  const auto time = send<Issue_SysTimeQueryResponseVO>(timeRequest);
  // Must come before anything else is read: a refused or failed reply ends the load here, so the
  // result can be dereferenced below, and its trade day names the files to open.
  if (!time.accepted()) TradeKit_raiseLoadFailure(time, "issue");
  const Issue_SysTimeQueryResponseResultVO& result = *time.reply->result;
  loaded.day = result.tradeDay;
  loaded.tradeCount = result.tradeTotal();
  loaded.nowDate = result.currentDate;

  // Files are named only by a day of plain date text.
  const auto fileOf = [&](const char* kind) { return bufferFiles().dayFileOf(who, kind, loaded.day); };
  if (const auto file = fileOf(kCommodityKind))
    if (auto rows = commodityFile().read(*file)) loaded.commodities = std::move(*rows);
  // Covers a missing or unreadable file as well as an empty list. Trades and orders have no such
  // fallback here and simply start empty.
  if (loaded.commodities.empty())
    loaded.commodities =
        TradeKit_loadCommodityList<Issue_CommodityQueryRequestVO, Issue_CommodityQueryResponseVO>(*this, s, "issue");
  if (const auto file = fileOf(kTradeKind))
    if (auto rows = tradeFile().read(*file)) loaded.trades = std::move(*rows);
  if (const auto file = fileOf(kOrderKind))
    if (auto rows = orderFile().read(*file)) loaded.orders = std::move(*rows);

  // Has to follow the commodity load, since an entry survives only if it is found in that list.
  if (auto saved = historyFile().read(historyPathOf(s.marketID, s.traderID))) loaded.history = issueRecentStillListed(*saved, loaded.commodities);

  // The last argument says whether any orders were read. An update time used without its orders
  // would make the next query leave out everything that changed before it.
  loaded.orderLastUpdateTime = TradeKit_BufferFiles::savedUpdateTime(kOrderLastUpdateTimeKey, who, !loaded.orders.empty());
  loaded.lastBroadcastID = savedLastBroadcastID(kLastBroadcastIDKey, who);
  return loaded;
}

void Issue_MemoryData::initData() {
  loadSession("issue", [this](const TradeKit_TraderSession&) { return load(); },
              [this](Loaded loaded) { commit(std::move(loaded)); });
}

void Issue_MemoryData::commit(Loaded loaded) {
  // Replaced and not merged, so no rows of an earlier load remain in the caches.
  orders_.replace(std::move(loaded.orders));
  trades_.replace(std::move(loaded.trades));
  curTradeDay_.set(loaded.day);
  tradeCount_.set(loaded.tradeCount);
  nowDateStr_.set(loaded.nowDate);
  commodities_.set(std::make_shared<const Issue_Commodities>(std::move(loaded.commodities)));
  // Holdings are not part of a load; they stay empty until setHoldingArray() is called.
  holdings_.set(std::make_shared<const std::vector<Issue_HoldingInfo>>());
  history_.set(loaded.history.value_or(Rows{}));
  orderLastUpdateTime_.set(loaded.orderLastUpdateTime);
  lastBroadcastID_.set(loaded.lastBroadcastID);
  if (loaded.day && TradeKit_BufferFiles::isPlainDay(*loaded.day)) bufferFiles().deleteOtherDays(*loaded.day);
  // Started only after the values above are in place, so the poll does not work from the state
  // before the load. The notification comes last for the same reason: its observers can read the
  // new session at once.
  sysTimeThread_.startUnlessRunning([this] { return Issue_sysTimeThread::make(self()); }, isDisposed());
  platform::NotificationCenter::defaultCenter().post(kInitDataFinishNotification);
}

// After a logout the save is skipped, because it would recreate the files just deleted.
void Issue_MemoryData::willDispose() {
  if (!wiped_.load()) saveData();
  sysTimeThread_.stop();
  issueTrade_.stop();
}

// ---- values ----

std::string Issue_MemoryData::getCommodityNameWith(const std::string& commodityID) const {
  // The local shared pointer keeps the list alive while `commodity` points into it, even if a load
  // swaps in another list meanwhile.
  const auto all = commodities();
  const Issue_CommodityQueryInfo* commodity = all->find(commodityID);
  if (!commodity || !commodity->commodityName || commodity->commodityName->empty()) return commodityID;
  return *commodity->commodityName;
}

void Issue_MemoryData::saveHistoryCommodity() const {
  // A history never loaded or set writes nothing, so it cannot replace an existing file with an
  // empty list.
  const auto rows = history_.get();
  if (rows && !historyFile().write(historyPath(), *rows)) VLOG_WARN("归档最近选择商品失败");
}

std::vector<Issue_CommodityQueryInfo> Issue_MemoryData::updateHistoryCommodity(
    const std::optional<Issue_CommodityQueryInfo>& chosen) {
  Rows history = commodityHistoryArray();
  const auto listed = commodities();
  if (listed && !listed->list.empty()) {
    Rows kept;
    kept.reserve(history.size());
    for (const auto& entry : history)
      if (const auto* current = listed->find(entry.commodityID.value_or(""))) kept.push_back(*current);
    history = std::move(kept);
  }
  if (chosen) {
    // The old entry goes before the new one is put in front, which keeps one entry per commodity:
    // choosing C with A, B, C stored gives C, A, B.
    const auto same = std::find_if(history.begin(), history.end(),
                                   [&](const Issue_CommodityQueryInfo& e) { return e.commodityID == chosen->commodityID; });
    if (same != history.end()) history.erase(same);
    history.insert(history.begin(), *chosen);
    if (history.size() > kHistoryCap) history.resize(kHistoryCap);
  }
  // Stored first, because saveHistoryCommodity() writes what `history_` holds.
  setCommodityHistoryArray(history);
  saveHistoryCommodity();
  return history;
}

void Issue_MemoryData::cleanHistoryCommodity() const {
  // The error_code overload reports a failure without throwing. Only the file is removed; the list
  // in memory stays.
  std::error_code ignored;
  std::filesystem::remove(historyPath(), ignored);
}

void Issue_MemoryData::setIssueTrade(std::shared_ptr<TradeKit_TickThread> poll) {
  // Stored before the check below: checking first would leave a gap in which a dispose() could
  // pass and the poll would then run on.
  issueTrade_.replace(poll);
  if (isDisposed() && poll) poll->pleaseStop();  // a screen late to a module that has ended
}

// ---- saving ----

void Issue_MemoryData::saveData() const {
  const TradeKit_BufferOwner who = owner();
  const auto defaults = platform::UserDefaults::standard();
  if (const auto file = dayFile(kCommodityKind)) {
    // Failed is distinct from a list left unwritten for being too short, which is no error. With 5
    // orders, for example, no file is written and the update time below is not stored either.
    if (commodityFile().save(*file, commodities()->list) == TradeKit_Saved::Failed) VLOG_WARN("归档商品信息失败");
  }
  if (const auto file = dayFile(kTradeKind)) {
    if (tradeFile().save(*file, *trades_.snapshot()) == TradeKit_Saved::Failed) VLOG_WARN("归档成交失败");
  }
  if (const auto file = dayFile(kOrderKind)) {
    // The update time belongs to the orders written; without them it is not kept.
    const TradeKit_Saved saved = orderFile().save(*file, *orders_.snapshot());
    if (saved == TradeKit_Saved::Written)
      defaults->setInt64(TradeKit_BufferFiles::ownerKey(kOrderLastUpdateTimeKey, who), orderLastUpdateTime());
    if (saved == TradeKit_Saved::Failed) VLOG_WARN("归档委托失败");
  }
  saveHistoryCommodity();
  saveLastBroadcastID(kLastBroadcastIDKey, who);
}

void Issue_MemoryData::exitLogout() {
  // Sparing the commodity lists lets a later load() on the same trade day read them from disk
  // instead of asking the server.
  bufferFiles().wipe({kCommodityKind});
  if (const auto live = current()) live->wiped_.store(true);
}
