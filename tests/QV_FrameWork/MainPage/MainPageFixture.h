/*
 * Starts a loopback server with demo data and points the application's settings, store and module
 * entries at it, so tests can drive real screens and then check what the server was asked. SetUp
 * depends on its order: the server's addresses go into the demos and settings, and the settings
 * are in place before the store is made. A test puts a screen in the window with show() or
 * showTabRoot(), runs the event loop and compares request counts. The fakes return named screens
 * and record what they were given. Settings, store and entries are shared by the whole process, so
 * TearDown clears them after closing the window.
 */
#pragma once

// The main page against the loopback operator's main-page demo: the
// user-and-market and central servlets, the rankings of the quotation web
// server, the news servlet with the advertisements of places "3" and "4",
// and every page and picture; a store filled by "getsa" from that server
// with a logged-on user; fakes of the modules the main page opens; and a
// recorder of the addresses opened outside the application.

#include <gtest/gtest.h>

#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageScreens.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageSupport.h"
#include "QV_FrameWork/Controller/MainTab/Framework_MainTabBarVC.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterSupport.h"
#include "QV_FrameWork/Records/OrvaneRecordFamily.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "SimServer.h"
#include "central/CommonRequestsDefaults.h"
#include "central/MainPageDefaults.h"
#include "central/MainPageDemo.h"
#include "central/UserMarketDefaults.h"
#include "news/NewsServlet.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

namespace mainpagetest {

// The store's start address and central() both use this path, so requests reach the servlet that
// the demo was installed on.
inline constexpr const char* kCentralServletPath = "/torvex/communicateServlet";
inline constexpr const char* kRankingServletPath = "/hq/hqServlet";
inline constexpr const char* kNewsServletPath = "/news/newsServlet";

// A screen a fake module hands out.
class FakeModuleScreen final : public platform::ui::ViewController {
 public:
  explicit FakeModuleScreen(std::string name) : name(std::move(name)) {}
  // Tests compare this name to find out which call of a fake made the screen on show.
  std::string name;
};

class RecordingWebShopClass final : public ProtocolWebShopCommunicateClass {
 public:
  std::shared_ptr<platform::ui::ViewController> getWebShopVCWithStartVO(const WebShop_StartVO& startVO) override {
    // The start values are stored before the screen is returned, so the size of starts is the
    // number of times the mall was opened.
    starts.push_back(startVO);
    return std::make_shared<FakeModuleScreen>("webShop");
  }
  std::vector<WebShop_StartVO> starts;
};

class FakeMainPageTradeManager final : public ProtocolTradeManagerCommunicate {
 public:
  std::shared_ptr<platform::ui::ViewController> gotoTradeManagerVC() override {
    return std::make_shared<platform::ui::NavigationController>(std::make_shared<FakeModuleScreen>("tradeHome"));
  }
  std::shared_ptr<platform::ui::ViewController> gotoMyFundView() override {
    ++fundScreensMade;
    return std::make_shared<FakeModuleScreen>("myFund");
  }
  // Gives no screen, so a test that needs this view must extend the fake first.
  std::shared_ptr<platform::ui::ViewController> gotoTradeView(const TradeVO&) override { return nullptr; }
  // Keeps the request and returns a complete navigation controller, which the trade tab can take
  // as its content.
  std::shared_ptr<platform::ui::ViewController> gotoIssueView(const SubscribeVO& subscribe) override {
    subscriptions.push_back(subscribe);
    return std::make_shared<platform::ui::NavigationController>(std::make_shared<FakeModuleScreen>("subscribe"));
  }
  void exitLogonTrader() override {}
  int fundScreensMade = 0;
  std::vector<SubscribeVO> subscriptions;
};

class FakeMainPageQuotation final : public ProtocolQuotationCommunicate {
 public:
  std::shared_ptr<platform::ui::ViewController> gotoQuoteView() override { return nullptr; }
  std::shared_ptr<platform::ui::ViewController> gotoMyCommodityView() override { return nullptr; }
  std::shared_ptr<platform::ui::ViewController> gotoMarketSortView() override {
    return std::make_shared<FakeModuleScreen>("marketSort");
  }
  std::shared_ptr<platform::ui::ViewController> getTimeLineView(const CommodityVO&) override { return nullptr; }
  std::shared_ptr<platform::ui::ViewController> getTime_KLineView(const CommodityVO& commodity) override {
    charts.push_back(commodity);
    return std::make_shared<FakeModuleScreen>("kline");
  }
  void logout() override {}
  std::vector<CommodityVO> charts;
};

class MainPageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server must run first, since the demos and settings below are built from its address.
    server.start();
    sim::UserMarketDemo demo;
    demo.webBaseURL = server.baseURL();
    demo.markets = sim::mainPageDemoMarkets(server.baseURL());
    // The same markets go to the servlets and, further down, into the store, so a market named in
    // a reply can be found by the pages.
    markets = demo.markets;
    sim::installUserMarketDefaults(userMarket(), demo);
    sim::installServerNameDefaults(userMarket());
    sim::installMainPageDefaults(central());
    sim::installMainPageDemo(server, userMarket(), central(), rankings(), markets);
    newsDemo = sim::makeNewsDemo(server.baseURL());
    // The advertisements are added before the demo is handed to the news servlet.
    sim::addMainPageAdvertisements(newsDemo, server.baseURL());
    sim::installNewsServletDefaults(news(), newsDemo);

