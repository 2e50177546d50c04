// The loopback quote trading server's rules, asked with the module's own
// records over a channel: sessions, market orders within the accepted
// deviation, limit orders that rest until the quote crosses them, withdrawals,
// stops, the order and trade queries and the empty lists.
#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_Quote/Quotations/Quote_BinaryRecords.h"
#include "QV_Quote/Records/Quote_OrderRecords.h"
#include "QV_TradeKit/Records/TradeKit_Exchange.h"
#include "QuoteTestSupport.h"
#include "platform/foundation/NumberText.h"

namespace {

using namespace quotetest;

// Each test sends the module's records through `channel` and checks both the returned code and the
// server's own books through `quote`, because a right code alone would not show that the position
// changed. Quotes are not held still here, so a test can bring on a crossing by asking for a
// quote.
class QuoteServer : public QuoteFixture {
 protected:
  void SetUp() override {
    QuoteFixture::SetUp();
    // The base SetUp starts the loopback server and opens the session, so the URL is asked for
    // after it.
    channel = std::make_shared<HttpTrade>(server.url(kServlet));
  }
  // Stamps the fixture's demo session whatever `traderID` is passed, so a caller asking for
  // another trader has to replace `sessionID` itself. The text records take the session as digits,
  // while the binary quotation record in `quoteOf` takes the number.
  template <class Request>
  std::shared_ptr<Request> request(const std::string& traderID = kTrader) {
    auto made = std::make_shared<Request>();
    made->userID = traderID;
    made->sessionID = std::to_string(session);
    return made;
  }
  template <class Reply>
  TradeKit_Answer ask(std::shared_ptr<const RequestVO> sent) {
    // The callback returns true for whatever number it gets, which leaves the judging of codes to
    // the tests, through `codeOf`.
    return TradeKit_sendAndSort(*channel, std::move(sent), [](std::int64_t) { return true; });
  }
  // The current quote of a commodity (asking moves the quotes).
  BinaryCommodtityQuotaion quoteOf(const std::string& commodityID) {
    // Expectations here are EXPECT rather than ASSERT because gtest's ASSERT needs a function
    // returning void. A missing, wrongly typed or empty reply is therefore recorded as a failure
    // and a default quote returned, instead of indexing an empty array.
    auto asked = std::make_shared<Quote_BinaryQuotationResquestVO>();
    asked->userID = kTrader;
    asked->sessionID = session;
    asked->commodityID = commodityID;
    auto reply = std::dynamic_pointer_cast<Quote_BinaryQuotationResponseVO>(channel->sendSynchronousBinaryRequestVO(asked));
    EXPECT_TRUE(reply && reply->commodityQuotaionArray.size() == 1u);
    return reply && !reply->commodityQuotaionArray.empty() ? reply->commodityQuotaionArray[0] : BinaryCommodtityQuotaion{};
  }
  // Maps an exchange that failed to 1, a value none of the tests expect, so a lost reply cannot
  // pass for success (0) or for one of the negative refusal codes.
  std::int64_t codeOf(const TradeKit_Answer& answer) const { return answer.outcome == TradeKit_Outcome::Failed ? 1 : answer.code; }
  // Builds an order for commodity 0202 with a fresh record per call, so a test can spoil one field
  // without touching its other orders. `dots` is the accepted distance from the quote in points;
  // `basis` is "1" to open and "2" to close.
  std::shared_ptr<Quote_OrderSSubmitRequestVO> marketOrder(const std::string& side, double price, const char* quantity,
                                                           const char* dots, const char* basis = "1") {
    auto order = request<Quote_OrderSSubmitRequestVO>();
    order->buySell = side;
    order->commodityID = "0202";
    // std::to_string writes six decimals, so 550.1 goes out as 550.100000.
    order->price = std::to_string(price);
    order->quantity = quantity;
    order->settleBasis = basis;
    order->dotDiff = dots;
    order->closeMode = "1";
    return order;
  }

