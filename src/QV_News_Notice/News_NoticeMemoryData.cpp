/*
 * Holds the module's shared state and fills it from the server. Readers take a shared pointer to
 * an immutable snapshot under a short lock and then work without it, while setters build the new
 * snapshot first and swap it in. Both load entries put the same load() on one serial queue, where
 * it picks the news or the notice sequence, sends blocking requests and publishes lists as replies
 * are accepted. They differ in how a failure comes back: initData rethrows it to its caller,
 * initDataAsync passes its text to a callback.
 */
#include "QV_News_Notice/News_NoticeMemoryData.h"

#include <exception>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_News_Notice/Utils/News_NoticeNSUserDefaultsTool.h"
#include "QV_News_Notice/Utils/News_NoticeTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/MainThreadWait.h"
#include "util/Exception/VelkExceptions.h"

namespace {

// A function-local static is built on first use, so the mutex is ready even for a call made during
// static initialisation.
std::mutex& newsStateInstanceMutex() {
  static std::mutex mutex;
  return mutex;
}

// Returns the slot itself by reference; touch it only while holding newsStateInstanceMutex().
std::shared_ptr<News_NoticeMemoryData>& newsStateInstance() {
  static std::shared_ptr<News_NoticeMemoryData> instance;
  return instance;
}

// Never returns null: an empty vector becomes an empty list, so readers of lists made here can
// iterate without a check.
template <class T>
News_NoticeMemoryData::List<T> newsStateList(std::vector<T> values) {
  return std::make_shared<const std::vector<T>>(std::move(values));
}

[[noreturn]] void raiseNewsLoad(const std::string& reason) { throw IllegalArgumentException(reason); }

// A refusal's reason: the server's message as it stands, an empty one
// included; the channel's text for the code only when the reply has none.
[[noreturn]] void raiseNewsRefusal(const std::optional<std::string>& message, std::int64_t code) {
  raiseNewsLoad(message ? *message : HttpTrade::errorTextForCode(code));
}

// A failed exchange: the reply is missing or carries the transport error.
bool newsLoadFailedInTransport(const std::shared_ptr<ResponseVO>& reply) { return !reply || reply->error(); }

std::string newsLoadTransportText(const std::shared_ptr<ResponseVO>& reply) {
  // A missing reply has no error object, so the text is looked up for code 0.
  return HttpTrade::errorTextForCode(reply && reply->error() ? reply->error()->code() : 0);
}

// The typed reply, or a default one (every field absent, RETCODE reading 0)
// when the channel answered with another class.
template <class Reply>
const Reply& newsReplyAs(const std::shared_ptr<ResponseVO>& reply) {
  static const Reply empty;
  // The cast also gives null for a null reply. Otherwise the result refers into the reply, so the
  // caller must keep its shared pointer as long as it uses the reference.
  const auto* typed = dynamic_cast<const Reply*>(reply.get());
  return typed ? *typed : empty;
}

// Blocks the calling thread until the channel answers, which is why it is reached only from the
// load queue.
std::shared_ptr<ResponseVO> askNewsAdvertisements(HttpTrade& channel, const News_NoticeUserInfo& user,
                                              const char* type) {
  auto request = std::make_shared<GetAdvertisementRequestVO>();
  request->pindCode = user.pinsCode;
  request->sessionID = user.sessionID;
  request->type = type;
  return channel.sendSynchronousRequestVO(request);
}

std::vector<News_AdvertisementInfo> newsAdvertisementsOf(const GetAdvertisementResponseVO& reply) {
  // A reply without a result is parsed as absent JSON. A parse error is logged and does not throw;
  // whatever the parser put in the list is still used.
  const AdvertisementList list = parseAdvertisementJSON(reply.result ? reply.result->json : std::nullopt);
  if (list.error) VLOG_ERROR("读取广告协议报错--%s", list.error->c_str());
  return list.ads;
}

}  // namespace

std::shared_ptr<News_NoticeMemoryData> News_NoticeMemoryData::GetInstance() {
  std::lock_guard lock(newsStateInstanceMutex());
  auto& instance = newsStateInstance();
  if (!instance) instance.reset(new News_NoticeMemoryData);
  return instance;
}

