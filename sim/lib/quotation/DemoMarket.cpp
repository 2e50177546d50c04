#include "quotation/DemoMarket.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "platform/text/Pinyin.h"

namespace sim::quotation {

namespace {

constexpr int kLevels = 5;
constexpr int kBars = 30;
// A bit over a year of trading days (weekdays), enough for the longest
// indicator periods and for a year of week bars.
constexpr int kDayBars = 300;
constexpr std::int64_t kMostBills = 200;
constexpr int kInitialSteps = 20;

std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
}

std::int32_t todayLocal() {
  const std::tm local = localNow();
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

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
  const int total = hhmm / 100 * 60 + hhmm % 100 + minutes;
  return total / 60 % 24 * 100 + total % 60;
}

// A fixed pseudo-random sequence per commodity, so that the history a client
// fetches twice is the same.
std::mt19937 historyRandom(std::uint32_t seed, const DemoCommodity& commodity) {
  return std::mt19937(seed ^ static_cast<std::uint32_t>(
                                 std::hash<std::string>{}(commodity.marketID + "|" +
                                                          commodity.commodityID)));
}

// -1 to 1 in steps of a thousandth.
float unitStep(std::mt19937& random) {
  return static_cast<float>(static_cast<int>(random() % 2001) - 1000) / 1000.0f;
}

// The commodities market 1001 trades in the issue trading server's book.
bool tracksTradingBook(const DemoCommodity& c) {
  return c.marketID == "01" && c.status == 1 && c.commodityID >= "0101" && c.commodityID <= "0108";
}

float changeRate(const DemoCommodity& c) {
  return c.yesterBalancePrice > 0 ? (c.curPrice - c.yesterBalancePrice) / c.yesterBalancePrice
                                  : 0.0f;
}

}  // namespace

DemoMarket::DemoMarket(std::uint32_t seed, std::int32_t tradeDate, std::string serverName, std::int32_t clockTime)
    : seed_(seed),
      tradeDate_(tradeDate > 0 ? tradeDate : todayLocal()),
      serverName_(std::move(serverName)),
      clockTime_(clockTime),
      random_(seed) {
  // "04": the turn-date commodities of market 1001's trading server, an
  // order-book market like "03".
  markets_ = {{"01", "挂牌市场", 2}, {"02", "竞价市场", 3}, {"03", "中远期市场", 1}, {"04", "调期市场", 1}};
  struct Seed {
    const char* market;
    const char* id;
    const char* name;
    const char* pinyin;
    const char* industry;
    const char* region;
    float minFloat;
    float price;
    std::int32_t status = 1;
  };
  const Seed seeds[] = {
      {"01", "0101", "白银", "BY", "01", "01", 1.0f, 5800.0f},
      {"01", "0102", "铜", "T", "01", "02", 10.0f, 68000.0f},
      {"01", "0103", "铝", "L", "01", "02", 5.0f, 18500.0f},
      // The rest of the trading book of market 1001 (the issue trading
      // server's commodities), at its prices.
      {"01", "0104", "锌", "X", "01", "02", 5.0f, 22000.0f},
      {"01", "0105", "镍", "N", "01", "02", 10.0f, 130000.0f},
      {"01", "0106", "锡", "X", "01", "02", 10.0f, 210000.0f},
      {"01", "0107", "黄金", "HJ", "01", "01", 0.05f, 450.0f},
      {"01", "0108", "铂金", "BJ", "01", "01", 0.05f, 220.0f},
      {"02", "0201", "原油", "YY", "02", "03", 0.1f, 550.0f},
      {"02", "0202", "大豆", "DD", "03", "01", 1.0f, 4200.0f},
      {"03", "0301", "白糖", "BT", "03", "03", 1.0f, 6100.0f},
      {"03", "0302", "棉花", "MH", "03", "01", 5.0f, 15200.0f},
      {"04", "0303", "铝", "L", "01", "02", 5.0f, 18500.0f},
      {"04", "0304", "锌", "X", "01", "02", 5.0f, 22000.0f},
      {"01", "0199", "挂牌综合指数", "GPZHZS", "01", "01", 0.01f, 1000.0f, 2},
  };
  // The rest of the issue market: enough rows to scroll through.
  static const char* const kMoreIssueNames[] = {
      "钯金", "锌锭", "镍板", "锡锭", "铅锭", "螺纹钢", "线材", "热卷", "铁矿石",
      "焦炭", "焦煤", "动力煤", "玻璃", "纯碱", "尿素", "甲醇", "乙二醇", "聚丙烯", "塑料",
      "苯乙烯", "沥青", "橡胶", "纸浆", "棉纱", "豆粕", "豆油", "菜籽油", "菜粕", "棕榈油",
      "玉米", "淀粉", "鸡蛋", "生猪", "苹果", "红枣", "花生", "粳米", "早籼稻", "强麦", "白茶"};
  std::vector<Seed> all(std::begin(seeds), std::end(seeds));
  std::vector<std::string> moreIDs;
  std::vector<std::string> morePinyin;
  for (std::size_t i = 0; i < std::size(kMoreIssueNames); ++i) {
    moreIDs.push_back("01" + std::string(i + 9 < 10 ? "0" : "") + std::to_string(i + 9));
    std::string initials = platform::text::pinyinInitials(kMoreIssueNames[i]);
    for (char& ch : initials) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    morePinyin.push_back(std::move(initials));
  }
  for (std::size_t i = 0; i < std::size(kMoreIssueNames); ++i) {
    const float price = 800.0f + static_cast<float>((i * 7919) % 9000);
    all.push_back(Seed{"01", moreIDs[i].c_str(), kMoreIssueNames[i], morePinyin[i].c_str(), "01", "01",
                       i % 3 == 0 ? 0.5f : 1.0f, price});
  }
  for (const Seed& s : all) {
    DemoCommodity c;
    c.marketID = s.market;
    c.commodityID = s.id;
    c.name = s.name;
    c.pinyin = s.pinyin;
    c.industry = s.industry;
    c.region = s.region;
    c.minFloat = s.minFloat;
    c.status = s.status;
    c.yesterBalancePrice = c.curPrice = c.openPrice = c.highPrice = c.lowPrice = s.price;
    c.reserveCount = 10000;
    for (int i = 0; i < kInitialSteps; ++i) step(c);
    commodities_.push_back(std::move(c));
  }
}

