/*
 * Keeps the state one run of the quotation module shares and drives its feed, history-file thread
 * and main-thread notifications. The calls run in order: initDataWithIP() stores the address,
 * initializeData() builds the feed from it, startThread() sets it going and dispose() ends it for
 * good. Answers reach the store through a sink on the feed's threads, and what the screens must
 * hear goes on through the main queue. Fields are copied or swapped under one mutex that is not
 * recursive, so methods take what they need, release it and only then call others that lock it.
 */
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"

#include <algorithm>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/Comment/Quotation_CommentSession.h"
#include "QV_Quotation/History/Quotation_HistoryFile.h"
#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"
#include "QV_Quotation/Thread/Quotation_Feed.h"
#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RequestCount.h"
#include "platform/services/Reachability.h"

namespace {

// Guards the slot below. It is separate from the store's own mutex_, and dispose() takes it only
// after releasing that one, so the two are not nested there.
std::mutex& instanceMutex() {
  static std::mutex mutex;
  return mutex;
}

// Returns a reference to the slot itself, so the caller must hold instanceMutex() for as long as
// it uses it.
std::shared_ptr<Quotation_MemoryData>& instanceSlot() {
  static std::shared_ptr<Quotation_MemoryData> instance;
  return instance;
}

// Hands the feed's answers and code-table questions to the store it was made
// for; once that store is gone or disposed it answers nothing.
class FeedSink final : public Quotation_ResponseSink, public Quotation_CodeTableSource {
 public:
  // The reference is weak because the store owns the feed and the feed is given this sink; a
  // strong one would close a cycle and keep all of them alive.
  explicit FeedSink(std::weak_ptr<Quotation_MemoryData> store) : store_(std::move(store)) {}
  void didReceive(std::shared_ptr<const Quotation_ResponseVO> response) override {
    // The locked pointer keeps the store alive for the whole call. It may become the last holder,
    // in which case the store's destructor runs on the calling thread.
    const auto store = store_.lock();
    if (store && !store->isDisposed()) store->processResponseVO(response);
  }
  std::optional<Quotation_CodeTableMarket> currentMarket() const override {
    const auto store = store_.lock();
    if (!store || store->isDisposed()) return std::nullopt;
    return store->codeTableMarket();
  }

 private:
  const std::weak_ptr<Quotation_MemoryData> store_;
};

// Drops the last holds on the feed and the history-file thread on a worker:
// their destructors join threads, and the caller may be one of them.
void releaseOffThread(std::shared_ptr<Quotation_Feed> feed, std::shared_ptr<Quotation_HttpThread> httpThread) {
  if (!feed && !httpThread) return;
  // The task body is empty on purpose: the captures are the work. Moving both pointers in means
  // this function's caller no longer holds them, and they are let go when the worker drops the
  // task.
  platform::dispatch::globalQueue().async([f = std::move(feed), h = std::move(httpThread)] {});
}

}  // namespace

// What initializeData() sets up beside the feed. The stall timer is only held here at first;
// startThread() starts it.
struct Quotation_MemoryData::Private {
  std::shared_ptr<FeedSink> sink;
  platform::ObserverToken reachability;
  platform::dispatch::RepeatingTimer stallCheck;
};

// Both snapshots exist from the start, so startData_ and marketLists_ are never null and can be
// dereferenced without a check.
Quotation_MemoryData::Quotation_MemoryData()
    : startData_(std::make_shared<const Quotation_StartData>()),
      marketLists_(std::make_shared<const Quotation_MarketLists>()) {}

Quotation_MemoryData::~Quotation_MemoryData() {
  // A store dropped without dispose() (tests) still ends its feed, off this
  // thread: the feed's destructor joins its threads, and the last holder may
  // be one of them.
  if (feed_) feed_->dispose();
  if (httpThread_) httpThread_->pleaseStop();
  releaseOffThread(std::move(feed_), std::move(httpThread_));
}

