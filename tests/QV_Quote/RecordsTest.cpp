// The quote records: the exact wire form of every XML request, replies with
// nested lists, typed readings, secrets kept out of logs, and the two binary
// records byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HttpTrade/Log/Secrets.h"
#include "QV_Quote/Records/Quote_AccountRecords.h"
#include "QV_Quote/Quotations/Quote_BinaryRecords.h"
#include "QV_Quote/Records/Quote_CommodityRecords.h"
#include "QV_Quote/Records/Quote_OrderRecords.h"
#include "QV_Quote/Records/Quote_QueryRecords.h"
#include "SimReplies.h"
#include "util/DataStream/DataStream.h"

namespace {

// Wraps `body` in the reply envelope, naming it after the request it answers, so tests write just
// the RESULT and RESULTLIST parts. The request is handed to the parser as well.
template <class Reply, class Request>
Reply quoteReadReply(const std::string& body, const Request& request) {
  Reply reply;
  reply.setValueFromXmlStr("<?xml version='1.0' encoding='GBK'?><VTQS_MOBILE><REP name='" +
                               request.getProtocolName() + "'>" + body + "</REP></VTQS_MOBILE>",
                           &request);
  return reply;
}

// "<REQ name='NAME'><A></A><B></B>...</REQ>" for tags left unset.
std::string emptyRequest(const std::string& name, const std::vector<const char*>& tags) {
  // The closing tag follows the last element directly, so a record that adds, drops or reorders an
  // element no longer contains this text.
  std::string xml = "<REQ name='" + name + "'>";
  for (const char* tag : tags) xml += std::string("<") + tag + "></" + tag + ">";
  return xml + "</REQ>";
}

// Compares by substring, because the REQ element is looked for inside whatever surrounds it in the
// full XML. The records are freshly built with no field set, which shows that an unset field keeps
// its place as an empty element instead of being left out.
TEST(QuoteRecords, EveryRequestWritesItsElementsInOrderUnsetOnesEmpty) {
  struct Case {
    std::string xml;
    std::string expected;
  };
  // The tags are matched letter for letter, including their irregularities: setting a stop writes
  // TY where withdrawing one writes TYPE, and the withdrawal ends with two underscored names after
  // P_P.
  const Case cases[] = {
      {Quote_AgencyLogonRequestVO().getXmlString(),
       emptyRequest("agency_logon", {"USER_ID", "SESSION_ID", "A_N", "P_P"})},
      {Quote_FirmInfoRequestVO().getXmlString(), emptyRequest("firm_info", {"USER_ID", "SESSION_ID", "A_N", "P_P"})},
      {Quote_FirmHoldSumRequestVO().getXmlString(), emptyRequest("firm_holdsum", {"USER_ID", "SESSION_ID"})},
      {Quote_OtherFirmQueryRequestVO().getXmlString(),
       emptyRequest("other_firm_query", {"USER_ID", "IS_D", "SESSION_ID"})},
      {Quote_CommodityQueryRequestVO().getXmlString(),
       emptyRequest("commodity_query", {"USER_ID", "COMMODITY_ID", "SESSION_ID", "A_N", "P_P"})},
      {Quote_OrderSSubmitRequestVO().getXmlString(),
       emptyRequest("order_s", {"USER_ID", "BUY_SELL", "COMMODITY_ID", "PRICE", "QTY", "SETTLE_BASIS", "DOT_DIFF",
                                "CLOSEMODE", "HOLDING_ID", "OTHER_ID", "SESSION_ID", "A_N", "P_P"})},
      {Quote_OrderXSubmitRequestVO().getXmlString(),
       emptyRequest("order_x", {"USER_ID", "BUY_SELL", "COMMODITY_ID", "PRICE", "QTY", "STOP_LOSS", "STOP_PROFIT",
                                "VALIDITY_TYPE", "OTHER_ID", "SESSION_ID", "A_N", "P_P"})},
      {Quote_OrderCancelRequestVO().getXmlString(),
       emptyRequest("order_wd", {"USER_ID", "ORDER_NO", "SESSION_ID", "A_N", "P_P"})},
      {Quote_SetLossProfitRequestVO().getXmlString(),
       emptyRequest("set_loss_profit", {"USER_ID", "H_ID", "COMMODITY_ID", "TY", "STOP_LOSS", "STOP_PROFIT",
                                        "SESSION_ID", "A_N", "P_P"})},
      {Quote_WithDrawLossProfitRequestVO().getXmlString(),
       emptyRequest("withdraw_loss_profit", {"USER_ID", "H_ID", "COMMODITY_ID", "TYPE", "SESSION_ID", "A_N", "P_P",
                                             "_stopLoss", "_stopProfit"})},
      {Quote_HoldingQueryRequestVO().getXmlString(),
       emptyRequest("holding_query", {"USER_ID", "COMMODITY_ID", "SESSION_ID", "STARTNUM", "RECCNT", "SORTFLD",
                                      "ISDESC", "A_N", "P_P"})},
      {Quote_HoldingDetailQueryRequestVO().getXmlString(),
       emptyRequest("holding_detail_query", {"USER_ID", "COMMODITY_ID", "MARKET_ID", "SESSION_ID", "STARTNUM",
                                             "RECCNT", "SORTFLD", "ISDESC", "A_N", "P_P"})},
      {Quote_OrderQueryRequestVO().getXmlString(),
       emptyRequest("my_order_query", {"USER_ID", "BUY_SELL", "ORDER_NO", "COMMODITY_ID", "SESSION_ID", "STARTNUM",
                                       "RECCNT", "SORTFLD", "ISDESC", "UT", "A_N", "P_P"})},
      {Quote_TradeQueryRequestVO().getXmlString(),
       emptyRequest("tradequery", {"USER_ID", "MARKET_ID", "LAST_TRADE_ID", "RECCNT", "SESSION_ID", "A_N", "P_P"})},
  };
  for (const Case& c : cases) EXPECT_NE(c.xml.find(c.expected), std::string::npos) << c.xml;

  // With some fields filled, the unset COMMODITY_ID and HOLDING_ID must still stand empty between
  // their neighbours, and the price text must go out unchanged with its six decimals.
  Quote_OrderSSubmitRequestVO order;
  order.userID = "100100001";
  order.buySell = "1";
  order.price = "550.100000";
  order.quantity = "2";
  order.settleBasis = "1";
  order.dotDiff = "0";
  order.closeMode = "1";
  order.otherID = "M01";
  order.sessionID = "770001";
  EXPECT_NE(order.getXmlString().find("<USER_ID>100100001</USER_ID><BUY_SELL>1</BUY_SELL><COMMODITY_ID></COMMODITY_ID>"
                                      "<PRICE>550.100000</PRICE><QTY>2</QTY><SETTLE_BASIS>1</SETTLE_BASIS>"
                                      "<DOT_DIFF>0</DOT_DIFF><CLOSEMODE>1</CLOSEMODE><HOLDING_ID></HOLDING_ID>"
                                      "<OTHER_ID>M01</OTHER_ID><SESSION_ID>770001</SESSION_ID><A_N></A_N><P_P></P_P>"),
            std::string::npos);
}

// Covers two ways a record can reach a log: its `description()` and its XML passed through
// `redactXml`. The session number counts as a secret as much as the passwords do.
TEST(QuoteRecords, AgencyAndProxyPasswordsNeverReachALog) {
  Quote_FirmInfoRequestVO firm;
  firm.userID = "100100001";
  firm.sessionID = "770001";
  firm.agencyPhonePassword = "secret-pp";
  EXPECT_EQ(firm.description().find("secret-pp"), std::string::npos) << firm.description();
  // It is the redacted copy that is searched; the XML from `getXmlString()` is the form meant for
  // the server.
  EXPECT_EQ(velk::redactXml(firm.getXmlString()).find("secret-pp"), std::string::npos);
  EXPECT_EQ(velk::redactXml(firm.getXmlString()).find("770001"), std::string::npos);

  // The two binary records keep their password under different field names. Both test values
  // contain "secret", so one search in the loop covers them, and the numeric session is looked for
  // by its digits.
  Quote_BinaryQuotationResquestVO quotation;
  quotation.agencyPWD = "secret-pwd";
  quotation.sessionID = 770001;
  Quote_BinarySysTimeRequestVO time;
  time.proxyUserPhonePassword = "secret-proxy";
  time.sessionID = 770001;
  for (const std::string& text : {quotation.description(), time.description()}) {
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    EXPECT_EQ(text.find("770001"), std::string::npos) << text;
  }
}

// The first record is nearly full and the second has just its ID, so the same getters are checked
// on present and on missing elements.
TEST(QuoteRecords, RepliesReadNestedTiersAndTypedValues) {
  const Quote_CommodityQueryRequestVO query;
  const auto reply = quoteReadReply<Quote_CommodityQueryResponseVO>(
      "<RESULT><RETCODE>0</RETCODE></RESULT><RESULTLIST><REC><CO_I>0201</CO_I><CO_N>原油</CO_N><STA>65537</STA>"
      "<YARS><YAS><STEP_L>1</STEP_L><STEP_V>5</STEP_V><YA_V>0.5</YA_V></YAS><YAS><STEP_L>6</STEP_L></YAS></YARS>"
      "<P_MIN_H>1</P_MIN_H><P_M_H>100</P_M_H><W_D_T_P>2</W_D_T_P><U_O_D_D_DF>3</U_O_D_D_DF></REC>"
      "<REC><CO_I>0202</CO_I></REC></RESULTLIST>",
      query);
  ASSERT_TRUE(reply.result);
  EXPECT_EQ(reply.result->retCode(), 0);
  const auto& rows = *reply.resultList->commodityQueryArray;
  // Two rows, not four: the YAS tiers nested in the first REC stay in that record's own list and
  // do not mix with the outer rows.
  ASSERT_EQ(rows.size(), 2u);
  // 65537 is 65536 + 1, so keeping the low 16 bits leaves 1.
  EXPECT_EQ(rows[0].status(), 1) << "65537 read as 16 bits";
  EXPECT_EQ(rows[0].pMaxOrder(), 100);
  EXPECT_TRUE(rows[0].wdLimitOpenP()) << "a flag is any number but 0";
  EXPECT_FALSE(rows[1].wdLimitOpenP());
  EXPECT_DOUBLE_EQ(rows[0].userQuoteDotDiffDefault(), 3);
  ASSERT_TRUE(rows[0].deferAmountList && rows[0].deferAmountList->deferAmountArray);
  const auto& tiers = *rows[0].deferAmountList->deferAmountArray;
  ASSERT_EQ(tiers.size(), 2u);
  EXPECT_EQ(tiers[0].stepValue(), 5);
  EXPECT_DOUBLE_EQ(tiers[0].yanValue(), 0.5);
  // Without a YARS element the list pointer stays null rather than pointing to an empty list, so
  // callers must test it before reading tiers.
  EXPECT_FALSE(rows[1].deferAmountList);

  // No RETCODE: the getter reads 0 (the exchange is what refuses it, see the state tests).
  const auto bare = quoteReadReply<Quote_OrderSSubmitResponseVO>("<RESULT><MESSAGE>x</MESSAGE></RESULT>",
                                                                 Quote_OrderSSubmitRequestVO());
  // A 0 from this getter can mean success or a missing code, so on its own it does not prove that
  // the server accepted the request.
  EXPECT_EQ(bare.result->retCode(), 0);

  const auto trades = quoteReadReply<Quote_TradeQueryResponseVO>(
      "<RESULT><RETCODE>0</RETCODE><REW>1</REW></RESULT><RESULTLIST><REC><TR_N>10</TR_N><TY>1</TY></REC>"
      "<REC><TR_N>9</TR_N><TY>2</TY></REC></RESULTLIST>",
      Quote_TradeQueryRequestVO());
  EXPECT_EQ(trades.result->queryFlag(), 1);
  const auto& list = *trades.resultList->tradeArray;
  EXPECT_TRUE(list[0].isBuySell());
  EXPECT_FALSE(list[1].isBuySell());
  // Trade numbers compare as numbers. As text "10" would sort before "9" and the sign would be
  // reversed.
  EXPECT_EQ(list[0].compare(list[1]), 1) << "trade 10 above trade 9";
  EXPECT_EQ(list[1].compare(list[0]), -1);
  EXPECT_EQ(list[0].compare(list[0]), 0);
}

// ---- binary records ----

// The payload of a request (its body without the 16-bit type).
std::string payloadOf(const BinaryRequestVO& request) { return request.getData().substr(2); }

// Gives the eight bytes of a number, highest first, built apart from the stream classes so the
// test does not check them against themselves. The loop stores the lowest byte at the end and
// shifts: 5 becomes seven zero bytes and 05, 1000 ends in 03 E8.
std::string be64(std::int64_t value) {
  std::string out(8, '\0');
  for (int i = 7; i >= 0; --i, value >>= 8) out[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xff);
  return out;
}

// Pins the binary layout: a 16-bit type, then texts with a 16-bit byte count in front and 64-bit
// numbers, high byte first. The empty quotation request is thus 4 x 2 + 2 x 8 = 24 zero bytes.
TEST(QuoteBinaryRecords, RequestsAreWrittenByteForByte) {
  const Quote_BinaryQuotationResquestVO empty;
  // The length is given because the literal starts with a zero byte, at which a plain C string
  // would end. 0x10 is type 16; the poll below has 0x11, type 17.
  EXPECT_EQ(empty.getData().substr(0, 2), std::string("\x00\x10", 2));
  EXPECT_EQ(payloadOf(empty), std::string(24, '\0')) << "four empty texts and two zero numbers";

  Quote_BinarySysTimeRequestVO poll;
  poll.userID = "AB";
  poll.sessionID = 5;
  poll.tradeCount = 3;
  // "AB" is a separate literal because a hex escape takes in all hex digits that follow, and
  // \x02AB would be read as one escape. The sum is 4 bytes of text, 3 x 8 of numbers and 5 zero
  // bytes for fields left unset: 33.
  const std::string expected = std::string("\x00\x02" "AB", 4) + be64(0) + be64(3) + be64(5) + std::string(5, '\0');
  EXPECT_EQ(poll.getData().substr(0, 2), std::string("\x00\x11", 2));
  EXPECT_EQ(payloadOf(poll), expected);
  EXPECT_EQ(payloadOf(poll).size(), 33u);

  Quote_BinaryQuotationResquestVO chinese;
  chinese.userID = "交易员";
  // Each of the three characters takes three bytes in UTF-8, hence 9. A character count would make
  // the reader stop in the middle of the text.
  EXPECT_EQ(payloadOf(chinese).substr(0, 2), std::string("\x00\x09", 2)) << "the UTF-8 byte count, not 3";
}

// A type 17 payload with `trades` trades of commodity "0201".
std::string sysTimePayload(std::int32_t trades, std::uint8_t status) {
  // The writes follow the order in which the type 17 reply is read, so changing one here shifts
  // everything after it. Distinct numbers such as 123, 7 and 4 make a mix-up of neighbouring
  // fields visible.
  NSDataOutputStream sink;
  DataOutputStream out(sink);
  out.writeUTF(std::string("10:00:00"));
  out.writeUTF(std::string("2024-01-02"));
  out.writeLong(123);
  out.writeLong(7);
  out.writeByte(trades > 0 ? 1 : 0);
  out.writeLong(4);
  out.writeUTF(std::string("20240102"));
  // The number of rows that follow. It is separate from the 4 written above, which the reply
  // returns as `tradecount`.
  out.writeInt(trades);
  for (std::int32_t i = 0; i < trades; ++i) {
    out.writeLong(1000 + i);
    out.writeUTF(std::string("0201"));
    out.writeLong(2);
    out.writeShort(1);
    out.writeShort(1);
    // The trade type grows with the row, so the second trade reads 2 and cannot be mistaken for
    // the first.
    out.writeShort(i + 1);
  }
  // The status comes after a list of varying length, so it reads correctly only if the trades
  // before it were consumed to the exact byte.
  out.writeByte(status);
  return out.buffer();
}

// Reads the same layout with no trades and with two, since the position of the status byte depends
// on the count.
TEST(QuoteBinaryRecords, SysTimeReplyReadsStatusAfterTheTrades) {
  Quote_BinarySysTimeResponseVO none;
  ASSERT_TRUE(none.readByData(sim::binaryReplyBody(17, 0, "", sysTimePayload(0, 3))));
  EXPECT_TRUE(none.tradeArray.empty());
  EXPECT_EQ(none.systemSatus, 3) << "the status is the byte right after the count";
  EXPECT_EQ(none.tradeDay, "20240102");
  EXPECT_EQ(none.lastBroadcastID, 7);

  Quote_BinarySysTimeResponseVO two;
  ASSERT_TRUE(two.readByData(sim::binaryReplyBody(17, 0, "", sysTimePayload(2, 2))));
  ASSERT_EQ(two.tradeArray.size(), 2u);
  EXPECT_EQ(two.tradeArray[1].orderNum, 1001);
  EXPECT_EQ(two.tradeArray[1].tradeType, 2);
  // The total of 4 is kept as sent and not replaced by the two rows received.
  EXPECT_EQ(two.tradecount, 4);
  EXPECT_EQ(two.systemSatus, 2);
}

// A failed read must leave no partial list behind, so the arrays are checked as well as the
// returned false.
TEST(QuoteBinaryRecords, RepliesOfAnotherTypeOrShortOfTheirCountFailWhole) {
  // Type 16: the update time, a count of 10^6, and 10 bytes behind it.
  NSDataOutputStream sink;
  DataOutputStream out(sink);
  out.writeLong(99);
  // A quotation row takes at least 44 bytes, two text lengths and five doubles, so the 10 bytes
  // that follow cannot hold even one of the million announced.
  out.writeInt(1000000);
  out.writeBytes(std::string(10, '\0'));
  const std::string huge = out.buffer();
  Quote_BinaryQuotationResponseVO quotes;
  EXPECT_FALSE(quotes.readByData(sim::binaryReplyBody(16, 0, "", huge)));
  EXPECT_TRUE(quotes.commodityQuotaionArray.empty());

  Quote_BinarySysTimeResponseVO wrongType;
  // The payload is well formed for type 17; the type in front is the sole reason for the failure.
  EXPECT_FALSE(wrongType.readByData(sim::binaryReplyBody(16, 0, "", sysTimePayload(1, 2))));
  Quote_BinarySysTimeResponseVO cut;
  const std::string whole = sysTimePayload(2, 2);
  // Both trades are complete and just the final byte is cut, yet the list must come out empty, not
  // with two rows.
  EXPECT_FALSE(cut.readByData(sim::binaryReplyBody(17, 0, "", whole.substr(0, whole.size() - 1))))
      << "the status byte missing";
  EXPECT_TRUE(cut.tradeArray.empty());

  // A refusal carries its code and message and no payload.
  Quote_BinarySysTimeResponseVO refused;
  // True means that the reply could be read, not that the server agreed, so callers have to look
  // at `retCode` too.
  ASSERT_TRUE(refused.readByData(sim::binaryReplyBody(17, -2001, "会话失效")));
  EXPECT_EQ(refused.retCode, -2001);
  EXPECT_EQ(refused.retMessage, "会话失效");

  // A count of 0 or below is an empty list.
  NSDataOutputStream sink2;
  DataOutputStream out2(sink2);
  out2.writeLong(5);
  out2.writeInt(-3);
  Quote_BinaryQuotationResponseVO negative;
  // The count of -3 is no error: the read succeeds and the update time before it is kept.
  ASSERT_TRUE(negative.readByData(sim::binaryReplyBody(16, 0, "", out2.buffer())));
  EXPECT_EQ(negative.updateTime, 5);
  EXPECT_TRUE(negative.commodityQuotaionArray.empty());
}

// The IDs are sent in descending order, so sorting them anywhere on the way would show.
TEST(QuoteBinaryRecords, QuotationReplyKeepsTheOrderReceived) {
  NSDataOutputStream sink;
  DataOutputStream out(sink);
  out.writeLong(1704160000);
  out.writeInt(2);
  for (const char* id : {"0202", "0201"}) {
    out.writeUTF(std::string(id));
    // The buy price is the fourth number and the sell price the fifth. All five differ, so reading
    // from a wrong position gives a wrong value.
    for (double price : {10.5, 9.5, 10.0, 10.1, 9.9}) out.writeDouble(price);
    out.writeUTF(std::string("10:00:01"));
  }
  Quote_BinaryQuotationResponseVO reply;
  ASSERT_TRUE(reply.readByData(sim::binaryReplyBody(16, 0, "", out.buffer())));
  EXPECT_EQ(reply.updateTime, 1704160000);
  ASSERT_EQ(reply.commodityQuotaionArray.size(), 2u);
  EXPECT_EQ(reply.commodityQuotaionArray[0].commodtityID, "0202");
  EXPECT_DOUBLE_EQ(reply.commodityQuotaionArray[1].buyPrice, 10.1);
  EXPECT_DOUBLE_EQ(reply.commodityQuotaionArray[1].sellPrice, 9.9);
}

}  // namespace
