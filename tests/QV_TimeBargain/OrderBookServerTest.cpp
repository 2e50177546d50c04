// The loopback order-book server the time-bargain module is tried against:
// its order rules, lists by update time, withdrawals and the hook that
// applies a change and drops its reply.
#include <algorithm>
#include <map>
#include <string>

#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "TimebargainTestSupport.h"

namespace {

using namespace tbtest;

// An order as the form leaves it: a close in mode 1 (no designation), 2 (by
// time: today's or earlier holdings) or 3 (by price).
struct ServerOrder {
  // The rows of the tests fill this struct by position, so the order of the fields matters:
  // {false, "0301", "5800", "1", true, 2, true} is a sell that closes one lot of today's holdings.
  // A row that stops after the quantity is an opening order, by the defaults below.
  bool buy = true;
  std::string commodityID;
  std::string price;
  std::string quantity;
  bool close = false;
  // Read for a close alone; for an opening the mode goes out as empty text whatever stands here.
  int closeMode = 1;
  bool todaysHoldings = true;
};

// A condition order's own fields: side, commodity, price, quantity, the
// watched price, its operator, the condition price and the expiry.
void fillCondition(QV_TimebargainConditionOrderRequsetVO& request, const std::string& commodityID,
                   const std::string& price, const std::string& conOperator, const std::string& conPrice,
                   const std::string& expire) {
  // The side is fixed to buy and the quantity to one lot, and the watched commodity is the ordered
  // one, so a caller varies just the prices, the operator and the expiry.
  request.bsFlag = "1";
  request.commodityID = commodityID;
  request.price = price;
  request.quantity = "1";
  request.settleBasis = "1";
  request.conditionCommodityID = commodityID;
  request.conType = "1";
  request.conOperator = conOperator;
  request.conPrice = conPrice;
  request.conExpire = expire;
}

// A declaration of type "1" (declared at once) or "2".
void fillDeclaration(QV_TimebargainDelayOrderRequsetVO& request, bool buy, const std::string& commodityID,
                     const std::string& type, const std::string& quantity) {
  request.bsFlag = buy ? "1" : "2";
  request.commodityID = commodityID;
  request.orderType = type;
  request.quantity = quantity;
}

class OrderBookServer : public TimebargainFixture {
 protected:
  // The fixture sets itself up before state() is asked for the trader's state, through which the
  // requests of these tests are sent.
  void SetUp() override {
    TimebargainFixture::SetUp();
    live = state();
  }
  // Reply cannot be deduced from the arguments, so callers name it; Request follows from the
  // pointer passed. The request is sent through `live`, hence under its session.
  template <class Reply, class Request>
  TradeKit_Exchange<Reply> ask(std::shared_ptr<Request> request) {
    return live->send<Reply>(request);
  }
  // Filled as the order form fills it.
  TradeKit_Exchange<QV_TimebargainOrderSubmitResponseVO> order(const ServerOrder& ticket) {
    // The ticket takes the road of the order form: an entry, then the wire values made by
    // TradeKit_orderSubmitWire, then the request. A case therefore tries the conversion as well as
    // the server's rules. The last argument of the conversion is 1 for today's holdings and 2 for
    // earlier ones.
    TradeKit_OrderBookEntry entry;
    entry.buy = ticket.buy;
    entry.commodityID = ticket.commodityID;
    entry.price = ticket.price;
    entry.quantity = ticket.quantity;
    entry.setOrderType(TradeKit_orderBookOpenClose(), ticket.close ? "2" : "1");
    entry.closeMode = ticket.close ? std::to_string(ticket.closeMode) : std::string();
    auto request = live->newRequest<QV_TimebargainOrderSubmitRequsetVO>();
    TradeKit_fillOrderSubmit(*request, TradeKit_orderSubmitWire(entry, ticket.todaysHoldings ? 1 : 2));
    return ask<QV_TimebargainOrderSubmitResponseVO>(request);
  }
  // Lists the orders changed after `updateTime`; 0 asks for the whole list. `newest` receives the
  // time the server put on its answer, which a later call can pass back to see just what changed
  // in between. An answer without a list counts as an empty one.
  std::vector<Timebargain_OrderQueryRepRecVO> ordersAfter(std::int64_t updateTime, std::int64_t* newest = nullptr) {
    auto request = live->newRequest<QV_TimebargainOrderQueryRequsetVO>();
    request->updateTime = TradeKit_decimal(updateTime);
    const auto answer = ask<QV_TimebargainOrderQueryResponseVO>(request);
    EXPECT_TRUE(answer.accepted());
    if (newest) *newest = answer.reply->result->updateTime();
    return answer.reply->resultList && answer.reply->resultList->recs ? *answer.reply->resultList->recs
                                                                       : std::vector<Timebargain_OrderQueryRepRecVO>{};
  }
  std::shared_ptr<Timebargain_MemoryData> live;
};

TEST_F(OrderBookServer, OrdersAreCheckedBeforeAnythingChanges) {
  struct Case {
    const char* what;
    ServerOrder ticket;
    std::int64_t code;
  };
  // The rows run in order against one server and one account, so an accepted row leaves its order
  // behind for the rows after it. Code 0 stands for acceptance. Two rows differ in little on
  // purpose: "0303" refuses a quantity of 3 but takes 2.
  const Case cases[] = {
      {"unlisted commodity", {true, "9999", "5800", "1"}, sim::orderbook_codes::kNoSuchCommodity},
      {"suspended commodity", {true, "0306", "210000", "1"}, sim::orderbook_codes::kNotTrading},
      {"above the upper limit", {true, "0301", "6381", "1"}, sim::orderbook_codes::kOutOfLimits},
      {"off the price step", {true, "0302", "61005", "1"}, sim::orderbook_codes::kOutOfLimits},
      {"not a whole MQ", {true, "0303", "18500", "3"}, sim::orderbook_codes::kBadQuantity},
      {"price not a number", {true, "0301", "58a0", "1"}, sim::orderbook_codes::kBadField},
      {"buy only, a direct breed: a sell opens", {false, "0303", "18500", "2"}, 0},
      {"sell only, another firm's breed: no sell opens", {false, "0304", "22000", "1"},
       sim::orderbook_codes::kNotAllowed},
      {"open only, a direct breed: a buy opens", {true, "0305", "130000", "1"}, 0},
      {"open only, a direct breed: no sell", {false, "0305", "130000", "1"}, sim::orderbook_codes::kNotAllowed},
      {"closing more than is held", {false, "0301", "5800", "3", true, 1}, sim::orderbook_codes::kShortHolding},
      {"closing today's holdings when all are older", {false, "0301", "5800", "1", true, 2, true},
       sim::orderbook_codes::kShortHolding},
      {"more than the funds", {true, "0302", "61000", "9"}, sim::orderbook_codes::kShortFunds},
  };
  for (const Case& c : cases) {
    // Adds the row's text to a failure message, as the expectations below are shared by the whole
    // table.
    SCOPED_TRACE(c.what);
    const auto answer = order(c.ticket);
    if (c.code == 0) {
      EXPECT_TRUE(answer.accepted()) << answer.message;
      continue;
    }
    // Refused means that the server answered with a code and a reason; a reply that got lost is
    // Failed instead, as the withdrawal test below shows.
    EXPECT_EQ(answer.outcome, TradeKit_Outcome::Refused);
    EXPECT_EQ(answer.code, c.code);
    EXPECT_FALSE(answer.message.empty());
  }
  // Two of the thirteen rows carry code 0, so two orders in the list prove that the eleven
  // refusals left no trace there.
  EXPECT_EQ(ordersAfter(0).size(), 2u) << "only the accepted orders";

  // The same trader with another session number: the refusal must come from the session, not from
  // the trader's ID.
  const auto foreign = state(kTrader, 424242);
  auto request = foreign->newRequest<QV_TimebargainOrderQueryRequsetVO>();
  EXPECT_EQ(foreign->send<QV_TimebargainOrderQueryResponseVO>(request).code, -103) << "a session not handed out";
}

TEST_F(OrderBookServer, AnOrderAtTheAskTradesAnOtherRestsUntilWithdrawn) {
  EXPECT_TRUE(order({true, "0301", "5801", "1"}).accepted()) << "at the best ask: traded";
  // The trade is counted on the server's side, so the check does not depend on how the order list
  // words a status.
  EXPECT_EQ(orderBook->tradeCount(kMarket, kTrader), 1);
  EXPECT_TRUE(order({true, "0301", "5700", "1"}).accepted()) << "under it: rests";
  std::int64_t newest = 0;
  // Keeps the answer's time in `newest` for the two later queries that ask for changes alone.
  auto rows = ordersAfter(0, &newest);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].orderStatus, "1") << "the newest first";
  EXPECT_EQ(rows[1].orderStatus, "3");
  // The time is an exclusive bound: a row changed exactly at `newest` does not come again.
  EXPECT_TRUE(ordersAfter(newest).empty()) << "nothing changed since";

  auto cancel = live->newRequest<QV_TimebargainOrderCancelRequsetVO>();
  cancel->orderNumber = rows[0].orderNumber;
  // Arms the hook for one change. The withdrawal below is applied but its reply is lost, so the
  // client sees Failed; the repeated request further down gets its answer again.
  orderBook->dropNextChange();
  EXPECT_EQ(ask<QV_TimebargainOrderCancelResppnseVO>(cancel).outcome, TradeKit_Outcome::Failed) << "no reply";
  // `newest` still dates from before the withdrawal, so the one row returned is the withdrawn
  // order, now in status 5, and the traded one stays out.
  rows = ordersAfter(newest);
  ASSERT_EQ(rows.size(), 1u) << "the withdrawal was made all the same";
  EXPECT_EQ(rows[0].orderStatus, "5");
  // Sending the same withdrawal again does no harm: the server says that the order can no longer
  // be withdrawn.
  const auto again = ask<QV_TimebargainOrderCancelResppnseVO>(cancel);
  EXPECT_EQ(again.code, sim::orderbook_codes::kNotCancellable);
}