std::shared_ptr<Quotation_MemoryData> Quotation_MemoryData::GetInstance() {
  std::lock_guard lock(instanceMutex());
  auto& slot = instanceSlot();
  // Plain new instead of make_shared, which could not reach the private constructor. The
  // shared_ptr made here also sets up weak_from_this(), which initializeData() relies on.
  if (!slot) slot.reset(new Quotation_MemoryData());
  return slot;
}

std::shared_ptr<Quotation_MemoryData> Quotation_MemoryData::current() {
  std::lock_guard lock(instanceMutex());
  return instanceSlot();
}

// ---- start ------------------------------------------------------------------

void Quotation_MemoryData::initDataWithIP(const std::optional<std::string>& ip, std::int64_t port,
                                          std::int64_t httpPort) {
  // The first failing check wins, and a refusal returns before any field is touched. Ports are
  // checked as 64-bit values, so the later casts to 32 bits lose nothing: 65535 passes, 65536 is
  // refused, and 0 is accepted.
  const char* refusal = nullptr;
  if (!ip || ip->empty()) refusal = "ip地址为空";
  else if (port < 0 || port > 65535) refusal = "端口不合法";
  else if (httpPort < 0 || httpPort > 65535) refusal = "http端口不合法";
  if (refusal) {
    VLOG_ERROR("init Error!!! %s", refusal);
    return;
  }
  std::lock_guard lock(mutex_);
  socketIP_ = ip;
  socketPort_ = static_cast<std::int32_t>(port);
  httpPort_ = static_cast<std::int32_t>(httpPort);
  if (!startData_->httpType || startData_->httpType->empty()) {
    // Published start data is const and may be in a reader's hands, so the default goes into a
    // copy that replaces it whole.
    auto data = std::make_shared<Quotation_StartData>(*startData_);
    data->httpType = "https";
    startData_ = std::move(data);
  }
  // The checking builder: an IPv6 host is bracketed, a scheme other than
  // http(s) or a host that is no host gives no address (and no history files).
  const auto base = Quotation_HistoryFile::httpURLPath(*startData_->httpType, *ip, httpPort);
  if (!base) VLOG_ERROR("no history-file address for %s host %s", startData_->httpType->c_str(), ip->c_str());
  httpURLPath_ = base.value_or(std::string());
}

// Needs the address first: the feed is given the IP and port when it is made, and a later
// initDataWithIP() does not alter a feed that exists. A second call replaces the feed and the
// history thread with new ones that are not started, so startThread() has to follow again.
void Quotation_MemoryData::initializeData() {
  if (isDisposed()) return;
  askforDataTimeSpace_.store(static_cast<std::int64_t>(Quotation_StoreSettings::askforDataTimeSpace()));
  auto color = std::make_shared<Quotation_RHColor>(Quotation_StoreSettings::style());
  minlineInterval_.store(60);
  caches_.clear();

  auto priv = std::make_shared<Private>();
  priv->sink = std::make_shared<FeedSink>(weak_from_this());
  priv->reachability = platform::NotificationCenter::defaultCenter().addObserver(
      std::string(platform::services::Reachability::kChangedNotification),
      [weak = weak_from_this()](const platform::Notification&) {
        if (const auto store = weak.lock()) store->netWorkChanged();
      });

  std::shared_ptr<Quotation_Feed> oldFeed;
  std::shared_ptr<Quotation_HttpThread> oldHttpThread;
  {
    std::lock_guard lock(mutex_);
    rhColor_ = std::move(color);
    oldFeed = std::move(feed_);
    oldHttpThread = std::move(httpThread_);
    // One sink object fills both roles, taking the answers and telling the code-table thread which
    // market is current.
    feed_ = std::make_shared<Quotation_Feed>(socketIP_.value_or(""), socketPort_, priv->sink, priv->sink,
                                             feedSettings_);
    httpThread_ = std::make_shared<Quotation_HttpThread>(
        std::weak_ptr<Quotation_HistoryStore>(weak_from_this()),
        historyFiles_ ? *historyFiles_ : Quotation_HttpThread::Files::networkCache(), feedSettings_.clock);
    private_ = std::move(priv);
    // Set before the feed is started. The generation is passed along so that connectionClosed()
    // can tell the confirmed connection from another one.
    feed_->connection().setCloseObserver([weak = weak_from_this()](std::uint64_t generation) {
      if (const auto store = weak.lock()) store->connectionClosed(generation);
    });
  }
  // The old feed is stopped after mutex_ is released, since its threads may be inside calls that
  // take it, such as codeTableMarket().
  if (oldFeed) oldFeed->dispose();
  if (oldHttpThread) oldHttpThread->pleaseStop();
  releaseOffThread(std::move(oldFeed), std::move(oldHttpThread));
  // Each of these setters locks mutex_ itself, so calling them inside the block above would
  // deadlock.
  setMyIssueCommodityArray(Quotation_StoreSettings::myCommodity("1"));
  setMyQuoteCommodityArray(Quotation_StoreSettings::myCommodity("3"));
  setMyTimebargainCommodityArray(Quotation_StoreSettings::myCommodity("4"));
}

