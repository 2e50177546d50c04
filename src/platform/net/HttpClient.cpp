#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace platform::net {

namespace {

void globalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

struct Exchange {
  HttpResponse response;
  std::size_t maxBodyBytes = 0;
  bool bodyTooLarge = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t length = size * count;
  if (exchange->response.body.size() + length > exchange->maxBodyBytes) {
    exchange->bodyTooLarge = true;
    return 0;  // curl fails the transfer with CURLE_WRITE_ERROR
  }
  exchange->response.body.append(data, length);
  return length;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t length = size * count;
  const std::string_view line = trimmed(std::string_view(data, length));
  if (line.starts_with("HTTP/")) {
    // A new status line: an interim (100) or redirect reply came before.
    exchange->response.headers.clear();
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    exchange->response.headers.emplace_back(std::string(trimmed(line.substr(0, colon))),
                                            std::string(trimmed(line.substr(colon + 1))));
  }
  return length;
}

}  // namespace

std::vector<std::string> HttpResponse::headerValues(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : headers)
    if (equalsIgnoringCase(key, name)) values.push_back(value);
  return values;
}

struct HttpClient::Pool {
  std::mutex mutex;
  std::vector<CURL*> idle;

  ~Pool() {
    for (CURL* handle : idle) curl_easy_cleanup(handle);
  }

  CURL* acquire() {
    {
      std::lock_guard lock(mutex);
      if (!idle.empty()) {
        CURL* handle = idle.back();
        idle.pop_back();
        // Back to the default options; the handle keeps its connection cache.
        curl_easy_reset(handle);
        return handle;
      }
    }
    return curl_easy_init();
  }

  void release(CURL* handle, std::size_t maxIdle) {
    {
      std::lock_guard lock(mutex);
      if (idle.size() < maxIdle) {
        idle.push_back(handle);
        return;
      }
    }
    curl_easy_cleanup(handle);
  }
};

HttpClient::HttpClient(HttpClientOptions options)
    : options_(std::move(options)), pool_(std::make_unique<Pool>()) {
  globalInitOnce();
}

HttpClient::~HttpClient() = default;

namespace {

struct Call {
  const std::string& url;
  bool post;
  std::string_view body;
  const Headers& headers;
  std::chrono::milliseconds timeout;
  bool followRedirects;
};

HttpResult perform(CURL* curl, const HttpClientOptions& options, const Call& call) {
  HttpResult result;
  if (!curl) {
    result.errorCode = CURLE_FAILED_INIT;
    result.errorText = "cannot create a curl handle";
    return result;
  }
  Exchange exchange;
  exchange.maxBodyBytes = options.maxBodyBytes;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, call.url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Loopback peers are never reached through a proxy named in the environment.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
  const long timeoutMs = static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, call.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
  if (call.followRedirects) {
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  }

  if (call.post) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  // curl sends a request again by itself when a reused connection closes
  // before any reply byte: harmless for a GET, but a POST (an order, a
  // transfer) would be applied twice. POSTs go on a connection of their own.
  curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, call.post ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, call.post ? 1L : 0L);

  curl_slist* list = nullptr;
  for (const auto& [name, value] : call.headers) {
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    list = curl_slist_append(list, line.c_str());
  }
  // No "Expect: 100-continue" round trip before larger bodies.
  if (call.post) list = curl_slist_append(list, "Expect:");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
  curl_slist_free_all(list);

  if (code != CURLE_OK) {
    result.errorCode = static_cast<int>(code);
    if (exchange.bodyTooLarge)
      result.errorText = "reply body larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    else
      result.errorText = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
    return result;
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  exchange.response.status = status;
  result.ok = true;
  result.response = std::move(exchange.response);
  return result;
}

}  // namespace

HttpResult HttpClient::post(const std::string& url, std::string_view body, const Headers& headers,
                            std::chrono::milliseconds timeout) {
  CURL* curl = pool_->acquire();
  HttpResult result = perform(curl, options_, Call{url, true, body, headers, timeout, false});
  if (curl) pool_->release(curl, options_.maxIdleHandles);
  return result;
}

HttpResult HttpClient::get(const std::string& url, const Headers& headers,
                           std::chrono::milliseconds timeout, bool followRedirects) {
  CURL* curl = pool_->acquire();
  HttpResult result = perform(curl, options_, Call{url, false, {}, headers, timeout, followRedirects});
  if (curl) pool_->release(curl, options_.maxIdleHandles);
  return result;
}

}  // namespace platform::net
