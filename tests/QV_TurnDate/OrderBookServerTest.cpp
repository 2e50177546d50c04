// The loopback order-book server in the turn-date module's trade mode "9":
// holdings of today and of earlier days apart, single holdings by number,
// the swap fees and the turn safety ratio, and what it refuses.
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "TurnDateTestSupport.h"

namespace {

using namespace tdtest;

class TurnDateServer : public TurnDateFixture {
 protected:
  void SetUp() override {
    TurnDateFixture::SetUp();
    live = state();
  }
  // Only the reply type has to be named by the caller; the request type is deduced from the
  // argument.
  template <class Reply, class Request>
  TradeKit_Exchange<Reply> ask(std::shared_ptr<Request> request) {
    return live->send<Reply>(request);
  }
  // The row type is read off the reply's own list member, so a caller names the reply alone and
  // gets a vector of its rows.
  template <class Reply, class Request>
  std::vector<typename std::decay_t<decltype(*std::declval<Reply>().resultList->recs)>::value_type> rowsOf(
      std::shared_ptr<Request> request) {
    const auto answer = ask<Reply>(request);
    EXPECT_TRUE(answer.accepted()) << answer.message;
    // A refusal or a reply without rows becomes an empty vector. Callers therefore check the size
    // before they index.
    if (!answer.accepted() || !answer.reply->resultList || !answer.reply->resultList->recs) return {};
    return *answer.reply->resultList->recs;
  }
  std::shared_ptr<QV_TurnDate_MemoryData> live;
};

// The book already holds a buy of 2 in 0301 and a sell of 1 in 0302 from earlier days. Today's buy
// of 1 in 0301 must not be added to the earlier 2: it gets a row of its own, marked "1" for today
// against "2" for earlier.
TEST_F(TurnDateServer, HoldingsOfTodayAndOfEarlierDaysStandApart) {
  orderBook->addTrade(kMarket, kTrader, "0301", 1, 5800, true);
  auto holdings = rowsOf<QV_TurnDateHoldingQueryResponseVO>(live->newRequest<QV_TurnDateHoldingQueryRequsetVO>());
  ASSERT_EQ(holdings.size(), 3u) << "0301 today, 0301 earlier, 0302 earlier";
  EXPECT_EQ(holdings[0].commodityID, "0301");
  EXPECT_EQ(holdings[0].historyOrToday, "1");
  EXPECT_EQ(holdings[0].buyHolding, "1");
  EXPECT_EQ(holdings[1].historyOrToday, "2");
  EXPECT_EQ(holdings[1].buyHolding, "2");
  EXPECT_EQ(holdings[1].canBuyGoods, "2") << "what of the earlier buy holding may be closed";
  EXPECT_EQ(holdings[2].sellHolding, "1");

  auto singles =
      rowsOf<QV_TurnDateHoldPositionByPriceResponseVO>(live->newRequest<QV_TurnDateHoldPositionByPriceRequsetVO>());
  ASSERT_EQ(singles.size(), 3u);
  // By number, the earlier holdings come first and today's trade gets the next free number, 3. The
  // age marks are the same as in the summed rows.
  EXPECT_EQ(singles[0].holdingID, "1");
  EXPECT_EQ(singles[0].todayOrHistory, "2");
  EXPECT_EQ(singles[2].holdingID, "3");
  EXPECT_EQ(singles[2].todayOrHistory, "1") << "the holding opened today";
  EXPECT_EQ(singles[2].price, "5800.00");

  const auto firm = ask<QV_TurnDateFirmInfoResponseVO>(live->newRequest<QV_TurnDateFirmInfoRequsetVO>());
  ASSERT_TRUE(firm.accepted());
  EXPECT_EQ(firm.reply->result->turndateFee, "0.00");
  // 59998.26 / 12000 is 4.999855, or 499.9855 per cent; the server rounds it to 499.99 where
  // cutting it off would give 499.98.
  EXPECT_EQ(firm.reply->result->turnSafety, "499.99") << "equity 59998.26 over margins 12000, in per cent";

  auto page = live->newRequest<QV_TurnDateQueryTradeRequsetVO>();
  page->recordCount = "-20";
  const auto trades = rowsOf<QV_TurnDateQueryTradeResponseVO>(page);
  // The earlier holdings have no trade today, so just the one booked above is listed, without a
  // swap fee because it opened a position.
  ASSERT_EQ(trades.size(), 1u);
  EXPECT_EQ(trades[0].turnDateFee, "0.00");
}

TEST_F(TurnDateServer, ATurnRollsAnEarlierHoldingChargingItsSwapFeeAndACloseTakesTodays) {
  orderBook->addTrade(kMarket, kTrader, "0301", 1, 5800, true);  // today's; 2 more from an earlier day
  // Asks how much of 0301 may be traded on a side with an order type. A refusal gives -1, which
  // cannot be mistaken for an answered quantity of 0.
  auto available = [&](const char* side, const char* type) {
    auto request = live->newRequest<QV_TurnDateQueryBuyOrSellQuantityRequsetVO>();
    request->commodityID = "0301";
    request->bsFlag = side;
    request->orderType = type;
    request->price = "";  // a close or a turn is asked before a price is typed
    const auto answer = ask<QV_TurnDateQueryBuyOrSellQuantityResponseVO>(request);
    EXPECT_TRUE(answer.accepted()) << answer.message;
    return answer.accepted() ? answer.reply->result->quantity() : -1;
  };
  EXPECT_EQ(available("2", "2"), 1) << "a close: today's buy holding";
  EXPECT_EQ(available("2", "3"), 2) << "a turn: the earlier ones";

  // Filled as the order form fills it, by order type ("2" close, "3" turn).
  auto order = [&](const char* type, const char* quantity, const char* price, bool buy = false,
                   const char* commodityID = "0301") {
    TradeKit_OrderBookEntry entry;
    entry.buy = buy;
    entry.commodityID = commodityID;
    entry.price = price;
    entry.quantity = quantity;
    entry.setOrderType(TradeKit_orderBookOpenCloseTurn(), type);
    auto request = live->newRequest<QV_TurnDateOrderSubmitRequsetVO>();
    TradeKit_fillOrderSubmit(*request, TradeKit_orderSubmitWire(entry, 1));
    return ask<QV_TurnDateOrderSubmitResponseVO>(request);
  };
  // Three are held in total, but just the 2 earlier ones count for a turn, so 3 is one too many.
  EXPECT_EQ(order("3", "3", "5300").code, -31) << "more than the earlier holdings";
  const auto turned = order("3", "2", "5300");  // at or below the bid: fills
  ASSERT_TRUE(turned.accepted()) << turned.message;
  // A turn replaces the position instead of ending it, so the quantity that may be turned is still
  // 2 afterwards.
  EXPECT_EQ(available("2", "3"), 2) << "still earlier holdings, rolled";
  const auto firm = ask<QV_TurnDateFirmInfoResponseVO>(live->newRequest<QV_TurnDateFirmInfoRequsetVO>());
  ASSERT_TRUE(firm.accepted());
  EXPECT_NE(firm.reply->result->turndateFee, "0.00") << "the swap fee charged";
  auto page = live->newRequest<QV_TurnDateQueryTradeRequsetVO>();
  page->recordCount = "-20";
  const auto trades = rowsOf<QV_TurnDateQueryTradeResponseVO>(page);
  ASSERT_FALSE(trades.empty());
  // The turn is the only trade that charged a swap fee, so its fee and the firm's total must be
  // the same amount. The newest trade stands first.
  EXPECT_EQ(trades.front().turnDateFee, firm.reply->result->turndateFee);

  ASSERT_TRUE(order("2", "1", "5300").accepted());
  // The close took today's 1 and left the 2 earlier ones alone, although both lie in the same
  // commodity and direction.
  EXPECT_EQ(available("2", "2"), 0) << "today's closed";
  EXPECT_EQ(available("2", "3"), 2) << "the earlier ones untouched";
  // A turn on a commodity whose restriction forbids it.
  EXPECT_EQ(order("3", "1", "22000", true, "0304").code, -23);
}

TEST_F(TurnDateServer, OnlyHandedOutSessionsAndWellFormedFieldsAreServed) {
  // A state with a session number the server did not issue. Its request is well formed, so the
  // refusal can come from the session alone.
  const auto foreign = state(kTrader, 424242);
  auto request = foreign->newRequest<QV_TurnDateOrderQueryRequsetVO>();
  EXPECT_EQ(foreign->send<QV_TurnDateOrderQueryResponseVO>(request).code, -103) << "a session not handed out";

  // Back to a session the server knows, so the refusals that follow are about the fields.
  live = state();
  auto orders = live->newRequest<QV_TurnDateOrderQueryRequsetVO>();
  // The update time goes out as the field UT and has to be a number; the server names that field
  // in its message.
  orders->updateTime = "yesterday";
  const auto refused = ask<QV_TurnDateOrderQueryResponseVO>(orders);
  EXPECT_EQ(refused.code, sim::orderbook_codes::kBadField);
  EXPECT_EQ(refused.message, "UT格式错误");

  // A declaration names its price (D_P) as a number.
  auto declaration = live->newRequest<QV_TurnDateDelayOrderRequsetVO>();
  declaration->bsFlag = "1";
  declaration->commodityID = "0301";  // declared at once: type "1"
  declaration->orderType = "1";
  declaration->quantity = "1";
  // An empty text, a thousands separator and letters: the same request is sent again with just the
  // price changed, and the message quotes the price as it was sent.
  for (const char* price : {"", "5,800", "abc"}) {
    declaration->price = price;
    const auto answer = ask<QV_TurnDateDelayOrderResponseVO>(declaration);
    EXPECT_EQ(answer.code, sim::orderbook_codes::kBadField) << price;
    EXPECT_EQ(answer.message, std::string("申报价格“") + price + "”不是有效的数字");
  }
  // A declaration may be priced at 5800.5, while an order for the same commodity at that price is
  // refused with kOutOfLimits in the holding-order test below.
  declaration->price = "5800.5";
  EXPECT_TRUE(ask<QV_TurnDateDelayOrderResponseVO>(declaration).accepted());
}

}  // namespace

