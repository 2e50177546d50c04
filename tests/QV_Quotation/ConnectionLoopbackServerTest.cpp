// The loopback quotation server: its answers read back through the client's
// own factory, its reading of the client's requests, and its random walk.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RequestVO.h"
#include "quotation/DemoMarket.h"
#include "quotation/QuotationServer.h"
#include "quotation/QuotationWriters.h"
#include "util/DataStream/DataStream.h"

namespace {

using sim::quotation::DemoMarket;

Quotation_CommodityInfo feedKey(const char* market, const char* commodity) {
  return Quotation_CommodityInfo(std::string(market), std::string(commodity));
}

// One request of every type the client sends, with the answer types the demo
// market gives for it.
struct Ask {
  // Goes into SCOPED_TRACE, so a failure inside a loop tells which request it belongs to.
  const char* name;
  std::shared_ptr<Quotation_RequestVO> request;
  // Protocol types in the order the frames come, one entry per frame. The list is compared whole,
  // so a missing, extra or reordered frame fails.
  std::vector<int> answerTypes;
};

// Shared by the answer test and the server test: a request added here is checked in both, and
// needs its expected answer types too. Each call builds new request objects.
std::vector<Ask> everyRequest() {
  std::vector<Ask> asks;
  asks.push_back({"heart", std::make_shared<Quotation_HeartRequestVO>(), {0}});
  asks.push_back({"server name", std::make_shared<Quotation_ServerNameRequestVO>(), {22}});
  {
    auto r = std::make_shared<Quotation_CommodityPropertyRequestVO>();
    r->marketID = "01";
    asks.push_back({"properties", r, {3}});
  }
  {
    auto r = std::make_shared<Quotation_QuoteRequestVO>();
    r->commodityInfo = feedKey("02", "0201");
    r->time = "0";
    asks.push_back({"quote", r, {4}});
  }
  {
    auto r = std::make_shared<Quotation_MinDataRequestVO>();
    r->commodityArray = {feedKey("01", "0101"), feedKey("03", "0302")};
    // Two commodities bring two frames of type 6, one for each. The my-commodity request below
    // also names two, but gets a single frame of type 19.
    asks.push_back({"minute lines", r, {6, 6}});
  }
  {
    auto r = std::make_shared<Quotation_BillDataRequestVO>();
    r->commodityInfo = feedKey("01", "0102");
    r->startNum = -1;
    r->endNum = 10;
    asks.push_back({"bills", r, {7}});
  }
  {
    auto r = std::make_shared<Quotation_TradeSectionRequestVO>();
    r->marketID = "03";
    asks.push_back({"sections", r, {8}});
  }
  {
    auto r = std::make_shared<Quotation_DateTimeRequestVO>();
    r->marketID = "02";
    asks.push_back({"date and time", r, {9}});
  }
  asks.push_back({"minute interval", std::make_shared<Quotation_MinLineIntervalRequestVO>(), {12}});
  {
    auto r = std::make_shared<Quotation_SetPageRequestVO>();
    r->curPage = Quotation_SetPageRequestVO::kKLine;
    // An empty list means that the market gives no answer at all.
    asks.push_back({"set page", r, {}});
  }
  asks.push_back({"industries", std::make_shared<Quotation_IndustryDictRequestVO>(), {15}});
  asks.push_back({"regions", std::make_shared<Quotation_RegionDictRequestVO>(), {16}});
  {
    auto r = std::make_shared<Quotation_MyCommodityRequestVO>();
    r->commodityArray = {feedKey("01", "0103"), feedKey("02", "0202")};
    asks.push_back({"my commodities", r, {19}});
  }
  asks.push_back({"my commodities, none", std::make_shared<Quotation_MyCommodityRequestVO>(), {19}});
  for (const int kind : {0, 2, 5}) {
    auto r = std::make_shared<Quotation_KLineRequestVO>();
    r->commodityInfo = feedKey("03", "0301");
    r->kLintType = kind;
    asks.push_back({"k-lines", r, {21}});
  }
  {
    auto r = std::make_shared<Quotation_SortRequestVO>();
    r->marketID = "01";
    r->sortType = 1;
    r->sequenceType = 1;
    r->startNum = 1;
    r->endNum = 2;
    asks.push_back({"sorted list", r, {26}});
  }
  {
    auto r = std::make_shared<Quotation_MarketSortRequestVO>();
    r->tradeMode = 1;
    r->num = 2;
    asks.push_back({"rankings", r, {27}});
  }
  return asks;
}

// A frame as the client reads it; the whole frame must be used up.
Quotation_Frame readBack(const std::string& frame) {
  NSDataInputStream source(frame);
  Quotation_Frame read = Quotation_ResponseVO::readFrame(source);
  // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
  // functions returning void. Bytes left over mean that the writer put more into the frame than
  // the reader took out.
  EXPECT_EQ(source.remaining(), 0) << "the writer and the reader disagree on the length";
  return read;
}

}  // namespace

