// The kit's pieces that several modules bind, each run under two modules'
// bindings against their loopback servers: the commodity terms screen
// (issue, quote: a reply without a record is a refusal only in the quote
// module), the system-time notices (issue, time-bargain: each module's fill
// line), the commodity index (a repeated ID: the later row in issue, the
// first in the order-book modules) and the poll slot.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "QV_Issue/Controller/Issue_QueryCommodityVC.h"
#include "QV_Issue/IssueTestSupport.h"
#include "QV_Issue/Thread/Issue_sysTimeThread.h"
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_QueryCommodityVC.h"
#include "QV_Quote/QuoteTestSupport.h"
#include "QV_TimeBargain/TimebargainTestSupport.h"
#include "QV_TradeKit/State/TradeKit_CommodityList.h"
#include "QV_TradeKit/Thread/TradeKit_TickThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "support/Pump.h"
#include "support/UiTest.h"

namespace {

namespace ui = testsupport::ui;

// ---- commodity terms --------------------------------------------------------------

struct IssueTerms {
  using Fixture = issuetest::IssueFixture;
  using Screen = Issue_QueryCommodityVC;
  using Defaults = Issue_NSUserDefaultsTools;
  static constexpr const char* kServlet = issuetest::kServlet;
  static constexpr const char* kQuery = "query_commodity";
  static constexpr const char* kFirst = "0101";
  static constexpr const char* kOther = "0102";
  // Decides both whether an alert is expected after the empty reply and whether its text is
  // compared, so one test body serves both modules.
  static constexpr bool kRefusesWithoutRecord = false;
};

struct QuoteTerms {
  using Fixture = quotetest::QuoteFixture;
  using Screen = Quote_QueryCommodityVC;
  using Defaults = Quote_NSUserDefaultsTools;
  static constexpr const char* kServlet = quotetest::kServlet;
  static constexpr const char* kQuery = "commodity_query";
  static constexpr const char* kFirst = "0201";
  static constexpr const char* kOther = "0202";
  static constexpr bool kRefusesWithoutRecord = true;
};

// Everything that differs between the modules comes in through B: the server fixture, the screen,
// the defaults and the expected strings. A further module needs a new binding struct and an entry
// in TermsBindings.
template <class B>
class CommodityTermsBindings : public B::Fixture {
 protected:
  void SetUp() override {
    B::Fixture::SetUp();
    platform::UserDefaults::standard()->setBool(B::Defaults::kGuideCommodityInfoKey, true);  // no guide
  }
  void TearDown() override {
    // The window lets go of the screen first, then the test does, and settling runs the work still
    // queued. The base fixture is torn down last, so the screen is not left working against a
    // fixture that has gone.
    this->window.setRootViewController(std::make_shared<platform::ui::ViewController>());
    screen.reset();
    ui::settle();
    B::Fixture::TearDown();
  }
  // The screen's queries (the state's load asks too).
  std::size_t queries() const { return this->server.requestsNamed(B::kQuery).size() - atLoad; }
  // Waits until at least this many queries have reached the server since atLoad was taken, and
  // gives false if they do not come in time. It does not say that the screen has handled the
  // replies.
  bool asked(std::size_t count) {
    return testsupport::pumpUntil([&] { return queries() >= count; });
  }

  // Number of queries already received when the state had loaded. It is taken before the screen is
  // made; with 2 queries at load and 3 in total, queries() gives 1.
  std::size_t atLoad = 0;

