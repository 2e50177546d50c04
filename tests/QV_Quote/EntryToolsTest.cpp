// The quote module's entry (set-up, its alert, log-out), its error tool,
// option lists, user defaults, profit and loss, and the funds summary,
// against the loopback quote server.
#include <functional>

#include "QV_Quote/Entry/QuoteFund.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_Quote/Controller/Quote_MainViewController.h"
#include "QV_Quote/Tools/Quote_CalHoldingFloatPAndLTool.h"
#include "QV_Quote/Tools/Quote_NSUserDefaultsTools.h"
#include "QV_Quote/Tools/Quote_ProcessErrorTool.h"
#include "QV_Quote/Tools/Quote_SelectItemsTool.h"
#include "QuoteTestSupport.h"
#include "platform/ui/Bundle.h"

namespace {

using namespace quotetest;
namespace ui = testsupport::ui;

// Fixture for the entry, error, option-list and user-default tests. It opens the module through
// one QuoteTrade against the loopback server; the bridge collects the messages handed back, and
// the window shows alerts that are compared with the module's own text bundle.
class QuoteEntry : public QuoteFixture {
 protected:
  // A record that set-up accepts. Tests copy it and blank single fields to provoke a refusal. The
  // session number travels as text here and is compared as a number once it is loaded.
  TraderVO trader() const {
    TraderVO record;
    record.marketID = kMarket;
    record.marketName = "演示市场";
    record.traderID = kTrader;
    record.sessionID = std::to_string(session);
    record.tradeModelID = "3";
    return record;
  }
  SharedText url() const { return server.url(kServlet); }
  // Opens the limit-open screen and returns null when set-up fails. Only a successful open waits
  // for two sleepers on the test clock, so a test does not go on before the opened module's timed
  // waits are in place; after a refusal that wait is skipped.
  std::shared_ptr<platform::ui::ViewController> open(const TraderVO& record, const SharedText& address) {
    auto screen = entry.gotoMainTradeViewByTradeVO(record, E_QuoteFunctionKey_LimitOpen, address, bridge);
    if (screen) {
      EXPECT_TRUE(clock->waitForSleepers(2));
    }
    return screen;
  }

  QuoteTrade entry;
  const platform::ui::Bundle texts = platform::ui::Bundle::named(QuoteTrade::kBundleName);
};

TEST_F(QuoteEntry, AnAcceptedSetUpLoadsTheSessionAndOpensTheScreen) {
  // The cast gives null both for a failed open and for a screen of another type, so the assertion
  // below covers both.
  auto screen = std::dynamic_pointer_cast<Quote_MainViewController>(open(trader(), url()));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->selectVC(), 1) << "指价建仓";
  const auto state = Quote_MemoryData::current();
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->isLoaded());
  EXPECT_EQ(state->session().tradeModeID, "3");
  EXPECT_EQ(state->session().sessionID, session);
  EXPECT_TRUE(Quote_SelectItemsTool::getAllItemKey().has_value());

  entry.logout();
  EXPECT_EQ(Quote_MemoryData::current(), nullptr);
  EXPECT_FALSE(Quote_SelectItemsTool::getAllItemKey().has_value()) << "the option lists go with the session";
}

