// The launch's start-up address documents, the settings file and the device
// token, against a loopback server.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Controller/Intro/Framework_ServerUpdateVC.h"
#include "QV_FrameWork/SupportingFiles/Framework_AppDelegate.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Controller/MainTab/Framework_MainTabBarVC.h"
#include "SimServer.h"
#include "StoreFixture.h"
#include "media/DemoPictures.h"
#include "tls/TestCertificates.h"
#include "util/Views/NetWorkFile.h"
#include "platform/ui/NavigationController.h"
#include "support/Pump.h"
#include "platform/text/Gb18030.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

using nlohmann::json;

// Both paths have to equal the defaults in Framework_StartupSettings: pointStartupAt() sets
// scheme, host, port and timeout and leaves the paths as they are.
constexpr const char* kFirst = "/qrvd_filestore/update/index.html";
constexpr const char* kSecond = "/filestore/update/index.html";

// A document as the service sends it: JSON in GB18030.
sim::Reply document(const json& value) {
  // The text goes from JSON to UTF-8 to GB18030, so what a test compares afterwards has been
  // through the real decoding. The conversion result is dereferenced unchecked, which requires
  // text that can be converted.
  sim::Reply reply;
  reply.body = *platform::text::utf8ToGb18030(value.dump());
  reply.contentType = "text/html; charset=GB18030";
  return reply;
}

// Sends the bytes as given, with no conversion and no charset label, which lets a case serve
// broken JSON, broken GB18030 or an error status.
sim::Reply raw(std::string body, int status = 200) {
  sim::Reply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

// A loopback port that accepts connections (the kernel completes them) and
// never answers.
class SilentPort {
 public:
  // The port in the zeroed address is 0, so bind() picks a free one and getsockname() reads it
  // back. Without an accept() call the client still connects and then waits for a reply, so it is
  // the reading that times out and not the connecting.
  SilentPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("silent port");
    port_ = ntohs(address.sin_port);
  }
  ~SilentPort() { ::close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The settings these tests touch are process-wide statics, so each test starts from reset store
// settings and start-up settings aimed at its own server, and puts the defaults back at the end.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start();
    Framework_MemoryDataSettings::reset();
    // Comes after start(), so that the port handed on is the one the server listens on.
    pointStartupAt(server.port());
  }
  void TearDown() override {
    server.stop();
    // All three groups are reset, including HttpTradeSettings, which SetUp does not touch, so that
    // nothing a launch changed reaches the next test in this process.
    Framework_StartupSettings::reset();
    Framework_MemoryDataSettings::reset();
    HttpTradeSettings::reset();
  }

  // Builds on default settings and replaces the current ones as a whole, so a second call in a
  // test, as in the time-out test, drops the first call's port and timeout.
  static void pointStartupAt(int port, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) {
    Framework_StartupSettings settings;
    settings.scheme = "http";
    settings.host = "127.0.0.1";
    settings.port = port;
    settings.timeout = timeout;
    Framework_StartupSettings::set(settings);
  }

  // Counts exact matches of the path among the requests recorded since the server started. The
  // number adds up over several launches within one test.
  std::size_t requestsOf(const std::string& path) const {
    std::size_t count = 0;
    for (const auto& request : server.requests()) count += request.path == path ? 1 : 0;
    return count;
  }

  // Gives the client's port of the first request for the path, or -1 if there was none. Two paths
  // with the same port were asked over one TCP connection.
  int remotePortOf(const std::string& path) const {
    for (const auto& request : server.requests())
      if (request.path == path) return request.remotePort;
    return -1;
  }

  sim::LoopbackServer server;
};

