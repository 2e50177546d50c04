/*
 * Checks how one account's funds are summed over its trade modes, first as plain arithmetic and
 * then against a loopback operator. In the second part getFundItem takes the asset list from the
 * operator or from the memory store, gets an address and a session check for the modes through two
 * callbacks, asks the modules for their funds and sums them up. The fixture replaces both
 * callbacks and steers them by maps keyed by trade mode, so a case can make a single mode fail.
 * The trader, the session and the servlet paths must agree with each other for the requests to be
 * answered.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_TradeManager/Controller/MyFund/TradeManager_FundAmountTools.h"
#include "QV_TradeManager/Controller/MyFund/TradeManager_FundItemVO.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "SimServer.h"
#include "modules/TradingFundsDefaults.h"
#include "trade/OrderBookTradingServer.h"
#include "platform/foundation/KeyedArchive.h"

namespace {

using FundTools = TradeManager_FundAmountTools;

// Takes the values in FundVO's own order, so fund(40, 100, 50, 5) has 40 available and a capital
// of 100. The last member stays 0, as the summary checks don't look at it.
FundVO fund(double realfunds, double capital, double holdfunds, double floatPL) {
  return FundVO{realfunds, capital, holdfunds, floatPL, 0};
}

TEST(FundsSummaryArithmetic, PoolsModulesAndRatio) {
  struct Case {
    const char* what;
    std::vector<FundTools::ModeFunds> modes;
    double equity;
    double profit;
    double held;
  };
  // Capitals add up, but a mode whose pool was already counted has its available funds taken off
  // again: 100 + 200 - 70 = 230 for the first case. Profit is 5 + 10 = 15 and held funds 50 + 20 =
  // 70, a ratio of about 21.43 percent. With modes 1 and 8 both capitals count (100 + 30), while
  // profit 2 and held funds 7 come from mode 8 alone.
  const std::vector<Case> cases = {
      {"one pool shared by two modes counts its available funds once",
       {{"1", "A", fund(40, 100, 50, 5)}, {"3", "A", fund(70, 200, 20, 10)}}, 100 + 200 - 70, 15, 70},
      {"separate pools add up", {{"1", "A", fund(40, 100, 50, 5)}, {"4", "B", fund(70, 200, 20, 10)}}, 300, 15, 70},
      {"1 and 8: both capitals, only the later funds of the issue module",
       {{"1", "A", fund(40, 100, 50, 5)}, {"8", "B", fund(10, 30, 7, 2)}}, 130, 2, 7},
      {"a mode without pool ID shares no pool",
       {{"1", std::nullopt, fund(40, 100, 50, 5)}, {"9", std::nullopt, fund(70, 200, 20, 10)}}, 300, 15, 70},
      {"modes without a funds module are passed over", {{"6", "A", fund(1, 1000, 1, 1)}}, 0, 0, 0},
      {"nothing held: ratio 0", {{"4", "A", fund(10, 100, 0, -3)}}, 100, -3, 0},
      {"no modes", {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TradeManager_FundItemVO item = FundTools::summarize("T1", c.modes);
    EXPECT_EQ(item.tradeID, "T1");
    EXPECT_DOUBLE_EQ(item.currentCapital, c.equity);
    EXPECT_DOUBLE_EQ(item.allProfit, c.profit);
    EXPECT_DOUBLE_EQ(item.holdfunds, c.held);
    // A percentage of the held funds; with nothing held it must be 0 rather than the result of a
    // division by zero.
    EXPECT_DOUBLE_EQ(item.profitLossRatio, c.held != 0 ? c.profit / c.held * 100 : 0);
    EXPECT_TRUE(item.isSuccess);
    EXPECT_TRUE(item.isJoinFund);
  }
}

// Sorted as text, "10" would come before "3"; the modes are strings but must be ordered by their
// numeric value.
TEST(FundsSummaryArithmetic, AssetRowsSortByTradeModeAsNumbers) {
  std::vector<myAssetsList> rows(5);
  const std::vector<std::string> modes = {"10", "3", "8", "1", "9"};
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].jymsID = modes[i];
  std::vector<std::string> sorted;
  for (const auto& row : FundTools::sortedAssets(rows)) sorted.push_back(*row.jymsID);
  EXPECT_EQ(sorted, (std::vector<std::string>{"1", "3", "8", "9", "10"}));
}

TEST(FundsSummaryArithmetic, FundItemArchivesUnderItsFieldNames) {
  TradeManager_FundItemVO item;
  item.tradeID = "T1";
  item.marketID = "M1";
  item.currentCapital = 1234.5;
  item.allProfit = -12.25;
  item.profitLossRatio = 3.5;
  item.holdfunds = 350;
  item.isJoinFund = true;
  item.isSuccess = true;
  item.sort = 7;
  const auto json = platform::KeyedArchiver::archive(item);
  const auto& values = json.at("$values");
  EXPECT_EQ(values.at("currentCapital").get<double>(), 1234.5);
  EXPECT_EQ(values.at("isJoinFund").get<bool>(), true);
  EXPECT_EQ(values.at("sort").get<std::int64_t>(), 7);
  // An unset optional is left out of the archive and has to come back unset, not as an empty text.
  EXPECT_FALSE(values.contains("memberID"));
  auto back = platform::KeyedUnarchiver::unarchive(json);
  // The cast gives a borrowed pointer, so back must stay alive while read is used.
  auto* read = dynamic_cast<TradeManager_FundItemVO*>(back.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->tradeID, "T1");
  EXPECT_EQ(read->marketID, "M1");
  EXPECT_FALSE(read->memberID.has_value());
  EXPECT_DOUBLE_EQ(read->allProfit, -12.25);
  EXPECT_DOUBLE_EQ(read->profitLossRatio, 3.5);
  EXPECT_DOUBLE_EQ(read->holdfunds, 350);
  EXPECT_TRUE(read->isSuccess);
  EXPECT_EQ(read->sort, 7);
}

// ---- the summary against the loopback operator ----

class FundsSummary : public ::testing::Test {
 public:
  void SetUp() override {
    // Started first because the addresses set below are taken from the server.
    server.start();
    // The settings are shared by the whole process, so a changed copy is installed here and
    // TearDown resets it.
    HttpTradeSettings settings = HttpTradeSettings::current();
    settings.probeURL = server.probeURL();
    settings.probeTimeoutSeconds = 2;
    HttpTradeSettings::set(settings);
    store->setTarlo_tradewebURL(server.url("/tarlo"));
    store->setPinsCode("PINS");
    store->setSessionID("S-USER");
    // The last part of each path is the trade mode, matching the address the callback below
    // builds. Mode 10 gets no servlet because it has no funds to ask for.
    sim::installIssueAccountDefaults(server.servlet("/trade/M1/1"));
    sim::installQuoteAccountDefaults(server.servlet("/trade/M1/3"));
    sim::installOrderBookServerForTrader(server.servlet("/trade/M1/4"), "M1", "T1", 880001);
    sim::installTurnDateAccountDefaults(server.servlet("/trade/M1/9"));
    // Pools: "1" and "3" share pool A; "10" has no funds module.
    assets({{"9", "C"}, {"10", "X"}, {"3", "A"}, {"1", "A"}, {"4", "B"}});

    // An entry in the map wins even if it holds no value or an empty text, which is how a case
    // takes away a mode's address.
    tools.setPrepareTradeServer([this](const SharedText& market, const std::string& mode, const SharedText&) {
      if (addresses.count(mode)) return addresses[mode];
      return std::optional<std::string>(server.url("/trade/" + market.value_or("") + "/" + mode));
    });
    // Without an entry the check answers 1000, a code with which the mode is counted.
    tools.setCheckUser([this](const SharedText&, const SharedText&, const SharedText&, const std::string& mode) {
      return codes.count(mode) ? codes[mode] : std::int64_t{1000};
    });
    trader.marketID = "M1";
    trader.traderID = "T1";
    trader.sessionID = "880001";
    account.marketID = "M1";
    account.traderID = "T1";
  }
  void TearDown() override {
    server.stop();
    HttpTradeSettings::reset();
  }
  // Replaces the asset list the operator answers with. Each pair is a trade mode and its pool, and
  // rows are numbered from 1 in the order given.
  void assets(const std::vector<std::pair<std::string, std::string>>& rows) {
    sim::Envelope reply = sim::Envelope::ok("wdzc");
    int number = 1;
    for (const auto& [mode, pool] : rows)
      reply.row(sim::Fields{{"BH", std::to_string(number++)}, {"SCBH", "M1"}, {"JYMSBH", mode}, {"ZJCBH", pool}});
    server.servlet("/tarlo").reply("wdzc", reply.reply());
  }

  // Modes 1 and 3 share a pool and 3 comes later in the sorted list, so the quote module's
  // available funds are taken off once.
  static constexpr double kAllEquity = sim::kDemoIssueFunds.capital + sim::kDemoQuoteFunds.capital -
                                       sim::kDemoQuoteFunds.realfunds + sim::kDemoTimebargainFunds.capital +
                                       sim::kDemoTurnDateFunds.capital;

  sim::LoopbackServer server;
  std::shared_ptr<TradeManager_MemoryData> store = std::make_shared<TradeManager_MemoryData>();
  FundTools tools{store};
  // Overrides by trade mode; a mode that is absent gets the default address and code.
  std::map<std::string, std::optional<std::string>> addresses;
  std::map<std::string, std::int64_t> codes;
  TraderVO trader;
  TradeManager_BindingTraderInfoVO account;
};

TEST_F(FundsSummary, SumsEveryModeOfTheAccountAndCachesTheAssetList) {
  TradeManager_CurrentTraderInfoVO logged;
  logged.marketID = "M1";
  logged.traderID = "T1";
  // The asset list is cached with a logged-on account, so one has to be in the store before the
  // first call.
  store->setLogonTrader(logged);

  const auto item = tools.getFundItem(trader, account);
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item->tradeID, "T1");
  EXPECT_DOUBLE_EQ(item->currentCapital, kAllEquity);
  const double profit = sim::kDemoIssueFunds.floatPL + sim::kDemoQuoteFunds.floatPL +
                        sim::kDemoTimebargainFunds.floatPL + sim::kDemoTurnDateFunds.floatPL;
  const double held = sim::kDemoIssueFunds.holdfunds + sim::kDemoQuoteFunds.holdfunds +
                      sim::kDemoTimebargainFunds.holdfunds + sim::kDemoTurnDateFunds.holdfunds;
  EXPECT_DOUBLE_EQ(item->allProfit, profit);
  EXPECT_DOUBLE_EQ(item->holdfunds, held);
  EXPECT_DOUBLE_EQ(item->profitLossRatio, profit / held * 100);
  EXPECT_TRUE(item->isSuccess);

  const auto asked = server.requestsNamed("wdzc");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].element("SFSBM"), "PINS");
  EXPECT_EQ(asked[0].element("SESSIONID"), "S-USER");
  EXPECT_EQ(asked[0].element("SCBH"), "M1");
  // The sorted list is kept with the logged-on account and used next time.
  std::vector<std::string> cached;
  const auto kept = store->logonTraderForKey("M1+T1");
  ASSERT_TRUE(kept.has_value());
  for (const auto& row : kept->fundArray) cached.push_back(*row.jymsID);
  EXPECT_EQ(cached, (std::vector<std::string>{"1", "3", "4", "9", "10"}));
  ASSERT_TRUE(tools.getFundItem(trader, account).has_value());
  // Still one request after the second call, so the list came from the store.
  EXPECT_EQ(server.requestsNamed("wdzc").size(), 1u);
  // Each module was asked with the account's trading session.
  EXPECT_EQ(server.requestsNamed("firm_info").size(), 8u);
}

TEST_F(FundsSummary, ModesLeftOutOrFailing) {
  struct Case {
    const char* what;
    std::function<void(FundsSummary&)> arrange;
    std::optional<double> equity;  // nothing: no summary
  };
  // Without the quote mode its capital goes, but its available funds come back, because pool A
  // then has a single mode and nothing is deducted.
  const double withoutQuote = kAllEquity - sim::kDemoQuoteFunds.capital + sim::kDemoQuoteFunds.realfunds;
  // Codes -8 and -1009 drop just that mode and the sum goes on, even if the mode has no address.
  // Other failures of a mode give up the whole summary, so no partial total is shown. An empty
  // list is no failure: it yields a summary of zero.
  const std::vector<Case> cases = {
      {"-8 leaves the quote mode out", [](FundsSummary& f) { f.codes["3"] = -8; }, withoutQuote},
      {"-1009 leaves the quote mode out", [](FundsSummary& f) { f.codes["3"] = -1009; }, withoutQuote},
      {"-1009 without an address is left out too",
       [](FundsSummary& f) {
         f.codes["3"] = -1009;
         f.addresses["3"] = std::nullopt;
       },
       withoutQuote},
      {"another refusal of the session check fails", [](FundsSummary& f) { f.codes["4"] = -101; }, std::nullopt},
      {"a failed session check fails", [](FundsSummary& f) { f.codes["9"] = -1000; }, std::nullopt},
      {"no trading server fails", [](FundsSummary& f) { f.addresses["4"] = std::string(); }, std::nullopt},
      {"a module without funds fails",
       [](FundsSummary& f) {
         f.server.servlet("/trade/M1/9").script("firm_info", {sim::Envelope("firm_info").retcode(-1).reply()});
       },
       std::nullopt},
      {"refused asset list: no summary",
       [](FundsSummary& f) {
         f.server.servlet("/tarlo").script("wdzc", {sim::Envelope("wdzc").retcode(-1).message("无权限").reply()});
       },
       std::nullopt},
      {"asset list without return code: no summary",
       [](FundsSummary& f) { f.server.servlet("/tarlo").script("wdzc", {sim::Envelope("wdzc").reply()}); },
       std::nullopt},
      {"asset list not answered: no summary",
       [](FundsSummary& f) { f.server.servlet("/tarlo").script("wdzc", {sim::Reply::dropped()}); }, std::nullopt},
      {"an empty asset list sums to zero", [](FundsSummary& f) { f.assets({}); }, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The defaults are restored before each case changes them. No account is logged on in this
    // test, so a list fetched by one case isn't kept for the next, which the asset list cases rely
    // on.
    codes.clear();
    addresses.clear();
    assets({{"9", "C"}, {"10", "X"}, {"3", "A"}, {"1", "A"}, {"4", "B"}});
    c.arrange(*this);
    const auto item = tools.getFundItem(trader, account);
    // Asserted, so that the value is compared only when both sides agree that there is one.
    ASSERT_EQ(item.has_value(), c.equity.has_value());
    if (item) {
      EXPECT_DOUBLE_EQ(item->currentCapital, *c.equity);
    }
  }
}

}  // namespace
