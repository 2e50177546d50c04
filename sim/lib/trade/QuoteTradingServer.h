#pragma once

// The quote trading server of the loopback operator (trade mode "3"), on the
// market's trading servlet "/trade/<market>/3" beside the logon requests of
// TradingServers. The trader deals with one counterparty member at the
// quotes it makes: he buys at the buy price (the current price plus one
// step) and sells at the sell price (the current price less one step).
//
// State per market: the commodities (the demo world's quote commodities of
// the quotation markets the market quotes, world/DemoWorld.h, each with its
// trading parameters), their quotes (the world's latest price, high and
// low, taken at every type 16 request), the trade day, the system status and
// the broadcast count; per trader: funds, open positions, orders and the
// day's trades (dealt with the counterparty member, not on the market).
//
// Requests: binary type 16 (the quotes changed since `updateTime`; all, or
// the one commodity asked for) and type 17 (time, date, trade day, status,
// the trader's trade count and the trades after the count he knows; the
// time, like every order's, withdrawal's and trade's, is the demo day's
// clock, DemoWorld::clockText); XML
// "commodity_query", "other_firm_query", "firm_info", "firm_holdsum",
// "holding_query", "holding_detail_query", "my_order_query", "tradequery",
// and the changes "order_s", "order_x", "order_wd", "set_loss_profit" and
// "withdraw_loss_profit".
//
// Only sessions that the market's trading servers handed out are served;
// any other gets -2001 (binary requests too). Changes are checked before
// anything moves, in this order, and refused with a code and a MESSAGE: the
// session; a listed commodity; the side "1" or "2"; a whole quantity within
// the commodity's order limits; prices on the commodity's step; free funds
// for the margin and fee of an opening.
//
// - "order_s" opening fills at once at the current buy (sell) price when
//   PRICE is within DOT_DIFF points of it, else it is refused (-50); the fill
//   opens a position. A closing ("SETTLE_BASIS" 2) closes the position
//   HOLDING_ID (CLOSEMODE 2) or the positions of the other side, oldest
//   first (CLOSEMODE 1), up to the quantity held (else -31).
// - "order_x" rests (state 1) with its margin and fee frozen until the quote
//   crosses its price (buy price at or below a buy limit, sell price at or
//   above a sell limit), then fills at its price, its stops set on the new
//   position.
// - "order_wd" withdraws a resting order (state 3), releasing what it froze;
//   a filled, withdrawn or unknown order is refused (-40, -41).
// - "set_loss_profit" sets the stops of a position ("0": none);
//   "withdraw_loss_profit" clears one (TYPE 1 stop loss, 2 take profit). A
//   quote that crosses a stop closes the whole position at the quote.
// - Every fill moves funds and positions, adds a trade (raising type 17's
//   count) and gives its order state 2.
// - "my_order_query" answers the orders in states 1 to 3 changed since UT
//   (all of them for UT 0) and the newest UT;
//   "tradequery" pages of 20, oldest first: an empty LAST_TRADE_ID the
//   newest 20; "20" the trades after LAST_TRADE_ID with REW 1 (in front of
//   the client's trades); "-20" those before it with REW 0 (behind); none
//   -202.
//   "holding_query", "holding_detail_query" and "tradequery" answer -202 when
//   there is nothing to list.
// - "firm_info" answers the trader's funds as they stand: every fill moves
//   the fees (FEE), the margin (RM), the closed profit (PL), the floating
//   profit (RF, at the current quotes), the equity (EQT) and the usable
//   funds (UF); resting orders their frozen margin and fee (OR_F_M, OR_F_F).
//
// Switches for tests and the demo: the next trade day, the system status, a
// broadcast, dropNextChangeReply() (the next change of any of the five,
// "withdraw_loss_profit" among them, is applied, then its connection closed
// without a reply) and holdQuotes()
// (quotes held still). The demo trader "100100001" of market
// "1001" starts with funds, two positions, two trades and a resting order.
//
//   auto trading = std::make_shared<sim::TradingServers>();
//   auto quote = std::make_shared<sim::QuoteTradingServers>(trading);
//   quote->install(server.servlet("/trade/1001/3"), "1001");

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class Servlet;
class TradingServers;
class DemoWorld;
struct Reply;
struct RecordedRequest;
class LoopbackServer;
struct UserMarketDemo;

