/*
 * Plays out one day of made-up deals per commodity, from which the current, high and low prices
 * and the totals follow. A world copies the fixed table, sets its clock and deals from the open up
 * to that time. After that tick, moveSome and step go through walkLocked, which picks a price for
 * dealLocked, while trade hands dealLocked a price directly. mutex_ guards the commodities, the
 * shared generator and the change counter, and methods ending in Locked expect their caller to
 * hold it. Clock arithmetic uses seconds of the day; the clock and the deals hold HHmmss.
 */
#include "world/DemoWorld.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <functional>
#include <iterator>

#include "platform/text/Pinyin.h"

namespace sim {

namespace {

constexpr std::int32_t kHistorySpacingSeconds = 20;  // one deal per commodity before the start
constexpr std::int32_t kLiveStartWhenClosed = 10 * 3600;  // 10:00:00
constexpr float kTurnBack = 0.03f;   // beyond this share of the reference price a walk turns back
constexpr float kLimitShare = 0.1f;  // the trading servers' price limits

// Splits the decimal digits: 93015 is 9 h, 30 min and 15 s, so 34215.
std::int32_t worldSecondsOf(std::int32_t hhmmss) {
  return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
}

// The inverse of worldSecondsOf: 34215 gives 90000 + 3000 + 15 = 93015.
std::int32_t worldHhmmssOf(std::int32_t seconds) {
  return seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60;
}

std::int32_t worldSectionSeconds(std::int32_t hhmm) { return hhmm / 100 * 3600 + hhmm % 100 * 60; }

std::tm worldLocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
}

// The nearest whole number of steps: 18502 on a step of 5 is 3700.4 steps, so 18500. The step must
// not be zero.
float worldOnStep(float price, float step) { return std::round(price / step) * step; }

// `start` (a second of the day) moved on by `elapsed` seconds of trading time:
// from a section's close to the next one's open, and no further than the
// last close.
std::int32_t worldAdvance(std::int32_t start, std::int64_t elapsed) {
  std::int32_t at = start;
  std::int64_t left = elapsed;
  for (const DemoWorld::Section& section : DemoWorld::sections()) {
    const std::int32_t begin = worldSectionSeconds(section.begin);
    const std::int32_t end = worldSectionSeconds(section.end);
    // A start equal to the close still enters this section with no time left in it, and so moves
    // on to the next one.
    if (at > end) continue;
    // A start before the open, or in the midday break, jumps to the open without using up any of
    // the elapsed time.
    at = std::max(at, begin);
    // 30 seconds from 11:29:50: the morning has 10 left, so 20 carry over and the result is
    // 13:30:20. Exactly 10 seconds would stop at 11:30:00.
    if (left <= end - at) return at + static_cast<std::int32_t>(left);
    left -= end - at;
    at = end;
  }
  return at;
}

// The close itself is outside: a live world made at exactly 11:30:00 starts at 10:00:00.
bool worldInSection(std::int32_t second) {
  for (const DemoWorld::Section& section : DemoWorld::sections())
    if (second >= worldSectionSeconds(section.begin) && second < worldSectionSeconds(section.end)) return true;
  return false;
}

std::vector<DemoCommodity> makeDemoCommodityTable() {
  struct Row {
    const char* market;
    const char* id;
    const char* name;
    const char* pinyin;
    const char* industry;
    const char* region;
    float step;
    float price;
    std::int32_t status = 1;
    bool suspended = false;
    float unit = 1;
  };
  const Row rows[] = {
      {"01", "0101", "白银", "BY", "01", "01", 1.0f, 5800.0f},
      {"01", "0102", "铜", "T", "01", "02", 10.0f, 68000.0f},
      {"01", "0103", "铝", "L", "01", "02", 5.0f, 18500.0f},
      {"01", "0104", "锌", "X", "01", "02", 5.0f, 22000.0f},
      {"01", "0105", "镍", "N", "01", "02", 10.0f, 130000.0f},
      {"01", "0106", "锡", "X", "01", "02", 10.0f, 210000.0f},
      {"01", "0107", "黄金", "HJ", "01", "01", 0.05f, 450.0f},
      {"01", "0108", "铂金", "BJ", "01", "01", 0.05f, 220.0f, 1, true},
      {"02", "0201", "原油", "YY", "02", "03", 0.1f, 550.0f, 1, false, 10},
      {"02", "0202", "大豆", "DD", "03", "01", 1.0f, 4200.0f},
      {"03", "0301", "白银", "BY", "01", "01", 1.0f, 5800.0f},
      {"03", "0302", "铜", "T", "01", "02", 10.0f, 61000.0f},
      {"03", "0305", "镍", "N", "01", "02", 10.0f, 130000.0f},
      {"03", "0306", "锡", "X", "01", "02", 10.0f, 210000.0f, 1, true},
      {"04", "0303", "铝", "L", "01", "02", 5.0f, 18500.0f},
      {"04", "0304", "锌", "X", "01", "02", 5.0f, 22000.0f},
      {"05", "0501", "绿豆", "LD", "03", "02", 1.0f, 7600.0f},
      {"05", "0502", "红小豆", "HXD", "03", "02", 1.0f, 6800.0f},
      {"01", "0199", "挂牌综合指数", "GPZHZS", "01", "01", 0.01f, 1000.0f, 2},
  };
  std::vector<DemoCommodity> table;
  // The initials come separately because those of the long tail are computed strings, which a Row
  // of plain pointers could not own.
  const auto add = [&table](const Row& row, std::string pinyin) {
    DemoCommodity c;
    c.marketID = row.market;
    c.commodityID = row.id;
    c.name = row.name;
    c.pinyin = std::move(pinyin);
    c.industry = row.industry;
    c.region = row.region;
    c.status = row.status;
    c.suspended = row.suspended;
    c.unit = row.unit;
    c.minFloat = row.step;
    // Until the first deal every price stands at the previous settlement; dealLocked then replaces
    // open, high and low.
    c.yesterBalancePrice = c.curPrice = c.openPrice = c.highPrice = c.lowPrice = row.price;
    c.reserveCount = 10000;
    table.push_back(std::move(c));
  };
  for (const Row& row : rows) add(row, row.pinyin);
  // The rest of the issue market: enough rows to scroll through.
  static const char* const kMoreIssueNames[] = {
      "钯金", "锌锭", "镍板", "锡锭", "铅锭", "螺纹钢", "线材", "热卷", "铁矿石",
      "焦炭", "焦煤", "动力煤", "玻璃", "纯碱", "尿素", "甲醇", "乙二醇", "聚丙烯", "塑料",
      "苯乙烯", "沥青", "橡胶", "纸浆", "棉纱", "豆粕", "豆油", "菜籽油", "菜粕", "棕榈油",
      "玉米", "淀粉", "鸡蛋", "生猪", "苹果", "红枣", "花生", "粳米", "早籼稻", "强麦", "白茶"};
  // The 40 names get "0109" to "0148". The ID is the lookup key, and a 91st name would reach
  // "0199", which the index already has.
  for (std::size_t i = 0; i < std::size(kMoreIssueNames); ++i) {
    const std::string id = "01" + std::string(i + 9 < 10 ? "0" : "") + std::to_string(i + 9);
    std::string initials = platform::text::pinyinInitials(kMoreIssueNames[i]);
    // toupper is undefined for a negative char, hence the detour through unsigned char.
    for (char& ch : initials) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Scatters the prices from 800 to 9799 yet gives the same ones on every run: i = 2 makes 15838
    // % 9000 + 800 = 7638.
    const float price = 800.0f + static_cast<float>((i * 7919) % 9000);
    // The Row borrows id's characters, which is enough because add copies them before it returns.
    add(Row{"01", id.c_str(), kMoreIssueNames[i], "", "01", "01", i % 3 == 0 ? 0.5f : 1.0f, price},
        std::move(initials));
  }
  return table;
}

}  // namespace

