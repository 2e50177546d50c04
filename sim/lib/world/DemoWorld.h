#pragma once

// The demo world of the loopback operator: one table of commodities, each
// with one name and one price path, read by the quotation feed (DemoMarket),
// its history files and the trading servers (issue, quote, time-bargain and
// turn-date). The feed's quotes, minute lines, deals and bars and the
// trading servers' books all come from the same day of deals, so a price seen
// on a chart is the price a ticket trades at.
//
// The quotation markets and who trades them:
//   "01" 挂牌市场    issue          market 1001, trade mode "1" (and 1002's "8")
//   "02" 竞价市场    quote          market 1001, trade mode "3"
//   "03" 中远期市场  order book     market 1001, trade mode "4"
//   "04" 调期市场    order book     market 1001, trade mode "9"
//   "05" 南方报价市场 quote          market 1002, trade mode "3"
// Every market and mode lists the commodities of its kind: the issue servers
// those of "01", both order-book servers (time bargain and turn date, at
// every market) those of "03" and "04", each quote server those of the
// quotation markets its market quotes.
//
// The day: the demo day's clock (timeNow) runs over two trading sections,
// 09:00-11:30 and 13:30-15:00. Live, it is the local time of day when the
// world is made inside a section, else 10:00:00, and it then runs on in real
// time, from the morning's close to the afternoon's open and standing still
// at 15:00:00. A fixed clock (tests) never moves. The deals from the open to
// the clock are made at the start (one every 20 seconds, from a walk of its
// own per commodity); after that a deal comes from tick(), moveSome(),
// step() (the feed's clock and answers) and trade() (a fill at a trading
// server). A deal moves a price by at most two price steps and never further
// than the price limits of the trading servers (10 % of the previous
// settlement price) less five steps; beyond 3 % it turns back. High and low
// are the day's deals'. Thread-safe.
//
//   auto world = std::make_shared<sim::DemoWorld>();
//   sim::QuotationServer feed(options, world);      // the feed
//   orderBookDemo.world = world;                     // a trading server

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// A quotation market of the feed and the market and trade mode that trade its
// commodities.
struct DemoQuotationMarket {
  const char* marketID;
  const char* name;
  std::int32_t marketType;  // 1 order book (time bargain, turn date), 2 issue, 3 quote
  const char* tradingMarketID;
  const char* tradeModeID;
};

const std::vector<DemoQuotationMarket>& demoQuotationMarkets();

// A commodity of the table, with its day so far.
struct DemoDeal {
  std::int32_t time = 0;  // HHmmss of the demo day
  float price = 0;
  std::int32_t amount = 0;
  std::int64_t totalAmount = 0;  // the day's, this deal included
  double totalMoney = 0;
  std::int32_t reserveCount = 0;
};

struct DemoCommodity {
  std::string marketID;  // the quotation market
  std::string commodityID;
  std::string name;
  std::string pinyin;  // initials
  std::string industry;
  std::string region;
  std::int32_t status = 1;  // 2: an index, which no server trades
  bool suspended = false;   // listed, not trading: no deals
  float unit = 1;
  float minFloat = 0.01f;  // price step
  float yesterBalancePrice = 0;

  // The day.
  std::vector<DemoDeal> deals;  // in time order; deal n is bill n
  float curPrice = 0;
  float openPrice = 0;
  float highPrice = 0;
  float lowPrice = 0;
  std::int64_t totalAmount = 0;
  double totalMoney = 0;
  std::int32_t curAmount = 0;
  std::int32_t reserveCount = 0;
  std::int64_t billCount = 0;  // deals.size()
  std::int32_t changedAt = 0;  // the world's change counter at its last deal
};

// The table as it stands at the start of the day (no deals), in the feed's
// order; the index of "01" last but one, before the long tail of "01".
const std::vector<DemoCommodity>& demoCommodityTable();