void News_NoticeMemoryData::dispose() {
  // Declared outside the locked block so that, if this was the last reference, the state is
  // destroyed after the mutex is released. The moved-from slot is null, which makes the next
  // GetInstance() build a new state.
  std::shared_ptr<News_NoticeMemoryData> dropped;
  {
    std::lock_guard lock(newsStateInstanceMutex());
    dropped = std::move(newsStateInstance());
  }
}

// The lists start empty but not null. availableMarkets_ is left out on purpose of its meaning:
// null there says that nobody has asked yet.
News_NoticeMemoryData::News_NoticeMemoryData()
    : session_(std::make_shared<const Session>()),
      modes_(newsStateList<News_ModelLineInfo>({})),
      ads_(newsStateList<News_AdvertisementInfo>({})),
      headlines_(newsStateList<News_TopLineInfo>({})),
      listAds_(newsStateList<News_AdvertisementInfo>({})),
      markets_(newsStateList<Notice_MarketInfo>({})),
      noticeTypes_(newsStateList<NoticeTypeInfo>({})),
      loadQueue_(platform::dispatch::makeSerialQueue("news.load")) {}

News_NoticeMemoryData::~News_NoticeMemoryData() = default;

// ---- session and lists ----

std::shared_ptr<const News_NoticeMemoryData::Session> News_NoticeMemoryData::session() const {
  std::lock_guard lock(mutex_);
  return session_;
}

void News_NoticeMemoryData::setSession(Session session) {
  // The snapshot is allocated before the lock is taken. Holders of the previous one keep it, and
  // its channel, until they let go.
  auto published = std::make_shared<const Session>(std::move(session));
  std::lock_guard lock(mutex_);
  session_ = std::move(published);
}

std::string News_NoticeMemoryData::news_noticeIdentifier() const {
  std::lock_guard lock(mutex_);
  return identifier_;
}

void News_NoticeMemoryData::setNews_noticeIdentifier(std::string identifier) {
  std::lock_guard lock(mutex_);
  identifier_ = std::move(identifier);
}

// Generates a getter and setter pair for one list. The getter copies only the shared pointer; the
// setter replaces the list whole, so a screen iterating an older snapshot is not disturbed.
#define NEWS_STATE_LIST(Type, getter, setter, member)                              \
  News_NoticeMemoryData::List<Type> News_NoticeMemoryData::getter() const {        \
    std::lock_guard lock(mutex_);                                                  \
    return member;                                                                 \
  }                                                                                \
  void News_NoticeMemoryData::setter(std::vector<Type> values) {                   \
    auto published = newsStateList(std::move(values));                             \
    std::lock_guard lock(mutex_);                                                  \
    member = std::move(published);                                                 \
  }

NEWS_STATE_LIST(News_ModelLineInfo, news_ModeArray, setNews_ModeArray, modes_)
NEWS_STATE_LIST(News_AdvertisementInfo, news_AdArray, setNews_AdArray, ads_)
NEWS_STATE_LIST(News_TopLineInfo, news_TopArray, setNews_TopArray, headlines_)
NEWS_STATE_LIST(News_AdvertisementInfo, newsLitAdArray, setNewsLitAdArray, listAds_)
NEWS_STATE_LIST(Notice_MarketInfo, allMarketInfo, setAllMarketInfo, markets_)
NEWS_STATE_LIST(NoticeTypeInfo, notice_TypeArray, setNotice_TypeArray, noticeTypes_)

#undef NEWS_STATE_LIST

News_NoticeMemoryData::List<Notice_MarketInfo> News_NoticeMemoryData::noticeAvailableMarketInfo() const {
  std::lock_guard lock(mutex_);
  return availableMarkets_;
}

void News_NoticeMemoryData::setNoticeAvailableMarketInfo(std::optional<std::vector<Notice_MarketInfo>> markets) {
  // No value publishes null, while an empty vector publishes an empty list: "not asked" and
  // "asked, none found" stay apart.
  List<Notice_MarketInfo> published = markets ? newsStateList(std::move(*markets)) : nullptr;
  std::lock_guard lock(mutex_);
  availableMarkets_ = std::move(published);
}

// ---- start-up load ----