// Return codes of the quote server besides those of TradingServers.
namespace quote_codes {
inline constexpr std::int64_t kLostSession = -2001;    // not a session the market handed out
inline constexpr std::int64_t kMissingField = -1;      // a required element is empty
inline constexpr std::int64_t kBadField = -4;          // an element is not of its form
inline constexpr std::int64_t kNothingToList = -202;   // no rows to list
inline constexpr std::int64_t kNoSuchCommodity = -20;  // the market lists no such commodity
inline constexpr std::int64_t kBadQuantity = -23;      // outside the commodity's order limits
inline constexpr std::int64_t kOffStep = -21;          // a price off the commodity's step
inline constexpr std::int64_t kShortFunds = -30;       // not enough free funds for an opening
inline constexpr std::int64_t kShortHolding = -31;     // more than is held to close
inline constexpr std::int64_t kNoSuchOrder = -40;      // not an order of the trader
inline constexpr std::int64_t kNotWithdrawable = -41;  // filled or withdrawn already
inline constexpr std::int64_t kNoSuchPosition = -42;   // not a position of the trader
inline constexpr std::int64_t kPriceMoved = -50;       // the quote left the accepted deviation
inline constexpr std::int64_t kClosed = -60;           // the system status is 3: no changes
}  // namespace quote_codes

// One quote commodity.
struct QuoteDemoCommodity {
  std::string commodityID;
  std::string name;
  double price = 0;      // the current price at start
  double spread = 0.01;  // price step
  double contractSize = 1;
  std::string unit = "吨";
};

// The demo world's quote commodities that `marketID` quotes ("1001":
// "0201" 原油 and "0202" 大豆; "1002": "0501" 绿豆 and "0502" 红小豆); those
// of market 1001 for a market that quotes none. The contract size is the
// world's unit.
std::vector<QuoteDemoCommodity> quoteDemoCommodities(std::string_view marketID = "1001");

struct QuoteTradingDemo {
  // Per market; a market not listed trades quoteDemoCommodities(market).
  std::map<std::string, std::vector<QuoteDemoCommodity>> commodities;
  // Whose prices the quotes are; none: a world of its own at the open
  // (DemoWorld::atTheOpen).
  std::shared_ptr<DemoWorld> world;
  // The trade day ("yyyyMMdd") and the date; empty: the world's trade date.
  std::string tradeDay;
  std::string currentDate;
  // The counterparty member.
  std::string memberID = "M0001";
  std::string memberName = "演示做市会员";
  // Every trader's funds at start (initial funds, paid in).
  double initialFund = 1000000;
  double paidIn = 50000;
  // Seeds the demo trader of market "1001" (positions, trades, an order).
  bool seedDemoTrader = true;
};

class QuoteTradingServers : public std::enable_shared_from_this<QuoteTradingServers> {
 public:
  static constexpr std::int16_t kQuotationType = 16;
  static constexpr std::int16_t kSysTimeType = 17;
  static constexpr int kTradePage = 20;

  explicit QuoteTradingServers(std::shared_ptr<const TradingServers> sessions, QuoteTradingDemo demo = {});

  // Installs the quote requests on the servlet of `marketID`.
  void install(Servlet& servlet, const std::string& marketID);

  // ---- switches ----
  // The next trade day: the day's trades and orders end, positions stay.
  void nextTradeDay(const std::string& marketID, std::string day);
  void setSystemStatus(const std::string& marketID, std::uint8_t status);
  // A new broadcast: type 17's broadcast ID goes up by one.
  void addBroadcast(const std::string& marketID);
  // The next change ("order_s", "order_x", "order_wd", "set_loss_profit",
  // "withdraw_loss_profit") is applied, then its connection closed without a reply.
  void dropNextChangeReply();
  // Quotes held still: type 16 answers without moving them (a resting order
  // or a stop is then crossed by nothing), until switched back.
  void holdQuotes(bool held);

  // ---- reading back ----
  // The trader's trades of the day.
  std::int64_t tradeCount(const std::string& marketID, const std::string& traderID);
  // A trade of the trader as a fill would make it (the next type 17 reports it).
  void addTrade(const std::string& marketID, const std::string& traderID, const std::string& commodityID,
                std::int64_t quantity, bool buy);
  // The trader's open positions of a commodity on a side, summed.
  std::int64_t heldQuantity(const std::string& marketID, const std::string& traderID, const std::string& commodityID,
                            bool buy);
  // The trader's usable funds.
  double realFunds(const std::string& marketID, const std::string& traderID);