// Copies the pointers under the lock and starts the threads without it. A feed that refuses to
// start ends the call at once, so a repeated call starts neither the history thread nor the timer
// again.
bool Quotation_MemoryData::startThread() {
  std::shared_ptr<Quotation_Feed> f;
  std::shared_ptr<Quotation_HttpThread> history;
  {
    std::lock_guard lock(mutex_);
    f = feed_;
    history = httpThread_;
  }
  if (!f || isDisposed() || !f->startThread()) return false;
  if (history) history->start();
  std::shared_ptr<Private> priv;
  {
    std::lock_guard lock(mutex_);
    priv = private_;
  }
  // private_ is null if dispose() ran since the feed was started; no timer is started then.
  if (priv) {
    // Checks four times per stall limit, held between 20 ms and 1 s. A limit of 2 s gives a 500 ms
    // tick, 40 ms gives 10 and is raised to 20, and 60 s gives 15000 and is cut to 1000.
    const auto tick = std::chrono::duration_cast<std::chrono::milliseconds>(f->connection().settings().stallLimit / 4);
    priv->stallCheck.start(std::clamp(tick, std::chrono::milliseconds(20), std::chrono::milliseconds(1000)),
                           [weak = weak_from_this()] {
                             if (const auto store = weak.lock()) store->checkFeedStall();
                           });
  }
  return true;
}

void Quotation_MemoryData::dispose() {
  // The exchange lets one caller through. The flag goes up before anything is taken apart, so
  // callbacks that test isDisposed() already turn away while the rest is under way.
  if (disposed_.exchange(true)) return;
  std::shared_ptr<Quotation_Feed> oldFeed;
  std::shared_ptr<Quotation_HttpThread> oldHttpThread;
  std::shared_ptr<Private> priv;
  std::shared_ptr<Quotation_RHColor> color;
  {
    std::lock_guard lock(mutex_);
    oldFeed = std::move(feed_);
    oldHttpThread = std::move(httpThread_);
    priv = std::move(private_);
    // Copied, not moved: rhColor() goes on returning the scheme to screens that still ask,
    // although it is disposed below.
    color = rhColor_;
  }
  isConnectSuccessful_.store(false);
  // Closes the connection and asks every thread to stop; they are joined on a
  // worker so that the main thread does not wait for them (a download in
  // progress ends with its time-out, and its merge finds the store disposed).
  if (oldFeed) oldFeed->dispose();
  if (oldHttpThread) oldHttpThread->pleaseStop();
  releaseOffThread(std::move(oldFeed), std::move(oldHttpThread));
  if (priv) {
    priv->reachability.reset();
    priv->stallCheck.stop();
  }
  if (color) color->dispose();
  std::lock_guard lock(instanceMutex());
  // Clearing the slot is what lets the next GetInstance() make a fresh store. Until this point it
  // still returns this one, already marked disposed.
  if (instanceSlot().get() == this) instanceSlot().reset();
}

void Quotation_MemoryData::setFeedSettings(Quotation_FeedSettings settings) {
  std::lock_guard lock(mutex_);
  // Read when initializeData() makes the feed, so it has to be set before that call; a feed that
  // already exists keeps its settings.
  feedSettings_ = std::move(settings);
}

