#pragma once

// The issue trading server of the loopback operator (trade modes "1" and
// "8"), on the market's trading servlet "/trade/<market>/<mode>" beside the
// logon requests of TradingServers. It keeps state per market (the demo
// world's issue commodities, world/DemoWorld.h, with limits, price steps and
// fees; broadcasts) and per trader (funds, holdings, trades) and answers from
// it; a commodity's five-level book stands around the world's latest price
// (bid one at it, ask one a price step above) and its high and low are the
// world's: "sys_time_query",
// "query_commodity", "commodity_data_query", "holding_query",
// "holding_details_query", "firm_info", "get_delivery_type" (the market's
// delivery page when IssueDeliveries names one),
// "query_trade", and the orders (IssueTradingOrders.cpp): "order_submit",
// "order_cancel", "my_order_query" and "query_buy_or_sell_quantity".
//
// Orders are checked before anything changes, in this order, and refused with
// a code and a MESSAGE: the session, a listed commodity in force, BUY_SELL "1"
// or "2", a PRICE inside the limits (inclusive) and on the price step, a QTY
// of 1 or more; a buy needs the free funds for price x quantity plus the fee,
// a sell the sellable holding not already offered. A buy at or above the best
// ask (a sell at or below the best bid) fills in full at that price: the
// trade moves funds and holdings, becomes a fill of the next
// "sys_time_query", raises TD_TTL and is a deal of the world at that price;
// the order is state 3. Any other order
// rests open (state 1), its funds (buy) or holding (sell) frozen, until
// "order_cancel" withdraws it (state 5, frozen amount released). A filled,
// withdrawn or unknown order cannot be cancelled. "my_order_query" answers
// the orders changed after UT and the newest UT. "query_buy_or_sell_quantity"
// gives free funds / price (whole) to buy, the sellable holding to sell.
// dropNextOrderReply() makes the next order or cancel apply and then close
// the connection without a reply. "holding_query" gives as sellable (S_V_H)
// the holding that may be sold less what open sells already offer, the
// quantity a sell order may have. Orders, withdrawals, trades and the time
// of "sys_time_query" read the demo day's clock (DemoWorld::clockText), as
// do the subscription orders.
//
// Only sessions that the market's trading servers handed out are served;
// any other gets -103 and a message. A field that is missing or not of its
// form is refused with a code and a MESSAGE.
//
//   auto trading = std::make_shared<sim::TradingServers>();
//   auto issue = std::make_shared<sim::IssueTradingServers>(trading);
//   issue->install(server.servlet("/trade/1001/1"), "1001");
//   issue->addTrade("1001", "100100001", "0101", 5, 5801, true);  // the next poll reports it

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trade/IssueBillServer.h"
#include "trade/IssueDeliveryServer.h"

namespace sim {

class Servlet;
class TradingServers;
class LoopbackServer;
class IssueSubscriptions;
class DemoWorld;
struct UserMarketDemo;

// Return codes of the issue server besides those of TradingServers.
namespace issue_codes {
inline constexpr std::int64_t kMissingField = -1;      // a required element is empty
inline constexpr std::int64_t kBadField = -4;          // an element is not of its form
inline constexpr std::int64_t kNoSuchCommodity = -20;  // the market lists no such commodity
inline constexpr std::int64_t kLostSession = -103;     // not a session the market handed out
inline constexpr std::int64_t kOutOfLimits = -21;      // price outside the limits or off the step
inline constexpr std::int64_t kNotTrading = -22;       // the commodity is not in force
inline constexpr std::int64_t kShortFunds = -30;       // not enough free funds for a buy
inline constexpr std::int64_t kShortHolding = -31;     // not enough sellable holding for a sell
inline constexpr std::int64_t kNoSuchOrder = -40;      // not an order of the trader
inline constexpr std::int64_t kNotCancellable = -41;   // filled or withdrawn already
}  // namespace issue_codes

// One commodity of the issue market.
struct IssueDemoCommodity {
  std::string commodityID;
  std::string name;
  double prevClear = 0;  // previous settlement price; the limits are +/-10 % of it
  double spread = 0.01;  // price step
  int commType = 1;      // fees: 1 percent, 2 per unit
  double buyFee = 0;
  double sellFee = 0;
  int deliveryCommType = 1;
  double billRegisterFees = 0;
  double billUnRegisterFees = 0;
  std::int64_t quantity = 0;
  std::int64_t oQuantity = 0;
  double issueServiceFees = 0;
  std::string deliveryDate;
  int status = 0;  // 0 in force, 1 historic, 2 suspended
};

// The demo world's issue commodities ("0101" to "0148", the index left
// out): name, previous settlement price, price step and status from the
// world's table, the trading terms here.
std::vector<IssueDemoCommodity> issueDemoCommodities();

struct IssueTradingDemo {
  std::vector<IssueDemoCommodity> commodities = issueDemoCommodities();
  // Whose prices the books show; none: a world of its own at the open
  // (DemoWorld::atTheOpen).
  std::shared_ptr<DemoWorld> world;
  // The trade day ("DAY") and the date ("CU_D"); empty: the world's trade date.
  std::string tradeDay;
  std::string currentDate;
  // The market's broadcasts at start.
  std::vector<std::string> broadcasts = {"欢迎使用模拟投资品交易市场，今日正常开市。"};
};

class IssueTradingServers : public std::enable_shared_from_this<IssueTradingServers> {
 public:
  // `sessions` decides which sessions are live.
  explicit IssueTradingServers(std::shared_ptr<const TradingServers> sessions, IssueTradingDemo demo = {});

