/*
 * Runs the HTTP client against real servers on the loopback address: httplib servers in the same
 * process, plain or TLS, and a bare socket that never answers. A test registers its handlers,
 * starts the server on a free port, sends exchanges with a timeout and examines the result. There,
 * ok says whether the exchange completed, apart from the HTTP status, and a failure carries a
 * libcurl error code and a text. The server's destructor stops and joins its thread, so handlers
 * may use the locals declared after it only while exchanges are still being made. The shutdown
 * case needs a process of its own.
 */
#include "platform/net/HttpClient.h"
#include "platform/net/HttpLibrary.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "platform/foundation/Paths.h"
#include "platform/foundation/Shutdown.h"

using namespace std::chrono_literals;
using platform::net::HttpClient;
using platform::net::HttpClientOptions;

namespace {

// An httplib server on 127.0.0.1 run on its own thread for one test.
class TestServer {
 public:
  // Held through the base class so that an SSLServer can be passed in and run by the same code.
  explicit TestServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : server_(std::move(server)) {}
  ~TestServer() {
    // stop() makes the listen loop return; joining first would wait forever. A server that was not
    // started has no thread, hence the joinable() check.
    server_->stop();
    if (thread_.joinable()) thread_.join();
  }
  httplib::Server& http() { return *server_; }
  // Register handlers before this call, since the server's threads read them afterwards. It
  // returns void because ASSERT_GT needs that, and a failed assertion leaves this method only, not
  // the calling test.
  void start() {
    // Limits how long a server worker waits for another request on an idle connection, so that a
    // connection kept open by the client does not hold up the server's end.
    server_->set_keep_alive_timeout(1);
    // The system picks the port, so tests do not compete for a fixed one. Binding before the
    // thread starts means url() knows the port as soon as start() returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // httplib's stop() is lost until the listen loop runs.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Meaningful only after start(), as the port is 0 until then.
  std::string url(const std::string& scheme, const std::string& path) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::string url(const std::string& path) const { return url("http", path); }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

TEST(HttpClientTest, PostCarriesBodyAndHeadersAndReturnsEveryReplyHeader) {
  TestServer server;
  server.http().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    // 201 instead of the usual 200 shows that the status is taken from the reply.
    res.status = 201;
    res.set_header("Set-Cookie", "A=1; Path=/");
    // httplib adds a second header of the same name instead of replacing the first, so both
    // cookies are sent.
    res.set_header("Set-Cookie", "JSESSIONID=XYZ; Path=/x");
    res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("X-Extra") + "|" +
                        req.get_header_value("Content-Length") + "|" + req.body,
                    "text/plain");
  });
  server.start();

  HttpClient client;
  // The length is given because the literal alone would end at its zero byte and leave just "a".
  const std::string body("a\0b", 3);
  auto result = client.post(server.url("/echo"), body, {{"Content-Type", "text/xml"}, {"X-Extra", "1"}}, 5s);
  ASSERT_TRUE(result.ok) << result.errorText;
  EXPECT_EQ(result.response.status, 201);
  // The echoed headers and separators take 13 bytes and the body 3, which makes 16. The
  // Content-Length of 3 shows that the zero byte was counted and sent.
  EXPECT_EQ(result.response.body, std::string("text/xml|1|3|a\0b", 16));
  // The lookup ignores case and gives the values one by one in the order of arrival; cookies
  // joined into one line could not be split reliably.
  EXPECT_EQ(result.response.headerValues("set-cookie"),
            (std::vector<std::string>{"A=1; Path=/", "JSESSIONID=XYZ; Path=/x"}));
}

TEST(HttpClientTest, KeepsNoCookiesBetweenExchanges) {
  TestServer server;
  std::atomic<int> withCookie{0};
  server.http().Post("/c", [&](const httplib::Request& req, httplib::Response& res) {
    if (req.has_header("Cookie")) ++withCookie;
    res.set_header("Set-Cookie", "JSESSIONID=S1; Path=/");
    res.set_content("ok", "text/plain");
  });
  server.start();

  HttpClient client;
  // A client that stored cookies would return the first reply's cookie in the second and third
  // requests, and the count would be 2.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(client.post(server.url("/c"), "x", {}, 5s).ok);
  EXPECT_EQ(withCookie.load(), 0);
}

