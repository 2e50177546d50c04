/*
 * Plays the trading side of an order-book market from demo data: it keeps each trader's lots,
 * orders, declarations and trades in memory and answers the queries on them. A handler checks the
 * session, then the request fields, takes mutex_, and reaches the trader's books through
 * marketLocked and accountLocked, which create and seed them on first use. Functions ending in
 * Locked expect the caller to hold that mutex. Funds and closable quantities are worked out afresh
 * from the lots and open entries, while money and fee totals are kept running. Counters in the
 * market number trades, holdings and updates, and polling clients rely on the update numbers.
 */
#include "trade/OrderBookTradingServer.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

#include "SimServer.h"
#include "central/UserMarketDefaults.h"
#include "platform/foundation/NumberText.h"
#include "trade/OrderBookSupport.h"
#include "trade/SysTimeReplies.h"
#include "trade/TradingServers.h"
#include "world/DemoWorld.h"

namespace sim {

using namespace orderbook_sim;

// Joins the fixed terms below with the demo commodities by ID. The outer loop runs over the terms,
// so the result has their order; a term whose ID is not among the demo commodities adds nothing,
// and a demo commodity without terms is left out.
std::vector<OrderBookDemoCommodity> timebargainDemoCommodities() {
  struct Terms {
    const char* id;
    const char* breedID;
    // The quantity step: query_buy_or_sell_quantity offers only multiples of it, so "0303" can be
    // opened in 2, 4, 6 and so on.
    std::int64_t spreadQuantity;
    double tradeUnit;
    int tradeMode;
    // With 2 the margin is an amount per unit, otherwise a share of the value; marginOf makes the
    // choice. The margin figures have to be written to suit it, such as 2000 against 0.1.
    int marginAlgorithm;
    double buyMargin, sellMargin;
    // Works like marginAlgorithm, for the fee in feeOf: 2 makes it an amount per unit, anything
    // else a share of the value.
    int feeAlgorithm;
    double fee;
    int settleMonths;  // the settlement date: the end of the month this many months ahead
    // Decides the type of the seeded declarations ("1" if set, "2" if not) and the STA that
    // delay_tradestatus_query reports.
    bool declaredAtOnce;
  };
  static constexpr Terms kTerms[] = {
      {"0301", "B01", 1, 1, 0, 2, 2000, 2000, 1, 0.0003, 6, true},
      {"0302", "B02", 1, 1, 0, 2, 6000, 6000, 1, 0.0003, 6, false},
      {"0303", "B03", 2, 5, 1, 1, 0.1, 0.1, 2, 3, 9, true},
      {"0304", "B04", 1, 5, 2, 1, 0.1, 0.1, 2, 3, 9, false},
      {"0305", "B01", 1, 1, 3, 1, 0.12, 0.12, 1, 0.0005, 12, false},
      {"0306", "B03", 1, 1, 4, 1, 0.12, 0.12, 1, 0.0005, 12, false},
  };
  // An unreadable date falls back to 1970-01-01, so the settlement dates below are still valid
  // dates, only far in the past.
  const auto today = obDays(obNow("%Y%m%d")).value_or(std::chrono::sys_days{});
  std::vector<OrderBookDemoCommodity> commodities;
  for (const Terms& t : kTerms) {
    for (const DemoCommodity& c : demoTradedCommodities({"4", "9"})) {
      if (c.commodityID != t.id) continue;
      const std::chrono::year_month_day now{today};
      // Adding months to a year and month, without a day, carries over the year end and cannot
      // land on a day that does not exist. August 2024 plus 6 gives February 2025, whose last day
      // makes the settlement date 2025-02-28.
      const auto month = std::chrono::year_month{now.year(), now.month()} + std::chrono::months{t.settleMonths};
      const std::string settle = obDateText(std::chrono::sys_days{month / std::chrono::last});
      // The values are matched to the members by position, so their order must follow the
      // declaration of OrderBookDemoCommodity. The price step is rounded to hundredths to drop the
      // noise of widening a float, as in 0.2 turning into 0.20000000298. A suspended commodity
      // gets status 2, for which query_commodity reports INW "0".
      commodities.push_back({c.commodityID, c.name, t.breedID, static_cast<double>(c.yesterBalancePrice),
                             std::round(static_cast<double>(c.minFloat) * 100) / 100, t.spreadQuantity, t.tradeUnit,
                             t.tradeMode, c.suspended ? 2 : 0, t.marginAlgorithm, t.buyMargin, t.sellMargin,
                             t.feeAlgorithm, t.fee, settle, t.declaredAtOnce});
    }
  }
  return commodities;
}

// The world is read from demo_, since the parameter has been moved from by then. Members are
// initialised in the order of their declaration, so demo_ has to stay declared before world_.
// Without a world in the demo, the server makes its own one at the open.
OrderBookTradingServers::OrderBookTradingServers(std::shared_ptr<const TradingServers> sessions, OrderBookDemo demo)
    : sessions_(std::move(sessions)),
      demo_(std::move(demo)),
      world_(demo_.world ? demo_.world : std::make_shared<DemoWorld>(DemoWorld::atTheOpen())) {}

std::string OrderBookTradingServers::stamp() const { return world_->clockText("%Y-%m-%d %H:%M:%S"); }

// The latest price in the world, or the previous clearing price for a commodity the world has no
// book for, so that floating profit and quotes can always be worked out.
double OrderBookTradingServers::lastOf(const OrderBookDemoCommodity& c) const {
  const auto book = world_->book(c.commodityID);
  return book ? book->last : c.prevClear;
}

// The trade day in the form stored in lots and compared in holding terms. If the trade day cannot
// be read as a date, the world's clock supplies the date instead.
std::string OrderBookTradingServers::tradeDate() const {
  const auto day = obDays(tradeDay());
  return day ? obDateText(*day) : world_->clockText("%Y-%m-%d");
}

// Returns a pointer into demo_.commodities, or null for an unknown ID, which callers must check.
// The pointer holds only as long as that vector is not changed.
const OrderBookDemoCommodity* OrderBookTradingServers::commodityOf(std::string_view commodityID) const {
  for (const auto& commodity : demo_.commodities)
    if (commodity.commodityID == commodityID) return &commodity;
  return nullptr;
}

// Goes by the breed, so commodities of one breed are either all direct or all not.
bool OrderBookTradingServers::isDirect(const OrderBookDemoCommodity& commodity) const {
  return std::find(demo_.directBreeds.begin(), demo_.directBreeds.end(), commodity.breedID) !=
         demo_.directBreeds.end();
}

// A day set by setTradeDay wins over the demo's, and the world's clock is used when neither is
// given. It takes no lock itself, because accountLocked and tradeDate reach it while mutex_ is
// already held.
std::string OrderBookTradingServers::tradeDay() const {
  if (tradeDay_) return *tradeDay_;
  return demo_.tradeDay.empty() ? world_->clockText("%Y%m%d") : demo_.tradeDay;
}

// Accounts that already exist keep the dates they were seeded with. The new day counts for
// accounts made later, for lots opened or turned later, and for the remaining days worked out in
// queries.
void OrderBookTradingServers::setTradeDay(std::string day) {
  std::lock_guard lock(mutex_);
  tradeDay_ = std::move(day);
}

void OrderBookTradingServers::dropNextChange() {
  std::lock_guard lock(mutex_);
  dropNextChange_ = true;
}

// Finds the market or makes it on first use; the caller holds mutex_. A new market gives each
// commodity its own update number, so that delay_hq has something to compare with, and takes its
// own copy of the demo's broadcasts, so that addBroadcast to one market leaves the others alone.
OrderBookTradingServers::Market& OrderBookTradingServers::marketLocked(const std::string& marketID) {
  auto [found, made] = markets_.try_emplace(marketID);
  Market& market = found->second;
  if (made) {
    for (const auto& c : demo_.commodities) market.delayQuotes[c.commodityID] = DelayQuote{market.nextUpdate++};
    market.broadcasts = demo_.broadcasts;
  }
  return market;
}

// Finds the trader's account or seeds it on first use; the caller holds mutex_. Even a query can
// therefore create an account, and the seeding draws holding and update numbers from the market,
// so the numbers an account gets depend on which trader came first.
OrderBookTradingServers::Account& OrderBookTradingServers::accountLocked(Market& market,
                                                                          const std::string& traderID) {
  auto [found, made] = market.accounts.try_emplace(traderID);
  Account& account = found->second;
  if (made) {
    // Equity 60000 at the opening prices: money 60300 and a floating loss of
    // 300; margins 2 x 2000 + 1 x 6000 leave 50000 usable.
    account.money = 60300;
    // Turn-date's holdings of an earlier day: a week before the trade day, so
    // that they are still inside their holding term.
    const auto day = obDays(tradeDay());
    const std::string earlier = day ? obDateText(*day - std::chrono::days(7)) : "2024-01-02";
    account.lots = {{"0301", true, false, 2, 5900, earlier}, {"0302", false, false, 1, 60900, earlier}};
    // Time-bargain replaces the lots with fixed dates and adds the history that its queries page
    // through: earlier trades and condition orders. Turn-date accounts start without either.
    if (!turnDate()) {
      // The same money in two lots of "0301" (5880 and 5920 average 5900).
      account.lots = {{"0301", true, false, 1, 5880, "2023-12-28"},
                      {"0301", true, false, 1, 5920, "2024-01-02"},
                      {"0302", false, false, 1, 60900, "2024-01-02"}};
      // Remaining days are stored as text here, since time-bargain does not work them out. The
      // empty one makes holdpositionbyprice leave REMAINDAY out of that lot's row.
      account.lots[0].remainDay = "12";
      account.lots[1].remainDay.clear();
      account.lots[2].remainDay = "15";
      // The remainders spread the 45 trades over sides, opens and closes, and both commodities.
      // For k = 12 the trade is number 1000012 on 2023-12-06, a sell that closes 1 of "0302" at
      // 60920 with a profit of 150. For k = 3 it is a buy that closes 1 of "0301" at 5803 with a
      // loss of 21.75. The numbers rise with k, and query_trade walks the list backwards to get
      // the newest first.
      for (int k = 1; k <= 45; ++k) {
        Trade trade;
        trade.tradeNO = 1000000 + k;
        trade.orderNO = 900000 + k;
        trade.time = platform::numtext::formatC("2023-12-%02d 10:%02d:00", 1 + (k - 1) / 2, k);
        trade.buy = k % 2 == 1;
        trade.close = k % 3 == 0;
        trade.commodityID = k % 4 == 0 ? "0302" : "0301";
        trade.price = trade.commodityID == "0301" ? 5800 + k : 60800 + 10 * k;
        trade.quantity = 1 + k % 3;
        trade.fee = obCents(trade.price * static_cast<double>(trade.quantity) * 0.0003);
        trade.closeProfit = trade.close ? (k % 2 == 0 ? 12.5 * k : -7.25 * k) : 0;
        account.earlierTrades.push_back(trade);
      }
      // Builds one condition order and files it under its number. Prices and quantity stay text
      // because conditionorder_query sends them as they are.
      const auto condition = [&](std::int64_t number, int state, bool buy, const char* commodity, const char* price,
                                 const char* type, const char* op, const char* conditionPrice) {
        ConditionOrder order;
        order.orderNO = number;
        // The state doubles as the last digit of the minute, so it must be a single digit: state 3
        // gives 09:03:00.
        order.time = "2024-01-02 09:0" + std::to_string(state) + ":00";
        order.state = state;
        order.buy = buy;
        order.commodityID = commodity;
        order.price = price;
        order.quantity = "1";
        order.expire = "2024-01-31";
        order.conditionType = type;
        order.conditionOperator = op;
        order.conditionPrice = conditionPrice;
        // Each order takes a fresh update number; conditionorder_query lists only entries whose
        // number is above the client's UT.
        order.updateTime = market.nextUpdate++;
        account.conditionOrders[number] = order;
      };
      condition(800001, 0, true, "0301", "5790.00", "2", "-2", "5780.00");
      condition(800002, 3, false, "0302", "61200.00", "1", "2", "61100.00");
      condition(800003, 2, true, "0301", "5700.00", "3", "-1", "5705.00");
    }
    // Numbered only here, after the lots have their final form, so both variants get numbers from
    // the same market counter. The numbers are what closeLocked and turnLocked match when a single
    // holding is named.
    for (Lot& lot : account.lots) lot.holdingNO = market.nextHolding++;
    // Comes last, so the day's orders and declarations meet an account that already has its money
    // and numbered lots. It runs once, when the account is made.
    if (demo_.dayUnderWay) startDayLocked(market, account);
  }
  return account;
}

// Gives a new account a day in progress: two orders resting away from the price, one withdrawn
// order, two declarations and one waiting condition order. Each part that needs a commodity is
// skipped if the demo lacks it, except the condition order, which is always added.
void OrderBookTradingServers::startDayLocked(Market& market, Account& account) {
  if (const OrderBookDemoCommodity* c = commodityOf("0301")) {
    const double last = lastOf(*c);
    // Prices are set off from the last one by whole steps so that the orders do not meet it. With
    // a last price of 5900 and a step of 1, the buy rests at 5895, the sell at 5906, and the buy
    // to be withdrawn at 5894.
    placeLocked(market, account, *c, true, false, last - 5 * c->spread, 1, std::nullopt, "");
    placeLocked(market, account, *c, false, false, last + 6 * c->spread, 1, std::nullopt, "");
    // An empty result means the order was taken. Orders are keyed by number, so the last entry of
    // the map is the one just placed, and it is turned into a withdrawn order by hand: its state
    // leaves 1 and the money it held is set to zero.
    if (!placeLocked(market, account, *c, true, false, last - 6 * c->spread, 1, std::nullopt, "")) {
      Order& withdrawn = account.orders.rbegin()->second;
      withdrawn.state = 5;
      withdrawn.held = 0;
      withdrawn.withdrawTime = withdrawn.time;
    }
  }
  // Files a declaration for one unit. Both calls below name the side of a seeded holding, buy for
  // "0301" and sell for "0302", because closableLocked takes a declaration off the holding of its
  // own side.
  const auto declare = [&](const char* commodityID, bool buy) {
    const OrderBookDemoCommodity* c = commodityOf(commodityID);
    if (!c) return;
    Declaration declaration;
    declaration.orderNO = market.nextNumber++;
    declaration.time = stamp();
    declaration.buy = buy;
    declaration.type = c->declaredAtOnce ? "1" : "2";
    declaration.commodityID = c->commodityID;
    declaration.quantity = 1;
    // Turn-date declares at a price (the last price), time-bargain at none.
    if (turnDate()) declaration.price = obMoney(lastOf(*c));
    declaration.updateTime = market.nextUpdate++;
    account.declarations[declaration.orderNO] = declaration;
    // The commodity's quote needs a new number as well, since delay_hq sends only quotes changed
    // after the client's UT and would otherwise not show this declaration.
    market.delayQuotes[c->commodityID].updateTime = market.nextUpdate++;
  };
  declare("0301", true);
  declare("0302", false);
  // A condition order waiting for a last price the day does not reach, a
  // month from the date its expiry is held against.
  const auto day = obDays(tradeDay());
  // If the trade day cannot be read, the expiry falls back to a date far ahead, so the order still
  // counts as unexpired.
  ConditionOrder waiting;
  waiting.orderNO = market.nextNumber++;
  waiting.time = stamp();
  waiting.commodityID = "0301";
  waiting.price = "5700.00";
  waiting.quantity = "1";
  waiting.expire = day ? obDateText(*day + std::chrono::days(30)) : "2099-12-31";
  waiting.conditionType = "1";
  waiting.conditionOperator = "-1";
  waiting.conditionPrice = "1000.00";
  waiting.updateTime = market.nextUpdate++;
  account.conditionOrders[waiting.orderNO] = waiting;
}

// Takes the rate of the given side and applies it per unit or to the value. Two of "0301" need
// 2000 x 2 x 1 = 4000 whatever the price; two of "0303" at 100 need 0.1 x 100 x 2 x 5 = 100. The
// result is not rounded here.
double OrderBookTradingServers::marginOf(const OrderBookDemoCommodity& c, bool buy, double price,
                                         std::int64_t quantity) {
  const double rate = buy ? c.buyMargin : c.sellMargin;
  const double units = static_cast<double>(quantity) * c.tradeUnit;
  return c.marginAlgorithm == 2 ? rate * units : rate * price * units;
}

// The same choice as in marginOf, but one rate serves both sides and the result goes through
// obCents, so that booked fees are whole cents. Two of "0303" cost 3 x 2 x 5 = 30, whatever the
// price.
double OrderBookTradingServers::feeOf(const OrderBookDemoCommodity& c, double price, std::int64_t quantity) {
  const double units = static_cast<double>(quantity) * c.tradeUnit;
  return obCents(c.feeAlgorithm == 2 ? c.fee * units : c.fee * price * units);
}

// Derives the funds from the account's money, lots and open orders each time, so nothing has to be
// updated when a price moves. For the seeded account, money 60300 and a floating loss of 300 give
// an equity of 60000, and the margin of 10000 leaves 50000 usable when no order holds money.
OrderBookTradingServers::Money OrderBookTradingServers::moneyLocked(const Account& account) const {
  Money money;
  for (const Lot& lot : account.lots) {
    const OrderBookDemoCommodity* c = commodityOf(lot.commodityID);
    // A lot whose commodity is not in the demo has no terms to value it with, so it adds neither
    // profit nor margin.
    if (!c || lot.quantity <= 0) continue;
    const double last = lastOf(*c);
    const double units = static_cast<double>(lot.quantity) * c->tradeUnit;
    money.floating += (lot.buy ? last - lot.price : lot.price - last) * units;
    // Margin follows the price the lot was opened at, not the last price, so a price move changes
    // usable money only through the floating profit.
    money.margin += marginOf(*c, lot.buy, lot.price, lot.quantity);
  }
  // Only orders in state 1 hold money; for an order in another state the held amount is ignored.
  for (const auto& [number, order] : account.orders)
    if (order.state == 1) money.held += order.held;
  money.equity = account.money + money.floating;
  money.usable = money.equity - money.margin - money.held;
  return money;
}

// What may still be closed on one side of a commodity: the lots held less what open close orders
// and open declarations have already claimed. Without a value for today all lots count; with one,
// only those of that age.
std::int64_t OrderBookTradingServers::closableLocked(const Account& account, const std::string& commodityID,
                                                     bool heldBuy, std::optional<bool> today) const {
  // With 2 held, an open close order for 1 and an open declaration for 1, nothing is left to
  // close.
  std::int64_t held = 0;
  for (const Lot& lot : account.lots)
    if (lot.commodityID == commodityID && lot.buy == heldBuy && (!today || lot.today == *today)) held += lot.quantity;
  // A close of a buy holding is a sell order, and the other way round.
  for (const auto& [number, order] : account.orders)
    if (order.state == 1 && order.close && order.commodityID == commodityID && order.buy != heldBuy &&
        (!today || !order.today || order.today == today))
      held -= order.balance;
  // A declaration carries the side of the holding itself, so here the sides must be equal, the
  // reverse of the order test above. It has no age and counts against today's and earlier holdings
  // alike.
  for (const auto& [number, declaration] : account.declarations)
    if (declaration.state == 1 && declaration.commodityID == commodityID && declaration.buy == heldBuy)
      held -= declaration.quantity;
  // An order or declaration without an age is taken off both age groups, so one group can come out
  // below zero; the result stops at 0.
  return std::max<std::int64_t>(0, held);
}

// Books an opening trade and a new lot of today. Only the fee leaves the account's money; the
// margin is not deducted here, because moneyLocked derives it from the lot. An orderNO of 0 means
// there is no order behind the trade, and a number is drawn for it.
void OrderBookTradingServers::openLocked(Market& market, Account& account, const OrderBookDemoCommodity& c, bool buy,
                                         std::int64_t quantity, double price, std::int64_t orderNO) {
  Trade trade;
  trade.orderNO = orderNO != 0 ? orderNO : market.nextNumber++;
  trade.tradeNO = market.nextNumber++;
  trade.time = stamp();
  trade.buy = buy;
  trade.commodityID = c.commodityID;
  trade.price = price;
  trade.quantity = quantity;
  trade.fee = feeOf(c, price, quantity);
  account.money -= trade.fee;
  account.fee += trade.fee;
  account.trades.push_back(trade);
  // Each opening adds its own lot, even at a price already held, so that date, price and holding
  // number stay apart. The flag true marks it as today's.
  account.lots.push_back({c.commodityID, buy, true, quantity, price, tradeDate(), market.nextHolding++});
}

// Books a closing trade and takes its quantity out of the lots of the other side. An optional age
// and a non-zero holdingNO narrow the lots that qualify. The caller must have made sure that
// enough matching lots exist, because the trade and its fee are booked for the full quantity.
void OrderBookTradingServers::closeLocked(Market& market, Account& account, const OrderBookDemoCommodity& c, bool buy,
                                          std::int64_t quantity, double price, std::optional<bool> today,
                                          std::int64_t orderNO, std::int64_t holdingNO) {
  Trade trade;
  trade.orderNO = orderNO;
  trade.tradeNO = market.nextNumber++;
  trade.time = stamp();
  trade.buy = buy;
  trade.close = true;
  trade.commodityID = c.commodityID;
  trade.price = price;
  trade.quantity = quantity;
  trade.fee = feeOf(c, price, quantity);
  // Earlier lots first, then today's; a buy closes sell lots.
  std::int64_t left = quantity;
  // The first pass takes lots with today unset, the second those with it set. Within a pass the
  // lots go in the order they are stored, which is the order they were opened.
  for (bool pass : {false, true}) {
    for (Lot& lot : account.lots) {
      if (left == 0) break;
      if (lot.commodityID != c.commodityID || lot.buy == buy || lot.today != pass || (today && lot.today != *today) ||
          (holdingNO != 0 && lot.holdingNO != holdingNO))
        continue;
      // A lot may cover only part of the quantity. Selling 2 of "0301" at 5910 against lots of 1
      // at 5880 and 1 at 5920 takes both, for a profit of 30 - 10 = 20.
      const std::int64_t taken = std::min(left, lot.quantity);
      const double units = static_cast<double>(taken) * c.tradeUnit;
      trade.closeProfit += (lot.buy ? price - lot.price : lot.price - price) * units;
      lot.quantity -= taken;
      left -= taken;
    }
  }
  // Used-up lots are removed only after the loops, since erasing inside them would upset the
  // iteration over the vector.
  std::erase_if(account.lots, [](const Lot& lot) { return lot.quantity <= 0; });
  // Rounded once for the whole trade, so that no rounding differences of single lots add up, and
  // before it is booked, so that money, the day's profit and the trade record agree.
  trade.closeProfit = obCents(trade.closeProfit);
  account.money += trade.closeProfit - trade.fee;
  account.closeProfit += trade.closeProfit;
  account.fee += trade.fee;
  account.trades.push_back(trade);
}

// Moves earlier lots of the other side to the current trade date instead of closing them. No
// profit is realised and the price stays; the only money that moves is the turn fee. As in
// closeLocked, the caller has to see to it that enough matching lots exist.
void OrderBookTradingServers::turnLocked(Market& market, Account& account, const OrderBookDemoCommodity& c, bool buy,
                                         std::int64_t quantity, double price, std::int64_t orderNO,
                                         std::int64_t holdingNO) {
  Trade trade;
  trade.orderNO = orderNO;
  trade.tradeNO = market.nextNumber++;
  trade.time = stamp();
  trade.buy = buy;
  trade.close = true;
  trade.commodityID = c.commodityID;
  trade.price = price;
  trade.quantity = quantity;
  // The fee goes into swapFee and not into fee. A swapFee above zero is how query_trade tells a
  // turn from a close, as close is set for both.
  trade.swapFee = feeOf(c, price, quantity);
  // The earlier lots of the other side keep their price; the quantity turned starts today.
  std::int64_t left = quantity;
  // Collected apart and added after the loop: growing account.lots while it is being walked could
  // move the lots and leave the loop's references dangling, and the new lots could be turned a
  // second time.
  std::vector<Lot> rolled;
  for (Lot& lot : account.lots) {
    if (left == 0) break;
    if (lot.commodityID != c.commodityID || lot.buy == buy || lot.today ||
        (holdingNO != 0 && lot.holdingNO != holdingNO))
      continue;
    const std::int64_t taken = std::min(left, lot.quantity);
    // A copy keeps price, side and the unset today flag, so the turned quantity is still listed
    // among the earlier holdings. The new date restarts the holding term that holdpositionbyprice
    // counts from, and the new number tells it apart from any part left in the old lot.
    Lot moved = lot;
    moved.quantity = taken;
    moved.date = tradeDate();
    moved.holdingNO = market.nextHolding++;
    rolled.push_back(moved);
    lot.quantity -= taken;
    left -= taken;
  }
  std::erase_if(account.lots, [](const Lot& lot) { return lot.quantity <= 0; });
  for (Lot& lot : rolled) account.lots.push_back(std::move(lot));
  account.money -= trade.swapFee;
  account.swapFee += trade.swapFee;
  account.trades.push_back(trade);
}

// Books a trade directly, without an order and without a look at usable money. An unknown
// commodity is ignored before the market is touched, so the call then creates nothing.
void OrderBookTradingServers::addTrade(const std::string& marketID, const std::string& traderID,
                                       const std::string& commodityID, std::int64_t quantity, double price, bool buy) {
  std::lock_guard lock(mutex_);
  const OrderBookDemoCommodity* c = commodityOf(commodityID);
  if (!c) return;
  Market& market = marketLocked(marketID);
  openLocked(market, accountLocked(market, traderID), *c, buy, quantity, price, 0);
}

// If this call is what creates the market, the demo's own broadcasts come first and the new text
// follows them.
void OrderBookTradingServers::addBroadcast(const std::string& marketID, const std::string& text) {
  std::lock_guard lock(mutex_);
  marketLocked(marketID).broadcasts.push_back(text);
}

// Counts the trades booked since the account was made; the seeded earlier ones are kept in a
// separate list and are not included.
std::int64_t OrderBookTradingServers::tradeCount(const std::string& marketID, const std::string& traderID) {
  std::lock_guard lock(mutex_);
  Market& market = marketLocked(marketID);
  return static_cast<std::int64_t>(accountLocked(market, traderID).trades.size());
}

void OrderBookTradingServers::install(Servlet& servlet, const std::string& marketID) {
  installQueries(servlet, marketID);
  installChanges(servlet, marketID);
}

// Registers the read side. The handlers hold a shared pointer to this object, so it lives as long
// as they do, and it must already be owned by a shared_ptr when this is called, or
// shared_from_this throws.
void OrderBookTradingServers::installQueries(Servlet& servlet, const std::string& marketID) {
  auto self = shared_from_this();
  const ObCaller caller{sessions_, marketID};

  // Request checks come before the lock, so a refused request neither waits for the mutex nor
  // creates an account. The reply is built from the market's broadcasts and the trades booked
  // since the account was made.
  servlet.on("sys_time_query", [self, marketID, caller](const RecordedRequest& request) {
    const auto who = caller.check(request, "sys_time_query");
    if (!who.traderID) return *who.refusal;
    if (auto refused = sysTimeRefusal(request, orderbook_codes::kBadField)) return *refused;
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    const Account& account = self->accountLocked(market, *who.traderID);
    std::vector<SysTimeFill> fills;
    for (const Trade& trade : account.trades) fills.push_back({trade.orderNO, trade.commodityID, trade.quantity});
    return sysTimeReply(request, market.broadcasts, fills, *self->world_, self->demo_.currentDate, self->tradeDay());
  });

  // An empty C_I lists all commodities, and an unknown one is refused. It reads only the demo's
  // terms, so it takes no lock.
  servlet.on("query_commodity", [self, caller](const RecordedRequest& request) {
    constexpr const char* kName = "query_commodity";
    const auto who = caller.check(request, kName);
    if (!who.traderID) return *who.refusal;
    const std::string wanted = request.element("C_I").value_or("");
    if (!wanted.empty() && !self->commodityOf(wanted))
      return obRefuse(kName, orderbook_codes::kNoSuchCommodity, "商品" + wanted + "不存在");
    Envelope reply = Envelope::ok(kName);
    for (const auto& c : self->demo_.commodities) {
      if (!wanted.empty() && c.commodityID != wanted) continue;
      // The price limits lie 10 per cent either side of the previous clearing price: 5900 gives
      // 6490 and 5310. The demo has one fee rate per commodity, so every fee element repeats it.
      reply.row(Fields{{"CO_I", c.commodityID},
                       {"CO_N", c.name},
                       {"L_SET", c.settleDate},
                       {"STA", obInteger(c.status)},
                       {"CT_S", obMoney(c.tradeUnit)},
                       {"SPREAD", obMoney(c.spread)},
                       {"MQ", obInteger(c.spreadQuantity)},
                       {"SP_U", obMoney(c.prevClear * 1.1)},
                       {"SP_D", obMoney(c.prevClear * 0.9)},
                       {"MA_A", obInteger(c.marginAlgorithm)},
                       {"BMA", obRate(c.marginAlgorithm, c.buyMargin)},
                       {"SMA", obRate(c.marginAlgorithm, c.sellMargin)},
                       {"BAS", "0"},
                       {"SAS", "0"},
                       {"PR_C", obMoney(c.prevClear)},
                       {"FE_A", obInteger(c.feeAlgorithm)},
                       {"TE_T", obRate(c.feeAlgorithm, c.fee)},
                       {"STE_T", obRate(c.feeAlgorithm, c.fee)},
                       {"BCHFE", obRate(c.feeAlgorithm, c.fee)},
                       {"SCHFE", obRate(c.feeAlgorithm, c.fee)},
                       {"BCTFE", obRate(c.feeAlgorithm, c.fee)},
                       {"SCTFE", obRate(c.feeAlgorithm, c.fee)},
                       {"BCFFE", obRate(c.feeAlgorithm, c.fee)},
                       {"SCFFE", obRate(c.feeAlgorithm, c.fee)},
                       {"SFE_A", "2"},
                       {"TM_SET", "5"},
                       {"STM_SET", "5"},
                       {"B_T_M", obInteger(c.tradeMode)},
                       {"INW", c.status == 0 ? "1" : "0"},
                       {"B_I", c.breedID}});
    }
    return reply.reply();
  });

  servlet.on("directfirmbreed_query", [self, caller](const RecordedRequest& request) {
    constexpr const char* kName = "directfirmbreed_query";
    const auto who = caller.check(request, kName);
    if (!who.traderID) return *who.refusal;
    Envelope reply = Envelope::ok(kName);
    for (const std::string& breed : self->demo_.directBreeds) reply.row(Fields{{"BRDID", breed}});
    return reply.reply();
  });

  servlet.on("commodity_data_query", [self, marketID, caller](const RecordedRequest& request) {
    constexpr const char* kName = "commodity_data_query";
    const auto who = caller.check(request, kName);
    if (!who.traderID) return *who.refusal;
    const std::string id = request.element("C_I").value_or("");
    if (id.empty()) return obRefuse(kName, orderbook_codes::kMissingField, "商品代码不能为空");
    const OrderBookDemoCommodity* c = self->commodityOf(id);
    if (!c) return obRefuse(kName, orderbook_codes::kNoSuchCommodity, "商品" + id + "不存在");
    std::lock_guard lock(self->mutex_);
    // The world's prices: the latest deal, the day's high and low. Condition
    // orders are judged against them.
    const DemoWorld::Book book =
        self->world_->book(c->commodityID).value_or(DemoWorld::Book{c->prevClear, c->prevClear, c->prevClear, 0});
    // Asking for prices is also what moves condition orders along for this commodity. The prices
    // were read before the sweep, so the reply shows those and not the effect of anything the
    // sweep places.
    self->sweepConditionsLocked(self->marketLocked(marketID), *c);
    std::vector<Node> levels;
    // The world has only a last price, so five levels are made up around it. With a last price of
    // 100 and a step of 1, buyers stand at 100 down to 96 and sellers at 101 up to 105. The
    // remainders of changedAt make the quantities vary when the book changes.
    for (int k = 1; k <= 5; ++k)
      levels.push_back(Node::of("BS", {Node::leaf("BQ", obInteger(10 * k + book.changedAt % 7)),
                                       Node::leaf("BP", obMoney(book.last - (k - 1) * c->spread)),
                                       Node::leaf("SQ", obInteger(8 * k + book.changedAt % 5)),
                                       Node::leaf("SP", obMoney(book.last + k * c->spread))}));
    return Envelope::ok(kName)
        .field("TTLREC", "1")
        .row(Node::of("REC", {Node::leaf("CO_I", c->commodityID), Node::leaf("CO_N", c->name),
                              Node::leaf("HIGH", obMoney(book.high)), Node::leaf("LOW", obMoney(book.low)),
                              Node::leaf("LAST", obMoney(book.last)), Node::leaf("CHA", obMoney(book.last - c->prevClear)),
                              Node::of("BSL", std::move(levels))}))
        .reply();
  });

  // Funds come from moneyLocked, fees and closed profit from the account's running totals. IF, CM
  // and CF are the fixed opening figures and have to match what accountLocked seeds: money 60300,
  // margins 10000 and a floating loss of 300.
  servlet.on("firm_info", [self, marketID, caller](const RecordedRequest& request) {
    constexpr const char* kName = "firm_info";
    const auto who = caller.check(request, kName);
    if (!who.traderID) return *who.refusal;
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    const Account& account = self->accountLocked(market, *who.traderID);
    const Money m = self->moneyLocked(account);
    Fields funds{{"FI", "1001"},
                 {"FN", "演示交易商"},
                 {"IF", obMoney(60300)},
                 {"CM", obMoney(10000)},
                 {"CF", obMoney(-300)},
                 {"RM", obMoney(m.margin)},
                 {"OR_F", obMoney(m.held)},
                 {"OT_F", "0.00"},
                 {"UF", obMoney(m.usable)},
                 {"FEE", obMoney(account.fee)},
                 {"PL", obMoney(account.closeProfit)},
                 {"EQT", obMoney(m.equity)},
                 {"IOF", "0.00"},
                 {"HPF", obMoney(m.floating)},
                 {"OC", "0.00"},
                 {"PGF", "0.00"}};
    // Turn-date's turn fees and its safety ratio (equity over margins, in per cent).
    if (self->turnDate()) {
      funds.push_back({"SWAPFEE", obMoney(account.swapFee)});
      // An account without margins would divide by zero, so it reports 0. Equity 60000 over
      // margins of 10000 gives 600.
      funds.push_back({"QZS", obMoney(m.margin > 0 ? m.equity / m.margin * 100 : 0)});
    }
    // The change of the floating profit since the opening, which stood at -300: a floating loss of
    // 100 now gives 200. It is pushed after the turn-date fields so that it ends the reply in both
    // variants.
    funds.push_back({"RF", obMoney(m.floating + 300)});
    return Envelope::ok(kName).fields(funds).reply();
  });

  // Sums the lots into one row per commodity, or per commodity and age for turn-date.
  servlet.on("holding_query", [self, marketID, caller](const RecordedRequest& request) {
    constexpr const char* kName = "holding_query";
    const auto who = caller.check(request, kName);
    if (!who.traderID) return *who.refusal;
    const std::string wanted = request.element("C_I").value_or("");
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    const Account& account = self->accountLocked(market, *who.traderID);
    Envelope reply = Envelope::ok(kName);
    std::int64_t rows = 0;
    // Turn-date lists a commodity's holdings of today (H_T "1") and of
    // earlier days ("2") apart; time-bargain together.
    using Ages = std::vector<std::optional<bool>>;
    // A missing value means lots of any age, and closableLocked reads it the same way, so one loop
    // serves both variants.
    const Ages ages = self->turnDate() ? Ages{true, false} : Ages{std::nullopt};
    for (const auto& c : self->demo_.commodities) {
      if (!wanted.empty() && c.commodityID != wanted) continue;
      for (const std::optional<bool>& today : ages) {
        std::int64_t bought = 0;
        std::int64_t sold = 0;
        double boughtCost = 0;
        double soldCost = 0;
        for (const Lot& lot : account.lots) {
          if (lot.commodityID != c.commodityID || (today && lot.today != *today)) continue;
          (lot.buy ? bought : sold) += lot.quantity;
          (lot.buy ? boughtCost : soldCost) += lot.price * static_cast<double>(lot.quantity);
      }
      // Groups without lots get no row, so TTLREC counts rows and not commodities.
      if (bought == 0 && sold == 0) continue;
      ++rows;
      const double last = self->lastOf(c);
      // Weighted by quantity: 1 at 5880 and 1 at 5920 average 5900. A side without lots averages 0
      // and is multiplied by a quantity of 0 below, so it adds nothing.
      const double buyAverage = bought > 0 ? boughtCost / static_cast<double>(bought) : 0;
      const double sellAverage = sold > 0 ? soldCost / static_cast<double>(sold) : 0;
      // Working from the averages gives the same floating profit as adding up the lots in
      // moneyLocked, because the sum is linear in the price. The same goes for the margin in the
      // row.
      const double floating = ((last - buyAverage) * static_cast<double>(bought) +
                               (sellAverage - last) * static_cast<double>(sold)) *
                              c.tradeUnit;
      Fields row{{"CO_I", c.commodityID},
                 {"BU_H", obInteger(bought)},
                 {"SE_H", obInteger(sold)},
                 {"B_V_H", obInteger(self->closableLocked(account, c.commodityID, true, today))},
                 {"S_V_H", obInteger(self->closableLocked(account, c.commodityID, false, today))},
                 {"BU_A", obMoney(buyAverage)},
                 {"SE_A", obMoney(sellAverage)},
                 {"GO_Q", "0"},
                 {"FL_P", obMoney(floating)},
                 {"MAR", obMoney(marginOf(c, true, buyAverage, bought) + marginOf(c, false, sellAverage, sold))},
                 {"NP_PF", obMoney(floating)}};
      if (today) row.push_back({"H_T", *today ? "1" : "2"});
      reply.row(row);
      }
    }
    reply.field("TTLREC", obInteger(rows));
    if (rows == 0) reply.list();
    return reply.reply();
  });

  // Lists the lots one by one where holding_query sums them, so lots at the same price stay
  // separate rows.
  servlet.on("holdpositionbyprice", [self, marketID, caller](const RecordedRequest& request) {
    constexpr const char* kName = "holdpositionbyprice";
    const auto who = caller.check(request, kName);
    if (!who.traderID) return *who.refusal;
    const std::string wanted = request.element("C_I").value_or("");
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    const Account& account = self->accountLocked(market, *who.traderID);
    Envelope reply = Envelope::ok(kName);
    std::int64_t rows = 0;
    for (const Lot& lot : account.lots) {
      if (!wanted.empty() && lot.commodityID != wanted) continue;
      const OrderBookDemoCommodity* c = self->commodityOf(lot.commodityID);
      if (!c) continue;
      ++rows;
      // Turn-date names each holding (H_N) and tells today's (T_F "1"); a
      // holding may be held kTurnDateHoldingDays after its date.
      const bool turnDate = self->turnDate();
      // Time-bargain lots all end on the commodity's settlement date and carry their remaining
      // days as text; turn-date replaces both below.
      std::string deadline = c->settleDate;
      std::string remaining = lot.remainDay;
      if (turnDate) {
        const auto held = obDays(lot.date);
        const auto day = obDays(self->tradeDay());
        deadline = held ? obDateText(*held + std::chrono::days(kTurnDateHoldingDays)) : "";
        // Counted from the trade day and not from the real date, so setTradeDay moves it. After
        // the deadline the number turns negative, and if a date cannot be read the text is empty.
        remaining = held && day ? obInteger((*held + std::chrono::days(kTurnDateHoldingDays) - *day).count()) : "";
      }
      Fields row{{"CO_I", lot.commodityID}};
      if (turnDate) row.push_back({"H_N", obInteger(lot.holdingNO)});
      // Three elements carry the same kind of value under different names in the two variants. The
      // row is put together in steps because H_N has to come between CO_I and BS.
      row.insert(row.end(), {{"BS", lot.buy ? "1" : "2"},
                             {"PRC", obMoney(lot.price)},
                             {"QTY", obInteger(lot.quantity)},
                             {"GO_Q", "0"},
                             {"MAR", obMoney(marginOf(*c, lot.buy, lot.price, lot.quantity))},
                             {turnDate ? "D_L" : "DEADLINE", deadline},
                             {turnDate ? "O_D" : "REMAINDAY", remaining},
                             {turnDate ? "H_D" : "HOLDDATE", lot.date}});
      // A holding without its remaining days leaves the element out.
      if (!turnDate && lot.remainDay.empty())
        std::erase_if(row, [](const auto& field) { return field.first == "REMAINDAY"; });
      if (turnDate) row.push_back({"T_F", lot.today ? "1" : "2"});
      reply.row(row);
    }
    reply.field("TTLREC", obInteger(rows));
    if (rows == 0) reply.list();
    return reply.reply();
  });

  // Tells how much can be opened, closed or turned. B_S is the side of the order to come, S_B its
  // kind: "1" opens, "2" closes, and "3" turns, which is accepted for turn-date only.
  servlet.on("query_buy_or_sell_quantity", [self, marketID, caller](const RecordedRequest& request) {
    constexpr const char* kName = "query_buy_or_sell_quantity";
    const auto who = caller.check(request, kName);
    if (!who.traderID) return *who.refusal;
    const std::string id = request.element("C_I").value_or("");
    const std::string side = request.element("B_S").value_or("");
    const std::string type = request.element("S_B").value_or("");
    const std::string priceText = request.element("PRICE").value_or("");
    const OrderBookDemoCommodity* c = self->commodityOf(id);
    if (!c) return obRefuse(kName, orderbook_codes::kNoSuchCommodity, "商品" + id + "不存在");
    if (side != "1" && side != "2") return obRefuse(kName, orderbook_codes::kBadField, "B_S格式错误");
    const bool turn = type == "3" && self->turnDate();
    if (type != "1" && type != "2" && !turn) return obRefuse(kName, orderbook_codes::kBadField, "S_B格式错误");
    // A close or turn is asked before a price is typed: no price is fine there.
    const bool closing = type != "1";
    // An opening needs a price, because margin and fee may depend on it.
    if (!obDecimal(priceText) && !(closing && priceText.empty()))
      return obRefuse(kName, orderbook_codes::kBadField, "PRICE格式错误");
    const double price = platform::numtext::doubleValue(priceText);
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    const Account& account = self->accountLocked(market, *who.traderID);
    std::int64_t quantity = 0;
    if (closing) {
      // Turn-date: a close takes today's holdings, a turn earlier ones.
      const std::optional<bool> today = self->turnDate() ? std::optional<bool>(!turn) : std::nullopt;
      // A sell order closes buy holdings, so the side is turned round: B_S "2" asks for the lots
      // bought.
      quantity = self->closableLocked(account, id, side != "1", today);
    } else if (price > 0) {
      // The cost of one quantity step, fee included. For "0301" at 5900 that is 2000 + 1.77 =
      // 2001.77, and 50000 usable covers 24.97 of them, so 24 can be opened. Rounding down in
      // whole steps keeps the answer a multiple of spreadQuantity.
      const double perStep = marginOf(*c, side == "1", price, c->spreadQuantity) + feeOf(*c, price, c->spreadQuantity);
      const double usable = self->moneyLocked(account).usable;
      // Without usable money the quantity stays 0; a negative balance would otherwise give a
      // negative one.
      if (perStep > 0 && usable > 0)
        quantity = static_cast<std::int64_t>(std::floor(usable / perStep)) * c->spreadQuantity;
    }
    return Envelope::ok(kName).field("QUANTITY", obInteger(quantity)).reply();
  });

  // Pages through the trades on either side of a known trade number. The sign of RECCNT gives the
  // direction and its size the length of the page, so 0 is refused.
  servlet.on("query_trade", [self, marketID, caller](const RecordedRequest& request) {
    constexpr const char* kName = "query_trade";
    const auto who = caller.check(request, kName);
    if (!who.traderID) return *who.refusal;
    const std::string from = request.element("LAST_TRADE_ID").value_or("");
    const std::string count = request.element("RECCNT").value_or("");
    if (!from.empty() && !obDigits(from)) return obRefuse(kName, orderbook_codes::kBadField, "LAST_TRADE_ID格式错误");
    if (!obSigned(count) || platform::numtext::longLongValue(count) == 0)
      return obRefuse(kName, orderbook_codes::kBadField, "RECCNT格式错误");
    const std::int64_t last = platform::numtext::longLongValue(from);
    const std::int64_t wanted = platform::numtext::longLongValue(count);
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    const Account& account = self->accountLocked(market, *who.traderID);
    // Newer (RECCNT above 0): the trades above LAST_TRADE_ID; older: those
    // below it (every trade when it is empty). Newest first either way.
    std::vector<const Trade*> page;
    // Without LAST_TRADE_ID there is nothing to be newer than, so a positive RECCNT then also gets
    // the latest trades, and REW reports "-1".
    const bool newer = wanted > 0 && !from.empty();
    for (const auto* list : {&account.trades, &account.earlierTrades})
      for (auto t = list->rbegin(); t != list->rend(); ++t)
        if (from.empty() || (newer ? t->tradeNO > last : t->tradeNO < last)) page.push_back(&*t);
    // A page keeps the trades next to LAST_TRADE_ID: the oldest of the newer
    // ones, the newest of the older ones.
    const auto limit = static_cast<std::ptrdiff_t>(wanted > 0 ? wanted : -wanted);
    if (static_cast<std::ptrdiff_t>(page.size()) > limit) {
      // The page is newest first, so the trades next to LAST_TRADE_ID are at its end when going
      // newer and at its start when going older. Among the seeded trades, 5 above 1000010 leaves
      // 1000015 to 1000011, and 5 below it leaves 1000009 to 1000005.
      if (newer)
        page.erase(page.begin(), page.end() - limit);
      else
        page.erase(page.begin() + limit, page.end());
    }
    Envelope reply = Envelope::ok(kName);
    reply.field("TTLREC", obInteger(static_cast<std::int64_t>(page.size()))).field("REW", newer ? "1" : "-1");
    for (const Trade* t : page) {
      // SE_F tests swapFee first because turnLocked marks its trades as closes too; testing close
      // first would show each turn as "2".
      Fields row{{"TR_N", obInteger(t->tradeNO)},
                       {"OR_N", obInteger(t->orderNO)},
                       {"TI", t->time},
                       {"TY", t->buy ? "1" : "2"},
                       {"SE_F", t->swapFee > 0 ? "3" : t->close ? "2" : "1"},  // turn-date's turn: "3"
                       {"TR_I", *who.traderID},
                       {"CO_I", t->commodityID},
                       {"PR", obMoney(t->price)},
                       {"QTY", obInteger(t->quantity)},
                       {"O_PR", t->close ? obMoney(t->price) : "0.00"},
                       {"LIQPL", obMoney(t->closeProfit)},
                       {"COMM", obMoney(t->fee)},
                       {"S_TR_N", "0"},
                       {"A_TR_N", "0"},
                       {"TR_T", "1"}};
      // Turn-date's trades end with the swap fee.
      if (self->turnDate()) row.push_back({"SWAPFEE", obMoney(t->swapFee)});
      reply.row(row);
    }
    if (page.empty()) reply.list();
    return reply.reply();
  });

  // The three lists below differ only in the account member they read and the row they build;
  // session check, UT filter and totals are shared in installChangedList.
  installChangedList<Order>(servlet, marketID, "my_order_query", &Account::orders,
                            [](const Order& order, const std::string& trader) -> Row {
                              return {{"OR_N", obInteger(order.orderNO)},
                                      {"TIME", order.time},
                                      {"STA", obInteger(order.state)},
                                      {"TYPE", order.buy ? "1" : "2"},
                                      {"SE_F", order.turn ? "3" : order.close ? "2" : "1"},
                                      {"TR_I", trader},
                                      {"CO_I", order.commodityID},
                                      {"PRI", obMoney(order.price)},
                                      {"QTY", obInteger(order.quantity)},
                                      {"BAL", obInteger(order.balance)},
                                      {"L_P", order.closePrice},
                                      {"WD_T", order.withdrawTime},
                                      {"C_F", "0"}};
                            });
  installChangedList<ConditionOrder>(servlet, marketID, "conditionorder_query", &Account::conditionOrders,
                                     [](const ConditionOrder& order, const std::string&) -> Row {
                                       // The order watches the commodity it trades, so CONCO_I
                                       // repeats CO_I, and EMDATE repeats the time it was entered.
                                       return {{"OR_N", obInteger(order.orderNO)},
                                               {"TIME", order.time},
                                               {"STA", obInteger(order.state)},
                                               {"TYPE", order.buy ? "1" : "2"},
                                               {"SE_F", order.close ? "2" : "1"},
                                               {"CO_I", order.commodityID},
                                               {"PRI", order.price},
                                               {"QTY", order.quantity},
                                               {"EMDATE", order.time},
                                               {"CONEXPIRE", order.expire},
                                               {"CONCO_I", order.commodityID},
                                               {"CONPRICE", order.conditionPrice},
                                               {"CONTYPE", order.conditionType},
                                               {"CONOPERATOR", order.conditionOperator}};
                                     });
  installChangedList<Declaration>(servlet, marketID, "delayorder_query", &Account::declarations,
                                  [](const Declaration& declaration, const std::string& trader) -> Row {
                                    // NO_QTY is the part still open: the full quantity in state 1,
                                    // and 0 in any other state.
                                    Row row = {{"OR_N", obInteger(declaration.orderNO)},
                                               {"TIME", declaration.time},
                                               {"STA", obInteger(declaration.state)},
                                               {"TYPE", declaration.buy ? "1" : "2"},
                                               {"SE_F", declaration.type},
                                               {"TR_I", trader},
                                               {"CO_I", declaration.commodityID},
                                               {"QTY", obInteger(declaration.quantity)},
                                               {"NO_QTY", obInteger(declaration.state == 1 ? declaration.quantity : 0)}};
                                    // Turn-date's declarations carry their price.
                                    if (!declaration.price.empty()) row.emplace_back("PRI", declaration.price);
                                    return row;
                                  });

  // Each commodity's open declarations, by side.
  servlet.on("delay_hq", [self, marketID, caller](const RecordedRequest& request) {
    constexpr const char* kName = "delay_hq";
    const auto who = caller.check(request, kName);
    if (!who.traderID) return *who.refusal;
    const auto after = obUpdateTime(request);
    if (!after) return obRefuse(kName, orderbook_codes::kBadField, "UT格式错误");
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    Envelope reply = Envelope::ok(kName);
    std::int64_t newest = *after;
    std::int64_t rows = 0;
    for (const auto& c : self->demo_.commodities) {
      const DelayQuote& quote = market.delayQuotes[c.commodityID];
      // The highest number seen goes back as UT for the client's next request. It starts from the
      // client's own value, so it cannot go backwards when nothing has changed.
      newest = std::max(newest, quote.updateTime);
      if (quote.updateTime <= *after) continue;
      std::int64_t bought = 0;
      std::int64_t sold = 0;
      for (const auto& [trader, account] : market.accounts)
        for (const auto& [number, declaration] : account.declarations)
          if (declaration.state == 1 && declaration.commodityID == c.commodityID)
            (declaration.buy ? bought : sold) += declaration.quantity;
      ++rows;
      // With 3 declared on the buy side and 1 on the sell side, the row says 4 in total, 1
      // matched, 2 left over, and N_F "0" as the buy side is not the smaller one.
      reply.row(Fields{{"CO_I", c.commodityID},
                       {"BQ", obInteger(bought)},
                       {"SQ", obInteger(sold)},
                       {"TTQ", obInteger(bought + sold)},
                       {"TQ", obInteger(std::min(bought, sold))},
                       {"PR", obMoney(self->lastOf(c))},
                       {"SQTY", obInteger(bought > sold ? bought - sold : sold - bought)},
                       {"N_F", bought >= sold ? "0" : "1"}});
    }
    reply.field("UT", obInteger(newest)).field("TTLREC", obInteger(rows));
    if (rows == 0) reply.list();
    return reply.reply();
  });

  // The status is a fixed property of the commodity in the demo, so no lock is needed and it does
  // not change during the day.
  servlet.on("delay_tradestatus_query", [self, caller](const RecordedRequest& request) {
    constexpr const char* kName = "delay_tradestatus_query";
    const auto who = caller.check(request, kName);
    if (!who.traderID) return *who.refusal;
    const std::string id = request.element("C_I").value_or("");
    const OrderBookDemoCommodity* c = self->commodityOf(id);
    if (!c) return obRefuse(kName, orderbook_codes::kNoSuchCommodity, "商品" + id + "不存在");
    return Envelope::ok(kName).field("STA", c->declaredAtOnce ? "0" : "1").reply();
  });
}

// Sets up a server with a single trader who is already logged in. The session number goes into the
// demo before TradingServers is built from it, and the session is opened before demo is moved
// from, since its tradeModeID is still needed there.
std::shared_ptr<OrderBookTradingServers> installOrderBookServerForTrader(Servlet& servlet, const std::string& marketID,
                                                                        const std::string& traderID,
                                                                        std::int64_t sessionID, OrderBookDemo demo) {
  TradingDemo sessions;
  sessions.traders = {{marketID, traderID, "111111", "", "测试交易员", {}, ""}};
  sessions.firstSessionID = sessionID;
  const auto trading = std::make_shared<TradingServers>(sessions);
  trading->openSession(marketID, traderID, demo.tradeModeID);
  const auto server = std::make_shared<OrderBookTradingServers>(trading, std::move(demo));
  server->install(servlet, marketID);
  return server;
}

// Registers a query for one of the account's maps that returns only what changed after the
// client's UT. With update numbers 3, 5 and 7 and a UT of 5, the client gets the entry with 7 and
// a new UT of 7. Whatever changes an entry must therefore give it a new update number, or clients
// will not see the change.
template <class Item>
void OrderBookTradingServers::installChangedList(Servlet& servlet, const std::string& marketID, const char* name,
                                                 std::map<std::int64_t, Item> Account::*list,
                                                 std::function<Row(const Item&, const std::string&)> row) {
  auto self = shared_from_this();
  const ObCaller caller{sessions_, marketID};
  // The handler keeps name as a bare pointer, so it has to outlive the servlet; the string
  // literals passed above do.
  servlet.on(name, [self, marketID, caller, name, list, row](const RecordedRequest& request) {
    const auto who = caller.check(request, name);
    if (!who.traderID) return *who.refusal;
    const auto after = obUpdateTime(request);
    if (!after) return obRefuse(name, orderbook_codes::kBadField, "UT格式错误");
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    const Account& account = self->accountLocked(market, *who.traderID);
    Envelope reply = Envelope::ok(name);
    std::int64_t newest = *after;
    std::int64_t rows = 0;
    // Walks the map backwards, so the highest numbers come first. All entries are visited, since
    // an old order may have the latest change.
    for (auto item = (account.*list).rbegin(); item != (account.*list).rend(); ++item) {
      newest = std::max(newest, item->second.updateTime);
      if (item->second.updateTime <= *after) continue;
      ++rows;
      reply.row(row(item->second, *who.traderID));
    }
    reply.field("UT", obInteger(newest)).field("TTLREC", obInteger(rows));
    if (rows == 0) reply.list();
    return reply.reply();
  });
}

// Installs the server for each demo market whose trade models include its mode, under a path made
// of market and mode. All these markets share one object, which keeps their books apart by market
// ID.
void installOrderBookTradingServers(LoopbackServer& server, const UserMarketDemo& demo,
                                    const std::shared_ptr<OrderBookTradingServers>& orderBook) {
  const std::string mode = orderBook->tradeModeID();
  for (const auto& market : demo.markets) {
    const std::string marketID = market.marketID.value_or("");
    // The semicolons around list and mode make the search match whole entries: in ";12;4;" mode 4
    // is found, but mode 2 is not.
    const std::string modes = ";" + market.tradeModel.value_or("") + ";";
    if (modes.find(";" + mode + ";") != std::string::npos)
      orderBook->install(server.servlet("/trade/" + marketID + "/" + mode), marketID);
  }
}

}  // namespace sim
