// operator-sim: the loopback operator as a program a person runs next to the
// client. On 127.0.0.1 only it serves
//   - the two start-up address documents over TLS, with a self-signed
//     certificate made at start (its PEM is written for the client to trust);
//   - the user-and-market and central servlets, the news servlets and the
//     trading servlets of the demo markets, with every demo answer installed;
//   - the quotation feed, the comment service (some comments pinned) and the
//     markets' logos (the second market's missing).
// It writes ca.pem and settings.json (the client's settings file) to the
// folder given on the command line, prints its ports and runs until SIGINT or
// SIGTERM. It also writes control.json: {"url": ...}, the address of a
// loopback-only control for tests (POST <url>/quotation/<command>, the path
// holding a random token): "stop" and "start" the quotation feed (on the same
// port), "silent/on" and "silent/off", "cut" (half a frame, then the
// connection closes) and "close" (every connection). The feed's prices move
// every second. With --request-log it appends one line per request received, in
// order of arrival: "<servlet path> <request name>" for a servlet request,
// "<servlet path> binary <type>" for a binary one, "<METHOD> <path>" for any
// other (the start-up documents, pages, the probe). Nothing else of a request
// (no element, no query, no header) is written.
//
//   operator-sim FOLDER [--maintenance URL] [--request-log FILE]

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "QV_FrameWork/Records/OrvaneInvestmentRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "SimServer.h"
#include "central/AccountSecurityDefaults.h"
#include "central/CommonRequestsDefaults.h"
#include "central/FrameListsDefaults.h"
#include "central/InvestmentDefaults.h"
#include "central/MainPageDefaults.h"
#include "central/MemberCentreDefaults.h"
#include "central/TraderReportDefaults.h"
#include "central/UserMarketDefaults.h"
#include "modules/TradingFundsDefaults.h"
#include "news/NewsServlet.h"
#include "trade/TradingServers.h"
#include "platform/text/Gb18030.h"
#include "quotation/CommentServlet.h"
#include "quotation/MarketLogos.h"
#include "quotation/QuotationServer.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kFirstPath = "/qrvd_filestore/update/index.html";
constexpr const char* kSecondPath = "/filestore/update/index.html";

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("certificate: ") + what);
}

void addExtension(X509* cert, X509V3_CTX* ctx, int nid, const char* value) {
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
  check(extension != nullptr, "extension");
  const int added = X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
  check(added == 1, "add extension");
}

// A self-signed P-256 certificate for 127.0.0.1 and localhost, valid for a
// day; it is its own CA, so the client trusts it through its CA file.
std::pair<Key, Cert> makeCertificate() {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key");
  Cert cert(X509_new());
  check(cert != nullptr, "new");
  check(X509_set_version(cert.get(), 2) == 1, "version");
  unsigned char serial[16];
  check(RAND_bytes(serial, sizeof serial) == 1, "serial");
  serial[0] &= 0x7f;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  check(number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get())) != nullptr, "serial");
  BN_free(number);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24L * 3600);
  check(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("operator-sim"), -1, -1, 0);
  check(X509_set_issuer_name(cert.get(), name) == 1, "issuer");
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  addExtension(cert.get(), &ctx, NID_basic_constraints, "critical,CA:TRUE");
  addExtension(cert.get(), &ctx, NID_key_usage, "critical,digitalSignature,keyCertSign");
  addExtension(cert.get(), &ctx, NID_ext_key_usage, "serverAuth");
  addExtension(cert.get(), &ctx, NID_subject_key_identifier, "hash");
  addExtension(cert.get(), &ctx, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "sign");
  return {std::move(key), std::move(cert)};
}

void writeFileAtomically(const fs::path& path, const std::string& bytes) {
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, path);
}

std::string pemOf(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  check(bio != nullptr && PEM_write_bio_X509(bio, cert) == 1, "PEM");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return pem;
}