TEST(HttpClientTest, FailsWhenTheReplyTakesLongerThanTheTimeout) {
  TestServer server;
  server.http().Post("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(1000ms);
    res.set_content("late", "text/plain");
  });
  server.start();

  HttpClient client;
  const auto start = std::chrono::steady_clock::now();
  auto result = client.post(server.url("/slow"), "x", {}, 200ms);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.errorCode, 28);  // CURLE_OPERATION_TIMEDOUT
  // The handler answers after 1000ms, so ending within 900ms shows that the 200ms limit ended the
  // exchange and not the late reply.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);
  EXPECT_TRUE(result.response.body.empty());
}

TEST(HttpClientTest, FailsOnRefusedConnectionAndOversizedBody) {
  TestServer server;
  server.http().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(1000, 'x'), "text/plain");
  });
  server.start();

  HttpClientOptions small;
  small.maxBodyBytes = 100;
  HttpClient client(small);
  auto big = client.get(server.url("/big"), {}, 5s);
  EXPECT_FALSE(big.ok);
  // The 1000-byte body breaks the limit of 100, and the text has to name that limit.
  EXPECT_NE(big.errorText.find("100"), std::string::npos) << big.errorText;

  // Nothing normally listens on port 1, so the connection is refused at once instead of running
  // into the 2s timeout.
  auto refused = HttpClient().post("http://127.0.0.1:1/none", "x", {}, 2s);
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.errorText.empty());
}

TEST(HttpClientTest, GetFollowsRedirectsAndReportsTheLastReplyHeaders) {
  TestServer server;
  server.http().Get("/a", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-First", "1");
    res.set_redirect("/b");
  });
  server.http().Get("/b", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("B", "text/plain");
  });
  server.start();

  HttpClient client;
  auto followed = client.get(server.url("/a"), {}, 5s);
  ASSERT_TRUE(followed.ok);
  EXPECT_EQ(followed.response.body, "B");
  // X-First was sent with the redirect only, so finding it here would mean that headers of an
  // earlier reply were mixed into the last one.
  EXPECT_TRUE(followed.response.headerValues("X-First").empty());

  // The last argument turns redirect following off. The 302 is then an ordinary completed
  // exchange, so ok is true.
  auto notFollowed = client.get(server.url("/a"), {}, 5s, false);
  ASSERT_TRUE(notFollowed.ok);
  EXPECT_EQ(notFollowed.response.status, 302);
}

// One client used from several threads at once: every exchange gets its own reply.
TEST(HttpClientTest, ServesOverlappingExchangesFromManyThreads) {
  TestServer server;
  server.http().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    // The delay keeps several requests open at once; without it they might simply run one after
    // another.
    std::this_thread::sleep_for(5ms);
    res.set_content(req.body, "text/plain");
  });
  server.start();

  HttpClient client;
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    // The thread number is captured by value because the loop changes it while the thread is
    // running.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        // Each body is unique, such as "3-4" for the fifth request of the fourth thread, so a
        // reply handed to the wrong caller is noticed.
        const std::string body = std::to_string(t) + "-" + std::to_string(i);
        auto result = client.post(server.url("/echo"), body, {}, 5s);
        if (result.ok && result.response.body == body) ++good;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Six threads with five exchanges each.
  EXPECT_EQ(good.load(), 30);
}

