// operator-sim: the loopback operator as a program a person runs next to the
// client. On 127.0.0.1 only it serves
//   - the two start-up address documents over TLS, with a certificate of a
//     CA made at start (the CA's PEM is written for the client to trust);
//     with --maintenance-page also a maintenance page there, which the first
//     document announces; and market 1002's bill management page, which its
//     issue server names in "get_delivery_type";
//   - market 1002's bank transfer server (trade mode "6", BankServer.h) over
//     TLS on a port of its own, the https address "tradeserverinfo" gives;
//   - the user-and-market and central servlets, the news servlets and the
//     trading servlets of the demo markets, with every demo answer installed;
//   - the quotation feed and the comment service (some comments pinned).
// It writes ca.pem and settings.json (the client's settings file) to the
// folder given on the command line, prints its ports and runs until SIGINT or
// SIGTERM. It also writes control.json: {"url": ...}, the address of a
// loopback-only control for tests (POST <url>/quotation/<command>, the path
// holding a random token): "stop" and "start" the quotation feed (on the same
// port), "silent/on" and "silent/off", "cut" (half a frame, then the
// connection closes) and "close" (every connection); POST
// <url>/issue/dropOrderReply applies the next issue order or cancel and loses
// its reply; POST <url>/timebargain/dropOrderReply does the same with the
// time-bargain server's next change; POST <url>/bank/drop-next-change applies the bank server's next
// transfer or funds password change and closes its connection without a
// reply; POST <url>/quote/holdQuotes and <url>/quote/moveQuotes hold the
// quote servers' quotes still and let them move again; POST
// <url>/quote/addTrades gives the demo trader of market 1001 25 trades more;
// POST <url>/world/hold and <url>/world/move hold the demo world's prices
// still (fills at the trading servers still deal) and let them move again;
// POST <url>/world/price/<commodity> answers its latest price, high and low
// as JSON.
// The feed's prices move every second. With --request-log it appends one line per request received, in
// order of arrival: "<servlet path> <request name>" for a servlet request,
// "<servlet path> binary <type>" for a binary one, "<METHOD> <path>" for any
// other (the start-up documents, pages, the probe). Nothing else of a request
// (no element, no query, no header) is written.
//
//   operator-sim FOLDER [--maintenance URL | --maintenance-page] [--request-log FILE] [--no-advert]
//                [--refuse NAME=MESSAGE]... [--slow NAME=MILLISECONDS]... [--day-under-way]
//
// The demo also serves its pictures (media/DemoPictures.h) and, unless
// --no-advert, a welcome advertisement.

#include <QGuiApplication>
#include <httplib.h>
#include <openssl/rand.h>
#include <signal.h>

#include <charconv>
#include <chrono>
#include <cmath>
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
#include <variant>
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
#include "central/MainPageDemo.h"
#include "central/MemberCentreDefaults.h"
#include "central/TraderReportDefaults.h"
#include "central/UserMarketDefaults.h"
#include "media/DemoPictures.h"
#include "modules/TradingFundsDefaults.h"
#include "news/NewsServlet.h"
#include "central/MemberCentreDemo.h"
#include "mall/MallPages.h"
#include "mall/MallServer.h"
#include "tls/TestCertificates.h"
#include "trade/BankServer.h"
#include "trade/IssueTradingServer.h"
#include "trade/OrderBookTradingServer.h"
#include "trade/QuoteTradingServer.h"
#include "trade/TradingServers.h"
#include "world/DemoWorld.h"
#include "platform/text/Gb18030.h"
#include "quotation/CommentServlet.h"
#include "quotation/DemoHistory.h"
#include "quotation/F10Pages.h"
#include "quotation/HistoryFiles.h"
#include "quotation/QuotationServer.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kFirstPath = "/qrvd_filestore/update/index.html";
constexpr const char* kSecondPath = "/filestore/update/index.html";
constexpr const char* kMaintenancePath = "/qrvd_filestore/update/maintenance.html";
constexpr const char* kDeliveryPagePath = "/delivery/1002/bills.html";
constexpr const char* kMaintenancePage =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>系统维护</title></head>"
    "<body style='background:#1a5fb4;color:#fff;font-size:20px;text-align:center;padding-top:80px'>"
    "系统维护中，请稍后再试</body></html>";

