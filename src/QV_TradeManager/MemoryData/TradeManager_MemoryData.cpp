/*
 * Holds one user's trade account state behind a process-wide pointer and guards each store's
 * fields with its own mutex. GetInstance makes and empties a store on first use; the clean
 * functions take it out of the pointer and detach it, which stops its check thread and bars
 * initData from starting another. Plain fields go through generated getter and setter pairs, while
 * the trader map and the current trader also have update functions that change a record in place.
 * Channels are made on request from the stored addresses unless one was set.
 */
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"

#include <filesystem>

#include "HttpTrade/Communicate/HTTPCommunicate.h"
#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_TradeManager/Thread/TradeManager_CheckTradeLogonThread.h"
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"

namespace {

// Guards only the pointer below; the fields of a store have their own mutex_. GetInstance takes
// mutex_ through initializeData while holding this one, so code that holds mutex_ must not call
// GetInstance, or the two locks could wait for each other.
std::mutex instanceMutex;
std::shared_ptr<TradeManager_MemoryData> instance;

}  // namespace

std::shared_ptr<TradeManager_MemoryData> TradeManager_MemoryData::GetInstance() {
  std::lock_guard lock(instanceMutex);
  // Test and creation share one lock, so two first callers cannot make two stores, and the pointer
  // is set only after initializeData has finished.
  if (!instance) {
    auto store = std::make_shared<TradeManager_MemoryData>();
    store->initializeData();
    instance = std::move(store);
  }
  return instance;
}

std::shared_ptr<TradeManager_MemoryData> TradeManager_MemoryData::existingInstance() {
  std::lock_guard lock(instanceMutex);
  return instance;
}

void TradeManager_MemoryData::cleanInstance() {
  std::shared_ptr<TradeManager_MemoryData> dropped;
  {
    std::lock_guard lock(instanceMutex);
    // From here on GetInstance makes a new store, even while the old one is still being stopped
    // below.
    dropped.swap(instance);
  }
  // Unlocked: a last reference runs the destructor.
  if (dropped) dropped->detach();
}

bool TradeManager_MemoryData::cleanInstanceIfCurrent(const std::shared_ptr<TradeManager_MemoryData>& store) {
  {
    std::lock_guard lock(instanceMutex);
    // The null test is needed for more than speed: with no current store, a null argument would
    // compare equal and detach() would be called on null.
    if (!store || instance != store) return false;
    instance.reset();
  }
  store->detach();
  return true;
}

TradeManager_MemoryData::TradeManager_MemoryData() = default;

TradeManager_MemoryData::~TradeManager_MemoryData() {
  // Normally dispose() has let the thread go already. The last owner may be
  // the thread itself (it keeps the store during a pass); its own end then
  // does not wait for itself.
  if (checkTradeLogonThread_) checkTradeLogonThread_->pleaseStop();
}

// Addresses, credentials, the current trader and the check thread are left as they are.
void TradeManager_MemoryData::initializeData() {
  std::lock_guard lock(mutex_);
  logonTradersWithServerDic_.clear();
  bindingTradersArray_.clear();
  historyTradersArray_.clear();
}

bool TradeManager_MemoryData::initData() {
  std::shared_ptr<TradeManager_CheckTradeLogonThread> thread;
  {
    std::lock_guard lock(mutex_);
    // detach() sets detached_ under the same lock, so a late call either has its thread in place
    // for dispose() to take or sees the flag and returns false.
    if (checkTradeLogonThread_ || detached_) return false;
    // The thread gets a weak reference because the store owns the thread; strong references both
    // ways would keep the two alive for good. weak_from_this() is usable here because GetInstance
    // makes the store with make_shared.
    thread = std::make_shared<TradeManager_CheckTradeLogonThread>(weak_from_this());
    checkTradeLogonThread_ = thread;
  }
  thread->start();
  return true;
}

void TradeManager_MemoryData::dispose() {
  std::shared_ptr<TradeManager_CheckTradeLogonThread> thread;
  {
    std::lock_guard lock(mutex_);
    // The swap empties the member under the lock, and the stop follows unlocked, so a thread that
    // is just reading the store is not blocked by its own stop. After a plain dispose() initData
    // may start a new thread.
    thread.swap(checkTradeLogonThread_);
  }
  platform::VelkThread::stopAndRelease(std::move(thread));
}

void TradeManager_MemoryData::detach() {
  {
    std::lock_guard lock(mutex_);
    // Set before dispose(): in the reverse order an initData between the two steps could start a
    // thread that nobody stops.
    detached_ = true;
  }
  dispose();
}

std::shared_ptr<TradeManager_CheckTradeLogonThread> TradeManager_MemoryData::checkTradeLogonThread() const {
  std::lock_guard lock(mutex_);
  return checkTradeLogonThread_;
}

void TradeManager_MemoryData::setCheckTradeLogonThread(std::shared_ptr<TradeManager_CheckTradeLogonThread> thread) {
  std::shared_ptr<TradeManager_CheckTradeLogonThread> previous;
  {
    std::lock_guard lock(mutex_);
    // Setting the kept thread again must change nothing; without this test the exchange would
    // return that very thread and stop it.
    if (checkTradeLogonThread_ == thread) return;
    previous = std::exchange(checkTradeLogonThread_, std::move(thread));
  }
  platform::VelkThread::stopAndRelease(std::move(previous));
}