void serveDocument(httplib::Server& server, const std::string& path, json document) {
  const std::string body = platform::text::utf8ToGb18030(document.dump()).value_or("");
  server.Get(path, [body](const httplib::Request&, httplib::Response& response) {
    response.set_content(body, "application/json; charset=GB18030");
  });
}

// The request log: lines from the start-up server's threads and from the
// servlet follower, one writer at a time, each flushed at once.
class RequestLog {
 public:
  explicit RequestLog(const fs::path& file) : out_(file, std::ios::app) {
    if (!out_) throw std::runtime_error("cannot write the request log " + file.string());
  }
  void line(const std::string& text) {
    std::lock_guard lock(mutex_);
    out_ << text << '\n';
    out_.flush();
  }

 private:
  std::mutex mutex_;
  std::ofstream out_;
};

std::string logLine(const sim::RecordedRequest& request) {
  switch (request.kind) {
    case sim::RecordedRequest::Kind::Xml:
      return request.path + " " + (request.name.empty() ? std::string("(no name)") : request.name);
    case sim::RecordedRequest::Kind::Binary:
      return request.path + " binary " + std::to_string(request.binaryType);
    case sim::RecordedRequest::Kind::Other:
      break;
  }
  return request.method + " " + request.path;
}

// Follows the loopback server's requests and logs each new one. The server
// keeps every request in arrival order, so the log only needs to know how
// many it has written.
class RequestFollower {
 public:
  RequestFollower(const sim::LoopbackServer& server, RequestLog& log)
      : server_(server), log_(log), thread_([this] { run(); }) {}
  ~RequestFollower() { stop(); }

  // Writes what is still unwritten and ends the thread.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      const bool stopping = wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping_; });
      lock.unlock();
      writeNew();
      if (stopping) return;
      lock.lock();
    }
  }

  void writeNew() {
    if (server_.requestCount() <= written_) return;
    const auto requests = server_.requests();
    for (; written_ < requests.size(); ++written_) log_.line(logLine(requests[written_]));
  }

  const sim::LoopbackServer& server_;
  RequestLog& log_;
  std::size_t written_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

// 32 hex digits from the system's random source: the control's path.
std::string randomToken() {
  unsigned char bytes[16];
  check(RAND_bytes(bytes, sizeof bytes) == 1, "random token");
  static const char* const kDigits = "0123456789abcdef";
  std::string token;
  for (const unsigned char byte : bytes) {
    token += kDigits[byte >> 4];
    token += kDigits[byte & 15];
  }
  return token;
}

// Splits "1;3;4;9".
std::vector<std::string> tradeModes(const std::string& list) {
  std::vector<std::string> modes;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(';', start), list.size());
    if (end > start) modes.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return modes;
}

