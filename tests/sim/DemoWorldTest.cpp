// The loopback operator's demo world seen through each of its servers: every
// code has one name in the feed and in every trading server that lists it,
// the books stand within two price steps of the feed's last price, a fill
// at a trading server is the feed's latest deal, and the day's minute line
// runs to the demo day's clock and ends at the latest price.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "SimServer.h"
#include "central/UserMarketDefaults.h"
#include "platform/text/Gb18030.h"
#include "quotation/DemoMarket.h"
#include "trade/IssueTradingServer.h"
#include "trade/OrderBookTradingServer.h"
#include "trade/QuoteTradingServer.h"
#include "trade/TradingServers.h"
#include "util/DataStream/DataStream.h"
#include "world/DemoWorld.h"

namespace {

constexpr const char* kWorldTrader = "100100001";

struct ListedCommodity {
  std::string id;
  std::string name;
};

// A trading server of one market and trade mode, asked without HTTP.
class TradingDesk {
 public:
  // `session`: the trader's session at the market, which every trade mode's server accepts.
  TradingDesk(std::string marketID, std::string mode, std::int64_t session)
      : marketID_(std::move(marketID)),
        mode_(std::move(mode)),
        servlet_("/trade/" + marketID_ + "/" + mode_),
        session_(std::to_string(session)) {}

  sim::Servlet& servlet() { return servlet_; }
  const std::string& mode() const { return mode_; }

  // The reply's XML, read back; RETCODE checked.
  pugi::xml_document ask(const std::string& name, std::vector<std::pair<std::string, std::string>> elements) {
    sim::RecordedRequest request;
    request.kind = sim::RecordedRequest::Kind::Xml;
    request.name = name;
    const bool quote = mode_ == "3";
    request.elements = {{quote ? "USER_ID" : "U", kWorldTrader}, {quote ? "SESSION_ID" : "S_I", session_}};
    for (auto& element : elements) request.elements.push_back(std::move(element));
    const sim::Reply reply = servlet_.answer(request);
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(platform::text::gb18030ToUtf8(reply.body).value_or("").c_str())) << name;
    EXPECT_STREQ(document.select_node("//RETCODE").node().text().get(), "0") << name << ": " << reply.body;
    return document;
  }

  std::vector<ListedCommodity> listed() {
    const auto document = ask(mode_ == "3" ? "commodity_query" : "query_commodity", {});
    std::vector<ListedCommodity> out;
    for (const auto& row : document.select_nodes("//REC"))
      out.push_back({row.node().child_value("CO_I"), row.node().child_value("CO_N")});
    return out;
  }

  // Best bid and best ask.
  std::pair<double, double> book(const std::string& commodityID) {
    if (mode_ == "3") return quoteBook(commodityID);
    const bool issue = mode_ == "1" || mode_ == "8";
    const auto document = ask("commodity_data_query", {{issue ? "COMMODITY_ID" : "C_I", commodityID}});
    const pugi::xml_node best = document.select_node("//BSL/BS").node();
    return {std::stod(best.child_value("BP")), std::stod(best.child_value("SP"))};
  }

 private:
  // Type 16: the quote's buy price (the trader's ask) and sell price (bid).
  std::pair<double, double> quoteBook(const std::string& commodityID) {
    NSDataOutputStream sink;
    DataOutputStream out(sink);
    out.writeUTF(std::string(kWorldTrader));
    out.writeUTF(commodityID);
    out.writeLong(std::stoll(session_));
    out.writeUTF(std::string());
    out.writeUTF(std::string());
    out.writeLong(0);
    out.flush();
    sim::RecordedRequest request;
    request.kind = sim::RecordedRequest::Kind::Binary;
    request.binaryType = sim::QuoteTradingServers::kQuotationType;
    request.payload = sink.getData();
    const sim::Reply reply = servlet_.answer(request);
    NSDataInputStream source{reply.body};
    DataInputStream in(source);
    in.readShort();
    EXPECT_EQ(in.readLong(), 0);
    in.readUTF();
    in.readLong();
    EXPECT_EQ(in.readInt(), 1);
    in.readUTF();
    in.readDouble();  // high
    in.readDouble();  // low
    in.readDouble();  // current
    const double buy = in.readDouble();
    const double sell = in.readDouble();
    return {sell, buy};
  }

