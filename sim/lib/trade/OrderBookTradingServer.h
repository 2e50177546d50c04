#pragma once

// The order-book trading server of the loopback operator: the time-bargain
// servlet (trade mode "4") or, made with OrderBookDemo::tradeModeID "9",
// the turn-date servlet, on the market's trading servlet
// "/trade/<market>/<mode>" beside the logon requests of TradingServers. It
// keeps state per market (the demo world's six order-book commodities,
// world/DemoWorld.h, with price limits, a price step, a quantity step MQ, a
// trade unit, fees, margins, the trading restriction B_T_M 0 to 4 and a
// breed; broadcasts; the trade day; delivery quotations; a commodity's
// five-level book stands around the world's latest price, bid one at it and
// ask one a price step above, with the world's high and low) and per trader (money, holdings by side
// and day, orders, condition orders, declarations, trades) and answers the
// twenty requests of the module: "sys_time_query", "query_commodity",
// "directfirmbreed_query", "commodity_data_query", "firm_info",
// "holding_query", "holdpositionbyprice", "query_buy_or_sell_quantity",
// "query_trade", "my_order_query", "conditionorder_query", "delay_hq",
// "delayorder_query", "delay_tradestatus_query", and the changes
// (OrderBookTradingOrders.cpp) "order_submit", "order_cancel",
// "conditionorder", "conditionorder_cancle", "delayorder", "delayorder_wd".
//
// Rules:
// - Only sessions the market's trading servers handed out are served; any
//   other gets -103 and a MESSAGE. U empty: -1. A field that is not of its
//   form (a number, a side, a code) is refused with -4 and a MESSAGE naming it.
// - Money: equity (EQT) = money + floating profit at the latest prices;
//   margin per holding by the commodity's algorithm (1: percentage of price x
//   quantity x unit, 2: an amount per unit); usable funds (UF) = equity -
//   margins - the margins and fees held by open orders. The demo account
//   every trader starts with (bought 2 of "0301" at 5900, sold 1 of "0302" at
//   60900, both on an earlier day) gives exactly kDemoTimebargainFunds
//   (TradingFundsDefaults.h) at the previous settlement prices (a world at
//   the open). The
//   seventeen "firm_info" figures agree: EQT = IF + CF + RF + PL - FEE + IOF
//   + OC, UF = EQT - RM - OR_F - OT_F, HPF the floating profit.
// - Time-bargain's demo trader (mode "4") also holds "0301" as two lots
//   bought at 5880 and 5920 (the second without REMAINDAY), has 45 trades of
//   earlier days (numbers 1000001 to 1000045, not counted by
//   "sys_time_query") and three condition orders of earlier days: placed (0),
//   withdrawn (2) and expired (3).
// - "query_trade" answers pages of at most |RECCNT| trades, newest first:
//   without LAST_TRADE_ID the newest; RECCNT above 0 the trades above
//   LAST_TRADE_ID nearest to it, REW "1"; below 0 those under it, REW "-1".
// - "order_submit" is checked before anything changes, in this order: a
//   listed commodity in force (STA 0), B_S and S_B "1" or "2", the trading
//   restriction of B_T_M and the firm's direct breeds (the order form's
//   table), P inside the limits (inclusive) and on the price step, Q a whole
//   multiple of MQ of at least MQ, C_M "1"/"2"/"3" when closing (T_F "1" or
//   "2" with "2", L_P a number with "3"); an open needs the usable funds for
//   its margin and fee, a close the closable holding of the other side not
//   already offered (with T_F: of today's or of earlier holdings). A buy at
//   or above the best ask (a sell at or below the best bid) trades in full
//   at that price (state 3): holdings, money and the trade count move, the
//   next "sys_time_query" reports the fill, and it is a deal of the world. Any other order rests open
//   (state 1) until "order_cancel" withdraws it (state 5). A traded,
//   withdrawn or unknown order cannot be withdrawn.
// - "conditionorder" is checked like an order (no fill) plus CONTYPE 1-3,
//   CONOPERATOR -2..2, CONPRICE a number and CONEXPIRE yyyy-MM-dd; it waits
//   in state 1 until "conditionorder_cancle" (state 2), its expiry passed
//   (state 3), or a quotation of its commodity meets the condition (the
//   last price, the best bid or the best ask against CONPRICE): then it is
//   placed as an order by the rules of "order_submit" (state 0, or 4 when
//   that order is refused).
// - "delayorder": S_B "1" or "2", Q at most the holding of the side declared
//   (a buy declaration needs a buy holding), in turn-date (mode "9") D_P a
//   decimal number (an empty or other text is refused with -4, "申报价格“…”
//   不是有效的数字"; "delayorder_query" lists it as PRI, two decimals); it
//   rests in state 1 and counts in the commodity's delivery quotation until
//   "delayorder_wd" (state 5).
//   "delay_tradestatus_query" answers STA "0" for commodities whose
//   declarations are matched at once, "1" for the others; a declaration's
//   S_B must be the type its commodity's STA gives ("1" for "0", else "2").
// - Lists asked with UT answer the rows changed after UT and the newest UT.
// - Orders, withdrawals, condition orders, declarations and trades are
//   stamped with the demo day's date and clock (DemoWorld::clockText), and
//   "sys_time_query" tells that clock.
// - Turn-date (mode "9") also takes S_B "3", a turn: C_M "2", T_F "2", where
//   the trading restriction allows every type (B_T_M 0, or 1 and 2 for a
//   direct breed); it needs earlier holdings of the other side not already
//   offered, fills like an order and then rolls that quantity of them to the
//   trade day, charging SWAPFEE (the fee of the quantity at the fill price),
//   which "query_trade" and "firm_info" report; its order and trade list with
//   SE_F "3". A close with T_F "1" takes today's holdings.
// - Turn-date (mode "9") answers "holding_query" with a row per commodity and
//   age (H_T "1" today's holdings, "2" earlier ones, each with what of it
//   may be closed), "holdpositionbyprice" with one row per holding number
//   (H_N; T_F "1" today's; H_D its date, D_L the last day it may be held,
//   kTurnDateHoldingDays after H_D, O_D the days from the trade day to D_L),
//   and "firm_info" and "query_trade" with the swap
//   fees (SWAPFEE, none charged yet) and "firm_info" with the turn safety
//   ratio QZS (equity over margins, per cent).
// - Turn-date (mode "9") answers "order_submit_no", an order against one
//   holding number H_N, checked before anything changes in this order: a
//   listed commodity in force, H_N a holding of the trader of that commodity
//   (-31 otherwise), B_S the side opposite to the holding, S_B by the
//   holding's age ("2" with T_F "1" for today's, "3" with T_F "2" for an
//   earlier one), C_M "2", SO "0", P inside the limits and on the price step,
//   Q a whole number from 1 up to the holding's quantity; a refusal carries
//   its code and MESSAGE. It fills at once at the best price of the other
//   side (a buy at the best ask, a sell at the best bid), whatever P: a close
//   takes that quantity off the holding (with its profit and fee), a turn
//   rolls it to the trade day under a new holding number charging SWAPFEE;
//   either way the money moves and a trade is added (state 3 order).
// - dropNextChange(): the next change ("order_submit_no" among them) is
//   applied and its connection closed without a reply.
//
//   auto trading = std::make_shared<sim::TradingServers>();
//   auto orderBook = std::make_shared<sim::OrderBookTradingServers>(trading);
//   orderBook->install(server.servlet("/trade/1001/4"), "1001");
//   orderBook->addTrade("1001", "100100001", "0301", 2, 5800, true);  // the next poll reports it

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

