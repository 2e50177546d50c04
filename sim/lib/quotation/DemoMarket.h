#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RequestVO.h"
#include "world/DemoWorld.h"

// The demo market of the loopback quotation server: the quotation markets of
// the demo world (world/DemoWorld.h) with their commodities, the issue
// market "01" with 49 rows, a list longer than a screen. It answers every
// request the client sends with records of the client's own answer types,
// from the world's day of deals: quotes, sort rows, minute lines (from the
// first section's open to the demo day's clock, the last point at the latest
// deal), deals (one bill per deal), five-minute bars up to the clock and day
// and month bars whose last one is today's. Thread-safe.
namespace sim::quotation {

using sim::DemoCommodity;

struct DemoMarketInfo {
  std::string marketID;
  std::string marketName;
  std::int32_t marketType = 0;  // 1 time bargain, 2 issue, 3 quote
};

class DemoMarket {
 public:
  // History files before the day and five-minute bars the feed answers.
  static constexpr std::int16_t kDayHistoryFiles = 2;
  static constexpr std::int16_t kMin5HistoryFiles = 2;

  // A world of its own: `seed` fixes the walks; `tradeDate` yyyyMMdd, 0 for
  // today's local date; `clockTime` HHmmss, -1 for the demo day's live clock.
  explicit DemoMarket(std::uint32_t seed = 20240105, std::int32_t tradeDate = 0,
                      std::string serverName = "模拟行情服务器", std::int32_t clockTime = -1);
  // The feed of `world`, which the trading servers read too.
  DemoMarket(std::shared_ptr<DemoWorld> world, std::string serverName = "模拟行情服务器");
  const std::shared_ptr<DemoWorld>& world() const { return world_; }

  // The markets (type 1), sent unasked on every new connection.
  std::unique_ptr<Quotation_ResponseVO> marketList() const;
  // The answers to one request, in the order they go out; none for a request
  // the server keeps quiet about (set page, unknown market or commodity).
  std::vector<std::unique_ptr<Quotation_ResponseVO>> answer(const Quotation_RequestVO& request);
  // The same answers without the deal a quote or my-commodity answer makes
  // (what the server pushes).
  std::vector<std::unique_ptr<Quotation_ResponseVO>> readOnlyAnswer(const Quotation_RequestVO& request) const;

  std::vector<DemoMarketInfo> markets() const;
  // A copy of a commodity's state, or none.
  std::optional<DemoCommodity> commodity(const std::string& marketID,
                                         const std::string& commodityID) const;
  std::vector<DemoCommodity> commodities(const std::string& marketID) const;
  std::int32_t tradeDate() const { return tradeDate_; }

  // A deal of every commodity (a quote or my-commodity answer also makes one
  // of each commodity it answers).
  void tick();
  // A deal each of `count` commodities picked at random (the market's clock tick).
  void moveSome(std::size_t count);

  // The answer to a sort request (type 26). The rows of the market are
  // ordered by the request's sort code (0 code, 1 price, 2 change, 3 change
  // rate, 5 volume ratio, 6 turnover, 7 order ratio, 9 volume, 11 turnover
  // rate, any other the code) and direction (sequence 1 descending), and the
  // window startNum..endNum of them is answered. The stamp is the trade date
  // and the market's change counter: a request with a zero stamp (or one of
  // another date) gets the whole window, a stamped one only the rows of the
  // window that moved since. The answer echoes sortType.
  std::unique_ptr<Quotation_SortResponseVO> sortAnswer(const Quotation_SortRequestVO& request) const;
  // The quotes of a my-commodity list (type 19) as they stand, without moving
  // a price; unknown commodities are left out.
  std::unique_ptr<Quotation_MyCommodityResponseVO> myCommodityAnswer(const Quotation_MyCommodityRequestVO& request) const;

  // Seconds per minute-line point the market announces (type 12), 60 at
  // start; a test may set any value, a bad one too. The minute lines are cut
  // at this interval when it divides the minute, else at 60 seconds.
  void setMinLineInterval(std::int32_t seconds) { minLineInterval_.store(seconds); }
  std::int32_t minLineInterval() const { return minLineInterval_.load(); }

 private:
  using All = std::vector<DemoCommodity>;
  static const DemoCommodity* find(const All& all, const std::optional<std::string>& marketID,
                                   const std::optional<std::string>& commodityID);
  std::int32_t timeNow() const;  // the demo day's clock, HHmmss

  Quotation_Quote quoteOf(const DemoCommodity& commodity) const;
  Quotation_MyCommodityQuote rowOf(const DemoCommodity& commodity) const;
  Quotation_Sort sortRowOf(const DemoCommodity& commodity) const;
  std::unique_ptr<Quotation_SortResponseVO> sortAnswerLocked(const All& all, std::int32_t changeCounter,
                                                             const Quotation_SortRequestVO& request) const;
  // Nine rankings of `num` rows each: the feed's trade mode 1 ranks the
  // time-bargain markets, 2 the issue markets.
  std::unique_ptr<Quotation_MarketSortResponseVO> marketSortAnswerLocked(
      const All& all, const Quotation_MarketSortRequestVO& request) const;
  std::vector<Quotation_TradeSection> sections() const;
  // The day's points from the first section's open up to the market's
  // clock, those after (afterDate, afterTime) only when afterDate is set.
  std::vector<Quotation_MinData> minuteLine(const DemoCommodity& commodity, std::int32_t afterDate,
                                            std::int32_t afterTime) const;
  std::vector<Quotation_BillData> bills(const DemoCommodity& commodity, std::int64_t first,
                                        std::int64_t last) const;
  std::vector<Quotation_KLineData> bars(const DemoCommodity& commodity, std::int32_t kind,
                                        std::int64_t after) const;
  std::vector<std::unique_ptr<Quotation_ResponseVO>> answerLocked(const All& all, std::int32_t changeCounter,
                                                                 const Quotation_RequestVO& request) const;

  const std::shared_ptr<DemoWorld> world_;
  const std::uint32_t seed_;
  const std::int32_t tradeDate_;
  const std::string serverName_;
  std::vector<DemoMarketInfo> markets_;
  std::atomic<std::int32_t> minLineInterval_{60};
};

}  // namespace sim::quotation