void writeFileAtomically(const fs::path& path, const std::string& bytes) {
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, path);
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
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("random token");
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

constexpr const char* kOperatorSimUsage =
    "usage: operator-sim FOLDER [--maintenance URL | --maintenance-page] [--request-log FILE] [--no-advert]\n"
    "                    [--refuse NAME=MESSAGE]... [--slow NAME=MILLISECONDS]... [--day-under-way]\n"
    "\n"
    "Serves every server the client talks to on 127.0.0.1 and writes the client's\n"
    "settings (settings.json) and the CA it must trust (ca.pem) to FOLDER; runs\n"
    "until SIGINT or SIGTERM.\n"
    "\n"
    "  --maintenance URL     the start-up document announces maintenance, page URL\n"
    "  --maintenance-page    the same, with a maintenance page served over TLS here\n"
    "  --request-log FILE    appends one line per request received (path and name)\n"
    "  --no-advert           no welcome advertisement (\"getad\" lists none)\n"
    "  --refuse NAME=MESSAGE the trading servlets refuse request NAME (RETCODE -1)\n"
    "  --slow NAME=MILLISECONDS  every servlet answers request NAME that much later\n"
    "  --day-under-way       the order-book traders start with orders resting and\n"
    "                        withdrawn, declarations resting and a condition order\n"
    "  -h, --help            prints this text\n";

struct OperatorSimArguments {
  fs::path folder;
  std::optional<std::string> maintenanceURL;
  bool ownMaintenancePage = false;
  std::optional<fs::path> requestLogFile;
  bool welcomeAdvert = true;
  bool dayUnderWay = false;
  std::vector<std::pair<std::string, std::string>> refusals;  // request name, message
  std::vector<std::pair<std::string, std::chrono::milliseconds>> slowNames;  // request name, delay
  bool help = false;
};

// The command line, or the reason it is refused. Options may come before or
// after FOLDER; an option it does not know is an error, never a folder.
std::variant<OperatorSimArguments, std::string> parseOperatorSimArguments(int argc, char** argv) {
  OperatorSimArguments arguments;
  bool haveFolder = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto next = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (argument == "-h" || argument == "--help") {
      arguments.help = true;
    } else if (argument == "--maintenance") {
      arguments.maintenanceURL = next();
      if (!arguments.maintenanceURL) return std::string("--maintenance needs a URL");
    } else if (argument == "--maintenance-page") {
      arguments.ownMaintenancePage = true;
    } else if (argument == "--request-log") {
      const auto file = next();
      if (!file) return std::string("--request-log needs a file");
      arguments.requestLogFile = *file;
    } else if (argument == "--no-advert") {
      arguments.welcomeAdvert = false;
    } else if (argument == "--day-under-way") {
      arguments.dayUnderWay = true;
    } else if (argument == "--refuse") {
      const auto refusal = next();
      const std::size_t equals = refusal ? refusal->find('=') : std::string::npos;
      if (equals == std::string::npos || equals == 0) return std::string("--refuse needs NAME=MESSAGE");
      arguments.refusals.emplace_back(refusal->substr(0, equals), refusal->substr(equals + 1));
    } else if (argument == "--slow") {
      const auto slow = next();
      const std::size_t equals = slow ? slow->find('=') : std::string::npos;
      int milliseconds = -1;
      if (equals != std::string::npos && equals > 0) {
        const char* first = slow->data() + equals + 1;
        const char* last = slow->data() + slow->size();
        const auto [end, error] = std::from_chars(first, last, milliseconds);
        if (error != std::errc() || end != last) milliseconds = -1;
      }
      if (milliseconds < 0) return std::string("--slow needs NAME=MILLISECONDS");
      arguments.slowNames.emplace_back(slow->substr(0, equals), std::chrono::milliseconds(milliseconds));
    } else if (!argument.empty() && argument[0] == '-') {
      return "unknown option " + argument;
    } else if (haveFolder) {
      return "more than one folder: " + arguments.folder.string() + " and " + argument;
    } else {
      arguments.folder = argument;
      haveFolder = true;
    }
  }
  if (!arguments.help && !haveFolder) return std::string("no folder given");
  return arguments;
}