class Servlet;
class TradingServers;
class LoopbackServer;
class DemoWorld;
struct UserMarketDemo;

// Return codes of the order-book server besides those of TradingServers.
namespace orderbook_codes {
inline constexpr std::int64_t kMissingField = -1;      // a required element is empty
inline constexpr std::int64_t kBadField = -4;          // an element is not of its form
inline constexpr std::int64_t kNoSuchCommodity = -20;  // the market lists no such commodity
inline constexpr std::int64_t kOutOfLimits = -21;      // price outside the limits or off the step
inline constexpr std::int64_t kNotTrading = -22;       // the commodity is not in force
inline constexpr std::int64_t kNotAllowed = -23;       // the trading restriction forbids it
inline constexpr std::int64_t kBadQuantity = -24;      // not a whole multiple of MQ
inline constexpr std::int64_t kShortFunds = -30;       // usable funds do not cover it
inline constexpr std::int64_t kShortHolding = -31;     // not enough holding to close or declare
inline constexpr std::int64_t kNoSuchOrder = -40;      // not an order of the trader
inline constexpr std::int64_t kNotCancellable = -41;   // traded or withdrawn already
inline constexpr std::int64_t kLostSession = -103;     // not a session the market handed out
}  // namespace orderbook_codes

// One commodity of the order-book market.
struct OrderBookDemoCommodity {
  std::string commodityID;
  std::string name;
  std::string breedID;
  double prevClear = 0;  // PR_C; the limits are +/-10 % of it
  double spread = 1;     // price step
  std::int64_t spreadQuantity = 1;  // MQ
  double tradeUnit = 1;             // CT_S
  int tradeMode = 0;                // B_T_M
  int status = 0;                   // 0 in force, 1 settled, 2 suspended
  int marginAlgorithm = 1;          // 1 percentage, 2 per unit
  double buyMargin = 0.1;
  double sellMargin = 0.1;
  int feeAlgorithm = 1;  // 1 percentage, 2 per unit
  double fee = 0.0003;
  std::string settleDate;
  bool declaredAtOnce = false;  // "delay_tradestatus_query" STA "0"
};