sim::Reply assetsOfMarket(const std::vector<Orvane_MarketResponseRecVO>& markets, const std::string& marketID) {
  Orvane_ZMyAssetsResponseVO reply;
  auto& result = reply.result.emplace();
  result.RETCODE = "0";
  result.MESSAGE = "";
  auto& rows = reply.resultList.emplace().list.emplace();
  for (const auto& market : markets) {
    if (market.marketID != marketID) continue;
    for (const std::string& mode : tradeModes(market.tradeModel.value_or(""))) {
      myAssetsList row;
      row.number = std::to_string(rows.size() + 1);
      row.marketID = marketID;
      row.jymsID = mode;
      row.zjcID = row.number;
      rows.push_back(std::move(row));
    }
  }
  return sim::Reply::xml(reply.getXmlString("wdzc"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [--maintenance URL] [--request-log FILE]\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  std::optional<std::string> maintenanceURL;
  std::optional<fs::path> requestLogFile;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--maintenance" && i + 1 < argc) maintenanceURL = argv[++i];
    else if (std::string(argv[i]) == "--request-log" && i + 1 < argc) requestLogFile = argv[++i];
  }

  // SIGINT and SIGTERM are taken by sigwait below; block them before any
  // thread starts so that every thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    fs::create_directories(folder);
    std::unique_ptr<RequestLog> requestLog;
    if (requestLogFile) requestLog = std::make_unique<RequestLog>(*requestLogFile);

    sim::QuotationServer::Options feedOptions;
    feedOptions.tickInterval = std::chrono::seconds(1);
    sim::QuotationServer quotation(feedOptions);
    quotation.start();

    sim::LoopbackServer web;
    web.start();
    std::unique_ptr<RequestFollower> follower;
    if (requestLog) follower = std::make_unique<RequestFollower>(web, *requestLog);
    const Framework_MemoryDataSettings paths;
    sim::UserMarketDemo demo;
    demo.webBaseURL = web.baseURL();
    demo.tradeBaseURL = web.baseURL();
    demo.quotationHost = quotation.host();
    demo.quotationSocketPort = quotation.port();
    demo.quotationHttpPort = web.port();
    demo.quotationScheme = "http";

    sim::Servlet& userMarket = web.servlet(paths.userMarketPath);
    sim::installUserMarketDefaults(userMarket, demo);
    sim::installServerNameDefaults(userMarket);
    sim::installAccountSecurityDefaults(userMarket);
    sim::installMainPageDefaults(userMarket);
    // The trade account manager asks the user's asset list ("wdzc") of the
    // user-and-market service: one fund pool per trade mode the market has,
    // so that every entry leads to a trading server that answers.
    userMarket.on("wdzc", [markets = demo.markets](const sim::RecordedRequest& request) {
      return assetsOfMarket(markets, request.element("SCBH").value_or(""));
    });

    sim::Servlet& central = web.servlet(paths.centralPath);
    sim::installFrameListsDefaults(central);
    sim::installMemberCentreDefaults(central);
    sim::installMainPageDefaults(central);
    sim::installInvestmentDefaults(central);
    sim::installAccountSecurityDefaults(central);
    sim::installTraderReportDefaults(central);

    // The servers "getsa" points at (webBaseURL + their paths).
    sim::installAdvertisementDefaults(web.servlet("/news/newsServlet"));
    const sim::NewsDemo news = sim::makeNewsDemo(web.baseURL());
    sim::installNewsServletDefaults(web.servlet("/news/newsServlet"), news);
    sim::installNewsDetailPages(web, news);
    sim::installMemberCentreDefaults(web.servlet("/observer/newsServlet"));
    sim::installInvestmentDefaults(web.servlet("/hq/hqServlet"));
    // The comment service at the address "getsa" gives it (MIS), with a few
    // comments, two pinned, on every demo commodity; and the markets' logos
    // on the file server (FILESERVER), the second market's missing.
    sim::CommentServlet comments(web.servlet("/observer/newsServlet"));
    {
      std::vector<std::pair<std::string, std::string>> commented;
      for (const auto& info : quotation.market().markets())
        for (const auto& commodity : quotation.market().commodities(info.marketID))
          commented.emplace_back(commodity.marketID, commodity.commodityID);
      comments.addDemoComments(commented);
      std::vector<sim::MarketLogo> logos;
      for (std::size_t i = 0; i < demo.markets.size(); ++i) {
        logos.push_back({demo.markets[i].logo.value_or(""), i > 0});
      }
      sim::installMarketLogos(web, "/files", logos);
    }
    // The markets' trading servers, with demo traders and real sessions, and
    // the trading modules' funds answers on the same servlets.
    auto trading = std::make_shared<sim::TradingServers>();
    sim::installTradingServers(web, demo, trading);
    for (const auto& market : demo.markets) {
      for (const std::string& mode : tradeModes(market.tradeModel.value_or(""))) {
        sim::Servlet& servlet = web.servlet("/trade/" + market.marketID.value_or("") + "/" + mode);
        if (mode == "1" || mode == "8") sim::installIssueAccountDefaults(servlet);
        else if (mode == "3") sim::installQuoteAccountDefaults(servlet);
        else if (mode == "4") sim::installTimebargainAccountDefaults(servlet);
        else if (mode == "9") sim::installTurnDateAccountDefaults(servlet);
      }
    }

    const std::string centralURL = web.url(paths.centralPath);
    const std::string userMarketURL = web.url(paths.userMarketPath);

    auto [key, cert] = makeCertificate();
    httplib::SSLServer startup(cert.get(), key.get());
    if (!startup.is_valid()) throw std::runtime_error("TLS server could not be set up");
    if (requestLog) {
      startup.set_logger([log = requestLog.get()](const httplib::Request& request, const httplib::Response&) {
        log->line(request.method + " " + request.path);
      });
    }
    json first = {{"status", maintenanceURL ? "1" : "0"},
                  {"torvexURLHTTPS", centralURL},
                  {"URLHTTPS", maintenanceURL.value_or("")}};
    serveDocument(startup, kFirstPath, first);
    serveDocument(startup, kSecondPath, {{"orvaneURLHTTPS", userMarketURL}, {"status", "0"}});
    const int startupPort = startup.bind_to_any_port("127.0.0.1");
    if (startupPort <= 0) throw std::runtime_error("TLS server cannot listen");
    std::thread startupThread([&startup] { startup.listen_after_bind(); });

    const fs::path caFile = fs::absolute(folder / "ca.pem");
    writeFileAtomically(caFile, pemOf(cert.get()));
    const json settings = {
        {"startup",
         {{"scheme", "https"}, {"host", "127.0.0.1"}, {"port", startupPort}, {"firstPath", kFirstPath},
          {"secondPath", kSecondPath}, {"timeoutMilliseconds", 5000}}},
        {"central", {{"scheme", "http"}, {"host", "127.0.0.1"}, {"port", web.port()}, {"path", paths.centralPath}}},
        {"userMarket",
         {{"scheme", "http"}, {"host", "127.0.0.1"}, {"port", web.port()}, {"path", paths.userMarketPath}}},
        {"caFile", caFile.string()},
        {"probeURL", web.probeURL()},
    };
    // The control for tests, on its own loopback port and outside the request log.
    httplib::Server control;
    const std::string token = randomToken();
    const auto command = [&control, &token](const std::string& name, std::function<void()> action) {
      control.Post("/" + token + "/quotation/" + name,
                   [action = std::move(action)](const httplib::Request&, httplib::Response& response) {
                     action();
                     response.set_content("ok\n", "text/plain");
                   });
    };
    command("stop", [&quotation] { quotation.stop(); });
    command("start", [&quotation] { quotation.start(); });
    command("silent/on", [&quotation] { quotation.setSilent(true); });
    command("silent/off", [&quotation] { quotation.setSilent(false); });
    command("cut", [&quotation] { quotation.cutFrame(true); });
    command("close", [&quotation] { quotation.closeConnections(); });
    const int controlPort = control.bind_to_any_port("127.0.0.1");
    if (controlPort <= 0) throw std::runtime_error("control cannot listen");
    std::thread controlThread([&control] { control.listen_after_bind(); });
    writeFileAtomically(folder / "control.json",
                        json{{"url", "http://127.0.0.1:" + std::to_string(controlPort) + "/" + token}}.dump() + "\n");

    // Written last: the settings file appearing means everything listens.
    writeFileAtomically(folder / "settings.json", settings.dump(2) + "\n");

    std::printf("operator-sim: start-up documents https://127.0.0.1:%d%s and %s\n", startupPort, kFirstPath,
                kSecondPath);
    std::printf("operator-sim: servlets %s (central), %s (user and market)\n", centralURL.c_str(),
                userMarketURL.c_str());
    std::printf("operator-sim: quotation feed 127.0.0.1:%d\n", quotation.port());
    std::printf("operator-sim: settings %s\n", (folder / "settings.json").c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::printf("operator-sim: stopping (signal %d)\n", signal);
    std::fflush(stdout);
    control.stop();
    controlThread.join();
    startup.stop();
    startupThread.join();
    if (follower) follower->stop();
    web.stop();
    quotation.stop();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "operator-sim: %s\n", error.what());
    return 1;
  }
  return 0;
}