// The demo trader of market 1002, where the bank panel shows.
struct BankDemoLine {
  std::string trader;
  std::string password;
  std::string market;
};
BankDemoLine bankDemoLine(const sim::UserMarketDemo& demo) {
  for (const sim::DemoTrader& trader : sim::demoTraders()) {
    if (trader.marketID != "1002") continue;
    for (const auto& market : demo.markets)
      if (market.marketID == trader.marketID) return {trader.traderID, trader.password, market.marketName.value_or("")};
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = parseOperatorSimArguments(argc, argv);
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "operator-sim: %s\n%s", error->c_str(), kOperatorSimUsage);
    return 2;
  }
  const auto& arguments = std::get<OperatorSimArguments>(parsed);
  if (arguments.help) {
    std::fputs(kOperatorSimUsage, stdout);
    return 0;
  }
  const fs::path& folder = arguments.folder;
  std::optional<std::string> maintenanceURL = arguments.maintenanceURL;
  const bool ownMaintenancePage = arguments.ownMaintenancePage;
  const std::optional<fs::path>& requestLogFile = arguments.requestLogFile;

  // SIGINT and SIGTERM are taken by sigwait below; block them before any
  // thread starts so that every thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // The demo pictures are drawn with text, which needs a GUI application;
  // offscreen, since the operator shows no window.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;  // the arguments are ours, not Qt's
  QGuiApplication pictures(qtArgc, argv);

  try {
    fs::create_directories(folder);
    std::unique_ptr<RequestLog> requestLog;
    if (requestLogFile) requestLog = std::make_unique<RequestLog>(*requestLogFile);

    // One demo world: the feed and every trading server read its prices.
    const auto world = std::make_shared<sim::DemoWorld>();
    sim::QuotationServer::Options feedOptions;
    feedOptions.tickInterval = std::chrono::seconds(1);
    sim::QuotationServer quotation(feedOptions, world);
    quotation.start();

    sim::LoopbackServer web;
    web.start();
    std::unique_ptr<RequestFollower> follower;
    if (requestLog) follower = std::make_unique<RequestFollower>(web, *requestLog);
    // Market 1002's bank transfers go over TLS, with a certificate of the demo's CA.
    const sim::TestCertificateAuthority authority;
    sim::LoopbackServer bankWeb;
    bankWeb.startTls(authority.issueServerCertificate());
    std::unique_ptr<RequestFollower> bankFollower;
    if (requestLog) bankFollower = std::make_unique<RequestFollower>(bankWeb, *requestLog);
    const std::string bankPath = "/trade/1002/6";
    const Framework_MemoryDataSettings paths;
    sim::UserMarketDemo demo;
    demo.webBaseURL = web.baseURL();
    demo.tradeBaseURL = web.baseURL();
    demo.tradeServerURL = [bankURL = bankWeb.url(bankPath), base = web.baseURL()](std::string_view marketID,
                                                                                   std::string_view modeID) {
      if (marketID == "1002" && modeID == "6") return bankURL;
      return base + "/trade/" + std::string(marketID) + "/" + std::string(modeID);
    };
    demo.quotationHost = quotation.host();
    demo.quotationSocketPort = quotation.port();
    demo.quotationHttpPort = web.port();
    demo.quotationScheme = "http";
    demo.markets = sim::mainPageDemoMarkets(web.baseURL());
    // The web mall at the "ES" address, on a server of its own (MallServer.h says why).
    sim::MallServer mallServer;
    mallServer.start();
    sim::installMallPages(mallServer);
    demo.addresses["ES"] = mallServer.url(sim::kMallPath);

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
    sim::NewsDemo news = sim::makeNewsDemo(web.baseURL());
    if (arguments.welcomeAdvert) news.advertisements["1"] = sim::demoWelcomeAdvertList();
    sim::addMainPageAdvertisements(news, web.baseURL());
    sim::installNewsServletDefaults(web.servlet("/news/newsServlet"), news);
    sim::installNewsDetailPages(web, news);
    // Logos, trade-mode icons and the advertisement's picture.
    sim::installDemoPictures(web, demo, sim::demoMemberRows());
    sim::installMemberCentreDefaults(web.servlet("/observer/newsServlet"));
    sim::installObserverNewsDemo(web.servlet("/observer/newsServlet"));
    sim::installMemberCentrePages(web, "/observer/detail/", "/memberfiles");
    sim::installInvestmentDefaults(web.servlet("/hq/hqServlet"));
    // The main page: its lists, rankings, advertisements, pages and pictures.
    sim::installMainPageDemo(web, userMarket, central, web.servlet("/hq/hqServlet"), demo.markets);
    // The comment service at the address "getsa" gives it (MIS), with a few
    // comments, two pinned, on every demo commodity.
    sim::CommentServlet comments(web.servlet("/observer/newsServlet"));
    {
      std::vector<std::pair<std::string, std::string>> commented;
      for (const auto& info : quotation.market().markets())
        for (const auto& commodity : quotation.market().commodities(info.marketID))
          commented.emplace_back(commodity.marketID, commodity.commodityID);
      comments.addDemoComments(commented);
      // The first market's second commodity has its comments closed.
      if (commented.size() > 1) comments.close(commented[1].first, commented[1].second);
    }
    // The commodities' F10 pages at the file server's address ("FS" of
    // "getsa"): the first market's third commodity has none and its fourth
    // answers only after the client's time-out.
    {
      std::vector<sim::quotation::DemoCommodity> all;
      for (const auto& info : quotation.market().markets())
        for (const auto& commodity : quotation.market().commodities(info.marketID)) all.push_back(commodity);
      sim::F10PageOptions f10;
      if (all.size() > 2) f10.missing = all[2].marketID + "|" + all[2].commodityID;
      if (all.size() > 3) f10.slow = all[3].marketID + "|" + all[3].commodityID;
      sim::installF10Pages(web, all, f10);
    }
    // The markets' trading servers, with demo traders and real sessions, and
    // the trading modules' funds answers on the same servlets.
    auto trading = std::make_shared<sim::TradingServers>();
    sim::installTradingServers(web, demo, trading);
    // The issue servers keep each trader's funds, holdings and trades.
    sim::IssueTradingDemo issueDemo;
    issueDemo.world = world;
    const auto issue = std::make_shared<sim::IssueTradingServers>(trading, issueDemo);
    sim::installIssueTradingServers(web, demo, issue);
    // The time-bargain servers keep each trader's money, holdings, orders and declarations.
    sim::OrderBookDemo timeBargainDemo;
    timeBargainDemo.world = world;
    timeBargainDemo.dayUnderWay = arguments.dayUnderWay;
    const auto timeBargain = std::make_shared<sim::OrderBookTradingServers>(trading, timeBargainDemo);
    sim::installOrderBookTradingServers(web, demo, timeBargain);
    // The turn-date servers: the same order-book server in trade mode "9".
    sim::OrderBookDemo turnDateDemo;
    turnDateDemo.tradeModeID = "9";
    turnDateDemo.world = world;
    turnDateDemo.dayUnderWay = arguments.dayUnderWay;
    const auto turnDate = std::make_shared<sim::OrderBookTradingServers>(trading, turnDateDemo);
    sim::installOrderBookTradingServers(web, demo, turnDate);
    // The quote servers trade the world's quote commodities each market quotes.
    sim::QuoteTradingDemo quoteDemo;
    quoteDemo.world = world;
    const auto quote = std::make_shared<sim::QuoteTradingServers>(trading, quoteDemo);
    sim::installQuoteTradingServers(web, demo, quote);
    // The bank server keeps each trader's funds password, accounts and transfers.
    const auto bank = std::make_shared<sim::BankServers>(trading);
    trading->install(bankWeb.servlet(bankPath), "1002", "6");
    bank->install(bankWeb.servlet(bankPath), "1002");
    for (const auto& market : demo.markets) {
      for (const std::string& mode : tradeModes(market.tradeModel.value_or(""))) {
        sim::Servlet& servlet = web.servlet("/trade/" + market.marketID.value_or("") + "/" + mode);
        for (const auto& [name, message] : arguments.refusals)
          servlet.reply(name, sim::Envelope(name).retcode(-1).message(message).reply());
      }
    }
    for (const auto& [name, delay] : arguments.slowNames) web.slowDown(name, delay);

    // K-line history files of the demo commodities, beside the servlets on
    // the quotation server's HTTP port.
    sim::HistoryFiles history(web);
    sim::quotation::installDemoHistory(history, quotation.market());

    const std::string centralURL = web.url(paths.centralPath);
    const std::string userMarketURL = web.url(paths.userMarketPath);

    const sim::TlsServerIdentity identity = authority.issueServerCertificate();
    httplib::SSLServer startup(identity.cert.get(), identity.key.get());
    if (!startup.is_valid()) throw std::runtime_error("TLS server could not be set up");
    // Headers and body are separate writes: without TCP_NODELAY the body waits
    // for the client's delayed ACK, some 40 ms a document.
    startup.set_tcp_nodelay(true);
    if (requestLog) {
      startup.set_logger([log = requestLog.get()](const httplib::Request& request, const httplib::Response&) {
        log->line(request.method + " " + request.path);
      });
    }
    const int startupPort = startup.bind_to_any_port("127.0.0.1");
    if (startupPort <= 0) throw std::runtime_error("TLS server cannot listen");
    // A member's online opening page, over TLS with a certificate of the demo's CA.
    startup.Get(sim::kMemberOpeningPagePath, [](const httplib::Request&, httplib::Response& response) {
      response.set_content(sim::memberOpeningPageHtml(), "text/html; charset=utf-8");
    });
    sim::installMemberCentreDemo(central, "https://127.0.0.1:" + std::to_string(startupPort));
    // Market 1002's bill management as a web page, over TLS like the member's page.
    startup.Get(kDeliveryPagePath, [issue](const httplib::Request& request, httplib::Response& response) {
      response.set_content(issue->deliveries().deliveryPage("1002", request.get_param_value("userID"),
                                                            request.get_param_value("sessionID")),
                           "text/html; charset=utf-8");
    });
    issue->deliveries().setPageAddress("1002", "https://127.0.0.1:" + std::to_string(startupPort) + kDeliveryPagePath);
    if (ownMaintenancePage) {
      maintenanceURL = "https://127.0.0.1:" + std::to_string(startupPort) + kMaintenancePath;
      startup.Get(kMaintenancePath, [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kMaintenancePage, "text/html; charset=utf-8");
      });
    }
    json first = {{"status", maintenanceURL ? "1" : "0"},
                  {"torvexURLHTTPS", centralURL},
                  {"URLHTTPS", maintenanceURL.value_or("")}};
    serveDocument(startup, kFirstPath, first);
    serveDocument(startup, kSecondPath, {{"orvaneURLHTTPS", userMarketURL}, {"status", "0"}});
    std::thread startupThread([&startup] { startup.listen_after_bind(); });

    const fs::path caFile = fs::absolute(folder / "ca.pem");
    writeFileAtomically(caFile, authority.pem());
    const json settings = {
        {"startup",
         {{"scheme", "https"}, {"host", "127.0.0.1"}, {"port", startupPort}, {"firstPath", kFirstPath},
          {"secondPath", kSecondPath}, {"timeoutMilliseconds", 5000}}},
        {"central", {{"scheme", "http"}, {"host", "127.0.0.1"}, {"port", web.port()}, {"path", paths.centralPath}}},
        {"userMarket",
         {{"scheme", "http"}, {"host", "127.0.0.1"}, {"port", web.port()}, {"path", paths.userMarketPath}}},
        {"caFile", caFile.string()},
        {"probeURL", web.probeURL()},
        {"mainPage", {{"activityURL", web.url(sim::kMainPageActivityPath)}}},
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
    // The next issue order or cancel is applied and its reply lost.
    control.Post("/" + token + "/issue/dropOrderReply", [issue](const httplib::Request&, httplib::Response& response) {
      issue->dropNextOrderReply();
      response.set_content("ok\n", "text/plain");
    });
    // The quote servers' quotes held still, and moving again.
    for (const bool held : {true, false})
      control.Post("/" + token + (held ? "/quote/holdQuotes" : "/quote/moveQuotes"),
                   [quote, held](const httplib::Request&, httplib::Response& response) {
                     quote->holdQuotes(held);
                     response.set_content("ok\n", "text/plain");
                   });
    // 25 trades more for the demo trader of market 1001 (sells of 0202), so
    // that his trade list has older and newer pages.
    control.Post("/" + token + "/quote/addTrades", [quote](const httplib::Request&, httplib::Response& response) {
      for (int n = 0; n < 25; ++n) quote->addTrade("1001", "100100001", "0202", 1, false);
      response.set_content("ok\n", "text/plain");
    });
    // The demo world's prices held still (fills still deal) and moving again,
    // and a commodity's latest price, high and low: {"last": ..., "high": ..., "low": ...}.
    for (const bool held : {true, false})
      control.Post("/" + token + (held ? "/world/hold" : "/world/move"),
                   [world, held](const httplib::Request&, httplib::Response& response) {
                     world->hold(held);
                     response.set_content("ok\n", "text/plain");
                   });
    control.Post("/" + token + R"(/world/price/(\w+))", [world](const httplib::Request& request,
                                                                  httplib::Response& response) {
      const auto book = world->book(request.matches[1].str());
      if (!book) {
        response.status = 404;
        return;
      }
      response.set_content(json{{"last", book->last}, {"high", book->high}, {"low", book->low}}.dump() + "\n",
                           "application/json");
    });
    // The time-bargain server's next order, cancellation or declaration likewise.
    control.Post("/" + token + "/timebargain/dropOrderReply",
                 [timeBargain](const httplib::Request&, httplib::Response& response) {
                   timeBargain->dropNextChange();
                   response.set_content("ok\n", "text/plain");
                 });
    // The bank server's next transfer or password change likewise.
    control.Post("/" + token + "/bank/drop-next-change", [bank](const httplib::Request&, httplib::Response& response) {
      bank->dropNextChange();
      response.set_content("ok\n", "text/plain");
    });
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
    // How to use the demo: its user, and a trader of the trade tab.
    std::printf("operator-sim: demo user %s, password %s\n", demo.userID.c_str(), demo.password.c_str());
    const sim::DemoTrader trader = sim::demoTraders().front();
    for (const auto& market : demo.markets) {
      if (market.marketID != trader.marketID) continue;
      std::printf("operator-sim: demo trader %s, password %s, at market %s (%s)\n", trader.traderID.c_str(),
                  trader.password.c_str(), market.marketName.value_or("").c_str(), trader.marketID.c_str());
    }
    const BankDemoLine bankLine = bankDemoLine(demo);
    if (!bankLine.trader.empty())
      std::printf("operator-sim: demo bank transfers: trader %s, password %s, at market 1002 (%s): "
                  "its funds password starts as %s\n",
                  bankLine.trader.c_str(), bankLine.password.c_str(), bankLine.market.c_str(),
                  sim::BankDemo().initialFundsPassword.c_str());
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
    if (bankFollower) bankFollower->stop();
    web.stop();
    bankWeb.stop();
    quotation.stop();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "operator-sim: %s\n", error.what());
    return 1;
  }
  return 0;
}