const std::vector<DemoQuotationMarket>& demoQuotationMarkets() {
  static const std::vector<DemoQuotationMarket> markets = {
      {"01", "挂牌市场", 2, "1001", "1"},    {"02", "竞价市场", 3, "1001", "3"},
      {"03", "中远期市场", 1, "1001", "4"},  {"04", "调期市场", 1, "1001", "9"},
      {"05", "南方报价市场", 3, "1002", "3"},
  };
  return markets;
}

const std::vector<DemoCommodity>& demoCommodityTable() {
  static const std::vector<DemoCommodity> table = makeDemoCommodityTable();
  return table;
}

std::vector<DemoCommodity> demoTradedCommodities(const std::vector<std::string>& tradeModeIDs,
                                                 std::string_view tradingMarketID) {
  std::vector<DemoCommodity> traded;
  for (const DemoCommodity& c : demoCommodityTable()) {
    if (c.status == 2) continue;
    for (const DemoQuotationMarket& m : demoQuotationMarkets()) {
      if (c.marketID != m.marketID) continue;
      // Mode "3" occurs at both trading markets: with "1002" it selects the commodities of "05",
      // with "1001" those of "02", and with no market given both.
      if (!tradingMarketID.empty() && tradingMarketID != m.tradingMarketID) continue;
      if (std::find(tradeModeIDs.begin(), tradeModeIDs.end(), m.tradeModeID) != tradeModeIDs.end())
        traded.push_back(c);
    }
  }
  return traded;
}