  // The helpers read this at the time of each call, so a test can point them at another servlet by
  // replacing it.
  std::shared_ptr<HttpTrade> channel;
};

// The refused orders each break one rule and are otherwise acceptable, so the code tells which
// check stopped them. With 3 points accepted, a price 10 below the quote is refused and one 2
// below is filled.
TEST_F(QuoteServer, MarketOrdersFillWithinTheirDeviationAndAreCheckedFirst) {
  const double buy = quoteOf("0202").buyPrice;  // 大豆: step 1
  struct Case {
    const char* what;
    std::shared_ptr<Quote_OrderSSubmitRequestVO> order;
    std::int64_t code;
  };
  auto badSide = marketOrder("3", buy, "1", "3");
  auto lost = marketOrder("1", buy, "1", "3");
  lost->sessionID = "1";
  auto unknown = marketOrder("1", buy, "1", "3");
  unknown->commodityID = "9999";
  const std::vector<Case> cases = {
      {"lost session", lost, -2001},
      {"unknown commodity", unknown, -20},
      {"bad side", badSide, -4},
      {"no quantity", marketOrder("1", buy, "0", "3"), -23},
      {"too many", marketOrder("1", buy, "101", "3"), -23},
      {"beyond the deviation", marketOrder("1", buy - 10, "1", "3"), -50},
  };
  for (const Case& c : cases) EXPECT_EQ(codeOf(ask<Quote_OrderSSubmitResponseVO>(c.order)), c.code) << c.what;
  // Read after the refusals, so the later difference of 2 comes from the filled order alone. The
  // last argument picks the side: true for bought, false for sold.
  const std::int64_t before = quote->heldQuantity(kMarket, kTrader, "0202", true);
  EXPECT_EQ(codeOf(ask<Quote_OrderSSubmitResponseVO>(marketOrder("1", buy - 2, "2", "3"))), 0) << "2 points off, 3 accepted";
  EXPECT_EQ(quote->heldQuantity(kMarket, kTrader, "0202", true), before + 2);
  // The count also shows that the six refused orders left no trade behind.
  EXPECT_EQ(quote->tradeCount(kMarket, kTrader), 3) << "two seeded, one filled";

  // A close: more than held is refused; the held quantity closes.
  const double sell = quoteOf("0202").sellPrice;
  // 100 is still within the quantity limit that refused 101 with -23, so the -31 here comes from
  // comparing with the held quantity.
  EXPECT_EQ(codeOf(ask<Quote_OrderSSubmitResponseVO>(marketOrder("2", sell, "100", "3", "2"))), -31);
  const std::int64_t held = quote->heldQuantity(kMarket, kTrader, "0202", true);
  EXPECT_EQ(codeOf(ask<Quote_OrderSSubmitResponseVO>(marketOrder("2", sell, std::to_string(held).c_str(), "3", "2"))), 0);
  EXPECT_EQ(quote->heldQuantity(kMarket, kTrader, "0202", true), 0);
}

// Installs a second set of quote servers at another path of the same loopback server. It shares
// `trading`, so the session opened by the fixture is good there too, while its funds and positions
// are its own.
TEST_F(QuoteServer, AnOpeningNeedsFreeFundsForItsMarginAndFee) {
  sim::QuoteTradingDemo poor;
  poor.initialFund = 1000;
  poor.paidIn = 0;
  poor.seedDemoTrader = false;
  auto small = std::make_shared<sim::QuoteTradingServers>(trading, poor);
  small->install(server.servlet("/trade/1001/3p"), kMarket);
  channel = std::make_shared<HttpTrade>(server.url("/trade/1001/3p"));
  const double buy = quoteOf("0202").buyPrice;
  // One lot needs about 420: three make 1,260 and exceed the fund of 1,000, two make 840 and fit.
  // The deviation of 0 asks for exactly the price just read.
  EXPECT_EQ(codeOf(ask<Quote_OrderSSubmitResponseVO>(marketOrder("1", buy, "3", "0"))), -30) << "420 x 3 > 1,000";
  EXPECT_EQ(codeOf(ask<Quote_OrderSSubmitResponseVO>(marketOrder("1", buy, "2", "0"))), 0);
  EXPECT_EQ(small->heldQuantity(kMarket, kTrader, "0202", true), 2);
}

// Follows a limit order from refusal through resting to its fill, then uses the listing to find
// one resting and one filled order for the withdrawals.
TEST_F(QuoteServer, LimitOrdersRestUntilCrossedAndOnlyRestingOnesWithdraw) {
  const double buy = quoteOf("0201").buyPrice;  // 原油: step 0.1
  auto limit = request<Quote_OrderXSubmitRequestVO>();
  limit->buySell = "1";
  limit->commodityID = "0201";
  // 500.05 / 0.1 is 5000.5 steps, not a whole number.
  limit->price = "500.05";
  limit->quantity = "1";
  limit->stopLoss = "0";
  limit->stopProfit = "0";
  EXPECT_EQ(codeOf(ask<Quote_OrderXSubmitResponseVO>(limit)), -21) << "off the step";
  limit->price = platform::numtext::formatC("%.1f", buy + 1);  // at or above the buy price: crossed at the next quote
  limit->stopLoss = platform::numtext::formatC("%.1f", buy - 20);
  EXPECT_EQ(codeOf(ask<Quote_OrderXSubmitResponseVO>(limit)), 0);
  // Taken between submission and the next quote. If the order filled on submission, this would
  // already include it and the check for one more would fail.
  const std::int64_t held = quote->heldQuantity(kMarket, kTrader, "0201", true);
  // Called for its effect: asking for a quote is what lets the server match the resting order.
  quoteOf("0201");
  EXPECT_EQ(quote->heldQuantity(kMarket, kTrader, "0201", true), held + 1) << "filled once crossed";

  auto orders = request<Quote_OrderQueryRequestVO>();
  orders->updateTime = "0";
  const auto all = TradeKit_typed<Quote_OrderQueryResponseVO>(ask<Quote_OrderQueryResponseVO>(orders));
  ASSERT_TRUE(all.reply && all.reply->resultList && all.reply->resultList->orderArray);
  std::string resting;
  std::string filled;
  // State 1 means resting, and other states count as filled here. The conditional yields the
  // string itself, so the assignment lands in whichever one was picked; a later row overwrites an
  // earlier one.
  for (const auto& row : *all.reply->resultList->orderArray)
    (row.orderState() == 1 ? resting : filled) = row.orderNO.value_or("");
  ASSERT_FALSE(resting.empty()) << "the seeded limit buy";
  auto withdraw = request<Quote_OrderCancelRequestVO>();
  withdraw->orderNO = filled;
  EXPECT_EQ(codeOf(ask<Quote_OrderCancelResponseVO>(withdraw)), -41);
  withdraw->orderNO = resting;
  EXPECT_EQ(codeOf(ask<Quote_OrderCancelResponseVO>(withdraw)), 0);
  EXPECT_EQ(codeOf(ask<Quote_OrderCancelResponseVO>(withdraw)), -41) << "withdrawn already";

  // Only the orders changed after UT come back.
  orders->updateTime = all.reply->result->UT;
  const auto since = TradeKit_typed<Quote_OrderQueryResponseVO>(ask<Quote_OrderQueryResponseVO>(orders));
  ASSERT_TRUE(since.reply->resultList && since.reply->resultList->orderArray);
  // UT was taken before the withdrawals, so the single row is the order withdrawn since, now in
  // state 3. The refused withdrawals changed nothing.
  ASSERT_EQ(since.reply->resultList->orderArray->size(), 1u);
  EXPECT_EQ((*since.reply->resultList->orderArray)[0].orderState(), 3);
}

// A stop's `type` names the side of the closing order, not of the position, so a sell takes "1".
// The stop is set, an invalid withdrawal leaves it in place, and the next quote triggers it.
TEST_F(QuoteServer, AStopTheQuoteCrossesClosesThePosition) {
  auto details = request<Quote_HoldingDetailQueryRequestVO>();
  const auto positions = TradeKit_typed<Quote_HoldingDetailQueryResponseVO>(ask<Quote_HoldingDetailQueryResponseVO>(details));
  ASSERT_TRUE(positions.reply && positions.reply->resultList && positions.reply->resultList->holdingDetailsArray);
  // Returns a copy of the row, so `soy` does not depend on the array it was found in.
  const Quote_HoldingDetailsInfo soy = [&] {
    for (const auto& row : *positions.reply->resultList->holdingDetailsArray)
      if (row.commodityID == "0202") return row;
    return Quote_HoldingDetailsInfo{};
  }();
  ASSERT_FALSE(soy.isBuySell()) << "the seeded sell of 大豆";
  auto stops = request<Quote_SetLossProfitRequestVO>();
  stops->holdingID = soy.holdingID;
  stops->commodityID = "0202";
  stops->type = "2";
  stops->stopLoss = "0";
  stops->stopProfit = "0";
  EXPECT_EQ(codeOf(ask<Quote_SetLossProfitResponseVO>(stops)), -4) << "the side opposite to a sell is 1";
  stops->type = "1";
  // A take-profit above the buy price: the next quote closes the sell.
  stops->stopProfit = platform::numtext::formatC("%.0f", quoteOf("0202").buyPrice + 50);
  // A sell is closed by buying, so its take-profit is reached when the buy price is at or below
  // it. With a buy price of 550 the stop is 600, already crossed, yet the position closes at the
  // following quote.
  EXPECT_EQ(codeOf(ask<Quote_SetLossProfitResponseVO>(stops)), 0);
  auto withdraw = request<Quote_WithDrawLossProfitRequestVO>();
  withdraw->holdingID = soy.holdingID;
  withdraw->commodityID = "0202";
  withdraw->type = "3";
  EXPECT_EQ(codeOf(ask<Quote_WithdrawLossProfitResponseVO>(withdraw)), -4);
  quoteOf("0202");
  EXPECT_EQ(quote->heldQuantity(kMarket, kTrader, "0202", false), 0);
  EXPECT_EQ(codeOf(ask<Quote_SetLossProfitResponseVO>(stops)), -42) << "the position is gone";
}

// Paging goes by the sign of `reccnt`: negative asks for trades older than `lastTradeID`, positive
// for newer ones, and positive without an ID for the newest page. The 23 added and two seeded
// trades make 25, so the pages hold 20 and 5.
TEST_F(QuoteServer, TradesComeInPagesOfTwentyAndEmptyListsAre202) {
  for (int i = 0; i < 23; ++i) quote->addTrade(kMarket, kTrader, "0202", 1, i % 2 == 0);
  auto page = request<Quote_TradeQueryRequestVO>();
  page->reccnt = "20";
  const auto newest = TradeKit_typed<Quote_TradeQueryResponseVO>(ask<Quote_TradeQueryResponseVO>(page));
  ASSERT_TRUE(newest.reply && newest.reply->resultList && newest.reply->resultList->tradeArray);
  const auto& rows = *newest.reply->resultList->tradeArray;
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_LT(rows.front().compare(rows.back()), 0) << "oldest first";
  // The query flag is 1 while older trades remain beyond the page and 0 once the last page is
  // reached.
  EXPECT_EQ(newest.reply->result->queryFlag(), 1);
  page->reccnt = "-20";
  page->lastTradeID = rows.front().tradeNO;
  const auto older = TradeKit_typed<Quote_TradeQueryResponseVO>(ask<Quote_TradeQueryResponseVO>(page));
  ASSERT_TRUE(older.reply && older.reply->resultList && older.reply->resultList->tradeArray);
  EXPECT_EQ(older.reply->resultList->tradeArray->size(), 5u) << "25 trades in all";
  EXPECT_EQ(older.reply->result->queryFlag(), 0);
  page->reccnt = "20";
  page->lastTradeID = rows.back().tradeNO;
  EXPECT_EQ(codeOf(ask<Quote_TradeQueryResponseVO>(page)), -202) << "nothing newer";

  // This trader gets a session of its own, which must replace the demo trader's session that
  // `request` fills in.
  trading->openSession(kMarket, "100100002", "3");
  auto holdings = request<Quote_HoldingQueryRequestVO>("100100002");
  holdings->sessionID = std::to_string(*trading->sessionOf(kMarket, "100100002"));
  EXPECT_EQ(codeOf(ask<Quote_HoldingQueryResponseVO>(holdings)), -202) << "a trader without positions";
}

// A Failed outcome says nothing about whether the order took effect: the server books it and then
// withholds the reply. Client code must therefore not treat it as a refusal and simply send the
// order again.
TEST_F(QuoteServer, ADroppedChangeIsAppliedAndAnsweredByNothing) {
  const double buy = quoteOf("0202").buyPrice;
  const std::int64_t before = quote->heldQuantity(kMarket, kTrader, "0202", true);
  quote->dropNextChangeReply();
  const auto lost = ask<Quote_OrderSSubmitResponseVO>(marketOrder("1", buy, "1", "3"));
  EXPECT_EQ(lost.outcome, TradeKit_Outcome::Failed);
  EXPECT_EQ(quote->heldQuantity(kMarket, kTrader, "0202", true), before + 1);
}

}  // namespace