// An open session is put in place first, then each failing attempt must leave that same state
// object current and undisposed.
TEST_F(QuoteEntry, AFailedSetUpShowsWhyOpensNothingAndKeepsTheEarlierSession) {
  ASSERT_NE(open(trader(), url()), nullptr);
  const auto state = Quote_MemoryData::current();
  // One way to make set-up fail: spoil alters the record or address before the call, refuse
  // scripts the server, and message is the exact alert text expected. A case leaves the hook it
  // does not need empty.
  struct Case {
    const char* what;
    std::function<void(TraderVO&, SharedText&)> spoil;
    std::function<void()> refuse;
    const char* message;
  };
  // With both IDs empty the market message is expected, which fixes the order of the checks:
  // market before trader. The last case passes the field checks and fails on the server's reply,
  // whose own message must reach the alert.
  const std::vector<Case> cases = {
      {"empty market", [](TraderVO& t, SharedText&) { t.marketID = ""; }, [] {}, "市场代码不能为空"},
      {"both empty", [](TraderVO& t, SharedText&) { t.marketID = ""; t.traderID = ""; }, [] {}, "市场代码不能为空"},
      {"refused load", [](TraderVO&, SharedText&) {},
       [this] {
         server.servlet(kServlet).script("commodity_query",
                                         {sim::Envelope("commodity_query").retcode(-5).message("市场已闭市").reply()});
       },
       "市场已闭市"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TraderVO record = trader();
    SharedText address = url();
    c.spoil(record, address);
    c.refuse();
    EXPECT_EQ(entry.gotoMainTradeViewByTradeVO(record, E_QuoteFunctionKey_MarketOpen, address, bridge), nullptr);
    ui::settle();
    EXPECT_EQ(ui::alertTitle(window), texts.text("promptInfo"));
    EXPECT_EQ(ui::alertMessage(window).toStdString(), c.message);
    // Closing the alert here keeps the next case from reading this one's text.
    ASSERT_TRUE(ui::tapAlertAction(window, texts.text("cancelButtonTitile")));
    // Compares the pointers, so a fresh state with equal contents would fail as well.
    EXPECT_EQ(Quote_MemoryData::current(), state);
    EXPECT_EQ(state->session().traderID, kTrader);
    EXPECT_FALSE(state->isDisposed());
  }
  EXPECT_TRUE(bridge->messages().empty()) << "cancel only closes the alert";

  // Confirming hands the trader back and logs out.
  server.servlet(kServlet).script("commodity_query",
                                  {sim::Envelope("commodity_query").retcode(-5).message("市场已闭市").reply()});
  // The same refusal as the last case, but answered with confirm: the server's message goes to the
  // bridge and the session opened at the start ends, where cancel kept it.
  EXPECT_EQ(entry.gotoMainTradeViewByTradeVO(trader(), E_QuoteFunctionKey_MarketOpen, url(), bridge), nullptr);
  ui::settle();
  ASSERT_TRUE(ui::tapAlertAction(window, texts.text("confirmButtonTitile")));
  EXPECT_EQ(bridge->messages(), std::vector<std::string>{"市场已闭市"});
  EXPECT_EQ(Quote_MemoryData::current(), nullptr);
}

TEST_F(QuoteEntry, SessionEndingCodesLeaveOnceWithoutAnAlertOthersAreShown) {
  // Being negative is not enough: -201 asks for a new log-on while its neighbour -202 does not,
  // and 7 differs from -7.
  for (std::int64_t code : {-2001, -1008, -201, -7}) EXPECT_TRUE(entry.isLogonAgainWithRetCode(code)) << code;
  for (std::int64_t code : {-202, -101, 0, 7}) EXPECT_FALSE(entry.isLogonAgainWithRetCode(code)) << code;

  for (std::int64_t code : {-2001, -1008, -201}) {
    SCOPED_TRACE(code);
    ASSERT_NE(open(trader(), url()), nullptr);
    // Keeps its own hold on the state, so it can still be passed in and examined after current()
    // has become null.
    const auto live = Quote_MemoryData::current();
    Quote_ProcessErrorTool::processErrorResponse(live, code, "会话已失效");
    // The repeat stands for a second failing reply in the same session; by then the state has been
    // left, and the bridge must still hold one message.
    Quote_ProcessErrorTool::processErrorResponse(live, code, "会话已失效");
    ui::settle();
    EXPECT_TRUE(ui::alertTitle(window).isEmpty()) << "no alert";
    EXPECT_EQ(bridge->messages(), std::vector<std::string>{"会话已失效"}) << "handed back once";
    EXPECT_TRUE(live->isDisposed());
    EXPECT_EQ(Quote_MemoryData::current(), nullptr);
    // Each round expects exactly one message and a newly opened session, so both are reset here.
    bridge->clear();
    endState();
  }
  ASSERT_NE(open(trader(), url()), nullptr);
  // One session serves all three codes because none of them ends it. Note -7:
  // isLogonAgainWithRetCode accepts it above, yet processErrorResponse shows it as an ordinary
  // alert and keeps the session.
  for (std::int64_t code : {-7, -202, 0}) {
    SCOPED_TRACE(code);
    Quote_ProcessErrorTool::processErrorResponse(Quote_MemoryData::current(), code, "委托失败");
    ui::settle();
    EXPECT_EQ(ui::alertMessage(window).toStdString(), "委托失败");
    // Confirm only dismisses this alert, unlike the set-up alert, where it logs out.
    ASSERT_TRUE(ui::tapAlertAction(window, texts.text("confirmButtonTitile")));
    EXPECT_NE(Quote_MemoryData::current(), nullptr) << "the module stays";
  }
}

TEST_F(QuoteEntry, OptionListsFindTextsByValueAndPutAllFirst) {
  ASSERT_NE(open(trader(), url()), nullptr);
  const auto states = Quote_SelectItemsTool::getOrderStateSelectItems();
  EXPECT_EQ(Quote_SelectItemsTool::getSelectItemsValue(states, std::int64_t{2}), texts.text("orderstate2").toStdString());
  // A value missing from the list gives an empty text.
  EXPECT_EQ(Quote_SelectItemsTool::getSelectItemsValue(states, std::int64_t{9}), "");
  // The two sides become three entries, with the added "all" entry first under key -1000. Keys may
  // be integers, booleans or strings, so the expected ones spell out their type.
  const auto sides = Quote_SelectItemsTool::addAllItemWithSelctItems(Quote_SelectItemsTool::getBSFlagSelectItems());
  ASSERT_EQ(sides.size(), 3u);
  EXPECT_TRUE(Quote_SelectItemsTool::isAllItemKey(sides[0].key));
  EXPECT_EQ(sides[0].key, Quote_SelectKey(std::int64_t{-1000}));
  EXPECT_EQ(sides[1].key, Quote_SelectKey(true));
  EXPECT_EQ(sides[2].key, Quote_SelectKey(false));
  const auto commodities = Quote_SelectItemsTool::getCommoditySelectItems(Quote_MemoryData::current());
  ASSERT_EQ(commodities.size(), 2u);
  // The shown text joins name and ID, while the key is the bare ID.
  EXPECT_EQ(commodities[0].displayText, "原油(0201)");
  EXPECT_EQ(commodities[0].key, Quote_SelectKey(std::string("0201")));
  EXPECT_EQ(Quote_SelectItemsTool::getTradeTypeSelectItems().size(), 7u);
  EXPECT_EQ(Quote_SelectItemsTool::getSelectItemsValue(Quote_SelectItemsTool::getTradeType1SelectItems(),
                                                       std::int64_t{4}),
            texts.text("tradeType14").toStdString());
}

// The setters take no market or trader, so they must read both from the current state. The two
// stored keys join them in opposite order: market then trader for commodityID, trader then market
// for lastQuoteCommodityID.
TEST_F(QuoteEntry, RememberedCommoditiesArePerMarketAndTrader) {
  auto live = state();
  Quote_NSUserDefaultsTools::setUserDefaultsCommodityID("0202");
  Quote_NSUserDefaultsTools::setLastCommodityID("0201");
  const auto defaults = platform::UserDefaults::standard();
  EXPECT_EQ(defaults->getString(std::string("commodityID") + kMarket + kTrader), "0202");
  EXPECT_EQ(defaults->getString(std::string("lastQuoteCommodityID") + kTrader + kMarket), "0201");
  EXPECT_EQ(Quote_NSUserDefaultsTools::userDefaultsCommodityID(), "0202");
  // Switching the state to another trader changes the key that is looked up, so the "0202" stored
  // above is not found.
  live = state("100100002");
  EXPECT_EQ(Quote_NSUserDefaultsTools::userDefaultsCommodityID(), std::nullopt) << "another trader has none";

  Quote_NSUserDefaultsTools::setIsGuidePageTapped(true);
  Quote_NSUserDefaultsTools::setIsSJJCTappedInCommodityInfo(true);
  // cleanUp resets the guide page flag but leaves the other flag set.
  Quote_NSUserDefaultsTools::cleanUp();
  EXPECT_FALSE(Quote_NSUserDefaultsTools::isGuidePageTapped());
  EXPECT_TRUE(Quote_NSUserDefaultsTools::isSJJCTappedInCommodityInfo());
  // The standard defaults are shared beyond this test, so its entries are removed. The checks
  // above are EXPECTs, which do not return early, so a failed one still reaches this removal.
  defaults->remove(Quote_NSUserDefaultsTools::kMarketOpenGuideKey);
  defaults->remove(std::string("commodityID") + kMarket + kTrader);
  defaults->remove(std::string("lastQuoteCommodityID") + kTrader + kMarket);
}

// In both functions the result is the first argument minus the second, times the other two: (105 -
// 100) * 10 * 2 = 100, and (100 - 105) * 10 * 2 = -100. A zero argument gives 0 instead: without
// that rule the last line would yield (100 - 0) * 10 * 2 = 2000.
TEST(QuoteProfitAndLoss, AllFourAbove0ElseNothing) {
  EXPECT_DOUBLE_EQ(Quote_CalHoldingFloatPAndLTool::calBuyingFloatPAndL(105, 100, 10, 2), 100);
  EXPECT_DOUBLE_EQ(Quote_CalHoldingFloatPAndLTool::calBuyingFloatPAndL(95, 100, 10, 2), -100);
  EXPECT_DOUBLE_EQ(Quote_CalHoldingFloatPAndLTool::calSellingFloatPAndL(100, 105, 10, 2), -100);
  EXPECT_DOUBLE_EQ(Quote_CalHoldingFloatPAndLTool::calBuyingFloatPAndL(105, 100, 10, 0), 0);
  EXPECT_DOUBLE_EQ(Quote_CalHoldingFloatPAndLTool::calSellingFloatPAndL(100, 0, 10, 2), 0);
}

class QuoteFunds : public QuoteFixture {
 protected:
  // Asks for the summary with just market, trader and session filled in, using a new QuoteFund
  // each time so nothing carries over between calls.
  std::optional<FundVO> ask() {
    TraderVO record;
    record.marketID = kMarket;
    record.traderID = kTrader;
    record.sessionID = std::to_string(session);
    return QuoteFund().getQuoteFundByTrader(record, server.url(kServlet));
  }
};

TEST_F(QuoteFunds, FirmFundsAndHeldValueAddUp) {
  server.servlet(kServlet).script(
      "holding_query", {sim::Envelope::ok("holding_query")
                            .row(sim::Fields{{"CO_I", "0201"}, {"TY", "1"}, {"QTY", "2"}, {"O_A", "10.5"}})
                            .row(sim::Fields{{"CO_I", "0202"}, {"TY", "2"}, {"QTY", "3"}, {"O_A", "20"}})
                            .reply()});
  const auto fund = ask();
  ASSERT_TRUE(fund);
  // Quantity times price summed over both rows, whatever their TY: 2 * 10.5 + 3 * 20 = 21 + 60 =
  // 81.
  EXPECT_DOUBLE_EQ(fund->holdfunds, 81);
  EXPECT_DOUBLE_EQ(fund->realfunds, quote->realFunds(kMarket, kTrader));
  EXPECT_GT(fund->capital, 1000000);
  EXPECT_EQ(server.requestsNamed("holding_query")[0].element("COMMODITY_ID"), "");
  EXPECT_EQ(server.requestsNamed("firm_info")[0].element("SESSION_ID"), std::to_string(session));

  server.servlet(kServlet).script("holding_query",
                                  {sim::Envelope("holding_query").retcode(-202).message("没有持仓").reply()});
  const auto none = ask();
  // This refusal code counts as an empty holding list, so a summary still comes back with a held
  // value of 0.
  ASSERT_TRUE(none) << "-202: no holdings";
  EXPECT_DOUBLE_EQ(none->holdfunds, 0);

  server.servlet(kServlet).script("firm_info", {sim::Envelope("firm_info").retcode(-3).message("拒绝").reply()});
  // Firm data is required, so its refusal empties the whole result rather than leaving zeros in
  // it.
  EXPECT_FALSE(ask()) << "a refused firm_info gives no summary";

  // Stopping the server comes last, since the earlier steps need its replies.
  server.stop();
  EXPECT_FALSE(ask()) << "an unreachable server gives none";
}

}  // namespace