float DemoMarket::roundToStep(float price, float step) const {
  const float rounded = std::round(price / step) * step;
  return std::max(rounded, step);
}

std::int32_t DemoMarket::timeNow() const {
  if (clockTime_ >= 0) return clockTime_;
  const std::tm local = localNow();
  return local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec;
}

void DemoMarket::step(DemoCommodity& c) {
  if (tracksTradingBook(c)) {
    // A commodity of the trading book keeps near its prices: a tick up or
    // down at most, never more than five ticks from the day's reference.
    const auto ticks = static_cast<int>(random_() % 3) - 1;
    const float limit = 5 * c.minFloat;
    c.curPrice = std::clamp(roundToStep(c.curPrice + static_cast<float>(ticks) * c.minFloat, c.minFloat),
                            c.yesterBalancePrice - limit, c.yesterBalancePrice + limit);
  } else {
    const float move = unitStep(random_) * 0.004f * c.curPrice;
    c.curPrice = roundToStep(c.curPrice + move, c.minFloat);
  }
  c.highPrice = std::max(c.highPrice, c.curPrice);
  c.lowPrice = std::min(c.lowPrice, c.curPrice);
  c.curAmount = static_cast<std::int32_t>(1 + random_() % 50);
  c.totalAmount += c.curAmount;
  c.totalMoney += static_cast<double>(c.curAmount) * c.curPrice * c.unit;
  c.reserveCount = std::max(0, c.reserveCount + static_cast<int>(random_() % 21) - 10);
  ++c.billCount;
  c.changedAt = ++changeCounter_;
}

void DemoMarket::tick() {
  std::lock_guard lock(mutex_);
  for (DemoCommodity& c : commodities_) step(c);
}

void DemoMarket::moveSome(std::size_t count) {
  std::lock_guard lock(mutex_);
  if (commodities_.empty()) return;
  for (std::size_t i = 0; i < count; ++i) step(commodities_[random_() % commodities_.size()]);
}