std::shared_ptr<Quotation_Feed> Quotation_MemoryData::feed() const {
  std::lock_guard lock(mutex_);
  return feed_;
}

void Quotation_MemoryData::setHistoryFiles(Quotation_HttpThread::Files files) {
  std::lock_guard lock(mutex_);
  // Like the feed settings, this is taken up by the next initializeData().
  historyFiles_ = std::move(files);
}

std::shared_ptr<Quotation_HttpThread> Quotation_MemoryData::httpThread() const {
  std::lock_guard lock(mutex_);
  return httpThread_;
}

// True means only that the request was handed to the thread. The result arrives later through
// editHistoryEntry() and historyMerged().
bool Quotation_MemoryData::askForHistoryData(std::shared_ptr<const Quotation_HttpRequestVO> request) {
  const auto thread = httpThread();
  if (!thread || !request || isDisposed()) return false;
  thread->askForData(std::move(request));
  return true;
}

bool Quotation_MemoryData::askForData(std::shared_ptr<const Quotation_RequestVO> request) {
  const auto f = feed();
  // Built before the request is moved away on the next line. A null request gives an empty kind
  // and is left for the feed to judge; only requests the feed accepted are counted.
  const std::string kind = request ? "feed " + std::to_string(request->getProtocolType()) : std::string();
  if (!f || !f->askForData(std::move(request))) return false;
  platform::noteRequestSent(kind);
  return true;
}

void Quotation_MemoryData::closeSoket() {
  if (const auto f = feed()) f->connection().closeSoket();
}

// ---- plain fields -------------------------------------------------------------

std::shared_ptr<const Quotation_StartData> Quotation_MemoryData::startData() const {
  std::lock_guard lock(mutex_);
  return startData_;
}

void Quotation_MemoryData::setStartData(Quotation_StartData data) {
  // Must come before the move below, which empties data.
  Quotation_NSUserDefaultsTools::setUserID(data.userID);
  std::lock_guard lock(mutex_);
  startData_ = std::make_shared<const Quotation_StartData>(std::move(data));
}

void Quotation_MemoryData::setUserID(std::optional<std::string> userID) {
  Quotation_NSUserDefaultsTools::setUserID(userID);
  std::lock_guard lock(mutex_);
  // Copying and replacing happen under one lock, so a start record or another user ID set at the
  // same moment is not lost between the two steps.
  auto data = std::make_shared<Quotation_StartData>(*startData_);
  data->userID = std::move(userID);
  startData_ = std::move(data);
}

std::shared_ptr<Quotation_FrameBridge> Quotation_MemoryData::frameWorkCommunicate() const {
  std::lock_guard lock(mutex_);
  return frameWorkCommunicate_;
}

void Quotation_MemoryData::setFrameWorkCommunicate(std::shared_ptr<Quotation_FrameBridge> frame) {
  std::lock_guard lock(mutex_);
  frameWorkCommunicate_ = std::move(frame);
}

std::optional<std::string> Quotation_MemoryData::socketIP() const {
  std::lock_guard lock(mutex_);
  return socketIP_;
}

std::int32_t Quotation_MemoryData::socketPort() const {
  std::lock_guard lock(mutex_);
  return socketPort_;
}

std::string Quotation_MemoryData::httpURLPath() const {
  std::lock_guard lock(mutex_);
  return httpURLPath_;
}

// The lock is held while the channel is made, so two first callers cannot build two. A failed
// attempt leaves the pointer null, and the next call tries again with the commentUrl of that time.
std::shared_ptr<HttpTrade> Quotation_MemoryData::httpTrade() {
  std::lock_guard lock(mutex_);
  if (!httpTrade_) {
    try {
      httpTrade_ = Quotation_CommentSession::makeChannel(startData_->commentUrl);
    } catch (const std::exception& e) {
      // An address the transport refuses leaves comments off, as an empty one does.
      VLOG_ERROR("comment channel %s", e.what());
    }
  }
  return httpTrade_;
}

std::shared_ptr<const Quotation_MarketLists> Quotation_MemoryData::marketLists() const {
  std::lock_guard lock(mutex_);
  return marketLists_;
}

