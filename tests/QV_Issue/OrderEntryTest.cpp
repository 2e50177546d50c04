// The order form's checks and the order and cancel exchanges against the
// loopback issue server (scripted replies where the server must misbehave).
#include <atomic>

#include "IssueTestSupport.h"
#include "QV_Issue/Controller/Issue_OrderEntry.h"
#include "QV_Issue/Controller/Issue_OrderList.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

using namespace issuetest;

// Prices from 9.00 to 11.00 are within the limits, both ends included. Only the step varies
// between cases, so a refusal can be traced to the value under test.
Issue_CommodityQueryInfo orderEntryCommodity(const char* step) {
  Issue_CommodityQueryInfo info;
  info.commodityID = "A01";
  info.commodityName = "苹果";
  info.SPREAD = step;
  info.SP_D = "9.00";
  info.SP_U = "11.00";
  info.PR_C = "10.00";
  return info;
}

TEST(IssueOrderChecks, FirstFailingCheckNamesItsText) {
  // The refused rows are built to have one fault. 8.99 and 11.01 use step 0.01, which they fit, so
  // only the limits can refuse them. 10.15 is 203 steps of 0.05 but 101.5 steps of 0.1, so it
  // passes with the first and fails with the second. Quantities may have nine digits, and a sell
  // may reach its available quantity but not pass it.
  const struct {
    const char* code;
    const char* price;
    const char* quantity;
    const char* step;
    bool sell;
    const char* available;
    const char* refusal;  // nullptr: passes
  } cases[] = {
      {"", "10.00", "1", "0.05", false, "", "searchGuide"},
      {"A01", "012", "1", "0.05", false, "", "tfPriceIsError"},
      {"A01", "0", "1", "0.05", false, "", "tfPriceIsError"},
      {"A01", "", "1", "0.05", false, "", "tfPriceIsError"},
      {"A01", "9.00", "1", "0.05", false, "", nullptr},  // limits are inclusive
      {"A01", "11.00", "1", "0.05", false, "", nullptr},
      {"A01", "8.99", "1", "0.01", false, "", "tfPriceIsError"},
      {"A01", "11.01", "1", "0.01", false, "", "tfPriceIsError"},
      {"A01", "10.15", "1", "0.05", false, "", nullptr},
      {"A01", "10.15", "1", "0.1", false, "", "tfPriceIsErrorWithSpread"},
      {"A01", "10.2", "1", "0.1", false, "", nullptr},
      {"A01", "10", "1", "0", false, "", nullptr},  // no step: any price
      {"A01", "10", "", "0.1", false, "", "tfQuantityIsNil"},
      {"A01", "10", "0", "0.1", false, "", "tfQuantityIsNil"},
      {"A01", "10", "999999999", "0.1", false, "", nullptr},  // a buy is not held to its available quantity
      {"A01", "10", "1000000000", "0.1", false, "", "tfQuantityIsDaYu9"},
      {"A01", "10", "100", "0.1", true, "100", nullptr},
      {"A01", "10", "101", "0.1", true, "100", "stockNotEnough"},
      {"A01", "10", "1", "0.1", true, "", "stockNotEnough"},
  };
  for (const auto& c : cases) {
    const auto info = orderEntryCommodity(c.step);
    const Issue_OrderFormFields fields{c.code, c.price, c.quantity, c.available};
    // A refusal is the key of a text and an empty optional means that the form may be sent. The
    // available quantity matters only when the sell flag is set.
    const auto refusal = Issue_orderFormRefusal(fields, &info, c.sell);
    const std::string label = std::string(c.code) + " " + c.price + " x " + c.quantity + " step " + c.step;
    if (c.refusal) {
      EXPECT_EQ(refusal, std::string(c.refusal)) << label;
    } else {
      EXPECT_EQ(refusal, std::nullopt) << label;
    }
  }
  // The code is not empty, so the first check lets it through. With no commodity behind it there
  // are no limits to hold the price against, and the price check refuses.
  EXPECT_EQ(Issue_orderFormRefusal({"Z99", "10", "1", ""}, nullptr, false), "tfPriceIsError")
      << "a code the market does not list has no limits";
}

