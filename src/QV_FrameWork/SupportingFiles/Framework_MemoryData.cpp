/*
 * Holds the process-wide session state: channels, server addresses, the logged-on user, member and
 * market lists, and the bridges to the quotation, trade and news modules. GetInstance() publishes
 * a store and then fills it: central channels first, then the address request over one of them,
 * then the news channels built from its answer. Costly values sit in LazyValue slots and are
 * fetched on first use, while plain fields are guarded by mutex_. Bridges are started from records
 * assembled out of those fields, so addresses, lists and user should be in place before a bridge
 * is first asked for.
 */
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"

#include <algorithm>
#include <random>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Records/MemberListRecords.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "QV_FrameWork/Utils/Cache/Framework_MemoryDataCacheTools.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

namespace {

constexpr const char* kStoreClassName = "Framework_MemoryData";

// ---- settings ----

std::mutex& settingsMutex() {
  // A function-local static is built on first use and thread-safely, so initialisation order
  // between translation units does not matter. The slots, mutexes and random engine below follow
  // the same pattern.
  static std::mutex mutex;
  return mutex;
}

Framework_MemoryDataSettings& settingsSlot() {
  static Framework_MemoryDataSettings settings;
  return settings;
}

std::string servletURL(const std::string& scheme, const std::string& host, int port, const std::string& path) {
  return scheme + "://" + host + ":" + std::to_string(port) + path;
}

// ---- the single store ----

// Held while a store is made and filled. Re-entrant: a call of GetInstance
// from inside the filling on the same thread (the synchronous "getsa" turns
// the main loop) answers the half-filled store.
std::recursive_mutex& classLock() {
  static std::recursive_mutex mutex;
  return mutex;
}

// Guards the pointer itself, so currentInstance() never waits for a filling.
std::mutex& singleMutex() {
  static std::mutex mutex;
  return mutex;
}

// Read or replace the slot only under singleMutex().
std::shared_ptr<Framework_MemoryData>& singleSlot() {
  static std::shared_ptr<Framework_MemoryData> store;
  return store;
}

std::mutex& makerMutex() {
  static std::mutex mutex;
  return mutex;
}

Framework_MemoryData::CheckLogonThreadMaker& makerSlot() {
  static Framework_MemoryData::CheckLogonThreadMaker maker;
  return maker;
}

// ---- quotation server choice ----

std::mutex& randomMutex() {
  static std::mutex mutex;
  return mutex;
}

std::mt19937_64& randomEngine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

// The count must be at least 1, because the upper bound is inclusive and count - 1 would wrap
// around for 0. A count of 3 gives 0, 1 or 2. The lock is needed because drawing a number changes
// the shared engine.
std::size_t randomIndex(std::size_t count) {
  std::lock_guard lock(randomMutex());
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(randomEngine());
}

// Turns a platform::Exception from the channel's constructor into a null pointer, which the
// callers test before sending. Exceptions of other types pass through.
std::shared_ptr<HttpTrade> channelOn(const std::string& url) {
  try {
    return std::make_shared<HttpTrade>(std::optional<std::string>(url));
  } catch (const platform::Exception& e) {
    // An empty address makes no channel; requests that need it are not sent.
    VLOG_WARN("%s no channel for \"%s\": %s", kStoreClassName, url.c_str(), e.reason().c_str());
    return nullptr;
  }
}

std::string errorText(const ResponseVO& reply) {
  const VelkError* error = reply.error();
  return error ? HttpTrade::errorTextForCode(error->code()) : std::string();
}

// The prompt alert of a failed server request, shown on the main thread
// whatever thread asked.
void showServerAlert(std::string message) {
  // The closure owns the text, because on a worker thread it runs after this function has
  // returned.
  auto show = [message = std::move(message)] { Framework_SystemTools::processNSError(nullptr, message); };
  if (platform::dispatch::isMainThread())
    show();
  else
    platform::dispatch::mainQueue().async(std::move(show));
}

std::string textOf(const SharedText& text) { return text.value_or(""); }

}  // namespace

// ---- settings ----

std::string Framework_MemoryDataSettings::defaultCentralURL() const {
  return servletURL(centralScheme, centralHost, centralPort, centralPath);
}
std::string Framework_MemoryDataSettings::defaultUserMarketURL() const {
  return servletURL(userMarketScheme, userMarketHost, userMarketPort, userMarketPath);
}
std::string Framework_MemoryDataSettings::effectiveCentralURL() const {
  // An empty start-up address counts as absent, so the default is put together from the four
  // configured parts in both cases.
  return centralStartURL && !centralStartURL->empty() ? *centralStartURL : defaultCentralURL();
}
std::string Framework_MemoryDataSettings::effectiveUserMarketURL() const {
  return userMarketStartURL && !userMarketStartURL->empty() ? *userMarketStartURL : defaultUserMarketURL();
}
Framework_MemoryDataSettings Framework_MemoryDataSettings::current() {
  // The copy is made under the lock, so a caller works with one consistent set of settings even if
  // another thread replaces them meanwhile.
  std::lock_guard lock(settingsMutex());
  return settingsSlot();
}
void Framework_MemoryDataSettings::set(const Framework_MemoryDataSettings& settings) {
  std::lock_guard lock(settingsMutex());
  settingsSlot() = settings;
}
void Framework_MemoryDataSettings::reset() { set(Framework_MemoryDataSettings{}); }

// ---- the logged-on user ----

std::string Framework_LogonUserInfoVO::description() const {
  // An absent field prints as "(null)". The pins code and the session ID print as "***" when
  // present, so a log line tells whether they are set without giving their values.
  auto shown = [](const SharedText& text) { return text ? *text : std::string("(null)"); };
  auto hidden = [](const SharedText& text) { return text ? std::string("***") : std::string("(null)"); };
  return "<Framework_LogonUserInfoVO[userID=" + shown(userID) + ",pinsCode=" + hidden(pinsCode) +
         ",name=" + shown(name) + ",phone=" + shown(phone) + ",mail=" + shown(mail) +
         ",sessionID=" + hidden(sessionID) + "]>";
}

