// Request frames against their exact bytes, response bodies read back into
// records, and the small data records (commodity key, price decimals, quote
// instant, bar copies).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>
#include <unordered_map>

#include "FeedWireBytes.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RequestVO.h"
#include "HttpTrade/Log/VelkLog.h"
#include "util/DataStream/DataStream.h"

using namespace feedtest;

namespace {

// The market "1" and commodity "AG" pair is shared by requests, responses and the key tests. On
// the wire it is 00 01 31 00 02 41 47: each text is a two-byte length, high byte first, followed
// by its bytes.
const Quotation_CommodityInfo kSilver{"1", "AG"};

// ---- requests ---------------------------------------------------------------

struct RequestCase {
  // Doubles as the source of the generated test name, so two names must still differ after spaces
  // and punctuation have been turned into underscores.
  const char* name;
  // Builds a fresh record on each call, so the two parameterized tests never share one.
  std::function<std::unique_ptr<Quotation_RequestVO>()> make;
  // The whole frame, type byte first. Spacing is free, because the tests pass this text through
  // fromHex and toHex before comparing.
  const char* hex;
};

// T must be named by the caller, since it cannot be deduced from a lambda passed as a
// std::function. Naming it also lets the fill lambdas take auto& and still reach the concrete
// record's fields.
template <typename T>
std::function<std::unique_ptr<Quotation_RequestVO>()> build(std::function<void(T&)> fill) {
  // The filler is captured by value because the returned factory is stored in the table and runs
  // long after this call has ended.
  return [fill] {
    auto record = std::make_unique<T>();
    fill(*record);
    // The unique_ptr to T converts to one of the base type here, so the table can hold requests of
    // different classes side by side.
    return record;
  };
}

const RequestCase kRequests[] = {
    {"heartbeat", build<Quotation_HeartRequestVO>([](auto&) {}), "00"},
    {"server name", build<Quotation_ServerNameRequestVO>([](auto&) {}), "16"},
    {"minute-line interval", build<Quotation_MinLineIntervalRequestVO>([](auto&) {}), "0C"},
    {"industry dictionary", build<Quotation_IndustryDictRequestVO>([](auto&) {}), "0F"},
    {"region dictionary", build<Quotation_RegionDictRequestVO>([](auto&) {}), "10"},
    {"date and time of market 1",
     build<Quotation_DateTimeRequestVO>([](auto& r) { r.marketID = "1"; }), "09 00 01 31"},
    {"trade sections of market 1",
     build<Quotation_TradeSectionRequestVO>([](auto& r) { r.marketID = "1"; }), "08 00 01 31"},
    {"absent market goes as the empty text", build<Quotation_DateTimeRequestVO>([](auto&) {}),
     "09 00 00"},
    {"text counts UTF-8 bytes",
     build<Quotation_DateTimeRequestVO>([](auto& r) { r.marketID = "中"; }), "09 00 03 E4 B8 AD"},
    {"quote with no cached quote", build<Quotation_QuoteRequestVO>([](auto& r) {
       // The key goes first, then the time as a text: "0" becomes 00 01 30, a length of one and
       // the character, not a four-byte number as in the commodity table.
       r.commodityInfo = kSilver;
       r.time = "0";
     }),
     "04 00 01 31 00 02 41 47 00 01 30"},
    {"commodity table without commodity",
     build<Quotation_CommodityPropertyRequestVO>([](auto& r) { r.marketID = "1"; }),
     "03 00 01 31 00 00 00 00 00 00 00 00 00 00"},
    {"commodity table with commodity and stamp",
     build<Quotation_CommodityPropertyRequestVO>([](auto& r) {
       // With commodityID, date and time left unset, the preceding case shows their place is still
       // kept: two zero bytes for an empty text, then two four-byte zeros.
       r.marketID = "1";
       r.commodityID = "AG";
       // 20240105 is 0x0134D6E9 and 93000 is 0x00016B48, which gives the last eight bytes of the
       // frame, high byte first.
       r.date = 20240105;
       r.time = 93000;
     }),
     "03 00 01 31 00 02 41 47 01 34 D6 E9 00 01 6B 48"},
    {"minute line of one commodity", build<Quotation_MinDataRequestVO>([](auto& r) {
       // The 1 here is the first byte after the type. The second 01 in the frame is the number of
       // keys, also a single byte, and the date and time follow the last key.
       r.oneOrManyType = 1;
       r.commodityArray = {kSilver};
       r.date = 20240105;
       r.time = 93100;
     }),
     "06 01 01 00 01 31 00 02 41 47 01 34 D6 E9 00 01 6B AC"},
    {"newest 18 bills", build<Quotation_BillDataRequestVO>([](auto& r) {
       r.commodityInfo = kSilver;
       // Both ends of the range take eight bytes, so -1 is eight FF bytes and 18 ends in 12. The
       // flag byte stands before them, and an unset moreStr closes the frame as 00 00.
       r.startNum = -1;
       r.endNum = 18;
     }),
     "07 00 01 31 00 02 41 47 00 FF FF FF FF FF FF FF FF 00 00 00 00 00 00 00 12 00 00"},
    {"bills with join flag and text", build<Quotation_BillDataRequestVO>([](auto& r) {
       r.commodityInfo = kSilver;
       // Sets the single byte between the key and startNum to 01. Here the -1 is in endNum, so the
       // eight FF bytes move to the second number and a swap of the two would show.
       r.isJoinCalculate = true;
       r.startNum = 7;
       r.endNum = -1;
       r.moreStr = "x";
     }),
     "07 00 01 31 00 02 41 47 01 00 00 00 00 00 00 00 07 FF FF FF FF FF FF FF FF 00 01 78"},
    {"set page -100", build<Quotation_SetPageRequestVO>([](auto& r) {
       // The field is unsigned and 64 bits wide, so a negative page has to be cast. The low four
       // bytes of -100 are FF FF FF 9C, and those four are what the frame carries.
       r.curPage = static_cast<std::uint64_t>(Quotation_SetPageRequestVO::kLeft);
     }),
     "0D FF FF FF 9C"},
    {"set page my-commodity list", build<Quotation_SetPageRequestVO>([](auto& r) {
       r.curPage = Quotation_SetPageRequestVO::kMyCommodity;
     }),
     "0D 00 00 00 07"},
    {"empty my-commodity list is the type byte alone",
     build<Quotation_MyCommodityRequestVO>([](auto&) {}), "13"},
    {"my-commodity list of two", build<Quotation_MyCommodityRequestVO>([](auto& r) {
       // A list with entries has a four-byte count, 00 00 00 02, before its keys. The empty list
       // in the case above drops even the count, so a writer that always put one would fail there.
       r.commodityArray = {kSilver, {"2", "CU"}};
     }),
     "13 00 00 00 02 00 01 31 00 02 41 47 00 01 32 00 02 43 55"},
    {"day bars with nothing cached", build<Quotation_KLineRequestVO>([](auto& r) {
       // The kind and the start time stay at their defaults and still take their full room: four
       // zero bytes and eight zero bytes after the key.
       r.commodityInfo = kSilver;
     }),
     "15 00 01 31 00 02 41 47 00 00 00 00 00 00 00 00 00 00 00 00"},
    {"five-minute bars after a date", build<Quotation_KLineRequestVO>([](auto& r) {
       r.commodityInfo = kSilver;
       r.kLintType = 5;
       // Twelve digits, year down to minute, do not fit 32 bits. 202401050935 is 0x2F200AF137,
       // sent in eight bytes as 00 00 00 2F 20 0A F1 37.
       r.startTime = 202401050935;
     }),
     "15 00 01 31 00 02 41 47 00 00 00 05 00 00 00 2F 20 0A F1 37"},
    {"sort writes its 64-bit fields as 32 bits", build<Quotation_SortRequestVO>([](auto& r) {
       r.marketID = "1";
       // Shows as FF FF FF FF, four bytes. The sort type and sequence after it take one byte each,
       // 03 and 01, before the numbers return to four bytes.
       r.typeID = -1;
       r.sortType = 3;
       r.sequenceType = 1;
       r.startNum = 1;
       // The low half is 0x14, which is 20, so the frame shows 00 00 00 14 and the leading 1 is
       // gone.
       r.endNum = 0x100000014;  // only the low 32 bits go
       r.date = 20240105;
       r.time = 93000;
     }),
     "1A 00 01 31 FF FF FF FF 03 01 00 00 00 01 00 00 00 14 01 34 D6 E9 00 01 6B 48"},
    {"rankings write trade mode before num", build<Quotation_MarketSortRequestVO>([](auto& r) {
       // Set first but expected last: 10 is the final 0A, after the 02 of the trade mode.
       // Different values make a swapped order visible.
       r.num = 10;
       r.tradeMode = 2;
     }),
     "1B 00 00 00 02 00 00 00 0A"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RequestCase. Without it a failing parameter would be printed as raw bytes of the struct.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

// Runs each TEST_P below once per row of kRequests, so a new request needs a new row and no new
// test.
class RequestBytes : public ::testing::TestWithParam<RequestCase> {};

// Both sides end up as toHex output, so a mismatch prints as two readable hex strings and not as
// unprintable bytes.
TEST_P(RequestBytes, FrameIsExact) {
  const auto record = GetParam().make();
  EXPECT_EQ(toHex(record->frameBytes()), toHex(fromHex(GetParam().hex)));
}

// A sink that keeps every write apart.
class WriteLog final : public OutputStream {
 public:
  // Copies the block, since a string_view does not own its bytes and the sender's buffer may be
  // gone when the test looks. The block is logged even when accept is false.
  bool write(std::string_view block) override {
    writes.emplace_back(block);
    return accept;
  }
  std::vector<std::string> writes;
  // Set to false to play a sink that refuses the data; write then returns false to the sender.
  bool accept = true;
};

// The comparison alone would not notice a frame sent in pieces, so the number of writes is checked
// first. That assertion also guards the access to writes[0].
TEST_P(RequestBytes, SentInOneWrite) {
  const auto record = GetParam().make();
  WriteLog sink;
  EXPECT_TRUE(record->sendRequest(sink));
  ASSERT_EQ(sink.writes.size(), 1u);
  EXPECT_EQ(toHex(sink.writes[0]), toHex(fromHex(GetParam().hex)));
}

// GoogleTest accepts letters, digits and underscores in parameter names, so the readable case
// names are rewritten here.
INSTANTIATE_TEST_SUITE_P(Feed, RequestBytes, ::testing::ValuesIn(kRequests),
                         [](const ::testing::TestParamInfo<RequestCase>& p) {
                           std::string name;
                           // For example, "set page -100" becomes "set_page__100", with one
                           // underscore for the space and one for the minus. The cast to unsigned
                           // char matters because isalnum is undefined for negative char values.
                           for (const char* c = p.param.name; *c; ++c)
                             name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
                           return name;
                         });

// A frame has to be complete before anything is written. Both records go one past what their size
// field can hold: 255 keys for the one-byte count, 65535 bytes for the two-byte text length.
TEST(RequestSend, BodyTheWireCannotCarrySendsNothing) {
  Quotation_MinDataRequestVO tooMany;
  tooMany.commodityArray.assign(256, kSilver);
  Quotation_DateTimeRequestVO longText;
  longText.marketID = std::string(65536, 'x');
  // Base pointers let one loop run both records through the same sendRequest checks. Each turn has
  // its own sink, so a write made for the first record could not be blamed on the second.
  for (const Quotation_RequestVO* record :
       std::initializer_list<const Quotation_RequestVO*>{&tooMany, &longText}) {
    WriteLog sink;
    EXPECT_FALSE(record->sendRequest(sink));
    EXPECT_TRUE(sink.writes.empty()) << "a partial frame reached the socket";
  }
  // 255 keys still fit the count byte.
  tooMany.commodityArray.resize(255);
  // A new sink, so that the single write counted below belongs to the 255-key request.
  WriteLog sink;
  EXPECT_TRUE(tooMany.sendRequest(sink));
  ASSERT_EQ(sink.writes.size(), 1u);
  // Index 2 is the count: byte 0 is the type and byte 1 is oneOrManyType. The cast is needed where
  // char is signed, as the byte FF would otherwise compare as -1.
  EXPECT_EQ(static_cast<unsigned char>(sink.writes[0][2]), 255);
}

// The false returned by write must come back out of sendRequest, so a caller can tell that the
// request was not sent.
TEST(RequestSend, FailingSinkIsReported) {
  WriteLog sink;
  sink.accept = false;
  EXPECT_FALSE(Quotation_HeartRequestVO().sendRequest(sink));
}

// ---- responses ----------------------------------------------------------------

struct ResponseCase {
  // Used in a SCOPED_TRACE message and not as a test name, so punctuation is free here.
  const char* name;
  std::string frame;  // type byte and body
  // Receives the record by its base type; the expect helper wraps a typed check into this form.
  std::function<void(const Quotation_ResponseVO&)> check;
};

// The response counterpart of build: it turns a check on a concrete record into one on the base,
// so that cases of different types fit one vector.
template <typename T>
std::function<void(const Quotation_ResponseVO&)> expect(std::function<void(const T&)> check) {
  return [check](const Quotation_ResponseVO& record) {
    // A record of another class gives null here. The assertion then leaves the lambda before the
    // dereference, and the calling test goes on with its remaining checks.
    const T* typed = record.as<T>();
    ASSERT_NE(typed, nullptr) << "wrong record type " << int(record.getProtocolType());
    check(*typed);
  };
}

// Each case pairs a hand-written frame with the values expected from it. Neighbouring fields
// mostly hold different values, so that a reader which swaps two of them fails.
std::vector<ResponseCase> responseCases() {
  std::vector<ResponseCase> cases;
  cases.push_back({"heartbeat is the type byte alone", Wire().u8(0),
                   expect<Quotation_HeartResponseVO>([](auto&) {})});
  // Eight bytes after the type: a four-byte count of 0 and a four-byte interval of 5. A reader
  // that returned early on an empty list would miss the interval.
  cases.push_back({"market list with count 0 then the interval",
                   Wire().u8(1).raw(fromHex("00 00 00 00 00 00 00 05")),
                   expect<Quotation_MarketInfoResponseVO>([](const auto& r) {
                     EXPECT_TRUE(r.marketInfoArray.empty());
                     EXPECT_EQ(r.timeInterval, 5);
                   })});
  // The interval comes after the last market, so 30 is read correctly only if both rows were
  // consumed to their exact length.
  cases.push_back({"market list of two",
                   Wire().u8(1).i32(2).str("1").str("现货").i32(3).i32(120).str("2").str("B").i32(1).i32(
                       7).i32(30),
                   expect<Quotation_MarketInfoResponseVO>([](const auto& r) {
                     ASSERT_EQ(r.marketInfoArray.size(), 2u);
                     EXPECT_EQ(r.marketInfoArray[0].marketID, "1");
                     EXPECT_EQ(r.marketInfoArray[0].marketName, "现货");
                     EXPECT_EQ(r.marketInfoArray[0].marketType, 3);
                     EXPECT_EQ(r.marketInfoArray[0].commodityNum, 120);
                     EXPECT_EQ(r.marketInfoArray[1].marketName, "B");
                     EXPECT_EQ(r.timeInterval, 30);
                   })});
  // The second commodity has two empty texts and two zero counts in a row. Each takes its length
  // or count and nothing more, so the step 0.5 is found only if no item is read for them.
  cases.push_back(
      {"commodity table: commodity before market, empty lists before the step",
       Wire()
           .u8(3)
           .i32(20240105)
           .i32(80000)
           .i32(2)
           .str("AG")
           .str("1")
           .f32(15.0f)
           .str("白银")
           .i32(0)
           .str("I1")
           .str("R1")
           .i32(2)
           .str("BY")
           .str("baiyin")
           .i32(2)
           .i32(1)
           .i32(2)
           .f32(0.01f)
           .str("IDX")
           .str("1")
           .f32(1.0f)
           .str("指数")
           .i32(3)
           .str("")
           .str("")
           .i32(0)
           .i32(0)
           .f32(0.5f),
       expect<Quotation_CommodityPropertyResponseVO>([](const auto& r) {
         EXPECT_EQ(r.date, 20240105);
         EXPECT_EQ(r.time, 80000);
         ASSERT_EQ(r.commodityPropertyArray.size(), 2u);
         const auto& a = r.commodityPropertyArray[0];
         // The wire has "AG" before "1", the reverse of the order in the request keys. Reading
         // them in request order would swap the two IDs.
         EXPECT_EQ(a.commodityID, "AG");
         EXPECT_EQ(a.marketID, "1");
         // The frame carries the market's ID but no name, so the field has to stay absent and must
         // not become an empty text.
         EXPECT_FALSE(a.marketName.has_value());
         EXPECT_EQ(a.unit, 15.0f);
         EXPECT_EQ(a.commodityName, "白银");
         EXPECT_EQ(a.industry, "I1");
         EXPECT_EQ(a.region, "R1");
         EXPECT_EQ(a.pinyinArray, (std::vector<std::optional<std::string>>{"BY", "baiyin"}));
         EXPECT_EQ(a.tradeSecNoArray, (std::vector<std::int32_t>{1, 2}));
         // The step travels as a 32-bit float and is widened to double. 0.01f widened is not the
         // double 0.01, so comparing with a plain 0.01 would fail.
         EXPECT_EQ(a.minFloat, static_cast<double>(0.01f));
         const auto& b = r.commodityPropertyArray[1];
         EXPECT_EQ(b.status, 3);
         EXPECT_TRUE(b.pinyinArray.empty());
         EXPECT_TRUE(b.tradeSecNoArray.empty());
         EXPECT_EQ(b.minFloat, 0.5);
       })});
  // A negative count is read as no items and the frame still succeeds. The list is the last field
  // here, so nothing follows the count.
  cases.push_back({"trade sections with count -1 are empty", Wire().u8(8).str("1").i32(-1),
                   expect<Quotation_TradeSectionResponseVO>([](const auto& r) {
                     EXPECT_EQ(r.marketID, "1");
                     EXPECT_TRUE(r.tradeSetionArray.empty());
                   })});
  // Seven four-byte integers per section. Dates and times alternate, so the begin and end pairs
  // use different values wherever a mix-up could hide.
  cases.push_back({"trade section fields in order",
                   Wire().u8(8).str("1").i32(1).i32(1).i32(20240104).i32(2100).i32(20240105).i32(
                       230).i32(20240105).i32(1),
                   expect<Quotation_TradeSectionResponseVO>([](const auto& r) {
                     ASSERT_EQ(r.tradeSetionArray.size(), 1u);
                     const auto& s = r.tradeSetionArray[0];
                     EXPECT_EQ(s.orderID, 1);
                     EXPECT_EQ(s.beginDate, 20240104);
                     EXPECT_EQ(s.beginTime, 2100);
                     EXPECT_EQ(s.endDate, 20240105);
                     EXPECT_EQ(s.endTime, 230);
                     EXPECT_EQ(s.tradeDate, 20240105);
                     EXPECT_EQ(s.status, 1);
                   })});
  cases.push_back({"date and time", Wire().u8(9).str("1").i32(20240105).i32(93005),
                   expect<Quotation_DateTimeResponseVO>([](const auto& r) {
                     EXPECT_EQ(r.marketID, "1");
                     EXPECT_EQ(r.date, 20240105);
                     EXPECT_EQ(r.time, 93005);
                   })});
  cases.push_back({"minute-line interval", Wire().u8(12).i32(30),
                   expect<Quotation_MinLineIntervalResponseVO>(
                       [](const auto& r) { EXPECT_EQ(r.timeInterval, 30); })});
  cases.push_back({"clear", Wire().u8(14).str("2"),
                   expect<Quotation_ClearResponseVO>([](const auto& r) { EXPECT_EQ(r.marketID, "2"); })});
  // Code first, then name, both as texts; the region dictionary below has the same layout.
  cases.push_back({"industry dictionary", Wire().u8(15).i32(1).str("I1").str("金属"),
                   expect<Quotation_IndustryDictResponseVO>([](const auto& r) {
                     ASSERT_EQ(r.industryDictArray.size(), 1u);
                     EXPECT_EQ(r.industryDictArray[0].industryCode, "I1");
                     EXPECT_EQ(r.industryDictArray[0].industryName, "金属");
                   })});
  cases.push_back({"region dictionary", Wire().u8(16).i32(1).str("R1").str("华东"),
                   expect<Quotation_RegionDictResponseVO>([](const auto& r) {
                     ASSERT_EQ(r.regionDictArray.size(), 1u);
                     EXPECT_EQ(r.regionDictArray[0].regionCode, "R1");
                     EXPECT_EQ(r.regionDictArray[0].regionName, "华东");
                   })});
  cases.push_back({"server name", Wire().u8(22).str("行情一"),
                   expect<Quotation_ServerNameResponseVO>(
                       [](const auto& r) { EXPECT_EQ(r.serverName, "行情一"); })});
  // The bytes FF and FE cannot occur in UTF-8. The length still says how many bytes to skip, so
  // the frame stays valid and just this text is absent.
  cases.push_back({"invalid UTF-8 reads as an absent text", Wire().u8(22).str("\xff\xfe"),
                   expect<Quotation_ServerNameResponseVO>(
                       [](const auto& r) { EXPECT_FALSE(r.serverName.has_value()); })});
  // quoteHead supplies the fixed fields and levels adds the count, here 0. The text that follows
  // must not be taken for part of a level.
  cases.push_back({"quote without levels: text follows the count",
                   levels(quoteHead(), 0).str("more"), expect<Quotation_QuoteResponseVO>([](const auto& r) {
                     const auto& q = r.quote;
                     EXPECT_EQ(q.marketID, "1");
                     EXPECT_EQ(q.commodityID, "AG");
                     EXPECT_EQ(q.tradeDate, 20240105);
                     EXPECT_EQ(q.tradeTime, 93015);
                     // The prices in this case are binary fractions such as 1.5 and 0.25, which a
                     // float holds exactly, so plain equality is enough.
                     EXPECT_EQ(q.closePrice, 1.5f);
                     EXPECT_EQ(q.openPrice, 2.5f);
                     EXPECT_EQ(q.highPrice, 3.5f);
                     EXPECT_EQ(q.lowPrice, 0.5f);
                     EXPECT_EQ(q.curPrice, 2.0f);
                     // Two to the power 40 does not fit 32 bits, so a volume read or stored too
                     // narrowly fails here.
                     EXPECT_EQ(q.totalAmount, 1LL << 40);
                     EXPECT_EQ(q.totalMoney, 12345.75);
                     EXPECT_EQ(q.curAmount, 7);
                     EXPECT_EQ(q.consignRate, 0.25f);
                     EXPECT_EQ(q.amountRate, 0.75f);
                     EXPECT_EQ(q.balancePrice, 1.75f);
                     EXPECT_EQ(q.reserveCount, 900);
                     EXPECT_EQ(q.yesterBalancePrice, 1.25f);
                     EXPECT_EQ(q.reserveChange, -3);
                     EXPECT_EQ(q.inAmount, 40);
                     EXPECT_EQ(q.outAmount, 60);
                     EXPECT_TRUE(q.bsArray.empty());
                     EXPECT_EQ(q.moreStr, "more");
                   })});
  cases.push_back({"quote with five levels in wire order", levels(quoteHead(), 5).str(""),
                   expect<Quotation_QuoteResponseVO>([](const auto& r) {
                     ASSERT_EQ(r.quote.bsArray.size(), 5u);
                     // Buy prices step down from 9 and sell prices up from 11, while amounts grow
                     // by 100 and 200. Level 3, for example, must hold 6, 400, 14 and 800, so
                     // levels out of order or crossed sides are caught.
                     for (int i = 0; i < 5; ++i) {
                       const auto& level = r.quote.bsArray[static_cast<std::size_t>(i)];
                       EXPECT_EQ(level.buyPrice, 9.0f - static_cast<float>(i)) << i;
                       EXPECT_EQ(level.buyAmount, 100 * (i + 1)) << i;
                       EXPECT_EQ(level.sellPrice, 11.0f + static_cast<float>(i)) << i;
                       EXPECT_EQ(level.sellAmount, 200 * (i + 1)) << i;
                     }
                     EXPECT_EQ(r.quote.moreStr, "");
                   })});
  // This row has its own layout, unlike the quote's: the previous balance leads the prices, and
  // one buy and one sell level are written inline as two amounts and then two prices.
  cases.push_back({"my-commodity row: previous balance first, 32-bit volumes",
                   Wire()
                       .u8(19)
                       .i32(1)
                       .str("1")
                       .str("AG")
                       .f32(1.0f)   // yesterBalance
                       .f32(2.0f)   // close
                       .f32(3.0f)   // open
                       .f32(4.0f)   // high
                       .f32(0.5f)   // low
                       .f32(3.5f)   // cur
                       .i64(5000000000)
                       .f64(99.5)
                       .i32(6)      // curAmount
                       .f32(0.1f)
                       .f32(0.2f)
                       .f32(3.25f)  // balance
                       .i32(7)      // reserve
                       .i32(8)      // buyAmount
                       .i32(9)      // sellAmount
                       .f32(3.4f)   // buyPrice
                       .f32(3.6f)   // sellPrice
                       .str("m"),
                   expect<Quotation_MyCommodityResponseVO>([](const auto& r) {
                     ASSERT_EQ(r.myCommodityArray.size(), 1u);
                     const auto& q = r.myCommodityArray[0];
                     EXPECT_EQ(q.yesterBalancePrice, 1.0f);
                     EXPECT_EQ(q.closePrice, 2.0f);
                     EXPECT_EQ(q.openPrice, 3.0f);
                     EXPECT_EQ(q.highPrice, 4.0f);
                     EXPECT_EQ(q.lowPrice, 0.5f);
                     EXPECT_EQ(q.curPrice, 3.5f);
                     // Above 4294967295, so it proves a 64-bit read. The current amount, the
                     // reserve and the two level amounts in the same row are four bytes each.
                     EXPECT_EQ(q.totalAmount, 5000000000);
                     EXPECT_EQ(q.totalMoney, 99.5);
                     EXPECT_EQ(q.curAmount, 6);
                     EXPECT_EQ(q.consignRate, 0.1f);
                     EXPECT_EQ(q.amountRate, 0.2f);
                     EXPECT_EQ(q.balancePrice, 3.25f);
                     EXPECT_EQ(q.reserveCount, 7);
                     EXPECT_EQ(q.buyAmount, 8);
                     EXPECT_EQ(q.sellAmount, 9);
                     EXPECT_EQ(q.buyPrice, 3.4f);
                     EXPECT_EQ(q.sellPrice, 3.6f);
                     EXPECT_EQ(q.moreStr, "m");
                     // No field in the frame supplies this value, so it must keep its default of 0
                     // after reading.
                     EXPECT_EQ(q.hightLightTime, 0);
                   })});
  // The totals, date and time stand after the rows, so they must be read even when the row count
  // is 0.
  cases.push_back({"sort with no rows still carries the totals",
                   sortHeader(0).f64(1.5e10).i64(123456789012).i64(-1).i32(20240105).i32(93000),
                   expect<Quotation_SortResponseVO>([](const auto& r) {
                     EXPECT_EQ(r.marketID, "1");
                     EXPECT_EQ(r.typeID, -1);
                     EXPECT_EQ(r.flag, 9);
                     EXPECT_EQ(r.sortType, 3);
                     EXPECT_EQ(r.sequenceType, 1);
                     EXPECT_EQ(r.startNum, 1);
                     EXPECT_EQ(r.endNum, 20);
                     EXPECT_EQ(r.totalNum, 150);
                     // This is the argument given to sortHeader, the number of rows in the frame.
                     // It is separate from totalNum, which stays 150 although no rows came.
                     EXPECT_EQ(r.returnNum, 0);
                     EXPECT_TRUE(r.sortArray.empty());
                     EXPECT_EQ(r.totalTradeMoney, 1.5e10);
                     EXPECT_EQ(r.totalAmount, 123456789012);
                     EXPECT_EQ(r.storageNum, -1);
                     EXPECT_EQ(r.date, 20240105);
                     EXPECT_EQ(r.time, 93000);
                   })});
  // The nested calls work from the inside out: the header is written first, then the row for "AG",
  // then the row for "CU". The tail is added last.
  cases.push_back({"sort rows carry 64-bit volumes",
                   sortRow(sortRow(sortHeader(2), "AG"), "CU").f64(0).i64(0).i64(0).i32(1).i32(2),
                   expect<Quotation_SortResponseVO>([](const auto& r) {
                     ASSERT_EQ(r.sortArray.size(), 2u);
                     const auto& s = r.sortArray[0];
                     EXPECT_EQ(s.commodityID, "AG");
                     EXPECT_EQ(s.yesterBalancePrice, 1.0f);
                     EXPECT_EQ(s.curPrice, 3.5f);
                     EXPECT_EQ(s.totalAmount, 5000000000);
                     // 6000000000 needs 64 bits. The same field in a my-commodity row is four
                     // bytes, so the two row readers cannot be shared as they stand.
                     EXPECT_EQ(s.curAmount, 6000000000);
                     EXPECT_EQ(s.balancePrice, 3.25f);
                     EXPECT_EQ(s.reserveCount, 7000000000);
                     EXPECT_EQ(s.buyAmount, 8000000000);
                     EXPECT_EQ(s.sellAmount, 9000000000);
                     EXPECT_EQ(s.buyPrice, 3.4f);
                     EXPECT_EQ(s.sellPrice, 3.6f);
                     EXPECT_EQ(s.moreStr, "m");
                     EXPECT_EQ(r.sortArray[1].commodityID, "CU");
                     // The totals before it are all 0 and the date and time are 1 and 2, so a tail
                     // read a few bytes off would show here.
                     EXPECT_EQ(r.date, 1);
                     EXPECT_EQ(r.time, 2);
                   })});
  // The status takes one byte between two floats. Reading four would swallow three bytes of the
  // value and shift the second row.
  cases.push_back({"rankings: trade mode, num, one-byte status",
                   Wire().u8(27).i32(2).i32(10).i32(2).str("1").str("AG").str("白银").f32(5.5f).u8(0).f32(
                       0.03f).str("1").str("CU").str("铜").f32(6.5f).u8(1).f32(-0.02f),
                   expect<Quotation_MarketSortResponseVO>([](const auto& r) {
                     EXPECT_EQ(r.tradeMode, 2);
                     // The num field is 10 while two rows follow, so the list length must come
                     // from the separate count and not from num.
                     EXPECT_EQ(r.num, 10);
                     ASSERT_EQ(r.marketSortArray.size(), 2u);
                     EXPECT_EQ(r.marketSortArray[0].commodotyName, "白银");
                     EXPECT_EQ(r.marketSortArray[0].curPrice, 5.5f);
                     EXPECT_EQ(r.marketSortArray[0].status, 0);
                     EXPECT_EQ(r.marketSortArray[0].value, 0.03f);
                     EXPECT_EQ(r.marketSortArray[1].status, 1);
                     EXPECT_EQ(r.marketSortArray[1].value, -0.02f);
                   })});
  cases.push_back({"minute line with no points", Wire().u8(6).str("1").str("AG").i32(0),
                   expect<Quotation_MinDataResponseVO>([](const auto& r) {
                     EXPECT_EQ(r.marketID, "1");
                     EXPECT_EQ(r.commodityID, "AG");
                     EXPECT_TRUE(r.minDataArray.empty());
                     // The frame ends with its count, so type, date and time have no bytes on the
                     // wire and keep their defaults.
                     EXPECT_EQ(r.type, 0);
                     EXPECT_EQ(r.date, 0);
                     EXPECT_EQ(r.time, 0);
                   })});
  // Each point is date, time, price, volume, average and reserve: 4 + 4 + 4 + 8 + 4 + 4 = 28
  // bytes. A wrong width in the first would spoil the time checked in the second.
  cases.push_back({"minute-line points of 28 bytes",
                   Wire().u8(6).str("1").str("AG").i32(2).i32(20240105).i32(93100).f32(5.25f).i64(
                       1LL << 35).f32(5.125f).i32(77).i32(20240105).i32(93200).f32(5.5f).i64(1).f32(
                       5.0f).i32(78),
                   expect<Quotation_MinDataResponseVO>([](const auto& r) {
                     ASSERT_EQ(r.minDataArray.size(), 2u);
                     const auto& p = r.minDataArray[0];
                     EXPECT_EQ(p.tradeDate, 20240105);
                     EXPECT_EQ(p.tradeTime, 93100);
                     EXPECT_EQ(p.curPrice, 5.25f);
                     EXPECT_EQ(p.totalAmount, 1LL << 35);
                     EXPECT_EQ(p.averPrice, 5.125f);
                     EXPECT_EQ(p.reserveCount, 77);
                     EXPECT_EQ(r.minDataArray[1].tradeTime, 93200);
                   })});
  // As with the sort rows, the inner bill call writes the first bill and the outer one the second.
  // Each bill has its own text, and "end" belongs to the whole response.
  cases.push_back({"bills: number cut to 32 bits, join byte 2 is false, text after the bills",
                   bill(bill(Wire().u8(7).str("1").str("AG").u8(2).i64(-1).i64(18).i32(2),
                             4294967297, "a"),
                        5, "")
                       .str("end"),
                   expect<Quotation_BillDataResponseVO>([](const auto& r) {
                     // The join byte is 2, and a byte of 1 is read as true in the next case. A
                     // test for non-zero would give true here.
                     EXPECT_FALSE(r.isJoinCalculate);
                     EXPECT_EQ(r.startNum, -1);
                     EXPECT_EQ(r.endNum, 18);
                     ASSERT_EQ(r.billDataArray.size(), 2u);
                     const auto& b = r.billDataArray[0];
                     EXPECT_EQ(b.tradeDate, 20240105);
                     EXPECT_EQ(b.tradeTime, 93001);
                     // The wire carries 4294967297, which is 2 to the power 32 plus 1; keeping the
                     // low 32 bits leaves 1.
                     EXPECT_EQ(b.num, 1);
                     EXPECT_EQ(b.reserveCount, 321);
                     EXPECT_EQ(b.buyPrice, 9.5f);
                     EXPECT_EQ(b.curPrice, 9.75f);
                     EXPECT_EQ(b.sellPrice, 10.0f);
                     EXPECT_EQ(b.totalAmount, 1LL << 33);
                     EXPECT_EQ(b.totalMoney, 4.5e9);
                     EXPECT_EQ(b.openAmount, 11);
                     EXPECT_EQ(b.closeAmount, 12);
                     EXPECT_EQ(b.balancePrice, 9.6f);
                     EXPECT_EQ(b.moreStr, "a");
                     EXPECT_EQ(r.billDataArray[1].num, 5);
                     EXPECT_EQ(r.moreStr, "end");
                   })});
  cases.push_back({"bills: join byte 1, no bills, text follows the count",
                   Wire().u8(7).str("1").str("AG").u8(1).i64(7).i64(-1).i32(0).str("t"),
                   expect<Quotation_BillDataResponseVO>([](const auto& r) {
                     EXPECT_TRUE(r.isJoinCalculate);
                     EXPECT_TRUE(r.billDataArray.empty());
                     EXPECT_EQ(r.moreStr, "t");
                   })});
  // A bar is 8 bytes of date, four 4-byte prices, 8 of volume, 8 of turnover, 4 of balance and 8
  // of reserve, 52 in all. High and low come before open and close.
  cases.push_back(
      {"K-line: file number, then kind, bars high-low-open-close",
       Wire()
           .u8(21)
           .str("1")
           .str("AG")
           .raw(fromHex("FF FF"))
           .i32(5)
           .i32(1)
           .i64(202401050935)
           .f32(12.5f)   // high
           .f32(11.0f)   // low
           .f32(11.5f)   // open
           .f32(12.0f)   // close
           .i64(4321)    // volume
           .f64(8765.5)  // turnover
           .f32(11.75f)  // balance
           .i64(5000000000),
       expect<Quotation_KLineResponseVO>([](const auto& r) {
         EXPECT_EQ(r.commodityInfo, kSilver);
         // The two bytes FF FF are a signed 16-bit number, so they must be read as -1 and not as
         // 65535.
         EXPECT_EQ(r.preFileNO, -1);
         EXPECT_EQ(r.kLineType, 5);
         ASSERT_EQ(r.kLineDataArray.size(), 1u);
         const auto& bar = r.kLineDataArray[0];
         EXPECT_EQ(bar.date, 202401050935);
         EXPECT_EQ(bar.highPrice, 12.5f);
         EXPECT_EQ(bar.lowPrice, 11.0f);
         EXPECT_EQ(bar.openPrice, 11.5f);
         EXPECT_EQ(bar.closePrice, 12.0f);
         EXPECT_EQ(bar.totalAmount, 4321);
         EXPECT_EQ(bar.totalMoney, 8765.5);
         EXPECT_EQ(bar.balancePrice, 11.75f);
         EXPECT_EQ(bar.reserveCount, 5000000000);
       })});
  return cases;
}

// Sends each case through readFrame, checks the type it reports, runs the case's own check, then
// looks at what is left in the source.
TEST(ResponseBodies, ReadBackIntoRecordsAndConsumeExactlyTheFrame) {
  for (const auto& c : responseCases()) {
    SCOPED_TRACE(c.name);
    // A second frame follows, so a reader that takes too much or too little shows.
    NSDataInputStream source(c.frame + std::string(1, '\0'));
    // The appended zero byte is a complete heartbeat frame, since that type has no body. Reading
    // the first frame must leave exactly this byte.
    Quotation_Frame frame = Quotation_ResponseVO::readFrame(source);
    ASSERT_EQ(frame.status, Quotation_FrameStatus::Ok);
    // An assertion and not an expectation, because the lines below dereference the response.
    ASSERT_TRUE(frame.response);
    EXPECT_EQ(frame.protocolType, static_cast<unsigned char>(c.frame[0]));
    EXPECT_EQ(frame.response->getProtocolType(), frame.protocolType);
    c.check(*frame.response);
    EXPECT_EQ(source.remaining(), 1) << "the body was not read to its end exactly";
    // Reading the leftover byte as a heartbeat shows that the stream is still aligned on a frame
    // boundary after the body under test.
    EXPECT_TRUE(Quotation_ResponseVO::readFrame(source).response->as<Quotation_HeartResponseVO>());
  }
}

// ---- data records ---------------------------------------------------------------

TEST(CommodityInfo, KeysTablesByBothIds) {
  // Using the key in an unordered_map needs its hash and its equality to agree. Both IDs take
  // part, and either may be absent.
  std::unordered_map<Quotation_CommodityInfo, int> table;
  table[kSilver] = 1;
  table[{"1", "CU"}] = 2;
  table[{"AG", "1"}] = 3;  // the IDs swapped are another key
  table[{"1", std::nullopt}] = 4;
  table[{"1", ""}] = 5;  // absent and empty differ
  // Five insertions and five entries: had any two keys compared equal, the later assignment would
  // have replaced the earlier one.
  EXPECT_EQ(table.size(), 5u);
  // Looks up with a newly built key, so the entry must be found by the content of the IDs and not
  // by object identity.
  EXPECT_EQ(table.at(Quotation_CommodityInfo("1", "AG")), 1);
  EXPECT_EQ(table.at(Quotation_CommodityInfo("1", std::nullopt)), 4);
  EXPECT_EQ(kSilver.description(), "Quotation_CommodityInfo:_marketID:1, _commodityID:AG");
}

TEST(CommodityProperty, PrecisionFromStatusAndStep) {
  struct Case {
    std::int32_t status;
    double step;
    std::int64_t decimals;
  };
  // Status 2 and 3 give two decimals whatever the step, even 5. Otherwise the step decides: 0.25
  // gives 2 and 0.000001 gives 6, while steps of 1 or more, zero, NaN and 0.0000004 give 0. The
  // 0.1f row is slightly more than 0.1 once widened and must still give 1.
  const Case cases[] = {
      {2, 0.001, 2},  {3, 5, 2},       {0, 0.01, 2},     {0, 0.5, 1},
      {0, 0.1f, 1},   {0, 0.001, 3},   {0, 1, 0},        {0, 1.5, 0},
      {0, 5, 0},      {0, 0, 0},       {0, 0.0000004, 0}, {0, 0.000001, 6},
      {0, NAN, 0},    {0, 0.25, 2},
  };
  for (const auto& c : cases) {
    Quotation_CommodityProperty p;
    p.status = c.status;
    p.minFloat = c.step;
    EXPECT_EQ(p.getPrecision(), c.decimals) << "status " << c.status << " step " << c.step;
  }
}

TEST(Quote, InstantFromDateAndTimeInLocalZone) {
  Quotation_Quote q;
  // Date and time are decimal digits packed into integers: 20240105 is 5 January 2024 and 93015 is
  // 09:30:15, its leading zero lost.
  q.tradeDate = 20240105;
  q.tradeTime = 93015;
  const auto when = q.time();
  // Must hold before the value is dereferenced on the next line.
  ASSERT_TRUE(when.has_value());
  const std::time_t seconds = std::chrono::system_clock::to_time_t(*when);
  std::tm tm{};
  // Converts back in the same local zone that time() used, so the expected clock reading does not
  // depend on where the test runs.
  localtime_r(&seconds, &tm);
  // The tm structure counts years from 1900 and months from 0, hence the additions here and on the
  // next line.
  EXPECT_EQ(tm.tm_year + 1900, 2024);
  EXPECT_EQ(tm.tm_mon + 1, 1);
  EXPECT_EQ(tm.tm_mday, 5);
  EXPECT_EQ(tm.tm_hour, 9);
  EXPECT_EQ(tm.tm_min, 30);
  EXPECT_EQ(tm.tm_sec, 15);
  // In turn: 30 February, month 13, hour 24 with minute 60, minute 60, all zero, and a negative
  // date. Library calls such as mktime would roll some of these over into a valid later instant,
  // so an empty result shows that the fields are checked.
  for (auto [date, time] : {std::pair{20240230, 93015}, {20241305, 0}, {20240105, 246000},
                            {20240105, 96000}, {0, 0}, {-20240105, 0}}) {
    q.tradeDate = date;
    q.tradeTime = time;
    EXPECT_FALSE(q.time().has_value()) << date << " " << time;
  }
}

TEST(KLineData, CopyIsIndependent) {
  Quotation_KLineData bar;
  bar.date = 20240105;
  bar.openPrice = 11.5f;
  bar.reserveCount = 9;
  Quotation_KLineData copy = bar;
  EXPECT_EQ(copy, bar);
  // Changing the copy after the two compared equal shows that the original keeps its own price.
  copy.openPrice = 1;
  EXPECT_EQ(bar.openPrice, 11.5f);
  // The opening price is printed without decimals, so 11.5 appears as 12. The text is therefore no
  // source for the exact price.
  EXPECT_EQ(bar.description(), "K对象[数据日期:20240105,开盘价:12]");
}

TEST(TextForms, SectionsAndMinutePoints) {
  // Filled by position, so reordering the members of the struct would change what this line means
  // and fail the text below.
  Quotation_TradeSection s{1, 20240104, 2100, 20240105, 230, 20240105, 1};
  // The expected text is matched character by character, including its mix of full-width and ASCII
  // punctuation and the semicolon before the final 1.
  EXPECT_EQ(s.description(),
            "交易节编号orderID:1,开始日期beginDate:20240104,开始时间beginTime:2100,"
            "结束日期endDate:20240105, 结束时间endTime:230,交易日tradeDate:20240105,"
            "状态：(1：正常； 0：无效)status;1");
  Quotation_MinData p{20240105, 93100, 5.25f, 12, 5.125f, 7};
  // The two prices are formatted differently: the current one with six decimals, the average with
  // two. 5.125 lies exactly between 5.12 and 5.13 and is printed as 5.12. The average also comes
  // before the volume here, the reverse of the member order.
  EXPECT_EQ(p.description(),
            "分钟数据对象[数据日期:20240105,数据时间(hhmmss):93100,当前价:5.250000,平均价:5.12,"
            "总成交量:12,订货量(持仓量):7]");
}

TEST(TextForms, RequestAndResponseFramesForTheLog) {
  Quotation_BillDataRequestVO bills;
  bills.commodityInfo = Quotation_CommodityInfo("1", "AG");
  bills.startNum = -1;
  bills.endNum = 18;
  // The nested key contributes its own description, the flag prints as 0, and the unset text
  // prints as nothing. Each field is followed by a comma, the last one included.
  EXPECT_EQ(bills.description(),
            "Quotation_BillDataRequestVO{commodityInfo:Quotation_CommodityInfo:_marketID:1, _commodityID:AG,"
            "isJoinCalculate:0,startNum:-1,endNum:18,moreStr:,}");
  Quotation_HeartRequestVO heart;
  // A request without fields still prints its name and an empty pair of braces.
  EXPECT_EQ(heart.description(), "Quotation_HeartRequestVO{}");

  Quotation_TradeSectionResponseVO sections;
  sections.marketID = "1";
  sections.tradeSetionArray = {{1, 20240105, 900, 20240105, 1130, 20240105, 1}};
  // Kept in a variable because this call also writes the text to the log, where the end of the
  // test looks for it.
  const std::string text = sections.description();
  // The list element is expected as its own description in parentheses; the exact wording of that
  // part is pinned by the section test above.
  EXPECT_EQ(text, "Quotation_TradeSectionResponseVO{marketID:1,tradeSetionArray:(" +
                      sections.tradeSetionArray[0].description() + "),}");
  Quotation_MarketInfoResponseVO markets;
  markets.timeInterval = 5;
  // Two default records are enough, since their contents do not appear in the text.
  markets.marketInfoArray.resize(2);
  // List elements of this type print as their type name in angle brackets, separated by a comma
  // and a space. The interval comes first here, although on the wire it follows the list.
  EXPECT_EQ(markets.describe(),
            "Quotation_MarketInfoResponseVO{timeInterval:5,marketInfoArray:(<Quotation_MarketInfo>, "
            "<Quotation_MarketInfo>),}");

  // The response's text also goes to the log, behind the echo marker.
  VelkLog::flush();
  // Opened after the flush, so that a line still held in a buffer has reached the file before it
  // is read.
  std::ifstream in(VelkLog::fileLogger().filePath(), std::ios::binary);
  std::stringstream log;
  log << in.rdbuf();
  // Searches for the line and does not compare the whole file, as the log may hold output from
  // other calls as well.
  EXPECT_NE(log.str().find("@@@@@@@@@@@@@@返回包:" + text), std::string::npos);
}

}  // namespace