TEST(LoopbackQuotationAnswers, EveryRequestIsAnsweredWithFramesTheClientReadsWhole) {
  DemoMarket market(7, 20240105);
  for (const Ask& ask : everyRequest()) {
    SCOPED_TRACE(ask.name);
    std::vector<int> types;
    for (const auto& answer : market.answer(*ask.request)) {
      const Quotation_Frame frame = readBack(sim::quotation::frame(*answer));
      // Must stop the test here, since the next check dereferences frame.response.
      ASSERT_TRUE(frame.ok()) << static_cast<int>(frame.status);
      // Written and read again, the frame is the same bytes.
      EXPECT_EQ(sim::quotation::frame(*frame.response), sim::quotation::frame(*answer));
      types.push_back(frame.protocolType);
    }
    // Stands outside the answer loop so that a request without answers is checked as well: its
    // types stay empty and must equal the empty list.
    EXPECT_EQ(types, ask.answerTypes);
  }
}

// The running total of a bill must not depend on how the bills are split into requests. Three
// ranges in a row are joined and the total must rise strictly, also across the joins, for example
// from bill 8 to bill 9.
TEST(LoopbackQuotationAnswers, DealVolumesOnlyGrowWhateverRangesAreAsked) {
  DemoMarket market(7, 20240105);
  // The bill page asks bills by range, one range after another.
  const auto billsOf = [&](std::int64_t first, std::int64_t last) {
    Quotation_BillDataRequestVO ask;
    ask.commodityInfo = feedKey("01", "0101");
    ask.startNum = first;
    ask.endNum = last;
    const auto frame = readBack(sim::quotation::frame(*market.answer(ask).front()));
    // The lambda returns a copy of the array; the frame that holds the original ends with this
    // call.
    return frame.response->as<Quotation_BillDataResponseVO>()->billDataArray;
  };
  std::vector<Quotation_BillData> all;
  for (const auto& [first, last] : {std::pair<std::int64_t, std::int64_t>{1, 8}, {9, 12}, {13, 20}})
    for (const auto& bill : billsOf(first, last)) all.push_back(bill);
  // 8 + 4 + 8 bills: both ends of a range are included.
  ASSERT_EQ(all.size(), 20u);
  for (std::size_t i = 1; i < all.size(); ++i)
    ASSERT_GT(all[i].totalAmount, all[i - 1].totalAmount) << "bill " << all[i].num;
  // Bills are numbered from 1, so bill 10 lies at index 9. Asking for it again, after later bills
  // were already given out, must not change its total.
  EXPECT_EQ(billsOf(10, 10).front().totalAmount, all[9].totalAmount) << "one bill alone, the same total";
}

TEST(LoopbackQuotationAnswers, DemoDataHasWhatTheScreensNeed) {
  DemoMarket market(7, 20240105);

  const auto list = readBack(sim::quotation::frame(*market.marketList()));
  ASSERT_TRUE(list.ok());
  const auto* markets = list.response->as<Quotation_MarketInfoResponseVO>();
  ASSERT_EQ(markets->marketInfoArray.size(), 5u);
  std::vector<int> kinds;
  for (const auto& m : markets->marketInfoArray) {
    kinds.push_back(m.marketType);
    EXPECT_GT(m.commodityNum, 0);
  }
  // Compares the order of the markets as well as their kinds.
  EXPECT_EQ(kinds, (std::vector<int>{2, 3, 1, 1, 3}));

  Quotation_QuoteRequestVO ask;
  ask.commodityInfo = feedKey("01", "0101");
  const auto quote = readBack(sim::quotation::frame(*market.answer(ask).front()));
  const Quotation_Quote& q = quote.response->as<Quotation_QuoteResponseVO>()->quote;
  // Stops the test if the levels are missing, as the checks below index into the array.
  ASSERT_EQ(q.bsArray.size(), 5u);
  EXPECT_EQ(q.tradeDate, 20240105);
  for (std::size_t i = 1; i < q.bsArray.size(); ++i) {
    EXPECT_LT(q.bsArray[i].buyPrice, q.bsArray[i - 1].buyPrice) << "bids fall level by level";
    EXPECT_GT(q.bsArray[i].sellPrice, q.bsArray[i - 1].sellPrice) << "asks rise level by level";
  }
  // Level 0 holds the highest bid and the lowest ask. Together with the loop above, this puts all
  // bids below all asks.
  EXPECT_LT(q.bsArray[0].buyPrice, q.bsArray[0].sellPrice);
  EXPECT_LE(q.lowPrice, q.curPrice);
  EXPECT_GE(q.highPrice, q.curPrice);

  Quotation_KLineRequestVO bars;
  bars.commodityInfo = feedKey("01", "0101");
  bars.kLintType = 0;
  bars.startTime = 20240101;
  // Kept in a local because days refers into the answer, which has to live as long as the
  // reference is used.
  const auto kline = market.answer(bars);
  const auto& days = kline.front()->as<Quotation_KLineResponseVO>()->kLineDataArray;
  // The start time itself is left out: from 20240101 the bars are those of 2, 3, 4 and 5 January,
  // the last being the market's own date.
  ASSERT_EQ(days.size(), 4u) << "only the bars after the start time";
  EXPECT_EQ(days.front().date, 20240102);
  EXPECT_EQ(days.back().date, 20240105);

  Quotation_BillDataRequestVO range;
  range.commodityInfo = feedKey("01", "0101");
  range.startNum = 3;
  range.endNum = 6;
  const auto bills = market.answer(range);
  std::vector<int> numbers;
  for (const auto& bill : bills.front()->as<Quotation_BillDataResponseVO>()->billDataArray)
    numbers.push_back(bill.num);
  EXPECT_EQ(numbers, (std::vector<int>{3, 4, 5, 6}));
}

