#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "QV_Bank/Entry/QV_Bank_EntryStandInVC.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_Issue/Entry/Issue_EntryStandInVC.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_Quote/Entry/Quote_EntryStandInVC.h"
#include "QV_TimeBargain/Entry/Timebargain_EntryStandInVC.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TurnDate/Entry/QV_TurnDate_EntryStandInVC.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"
#include "SimServer.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/UiTest.h"
#include "QV_TradeManager/TradeScreens/IssueStandInEntry.h"
#include "QV_TradeManager/TradeScreens/TimebargainStandInEntry.h"
#include "QV_TradeManager/TradeScreens/QuoteStandInEntry.h"

namespace {

using platform::ui::ViewController;
namespace ui = testsupport::ui;

// Passes every set-up check as it stands, so a refusal can only come from what a test then changes
// in its copy.
TraderVO demoTrader() {
  TraderVO trader;
  trader.marketID = "M1";
  trader.marketName = "演示市场";
  trader.traderID = "T1";
  trader.sessionID = "880001";
  trader.tradeModelID = "1";
  return trader;
}

// One screen entry of each module, opened for a trader and an address.
struct ModuleEntry {
  const char* name;
  const char* bundle;
  // Returns null when the entry refuses the trader or the address.
  std::function<std::shared_ptr<ViewController>(const TraderVO&, const SharedText&)> open;
};

// Each lambda calls entry() when it runs, not when the table is built, so it reaches whatever
// entry is registered at that moment. The function key is fixed in the lambda to the module's
// first tab, which the expected tab titles further down depend on.
std::vector<ModuleEntry> moduleEntries() {
  return {
      {"issue", IssueTrade::kBundleName,
       [](const TraderVO& t, const SharedText& url) {
         return IssueTrade::entry()->gotoMainTradeViewByTraderVO(t, E_IssueFunctionKey_Buy, url, nullptr);
       }},
      {"quote", QuoteTrade::kBundleName,
       [](const TraderVO& t, const SharedText& url) {
         return QuoteTrade::entry()->gotoMainTradeViewByTradeVO(t, E_QuoteFunctionKey_MarketOpen, url, nullptr);
       }},
      {"time-bargain", Timebargain_TradeInterface::kBundleName,
       [](const TraderVO& t, const SharedText& url) {
         return Timebargain_TradeInterface::entry()->gotoMainTradeViewByTraderVO(t, url, 0, nullptr);
       }},
      {"turn-date", QV_TurnDate_TradeInterface::kBundleName,
       [](const TraderVO& t, const SharedText& url) {
         return QV_TurnDate_TradeInterface::entry()->gotoMainTradeViewByTraderVO(t, url, 0, nullptr);
       }},
      {"bank", QV_BankFundInterface::kBundleName,
       [](const TraderVO& t, const SharedText& url) {
         return QV_BankFundInterface::entry()->gotoMainViewByTraderVO(t, url, 0);
       }},
  };
}

class ModuleEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    // The issue, time-bargain and quote modules' stand-ins: their own entries load a session first.
    IssueTrade::setEntry(std::make_shared<tmtest::IssueStandInEntry>());
    Timebargain_TradeInterface::setEntry(std::make_shared<tmtest::TimebargainStandInEntry>());
    QuoteTrade::setEntry(std::make_shared<tmtest::QuoteStandInEntry>());
    // The window needs a root controller and must be shown before an entry is opened, since the
    // tests look for the alerts in it.
    window.setRootViewController(std::make_shared<ViewController>());
    window.makeKeyAndVisible();
  }
  void TearDown() override {
    IssueTrade::setEntry(nullptr);
    Timebargain_TradeInterface::setEntry(nullptr);
    QuoteTrade::setEntry(nullptr);
  }
  platform::ui::Window window;
};

