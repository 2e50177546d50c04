// The quote trading server's changes (QuoteTradingServer.h): orders,
// withdrawals and stops. Each is checked whole before anything moves.
#include <cmath>
#include <utility>

#include "trade/QuoteTradingServer.h"
#include "trade/QuoteTradingSupport.h"
#include "world/DemoWorld.h"

namespace sim {
namespace {

// What the checks common to the changes found.
struct QuoteSimChange {
  std::string traderID;
  // True for BUY_SELL "1", false for "2"; orderRefusal lets no other value through.
  bool buy = true;
  // Once orderRefusal passes, between kQuoteSimMinOrder and kQuoteSimMaxOrder, both ends included.
  std::int64_t quantity = 0;
  double price = 0;
};

// A price field: a plain number on the step, above 0 (or 0 when `zeroIsNone`).
std::optional<Reply> quoteSimPriceRefusal(const char* name, const char* tag, const std::string& text, double step,
                                          bool zeroIsNone, double& price) {
  const auto number = quoteSimNumber(text);
  if (!number) return quoteSimRefuse(name, quote_codes::kBadField, std::string(tag) + "格式错误");
  // Written before the step check, so after a refusal the caller's variable may already hold the
  // bad value and must not be used.
  price = *number;
  // Zero has to leave here, because the next test refuses it as not above 0. Without zeroIsNone a
  // price of 0 ends as kOffStep.
  if (zeroIsNone && price == 0) return std::nullopt;
  if (price <= 0 || !quoteSimIsOnStep(price, step))
    return quoteSimRefuse(name, quote_codes::kOffStep, std::string(tag) + "不是最小变动价位的整数倍");
  return std::nullopt;
}

// STOP_LOSS and STOP_PROFIT of a request: "0" none, else prices on the step.
std::optional<Reply> quoteSimStopsRefusal(const char* name, const RecordedRequest& request, double step,
                                          double& stopLoss, double& stopProfit) {
  // STOP_LOSS may already be stored when STOP_PROFIT is refused, so callers pass local variables
  // and copy them to an order or position only after both have passed.
  if (auto refused = quoteSimPriceRefusal(name, "STOP_LOSS", request.element("STOP_LOSS").value_or(""), step, true,
                                          stopLoss))
    return refused;
  return quoteSimPriceRefusal(name, "STOP_PROFIT", request.element("STOP_PROFIT").value_or(""), step, true,
                              stopProfit);
}

}  // namespace

// Registers one handler per request name. Each handler does all its refusals first and changes the
// account last, so a refused request leaves orders, positions and funds as they were. The order
// handlers share orderRefusal, the two stop handlers share positionOf.
void QuoteTradingServers::installChanges(Servlet& servlet, const std::string& marketID) {
  // The order and withdrawal handlers hold this shared pointer by value, which keeps the server
  // alive as long as they exist. The server must therefore already be owned by a shared_ptr when
  // this is called.
  auto self = shared_from_this();

  // Captures marketID by reference, which is sound only because the helper is used up within this
  // call; do not store it in a handler.
  const auto changeHandler = [this, &marketID](const char* name, auto change) {
    return accountHandler(marketID, name, Kind::Change, change);
  };
  // The commodity, side and quantity of an order, checked in that order.
  const auto orderRefusal = [](const char* name, const RecordedRequest& request, Market& market,
                               QuoteSimChange& out) -> std::optional<Reply> {
    const std::string id = request.element("COMMODITY_ID").value_or("");
    if (id.empty()) return quoteSimRefuse(name, quote_codes::kMissingField, "商品代码不能为空");
    if (!market.find(id)) return quoteSimRefuse(name, quote_codes::kNoSuchCommodity, "商品" + id + "不存在");
    const std::string side = request.element("BUY_SELL").value_or("");
    if (side != "1" && side != "2") return quoteSimRefuse(name, quote_codes::kBadField, "买卖方向错误");
    out.buy = side == "1";
    const std::string quantity = request.element("QTY").value_or("");
    // The length limit keeps the conversion far from overflow. Ten digits are refused as
    // kBadField, while 999999999 goes on to the range check.
    if (!quoteSimIsDigits(quantity) || quantity.size() > 9)
      return quoteSimRefuse(name, quote_codes::kBadField, "数量格式错误");
    out.quantity = platform::numtext::longLongValue(quantity);
    if (out.quantity < kQuoteSimMinOrder || out.quantity > kQuoteSimMaxOrder)
      return quoteSimRefuse(name, quote_codes::kBadQuantity, "委托数量超出范围");
    return std::nullopt;
  };

  servlet.on("order_s", changeHandler("order_s", [self, orderRefusal](const RecordedRequest& request, Market& market,
                                                                       Account& account) -> Reply {
    constexpr const char* kName = "order_s";
    QuoteSimChange change;
    if (auto refused = orderRefusal(kName, request, market, change)) return *refused;
    // orderRefusal has already found this ID in the market, so the pointer is not null.
    Commodity& c = *market.find(request.element("COMMODITY_ID").value_or(""));
    // The price the trader saw, used only to measure how far the market has moved. It need not lie
    // on the price step, and the order fills at the server's own price.
    const auto price = quoteSimNumber(request.element("PRICE").value_or(""));
    if (!price || *price <= 0) return quoteSimRefuse(kName, quote_codes::kBadField, "价格格式错误");
    const std::string basis = request.element("SETTLE_BASIS").value_or("");
    if (basis != "1" && basis != "2") return quoteSimRefuse(kName, quote_codes::kBadField, "建平仓标志错误");
    const std::string dots = request.element("DOT_DIFF").value_or("");
    if (!quoteSimIsDigits(dots) || dots.size() > 6) return quoteSimRefuse(kName, quote_codes::kBadField, "点差格式错误");
    const std::string mode = request.element("CLOSEMODE").value_or("");
    if (mode != "1" && mode != "2") return quoteSimRefuse(kName, quote_codes::kBadField, "平仓方式错误");
    // Chosen by the side of the order, not of the position: closing a bought position is a sell
    // and takes sellPrice.
    const double executed = change.buy ? c.buyPrice() : c.sellPrice();
    // DOT_DIFF counts price steps: 3 with a spread of 0.5 allows 1.5, so a sent price of 100 fills
    // at 101.5 but not at 102. A move in the trader's favour counts just the same.
    const double allowed = static_cast<double>(platform::numtext::longLongValue(dots)) * c.demo.spread;
    // The millionth of a step absorbs floating-point rounding, so a difference of exactly the
    // allowed size still passes.
    if (std::fabs(executed - *price) > allowed + c.demo.spread * 1e-6)
      return quoteSimRefuse(kName, quote_codes::kPriceMoved, "价格已变动，超出允许的点差");

    // The values are positional and must follow the member order of Order. The number is drawn
    // before the funds and holding checks, so a refusal below leaves a gap in the numbering.
    Order order{market.nextNumber++, self->world_->clockText("%H:%M:%S"), 1, change.buy, basis == "1" ? 1 : 2, 1,
                c.demo.commodityID, executed, change.quantity};
    if (basis == "1") {
      const double needed = quoteSimMargin(c.demo, executed, change.quantity) + quoteSimFee(c.demo, executed, change.quantity);
      // The tiny allowance lets an order through that needs exactly the available funds.
      if (needed > self->fundsLocked(market, account).realFund + 1e-9)
        return quoteSimRefuse(kName, quote_codes::kShortFunds, "可用资金不足");
      self->fillLocked(market, account, order, executed, 1);
    } else {
      // The positions of the other side that this order closes.
      std::vector<Position*> closing;
      std::int64_t held = 0;
      const std::string holdingID = request.element("HOLDING_ID").value_or("");
      for (Position& p : account.positions) {
        if (p.commodityID != c.demo.commodityID || p.buy == change.buy || p.quantity <= 0) continue;
        // Mode "2" closes only the position named by HOLDING_ID; mode "1" takes those of the other
        // side in their stored order.
        if (mode == "2" && quoteSimInteger(p.holdingID) != holdingID) continue;
        closing.push_back(&p);
        held += p.quantity;
      }
      if (mode == "2" && closing.empty()) return quoteSimRefuse(kName, quote_codes::kNoSuchPosition, "持仓不存在");
      // Must come before the loop, so that an order is closed in full or not at all.
      if (held < change.quantity) return quoteSimRefuse(kName, quote_codes::kShortHolding, "可平仓数量不足");
      std::int64_t left = change.quantity;
      for (Position* p : closing) {
        // With positions of 3 and 4 and an order of 5, the first gives 3 and the second 2; a
        // further one gets a part of 0 and is skipped.
        const std::int64_t part = std::min(left, p->quantity);
        if (part > 0) self->closeLocked(market, account, *p, part, executed, order.orderNO, 2);
        left -= part;
      }
      // Emptied positions go only now, after the last use of the pointers in closing.
      std::erase_if(account.positions, [](const Position& p) { return p.quantity <= 0; });
      // Any state but 1 makes order_wd refuse the order, so a completed close cannot be withdrawn.
      order.state = 2;
      order.updateTime = market.nextUpdate++;
    }
    account.orders.emplace(order.orderNO, order);
    return Envelope::ok(kName, "委托成功").reply();
  }));

  // Records an opening order that waits at the trader's own price; nothing is filled here and the
  // price is not compared with the market.
  servlet.on("order_x", changeHandler("order_x", [self, orderRefusal](const RecordedRequest& request, Market& market,
                                                                       Account& account) -> Reply {
    constexpr const char* kName = "order_x";
    QuoteSimChange change;
    if (auto refused = orderRefusal(kName, request, market, change)) return *refused;
    Commodity& c = *market.find(request.element("COMMODITY_ID").value_or(""));
    double price = 0;
    double stopLoss = 0;
    double stopProfit = 0;
    const double step = c.demo.spread;
    if (auto refused = quoteSimPriceRefusal(kName, "PRICE", request.element("PRICE").value_or(""), step, false, price))
      return *refused;
    if (auto refused = quoteSimStopsRefusal(kName, request, step, stopLoss, stopProfit)) return *refused;
    Order order{market.nextNumber++, self->world_->clockText("%H:%M:%S"), 1, change.buy, 1, 2, c.demo.commodityID,
                price, change.quantity};
    // Margin and fee are frozen at the order's price, not the current one. They sit on the local
    // order, so a refusal just below freezes nothing.
    order.frozenMargin = quoteSimMargin(c.demo, price, change.quantity);
    order.frozenFee = quoteSimFee(c.demo, price, change.quantity);
    // The order is not yet in account.orders, so realFund cannot include its own frozen amounts
    // and they are counted once.
    if (order.frozenMargin + order.frozenFee > self->fundsLocked(market, account).realFund + 1e-9)
      return quoteSimRefuse(kName, quote_codes::kShortFunds, "可用资金不足");
    order.stopLoss = stopLoss;
    order.stopProfit = stopProfit;
    order.updateTime = market.nextUpdate++;
    account.orders.emplace(order.orderNO, order);
    return Envelope::ok(kName, "委托成功").reply();
  }));

  servlet.on("order_wd", changeHandler("order_wd", [self](const RecordedRequest& request, Market& market,
                                                          Account& account) -> Reply {
    constexpr const char* kName = "order_wd";
    const std::string number = request.element("ORDER_NO").value_or("");
    // Eighteen digits always fit a 64-bit integer; nineteen might not.
    if (!quoteSimIsDigits(number) || number.size() > 18)
      return quoteSimRefuse(kName, quote_codes::kBadField, "委托单号格式错误");
    const auto found = account.orders.find(platform::numtext::longLongValue(number));
    if (found == account.orders.end()) return quoteSimRefuse(kName, quote_codes::kNoSuchOrder, "委托单不存在");
    Order& order = found->second;
    // Only state 1 can be withdrawn, so a repeated withdrawal is refused here rather than as an
    // unknown order.
    if (order.state != 1) return quoteSimRefuse(kName, quote_codes::kNotWithdrawable, "该委托已成交或已撤单");
    order.state = 3;
    // Clears the amounts order_x froze. The order itself stays in the map with state 3.
    order.frozenMargin = order.frozenFee = 0;
    order.withdrawTime = self->world_->clockText("%H:%M:%S");
    order.updateTime = market.nextUpdate++;
    return Envelope::ok(kName, "撤单成功").reply();
  }));

  // The position named by H_ID and COMMODITY_ID, or the refusal.
  const auto positionOf = [](const char* name, const RecordedRequest& request, Account& account,
                             Position*& out) -> std::optional<Reply> {
    const std::string id = request.element("H_ID").value_or("");
    const std::string commodity = request.element("COMMODITY_ID").value_or("");
    // Number and commodity must both match, and a position with nothing left counts as absent. The
    // out pointer is set only on success.
    for (Position& p : account.positions)
      if (quoteSimInteger(p.holdingID) == id && p.commodityID == commodity && p.quantity > 0) {
        out = &p;
        return std::nullopt;
      }
    return quoteSimRefuse(name, quote_codes::kNoSuchPosition, "持仓不存在");
  };

  servlet.on("set_loss_profit", changeHandler("set_loss_profit", [positionOf](const RecordedRequest& request,
                                                                            Market& market, Account& account) -> Reply {
    constexpr const char* kName = "set_loss_profit";
    Position* position = nullptr;
    if (auto refused = positionOf(kName, request, account, position)) return *refused;
    // TY is the side that would close the position: "2" for a bought one, "1" for a sold one, the
    // reverse of BUY_SELL when it was opened.
    if (request.element("TY").value_or("") != (position->buy ? "2" : "1"))
      return quoteSimRefuse(kName, quote_codes::kBadField, "买卖方向错误");
    // The result of find is used unchecked, so a position's commodity must be listed in the
    // market.
    const double step = market.find(position->commodityID)->demo.spread;
    double stopLoss = 0;
    double stopProfit = 0;
    if (auto refused = quoteSimStopsRefusal(kName, request, step, stopLoss, stopProfit)) return *refused;
    // Both stops are replaced together, so sending "0" for one removes it.
    position->stopLoss = stopLoss;
    position->stopProfit = stopProfit;
    return Envelope::ok(kName, "设置成功").reply();
  }));

  servlet.on("withdraw_loss_profit", changeHandler("withdraw_loss_profit", [positionOf](const RecordedRequest& request,
                                                                                      Market&, Account& account) -> Reply {
    constexpr const char* kName = "withdraw_loss_profit";
    Position* position = nullptr;
    if (auto refused = positionOf(kName, request, account, position)) return *refused;
    // Type "1" clears the stop loss and "2" the stop profit, leaving the other alone; 0 is the
    // same mark for none that set_loss_profit accepts.
    const std::string type = request.element("TYPE").value_or("");
    if (type == "1")
      position->stopLoss = 0;
    else if (type == "2")
      position->stopProfit = 0;
    else
      return quoteSimRefuse(kName, quote_codes::kBadField, "撤销类型错误");
    return Envelope::ok(kName, "撤销成功").reply();
  }));
}

}  // namespace sim
