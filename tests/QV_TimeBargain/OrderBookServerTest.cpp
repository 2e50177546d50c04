// The loopback order-book server the time-bargain module is tried against:
// its order rules, lists by update time, withdrawals and the hook that
// applies a change and drops its reply.
#include "TimebargainTestSupport.h"

namespace {

using namespace tbtest;

class OrderBookServer : public TimebargainFixture {
 protected:
  void SetUp() override {
    TimebargainFixture::SetUp();
    live = state();
  }
  template <class Reply, class Request>
  TradeKit_Exchange<Reply> ask(std::shared_ptr<Request> request) {
    return live->send<Reply>(request);
  }
  TradeKit_Exchange<QV_TimebargainOrderSubmitResponseVO> order(const Timebargain_OrderTicket& ticket) {
    auto request = live->newRequest<QV_TimebargainOrderSubmitRequsetVO>();
    Timebargain_fillOrderSubmit(*request, ticket);
    return ask<QV_TimebargainOrderSubmitResponseVO>(request);
  }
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
    Timebargain_OrderTicket ticket;
    std::int64_t code;
  };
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
    SCOPED_TRACE(c.what);
    const auto answer = order(c.ticket);
    if (c.code == 0) {
      EXPECT_TRUE(answer.accepted()) << answer.message;
      continue;
    }
    EXPECT_EQ(answer.outcome, TradeKit_Outcome::Refused);
    EXPECT_EQ(answer.code, c.code);
    EXPECT_FALSE(answer.message.empty());
  }
  EXPECT_EQ(ordersAfter(0).size(), 2u) << "only the accepted orders";

  const auto foreign = state(kTrader, 424242);
  auto request = foreign->newRequest<QV_TimebargainOrderQueryRequsetVO>();
  EXPECT_EQ(foreign->send<QV_TimebargainOrderQueryResponseVO>(request).code, -103) << "a session not handed out";
}

TEST_F(OrderBookServer, AnOrderAtTheAskTradesAnOtherRestsUntilWithdrawn) {
  EXPECT_TRUE(order({true, "0301", "5801", "1"}).accepted()) << "at the best ask: traded";
  EXPECT_EQ(orderBook->tradeCount(kMarket, kTrader), 1);
  EXPECT_TRUE(order({true, "0301", "5700", "1"}).accepted()) << "under it: rests";
  std::int64_t newest = 0;
  auto rows = ordersAfter(0, &newest);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].orderStatus, "1") << "the newest first";
  EXPECT_EQ(rows[1].orderStatus, "3");
  EXPECT_TRUE(ordersAfter(newest).empty()) << "nothing changed since";

  auto cancel = live->newRequest<QV_TimebargainOrderCancelRequsetVO>();
  cancel->orderNumber = rows[0].orderNumber;
  orderBook->dropNextChange();
  EXPECT_EQ(ask<QV_TimebargainOrderCancelResppnseVO>(cancel).outcome, TradeKit_Outcome::Failed) << "no reply";
  rows = ordersAfter(newest);
  ASSERT_EQ(rows.size(), 1u) << "the withdrawal was made all the same";
  EXPECT_EQ(rows[0].orderStatus, "5");
  const auto again = ask<QV_TimebargainOrderCancelResppnseVO>(cancel);
  EXPECT_EQ(again.code, sim::orderbook_codes::kNotCancellable);
}

