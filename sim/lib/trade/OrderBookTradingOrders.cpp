// The changes of the loopback order-book trading server: orders, condition
// orders and declarations placed and withdrawn. The rules are stated in
// OrderBookTradingServer.h.
#include <algorithm>
#include <cmath>

#include "trade/OrderBookSupport.h"
#include "world/DemoWorld.h"

namespace sim {

using namespace orderbook_sim;

namespace {

// Whether the trading restriction `tradeMode` (B_T_M) lets a buy or a sell
// open (or close) on a commodity of a direct breed of the firm or of another.
bool orderBookAllowed(int tradeMode, bool direct, bool buy, bool close) {
  enum Allows { All, Open, Close, None };
  // The row is tradeMode 0 to 4 and the column is 0 for a direct breed, 1 for another. Mode 1 on
  // another breed gives Close for a buy and Open for a sell, so a buy that closes passes and a buy
  // that opens is refused.
  static constexpr Allows kBuy[5][2] = {{All, All}, {All, Close}, {All, Open}, {Open, None}, {None, Open}};
  static constexpr Allows kSell[5][2] = {{All, All}, {All, Open}, {All, Close}, {None, Open}, {Open, None}};
  // The guard must come before the lookup, since tradeMode indexes the tables; a mode outside 0 to
  // 4 allows nothing.
  if (tradeMode < 0 || tradeMode > 4) return false;
  const Allows allows = (buy ? kBuy : kSell)[tradeMode][direct ? 0 : 1];
  return allows == All || (allows == Open && !close) || (allows == Close && close);
}

// The first failed check of a price and quantity, or nothing.
std::optional<Reply> orderBookPriceAndQuantity(const char* name, const OrderBookDemoCommodity& c,
                                               const std::string& priceText, const std::string& quantityText) {
  if (!obDecimal(priceText)) return obRefuse(name, orderbook_codes::kBadField, "价格格式错误");
  const double price = platform::numtext::doubleValue(priceText);
  // The limits are rounded to cents and inclusive: a prevClear of 33.33 gives 29.997 and 36.663,
  // so 30.00 to 36.66. The 1e-9 keeps a price exactly on a limit from failing through binary
  // rounding.
  if (price < obCents(c.prevClear * 0.9) - 1e-9 || price > obCents(c.prevClear * 1.1) + 1e-9)
    return obRefuse(name, orderbook_codes::kOutOfLimits, "价格超出涨跌停板");
  // The quotient of two decimals is rarely a whole double, so it is compared with its nearest
  // whole number: with a step of 0.5, 100.5 gives 201 and passes, while 100.3 gives 200.6 and is
  // refused.
  const double steps = price / c.spread;
  if (std::fabs(steps - std::round(steps)) > 1e-6)
    return obRefuse(name, orderbook_codes::kOutOfLimits, "价格不是最小变动价位的整数倍");
  // obDigits alone lets 18 digits through; the cap of nine keeps a quantity at 999999999 or less.
  if (!obDigits(quantityText) || quantityText.size() > 9) return obRefuse(name, orderbook_codes::kBadField, "数量格式错误");
  const std::int64_t quantity = platform::numtext::longLongValue(quantityText);
  // The first comparison is what refuses 0, which the remainder test would let pass. With a
  // spreadQuantity of 5, 5 and 10 pass, 0 and 7 do not.
  if (quantity < c.spreadQuantity || quantity % c.spreadQuantity != 0)
    return obRefuse(name, orderbook_codes::kBadQuantity, "数量必须为" + obInteger(c.spreadQuantity) + "的整数倍");
  return std::nullopt;
}

// Checks the shape: ten characters, dashes at positions 4 and 7, digits elsewhere.
// sweepConditionsLocked compares such dates as text, which gives calendar order because year,
// month and day have fixed widths and stand in that order.
bool orderBookIsDate(std::string_view text) {
  return text.size() == 10 && text[4] == '-' && text[7] == '-' && obDigits(text.substr(0, 4)) &&
         obDigits(text.substr(5, 2)) && obDigits(text.substr(8, 2));
}

}  // namespace

// Registers the requests that change a market. The handlers hold self, so the server lives as long
// as they do; shared_from_this needs the object to be owned by a shared_ptr already. A handler
// first checks the request without the lock, then takes mutex_ for market and account state and
// changes nothing before its last refusal.
void OrderBookTradingServers::installChanges(Servlet& servlet, const std::string& marketID) {
  auto self = shared_from_this();
  const ObCaller caller{sessions_, marketID};
  // Applies the switch (under the lock): the change is made, the reply is lost.
  const auto deliver = [self](Reply reply) {
    // Call with mutex_ held, as the flag is shared by the handlers. Refusals return without
    // passing through here, so a refused request does not use up the switch.
    if (!self->dropNextChange_) return reply;
    self->dropNextChange_ = false;
    return Reply::dropped();
  };
  // A listed commodity in force, or the refusal.
  const auto tradable = [self](const char* name, const std::string& id)
      -> std::pair<const OrderBookDemoCommodity*, std::optional<Reply>> {
    // The pair holds either a commodity and no refusal, or a null pointer and a refusal; callers
    // rely on this when they dereference the refusal after a null pointer.
    if (id.empty()) return {nullptr, obRefuse(name, orderbook_codes::kMissingField, "商品代码不能为空")};
    const OrderBookDemoCommodity* c = self->commodityOf(id);
    if (!c) return {nullptr, obRefuse(name, orderbook_codes::kNoSuchCommodity, "商品" + id + "不存在")};
    if (c->status != 0) return {nullptr, obRefuse(name, orderbook_codes::kNotTrading, "商品" + id + "暂停交易")};
    return {c, std::nullopt};
  };

  servlet.on("order_submit", [self, marketID, caller, deliver, tradable](const RecordedRequest& request) {
    constexpr const char* kName = "order_submit";
    // check sets exactly one of traderID and refusal, so without a trader there is a refusal to
    // return.
    const auto who = caller.check(request, kName);
    if (!who.traderID) return *who.refusal;
    const auto [c, notTradable] = tradable(kName, request.element("C_I").value_or(""));
    if (!c) return *notTradable;
    const std::string side = request.element("B_S").value_or("");
    const std::string type = request.element("S_B").value_or("");
    if (side != "1" && side != "2") return obRefuse(kName, orderbook_codes::kBadField, "B_S格式错误");
    // S_B "3" counts as a turn only when turnDate() holds; otherwise it falls into the format
    // refusal on the next line.
    const bool turn = type == "3" && self->turnDate();
    if (type != "1" && type != "2" && !turn) return obRefuse(kName, orderbook_codes::kBadField, "S_B格式错误");
    const bool buy = side == "1";
    // A turn is handled as a close from here on: it must name the holding it takes, and
    // placeLocked asks for the fee without margin.
    const bool close = type == "2" || turn;
    // A turn takes what every type may: mode 0, or 1 and 2 for a direct breed.
    const bool allowed = turn ? (c->tradeMode == 0 || (self->isDirect(*c) && (c->tradeMode == 1 || c->tradeMode == 2)))
                              : orderBookAllowed(c->tradeMode, self->isDirect(*c), buy, close);
    if (!allowed) return obRefuse(kName, orderbook_codes::kNotAllowed, "该商品不允许此交易");
    const std::string priceText = request.element("P").value_or("");
    const std::string quantityText = request.element("Q").value_or("");
    if (auto refused = orderBookPriceAndQuantity(kName, *c, priceText, quantityText)) return *refused;
    // Stays empty unless C_M is "2"; then T_F "1" makes it true and "2" makes it false.
    // placeLocked hands all three cases on to closableLocked.
    std::optional<bool> today;
    std::string closePrice;
    if (close) {
      const std::string method = request.element("C_M").value_or("");
      if (method != "1" && method != "2" && method != "3") return obRefuse(kName, orderbook_codes::kBadField, "C_M格式错误");
      if (method == "2") {
        const std::string flag = request.element("T_F").value_or("");
        if (flag != "1" && flag != "2") return obRefuse(kName, orderbook_codes::kBadField, "T_F格式错误");
        today = flag == "1";
      }
      // The comparison is with an optional that holds false, because !today would ask whether a
      // flag was given, not what it says.
      if (turn && (method != "2" || today != std::optional<bool>(false)))
        return obRefuse(kName, orderbook_codes::kBadField, "调期须按历史持仓(C_M 2, T_F 2)");
      // L_P is required for C_M "3" alone. It is kept as text in the order and plays no part in
      // whether or at what price placeLocked fills it.
      if (method == "3") {
        closePrice = request.element("L_P").value_or("");
        if (!obDecimal(closePrice)) return obRefuse(kName, orderbook_codes::kBadField, "L_P格式错误");
      }
    }
    // A missing SO reads as empty text and is refused like any other value but "0".
    if (request.element("SO").value_or("") != "0") return obRefuse(kName, orderbook_codes::kBadField, "SO格式错误");
    const double price = platform::numtext::doubleValue(priceText);
    const std::int64_t quantity = platform::numtext::longLongValue(quantityText);

    // The market and account references below point into shared state, and the Locked methods
    // expect the caller to hold this lock, so it stays held until the reply is built.
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    Account& account = self->accountLocked(market, *who.traderID);
    // Holdings and funds are judged inside placeLocked, under the same lock as the change, so no
    // other request can spend them in between.
    if (const auto refused =
            self->placeLocked(market, account, *c, buy, close, price, quantity, today, closePrice, turn))
      return obRefuse(kName, refused->first, refused->second);
    return deliver(Envelope::ok(kName, "委托成功").reply());
  });

  // The choice is made once, at installation: without turnDate() the servlet gets no handler for
  // this request here.
  if (turnDate()) {
    servlet.on("order_submit_no", [self, marketID, caller, deliver, tradable](const RecordedRequest& request) {
      constexpr const char* kName = "order_submit_no";
      const auto who = caller.check(request, kName);
      if (!who.traderID) return *who.refusal;
      const auto [c, notTradable] = tradable(kName, request.element("C_I").value_or(""));
      if (!c) return *notTradable;
      const std::string numberText = request.element("H_N").value_or("");
      if (!obDigits(numberText)) return obRefuse(kName, orderbook_codes::kBadField, "H_N格式错误");
      const std::int64_t holdingNO = platform::numtext::longLongValue(numberText);
      const std::string priceText = request.element("P").value_or("");
      const std::string quantityText = request.element("Q").value_or("");
      if (!obDecimal(priceText)) return obRefuse(kName, orderbook_codes::kBadField, "价格格式错误");
      const double price = platform::numtext::doubleValue(priceText);
      if (price < obCents(c->prevClear * 0.9) - 1e-9 || price > obCents(c->prevClear * 1.1) + 1e-9)
        return obRefuse(kName, orderbook_codes::kOutOfLimits, "价格超出涨跌停板");
      const double steps = price / c->spread;
      if (std::fabs(steps - std::round(steps)) > 1e-6)
        return obRefuse(kName, orderbook_codes::kOutOfLimits, "价格不是最小变动价位的整数倍");
      if (!obDigits(quantityText) || quantityText.size() > 9) return obRefuse(kName, orderbook_codes::kBadField, "数量格式错误");
      const std::int64_t quantity = platform::numtext::longLongValue(quantityText);
      // The order takes from one named holding, so any whole quantity from 1 up to that lot's size
      // will do; unlike in orderBookPriceAndQuantity, it need not be a multiple of spreadQuantity.
      if (quantity < 1) return obRefuse(kName, orderbook_codes::kBadQuantity, "数量必须大于0");
      if (request.element("C_M").value_or("") != "2") return obRefuse(kName, orderbook_codes::kBadField, "C_M格式错误");
      if (request.element("SO").value_or("") != "0") return obRefuse(kName, orderbook_codes::kBadField, "SO格式错误");

      std::lock_guard lock(self->mutex_);
      Market& market = self->marketLocked(marketID);
      Account& account = self->accountLocked(market, *who.traderID);
      const std::string& commodityID = c->commodityID;
      // Number and commodity must both match within the caller's own lots, so the number of a lot
      // in another commodity is answered as not existing.
      const auto lot = std::find_if(account.lots.begin(), account.lots.end(), [&](const Lot& held) {
        return held.holdingNO == holdingNO && held.commodityID == commodityID;
      });
      if (lot == account.lots.end())
        return obRefuse(kName, orderbook_codes::kShortHolding, "持仓" + numberText + "不存在");
      // The order takes the other side; today's holding closes, an earlier one turns.
      const bool buy = !lot->buy;
      // For a bought lot, buy is false and B_S must be "2"; for a sold lot it must be "1".
      if (request.element("B_S").value_or("") != (buy ? "1" : "2"))
        return obRefuse(kName, orderbook_codes::kBadField, "B_S须与持仓方向相反");
      // The lot's age decides the type, and S_B and T_F must both agree with it: "2" with "1" for
      // today's lot, "3" with "2" for an earlier one.
      const std::string type = lot->today ? "2" : "3";
      if (request.element("S_B").value_or("") != type || request.element("T_F").value_or("") != (lot->today ? "1" : "2"))
        return obRefuse(kName, orderbook_codes::kBadField, lot->today ? "当日持仓只可转让(S_B 2, T_F 1)"
                                                                       : "历史持仓只可调期(S_B 3, T_F 2)");
      if (quantity > lot->quantity) return obRefuse(kName, orderbook_codes::kShortHolding, "超过持仓数量");
      // Copied out because lot is an iterator into account.lots, and the close or turn below works
      // on that account; nothing after this line reads through the iterator.
      const bool today = lot->today;
      Order order;
      order.orderNO = market.nextNumber++;
      order.time = self->stamp();
      order.buy = buy;
      order.close = true;
      order.turn = !today;
      order.commodityID = c->commodityID;
      order.price = price;
      order.quantity = quantity;
      // The order is recorded as filled from the start, with balance 0 and state 3, because this
      // request never leaves an order resting.
      order.balance = 0;
      order.today = today;
      order.state = 3;
      order.updateTime = market.nextUpdate++;
      const double last = self->lastOf(*c);
      // The fill is at the book's price while the order keeps the requested one: with a last price
      // of 100 and a step of 0.5, a buy fills at 100.5 and a sell at 100.
      const double at = buy ? last + c->spread : last;
      self->world_->trade(c->commodityID, at, quantity);
      // Passing holdingNO ties the close or turn to the lot found above; placeLocked makes the
      // same calls without one.
      if (today)
        self->closeLocked(market, account, *c, buy, quantity, at, true, order.orderNO, holdingNO);
      else
        self->turnLocked(market, account, *c, buy, quantity, at, order.orderNO, holdingNO);
      account.orders[order.orderNO] = order;
      return deliver(Envelope::ok(kName, "委托成功").reply());
    });
  }

  // Only an order in state 1 can move to state 5; a filled one is in state 3 and is refused.
  installWithdrawal<Order>(servlet, marketID, "order_cancel", "O_N", &Account::orders, 1, 5, "委托", "撤单成功",
                           [self](Market&, Order& order) {
                             // Clears the amount that placeLocked set on the order when it came to
                             // rest.
                             order.held = 0;
                             order.withdrawTime = self->stamp();
                           });

  // Stores the condition without placing an order. Funds and holdings are not looked at here;
  // placeLocked checks them when sweepConditionsLocked finds the condition met.
  servlet.on("conditionorder", [self, marketID, caller, deliver, tradable](const RecordedRequest& request) {
    constexpr const char* kName = "conditionorder";
    const auto who = caller.check(request, kName);
    if (!who.traderID) return *who.refusal;
    const auto [c, notTradable] = tradable(kName, request.element("C_I").value_or(""));
    if (!c) return *notTradable;
    const std::string side = request.element("BUY_SELL").value_or("");
    const std::string basis = request.element("SETTLE_BASIS").value_or("");
    if (side != "1" && side != "2") return obRefuse(kName, orderbook_codes::kBadField, "BUY_SELL格式错误");
    if (basis != "1" && basis != "2") return obRefuse(kName, orderbook_codes::kBadField, "SETTLE_BASIS格式错误");
    if (!orderBookAllowed(c->tradeMode, self->isDirect(*c), side == "1", basis == "2"))
      return obRefuse(kName, orderbook_codes::kNotAllowed, "该商品不允许此交易");
    const std::string priceText = request.element("PRICE").value_or("");
    const std::string quantityText = request.element("QTY").value_or("");
    if (auto refused = orderBookPriceAndQuantity(kName, *c, priceText, quantityText)) return *refused;
    // The watched commodity must be the traded one, since sweepConditionsLocked uses a single
    // commodity for both the comparison and the order.
    if (request.element("CONCOMMODITYID").value_or("") != c->commodityID)
      return obRefuse(kName, orderbook_codes::kBadField, "CONCOMMODITYID格式错误");
    const std::string type = request.element("CONTYPE").value_or("");
    const std::string comparison = request.element("CONOPERATOR").value_or("");
    const std::string conditionPrice = request.element("CONPRICE").value_or("");
    const std::string expire = request.element("CONEXPIRE").value_or("");
    if (type != "1" && type != "2" && type != "3") return obRefuse(kName, orderbook_codes::kBadField, "CONTYPE格式错误");
    // obSigned limits the text to 18 digits, so the conversion fits 64 bits before the range of -2
    // to 2 is tested.
    if (!obSigned(comparison) || std::llabs(platform::numtext::longLongValue(comparison)) > 2)
      return obRefuse(kName, orderbook_codes::kBadField, "CONOPERATOR格式错误");
    if (!obDecimal(conditionPrice)) return obRefuse(kName, orderbook_codes::kBadField, "CONPRICE格式错误");
    if (!orderBookIsDate(expire)) return obRefuse(kName, orderbook_codes::kBadField, "CONEXPIRE格式错误");
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    Account& account = self->accountLocked(market, *who.traderID);
    ConditionOrder order;
    // Orders, condition orders and declarations draw on the same counter, so a number is not
    // shared between them within a market.
    order.orderNO = market.nextNumber++;
    order.time = self->stamp();
    order.buy = side == "1";
    order.close = basis == "2";
    order.commodityID = c->commodityID;
    // Price and quantity stay as the text received, already checked above; the sweep converts them
    // when it places the order.
    order.price = priceText;
    order.quantity = quantityText;
    order.expire = expire;
    order.conditionType = type;
    order.conditionOperator = comparison;
    order.conditionPrice = conditionPrice;
    order.updateTime = market.nextUpdate++;
    account.conditionOrders[order.orderNO] = order;
    return deliver(Envelope::ok(kName, "条件单提交成功").reply());
  });

  // The callback is empty because storing a condition set aside no funds or holding, so there is
  // nothing to give back.
  installWithdrawal<ConditionOrder>(servlet, marketID, "conditionorder_cancle", "ORDER_NO",
                                    &Account::conditionOrders, 1, 2, "条件单", "撤销成功",
                                    [](Market&, ConditionOrder&) {});

  servlet.on("delayorder", [self, marketID, caller, deliver, tradable](const RecordedRequest& request) {
    constexpr const char* kName = "delayorder";
    const auto who = caller.check(request, kName);
    if (!who.traderID) return *who.refusal;
    const auto [c, notTradable] = tradable(kName, request.element("C_I").value_or(""));
    if (!c) return *notTradable;
    const std::string side = request.element("B_S").value_or("");
    const std::string type = request.element("S_B").value_or("");
    const std::string quantityText = request.element("Q").value_or("");
    if (side != "1" && side != "2") return obRefuse(kName, orderbook_codes::kBadField, "B_S格式错误");
    if (type != "1" && type != "2") return obRefuse(kName, orderbook_codes::kBadField, "S_B格式错误");
    if (!obDigits(quantityText) || quantityText.size() > 9 || platform::numtext::longLongValue(quantityText) < 1)
      return obRefuse(kName, orderbook_codes::kBadField, "数量格式错误");
    // Turn-date declares at a price: D_P a decimal number.
    const std::string priceText = request.element("D_P").value_or("");
    // D_P is checked and stored only under turnDate(); otherwise it is ignored.
    if (self->turnDate()) {
      if (!obDecimal(priceText))
        return obRefuse(kName, orderbook_codes::kBadField, "申报价格“" + priceText + "”不是有效的数字");
    }
    const std::int64_t quantity = platform::numtext::longLongValue(quantityText);
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    Account& account = self->accountLocked(market, *who.traderID);
    const bool buy = side == "1";
    // The commodity fixes the one type it accepts: "1" when declaredAtOnce is set, "2" when it is
    // not.
    if (type != (c->declaredAtOnce ? "1" : "2"))
      return obRefuse(kName, orderbook_codes::kBadField, "申报类型与交收状态不符");
    // The declared side itself is passed, not its opposite as for a closing order in placeLocked:
    // a declared buy draws on bought holdings.
    if (self->closableLocked(account, c->commodityID, buy, std::nullopt) < quantity)
      return obRefuse(kName, orderbook_codes::kShortHolding, "可申报数量不足");
    Declaration declaration;
    declaration.orderNO = market.nextNumber++;
    declaration.time = self->stamp();
    declaration.buy = buy;
    declaration.type = type;
    declaration.commodityID = c->commodityID;
    declaration.quantity = quantity;
    // Normalised to two decimals, so "12.5" is stored as "12.50".
    if (self->turnDate()) declaration.price = obMoney(platform::numtext::doubleValue(priceText));
    declaration.updateTime = market.nextUpdate++;
    account.declarations[declaration.orderNO] = declaration;
    // The commodity's delay quote gets an update time of its own, one after the declaration's: 7
    // for the declaration means 8 for the quote. The entry is created if the commodity had none.
    market.delayQuotes[c->commodityID].updateTime = market.nextUpdate++;
    return deliver(Envelope::ok(kName, "申报成功").reply());
  });

  installWithdrawal<Declaration>(servlet, marketID, "delayorder_wd", "O_N", &Account::declarations, 1, 5, "申报",
                                 "撤销申报成功", [](Market& market, Declaration& declaration) {
                                   // A withdrawal changes the delay quote as a new declaration
                                   // does, so its update time must advance here too.
                                   market.delayQuotes[declaration.commodityID].updateTime = market.nextUpdate++;
                                 });
}

// Places one order for order_submit or for a condition that was met. The caller holds mutex_. A
// returned pair is the refusal's code and message, with nothing changed; an empty result means the
// order was recorded, either filled in full or resting.
std::optional<std::pair<std::int64_t, std::string>> OrderBookTradingServers::placeLocked(
    Market& market, Account& account, const OrderBookDemoCommodity& c, bool buy, bool close, double price,
    std::int64_t quantity, std::optional<bool> today, const std::string& closePrice, bool turn) {
  // An opening order needs margin plus fee, a closing one the fee alone, both at the order's own
  // price: a margin of 1000 and a fee of 3 need 1003 to open and 3 to close.
  const double held = close ? feeOf(c, price, quantity) : marginOf(c, buy, price, quantity) + feeOf(c, price, quantity);
  // A closing order consumes holdings of the other side, hence !buy: a closing sell is measured
  // against bought lots.
  if (close && closableLocked(account, c.commodityID, !buy, today) < quantity)
    return std::pair<std::int64_t, std::string>{orderbook_codes::kShortHolding, "可转让数量不足"};
  // Usable funds equal to the need are enough.
  if (moneyLocked(account).usable < held)
    return std::pair<std::int64_t, std::string>{orderbook_codes::kShortFunds, "可用资金不足"};
  Order order;
  order.orderNO = market.nextNumber++;
  order.time = stamp();
  order.buy = buy;
  order.close = close;
  order.turn = turn;
  order.commodityID = c.commodityID;
  order.price = price;
  order.quantity = quantity;
  order.balance = quantity;
  order.closePrice = closePrice;
  order.today = today;
  order.updateTime = market.nextUpdate++;
  const double last = lastOf(c);
  const double bestAsk = last + c.spread;
  const double bestBid = last;
  // With a last price of 100 and a step of 0.5, a buy at 100.5 or 101 fills at 100.5 and a buy at
  // 100 rests; a sell at 100 or 99.5 fills at 100 and one at 100.5 rests. The 1e-9 lets a price
  // equal to the best one count as reaching it.
  if (buy ? price >= bestAsk - 1e-9 : price <= bestBid + 1e-9) {
    const double at = buy ? bestAsk : bestBid;
    world_->trade(c.commodityID, at, quantity);
    // turn must be tested before close, because a turn arrives with close set as well and would
    // otherwise be booked as a plain close.
    if (turn)
      turnLocked(market, account, c, buy, quantity, at, order.orderNO);
    else if (close)
      closeLocked(market, account, c, buy, quantity, at, today, order.orderNO);
    else
      openLocked(market, account, c, buy, quantity, at, order.orderNO);
    order.state = 3;
    order.balance = 0;
  } else {
    // Only a resting order records the amount it needs; its state stays open and its balance stays
    // the full quantity.
    order.held = held;
  }
  // Stored last, so that the copy in the map carries the final state, balance and held amount.
  account.orders[order.orderNO] = order;
  return std::nullopt;
}

// Tests the open conditions on one commodity for the traders of the market; the caller holds
// mutex_. The last price is read once, so all are judged against the same price even if an order
// placed on the way trades, while placeLocked reads the price afresh. It adds to orders, not to
// conditionOrders, so the loop stays valid.
void OrderBookTradingServers::sweepConditionsLocked(Market& market, const OrderBookDemoCommodity& c) {
  const double last = lastOf(c);
  const std::string today = world_->clockText("%Y-%m-%d");
  for (auto& [traderID, account] : market.accounts)
    for (auto& [number, condition] : account.conditionOrders) {
      // Each outcome below leaves state 1, so a condition is acted on at most once.
      if (condition.state != 1 || condition.commodityID != c.commodityID) continue;
      // A text comparison of year, month, day. The condition still counts on its expiry day and
      // lapses to state 3 once the demo day is later.
      if (condition.expire < today) {
        condition.state = 3;
        condition.updateTime = market.nextUpdate++;
        continue;
      }
      // Type "3" watches the best ask, one step above the last price; "1" and "2" both watch the
      // last price.
      const double watched = condition.conditionType == "3" ? last + c.spread : last;
      const double target = platform::numtext::doubleValue(condition.conditionPrice);
      const int comparison = platform::numtext::intValue(condition.conditionOperator);
      // With a target of 100 and a watched price of 100, operators -2, 0 and 2 are met while -1
      // and 1 are not. The final branch stands for 2, as the request handler admits nothing beyond
      // -2 to 2.
      const bool met = comparison == -2   ? watched <= target + 1e-9
                       : comparison == -1 ? watched < target - 1e-9
                       : comparison == 0  ? std::fabs(watched - target) < 1e-9
                       : comparison == 1  ? watched > target + 1e-9
                                          : watched >= target - 1e-9;
      if (!met) continue;
      // The order carries no today flag and no close price. It can still be refused, since funds
      // and holdings may have changed since the condition was stored.
      const auto refused = placeLocked(market, account, c, condition.buy, condition.close,
                                       platform::numtext::doubleValue(condition.price),
                                       platform::numtext::longLongValue(condition.quantity), std::nullopt, "");
      // State 4 marks a refused order and 0 a placed one; a refused condition is not tried again.
      condition.state = refused ? 4 : 0;
      condition.updateTime = market.nextUpdate++;
    }
}

// The shared withdrawal handler for orders, condition orders and declarations. The member pointer
// picks the account's list, open and withdrawn are the states to move between, and the callback
// makes the changes particular to the item, under the lock.
template <class Item>
void OrderBookTradingServers::installWithdrawal(Servlet& servlet, const std::string& marketID, const char* name,
                                                const char* numberTag, std::map<std::int64_t, Item> Account::*list,
                                                int open, int withdrawn, const char* what, const char* done,
                                                std::function<void(Market&, Item&)> withdraw) {
  auto self = shared_from_this();
  const ObCaller caller{sessions_, marketID};
  // The captures are copies, but name, numberTag, what and done are bare pointers, so callers must
  // pass text that outlives the handler, as the string literals above do.
  servlet.on(name, [=](const RecordedRequest& request) {
    const auto who = caller.check(request, name);
    if (!who.traderID) return *who.refusal;
    const std::string number = request.element(numberTag).value_or("");
    if (!obDigits(number)) return obRefuse(name, orderbook_codes::kBadField, std::string(numberTag) + "格式错误");
    std::lock_guard lock(self->mutex_);
    Market& market = self->marketLocked(marketID);
    Account& account = self->accountLocked(market, *who.traderID);
    // The search covers the caller's own account, so another trader's number is answered as not
    // existing.
    const auto found = (account.*list).find(platform::numtext::longLongValue(number));
    if (found == (account.*list).end()) return obRefuse(name, orderbook_codes::kNoSuchOrder, what + number + "不存在");
    Item& item = found->second;
    if (item.state != open) return obRefuse(name, orderbook_codes::kNotCancellable, what + number + "不可撤销");
    item.state = withdrawn;
    // Set before the callback runs, so a declaration's update time comes just before that of its
    // delay quote.
    item.updateTime = market.nextUpdate++;
    withdraw(market, item);
    // The item is already withdrawn here, so a dropped reply loses only the answer; repeating the
    // request gets kNotCancellable.
    if (!self->dropNextChange_) return Envelope::ok(name, done).reply();
    self->dropNextChange_ = false;
    return Reply::dropped();
  });
}

}  // namespace sim
