/*
 * Carries out one exchange: a request record is written out and posted, and the reply body is read
 * into a reply record. Both record paths meet in getResponseDataByNSData(), which sends the POST
 * with the session cookie and takes a new one from the reply; the XML path adds text encoding
 * around it. The two record methods turn failures into a log line, a null reply and an error code.
 * Overlapping exchanges share the session identifier, so it is read and written under
 * sessionMutex_; address, time-out and encoding are fixed at construction.
 */
#include "HttpTrade/Communicate/HTTPCommunicate.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>

#include "HttpTrade/Binary/BinaryRequestVO.h"
#include "HttpTrade/Binary/BinaryResponseVO.h"
#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "HttpTrade/Log/Secrets.h"
#include "HttpTrade/Log/VelkLog.h"
#include "HttpTrade/Log/VelkRoutineExchanges.h"
#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "HttpTrade/ReturnMessage/HttpTradeMemorydata.h"
#include "platform/text/Gb18030.h"
#include "util/Exception/VelkExceptions.h"

namespace {

constexpr const char* kEmptyReply = "服务器端返回内容为空";
constexpr const char* kCutShortReply = "服务器端返回内容不完整";

// url_ is the first member, so a bad address throws before the client is built.
const std::string& requireUrl(const std::optional<std::string>& url) {
  if (!url || url->empty()) throw IllegalArgumentException("url is nil");
  return *url;
}

// 0 and -5 become 10; 1 stays 1.
int effectiveTimeout(int seconds) { return seconds < 1 ? 10 : seconds; }

platform::net::HttpClient makeClient() {
  platform::net::HttpClientOptions options;
  // Read when the transport is built, so a later change of the setting does not reach an existing
  // transport.
  options.caFile = HttpTradeSettings::current().caFile;
  return platform::net::HttpClient(options);
}

std::string localTimeText(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  // localtime_r fills the caller's own struct; localtime would share one buffer between
  // overlapping exchanges.
  localtime_r(&seconds, &local);
  // The tm struct has no fraction of a second, so the milliseconds come from the full count:
  // 1700000000123 gives 123.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millis));
  return text;
}

// The reason of whatever an exchange threw.
std::string reasonOf(std::exception_ptr caught) {
  try {
    std::rethrow_exception(caught);
  } catch (const platform::Exception& e) {
    return e.reason();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

HTTPCommunicate::HTTPCommunicate(const std::optional<std::string>& url)
    : HTTPCommunicate(url, HttpTradeSettings::current().defaultTimeoutSeconds, VelkTextEncoding::GB18030) {}

HTTPCommunicate::HTTPCommunicate(const std::optional<std::string>& url, VelkTextEncoding encoding)
    : HTTPCommunicate(url, HttpTradeSettings::current().defaultTimeoutSeconds, encoding) {}

HTTPCommunicate::HTTPCommunicate(const std::optional<std::string>& url, int timeoutInterval)
    : HTTPCommunicate(url, timeoutInterval, VelkTextEncoding::GB18030) {}

HTTPCommunicate::HTTPCommunicate(const std::optional<std::string>& url, int timeoutInterval,
                                 VelkTextEncoding encoding)
    : url_(requireUrl(url)),
      timeoutInterval_(effectiveTimeout(timeoutInterval)),
      encoding_(encoding),
      client_(makeClient()) {}

std::optional<std::string> HTTPCommunicate::jsessionID() const {
  // The identifier is returned as a copy made under the lock, since another exchange may replace
  // it at once.
  std::lock_guard lock(sessionMutex_);
  return jsessionID_;
}

void HTTPCommunicate::takeSessionFrom(const platform::net::HttpResponse& response) {
  // Every piece of every Set-Cookie value, in order; the last piece naming
  // JSESSIONID wins.
  std::vector<std::string_view> pieces;
  // The pieces are views into these strings, so this vector must stay alive and unchanged while
  // they are used.
  const std::vector<std::string> values = response.headerValues("Set-Cookie");
  for (const std::string& value : values) {
    std::string_view rest = value;
    // "JSESSIONID=ab1; Path=/" splits into "JSESSIONID=ab1" and " Path=/"; without a semicolon the
    // whole rest is the last piece.
    while (true) {
      const auto semicolon = rest.find(';');
      pieces.push_back(rest.substr(0, semicolon));
      if (semicolon == std::string_view::npos) break;
      rest.remove_prefix(semicolon + 1);
    }
  }
  constexpr std::string_view kName = "JSESSIONID=";
  // Searching from the back makes the first match the last one sent. When nothing matches, the
  // stored identifier stays.
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    std::string_view piece = *it;
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
    if (!piece.starts_with(kName)) continue;
    piece.remove_prefix(kName.size());
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
    std::lock_guard lock(sessionMutex_);
    jsessionID_ = std::string(piece);
    return;
  }
}

std::optional<std::string> HTTPCommunicate::getResponseDataByNSData(std::string_view body,
                                                                    std::string_view contentType) {
  const auto start = std::chrono::system_clock::now();
  // A poll's exchanges are not logged one by one (only their failures).
  const bool logged = !VelkRoutineExchanges::active();
  if (logged) VLOG_INFO("---------------请求地址:%s,请求开始时间:%s\n", url_.c_str(), localTimeText(start).c_str());

  platform::net::Headers headers{{"Content-Type", std::string(contentType)}};
  // No cookie is sent until a reply has given an identifier. jsessionID() releases the lock before
  // the POST, so a slow exchange does not hold up others.
  if (auto session = jsessionID()) headers.emplace_back("Cookie", "JSESSIONID=" + *session);

  platform::net::HttpResult result =
      client_.post(url_, body, headers, std::chrono::seconds(timeoutInterval_));
  if (!result.ok) {
    // A routine exchange's failure names its address, which no start line gave.
    if (logged) VLOG_WARN(" error= %ld %s", static_cast<long>(result.errorCode), result.errorText.c_str());
    else VLOG_WARN("请求地址:%s error= %ld %s", url_.c_str(), static_cast<long>(result.errorCode), result.errorText.c_str());
    return std::nullopt;
  }
  takeSessionFrom(result.response);

  const auto end = std::chrono::system_clock::now();
  if (logged)
    VLOG_INFO("请求地址:%s,请求结束时间:%s,用时:%f", url_.c_str(), localTimeText(end).c_str(),
              std::chrono::duration<double>(end - start).count());
  return std::move(result.response.body);
}

std::optional<std::string> HTTPCommunicate::getResponseStrByRequestStr(std::string_view envelope) {
  std::string body;
  if (encoding_ == VelkTextEncoding::GB18030) {
    auto encoded = platform::text::utf8ToGb18030(envelope);
    // Thrown before anything is sent; getResponseVOByRequestVO() catches it and reports an error
    // code.
    if (!encoded) throw IllegalArgumentException("request text cannot be encoded");
    body = std::move(*encoded);
  } else {
    if (!platform::text::isValidUtf8(envelope))
      throw IllegalArgumentException("request text cannot be encoded");
    body = std::string(envelope);
  }

  auto reply = getResponseDataByNSData(body, "text/xml");
  if (!reply) return std::nullopt;
  // An undecodable reply yields nothing, which getResponseVOByRequestVO() treats like an empty
  // one.
  if (encoding_ == VelkTextEncoding::GB18030) return platform::text::gb18030ToUtf8(*reply);
  if (!platform::text::isValidUtf8(*reply)) return std::nullopt;
  return reply;
}

void HTTPCommunicate::dealWithMessage(const RequestVO& request, ResponseVO& response,
                                      std::string_view xml) {
  (void)request;
  HttpTradeMemorydata::fillAbsentMessage(response, xml);
}

bool HTTPCommunicate::probeAnswers() {
  // One copy of the settings serves the whole probe, so address, certificate file and time-out
  // belong together.
  const HttpTradeSettings settings = HttpTradeSettings::current();
  if (settings.probeURL.empty()) return false;
  platform::net::HttpClientOptions options;
  options.caFile = settings.caFile;
  // This client lives for one fetch, so idle handles would have no later use. The body limit below
  // is 4 * 1024 * 1024 = 4194304 bytes.
  options.maxIdleHandles = 0;
  options.maxBodyBytes = 4u * 1024u * 1024u;
  platform::net::HttpClient probe(options);
  const platform::net::HttpResult result = probe.get(
      settings.probeURL, {}, std::chrono::seconds(effectiveTimeout(settings.probeTimeoutSeconds)));
  return result.ok && !result.response.body.empty();
}

std::unique_ptr<ResponseVO> HTTPCommunicate::getResponseVOByRequestVO(
    const RequestVO* request, std::optional<VelkError>* error) {
  if (!request) {
    if (error) *error = HttpTrade::errorWithCode(1);
    return nullptr;
  }
  if (!request->delegate) {
    if (error) *error = HttpTrade::errorWithCode(2);
    return nullptr;
  }

  // Declared outside the try block so that the failure log can show it; it stays unset when the
  // failure came before the text was written.
  std::optional<std::string> envelope;
  std::exception_ptr failure;
  try {
    // The reply record is made first: a request that supplies none is not sent, and null is
    // returned with `error` left as it was.
    std::unique_ptr<ResponseVO> response = request->delegate->getResponseVO();
    if (!response) return nullptr;
    envelope = request->getXmlString();
    std::optional<std::string> reply = getResponseStrByRequestStr(*envelope);
    if (!reply || reply->empty()) throw CommunicateException(kEmptyReply);
    response->setValueFromXmlStr(*reply, request);
    // Runs after the values are read, because what it fills is a MESSAGE the reply left absent.
    dealWithMessage(*request, *response, *reply);
    return response;
  } catch (...) {
    // Only kept here; logging and the probe run after the handler has ended, with the partly
    // filled reply already destroyed.
    failure = std::current_exception();
  }

  // The envelope may hold passwords and session identifiers: only its redacted
  // form reaches the log.
  const std::string logged = envelope ? velk::redactXml(*envelope) : std::string("(null)");
  VLOG_ERROR("获取返回包发生异常，请求内容:%s；异常信息：%s", logged.c_str(), reasonOf(failure).c_str());
  // The probe is a second fetch on this thread with its own time-out, so a caller who passes no
  // `error` is spared the wait.
  if (error) *error = HttpTrade::errorWithCode(probeAnswers() ? 3 : 4);
  return nullptr;
}

std::unique_ptr<BinaryResponseVO> HTTPCommunicate::getResponseVOByBinaryRequestVO(
    const BinaryRequestVO* request, std::optional<VelkError>* error) {
  if (!request) {
    if (error) *error = HttpTrade::errorWithCode(1);
    return nullptr;
  }
  if (!request->delegate) {
    if (error) *error = HttpTrade::errorWithCode(2);
    return nullptr;
  }

  std::exception_ptr failure;
  try {
    std::unique_ptr<BinaryResponseVO> response = request->delegate->getResponseVO();
    if (!response) return nullptr;
    // A request whose payload cannot be written throws here, before anything is sent.
    const std::string body = request->getData();
    std::optional<std::string> reply = getResponseDataByNSData(body, "application/octet-stream");
    if (!reply || reply->empty()) throw CommunicateException(kEmptyReply);
    // Fields read before the fault may be set by now; the throw discards the record, so the caller
    // gets no partial reply.
    if (!response->readByData(*reply)) throw CommunicateException(kCutShortReply);
    return response;
  } catch (...) {
    failure = std::current_exception();
  }

  // Unlike on the XML path, the request's content is left out of the log.
  VLOG_ERROR("获取返回包发生异常，异常信息：%s", reasonOf(failure).c_str());
  if (error) *error = HttpTrade::errorWithCode(4);
  return nullptr;
}
