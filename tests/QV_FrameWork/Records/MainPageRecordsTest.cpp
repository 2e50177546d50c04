// Main-page records: the request table, the function-area and commodity
// rows, the row rules, the success tests, the descriptions and the loopback
// operator's demo answers.
#include "QV_FrameWork/Records/MainPageRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemberCentreTestSupport.h"
#include "SimReplies.h"
#include "central/MainPageDefaults.h"

namespace {

using namespace membercentretest;

// Covers the main-page exchanges in three stages: the written requests as one table, the replies
// read from hand-built envelopes, and finally both together over a loopback channel. The helpers
// from membercentretest carry the common work, so the tests here mostly supply classes, tags and
// expected values. Two ideas run through the tests: absent text differs from empty text, and
// whether a reply is accepted depends on its class. The demo answers must be installed on the
// channel's servlet before anything is sent.
TEST(MainPageRecords, RequestTable) {
  const std::vector<RequestCase> cases = {
      requestCase<Framework_GetFuncationAreaImageRequestVO, Framework_GetFuncationAreaImageResponseVO>("hqmktpdz",
                                                                                                     {"UPTIME"}),
      requestCase<Framework_SubscribingCommodityRequestVO, Framework_SubscribingCommodityResponseVO>(
          "zzsgsp", {"SFSBM", "SESSIONID"}),
      requestCase<Framework_TradedCommoditiesRequestVO, Framework_TradedCommoditiesResponseVO>(
          "sssp", {"SFSBM", "SESSIONID"}),
      requestCase<Framework_WillSubscribeCommodityRequestVO, Framework_WillSubscribeCommodityResponseVO>(
          "jjsgsp", {"SFSBM", "SESSIONID"}),
      requestCase<Framework_GetCurrentQZJNameRequestVO, Framework_GetCurrentQZJNameResponseVO>(
          "hqqzjmc", {"SFSBM", "SESSIONID"}),
      requestCase<Framework_QueryAdvertisementRequestVO, Framework_QueryAdvertisementResponseVO>(
          "cxgg", {"SFSBM", "SESSIONID", "LX"}),
  };
  // The second list applies to the table as a whole, although hqmktpdz carries neither of the two
  // tags.
  checkRequestTable(cases, {"SFSBM", "SESSIONID"});
}

// UPTIME belongs to the result while KEY, VALUE and ZT belong to the rows, so the reply has to be
// split correctly between the two.
TEST(MainPageRecords, FunctionAreaRowsAndUpdateTime) {
  const auto reply = readReply<Framework_GetFuncationAreaImageRequestVO, Framework_GetFuncationAreaImageResponseVO>(
      sim::Envelope::ok("hqmktpdz")
          .field("UPTIME", "2024-03-01 08:00:00")
          .row({{"KEY", "MALL"}, {"VALUE", "http://i/mall.png"}, {"ZT", "N"}})
          .row({{"KEY", "TRADE"}, {"VALUE", "http://i/trade.png"}, {"ZT", "Y"}})
          .xml());
  // Has to stop the test on failure, since both parts are dereferenced below.
  ASSERT_TRUE(reply.result && reply.resultList);
  EXPECT_TRUE(reply.result->accepted());
  EXPECT_EQ(reply.result->UPTIME, "2024-03-01 08:00:00");
  // A reference into the reply, which stays in scope for the rest of the test.
  const auto& rows = reply.resultList->recs.value();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].modelName, "MALL");
  EXPECT_EQ(rows[0].modelImgUrl, "http://i/mall.png");
  // The two rows carry different ZT values, so a status taken from the wrong row would show.
  EXPECT_EQ(rows[0].status, "N");
  EXPECT_EQ(rows[1].modelName, "TRADE");
  EXPECT_EQ(rows[1].status, "Y");
}