void Quotation_MemoryData::setMarketLists(Quotation_MarketLists lists) {
  // Declared before the lock, so it is destroyed after it: the old lists, swapped into next, are
  // released with mutex_ free.
  auto next = std::make_shared<const Quotation_MarketLists>(std::move(lists));
  std::lock_guard lock(mutex_);
  marketLists_.swap(next);
}

std::shared_ptr<Quotation_RHColor> Quotation_MemoryData::rhColor() const {
  std::lock_guard lock(mutex_);
  return rhColor_;
}

void Quotation_MemoryData::setRhColor(std::shared_ptr<Quotation_RHColor> color) {
  std::lock_guard lock(mutex_);
  rhColor_ = std::move(color);
}

std::string Quotation_MemoryData::curMarketID() const {
  std::lock_guard lock(mutex_);
  return curMarketID_;
}

void Quotation_MemoryData::setCurMarketID(const std::string& marketID) {
  {
    // Scoped so that the lock is gone before askForData(), which takes mutex_ again through
    // feed().
    std::lock_guard lock(mutex_);
    curMarketID_ = marketID;
  }
  const auto record = caches_.marketData(marketID);
  // Each part is asked for on its own. A market without a record sends all three requests; one
  // with sections and a date but a property date of 0 sends only the property request.
  if (!record || record->tradeSectionArray.empty()) {
    auto request = std::make_shared<Quotation_TradeSectionRequestVO>();
    request->marketID = marketID;
    askForData(std::move(request));
  }
  if (!record || record->preGetCommodityPropertyDate <= 0) {
    auto request = std::make_shared<Quotation_CommodityPropertyRequestVO>();
    request->marketID = marketID;
    askForData(std::move(request));
  }
  if (!record || record->date <= 0) {
    auto request = std::make_shared<Quotation_DateTimeRequestVO>();
    request->marketID = marketID;
    askForData(std::move(request));
  }
}

std::optional<Quotation_CommodityInfo> Quotation_MemoryData::curCommodityInfo() const {
  std::lock_guard lock(mutex_);
  return curCommodityInfo_;
}

void Quotation_MemoryData::setCurCommodityInfo(std::optional<Quotation_CommodityInfo> info) {
  std::lock_guard lock(mutex_);
  curCommodityInfo_ = std::move(info);
}

std::optional<std::string> Quotation_MemoryData::curTradeModeID() const {
  std::lock_guard lock(mutex_);
  return curTradeModeID_;
}

void Quotation_MemoryData::setCurTradeModeID(std::optional<std::string> tradeModeID) {
  std::lock_guard lock(mutex_);
  curTradeModeID_ = std::move(tradeModeID);
}

std::optional<std::string> Quotation_MemoryData::serverName() const {
  std::lock_guard lock(mutex_);
  return serverName_;
}

// The flag alone is not enough, because the connection may have moved on before its close was
// reported. Confirmed on generation 3 with the connection now at 4, this gives false. Without a
// feed the flag decides.
bool Quotation_MemoryData::isConnectSuccessful() const {
  if (!isConnectSuccessful_.load()) return false;
  const auto f = feed();
  return !f || f->connection().generation() == connectedGeneration_.load();
}

void Quotation_MemoryData::setConnectSuccessful(bool up) {
  if (up) {
    const auto f = feed();
    // Stored before the flag is raised at the end, so a thread that sees the flag up compares with
    // the new generation and not the last one. Without a feed it is 0, which connectionClosed()
    // ignores.
    connectedGeneration_.store(f ? f->connection().generation() : 0);
    feedInterrupted_.store(false);
    feedStalled_.store(false);
  }
  isConnectSuccessful_.store(up);
}

void Quotation_MemoryData::checkFeedStall() {
  const auto f = feed();
  if (!f || isDisposed()) return;
  // A connection that is not confirmed never counts as stalled; losing it also clears an earlier
  // stall.
  setFeedStalled(isConnectSuccessful() && f->connection().isStalled());
}