// The addresses contain Chinese characters, so they match only if the body was decoded from
// GB18030. The second document lists its keys in another order, which must make no difference.
TEST_F(StartupTest, DocumentsFillTheStartAddressesDecodedFromGb18030) {
  server.onGet(kFirst, [](const sim::RecordedRequest&) {
    return document({{"status", "0"}, {"torvexURLHTTPS", "https://central.example/中心/servlet"}, {"URLHTTPS", ""}});
  });
  server.onGet(kSecond, [](const sim::RecordedRequest&) {
    return document({{"orvaneURLHTTPS", "https://orvane.example/用户"}, {"status", "0"}});
  });
  Framework_AppDelegate delegate;
  EXPECT_TRUE(delegate.didFinishLaunchingWithOptions());

  const auto settings = Framework_MemoryDataSettings::current();
  EXPECT_EQ(settings.centralStartURL, std::optional<std::string>("https://central.example/中心/servlet"));
  EXPECT_EQ(settings.userMarketStartURL, std::optional<std::string>("https://orvane.example/用户"));
  // An address from the start-up document takes the place of the default built from host, port and
  // path.
  EXPECT_EQ(settings.effectiveCentralURL(), "https://central.example/中心/servlet");
  EXPECT_FALSE(delegate.maintenanceAnnounced());
  // These two are ASSERTs because remotePortOf() answers -1 for a path nobody asked for. With both
  // requests missing, -1 would equal -1 and the comparison below would pass.
  ASSERT_EQ(requestsOf(kFirst), 1u);
  ASSERT_EQ(requestsOf(kSecond), 1u);
  EXPECT_EQ(remotePortOf(kFirst), remotePortOf(kSecond)) << "the second document came on the first one's connection";
  // Nothing replaced the (empty) first root.
  EXPECT_EQ(delegate.window().rootViewController(), nullptr);
}

// The application's bars are in place once its delegate is made, before the
// launch finishes: the welcome screen builds the next screen while the
// start-up documents are still being fetched.
TEST_F(StartupTest, ScreensMadeBeforeTheLaunchFinishesGetTheApplicationsBars) {
  const auto saved = platform::ui::NavigationBar::appearance();
  // The appearance is shared by the whole process. Blanking it first means that the colour checked
  // below can come only from the delegate made in this test, not from an earlier one.
  platform::ui::NavigationBar::setAppearance({});
  {
    Framework_AppDelegate delegate;
    const auto navigation =
        std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    // The controller was made after the delegate but without didFinishLaunchingWithOptions(), so
    // the delegate's constructor alone must have set the appearance.
    EXPECT_EQ(navigation->navigationBar()->barTintColor(), QColor(231, 47, 46));
    EXPECT_FALSE(platform::ui::NavigationBar::appearance().showsBackTitle);
  }
  // Restored after the inner block, when the delegate is already gone, so later tests find the
  // appearance they would have had.
  platform::ui::NavigationBar::setAppearance(saved);
}

// Covers the life of a fetch started ahead: the launch uses its result instead of asking again, a
// later fetch goes back to the server, and changed settings make the waiting result unusable.
TEST_F(StartupTest, AFetchStartedAheadIsTakenOnceAndOnlyForTheSettingsItUsed) {
  server.onGet(kFirst, [](const sim::RecordedRequest&) { return document({{"torvexURLHTTPS", "https://ahead/"}}); });
  server.onGet(kSecond, [](const sim::RecordedRequest&) { return document({{"orvaneURLHTTPS", "https://o/"}}); });
  server.onGet("/moved/first.html", [](const sim::RecordedRequest&) {
    return document({{"torvexURLHTTPS", "https://moved/"}});
  });
  Framework_AppDelegate delegate;

  Framework_AppDelegate::prefetchStartupAddresses();
  EXPECT_TRUE(delegate.didFinishLaunchingWithOptions());
  EXPECT_EQ(Framework_MemoryDataSettings::current().centralStartURL, std::optional<std::string>("https://ahead/"));
  EXPECT_EQ(Framework_MemoryDataSettings::current().userMarketStartURL, std::optional<std::string>("https://o/"));
  // One request for each document, although both the prefetch and the launch wanted them: the
  // launch took over the fetch already made.
  EXPECT_EQ(requestsOf(kFirst), 1u);
  EXPECT_EQ(requestsOf(kSecond), 1u);
  delegate.fetchStartupAddresses();  // the fetch ahead is used up: this one asks again
  EXPECT_EQ(requestsOf(kFirst), 2u);

  // Settings changed after the fetch ahead began: the launch asks where they now point.
  Framework_AppDelegate::prefetchStartupAddresses();
  // Copies the current settings and changes just the first path, so host and port stay the same.
  // The difference in path alone must be enough to reject the fetch ahead.
  Framework_StartupSettings moved = Framework_StartupSettings::current();
  moved.firstPath = "/moved/first.html";
  Framework_StartupSettings::set(moved);
  delegate.fetchStartupAddresses();
  EXPECT_EQ(Framework_MemoryDataSettings::current().centralStartURL, std::optional<std::string>("https://moved/"));
  EXPECT_EQ(requestsOf("/moved/first.html"), 1u);
}