// ---- lazily built values ----

namespace {

// One lazily built value. get() answers the held value or builds one: one
// builder at a time; a caller that waited while another built answers what
// that build gave (also its failure) without building again. A failed build
// (nullopt) is not kept, so a later call builds again. A call re-entered on
// the builder's own thread (a main-loop turn during a synchronous request)
// answers nothing instead of waiting for itself.
template <class T>
class LazyValue {
 public:
  // Example of the generation check: A and B both find no value at generation 0. A builds, fails
  // and moves the generation to 1; B then gets the build lock, sees 1 instead of 0 and answers A's
  // failure. C, arriving later, starts from 1 and builds again.
  template <class Build>
  std::optional<T> get(Build&& build) {
    std::uint64_t seen;
    {
      std::lock_guard lock(valueMutex_);
      if (value_) return value_;
      seen = generation_;
    }
    // The mutex is recursive so that a re-entered call on the builder's thread gets past this line
    // and is turned away by building_ below. With a plain mutex the thread would block on itself.
    std::unique_lock building(buildMutex_);
    {
      std::lock_guard lock(valueMutex_);
      if (value_) return value_;
      if (generation_ != seen) return lastBuilt_;
    }
    if (building_) return std::nullopt;
    building_ = true;
    std::optional<T> built;
    try {
      // Only the build lock is held here, not valueMutex_, so peek() and set() on other threads do
      // not wait for a slow exchange.
      built = build();
    } catch (...) {
      // The flag must be cleared before the exception leaves, or later calls would take the slot
      // for one still being built and answer nothing. finish() also moves the generation, so
      // waiting callers answer nothing instead of repeating the build.
      building_ = false;
      finish(std::nullopt);
      throw;
    }
    building_ = false;
    finish(built);
    return built;
  }

  // Never builds and never waits for a build, which makes it the way to ask whether a value is
  // already there.
  std::optional<T> peek() const {
    std::lock_guard lock(valueMutex_);
    return value_;
  }

  // Storing nullopt forgets the value, so the next get() builds again. The generation stays as it
  // is because it counts finished builds only.
  void set(std::optional<T> value) {
    std::lock_guard lock(valueMutex_);
    value_ = std::move(value);
  }

 private:
  // Records the outcome of a build for the callers waiting on buildMutex_. A failed build leaves
  // value_ alone, so a value given through set() during that build is kept.
  void finish(const std::optional<T>& built) {
    std::lock_guard lock(valueMutex_);
    if (built) value_ = built;
    lastBuilt_ = built;
    ++generation_;
  }

  std::recursive_mutex buildMutex_;
  bool building_ = false;  // guarded by buildMutex_
  mutable std::mutex valueMutex_;
  std::optional<T> value_;
  // Outcome of the latest finished build, nullopt when it failed; read only by callers that waited
  // for that build.
  std::optional<T> lastBuilt_;
  std::uint64_t generation_ = 0;
};

}  // namespace

// Defined here, so the class can hold it through a pointer and the header need not know LazyValue.
// Each slot has its own build lock, so building one value does not block readers of another.
struct Framework_MemoryData::Lazy {
  LazyValue<StringDictionary> quotationServer;
  LazyValue<std::vector<std::string>> allTradeModels;
  LazyValue<std::vector<TradeModel>> quotationTradeModels;
  LazyValue<StringDictionary> memberGradings;
  LazyValue<std::shared_ptr<ProtocolQuotationCommunicate>> quotation;
  LazyValue<std::shared_ptr<ProtocolTradeManagerCommunicate>> tradeManager;
  LazyValue<std::shared_ptr<ProtocolNews_NoticeCommunicate>> newsNotice;
};

// ---- making and forgetting ----

Framework_MemoryData::Framework_MemoryData()
    : members_(std::make_shared<const MemberList>()),
      markets_(std::make_shared<const MarketList>()),
      lazy_(std::make_unique<Lazy>()) {}

// The logon-check thread may be inside its "islogon" exchange: it is joined
// on the pool, never by whoever lets go of the store (the main thread).
Framework_MemoryData::~Framework_MemoryData() { platform::VelkThread::stopAndRelease(std::move(checkLogonThread_)); }

std::shared_ptr<Framework_MemoryData> Framework_MemoryData::GetInstance() {
  // Held until the filling is over, so a second thread waits for a filled store instead of making
  // its own. The order is classLock() first, then singleMutex() for short moments inside it.
  std::lock_guard lock(classLock());
  std::shared_ptr<Framework_MemoryData> store;
  {
    std::lock_guard single(singleMutex());
    store = singleSlot();
  }
  if (store) return store;
  store = std::shared_ptr<Framework_MemoryData>(new Framework_MemoryData());
  {
    std::lock_guard single(singleMutex());
    // The store is published before it is filled. A re-entered call on this thread then finds it
    // in the slot; otherwise it would make another store, whose filling could re-enter again.
    singleSlot() = store;
  }
  // singleMutex() is already released, so currentInstance() can answer this store while its
  // address request is still running.
  store->initializeData();
  return store;
}

// Answers null before the first GetInstance() and after cleanInstance(). It makes no store, and
// the one it answers may still be filling.
std::shared_ptr<Framework_MemoryData> Framework_MemoryData::currentInstance() {
  std::lock_guard single(singleMutex());
  return singleSlot();
}

void Framework_MemoryData::cleanInstance() {
  std::shared_ptr<Framework_MemoryData> old;
  {
    std::lock_guard single(singleMutex());
    // The swap empties the slot, so the next GetInstance() makes a new store. Others who still
    // hold the old one keep it alive.
    old.swap(singleSlot());
  }
  // `old` goes here, outside the lock, when it was the last holder.
}

// A fixed seed makes the sequence of server choices repeatable within one build of the program.
void Framework_MemoryData::seedServerChoice(std::uint64_t seed) {
  std::lock_guard lock(randomMutex());
  randomEngine().seed(seed);
}