class IssueOrderExchange : public IssueFixture {
 protected:
  void SetUp() override {
    IssueFixture::SetUp();
    // Counts the order status posts. The tests use the count to see which outcomes make other
    // screens query again.
    statusToken = platform::NotificationCenter::defaultCenter().addObserver(
        kIssue_OrderStatusNotification, [this](const platform::Notification&) { ++statusPosts; });
  }
  // Runs one exchange to its end and answers its result.
  template <class Start>
  Issue_OrderResult finish(Start start) {
    std::optional<Issue_OrderResult> result;
    // The start call must answer true, meaning that the exchange was taken on. The result arrives
    // later, while the event loop is pumped.
    EXPECT_TRUE(start([&](const Issue_OrderResult& r) { result = r; }));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return result.has_value(); }, std::chrono::seconds(15)));
    // When no result came, the expectation above has already failed. The default result then keeps
    // the test from reading an empty optional.
    return result.value_or(Issue_OrderResult{});
  }
  // The available quantity is empty, for which the form's check would refuse a sell. The exchanger
  // still sends this order as side 2 in a later test, so it leaves that check to its caller.
  Issue_OrderFormFields order{"0101", "10.00", "5", ""};
  std::atomic<int> statusPosts{0};
  platform::ObserverToken statusToken;
};

TEST_F(IssueOrderExchange, ADoubleConfirmSendsOnce) {
  auto live = state();
  Issue_OrderExchanger exchanger(live);
  // The delayed reply keeps the first order in flight while the second confirm is tried.
  server.servlet(kServlet).reply("order_submit", sim::Envelope::ok("order_submit").reply().after(
                                                     std::chrono::milliseconds(100)));
  int done = 0;
  EXPECT_TRUE(exchanger.submit("1", order, [&](const Issue_OrderResult&) { ++done; }));
  // The second submit is turned down at once by its return value. Its order is not queued, as the
  // single request in the server's log shows.
  EXPECT_FALSE(exchanger.submit("1", order, [&](const Issue_OrderResult&) { ++done; }));
  EXPECT_TRUE(exchanger.isSubmitting());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return done == 1; }));
  EXPECT_FALSE(exchanger.isSubmitting());
  const auto sent = server.requestsNamed("order_submit");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("U"), kTrader);
  EXPECT_EQ(sent[0].element("BUY_SELL"), "1");
  EXPECT_EQ(sent[0].element("COMMODITY_ID"), "0101");
  EXPECT_EQ(sent[0].element("PRICE"), "10.00");
  EXPECT_EQ(sent[0].element("QTY"), "5");
  EXPECT_EQ(sent[0].element("S_I"), std::to_string(session));
  EXPECT_EQ(statusPosts.load(), 1);
}

TEST_F(IssueOrderExchange, RepliesSortIntoOutcomes) {
  auto live = state();
  Issue_OrderExchanger exchanger(live);
  // Accepted and Unknown post the status notification, because in both cases the order may stand
  // at the server and the lists must be queried again. Refused and Invalid post none. A reply that
  // says success but carries no RETCODE is Invalid, so the message text alone does not make an
  // order accepted.
  const struct {
    sim::Reply reply;
    Issue_OrderOutcome outcome;
    int posts;  // status notifications
  } cases[] = {
      {sim::Envelope::ok("order_submit").reply(), Issue_OrderOutcome::Accepted, 1},
      {sim::Envelope("order_submit").retcode(-30).message("资金不足").reply(), Issue_OrderOutcome::Refused, 0},
      {sim::Envelope("order_submit").message("成功").reply(), Issue_OrderOutcome::Invalid, 0},  // no RETCODE
      {sim::Reply::dropped(), Issue_OrderOutcome::Unknown, 1},
  };
  for (const auto& c : cases) {
    // The observer adds to the same counter throughout the test, so each case starts again from
    // zero.
    statusPosts = 0;
    server.servlet(kServlet).reply("order_submit", c.reply);
    const auto result = finish([&](auto done) { return exchanger.submit("2", order, done); });
    EXPECT_EQ(result.outcome, c.outcome) << static_cast<int>(c.outcome);
    EXPECT_EQ(statusPosts.load(), c.posts) << static_cast<int>(c.outcome);
    if (c.outcome == Issue_OrderOutcome::Refused) {
      EXPECT_EQ(result.message, "资金不足");
    }
  }
}

