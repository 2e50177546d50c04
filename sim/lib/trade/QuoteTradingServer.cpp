/*
 * Runs a simulated market in which clients trade against quoted prices, with commodities,
 * accounts, orders and positions kept for each market ID and created on first use. Unless quotes
 * are held, a quotation request first takes in the world's prices, which may fill limit orders and
 * set off stops, and only then lists what changed. A time request reports the trades the client
 * hasn't counted yet. Methods with Locked in their names expect the caller to hold mutex_. Each
 * market numbers its orders, positions and trades from nextNumber and its changes from nextUpdate,
 * and clients send change numbers back to get only newer ones.
 */
#include "trade/QuoteTradingServer.h"

#include <algorithm>
#include <set>
#include <utility>

#include "SimServer.h"
#include "central/UserMarketDefaults.h"
#include "platform/foundation/NumberText.h"
#include "trade/QuoteTradingSupport.h"
#include "trade/TradingServers.h"
#include "util/DataStream/DataStream.h"
#include "world/DemoWorld.h"

namespace sim {
namespace {

// The fields of a binary request's payload, as its type lays them out.
struct QuoteSimQuotationAsk {
  std::string userID;
  // Empty asks for all commodities.
  std::string commodityID;
  std::int64_t sessionID = 0;
  // The last change number the client has seen, not a clock time. Only quotes with a higher
  // changedAt are sent.
  std::int64_t updateTime = 0;
};
struct QuoteSimTimeAsk {
  std::string userID;
  std::int64_t lastBroadcastID = 0;
  // How many trades the client already knows, used as the index of the first one to send.
  std::int64_t tradeCount = 0;
  std::int64_t sessionID = 0;
};

// The payload has no field names, so the reads must follow its order exactly. The result is empty
// if the payload ends too early.
std::optional<QuoteSimQuotationAsk> quoteSimReadQuotationAsk(const std::string& payload) {
  NSDataInputStream source{payload};
  DataInputStream in(source);
  QuoteSimQuotationAsk ask;
  ask.userID = in.readUTF().value_or("");
  ask.commodityID = in.readUTF().value_or("");
  ask.sessionID = in.readLong();
  // These two strings aren't used, but they must be read to bring the stream to updateTime.
  in.readUTF();
  in.readUTF();
  ask.updateTime = in.readLong();
  // One check at the end covers all the reads above, so values from a payload that was cut short
  // never leave this function.
  if (in.truncated()) return std::nullopt;
  return ask;
}

std::optional<QuoteSimTimeAsk> quoteSimReadTimeAsk(const std::string& payload) {
  NSDataInputStream source{payload};
  DataInputStream in(source);
  QuoteSimTimeAsk ask;
  ask.userID = in.readUTF().value_or("");
  ask.lastBroadcastID = in.readLong();
  ask.tradeCount = in.readLong();
  ask.sessionID = in.readLong();
  // The last byte and two strings are read only so that a payload cut off inside them is also
  // refused.
  in.readByte();
  in.readUTF();
  in.readUTF();
  if (in.truncated()) return std::nullopt;
  return ask;
}

}  // namespace

std::vector<QuoteDemoCommodity> quoteDemoCommodities(std::string_view marketID) {
  std::vector<DemoCommodity> quoted = demoTradedCommodities({"3"}, marketID);
  // A market with no commodities of its own in this model borrows those of market 1001, so it
  // doesn't start out empty.
  if (quoted.empty()) quoted = demoTradedCommodities({"3"}, "1001");
  std::vector<QuoteDemoCommodity> commodities;
  // The price step is rounded to four decimals, so 0.01999 becomes 0.02. The unit is barrels for
  // 0201 and tonnes for the rest.
  for (const DemoCommodity& c : quoted)
    commodities.push_back({c.commodityID, c.name, static_cast<double>(c.yesterBalancePrice),
                           std::round(static_cast<double>(c.minFloat) * 10000) / 10000, static_cast<double>(c.unit),
                           c.commodityID == "0201" ? "桶" : "吨"});
  return commodities;
}

// Returns a pointer into the commodities vector, or null for an unknown ID. It stays valid because
// the vector is filled once, when marketLocked creates the market.
QuoteTradingServers::Commodity* QuoteTradingServers::Market::find(std::string_view commodityID) {
  for (Commodity& commodity : commodities)
    if (commodity.demo.commodityID == commodityID) return &commodity;
  return nullptr;
}

// Casting const away is allowed here because the other find changes nothing, and the result is
// const again.
const QuoteTradingServers::Commodity* QuoteTradingServers::Market::find(std::string_view commodityID) const {
  return const_cast<Market*>(this)->find(commodityID);
}

// The world is taken from demo_, not from the parameter, which has already been moved from. This
// needs demo_ to be declared before world_ in the class, since members are initialised in that
// order.
QuoteTradingServers::QuoteTradingServers(std::shared_ptr<const TradingServers> sessions, QuoteTradingDemo demo)
    : sessions_(std::move(sessions)),
      demo_(std::move(demo)),
      world_(demo_.world ? demo_.world : std::make_shared<DemoWorld>(DemoWorld::atTheOpen())) {}

// A day set by nextTradeDay comes first, then the fixed day of the demo, then the world's clock.
std::string QuoteTradingServers::tradeDayLocked(const Market& market) const {
  if (market.tradeDay) return *market.tradeDay;
  return demo_.tradeDay.empty() ? world_->clockText("%Y%m%d") : demo_.tradeDay;
}

QuoteTradingServers::Market& QuoteTradingServers::marketLocked(const std::string& marketID) {
  // Looking up a new ID leaves a null slot, which the next lines fill. The Market sits behind a
  // pointer, so references to it hold when other markets are added.
  auto& slot = markets_[marketID];
  if (!slot) {
    slot = std::make_unique<Market>();
    slot->marketID = marketID;
    const auto listed = demo_.commodities.find(marketID);
    // The commodity is copied because its price is put on a whole step before it is stored,
    // leaving the configured list as it was.
    for (QuoteDemoCommodity commodity :
         listed != demo_.commodities.end() ? listed->second : quoteDemoCommodities(marketID)) {
      commodity.price = quoteSimOnStep(commodity.price, commodity.spread);
      Commodity quoted{commodity, commodity.price, commodity.price, commodity.price, 1};
      // Where the world has a book, its prices replace the listed one. Other commodities keep the
      // listed price as last, high and low.
      if (const auto book = world_->book(commodity.commodityID)) {
        quoted.cur = book->last;
        quoted.high = book->high;
        quoted.low = book->low;
      }
      slot->commodities.push_back(quoted);
    }
  }
  return *slot;
}

// Returns the trader's account and opens it with the demo's funds on first use, so even a method
// that only reads can create one. One demo trader also gets sample positions and orders at that
// moment.
QuoteTradingServers::Account& QuoteTradingServers::accountLocked(Market& market, const std::string& traderID) {
  // try_emplace leaves an existing account alone, and made tells whether this call created it.
  // Without that test the opening funds and samples would be set again on each call.
  auto [found, made] = market.accounts.try_emplace(traderID);
  Account& account = found->second;
  if (!made) return account;
  account.initFund = demo_.initialFund;
  account.inOutFund = demo_.paidIn;
  if (!demo_.seedDemoTrader || market.marketID != "1001" || traderID != "100100001") return account;
  // Two positions opened earlier today, the first with a stop loss, and a
  // limit buy resting below the market.
  if (Commodity* oil = market.find("0201")) {
    Order order{market.nextNumber++, world_->clockText("%H:%M:%S"), 1, true, 1, 1, "0201", oil->buyPrice(), 2};
    // The fill comes before the order is stored, because emplace keeps a copy and the fill writes
    // the state, holding number and update number into this one.
    fillLocked(market, account, order, order.price, 1);
    // The position that fillLocked has just appended gets its stop 30 steps below the quote. At
    // 500 with a step of 0.5 that is 485.
    account.positions.back().stopLoss = quoteSimOnStep(oil->cur - 30 * oil->demo.spread, oil->demo.spread);
    account.orders.emplace(order.orderNO, order);
    Order limit{market.nextNumber++, world_->clockText("%H:%M:%S"), 1, true, 1, 2, "0201",
                quoteSimOnStep(oil->cur - 50 * oil->demo.spread, oil->demo.spread), 1};
    // A resting order holds back its margin and fee until it is filled. No fill happens here, so
    // they are set by hand for fundsLocked to count.
    limit.frozenMargin = quoteSimMargin(oil->demo, limit.price, limit.quantity);
    limit.frozenFee = quoteSimFee(oil->demo, limit.price, limit.quantity);
    limit.updateTime = market.nextUpdate++;
    account.orders.emplace(limit.orderNO, limit);
  }
  if (Commodity* soy = market.find("0202")) {
    Order order{market.nextNumber++, world_->clockText("%H:%M:%S"), 1, false, 1, 1, "0202", soy->sellPrice(), 3};
    fillLocked(market, account, order, order.price, 1);
    account.orders.emplace(order.orderNO, order);
  }
  return account;
}

// A bought position closes at the sell price and a sold one at the buy price. Two bought at 100
// with a sell price of 103 and a contract size of 10 show a gain of 60.
double QuoteTradingServers::floatingOf(const Commodity& commodity, const Position& position) {
  const double closing = position.buy ? commodity.sellPrice() : commodity.buyPrice();
  return (position.buy ? closing - position.price : position.price - closing) * commodity.demo.contractSize *
         static_cast<double>(position.quantity);
}

QuoteTradingServers::Funds QuoteTradingServers::fundsLocked(const Market& market, const Account& account) const {
  Funds funds;
  for (const Position& p : account.positions) {
    const Commodity* c = market.find(p.commodityID);
    if (!c || p.quantity <= 0) continue;
    funds.margin += quoteSimMargin(c->demo, p.price, p.quantity);
    funds.floating += floatingOf(*c, p);
  }
  // All orders are summed whatever their state, so whatever ends an order must set its frozen
  // amounts to zero, as fillLocked does, or the money stays held back.
  for (const auto& [number, order] : account.orders) {
    funds.frozenMargin += order.frozenMargin;
    funds.frozenFee += order.frozenFee;
  }
  // With 100000 paid in, 500 of closed profit, 20 of fees and a floating loss of 80, equity is
  // 100400. Margin of 5000, frozen margin of 1000 and a frozen fee of 5 then leave 94395 as
  // realFund.
  funds.equity = account.initFund + account.inOutFund + account.closedPL - account.fee + funds.floating;
  funds.realFund = funds.equity - funds.margin - funds.frozenMargin - funds.frozenFee;
  return funds;
}

void QuoteTradingServers::moveQuotesLocked(Market& market) {
  // The world's prices as they stand; a quote that moved is a change.
  for (Commodity& c : market.commodities) {
    const auto book = world_->book(c.demo.commodityID);
    if (!book || (book->last == c.cur && book->high == c.high && book->low == c.low)) continue;
    c.cur = quoteSimOnStep(book->last, c.demo.spread);
    // Clamping against the new last price keeps low <= cur <= high after the rounding to steps.
    c.high = std::max(quoteSimOnStep(book->high, c.demo.spread), c.cur);
    c.low = std::min(quoteSimOnStep(book->low, c.demo.spread), c.cur);
    // The new change number is what makes the next quotation reply include this commodity.
    c.changedAt = market.nextUpdate++;
  }
  // This runs after all quotes have moved, and also when none has, so orders placed since the last
  // call are checked too.
  crossLocked(market);
}

// Opens a position at the given price, records its trade and marks the order as filled. It doesn't
// check funds or store the order, and the commodity must be listed because the pointer is used
// without a test.
void QuoteTradingServers::fillLocked(Market& market, Account& account, Order& order, double price, int tradeType) {
  const Commodity& commodity = *market.find(order.commodityID);
  Position position;
  position.holdingID = market.nextNumber++;
  position.tradeNO = market.nextNumber++;
  position.commodityID = order.commodityID;
  position.buy = order.buy;
  // openQuantity keeps the opening size, while closeLocked takes closed amounts off quantity.
  position.openQuantity = position.quantity = order.quantity;
  position.price = price;
  position.orderTime = order.time;
  position.stopLoss = order.stopLoss;
  position.stopProfit = order.stopProfit;
  account.positions.push_back(position);

  Trade trade;
  trade.tradeNO = position.tradeNO;
  trade.orderNO = order.orderNO;
  trade.time = world_->clockText("%H:%M:%S");
  trade.buy = order.buy;
  trade.settleBasis = 1;
  trade.commodityID = order.commodityID;
  trade.price = trade.openPrice = price;
  trade.quantity = order.quantity;
  trade.comm = quoteSimFee(commodity.demo, price, order.quantity);
  trade.holdingNO = position.holdingID;
  trade.tradeType = tradeType;
  account.fee += trade.comm;
  account.trades.push_back(trade);

  // crossLocked looks only at orders in state 1, so leaving that state keeps this one from filling
  // twice.
  order.state = 2;
  // From here the new position carries the margin and account.fee the fee. Keeping the frozen
  // amounts would count both twice in fundsLocked.
  order.frozenMargin = order.frozenFee = 0;
  order.holdingNO = position.holdingID;
  order.updateTime = market.nextUpdate++;
}

// Closes part or all of a position and books the result. The quantity must not exceed what is
// left, since it isn't checked here, and a position that reaches zero stays in the list for the
// caller to remove.
void QuoteTradingServers::closeLocked(Market& market, Account& account, Position& position, std::int64_t quantity,
                                      double price, std::int64_t orderNO, int tradeType) {
  const Commodity& commodity = *market.find(position.commodityID);
  Trade trade;
  trade.tradeNO = market.nextNumber++;
  trade.orderNO = orderNO;
  trade.time = world_->clockText("%H:%M:%S");
  trade.buy = !position.buy;
  trade.settleBasis = 2;
  trade.commodityID = position.commodityID;
  trade.price = price;
  trade.openPrice = position.price;
  trade.quantity = quantity;
  // Three sold at 200 and closed at 190 with a contract size of 10 earn 300. The fee isn't taken
  // off here, because fundsLocked subtracts account.fee separately.
  trade.transferPL = (position.buy ? price - position.price : position.price - price) *
                     commodity.demo.contractSize * static_cast<double>(quantity);
  trade.comm = quoteSimFee(commodity.demo, price, quantity);
  trade.holdingNO = position.holdingID;
  trade.tradeType = tradeType;
  account.fee += trade.comm;
  account.closedPL += trade.transferPL;
  account.trades.push_back(trade);
  position.quantity -= quantity;
}

// Orders go before stops, so a position opened by a limit order has its own stops checked in the
// same pass.
void QuoteTradingServers::crossLocked(Market& market) {
  for (auto& [traderID, account] : market.accounts) {
    // Resting limit orders the quote has crossed fill at their price.
    for (auto& [number, order] : account.orders) {
      if (order.state != 1) continue;
      const Commodity* c = market.find(order.commodityID);
      if (!c) continue;
      // A buy order at 475 fills once the buy price is 475 or lower, and a sell order is the
      // mirror image. The 1e-9 keeps tiny floating point errors from missing an exact match.
      const bool crossed = order.buy ? c->buyPrice() <= order.price + 1e-9 : c->sellPrice() >= order.price - 1e-9;
      if (crossed) fillLocked(market, account, order, order.price, 3);
    }
    // Stops the quote has crossed close the whole position at the quote.
    for (std::size_t i = 0; i < account.positions.size(); ++i) {
      Position& position = account.positions[i];
      const Commodity* c = market.find(position.commodityID);
      if (!c || position.quantity <= 0) continue;
      const double closing = position.buy ? c->sellPrice() : c->buyPrice();
      // A stop of 0 means that none is set. A bought position with a stop loss of 485 closes when
      // the sell price is 485 or lower, and a sold one when the buy price reaches its stop from
      // below.
      const bool lossHit = position.stopLoss > 0 &&
                           (position.buy ? closing <= position.stopLoss + 1e-9 : closing >= position.stopLoss - 1e-9);
      const bool profitHit =
          position.stopProfit > 0 &&
          (position.buy ? closing >= position.stopProfit - 1e-9 : closing <= position.stopProfit + 1e-9);
      // The trade gets a fresh order number, but no entry is added to account.orders for it. If
      // both stops are hit at once, it is recorded as a stop loss, type 4.
      if (lossHit || profitHit)
        closeLocked(market, account, position, position.quantity, closing, market.nextNumber++, lossHit ? 4 : 5);
    }
    // Closed positions are removed only after the loop, so its index and reference stay valid
    // while it runs.
    std::erase_if(account.positions, [](const Position& p) { return p.quantity <= 0; });
  }
}

// ---- switches and reading back ----

void QuoteTradingServers::nextTradeDay(const std::string& marketID, std::string day) {
  std::lock_guard lock(mutex_);
  Market& market = marketLocked(marketID);
  market.tradeDay = std::move(day);
  // Positions, fees and closed profit carry over to the new day. Clearing the orders also releases
  // the margin and fees they had frozen.
  for (auto& [traderID, account] : market.accounts) {
    account.trades.clear();
    account.orders.clear();
  }
}

void QuoteTradingServers::setSystemStatus(const std::string& marketID, std::uint8_t status) {
  std::lock_guard lock(mutex_);
  marketLocked(marketID).systemStatus = status;
}

void QuoteTradingServers::addBroadcast(const std::string& marketID) {
  std::lock_guard lock(mutex_);
  ++marketLocked(marketID).broadcasts;
}

void QuoteTradingServers::holdQuotes(bool held) {
  std::lock_guard lock(mutex_);
  // While this is set, quotation requests neither take in new prices nor run the order and stop
  // checks that follow them.
  quotesHeld_ = held;
}

void QuoteTradingServers::dropNextChangeReply() {
  std::lock_guard lock(mutex_);
  dropNextChange_ = true;
}

std::int64_t QuoteTradingServers::tradeCount(const std::string& marketID, const std::string& traderID) {
  std::lock_guard lock(mutex_);
  Market& market = marketLocked(marketID);
  // Asking for the demo trader may create the account, and then the count already includes its
  // seeded trades.
  return static_cast<std::int64_t>(accountLocked(market, traderID).trades.size());
}

void QuoteTradingServers::addTrade(const std::string& marketID, const std::string& traderID,
                                   const std::string& commodityID, std::int64_t quantity, bool buy) {
  std::lock_guard lock(mutex_);
  Market& market = marketLocked(marketID);
  Account& account = accountLocked(market, traderID);
  const Commodity* c = market.find(commodityID);
  // An unknown commodity adds nothing, and fillLocked relies on this test.
  if (!c) return;
  Order order{market.nextNumber++, world_->clockText("%H:%M:%S"), 1, buy, 1, 1, commodityID,
              buy ? c->buyPrice() : c->sellPrice(), quantity};
  fillLocked(market, account, order, order.price, 1);
  account.orders.emplace(order.orderNO, order);
}

std::int64_t QuoteTradingServers::heldQuantity(const std::string& marketID, const std::string& traderID,
                                               const std::string& commodityID, bool buy) {
  std::lock_guard lock(mutex_);
  Market& market = marketLocked(marketID);
  std::int64_t held = 0;
  for (const Position& p : accountLocked(market, traderID).positions)
    if (p.commodityID == commodityID && p.buy == buy) held += p.quantity;
  return held;
}

double QuoteTradingServers::realFunds(const std::string& marketID, const std::string& traderID) {
  std::lock_guard lock(mutex_);
  Market& market = marketLocked(marketID);
  return fundsLocked(market, accountLocked(market, traderID)).realFund;
}

// ---- requests ----

void QuoteTradingServers::install(Servlet& servlet, const std::string& marketID) {
  {
    // The market is created up front, in a scope that releases the lock before the handlers are
    // installed.
    std::lock_guard lock(mutex_);
    marketLocked(marketID);
  }
  installBinary(servlet, marketID);
  installQueries(servlet, marketID);
  installChanges(servlet, marketID);
}

void QuoteTradingServers::installBinary(Servlet& servlet, const std::string& marketID) {
  auto self = shared_from_this();
  servlet.onBinary(kQuotationType, [self, marketID](const RecordedRequest& request) {
    const auto ask = quoteSimReadQuotationAsk(request.payload);
    if (!ask) return binaryReply(kQuotationType, quote_codes::kBadField, std::string("请求格式错误"));
    if (!self->sessions_->acceptsSession(marketID, ask->userID, ask->sessionID))
      return binaryReply(kQuotationType, quote_codes::kLostSession, std::string(kQuoteSimLostSessionText));
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    // Prices move when a client asks, not on a timer. This comes before anything is written, so
    // the reply shows the new quotes.
    if (!self->quotesHeld_) self->moveQuotesLocked(market);
    NSDataOutputStream sink;
    DataOutputStream out(sink);
    // The client sends this number back as updateTime. If nextUpdate is 8 it gets 7, and its next
    // request picks up changes from 8 on.
    out.writeLong(market.nextUpdate - 1);
    std::vector<const Commodity*> changed;
    for (const Commodity& c : market.commodities)
      if (c.changedAt > ask->updateTime && (ask->commodityID.empty() || c.demo.commodityID == ask->commodityID))
        changed.push_back(&c);
    // The count goes ahead of the rows, which is why the changed commodities are collected first.
    out.writeInt(static_cast<std::int32_t>(changed.size()));
    for (const Commodity* c : changed) {
      out.writeUTF(c->demo.commodityID);
      for (double price : {c->high, c->low, c->cur, c->buyPrice(), c->sellPrice()}) out.writeDouble(price);
      out.writeUTF(self->world_->clockText("%H:%M:%S"));
    }
    return binaryReply(kQuotationType, 0, std::string(), out.buffer());
  });

  servlet.onBinary(kSysTimeType, [self, marketID](const RecordedRequest& request) {
    const auto ask = quoteSimReadTimeAsk(request.payload);
    if (!ask) return binaryReply(kSysTimeType, quote_codes::kBadField, std::string("请求格式错误"));
    if (!self->sessions_->acceptsSession(marketID, ask->userID, ask->sessionID))
      return binaryReply(kSysTimeType, quote_codes::kLostSession, std::string(kQuoteSimLostSessionText));
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    const Account& account = self->accountLocked(market, ask->userID);
    const auto total = static_cast<std::int64_t>(account.trades.size());
    NSDataOutputStream sink;
    DataOutputStream out(sink);
    out.writeUTF(self->world_->clockText("%H:%M:%S"));
    out.writeUTF(self->demo_.currentDate.empty() ? self->world_->clockText("%Y-%m-%d") : self->demo_.currentDate);
    out.writeLong(0);
    out.writeLong(market.broadcasts);
    // This flag tells the client whether there are trades it hasn't counted yet.
    out.writeByte(total > ask->tradeCount ? 1 : 0);
    out.writeLong(total);
    out.writeUTF(self->tradeDayLocked(market));
    // The trades after the count the client knows (at most the last 50).
    const std::int64_t first = std::max({ask->tradeCount, total - 50, std::int64_t{0}});
    // With 120 trades and 60 known, first is 70 and 50 are sent; with 100 known, 20 are sent.
    // After nextTradeDay a client may know more than the total, and the lower bound then makes
    // this 0 and the loop does nothing.
    out.writeInt(static_cast<std::int32_t>(std::max<std::int64_t>(0, total - first)));
    for (std::int64_t i = first; i < total; ++i) {
      const Trade& trade = account.trades[static_cast<std::size_t>(i)];
      out.writeLong(trade.orderNO);
      out.writeUTF(trade.commodityID);
      out.writeLong(trade.quantity);
      out.writeShort(trade.orderNO % 2 == 0 ? 1 : 2);
      out.writeShort(trade.buy ? 1 : 2);
      out.writeShort(trade.tradeType);
    }
    out.writeByte(market.systemStatus);
    return binaryReply(kSysTimeType, 0, std::string(), out.buffer());
  });
}

void installQuoteTradingServers(LoopbackServer& server, const UserMarketDemo& demo,
                                const std::shared_ptr<QuoteTradingServers>& quote) {
  for (const auto& market : demo.markets) {
    // The semicolons at both ends make the search match whole entries: "1;3" becomes ";1;3;" and
    // matches, while "13" becomes ";13;" and doesn't.
    const std::string modes = ";" + market.tradeModel.value_or("") + ";";
    if (modes.find(";3;") == std::string::npos) continue;
    const std::string marketID = market.marketID.value_or("");
    quote->install(server.servlet("/trade/" + marketID + "/3"), marketID);
  }
}

}  // namespace sim
