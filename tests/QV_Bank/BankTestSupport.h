/*
 * Carries a bank test from a TLS server up to a screen on the window. startServer() makes the
 * client trust the test certificate; SetUp() puts the trading and bank answers on one servlet path
 * and opens the session that trader() writes into its record. open() asks the module's entry for a
 * screen with that record, and show() places it on a stack the fixture keeps. Tests then wait by
 * pumping events until a request count, an alert or the busy indicator changes. TearDown() clears
 * the window and the module's state before the base fixture ends.
 */
#pragma once

// The bank module against the loopback bank server over TLS (the trading
// modules' fixture, its server started over TLS and trusted): market "1002"
// with its demo trader "100200001" logged on (a live session) and the
// module's screens registered.

#include <gtest/gtest.h>

#include <QStringList>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_Bank/Controller/Bank/QV_BankMainTraderVC.h"
#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "QV_Bank/State/QV_BankMemoryData.h"
#include "QV_Bank/Tools/QV_BankNSUserDefaultsTools.h"
#include "SimServer.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/TradingModuleFixture.h"
#include "support/UiTest.h"
#include "trade/BankServer.h"
#include "trade/TradingServers.h"

namespace banktest {

inline constexpr const char* kMarket = "1002";
inline constexpr const char* kTrader = "100200001";
// The path repeats the market code and the "6" that trader() gives as tradeModelID, so these have
// to change together.
inline constexpr const char* kServlet = "/trade/1002/6";
inline constexpr const char* kInitialPassword = "888888";

class BankFixture : public testsupport::TradingModuleFixture {
 protected:
  // Made on first use and kept for the whole run, so the tests share one authority while each
  // server start is issued a certificate from it.
  static const sim::TestCertificateAuthority& authority() {
    static const sim::TestCertificateAuthority made("bank test CA");
    return made;
  }

  void startServer() override {
    const auto caFile = platform::paths::tmp() / "bank-test-ca.pem";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // settings name it.
    std::ofstream(caFile) << authority().pem();
    server.startTls(authority().issueServerCertificate());
    // Starts from the current settings so that only the CA file changes.
    HttpTradeSettings settings = HttpTradeSettings::current();
    settings.caFile = caFile.string();
    HttpTradeSettings::set(settings);
  }
  // The base set-up goes first because the steps below use the server. Stored defaults are wiped
  // so that nothing remembered by an earlier test steers the screens.
  void SetUp() override {
    TradingModuleFixture::SetUp();
    trading->install(server.servlet(kServlet), kMarket, "6");
    bank->install(server.servlet(kServlet), kMarket);
    // The dereference takes for granted that a session was opened, so the trader has to exist at
    // that market.
    session = *trading->openSession(kMarket, kTrader, "6");
    QV_BankNSUserDefaultsTools::cleanUp();
    QV_Bank_registerScreens();
  }
  // Open alerts are answered first, then the module logs out, and a blank root replaces the
  // screens before the base fixture is torn down.
  void TearDown() override {
    testsupport::ui::answerLeftAlerts(window);
    QV_BankFundInterface::entry()->logout();
    window.setRootViewController(std::make_shared<platform::ui::ViewController>());
    TradingModuleFixture::TearDown();
  }

  // Builds a fresh record on each call, so a test may spoil its copy.
  TraderVO trader() const {
    TraderVO record;
    record.marketID = std::string(kMarket);
    record.marketName = std::string("南方农产品交易中心");
    record.traderID = std::string(kTrader);
    record.sessionID = std::to_string(session);
    record.tradeModelID = std::string("6");
    return record;
  }
  std::string url() const { return server.url(kServlet); }

  // The entry's screen for `key` (the funds password already set unless
  // `firstTime`), shown on a navigation stack of the window.
  template <class Screen>
  std::shared_ptr<Screen> open(std::int64_t key, bool firstTime = false) {
    // This decides which screen comes back: with a funds password in force the entry opens the
    // main screen, without one the set-up screen.
    if (!firstTime) bank->setFundsPassword(kMarket, kTrader, "abc123");
    auto screen = QV_BankFundInterface::entry()->gotoMainViewByTraderVO(trader(), url(), key, bridge);
    return show<Screen>(screen);
  }
  template <class Screen>
  std::shared_ptr<Screen> show(const std::shared_ptr<platform::ui::ViewController>& screen) {
    // A refused screen (null) and a screen of another type both end in null, and the window is
    // left untouched. Callers have to check the result.
    auto typed = std::dynamic_pointer_cast<Screen>(screen);
    if (!typed) return nullptr;
    // The blank controller at the bottom gives a screen that closes itself something to go back
    // to.
    navigation = std::make_shared<platform::ui::NavigationController>(
        std::make_shared<platform::ui::ViewController>());
    window.setRootViewController(navigation);
    navigation->pushViewController(typed, false);
    testsupport::ui::settle();
    return typed;
  }
  // The tab screen `index` of a main screen.
  template <class Tab>
  static Tab* tab(QV_BankMainTraderVC& main, std::size_t index) {
    // The pointer is borrowed from the main screen and is null for an index past the tabs or a tab
    // of another type.
    return index < main.VCArray().size() ? dynamic_cast<Tab*>(main.VCArray()[index].get()) : nullptr;
  }
  // Waits until the server has received `count` requests named `name`.
  bool waitFor(const char* name, std::size_t count) {
    // `count` is a total over all recorded requests, not the number of further ones.
    return testsupport::pumpUntil([&] { return sent(name) >= count; });
  }
  // Waits until the screen's busy indicator is gone.
  static bool idle(const TradeKit_BaseViewController& screen) {
    return testsupport::pumpUntil([&] { return !screen.isActivityIndicatorShown(); });
  }
  std::size_t sent(const char* name) const { return server.requestsNamed(name).size(); }
  QString alertText() const { return testsupport::ui::alertMessage(window); }
  // The whole text has to match, and the result is false if it does not appear in time.
  bool alertShows(const QString& text) {
    return testsupport::pumpUntil([&] { return testsupport::ui::alertMessage(window) == text; });
  }

  // The base class is constructed before this initializer runs, so `trading` can be used here.
  std::shared_ptr<sim::BankServers> bank = std::make_shared<sim::BankServers>(trading);
  std::int64_t session = 0;
  std::shared_ptr<platform::ui::NavigationController> navigation;
};

}  // namespace banktest