// "1001" gives "1|01;3|02;4|03;9|04" and "1002" gives "3|05"; a market not in the table gives an
// empty string.
std::string demoQuotationMapping(std::string_view tradingMarketID) {
  std::string mapping;
  for (const DemoQuotationMarket& m : demoQuotationMarkets()) {
    if (tradingMarketID != m.tradingMarketID) continue;
    if (!mapping.empty()) mapping += ';';
    mapping += std::string(m.tradeModeID) + "|" + m.marketID;
  }
  return mapping;
}

// ---- the world -------------------------------------------------------------------------

DemoWorld::Options DemoWorld::atTheOpen() {
  Options options;
  // The first deal of the history would fall 20 seconds after the open, so a clock at the open
  // makes none.
  options.clockTime = worldHhmmssOf(worldSectionSeconds(sections().front().begin));
  return options;
}

const std::vector<DemoWorld::Section>& DemoWorld::sections() {
  // worldAdvance and the history in the constructor rely on the sections being in time order and
  // not overlapping.
  static const std::vector<Section> sections = {{900, 1130}, {1330, 1500}};
  return sections;
}

DemoWorld::DemoWorld() : DemoWorld(Options{}) {}

DemoWorld::DemoWorld(Options options)
    : seed_(options.seed),
      tradeDate_([&] {
        if (options.tradeDate > 0) return options.tradeDate;
        const std::tm local = worldLocalNow();
        return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
      }()),
      clockTime_(options.clockTime),
      random_(options.seed) {
  // This must come before the first timeNow() below, which reads both live members when the clock
  // is negative.
  if (clockTime_.load() < 0) {
    const std::tm local = worldLocalNow();
    const std::int32_t now = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    liveStart_ = worldInSection(now) ? now : kLiveStartWhenClosed;
    liveStartedAt_ = std::chrono::steady_clock::now();
  }
  commodities_ = demoCommodityTable();
  // The deals from the open to the clock, from a walk of each commodity's
  // own, so that a commodity's morning does not hang on the others.
  const std::int32_t until = worldSecondsOf(timeNow());
  std::lock_guard lock(mutex_);
  for (DemoCommodity& c : commodities_) {
    // The shared random_ is not drawn from here, so its later sequence does not depend on how much
    // history was made.
    std::mt19937 random(seed_ ^ static_cast<std::uint32_t>(std::hash<std::string>{}(c.commodityID)));
    // A full day is 450 deals in the morning and 270 in the afternoon, the closes included. With
    // the clock in the midday break the afternoon's loop ends before its first deal.
    for (const Section& section : sections())
      for (std::int32_t at = worldSectionSeconds(section.begin) + kHistorySpacingSeconds;
           at <= std::min(worldSectionSeconds(section.end), until); at += kHistorySpacingSeconds)
        walkLocked(c, random, worldHhmmssOf(at));
  }
}