// Three row classes share several tags but not the field names: FXJ is price in the first class
// and issuePrice in the other two, while SCRQ is listingDate in all three.
TEST(MainPageRecords, CommodityRowsReadInReplyOrder) {
  const auto subscribing =
      readReply<Framework_SubscribingCommodityRequestVO, Framework_SubscribingCommodityResponseVO>(
          sim::Envelope::ok("zzsgsp")
              .row({{"SCBH", "B"}, {"SPDM", "1"}, {"SPMC", "白茶"}, {"FXJ", "86.00"}, {"FXL", "2000"},
                    {"SCRQ", "2024-03-20"}})
              .row({{"SCBH", "A"}, {"SPDM", "2"}})
              .row({{"SCBH", "B"}, {"SPDM", "3"}})
              .xml());
  const auto& s = subscribing.resultList->recs.value();
  // Rows one and three have the same market. Finding three rows shows that equal rows are not
  // merged, and the market order B, A, B shows that they are not sorted by market either.
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].marketID, "B");
  EXPECT_EQ(s[0].commodityID, "1");
  EXPECT_EQ(s[0].commodityName, "白茶");
  EXPECT_EQ(s[0].price, "86.00");
  EXPECT_EQ(s[0].quantity, "2000");
  EXPECT_EQ(s[0].listingDate, "2024-03-20");
  EXPECT_EQ(s[1].marketID, "A");
  EXPECT_EQ(s[2].commodityID, "3");
  // The first row has six fields and the third only two, yet they compare equal because both say
  // B. Searching a list with == therefore finds the first row of a market, not a certain
  // commodity.
  EXPECT_TRUE(s[0] == s[2]) << "rows of one market are equal whatever their commodities";
  EXPECT_FALSE(s[0] == s[1]);

  const auto traded = readReply<Framework_TradedCommoditiesRequestVO, Framework_TradedCommoditiesResponseVO>(
      sim::Envelope::ok("sssp")
          .row({{"SCBH", "12"}, {"SPDM", "600088"}, {"SPMC", "铁观音"}, {"FXJ", "60"}, {"ZJJ", "96.8"},
                {"LXZT", "5"}, {"ZF", "61%"}, {"SCRQ", "2024-02-01"}})
          .xml());
  // No size is asserted first, so the row is fetched with at(0), which checks its bounds.
  const auto& t = traded.resultList->recs.value().at(0);
  EXPECT_EQ(t.marketID, "12");
  EXPECT_EQ(t.commodityID, "600088");
  EXPECT_EQ(t.commodityName, "铁观音");
  EXPECT_EQ(t.issuePrice, "60");
  EXPECT_EQ(t.yestodayBlancePrice, "96.8");
  EXPECT_EQ(t.limitCount, "5");
  // The percent sign is part of the value: the field is text, and code that calculates with it has
  // to strip the sign itself.
  EXPECT_EQ(t.uprange, "61%");
  EXPECT_EQ(t.listingDate, "2024-02-01");

  const auto coming =
      readReply<Framework_WillSubscribeCommodityRequestVO, Framework_WillSubscribeCommodityResponseVO>(
          sim::Envelope::ok("jjsgsp")
              .row({{"SCBH", "12"}, {"SPDM", "600110"}, {"SPMC", "普洱"}, {"FXJ", "75"}, {"KSGSL", "300"},
                    {"RKSL", "500"}, {"SGRQ", "2024-04-08"}, {"SCRQ", "2024-04-15"}})
              .row({{"SCBH", "13"}, {"SGRQ", "2024-04-02"}})
              .xml());
  // The second row has the earlier SGRQ, 2024-04-02 against 2024-04-08, so sorting by that date
  // would change the order seen here.
  const auto& c = coming.resultList->recs.value();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].marketID, "12");
  EXPECT_EQ(c[0].commodityID, "600110");
  EXPECT_EQ(c[0].commodityName, "普洱");
  EXPECT_EQ(c[0].issuePrice, "75");
  // KSGSL and RKSL are both quantities and easy to swap; 300 and 500 differ so that a swap fails.
  EXPECT_EQ(c[0].issueQTY, "300");
  EXPECT_EQ(c[0].storageQTY, "500");
  // SGRQ and SCRQ are both dates in one row, kept apart by using 04-08 and 04-15.
  EXPECT_EQ(c[0].issueDate, "2024-04-08");
  EXPECT_EQ(c[0].listingDate, "2024-04-15");
  EXPECT_EQ(c[1].issueDate, "2024-04-02");
}