// ---- plain fields ----

#define TM_FIELD(Type, getter, setter, member)            \
  Type TradeManager_MemoryData::getter() const {          \
    std::lock_guard lock(mutex_);                         \
    return member;                                        \
  }                                                       \
  void TradeManager_MemoryData::setter(Type value) {      \
    std::lock_guard lock(mutex_);                         \
    member = std::move(value);                            \
  }

// Each pair locks for one read or one write only. Reading a list, changing the copy and setting it
// back is therefore two steps, and a change made by another thread in between is overwritten.
TM_FIELD(std::int32_t, tradeManagerIndex, setTradeManagerIndex, tradeManagerIndex_)
TM_FIELD(TradeManager_MemoryData::Text, tarlo_tradewebURL, setTarlo_tradewebURL, tarlo_tradewebURL_)
TM_FIELD(TradeManager_MemoryData::Text, pelto_tradewebURL, setPelto_tradewebURL, pelto_tradewebURL_)
TM_FIELD(TradeManager_MemoryData::Text, fileServer, setFileServer, fileServer_)
TM_FIELD(TradeManager_MemoryData::Text, tarlo_fileServer, setTarlo_fileServer, tarlo_fileServer_)
TM_FIELD(TradeManager_MemoryData::Text, pinsCode, setPinsCode, pinsCode_)
TM_FIELD(TradeManager_MemoryData::Text, sessionID, setSessionID, sessionID_)
TM_FIELD(TradeManager_MemoryData::Text, MEMBERID, setMEMBERID, MEMBERID_)
TM_FIELD(TradeManager_MemoryData::Text, userName, setUserName, userName_)
TM_FIELD(TradeManager_MemoryData::Text, bindingPassword, setBindingPassword, bindingPassword_)
TM_FIELD(std::vector<AllMemberInfoVO>, allMemberInfoArray, setAllMemberInfoArray, allMemberInfoArray_)
TM_FIELD(std::vector<MarketVO>, allMarketInfoArray, setAllMarketInfoArray, allMarketInfoArray_)
TM_FIELD(std::vector<TradeManager_HistoryTraderInfoVO>, historyTradersArray, setHistoryTradersArray,
         historyTradersArray_)
TM_FIELD(std::vector<TradeManager_BindingTraderInfoVO>, bindingTradersArray, setBindingTradersArray,
         bindingTradersArray_)
TM_FIELD(std::optional<TradeVO>, tradeCommodityVO, setTradeCommodityVO, tradeCommodityVO_)
TM_FIELD(std::optional<TradeVO>, issueCommodityVO, setIssueCommodityVO, issueCommodityVO_)
TM_FIELD(std::shared_ptr<ProtocolFrameWorkCommunicate>, frameWorkCommunicate, setFrameWorkCommunicate,
         frameWorkCommunicate_)
TM_FIELD(std::shared_ptr<ProtocolTradeManagerCommunicate>, tradeManagerCommunicate, setTradeManagerCommunicate,
         tradeManagerCommunicate_)

#undef TM_FIELD

// ---- channels ----

namespace {

// The set channel, else a channel over a new transport to `address` (every
// request gets its own session cookie), kept as the latest transport.
std::shared_ptr<HttpTrade> channelTo(const std::shared_ptr<HttpTrade>& set, const std::optional<std::string>& address,
                                     std::shared_ptr<HTTPCommunicate>& latest) {
  // A set channel wins even when there is no address, and `latest` then stays untouched.
  if (set) return set;
  if (!address || address->empty()) return nullptr;
  // Writes a field of the store through the reference, so the caller must hold mutex_. Two calls
  // without a set channel give two channels, and `latest` names the transport of the second.
  latest = std::make_shared<HTTPCommunicate>(address);
  return std::make_shared<HttpTrade>(latest);
}

}  // namespace

// A channel made here is not kept in httpTrade_, so an address changed later takes effect on the
// next call.
std::shared_ptr<HttpTrade> TradeManager_MemoryData::httpTrade() {
  std::lock_guard lock(mutex_);
  return channelTo(httpTrade_, pelto_tradewebURL_, communicate_);
}

// Setting null goes back to channels made from the address.
void TradeManager_MemoryData::setHttpTrade(std::shared_ptr<HttpTrade> trade) {
  std::lock_guard lock(mutex_);
  httpTrade_ = std::move(trade);
}

// Null until httpTrade() has made a transport of its own; a channel given to setHttpTrade does not
// show here.
std::shared_ptr<HTTPCommunicate> TradeManager_MemoryData::communicate() const {
  std::lock_guard lock(mutex_);
  return communicate_;
}

std::shared_ptr<HttpTrade> TradeManager_MemoryData::tarlo_httpTrade() {
  std::lock_guard lock(mutex_);
  return channelTo(tarlo_httpTrade_, tarlo_tradewebURL_, tarlo_communicate_);
}