std::int32_t DemoWorld::timeNow() const {
  if (const std::int32_t fixed = clockTime_.load(); fixed >= 0) return fixed;
  // The steady clock keeps the demo day running evenly when the system's time is changed.
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - liveStartedAt_).count();
  return worldHhmmssOf(worldAdvance(liveStart_, elapsed));
}

std::string DemoWorld::clockText(const char* format) const {
  const std::int32_t clock = timeNow();
  std::tm at{};
  at.tm_year = tradeDate_ / 10000 - 1900;
  at.tm_mon = tradeDate_ / 100 % 100 - 1;
  at.tm_mday = tradeDate_ % 100;
  at.tm_hour = clock / 10000;
  at.tm_min = clock / 100 % 100;
  at.tm_sec = clock % 100;
  at.tm_isdst = -1;
  char text[64];
  // strftime returns 0 when the text does not fit the buffer, and the result is then an empty
  // string.
  return std::string(text, std::strftime(text, sizeof text, format, &at));
}

void DemoWorld::setClockTime(std::int32_t hhmmss) {
  // A negative time is ignored too: it would turn a fixed clock live although its live start was
  // never set.
  if (clockTime_.load() >= 0 && hhmmss >= 0) clockTime_.store(hhmmss);
}

std::int32_t DemoWorld::liveClockAt(std::int32_t startHhmmss, std::int64_t elapsedSeconds) {
  return worldHhmmssOf(worldAdvance(worldSecondsOf(startHhmmss), elapsedSeconds));
}

// The pointer may be used only while the caller holds the lock.
DemoCommodity* DemoWorld::findLocked(std::string_view commodityID) {
  for (DemoCommodity& c : commodities_)
    if (c.commodityID == commodityID) return &c;
  return nullptr;
}

std::optional<DemoCommodity> DemoWorld::commodity(std::string_view commodityID) const {
  std::lock_guard lock(mutex_);
  for (const DemoCommodity& c : commodities_)
    if (c.commodityID == commodityID) return c;
  return std::nullopt;
}

std::vector<DemoCommodity> DemoWorld::commodities(std::string_view marketID) const {
  std::lock_guard lock(mutex_);
  std::vector<DemoCommodity> found;
  for (const DemoCommodity& c : commodities_)
    if (c.marketID == marketID) found.push_back(c);
  return found;
}

std::optional<DemoWorld::Book> DemoWorld::book(std::string_view commodityID) const {
  std::lock_guard lock(mutex_);
  for (const DemoCommodity& c : commodities_) {
    if (c.commodityID != commodityID) continue;
    // On the price step in double, as the servers' own prices are.
    const double step = static_cast<double>(c.minFloat);
    const auto onStep = [step](float price) { return std::round(static_cast<double>(price) / step) * step; };
    return Book{onStep(c.curPrice), onStep(c.highPrice), onStep(c.lowPrice), c.changedAt};
  }
  return std::nullopt;
}

void DemoWorld::tick() {
  // Tested before the lock is taken, so a tick already past this line can still deal just after
  // hold(true).
  if (held_.load()) return;
  std::lock_guard lock(mutex_);
  // Read under the lock: a time taken while waiting for it could be older than a deal another
  // thread has just added, and deals must stay in time order.
  const std::int32_t now = timeNow();
  for (DemoCommodity& c : commodities_) walkLocked(c, random_, now);
}

void DemoWorld::moveSome(std::size_t count) {
  if (held_.load()) return;
  std::lock_guard lock(mutex_);
  if (commodities_.empty()) return;
  const std::int32_t now = timeNow();
  // The picks may repeat, and a suspended commodity makes no deal, so `count` is the most deals
  // this adds.
  for (std::size_t i = 0; i < count; ++i) walkLocked(commodities_[random_() % commodities_.size()], random_, now);
}