// The text status "1" turns the launch into maintenance. The first document also carries a central
// address, and the end of the test checks that it is not taken over.
TEST_F(StartupTest, MaintenanceShowsItsScreenAndSkipsTheSecondDocument) {
  // The page lies on the loopback server, so the screen's web view loads nothing from outside.
  const std::string page = server.url("/maintenance.html?n=维护");
  server.onGet("/maintenance.html", [](const sim::RecordedRequest&) { return raw("<html>维护</html>"); });
  // The page address is captured by value because the server is stopped in TearDown, after this
  // function's locals are gone.
  server.onGet(kFirst, [page](const sim::RecordedRequest&) {
    return document({{"status", "1"}, {"torvexURLHTTPS", "https://central.example/x"}, {"URLHTTPS", page}});
  });
  server.onGet(kSecond, [](const sim::RecordedRequest&) { return document({{"orvaneURLHTTPS", "https://o/"}}); });

  {  // The registered maintenance screen gets the page's address.
    Framework_AppDelegate delegate;
    // A root is set beforehand, so the check below shows that the maintenance screen replaces an
    // existing root and does not merely fill an empty window.
    delegate.window().setRootViewController(std::make_shared<platform::ui::ViewController>());
    std::optional<std::string> shownURL;
    auto screen = std::make_shared<platform::ui::ViewController>();
    // Capturing locals by reference is enough here, since the factory runs within
    // didFinishLaunchingWithOptions(): shownURL is checked right after it, with no event loop in
    // between.
    delegate.setMaintenanceScreenFactory([&](const std::optional<std::string>& url) {
      shownURL = url;
      return screen;
    });
    delegate.didFinishLaunchingWithOptions();
    EXPECT_TRUE(delegate.maintenanceAnnounced());
    EXPECT_EQ(shownURL, std::optional<std::string>(page));
    EXPECT_EQ(delegate.window().rootViewController(), screen);
    EXPECT_TRUE(delegate.window().isVisible());
  }
  {  // By default, the maintenance screen.
    Framework_AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    // The cast gives null both for a missing root and for a screen of another type, so the ASSERT
    // below covers both before root is used.
    auto root = std::dynamic_pointer_cast<Framework_ServerUpdateVC>(delegate.window().rootViewController());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->URL(), std::optional<std::string>(page));
  }
  // The count covers the launches of both blocks above; neither may go on to the second document.
  EXPECT_EQ(requestsOf(kSecond), 0u);
  const auto settings = Framework_MemoryDataSettings::current();
  EXPECT_EQ(settings.centralStartURL, std::nullopt);
  EXPECT_EQ(settings.userMarketStartURL, std::nullopt);
}

TEST_F(StartupTest, DocumentsThatTimeOutLeaveTheDefaults) {
  SilentPort silent;
  // Replaces the server address from SetUp. Two documents at 300 ms each take about 600 ms, so the
  // lower bound of 550 ms fails if just one of them was waited for, which would take about 300 ms.
  pointStartupAt(silent.port(), std::chrono::milliseconds(300));
  Framework_AppDelegate delegate;
  const auto started = std::chrono::steady_clock::now();
  delegate.didFinishLaunchingWithOptions();
  const auto elapsed = std::chrono::steady_clock::now() - started;

  // Two time-outs, each honoured: well under the 5 s default.
  EXPECT_GE(elapsed, std::chrono::milliseconds(550));
  // The bound lies below a single default wait of 5 s, so it also fails if the 300 ms setting is
  // ignored.
  EXPECT_LT(elapsed, std::chrono::milliseconds(3000));
  EXPECT_FALSE(delegate.maintenanceAnnounced());
  EXPECT_EQ(delegate.window().rootViewController(), nullptr);
  const auto settings = Framework_MemoryDataSettings::current();
  EXPECT_EQ(settings.centralStartURL, std::nullopt);
  EXPECT_EQ(settings.userMarketStartURL, std::nullopt);
  // With no start address the effective address falls back to the default, compared here with that
  // of a freshly constructed settings object.
  EXPECT_EQ(settings.effectiveCentralURL(), Framework_MemoryDataSettings{}.defaultCentralURL());
  EXPECT_EQ(settings.effectiveUserMarketURL(), Framework_MemoryDataSettings{}.defaultUserMarketURL());
}