void News_NoticeMemoryData::initData(const std::string& identifier) {
  // An exception must not leave the queue's block, so it is carried back here and rethrown on the
  // caller's thread. Capturing it by reference works because this call waits for the block to
  // finish.
  std::exception_ptr failure;
  auto self = shared_from_this();
  platform::dispatch::syncKeepingMainResponsive(*loadQueue_, [self, identifier, &failure] {
    try {
      self->load(identifier);
    } catch (...) {
      failure = std::current_exception();
    }
  });
  if (failure) std::rethrow_exception(failure);
}

void News_NoticeMemoryData::initDataAsync(const std::string& identifier,
                                          std::function<void(std::optional<std::string>)> done) {
  // Keeps the state alive until the queued block has run, even if dispose() drops the instance
  // meanwhile.
  auto self = shared_from_this();
  loadQueue_->async([self, identifier, done = std::move(done)] {
    std::optional<std::string> failure;
    try {
      self->load(identifier);
    } catch (const platform::Exception& e) {
      failure = e.reason();
    } catch (const std::exception& e) {
      failure = std::string(e.what());
    }
    // Both values are copied into the block, since the locals here are gone by the time the main
    // queue runs it. An empty callback is allowed.
    platform::dispatch::mainQueue().async([done, failure] {
      if (done) done(failure);
    });
  });
}

void News_NoticeMemoryData::load(const std::string& identifier) {
  // One snapshot serves the whole load. A logon in the middle cannot mix its user or channel into
  // the running requests, and the snapshot keeps the channel alive while loadNews or loadNotice
  // uses a plain reference to it.
  const auto current = session();
  if (!current->communicateURL || current->communicateURL->empty())
    throw IllegalArgumentException("communicateURL is null");
  // Needed for both sides. The address checks come before the identifier test, so an unknown
  // identifier returns quietly only when both addresses are present.
  if (!current->FileServerURL || current->FileServerURL->empty())
    throw IllegalArgumentException("fileServerURL is null");
  if (identifier != kNewsIdentifier && identifier != kNoticeIdentifier) return;
  if (!current->httpTrade) throw IllegalArgumentException("communicateURL is null");
  if (identifier == kNewsIdentifier) loadNews(*current->httpTrade, current->userInfo);
  else loadNotice(*current->httpTrade, current->userInfo);
}

