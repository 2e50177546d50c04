// The turn-date records: every request's elements in wire order, what the
// order senders put in, and the replies' fields of this module (holdings by
// age, single holdings, swap fees, the settlement date under both names).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "QV_TradeKit/Tools/TradeKit_OrderBookRules.h"
#include "QV_TurnDate/Controller/Query/QV_TurnDateQueryScreens.h"
#include "QV_TurnDate/Records/QV_TurnDate_Records.h"
#include "support/ReplyReading.h"

namespace {

using testsupport::readReply;

// "name: TAG TAG ..." of a request's REQ element, unset fields and all, or
// the first field that is not empty.
std::string tdWire(const RequestVO& request) {
  const std::string xml = request.getXmlString();
  const auto start = xml.find("<REQ name='");
  // The 11 skipped characters are the length of "<REQ name='", so the text up to the closing quote
  // is the request's name: a firm_info request starts the result as "firm_info:".
  std::string out = xml.substr(start + 11, xml.find('\'', start + 11) - start - 11) + ":";
  // Only leaf elements match: the value may hold no '<', and \1 demands the same tag at the close.
  // Tags are capitals and underscores, so an element whose tag has a digit or a small letter would
  // be passed over without a word. Static, so the pattern is compiled once for all requests.
  static const std::regex element("<([A-Z_]+)>([^<]*)</\\1>");
  // Kept in a named string because the regex iterators point into it; a temporary would be gone
  // before the loop reads it.
  const std::string body = xml.substr(start, xml.find("</REQ>") - start);
  for (std::sregex_iterator it(body.begin(), body.end(), element), end; it != end; ++it) {
    // A default value shows up as "set: TAG", which equals no expected line, so the failing
    // comparison names the field that was not empty.
    if (!(*it)[2].str().empty()) return "set: " + (*it)[1].str();
    // The space goes before each tag, so the result has none at its end and the expected texts
    // must not have one either.
    out += " " + (*it)[1].str();
  }
  return out;
}

// The record is built with its default constructor and nothing fills it, so the result shows which
// elements it writes even when they have no value.
template <class Request>
std::string tdEmpty() {
  return tdWire(Request());
}


TEST(TurnDateRecords, TwentyOneRequestsWriteEveryElementInWireOrder) {
  // The left side is a std::string because tdEmpty returns a temporary that the table has to own.
  // Tags are not uniform between requests: order_submit writes B_S and P where conditionorder
  // writes BUY_SELL and PRICE, so one row cannot be derived from another.
  const std::pair<std::string, const char*> cases[] = {
      {tdEmpty<QV_TurnDateCommodityDataQueryRequsetVO>(), "commodity_data_query: U C_I S_I"},
      {tdEmpty<QV_TurnDateCommodityQueryRequsetVO>(), "query_commodity: U C_I S_I"},
      {tdEmpty<QV_TurnDateDirectFirmBreedQueryRequsetVO>(), "directfirmbreed_query: U S_I"},
      {tdEmpty<QV_TurnDateSysTimeQueryRequsetVO>(), "sys_time_query: U LAST_ID TD_CNT S_I CU_LG"},
      {tdEmpty<QV_TurnDateFirmInfoRequsetVO>(), "firm_info: U S_I"},
      {tdEmpty<QV_TurnDateHoldingQueryRequsetVO>(), "holding_query: U C_I S_I"},
      {tdEmpty<QV_TurnDateHoldPositionByPriceRequsetVO>(), "holdpositionbyprice: U C_I S_I"},
      {tdEmpty<QV_TurnDateOrderQueryRequsetVO>(), "my_order_query: U S_I UT"},
      {tdEmpty<QV_TurnDateQueryTradeRequsetVO>(), "query_trade: U LAST_TRADE_ID RECCNT S_I"},
      {tdEmpty<QV_TurnDateQueryBuyOrSellQuantityRequsetVO>(), "query_buy_or_sell_quantity: U C_I B_S S_B PRICE S_I"},
      {tdEmpty<QV_TurnDateOrderSubmitRequsetVO>(), "order_submit: U B_S C_I P Q S_B C_M T_F L_P S_I SO"},
      {tdEmpty<QV_TurnDateOrderSubmitNoRequestVO>(), "order_submit_no: U B_S C_I P Q S_B C_M T_F L_P H_N S_I SO"},
      {tdEmpty<QV_TurnDateOrderCancelRequsetVO>(), "order_cancel: U O_N S_I"},
      {tdEmpty<QV_TurnDateConditionOrderRequsetVO>(),
       "conditionorder: U BUY_SELL C_I PRICE QTY SETTLE_BASIS S_I CONCOMMODITYID CONTYPE CONOPERATOR CONPRICE "
       "CONEXPIRE"},
      {tdEmpty<QV_TurnDateConditionOrderQueryRequsetVO>(), "conditionorder_query: U S_I UT"},
      {tdEmpty<QV_TurnDateConditionOrderCancelRequsetVO>(), "conditionorder_cancle: U ORDER_NO S_I"},
      {tdEmpty<QV_TurnDateDelayHqQueryRequsetVO>(), "delay_hq: U S_I UT"},
      {tdEmpty<QV_TurnDateDelayTradeStatusQueryRequsetVO>(), "delay_tradestatus_query: U C_I S_I"},
      {tdEmpty<QV_TurnDateDelayOrderRequsetVO>(), "delayorder: U B_S C_I Q S_B S_I D_P"},
      {tdEmpty<QV_TurnDateDelayOrderQueryRequsetVO>(), "delayorder_query: U S_I UT"},
      {tdEmpty<QV_TurnDateDelayOrderCancelRequsetVO>(), "delayorder_wd: U O_N S_I"},
  };
  // EXPECT rather than ASSERT, so one run reports every request that differs; the request's name
  // is part of both texts and tells which it was.
  for (const auto& [written, expected] : cases) EXPECT_EQ(written, expected);
}

TEST(TurnDateRecords, OrdersCarryTheTransferFieldsOnlyToCloseOrTurn) {
  // As the order forms fill them: the entry's type, its wire, the record.
  struct Case {
    // Type "1" leaves C_M and T_F empty. Types "2" and "3" both send C_M 2, and T_F tells them
    // apart: 1 for "2", 2 for "3".
    const char* type;
    // Searched as one unbroken text, so it fixes the order of these elements and the empty ones
    // among them as well as the values.
    const char* expected;
  };
  const Case cases[] = {
      {"1", "<S_B>1</S_B><C_M></C_M><T_F></T_F><L_P></L_P><S_I></S_I><SO>0</SO>"},
      {"2", "<S_B>2</S_B><C_M>2</C_M><T_F>1</T_F><L_P></L_P><S_I></S_I><SO>0</SO>"},
      {"3", "<S_B>3</S_B><C_M>2</C_M><T_F>2</T_F><L_P></L_P><S_I></S_I><SO>0</SO>"},
  };
  for (const Case& c : cases) {
    // A new entry and request for each type, so no transfer field can be left over from the round
    // before.
    TradeKit_OrderBookEntry entry;
    // Not a buy, which the wire writes as B_S 2.
    entry.buy = false;
    entry.commodityID = "0301";
    entry.price = "5800";
    entry.quantity = "2";
    entry.setOrderType(TradeKit_orderBookOpenCloseTurn(), c.type);
    QV_TurnDateOrderSubmitRequsetVO request;
    // Two steps, as for a real order: the entry is turned into wire values, then those are put
    // into this module's record. A mistake in either one shows in the XML below.
    TradeKit_fillOrderSubmit(request, TradeKit_orderSubmitWire(entry, 1));
    const std::string xml = request.getXmlString();
    // U is empty, and S_I in the other fragment too, because nothing on this path sets them.
    EXPECT_NE(xml.find("<U></U><B_S>2</B_S><C_I>0301</C_I><P>5800</P><Q>2</Q>"), std::string::npos) << xml;
    EXPECT_NE(xml.find(c.expected), std::string::npos) << xml;
  }

  // One holding closed or turned by its number, from the other side (the
  // holding detail's order).
  QV_TurnDateHoldPositionByPriceRepRecVO held;
  held.commodityID = "0302";
  held.holdingID = "17";
  // The order takes the opposite side: flag "1" here becomes B_S 2 in the order.
  held.bsFlag = "1";
  // The holding's age decides the order's type: "2" gives S_B 3 with T_F 2, and "1", used further
  // down, gives S_B 2 with T_F 1.
  held.todayOrHistory = "2";
  // The texts after the holding are, in order, P, Q, U and S_I of the request, as the expected XML
  // shows; H_N comes from the holding's holdingID.
  const auto turn = QV_TurnDateHoldingDetailVC::orderOf(held, "61000", "1", "T1", "42");
  EXPECT_NE(turn->getXmlString().find("<U>T1</U><B_S>2</B_S><C_I>0302</C_I><P>61000</P><Q>1</Q><S_B>3</S_B>"
                                      "<C_M>2</C_M><T_F>2</T_F><L_P></L_P><H_N>17</H_N><S_I>42</S_I><SO>0</SO>"),
            std::string::npos)
      << turn->getXmlString();
  // Both flags are flipped on the same holding, so side and age are each seen with their two
  // values.
  held.bsFlag = "2";
  held.todayOrHistory = "1";
  const auto close = QV_TurnDateHoldingDetailVC::orderOf(held, "61000", "1", "T1", "42");
  EXPECT_EQ(close->bsFlag, "1") << "a sell holding is closed by a buy";
  EXPECT_EQ(close->orderType, "2");
  EXPECT_EQ(close->timeFlag, "1");
}

TEST(TurnDateRecords, RepliesReadTheModulesOwnFields) {
  const auto holdings = readReply<QV_TurnDateHoldingQueryResponseVO, QV_TurnDateHoldingQueryRequsetVO>(
      "<RESULT><RETCODE>0</RETCODE><TTLREC>2</TTLREC></RESULT><RESULTLIST>"
      "<REC><CO_I>0301</CO_I><BU_H>2</BU_H><H_T>1</H_T></REC><REC><CO_I>0301</CO_I><BU_H>3</BU_H><H_T>2</H_T></REC>"
      "</RESULTLIST>");
  // ASSERT, because the next line indexes the second row and must not run on a shorter list.
  ASSERT_EQ(holdings.resultList->recs->size(), 2u);
  // Both rows carry the same commodity and differ in age, so they have to stay two records; H_T is
  // what separates them.
  EXPECT_EQ((*holdings.resultList->recs)[1].historyOrToday, "2");

  const auto firm = readReply<QV_TurnDateFirmInfoResponseVO, QV_TurnDateFirmInfoRequsetVO>(
      "<RESULT><RETCODE>0</RETCODE><PGF>1</PGF><SWAPFEE>12.5</SWAPFEE><QZS>80.25</QZS><RF>3</RF></RESULT>");
  // Amounts stay the text the reply sent, so "12.5" is compared as text and no rounding comes in.
  EXPECT_EQ(firm.result->turndateFee, "12.5");
  EXPECT_EQ(firm.result->turnSafety, "80.25");
  EXPECT_EQ(firm.result->todayFloat, "3");

  const auto single = readReply<QV_TurnDateHoldPositionByPriceResponseVO, QV_TurnDateHoldPositionByPriceRequsetVO>(
      "<RESULT><RETCODE>0</RETCODE></RESULT><RESULTLIST><REC><CO_I>0301</CO_I><H_N>9</H_N><BS>2</BS><D_L>2025-06-30"
      "</D_L><O_D>3</O_D><H_D>2024-01-02</H_D><T_F>1</T_F></REC></RESULTLIST>");
  const auto& holding = single.resultList->recs->front();
  EXPECT_EQ(holding.holdingID, "9");
  EXPECT_EQ(holding.deadLine, "2025-06-30");
  EXPECT_EQ(holding.remainDay, "3");
  // Read from T_F, the same tag an order writes for its timeFlag.
  EXPECT_EQ(holding.todayOrHistory, "1");

  const auto trades = readReply<QV_TurnDateQueryTradeResponseVO, QV_TurnDateQueryTradeRequsetVO>(
      "<RESULT><RETCODE>0</RETCODE></RESULT><RESULTLIST><REC><TR_N>1000</TR_N><TR_T>1</TR_T><SWAPFEE>4.5</SWAPFEE>"
      "</REC><REC><TR_N>999</TR_N></REC></RESULTLIST>");
  const auto& rows = *trades.resultList->recs;
  EXPECT_EQ(rows[0].turnDateFee, "4.5");
  EXPECT_EQ(trades.result->recordForward(), 0) << "no REW: a page of older trades";
  // Compared as texts, "1000" would come before "999", because '1' sorts before '9', and the sign
  // would be reversed.
  EXPECT_EQ(rows[0].compare(rows[1]), 1) << "1000 after 999: numbers, not texts";

  // The settlement date under its wire name and under its declared one.
  for (const char* tag : {"L_SET", "L_SET_velk_alias"}) {
    // The leading std::string makes each + join strings; two bare literals or pointers cannot be
    // added.
    const auto listed = readReply<QV_TurnDateCommodityQueryResponseVO, QV_TurnDateCommodityQueryRequsetVO>(
        std::string("<RESULT><RETCODE>0</RETCODE></RESULT><RESULTLIST><REC><CO_I>0301</CO_I><") + tag +
        ">2025-06-30</" + tag + "></REC></RESULTLIST>");
    EXPECT_EQ(listed.resultList->recs->front().settleDate, "2025-06-30") << tag;
  }

  const auto bare = readReply<QV_TurnDateOrderSubmitResponseVO, QV_TurnDateOrderSubmitRequsetVO>(
      "<RESULT><MESSAGE>m</MESSAGE></RESULT>");
  // The RESULT element is there with only a MESSAGE, so the record exists and its code can be
  // asked for.
  EXPECT_EQ(bare.result->retCode(), 0) << "no RETCODE reads 0 in the record (the exchange refuses it: state tests)";
}

}  // namespace