TEST(MainPageRecords, ResultFieldsAndSuccessTests) {
  const auto name = readReply<Framework_GetCurrentQZJNameRequestVO, Framework_GetCurrentQZJNameResponseVO>(
      sim::Envelope::ok("hqqzjmc").field("QZJMC", "华东01").xml());
  EXPECT_EQ(name.result->serverName, "华东01");
  EXPECT_TRUE(name.result->accepted());
  const auto ads = readReply<Framework_QueryAdvertisementRequestVO, Framework_QueryAdvertisementResponseVO>(
      sim::Envelope::ok("cxgg").field("JSON", "[]").xml());
  // The JSON text is handed on as it came, without being parsed by the record.
  EXPECT_EQ(ads.result->jsonStr, "[]");

  // RETCODE, MESSAGE -> message test (function area and issue pages), code 0 (server name).
  struct Case {
    // Both can be absent as well as empty, and the cases below depend on that difference.
    velk::Text retcode, message;
    // The expected outcomes of the two rules: one looks only at the message, the other only at the
    // code.
    bool messageTest, zeroCode;
  };
  // The message rule wants a message that is present and empty, so "3" with "" passes while "0"
  // with an absent message fails. The code rule ignores the message: "0" passes with any text, "3"
  // and "-2" fail, and an absent code passes like "0".
  const Case cases[] = {
      {"0", "", true, true},  {"3", "", true, false},         {"0", "无数据", false, true},
      {"-2", "失败", false, false}, {"0", std::nullopt, false, true}, {std::nullopt, std::nullopt, false, true},
  };
  for (const Case& k : cases) {
    // Adds the case to any failure below, since the loop runs the same checks for every entry.
    SCOPED_TRACE(k.retcode.value_or("(absent)") + " / " + k.message.value_or("(absent)"));
    // The results are filled directly, without XML, so only the rule itself is under test.
    Framwork_GetFuncationAreaImageResponseResultVO area;
    area.RETCODE = k.retcode, area.MESSAGE = k.message;
    EXPECT_EQ(area.accepted(), k.messageTest);
    Framework_SubscribingCommodityResponseResultVO subscribing;
    subscribing.RETCODE = k.retcode, subscribing.MESSAGE = k.message;
    EXPECT_EQ(subscribing.accepted(), k.messageTest);
    Framework_TradedCommoditiesResponseResultVO traded;
    traded.RETCODE = k.retcode, traded.MESSAGE = k.message;
    EXPECT_EQ(traded.accepted(), k.messageTest);
    Framework_WillSubscribeCommodityResponseResultVO coming;
    coming.RETCODE = k.retcode, coming.MESSAGE = k.message;
    EXPECT_EQ(coming.accepted(), k.messageTest);
    // The one class in this loop judged by its code; the four above are judged by their message.
    Framework_GetCurrentQZJNameResponseResultVO server;
    server.RETCODE = k.retcode, server.MESSAGE = k.message;
    EXPECT_EQ(server.accepted(), k.zeroCode);
  }
}

TEST(MainPageRecords, RowsCopyCompareAndArchive) {
  // Each call names a row class and one wire tag. For the commodity rows that is SCBH, the market
  // tag that alone decided equality in the reply-order test.
  checkRowRules<Framwork_GetFuncationAreaImageResponseRecVO>("KEY");
  checkRowRules<Framework_SubscribingCommodityResponseRecVO>("SCBH");
  checkRowRules<Framework_TradedCommoditiesResponseRecVO>("SCBH");
  checkRowRules<Framework_WillSubscribeCommodityResponseRecVO>("SCBH");
}

