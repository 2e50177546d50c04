/*
 * Runs the real mall screen in a window against pages served on this machine, and records what
 * would leave the application: payments, shares and addresses opened outside. SetUp starts the
 * server and puts in the recording opener; a test then calls open(), which builds the screen
 * through the mall's public entry and returns once its page has a heading. Links are followed by
 * running script in that page, and their effects arrive later on the event loop, so a test has to
 * pump before it looks at the records. TearDown takes the window down before the opener and the
 * server.
 */
#pragma once

// A mall screen over the real web view, against the loopback operator's mall
// pages, with recording payment and share clients and an outside opener
// that only records.

#include <gtest/gtest.h>

#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SimServer.h"
#include "mall/MallPages.h"
#include "mall/MallServer.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UrlOpener.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/PaymentClientFakes.h"
#include "support/Pump.h"
#include "support/ShareClientFakes.h"
#include "support/UiTest.h"
#include "web_mall/Controller/WebShop_WebVC.h"
#include "web_mall/QV_WebShopMemoryData.h"
#include "web_mall/WebShop_Communicate.h"

namespace malltest {

class MallFixture : public ::testing::Test {
 public:
  // Click presses the link's element, Script calls the page's own fire() function; the Frame forms
  // do the same inside the page's iframe.
  enum class How { Click, Script, FrameClick, FrameScript };

 protected:
  void SetUp() override {
    // The last argument keeps a value already set in the environment. The engine reads this when
    // it starts, so it has to be set before the first web view.
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    WebShop_Communicate::registerModule();
    server.start();
    sim::installMallPages(server);
    // The opener holds this fixture's address, which is why TearDown must replace it. Returning
    // true reports the address as opened.
    platform::ui::UrlOpener::setOpener([this](const QUrl& url) {
      openedOutside.push_back(url);
      return true;
    });
    // The application's bars: white on the operator's red.
    savedBars = platform::ui::NavigationBar::appearance();
    platform::ui::NavigationBar::Appearance bars;
    bars.barTint = QColor(231, 47, 46);
    bars.tint = Qt::white;
    bars.title = Qt::white;
    bars.showsBackTitle = false;
    platform::ui::NavigationBar::setAppearance(bars);
    window = std::make_unique<platform::ui::Window>();
  }

  void TearDown() override {
    // Pending events run while the window still exists; the second round, after the reset, lets
    // work queued by its destruction finish before the opener and the server go.
    testsupport::ui::settle();
    window.reset();
    testsupport::ui::settle();
    platform::ui::UrlOpener::setOpener({});
    platform::ui::NavigationBar::setAppearance(savedBars);
    server.stop();
  }

  std::string mall() const { return server.url(sim::kMallPath); }

  // The session and pins code are fixed marks that the log test searches for. All share switches
  // are on, and the 8 pixel wide image can be told by its size from a picture off the server.
  WebShop_StartVO startRecord(const std::string& webUrl) const {
    WebShop_StartVO start;
    start.sessionID = "SESSION-SECRET-3";
    start.pinsCode = "PINS-SECRET-4";
    start.webUrl = webUrl;
    start.aliPayScheme = "zfbmarvolen";
    start.yinLianScheme = "unionmarvolen";
    start.wexinShare = start.qqShare = start.sinaShare = true;
    start.ombrixServerUrl = mall();
    QImage fallback(8, 8, QImage::Format_RGB32);
    fallback.fill(Qt::red);
    start.shareImage = fallback;
    return start;
  }
  // Only the first "?" starts the query; the second belongs to it, so the path remains the mall's
  // own.
  std::string startPage() const {
    return mall() + "?index.php?controller=site&action=index&pinscode=PINS-SECRET-4&sessionid=SESSION-SECRET-3&from=2";
  }

  // Opens the mall on `webUrl` and waits for its page.
  std::shared_ptr<WebShop_WebVC> open(const std::string& webUrl) {
    auto screen = std::dynamic_pointer_cast<WebShop_WebVC>(WebShop_Communicate::getWebShopVCWithStartVO(startRecord(webUrl)));
    // GoogleTest's ASSERT macros need a function returning void, so this one records the failure
    // and returns null. Callers check the result before using it.
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    navigation = std::make_shared<platform::ui::NavigationController>(screen);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    testsupport::ui::settle();
    EXPECT_TRUE(waitForHeading(screen)) << "shows " << screen->myWebView()->url().toString().toStdString() << " loading "
                                        << screen->myWebView()->isLoading() << " asked " << server.requestedPaths().size() << " engine " << screen->myWebView()->hasEngine() << " loaded " << screen->loadedUrl().toString().toStdString();
    return screen;
  }

  // Runs `script` in the page and waits for its result.
  QVariant evaluate(WebShop_WebVC& screen, const QString& script) {
    bool done = false;
    QVariant result;
    screen.myWebView()->evaluateJavaScript(script, [&](const QVariant& value) {
      result = value;
      done = true;
    });
    // The result comes through a callback, so the event loop turns until it is in. After ten
    // seconds without one the value stays invalid and reads as an empty string.
    testsupport::pumpUntil([&] { return done; }, std::chrono::seconds(10));
    return result;
  }
  // The page's heading, once a page with links (or a result page) is in.
  bool waitForHeading(const std::shared_ptr<WebShop_WebVC>& screen, const QString& heading = QString()) {
    return testsupport::pumpUntil(
        [&] {
          // While a page is loading, the heading could still be the old page's, so it is not asked
          // for.
          if (screen->myWebView()->isLoading()) return false;
          const QString shown = heading_(*screen);
          return heading.isEmpty() ? !shown.isEmpty() : shown == heading;
        },
        std::chrono::seconds(20));
  }
  QString heading_(WebShop_WebVC& screen) {
    // A page without the element gives an empty string instead of a script error.
    return evaluate(screen, QStringLiteral("(document.getElementById('heading')||{}).textContent||''")).toString();
  }

  // Follows the page's link `id` the way `how` says.
  void follow(WebShop_WebVC& screen, const char* id, How how) {
    const QString name = QString::fromLatin1(id);
    QString script;
    switch (how) {
      case How::Click: script = QStringLiteral("document.getElementById('%1').click()").arg(name); break;
      case How::Script: script = QStringLiteral("fire('%1')").arg(name); break;
      case How::FrameClick:
        script = QStringLiteral("document.getElementById('frame').contentDocument.getElementById('%1').click()").arg(name);
        break;
      case How::FrameScript:
        script = QStringLiteral("document.getElementById('frame').contentWindow.fire('%1')").arg(name);
        break;
    }
    evaluate(screen, script);
  }

  sim::MallServer server;
  std::unique_ptr<platform::ui::Window> window;
  std::shared_ptr<platform::ui::NavigationController> navigation;
  std::vector<QUrl> openedOutside;
  platform::ui::NavigationBar::Appearance savedBars;
  testsupport::PaymentClientFakes payments;
  testsupport::ShareClientFakes shares;
};

}  // namespace malltest