// Every module must refuse with the same message for the same fault and return no screen. The
// title and the button text come from the module's own bundle, while the messages are fixed here.
TEST_F(ModuleEntries, SetUpRefusalShowsTheModuleAlertAndOpensNothing) {
  struct Refusal {
    const char* what;
    // Changes the trader and address in place; both are made anew for each case, so changes don't
    // add up.
    std::function<void(TraderVO&, SharedText&)> spoil;
    const char* message;
  };
  // The case with nothing set pins the order: market, trader, session and address are all absent,
  // yet only the market message may appear. A missing, zero, negative or non-numeric session
  // shares one message, so "0" and "abc" are refused just like "-5".
  const std::vector<Refusal> refusals = {
      {"no market", [](TraderVO& t, SharedText&) { t.marketID.reset(); }, "市场代码不能为空"},
      {"empty market", [](TraderVO& t, SharedText&) { t.marketID = ""; }, "市场代码不能为空"},
      {"nothing at all, market checked first",
       [](TraderVO& t, SharedText& url) {
         t = TraderVO{};
         url.reset();
       },
       "市场代码不能为空"},
      {"no trader", [](TraderVO& t, SharedText&) { t.traderID.reset(); }, "交易员代码不能为空"},
      {"empty trader", [](TraderVO& t, SharedText&) { t.traderID = ""; }, "交易员代码不能为空"},
      {"no session", [](TraderVO& t, SharedText&) { t.sessionID.reset(); }, "sessionID不能小于0"},
      {"session 0", [](TraderVO& t, SharedText&) { t.sessionID = "0"; }, "sessionID不能小于0"},
      {"negative session", [](TraderVO& t, SharedText&) { t.sessionID = "-5"; }, "sessionID不能小于0"},
      {"session not a number", [](TraderVO& t, SharedText&) { t.sessionID = "abc"; }, "sessionID不能小于0"},
      {"no address", [](TraderVO&, SharedText& url) { url.reset(); }, "通讯地址不能为空"},
      {"empty address", [](TraderVO&, SharedText& url) { url = ""; }, "通讯地址不能为空"},
  };
  for (const ModuleEntry& module : moduleEntries()) {
    const auto bundle = platform::ui::Bundle::named(module.bundle);
    for (const Refusal& refusal : refusals) {
      SCOPED_TRACE(std::string(module.name) + ": " + refusal.what);
      TraderVO trader = demoTrader();
      SharedText url = "http://127.0.0.1:9/trade/M1";
      refusal.spoil(trader, url);
      EXPECT_EQ(module.open(trader, url), nullptr);
      // Lets pending UI work finish, so that the alert is up before its texts are read.
      ui::settle();
      EXPECT_EQ(ui::alertTitle(window), bundle.text("promptInfo"));
      EXPECT_EQ(ui::alertMessage(window).toStdString(), refusal.message);
      // Asserted rather than expected: an alert left open would be mistaken for the next case's.
      // Once it is dismissed no other alert may remain, which shows that one refusal raises one
      // alert.
      ASSERT_TRUE(ui::tapAlertAction(window, bundle.text("confirmButtonTitile")));
      EXPECT_EQ(ui::topAlert(window), nullptr);
    }
  }
}

TEST_F(ModuleEntries, AcceptedSetUpOpensAStandInNamingModuleTabAndTrader) {
  for (const ModuleEntry& module : moduleEntries()) {
    SCOPED_TRACE(module.name);
    auto screen = module.open(demoTrader(), "http://127.0.0.1:9/trade/M1");
    ASSERT_NE(screen, nullptr);
    ui::settle();
    EXPECT_EQ(ui::topAlert(window), nullptr);
    // The entry only returns the screen and the caller has to place it; here it becomes the root,
    // so that its texts can be read from the window.
    window.setRootViewController(screen);
    ui::settle();
    const QStringList texts = ui::visibleTexts(window);
    EXPECT_TRUE(texts.contains("交易员：T1")) << texts.join("|").toStdString();
    // The tab follows from the key in moduleEntries(): the quote module opens on its market tab,
    // the bank on its deposit tab and the other three on buy. The comparison goes through
    // std::string because two const char* would be compared by address.
    EXPECT_TRUE(texts.contains("页签：" + QString::fromStdString(module.name == std::string("quote") ? "市价建仓"
                                                                   : module.name == std::string("bank") ? "入金"
                                                                                                      : "买入")))
        << texts.join("|").toStdString();
    // The title is looked up in the module's own bundle, under a key that differs per module; the
    // last branch serves the bank.
    EXPECT_TRUE(texts.contains(platform::ui::Bundle::named(module.bundle).text(
        module.name == std::string("issue")          ? "issueModuleName"
        : module.name == std::string("quote")        ? "quoteModuleName"
        : module.name == std::string("time-bargain") ? "timebargainModuleName"
        : module.name == std::string("turn-date")    ? "turnDateModuleName"
                                                     : "bankModuleName")));
  }
}

