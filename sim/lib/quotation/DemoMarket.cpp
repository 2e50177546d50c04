/*
 * Answers quotation requests from a DemoWorld that other users may share: quotes, minute lines,
 * deals, K-line bars and rankings. answer() may first make deals in the world; readOnlyAnswer()
 * then opens one read on it and answerLocked() picks the builder by protocol type, so a whole
 * answer comes from one state. The builders work on references into that state and hand back
 * copies. Today's figures come from the deals, while day and month bars are invented from a seeded
 * random sequence and then shifted to meet the previous settlement price.
 */
#include "quotation/DemoMarket.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"

namespace sim::quotation {

namespace {

// Price levels on either side of the book in a quote.
constexpr int kLevels = 5;
// Month bars in an answer, the current month included: for 202401 they begin at 202108.
constexpr int kBars = 30;
// A bit over a year of trading days (weekdays), enough for the longest
// indicator periods and for a year of week bars.
constexpr int kDayBars = 300;
// The most deals in one answer; bills() keeps the newest when a request spans more.
constexpr std::int64_t kMostBills = 200;

std::chrono::sys_days toDays(std::int32_t yyyymmdd) {
  using namespace std::chrono;
  return sys_days{year{yyyymmdd / 10000} / month{static_cast<unsigned>(yyyymmdd / 100 % 100)} /
                  day{static_cast<unsigned>(yyyymmdd % 100)}};
}

std::int32_t fromDays(std::chrono::sys_days days) {
  using namespace std::chrono;
  const year_month_day ymd{days};
  return static_cast<int>(ymd.year()) * 10000 + static_cast<int>(unsigned(ymd.month())) * 100 +
         static_cast<int>(unsigned(ymd.day()));
}

// HHmm plus `minutes`.
std::int32_t addMinutes(std::int32_t hhmm, int minutes) {
  // Goes through minutes of the day, as 955 plus 5 must give 1000 and not 960. The hour wraps at
  // 24.
  const int total = hhmm / 100 * 60 + hhmm % 100 + minutes;
  return total / 60 % 24 * 100 + total % 60;
}

// HHmmss to seconds since midnight: 93015 gives 34215. Slots and bars are compared in seconds, and
// hhmmssOf() turns them back.
int secondsOfDay(std::int32_t hhmmss) { return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100; }

std::int32_t hhmmssOf(int seconds) { return seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60; }

// A fixed pseudo-random sequence per commodity, so that the history a client
// fetches twice is the same.
std::mt19937 historyRandom(std::uint32_t seed, const DemoCommodity& commodity) {
  // The hash tells commodities apart and the seed tells the kinds of bars apart. std::hash differs
  // between library implementations, so the sequence need not be the same on another platform.
  return std::mt19937(seed ^ static_cast<std::uint32_t>(
                                 std::hash<std::string>{}(commodity.marketID + "|" + commodity.commodityID)));
}

// -1 to 1 in steps of a thousandth.
float unitStep(std::mt19937& random) {
  return static_cast<float>(static_cast<int>(random() % 2001) - 1000) / 1000.0f;
}

float roundToStep(float price, float step) {
  // The nearest multiple of `step`, but at least one step, so that a falling price does not reach
  // zero. `step` must be above zero.
  const float rounded = std::round(price / step) * step;
  return std::max(rounded, step);
}

float changeRate(const DemoCommodity& c) {
  // A fraction and not percent: 105 against a settlement of 100 gives 0.05. Without a settlement
  // price it is 0, which avoids the division.
  return c.yesterBalancePrice > 0 ? (c.curPrice - c.yesterBalancePrice) / c.yesterBalancePrice
                                  : 0.0f;
}

// Whether the demo world lists the commodity under that quotation market.
bool listed(const Quotation_CommodityInfo& key) {
  // Both IDs must match, since the world's step() is given the commodity ID alone and could not
  // tell that a request names the wrong market.
  return std::any_of(demoCommodityTable().begin(), demoCommodityTable().end(), [&](const DemoCommodity& c) {
    return c.marketID == key.marketID.value_or("") && c.commodityID == key.commodityID.value_or("");
  });
}

// The last deal at or before `time` (HHmmss), or none.
const DemoDeal* dealAtOrBefore(const DemoCommodity& c, std::int32_t time) {
  // The search needs the deals in order of time. It finds the first one later than `time`, so
  // among several deals of the same second the last is returned. The pointer is into `c.deals`.
  const auto after = std::upper_bound(c.deals.begin(), c.deals.end(), time,
                                      [](std::int32_t t, const DemoDeal& deal) { return t < deal.time; });
  return after == c.deals.begin() ? nullptr : &*std::prev(after);
}

}  // namespace

// Seed, date and clock go into a world of its own; the other constructor takes one that may be
// shared.
DemoMarket::DemoMarket(std::uint32_t seed, std::int32_t tradeDate, std::string serverName, std::int32_t clockTime)
    : DemoMarket(std::make_shared<DemoWorld>(DemoWorld::Options{seed, tradeDate, clockTime}), std::move(serverName)) {}

// The trade date is copied once, from world_ because `world` has been moved from by then, so
// world_ must be declared ahead of tradeDate_. seed_ is a constant that starts the history
// sequences and does not depend on the world's seed.
DemoMarket::DemoMarket(std::shared_ptr<DemoWorld> world, std::string serverName)
    : world_(std::move(world)),
      seed_(20240105),
      tradeDate_(world_->tradeDate()),
      serverName_(std::move(serverName)) {
  for (const DemoQuotationMarket& m : demoQuotationMarkets()) markets_.push_back({m.marketID, m.name, m.marketType});
}

std::int32_t DemoMarket::timeNow() const { return world_->timeNow(); }

void DemoMarket::tick() { world_->tick(); }

void DemoMarket::moveSome(std::size_t count) { world_->moveSome(count); }

// An unset ID compares as empty. The pointer is into `all`, so it may be used only inside the read
// that supplied the list.
const DemoCommodity* DemoMarket::find(const All& all, const std::optional<std::string>& marketID,
                                      const std::optional<std::string>& commodityID) {
  for (const DemoCommodity& c : all)
    if (c.marketID == marketID.value_or("") && c.commodityID == commodityID.value_or("")) return &c;
  return nullptr;
}

std::vector<DemoMarketInfo> DemoMarket::markets() const { return markets_; }

std::optional<DemoCommodity> DemoMarket::commodity(const std::string& marketID,
                                                   const std::string& commodityID) const {
  // The world looks up by commodity ID alone, so a hit under another market counts as not found.
  auto found = world_->commodity(commodityID);
  if (found && found->marketID != marketID) return std::nullopt;
  return found;
}

std::vector<DemoCommodity> DemoMarket::commodities(const std::string& marketID) const {
  return world_->commodities(marketID);
}

std::unique_ptr<Quotation_ResponseVO> DemoMarket::marketList() const {
  auto list = std::make_unique<Quotation_MarketInfoResponseVO>();
  list->timeInterval = 60;
  for (const DemoMarketInfo& m : markets_) {
    Quotation_MarketInfo info;
    info.marketID = m.marketID;
    info.marketName = m.marketName;
    info.marketType = m.marketType;
    // Counted from the table and not from the live commodities, so no read is opened here.
    info.commodityNum = static_cast<std::int32_t>(std::count_if(
        demoCommodityTable().begin(), demoCommodityTable().end(),
        [&](const DemoCommodity& c) { return c.marketID == m.marketID; }));
    list->marketInfoArray.push_back(std::move(info));
  }
  return list;
}

Quotation_Quote DemoMarket::quoteOf(const DemoCommodity& c) const {
  Quotation_Quote q;
  q.marketID = c.marketID;
  q.commodityID = c.commodityID;
  q.tradeDate = tradeDate_;
  // The time of the last deal, so a quote keeps its time until the next one. The clock stands in
  // before the first deal.
  q.tradeTime = c.deals.empty() ? timeNow() : c.deals.back().time;
  q.closePrice = c.yesterBalancePrice;
  q.openPrice = c.openPrice;
  q.highPrice = c.highPrice;
  q.lowPrice = c.lowPrice;
  q.curPrice = c.curPrice;
  q.totalAmount = c.totalAmount;
  q.totalMoney = c.totalMoney;
  q.curAmount = c.curAmount;
  q.amountRate = 1.0f;
  // Average price per unit: money 5000 over amount 10 and unit 5 gives 100. Before the first deal
  // the current price stands in, as the amount would be a zero divisor.
  q.balancePrice = c.totalAmount > 0
                       ? static_cast<float>(c.totalMoney / (static_cast<double>(c.totalAmount) * c.unit))
                       : c.curPrice;
  q.reserveCount = c.reserveCount;
  q.yesterBalancePrice = c.yesterBalancePrice;
  q.reserveChange = c.reserveCount - 10000;
  q.inAmount = static_cast<std::int32_t>(c.totalAmount / 2);
  // Takes the remainder, so both parts add up to the total: 7 splits into 3 and 4.
  q.outAmount = static_cast<std::int32_t>(c.totalAmount - c.totalAmount / 2);
  std::int64_t bought = 0;
  std::int64_t sold = 0;
  // The book's quantities change with every deal.
  std::mt19937 amounts(static_cast<std::uint32_t>(c.billCount * 7919 + c.commodityID.size()));
  // The generator is seeded from the deal count, so asking again without a new deal shows the same
  // book. Level 1 is nearest to the current price. On the buying side roundToStep() stops at one
  // step, so levels may repeat when the price is very low.
  for (int i = 1; i <= kLevels; ++i) {
    Quotation_BSPriceAmount level;
    level.buyPrice = roundToStep(c.curPrice - static_cast<float>(i) * c.minFloat, c.minFloat);
    level.sellPrice = c.curPrice + static_cast<float>(i) * c.minFloat;
    level.buyAmount = static_cast<std::int32_t>(1 + amounts() % 200);
    level.sellAmount = static_cast<std::int32_t>(1 + amounts() % 200);
    bought += level.buyAmount;
    sold += level.sellAmount;
    q.bsArray.push_back(level);
  }
  // The lean of the book, from -100 to 100: 300 bought against 100 sold gives 50. Amounts are at
  // least 1, so the sum cannot be zero.
  q.consignRate = static_cast<float>(100.0 * static_cast<double>(bought - sold) /
                                     static_cast<double>(bought + sold));
  q.moreStr = std::string();
  return q;
}

Quotation_MyCommodityQuote DemoMarket::rowOf(const DemoCommodity& c) const {
  Quotation_MyCommodityQuote row;
  row.marketID = c.marketID;
  row.commodityID = c.commodityID;
  row.yesterBalancePrice = c.yesterBalancePrice;
  row.closePrice = c.yesterBalancePrice;
  row.openPrice = c.openPrice;
  row.highPrice = c.highPrice;
  row.lowPrice = c.lowPrice;
  row.curPrice = c.curPrice;
  row.totalAmount = c.totalAmount;
  row.totalMoney = c.totalMoney;
  row.curAmount = c.curAmount;
  // Made up from the total so that it moves with the deals yet is the same on a second read. A
  // total of 1234 gives 0.5 + 34 / 50 = 1.18.
  row.amountRate = 0.5f + static_cast<float>(c.totalAmount % 100) / 50.0f;
  // A reserve of 10150 gives (150 - 100) / 2 = 25. For reserves of zero or more the range is -50
  // to 49.5.
  row.consignRate = static_cast<float>(c.reserveCount % 200 - 100) / 2.0f;
  row.balancePrice = c.curPrice;
  row.reserveCount = c.reserveCount;
  row.buyAmount = 10;
  row.sellAmount = 10;
  row.buyPrice = roundToStep(c.curPrice - c.minFloat, c.minFloat);
  row.sellPrice = c.curPrice + c.minFloat;
  row.moreStr = std::string();
  return row;
}

Quotation_Sort DemoMarket::sortRowOf(const DemoCommodity& c) const {
  // Built from rowOf(), so the sorted table and the my-commodity table agree on a commodity. The
  // copy is by hand: a field added to rowOf() must be added here too.
  const Quotation_MyCommodityQuote row = rowOf(c);
  Quotation_Sort sort;
  sort.marketID = row.marketID;
  sort.commodityID = row.commodityID;
  sort.yesterBalancePrice = row.yesterBalancePrice;
  sort.closePrice = row.closePrice;
  sort.openPrice = row.openPrice;
  sort.highPrice = row.highPrice;
  sort.lowPrice = row.lowPrice;
  sort.curPrice = row.curPrice;
  sort.totalAmount = row.totalAmount;
  sort.totalMoney = row.totalMoney;
  sort.curAmount = row.curAmount;
  sort.consignRate = row.consignRate;
  sort.amountRate = row.amountRate;
  sort.balancePrice = row.balancePrice;
  sort.reserveCount = row.reserveCount;
  sort.buyAmount = row.buyAmount;
  sort.sellAmount = row.sellAmount;
  sort.buyPrice = row.buyPrice;
  sort.sellPrice = row.sellPrice;
  sort.moreStr = row.moreStr;
  return sort;
}

// Makes no deals, unlike answer() for the same request. Rows follow the order of the request; a
// repeated key gives a repeated row and an unknown one is dropped.
std::unique_ptr<Quotation_MyCommodityResponseVO> DemoMarket::myCommodityAnswer(
    const Quotation_MyCommodityRequestVO& request) const {
  auto answer = std::make_unique<Quotation_MyCommodityResponseVO>();
  world_->read([&](const All& all, std::int32_t) {
    for (const Quotation_CommodityInfo& key : request.commodityArray)
      if (const DemoCommodity* c = find(all, key.marketID, key.commodityID)) answer->myCommodityArray.push_back(rowOf(*c));
  });
  return answer;
}

std::vector<Quotation_TradeSection> DemoMarket::sections() const {
  std::vector<Quotation_TradeSection> out;
  // Sections are numbered from 1. Begin and end are HHmm, which is why callers multiply them by
  // 100 before secondsOfDay().
  std::int32_t order = 0;
  for (const DemoWorld::Section& s : DemoWorld::sections())
    out.push_back(Quotation_TradeSection{++order, tradeDate_, s.begin, tradeDate_, s.end, tradeDate_, 1});
  return out;
}

std::vector<Quotation_MinData> DemoMarket::minuteLine(const DemoCommodity& c, std::int32_t afterDate,
                                                     std::int32_t afterTime) const {
  // Loaded once, so one line keeps one spacing even if the interval is changed meanwhile. Only
  // intervals that divide a minute evenly are used: 15 is, 45 falls back to 60.
  const std::int32_t announced = minLineInterval_.load();
  const int interval = announced >= 1 && announced <= 60 && 60 % announced == 0 ? announced : 60;
  const int clock = secondsOfDay(timeNow());
  // The end of every slot from the first section's open up to the clock, and
  // the clock itself inside a slot: the line ends at the latest deal.
  std::vector<std::int32_t> times;
  for (const Quotation_TradeSection& section : sections()) {
    const int begin = secondsOfDay(section.beginTime * 100);
    const int end = std::min(secondsOfDay(section.endTime * 100), clock);
    int t = begin + interval;
    for (; t <= end; t += interval) times.push_back(hhmmssOf(t));
    // With interval 60 and the clock at 9:30:20 the loop ends with t at 9:31:00, and 93020 is
    // added here. At exactly 9:30:00 the loop has already added that point, and the last test
    // keeps it from coming twice.
    if (clock > begin && clock < secondsOfDay(section.endTime * 100) && clock < t && clock > t - interval)
      times.push_back(hhmmssOf(clock));
  }
  std::vector<Quotation_MinData> points;
  for (const std::int32_t time : times) {
    // The line goes on after the client's last point, without repeating it. A zero date asks for
    // the whole line; a date later than the trade date gives nothing.
    if (afterDate != 0 && (tradeDate_ < afterDate || (tradeDate_ == afterDate && time <= afterTime))) continue;
    Quotation_MinData point;
    point.tradeDate = tradeDate_;
    point.tradeTime = time;
    if (const DemoDeal* deal = dealAtOrBefore(c, time)) {
      point.curPrice = deal->price;
      // Deals carry running totals of the day, so the last deal up to this time is enough and
      // nothing has to be added up.
      point.totalAmount = deal->totalAmount;
      point.averPrice = static_cast<float>(deal->totalMoney / (static_cast<double>(deal->totalAmount) * c.unit));
      point.reserveCount = deal->reserveCount;
    } else {  // no deal yet: the previous settlement
      point.curPrice = point.averPrice = c.yesterBalancePrice;
      point.totalAmount = 0;
      point.reserveCount = 10000;
    }
    points.push_back(point);
  }
  return points;
}

std::vector<Quotation_BillData> DemoMarket::bills(const DemoCommodity& c, std::int64_t first,
                                                  std::int64_t last) const {
  // Numbers count from 1 and both ends are included. When the limits leave nothing, as without
  // deals, the loop does not run.
  first = std::max<std::int64_t>(first, 1);
  last = std::min(last, c.billCount);
  // Asking for 1 to 500 with 450 deals gives last = 450 and first = 251, which makes 200.
  if (last - first + 1 > kMostBills) first = last - kMostBills + 1;  // the newest ones
  std::vector<Quotation_BillData> found;
  for (std::int64_t n = first; n <= last; ++n) {
    // Deal n is at index n - 1, so billCount must not exceed the number of deals kept.
    const DemoDeal& deal = c.deals[static_cast<std::size_t>(n - 1)];
    Quotation_BillData bill;
    bill.tradeDate = tradeDate_;
    bill.tradeTime = deal.time;
    bill.num = static_cast<std::int32_t>(n);
    bill.curPrice = deal.price;
    bill.buyPrice = roundToStep(deal.price - c.minFloat, c.minFloat);
    bill.sellPrice = deal.price + c.minFloat;
    bill.totalAmount = deal.totalAmount;
    bill.totalMoney = deal.totalMoney;
    // Invented from the deal's number, so a deal shows the same amounts when it is fetched again.
    bill.openAmount = static_cast<std::int32_t>(n % 5);
    bill.closeAmount = static_cast<std::int32_t>(n % 3);
    bill.reserveCount = deal.reserveCount;
    bill.balancePrice = static_cast<float>(deal.totalMoney / (static_cast<double>(deal.totalAmount) * c.unit));
    bill.moreStr = std::string();
    found.push_back(bill);
  }
  return found;
}

// Builds the whole series of a kind, oldest first, and cuts it by `after` at the end. Kind 5 comes
// from today's deals, 0 gives day bars and 2 month bars; other kinds give none.
std::vector<Quotation_KLineData> DemoMarket::bars(const DemoCommodity& c, std::int32_t kind,
                                                  std::int64_t after) const {
  std::vector<Quotation_KLineData> all;
  if (kind == 5) {
    // Today's five-minute bars from the deals, up to the one the clock is in.
    const int clock = secondsOfDay(timeNow());
    // Bars before the first deal are flat at that deal's price, or at the settlement if there is
    // no deal. Later bars without a deal repeat the last close.
    float close = c.deals.empty() ? c.yesterBalancePrice : c.deals.front().price;
    std::size_t next = 0;
    std::int64_t amountBefore = 0;
    double moneyBefore = 0;
    for (const Quotation_TradeSection& section : sections()) {
      for (int at = addMinutes(section.beginTime, 5); at <= section.endTime; at = addMinutes(at, 5)) {
        const int end = secondsOfDay(at * 100);
        // The bar in progress is included: at 9:07 the bars ending at 9:05 and 9:10 are given, the
        // one ending at 9:15 is not. The break leaves this section only, and later ones stop at
        // their first bar.
        if (end - 5 * 60 >= clock) break;  // not begun yet
        Quotation_KLineData bar;
        bar.date = static_cast<std::int64_t>(tradeDate_) * 10000 + at;
        bar.openPrice = bar.highPrice = bar.lowPrice = bar.closePrice = close;
        bool first = true;
        // `next` runs on across bars and sections, so a deal goes into one bar and the deals must
        // be in order of time. A deal at 9:05:00 belongs to the bar ending then; one made between
        // two sections falls into the first bar of the later one.
        for (; next < c.deals.size() && secondsOfDay(c.deals[next].time) <= end; ++next) {
          const DemoDeal& deal = c.deals[next];
          // The first deal replaces the carried close, so a jump since the last bar does not
          // stretch this bar's range.
          if (first) bar.openPrice = bar.highPrice = bar.lowPrice = deal.price;
          first = false;
          bar.highPrice = std::max(bar.highPrice, deal.price);
          bar.lowPrice = std::min(bar.lowPrice, deal.price);
          bar.closePrice = close = deal.price;
          // The running total less the total at the end of the bar before: deals at 320 and 350
          // after 300 leave 50. It is assigned and not added, as the last deal already holds the
          // full sum.
          bar.totalAmount = deal.totalAmount - amountBefore;
          bar.totalMoney = deal.totalMoney - moneyBefore;
        }
        if (next > 0) {
          amountBefore = c.deals[next - 1].totalAmount;
          moneyBefore = c.deals[next - 1].totalMoney;
        }
        bar.balancePrice = bar.totalAmount > 0 ? static_cast<float>(bar.totalMoney / static_cast<double>(bar.totalAmount))
                                               : bar.closePrice;
        bar.reserveCount = next > 0 ? c.deals[next - 1].reserveCount : c.reserveCount;
        all.push_back(bar);
      }
    }
  } else if (kind == 0 || kind == 2) {
    // Oldest first, in the form of the kind: yyyymmdd for days, yyyymm for months.
    std::vector<std::int64_t> dates;
    if (kind == 0) {
      // Weekdays up to the trade date.
      for (auto day = toDays(tradeDate_); dates.size() < static_cast<std::size_t>(kDayBars); day -= std::chrono::days(1))
        if (std::chrono::weekday(day).iso_encoding() <= 5) dates.insert(dates.begin(), fromDays(day));
    } else {
      int year = tradeDate_ / 10000;
      int month = tradeDate_ / 100 % 100;
      for (int i = 0; i < kBars; ++i) {
        dates.insert(dates.begin(), static_cast<std::int64_t>(year) * 100 + month);
        // January steps back into December of the year before, so 202401 is preceded by 202312.
        if (--month == 0) {
          month = 12;
          --year;
        }
      }
    }
    // Started afresh for the request, so the same walk comes out again. Adding the kind to the
    // seed gives day and month bars different sequences. One more draw in the loop below would
    // change the bars after it.
    std::mt19937 random = historyRandom(seed_ + static_cast<std::uint32_t>(kind), c);
    float close = c.yesterBalancePrice;
    for (const std::int64_t date : dates) {
      Quotation_KLineData bar;
      bar.date = date;
      // Opens at the close of the bar before, so the series has no gaps. The close then moves by
      // at most 1% before rounding.
      bar.openPrice = close;
      close = roundToStep(close + unitStep(random) * 0.01f * close, c.minFloat);
      bar.closePrice = close;
      bar.highPrice = std::max(bar.openPrice, close) + c.minFloat * static_cast<float>(random() % 5);
      bar.lowPrice = roundToStep(
          std::min(bar.openPrice, close) - c.minFloat * static_cast<float>(random() % 5), c.minFloat);
      bar.totalAmount = 100 + random() % 1000;
      bar.totalMoney = static_cast<double>(bar.totalAmount) * close;
      bar.balancePrice = (bar.openPrice + close) / 2;
      bar.reserveCount = 10000 + random() % 500;
      all.push_back(bar);
    }
    // The bars lead up to the previous settlement price: yesterday's bar
    // (this month's) closes at it; then the last bar takes in today's deals.
    if (!all.empty()) {
      // For day bars the anchor is the last but one, yesterday, as the last is today. If it closed
      // at 104 and the settlement is 100, the shift is -4: all prices go down by 4 and are rounded
      // to the price step again.
      const std::size_t anchor = kind == 0 && all.size() > 1 ? all.size() - 2 : all.size() - 1;
      const float shift = c.yesterBalancePrice - all[anchor].closePrice;
      for (Quotation_KLineData& bar : all) {
        for (float* price : {&bar.openPrice, &bar.closePrice, &bar.highPrice, &bar.lowPrice, &bar.balancePrice})
          *price = roundToStep(*price + shift, c.minFloat);
        // The money was worked out from the close before the shift, so it has to be done again.
        bar.totalMoney = static_cast<double>(bar.totalAmount) * bar.closePrice;
      }
      Quotation_KLineData& today = all.back();
      // Today's bar gives up its invented figures for the live ones. The month bar keeps its open
      // and amounts and is only widened to take in today's range.
      if (kind == 0) {
        today.openPrice = c.openPrice;
        today.highPrice = c.highPrice;
        today.lowPrice = c.lowPrice;
        today.totalAmount = c.totalAmount;
        today.totalMoney = c.totalMoney;
        today.balancePrice = c.totalAmount > 0 ? static_cast<float>(c.totalMoney / static_cast<double>(c.totalAmount))
                                               : c.curPrice;
        today.reserveCount = c.reserveCount;
      } else {
        today.highPrice = std::max(today.highPrice, c.highPrice);
        today.lowPrice = std::min(today.lowPrice, c.lowPrice);
      }
      // Both kinds end at the current price; high and low are stretched where needed so that the
      // close lies between them.
      today.closePrice = c.curPrice;
      today.highPrice = std::max(today.highPrice, c.curPrice);
      today.lowPrice = std::min(today.lowPrice, c.curPrice);
    }
  }
  std::vector<Quotation_KLineData> found;
  // `after` is exclusive and must have the form of the kind's dates: yyyymmdd, yyyymm, or
  // yyyymmddHHmm for five-minute bars. Zero keeps them all.
  for (const Quotation_KLineData& bar : all)
    if (bar.date > after) found.push_back(bar);
  return found;
}

std::unique_ptr<Quotation_SortResponseVO> DemoMarket::sortAnswer(const Quotation_SortRequestVO& request) const {
  // Opens a read of its own, whereas answerLocked() calls sortAnswerLocked() inside the one it
  // already runs in.
  return world_->read([&](const All& all, std::int32_t changeCounter) {
    return sortAnswerLocked(all, changeCounter, request);
  });
}

std::unique_ptr<Quotation_SortResponseVO> DemoMarket::sortAnswerLocked(const All& all, std::int32_t changeCounter,
                                                                       const Quotation_SortRequestVO& r) const {
  // Pointers into `all`, so sorting moves no commodities. They hold only during the caller's read.
  std::vector<const DemoCommodity*> rows;
  for (const DemoCommodity& c : all)
    if (c.marketID == r.marketID.value_or("")) rows.push_back(&c);
  const auto key = [&](const DemoCommodity* c) -> double {
    switch (r.sortType) {
      case 1: return c->curPrice;
      case 2: return c->curPrice - c->yesterBalancePrice;
      case 3: return changeRate(*c);
      // Taken from the row that is sent, so the order agrees with the figure shown.
      case 5: return sortRowOf(*c).amountRate;
      case 6: return c->totalMoney;
      case 7: return sortRowOf(*c).consignRate;
      case 9: return static_cast<double>(c->totalAmount);
      case 11: return c->reserveCount > 0 ? static_cast<double>(c->totalAmount) / c->reserveCount : 0.0;
      default: return 0.0;  // 0, 10 and unknown codes: by code alone
    }
  };
  // Ties (and the codes without a value) go by commodity code, ascending.
  std::stable_sort(rows.begin(), rows.end(), [&](const DemoCommodity* a, const DemoCommodity* b) {
    const double ka = key(a);
    const double kb = key(b);
    // Sequence type 1 is descending, other values ascending.
    if (ka != kb) return r.sequenceType == 1 ? ka > kb : ka < kb;
    // With sort type 0 all keys are equal, so the direction has to act on the code itself. Other
    // ties stay ascending in both directions.
    if (r.sortType == 0 && r.sequenceType == 1) return b->commodityID < a->commodityID;
    return a->commodityID < b->commodityID;
  });
  auto answer = std::make_unique<Quotation_SortResponseVO>();
  answer->marketID = r.marketID.value_or("");
  answer->typeID = r.typeID;
  answer->sortType = r.sortType;
  answer->sequenceType = r.sequenceType;
  answer->startNum = r.startNum;
  answer->endNum = r.endNum;
  answer->totalNum = static_cast<std::int64_t>(rows.size());
  // A stamp is the date and time of an earlier answer, where the time is the change counter and
  // not a clock. A stamp from another trade date is ignored, and the full range is sent.
  const bool stamped = (r.date != 0 || r.time != 0) && r.date == tradeDate_;
  // Rows count from 1 with both ends included, and an end of 0 or less means the last row. A start
  // past the end gives no rows.
  const std::int64_t first = std::max<std::int64_t>(r.startNum, 1);
  const std::int64_t last = r.endNum <= 0 ? answer->totalNum : std::min<std::int64_t>(r.endNum, answer->totalNum);
  for (std::int64_t i = first; i <= last; ++i) {
    const DemoCommodity& c = *rows[static_cast<std::size_t>(i - 1)];
    // Summed before the stamp is tested, so the totals cover the whole range even when unchanged
    // rows are left out.
    answer->totalTradeMoney += c.totalMoney;
    answer->totalAmount += c.totalAmount;
    answer->storageNum += c.reserveCount;
    if (stamped && c.changedAt <= r.time) continue;  // unchanged since the stamp
    answer->sortArray.push_back(sortRowOf(c));
  }
  answer->returnNum = static_cast<std::int64_t>(answer->sortArray.size());
  answer->date = tradeDate_;
  // Serves as the next stamp: after 57 here, a request that sends 57 back gets the rows whose
  // changedAt is 58 or more.
  answer->time = changeCounter;
  return answer;
}

std::unique_ptr<Quotation_MarketSortResponseVO> DemoMarket::marketSortAnswerLocked(
    const All& all, const Quotation_MarketSortRequestVO& r) const {
  // Trade mode 1 ranks the time-bargain markets, 2 the issue markets; any
  // other mode every market.
  const std::int32_t type = r.tradeMode == 1 ? 1 : r.tradeMode == 2 ? 2 : 0;
  std::vector<const DemoCommodity*> ranked;
  for (const DemoCommodity& c : all)
    for (const DemoMarketInfo& m : markets_)
      if (m.marketID == c.marketID && (type == 0 || m.marketType == type)) ranked.push_back(&c);
  // Ten when no number is asked, and no more than there are. All rankings share this count, so the
  // flat array splits evenly: 12 commodities with no number asked give nine blocks of 10 rows.
  const std::size_t num = std::min(r.num > 0 ? static_cast<std::size_t>(r.num) : std::size_t{10}, ranked.size());
  auto answer = std::make_unique<Quotation_MarketSortResponseVO>();
  answer->tradeMode = static_cast<std::int32_t>(r.tradeMode);
  answer->num = static_cast<std::int32_t>(num);
  const auto swing = [](const DemoCommodity& c) {
    return c.yesterBalancePrice > 0 ? (c.highPrice - c.lowPrice) / c.yesterBalancePrice : 0.0f;
  };
  const auto shortRate = [](const DemoCommodity& c) {
    return c.openPrice > 0 ? (c.curPrice - c.openPrice) / c.openPrice : 0.0f;
  };
  // `key` sets the order and `value` is what is sent. They differ for the rates, ordered as
  // fractions and sent as percent, and for money, ordered as double and sent as float.
  struct Ranking {
    std::function<double(const DemoCommodity&)> key;
    bool descending;
    std::function<float(const DemoCommodity&)> value;
  };
  // The nine rankings in the client's section order: rise, fall, swing,
  // short rise, short fall, volume ratio, consign ratio down and up, money.
  const std::vector<Ranking> rankings = {
      {[](const DemoCommodity& c) { return changeRate(c); }, true, [](const DemoCommodity& c) { return changeRate(c) * 100; }},
      {[](const DemoCommodity& c) { return changeRate(c); }, false, [](const DemoCommodity& c) { return changeRate(c) * 100; }},
      {swing, true, [swing](const DemoCommodity& c) { return swing(c) * 100; }},
      {shortRate, true, [shortRate](const DemoCommodity& c) { return shortRate(c) * 100; }},
      {shortRate, false, [shortRate](const DemoCommodity& c) { return shortRate(c) * 100; }},
      {[this](const DemoCommodity& c) { return rowOf(c).amountRate; }, true,
       [this](const DemoCommodity& c) { return rowOf(c).amountRate; }},
      {[this](const DemoCommodity& c) { return rowOf(c).consignRate; }, true,
       [this](const DemoCommodity& c) { return rowOf(c).consignRate; }},
      {[this](const DemoCommodity& c) { return rowOf(c).consignRate; }, false,
       [this](const DemoCommodity& c) { return rowOf(c).consignRate; }},
      {[](const DemoCommodity& c) { return c.totalMoney; }, true,
       [](const DemoCommodity& c) { return static_cast<float>(c.totalMoney); }},
  };
  for (const Ranking& ranking : rankings) {
    // Starts from the unsorted list, so ties keep the order of the world's list and not that of
    // the ranking before.
    std::vector<const DemoCommodity*> order = ranked;
    // The fall rankings merely sort ascending, so they also hold risen commodities when fewer than
    // `num` have fallen.
    std::stable_sort(order.begin(), order.end(), [&](const DemoCommodity* a, const DemoCommodity* b) {
      return ranking.descending ? ranking.key(*a) > ranking.key(*b) : ranking.key(*a) < ranking.key(*b);
    });
    for (std::size_t i = 0; i < num; ++i) {
      const DemoCommodity& c = *order[i];
      Quotation_MarketSort row;
      row.marketID = c.marketID;
      row.commodityID = c.commodityID;
      row.commodotyName = c.name;
      row.curPrice = c.curPrice;
      const float rate = changeRate(c);
      // Follows the day's change whatever the ranking is by: 0 risen, 1 fallen, 2 unchanged.
      row.status = rate > 0 ? 0 : rate < 0 ? 1 : 2;
      row.value = ranking.value(c);
      answer->marketSortArray.push_back(std::move(row));
    }
  }
  return answer;
}

// Deals first and reads afterwards, so the new deal shows in this very answer. These are separate
// calls on the world, so use readOnlyAnswer() where asking must not change anything.
std::vector<std::unique_ptr<Quotation_ResponseVO>> DemoMarket::answer(const Quotation_RequestVO& request) {
  // A quote or my-commodity answer makes a deal of each commodity it answers.
  if (request.getProtocolType() == Quotation_QuoteRequestVO::kProtocolType) {
    const auto& info = static_cast<const Quotation_QuoteRequestVO&>(request).commodityInfo;
    if (listed(info)) world_->step(info.commodityID.value_or(""));
  } else if (request.getProtocolType() == Quotation_MyCommodityRequestVO::kProtocolType) {
    // A key given twice makes two deals; keys that are not listed are passed over.
    for (const Quotation_CommodityInfo& key : static_cast<const Quotation_MyCommodityRequestVO&>(request).commodityArray)
      if (listed(key)) world_->step(key.commodityID.value_or(""));
  }
  return readOnlyAnswer(request);
}

std::vector<std::unique_ptr<Quotation_ResponseVO>> DemoMarket::readOnlyAnswer(const Quotation_RequestVO& request) const {
  // One read covers the whole answer, so the rows and the change counter belong together.
  return world_->read([&](const All& all, std::int32_t changeCounter) { return answerLocked(all, changeCounter, request); });
}

std::vector<std::unique_ptr<Quotation_ResponseVO>> DemoMarket::answerLocked(const All& all, std::int32_t changeCounter,
                                                                            const Quotation_RequestVO& request) const {
  std::vector<std::unique_ptr<Quotation_ResponseVO>> out;
  // The casts below rely on the protocol type alone, so a request class must report its own
  // kProtocolType. An empty result means there is no answer.
  switch (request.getProtocolType()) {
    case Quotation_HeartRequestVO::kProtocolType: {
      out.push_back(std::make_unique<Quotation_HeartResponseVO>());
      break;
    }
    case Quotation_ServerNameRequestVO::kProtocolType: {
      auto name = std::make_unique<Quotation_ServerNameResponseVO>();
      name->serverName = serverName_;
      out.push_back(std::move(name));
      break;
    }
    case Quotation_CommodityPropertyRequestVO::kProtocolType: {
      const auto* r = static_cast<const Quotation_CommodityPropertyRequestVO*>(&request);
      auto table = std::make_unique<Quotation_CommodityPropertyResponseVO>();
      table->date = tradeDate_;
      table->time = timeNow();
      for (const DemoCommodity& c : all) {
        if (c.marketID != r->marketID.value_or("")) continue;
        // An unset or empty commodity ID selects the whole market. The dereference is reached only
        // when the ID is set.
        if (!r->commodityID.value_or("").empty() && c.commodityID != *r->commodityID) continue;
        Quotation_CommodityProperty p;
        p.marketID = c.marketID;
        p.commodityID = c.commodityID;
        p.unit = c.unit;
        p.commodityName = c.name;
        p.status = c.status;
        p.industry = c.industry;
        p.region = c.region;
        p.pinyinArray = {c.pinyin};
        p.tradeSecNoArray = {1, 2};
        p.minFloat = c.minFloat;
        table->commodityPropertyArray.push_back(std::move(p));
      }
      out.push_back(std::move(table));
      break;
    }
    case Quotation_QuoteRequestVO::kProtocolType: {
      const auto* r = static_cast<const Quotation_QuoteRequestVO*>(&request);
      // An unknown commodity gets no answer at all, as with deals and K-lines; property and
      // section requests are answered with an empty list instead.
      if (const DemoCommodity* c = find(all, r->commodityInfo.marketID, r->commodityInfo.commodityID)) {
        auto quote = std::make_unique<Quotation_QuoteResponseVO>();
        quote->quote = quoteOf(*c);
        out.push_back(std::move(quote));
      }
      break;
    }
    case Quotation_MinDataRequestVO::kProtocolType: {
      const auto* r = static_cast<const Quotation_MinDataRequestVO*>(&request);
      for (const Quotation_CommodityInfo& key : r->commodityArray) {
        if (const DemoCommodity* c = find(all, key.marketID, key.commodityID)) {
          // One answer for each known commodity, so a request for three can give three; the
          // unknown are skipped.
          auto line = std::make_unique<Quotation_MinDataResponseVO>();
          line->marketID = c->marketID;
          line->commodityID = c->commodityID;
          line->minDataArray = minuteLine(*c, r->date, r->time);
          out.push_back(std::move(line));
        }
      }
      break;
    }
    case Quotation_BillDataRequestVO::kProtocolType: {
      const auto* r = static_cast<const Quotation_BillDataRequestVO*>(&request);
      if (const DemoCommodity* c = find(all, r->commodityInfo.marketID, r->commodityInfo.commodityID)) {
        std::int64_t first = r->startNum;
        std::int64_t last = r->endNum;
        // With 50 deals, a negative start and an end of 10 give 41 to 50, and an end of 0 gives 51
        // to 50, which is empty. With a start of 0 or more, a negative end stands for the newest
        // deal.
        if (first < 0) {  // the newest `endNum`
          first = c->billCount - std::max<std::int64_t>(last, 0) + 1;
          last = c->billCount;
        } else if (last < 0) {  // from `startNum` on
          last = c->billCount;
        }
        auto answer = std::make_unique<Quotation_BillDataResponseVO>();
        answer->marketID = c->marketID;
        answer->commodityID = c->commodityID;
        answer->isJoinCalculate = r->isJoinCalculate;
        // The numbers go back as they were asked and not as worked out above, so the answer can be
        // matched to its request.
        answer->startNum = r->startNum;
        answer->endNum = r->endNum;
        answer->moreStr = r->moreStr.value_or("");
        answer->billDataArray = bills(*c, first, last);
        out.push_back(std::move(answer));
      }
      break;
    }
    case Quotation_TradeSectionRequestVO::kProtocolType: {
      const auto* r = static_cast<const Quotation_TradeSectionRequestVO*>(&request);
      auto answer = std::make_unique<Quotation_TradeSectionResponseVO>();
      answer->marketID = r->marketID.value_or("");
      // An unknown market is still answered, but without sections.
      if (std::any_of(markets_.begin(), markets_.end(),
                      [&](const DemoMarketInfo& m) { return m.marketID == answer->marketID; }))
        answer->tradeSetionArray = sections();
      out.push_back(std::move(answer));
      break;
    }
    case Quotation_DateTimeRequestVO::kProtocolType: {
      const auto* r = static_cast<const Quotation_DateTimeRequestVO*>(&request);
      auto answer = std::make_unique<Quotation_DateTimeResponseVO>();
      answer->marketID = r->marketID.value_or("");
      answer->date = tradeDate_;
      answer->time = timeNow();
      out.push_back(std::move(answer));
      break;
    }
    case Quotation_MinLineIntervalRequestVO::kProtocolType: {
      auto answer = std::make_unique<Quotation_MinLineIntervalResponseVO>();
      answer->timeInterval = minLineInterval_.load();
      out.push_back(std::move(answer));
      break;
    }
    case Quotation_IndustryDictRequestVO::kProtocolType: {
      auto answer = std::make_unique<Quotation_IndustryDictResponseVO>();
      answer->industryDictArray = {{"01", "金属"}, {"02", "能源"}, {"03", "农产品"}};
      out.push_back(std::move(answer));
      break;
    }
    case Quotation_RegionDictRequestVO::kProtocolType: {
      auto answer = std::make_unique<Quotation_RegionDictResponseVO>();
      answer->regionDictArray = {{"01", "华东"}, {"02", "华南"}, {"03", "华北"}};
      out.push_back(std::move(answer));
      break;
    }
    case Quotation_MyCommodityRequestVO::kProtocolType: {
      const auto* r = static_cast<const Quotation_MyCommodityRequestVO*>(&request);
      // One answer holds the rows of all keys, and it is sent even when none of them is known.
      auto answer = std::make_unique<Quotation_MyCommodityResponseVO>();
      for (const Quotation_CommodityInfo& key : r->commodityArray) {
        if (const DemoCommodity* c = find(all, key.marketID, key.commodityID))
          answer->myCommodityArray.push_back(rowOf(*c));
      }
      out.push_back(std::move(answer));
      break;
    }
    case Quotation_KLineRequestVO::kProtocolType: {
      const auto* r = static_cast<const Quotation_KLineRequestVO*>(&request);
      if (const DemoCommodity* c = find(all, r->commodityInfo.marketID, r->commodityInfo.commodityID)) {
        // preFileNO is the number of the newest history file, which installDemoHistory() ends just
        // before the feed's first bar; older files count down to 1. Kinds other than 0 and 5 have
        // no files, hence 0.
        auto answer = std::make_unique<Quotation_KLineResponseVO>();
        answer->commodityInfo = {c->marketID, c->commodityID};
        answer->kLineType = r->kLintType;
        // The history files (DemoHistory) hold the bars before these.
        answer->preFileNO = r->kLintType == 0 ? kDayHistoryFiles : r->kLintType == 5 ? kMin5HistoryFiles : 0;
        answer->kLineDataArray = bars(*c, r->kLintType, r->startTime);
        out.push_back(std::move(answer));
      }
      break;
    }
    case Quotation_SortRequestVO::kProtocolType:
      out.push_back(sortAnswerLocked(all, changeCounter, static_cast<const Quotation_SortRequestVO&>(request)));
      break;
    case Quotation_MarketSortRequestVO::kProtocolType:
      out.push_back(marketSortAnswerLocked(all, static_cast<const Quotation_MarketSortRequestVO&>(request)));
      break;
    default:
      break;  // set page (13) has no answer: the server only remembers what to push
  }
  return out;
}

}  // namespace sim::quotation
