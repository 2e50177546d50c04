#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/WebView.h"
#include "support/Pump.h"

using namespace platform::ui;
using namespace std::chrono_literals;

namespace {

class WebRecorder : public WebViewDelegate {
 public:
  std::vector<NavigationRequest> asked;
  int finished = 0;
  std::vector<WebError> failures;
  bool shouldStartLoad(WebView&, const NavigationRequest& r) override {
    asked.push_back(r);
    return r.url.host() != QStringLiteral("pay.example.invalid");  // handled by the app, not loaded
  }
  void webViewDidFinishLoad(WebView&) override { ++finished; }
  void didFailLoad(WebView&, const WebError& e) override { failures.push_back(e); }
};

bool webEngineMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libQt6WebEngineCore") != std::string::npos) return true;
  return false;
}

// One small scenario: load a text, run script, see the filter, time out.
// WebEngine is mapped only once the first web view is made.
TEST(WebViewTest, LoadsTextRunsScriptFiltersNavigationAndTimesOut) {
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  if (!WebView::engineLoaded()) {
    EXPECT_FALSE(webEngineMapped()) << "WebEngine was mapped before any web view";
  }
  WebView web;
  ASSERT_TRUE(web.hasEngine()) << "the web engine module did not load";
  EXPECT_TRUE(webEngineMapped());
  web.resize(375, 500);
  WebRecorder rec;
  web.setDelegate(&rec);
  web.loadHtml(QStringLiteral("<html><body><a id='share' href='https://pay.example.invalid/share?id=7'>分享</a>"
                              "<script>var total = 40 + 2;</script></body></html>"),
               QUrl(QStringLiteral("https://mall.example.invalid/")));
  if (!testsupport::pumpUntil([&] { return rec.finished > 0 || !rec.failures.empty(); }, 30s)) {
    GTEST_SKIP() << "Qt WebEngine did not load a page in this environment within 30 s";
  }
  ASSERT_EQ(rec.finished, 1);
  ASSERT_FALSE(rec.asked.empty());
  EXPECT_TRUE(rec.asked.front().isMainFrame);
  EXPECT_DOUBLE_EQ(web.progress(), 1.0);

  QVariant total;
  web.evaluateJavaScript(QStringLiteral("total"), [&](const QVariant& v) { total = v; });
  ASSERT_TRUE(testsupport::pumpUntil([&] { return total.isValid(); }, 10s));
  EXPECT_EQ(total.toInt(), 42);

  // A link click reaches the filter with its address; refused, nothing loads.
  const std::size_t before = rec.asked.size();
  web.evaluateJavaScript(QStringLiteral("document.getElementById('share').click()"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return rec.asked.size() > before; }, 10s));
  const NavigationRequest& click = rec.asked.back();
  EXPECT_EQ(click.url, QUrl(QStringLiteral("https://pay.example.invalid/share?id=7")));
  EXPECT_EQ(click.type, NavigationRequest::Type::LinkClicked);
  EXPECT_TRUE(click.isMainFrame);
  testsupport::pumpFor(200ms);
  EXPECT_EQ(rec.finished, 1);
  EXPECT_TRUE(rec.failures.empty()) << "a refused navigation is not a failed load";

  // A server that never answers: the load fails with the time-out code.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  std::vector<QTcpSocket*> held;
  QObject::connect(&silent, &QTcpServer::newConnection, [&] { held.push_back(silent.nextPendingConnection()); });
  web.loadUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/slow").arg(silent.serverPort())), 300ms);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !rec.failures.empty(); }, 10s));
  EXPECT_EQ(rec.failures.front().code, WebError::kTimedOut);
  EXPECT_FALSE(web.isLoading());
}

