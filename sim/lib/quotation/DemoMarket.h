#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RequestVO.h"

// The demo market of the loopback quotation server: three quotation markets,
// one per market type, with a few commodities each (the issue market "01"
// with 45, a list longer than a screen), whose prices move on a
// seeded random walk. It answers every request the client sends with records
// of the client's own answer types. Thread-safe.
namespace sim::quotation {

struct DemoCommodity {
  std::string marketID;
  std::string commodityID;
  std::string name;
  std::string pinyin;  // initials
  std::string industry;
  std::string region;
  std::int32_t status = 1;  // 2: an index
  float unit = 1;
  float minFloat = 0.01f;  // price step
  float yesterBalancePrice = 0;

  // Moved by the walk.
  float curPrice = 0;
  float openPrice = 0;
  float highPrice = 0;
  float lowPrice = 0;
  std::int64_t totalAmount = 0;
  double totalMoney = 0;
  std::int32_t curAmount = 0;
  std::int32_t reserveCount = 0;
  std::int64_t billCount = 0;  // bills are numbered 1 to billCount
  std::int32_t changedAt = 0;  // the market's change counter when it last moved
};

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

  // `seed` fixes the walk; `tradeDate` yyyyMMdd, 0 for today's local date;
  // `clockTime` HHmmss, -1 for the local time of day.
  explicit DemoMarket(std::uint32_t seed = 20240105, std::int32_t tradeDate = 0,
                      std::string serverName = "模拟行情服务器", std::int32_t clockTime = -1);

  // The markets (type 1), sent unasked on every new connection.
  std::unique_ptr<Quotation_ResponseVO> marketList() const;
  // The answers to one request, in the order they go out; none for a request
  // the server keeps quiet about (set page, unknown market or commodity).
  std::vector<std::unique_ptr<Quotation_ResponseVO>> answer(const Quotation_RequestVO& request);

  std::vector<DemoMarketInfo> markets() const;
  // A copy of a commodity's state, or none.
  std::optional<DemoCommodity> commodity(const std::string& marketID,
                                         const std::string& commodityID) const;
  std::vector<DemoCommodity> commodities(const std::string& marketID) const;
  std::int32_t tradeDate() const { return tradeDate_; }

  // Moves every price one step (a quote answer also moves its commodity).
  void tick();
  // Moves the prices of `count` commodities picked at random, one step each
  // (the market's clock tick).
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
  DemoCommodity* find(const std::optional<std::string>& marketID,
                      const std::optional<std::string>& commodityID);
  void step(DemoCommodity& commodity);
  float roundToStep(float price, float step) const;
  std::int32_t timeNow() const;  // HHmmss, local

  Quotation_Quote quoteOf(const DemoCommodity& commodity);
  Quotation_MyCommodityQuote rowOf(const DemoCommodity& commodity) const;
  Quotation_Sort sortRowOf(const DemoCommodity& commodity) const;
  std::unique_ptr<Quotation_SortResponseVO> sortAnswerLocked(const Quotation_SortRequestVO& request) const;
  // Nine rankings of `num` rows each: the feed's trade mode 1 ranks the
  // time-bargain markets, 2 the issue markets.
  std::unique_ptr<Quotation_MarketSortResponseVO> marketSortAnswerLocked(const Quotation_MarketSortRequestVO& request) const;
  std::vector<Quotation_TradeSection> sections() const;
  // The day's points from the first section's open up to the market's
  // clock, those after (afterDate, afterTime) only when afterDate is set.
  std::vector<Quotation_MinData> minuteLine(const DemoCommodity& commodity, std::int32_t afterDate,
                                            std::int32_t afterTime) const;
  std::vector<Quotation_BillData> bills(const DemoCommodity& commodity, std::int64_t first,
                                        std::int64_t last) const;
  std::vector<Quotation_KLineData> bars(const DemoCommodity& commodity, std::int32_t kind,
                                        std::int64_t after) const;

  const std::uint32_t seed_;
  const std::int32_t tradeDate_;
  const std::string serverName_;
  const std::int32_t clockTime_;
  std::vector<DemoMarketInfo> markets_;
  mutable std::mutex mutex_;  // guards the commodities and the walk
  std::vector<DemoCommodity> commodities_;
  std::mt19937 random_;
  std::int32_t changeCounter_ = 0;  // counts the steps of every commodity
  std::atomic<std::int32_t> minLineInterval_{60};
};

}  // namespace sim::quotation