void TradeManager_MemoryData::setTarlo_httpTrade(std::shared_ptr<HttpTrade> trade) {
  std::lock_guard lock(mutex_);
  tarlo_httpTrade_ = std::move(trade);
}

std::shared_ptr<HTTPCommunicate> TradeManager_MemoryData::tarlo_communicate() const {
  std::lock_guard lock(mutex_);
  return tarlo_communicate_;
}

// ---- binding ----

bool TradeManager_MemoryData::isOpenBinding() const {
  // userName() takes and releases the lock itself, so the disk is read without holding up other
  // users of the store.
  const Text user = userName();
  if (!user) return false;
  std::error_code ec;
  // The error_code form makes a failed lookup count as no file instead of throwing.
  return std::filesystem::exists(TradeManager_WriteToFile::bindingFile(*user), ec);
}

void TradeManager_MemoryData::setIsOpenBinding(bool /*open*/) {
  // Binding is open exactly while the binding file exists; callers that close
  // it delete that file.
}

// ---- logged-on traders ----

std::optional<TradeManager_CurrentTraderInfoVO> TradeManager_MemoryData::logonTraderForKey(
    const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto it = logonTradersWithServerDic_.find(key);
  if (it == logonTradersWithServerDic_.end()) return std::nullopt;
  return it->second;
}

void TradeManager_MemoryData::setLogonTrader(const TradeManager_CurrentTraderInfoVO& trader) {
  // A trader with market ID 12 and trader ID 0034 is entered under "12+0034".
  setLogonTraderForKey(trader.getKey(), trader);
}

void TradeManager_MemoryData::setLogonTraderForKey(const std::string& key,
                                                   const TradeManager_CurrentTraderInfoVO& trader) {
  std::lock_guard lock(mutex_);
  // Replaces the whole record, including the server addresses and check times of an earlier entry;
  // use updateLogonTrader to keep them.
  logonTradersWithServerDic_.insert_or_assign(key, trader);
}

bool TradeManager_MemoryData::removeLogonTraderForKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  // When two threads remove the same key, just one of them gets true.
  return logonTradersWithServerDic_.erase(key) > 0;
}

bool TradeManager_MemoryData::updateLogonTrader(
    const std::string& key, const std::function<void(TradeManager_CurrentTraderInfoVO&)>& change) {
  std::lock_guard lock(mutex_);
  const auto it = logonTradersWithServerDic_.find(key);
  if (it == logonTradersWithServerDic_.end()) return false;
  // Runs under the lock, so no other thread's change is lost between read and write; mutex_ is not
  // recursive, so a call back into the store would lock it twice. An empty function changes
  // nothing but the result is still true. Changing the IDs inside does not move the entry to
  // another key.
  if (change) change(it->second);
  return true;
}

std::vector<TradeManager_CurrentTraderInfoVO> TradeManager_MemoryData::logonTradersSnapshot() const {
  std::lock_guard lock(mutex_);
  std::vector<TradeManager_CurrentTraderInfoVO> out;
  out.reserve(logonTradersWithServerDic_.size());
  // Key order is text order: "10+1" comes before "9+1".
  for (const auto& [key, trader] : logonTradersWithServerDic_) out.push_back(trader);
  return out;
}

TradeManager_MemoryData::LogonTraders TradeManager_MemoryData::logonTradersWithServerDic() const {
  std::lock_guard lock(mutex_);
  return logonTradersWithServerDic_;
}

void TradeManager_MemoryData::removeAllLogonTraders() {
  std::lock_guard lock(mutex_);
  logonTradersWithServerDic_.clear();
}

std::size_t TradeManager_MemoryData::logonTradersCount() const {
  std::lock_guard lock(mutex_);
  return logonTradersWithServerDic_.size();
}

// ---- current trader ----

TradeManager_CurrentTraderInfoVO TradeManager_MemoryData::currentTraderInfo() {
  std::lock_guard lock(mutex_);
  // The read itself makes the record, so hasCurrentTraderInfo() is true afterwards; test that
  // first where the difference matters.
  if (!currentTraderInfo_) currentTraderInfo_.emplace();
  return *currentTraderInfo_;
}

void TradeManager_MemoryData::setCurrentTraderInfo(const TradeManager_CurrentTraderInfoVO& trader) {
  std::lock_guard lock(mutex_);
  currentTraderInfo_ = trader;
}

void TradeManager_MemoryData::clearCurrentTraderInfo() {
  std::lock_guard lock(mutex_);
  // Not the same as setting an empty record: hasCurrentTraderInfo() is false until the next set,
  // read or update.
  currentTraderInfo_.reset();
}

bool TradeManager_MemoryData::hasCurrentTraderInfo() const {
  std::lock_guard lock(mutex_);
  return currentTraderInfo_.has_value();
}

void TradeManager_MemoryData::updateCurrentTraderInfo(
    const std::function<void(TradeManager_CurrentTraderInfoVO&)>& change) {
  std::lock_guard lock(mutex_);
  // Makes the record even when `change` is empty, as a read does.
  if (!currentTraderInfo_) currentTraderInfo_.emplace();
  if (change) change(*currentTraderInfo_);
}