TEST_F(OrderBookServer, DeclarationsMoveTheDeliveryQuotationByUpdateTime) {
  auto quotes = live->newRequest<QV_TimebargainDelayHqQueryRequsetVO>();
  quotes->updateTime = "0";
  auto answer = ask<QV_TimebargainDelayHqQueryResponseVO>(quotes);
  ASSERT_TRUE(answer.accepted());
  EXPECT_EQ(answer.reply->resultList->recs->size(), 6u);
  const std::int64_t since = answer.reply->result->updateTime();

  auto declaration = live->newRequest<QV_TimebargainDelayOrderRequsetVO>();
  Timebargain_fillDelayOrder(*declaration, true, "0301", std::string("0"), "2");
  EXPECT_TRUE(ask<QV_TimebargainDelayOrderResponseVO>(declaration).accepted());
  Timebargain_fillDelayOrder(*declaration, true, "0301", std::string("0"), "1");
  EXPECT_EQ(ask<QV_TimebargainDelayOrderResponseVO>(declaration).code, sim::orderbook_codes::kShortHolding)
      << "both held lots are declared";
  quotes->updateTime = TradeKit_decimal(since);
  answer = ask<QV_TimebargainDelayHqQueryResponseVO>(quotes);
  ASSERT_EQ(answer.reply->resultList->recs->size(), 1u);
  EXPECT_EQ(answer.reply->resultList->recs->front().buyQuantity, "2");

  auto condition = live->newRequest<QV_TimebargainConditionOrderRequsetVO>();
  Timebargain_fillConditionOrder(*condition, {true, "0301", "5800", "1", false, 1, -2, "5790", "2024-01-09"});
  EXPECT_TRUE(ask<QV_TimebargainConditionOrderResponseVO>(condition).accepted());
  condition->conExpire = "9.1.2024";
  EXPECT_EQ(ask<QV_TimebargainConditionOrderResponseVO>(condition).code, sim::orderbook_codes::kBadField);
}

TEST_F(OrderBookServer, ConditionOrdersWaitUntilTheBookMeetsThemOrTheyExpireAndDeclarationsFollowTheStatus) {
  auto condition = live->newRequest<QV_TimebargainConditionOrderRequsetVO>();
  // Met at once (the last price is at least 1), then placed as a resting buy.
  Timebargain_fillConditionOrder(*condition, {true, "0301", "5300", "1", false, 1, 2, "1", "2099-01-01"});
  ASSERT_TRUE(ask<QV_TimebargainConditionOrderResponseVO>(condition).accepted());
  // Never met (the last price stays above 1).
  Timebargain_fillConditionOrder(*condition, {true, "0301", "5300", "1", false, 1, -1, "1", "2099-01-01"});
  ASSERT_TRUE(ask<QV_TimebargainConditionOrderResponseVO>(condition).accepted());
  // Expired.
  Timebargain_fillConditionOrder(*condition, {true, "0301", "5300", "1", false, 1, -1, "1", "2000-01-01"});
  ASSERT_TRUE(ask<QV_TimebargainConditionOrderResponseVO>(condition).accepted());
  const auto states = [&] {
    auto query = live->newRequest<QV_TimebargainConditionOrderQueryRequsetVO>();
    query->updateTime = "0";
    const auto answer = ask<QV_TimebargainConditionOrderQueryResponseVO>(query);
    std::vector<std::string> out;
    if (answer.accepted() && answer.reply->resultList && answer.reply->resultList->recs)
      for (const auto& row : *answer.reply->resultList->recs) out.push_back(row.orderStatus.value_or(""));
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(states(), (std::vector<std::string>{"1", "1", "1"})) << "all wait until a quotation";
  EXPECT_TRUE(ordersAfter(0).empty());
  auto quote = live->newRequest<QV_TimebargainCommodityDataQueryRequsetVO>();
  quote->commodityID = "0301";
  ASSERT_TRUE(ask<QV_TimebargainCommodityDataQueryResponseVO>(quote).accepted());
  EXPECT_EQ(states(), (std::vector<std::string>{"0", "1", "3"})) << "placed, waiting, expired";
  const auto orders = ordersAfter(0);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders.front().price, "5300.00");

  // "0302" is not declared at once: only a type-2 declaration.
  auto declaration = live->newRequest<QV_TimebargainDelayOrderRequsetVO>();
  Timebargain_fillDelayOrder(*declaration, false, "0302", std::string("0"), "1");
  EXPECT_EQ(ask<QV_TimebargainDelayOrderResponseVO>(declaration).code, sim::orderbook_codes::kBadField);
  Timebargain_fillDelayOrder(*declaration, false, "0302", std::string("1"), "1");
  EXPECT_TRUE(ask<QV_TimebargainDelayOrderResponseVO>(declaration).accepted());
}

}  // namespace