// The demo world's order-book commodities: "0301" 白银 and "0302" 铜 (both
// standard), "0303" to "0306" with B_T_M 1 to 4, "0306" suspended; name,
// previous settlement price and price step from the world's table, the
// settlement dates six, nine and twelve months ahead.
std::vector<OrderBookDemoCommodity> timebargainDemoCommodities();

// How long a turn-date holding may be held: its last day (D_L) is this many
// days after its date.
inline constexpr int kTurnDateHoldingDays = 30;

struct OrderBookDemo {
  std::string tradeModeID = "4";
  std::vector<OrderBookDemoCommodity> commodities = timebargainDemoCommodities();
  // Whose prices the books show; none: a world of its own at the open
  // (DemoWorld::atTheOpen).
  std::shared_ptr<DemoWorld> world;
  // The breeds the demo firm trades directly.
  std::vector<std::string> directBreeds = {"B01", "B03"};
  // The trade day ("DAY") and the date ("CU_D"); empty: the world's trade date.
  std::string tradeDay;
  std::string currentDate;
  std::vector<std::string> broadcasts = {"欢迎使用模拟订单交易市场，今日正常开市。"};
  // Every trader also starts with a day under way: on "0301" a buy resting
  // five price steps under the bid, a sell resting five above the ask and a
  // withdrawn buy; declarations resting of a buy of "0301" and a sell of
  // "0302" (each of 1, of the type their commodity's trade status asks); a
  // condition order of "0301" waiting for a last price under 1000.
  bool dayUnderWay = false;
};

class OrderBookTradingServers : public std::enable_shared_from_this<OrderBookTradingServers> {
 public:
  // `sessions` decides which sessions are live.
  explicit OrderBookTradingServers(std::shared_ptr<const TradingServers> sessions, OrderBookDemo demo = {});

  void install(Servlet& servlet, const std::string& marketID);
  const std::string& tradeModeID() const { return demo_.tradeModeID; }

  // Test and demo hooks.
  // A trade of the trader (opening a holding); the next poll reports it.
  void addTrade(const std::string& marketID, const std::string& traderID, const std::string& commodityID,
                std::int64_t quantity, double price, bool buy);
  void addBroadcast(const std::string& marketID, const std::string& text);
  // The DAY of every later reply ("" leaves DAY out).
  void setTradeDay(std::string day);
  std::int64_t tradeCount(const std::string& marketID, const std::string& traderID);
  // The next change is applied, then its connection closed without a reply.
  void dropNextChange();

