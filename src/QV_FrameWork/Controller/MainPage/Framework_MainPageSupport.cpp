/*
 * Supplies the main page's screens with address handling, web mall start data, advertisements and
 * failure reports. Addresses pass through a host check built from the store, the servlet settings
 * and Framework_MainPageSettings, and that check decides whether a page address receives the
 * user's pinscode and session. loadAdvertisements blocks its caller and works from a source taken
 * beforehand, while Framework_AdTapCounter sends without waiting and gets its answer through
 * callbacks. The settings are the shared state here and are reached under one mutex.
 */
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"

#include <algorithm>
#include <mutex>
#include <random>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Controller/Logon/Framework_AccountExchange.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterSupport.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_SystemTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Bundle.h"

namespace mainpage {

namespace {

// A local static is built on first use, so the settings can be used even while other static
// objects are being initialised.
std::mutex& mainPageSettingsMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hands out the shared object itself, so callers must hold mainPageSettingsMutex() for as long as
// they use the reference.
Framework_MainPageSettings& mainPageSettingsSlot() {
  static Framework_MainPageSettings settings;
  return settings;
}

// Removes ASCII blanks only, at both ends, and text made of blanks alone becomes empty. Bytes of
// UTF-8 characters never match, so Chinese text stays whole.
std::string mainPageTrimmedAddress(std::string text) {
  const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && blank(static_cast<unsigned char>(text[start]))) ++start;
  return text.substr(start);
}

// Escapes separators too, so "a&b" becomes "a%26b" and cannot start a new parameter. An absent
// value gives an empty string.
std::string mainPagePercentEncoded(const std::optional<std::string>& text) {
  return QUrl::toPercentEncoding(QString::fromStdString(text.value_or(""))).toStdString();
}

// Adds the lower-case host once. An address without a scheme has no host for QUrl, which reads it
// as a path, so it adds nothing.
void addOperatorHostOf(std::vector<std::string>& hosts, const std::optional<std::string>& address) {
  if (!address || address->empty()) return;
  const QUrl url(QString::fromStdString(*address));
  const QString host = url.host().toLower();
  if (host.isEmpty()) return;
  const std::string name = host.toStdString();
  if (std::find(hosts.begin(), hosts.end(), name) == hosts.end()) hosts.push_back(name);
}

}  // namespace

QString text(std::string_view key) { return platform::ui::Bundle::main().text(key); }

// Puts exactly one slash at the seam: "base//" and "/a/b" give "base/a/b". If one side is blank
// the other is returned with its own slashes untouched.
std::string joinedPath(const std::string& base, const std::string& path) {
  const std::string trimmedBase = mainPageTrimmedAddress(base);
  const std::string trimmedPath = mainPageTrimmedAddress(path);
  if (trimmedBase.empty()) return trimmedPath;
  if (trimmedPath.empty()) return trimmedBase;
  std::string joined = trimmedBase;
  while (!joined.empty() && joined.back() == '/') joined.pop_back();
  std::size_t start = 0;
  while (start < trimmedPath.size() && trimmedPath[start] == '/') ++start;
  return joined + "/" + trimmedPath.substr(start);
}

// An absent text reads as 0, so callers cannot tell it from a real "0".
double numberOf(const std::optional<std::string>& text) {
  return text ? platform::numtext::doubleValue(*text) : 0.0;
}

// ---- settings ----

Framework_MainPageSettings Framework_MainPageSettings::current() {
  // The copy is made before the lock is released, so the caller owns a snapshot that later calls
  // of set() do not change.
  std::lock_guard lock(mainPageSettingsMutex());
  return mainPageSettingsSlot();
}

void Framework_MainPageSettings::set(Framework_MainPageSettings settings) {
  std::lock_guard lock(mainPageSettingsMutex());
  mainPageSettingsSlot() = std::move(settings);
}

// Leaves the locking to set(). The mutex is not recursive, so taking it here as well would block
// forever.
void Framework_MainPageSettings::reset() { set(Framework_MainPageSettings{}); }

// ---- the operator's own pages ----

std::vector<std::string> operatorHosts(const Framework_MemoryData& store) {
  std::vector<std::string> hosts;
  const auto servlets = Framework_MemoryDataSettings::current();
  addOperatorHostOf(hosts, servlets.effectiveCentralURL());
  addOperatorHostOf(hosts, servlets.effectiveUserMarketURL());
  for (const SharedText& address :
       {store.fileServer(), store.tarlo_fileServer(), store.quenda_detailURL(), store.quenda_news_notice_tradeWebUrl(),
        store.tarlo_detailURL(), store.tarlo_news_notice_tradewebServer(), store.hq_tradewebServer(),
        store.custAddress(), store.shareUrl(), store.fsUrl(), store.roadShowUrl(), store.roadShowFileServer(),
        store.roadShowShareUrl(), store.ombrixServerUrl()})
    addOperatorHostOf(hosts, address);
  // These entries are bare host names, not addresses, so they are trimmed and lower-cased here
  // instead of being parsed as URLs.
  for (const std::string& host : Framework_MainPageSettings::current().operatorHosts) {
    const std::string name = QString::fromStdString(host).trimmed().toLower().toStdString();
    if (!name.empty() && std::find(hosts.begin(), hosts.end(), name) == hosts.end()) hosts.push_back(name);
  }
  return hosts;
}