  std::string marketID_;
  std::string mode_;
  sim::Servlet servlet_;
  std::string session_;
};

class DemoWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    issueDemo.world = orderBookDemo.world = turnDateDemo.world = quoteDemo.world = world;
    turnDateDemo.tradeModeID = "9";
    issue = std::make_shared<sim::IssueTradingServers>(sessions, issueDemo);
    timeBargain = std::make_shared<sim::OrderBookTradingServers>(sessions, orderBookDemo);
    turnDate = std::make_shared<sim::OrderBookTradingServers>(sessions, turnDateDemo);
    quote = std::make_shared<sim::QuoteTradingServers>(sessions, quoteDemo);
    // Each desk of market 1001, with one session of its demo trader.
    const std::int64_t session = *sessions->openSession("1001", kWorldTrader, "1");
    for (const char* mode : {"1", "3", "4", "9"}) desks.push_back(std::make_unique<TradingDesk>("1001", mode, session));
    issue->install(desks[0]->servlet(), "1001");
    quote->install(desks[1]->servlet(), "1001");
    timeBargain->install(desks[2]->servlet(), "1001");
    turnDate->install(desks[3]->servlet(), "1001");
  }

  // The feed's last price of a commodity.
  float lastPrice(const std::string& commodityID) { return world->commodity(commodityID)->curPrice; }

  // A morning of deals, to 10:30.
  std::shared_ptr<sim::DemoWorld> world =
      std::make_shared<sim::DemoWorld>(sim::DemoWorld::Options{20240105, 20240105, 103000});
  sim::quotation::DemoMarket feed{world};
  std::shared_ptr<sim::TradingServers> sessions = std::make_shared<sim::TradingServers>([] {
    sim::TradingDemo demo;
    demo.traders.push_back({"1002", kWorldTrader, "111111", "", "", {}, ""});
    return demo;
  }());
  sim::IssueTradingDemo issueDemo;
  sim::OrderBookDemo orderBookDemo;
  sim::OrderBookDemo turnDateDemo;
  sim::QuoteTradingDemo quoteDemo;
  std::shared_ptr<sim::IssueTradingServers> issue;
  std::shared_ptr<sim::OrderBookTradingServers> timeBargain;
  std::shared_ptr<sim::OrderBookTradingServers> turnDate;
  std::shared_ptr<sim::QuoteTradingServers> quote;
  std::vector<std::unique_ptr<TradingDesk>> desks;
};

TEST_F(DemoWorldTest, EveryServerNamesACodeAsTheFeedAndQuotesItNearTheFeedsLastPrice) {
  // Market 1002's quote desk, asked by a trader of that name at 1002.
  auto southQuote = std::make_unique<TradingDesk>("1002", "3", *sessions->openSession("1002", kWorldTrader, "3"));
  quote->install(southQuote->servlet(), "1002");
  desks.push_back(std::move(southQuote));

  std::map<std::string, sim::DemoCommodity> inFeed;
  for (const auto& market : feed.markets())
    for (const auto& c : feed.commodities(market.marketID)) EXPECT_TRUE(inFeed.emplace(c.commodityID, c).second);
  std::map<std::string, int> listings;
  for (const auto& desk : desks) {
    for (const ListedCommodity& listed : desk->listed()) {
      SCOPED_TRACE("trade mode " + desk->mode() + ", " + listed.id);
      const auto feedRow = inFeed.find(listed.id);
      ASSERT_NE(feedRow, inFeed.end()) << "the feed quotes every code a server lists";
      EXPECT_EQ(listed.name, feedRow->second.name);
      ++listings[listed.id];
      if (feedRow->second.suspended) continue;
      const auto [bid, ask] = desk->book(listed.id);
      const double last = lastPrice(listed.id);
      const double band = 2 * feedRow->second.minFloat + 1e-6;
      EXPECT_LE(std::fabs(bid - last), band) << bid << " against " << last;
      EXPECT_LE(std::fabs(ask - last), band) << ask << " against " << last;
      EXPECT_LT(bid, ask);
    }
  }
  // Every commodity but the index is traded somewhere.
  for (const auto& [id, c] : inFeed) {
    if (c.status != 2) {
      EXPECT_GE(listings[id], 1) << id;
    }
  }
}