  // Installs the issue requests on the servlet of `marketID`.
  void install(Servlet& servlet, const std::string& marketID);

  // Test and demo hooks.
  // A new trade of the trader (the next "sys_time_query" reports it as a fill).
  void addTrade(const std::string& marketID, const std::string& traderID, const std::string& commodityID,
                std::int64_t quantity, double price, bool buy);
  void addBroadcast(const std::string& marketID, const std::string& text);
  // The DAY every later reply gives ("" leaves DAY out).
  void setTradeDay(std::string day);
  // Number of trades of the trader so far.
  std::int64_t tradeCount(const std::string& marketID, const std::string& traderID);
  // The next "order_submit" or "order_cancel" is applied, then its connection
  // closed without a reply.
  void dropNextOrderReply();
  // The bills of lading of every market it is installed on (IssueBillServer.h).
  IssueBillServers& bills() { return *bills_; }
  // Subscriptions and placements (IssueSubscriptionServer.h), on the same servlets.
  IssueSubscriptions& subscriptions() { return *subscriptions_; }
  // Online deliveries and the delivery web page (IssueDeliveryServer.h), on the same servlets.
  IssueDeliveries& deliveries() { return *deliveries_; }

 private:
  struct Holding {
    std::string commodityID;
    std::int64_t sellHolding = 0;
    std::int64_t sellVHolding = 0;
    double buyAverage = 0;
  };
  struct Trade {
    std::int64_t tradeNO = 0;
    std::int64_t orderNO = 0;
    std::string time;
    bool buy = true;
    std::string commodityID;
    double price = 0;
    std::int64_t quantity = 0;
    double comm = 0;
  };
  struct Order {
    std::int64_t orderNO = 0;
    std::string time;
    int state = 1;  // 1 open, 3 filled, 5 withdrawn
    bool buy = true;
    std::string commodityID;
    double price = 0;
    std::int64_t quantity = 0;
    std::int64_t balance = 0;
    double frozen = 0;  // funds held by an open buy
    std::string withdrawTime;
    std::int64_t updateTime = 0;
  };
  struct Account {
    std::map<std::int64_t, Order> orders;
    double frozen = 0;  // funds of open buys
    double initFund = 0;
    double inFund = 0;
    double outFund = 0;
    double fee = 0;
    std::vector<Holding> holdings;
    std::vector<Trade> trades;
  };
  struct Market {
    std::map<std::string, Account> accounts;
    std::vector<std::string> broadcasts;  // broadcast i has ID i + 1
    std::int64_t nextNumber = 1000001;    // trade and order numbers
    std::int64_t nextUpdate = 1;          // update times of orders
  };

  Market& marketLocked(const std::string& marketID);
  Account& accountLocked(Market& market, const std::string& traderID);
  void addTradeLocked(Market& market, Account& account, const std::string& commodityID, std::int64_t quantity,
                      double price, bool buy, std::int64_t orderNO = 0);
  void installOrders(Servlet& servlet, const std::string& marketID);
  static double freeFundsLocked(Market& market, const Account& account);
  // The world's latest price of a commodity, on its price step.
  double lastOf(const std::string& commodityID) const;
  static std::int64_t offeredLocked(const Account& account, const std::string& commodityID);
  const IssueDemoCommodity* commodityOf(std::string_view commodityID) const;
  std::string tradeDay() const;

  const std::shared_ptr<const TradingServers> sessions_;
  const IssueTradingDemo demo_;
  const std::shared_ptr<DemoWorld> world_;
  mutable std::mutex mutex_;
  std::optional<std::string> tradeDay_;
  bool dropNextOrder_ = false;
  std::map<std::string, Market> markets_;
  std::shared_ptr<IssueBillServers> bills_;
  std::shared_ptr<IssueSubscriptions> subscriptions_;
  std::shared_ptr<IssueDeliveries> deliveries_;
};

// The issue server on every market's servlets of trade modes "1" and "8".
void installIssueTradingServers(LoopbackServer& server, const UserMarketDemo& demo,
                                const std::shared_ptr<IssueTradingServers>& issue);

}  // namespace sim