// The maker is read once for each store, while it is filled. It therefore has to be set before the
// first GetInstance(); a store that already exists keeps the thread it has.
void Framework_MemoryData::setCheckLogonThreadMaker(CheckLogonThreadMaker maker) {
  std::lock_guard lock(makerMutex());
  makerSlot() = std::move(maker);
}

// Runs once for each store, from GetInstance(). mutex_ is taken only for the assignments, since
// the getters used in between lock it themselves and the address request can take long.
void Framework_MemoryData::initializeData() {
  const Framework_MemoryDataSettings settings = Framework_MemoryDataSettings::current();
  auto central = channelOn(settings.effectiveCentralURL());
  auto userMarket = channelOn(settings.effectiveUserMarketURL());
  {
    std::lock_guard lock(mutex_);
    // These two must be in place before queryFileServer(), which sends its request over the
    // user-and-market channel read back from the store.
    httpTrade_ = std::move(central);
    tarloHttpTrade_ = std::move(userMarket);
  }

  queryFileServer();

  // Read after the address request, because its answer supplies them. After a failed request both
  // are empty texts, and channelOn() answers null for them.
  const SharedText quendaNews = quenda_news_notice_tradeWebUrl();
  const SharedText tarloNews = tarlo_news_notice_tradewebServer();
  auto quendaChannel = quendaNews ? channelOn(*quendaNews) : nullptr;
  auto tarloChannel = tarloNews ? channelOn(*tarloNews) : nullptr;

  CheckLogonThreadMaker maker;
  {
    std::lock_guard lock(makerMutex());
    // Copied out so that the maker runs without the lock and may itself call
    // setCheckLogonThreadMaker().
    maker = makerSlot();
  }
  // The thread is only made here; initData() starts it.
  auto thread = maker ? maker() : nullptr;
  auto frame = Framework_ModuleEntries::makeFrameWorkCommunicate();

  std::lock_guard lock(mutex_);
  quendaNewsHttpTrade_ = std::move(quendaChannel);
  tarloNewsHttpTrade_ = std::move(tarloChannel);
  checkLogonThread_ = std::move(thread);
  // The store is already visible to re-entered calls, so frameWorkCommunicate() may have made a
  // bridge meanwhile. The first one stays, so that all holders share the same object.
  if (!frameWorkCommunicate_) frameWorkCommunicate_ = std::move(frame);
}

void Framework_MemoryData::queryFileServer() {
  {
    std::lock_guard lock(mutex_);
    Addresses& a = addresses_;
    // The fields are blanked to empty texts, not to absent ones, so after a failed request their
    // getters still answer a text. tarlo_fileServer is not in this list and keeps its value until
    // a reply replaces it.
    for (SharedText Addresses::*field :
         {&Addresses::fileServer, &Addresses::tarlo_detailURL, &Addresses::tarlo_news_notice_tradewebServer,
          &Addresses::hq_tradewebServer, &Addresses::custAddress, &Addresses::quenda_detailURL,
          &Addresses::quenda_news_notice_tradeWebUrl, &Addresses::activeUrl, &Addresses::shareUrl, &Addresses::fsUrl,
          &Addresses::roadShowUrl, &Addresses::roadShowShareUrl, &Addresses::ombrixServerUrl,
          &Addresses::roadShowFileServer})
      a.*field = std::string();
  }
  // Fetched after the block above has released mutex_, because the getter locks it again.
  auto channel = tarlo_httpTrade();
  if (!channel) return;
  try {
    auto request = std::make_shared<Orvane_GetFileServetRequestVO>();
    request->httpType = "2";
    auto reply = std::dynamic_pointer_cast<Orvane_GetFileServerResponseVO>(channel->sendSynchronousRequestVO(request));
    // A failed "getsa" is quiet: the addresses stay empty texts.
    if (!reply || reply->error() || !reply->result || reply->result->retCode() != 0) return;
    const Orvane_GetFileServerResponseResultVO& r = *reply->result;
    // Locked only now that the exchange is over, so the other getters were not held up by the
    // network.
    std::lock_guard lock(mutex_);
    Addresses& a = addresses_;
    a.tarlo_fileServer = r.fileServer;
    // Only here does an absent value become an empty text; the other fields are copied as they
    // come and can turn absent after a successful reply.
    a.tarlo_detailURL = r.detailUrl.value_or("");
    a.tarlo_news_notice_tradewebServer = r.news_notice_tradeWebUrl;
    a.hq_tradewebServer = r.hq_tradeWebUrl;
    a.custAddress = r.customerService_webUrl;
    a.fsUrl = r.fsUrl;
    // The names cross: the reply's zfileServer becomes fileServer, while its fileServer went to
    // tarlo_fileServer above.
    a.fileServer = r.zfileServer;
    a.quenda_detailURL = r.pelto_economicObserver_detailUrl;
    a.quenda_news_notice_tradeWebUrl = r.pelto_economicObserver_tradeWebUrl;
    a.shareUrl = r.shareUel;
    a.roadShowUrl = r.roadShowUrl;
    a.roadShowFileServer = r.roadShowFileServer;
    a.roadShowShareUrl = r.roadShowShareUrl;
    a.ombrixServerUrl = r.ombrixServerUrl;
  } catch (const std::exception&) {
    // Quiet as well.
  }
}

// ---- logon-check thread, tab root ----

void Framework_MemoryData::initData() {
  // Null when no maker was set and after dispose(); nothing is started then.
  auto thread = checkLogonThread();
  if (thread && !thread->isExecuting()) thread->start();  // started at most once
}

std::shared_ptr<platform::VelkThread> Framework_MemoryData::checkLogonThread() const {
  std::lock_guard lock(mutex_);
  return checkLogonThread_;
}

