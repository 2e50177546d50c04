// The time-bargain records: every request's elements in wire order, what the
// senders put in, and how replies read (lists, nested lists, the alias, the
// archived rows).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "QV_TimeBargain/Records/Timebargain_Records.h"
#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "QV_TradeKit/State/TradeKit_BufferFiles.h"
#include "support/ReplyReading.h"

namespace {

using testsupport::readReply;

// The REQ element of a request, unset fields and all.
std::string tbRequestBody(const RequestVO& request) {
  // The markers are found by their first occurrence, so whatever the envelope writes ahead of the
  // body must not contain a tag that begins with "<REQ". If no such tag exists, start is npos and
  // substr throws std::out_of_range, which fails the test.
  const std::string xml = request.getXmlString();
  const auto start = xml.find("<REQ");
  const auto end = xml.find("</REQ>");
  // The 6 is the length of "</REQ>", so the returned text includes the closing tag.
  return xml.substr(start, end + 6 - start);
}


// A default-constructed request has no values, so its body shows just which elements it writes and
// in what order.
template <class Request>
std::string tbEmpty() {
  return tbRequestBody(Request());
}

// Each body is compared as a whole string, so an added, dropped, renamed or reordered element
// fails its row. An unset field must still appear as an empty pair of tags.
TEST(TimebargainRecords, TwentyRequestsWriteTheirElementsInWireOrder) {
  struct Case {
    std::string written;
    const char* expected;
  };
  // Names and order differ between requests and can't be carried from one to another. The order
  // number is ORDER_NO in conditionorder_cancle but O_N in order_cancel and delayorder_wd, and S_I
  // comes last in many bodies but before UT, SO or CU_LG in others. The spellings are the literal
  // wire names.
  const Case cases[] = {
      {tbEmpty<QV_TimebargainCommodityDataQueryRequsetVO>(),
       "<REQ name='commodity_data_query'><U></U><C_I></C_I><S_I></S_I></REQ>"},
      {tbEmpty<QV_TimebargainCommodityQueryRequsetVO>(),
       "<REQ name='query_commodity'><U></U><C_I></C_I><S_I></S_I></REQ>"},
      {tbEmpty<QV_TimebargainConditionOrderCancelRequsetVO>(),
       "<REQ name='conditionorder_cancle'><U></U><ORDER_NO></ORDER_NO><S_I></S_I></REQ>"},
      {tbEmpty<QV_TimebargainConditionOrderQueryRequsetVO>(),
       "<REQ name='conditionorder_query'><U></U><S_I></S_I><UT></UT></REQ>"},
      {tbEmpty<QV_TimebargainConditionOrderRequsetVO>(),
       "<REQ name='conditionorder'><U></U><BUY_SELL></BUY_SELL><C_I></C_I><PRICE></PRICE><QTY></QTY>"
       "<SETTLE_BASIS></SETTLE_BASIS><S_I></S_I><CONCOMMODITYID></CONCOMMODITYID><CONTYPE></CONTYPE>"
       "<CONOPERATOR></CONOPERATOR><CONPRICE></CONPRICE><CONEXPIRE></CONEXPIRE></REQ>"},
      {tbEmpty<QV_TimebargainDelayHqQueryRequsetVO>(), "<REQ name='delay_hq'><U></U><S_I></S_I><UT></UT></REQ>"},
      {tbEmpty<QV_TimebargainDelayOrderCancelRequsetVO>(),
       "<REQ name='delayorder_wd'><U></U><O_N></O_N><S_I></S_I></REQ>"},
      {tbEmpty<QV_TimebargainDelayOrderQueryRequsetVO>(),
       "<REQ name='delayorder_query'><U></U><S_I></S_I><UT></UT></REQ>"},
      {tbEmpty<QV_TimebargainDelayOrderRequsetVO>(),
       "<REQ name='delayorder'><U></U><B_S></B_S><C_I></C_I><Q></Q><S_B></S_B><S_I></S_I></REQ>"},
      {tbEmpty<QV_TimebargainDelayTradeStatusQueryRequsetVO>(),
       "<REQ name='delay_tradestatus_query'><U></U><C_I></C_I><S_I></S_I></REQ>"},
      {tbEmpty<QV_TimebargainDirectFirmBreedQueryRequsetVO>(),
       "<REQ name='directfirmbreed_query'><U></U><S_I></S_I></REQ>"},
      {tbEmpty<QV_TimebargainFirmInfoRequsetVO>(), "<REQ name='firm_info'><U></U><S_I></S_I></REQ>"},
      {tbEmpty<QV_TimebargainHoldingQueryRequsetVO>(),
       "<REQ name='holding_query'><U></U><C_I></C_I><S_I></S_I></REQ>"},
      {tbEmpty<QV_TimebargainHoldPositionByPriceRequsetVO>(),
       "<REQ name='holdpositionbyprice'><U></U><C_I></C_I><S_I></S_I></REQ>"},
      {tbEmpty<QV_TimebargainOrderCancelRequsetVO>(), "<REQ name='order_cancel'><U></U><O_N></O_N><S_I></S_I></REQ>"},
      {tbEmpty<QV_TimebargainOrderQueryRequsetVO>(), "<REQ name='my_order_query'><U></U><S_I></S_I><UT></UT></REQ>"},
      {tbEmpty<QV_TimebargainOrderSubmitRequsetVO>(),
       "<REQ name='order_submit'><U></U><B_S></B_S><C_I></C_I><P></P><Q></Q><S_B></S_B><C_M></C_M><T_F></T_F>"
       "<L_P></L_P><S_I></S_I><SO></SO></REQ>"},
      {tbEmpty<QV_TimebargainQueryBuyOrSellQuantityRequsetVO>(),
       "<REQ name='query_buy_or_sell_quantity'><U></U><C_I></C_I><B_S></B_S><S_B></S_B><PRICE></PRICE>"
       "<S_I></S_I></REQ>"},
      {tbEmpty<QV_TimebargainQueryTradeRequsetVO>(),
       "<REQ name='query_trade'><U></U><LAST_TRADE_ID></LAST_TRADE_ID><RECCNT></RECCNT><S_I></S_I></REQ>"},
      {tbEmpty<QV_TimebargainSysTimeQueryRequsetVO>(),
       "<REQ name='sys_time_query'><U></U><LAST_ID></LAST_ID><TD_CNT></TD_CNT><S_I></S_I><CU_LG></CU_LG></REQ>"},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the printed bodies carry the REQ name
  // that identifies the row.
  for (const Case& c : cases) EXPECT_EQ(c.written, c.expected);

  QV_TimebargainCommodityQueryRequsetVO all;
  all.userID = "T1";
  all.sessionID = "42";
  EXPECT_EQ(tbRequestBody(all), "<REQ name='query_commodity'><U>T1</U><C_I></C_I><S_I>42</S_I></REQ>")
      << "no commodity asks for every commodity";
}

// Each row runs an order book entry through the same two steps, entry to wire and wire to request,
// then looks for a fragment of the resulting body.
TEST(TimebargainRecords, OrdersCarryTheCloseFieldsOnlyWhenTheyClose) {
  // As the order form fills them: its entry (the close mode it chose), the
  // wire with today's (1) or earlier (2) holdings, the record.
  struct Case {
    const char* what;
    bool close;
    const char* closeMode;
    // Reaches T_F only under close mode "2"; the other rows pass 1 and still expect T_F empty.
    int assignType;
    const char* closePrice;
    // A fragment, not the whole body: the open row covers B_S through SO, the closing rows just
    // S_B through L_P.
    const char* expected;
  };
  // The inputs include values that must be left out. With mode "1", a close price of 5700 and
  // assign type 1 are given, yet L_P and T_F stay empty. Mode "2" writes the assign type into T_F,
  // and mode "3" writes 5700.5 into L_P.
  const Case cases[] = {
      {"open", false, "", 1, "",
       "<B_S>2</B_S><C_I>0301</C_I><P>5800</P><Q>2</Q><S_B>1</S_B><C_M></C_M><T_F></T_F><L_P></L_P><S_I></S_I>"
       "<SO>0</SO>"},
      {"close, no designation", true, "1", 1, "5700", "<S_B>2</S_B><C_M>1</C_M><T_F></T_F><L_P></L_P>"},
      {"close today's holdings", true, "2", 1, "", "<S_B>2</S_B><C_M>2</C_M><T_F>1</T_F><L_P></L_P>"},
      {"close earlier holdings", true, "2", 2, "", "<S_B>2</S_B><C_M>2</C_M><T_F>2</T_F><L_P></L_P>"},
      {"close by price", true, "3", 1, "5700.5", "<S_B>2</S_B><C_M>3</C_M><T_F></T_F><L_P>5700.5</L_P>"},
  };
  for (const Case& c : cases) {
    TradeKit_OrderBookEntry entry;
    // A sell, which the open row expects as B_S 2.
    entry.buy = false;
    entry.commodityID = "0301";
    entry.price = "5800";
    entry.quantity = "2";
    // The open/close choice ends up in S_B: "1" opens and "2" closes.
    entry.setOrderType(TradeKit_orderBookOpenClose(), c.close ? "2" : "1");
    entry.closeMode = c.closeMode;
    entry.closePrice = c.closePrice;
    QV_TimebargainOrderSubmitRequsetVO request;
    TradeKit_fillOrderSubmit(request, TradeKit_orderSubmitWire(entry, c.assignType));
    EXPECT_NE(tbRequestBody(request).find(c.expected), std::string::npos) << c.what << ": " << tbRequestBody(request);
    // Checked on the field because the closing rows' fragments end before SO.
    EXPECT_EQ(request.specialOrder, "0") << c.what;
  }
}

TEST(TimebargainRecords, RepliesReadListsNestedListsAndCodes) {
  const auto quotes = readReply<QV_TimebargainCommodityDataQueryResponseVO, QV_TimebargainCommodityDataQueryRequsetVO>(
      "<RESULT><RETCODE>-101</RETCODE><MESSAGE>m</MESSAGE></RESULT><RESULTLIST>"
      "<REC><CO_I>0301</CO_I><BSL><BS><BP>5801</BP></BS><BS><BP>5800</BP></BS></BSL></REC>"
      "<REC><CO_I>0302</CO_I></REC><OTHER><CO_I>0303</CO_I><LAST>9</LAST></OTHER></RESULTLIST>");
  EXPECT_EQ(quotes.result->retCode(), -101);
  // ASSERT rather than EXPECT, because the rows are indexed below and a shorter list would be read
  // out of bounds.
  ASSERT_EQ(quotes.resultList->recs->size(), 3u) << "two REC and the element after them";
  const auto& rows = *quotes.resultList->recs;
  ASSERT_EQ(rows[0].bsl->BSs->size(), 2u);
  EXPECT_EQ((*rows[0].bsl->BSs)[1].buyPrice, "5800") << "levels in the reply's order";
  // The level list is a null pointer here, not an empty list, so callers must test bsl before
  // following it.
  EXPECT_FALSE(rows[1].bsl) << "a row without BSL has no levels";
  EXPECT_EQ(rows[2].commodityID, "0303");
  EXPECT_EQ(rows[2].last, "9");

  const auto none = readReply<QV_TimebargainOrderQueryResponseVO, QV_TimebargainOrderQueryRequsetVO>(
      "<RESULT><RETCODE>abc</RETCODE></RESULT>");
  EXPECT_EQ(none.result->retCode(), 0) << "letters read as 0";
  EXPECT_FALSE(none.resultList) << "no list without REC";
  // An empty body leaves result null, so retCode() can't be called through it without a check
  // first.
  const auto bare = readReply<QV_TimebargainOrderSubmitResponseVO, QV_TimebargainOrderSubmitRequsetVO>("");
  EXPECT_FALSE(bare.result) << "no RESULT: the code reads as 0 in the record, and the exchange fails (kit)";

  const auto time = readReply<QV_TimebargainSysTimeQueryResponseVO, QV_TimebargainSysTimeQueryRequsetVO>(
      "<RESULT><RETCODE>0</RETCODE><TD_TTL>12</TD_TTL><DAY>20240102</DAY>"
      "<BCRS><BCS><BC>a</BC></BCS><BCS><BC>b</BC></BCS></BCRS>"
      "<TDRP><TDS><OR_N>9</OR_N><CO_I>0301</CO_I><TDQTY>5</TDQTY></TDS></TDRP></RESULT>");
  EXPECT_EQ(time.result->tradeTotal(), 12);
  EXPECT_EQ(time.result->broadcastList->broadcastArray->size(), 2u);
  EXPECT_EQ((*time.result->tradeMessageList->tradeMessageArray)[0].quantity(), 5);
  Timebargain_SysTimeQueryRepResultVO empty;
  EXPECT_EQ(empty.tradeTotal(), 0) << "no TD_TTL: no trades";

  Timebargain_OrderQueryRepRecVO nine;
  Timebargain_OrderQueryRepRecVO ten;
  nine.orderNumber = "9";
  ten.orderNumber = "10";
  // Compared as texts, "9" would sort after "10" and give 1; the expected -1 shows the order
  // numbers are compared by value.
  EXPECT_EQ(nine.compare(ten), -1) << "numbers, not texts";
  EXPECT_EQ(ten.compare(nine), 1);
  ten.orderNumber = "9";
  EXPECT_EQ(nine.compare(ten), 0);
}

// The settlement date has two names: L_SET in a reply and L_SET_velk_alias in the archive.
// Renaming the archived one would break this test even if writing and reading still agreed with
// each other.
TEST(TimebargainRecords, SettlementDateReadsFromLSetAndArchivesUnderItsDeclaredName) {
  const auto listed = readReply<QV_TimebargainCommodityQueryResponseVO, QV_TimebargainCommodityQueryRequsetVO>(
      "<RESULT><RETCODE>0</RETCODE></RESULT><RESULTLIST><REC><CO_I>0301</CO_I><L_SET>2024-03-01</L_SET>"
      "<B_T_M>2</B_T_M></REC></RESULTLIST>");
  ASSERT_EQ(listed.resultList->recs->size(), 1u);
  const Timebargain_CommodityQueryRepRecVO& row = listed.resultList->recs->front();
  EXPECT_EQ(row.settleDate, "2024-03-01");

  const TradeKit_ListFile<Timebargain_CommodityQueryRepRecVO> file({"TbTestHistory", "historyCount", "historyInfo"});
  const auto path = std::filesystem::temp_directory_path() / "tb-records-history";
  ASSERT_TRUE(file.write(path, std::vector<Timebargain_CommodityQueryRepRecVO>{row}));
  std::string bytes;
  {
    // The inner scope closes the stream before the file is read again and removed; some platforms
    // refuse to delete a file that is still open.
    std::ifstream in(path);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The raw bytes are searched because a round trip alone would also pass if writer and reader
  // shared some other name.
  EXPECT_NE(bytes.find("L_SET_velk_alias"), std::string::npos);
  const auto back = file.read(path);
  // Removed before the checks on back, so a failing ASSERT there doesn't leave the file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(back && back->size() == 1u);
  EXPECT_EQ(back->front().settleDate, "2024-03-01");
  EXPECT_EQ(back->front().tradeMode, "2");
  // The reply had no margin element, and the archive must not turn that into a present but empty
  // value.
  EXPECT_FALSE(back->front().buyMargin) << "an absent field reads back absent";
}

}  // namespace