namespace {

using namespace tdtest;

class TurnDateHoldingOrders : public TurnDateFixture {};

TEST_F(TurnDateHoldingOrders, AnOrderAgainstOneHoldingIsCheckedThenClosesOrTurnsJustThatHolding) {
  auto live = state();
  orderBook->addTrade(kMarket, kTrader, "0301", 3, 5800, true);  // holding 3, today's; 1 and 2 earlier
  // Reads the book back as holding number to "quantity/age", for example "2/2" for 2 lots from an
  // earlier day and "3/1" for 3 lots opened today.
  const auto singles = [&] {
    const auto answer = live->send<QV_TurnDateHoldPositionByPriceResponseVO>(
        live->newRequest<QV_TurnDateHoldPositionByPriceRequsetVO>());
    std::map<std::string, std::string> quantities;  // holding number: quantity
    if (answer.accepted() && answer.reply->resultList && answer.reply->resultList->recs)
      for (const auto& row : *answer.reply->resultList->recs)
        quantities[row.holdingID.value_or("")] = row.quantity.value_or("") + "/" + row.todayOrHistory.value_or("");
    return quantities;
  };
  // Sends an order against one numbered holding and returns 0 when it is accepted, otherwise the
  // refusal code.
  const auto submit = [&](const char* number, const char* side, const char* type, const char* timeFlag,
                          const char* quantity, const char* price = "5800") {
    QV_TurnDateHoldPositionByPriceRepRecVO holding;
    auto request = std::make_shared<QV_TurnDateOrderSubmitNoRequestVO>();
    const auto identity = live->newRequest<QV_TurnDateOrderSubmitNoRequestVO>();
    *request = *identity;
    request->bsFlag = side;
    request->commodityID = "0301";
    request->orderPrice = price;
    request->orderQuantitiy = quantity;
    request->orderType = type;
    request->transferMethod = "2";
    // Goes with the order type: "1" with a close of today's holding and "2" with a turn of an
    // earlier one.
    request->timeFlag = timeFlag;
    request->transferPrice = "";
    request->holdingNO = number;
    request->specialOrder = "0";
    const auto answer = live->send<QV_TurnDateOrderSubmitNoResponseVO>(request);
    return answer.accepted() ? std::int64_t{0} : answer.code;
  };
  struct Refused {
    const char* number;
    const char* side;
    const char* type;
    const char* timeFlag;
    const char* quantity;
    const char* price;
    std::int64_t code;
  };
  // Holding 3 could be closed by a sell of 1 at 5800. The cases each break that in a way of their
  // own: an unknown number, the holding's own side, a type that does not suit its age, 4 lots out
  // of 3, and two prices that are not allowed. An unknown number and too large a quantity give the
  // same code.
  for (const Refused& c : {Refused{"9", "2", "2", "1", "1", "5800", sim::orderbook_codes::kShortHolding},
                           Refused{"3", "1", "2", "1", "1", "5800", sim::orderbook_codes::kBadField},  // same side
                           Refused{"3", "2", "3", "2", "1", "5800", sim::orderbook_codes::kBadField},  // today's: no turn
                           Refused{"1", "2", "2", "1", "1", "5800", sim::orderbook_codes::kBadField},  // earlier: no close
                           Refused{"3", "2", "2", "1", "4", "5800", sim::orderbook_codes::kShortHolding},
                           Refused{"3", "2", "2", "1", "1", "5800.5", sim::orderbook_codes::kOutOfLimits},
                           Refused{"3", "2", "2", "1", "1", "9999", sim::orderbook_codes::kOutOfLimits}})
    EXPECT_EQ(submit(c.number, c.side, c.type, c.timeFlag, c.quantity, c.price), c.code) << c.number << " " << c.type;
  EXPECT_EQ(singles(), (std::map<std::string, std::string>{{"1", "2/2"}, {"2", "1/2"}, {"3", "3/1"}}))
      << "nothing changed";

  EXPECT_EQ(submit("3", "2", "2", "1", "2"), 0) << "a close of today's holding 3";
  EXPECT_EQ(submit("1", "2", "3", "2", "1"), 0) << "a turn of the earlier holding 1";
  const auto after = singles();
  // 3 less the 2 closed leaves 1, still today's. Holding 1 goes from 2 to 1, and the lot turned
  // out of it appears as holding 4.
  EXPECT_EQ(after.at("3"), "1/1");
  EXPECT_EQ(after.at("1"), "1/2");
  EXPECT_EQ(after.count("4"), 1u) << "the turned quantity under a new number";
  auto page = live->newRequest<QV_TurnDateQueryTradeRequsetVO>();
  page->recordCount = "20";
  const auto trades = live->send<QV_TurnDateQueryTradeResponseVO>(page);
  ASSERT_TRUE(trades.accepted());
  ASSERT_GE(trades.reply->resultList->recs->size(), 2u);
  // The turn was sent last and the newest trade stands first, so the front row is the turn's and
  // not the close's.
  EXPECT_NE(trades.reply->resultList->recs->front().turnDateFee, "0.00") << "the turn's swap fee";
  const auto firm = live->send<QV_TurnDateFirmInfoResponseVO>(live->newRequest<QV_TurnDateFirmInfoRequsetVO>());
  ASSERT_TRUE(firm.accepted());
  EXPECT_NE(firm.reply->result->turndateFee, "0.00");
}

}  // namespace