void DemoWorld::step(std::string_view commodityID) {
  if (held_.load()) return;
  std::lock_guard lock(mutex_);
  if (DemoCommodity* c = findLocked(commodityID)) walkLocked(*c, random_, timeNow());
}

void DemoWorld::trade(std::string_view commodityID, double price, std::int64_t quantity) {
  std::lock_guard lock(mutex_);
  DemoCommodity* c = findLocked(commodityID);
  if (!c || price <= 0 || quantity <= 0) return;
  // The price is taken as given, without the step and limits of a walk. The cap of 2^30 keeps the
  // quantity within 32 bits.
  dealLocked(*c, timeNow(), static_cast<float>(price), static_cast<std::int32_t>(std::min<std::int64_t>(quantity, 1 << 30)),
             0);
}

void DemoWorld::walkLocked(DemoCommodity& c, std::mt19937& random, std::int32_t time) {
  // Returns before drawing, so a suspended commodity leaves the generator's sequence untouched.
  if (c.suspended) return;
  // Gives -2 to 2. The cast comes before the subtraction because the generator's values are
  // unsigned and would wrap below zero.
  int ticks = static_cast<int>(random() % 5) - 2;
  const float reference = c.yesterBalancePrice;
  const float step = c.minFloat;
  if (reference > 0) {
    const float drift = (c.curPrice - reference) / reference;
    // With a reference of 5800 and a price of 5975 the drift is just over 3 %, so a draw of +2
    // becomes -2 and leads to 5973.
    if (drift > kTurnBack) ticks = -std::abs(ticks);
    if (drift < -kTurnBack) ticks = std::abs(ticks);
  }
  float price = worldOnStep(c.curPrice + static_cast<float>(ticks) * step, step);
  if (reference > 0) {
    // For 5800 on a step of 1 the range is 5225 to 6375. Both ends lie on the step, so clamping
    // keeps the price on it. std::clamp needs lowest <= highest, so a reference price must be at
    // least about 50 steps.
    const float lowest = std::ceil((reference * (1 - kLimitShare)) / step) * step + 5 * step;
    const float highest = std::floor((reference * (1 + kLimitShare)) / step) * step - 5 * step;
    price = std::clamp(price, lowest, highest);
  }
  // Without a reference price no limits apply, and this alone keeps the price above zero.
  price = std::max(price, step);
  const auto amount = static_cast<std::int32_t>(1 + random() % 50);
  const auto reserveChange = static_cast<std::int32_t>(random() % 21) - 10;
  dealLocked(c, time, price, amount, reserveChange);
}

void DemoWorld::dealLocked(DemoCommodity& c, std::int32_t time, float price, std::int32_t amount,
                           std::int32_t reserveChange) {
  // Must run before the deal is added: the first deal discards the settlement price, which would
  // otherwise count as a high or low nobody dealt at.
  if (c.deals.empty()) c.openPrice = c.highPrice = c.lowPrice = price;
  c.curPrice = price;
  c.highPrice = std::max(c.highPrice, price);
  c.lowPrice = std::min(c.lowPrice, price);
  c.curAmount = amount;
  c.totalAmount += amount;
  // `unit` scales the money but not the amount: 3 of "0201" at 550 with unit 10 make 16500.
  c.totalMoney += static_cast<double>(amount) * price * c.unit;
  c.reserveCount = std::max(0, c.reserveCount + reserveChange);
  // The totals are already raised, so the deal carries them with itself included.
  c.deals.push_back(DemoDeal{time, price, amount, c.totalAmount, c.totalMoney, c.reserveCount});
  c.billCount = static_cast<std::int64_t>(c.deals.size());
  // One counter serves all commodities, so a larger value means a later deal; 0 means none yet.
  c.changedAt = ++changeCounter_;
}

}  // namespace sim