TEST_F(IssueOrderExchange, OneCancelInFlightPerOrderNumber) {
  auto live = state();
  Issue_OrderExchanger exchanger(live);
  server.servlet(kServlet).reply("order_cancel", sim::Envelope::ok("order_cancel").reply().after(
                                                     std::chrono::milliseconds(100)));
  int done = 0;
  // The guard works per order number: a repeat of 1000007 is turned down while 1000008 goes out
  // beside it. An empty number is refused without a request.
  EXPECT_TRUE(exchanger.cancel("1000007", [&](const Issue_OrderResult&) { ++done; }));
  EXPECT_FALSE(exchanger.cancel("1000007", [&](const Issue_OrderResult&) { ++done; }));
  EXPECT_TRUE(exchanger.cancel("1000008", [&](const Issue_OrderResult&) { ++done; }));
  EXPECT_FALSE(exchanger.cancel("", [&](const Issue_OrderResult&) { ++done; }));
  // Two of the four calls were taken on, so exactly two callbacks are awaited.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return done == 2; }));
  std::vector<std::string> numbers;
  for (const auto& r : server.requestsNamed("order_cancel")) numbers.push_back(r.element("ORDER_NO").value_or(""));
  // Both cancels are in flight together and may reach the server in either order, so the numbers
  // are sorted before comparing.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<std::string>{"1000007", "1000008"}));
}

}  // namespace

namespace {

using namespace issuetest;

// Orders placed and withdrawn on the loopback server's own rules.
class IssueOrderFlow : public IssueFixture {
 protected:
  // Starts an exchange, expects it to be taken on and pumps until its result is in, for at most 15
  // seconds. A default result comes back if none arrived, after the expectation has failed.
  Issue_OrderResult run(const std::function<bool(Issue_OrderExchanger::Done)>& start) {
    std::optional<Issue_OrderResult> result;
    EXPECT_TRUE(start([&](const Issue_OrderResult& r) { result = r; }));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return result.has_value(); }, std::chrono::seconds(15)));
    return result.value_or(Issue_OrderResult{});
  }
  Issue_OrderResult requery(const std::shared_ptr<Issue_MemoryData>& live) {
    return run([&](Issue_OrderExchanger::Done done) {
      // The query has no refusal to report at its start, so the wrapper answers true to satisfy
      // the check in run.
      Issue_queryOrders(live, std::move(done));
      return true;
    });
  }
  static std::vector<std::string> numbers(const std::vector<Issue_OrderInfo>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.orderNO.value_or(""));
    return out;
  }
};

TEST_F(IssueOrderFlow, ALostReplyIsUnknownAndTheRequeriedListHoldsTheOrder) {
  auto live = state();
  Issue_OrderExchanger exchanger(live);
  // The server books the next order and only its reply is lost, which is why the order can be
  // found by a query afterwards.
  issue->dropNextOrderReply();
  // 0101 rests at 5800 - 10 steps: under the best ask, so it stays open.
  const auto placed = run([&](auto done) { return exchanger.submit("1", {"0101", "5790", "2", ""}, done); });
  EXPECT_EQ(placed.outcome, Issue_OrderOutcome::Unknown);
  EXPECT_EQ(server.requestsNamed("order_submit").size(), 1u) << "an order is never sent again by itself";
  // Querying the list is how an Unknown outcome is settled. Sending the order again could place it
  // twice.
  ASSERT_EQ(requery(live).outcome, Issue_OrderOutcome::Accepted);
  const auto open = Issue_cancellableOrders(*live);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].commodityID, "0101");
  EXPECT_EQ(open[0].orderState(), 1);
  // The query also moves the update time on from its starting value.
  EXPECT_GT(live->orderLastUpdateTime(), 0);
}