DemoCommodity* DemoMarket::find(const std::optional<std::string>& marketID,
                                const std::optional<std::string>& commodityID) {
  for (DemoCommodity& c : commodities_)
    if (c.marketID == marketID.value_or("") && c.commodityID == commodityID.value_or("")) return &c;
  return nullptr;
}

std::vector<DemoMarketInfo> DemoMarket::markets() const { return markets_; }

std::optional<DemoCommodity> DemoMarket::commodity(const std::string& marketID,
                                                   const std::string& commodityID) const {
  std::lock_guard lock(mutex_);
  for (const DemoCommodity& c : commodities_)
    if (c.marketID == marketID && c.commodityID == commodityID) return c;
  return std::nullopt;
}

std::vector<DemoCommodity> DemoMarket::commodities(const std::string& marketID) const {
  std::lock_guard lock(mutex_);
  std::vector<DemoCommodity> found;
  for (const DemoCommodity& c : commodities_)
    if (c.marketID == marketID) found.push_back(c);
  return found;
}

std::unique_ptr<Quotation_ResponseVO> DemoMarket::marketList() const {
  auto list = std::make_unique<Quotation_MarketInfoResponseVO>();
  list->timeInterval = 60;
  for (const DemoMarketInfo& m : markets_) {
    Quotation_MarketInfo info;
    info.marketID = m.marketID;
    info.marketName = m.marketName;
    info.marketType = m.marketType;
    info.commodityNum = static_cast<std::int32_t>(
        std::count_if(commodities_.begin(), commodities_.end(),
                      [&](const DemoCommodity& c) { return c.marketID == m.marketID; }));
    list->marketInfoArray.push_back(std::move(info));
  }
  return list;
}