 private:
  struct Lot {  // one holding of one side, opened on one day
    std::string commodityID;
    bool buy = true;
    bool today = false;
    std::int64_t quantity = 0;
    double price = 0;
    std::string date;
    std::int64_t holdingNO = 0;  // H_N of turn-date's single holdings
    std::string remainDay = "--";  // REMAINDAY; empty: left out
  };
  struct Trade {
    std::int64_t tradeNO = 0;
    std::int64_t orderNO = 0;
    std::string time;
    bool buy = true;
    bool close = false;
    std::string commodityID;
    double price = 0;
    std::int64_t quantity = 0;
    double fee = 0;
    double closeProfit = 0;
    double swapFee = 0;  // a turn's
  };
  struct Order {
    std::int64_t orderNO = 0;
    std::string time;
    int state = 1;  // 1 open, 3 traded, 5 withdrawn
    bool buy = true;
    bool close = false;
    bool turn = false;  // turn-date's S_B "3"
    std::string commodityID;
    double price = 0;
    std::int64_t quantity = 0;
    std::int64_t balance = 0;
    std::string closePrice;
    std::optional<bool> today;  // T_F of a close by time
    double held = 0;            // margin and fee held while open
    std::string withdrawTime;
    std::int64_t updateTime = 0;
  };
  struct ConditionOrder {
    std::int64_t orderNO = 0;
    std::string time;
    int state = 1;  // 1 waiting, 0 placed, 2 withdrawn, 3 expired, 4 refused when placed
    bool buy = true;
    bool close = false;
    std::string commodityID;
    std::string price;
    std::string quantity;
    std::string expire;
    std::string conditionType;
    std::string conditionOperator;
    std::string conditionPrice;
    std::int64_t updateTime = 0;
  };
  struct Declaration {
    std::int64_t orderNO = 0;
    std::string time;
    int state = 1;  // 1 open, 5 withdrawn
    bool buy = true;
    std::string type;
    std::string commodityID;
    std::int64_t quantity = 0;
    std::string price;  // D_P as sent (turn-date)
    std::int64_t updateTime = 0;
  };
  struct Account {
    double money = 0;
    double fee = 0;
    double swapFee = 0;
    double closeProfit = 0;
    std::vector<Lot> lots;
    std::vector<Trade> trades;         // today's, counted by "sys_time_query"
    std::vector<Trade> earlierTrades;  // of earlier days, listed by "query_trade" only
    std::map<std::int64_t, Order> orders;
    std::map<std::int64_t, ConditionOrder> conditionOrders;
    std::map<std::int64_t, Declaration> declarations;
  };
  struct DelayQuote {
    std::int64_t updateTime = 0;
  };
  struct Market {
    std::map<std::string, Account> accounts;
    std::map<std::string, DelayQuote> delayQuotes;
    std::vector<std::string> broadcasts;  // broadcast i has ID i + 1
    std::int64_t nextNumber = 2000001;    // trade and order numbers
    std::int64_t nextHolding = 1;         // holding numbers
    std::int64_t nextUpdate = 1;          // update times
  };
  struct Money {
    double floating = 0;
    double margin = 0;
    double held = 0;
    double equity = 0;
    double usable = 0;
  };