TEST_F(IssueOrderFlow, ARefreshBetweenTapAndConfirmStillCancelsTheTappedOrder) {
  auto live = state();
  Issue_OrderExchanger exchanger(live);
  ASSERT_EQ(run([&](auto done) { return exchanger.submit("1", {"0101", "5790", "1", ""}, done); }).outcome,
            Issue_OrderOutcome::Accepted);
  requery(live);
  Issue_OrderCancelChoice choice(live);
  // The tap remembers the order's number and returns it. A remembered row index would point at
  // another order after a refresh.
  const auto tapped = choice.tap(Issue_cancellableOrders(*live).at(0));
  ASSERT_TRUE(tapped);
  // A newer order arrives and takes the first row before the user confirms.
  ASSERT_EQ(run([&](auto done) { return exchanger.submit("1", {"0101", "5780", "1", ""}, done); }).outcome,
            Issue_OrderOutcome::Accepted);
  requery(live);
  // Makes sure that the refresh really changed the first row. Otherwise a cancel by row would pass
  // this test as well.
  ASSERT_NE(numbers(Issue_cancellableOrders(*live)).at(0), *tapped);
  EXPECT_EQ(run([&](auto done) { return choice.confirm(done); }).outcome, Issue_OrderOutcome::Accepted);
  const auto sent = server.requestsNamed("order_cancel");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("ORDER_NO"), *tapped);
  requery(live);
  // Two orders were placed and one withdrawn, so the newer one at 5780 is what remains.
  EXPECT_EQ(Issue_cancellableOrders(*live).size(), 1u) << "withdrawn (state 5) leaves the list";
  // Cancelling it again is refused: it is no longer open.
  Issue_OrderCancelChoice again(live);
  Issue_OrderInfo withdrawn;
  // The number alone is enough for a choice, so a bare row can stand for an order that has left
  // the list.
  withdrawn.orderNO = *tapped;
  again.tap(withdrawn);
  // The client sends this cancel and the refusal comes from the server, which no longer holds the
  // order as open.
  EXPECT_EQ(run([&](auto done) { return again.confirm(done); }).outcome, Issue_OrderOutcome::Refused);
}

TEST_F(IssueOrderFlow, ServerChecksAndFills) {
  auto live = state();
  Issue_OrderExchanger exchanger(live);
  // 0101: previous 5800, limits 5220..6380, step 1; best ask 5801 at the first quote.
  const struct {
    const char* side;
    Issue_OrderFormFields order;
    Issue_OrderOutcome outcome;
  } cases[] = {
      {"1", {"0101", "5219", "1", ""}, Issue_OrderOutcome::Refused},    // under the limit
      {"1", {"0101", "6380", "1", ""}, Issue_OrderOutcome::Accepted},   // the upper limit itself: fills at the ask
      {"1", {"0107", "450.03", "1", ""}, Issue_OrderOutcome::Refused},  // off the 0.05 step
      {"1", {"0101", "5800", "0", ""}, Issue_OrderOutcome::Refused},    // no quantity
      {"1", {"0106", "220000", "100", ""}, Issue_OrderOutcome::Refused},  // funds short
      {"2", {"0101", "5800", "81", ""}, Issue_OrderOutcome::Refused},     // 80 sellable
      {"2", {"0101", "6000", "80", ""}, Issue_OrderOutcome::Accepted},    // rests: above the bid
      {"2", {"0101", "6000", "1", ""}, Issue_OrderOutcome::Refused},      // all 80 already offered
  };
  for (const auto& c : cases) {
    const auto result = run([&](auto done) { return exchanger.submit(c.side, c.order, done); });
    EXPECT_EQ(result.outcome, c.outcome) << c.side << " " << c.order.commodityID << " " << c.order.price << " x "
                                         << c.order.quantity << ": " << result.message;
  }
  // The trader starts with two trades. The buy at the upper limit adds one, and the resting sell
  // adds none.
  EXPECT_EQ(issue->tradeCount(kMarket, kTrader), 3) << "two demo trades and the one fill";
  requery(live);
  std::vector<int> states;
  for (const auto& o : *live->orderArray()) states.push_back(o.orderState());
  // Refused orders leave no row, so the eight attempts give just two: state 1 for the open sell
  // and state 3 for the filled buy.
  EXPECT_EQ(states, (std::vector<int>{1, 3})) << "newest first: the resting sell, the filled buy";
}

}  // namespace
