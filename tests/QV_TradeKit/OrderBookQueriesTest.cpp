// The kit's order-book query lists under both modules' traits, each against
// its module's loopback order-book server: the trade query (the swap fee
// only in turn-date) and the holdings by commodity (ages, their filter and
// the age handed over only in turn-date); the rest is asked and shown alike.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "QV_TimeBargain/Controller/Query/QV_TimebargainQueryScreens.h"
#include "QV_TimeBargain/TimebargainTestSupport.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookMainVC.h"
#include "QV_TurnDate/Controller/Query/QV_TurnDateQueryScreens.h"
#include "QV_TurnDate/TurnDateTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "support/Pump.h"
#include "support/UiTest.h"

namespace {

namespace ui = testsupport::ui;

// Gives the typed suite the time-bargain screens, and the names those screens must report. The
// names are written out so that a renamed identifier, root or text key shows up as a failure.
struct TimeBargainBinding {
  using Fixture = tbtest::TimebargainFixture;
  using Traits = Timebargain_QueryTraits;
  using Trades = QV_TimebargainTradeQueryVC;
  using Holdings = QV_TimebargainHoldingCollectQueryVC;
  static constexpr const char* kTradesName = "QV_TimebargainTradeQueryVC";
  static constexpr const char* kTradesRoot = "timebargainTradeQuery";
  static constexpr const char* kTradesTitle = "Timebargain_TradeQuery";
};

// The turn-date counterpart, with the same members so that either struct fits the suite.
struct TurnDateBinding {
  using Fixture = tdtest::TurnDateFixture;
  using Traits = QV_TurnDate_QueryTraits;
  using Trades = QV_TurnDateTradeQueryVC;
  using Holdings = QV_TurnDateHoldingCollectQueryVC;
  static constexpr const char* kTradesName = "QV_TurnDateTradeQueryVC";
  static constexpr const char* kTradesRoot = "turnDateTradeQuery";
  static constexpr const char* kTradesTitle = "QV_TurnDateTradeQuery";
};

// Puts a module's query screen on a navigation stack, answers it from the module's servlet and
// reads the labels of an unfolded row.
template <class B>
class OrderBookQueryLists : public B::Fixture {
 protected:
  // Read from the module's fee trait, and used here for the holding ages too: in these two modules
  // both differences go together.
  static constexpr bool kTurnDate = B::Traits::kTurnFees;

  void SetUp() override {
    B::Fixture::SetUp();
    platform::UserDefaults::standard()->setBool("isFirstGotoHolding", true);  // no guide over the screen
  }
  void TearDown() override {
    // Letting go of the screen and settling come before the base teardown, so queued screen work
    // does not run against a fixture that has gone.
    this->window.setRootViewController(nullptr);
    ui::settle();
    B::Fixture::TearDown();
  }
  // The screen is pushed over a plain root, not made the root itself. The call returns when the
  // activity indicator is gone. It reports a timeout but still returns the screen, so replies must
  // be scripted before it is called.
  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    nav = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    this->window.setRootViewController(nav);
    nav->pushViewController(screen, false);
    ui::settle();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !screen->isActivityIndicatorShown(); }));
    ui::settle();
    return screen;
  }
  sim::Servlet& servlet() { return this->server.servlet(B::Fixture::servletPath()); }
  // Builds a list reply with one row per entry. Without rew the REW field is left out altogether,
  // which is not the same as sending it empty.
  static sim::Reply listReply(const char* name, const std::vector<sim::Fields>& rows, const char* rew = nullptr) {
    auto reply = sim::Envelope::ok(name);
    if (rew) reply.field("REW", rew);
    for (const auto& row : rows) reply.row(row);
    return reply.reply();
  }
  // Each list row is a section whose detail cell is row 0. It toggles, so a second call for the
  // same section would fold it again. If the cell is missing it reports that and returns the
  // table, so the label lookups after it do not meet a null pointer.
  static QWidget* unfolded(TradeKit_QueryListVC& screen, int section) {
    screen.toggleRow(section);
    ui::settle();
    QWidget* cell = screen.tableView()->cellForRowAtIndexPath({section, 0});
    EXPECT_NE(cell, nullptr);
    return cell ? cell : screen.tableView();
  }
  static QString label(QWidget* root, const char* name) {
    auto* found = root->findChild<platform::ui::Label*>(QString::fromLatin1(name));
    return found ? found->text() : QStringLiteral("<none>");
  }

  // Replaced on each show(); the fixture keeps the stack while the test works with its screen.
  std::shared_ptr<platform::ui::NavigationController> nav;
};

using Bindings = ::testing::Types<TimeBargainBinding, TurnDateBinding>;
TYPED_TEST_SUITE(OrderBookQueryLists, Bindings);

