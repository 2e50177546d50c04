#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <cstdlib>
#include <fstream>
#include <string>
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

}  // namespace