TEST_F(OrderBookServer, DeclarationsMoveTheDeliveryQuotationByUpdateTime) {
  auto quotes = live->newRequest<QV_TimebargainDelayHqQueryRequsetVO>();
  quotes->updateTime = "0";
  auto answer = ask<QV_TimebargainDelayHqQueryResponseVO>(quotes);
  ASSERT_TRUE(answer.accepted());
  EXPECT_EQ(answer.reply->resultList->recs->size(), 6u);
  // Taken before the declaration, so that the later query returns just what the declaration moved.
  const std::int64_t since = answer.reply->result->updateTime();

  auto declaration = live->newRequest<QV_TimebargainDelayOrderRequsetVO>();
  fillDeclaration(*declaration, true, "0301", "1", "2");
  EXPECT_TRUE(ask<QV_TimebargainDelayOrderResponseVO>(declaration).accepted());
  // The request object is filled anew for one lot more. Two lots are held and two are declared
  // already, which leaves 2 - 2 = 0 to declare.
  fillDeclaration(*declaration, true, "0301", "1", "1");
  EXPECT_EQ(ask<QV_TimebargainDelayOrderResponseVO>(declaration).code, sim::orderbook_codes::kShortHolding)
      << "both held lots are declared";
  quotes->updateTime = TradeKit_decimal(since);
  answer = ask<QV_TimebargainDelayHqQueryResponseVO>(quotes);
  // One of the six commodities has changed. Its buy quantity is 2, not 3, so the refused
  // declaration added nothing. The size is asserted first because front() needs a row.
  ASSERT_EQ(answer.reply->resultList->recs->size(), 1u);
  EXPECT_EQ(answer.reply->resultList->recs->front().buyQuantity, "2");

  auto condition = live->newRequest<QV_TimebargainConditionOrderRequsetVO>();
  fillCondition(*condition, "0301", "5800", "-2", "5790", "2024-01-09");
  EXPECT_TRUE(ask<QV_TimebargainConditionOrderResponseVO>(condition).accepted());
  // The other fields are those just accepted, so the refusal can come from the date alone:
  // year-month-day is taken, the dotted form is not.
  condition->conExpire = "9.1.2024";
  EXPECT_EQ(ask<QV_TimebargainConditionOrderResponseVO>(condition).code, sim::orderbook_codes::kBadField);
}