// Takes the thread and the tab root out of the store and tears them down. The channels, user,
// lists and bridges are not touched here; they go with the store itself.
void Framework_MemoryData::dispose() {
  std::shared_ptr<platform::VelkThread> thread;
  std::shared_ptr<platform::ui::TabBarController> tabRoot;
  {
    std::lock_guard lock(mutex_);
    // Swapping under the lock lets a second dispose() find nothing to do. The teardown then runs
    // unlocked, because the screens it reaches may call the store's getters.
    thread.swap(checkLogonThread_);
    tabRoot.swap(mainTabBarController_);
  }
  platform::VelkThread::stopAndRelease(std::move(thread));
  if (!tabRoot) return;
  // Only the root screen of the first tab is told to dispose, and only if that tab is a navigation
  // controller whose root implements ProtocolMainPageDispose. Other tabs are just removed.
  const auto& tabs = tabRoot->viewControllers();
  if (!tabs.empty()) {
    if (auto* navigation = dynamic_cast<platform::ui::NavigationController*>(tabs.front().get());
        navigation && !navigation->viewControllers().empty()) {
      if (auto* mainPage = dynamic_cast<ProtocolMainPageDispose*>(navigation->viewControllers().front().get()))
        mainPage->dispose();
    }
  }
  // This must follow the main page's dispose(), which is reached through the tab list. `tabs`
  // refers to the controller's own list and is not to be used after this line.
  tabRoot->setViewControllers({});
  tabRoot->removeFromParentViewController();
}

// ---- channels ----

std::shared_ptr<HttpTrade> Framework_MemoryData::httpTrade() const {
  // The caller gets shared ownership, so a request under way keeps its channel even if the store
  // is replaced meanwhile. The other channel getters work alike.
  std::lock_guard lock(mutex_);
  return httpTrade_;
}
std::shared_ptr<HttpTrade> Framework_MemoryData::tarlo_httpTrade() const {
  std::lock_guard lock(mutex_);
  return tarloHttpTrade_;
}
std::shared_ptr<HttpTrade> Framework_MemoryData::quenda_news_notice_httpTrade() const {
  std::lock_guard lock(mutex_);
  return quendaNewsHttpTrade_;
}
std::shared_ptr<HttpTrade> Framework_MemoryData::tarlo_news_notice_httpTrade() const {
  std::lock_guard lock(mutex_);
  return tarloNewsHttpTrade_;
}

namespace {
std::shared_ptr<HTTPCommunicate> transportOf(const std::shared_ptr<HttpTrade>& channel) {
  // A channel that could not be made gives a null transport, so callers of the four getters below
  // have to test for it.
  return channel ? channel->httpCommunicate() : nullptr;
}
}  // namespace

std::shared_ptr<HTTPCommunicate> Framework_MemoryData::communicate() const { return transportOf(httpTrade()); }
std::shared_ptr<HTTPCommunicate> Framework_MemoryData::tarlo_communicate() const {
  return transportOf(tarlo_httpTrade());
}
std::shared_ptr<HTTPCommunicate> Framework_MemoryData::quenda_news_notice_Communicate() const {
  return transportOf(quenda_news_notice_httpTrade());
}
std::shared_ptr<HTTPCommunicate> Framework_MemoryData::tarlo_news_notice_communicate() const {
  return transportOf(tarlo_news_notice_httpTrade());
}

// ---- addresses ----

SharedText Framework_MemoryData::address(SharedText Addresses::*field) const {
  // The member pointer picks the field, so one locked function serves all the address getters. The
  // text is copied out before the lock is released.
  std::lock_guard lock(mutex_);
  return addresses_.*field;
}

void Framework_MemoryData::setAddress(SharedText Addresses::*field, SharedText value) {
  std::lock_guard lock(mutex_);
  addresses_.*field = std::move(value);
}

// The getter's name is also the field's name in Addresses: FRAMEWORK_ADDRESS(fsUrl, setFsUrl)
// defines fsUrl() and setFsUrl(), both working on Addresses::fsUrl. A new address therefore needs
// the field, the two declarations and a line below.
#define FRAMEWORK_ADDRESS(getter, setter)                                                     \
  SharedText Framework_MemoryData::getter() const { return address(&Addresses::getter); }     \
  void Framework_MemoryData::setter(SharedText value) { setAddress(&Addresses::getter, std::move(value)); }

FRAMEWORK_ADDRESS(fileServer, setFileServer)
FRAMEWORK_ADDRESS(tarlo_fileServer, setTarlo_fileServer)
FRAMEWORK_ADDRESS(quenda_detailURL, setQuenda_detailURL)
FRAMEWORK_ADDRESS(quenda_news_notice_tradeWebUrl, setQuenda_news_notice_tradeWebUrl)
FRAMEWORK_ADDRESS(tarlo_detailURL, setTarlo_detailURL)
FRAMEWORK_ADDRESS(tarlo_news_notice_tradewebServer, setTarlo_news_notice_tradewebServer)
FRAMEWORK_ADDRESS(hq_tradewebServer, setHq_tradewebServer)
FRAMEWORK_ADDRESS(custAddress, setCustAddress)
FRAMEWORK_ADDRESS(activeUrl, setActiveUrl)
FRAMEWORK_ADDRESS(shareUrl, setShareUrl)
FRAMEWORK_ADDRESS(fsUrl, setFsUrl)
FRAMEWORK_ADDRESS(roadShowUrl, setRoadShowUrl)
FRAMEWORK_ADDRESS(roadShowFileServer, setRoadShowFileServer)
FRAMEWORK_ADDRESS(roadShowShareUrl, setRoadShowShareUrl)
FRAMEWORK_ADDRESS(ombrixServerUrl, setOmbrixServerUrl)

#undef FRAMEWORK_ADDRESS

std::string Framework_MemoryData::trackViewURL() const { return Framework_MemoryDataSettings::current().trackViewURL; }

// ---- user ----

std::shared_ptr<const Framework_LogonUserInfoVO> Framework_MemoryData::logonUserInfo() const {
  // The record is const and shared, so a caller keeps a consistent user even if another thread
  // logs off in the meantime.
  std::lock_guard lock(mutex_);
  return logonUserInfo_;
}