TEST_F(ModuleEntries, EntriesCalledOffTheMainThreadAlertOnItAndHandOverMainThreadScreens) {
  // Starts as a real screen, so the null seen later must have come from the entry and not from
  // initialization.
  std::shared_ptr<ViewController> refused = std::make_shared<ViewController>();
  std::shared_ptr<ViewController> accepted;
  // The worker writes both results through references; they are read only after join(), so no lock
  // is needed.
  std::thread worker([&] {
    TraderVO noTrader = demoTrader();
    noTrader.traderID.reset();
    refused = Timebargain_TradeInterface::entry()->gotoMainTradeViewByTraderVO(noTrader, "http://x/t", 1, nullptr);
    accepted = Timebargain_TradeInterface::entry()->gotoMainTradeViewByTraderVO(demoTrader(), "http://x/t", 1, nullptr);
  });
  // The main thread blocks here without running its event loop. An entry that waited for the main
  // thread to show the alert or build the screen would therefore never return, and the test would
  // hang.
  worker.join();
  EXPECT_EQ(refused, nullptr);
  ASSERT_NE(accepted, nullptr);
  // Qt objects belong to the thread that creates them unless they are moved, so a screen made in
  // the worker has to be handed to the main thread before it is used there.
  EXPECT_EQ(accepted->thread(), QThread::currentThread());
  // The alert can appear only once the main thread handles events again, hence the polling instead
  // of a direct check.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !ui::alertMessage(window).isEmpty(); }));
  EXPECT_EQ(ui::alertMessage(window), "交易员代码不能为空");
}

// The quote module has its own set of codes and the other four share one; only -1008 is in both.
// So -101 means a new logon for the issue module but not for quote, and -7 the reverse.
TEST(ModuleEntriesLogonAgain, CodesThatEndTheSessionPerModule) {
  const std::set<std::int64_t> tradingCodes = {-101, -103, -1008};
  const std::set<std::int64_t> quoteCodes = {-2001, -1008, -201, -7};
  // Besides the listed codes this holds close neighbours such as -102, -8 and -1009, and the
  // positive 101, to catch a range test or a lost sign.
  const std::vector<std::int64_t> probes = {-101, -103, -1008, -2001, -201, -7, -102, -100, -104, -8, -1009, -1, 0, 1, 101};
  struct Module {
    const char* name;
    std::function<bool(std::int64_t)> ask;
    // Refers to one of the sets above, which must outlive the table.
    const std::set<std::int64_t>& yes;
  };
  const std::vector<Module> modules = {
      {"issue", [](std::int64_t c) { return IssueTrade::entry()->isLogonAgainWithRetCode(c); }, tradingCodes},
      {"quote", [](std::int64_t c) { return QuoteTrade::entry()->isLogonAgainWithRetCode(c); }, quoteCodes},
      {"time-bargain", [](std::int64_t c) { return Timebargain_TradeInterface::entry()->isLogonAgainWithRetCode(c); },
       tradingCodes},
      {"turn-date", [](std::int64_t c) { return QV_TurnDate_TradeInterface::entry()->isLogonAgainWithRetCode(c); },
       tradingCodes},
      {"bank", [](std::int64_t c) { return QV_BankFundInterface::entry()->isLogonAgainWithRetCode(c); }, tradingCodes},
  };
  // count() on a set gives 0 or 1, so comparing it with 1 states whether the module should answer
  // true.
  for (const Module& module : modules)
    for (std::int64_t code : probes)
      EXPECT_EQ(module.ask(code), module.yes.count(code) == 1) << module.name << " code " << code;
}

// ---- function keys and tabs ----

TEST(ModuleEntriesTabs, IssueKeysSelectTheTabOfTheirPlaceInTheirGroup) {
  // Each 0 starts the count again: keys 0 to 4 form one group, 5 to 7 the next and 8 to 11 a
  // third. Key 6 is thus second in its group and selects tab 1. Keys 12 and 13 both give tab 0.
  const std::vector<std::size_t> expected = {0, 1, 2, 3, 4, 0, 1, 2, 0, 1, 2, 3, 0, 0};  // keys 0..13
  for (std::uint64_t key = 0; key < expected.size(); ++key)
    EXPECT_EQ(IssueTrade::tabIndexForFunctionKey(key), expected[key]) << "key " << key;
}