TEST_F(DemoWorldTest, AFillIsTheFeedsLatestDealAndHighAndLowFollowIt) {
  const auto quoteOf = [&](const char* market, const char* id) {
    Quotation_QuoteRequestVO ask;
    ask.commodityInfo = Quotation_CommodityInfo(market, id);
    return feed.readOnlyAnswer(ask).front()->as<Quotation_QuoteResponseVO>()->quote;
  };
  // A buy of 0301 far above the market fills at the best ask, a step above the last price.
  const Quotation_Quote before = quoteOf("03", "0301");
  auto& timeBargainDesk = *desks[2];
  timeBargainDesk.ask("order_submit", {{"C_I", "0301"}, {"B_S", "1"}, {"S_B", "1"}, {"P", "6300"}, {"Q", "1"},
                                       {"SO", "0"}});
  const Quotation_Quote after = quoteOf("03", "0301");
  EXPECT_FLOAT_EQ(after.curPrice, before.curPrice + 1);
  EXPECT_EQ(after.totalAmount, before.totalAmount + 1);
  EXPECT_GE(after.highPrice, after.curPrice);
  EXPECT_GE(after.curPrice, after.lowPrice);
  // The new deal is the feed's newest bill, and every desk's book moved with it.
  const auto [bid, ask] = timeBargainDesk.book("0301");
  EXPECT_DOUBLE_EQ(bid, after.curPrice);
  EXPECT_DOUBLE_EQ(ask, after.curPrice + 1);

  // A sell of 0101 at the issue desk fills at its best bid.
  const Quotation_Quote issueBefore = quoteOf("01", "0101");
  desks[0]->ask("order_submit", {{"COMMODITY_ID", "0101"}, {"BUY_SELL", "2"}, {"PRICE", "5300"}, {"QTY", "1"}});
  EXPECT_FLOAT_EQ(quoteOf("01", "0101").curPrice, issueBefore.curPrice);
  EXPECT_EQ(quoteOf("01", "0101").totalAmount, issueBefore.totalAmount + 1);
}

TEST_F(DemoWorldTest, TheMinuteLineGrowsWithTheClockAndEndsAtTheLatestPrice) {
  const auto line = [&] {
    Quotation_MinDataRequestVO ask;
    ask.oneOrManyType = 1;
    ask.commodityArray = {Quotation_CommodityInfo("02", "0201")};
    return feed.readOnlyAnswer(ask).front()->as<Quotation_MinDataResponseVO>()->minDataArray;
  };
  auto points = line();
  ASSERT_EQ(points.size(), 90u) << "a point a minute from 09:01 to 10:30";
  EXPECT_EQ(points.back().tradeTime, 103000);
  EXPECT_FLOAT_EQ(points.back().curPrice, lastPrice("0201"));

  // Half a minute later and two deals on: one more point, at the clock, at the latest price.
  world->setClockTime(103030);
  world->step("0201");
  world->step("0201");
  points = line();
  ASSERT_EQ(points.size(), 91u);
  EXPECT_EQ(points.back().tradeTime, 103030);
  EXPECT_FLOAT_EQ(points.back().curPrice, lastPrice("0201"));
  const auto deals = world->commodity("0201")->deals;
  EXPECT_EQ(deals.back().time, 103030) << "deals happen at the demo day's clock";
}