void Quotation_MemoryData::setFeedStalled(bool stalled) {
  // The exchange stores the new state in every case, and the rest runs only on a change. Ticks
  // giving false, true, true, false post twice, once for the stall and once for its end. While the
  // feed is interrupted the state is kept but nothing is posted.
  if (feedStalled_.exchange(stalled) == stalled || feedInterrupted_.load()) return;
  if (stalled) VLOG_WARN("quotation server answers nothing; quotes marked as not current");
  platform::NotificationCenter::defaultCenter().post(
      stalled ? quotation_notifications::kSocketDisconnect : quotation_notifications::kFeedResumed, nullptr, {});
}

void Quotation_MemoryData::connectionClosed(std::uint64_t generation) {
  // A late close must not take down a newer connection: with generation 5 confirmed, the close of
  // 4 is dropped here.
  if (isDisposed() || generation == 0 || connectedGeneration_.load() != generation) return;
  // Of several reports for one connection only the first finds the flag up, so the interruption is
  // posted once.
  if (!isConnectSuccessful_.exchange(false)) return;
  feedInterrupted_.store(true);
  // This may run on any thread, so the post goes through the main queue, unlike in
  // setFeedStalled(), which is already on it.
  postOnMain(quotation_notifications::kSocketDisconnect);
}

std::shared_ptr<Quotation_CommodityDetailScreen> Quotation_MemoryData::commodityDetailVC() const {
  std::lock_guard lock(mutex_);
  return commodityDetailVC_.lock();
}

void Quotation_MemoryData::setCommodityDetailVC(std::weak_ptr<Quotation_CommodityDetailScreen> screen) {
  std::lock_guard lock(mutex_);
  // Worked out before the move, which leaves screen empty. The flag is not updated when a screen
  // dies without clearing itself, so users of commodityDetailVC() must still test for null.
  hasDetailScreen_.store(!screen.expired());
  commodityDetailVC_ = std::move(screen);
}

void Quotation_MemoryData::setDetailChartState(unsigned page, std::uint64_t kLineCycle) {
  // The cycle is stored before the page, so a thread that reads the new page and then the cycle
  // does not get the cycle that belonged to the old page.
  detailKLineCycle_.store(kLineCycle);
  detailPage_.store(page);
}

std::vector<Quotation_MyCommodityQuote> Quotation_MemoryData::myIssueCommodityArray() const {
  std::lock_guard lock(mutex_);
  return myIssue_;
}

std::vector<Quotation_MyCommodityQuote> Quotation_MemoryData::myQuoteCommodityArray() const {
  std::lock_guard lock(mutex_);
  return myQuote_;
}

std::vector<Quotation_MyCommodityQuote> Quotation_MemoryData::myTimebargainCommodityArray() const {
  std::lock_guard lock(mutex_);
  return myTimebargain_;
}

void Quotation_MemoryData::setMyIssueCommodityArray(std::vector<Quotation_MyCommodityQuote> list) {
  std::lock_guard lock(mutex_);
  myIssue_ = std::move(list);
}

void Quotation_MemoryData::setMyQuoteCommodityArray(std::vector<Quotation_MyCommodityQuote> list) {
  std::lock_guard lock(mutex_);
  myQuote_ = std::move(list);
}

void Quotation_MemoryData::setMyTimebargainCommodityArray(std::vector<Quotation_MyCommodityQuote> list) {
  std::lock_guard lock(mutex_);
  myTimebargain_ = std::move(list);
}

std::optional<Quotation_CodeTableMarket> Quotation_MemoryData::codeTableMarket() const {
  const std::string marketID = curMarketID();
  if (marketID.empty()) return std::nullopt;
  Quotation_CodeTableMarket market;
  market.marketID = marketID;
  // A market without a record is still returned, with the date and time left as the struct sets
  // them.
  if (const auto record = caches_.marketData(marketID)) {
    market.preGetCommodityPropertyDate = record->preGetCommodityPropertyDate;
    market.preGetCommodityPropertyTime = record->preGetCommodityPropertyTime;
  }
  return market;
}

// ---- main-thread hand-offs -------------------------------------------------------