void Framework_MemoryData::setLogonUserInfo(std::shared_ptr<const Framework_LogonUserInfoVO> user) {
  std::lock_guard lock(mutex_);
  logonUserInfo_ = std::move(user);
}

// ---- lists ----

std::shared_ptr<const Framework_MemoryData::MemberList> Framework_MemoryData::allMemeberInfoArray() {
  {
    // An empty list means "not loaded yet". While the archive is empty too, each call reads it
    // again.
    std::lock_guard lock(mutex_);
    if (!members_->empty()) return members_;
  }
  // Read without the lock, so a slow archive does not block the other getters.
  auto archived = std::make_shared<const MemberList>(Framework_MemoryDataCacheTools::getShareAllMember());
  std::lock_guard lock(mutex_);
  // A list set meanwhile wins over the archive.
  if (members_->empty()) members_ = std::move(archived);
  return members_;
}

std::shared_ptr<const Framework_MemoryData::MarketList> Framework_MemoryData::allMarketInfoArray() {
  {
    std::lock_guard lock(mutex_);
    if (!markets_->empty()) return markets_;
  }
  // Works as for the members: the archive is read unlocked, and a list set meanwhile is kept.
  auto archived = std::make_shared<const MarketList>(Framework_MemoryDataCacheTools::getShareAllMarket());
  std::lock_guard lock(mutex_);
  if (markets_->empty()) markets_ = std::move(archived);
  return markets_;
}

void Framework_MemoryData::setAllMemeberInfoArray(MemberList list) {
  setAllMemeberInfoArray(std::make_shared<const MemberList>(std::move(list)));
}

void Framework_MemoryData::setAllMarketInfoArray(MarketList list) {
  setAllMarketInfoArray(std::make_shared<const MarketList>(std::move(list)));
}

void Framework_MemoryData::setAllMemeberInfoArray(std::shared_ptr<const MemberList> list) {
  // Null becomes an empty list, and the constructor starts with one too, so members_ is never null
  // and the getter can dereference it unchecked.
  if (!list) list = std::make_shared<const MemberList>();
  std::lock_guard lock(mutex_);
  members_ = std::move(list);
}

void Framework_MemoryData::setAllMarketInfoArray(std::shared_ptr<const MarketList> list) {
  // Keeps markets_ non-null in the same way.
  if (!list) list = std::make_shared<const MarketList>();
  std::lock_guard lock(mutex_);
  markets_ = std::move(list);
}

// ---- quotation server ----

std::optional<Framework_MemoryData::StringDictionary> Framework_MemoryData::quotationServerInfoDic() {
  return lazy_->quotationServer.get([this] { return askQuotationServer(); });
}

void Framework_MemoryData::setQuotationServerInfoDic(std::optional<StringDictionary> dic) {
  // Setting nullopt makes the next quotationServerInfoDic() ask the service again.
  lazy_->quotationServer.set(std::move(dic));
}

// Asks the user-and-market service for the quotation servers and picks one. nullopt means failure
// and is not kept by the slot, so a later call asks again. Of the three requests behind lazy
// values, this is the one that alerts the user; the other two only write to the log.
std::optional<Framework_MemoryData::StringDictionary> Framework_MemoryData::askQuotationServer() {
  auto channel = tarlo_httpTrade();
  if (!channel) return std::nullopt;
  auto user = logonUserInfo();
  auto request = std::make_shared<Orvane_QuotationServerInfoRequestVO>();
  request->pinsCode = Framework_NSUserDefaultsTools::activeCode();
  // The request is sent without a session ID when nobody is logged on.
  request->sessionID = user ? user->sessionID : std::nullopt;
  request->httpType = "2";
  auto reply = std::dynamic_pointer_cast<Orvane_QuotationServerInfoResponseVO>(channel->sendSynchronousRequestVO(request));
  if (!reply) return std::nullopt;
  if (reply->error()) {
    const std::string text = errorText(*reply);
    VLOG_ERROR("%s occur error=%s", kStoreClassName, text.c_str());
    showServerAlert(text);
    return std::nullopt;
  }
  // Any code other than 0 is a failure here, positive ones included, whereas askTradeModels() and
  // askMemberGradings() refuse only negative codes.
  if (!reply->result || reply->result->retCode() != 0) return std::nullopt;
  const std::vector<QuotationServerInfo>* servers = nullptr;
  if (reply->resultList && reply->resultList->quotationServerInfoModeArray)
    servers = &*reply->resultList->quotationServerInfoModeArray;
  if (!servers || servers->empty()) {
    showServerAlert(HttpTrade::errorTextForCode(3));
    return std::nullopt;
  }
  // A single server is taken without drawing a number, so a seeded sequence does not advance. The
  // reference points into `reply`, which lives until the function returns.
  const QuotationServerInfo& server = (*servers)[servers->size() == 1 ? 0 : randomIndex(servers->size())];
  StringDictionary dic;
  // Absent fields become empty texts, so a successful answer always has all four keys.
  dic["ip"] = textOf(server.IP);
  dic["socketPort"] = textOf(server.socketPort);
  dic["httpPort"] = textOf(server.httpPort);
  dic["httpType"] = textOf(server.httpType);
  return dic;
}

// ---- trade modes ----

std::optional<std::vector<std::string>> Framework_MemoryData::allTradeModelArray() {
  return lazy_->allTradeModels.get([this] { return askTradeModels(); });
}