  // Mode "9": turn-date's holdings by age, single holdings by number, swap fees.
  bool turnDate() const { return demo_.tradeModeID == "9"; }
  Market& marketLocked(const std::string& marketID);
  Account& accountLocked(Market& market, const std::string& traderID);
  // OrderBookDemo::dayUnderWay's orders and declarations.
  void startDayLocked(Market& market, Account& account);
  const OrderBookDemoCommodity* commodityOf(std::string_view commodityID) const;
  bool isDirect(const OrderBookDemoCommodity& commodity) const;
  std::string tradeDay() const;
  // The trade day as yyyy-MM-dd, the form of holding dates.
  std::string tradeDate() const;
  // The demo day's date and clock, yyyy-MM-dd HH:mm:ss: the time of an
  // order, a trade, a withdrawal or a declaration.
  std::string stamp() const;
  // The world's latest price of a commodity, on its price step.
  double lastOf(const OrderBookDemoCommodity& c) const;
  static double marginOf(const OrderBookDemoCommodity& c, bool buy, double price, std::int64_t quantity);
  static double feeOf(const OrderBookDemoCommodity& c, double price, std::int64_t quantity);
  Money moneyLocked(const Account& account) const;
  // Holding of `commodityID` of one side that a close may take, less open closes.
  std::int64_t closableLocked(const Account& account, const std::string& commodityID, bool heldBuy,
                              std::optional<bool> today) const;
  void openLocked(Market& market, Account& account, const OrderBookDemoCommodity& c, bool buy, std::int64_t quantity,
                  double price, std::int64_t orderNO);
  // `holdingNO` (not 0): only that single holding.
  void closeLocked(Market& market, Account& account, const OrderBookDemoCommodity& c, bool buy,
                   std::int64_t quantity, double price, std::optional<bool> today, std::int64_t orderNO,
                   std::int64_t holdingNO = 0);
  // Turn-date's turn: `quantity` of the earlier holdings of the other side
  // roll to the trade day, charging the swap fee (the fee of the quantity at `price`).
  void turnLocked(Market& market, Account& account, const OrderBookDemoCommodity& c, bool buy, std::int64_t quantity,
                  double price, std::int64_t orderNO, std::int64_t holdingNO = 0);
  // Places an order (the checks of "order_submit" on funds and holdings,
  // the fill at the book); the refusal's code and text, or nothing.
  std::optional<std::pair<std::int64_t, std::string>> placeLocked(Market& market, Account& account,
                                                                  const OrderBookDemoCommodity& c, bool buy,
                                                                  bool close, double price, std::int64_t quantity,
                                                                  std::optional<bool> today,
                                                                  const std::string& closePrice, bool turn = false);
  // The waiting condition orders of `c` after its book moved: expired ones
  // end, met ones are placed.
  void sweepConditionsLocked(Market& market, const OrderBookDemoCommodity& c);
  void installQueries(Servlet& servlet, const std::string& marketID);
  void installChanges(Servlet& servlet, const std::string& marketID);
  using Row = std::vector<std::pair<std::string, std::string>>;
  // Answers `name` with the rows of the caller's `list` changed after UT,
  // newest first (`row` writes one), and the newest UT.
  template <class Item>
  void installChangedList(Servlet& servlet, const std::string& marketID, const char* name,
                          std::map<std::int64_t, Item> Account::*list,
                          std::function<Row(const Item&, const std::string& traderID)> row);
  // Answers `name`, which withdraws the caller's item of `list` numbered by
  // the element `numberTag` while it is in state `open`: state `withdrawn`,
  // a new update time, then `withdraw` for the rest.
  template <class Item>
  void installWithdrawal(Servlet& servlet, const std::string& marketID, const char* name, const char* numberTag,
                         std::map<std::int64_t, Item> Account::*list, int open, int withdrawn, const char* what,
                         const char* done, std::function<void(Market&, Item&)> withdraw);

  const std::shared_ptr<const TradingServers> sessions_;
  const OrderBookDemo demo_;
  const std::shared_ptr<DemoWorld> world_;
  mutable std::mutex mutex_;
  std::optional<std::string> tradeDay_;
  bool dropNextChange_ = false;
  std::map<std::string, Market> markets_;
};

// A server of its own on `servlet` for one trader of `marketID` holding the
// session `sessionID` (tests that ask with a fixed trader record).
std::shared_ptr<OrderBookTradingServers> installOrderBookServerForTrader(Servlet& servlet, const std::string& marketID,
                                                                        const std::string& traderID,
                                                                        std::int64_t sessionID,
                                                                        OrderBookDemo demo = {});

// The server on every market's servlet of the server's trade mode.
void installOrderBookTradingServers(LoopbackServer& server, const UserMarketDemo& demo,
                                    const std::shared_ptr<OrderBookTradingServers>& orderBook);

}  // namespace sim