// The host must match a listed one in full: a subdomain of a listed host does not count, and the
// port is not looked at. The list is built anew on each call, so changes in the store or settings
// take effect at once.
bool isOperatorAddress(const QUrl& url, const Framework_MemoryData& store) {
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
  const std::string host = url.host().toLower().toStdString();
  if (host.empty()) return false;
  const auto hosts = operatorHosts(store);
  return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

QUrl loggedOnPageAddress(const std::string& address, const Framework_MemoryData& store) {
  QUrl url(QString::fromStdString(mainPageTrimmedAddress(address)));
  // Any other host gets its address back without the user's pinscode and session. This test must
  // stay ahead of the lines that add them.
  if (!isOperatorAddress(url, store)) return url;
  const auto user = store.logonUserInfo();
  // Both values go into one arg() call, which fills the places in a single pass. With chained
  // calls the "%2" inside an escaped "%2B" would be taken for the second place. Without a user the
  // names are still sent with empty values.
  const QString added = QStringLiteral("pinscode=%1&sessionid=%2&from=2")
                            .arg(QString::fromStdString(mainPagePercentEncoded(user ? user->pinsCode : SharedText())),
                                 QString::fromStdString(mainPagePercentEncoded(user ? user->sessionID : SharedText())));
  const QString query = url.query(QUrl::FullyEncoded);
  // A query "a=1" becomes "a=1&pinscode=...". Path and fragment stay as they are, and the existing
  // query was read fully encoded so that its escapes survive.
  url.setQuery(query.isEmpty() ? added : query + QLatin1Char('&') + added, QUrl::StrictMode);
  return url;
}

// ---- the web mall ----

WebShop_StartVO webShopStartVO(const Framework_MemoryData& store, std::string webUrl) {
  WebShop_StartVO start;
  if (const auto user = store.logonUserInfo()) {
    start.sessionID = user->sessionID;
    start.pinsCode = user->pinsCode;
  }
  start.webUrl = std::move(webUrl);
  start.ombrixServerUrl = store.ombrixServerUrl();
  start.shareImage = store.ombrixShareImage();
  start.yinLianScheme = "unionmarvolen";
  start.aliPayScheme = "zfbmarvolen";
  start.wexinShare = start.qqShare = start.sinaShare = true;
  return start;
}

WebShop_StartVO webShopHomeStartVO(const Framework_MemoryData& store) {
  const auto user = store.logonUserInfo();
  const SharedText pins = user ? user->pinsCode : SharedText();
  const SharedText session = user ? user->sessionID : SharedText();
  return webShopStartVO(store, store.ombrixServerUrl().value_or("") +
                                   "?index.php?controller=site&action=index&pinscode=" + mainPagePercentEncoded(pins) +
                                   "&sessionid=" + mainPagePercentEncoded(session) + "&from=2");
}

// The values are path segments here, not query parameters. Escaping turns a "/" inside one into
// "%2F", so it cannot split the segment.
WebShop_StartVO webShopProductStartVO(const Framework_MemoryData& store, const std::string& productID) {
  const auto user = store.logonUserInfo();
  const SharedText pins = user ? user->pinsCode : SharedText();
  const SharedText session = user ? user->sessionID : SharedText();
  return webShopStartVO(store, store.ombrixServerUrl().value_or("") + "/site/products/id/" +
                                   mainPagePercentEncoded(productID) + "/pinscode/" + mainPagePercentEncoded(pins) + "/sessionid/" +
                                   mainPagePercentEncoded(session) + "/from/2");
}

// ---- advertisements ----

RandomSource systemRandomSource() {
  // Held by a shared pointer, so copies of the returned function draw from one engine and do not
  // repeat each other's numbers.
  auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
  return [engine](std::size_t bound) -> std::size_t {
    // Without this, `bound - 1` would wrap round to the largest size_t.
    if (bound == 0) return 0;
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(*engine);
  };
}

// Draws without putting back, so each position from 0 to count - 1 appears once. With count 3 and
// draws 1, 1, 0, `left` goes from 0,1,2 to 0,2 to 0, and the order is 1, 2, 0.
std::vector<std::size_t> shuffledPositions(std::size_t count, const RandomSource& random) {
  std::vector<std::size_t> left(count);
  for (std::size_t i = 0; i < count; ++i) left[i] = i;
  std::vector<std::size_t> order;
  order.reserve(count);
  while (!left.empty()) {
    // Limits a source that returns its bound or more to the last position. The loop condition
    // keeps `left` non-empty, so the subtraction cannot wrap.
    const std::size_t drawn = std::min(random(left.size()), left.size() - 1);
    order.push_back(left[drawn]);
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(drawn));
  }
  return order;
}