std::optional<std::vector<std::string>> Framework_MemoryData::askTradeModels() {
  auto channel = tarlo_httpTrade();
  if (!channel) return std::nullopt;
  auto user = logonUserInfo();
  auto request = std::make_shared<Orvane_ZGetTradeModelInfoRequstVO>();
  request->pinsCode = Framework_NSUserDefaultsTools::activeCode();
  request->sessionID = user ? user->sessionID : std::nullopt;
  request->marketID = std::string();
  auto reply =
      std::dynamic_pointer_cast<Orvane_ZGetTradeModelInfosResponseVO>(channel->sendSynchronousRequestVO(request));
  if (!reply) return std::nullopt;
  if (reply->error()) {
    VLOG_ERROR("%s occur error=%s", kStoreClassName, errorText(*reply).c_str());
    return std::nullopt;
  }
  if (!reply->result || reply->result->retCode() < 0) return std::nullopt;
  // A successful reply without rows gives an empty list, not nullopt. The slot keeps it, and the
  // service is not asked again by this store. Rows without an ID are skipped.
  std::vector<std::string> ids;
  if (reply->resultList && reply->resultList->tradeModelArray)
    for (const ZTradeModel& row : *reply->resultList->tradeModelArray)
      if (row.trademodeID) ids.push_back(*row.trademodeID);
  return ids;
}

// Narrows the service's modes to the three known here. An empty result can mean that none matched
// or that the modes could not be fetched; only the first is kept.
std::vector<TradeModel> Framework_MemoryData::quotationTradeModelIDArry() {
  if (auto held = lazy_->quotationTradeModels.peek()) return *held;
  // Asked before the build lock is taken, so no thread holds two build locks.
  const auto all = allTradeModelArray();
  auto built = lazy_->quotationTradeModels.get([&]() -> std::optional<std::vector<TradeModel>> {
    // Without the list of all modes the result would stay empty for good.
    if (!all) return std::nullopt;
    // The result follows the order of this table and not that of the service: the IDs "4", "1" and
    // "9" give the modes "1" and "4", and "9" is dropped.
    static const std::pair<const char*, const char*> kModes[] = {
        {"1", "投资品类"}, {"3", "报价类"}, {"4", "订单类"}};
    std::vector<TradeModel> modes;
    for (const auto& [id, name] : kModes)
      if (std::find(all->begin(), all->end(), id) != all->end())
        modes.push_back(TradeModel{std::string(id), std::string(name)});
    return modes;
  });
  return built.value_or(std::vector<TradeModel>{});
}

// ---- member gradings ----

std::optional<Framework_MemoryData::StringDictionary> Framework_MemoryData::memberGradingDic() {
  return lazy_->memberGradings.get([this] { return askMemberGradings(); });
}

void Framework_MemoryData::setMemberGradingDic(std::optional<StringDictionary> dic) {
  lazy_->memberGradings.set(std::move(dic));
}

std::optional<Framework_MemoryData::StringDictionary> Framework_MemoryData::askMemberGradings() {
  // A filled archive answers without any request, so the service is asked only while the archive
  // is absent or empty.
  if (auto archived = Framework_MemoryDataCacheTools::getMemberGradings(); archived && !archived->empty())
    return archived;
  // This request goes over the central channel, unlike those for the quotation server and the
  // trade modes, and takes its pins code from the logged-on user instead of the user defaults.
  auto channel = httpTrade();
  if (!channel) return std::nullopt;
  auto user = logonUserInfo();
  auto request = std::make_shared<Framework_QueryMemberGradingRequestVO>();
  request->pinsCode = user ? user->pinsCode : std::nullopt;
  request->sessionID = user ? user->sessionID : std::nullopt;
  auto reply =
      std::dynamic_pointer_cast<Framework_QueryMemberGradingResponseVO>(channel->sendSynchronousRequestVO(request));
  if (!reply) return std::nullopt;
  if (reply->error()) {
    VLOG_ERROR("%s occur error=%s", kStoreClassName, errorText(*reply).c_str());
    return std::nullopt;
  }
  std::optional<StringDictionary> gradings;
  if (reply->result && reply->result->retCode() >= 0)
    gradings = parseMemberGradings(reply->result->gradings.value_or(""));
  // Also reached with a negative return code, when `gradings` is absent. A reply carrying an error
  // has returned earlier and leaves the archive as it was.
  Framework_MemoryDataCacheTools::setMemeberGradings(gradings);
  return gradings;
}

// Reads "key:value" pairs separated by semicolons. For ";1:A;2:B:C;3:;" the outer semicolons go
// first; "1:A" and "3:" give "1" = "A" and "3" = an empty text, and "2:B:C" is skipped for its
// second colon. When a key repeats, the last pair wins.
Framework_MemoryData::StringDictionary Framework_MemoryData::parseMemberGradings(std::string_view text) {
  while (!text.empty() && text.front() == ';') text.remove_prefix(1);
  while (!text.empty() && text.back() == ';') text.remove_suffix(1);
  StringDictionary gradings;
  std::size_t start = 0;
  // After the last pair, start becomes size + 1 and ends the loop. An empty text gets one pass
  // with an empty pair, which has no colon and adds nothing.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view pair = text.substr(start, end - start);
    const std::size_t colon = pair.find(':');
    if (colon != std::string_view::npos && pair.find(':', colon + 1) == std::string_view::npos)
      gradings[std::string(pair.substr(0, colon))] = std::string(pair.substr(colon + 1));
    start = end + 1;
  }
  return gradings;
}

// ---- bridges ----

std::shared_ptr<ProtocolFrameWorkCommunicate> Framework_MemoryData::frameWorkCommunicate() {
  {
    std::lock_guard lock(mutex_);
    if (frameWorkCommunicate_) return frameWorkCommunicate_;
  }
  // Made without the lock, so two threads may each make one. The first to be stored is what both
  // answer.
  auto made = Framework_ModuleEntries::makeFrameWorkCommunicate();
  std::lock_guard lock(mutex_);
  if (!frameWorkCommunicate_) frameWorkCommunicate_ = std::move(made);
  return frameWorkCommunicate_;
}

bool Framework_MemoryData::isQuotationCommunicateInit() const {
  // Uses peek(), so asking the question neither builds the bridge nor waits for one being built.
  auto held = lazy_->quotation.peek();
  return held && *held;
}