// What each document yields when it is not a well-formed answer.
TEST_F(StartupTest, DocumentsThatAreNotJsonObjectsYieldNothing) {
  // One row holds the two replies and the addresses expected from them. std::nullopt means that
  // the field must stay unset, which is not the same as empty text.
  struct Case {
    const char* name;
    sim::Reply first;
    sim::Reply second;
    std::optional<std::string> central;
    std::optional<std::string> userMarket;
  };
  // nlohmann reads a list of pairs that each begin with text as an object, so this is
  // {"orvaneURLHTTPS": ...} and not a nested list.
  const json goodSecond = {{"orvaneURLHTTPS", "https://o.example/"}};
  // The two documents are judged separately: a useless first one does not stop the second, and a
  // bad second one does not undo the first. The HTTP 500 row has a well-formed body, so the status
  // alone must rule it out. In the GB18030 row, 0x81 opens a multi-byte character and 0x20 cannot
  // continue it.
  const std::vector<Case> cases = {
      {"status not 1 and no central address", document({{"status", "0"}}), document(goodSecond), std::nullopt,
       "https://o.example/"},
      {"first is not JSON", raw("<html>down</html>"), document(goodSecond), std::nullopt, "https://o.example/"},
      {"first is a JSON list", raw("[\"status\", \"1\"]"), document(goodSecond), std::nullopt, "https://o.example/"},
      {"first answers HTTP 500", raw("{\"torvexURLHTTPS\":\"https://c/\"}", 500), document(goodSecond),
       std::nullopt, "https://o.example/"},
      {"status 1 as a number is no maintenance", raw("{\"status\":1,\"torvexURLHTTPS\":\"https://c/\"}"),
       document(goodSecond), "https://c/", "https://o.example/"},
      {"second is not GB18030", document({{"torvexURLHTTPS", "https://c/"}}), raw("{\"orvaneURLHTTPS\":\"\x81\x20\"}"),
       "https://c/", std::nullopt},
      {"second has a non-text address", document({{"torvexURLHTTPS", "https://c/"}}),
       raw("{\"orvaneURLHTTPS\":42}"), "https://c/", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reset an address from an earlier row could remain. The fifth row sets a
    // user-market address, for example, and the sixth expects none.
    Framework_MemoryDataSettings::reset();
    // The handler holds its own copy of the reply and does not depend on the loop variable.
    // Registering the path again replaces the previous row's answer.
    server.onGet(kFirst, [reply = c.first](const sim::RecordedRequest&) { return reply; });
    server.onGet(kSecond, [reply = c.second](const sim::RecordedRequest&) { return reply; });
    Framework_AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    EXPECT_FALSE(delegate.maintenanceAnnounced());
    const auto settings = Framework_MemoryDataSettings::current();
    EXPECT_EQ(settings.centralStartURL, c.central);
    EXPECT_EQ(settings.userMarketStartURL, c.userMarket);
  }
}

// These tests need no start-up server: they write a file, apply it and read the process-wide
// settings back. TearDown therefore resets the three groups that a file can change.
class SettingsFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Framework_StartupSettings::reset();
    Framework_MemoryDataSettings::reset();
    HttpTradeSettings::reset();
    // remove() returns false for a file that does not exist and does not throw, so a test that
    // wrote nothing passes through here as well.
    std::filesystem::remove(path);
  }
  // The temporary stream is closed at the end of the statement, so the text is complete on disk
  // when the caller applies the file. A second call overwrites the first text.
  void write(const std::string& text) { std::ofstream(path) << text; }
  // The CA test uses the same file for PEM text, so TearDown cleans up after it too.
  std::string path = (std::filesystem::temp_directory_path() / "velk-startup-settings.json").string();
};