Quotation_Quote DemoMarket::quoteOf(const DemoCommodity& c) {
  Quotation_Quote q;
  q.marketID = c.marketID;
  q.commodityID = c.commodityID;
  q.tradeDate = tradeDate_;
  q.tradeTime = timeNow();
  q.closePrice = c.yesterBalancePrice;
  q.openPrice = c.openPrice;
  q.highPrice = c.highPrice;
  q.lowPrice = c.lowPrice;
  q.curPrice = c.curPrice;
  q.totalAmount = c.totalAmount;
  q.totalMoney = c.totalMoney;
  q.curAmount = c.curAmount;
  q.amountRate = 1.0f;
  q.balancePrice = c.totalAmount > 0
                       ? static_cast<float>(c.totalMoney / (static_cast<double>(c.totalAmount) * c.unit))
                       : c.curPrice;
  q.reserveCount = c.reserveCount;
  q.yesterBalancePrice = c.yesterBalancePrice;
  q.reserveChange = c.reserveCount - 10000;
  q.inAmount = static_cast<std::int32_t>(c.totalAmount / 2);
  q.outAmount = static_cast<std::int32_t>(c.totalAmount - c.totalAmount / 2);
  std::int64_t bought = 0;
  std::int64_t sold = 0;
  for (int i = 1; i <= kLevels; ++i) {
    Quotation_BSPriceAmount level;
    level.buyPrice = roundToStep(c.curPrice - static_cast<float>(i) * c.minFloat, c.minFloat);
    level.sellPrice = c.curPrice + static_cast<float>(i) * c.minFloat;
    level.buyAmount = static_cast<std::int32_t>(1 + random_() % 200);
    level.sellAmount = static_cast<std::int32_t>(1 + random_() % 200);
    bought += level.buyAmount;
    sold += level.sellAmount;
    q.bsArray.push_back(level);
  }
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
  row.amountRate = 0.5f + static_cast<float>(c.totalAmount % 100) / 50.0f;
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

std::unique_ptr<Quotation_MyCommodityResponseVO> DemoMarket::myCommodityAnswer(
    const Quotation_MyCommodityRequestVO& request) const {
  auto answer = std::make_unique<Quotation_MyCommodityResponseVO>();
  std::lock_guard lock(mutex_);
  for (const Quotation_CommodityInfo& key : request.commodityArray)
    for (const DemoCommodity& c : commodities_)
      if (c.marketID == key.marketID.value_or("") && c.commodityID == key.commodityID.value_or(""))
        answer->myCommodityArray.push_back(rowOf(c));
  return answer;
}

std::vector<Quotation_TradeSection> DemoMarket::sections() const {
  Quotation_TradeSection morning{1, tradeDate_, 900, tradeDate_, 1130, tradeDate_, 1};
  Quotation_TradeSection afternoon{2, tradeDate_, 1330, tradeDate_, 1500, tradeDate_, 1};
  return {morning, afternoon};
}

std::vector<Quotation_MinData> DemoMarket::minuteLine(const DemoCommodity& c, std::int32_t afterDate,
                                                     std::int32_t afterTime) const {
  const std::int32_t announced = minLineInterval_.load();
  const int interval = announced >= 1 && announced <= 60 && 60 % announced == 0 ? announced : 60;
  const auto secondsOf = [](std::int32_t hhmmss) {
    return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
  };
  const int clock = secondsOf(timeNow());
  // The end of every slot from the first section's open up to the clock.
  std::vector<std::int32_t> times;
  for (const Quotation_TradeSection& section : sections()) {
    const int end = std::min(secondsOf(section.endTime * 100), clock);
    for (int t = secondsOf(section.beginTime * 100) + interval; t <= end; t += interval)
      times.push_back(t / 3600 * 10000 + t / 60 % 60 * 100 + t % 60);
  }
  // A walk scaled into the day's low and high, so that every point lies in
  // the range the quote reports.
  std::mt19937 random = historyRandom(seed_, c);
  std::vector<float> walk(times.size());
  float position = 0;
  float lowest = 0;
  float highest = 0;
  for (float& w : walk) {
    position += unitStep(random);
    w = position;
    lowest = std::min(lowest, position);
    highest = std::max(highest, position);
  }
  std::vector<Quotation_MinData> points;
  std::int64_t amount = 0;
  double money = 0;
  std::int32_t reserve = c.reserveCount;
  for (std::size_t i = 0; i < times.size(); ++i) {
    const float share = highest > lowest ? (walk[i] - lowest) / (highest - lowest) : 0.5f;
    const float price = std::clamp(roundToStep(c.lowPrice + share * (c.highPrice - c.lowPrice), c.minFloat),
                                   c.lowPrice, c.highPrice);
    const std::int64_t traded = 1 + random() % 40;
    amount += traded;
    money += static_cast<double>(traded) * price;
    reserve = std::max(0, reserve + static_cast<int>(random() % 11) - 5);
    if (afterDate != 0 && (tradeDate_ < afterDate || (tradeDate_ == afterDate && times[i] <= afterTime))) continue;
    Quotation_MinData point;
    point.tradeDate = tradeDate_;
    point.tradeTime = times[i];
    point.curPrice = price;
    point.totalAmount = amount;
    point.averPrice = static_cast<float>(money / static_cast<double>(amount));
    point.reserveCount = reserve;
    points.push_back(point);
  }
  return points;
}

std::vector<Quotation_BillData> DemoMarket::bills(const DemoCommodity& c, std::int64_t first,
                                                  std::int64_t last) const {
  first = std::max<std::int64_t>(first, 1);
  last = std::min(last, c.billCount);
  if (last - first + 1 > kMostBills) first = last - kMostBills + 1;  // the newest ones
  std::vector<Quotation_BillData> found;
  // The day's volume up to bill n, whatever range is asked: bill k trades
  // 1 + k % 17, so the total grows from bill to bill and never restarts.
  const auto volumeUpTo = [](std::int64_t n) {
    const std::int64_t cycles = n / 17;
    const std::int64_t rest = n % 17;
    return n + cycles * 136 + rest * (rest + 1) / 2;
  };
  std::int64_t amount = volumeUpTo(first - 1);
  for (std::int64_t n = first; n <= last; ++n) {
    Quotation_BillData bill;
    bill.tradeDate = tradeDate_;
    const int seconds = static_cast<int>(n * 10 % (150 * 60));
    bill.tradeTime = addMinutes(900, seconds / 60) * 100 + seconds % 60;
    bill.num = static_cast<std::int32_t>(n);
    bill.curPrice = roundToStep(c.curPrice + static_cast<float>(n * 7919 % 11 - 5) * c.minFloat,
                                c.minFloat);
    bill.buyPrice = roundToStep(bill.curPrice - c.minFloat, c.minFloat);
    bill.sellPrice = bill.curPrice + c.minFloat;
    amount += 1 + n % 17;
    bill.totalAmount = amount;
    bill.totalMoney = static_cast<double>(amount) * bill.curPrice;
    bill.openAmount = static_cast<std::int32_t>(n % 5);
    bill.closeAmount = static_cast<std::int32_t>(n % 3);
    bill.reserveCount = c.reserveCount;
    bill.balancePrice = c.curPrice;
    bill.moreStr = std::string();
    found.push_back(bill);
  }
  return found;
}

std::vector<Quotation_KLineData> DemoMarket::bars(const DemoCommodity& c, std::int32_t kind,
                                                  std::int64_t after) const {
  std::vector<std::int64_t> dates;
  if (kind == 0) {
    // Weekdays up to the trade date.
    for (auto day = toDays(tradeDate_); dates.size() < static_cast<std::size_t>(kDayBars); day -= std::chrono::days(1))
      if (std::chrono::weekday(day).iso_encoding() <= 5) dates.insert(dates.begin(), fromDays(day));
  } else if (kind == 2) {
    int year = tradeDate_ / 10000;
    int month = tradeDate_ / 100 % 100;
    for (int i = 0; i < kBars; ++i) {
      dates.insert(dates.begin(), static_cast<std::int64_t>(year) * 100 + month);
      if (--month == 0) {
        month = 12;
        --year;
      }
    }
  } else if (kind == 5) {
    // Today's bars up to the market clock.
    const std::int32_t now = timeNow() / 100;
    for (const Quotation_TradeSection& section : sections())
      for (int at = addMinutes(section.beginTime, 5); at <= section.endTime && at <= now; at = addMinutes(at, 5))
        dates.push_back(static_cast<std::int64_t>(tradeDate_) * 10000 + at);
  } else {
    return {};
  }

  std::mt19937 random = historyRandom(seed_ + static_cast<std::uint32_t>(kind), c);
  std::vector<Quotation_KLineData> all;
  float close = c.yesterBalancePrice;
  for (const std::int64_t date : dates) {
    Quotation_KLineData bar;
    bar.date = date;
    bar.openPrice = close;
    const float swing = kind == 5 ? 0.002f : 0.01f;  // five minutes move less than a day
    close = roundToStep(close + unitStep(random) * swing * close, c.minFloat);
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
  // Day and month bars lead up to the previous settlement price: yesterday's
  // bar (this month's) closes at it, so today's quote joins without a jump.
  if ((kind == 0 || kind == 2) && !all.empty()) {
    const std::size_t anchor = kind == 0 && all.size() > 1 ? all.size() - 2 : all.size() - 1;
    const float shift = c.yesterBalancePrice - all[anchor].closePrice;
    for (Quotation_KLineData& bar : all) {
      for (float* price : {&bar.openPrice, &bar.closePrice, &bar.highPrice, &bar.lowPrice, &bar.balancePrice})
        *price = roundToStep(*price + shift, c.minFloat);
      bar.totalMoney = static_cast<double>(bar.totalAmount) * bar.closePrice;
    }
  }
  std::vector<Quotation_KLineData> found;
  for (const Quotation_KLineData& bar : all)
    if (bar.date > after) found.push_back(bar);
  return found;
}

std::unique_ptr<Quotation_SortResponseVO> DemoMarket::sortAnswer(const Quotation_SortRequestVO& request) const {
  std::lock_guard lock(mutex_);
  return sortAnswerLocked(request);
}

std::unique_ptr<Quotation_SortResponseVO> DemoMarket::sortAnswerLocked(const Quotation_SortRequestVO& r) const {
  std::vector<const DemoCommodity*> rows;
  for (const DemoCommodity& c : commodities_)
    if (c.marketID == r.marketID.value_or("")) rows.push_back(&c);
  const auto key = [&](const DemoCommodity* c) -> double {
    switch (r.sortType) {
      case 1: return c->curPrice;
      case 2: return c->curPrice - c->yesterBalancePrice;
      case 3: return changeRate(*c);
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
    if (ka != kb) return r.sequenceType == 1 ? ka > kb : ka < kb;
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
  const bool stamped = (r.date != 0 || r.time != 0) && r.date == tradeDate_;
  const std::int64_t first = std::max<std::int64_t>(r.startNum, 1);
  const std::int64_t last = r.endNum <= 0 ? answer->totalNum : std::min<std::int64_t>(r.endNum, answer->totalNum);
  for (std::int64_t i = first; i <= last; ++i) {
    const DemoCommodity& c = *rows[static_cast<std::size_t>(i - 1)];
    answer->totalTradeMoney += c.totalMoney;
    answer->totalAmount += c.totalAmount;
    answer->storageNum += c.reserveCount;
    if (stamped && c.changedAt <= r.time) continue;  // unchanged since the stamp
    answer->sortArray.push_back(sortRowOf(c));
  }
  answer->returnNum = static_cast<std::int64_t>(answer->sortArray.size());
  answer->date = tradeDate_;
  answer->time = changeCounter_;
  return answer;
}

std::unique_ptr<Quotation_MarketSortResponseVO> DemoMarket::marketSortAnswerLocked(
    const Quotation_MarketSortRequestVO& r) const {
  // Trade mode 1 ranks the time-bargain markets, 2 the issue markets; any
  // other mode every market.
  const std::int32_t type = r.tradeMode == 1 ? 1 : r.tradeMode == 2 ? 2 : 0;
  std::vector<const DemoCommodity*> ranked;
  for (const DemoCommodity& c : commodities_)
    for (const DemoMarketInfo& m : markets_)
      if (m.marketID == c.marketID && (type == 0 || m.marketType == type)) ranked.push_back(&c);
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
    std::vector<const DemoCommodity*> order = ranked;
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
      row.status = rate > 0 ? 0 : rate < 0 ? 1 : 2;
      row.value = ranking.value(c);
      answer->marketSortArray.push_back(std::move(row));
    }
  }
  return answer;
}

std::vector<std::unique_ptr<Quotation_ResponseVO>> DemoMarket::answer(
    const Quotation_RequestVO& request) {
  std::vector<std::unique_ptr<Quotation_ResponseVO>> out;
  std::lock_guard lock(mutex_);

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
      for (const DemoCommodity& c : commodities_) {
        if (c.marketID != r->marketID.value_or("")) continue;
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
      if (DemoCommodity* c = find(r->commodityInfo.marketID, r->commodityInfo.commodityID)) {
        step(*c);
        auto quote = std::make_unique<Quotation_QuoteResponseVO>();
        quote->quote = quoteOf(*c);
        out.push_back(std::move(quote));
      }
      break;
    }
    case Quotation_MinDataRequestVO::kProtocolType: {
      const auto* r = static_cast<const Quotation_MinDataRequestVO*>(&request);
      for (const Quotation_CommodityInfo& key : r->commodityArray) {
        if (DemoCommodity* c = find(key.marketID, key.commodityID)) {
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
      if (DemoCommodity* c = find(r->commodityInfo.marketID, r->commodityInfo.commodityID)) {
        std::int64_t first = r->startNum;
        std::int64_t last = r->endNum;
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
      auto answer = std::make_unique<Quotation_MyCommodityResponseVO>();
      for (const Quotation_CommodityInfo& key : r->commodityArray) {
        if (DemoCommodity* c = find(key.marketID, key.commodityID)) {
          step(*c);
          answer->myCommodityArray.push_back(rowOf(*c));
        }
      }
      out.push_back(std::move(answer));
      break;
    }
    case Quotation_KLineRequestVO::kProtocolType: {
      const auto* r = static_cast<const Quotation_KLineRequestVO*>(&request);
      if (DemoCommodity* c = find(r->commodityInfo.marketID, r->commodityInfo.commodityID)) {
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
      out.push_back(sortAnswerLocked(static_cast<const Quotation_SortRequestVO&>(request)));
      break;
    case Quotation_MarketSortRequestVO::kProtocolType:
      out.push_back(marketSortAnswerLocked(static_cast<const Quotation_MarketSortRequestVO&>(request)));
      break;
    default:
      break;  // set page (13) has no answer: the server only remembers what to push
  }
  return out;
}

}  // namespace sim::quotation