void Framework_MemoryData::setQuotationCommunicate(std::shared_ptr<ProtocolQuotationCommunicate> bridge) {
  // A null bridge is stored as "no value", so the next call builds a new one. A stored null
  // pointer would pass for a finished bridge.
  lazy_->quotation.set(bridge ? std::optional(std::move(bridge)) : std::nullopt);
}
void Framework_MemoryData::setTradeManagerCommunicate(std::shared_ptr<ProtocolTradeManagerCommunicate> bridge) {
  lazy_->tradeManager.set(bridge ? std::optional(std::move(bridge)) : std::nullopt);
}
void Framework_MemoryData::setNews_NoticeCommunicate(std::shared_ptr<ProtocolNews_NoticeCommunicate> bridge) {
  lazy_->newsNotice.set(bridge ? std::optional(std::move(bridge)) : std::nullopt);
}

std::shared_ptr<ProtocolQuotationCommunicate> Framework_MemoryData::quotationCommunicate() {
  if (auto held = lazy_->quotation.peek()) return *held;
  // The server and the trade modes are asked before the bridge's build lock
  // is taken, so no thread ever holds two build locks (a worker waiting for
  // one while the main thread waits for the other).
  auto server = quotationServerInfoDic();
  // askQuotationServer() fills in four keys, so an empty dictionary comes from the setter. It is
  // treated like a failed request.
  if (!server || server->empty()) {
    setQuotationServerInfoDic(std::nullopt);  // asked again next time
    return nullptr;
  }
  // Called for its effect only: it fills the slot, so that makeQuotationStartVO() finds the modes
  // held when it asks for them inside the build.
  quotationTradeModelIDArry();
  // Capturing `server` by reference is fine because get() runs the lambda on this thread before it
  // returns.
  auto built = lazy_->quotation.get([&]() -> std::optional<std::shared_ptr<ProtocolQuotationCommunicate>> {
    return buildQuotationCommunicate(*server);
  });
  return built.value_or(nullptr);
}

std::optional<std::shared_ptr<ProtocolQuotationCommunicate>> Framework_MemoryData::buildQuotationCommunicate(
    const StringDictionary& server) {
  const QuotationStartVO startVO = makeQuotationStartVO(server);
  try {
    auto bridge = Framework_ModuleEntries::quotation()->QuotationCommunicateInitByQuotationStartVO(
        &startVO, frameWorkCommunicate());
    // A null bridge and a thrown std::exception both end in nullopt, so the next call tries to
    // start the module again.
    if (bridge) return bridge;
  } catch (const std::exception& e) {
    VLOG_ERROR("%s quotation module refused to start: %s", kStoreClassName, e.what());
  }
  return std::nullopt;
}

std::shared_ptr<ProtocolTradeManagerCommunicate> Framework_MemoryData::tradeManagerCommunicate() {
  // The start record is made from settings, lists, addresses and the user, none of them a lazy
  // slot, so nothing has to be fetched before the build lock is taken.
  auto built = lazy_->tradeManager.get([this]() -> std::optional<std::shared_ptr<ProtocolTradeManagerCommunicate>> {
    const TradeManagerStartVO startVO = makeTradeManagerStartVO();
    try {
      auto bridge = Framework_ModuleEntries::tradeManager()->TradeManagerCommunicateInitWithTradeManagerStartVO(
          startVO, frameWorkCommunicate());
      if (bridge) return bridge;
    } catch (const std::exception& e) {
      VLOG_ERROR("%s trade account manager refused to start: %s", kStoreClassName, e.what());
    }
    return std::nullopt;
  });
  return built.value_or(nullptr);
}

std::shared_ptr<ProtocolNews_NoticeCommunicate> Framework_MemoryData::news_NoticeCommunicate() {
  // Like the trade manager's build, with the difference that the reason of a refusal is kept for
  // news_NoticeRefusal().
  auto built = lazy_->newsNotice.get([this]() -> std::optional<std::shared_ptr<ProtocolNews_NoticeCommunicate>> {
    const News_NoticeStartVO startVO = makeNews_NoticeStartVO();
    std::optional<std::string> refusal;
    try {
      auto bridge = Framework_ModuleEntries::newsNotice()->News_NoticeCommunicateInitWithStartInfo(startVO);
      if (bridge) {
        // Locked only after the module call has returned. The reset drops the reason of an earlier
        // failed try.
        std::lock_guard lock(mutex_);
        newsNoticeRefusal_.reset();
        return bridge;
      }
    } catch (const std::exception& e) {
      // No news address ("getsa" failed): no bridge; the callers show the reason.
      VLOG_ERROR("%s news module refused to start: %s", kStoreClassName, e.what());
      refusal = e.what();
    }
    std::lock_guard lock(mutex_);
    // If the module answered null without throwing, `refusal` is empty and an older reason is
    // cleared too, so the field describes the latest try.
    newsNoticeRefusal_ = refusal;
    return std::nullopt;
  });
  return built.value_or(nullptr);
}

std::optional<std::string> Framework_MemoryData::news_NoticeRefusal() const {
  std::lock_guard lock(mutex_);
  return newsNoticeRefusal_;
}

// ---- start records ----

QuotationStartVO Framework_MemoryData::makeQuotationStartVO(const StringDictionary& server) {
  // A missing key gives an absent text, which stays distinct from a key held with an empty text.
  auto field = [&](const char* key) -> SharedText {
    auto it = server.find(key);
    return it == server.end() ? SharedText() : SharedText(it->second);
  };
  auto user = logonUserInfo();
  auto markets = allMarketInfoArray();
  QuotationStartVO vo;
  vo.ip = field("ip");
  vo.port = field("socketPort");
  vo.httpPort = field("httpPort");
  vo.httpType = field("httpType");
  // Every market is passed on here, while the trade manager's record below filters them.
  for (const MarketRow& market : *markets)
    vo.allMarketInfoArray.push_back(QuotationMarketInfo{market.marketID, market.marketName, market.logo, market.hqi});
  vo.navigationColor = RGBAColor{231, 47, 46, 255};
  vo.shareUrl = tarlo_detailURL();
  vo.fileServerUrl = tarlo_fileServer();
  vo.tradeModuleArray = quotationTradeModelIDArry();
  // Without a user these four fields keep the record's defaults, and the module is started all the
  // same.
  if (user) {
    vo.userID = user->userID;
    vo.pinsCode = user->pinsCode;
    vo.sessionID = user->sessionID;
    vo.userName = user->name;
  }
  vo.fsUrl = fsUrl();
  vo.commentUrl = quenda_news_notice_tradeWebUrl();
  vo.showF10 = true;
  vo.signalMarketID = "-1";
  return vo;
}