TEST_F(DemoWorldTest, OrdersTradesAndTheSystemTimeOfEveryDeskReadTheDemoDaysClock) {
  // The accounts are made at 10:30; the orders come a minute later.
  for (std::size_t i : {0u, 2u, 3u}) desks[i]->ask("sys_time_query", {{"LAST_ID", "0"}, {"TD_CNT", "0"}, {"CU_LG", "0"}});
  desks[1]->ask("my_order_query", {});
  world->setClockTime(103100);
  struct Case {
    std::size_t desk;
    std::vector<std::pair<std::string, std::string>> order;  // "order_submit" ("order_s" at the quote desk)
  };
  const std::vector<std::pair<std::string, std::string>> orderBookBuy = {
      {"C_I", "0301"}, {"B_S", "1"}, {"S_B", "1"}, {"P", "6300"}, {"Q", "1"}, {"SO", "0"}};
  const Case cases[] = {
      {0, {{"COMMODITY_ID", "0101"}, {"BUY_SELL", "2"}, {"PRICE", "5300"}, {"QTY", "1"}}},
      {1, {{"COMMODITY_ID", "0201"}, {"BUY_SELL", "1"}, {"QTY", "1"}, {"PRICE", "550"}, {"SETTLE_BASIS", "1"},
           {"DOT_DIFF", "999999"}, {"CLOSEMODE", "1"}}},
      {2, orderBookBuy},
      {3, orderBookBuy},
  };
  // The time of day of the row of `list` with the greatest `number`.
  const auto newest = [](const pugi::xml_document& list, const char* number, const char* time) {
    long long greatest = -1;
    std::string at;
    for (const auto& row : list.select_nodes("//REC")) {
      const long long n = std::stoll(row.node().child_value(number));
      if (n <= greatest) continue;
      greatest = n;
      const std::string text = row.node().child_value(time);
      at = text.substr(text.find(' ') == std::string::npos ? 0 : text.find(' ') + 1);
    }
    return at;
  };
  for (const Case& c : cases) {
    TradingDesk& desk = *desks[c.desk];
    SCOPED_TRACE("trade mode " + desk.mode());
    const bool quote = desk.mode() == "3";
    desk.ask(quote ? "order_s" : "order_submit", c.order);
    EXPECT_EQ(newest(desk.ask("my_order_query", {}), "OR_N", "TIME"), "10:31:00") << "the order";
    EXPECT_EQ(newest(desk.ask(quote ? "tradequery" : "query_trade", {{"LAST_TRADE_ID", ""}, {"RECCNT", "-20"}}),
                     "TR_N", "TI"),
              "10:31:00")
        << "its fill";
    if (quote) continue;
    const auto now = desk.ask("sys_time_query", {{"LAST_ID", "0"}, {"TD_CNT", "0"}, {"CU_LG", "0"}});
    EXPECT_STREQ(now.select_node("//CU_T").node().text().get(), "10:31:00");
    EXPECT_STREQ(now.select_node("//CU_D").node().text().get(), "2024-01-05");
  }
}

TEST_F(DemoWorldTest, ADayUnderWayStartsOnTheDemoClockWithTurnDateDeclarationsAtTheirPrice) {
  turnDateDemo.dayUnderWay = true;
  auto underWay = std::make_shared<sim::OrderBookTradingServers>(sessions, turnDateDemo);
  TradingDesk desk("1001", "9", *sessions->openSession("1001", kWorldTrader, "1"));
  underWay->install(desk.servlet(), "1001");
  const auto declarations = desk.ask("delayorder_query", {{"UT", "0"}});
  const auto rows = declarations.select_nodes("//REC");
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) {
    const std::string code = row.node().child_value("CO_I");
    SCOPED_TRACE(code);
    EXPECT_STREQ(row.node().child_value("TIME"), "2024-01-05 10:30:00");
    const std::string price = row.node().child_value("PRI");
    ASSERT_FALSE(price.empty()) << "a turn-date declaration names its price";
    EXPECT_NEAR(std::stod(price), lastPrice(code), lastPrice(code) * 0.01) << "declared near the last price";
  }
  // The reply is kept: the rows read it.
  const auto resting = desk.ask("my_order_query", {});
  for (const auto& row : resting.select_nodes("//REC"))
    EXPECT_STREQ(row.node().child_value("TIME"), "2024-01-05 10:30:00") << "a resting order";
}

TEST(DemoWorldClock, ALiveClockRunsOverTheSectionsAndStopsAtTheClose) {
  struct Case {
    std::int32_t start;
    std::int64_t elapsed;
    std::int32_t at;
  };
  const Case cases[] = {
      {100000, 0, 100000},     {100000, 5400, 113000},  {112900, 120, 133100},
      {145900, 600, 150000},   {80000, 60, 90100},      {120000, 60, 133100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sim::DemoWorld::liveClockAt(c.start, c.elapsed), c.at) << c.start << " + " << c.elapsed;
}

}  // namespace