// Each list is published as soon as its reply is accepted, and nothing is rolled back. If the
// modes are refused, for example, the carousel and headlines are already new while the modes and
// list advertisements are still the earlier ones.
void News_NoticeMemoryData::loadNews(HttpTrade& channel, const News_NoticeUserInfo& user) {
  // 1. The carousel's advertisements. A transport failure is shown and ends
  // the load without failing it; the other lists keep what they held.
  {
    const auto reply = askNewsAdvertisements(channel, user, "2");
    if (newsLoadFailedInTransport(reply)) {
      News_NoticeTools::processNSError(reply ? reply->error() : nullptr, newsLoadTransportText(reply));
      return;
    }
    const auto& answer = newsReplyAs<GetAdvertisementResponseVO>(reply);
    // A reply without a result counts as accepted. The list taken from it may then be empty and
    // still replaces the old one.
    if (answer.result && answer.result->retCode() != 0)
      raiseNewsRefusal(answer.result->retMessage(), answer.result->retCode());
    setNews_AdArray(newsAdvertisementsOf(answer));
  }
  // 2. The headlines.
  {
    auto request = std::make_shared<News_TopLineRequestVO>();
    request->pinscode = user.pinsCode;
    request->sessionID = user.sessionID;
    const auto reply = channel.sendSynchronousRequestVO(request);
    if (newsLoadFailedInTransport(reply)) raiseNewsLoad(newsLoadTransportText(reply));
    const auto& answer = newsReplyAs<News_TopLineResponseVO>(reply);
    if (answer.result && answer.result->retCode() != 0)
      raiseNewsRefusal(answer.result->retMessage(), answer.result->retCode());
    // Unlike the modes below, headlines have no stored fallback: a reply without a list empties
    // them.
    setNews_TopArray(answer.resultList && answer.resultList->headLineArray ? *answer.resultList->headLineArray
                                                                            : std::vector<News_TopLineInfo>{});
  }
  // 3 and 4. The modes: the reply's when it names any, else the stored ones.
  {
    const auto stored = News_NoticeNSUserDefaultsTool::newsMode();
    auto request = std::make_shared<News_ModelLineRequestVO>();
    request->pinscode = user.pinsCode;
    request->sessionID = user.sessionID;
    // Tells the server how recent the stored modes are; "0" stands for having none.
    request->uptime = stored && stored->uptime ? *stored->uptime : std::string("0");
    const auto reply = channel.sendSynchronousRequestVO(request);
    if (newsLoadFailedInTransport(reply)) raiseNewsLoad(newsLoadTransportText(reply));
    const auto& answer = newsReplyAs<News_ModelLineResponseVO>(reply);
    if (answer.result && answer.result->retCode() != 0)
      raiseNewsRefusal(answer.result->retMessage(), answer.result->retCode());
    // The conditional yields a temporary, and binding it to a const reference keeps it alive to
    // the end of the block.
    const auto& replied = answer.resultList ? answer.resultList->modelLineArray : std::nullopt;
    // The reply replaces the stored modes whole, without merging. With three stored, a reply
    // naming two leaves two, and an empty reply leaves the three.
    std::vector<News_ModelLineInfo> modes =
        replied && !replied->empty() ? *replied : (stored ? stored->modes : std::vector<News_ModelLineInfo>{});
    // Store before publishing: the next line moves the vector away, so the other order would write
    // an empty list. The reply's update time is passed on even when the modes are the stored ones.
    News_NoticeNSUserDefaultsTool::setNewsModeArray(modes, answer.result ? answer.result->uptime : std::nullopt);
    setNews_ModeArray(std::move(modes));
  }
  // 5 and 6. The list advertisements: a failure is only logged.
  setNewsLitAdArray({});
  // The list was cleared just before this request, so both early returns below leave it empty and
  // not filled with advertisements of an earlier load.
  const auto reply = askNewsAdvertisements(channel, user, "5");
  if (newsLoadFailedInTransport(reply)) {
    VLOG_ERROR("%s", reply && reply->error() ? reply->error()->localizedDescription().c_str() : "no reply");
    return;
  }
  const auto& answer = newsReplyAs<GetAdvertisementResponseVO>(reply);
  if (answer.result && answer.result->retCode() != 0) {
    VLOG_ERROR("请求广告出错,%s", answer.result->description().c_str());
    return;
  }
  setNewsLitAdArray(newsAdvertisementsOf(answer));
}

// A single request, with no quiet way out: a transport failure or a refusal throws before the
// stored types or the published list are touched, so both keep their earlier content.
void News_NoticeMemoryData::loadNotice(HttpTrade& channel, const News_NoticeUserInfo& user) {
  const auto stored = News_NoticeNSUserDefaultsTool::noticeType();
  auto request = std::make_shared<Notice_GetNoticeTypeRequestVO>();
  request->pinscode = user.pinsCode;
  request->sessionID = user.sessionID;
  request->updateTime = stored && stored->uptime ? *stored->uptime : std::string("0");
  const auto reply = channel.sendSynchronousRequestVO(request);
  if (newsLoadFailedInTransport(reply)) raiseNewsLoad(newsLoadTransportText(reply));
  const auto& answer = newsReplyAs<Notice_GetNoticeTypeResponseVO>(reply);
  if (answer.result && answer.result->retCode() != 0)
    raiseNewsRefusal(answer.result->message(), answer.result->retCode());
  const auto& replied = answer.resultList ? answer.resultList->noticeTypeArray : std::nullopt;
  // Same rule as for the modes: a non-empty reply wins whole, else the stored types, else an empty
  // list.
  std::vector<NoticeTypeInfo> types =
      replied && !replied->empty() ? *replied : (stored ? stored->types : std::vector<NoticeTypeInfo>{});
  // Has to come before the move in the next line, which empties the vector.
  News_NoticeNSUserDefaultsTool::setNoticeTypeArray(types, answer.result ? answer.result->updateTime : std::nullopt);
  setNotice_TypeArray(std::move(types));
}