  std::shared_ptr<typename B::Screen> screen;
};

using TermsBindings = ::testing::Types<IssueTerms, QuoteTerms>;
TYPED_TEST_SUITE(CommodityTermsBindings, TermsBindings);

// Follows the screen through a remembered commodity, a new choice answered without a record, and a
// closed search. The terms shown and the remembered ID part ways in the middle step: the ID moves
// on while the terms stay.
TYPED_TEST(CommodityTermsBindings, AChoiceIsAskedAndRememberedAndOnlyQuoteRefusesAReplyWithoutARecord) {
  using B = TypeParam;
  const auto live = this->loaded();
  this->atLoad = this->server.requestsNamed(B::kQuery).size();
  // Has to be stored before the screen is made, because the first query is expected to carry it.
  B::Defaults::setLastCommodityID(B::kFirst);
  this->screen = std::make_shared<typename B::Screen>();
  this->window.setRootViewController(std::make_shared<platform::ui::NavigationController>(this->screen));
  ui::settle();
  ASSERT_TRUE(this->asked(1));
  // The request reaching the server does not mean its reply has been applied, so the record is
  // waited for separately.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return this->screen->commodityInfo().has_value(); }));
  EXPECT_EQ(this->server.requestsNamed(B::kQuery).back().element("COMMODITY_ID"), std::string(B::kFirst))
      << "the remembered one";
  EXPECT_EQ(this->screen->commodityInfo()->commodityID, B::kFirst);

  // A reply without a record: the quote module shows it as a refusal, the issue module shows nothing.
  this->server.servlet(B::kServlet).script(B::kQuery, {sim::Envelope::ok(B::kQuery).message("无此商品").list().reply()});
  // The choice is made of an ID alone, and that is enough for the query and for the remembered
  // default.
  typename B::Screen::Record other;
  other.commodityID = B::kOther;
  this->screen->didChooseCommodity(other);
  ASSERT_TRUE(this->asked(2));
  EXPECT_EQ(this->server.requestsNamed(B::kQuery).back().element("COMMODITY_ID"), std::string(B::kOther));
  EXPECT_EQ(B::Defaults::lastCommodityID(), B::kOther) << "the choice is remembered";
  // The end of the activity indicator marks the reply as handled. Waiting for an alert would not
  // do, as the issue module is expected to show none.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !this->screen->isActivityIndicatorShown(); }));
  ui::settle();
  // One comparison covers both bindings: an alert must be there for quote and must be absent for
  // issue.
  EXPECT_EQ(ui::topAlert(this->window) != nullptr, B::kRefusesWithoutRecord);
  if (B::kRefusesWithoutRecord) {
    EXPECT_EQ(ui::alertMessage(this->window), "无此商品");
  }
  // The default already holds kOther here, yet the screen still holds the kFirst record, as the
  // empty reply brought nothing to replace it.
  EXPECT_EQ(this->screen->commodityInfo()->commodityID, B::kFirst) << "the terms shown stay";

  // No choice means no query: the count stays at 2, one for the remembered commodity and one for
  // the chosen one.
  this->screen->didChooseCommodity(std::nullopt);  // a closed search
  EXPECT_EQ(this->queries(), 2u);
  // In the quote module the refusal is still up and is answered here, so that it does not stay
  // over the window during teardown.
  if (ui::topAlert(this->window)) ui::answerLeftAlerts(this->window);
  (void)live;
}

// ---- system-time notices ----------------------------------------------------------

struct IssueTime {
  using Fixture = issuetest::IssueFixture;
  static constexpr const char* kServlet = issuetest::kServlet;
  static constexpr const char* kTradeNotification = Issue_sysTimeThread::kTradeNotification;
  // Taken from the thread's own constant, so the number of ticks in the test follows a change of
  // the polling rate.
  static constexpr unsigned kEveryNthTick = Issue_sysTimeThread::kEveryNthTick;
  static constexpr const char* kListed = "0101";
  // Order 77, commodity 0101 and quantity 4 come from the scripted fill. The name is not in that
  // reply, so it has to come from the loaded commodities. Here the brackets follow the order
  // number.
  static constexpr const char* kFill = "委托单77（0101 白银）成交4\n\n";
};

struct TimeBargainTime {
  using Fixture = tbtest::TimebargainFixture;
  static constexpr const char* kServlet = tbtest::kServlet;
  static constexpr const char* kTradeNotification = Timebargain_Module::kTradeNotification;
  // The order-book modules share this rate through the kit's polls template, which is named here
  // with the time-bargain types.
  static constexpr unsigned kEveryNthTick = TradeKit_OrderBookPolls<Timebargain_MemoryData, Timebargain_Module>::kSysTimeEveryNthTick;
  static constexpr const char* kListed = "0301";
  // The same fill as in the issue module, but the brackets with the commodity follow the quantity.
  static constexpr const char* kFill = "委托单77成交4（0301 白银）\n\n";
};

// Adds nothing to the module's fixture; it exists so that the typed suite can run once for each
// binding.
template <class B>
class SysTimeBindings : public B::Fixture {};

using TimeBindings = ::testing::Types<IssueTime, TimeBargainTime>;
TYPED_TEST_SUITE(SysTimeBindings, TimeBindings);

// Raises the server's trade count by one and lists two fills, one of an unlisted commodity. This
// must give one post of the trade notification and one user notice.
TYPED_TEST(SysTimeBindings, AGrownTradeCountIsPostedAndEachModuleWritesItsFillLine) {
  using B = TypeParam;
  // Atomic, so the count holds whichever thread the notification is posted from.
  std::atomic<int> trades{0};
  const auto token = platform::NotificationCenter::defaultCenter().addObserver(
      B::kTradeNotification, [&trades](const platform::Notification&) { ++trades; });
  const auto live = this->loaded();
  // Loading may already have left notices, so the test compares with this count and not with zero.
  const std::size_t before = this->notifications().size();
  // Both fills have the same order number and quantity, so the commodity alone decides whether a
  // line is written.
  const auto fill = [](const char* commodityID) {
    return sim::Node::of("TDS", {sim::Node::leaf("OR_N", "77"), sim::Node::leaf("CO_I", commodityID),
                                 sim::Node::leaf("TDQTY", "4")});
  };
  // The total is set one above what the state holds, which makes it a grown count whatever the
  // fixture loaded: a state with 3 trades is told 4.
  this->server.servlet(B::kServlet)
      .script("sys_time_query", {sim::Envelope::ok("sys_time_query")
                                     .field("TD_TTL", std::to_string(live->tradeCount() + 1))
                                     .node(sim::Node::of("TDRP", {fill(B::kListed), fill("9999")}))
                                     .field("DAY", issuetest::kDay)
                                     .reply()});
  // The time query falls due on the Nth tick, so fewer ticks would leave the scripted reply
  // unasked.
  for (unsigned t = 0; t < B::kEveryNthTick; ++t) this->tick();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return this->notifications().size() > before; }));
  // The post is for the grown count and not for each fill: two fills are listed, one post is made.
  EXPECT_EQ(trades.load(), 1);
  const auto shown = this->notifications();
  ASSERT_EQ(shown.size(), before + 1);
  EXPECT_EQ(shown.back().userInfo.at("title"), "成交回报");
  EXPECT_EQ(shown.back().alertBody, B::kFill) << "an unlisted commodity's fill shows nothing";
}