 private:
  struct Commodity {
    QuoteDemoCommodity demo;
    double cur = 0;
    double high = 0;
    double low = 0;
    std::int64_t changedAt = 0;  // the market's update time when it last moved
    double buyPrice() const { return cur + demo.spread; }
    double sellPrice() const { return cur - demo.spread; }
  };
  struct Position;
  // What closing `position` at the commodity's quote now would gain or lose.
  static double floatingOf(const Commodity& commodity, const Position& position);
  struct Position {
    std::int64_t holdingID = 0;
    std::int64_t tradeNO = 0;
    std::string commodityID;
    bool buy = true;
    std::int64_t openQuantity = 0;
    std::int64_t quantity = 0;  // still held
    double price = 0;           // opening price
    std::string orderTime;
    double stopLoss = 0;
    double stopProfit = 0;
  };
  struct Order {
    std::int64_t orderNO = 0;
    std::string time;
    int state = 1;  // 1 resting, 2 filled, 3 withdrawn
    bool buy = true;
    int settleBasis = 1;
    int orderType = 1;  // 1 market, 2 limit
    std::string commodityID;
    double price = 0;
    std::int64_t quantity = 0;
    double frozenMargin = 0;
    double frozenFee = 0;
    double stopLoss = 0;
    double stopProfit = 0;
    std::int64_t holdingNO = 0;
    std::string withdrawTime;
    std::int64_t updateTime = 0;
  };
  struct Trade {
    std::int64_t tradeNO = 0;
    std::int64_t orderNO = 0;
    std::string time;
    bool buy = true;
    int settleBasis = 1;
    std::string commodityID;
    double price = 0;
    double openPrice = 0;
    std::int64_t quantity = 0;
    double transferPL = 0;
    double comm = 0;
    std::int64_t holdingNO = 0;
    int tradeType = 1;
  };
  struct Account {
    double initFund = 0;
    double inOutFund = 0;
    double fee = 0;
    double closedPL = 0;
    std::vector<Position> positions;
    std::map<std::int64_t, Order> orders;
    std::vector<Trade> trades;  // the day's, oldest first
  };
  struct Market {
    std::string marketID;
    std::vector<Commodity> commodities;
    std::map<std::string, Account> accounts;
    std::optional<std::string> tradeDay;
    std::uint8_t systemStatus = 2;
    std::int64_t broadcasts = 0;
    std::int64_t nextNumber = 3000001;  // orders, trades and positions
    std::int64_t nextUpdate = 1;        // update times of orders and quotes
    Commodity* find(std::string_view commodityID);
    const Commodity* find(std::string_view commodityID) const;
  };

  // A handler of request `name` on the market's servlet: the session is
  // checked, then `answer(request, market, account)` runs under the lock with
  // the caller's account. A change's reply is dropped after it when so
  // switched (QuoteTradingSupport.h).
  enum class Kind { Query, Change };
  template <class Answer>
  std::function<Reply(const RecordedRequest&)> accountHandler(const std::string& marketID, const char* name,
                                                              Kind kind, Answer answer);
  Market& marketLocked(const std::string& marketID);
  Account& accountLocked(Market& market, const std::string& traderID);
  void installBinary(Servlet& servlet, const std::string& marketID);
  void installQueries(Servlet& servlet, const std::string& marketID);
  void installChanges(Servlet& servlet, const std::string& marketID);
  void moveQuotesLocked(Market& market);
  void fillLocked(Market& market, Account& account, Order& order, double price, int tradeType);
  void closeLocked(Market& market, Account& account, Position& position, std::int64_t quantity, double price,
                   std::int64_t orderNO, int tradeType);
  void crossLocked(Market& market);
  // The account's funds at the current quotes.
  struct Funds {
    double margin = 0;       // of the open positions
    double frozenMargin = 0;  // of the resting orders
    double frozenFee = 0;
    double floating = 0;  // profit and loss of the open positions
    double equity = 0;
    double realFund = 0;  // usable
  };
  Funds fundsLocked(const Market& market, const Account& account) const;
  std::string tradeDayLocked(const Market& market) const;

  const std::shared_ptr<const TradingServers> sessions_;
  const QuoteTradingDemo demo_;
  const std::shared_ptr<DemoWorld> world_;
  mutable std::mutex mutex_;
  bool dropNextChange_ = false;
  bool quotesHeld_ = false;
  std::map<std::string, std::unique_ptr<Market>> markets_;
};

// The quote server on every market's servlet of trade mode "3".
void installQuoteTradingServers(LoopbackServer& server, const UserMarketDemo& demo,
                                const std::shared_ptr<QuoteTradingServers>& quote);

}  // namespace sim
