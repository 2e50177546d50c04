#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Synchronous HTTP over libcurl.
//
// One client serves one origin's exchanges and may be used from several
// threads at once: it keeps a small pool of curl handles (and so their open
// connections) and lends one to each exchange. TLS peers and host names are
// always verified. Cookies are never stored by the client: whoever needs a
// session cookie reads the reply's Set-Cookie values and sends a Cookie header
// itself, so no cookie leaks between two clients. Only http and https are
// spoken, also when following redirects. Once the application has begun to
// end (platform::shutdown::begin()), an exchange in flight fails within about
// a second and a new one fails at once (CURLE_ABORTED_BY_CALLBACK).
namespace platform::net {

using Header = std::pair<std::string, std::string>;
using Headers = std::vector<Header>;

struct HttpResponse {
  long status = 0;
  // Reply headers in arrival order (of the last reply when redirects were followed).
  Headers headers;
  std::string body;

  // Every value of the named header, in order; the name matches without regard to case.
  std::vector<std::string> headerValues(std::string_view name) const;
};

struct HttpResult {
  // The exchange completed (whatever the HTTP status). When false, `errorCode`
  // (curl's code) and `errorText` say why and `response` is empty.
  bool ok = false;
  int errorCode = 0;
  std::string errorText;
  HttpResponse response;
};

struct HttpClientOptions {
  // PEM file of extra CA certificates trusted besides the system's; empty: the system's only.
  std::string caFile;
  // Idle curl handles kept for reuse; more may be lent out at once.
  std::size_t maxIdleHandles = 4;
  // A reply body larger than this fails the exchange instead of filling memory.
  std::size_t maxBodyBytes = 64u * 1024u * 1024u;
};

class HttpClient {
 public:
  explicit HttpClient(HttpClientOptions options = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // One POST of `body`. "Content-Length" is set from the body; `headers` are
  // added as given (e.g. "Content-Type", "Cookie"). Redirects are not followed.
  // Each POST has a connection of its own, so it is never sent twice.
  HttpResult post(const std::string& url, std::string_view body, const Headers& headers,
                  std::chrono::milliseconds timeout);

  // One GET; redirects are followed (at most 5, http and https only) when `followRedirects`.
  HttpResult get(const std::string& url, const Headers& headers, std::chrono::milliseconds timeout,
                 bool followRedirects = true);

  const HttpClientOptions& options() const { return options_; }

 private:
  struct Pool;
  HttpClientOptions options_;
  std::unique_ptr<Pool> pool_;
};

}  // namespace platform::net