// A self-signed certificate for 127.0.0.1, written as PEM files.
bool writeSelfSignedCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  if (!key || !cert) return false;
  // The field counts from zero: 2 stands for X.509 version 3, the version that allows the
  // extensions added below.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from an hour ago until an hour ahead, so a start time equal to now cannot fall just
  // after the moment of checking.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  // This points into the certificate, so the entry is added in place and the name must not be
  // freed separately.
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                             -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is both issuer and subject here, as it signs itself.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  // The alternative name is what a client compares with the address it connects to. The CA flag
  // and keyCertSign let the certificate act as its own issuer, and digitalSignature allows its key
  // in the TLS handshake.
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                            std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                            std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stored a copy, so this one still belongs to the function.
    X509_EXTENSION_free(ext);
  }
  // Signing comes last because the signature covers the fields and extensions set above. The call
  // returns the signature's size, or 0 on failure.
  bool ok = X509_sign(cert, key, EVP_sha256()) > 0;
  FILE* c = std::fopen(certFile.c_str(), "w");
  FILE* k = std::fopen(keyFile.c_str(), "w");
  // Nothing is written unless signing succeeded and both files opened. No cipher is given, so the
  // key is stored unencrypted and the server can load it without a passphrase.
  ok = ok && c && k && PEM_write_X509(c, cert) && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
  if (c) std::fclose(c);
  if (k) std::fclose(k);
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

TEST(HttpClientTest, VerifiesTlsPeersAndTrustsAGivenCaFile) {
  const auto dir = platform::paths::tmp() / "tls";
  ASSERT_TRUE(platform::paths::ensureDirectory(dir));
  const auto certFile = dir / "cert.pem";
  const auto keyFile = dir / "key.pem";
  ASSERT_TRUE(writeSelfSignedCertificate(certFile, keyFile));
  // TLS set up ahead, from any such file and beside the first exchanges,
  // changes nothing of what is trusted.
  const auto notPem = dir / "not.pem";
  std::ofstream(notPem) << "-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n";
  // Runs beside the first exchange and tries an empty name, a missing file, broken PEM, a
  // directory, a key instead of a certificate, and finally the right file.
  std::thread ahead([&] {
    for (const auto& file : {std::string(), (dir / "missing.pem").string(), notPem.string(), dir.string(),
                             keyFile.string(), certFile.string()})
      platform::net::prepareTls(file);
  });

  TestServer server(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str()));
  server.http().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secure", "text/plain");
  });
  server.start();

  // This client was given no CA file, so it must refuse the certificate even if the other thread
  // has already prepared that same file.
  auto untrusted = HttpClient().get(server.url("https", "/"), {}, 5s);
  EXPECT_FALSE(untrusted.ok);
  EXPECT_EQ(untrusted.errorCode, 60);  // CURLE_PEER_FAILED_VERIFICATION

  ahead.join();
  HttpClientOptions options;
  options.caFile = certFile.string();
  auto trusted = HttpClient(options).get(server.url("https", "/"), {}, 5s);
  ASSERT_TRUE(trusted.ok) << trusted.errorText;
  EXPECT_EQ(trusted.response.body, "secure");

  // The certificate names 127.0.0.1 only: another name for the same peer fails.
  auto wrongName = HttpClient(options).get(server.url("https", "/").replace(8, 9, "localhost"), {}, 5s);
  EXPECT_FALSE(wrongName.ok);
}

// Once the application begins to end, an exchange waiting for a server that
// never answers fails within about a second, and a new one fails at once.
// In a child process: the end cannot be undone.
TEST(HttpClientDeathTest, ExchangesEndSoonOnceTheApplicationBeginsToEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The kernel completes the connection from the backlog, so the client connects and then waits
  // for a reply. The 300ms let it get that far, and the 60s timeout cannot be what ends it within
  // 3s. Exit code 2 means the socket could not be set up, 1 that an exchange did not end as
  // expected.
  EXPECT_EXIT(
      {
        // A listener that never accepts: the connection waits in its backlog.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, 4) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
          std::_Exit(2);
        const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/silent";
        HttpClient client;
        platform::net::HttpResult waiting;
        std::thread exchange([&] { waiting = client.post(url, "order", {}, 60s); });
        std::this_thread::sleep_for(300ms);
        const auto begun = std::chrono::steady_clock::now();
        platform::shutdown::begin();
        exchange.join();
        const auto took = std::chrono::steady_clock::now() - begun;
        const auto late = client.get(url, {}, 60s);
        std::fprintf(stderr, "took %lld ms, codes %d %d\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
                     waiting.errorCode, late.errorCode);
        const bool ended = !waiting.ok && waiting.errorCode == 42 && took < 3s;  // CURLE_ABORTED_BY_CALLBACK
        std::_Exit(ended && !late.ok && late.errorCode == 42 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