// The table's commodities (no index) of the quotation markets traded under
// one of `tradeModeIDs`; with `tradingMarketID`, only those that market trades.
std::vector<DemoCommodity> demoTradedCommodities(const std::vector<std::string>& tradeModeIDs,
                                                 std::string_view tradingMarketID = {});

// "hqi" of a trading market: "<mode>|<quotation market>" for every
// quotation market it trades, joined by ";".
std::string demoQuotationMapping(std::string_view tradingMarketID);

class DemoWorld {
 public:
  struct Options {
    std::uint32_t seed = 20240105;  // of every walk
    std::int32_t tradeDate = 0;     // yyyyMMdd; 0: today, local
    std::int32_t clockTime = -1;    // HHmmss, fixed; -1: live (see above)
  };
  // A trading server made without a world gets one of these: a fixed clock
  // at the open, so every price is its previous settlement until a deal.
  static Options atTheOpen();

  DemoWorld();
  explicit DemoWorld(Options options);

  std::int32_t tradeDate() const { return tradeDate_; }
  // The demo day's clock, HHmmss.
  std::int32_t timeNow() const;
  // The trade date and the demo day's clock in `format` (strftime, e.g.
  // "%Y-%m-%d %H:%M:%S"): what the trading servers stamp orders, trades and
  // their system time with.
  std::string clockText(const char* format) const;
  // Moves a fixed clock (tests); a live clock is left as it is.
  void setClockTime(std::int32_t hhmmss);
  // Where a live clock started at `startHhmmss` is `elapsedSeconds` later:
  // over the sections, from a close to the next open, no further than the
  // last close.
  static std::int32_t liveClockAt(std::int32_t startHhmmss, std::int64_t elapsedSeconds);
  // The trading sections, HHmm.
  struct Section {
    std::int32_t begin;
    std::int32_t end;
  };
  static const std::vector<Section>& sections();

  // A copy of a commodity (its deals too), or none.
  std::optional<DemoCommodity> commodity(std::string_view commodityID) const;
  std::vector<DemoCommodity> commodities(std::string_view marketID) const;

  // What a trading server's book shows of a commodity.
  struct Book {
    double last = 0;
    double high = 0;
    double low = 0;
    std::int32_t changedAt = 0;
  };
  std::optional<Book> book(std::string_view commodityID) const;

  // Prices held still: tick(), moveSome() and step() make no deals until
  // released; fills at the trading servers (trade()) still do.
  void hold(bool held) { held_.store(held); }

  // One deal of every commodity.
  void tick();
  // One deal each of `count` commodities picked at random.
  void moveSome(std::size_t count);
  // One deal of a commodity.
  void step(std::string_view commodityID);
  // A fill at a trading server: a deal at that price.
  void trade(std::string_view commodityID, double price, std::int64_t quantity);

  // Runs `read` with the commodities under the world's lock (the feed's
  // answers, which read several at once).
  template <class Read>
  decltype(auto) read(Read&& reader) const {
    std::lock_guard lock(mutex_);
    return reader(static_cast<const std::vector<DemoCommodity>&>(commodities_), changeCounter_);
  }

 private:
  DemoCommodity* findLocked(std::string_view commodityID);
  void walkLocked(DemoCommodity& commodity, std::mt19937& random, std::int32_t time);
  void dealLocked(DemoCommodity& commodity, std::int32_t time, float price, std::int32_t amount,
                  std::int32_t reserveChange);

  const std::uint32_t seed_;
  const std::int32_t tradeDate_;
  std::atomic<std::int32_t> clockTime_;
  std::atomic<bool> held_{false};
  std::int32_t liveStart_ = 0;  // second of the day the live clock started at
  std::chrono::steady_clock::time_point liveStartedAt_;
  mutable std::mutex mutex_;
  std::vector<DemoCommodity> commodities_;
  std::mt19937 random_;
  std::int32_t changeCounter_ = 0;
};

}  // namespace sim