// The engine of a view made to wait is made at the view's first paint: a
// hidden view loads nothing, and the load asked for meanwhile runs once it
// shows.
TEST(WebViewTest, AViewMadeToWaitGetsItsEngineWhenFirstShown) {
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  WebView web(nullptr, WebView::EngineStart::WhenShown);
  web.resize(375, 300);
  web.setScriptsEnabled(false);
  WebRecorder rec;
  web.setDelegate(&rec);
  web.loadHtml(QStringLiteral("<html><body>F10</body></html>"), QUrl(QStringLiteral("https://f10.example.invalid/")));
  testsupport::pumpFor(100ms);
  EXPECT_FALSE(web.hasEngine()) << "made before the view showed";
  EXPECT_TRUE(rec.asked.empty());
  web.show();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return web.hasEngine(); }, 5s));
  if (!testsupport::pumpUntil([&] { return rec.finished > 0 || !rec.failures.empty(); }, 30s))
    GTEST_SKIP() << "Qt WebEngine did not load a page in this environment within 30 s";
  EXPECT_EQ(rec.finished, 1);
  EXPECT_FALSE(web.scriptsEnabled());
}

TEST(WebViewSandbox, TurnedOffOnlyWhereChromiumCouldNotStartIt) {
  struct Case {
    WebView::SandboxFacts facts;
    bool turnedOff;
  };
  const Case cases[] = {
      {{.root = false, .userNamespaces = true}, false},
      {{.root = true, .userNamespaces = true}, true},
      {{.root = false, .userNamespaces = false}, true},
      {{.root = true, .userNamespaces = true, .disableSandbox = "1"}, false},
      {{.root = true, .userNamespaces = true, .disableSandbox = ""}, true},
      {{.root = true, .userNamespaces = true, .chromiumFlags = "--disable-gpu --no-sandbox"}, false},
      {{.root = true, .userNamespaces = true, .chromiumFlags = "--disable-gpu"}, true},
  };
  for (const Case& c : cases) {
    const std::string reason = WebView::sandboxUnavailable(c.facts);
    EXPECT_EQ(!reason.empty(), c.turnedOff) << c.facts.root << c.facts.userNamespaces << reason;
  }
}

// Launched with none of the launch scripts' environment (as root, too, where
// Chromium refuses its sandbox), a fresh process shows a page and lives on;
// one whose engine module does not load shows a page that failed, with a
// warning. Each in a process of its own, since the engine starts once.
class WebViewLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* name : {"QTWEBENGINE_DISABLE_SANDBOX", "QTWEBENGINE_CHROMIUM_FLAGS", "VELK_WEBENGINE_MODULE"})
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 1);  // no --no-sandbox
  }
  void TearDown() override {
    unsetenv("VELK_WEBENGINE_MODULE");
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }
  // In the child: prepares the process as the client's main does (the
  // child ran this fixture's SetUp too, after the test program's own
  // preparation), loads a page and says how it ended.
  static void loadAndReport() {
    const std::string turnedOff = WebView::prepareApplication();
    std::fprintf(stderr, "sandbox: %s\n", turnedOff.empty() ? "kept" : turnedOff.c_str());
    WebView web;
    web.resize(375, 300);
    WebRecorder rec;
    web.setDelegate(&rec);
    web.loadHtml(QStringLiteral("<html><body>x</body></html>"), QUrl(QStringLiteral("https://x.example.invalid/")));
    testsupport::pumpUntil([&] { return rec.finished > 0 || !rec.failures.empty(); }, 60s);
    std::fprintf(stderr, "engine %s, page %s\n", web.hasEngine() ? "made" : "missing",
                 rec.finished ? "loaded" : rec.failures.empty() ? "pending" : "failed");
    std::fflush(stderr);
    std::_Exit(0);  // the engine's threads are not taken down
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(WebViewLaunchTest, WithoutTheLaunchEnvironmentAPageLoads) {
  EXPECT_EXIT(loadAndReport(), testing::ExitedWithCode(0), "engine made, page loaded");
}

TEST_F(WebViewLaunchTest, AnEngineThatDoesNotLoadFailsThePageAndSaysSo) {
  setenv("VELK_WEBENGINE_MODULE", "/nonexistent/libvelk_webengine.so", 1);
  EXPECT_EXIT(loadAndReport(), testing::ExitedWithCode(0), "did not load.*engine missing, page failed");
}

}  // namespace