Framework_AdvertisementSource Framework_AdvertisementSource::of(const Framework_MemoryData& store) {
  return {store.tarlo_news_notice_httpTrade(), store.logonUserInfo(), store.tarlo_detailURL().value_or("")};
}

// Blocks until the reply is there. A returned list holds at least one advertisement, as an empty
// one is logged with `emptyLog` and counts as a failure. The request is sent without user data
// when nobody is logged on.
std::optional<std::vector<AdvertisementInfo>> loadAdvertisements(const Framework_AdvertisementSource& source,
                                                                 const std::string& type, const char* emptyLog) {
  const auto& channel = source.channel;
  if (!channel) {
    VLOG_ERROR("查询广告出错了。。。%s", "(no news channel)");
    return std::nullopt;
  }
  auto request = std::make_shared<GetAdvertisementRequestVO>();
  if (const auto& user = source.user) {
    request->pindCode = user->pinsCode;
    request->sessionID = user->sessionID;
  }
  request->type = type;
  const std::shared_ptr<ResponseVO> reply = channel->sendSynchronousRequestVO(request);
  const auto* answer = dynamic_cast<const GetAdvertisementResponseVO*>(reply.get());
  if (!reply || reply->error() || !answer) {
    VLOG_ERROR("查询广告出错了。。。%s", reply ? reply->description().c_str() : "(null)");
    return std::nullopt;
  }
  // A refusal is not logged here, because postRefusal already hands it to the alert.
  if (answer->result && postRefusal(reply, answer->result->retCode(), answer->result->retMessage().value_or("")))
    return std::nullopt;
  const std::optional<std::string> json = answer->result ? answer->result->json : std::nullopt;
  if (!json) {
    VLOG_ERROR("读取广告协议报错--%s", "");
    return std::nullopt;
  }
  AdvertisementList list = parseAdvertisementJSON(json);
  if (list.error) {
    VLOG_ERROR("读取广告协议报错--%s", list.error->c_str());
    return std::nullopt;
  }
  if (list.ads.empty()) {
    VLOG_ERROR("%s", emptyLog);
    return std::nullopt;
  }
  // The explicit move is needed because `ads` is a member, which a plain return would copy.
  return std::move(list.ads);
}

// Joins the two as they stand and adds no slash, unlike joinedPath. An advertisement without a
// picture yields the bare detail address.
std::string advertisementPictureAddress(const std::string& detailURL, const AdvertisementInfo& ad) {
  return mainPageTrimmedAddress(detailURL + ad.adImgUrl.value_or(""));
}

// The link is opened first, so a missing news channel costs only the count and not the page. An
// advertisement without a usable link is still counted.
void Framework_AdTapCounter::openAndCount(const AdvertisementInfo& ad) {
  if (const auto link = usercenter::websiteURL(mainPageTrimmedAddress(ad.adIjUrl.value_or("")))) openOutside(*link);
  const auto store = Framework_MemoryData::currentInstance();
  const auto channel = store ? store->tarlo_news_notice_httpTrade() : nullptr;
  if (!channel) {
    VLOG_ERROR("%s occur error=%s", ownerName_.c_str(), "(no news channel)");
    return;
  }
  auto request = std::make_shared<AdTapCountRequestVO>();
  if (const auto user = store->logonUserInfo()) {
    request->pinsCode = user->pinsCode;
    request->sessionID = user->sessionID;
  }
  request->adID = ad.adID;
  // Registers this object as the receiver, so the outcome arrives in the two callbacks below.
  channel->sendAsynchronousRequestVO(request, this);
}

// The count needs no answer, so whatever the server replies is dropped.
void Framework_AdTapCounter::didReceiveResponseVO(std::shared_ptr<ResponseVO>) {}

void Framework_AdTapCounter::didFailWithError(const VelkError& error) {
  framework_account::reportExchangeFailure(ownerName_.c_str(), error);
}

bool openOutside(const QUrl& url) { return usercenter::openExternalURL(url); }

// ---- failures ----

void logExchangeFailure(const char* screen, const VelkError& error) {
  VLOG_ERROR("%s occur error=%s", screen, HttpTrade::errorTextForCode(error.code()).c_str());
}

// Code 0 means accepted and returns false. Any other code returns true at once, before the alert
// is shown, so callers use it as their signal to stop.
bool postRefusal(const std::shared_ptr<ResponseVO>& reply, std::int64_t code, const std::string& message) {
  if (code == 0) return false;
  // The lambda holds its own reference to the reply, because the block may run after the caller
  // has let go of it and is given only a raw pointer.
  platform::dispatch::mainQueue().async(
      [reply, code, message] { Framework_SystemTools::processErrorResponse(reply.get(), code, message); });
  return true;
}

}  // namespace mainpage