TEST(LoopbackQuotationAnswers, PricesWalkTheSameWayForTheSameSeedAndStayOnTheGrid) {
  const auto walk = [](std::uint32_t seed) {
    // A new market for each walk, with the same arguments but for the seed, so a difference
    // between two walks can come from the seed alone.
    DemoMarket market(seed, 20240105, "demo", 103000);
    Quotation_QuoteRequestVO ask;
    ask.commodityInfo = feedKey("02", "0201");  // price step 0.1
    std::vector<float> prices;
    for (int i = 0; i < 50; ++i)
      prices.push_back(market.answer(ask).front()->as<Quotation_QuoteResponseVO>()->quote.curPrice);
    return prices;
  };
  const std::vector<float> first = walk(11);
  EXPECT_EQ(first, walk(11));
  EXPECT_NE(first, walk(12));
  int moves = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    // On the 0.1 grid ten times the price is whole, and adding 0.5 puts the fraction at 0.5: 12.3
    // gives 123.5, while 12.34 gives 123.9 and fails. Without the shift, rounding could leave a
    // fraction near 0 or near 1 for a good price.
    EXPECT_NEAR(std::fmod(first[i] * 10.0f + 0.5f, 1.0f), 0.5f, 0.01f) << first[i];
    if (i > 0 && first[i] != first[i - 1]) ++moves;
  }
  // 50 prices make 49 steps, and more than half of them must change the price.
  EXPECT_GT(moves, 25) << "the price walks";
}

TEST(LoopbackQuotationServer, RecordsEveryRequestAsTheClientWroteIt) {
  sim::QuotationServer server;
  server.start();
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  const std::vector<Ask> asks = everyRequest();
  for (std::size_t sent = 0; sent < asks.size(); ++sent) {
    const Ask& ask = asks[sent];
    const std::string frame = ask.request->frameBytes();
    // MSG_NOSIGNAL turns a connection closed by the server into a failed send instead of a signal
    // that ends the test program. A partly sent frame fails here too.
    ASSERT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(frame.size()));
    // One frame at a time, as the send thread writes them: an empty
    // my-commodity request is a lone type byte.
    ASSERT_TRUE(sim::QuotationServer::waitUntil(
        [&] { return server.received().size() > sent; }))
        << ask.name;
  }

  const auto records = server.received();
  // Equal counts show that no frame was split in two or joined with its neighbour; the loop below
  // relies on it to pair records with requests by index.
  ASSERT_EQ(records.size(), asks.size());
  for (std::size_t i = 0; i < asks.size(); ++i) {
    SCOPED_TRACE(asks[i].name);
    EXPECT_EQ(records[i].connection, 1);
    EXPECT_EQ(records[i].type, asks[i].request->getProtocolType());
    EXPECT_FALSE(records[i].beforeGreeting);
    ASSERT_TRUE(records[i].request);
    EXPECT_EQ(records[i].request->frameBytes(), asks[i].request->frameBytes());
    // The body is the frame without its leading type byte. For the request that is a lone type
    // byte, substr(1) gives an empty string.
    EXPECT_EQ(records[i].body, asks[i].request->frameBytes().substr(1));
    if (i > 0) {
      // Equal times are allowed, as two requests may be recorded within one clock tick.
      EXPECT_GE(records[i].at, records[i - 1].at);
    }
  }
  ::close(fd);
}