    Framework_MemoryDataSettings settings;
    settings.userMarketStartURL = server.url(orvane::kServletPath);
    settings.centralStartURL = server.url(kCentralServletPath);
    Framework_MemoryDataSettings::set(settings);
    // Starts from the current settings, so fields not named here keep their values. The short
    // limits of 2 and 5 seconds make an unanswered request fail soon.
    HttpTradeSettings http = HttpTradeSettings::current();
    http.probeURL = server.probeURL();
    http.probeTimeoutSeconds = 2;
    http.defaultTimeoutSeconds = 5;
    HttpTradeSettings::set(http);
    // Drops a store left from before, so that GetInstance() below makes one after the new settings
    // are in place.
    Framework_MemoryData::cleanInstance();
    Framework_ModuleEntries::reset();
    webShop = std::make_shared<RecordingWebShopClass>();
    Framework_ModuleEntries::setWebShop(webShop);
    // The screens are registered before a test asks a storyboard for one of them.
    Framework_registerMainTabScreens();
    Framework_registerMainPageScreens();
    // Without animations a push or pop does not have to be waited out. The switch is global, and
    // TearDown turns it on again.
    platform::ui::motion::setAnimationsEnabled(false);

    store = Framework_MemoryData::GetInstance();
    auto user = std::make_shared<Framework_LogonUserInfoVO>();
    user->userID = "demo";
    user->pinsCode = "PINS-demo";
    user->sessionID = "880001";
    store->setLogonUserInfo(user);
    store->setAllMarketInfoArray(markets);
    // The opener captures this fixture, so TearDown has to remove it before the fixture is gone.
    // Returning true reports the address as opened, while no browser starts.
    usercenter::setExternalURLOpener([this](const QUrl& url) {
      openedOutside.push_back(url);
      return true;
    });
    window = std::make_unique<platform::ui::Window>();
  }

  void TearDown() override {
    // Work still queued runs while the window and the store exist. The window then goes before the
    // store its screens use, and the second settle() handles what closing it has queued.
    testsupport::ui::settle();
    window.reset();
    testsupport::ui::settle();
    usercenter::setExternalURLOpener({});
    Framework_MemoryData::cleanInstance();
    Framework_ModuleEntries::reset();
    mainpage::Framework_MainPageSettings::reset();
    // Some tests install a manual clock as the default; null takes it out again.
    platform::Clock::setDefaultClock(nullptr);
    platform::ui::motion::setAnimationsEnabled(true);
    // The server stops only after the window and the store are gone.
    server.stop();
    Framework_MemoryDataSettings::reset();
    HttpTradeSettings::reset();
  }

  // `screen` at the root of a navigation controller shown in the window.
  std::shared_ptr<platform::ui::NavigationController> show(std::shared_ptr<platform::ui::ViewController> screen) {
    auto navigation = std::make_shared<platform::ui::NavigationController>(std::move(screen));
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    testsupport::ui::settle();
    return navigation;
  }

  // The application's tab root shown in the window (it registers itself in
  // the store).
  std::shared_ptr<Framework_MainTabBarVC> showTabRoot() {
    // A root of another type gives null, which is reported here without ending the test, so
    // callers assert on the result.
    auto tabs = std::dynamic_pointer_cast<Framework_MainTabBarVC>(
        platform::ui::Storyboard(framework_storyboards::kMainTabBar).instantiateInitialViewController());
    EXPECT_NE(tabs, nullptr);
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    testsupport::ui::settle();
    return tabs;
  }

  sim::Servlet& userMarket() { return server.servlet(std::string(orvane::kServletPath)); }
  sim::Servlet& central() { return server.servlet(kCentralServletPath); }
  sim::Servlet& rankings() { return server.servlet(kRankingServletPath); }
  sim::Servlet& news() { return server.servlet(kNewsServletPath); }
  // Counts the requests of this name since the server started, so tests compare running totals.
  std::size_t asked(const char* name) const { return server.requestsNamed(name).size(); }

  // Declared first and therefore destroyed last, after the store and the window.
  sim::LoopbackServer server;
  sim::NewsDemo newsDemo;
  std::vector<Orvane_MarketResponseRecVO> markets;
  std::shared_ptr<Framework_MemoryData> store;
  std::shared_ptr<RecordingWebShopClass> webShop;
  std::vector<QUrl> openedOutside;
  std::unique_ptr<platform::ui::Window> window;
};

}  // namespace mainpagetest