// Feeds the same trade to both modules and compares the request, the row and the filter. The swap
// fee is the one value expected to differ.
TYPED_TEST(OrderBookQueryLists, TradeRowsAreAskedAndShownAlikeAndOnlyTurnDateShowsTheSwapFee) {
  using B = TypeParam;
  this->loaded();
  // The fee is sent to time-bargain as well, so its absence there is the module's doing and not
  // the reply's.
  sim::Fields trade{{"TR_N", "1000007"}, {"OR_N", "3"},    {"TI", "2024-01-02 10:11:12"}, {"TY", "2"},
                    {"SE_F", "2"},       {"CO_I", "0301"}, {"PR", "5801"},  {"QTY", "5"},  {"O_PR", "5800"},
                    {"LIQPL", "-12.5"},  {"COMM", "1.5"},  {"SWAPFEE", "2.5"}};
  // Scripted before the screen is shown, because showing it sends the query.
  this->servlet().script("query_trade", {this->listReply("query_trade", {trade}, "1")});
  EXPECT_STREQ(B::Trades::kIdentifier, B::kTradesName);
  auto screen = this->show(std::make_shared<typename B::Trades>());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->rowCount() == 1; }));
  const auto sent = this->server.requestsNamed("query_trade");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("RECCNT"), "20");
  // No trade has been received yet, so the first request names no last trade.
  EXPECT_EQ(sent[0].element("LAST_TRADE_ID"), "");
  EXPECT_EQ(screen->view()->objectName(), B::kTradesRoot);
  EXPECT_FALSE(B::Traits::text(B::kTradesTitle).isEmpty()) << "the title's text key";

  QWidget* cell = this->unfolded(*screen, 0);
  EXPECT_EQ(this->label(cell, "commodityIDLabel"), "0301");
  // Amounts are shown with two decimals, so -12.5 becomes -12.50. The time label below drops the
  // date from "2024-01-02 10:11:12".
  EXPECT_EQ(this->label(cell, "transferProfitLabel"), "-12.50");
  EXPECT_EQ(this->label(cell, "tradeTimeLabel"), "10:11:12");
  EXPECT_EQ(this->label(cell, "tradeNumberLabel"), "1000007");
  EXPECT_EQ(screen->dataArray()[0].turnDateFee, this->kTurnDate ? "2.50" : "") << "a time-bargain trade has no SWAPFEE";
  // In time-bargain the label itself is missing, not just empty; the line above checks the record
  // behind it.
  EXPECT_EQ(this->label(cell, "turnTradeFeeLabel"), this->kTurnDate ? "2.50" : "<none>");

  screen->sideFilter().choose(1);  // buy: the sell trade goes
  EXPECT_EQ(screen->rowCount(), 0);
  EXPECT_EQ(this->server.requestsNamed("query_trade").size(), 1u) << "filtering asks nothing";
}

// Sends three holdings to both modules. Order, hiding and totals must agree; the age filter, the
// age label and the age handed over belong to turn-date.
TYPED_TEST(OrderBookQueryLists, HoldingsShowAgesAndHandThemOverOnlyInTurnDate) {
  using B = TypeParam;
  this->loaded();
  // The arguments are the commodity, its age and the bought and sold holdings. B_V_H takes the
  // sold number and S_V_H the bought one, so the two are crossed on purpose.
  const auto record = [](const char* id, const char* age, const char* buy, const char* sell) {
    return sim::Fields{{"CO_I", id},      {"BU_H", buy}, {"SE_H", sell}, {"B_V_H", sell}, {"S_V_H", buy},
                       {"BU_A", "5900"}, {"SE_A", "0"}, {"GO_Q", "0"},  {"FL_P", "0"},   {"MAR", "10"},
                       {"H_T", age}};
  };
  // Sent out of order and with an empty holding: 0302, 0301 and 0303 come in, 0303 holds 0 and 0,
  // and the list becomes 0301, 0302.
  this->servlet().script("holding_query", {this->listReply("holding_query", {record("0302", "2", "0", "1"),
                                                                            record("0301", "1", "2", "0"),
                                                                            record("0303", "1", "0", "0")})});
  auto screen = this->show(std::make_shared<typename B::Holdings>());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->rowCount() == 2; })) << screen->rowCount();
  EXPECT_EQ(screen->dataArray()[0].commodityID, "0301") << "by code, nothing held: hidden";
  QWidget* root = screen->view();
  // Looked up by object name, so what is tested is whether the filter was built at all.
  const bool filtered = root->findChild<QWidget*>(QStringLiteral("sideFilterList")) != nullptr;
  EXPECT_EQ(filtered, this->kTurnDate) << "the age filter";

  QWidget* cell = this->unfolded(*screen, 0);
  // Bought 2 and sold 0 make a total of 2.
  EXPECT_EQ(this->label(cell, "totalHoldingLabel"), "2");
  EXPECT_EQ(this->label(cell, "todayOrHistoryLable"),
            this->kTurnDate ? B::Traits::text("todayQuery") : QStringLiteral("<none>"));

  // Filled by the observer with the data of the change notification. It stays empty if none is
  // posted, and at() below would then throw.
  platform::Notification::UserInfo handed;
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      B::Traits::Module::kChangeChildNotification,
      [&](const platform::Notification& note) { handed = note.userInfo; });
  // Row 0 is 0301 after sorting. It is held on the buy side alone, which is the side 1 expected
  // below.
  screen->goRotate(0, false);
  ui::settle();
  // any_cast needs the exact stored type: a side stored as a plain int would throw here, so the
  // sender has to keep to std::int64_t.
  EXPECT_EQ(std::any_cast<std::int64_t>(handed.at(TradeKit_OrderBookMainVC::kFromHoldingSideKey)), 1);
  EXPECT_EQ(std::any_cast<std::string>(handed.at(TradeKit_OrderBookMainVC::kFromHoldingCommodityKey)), "0301");
  // Time-bargain leaves the key out and does not send an empty age, so a receiver has to look for
  // the key before reading it.
  EXPECT_EQ(handed.count(TradeKit_OrderBookMainVC::kFromHoldingAgeKey), this->kTurnDate ? 1u : 0u);
}

}  // namespace
