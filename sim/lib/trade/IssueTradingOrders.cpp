// Orders of the loopback issue trading server: placing, withdrawing and
// listing them, and the quantity that can be bought or sold. The rules are
// stated in IssueTradingServer.h.
#include <cmath>

#include "SimServer.h"
#include "platform/foundation/NumberText.h"
#include "trade/IssueTradingServer.h"
#include "world/DemoWorld.h"
#include "trade/TradingServers.h"

namespace sim {
namespace {

std::string issueOrderSimMoney(double value) { return platform::numtext::formatC("%.2f", value); }

std::string issueOrderSimInteger(std::int64_t value) { return platform::numtext::integerText(value); }

// Rounds to whole cents, so price limits, quotes and frozen money compare as the cent amounts that
// replies print: 57.126 becomes 57.13.
double issueOrderSimCents(double value) { return std::round(value * 100) / 100; }

bool issueOrderSimDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A plain decimal number ("12", "12.5"): digits with at most one point.
bool issueOrderSimDecimal(std::string_view text) {
  // Both sides of the first point need digits, so "12." and ".5" are refused; "1.2.3" leaves "2.3"
  // on the right and fails there.
  const auto point = text.find('.');
  if (point == std::string_view::npos) return issueOrderSimDigits(text);
  return issueOrderSimDigits(text.substr(0, point)) && issueOrderSimDigits(text.substr(point + 1));
}

Reply issueOrderSimRefuse(const char* name, std::int64_t code, std::string message) {
  return Envelope(name).retcode(code).message(std::move(message)).reply();
}

}  // namespace

// The flag stays set across refusals, because those return before deliver, which clears it.
void IssueTradingServers::dropNextOrderReply() {
  std::lock_guard lock(mutex_);
  dropNextOrder_ = true;
}

// Cash is worked out from the trades each time, not stored. A new account has 5000000 + 20000 -
// 5000, less 794800 for its two seeded buys and 2384.40 in fees: 4217815.60. The caller holds
// mutex_.
double IssueTradingServers::freeFundsLocked(Market& /*market*/, const Account& account) {
  double bought = 0;
  double sold = 0;
  for (const Trade& t : account.trades) (t.buy ? bought : sold) += t.price * static_cast<double>(t.quantity);
  return account.initFund + account.inFund - account.outFund + sold - bought - account.fee - account.frozen;
}

// An open sell leaves the holding untouched, so callers subtract this sum from sellVHolding;
// without it the same goods could be offered twice. The caller holds mutex_.
std::int64_t IssueTradingServers::offeredLocked(const Account& account, const std::string& commodityID) {
  std::int64_t offered = 0;
  for (const auto& [number, order] : account.orders)
    if (!order.buy && order.state == 1 && order.commodityID == commodityID) offered += order.balance;
  return offered;
}

// Each handler keeps a shared pointer to this object, which must therefore already be owned by a
// shared_ptr. Submit and cancel change the account inside a locked block and call deliver after
// it, since deliver takes mutex_ itself.
void IssueTradingServers::installOrders(Servlet& servlet, const std::string& marketID) {
  auto self = shared_from_this();
  // The trader of a live session, or the refusal.
  const auto refusalOf = [self, marketID](const RecordedRequest& request, const char* name) -> std::optional<Reply> {
    const std::string trader = request.element("U").value_or("");
    const std::string session = request.element("S_I").value_or("");
    if (trader.empty()) return issueOrderSimRefuse(name, issue_codes::kMissingField, "交易员代码不能为空");
    if (!issueOrderSimDigits(session) ||
        !self->sessions_->acceptsSession(marketID, trader, platform::numtext::longLongValue(session)))
      return issueOrderSimRefuse(name, issue_codes::kLostSession, "您的账号已在别处登录或会话已失效，请重新登录");
    return std::nullopt;
  };
  // Applies the reply's switch: the change is made, the reply is lost.
  const auto deliver = [self](Reply reply) {
    std::lock_guard lock(self->mutex_);
    if (!self->dropNextOrder_) return reply;
    self->dropNextOrder_ = false;
    return Reply::dropped();
  };

  servlet.on("order_submit", [self, marketID, refusalOf, deliver](const RecordedRequest& request) {
    constexpr const char* kName = "order_submit";
    if (auto refused = refusalOf(request, kName)) return *refused;
    const std::string trader = *request.element("U");
    const std::string id = request.element("COMMODITY_ID").value_or("");
    const std::string side = request.element("BUY_SELL").value_or("");
    const std::string priceText = request.element("PRICE").value_or("");
    const std::string quantityText = request.element("QTY").value_or("");
    const IssueDemoCommodity* c = self->commodityOf(id);
    if (id.empty()) return issueOrderSimRefuse(kName, issue_codes::kMissingField, "商品代码不能为空");
    if (!c) return issueOrderSimRefuse(kName, issue_codes::kNoSuchCommodity, "商品" + id + "不存在");
    if (c->status != 0) return issueOrderSimRefuse(kName, issue_codes::kNotTrading, "商品" + id + "暂停交易");
    if (side != "1" && side != "2") return issueOrderSimRefuse(kName, issue_codes::kBadField, "买卖方向错误");
    if (!issueOrderSimDecimal(priceText)) return issueOrderSimRefuse(kName, issue_codes::kBadField, "价格格式错误");
    // At most nine characters keeps the number below 1000000000 and the conversion within range;
    // leading zeros count, so "0000000010" is refused.
    if (!issueOrderSimDigits(quantityText) || quantityText.size() > 9 ||
        platform::numtext::longLongValue(quantityText) < 1)
      return issueOrderSimRefuse(kName, issue_codes::kBadField, "数量必须为正整数");
    const double price = platform::numtext::doubleValue(priceText);
    const std::int64_t quantity = platform::numtext::longLongValue(quantityText);
    // A prevClear of 5700 allows 5130.00 to 6270.00, both ends included; the 1e-9 absorbs
    // floating-point noise at the ends.
    const double down = issueOrderSimCents(c->prevClear * 0.9);
    const double up = issueOrderSimCents(c->prevClear * 1.1);
    if (price < down - 1e-9 || price > up + 1e-9)
      return issueOrderSimRefuse(kName, issue_codes::kOutOfLimits, "价格超出涨跌停板");
    // The quotient must be whole within 1e-6, as doubles seldom divide exactly: with a spread of
    // 0.2, 10.2 gives 51 and passes, while 10.1 gives 50.5 and is refused.
    const double steps = price / c->spread;
    if (std::fabs(steps - std::round(steps)) > 1e-6)
      return issueOrderSimRefuse(kName, issue_codes::kOutOfLimits, "价格不是最小变动价位的整数倍");
    const bool buy = side == "1";

    Reply reply;
    {
      std::lock_guard lock(self->mutex_);
      Market& market = self->marketLocked(marketID);
      Account& account = self->accountLocked(market, trader);
      const double amount = price * static_cast<double>(quantity);
      // The extra 0.3 % is the commission addTradeLocked will charge, so both rates must change
      // together. Ten at 100.00 need 1003.00.
      const double needed = issueOrderSimCents(amount * 1.003);
      if (buy && needed > freeFundsLocked(market, account) + 1e-9)
        return issueOrderSimRefuse(kName, issue_codes::kShortFunds, "可用资金不足");
      if (!buy) {
        // sellVHolding leaves out what was bought today. Of a new account's 100 units of "0101",
        // 80 can be sold; with 30 already in open sells, 50 remain. A commodity not held leaves 0
        // and is refused.
        std::int64_t sellable = 0;
        for (const Holding& h : account.holdings)
          if (h.commodityID == id) sellable = h.sellVHolding;
        if (quantity > sellable - offeredLocked(account, id))
          return issueOrderSimRefuse(kName, issue_codes::kShortHolding, "可卖持仓不足");
      }
      const double last = self->lastOf(id);
      // The market bids the last price and asks one spread more. At last 100.00 and spread 0.2, a
      // buy at 100.20 or above fills whole at 100.20, and a sell at 100.00 or below fills at
      // 100.00; other prices rest.
      const double bestBid = issueOrderSimCents(last);
      const double bestAsk = issueOrderSimCents(last + c->spread);
      Order order;
      order.orderNO = market.nextNumber++;
      order.time = self->world_->clockText("%Y-%m-%d %H:%M:%S");
      order.buy = buy;
      order.commodityID = id;
      order.price = price;
      order.quantity = quantity;
      order.balance = quantity;
      // Placing and withdrawing both take a fresh update number, which is how my_order_query finds
      // what changed.
      order.updateTime = market.nextUpdate++;
      const bool fills = buy ? price >= bestAsk - 1e-9 : price <= bestBid + 1e-9;
      if (fills) {
        order.state = 3;
        order.balance = 0;
        // Passing the order number makes the trade carry it; with 0 addTradeLocked would draw a
        // new one.
        self->addTradeLocked(market, account, id, quantity, buy ? bestAsk : bestBid, buy, order.orderNO);
        self->world_->trade(id, buy ? bestAsk : bestBid, quantity);
      } else if (buy) {
        // Just a resting buy freezes money: a filled one is already paid for through its trade,
        // and a resting sell is covered by offeredLocked. The order remembers its amount so that a
        // cancel releases exactly that.
        order.frozen = needed;
        account.frozen += needed;
      }
      account.orders[order.orderNO] = order;
      reply = Envelope::ok(kName).field("OR_N", issueOrderSimInteger(order.orderNO)).reply();
    }
    return deliver(std::move(reply));
  });

  servlet.on("order_cancel", [self, marketID, refusalOf, deliver](const RecordedRequest& request) {
    constexpr const char* kName = "order_cancel";
    if (auto refused = refusalOf(request, kName)) return *refused;
    const std::string number = request.element("ORDER_NO").value_or("");
    if (!issueOrderSimDigits(number)) return issueOrderSimRefuse(kName, issue_codes::kBadField, "委托单号格式错误");
    Reply reply;
    {
      std::lock_guard lock(self->mutex_);
      Market& market = self->marketLocked(marketID);
      Account& account = self->accountLocked(market, *request.element("U"));
      // The search covers the caller's own orders, so another trader's number is answered as
      // unknown.
      const auto found = account.orders.find(platform::numtext::longLongValue(number));
      if (found == account.orders.end())
        return issueOrderSimRefuse(kName, issue_codes::kNoSuchOrder, "委托单" + number + "不存在");
      Order& order = found->second;
      // Refusing everything but state 1 also stops a second cancel from releasing the frozen money
      // twice.
      if (order.state != 1) return issueOrderSimRefuse(kName, issue_codes::kNotCancellable, "委托单已成交或已撤单");
      // A state other than 1 takes the order out of offeredLocked, so a withdrawn sell frees its
      // goods at once; balance itself stays as it was.
      order.state = 5;
      order.withdrawTime = self->world_->clockText("%Y-%m-%d %H:%M:%S");
      order.updateTime = market.nextUpdate++;
      account.frozen -= order.frozen;
      order.frozen = 0;
      reply = Envelope::ok(kName).reply();
    }
    return deliver(std::move(reply));
  });

  servlet.on("my_order_query", [self, marketID, refusalOf](const RecordedRequest& request) {
    constexpr const char* kName = "my_order_query";
    if (auto refused = refusalOf(request, kName)) return *refused;
    const std::string since = request.element("UT").value_or("0");
    if (!since.empty() && !issueOrderSimDigits(since))
      return issueOrderSimRefuse(kName, issue_codes::kBadField, "UT格式错误");
    const std::int64_t after = platform::numtext::longLongValue(since);
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    const Account& account = self->accountLocked(market, *request.element("U"));
    Envelope reply = Envelope::ok(kName);
    std::int64_t rows = 0;
    std::int64_t newest = after;
    for (const auto& [number, o] : account.orders) {
      // UT works as a bookmark: with UT 4 and orders last changed at 3, 5 and 7, the last two are
      // listed and UT 7 is returned for the next query. With nothing new the given UT comes back.
      if (o.updateTime <= after) continue;
      ++rows;
      newest = std::max(newest, o.updateTime);
      reply.row(Fields{{"OR_N", issueOrderSimInteger(o.orderNO)},
                       {"TIME", o.time},
                       {"STA", issueOrderSimInteger(o.state)},
                       {"TYPE", o.buy ? "1" : "2"},
                       {"CO_I", o.commodityID},
                       {"PRI", issueOrderSimMoney(o.price)},
                       {"QTY", issueOrderSimInteger(o.quantity)},
                       {"BAL", issueOrderSimInteger(o.balance)},
                       {"WD_T", o.withdrawTime}});
    }
    reply.field("TTLREC", issueOrderSimInteger(rows)).field("UT", issueOrderSimInteger(newest));
    if (rows == 0) reply.list();
    return reply.reply();
  });

  servlet.on("query_buy_or_sell_quantity", [self, marketID, refusalOf](const RecordedRequest& request) {
    constexpr const char* kName = "query_buy_or_sell_quantity";
    if (auto refused = refusalOf(request, kName)) return *refused;
    const std::string id = request.element("COMMODITY_ID").value_or("");
    const std::string direction = request.element("DIRECTION").value_or("");
    const std::string priceText = request.element("PRICE").value_or("");
    if (!self->commodityOf(id)) return issueOrderSimRefuse(kName, issue_codes::kNoSuchCommodity, "商品" + id + "不存在");
    if (direction != "1" && direction != "2") return issueOrderSimRefuse(kName, issue_codes::kBadField, "方向错误");
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    const Account& account = self->accountLocked(market, *request.element("U"));
    std::int64_t quantity = 0;
    if (direction == "1") {
      // A price above zero is required because it is the divisor below; a sell query ignores
      // PRICE. The result is rounded down to whole units: 1000.00 free at 300 gives 3.
      if (!issueOrderSimDecimal(priceText) || platform::numtext::doubleValue(priceText) <= 0)
        return issueOrderSimRefuse(kName, issue_codes::kBadField, "价格格式错误");
      quantity = static_cast<std::int64_t>(
          std::floor(freeFundsLocked(market, account) / platform::numtext::doubleValue(priceText)));
    } else {
      // A commodity without a holding row leaves quantity at 0.
      for (const Holding& h : account.holdings)
        if (h.commodityID == id) quantity = h.sellVHolding - offeredLocked(account, id);
    }
    // Free funds or the sellable rest can fall below zero, for instance after trades booked
    // through addTrade; the answer then is 0.
    return Envelope::ok(kName).field("QUANTITY", issueOrderSimInteger(std::max<std::int64_t>(0, quantity))).reply();
  });
}

}  // namespace sim