void Quotation_MemoryData::postOnMain(const char* name, platform::Notification::UserInfo userInfo) {
  // The name is copied into a string because the pointer need not outlive this call. Whether the
  // store is disposed is tested in the task, since dispose() may run while it waits.
  platform::dispatch::mainQueue().async(
      [weak = weak_from_this(), notification = std::string(name), info = std::move(userInfo)]() mutable {
        const auto store = weak.lock();
        if (!store || store->isDisposed()) return;
        platform::NotificationCenter::defaultCenter().post(notification, nullptr, std::move(info));
      });
}

void Quotation_MemoryData::repaintDetailChart(unsigned pages) {
  if (!hasCommodityDetailVC() || pages == 0) return;
  // One task waits on the main queue at a time; later requests add their pages to it.
  if (pendingRepaint_.fetch_or(pages) != 0) return;
  platform::dispatch::mainQueue().async([weak = weak_from_this()] {
    const auto store = weak.lock();
    if (!store) return;
    // Taken and zeroed before any early return for a store that lives on. If bits were left
    // behind, later requests would think a task was waiting and no repaint would be queued again.
    const unsigned wanted = store->pendingRepaint_.exchange(0);
    if (store->isDisposed()) return;
    const auto screen = store->commodityDetailVC();
    Quotation_ChartView* view = screen ? screen->getCurMainView() : nullptr;
    if (!view) return;
    const Quotation_ChartPage* graph = view->mainGraph();
    if (graph && (graph->currentPage() & wanted) != 0) view->repaint();
  });
}

// ---- history files ------------------------------------------------------------

namespace {

// Returns a reference and copies nothing, so the result is good only while the list is held; the
// shared empty list lasts for the whole program.
template <class T>
const std::vector<T>& orEmptyList(const std::shared_ptr<const std::vector<T>>& list) {
  static const std::vector<T> empty;
  return list ? *list : empty;
}

}  // namespace

// Hands edit a plain copy of the K-line part, then compares it with the entry to see what changed.
// The edit runs inside updateCommodity(), so the entry it sees is the one being replaced.
bool Quotation_MemoryData::editHistoryEntry(const Quotation_CommodityInfo& key,
                                            const std::function<void(Quotation_HistoryEntry&)>& edit) {
  if (isDisposed()) return false;
  const auto cur = curCommodityInfo();
  const auto published = caches_.updateCommodity(
      key,
      [&](Quotation_CommodityData& d) {
        Quotation_HistoryEntry entry;
        entry.dayKLine = orEmptyList(d.dayKLine);
        entry.min5KLine = orEmptyList(d.min5KLine);
        entry.preDayKLineFileNo = d.preDayKLineFileNo;
        entry.preMin5KLineFileNo = d.preMin5KLineFileNo;
        edit(entry);
        bool changed = false;
        // Lists are replaced whole, and only when they changed: a chart holding
        // the old list keeps a consistent one.
        if (entry.dayKLine != orEmptyList(d.dayKLine)) {
          d.dayKLine = std::make_shared<const std::vector<Quotation_KLineData>>(std::move(entry.dayKLine));
          changed = true;
        }
        if (entry.min5KLine != orEmptyList(d.min5KLine)) {
          d.min5KLine = std::make_shared<const std::vector<Quotation_KLineData>>(std::move(entry.min5KLine));
          changed = true;
        }
        // File numbers count as a change by themselves: a file that adds no bars but moves the
        // number on is still published, so that progress is not lost.
        if (entry.preDayKLineFileNo != d.preDayKLineFileNo || entry.preMin5KLineFileNo != d.preMin5KLineFileNo) {
          d.preDayKLineFileNo = entry.preDayKLineFileNo;
          d.preMin5KLineFileNo = entry.preMin5KLineFileNo;
          changed = true;
        }
        return changed;
      },
      false, cur ? &*cur : nullptr);
  return published != nullptr;
}

void Quotation_MemoryData::historyMerged(const Quotation_CommodityInfo& key) {
  if (isDisposed()) return;
  // With no commodity in view the optional is empty and equals no key, so nothing is repainted.
  if (curCommodityInfo() == key) repaintDetailChart(Quotation_PageCode::kKLine);
}