TEST_F(SettingsFileTest, AppliesEveryPartOrNothing) {
  write(R"({"startup": {"scheme": "http", "host": "127.0.0.1", "port": 4431, "timeoutMilliseconds": 250},
            "central": {"host": "c.example", "port": 81},
            "userMarket": {"scheme": "http", "path": "/um"},
            "caFile": "/tmp/ca.pem", "probeURL": "http://127.0.0.1:9/probe"})");
  // std::nullopt means success here; a value means that the file was refused.
  ASSERT_EQ(Framework_AppSettingsFile::apply(path), std::nullopt);
  const auto startup = Framework_StartupSettings::current();
  EXPECT_EQ(startup.firstURL(), "http://127.0.0.1:4431/qrvd_filestore/update/index.html");
  EXPECT_EQ(startup.secondURL(), "http://127.0.0.1:4431/filestore/update/index.html");
  EXPECT_EQ(startup.timeout, std::chrono::milliseconds(250));
  const auto store = Framework_MemoryDataSettings::current();
  // The file gave host and port only, so scheme and path keep their defaults. The user-market part
  // is the reverse: scheme and path from the file, host and port 30203 from the defaults.
  EXPECT_EQ(store.defaultCentralURL(), "https://c.example:81/torvex/communicateServlet");
  EXPECT_EQ(store.defaultUserMarketURL(), "http://orvane.sarvolen.com:30203/um");
  EXPECT_EQ(HttpTradeSettings::current().caFile, "/tmp/ca.pem");
  EXPECT_EQ(HttpTradeSettings::current().probeURL, "http://127.0.0.1:9/probe");

  // One wrong value: the whole file is refused and nothing changes.
  Framework_StartupSettings::reset();
  Framework_MemoryDataSettings::reset();
  // The port is text where a number is expected. The valid central host stands before it in the
  // file, so the checks below fail if parts are applied before the whole file has been examined.
  write(R"({"central": {"host": "other.example"}, "startup": {"port": "443"}})");
  EXPECT_NE(Framework_AppSettingsFile::apply(path), std::nullopt);
  EXPECT_EQ(Framework_MemoryDataSettings::current().centralHost, Framework_MemoryDataSettings{}.centralHost);
  EXPECT_EQ(Framework_StartupSettings::current().port, 30301);
  write("not json");
  EXPECT_NE(Framework_AppSettingsFile::apply(path), std::nullopt);
  EXPECT_NE(Framework_AppSettingsFile::apply(path + ".missing"), std::nullopt);
}

TEST_F(SettingsFileTest, PathComesFromTheFlagBeforeTheEnvironment) {
  ::setenv("VELK_SETTINGS", "/env/settings.json", 1);
  // The environment variable is set at this point, so both spellings of the flag have to win over
  // it.
  EXPECT_EQ(Framework_AppSettingsFile::pathFromArguments({"app", "--settings", "/a.json"}), "/a.json");
  EXPECT_EQ(Framework_AppSettingsFile::pathFromArguments({"app", "--settings=/b.json"}), "/b.json");
  EXPECT_EQ(Framework_AppSettingsFile::pathFromArguments({"app"}), "/env/settings.json");
  ::unsetenv("VELK_SETTINGS");
  // A flag without a value gives an empty path; the variable has been removed by now.
  EXPECT_EQ(Framework_AppSettingsFile::pathFromArguments({"app", "--settings"}), "");
}