// Keys outside the range an entry handles select its first tab instead of failing, which the last
// cases of each table check.
TEST(ModuleEntriesTabs, QuoteTimeBargainTurnDateAndBankKeys) {
  Timebargain_TradeInterface::setEntry(std::make_shared<tmtest::TimebargainStandInEntry>());
  struct Restore {
    ~Restore() { Timebargain_TradeInterface::setEntry(nullptr); }
  } restore;
  const TraderVO trader = demoTrader();
  const SharedText url = "http://127.0.0.1:9/trade/M1";
  struct Case {
    const char* what;
    std::int64_t key;
    const char* tab;
  };
  const auto tabOf = [](const std::shared_ptr<ViewController>& screen) -> std::string {
    if (auto s = std::dynamic_pointer_cast<Quote_EntryStandInVC>(screen)) return s->selectedTabTitle();
    if (auto s = std::dynamic_pointer_cast<Timebargain_EntryStandInVC>(screen)) return s->selectedTabTitle();
    if (auto s = std::dynamic_pointer_cast<QV_TurnDate_EntryStandInVC>(screen)) return s->selectedTabTitle();
    if (auto s = std::dynamic_pointer_cast<QV_Bank_EntryStandInVC>(screen)) return s->selectedTabTitle();
    return "<no stand-in>";
  };
  for (const Case& c : std::vector<Case>{{"0", 0, "市价建仓"}, {"1", 1, "指价建仓"}, {"2", 2, "指定平仓"},
                                         {"3", 3, "撤单"}, {"4", 4, "查询"}, {"5", 5, "市价建仓"}}) {
    // The quote module's own entry loads a session first; its stand-in maps keys the same way.
    EXPECT_EQ(tabOf(tmtest::QuoteStandInEntry().gotoMainTradeViewByTradeVO(
                  trader, static_cast<E_QuoteFunctionKey>(c.key), url, nullptr)),
              c.tab)
        << "quote " << c.what;
  }
  // Key 5 falls back to buy here, although the delivery entry below gives the same key a tab of
  // its own; the meaning of a key depends on the entry called.
  for (const Case& c : std::vector<Case>{{"0", 0, "买入"}, {"3", 3, "条件单"}, {"4", 4, "查询"}, {"5", 5, "买入"},
                                         {"-1", -1, "买入"}}) {
    EXPECT_EQ(tabOf(Timebargain_TradeInterface::entry()->gotoMainTradeViewByTraderVO(trader, url, c.key, nullptr)),
              c.tab)
        << "time-bargain trade " << c.what;
  }
  // The same number differs between modules: 3 is the query tab here but the conditional order tab
  // in time-bargain.
  for (const Case& c : std::vector<Case>{{"0", 0, "买入"}, {"3", 3, "查询"}, {"4", 4, "买入"}}) {
    EXPECT_EQ(tabOf(QV_TurnDate_TradeInterface::entry()->gotoMainTradeViewByTraderVO(trader, url, c.key, nullptr)),
              c.tab)
        << "turn-date trade " << c.what;
  }
  // Delivery keys start at 5, not 0, so 5, 6 and 7 select the three tabs and the neighbours 4 and
  // 8 fall back to the first. Both modules must agree.
  for (const Case& c : std::vector<Case>{{"5", 5, "交收申报"}, {"6", 6, "撤销申报"}, {"7", 7, "申报查询"},
                                         {"4", 4, "交收申报"}, {"8", 8, "交收申报"}}) {
    EXPECT_EQ(tabOf(Timebargain_TradeInterface::entry()->gotoMainDelayTradeViewByTraderVO(trader, url, c.key)), c.tab)
        << "time-bargain delivery " << c.what;
    EXPECT_EQ(tabOf(QV_TurnDate_TradeInterface::entry()->gotoMainDelayTradeViewByTraderVO(trader, url, c.key)), c.tab)
        << "turn-date delivery " << c.what;
  }
  for (const Case& c : std::vector<Case>{{"0", 0, "入金"}, {"1", 1, "出金"}, {"2", 2, "余额查询"},
                                         {"3", 3, "流水查询"}, {"4", 4, "入金"}}) {
    EXPECT_EQ(tabOf(QV_BankFundInterface::entry()->gotoMainViewByTraderVO(trader, url, c.key)), c.tab)
        << "bank " << c.what;
  }
  // An order opens the buy tab for side 0 and the sell tab otherwise.
  OneOrderVO order;
  // Assigns only the TraderVO part of the order; the order's own fields are set separately.
  static_cast<TraderVO&>(order) = trader;
  order.commodityID = "T001";
  for (std::uint64_t side : {0u, 1u}) {
    order.buyOrSell = side;
    const char* expected = side == 0 ? "买入" : "卖出";
    EXPECT_EQ(tabOf(Timebargain_TradeInterface::entry()->gotoTradeViewByTraderVO(order, url, nullptr)), expected);
    EXPECT_EQ(tabOf(QV_TurnDate_TradeInterface::entry()->gotoTradeViewByTraderVO(order, url, nullptr)), expected);
  }
}

TEST(ModuleEntriesRegistry, ARegisteredEntryReplacesTheBuiltInOne) {
  // Answers true even for code 0, which the built-in bank entry denies, so a single call tells
  // which of the two is in place.
  struct FakeBank : QV_BankFundInterface {
    bool isLogonAgainWithRetCode(std::int64_t) override { return true; }
  };
  QV_BankFundInterface::setEntry(std::make_shared<FakeBank>());
  EXPECT_TRUE(QV_BankFundInterface::entry()->isLogonAgainWithRetCode(0));
  // Both restores the shared registry for other tests and proves that null means the built-in
  // entry, not no entry.
  QV_BankFundInterface::setEntry(nullptr);
  EXPECT_FALSE(QV_BankFundInterface::entry()->isLogonAgainWithRetCode(0));
}

}  // namespace