TEST_F(OrderBookServer, ConditionOrdersWaitUntilTheBookMeetsThemOrTheyExpireAndDeclarationsFollowTheStatus) {
  // The states of the condition orders placed here (the demo trader has others).
  const auto rows = [&] {
    // Asks for the full list each time and maps order number to status, so two snapshots can be
    // compared by number whatever order the rows come in.
    auto query = live->newRequest<QV_TimebargainConditionOrderQueryRequsetVO>();
    query->updateTime = "0";
    const auto answer = ask<QV_TimebargainConditionOrderQueryResponseVO>(query);
    std::map<std::string, std::string> out;
    if (answer.accepted() && answer.reply->resultList && answer.reply->resultList->recs)
      for (const auto& row : *answer.reply->resultList->recs)
        out[row.orderNumber.value_or("")] = row.orderStatus.value_or("");
    return out;
  };
  // Taken before anything is placed; states() leaves out the numbers found here.
  const auto before = rows();
  const auto states = [&] {
    std::vector<std::string> out;
    for (const auto& [number, status] : rows())
      if (!before.count(number)) out.push_back(status);
    // Sorted, so that the expected lists hold whatever numbers the server gave. The statuses
    // therefore stand in text order, not in the order of placing.
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::size_t ordersBefore = ordersAfter(0).size();
  auto condition = live->newRequest<QV_TimebargainConditionOrderRequsetVO>();
  // Met at once (the last price is at least 1), then placed as a resting buy.
  fillCondition(*condition, "0301", "5300", "2", "1", "2099-01-01");
  ASSERT_TRUE(ask<QV_TimebargainConditionOrderResponseVO>(condition).accepted());
  // Never met (the last price stays above 1).
  fillCondition(*condition, "0301", "5300", "-1", "1", "2099-01-01");
  ASSERT_TRUE(ask<QV_TimebargainConditionOrderResponseVO>(condition).accepted());
  // Expired.
  fillCondition(*condition, "0301", "5300", "-1", "1", "2000-01-01");
  ASSERT_TRUE(ask<QV_TimebargainConditionOrderResponseVO>(condition).accepted());
  // Placing alone decides nothing: the order already met and the one already expired wait like the
  // third.
  EXPECT_EQ(states(), (std::vector<std::string>{"1", "1", "1"})) << "all wait until a quotation";
  EXPECT_EQ(ordersAfter(0).size(), ordersBefore);
  // Asking for the quotation of "0301" is what makes the server look at the waiting orders, so
  // this request must come between the two checks of states().
  auto quote = live->newRequest<QV_TimebargainCommodityDataQueryRequsetVO>();
  quote->commodityID = "0301";
  ASSERT_TRUE(ask<QV_TimebargainCommodityDataQueryResponseVO>(quote).accepted());
  EXPECT_EQ(states(), (std::vector<std::string>{"0", "1", "3"})) << "placed, waiting, expired";
  const auto orders = ordersAfter(0);
  // Of the three condition orders just the one that was met became an ordinary order. It is found
  // by price, which the list gives with two decimals: "5300" comes back as "5300.00".
  ASSERT_EQ(orders.size(), ordersBefore + 1);
  EXPECT_TRUE(std::any_of(orders.begin(), orders.end(), [](const auto& o) { return o.price == "5300.00"; }));

  // "0302" is not declared at once: only a type-2 declaration.
  auto declaration = live->newRequest<QV_TimebargainDelayOrderRequsetVO>();
  // The type is what is refused here: with type "2" the same side, commodity and quantity are
  // accepted below.
  fillDeclaration(*declaration, false, "0302", "1", "1");
  EXPECT_EQ(ask<QV_TimebargainDelayOrderResponseVO>(declaration).code, sim::orderbook_codes::kBadField);
  fillDeclaration(*declaration, false, "0302", "2", "1");
  EXPECT_TRUE(ask<QV_TimebargainDelayOrderResponseVO>(declaration).accepted());
}

}  // namespace
