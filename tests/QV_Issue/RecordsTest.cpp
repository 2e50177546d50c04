// The issue records: typed readings, aliases, the wire form of requests,
// nested lists in replies, and the archived rows.
#include <gtest/gtest.h>

#include <filesystem>

#include "QV_Issue/Records/Issue_AccountRecords.h"
#include "QV_Issue/Records/Issue_CommodityRecords.h"
#include "QV_Issue/Records/Issue_OrderRecords.h"
#include "QV_Issue/Records/Issue_SysTimeRecords.h"
#include "QV_Issue/Records/Issue_TradeRecords.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Paths.h"

namespace {

// Wraps a bare body in the reply envelope and lets Reply parse it. The REP name is taken from the
// request, and the same request is handed to the parser, so the two can't disagree when a test
// switches to another query.
template <class Reply, class Request>
Reply readReply(const std::string& body, const Request& request) {
  Reply reply;
  reply.setValueFromXmlStr("<?xml version='1.0' encoding='GBK'?><VTQS_MOBILE><REP name='" +
                               request.getProtocolName() + "'>" + body + "</REP></VTQS_MOBILE>",
                           &request);
  return reply;
}

TEST(IssueRecords, TypedReadingsOfText) {
  Issue_CommodityQueryInfo commodity;
  // One text and the value it must give through each of the three numeric widths.
  struct Case {
    const char* text;
    std::int16_t asInt16;
    std::int64_t asInt64;
    double asDouble;
  };
  // The 16-bit reading keeps the low 16 bits: 65537 is 65536 + 1 and gives 1, while 65536 gives 0.
  // In " 12.75x" the leading space is skipped and reading stops at the first character that
  // doesn't fit, so integers see 12 and the double sees 12.75. Text with no leading number reads
  // as 0.
  const Case cases[] = {
      {"65537", 1, 65537, 65537},
      {"65536", 0, 65536, 65536},
      {"-1", -1, -1, -1},
      {" 12.75x", 12, 12, 12.75},
      {"abc", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The expectations below don't print the text, so the trace names the failing case.
    SCOPED_TRACE(c.text);
    // One text goes into three fields because each is read through a different type: 16-bit
    // status, 64-bit quantity and double spread.
    commodity.STA = c.text;
    commodity.QTY = c.text;
    commodity.SPREAD = c.text;
    EXPECT_EQ(commodity.status(), c.asInt16);
    EXPECT_EQ(commodity.quantity(), c.asInt64);
    EXPECT_DOUBLE_EQ(commodity.spread(), c.asDouble);
  }
  commodity.STA.reset();
  EXPECT_EQ(commodity.status(), 0) << "an unset field reads as 0";

  Issue_OrderInfo order;
  Issue_TradeInfo trade;
  // Only "1" reads as a buy. Both "2" and an empty text give false, so false alone doesn't prove
  // that the row is a sell.
  for (const auto& [text, buy] : std::vector<std::pair<const char*, bool>>{{"1", true}, {"2", false}, {"", false}}) {
    order.TYPE = text;
    trade.TY = text;
    EXPECT_EQ(order.isBuySell(), buy) << text;
    EXPECT_EQ(trade.isBuySell(), buy) << text;
  }
  // Compared as text, "100" would sort before "99" because '1' is less than '9', and the order
  // expected here would be reversed.
  Issue_TradeInfo ninetyNine;
  trade.tradeNO = "100";
  ninetyNine.tradeNO = "99";
  EXPECT_LT(ninetyNine.compare(trade), 0) << "trade numbers compare as numbers";
}

TEST(IssueRecords, RequestsWriteEveryFieldInOrderUnsetOnesEmpty) {
  Issue_CommodityQueryRequestVO all;
  all.userID = "T1";
  all.sessionID = "42";
  // The commodity ID was never set, yet its empty pair must stand between U and S_I. Searching for
  // the joined fragment checks presence and order at once.
  EXPECT_NE(all.getXmlString().find("<REQ name='query_commodity'><U>T1</U><COMMODITY_ID></COMMODITY_ID><S_I>42</S_I></REQ>"),
            std::string::npos);

  Issue_OrderQueryRequestVO orders;
  // A time of 0 that was set is written as "0", unlike an unset field, which leaves its element
  // empty.
  orders.setUpdateTime(0);
  EXPECT_NE(orders.getXmlString().find("<U></U><S_I></S_I><UT>0</UT>"), std::string::npos);
  // This value doesn't fit in 32 bits, so the round trip fails if the time is narrowed anywhere on
  // the way.
  orders.setUpdateTime(1704163200123);
  EXPECT_EQ(orders.updateTime(), 1704163200123);

  Issue_OrderSubmitRequestVO submit;
  // The price stays text all the way to the wire. Passing it through a number could turn "12.50"
  // into 12.5.
  submit.price = "12.50";
  submit.quantity = "100";
  EXPECT_NE(submit.getXmlString().find("<PRICE>12.50</PRICE><QTY>100</QTY>"), std::string::npos)
      << "as typed, trailing zeros and all";

  Issue_SysTimeQueryRequestVO time;
  EXPECT_NE(time.getXmlString().find("<U></U><LAST_ID></LAST_ID><TD_CNT></TD_CNT><S_I></S_I><CU_LG></CU_LG>"),
            std::string::npos);
}

TEST(IssueRecords, RepliesReadAliasesAndNestedLists) {
  const Issue_CommodityQueryRequestVO query;
  // Either tag must fill the same deliveryDate field; the rest of the row doesn't change between
  // the two passes.
  for (const char* tag : {"L_SET", "L_SET_velk_alias"}) {
    const auto reply = readReply<Issue_CommodityQueryResponseVO>(
        std::string("<RESULT><RETCODE>0</RETCODE><TTLREC>1</TTLREC></RESULT><RESULTLIST><REC><CO_I>0101</CO_I><") +
            tag + ">2025-12-31</" + tag + "></REC></RESULTLIST>",
        query);
    // Both the list and its array can be absent, so both are checked before the first row is
    // indexed.
    ASSERT_TRUE(reply.resultList && reply.resultList->commodityQueryArray);
    EXPECT_EQ((*reply.resultList->commodityQueryArray)[0].deliveryDate, "2025-12-31") << tag;
  }
  const auto empty = readReply<Issue_CommodityQueryResponseVO>(
      "<RESULT><RETCODE>0</RETCODE><TTLREC>0</TTLREC></RESULT><RESULTLIST></RESULTLIST>", query);
  EXPECT_EQ(empty.result->totolRecord(), 0);
  EXPECT_FALSE(empty.resultList && empty.resultList->commodityQueryArray) << "no rows, no array";

  const Issue_SysTimeQueryRequestVO time;
  // Here the two lists sit inside RESULT itself, not in a RESULTLIST, and each has its own
  // wrapper: BCRS around the BCS entries, TDRP around the TDS entries.
  const auto sys = readReply<Issue_SysTimeQueryResponseVO>(
      "<RESULT><RETCODE>0</RETCODE><L_ID>7</L_ID><BCRS><BCS><BC>一</BC></BCS><BCS><BC>二</BC></BCS></BCRS>"
      "<TD_TTL>3</TD_TTL><TDRP><TDS><OR_N>9</OR_N><CO_I>0101</CO_I><TDQTY>5</TDQTY></TDS></TDRP><DAY>20240102</DAY>"
      "</RESULT>",
      time);
  ASSERT_TRUE(sys.result);
  EXPECT_EQ(sys.result->lastID(), 7);
  EXPECT_EQ(sys.result->tradeTotal(), 3);
  ASSERT_TRUE(sys.result->broadcastList && sys.result->broadcastList->broadcastArray);
  EXPECT_EQ(sys.result->broadcastList->broadcastArray->size(), 2u);
  ASSERT_TRUE(sys.result->tradeMessageList && sys.result->tradeMessageList->tradeMessageArray);
  EXPECT_EQ((*sys.result->tradeMessageList->tradeMessageArray)[0].quantity(), 5);
  EXPECT_EQ(sys.result->tradeDay, "20240102");

  const Issue_CommodityDataQueryRequestVO data;
  // The second BS carries only a BP and must still count as a level, which makes two. The second
  // REC has no BSL at all.
  const auto book = readReply<Issue_CommodityDataQueryResponseVO>(
      "<RESULT><RETCODE>0</RETCODE></RESULT><RESULTLIST><REC><CO_I>0101</CO_I><LAST>5801</LAST><BSL>"
      "<BS><BQ>10</BQ><BP>5801</BP><SQ>8</SQ><SP>5802</SP></BS><BS><BP>5800</BP></BS></BSL></REC>"
      "<REC><CO_I>0102</CO_I></REC></RESULTLIST>",
      data);
  // This refers into book, so book has to stay alive while rows is used.
  const auto& rows = *book.resultList->commodityDataArray;
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_TRUE(rows[0].bslInfoList && rows[0].bslInfoList->bslInfoArray);
  EXPECT_EQ(rows[0].bslInfoList->bslInfoArray->size(), 2u);
  EXPECT_DOUBLE_EQ((*rows[0].bslInfoList->bslInfoArray)[0].sellPrice(), 5802);
  EXPECT_FALSE(rows[1].bslInfoList) << "a row without BSL has no book";
}

TEST(IssueRecords, ArchivedRowsKeepTheirTexts) {
  const std::filesystem::path folder = platform::paths::tmp() / "issue-records";
  Issue_CommodityQueryInfo commodity;
  commodity.commodityID = "0101";
  commodity.commodityName = "白银";
  commodity.deliveryDate = "2025-12-31";
  commodity.STA = "2";
  commodity.SPREAD = "0.05";
  // Set but empty, whereas CT_S is never set. The archive must keep the two apart: one comes back
  // as "", the other as nullopt.
  commodity.IFR = "";
  Issue_OrderInfo order;
  order.orderNO = "1000001";
  order.PRI = "5801.50";
  order.withDrawTime = "2024-01-02 10:00:00";
  Issue_TradeInfo trade;
  trade.tradeNO = "1000002";
  trade.COMM = "17.40";

  // Six equal rows make the numbering visible: the stored count is 6 and, counting from 0, the
  // last key ends in 5.
  const auto commodities = std::vector<Issue_CommodityQueryInfo>(6, commodity);
  ASSERT_TRUE(Issue_MemoryData::commodityFile().write(folder / "c", commodities));
  const auto commodityBack = Issue_MemoryData::commodityFile().read(folder / "c");
  ASSERT_TRUE(commodityBack && commodityBack->size() == 6u);
  const Issue_CommodityQueryInfo& c = (*commodityBack)[0];
  EXPECT_EQ(c.deliveryDate, "2025-12-31");
  EXPECT_EQ(c.status(), 2);
  EXPECT_DOUBLE_EQ(c.spread(), 0.05);
  EXPECT_EQ(c.IFR, std::optional<std::string>(""));
  EXPECT_EQ(c.CT_S, std::nullopt);

  // A key renamed in both reader and writer would still pass the read-back above, so the stored
  // bytes are searched for the key names themselves.
  std::string bytes;
  ASSERT_TRUE(platform::paths::readFile(folder / "c", bytes));
  EXPECT_NE(bytes.find("\"L_SET_velk_alias\":\"2025-12-31\""), std::string::npos)
      << "the delivery date is kept under its declared name";
  EXPECT_NE(bytes.find("\"IssuecommodityCount\":6"), std::string::npos);
  EXPECT_NE(bytes.find("\"IssuecommodityInfo5\""), std::string::npos);

  ASSERT_TRUE(Issue_MemoryData::orderFile().write(folder / "o", std::vector<Issue_OrderInfo>{order}));
  const auto orderBack = Issue_MemoryData::orderFile().read(folder / "o");
  ASSERT_TRUE(orderBack && orderBack->size() == 1u);
  // The price is compared as a number, so "5801.50" matches 5801.5; the withdraw time is compared
  // as the stored text.
  EXPECT_DOUBLE_EQ((*orderBack)[0].price(), 5801.5);
  EXPECT_EQ((*orderBack)[0].withDrawTime, order.withDrawTime);

  ASSERT_TRUE(Issue_MemoryData::tradeFile().write(folder / "t", std::vector<Issue_TradeInfo>{trade}));
  const auto tradeBack = Issue_MemoryData::tradeFile().read(folder / "t");
  ASSERT_TRUE(tradeBack && tradeBack->size() == 1u);
  EXPECT_EQ((*tradeBack)[0].tradeNO, "1000002");
  EXPECT_DOUBLE_EQ((*tradeBack)[0].comm(), 17.4);
}

}  // namespace