TEST(MainPageRecords, Descriptions) {
  Framwork_GetFuncationAreaImageResponseRecVO item;
  item.modelName = "MALL", item.status = "N";
  // The middle field is unset and prints as (null), so the text keeps its positions whatever is
  // missing.
  EXPECT_EQ(item.description(), "<[modelName=MALL,modelImgUrl=(null),status=N]>") << "no class name";

  Framework_TradedCommoditiesResponseRecVO row;
  row.marketID = "12";
  // rfind with position 0 can match only at the very start, which makes this a prefix test. The
  // fields after commodityID are deliberately left open.
  EXPECT_EQ(row.description().rfind("<Framework_TradedCommoditiesResponseRecVO[marketID=12,commodityID=(null),", 0),
            0u);

  Framework_WillSubscribeCommodityResponseResultVO listResult;
  listResult.RETCODE = "0", listResult.MESSAGE = "hidden";
  EXPECT_EQ(listResult.description().rfind("<Framework_WillSubscribeCommodityResponseResultVO: 0x", 0), 0u);
  // This result prints only its class and address, so a message does not reach the text even when
  // it is set.
  EXPECT_EQ(listResult.description().find("hidden"), std::string::npos);

  Framework_GetCurrentQZJNameResponseResultVO server;
  server.RETCODE = "0", server.MESSAGE = "", server.serverName = "S1";
  // An empty message prints as nothing after the equals sign, unlike an absent value, which prints
  // as (null).
  EXPECT_EQ(server.description(), "<Framework_GetCurrentQZJNameResponseResultVO[retCode=0,retMessage=,serverName=S1]>");
}

// Goes through real sending and reading, so it fails when the demo answers and the record classes
// drift apart in tags or codes.
TEST(MainPageRecords, DemoAnswersReadBack) {
  LoopbackChannel loop;
  sim::installMainPageDefaults(loop.servlet());

  auto area = loop.send<Framework_GetFuncationAreaImageResponseVO>(
      std::make_shared<Framework_GetFuncationAreaImageRequestVO>());
  ASSERT_TRUE(area && area->result && area->resultList);
  EXPECT_TRUE(area->result->accepted());
  // Tied to the length of the demo list: adding or removing an area means changing this number
  // too.
  EXPECT_EQ(area->resultList->recs.value().size(), 11u);
  const auto sent = loop.server().requestsNamed("hqmktpdz");
  // Exactly one is expected because the channel has sent this request once so far; a second send
  // above this line would break the check.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].elements, (Elements{{"UPTIME", ""}})) << "the main page sends an empty UPTIME";

  auto subscribing = loop.send<Framework_SubscribingCommodityResponseVO>(
      std::make_shared<Framework_SubscribingCommodityRequestVO>());
  ASSERT_TRUE(subscribing && subscribing->result && subscribing->resultList);
  EXPECT_TRUE(subscribing->result->accepted());
  // Only some row is required here, so the demo commodities can change freely.
  EXPECT_FALSE(subscribing->resultList->recs.value().empty());

  auto traded =
      loop.send<Framework_TradedCommoditiesResponseVO>(std::make_shared<Framework_TradedCommoditiesRequestVO>());
  ASSERT_TRUE(traded && traded->result && traded->resultList);
  EXPECT_TRUE(traded->result->accepted());
  EXPECT_FALSE(traded->resultList->recs.value().empty());

  auto coming = loop.send<Framework_WillSubscribeCommodityResponseVO>(
      std::make_shared<Framework_WillSubscribeCommodityRequestVO>());
  ASSERT_TRUE(coming && coming->result && coming->resultList);
  EXPECT_TRUE(coming->result->accepted());
  EXPECT_FALSE(coming->resultList->recs.value().empty());

  // The tag names the text field the answer must carry besides its code. The doubled parentheses
  // protect the template comma from the macro.
  EXPECT_TRUE((answersWithCodeZero<Framework_GetCurrentQZJNameRequestVO, Framework_GetCurrentQZJNameResponseVO>(
      loop, "QZJMC")));
  EXPECT_TRUE((answersWithCodeZero<Framework_QueryAdvertisementRequestVO, Framework_QueryAdvertisementResponseVO>(
      loop, "JSON")));
}

}  // namespace