// Pictures trust the settings' CA file as the XML channels do: a picture of a
// loopback TLS server whose certificate that CA signed is shown; with the CA
// of another authority it is refused, and the refusal is logged once.
TEST_F(SettingsFileTest, PicturesOverTlsTrustTheConfiguredCA) {
  // Both authorities live through the whole test, and only the first signs the server's
  // certificate. The second case trusts the other one, so its handshake must fail.
  const sim::TestCertificateAuthority authority;
  const sim::TestCertificateAuthority stranger("another CA");
  sim::LoopbackServer pictures;
  // Each case has its own picture address, so a picture already fetched for one cannot answer for
  // the other. Inside this loop, path hides the fixture's member of that name.
  for (const char* path : {"/logo/own.png", "/logo/stranger.png"})
    pictures.onGet(path, [](const sim::RecordedRequest&) {
      sim::Reply reply;
      reply.contentType = "image/png";
      reply.body = sim::demoLogoPng("图", Qt::darkGreen, 24);
      return reply;
    });
  pictures.startTls(authority.issueServerCertificate());
  // Flushes the logger before reading its file, then keeps the lines with the download-failure
  // text. Earlier lines may already be in the file, so callers compare counts before and after.
  const auto logLines = [] {
    VelkLog::flush();
    std::ifstream file(VelkLog::fileLogger().filePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
      if (line.find("###文件下载失败") != std::string::npos) lines.push_back(line);
    return lines;
  };
  struct Case {
    const char* name;
    const sim::TestCertificateAuthority& trusted;
    bool shown;
  };
  for (const Case& c : {Case{"own", authority, true}, Case{"stranger", stranger, false}}) {
    SCOPED_TRACE(c.name);
    // The stream closes at the end of the statement, so the certificate is fully written before
    // trustConfiguredCA() runs.
    std::ofstream(path) << c.trusted.pem();
    HttpTradeSettings settings = HttpTradeSettings::current();
    settings.caFile = path;
    HttpTradeSettings::set(settings);
    // Has to follow set(), and is repeated in each pass because the trusted certificate changes.
    Framework_AppDelegate::trustConfiguredCA();
    const std::size_t before = logLines().size();
    // The case name is also the picture's file name, "own" giving /logo/own.png, so a new case
    // needs its path registered above.
    const auto picture = NetWorkFile::getImageWithUrl(pictures.url(std::string("/logo/") + c.name + ".png"), "TLSImages");
    EXPECT_EQ(!picture.isNull(), c.shown);
    const auto failures = logLines();
    if (c.shown) {
      EXPECT_EQ(picture.qimage().size(), QSize(24, 24));
      EXPECT_EQ(failures.size(), before);
    } else {
      // An ASSERT, since failures.back() below needs at least one line.
      ASSERT_EQ(failures.size(), before + 1) << "logged once";
      EXPECT_NE(failures.back().find("certificate"), std::string::npos) << failures.back();
    }
  }
  pictures.stop();
  // The fixture's TearDown does not cover the picture loader's own settings, so they are put back
  // here.
  NetWorkFile::setSettings({});
}

// A notification that opened the application waits for a logon and the tab
// root, then opens its page with the notification's address.
class RemoteNotificationTest : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // At 10 ms the 100 ms waits below leave room for several polls, so a page opened too early
    // would show up. TearDown returns to 500 ms.
    Framework_AppDelegate::setRemoteNotificationPollInterval(std::chrono::milliseconds(10));
    // A plain view controller stands in for the notification page, so the test needs no real
    // screen behind the storyboard name.
    platform::ui::Storyboard::registerScreen("Framework_MainPageStoryboard", "Framework_MainPageRemoteNotificationVC",
                                             [] { return std::make_shared<platform::ui::ViewController>(); });
  }
  void TearDown() override {
    platform::ui::Storyboard::unregister("Framework_MainPageStoryboard");
    Framework_AppDelegate::setRemoteNotificationPollInterval(std::chrono::milliseconds(500));
    StoreFixture::TearDown();
  }
};

TEST_F(RemoteNotificationTest, IsHeldUntilLogonAndTabRootThenOpensItsPage) {
  Framework_AppDelegate delegate;
  auto welcome = std::make_shared<platform::ui::ViewController>();
  delegate.window().setRootViewController(welcome);
  // The notification arrives while both conditions are unmet; the test then meets them one at a
  // time.
  delegate.showRemoteNotificationWithDict({{"url", "https://news.example/1"}, {"type", "news"}});

  // No store at all: nobody is logged on, and the wait does not make one.
  testsupport::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(Framework_MemoryData::currentInstance(), nullptr);
  EXPECT_EQ(welcome->presentedViewController(), nullptr);

  // Logged on, but the welcome screen is still the root.
  auto store = Framework_MemoryData::GetInstance();
  // Now the logon condition holds and the root is still the plain welcome screen, so the logon
  // alone must not open the page.
  logOn(*store);
  testsupport::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(welcome->presentedViewController(), nullptr);

  auto tabs = std::make_shared<Framework_MainTabBarVC>();
  delegate.window().setRootViewController(tabs);
  // Waits for the condition instead of a fixed time, as the page appears at a later poll once the
  // event loop runs.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return tabs->presentedViewController() != nullptr; }));
  auto* page = tabs->presentedViewController();
  EXPECT_EQ(page->property("urlStrFromRemote").toString().toStdString(), "https://news.example/1");
  EXPECT_TRUE(page->property("presented").toBool());
}

TEST(DeviceTokenTest, BytesBecomeLowerCaseHexWithoutSeparators) {
  // The length is given because the text begins with a zero byte, at which a plain C string would
  // end. The first byte must keep both digits, "00".
  EXPECT_EQ(Framework_AppDelegate::hexToken(std::string("\x00\xab", 2)), "00ab");
  EXPECT_EQ(Framework_AppDelegate::hexToken(""), "");
}

}  // namespace
