/*
 * Simulates issue trading in memory, per market and trader, and registers the request handlers
 * that answer from it. Markets and accounts come into being on first mention, seeded with demo
 * money, holdings and trades. A trade from the seeding, from addTrade or from a filled order goes
 * through addTradeLocked, which keeps history, fee and holding in step. Handlers check the trader,
 * then the session, then their own fields; those that read an account then hold mutex_ while
 * building the reply. Bills, subscriptions and deliveries are separate parts that share the same
 * sessions and are installed along with the orders.
 */
#include "trade/IssueTradingServer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <utility>

#include "SimServer.h"
#include "central/UserMarketDefaults.h"
#include "platform/foundation/NumberText.h"
#include "trade/IssueSubscriptionServer.h"
#include "trade/SysTimeReplies.h"
#include "trade/TradingServers.h"
#include "world/DemoWorld.h"

namespace sim {
namespace {

std::string issueSimMoney(double value) { return platform::numtext::formatC("%.2f", value); }

std::string issueSimInteger(std::int64_t value) { return platform::numtext::integerText(value); }

// Whole digits, nothing else.
bool issueSimIsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A signed whole number such as "20" or "-20".
bool issueSimIsSigned(std::string_view text) {
  // Drops one leading minus; "-" alone is then empty and fails, as do "--5" and "+5".
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  return issueSimIsDigits(text);
}

Reply issueSimRefuse(const char* name, std::int64_t code, std::string message) {
  return Envelope(name).retcode(code).message(std::move(message)).reply();
}

}  // namespace

std::vector<IssueDemoCommodity> issueDemoCommodities() {
  struct Terms {
    const char* id;
    int commType;
    double buyFee, sellFee;
    int deliveryCommType;
    double billRegisterFees, billUnRegisterFees;
    std::int64_t quantity, oQuantity;
    double issueServiceFees;
    const char* deliveryDate;
  };
  // The terms of the first eight; the long tail of the market trades on the last row's.
  static constexpr Terms kTerms[] = {
      {"0101", 1, 0.3, 0.3, 1, 0.1, 0.1, 500000, 200000, 0.5, "2025-12-31"},
      {"0102", 1, 0.3, 0.3, 1, 0.1, 0.1, 100000, 50000, 0.5, "2025-12-31"},
      {"0103", 2, 2, 2, 2, 5, 5, 300000, 100000, 1, "2025-12-31"},
      {"0104", 2, 2, 2, 2, 5, 5, 200000, 80000, 1, "2025-12-31"},
      {"0105", 1, 0.25, 0.25, 1, 0.1, 0.1, 50000, 20000, 0.5, "2026-06-30"},
      {"0106", 1, 0.25, 0.25, 1, 0.1, 0.1, 30000, 10000, 0.5, "2026-06-30"},
      {"0107", 1, 0.2, 0.2, 2, 3, 3, 800000, 300000, 0.2, "2026-06-30"},
      {"0108", 1, 0.2, 0.2, 2, 3, 3, 400000, 100000, 0.2, "2026-06-30"},
      {"", 1, 0.3, 0.3, 1, 0.1, 0.1, 100000, 50000, 0.5, "2026-12-31"},
  };
  std::vector<IssueDemoCommodity> commodities;
  for (const DemoCommodity& c : demoTradedCommodities({"1", "8"})) {
    // Starts from the last row, which is the fallback by its position, so new rows belong above
    // it. "0105" finds its own row with fees of 0.25; an id without a row keeps 0.3.
    const Terms* terms = &kTerms[std::size(kTerms) - 1];
    for (const Terms& t : kTerms)
      if (c.commodityID == t.id) terms = &t;
    // The minimum step is rounded to cents because order_submit divides by it to test a price. A
    // suspended commodity gets status 2, which order_submit refuses like any status other than 0.
    commodities.push_back({c.commodityID, c.name, static_cast<double>(c.yesterBalancePrice),
                           std::round(static_cast<double>(c.minFloat) * 100) / 100, terms->commType, terms->buyFee,
                           terms->sellFee, terms->deliveryCommType, terms->billRegisterFees, terms->billUnRegisterFees,
                           terms->quantity, terms->oQuantity, terms->issueServiceFees, terms->deliveryDate,
                           c.suspended ? 2 : 0});
  }
  return commodities;
}

// demo is moved into demo_, so world_ has to look at the member, not the parameter. Members are
// built in the order the class declares them: demo_ must precede world_, world_ must precede
// subscriptions_, and bills_ must precede deliveries_.
IssueTradingServers::IssueTradingServers(std::shared_ptr<const TradingServers> sessions, IssueTradingDemo demo)
    : sessions_(std::move(sessions)),
      demo_(std::move(demo)),
      world_(demo_.world ? demo_.world : std::make_shared<DemoWorld>(DemoWorld::atTheOpen())),
      bills_(std::make_shared<IssueBillServers>(sessions_)),
      subscriptions_(std::make_shared<IssueSubscriptions>(sessions_, issueDemoIssues(), world_)),
      deliveries_(std::make_shared<IssueDeliveries>(sessions_, bills_)) {}

// Gives a pointer into demo_.commodities, or null for an unlisted id. It stays valid while that
// list is unchanged, and some callers use it without holding mutex_.
const IssueDemoCommodity* IssueTradingServers::commodityOf(std::string_view commodityID) const {
  for (const auto& commodity : demo_.commodities)
    if (commodity.commodityID == commodityID) return &commodity;
  return nullptr;
}

// An id the world has no book for falls back to prevClear, and one that isn't listed either is
// valued at 0.
double IssueTradingServers::lastOf(const std::string& commodityID) const {
  const auto book = world_->book(commodityID);
  if (book) return book->last;
  const IssueDemoCommodity* c = commodityOf(commodityID);
  return c ? c->prevClear : 0;
}

// A day set by setTradeDay wins over the demo's, and the world's clock fills in when both are
// missing. sys_time_query calls this with mutex_ held, so it must not lock by itself.
std::string IssueTradingServers::tradeDay() const {
  if (tradeDay_) return *tradeDay_;
  return demo_.tradeDay.empty() ? world_->clockText("%Y%m%d") : demo_.tradeDay;
}

void IssueTradingServers::setTradeDay(std::string day) {
  std::lock_guard lock(mutex_);
  tradeDay_ = std::move(day);
}

// Creates the market on first mention. The demo's broadcasts are copied in just then, so later
// calls keep what addBroadcast has added. The caller holds mutex_.
IssueTradingServers::Market& IssueTradingServers::marketLocked(const std::string& marketID) {
  auto [found, made] = markets_.try_emplace(marketID);
  Market& market = found->second;
  if (made) market.broadcasts = demo_.broadcasts;
  return market;
}

// Opens the account on first mention, so even a query creates one. The seeding runs once, when
// made is true, and its trades go through addTradeLocked so that fees, numbers and averages agree
// with the history. The caller holds mutex_.
IssueTradingServers::Account& IssueTradingServers::accountLocked(Market& market, const std::string& traderID) {
  auto [found, made] = market.accounts.try_emplace(traderID);
  Account& account = found->second;
  if (made) {
    account.initFund = 5000000;
    account.inFund = 20000;
    account.outFund = 5000;
    // Held from before today (sellable), and a position closed out.
    account.holdings = {{"0101", 80, 80, 5700}, {"0104", 0, 0, 21000}};
    addTradeLocked(market, account, "0101", 20, 5790, true);
    addTradeLocked(market, account, "0102", 10, 67900, true);
  }
  return account;
}

// Books a finished trade. Funds and sellable quantity are not tested here, so that is the caller's
// duty, as is holding mutex_.
void IssueTradingServers::addTradeLocked(Market& market, Account& account, const std::string& commodityID,
                                         std::int64_t quantity, double price, bool buy, std::int64_t orderNO) {
  Trade trade;
  // Order and trade numbers come from one counter. With nextNumber at 7 and an orderNO of 0, the
  // trade gets order 7 and trade number 8; an order number passed in uses up just one number here.
  trade.orderNO = orderNO != 0 ? orderNO : market.nextNumber++;
  trade.tradeNO = market.nextNumber++;
  trade.time = world_->clockText("%H:%M:%S");
  trade.buy = buy;
  trade.commodityID = commodityID;
  trade.price = price;
  trade.quantity = quantity;
  // Each commission is rounded before it is added, so account.fee is the sum of the COMM values
  // shown: 20 at 5790 cost 347.40.
  trade.comm = std::round(price * static_cast<double>(quantity) * 0.003 * 100) / 100;
  account.fee += trade.comm;
  account.trades.push_back(trade);

  auto held = std::find_if(account.holdings.begin(), account.holdings.end(),
                           [&](const Holding& h) { return h.commodityID == commodityID; });
  if (held == account.holdings.end()) held = account.holdings.insert(account.holdings.end(), Holding{commodityID});
  if (buy) {
    // Bought today: held, sellable from tomorrow.
    const double cost = held->buyAverage * static_cast<double>(held->sellHolding) + price * static_cast<double>(quantity);
    // cost needs the old quantity, so the holding is raised after it. 80 at 5700 plus 20 at 5790
    // cost 571800, which over 100 units averages 5718.
    held->sellHolding += quantity;
    held->buyAverage = held->sellHolding > 0 ? cost / static_cast<double>(held->sellHolding) : 0;
  } else {
    // A sell leaves buyAverage alone. Both counts stop at zero, since addTrade can sell more than
    // is held: 150 out of 100 leaves 0. The row stays even then and is still listed.
    held->sellHolding = std::max<std::int64_t>(0, held->sellHolding - quantity);
    held->sellVHolding = std::max<std::int64_t>(0, held->sellVHolding - quantity);
  }
}

// Books a trade directly: the checks of order_submit are skipped and no order is stored, so
// my_order_query doesn't list it.
void IssueTradingServers::addTrade(const std::string& marketID, const std::string& traderID,
                                   const std::string& commodityID, std::int64_t quantity, double price, bool buy) {
  std::lock_guard lock(mutex_);
  Market& market = marketLocked(marketID);
  addTradeLocked(market, accountLocked(market, traderID), commodityID, quantity, price, buy);
}

void IssueTradingServers::addBroadcast(const std::string& marketID, const std::string& text) {
  std::lock_guard lock(mutex_);
  marketLocked(marketID).broadcasts.push_back(text);
}

// Counts the seeded trades too, so a trader seen for the first time has 2.
std::int64_t IssueTradingServers::tradeCount(const std::string& marketID, const std::string& traderID) {
  std::lock_guard lock(mutex_);
  Market& market = marketLocked(marketID);
  return static_cast<std::int64_t>(accountLocked(market, traderID).trades.size());
}

// State is kept per marketID, not per servlet, so a market installed on two servlets shows the
// same accounts and orders on both. The handlers hold self, which keeps the object alive after
// this returns.
void IssueTradingServers::install(Servlet& servlet, const std::string& marketID) {
  auto self = shared_from_this();

  // Each handler: the trader and the session first; a refusal is the reply.
  struct Caller {
    std::string traderID;
    std::optional<Reply> refusal;
  };
  const auto caller = [self, marketID](const RecordedRequest& request, const char* name, const char* userTag) {
    // The struct carries both results, and a handler must return the refusal before it uses
    // traderID. The session text is converted to a number after it has passed the digit test.
    Caller who{request.element(userTag).value_or(""), std::nullopt};
    const std::string session = request.element("S_I").value_or("");
    if (who.traderID.empty())
      who.refusal = issueSimRefuse(name, issue_codes::kMissingField, "交易员代码不能为空");
    else if (!issueSimIsDigits(session) ||
             !self->sessions_->acceptsSession(marketID, who.traderID, platform::numtext::longLongValue(session)))
      who.refusal = issueSimRefuse(name, issue_codes::kLostSession, "您的账号已在别处登录或会话已失效，请重新登录");
    return who;
  };
  // COMMODITY_ID: empty for all when `allowAll`, else one the market lists.
  const auto commodityRefusal = [self](const RecordedRequest& request, const char* name,
                                       bool allowAll) -> std::optional<Reply> {
    const std::string id = request.element("COMMODITY_ID").value_or("");
    if (id.empty()) {
      if (allowAll) return std::nullopt;
      return issueSimRefuse(name, issue_codes::kMissingField, "商品代码不能为空");
    }
    if (!self->commodityOf(id)) return issueSimRefuse(name, issue_codes::kNoSuchCommodity, "商品" + id + "不存在");
    return std::nullopt;
  };

  servlet.on("sys_time_query", [self, marketID, caller](const RecordedRequest& request) {
    Caller who = caller(request, "sys_time_query", "U");
    if (who.refusal) return *who.refusal;
    if (auto refused = sysTimeRefusal(request, issue_codes::kBadField)) return *refused;
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    const Account& account = self->accountLocked(market, who.traderID);
    std::vector<SysTimeFill> fills;
    for (const Trade& trade : account.trades) fills.push_back({trade.orderNO, trade.commodityID, trade.quantity});
    return sysTimeReply(request, market.broadcasts, fills, *self->world_, self->demo_.currentDate, self->tradeDay());
  });

  servlet.on("query_commodity", [self, caller, commodityRefusal](const RecordedRequest& request) {
    constexpr const char* kName = "query_commodity";
    Caller who = caller(request, kName, "U");
    if (who.refusal) return *who.refusal;
    if (auto refused = commodityRefusal(request, kName, true)) return *refused;
    const std::string wanted = request.element("COMMODITY_ID").value_or("");
    Envelope reply = Envelope::ok(kName);
    std::int64_t rows = 0;
    for (const auto& c : self->demo_.commodities) {
      if (!wanted.empty() && c.commodityID != wanted) continue;
      ++rows;
      // SP_U and SP_D must keep the 10 % that order_submit enforces: a prevClear of 5700 shows
      // 6270.00 and 5130.00.
      reply.row(Fields{{"CO_I", c.commodityID},
                       {"CO_N", c.name},
                       {"L_SET", c.deliveryDate},
                       {"STA", issueSimInteger(c.status)},
                       {"CT_S", "1.00"},
                       {"SPREAD", issueSimMoney(c.spread)},
                       {"SP_U", issueSimMoney(c.prevClear * 1.1)},
                       {"SP_D", issueSimMoney(c.prevClear * 0.9)},
                       {"PR_C", issueSimMoney(c.prevClear)},
                       {"FE_A", issueSimInteger(c.commType)},
                       {"TE_T", issueSimMoney(c.buyFee)},
                       {"SCE", issueSimMoney(c.sellFee)},
                       {"SFE_A", issueSimInteger(c.deliveryCommType)},
                       {"BRF", issueSimMoney(c.billRegisterFees)},
                       {"BURF", issueSimMoney(c.billUnRegisterFees)},
                       {"QTY", issueSimInteger(c.quantity)},
                       {"O_QTY", issueSimInteger(c.oQuantity)},
                       {"IFR", issueSimMoney(c.issueServiceFees)}});
    }
    reply.field("TTLREC", issueSimInteger(rows));
    return reply.reply();
  });

  servlet.on("commodity_data_query", [self, marketID, caller, commodityRefusal](const RecordedRequest& request) {
    constexpr const char* kName = "commodity_data_query";
    Caller who = caller(request, kName, "U");
    if (who.refusal) return *who.refusal;
    if (auto refused = commodityRefusal(request, kName, false)) return *refused;
    // commodityRefusal was called with allowAll false, so an empty or unlisted id has already been
    // refused and the pointer isn't null.
    const IssueDemoCommodity& c = *self->commodityOf(request.element("COMMODITY_ID").value_or(""));
    // The world's prices: the latest deal, the day's high and low.
    const DemoWorld::Book book = self->world_->book(c.commodityID).value_or(
        DemoWorld::Book{c.prevClear, c.prevClear, c.prevClear, 0});
    std::vector<Node> levels;
    // The levels are computed around the last price; resting orders don't enter. At last 100.00
    // and spread 0.2, bids run from 100.00 down to 99.20 and asks from 100.20 up to 101.00, so the
    // first level matches the prices order_submit fills at. Quantities grow with k and shift with
    // changedAt: at k = 1 and changedAt 9 both are 12.
    for (int k = 1; k <= 5; ++k) {
      levels.push_back(Node::of(
          "BS", {Node::leaf("BQ", issueSimInteger(10 * k + book.changedAt % 7)),
                 Node::leaf("BP", issueSimMoney(book.last - (k - 1) * c.spread)),
                 Node::leaf("SQ", issueSimInteger(8 * k + book.changedAt % 5)),
                 Node::leaf("SP", issueSimMoney(book.last + k * c.spread))}));
    }
    return Envelope::ok(kName)
        .field("TTLREC", "1")
        .row(Node::of("REC", {Node::leaf("CO_I", c.commodityID), Node::leaf("CO_N", c.name),
                              Node::leaf("HIGH", issueSimMoney(book.high)), Node::leaf("LOW", issueSimMoney(book.low)),
                              Node::leaf("LAST", issueSimMoney(book.last)),
                              Node::leaf("CHA", issueSimMoney(book.last - c.prevClear)),
                              Node::of("BSL", std::move(levels))}))
        .reply();
  });

  // The trader's holdings, valued at the latest prices.
  const auto holdings = [self, marketID, caller, commodityRefusal](const RecordedRequest& request, const char* name,
                                                                   bool details) {
    // Serves both holding requests. With details set, the reply leaves out S_V_H, NP_PF and MV,
    // and no latest price is looked up.
    Caller who = caller(request, name, "U");
    if (who.refusal) return *who.refusal;
    if (auto refused = commodityRefusal(request, name, true)) return *refused;
    const std::string wanted = request.element("COMMODITY_ID").value_or("");
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    const Account& account = self->accountLocked(market, who.traderID);
    Envelope reply = Envelope::ok(name);
    std::int64_t rows = 0;
    for (const Holding& h : account.holdings) {
      if (!wanted.empty() && h.commodityID != wanted) continue;
      ++rows;
      const double held = static_cast<double>(h.sellHolding);
      Fields row{{"CO_I", h.commodityID}, {"SE_H", issueSimInteger(h.sellHolding)}};
      // What a sell may still take: open sells have offered the rest.
      if (!details)
        row.emplace_back("S_V_H", issueSimInteger(std::max<std::int64_t>(
                                      0, h.sellVHolding - offeredLocked(account, h.commodityID))));
      // For 100 units at an average of 5718 and a last price of 5750, MAR is 571800.00, NP_PF
      // 3200.00 and MV 575000.00. A position of 0 units still gets its row, with zero amounts.
      row.emplace_back("BU_A", issueSimMoney(h.buyAverage));
      row.emplace_back("MAR", issueSimMoney(h.buyAverage * held));
      if (!details) {
        const double last = self->lastOf(h.commodityID);
        row.emplace_back("NP_PF", issueSimMoney((last - h.buyAverage) * held));
        row.emplace_back("MV", issueSimMoney(last * held));
      }
      reply.row(row);
    }
    reply.field("TTLREC", issueSimInteger(rows));
    return reply.reply();
  };
  servlet.on("holding_query", [holdings](const RecordedRequest& r) { return holdings(r, "holding_query", false); });
  servlet.on("holding_details_query",
             [holdings](const RecordedRequest& r) { return holdings(r, "holding_details_query", true); });

  servlet.on("firm_info", [self, marketID, caller](const RecordedRequest& request) {
    constexpr const char* kName = "firm_info";
    Caller who = caller(request, kName, "U");
    if (who.refusal) return *who.refusal;
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    const Account& account = self->accountLocked(market, who.traderID);
    // The same sums as in freeFundsLocked, taken again because the reply shows both sides on their
    // own.
    double bought = 0;
    double sold = 0;
    for (const Trade& t : account.trades) (t.buy ? bought : sold) += t.price * static_cast<double>(t.quantity);
    double value = 0;
    for (const Holding& h : account.holdings) value += self->lastOf(h.commodityID) * static_cast<double>(h.sellHolding);
    // Adds the frozen money back, because it still belongs to the trader: with 4000.00 free and
    // 1003.00 frozen, real is 5003.00, UF is 4000.00 and JYSQY is 5003.00 plus the holdings'
    // value.
    const double real = freeFundsLocked(market, account) + account.frozen;
    return Envelope::ok(kName)
        .fields({{"FI", "1001"},
                 {"FN", "演示交易商"},
                 {"TP", "2"},
                 {"IF", issueSimMoney(account.initFund)},
                 {"IN_F", issueSimMoney(account.inFund)},
                 {"OU_F", issueSimMoney(account.outFund)},
                 {"HK_S", issueSimMoney(sold)},
                 {"HK_B", issueSimMoney(bought)},
                 {"FEE", issueSimMoney(account.fee)},
                 {"OR_F", issueSimMoney(account.frozen)},
                 {"OC", "0.00"},
                 {"MV", issueSimMoney(value)},
                 {"UF", issueSimMoney(real - account.frozen)},
                 {"DQ", "0.00"},
                 {"JYSQY", issueSimMoney(real + value)}})
        .reply();
  });

  servlet.on("get_delivery_type", [self, marketID, caller](const RecordedRequest& request) {
    Caller who = caller(request, "get_delivery_type", "U");
    if (who.refusal) return *who.refusal;
    // Without a page of the market's, delivery is arranged in the app.
    Envelope reply = Envelope::ok("get_delivery_type");
    if (const auto page = self->deliveries_->pageAddress(marketID)) reply.field("URL", *page);
    return reply.reply();
  });

  servlet.on("query_trade", [self, marketID, caller](const RecordedRequest& request) {
    constexpr const char* kName = "query_trade";
    Caller who = caller(request, kName, "U");
    if (who.refusal) return *who.refusal;
    const std::string from = request.element("LAST_TRADE_ID").value_or("");
    const std::string count = request.element("RECCNT").value_or("");
    if (!from.empty() && !issueSimIsDigits(from)) return issueSimRefuse(kName, issue_codes::kBadField, "LAST_TRADE_ID格式错误");
    // The sign of RECCNT chooses the direction and its size the page length, so 0 has no meaning
    // and is refused.
    if (!issueSimIsSigned(count) || platform::numtext::longLongValue(count) == 0)
      return issueSimRefuse(kName, issue_codes::kBadField, "RECCNT格式错误");
    const std::int64_t last = platform::numtext::longLongValue(from);
    const std::int64_t wanted = platform::numtext::longLongValue(count);
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    const Account& account = self->accountLocked(market, who.traderID);
    // Up: the trades above LAST_TRADE_ID, oldest first; down: those below it
    // (all when it is 0), newest first.
    std::vector<const Trade*> page;
    // Trade numbers rise in the order trades are stored, so walking the list forwards or backwards
    // is enough and nothing is sorted. With trades 2, 4 and 6, starting from 2 with RECCNT 20
    // gives 4 and 6; starting from 6 with RECCNT -1 gives 4.
    if (wanted > 0) {
      for (const Trade& t : account.trades)
        if (t.tradeNO > last && static_cast<std::int64_t>(page.size()) < wanted) page.push_back(&t);
    } else {
      for (auto t = account.trades.rbegin(); t != account.trades.rend(); ++t)
        if ((last == 0 || t->tradeNO < last) && static_cast<std::int64_t>(page.size()) < -wanted) page.push_back(&*t);
    }
    Envelope reply = Envelope::ok(kName);
    // TTLREC counts all trades of the account, not the rows of this page.
    reply.field("TTLREC", issueSimInteger(static_cast<std::int64_t>(account.trades.size()))).field("REW", "0");
    // page points into account.trades, so the lock has to last until the rows are built; a new
    // trade could move the elements.
    for (const Trade* t : page)
      reply.row(Fields{{"TR_N", issueSimInteger(t->tradeNO)},
                       {"OR_N", issueSimInteger(t->orderNO)},
                       {"TI", t->time},
                       {"TY", t->buy ? "1" : "2"},
                       {"CO_I", t->commodityID},
                       {"PR", issueSimMoney(t->price)},
                       {"QTY", issueSimInteger(t->quantity)},
                       {"O_PR", "0.00"},
                       {"LIQPL", "0.00"},
                       {"COMM", issueSimMoney(t->comm)}});
    if (page.empty()) reply.list();
    return reply.reply();
  });
  installOrders(servlet, marketID);
  bills_->install(servlet, marketID);
  subscriptions_->install(servlet, marketID);
  deliveries_->install(servlet, marketID);
}

void installIssueTradingServers(LoopbackServer& server, const UserMarketDemo& demo,
                                const std::shared_ptr<IssueTradingServers>& issue) {
  for (const auto& market : demo.markets) {
    const std::string marketID = market.marketID.value_or("");
    // Semicolons on both ends make the search match whole entries: "1;8" becomes ";1;8;" and
    // contains ";1;", while "18" becomes ";18;" and matches neither mode. A market without a
    // tradeModel gets no servlet here.
    const std::string modes = ";" + market.tradeModel.value_or("") + ";";
    for (const char* mode : {"1", "8"})
      if (modes.find(std::string(";") + mode + ";") != std::string::npos)
        issue->install(server.servlet("/trade/" + marketID + "/" + mode), marketID);
  }
}

}  // namespace sim