// Assembles what the trade account manager starts with. The lists are copied row by row, so later
// changes in the store do not reach a record already made.
TradeManagerStartVO Framework_MemoryData::makeTradeManagerStartVO() {
  const Framework_MemoryDataSettings settings = Framework_MemoryDataSettings::current();
  auto user = logonUserInfo();
  TradeManagerStartVO vo;
  const auto members = allMemeberInfoArray();
  const auto markets = allMarketInfoArray();
  for (const MemberRow& member : *members) {
    AllMemberInfoVO info;
    info.memberID = member.memberID;
    info.name = member.name;
    info.logo = member.logo;
    info.status = member.status;
    info.sort = member.sort;
    info.isShow = member.isShow;
    info.marketIDs = member.marketIDs;
    info.memeberLongName = member.memeberLongName;
    info.shortName = member.shortName;
    info.barcodeUrl = member.barcodeUrl;
    info.publicityPicture = member.publicityPicture;
    vo.allMemberInfoArray.push_back(std::move(info));
  }
  // A market with type "2", trade type "2" and trade mode "1" is passed on; the same market with
  // an empty or absent trade mode is left out.
  for (const MarketRow& market : *markets) {
    // Only trading markets with at least one trade mode reach the manager.
    if (market.type != "2" || market.tradeType != "2" || !market.tradeModel || market.tradeModel->empty()) continue;
    MarketVO info;
    info.marketID = market.marketID;
    info.marketName = market.marketName;
    info.logo = market.logo;
    info.marketURL = market.marketURL;
    info.addUserURL = market.addUserURL;
    info.status = market.status;
    info.sort = market.sort;
    info.hqi = market.hqi;
    info.isShow = market.isShow;
    vo.allMarketInfoArray.push_back(std::move(info));
  }
  // The pins code comes from the user defaults, so it does not depend on a logged-on user; the
  // quotation and news records take theirs from the user.
  vo.pinsCode = Framework_NSUserDefaultsTools::activeCode();
  vo.sessionID = user ? user->sessionID : std::nullopt;
  // Both addresses follow the rule used for the channels: the start-up address if there is one,
  // else the configured default. They are read from the current settings, not from the channels.
  vo.tarlo_tradewebURL = settings.effectiveUserMarketURL();
  vo.pelto_tradeURL = settings.effectiveCentralURL();
  vo.fileServer = fileServer();
  vo.tarlo_fileServer = tarlo_fileServer();
  // The user name handed over is the user ID, as in the news record; the quotation record carries
  // the user's name instead.
  vo.userName = user ? user->userID : std::nullopt;
  vo.MEMBERID = "-1";
  vo.tradeManagerIndex = 3;
  return vo;
}

News_NoticeStartVO Framework_MemoryData::makeNews_NoticeStartVO() const {
  auto user = logonUserInfo();
  News_NoticeStartVO vo;
  if (user) {
    vo.sessionID = user->sessionID;
    vo.pinsCode = user->pinsCode;
    vo.usrName = user->userID;
  }
  // The four addresses come from the address request. When it failed, the two news addresses are
  // empty texts, and the module may refuse to start.
  vo.communicateURL = tarlo_news_notice_tradewebServer();
  vo.qrCommunicateURL = quenda_news_notice_tradeWebUrl();
  vo.FileServerURL = tarlo_fileServer();
  vo.News_NoticeFileServerURL = tarlo_detailURL();
  return vo;
}

// ---- other fields ----

std::shared_ptr<platform::ui::TabBarController> Framework_MemoryData::mainTabBarController() const {
  // The caller shares ownership, so the controller outlives a dispose() for as long as it is held.
  std::lock_guard lock(mutex_);
  return mainTabBarController_;
}
void Framework_MemoryData::setMainTabBarController(std::shared_ptr<platform::ui::TabBarController> controller) {
  std::lock_guard lock(mutex_);
  mainTabBarController_ = std::move(controller);
}
std::vector<Framework_MemoryData::StringDictionary> Framework_MemoryData::welcomeADArray() const {
  // A copy is returned, so the caller can walk through it while another thread sets new entries.
  std::lock_guard lock(mutex_);
  return welcomeADArray_;
}
void Framework_MemoryData::setWelcomeADArray(std::vector<StringDictionary> ads) {
  std::lock_guard lock(mutex_);
  welcomeADArray_ = std::move(ads);
}
SharedText Framework_MemoryData::isUserQVFrameWork() const {
  std::lock_guard lock(mutex_);
  return isUserQVFrameWork_;
}
void Framework_MemoryData::setIsUserQVFrameWork(SharedText source) {
  std::lock_guard lock(mutex_);
  isUserQVFrameWork_ = std::move(source);
}
nlohmann::json Framework_MemoryData::moreActionDic() const {
  // The whole JSON value is copied under the lock; changing the copy does not change the store.
  std::lock_guard lock(mutex_);
  return moreActionDic_;
}
void Framework_MemoryData::setMoreActionDic(nlohmann::json action) {
  std::lock_guard lock(mutex_);
  moreActionDic_ = std::move(action);
}
QImage Framework_MemoryData::ombrixShareImage() const {
  // QImage shares its pixels until one copy is written to, so returning it by value is cheap.
  std::lock_guard lock(mutex_);
  return ombrixShareImage_;
}
void Framework_MemoryData::setOmbrixShareImage(QImage image) {
  std::lock_guard lock(mutex_);
  ombrixShareImage_ = std::move(image);
}
