/*
 * Runs blocking HTTP GET and POST exchanges through libcurl, which is mapped with dlopen on first
 * need. Each exchange borrows an easy handle from the client's pool, perform() sets its options,
 * and curl's callbacks gather headers and body into an Exchange on perform()'s stack. The handle
 * then returns to the pool or is cleaned up. A failed transfer comes back as an error code and
 * text, while a reply such as 404 still counts as ok with its status. The shutdown flag is checked
 * before the transfer and during it, so the application's end cuts an exchange short.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/foundation/Shutdown.h"

namespace platform::net {

namespace {

// libcurl, mapped by the first exchange.
struct CurlLibrary {
  CURLcode (*global_init)(long flags) = nullptr;
  CURL* (*easy_init)() = nullptr;
  void (*easy_reset)(CURL* handle) = nullptr;
  void (*easy_cleanup)(CURL* handle) = nullptr;
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...) = nullptr;
  CURLcode (*easy_perform)(CURL* handle) = nullptr;
  CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...) = nullptr;
  const char* (*easy_strerror)(CURLcode code) = nullptr;
  curl_slist* (*slist_append)(curl_slist* list, const char* text) = nullptr;
  void (*slist_free_all)(curl_slist* list) = nullptr;
};

// The pointer type comes from the field passed in. dlsym returns an untyped address, so each field
// must be declared with libcurl's own signature.
template <typename Function>
bool resolveCurlSymbol(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

// The loaded library, or null when it cannot be loaded (every exchange then
// fails with CURLE_FAILED_INIT). Loaded once; never unloaded.
const CurlLibrary* curlLibrary() {
  // The static's initialiser runs once, and threads arriving meanwhile wait for it. A failure is
  // kept too: later calls get null without another attempt.
  static const CurlLibrary* loaded = [] () -> const CurlLibrary* {
    // Lazy binding: the libraries it brings that allow it resolve a function
    // at its first call, not all of them while the launch waits for the load.
    void* library = ::dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return nullptr;
    static CurlLibrary curl;
    // One missing function makes the whole library count as unavailable, so callers test only the
    // returned pointer, not each field.
    const bool complete = resolveCurlSymbol(library, "curl_global_init", curl.global_init) &&
                          resolveCurlSymbol(library, "curl_easy_init", curl.easy_init) &&
                          resolveCurlSymbol(library, "curl_easy_reset", curl.easy_reset) &&
                          resolveCurlSymbol(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                          resolveCurlSymbol(library, "curl_easy_setopt", curl.easy_setopt) &&
                          resolveCurlSymbol(library, "curl_easy_perform", curl.easy_perform) &&
                          resolveCurlSymbol(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                          resolveCurlSymbol(library, "curl_easy_strerror", curl.easy_strerror) &&
                          resolveCurlSymbol(library, "curl_slist_append", curl.slist_append) &&
                          resolveCurlSymbol(library, "curl_slist_free_all", curl.slist_free_all);
    if (!complete || curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &curl;
  }();
  return loaded;
}

// The size test must come first: std::equal reads as many characters from b as a has.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The result is a view into the caller's text and is valid only as long as that text.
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

// curl hands over the body in pieces. A piece that would pass the limit is refused whole: with a
// limit of 10 and 8 bytes held, 2 more fit, but 3 end the transfer.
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

// Called about once a second while an exchange waits, more often while data
// flows: once the application has begun to end, the exchange is abandoned.
int onProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // Non-zero makes curl stop with CURLE_ABORTED_BY_CALLBACK, which perform() reports as the
  // application ending.
  return platform::shutdown::hasBegun() ? 1 : 0;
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

// Holds only idle handles. One in use belongs to its call alone, so two threads never drive the
// same handle.
struct HttpClient::Pool {
  std::mutex mutex;
  std::vector<CURL*> idle;

  // Takes no lock: no post() or get() may still be running on the client.
  ~Pool() {
    // Handles exist only once the library is loaded.
    for (CURL* handle : idle) curlLibrary()->easy_cleanup(handle);
  }

  CURL* acquire() {
    {
      std::lock_guard lock(mutex);
      if (!idle.empty()) {
        CURL* handle = idle.back();
        idle.pop_back();
        // Back to the default options; the handle keeps its connection cache.
        curlLibrary()->easy_reset(handle);
        return handle;
      }
    }
    // Done outside the lock, so loading the library does not hold up threads returning handles.
    const CurlLibrary* curl = curlLibrary();
    return curl ? curl->easy_init() : nullptr;
  }

  // maxIdle bounds the handles kept, not the exchanges running: with 2, three parallel calls each
  // get a handle, and the last one returned is cleaned up.
  void release(CURL* handle, std::size_t maxIdle) {
    {
      std::lock_guard lock(mutex);
      if (idle.size() < maxIdle) {
        idle.push_back(handle);
        return;
      }
    }
    curlLibrary()->easy_cleanup(handle);
  }
};

HttpClient::HttpClient(HttpClientOptions options)
    : options_(std::move(options)), pool_(std::make_unique<Pool>()) {}

// Defined here because unique_ptr needs the complete Pool to delete it.
HttpClient::~HttpClient() = default;

namespace {

// Holds references and views, so the caller's arguments must outlive perform().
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
    result.errorText = curlLibrary() ? "cannot create a curl handle" : "cannot load libcurl";
    return result;
  }
  if (shutdown::hasBegun()) {
    result.errorCode = CURLE_ABORTED_BY_CALLBACK;
    result.errorText = "the application is ending";
    return result;
  }
  // A non-null handle can only come from a loaded library, so this pointer is not null.
  const CurlLibrary& api = *curlLibrary();
  Exchange exchange;
  exchange.maxBodyBytes = options.maxBodyBytes;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  api.easy_setopt(curl, CURLOPT_URL, call.url.c_str());
  // Keeps curl from using signals for timeouts, which is unsuitable in a process with several
  // threads.
  api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Loopback peers are never reached through a proxy named in the environment.
  api.easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) api.easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
  // Zero would mean no time limit to curl, so 0 or a negative timeout becomes 1 ms.
  const long timeoutMs = static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, call.timeout.count()));
  api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  api.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
  api.easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
  api.easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeader);
  api.easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
  api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
  // Progress calls are off by default; without this onProgress would never run.
  api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  if (call.followRedirects) {
    api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  }

  if (call.post) {
    api.easy_setopt(curl, CURLOPT_POST, 1L);
    // curl does not copy these bytes. The explicit size lets the body contain zero bytes and lack
    // a terminator.
    api.easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.data());
    api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
  } else {
    api.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  // curl sends a request again by itself when a reused connection closes
  // before any reply byte: harmless for a GET, but a POST (an order, a
  // transfer) would be applied twice. POSTs go on a connection of their own.
  api.easy_setopt(curl, CURLOPT_FRESH_CONNECT, call.post ? 1L : 0L);
  api.easy_setopt(curl, CURLOPT_FORBID_REUSE, call.post ? 1L : 0L);

  curl_slist* list = nullptr;
  for (const auto& [name, value] : call.headers) {
    // curl reads "Name;" as a header with an empty value, whereas "Name:" would remove that
    // header.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    list = api.slist_append(list, line.c_str());
  }
  // No "Expect: 100-continue" round trip before larger bodies.
  if (call.post) list = api.slist_append(list, "Expect:");
  api.easy_setopt(curl, CURLOPT_HTTPHEADER, list);

  const CURLcode code = api.easy_perform(curl);
  // The handle may outlive this call in the pool, so it must not keep pointers to the list or the
  // local buffer.
  api.easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
  api.easy_setopt(curl, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
  api.slist_free_all(list);

  if (code != CURLE_OK) {
    result.errorCode = static_cast<int>(code);
    // A refused body reaches here as a plain write error, so the flag is tested before curl's own
    // text.
    if (code == CURLE_ABORTED_BY_CALLBACK)
      result.errorText = "the application is ending";
    else if (exchange.bodyTooLarge)
      result.errorText = "reply body larger than " + std::to_string(options.maxBodyBytes) + " bytes";
    else
      result.errorText = errorBuffer[0] ? std::string(errorBuffer) : std::string(api.easy_strerror(code));
    return result;
  }
  // Must be a long: curl writes through the pointer as that type.
  long status = 0;
  api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  exchange.response.status = status;
  result.ok = true;
  result.response = std::move(exchange.response);
  return result;
}

}  // namespace

// Redirects are never followed here: a 302 is returned to the caller as the reply.
HttpResult HttpClient::post(const std::string& url, std::string_view body, const Headers& headers,
                            std::chrono::milliseconds timeout) {
  CURL* curl = pool_->acquire();
  HttpResult result = perform(curl, options_, Call{url, true, body, headers, timeout, false});
  if (curl) pool_->release(curl, options_.maxIdleHandles);
  return result;
}

// The handle goes back after a failed exchange too, since acquire() resets it before its next use.
HttpResult HttpClient::get(const std::string& url, const Headers& headers,
                           std::chrono::milliseconds timeout, bool followRedirects) {
  CURL* curl = pool_->acquire();
  HttpResult result = perform(curl, options_, Call{url, false, {}, headers, timeout, followRedirects});
  if (curl) pool_->release(curl, options_.maxIdleHandles);
  return result;
}

}  // namespace platform::net