// ---- commodity index and poll slot -------------------------------------------------

TEST(ModuleCommodityIndex, ARepeatedIDFindsTheLaterRowInIssueAndTheFirstInTheOrderBookModules) {
  // The argument serves to pass the row type, so one lambda builds the same pair for both modules:
  // two rows with ID 0101 that differ in name.
  const auto rows = [](auto row) {
    std::vector<decltype(row)> list(2, row);
    list[0].commodityID = list[1].commodityID = "0101";
    list[0].commodityName = "first";
    list[1].commodityName = "later";
    return list;
  };
  const Issue_Commodities issue(rows(Issue_CommodityQueryInfo{}));
  const Timebargain_MemoryData::Commodities orderBook(rows(Timebargain_CommodityQueryRepRecVO{}));
  EXPECT_EQ(issue.find("0101")->commodityName, "later");
  EXPECT_EQ(orderBook.find("0101")->commodityName, "first");
  // An unknown ID gives a null pointer, so callers have to check before they read the row.
  EXPECT_EQ(issue.find("0102"), nullptr);
  // The repeated row stays in the list; the duplicate rule concerns the lookup alone.
  EXPECT_EQ(issue.list.size(), 2u);
}

// Takes one slot through a start, a reload, a stop and a start for an ended state. The total of
// asks at the end proves that just the first poll ever ran.
TEST(ModulePollSlot, ARunningPollGoesOnAndAnEndedStateStopsTheNewOne) {
  // The clock is never advanced, so a poll asks once and then sleeps until it is stopped. That
  // keeps the final count exact.
  const auto clock = std::make_shared<platform::ManualClock>();
  std::atomic<int> asks{0};
  // The slot is given a way to make a poll and not a finished one, so a reload does not have to
  // build a thread it will not use.
  const auto make = [&] {
    return TradeKit_TickThread::make("slotPoll", 1, [&asks](TradeKit_TickThread&) {
      ++asks;
      return TradeKit_TickThread::Next::Go;
    }, clock);
  };
  TradeKit_PollSlot slot;
  slot.startUnlessRunning(make, false);
  const auto first = slot.get();
  // Once the poll sleeps on the clock its first ask is behind it, so stopping it from here on
  // cannot change the count.
  ASSERT_TRUE(clock->waitForSleepers(1));
  slot.startUnlessRunning(make, false);
  EXPECT_EQ(slot.get(), first) << "a reload keeps the running poll";
  // Stopping also empties the slot. The test kept its own pointer in first so that it can still
  // join the thread.
  slot.stop();
  EXPECT_EQ(slot.get(), nullptr);
  // Returns although the clock has not moved, so the stop must have ended the poll's sleep.
  first->join();
  EXPECT_FALSE(first->isExecuting());

  slot.startUnlessRunning(make, true);  // the state ended meanwhile
  // The slot does hold the new poll even though the state has ended; what it leaves out is the
  // start.
  const auto late = slot.get();
  ASSERT_NE(late, nullptr);
  EXPECT_FALSE(late->isExecuting()) << "never started";
  slot.replace(nullptr);
  // The one ask is the first poll's. The reload added none, and neither did the poll that was
  // never started.
  EXPECT_EQ(asks.load(), 1);
}

}  // namespace
