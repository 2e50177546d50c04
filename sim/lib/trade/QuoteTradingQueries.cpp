// The quote trading server's XML queries (QuoteTradingServer.h).
#include <algorithm>
#include <map>
#include <utility>

#include "trade/QuoteTradingServer.h"
#include "trade/QuoteTradingSupport.h"

namespace sim {

// Each handler starts by settling who is asking, then builds one reply from the market's state.
// The first two check the session themselves, and the rest are wrapped by accountHandler, which
// hands them the market and the account. The wrapped handlers take no lock although they call
// Locked helpers, so they count on running with mutex_ held.
void QuoteTradingServers::installQueries(Servlet& servlet, const std::string& marketID) {
  // The handlers keep this shared pointer, so the server object lives as long as they do. The call
  // needs an object already owned by a shared_ptr, so it can't be made from the constructor.
  auto self = shared_from_this();

  servlet.on("commodity_query", [self, marketID](const RecordedRequest& request) {
    constexpr const char* kName = "commodity_query";
    // The session is checked before the lock is taken, so a refused request never touches the
    // market.
    if (auto refused = quoteSimSessionRefusal(*self->sessions_, marketID, request, kName)) return *refused;
    // A missing COMMODITY_ID is treated like an empty one, and both ask for the whole list.
    const std::string wanted = request.element("COMMODITY_ID").value_or("");
    std::lock_guard lock(self->mutex_);
    const Market& market = self->marketLocked(marketID);
    // An ID the market doesn't list is refused here, so the loop below writes at least one row
    // whenever an ID was given.
    if (!wanted.empty() && !market.find(wanted))
      return quoteSimRefuse(kName, quote_codes::kNoSuchCommodity, "商品" + wanted + "不存在");
    Envelope reply = Envelope::ok(kName);
    for (const Commodity& c : market.commodities) {
      if (!wanted.empty() && c.demo.commodityID != wanted) continue;
      // The listed price, not the moving quote, is the base, so SP_U and SP_D stay put as the
      // quote moves. A base of 500 gives limits of 550 and 450.
      const double base = c.demo.price;
      // Only the ID, name, contract size, spread and the prices taken from base differ between
      // commodities here. The margin rate, the fee rate, the order limits and the two YAS steps
      // are the same for all of them.
      std::vector<Node> row = {Node::leaf("CO_I", c.demo.commodityID), Node::leaf("CO_N", c.demo.name),
                               Node::leaf("STA", "1"), Node::leaf("CT_S", quoteSimMoney(c.demo.contractSize)),
                               Node::leaf("SPREAD", platform::numtext::shortestText(c.demo.spread)),
                               Node::leaf("SP_U", quoteSimMoney(base * 1.1)), Node::leaf("SP_D", quoteSimMoney(base * 0.9)),
                               Node::leaf("MA_A", "1"), Node::leaf("MA_V", quoteSimMoney(kQuoteSimMarginRate)),
                               Node::leaf("YA_A", "1"),
                               Node::of("YARS", {Node::of("YAS", {Node::leaf("STEP_L", "1"), Node::leaf("STEP_V", "5"),
                                                                  Node::leaf("YA_V", "0.0002")}),
                                                 Node::of("YAS", {Node::leaf("STEP_L", "6"), Node::leaf("STEP_V", "30"),
                                                                  Node::leaf("YA_V", "0.0004")})}),
                               Node::leaf("PR_C", quoteSimMoney(base)), Node::leaf("FE_A", "1"),
                               Node::leaf("FEE_V", platform::numtext::shortestText(kQuoteSimFeeRate)),
                               Node::leaf("FEE_T", "3"), Node::leaf("P_MIN_H", quoteSimInteger(kQuoteSimMinOrder)),
                               Node::leaf("P_M_H", quoteSimInteger(kQuoteSimMaxOrder)),
                               Node::leaf("M_H", quoteSimInteger(kQuoteSimMaxHolding))};
      for (const char* flag : {"W_D_T_P", "W_D_S_L_P", "W_D_S_P_P", "B_O_P", "B_L_P", "B_X_O_P", "B_S_L", "B_S_P",
                               "S_O_P", "S_L_P", "S_X_O_P", "S_S_L", "S_S_P"})
        row.push_back(Node::leaf(flag, "1"));
      // The list type is spelled out because nested braces alone give the loop no type to deduce.
      // The values are ready-made text and go out unchanged.
      for (const auto& [tag, points] : std::initializer_list<std::pair<const char*, const char*>>{
               {"B_P_D_D", "2"}, {"S_P_D_D", "2"}, {"STOP_L_P", "10"}, {"STOP_P_P", "10"}, {"X_O_B_D_D", "5"},
               {"X_O_S_D_D", "5"}, {"U_O_D_D_MIN", "0"}, {"U_O_D_D_MAX", "10"}, {"U_O_D_D_DF", "3"}})
        row.push_back(Node::leaf(tag, points));
      // The elements of an initializer list are const, so the loop copies each leaf and then moves
      // the copy into the row. BRDID is the first two characters of the commodity ID, so "0201"
      // gives "02".
      for (Node leaf : {Node::leaf("ORDER_NUM", "0"), Node::leaf("B_J_H", "1"), Node::leaf("CON_U", c.demo.unit),
                        Node::leaf("SFE_A", "1"), Node::leaf("TM_SET", "0"), Node::leaf("STM_SET", "0"),
                        Node::leaf("BRDID", c.demo.commodityID.substr(0, 2)), Node::leaf("B_T_M", "3")})
        row.push_back(std::move(leaf));
      reply.row(Node::of("REC", std::move(row)));
    }
    return reply.reply();
  });

  // The reply has one row, with the member ID and name from demo_. It takes no lock because it
  // touches no market or account.
  servlet.on("other_firm_query", [self, marketID](const RecordedRequest& request) {
    constexpr const char* kName = "other_firm_query";
    if (auto refused = quoteSimSessionRefusal(*self->sessions_, marketID, request, kName)) return *refused;
    return Envelope::ok(kName)
        .row(Fields{{"E_M_ID", self->demo_.memberID}, {"E_M_N", self->demo_.memberName}})
        .reply();
  });

  servlet.on("firm_info", accountHandler(marketID, "firm_info", Kind::Query, [self](const RecordedRequest& request,
                                                                                   Market& market, Account& account) -> Reply {
    constexpr const char* kName = "firm_info";
    const std::string trader = request.element("USER_ID").value_or("");
    // The funds are worked out afresh from the positions and orders on each request, so they
    // follow the current quotes with no stored total to keep in step.
    const Funds funds = self->fundsLocked(market, account);
    // Equity as a percentage of margin, so equity of 10000 over margin of 2000 gives 500, and the
    // figure falls as losses grow. Without open positions the margin is 0, and the test avoids
    // dividing by it.
    const double risk = funds.margin > 0 ? funds.equity / funds.margin * 100 : 0;
    // OR_F is the sum of the two frozen parts that follow it, and RF and HPF carry the same
    // floating figure. FEE and PL are running totals of the account, which nextTradeDay doesn't
    // reset.
    return Envelope::ok(kName)
        .row(Fields{{"FI", "Q" + trader}, {"FN", "演示交易商"}, {"IF", quoteSimMoney(account.initFund)},
                    {"CM", "0.00"}, {"CF", "0.00"}, {"CD", "0.00"}, {"RM", quoteSimMoney(funds.margin)},
                    {"RF", quoteSimMoney(funds.floating)},
                    {"OR_F", quoteSimMoney(funds.frozenMargin + funds.frozenFee)},
                    {"OR_F_M", quoteSimMoney(funds.frozenMargin)}, {"OR_F_F", quoteSimMoney(funds.frozenFee)},
                    {"OT_F", "0.00"}, {"UF", quoteSimMoney(funds.realFund)}, {"FEE", quoteSimMoney(account.fee)},
                    {"PL", quoteSimMoney(account.closedPL)}, {"EQT", quoteSimMoney(funds.equity)},
                    {"IOF", quoteSimMoney(account.inOutFund)}, {"HPF", quoteSimMoney(funds.floating)},
                    {"C_S_M", "0.00"}, {"S_M", "0.00"}, {"S_F", "0.00"}, {"ZT_IOF", "0.00"},
                    {"FUNDS_RISK", quoteSimMoney(risk)}, {"OC", "0.00"}, {"STA", "0"}, {"C_STA", "N"}})
        .reply();
  }));

  servlet.on("firm_holdsum", accountHandler(marketID, "firm_holdsum", Kind::Query, [self](const RecordedRequest& request,
                                                                                   Market& market, Account& account) -> Reply {
    constexpr const char* kName = "firm_holdsum";
    const std::string trader = request.element("USER_ID").value_or("");
    Envelope reply = Envelope::ok(kName);
    // The loop runs over the market's commodities, not the positions, so a commodity the trader
    // doesn't hold still gets a row, with zeros.
    for (const Commodity& c : market.commodities) {
      // Buys count up and sells count down. Holding 5 bought and 3 sold gives a net of 2, so C_H
      // is 2 and F_H, the opposite side, is -2.
      std::int64_t net = 0;
      for (const Position& p : account.positions)
        if (p.commodityID == c.demo.commodityID) net += p.buy ? p.quantity : -p.quantity;
      reply.row(Fields{{"CO_I", c.demo.commodityID}, {"M_H", quoteSimInteger(kQuoteSimMaxHolding)},
                       {"F_H", quoteSimInteger(-net)}, {"C_H", quoteSimInteger(net)}, {"H_F_H", quoteSimInteger(net)},
                       {"F_F", "0"}, {"C_F", "0"}, {"H_F", "0"}});
    }
    return reply.reply();
  }));

  // Holdings summed per commodity and side.
  servlet.on("holding_query", accountHandler(marketID, "holding_query", Kind::Query, [self](const RecordedRequest& request,
                                                                                   Market& market, Account& account) -> Reply {
    constexpr const char* kName = "holding_query";
    const std::string wanted = request.element("COMMODITY_ID").value_or("");
    // The fields must start at zero, because the map creates a Sum the first time a key is used
    // and the loop then adds to it.
    struct Sum {
      std::int64_t quantity = 0;
      double cost = 0;
      double margin = 0;
      double floating = 0;
    };
    // The key is the commodity and the side, so buys and sells of one commodity are not netted.
    // Rows come out by commodity ID, with the sell side first because false sorts before true.
    std::map<std::pair<std::string, bool>, Sum> sums;
    for (const Position& p : account.positions) {
      const Commodity* c = market.find(p.commodityID);
      // Skipping positions with nothing left also keeps each sum's quantity above zero, which the
      // average below divides by.
      if (!c || p.quantity <= 0 || (!wanted.empty() && p.commodityID != wanted)) continue;
      Sum& sum = sums[{p.commodityID, p.buy}];
      sum.quantity += p.quantity;
      sum.cost += p.price * static_cast<double>(p.quantity);
      sum.margin += quoteSimMargin(c->demo, p.price, p.quantity);
      sum.floating += floatingOf(*c, p);
    }
    // An unknown COMMODITY_ID matches no position, so it ends here with the same answer as an
    // account that holds nothing.
    if (sums.empty()) return quoteSimRefuse(kName, quote_codes::kNothingToList, "没有持仓");
    Envelope reply = Envelope::ok(kName);
    // This counts the summed rows, not the positions behind them.
    reply.field("TTLREC", quoteSimInteger(static_cast<std::int64_t>(sums.size())));
    for (const auto& [key, sum] : sums) {
      // The average is weighted by quantity: 2 at 100 and 1 at 130 cost 330, and over 3 that is
      // 110.
      const std::string average = quoteSimMoney(sum.cost / static_cast<double>(sum.quantity));
      reply.row(Fields{{"CO_I", key.first}, {"FL_P", quoteSimMoney(sum.floating)}, {"MAR", quoteSimMoney(sum.margin)},
                       {"TY", key.second ? "1" : "2"}, {"QTY", quoteSimInteger(sum.quantity)}, {"O_A", average},
                       {"A_H", average}, {"F_QTY", "0"}, {"COMM", "0.00"}});
    }
    return reply.reply();
  }));

  servlet.on("holding_detail_query", accountHandler(marketID, "holding_detail_query", Kind::Query, [self](const RecordedRequest& request,
                                                                                   Market& market, Account& account) -> Reply {
    constexpr const char* kName = "holding_detail_query";
    const std::string wanted = request.element("COMMODITY_ID").value_or("");
    Envelope reply = Envelope::ok(kName);
    // Rows are counted as they pass the filter, since the size of account.positions would include
    // those skipped.
    std::int64_t rows = 0;
    for (const Position& p : account.positions) {
      const Commodity* c = market.find(p.commodityID);
      if (!c || p.quantity <= 0 || (!wanted.empty() && p.commodityID != wanted)) continue;
      ++rows;
      // O_QTY stays at what was opened while C_QTY is what is left, so a position of 3 with 1
      // closed shows 3 and 2. OR_T puts the market's current trade day before the stored time,
      // because the position itself keeps only the time.
      reply.row(Fields{{"H_ID", quoteSimInteger(p.holdingID)}, {"T_N", quoteSimInteger(p.tradeNO)},
                       {"CO_I", p.commodityID}, {"TY", p.buy ? "1" : "2"}, {"O_QTY", quoteSimInteger(p.openQuantity)},
                       {"C_QTY", quoteSimInteger(p.quantity)}, {"PR", quoteSimMoney(p.price)},
                       {"H_P", quoteSimMoney(p.price)}, {"OR_T", self->tradeDayLocked(market) + " " + p.orderTime},
                       {"FL_P", quoteSimMoney(floatingOf(*c, p))}, {"MAR", quoteSimMoney(quoteSimMargin(c->demo, p.price, p.quantity))},
                       {"COMM", "0.00"}, {"STOP_LOSS", quoteSimMoney(p.stopLoss)},
                       {"STOP_PROFIT", quoteSimMoney(p.stopProfit)}, {"OTHER_ID", self->demo_.memberID}, {"CO_ID", ""}});
    }
    // The reply built so far is dropped when no position matched, and the client gets a refusal
    // instead of an empty list.
    if (rows == 0) return quoteSimRefuse(kName, quote_codes::kNothingToList, "没有持仓明细");
    reply.field("TTLREC", quoteSimInteger(rows));
    return reply.reply();
  }));

  servlet.on("my_order_query", accountHandler(marketID, "my_order_query", Kind::Query, [self](const RecordedRequest& request,
                                                                                   Market&, Account& account) -> Reply {
    constexpr const char* kName = "my_order_query";
    const std::string trader = request.element("USER_ID").value_or("");
    const std::string since = request.element("UT").value_or("");
    // UT is checked before it is converted, so the conversion sees only digits or nothing.
    if (!since.empty() && !quoteSimIsDigits(since)) return quoteSimRefuse(kName, quote_codes::kBadField, "UT格式错误");
    const std::int64_t after = platform::numtext::longLongValue(since);
    // Starting from the client's own number means that a reply with no changes hands the same UT
    // back, and it never goes backwards.
    std::int64_t newest = after;
    Envelope reply = Envelope::ok(kName);
    std::int64_t rows = 0;
    for (const auto& [number, o] : account.orders) {
      newest = std::max(newest, o.updateTime);
      // The test is on the update number, not the order number, so an old order that has just been
      // filled is sent again. With UT 7 and orders updated at 5, 9 and 12, two rows go out and the
      // new UT is 12.
      if (o.updateTime <= after) continue;
      ++rows;
      reply.row(Fields{{"OR_N", quoteSimInteger(o.orderNO)}, {"TIME", o.time}, {"STA", quoteSimInteger(o.state)},
                       {"TYPE", o.buy ? "1" : "2"}, {"SE_F", quoteSimInteger(o.settleBasis)},
                       {"O_T", quoteSimInteger(o.orderType)}, {"TR_I", trader}, {"FI_I", "Q" + trader},
                       {"CO_I", o.commodityID}, {"PRI", quoteSimMoney(o.price)},
                       {"F_MAR", quoteSimMoney(o.frozenMargin)}, {"F_FEE", quoteSimMoney(o.frozenFee)},
                       {"QTY", quoteSimInteger(o.quantity)}, {"WD_T", o.withdrawTime},
                       {"STOP_LOSS", quoteSimMoney(o.stopLoss)}, {"STOP_PROFIT", quoteSimMoney(o.stopProfit)},
                       {"O_F", self->demo_.memberID}, {"CO_ID", ""}, {"H_NO", quoteSimInteger(o.holdingNO)}});
    }
    reply.field("TTLREC", quoteSimInteger(rows)).field("UT", quoteSimInteger(newest));
    // Having no changed orders is a normal answer for a client that polls with UT, so the reply
    // stays ok here, where the holding queries refuse.
    if (rows == 0) reply.list();
    return reply.reply();
  }));

  servlet.on("tradequery", accountHandler(marketID, "tradequery", Kind::Query, [self](const RecordedRequest& request,
                                                                                   Market&, Account& account) -> Reply {
    constexpr const char* kName = "tradequery";
    const std::string trader = request.element("USER_ID").value_or("");
    const std::string from = request.element("LAST_TRADE_ID").value_or("");
    const std::string count = request.element("RECCNT").value_or("");
    if (!from.empty() && !quoteSimIsDigits(from))
      return quoteSimRefuse(kName, quote_codes::kBadField, "LAST_TRADE_ID格式错误");
    // Only these two exact texts are accepted. The sign gives the direction: "20" asks for trades
    // after LAST_TRADE_ID and "-20" for those before it.
    if (count != "20" && count != "-20") return quoteSimRefuse(kName, quote_codes::kBadField, "RECCNT格式错误");
    const bool newer = count == "20";
    const std::int64_t last = platform::numtext::longLongValue(from);
    // The page, oldest first: after LAST_TRADE_ID the oldest 20 (without it
    // the newest 20); before it the newest 20.
    std::vector<const Trade*> page;
    // Trades are appended with rising numbers, so a scan from the front meets the oldest first.
    // With trades numbered 1 to 50 and LAST_TRADE_ID 10, the page is 11 to 30.
    if (newer && !from.empty()) {
      for (const Trade& t : account.trades)
        if (t.tradeNO > last && page.size() < static_cast<std::size_t>(kTradePage)) page.push_back(&t);
    } else {
      // Scanning from the back picks the trades nearest to LAST_TRADE_ID. With trades 1 to 50 and
      // LAST_TRADE_ID 40, it takes 39 down to 20.
      for (auto t = account.trades.rbegin(); t != account.trades.rend(); ++t)
        if ((from.empty() || t->tradeNO < last) && page.size() < static_cast<std::size_t>(kTradePage))
          page.push_back(&*t);
      // The scan collected the newest first, so the page is turned round to give both directions
      // the same row order.
      std::reverse(page.begin(), page.end());
    }
    if (page.empty()) return quoteSimRefuse(kName, quote_codes::kNothingToList, "没有成交记录");
    Envelope reply = Envelope::ok(kName);
    // TTLREC counts all the account's trades, not just this page, and REW tells the client which
    // direction was served.
    reply.field("TTLREC", quoteSimInteger(static_cast<std::int64_t>(account.trades.size())))
        .field("REW", newer ? "1" : "0");
    // The page holds pointers into account.trades, so nothing may add or clear trades until the
    // rows are written. For a closing trade TY is the side of the trade itself, opposite to the
    // position it closed.
    for (const Trade* t : page)
      reply.row(Fields{{"TR_N", quoteSimInteger(t->tradeNO)}, {"OR_N", quoteSimInteger(t->orderNO)},
                       {"TI", t->time}, {"TY", t->buy ? "1" : "2"}, {"SE_F", quoteSimInteger(t->settleBasis)},
                       {"TR_I", trader}, {"FI_I", "Q" + trader}, {"CO_I", t->commodityID},
                       {"PR", quoteSimMoney(t->price)}, {"O_PR", quoteSimMoney(t->openPrice)},
                       {"QTY", quoteSimInteger(t->quantity)}, {"LIQPL", quoteSimMoney(t->transferPL)},
                       {"COMM", quoteSimMoney(t->comm)}, {"H_P", quoteSimMoney(t->openPrice)}, {"OR_T", t->time},
                       {"HL_N", quoteSimInteger(t->holdingNO)}, {"TR_T", quoteSimInteger(t->tradeType)},
                       {"OTHER_ID", self->demo_.memberID}});
    return reply.reply();
  }));
}

}  // namespace sim
