/*
 * Asks four trading modules for a trader's funds and checks that each builds them from two
 * requests to its servlet, firm_info and then holding_query. The table holds what differs between
 * modules: the servlet's defaults, the expected figures, the call, and the tags that carry trader
 * and session. If either request fails the module must return nothing instead of half the figures,
 * with one exception for quote holdings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"
#include "SimServer.h"
#include "modules/TradingFundsDefaults.h"
#include "trade/OrderBookTradingServer.h"

namespace {

// The time-bargain server for the trader T1 of M1, session 880001.
void installTimebargainServer(sim::Servlet& servlet) {
  // Wrapped to fit the one-argument function pointer in FundsModule. The trader and session must
  // equal those the fixture sets.
  sim::installOrderBookServerForTrader(servlet, "M1", "T1", 880001);
}

// Each module's funds, asked of its trading servlet on the loopback operator.
struct FundsModule {
  const char* name;
  void (*install)(sim::Servlet&);
  sim::DemoFunds demo;
  // Gives no value when the funds can't be had in full.
  std::function<std::optional<FundVO>(const TraderVO&, const SharedText&)> ask;
  // The element names differ by module: quote sends USER_ID and SESSION_ID, the others U and S_I.
  const char* userTag;
  const char* sessionTag;
};

// The order matters: a test below takes quote by its position, index 1.
std::vector<FundsModule> fundsModules() {
  return {
      {"issue", sim::installIssueAccountDefaults, sim::kDemoIssueFunds,
       [](const TraderVO& t, const SharedText& url) { return IssueTrade::entry()->getFundByTrader(t, url); }, "U",
       "S_I"},
      {"quote", sim::installQuoteAccountDefaults, sim::kDemoQuoteFunds,
       [](const TraderVO& t, const SharedText& url) { return QuoteTrade::entry()->getFundByTrader(t, url); },
       "USER_ID", "SESSION_ID"},
      {"time-bargain", installTimebargainServer, sim::kDemoTimebargainFunds,
       [](const TraderVO& t, const SharedText& url) {
         return Timebargain_TradeInterface::entry()->getFundByTraderVO(t, url);
       },
       "U", "S_I"},
      {"turn-date", sim::installTurnDateAccountDefaults, sim::kDemoTurnDateFunds,
       [](const TraderVO& t, const SharedText& url) {
         return QV_TurnDate_TradeInterface::entry()->getFundByTraderVO(t, url);
       },
       "U", "S_I"},
  };
}

class ModuleFunds : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start();
    HttpTradeSettings settings = HttpTradeSettings::current();
    settings.probeURL = server.probeURL();
    settings.probeTimeoutSeconds = 2;
    // Process-wide settings, hence the reset in TearDown.
    HttpTradeSettings::set(settings);
    trader.marketID = "M1";
    trader.traderID = "T1";
    trader.sessionID = "880001";
  }
  void TearDown() override {
    server.stop();
    HttpTradeSettings::reset();
  }
  // A fresh servlet with the module's defaults.
  std::string servletFor(const FundsModule& module, int round) {
    // Name and round together make a new path, so a reply scripted for one case can't reach
    // another.
    const std::string path = std::string("/trade/M1/") + module.name + std::to_string(round);
    module.install(server.servlet(path));
    return path;
  }

  sim::LoopbackServer server;
  TraderVO trader;
};

TEST_F(ModuleFunds, FirmFundsAndHoldingsAddUp) {
  for (const FundsModule& module : fundsModules()) {
    SCOPED_TRACE(module.name);
    // Clears what the previous module sent, so that exactly two requests are expected below.
    server.clearRequests();
    const auto fund = module.ask(trader, server.url(servletFor(module, 0)));
    ASSERT_TRUE(fund.has_value());
    EXPECT_DOUBLE_EQ(fund->realfunds, module.demo.realfunds);
    EXPECT_DOUBLE_EQ(fund->capital, module.demo.capital);
    EXPECT_DOUBLE_EQ(fund->holdfunds, module.demo.holdfunds);
    EXPECT_DOUBLE_EQ(fund->floatPL, module.demo.floatPL);
    EXPECT_DOUBLE_EQ(fund->marketValue, module.demo.marketValue);
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "firm_info");
    EXPECT_EQ(sent[1].name, "holding_query");
    for (const auto& request : sent) {
      EXPECT_EQ(request.element(module.userTag), "T1");
      EXPECT_EQ(request.element(module.sessionTag), "880001");
    }
  }
}

TEST_F(ModuleFunds, RefusalsAndTransportFailuresGiveNothing) {
  struct Failure {
    const char* what;
    const char* request;
    std::function<sim::Reply()> reply;
    // A failure of firm_info must stop the query after 1 request; a failure of holding_query shows
    // only after 2.
    std::size_t requestsSent;
  };
  const std::vector<Failure> failures = {
      {"firm funds refused", "firm_info",
       [] { return sim::Envelope("firm_info").retcode(-1).message("拒绝").reply(); }, 1},
      {"firm funds without return code", "firm_info", [] { return sim::Envelope("firm_info").reply(); }, 1},
      {"firm funds not answered", "firm_info", [] { return sim::Reply::dropped(); }, 1},
      {"holdings refused after accepted firm funds", "holding_query",
       [] { return sim::Envelope("holding_query").retcode(-1).reply(); }, 2},
      // An empty error page: a dropped connection that was reused would be retried by the transport.
      {"holdings not answered", "holding_query", [] { return sim::Reply::withStatus(502); }, 2},
  };
  // Counts on across the modules and never restarts, which keeps each case on a servlet of its
  // own.
  int round = 1;
  for (const FundsModule& module : fundsModules()) {
    for (const Failure& failure : failures) {
      SCOPED_TRACE(std::string(module.name) + ": " + failure.what);
      const std::string path = servletFor(module, round++);
      // Only the named request gets the failing reply; the other keeps its default, so the
      // holdings cases do get past firm_info.
      server.servlet(path).script(failure.request, {failure.reply()});
      server.clearRequests();
      EXPECT_FALSE(module.ask(trader, server.url(path)).has_value());
      std::size_t xmlRequests = 0;
      // Adds 1 for each XML request and 0 for other kinds, so only the module's own queries are
      // compared with the expected number.
      for (const auto& request : server.requests()) xmlRequests += request.kind == sim::RecordedRequest::Kind::Xml;
      EXPECT_EQ(xmlRequests, failure.requestsSent);
    }
    SCOPED_TRACE(module.name);
    // A missing address and an empty one are both answered with nothing.
    EXPECT_FALSE(module.ask(trader, std::nullopt).has_value());
    EXPECT_FALSE(module.ask(trader, std::string()).has_value());
  }
}

// Code -202 on the holdings is taken as an empty list: the capital from firm_info is kept and held
// funds are 0. By contrast, -1 on the same request yields no funds at all.
TEST_F(ModuleFunds, QuoteHoldingsWithNothingToListCountAsNone) {
  // Kept in a local because quote refers to one of its elements.
  const std::vector<FundsModule> modules = fundsModules();
  const FundsModule& quote = modules[1];
  const std::string path = servletFor(quote, 0);
  server.servlet(path).script("holding_query", {sim::Envelope("holding_query").retcode(-202).reply()});
  const auto fund = quote.ask(trader, server.url(path));
  ASSERT_TRUE(fund.has_value());
  EXPECT_DOUBLE_EQ(fund->capital, sim::kDemoQuoteFunds.capital);
  EXPECT_DOUBLE_EQ(fund->holdfunds, 0);
}

}  // namespace
