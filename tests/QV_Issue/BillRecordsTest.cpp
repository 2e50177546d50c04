// The bill, delivery and subscription record families: each writes the bill
// under its own element, unset fields as empty elements, replies read their
// typed values, and log lines keep passwords and personal data out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QV_Issue/Records/Issue_BillRecords.h"
#include "QV_Issue/Records/Issue_DeliveryRecords.h"
#include "QV_Issue/Records/Issue_SubscribeRecords.h"

namespace {

// Wraps body in a reply envelope whose REP tag carries the request's own protocol name, then lets
// the reply record parse it with the request at hand. The body is spliced in as it stands, so
// callers pass well-formed XML.
template <class Reply>
Reply billRecordsReply(const std::string& body, const RequestVO& request) {
  Reply reply;
  reply.setValueFromXmlStr("<?xml version='1.0' encoding='GBK'?><VTQS_MOBILE><REP name='" +
                               request.getProtocolName() + "'>" + body + "</REP></VTQS_MOBILE>",
                           &request);
  return reply;
}

// The part of the request's envelope between its REQ tags.
std::string billRecordsBody(const RequestVO& request) {
  // The search for '>' starts at the REQ tag, so the '>' that ends an XML declaration or an outer
  // tag is not taken by mistake, and attributes inside the REQ tag are skipped with it. The cut
  // stops just before the closing tag.
  const std::string xml = request.getXmlString();
  const auto open = xml.find("<REQ");
  const auto start = xml.find('>', open) + 1;
  return xml.substr(start, xml.find("</REQ>") - start);
}

// Gives a factory instead of a record, so that one table can hold sixteen different request types
// behind a single function type. The unique_ptr to the concrete request converts to the base
// pointer on return.
template <class Request>
std::function<std::unique_ptr<RequestVO>()> billRecordsMake() {
  return [] {
    auto request = std::make_unique<Request>();
    // Three fields are set and the rest left alone, which is why elements such as PASSWORD or B_S
    // are expected empty in the table. A request type without a billID member would not compile
    // here; those are checked in the next test.
    request->userID = "T1";
    request->billID = "B9";
    request->sessionID = "42";
    return request;
  };
}

// The names and bodies are compared character for character. Spellings such as "stauts" and
// "cancle" are what getProtocolName() has to return, so tidying them here would make the test
// fail.
TEST(IssueBillRecords, EachFamilyWritesItsNameAndItsBillElement) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<RequestVO>()> make;
    const char* body;
  };
  // The rows pin both the order of the elements and the tag that carries the bill, which differs
  // between requests: B9 travels as BILL_ID, B_ID or B_I.
  const std::vector<Case> cases = {
      {"bill_loading_query", billRecordsMake<Issue_BillLoadingQueryRequestVO>(),
       "<U>T1</U><BILL_ID>B9</BILL_ID><B_S></B_S><S_I>42</S_I>"},
      {"bill_control_stauts", billRecordsMake<Issue_BillControlStatusRequestVO>(),
       "<U>T1</U><BILL_ID>B9</BILL_ID><S_I>42</S_I>"},
      {"bill_loading_cancel", billRecordsMake<Issue_BillLoadingCancelRequestVO>(),
       "<U>T1</U><B_ID>B9</B_ID><S_I>42</S_I>"},
      {"change_bill_password", billRecordsMake<Issue_ChangeBillPasswordRequestVO>(),
       "<U>T1</U><B_ID>B9</B_ID><PASSWORD></PASSWORD><S_I>42</S_I>"},
      {"change_bill_loading_detail", billRecordsMake<Issue_ChangeBillLoadingDetailRequestVO>(),
       "<U>T1</U><BILL_ID>B9</BILL_ID><PASSWORD></PASSWORD><S_I>42</S_I>"},
      {"change_bill_loading", billRecordsMake<Issue_ChangeBillLoadingRequestVO>(),
       "<U>T1</U><BILL_ID>B9</BILL_ID><PASSWORD></PASSWORD><S_I>42</S_I>"},
      {"bill_loading_cost_query", billRecordsMake<Issue_BillLoadingCostQueryRequestVO>(),
       "<U>T1</U><B_I>B9</B_I><S_O_D></S_O_D><E_O_D></E_O_D><B_S></B_S><S_I>42</S_I>"},
      {"makesure_outbound", billRecordsMake<Issue_MakesureOutBoundRequestVO>(), "<U>T1</U><B_ID>B9</B_ID><S_I>42</S_I>"},
      {"submit_online_distribution", billRecordsMake<Issue_SubmitOnlineDistributionRequestVO>(),
       "<U>T1</U><B_I>B9</B_I><D_N></D_N><SEX></SEX><ID></ID><P></P><P_C></P_C><C_E></C_E><A_D></A_D><S_I>42</S_I>"},
      {"makesure_online_distribution", billRecordsMake<Issue_MakesureOnlineDistributionRequestVO>(),
       "<U>T1</U><B_I>B9</B_I><S_I>42</S_I>"},
      {"cancle_online_distribution", billRecordsMake<Issue_CancelOnlineDistributionRequestVO>(),
       "<U>T1</U><B_I>B9</B_I><S_I>42</S_I>"},
      {"delivery_online_detail", billRecordsMake<Issue_DeliveryOnlineDetailRequestVO>(),
       "<U>T1</U><BILL_ID>B9</BILL_ID><S_I>42</S_I>"},
      {"get_interval_number", billRecordsMake<Issue_GetIntervalNumberRequestVO>(),
       "<U>T1</U><C_I></C_I><B_I>B9</B_I><S_I>42</S_I>"},
      {"get_labelled", billRecordsMake<Issue_GetLabelledRequestVO>(),
       "<U>T1</U><C_I></C_I><SN></SN><EN></EN><B_I>B9</B_I><S_I>42</S_I>"},
      {"submit_labelled", billRecordsMake<Issue_SubmitLabelledRequestVO>(),
       "<U>T1</U><B_I>B9</B_I><LD></LD><S_I>42</S_I>"},
      {"bill_labelled_query", billRecordsMake<Issue_BillLabelledQueryRequestVO>(),
       "<U>T1</U><BILL_ID>B9</BILL_ID><S_I>42</S_I>"},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since the checks below share the same source lines for
    // the whole table.
    SCOPED_TRACE(c.name);
    const auto request = c.make();
    EXPECT_EQ(request->getProtocolName(), c.name);
    EXPECT_EQ(billRecordsBody(*request), c.body);
  }
}

// These records have no bill number to fill, so they are built directly and mostly left unset. An
// unset field still has to appear as an empty element in its fixed place.
TEST(IssueBillRecords, RequestsWithoutABillKeepTheirElementOrder) {
  Issue_BillLoadingRegisterRequestVO registered;
  registered.deliveryRecords = "5";
  // The quantity is a field of its own, filled here from the number of records and the lot size: 5
  // x 20 = 100.
  registered.deliveryQuantity = Issue_BillLoadingRegisterRequestVO::deliveryQuantityOf(5, 20);
  EXPECT_EQ(billRecordsBody(registered),
            "<U></U><C_I></C_I><W_I></W_I><D_R>5</D_R><D_Q>100</D_Q><D_D></D_D><S_I></S_I>");

  Issue_IssueCommodityRequestVO open;
  EXPECT_EQ(billRecordsBody(open), "<U></U><C_I></C_I><S_I></S_I>") << "the list of every issue";
  // Three query types share one body shape, so they are held by base pointer and checked in one
  // loop; the protocol name in the message tells which one failed.
  std::vector<std::unique_ptr<RequestVO>> ranged;
  ranged.push_back(std::make_unique<Issue_IssueOrderQueryRequestVO>());
  ranged.push_back(std::make_unique<Issue_IssueTradeQueryRequestVO>());
  ranged.push_back(std::make_unique<Issue_HReissueCommodityRequestVO>());
  for (const auto& request : ranged)
    EXPECT_EQ(billRecordsBody(*request), "<U></U><S_D></S_D><E_D></E_D><S_I></S_I>") << request->getProtocolName();
  Issue_ReissueCommoditySureRequestVO sure;
  EXPECT_EQ(billRecordsBody(sure), "<U></U><C_I></C_I><R_D></R_D><QUANTITY></QUANTITY><S_I></S_I>");
  Issue_IssueOrderRequestVO order;
  EXPECT_EQ(billRecordsBody(order), "<U></U><C_I></C_I><I_QTY></I_QTY><S_I></S_I>");
}

TEST(IssueBillRecords, RepliesReadCodesRangesAndQuantities) {
  // Left unset, because the helper needs nothing from it but its protocol name and its address.
  const Issue_BillControlStatusRequestVO control;
  EXPECT_EQ(billRecordsReply<Issue_BillControlStatusResponseVO>(
                "<RESULT><RETCODE>0</RETCODE><STATUS>1,3,7</STATUS></RESULT>", control)
                .result->controlCodes(),
            (std::vector<std::string>{"1", "3", "7"}));
  // An empty STATUS gives an empty list, not a list holding one empty code.
  EXPECT_TRUE(billRecordsReply<Issue_BillControlStatusResponseVO>(
                  "<RESULT><RETCODE>0</RETCODE><STATUS></STATUS></RESULT>", control)
                  .result->controlCodes()
                  .empty());

  const Issue_GetIntervalNumberRequestVO interval;
  // Sectors start at MIN and advance by CUT_NUMBER: 1, 31, 61, 91. An end is its start plus 30, so
  // neighbours share a number (31 closes the first and opens the second), and the last end is cut
  // from 121 to MAX, 100.
  const auto ranges = billRecordsReply<Issue_GetIntervalNumberResponseVO>(
      "<RESULT><RETCODE>0</RETCODE><MIN>1</MIN><MAX>100</MAX><CUT_NUMBER>30</CUT_NUMBER></RESULT>", interval);
  EXPECT_EQ(ranges.result->ranges(), (std::vector<std::string>{"1--31", "31--61", "61--91", "91--100"}));
  Issue_GetLabelledRequestVO labelled;
  // setRange() takes the text that ranges() produces and splits it at the double hyphen. A single
  // hyphen is refused with false.
  ASSERT_TRUE(labelled.setRange("31--61"));
  EXPECT_EQ(labelled.startNumber, "31");
  EXPECT_EQ(labelled.endNumber, "61");
  EXPECT_FALSE(labelled.setRange("31-61"));
  EXPECT_EQ(billRecordsReply<Issue_GetLabelledResponseVO>(
                "<RESULT><RETCODE>0</RETCODE><LABELLED>7,9,12</LABELLED></RESULT>", labelled)
                .result->numbers(),
            (std::vector<std::string>{"7", "9", "12"}));

  const Issue_BillLoadingQueryRequestVO bills;
  // The second REC leaves out I_N on purpose, to show what a row reads when the element is
  // missing.
  const auto list = billRecordsReply<Issue_BillLoadingQueryResponseVO>(
      "<RESULT><RETCODE>0</RETCODE><TTLREC>2</TTLREC></RESULT><RESULTLIST>"
      "<REC><B_ID>B1</B_ID><I_N>1</I_N></REC><REC><B_ID>B2</B_ID></REC></RESULTLIST>",
      bills);
  // Stops the test before the array is dereferenced, and the size check does the same for the
  // indexing below.
  ASSERT_TRUE(list.resultList->billLoadingQueryArray);
  ASSERT_EQ(list.resultList->billLoadingQueryArray->size(), 2u);
  EXPECT_EQ((*list.resultList->billLoadingQueryArray)[0].isNot(), 1);
  // A missing I_N counts as 0.
  EXPECT_EQ((*list.resultList->billLoadingQueryArray)[1].isNot(), 0);

  // The issue detail reads its quantity through the floating value; a list row by its integer prefix.
  const auto detail = billRecordsReply<Issue_IssueCommodityDetailResponseVO>(
      "<RESULT><RETCODE>0</RETCODE><QTY>1e3</QTY></RESULT>", Issue_IssueCommodityDetailRequestVO());
  EXPECT_EQ(detail.result->issueQuantity(), 1000);
  Issue_IssueCommodityInfo row;
  row.QTY = "1e3";
  // The prefix of "1e3" ends at the 'e', so the same text that gave 1000 above gives 1 here.
  EXPECT_EQ(row.issueQuantity(), 1);
  Issue_IssueOrderQueryInfo order;
  order.STA = "5";
  EXPECT_EQ(order.orderState(), 5);
  // An absent state reads as 0 instead of failing.
  order.STA.reset();
  EXPECT_EQ(order.orderState(), 0);
}

TEST(IssueBillRecords, LogLinesHidePasswordsAndPersonalData) {
  Issue_ChangeBillPasswordRequestVO password;
  password.password = "abc12345";
  Issue_ChangeBillLoadingDetailRequestVO detail;
  detail.password = "abc12345";
  Issue_SubmitOnlineDistributionRequestVO delivery;
  delivery.deliveryName = "张三";
  delivery.idCard = "110101199003077777";
  delivery.phone = "13800138000";
  delivery.shUnit = "某某公司";
  delivery.address = "北京市东城区某路1号";
  delivery.postCard = "100010";
  // The reply side holds the same kind of personal data under other field names (shName, phoneNum,
  // consignee), so hiding it in the request does not cover it here.
  Issue_DeliveryOnlineDetailResultVO shown;
  shown.shName = "张三";
  shown.idCard = "110101199003077777";
  shown.phoneNum = "13800138000";
  shown.consignee = "某某公司";
  shown.address = "北京市东城区某路1号";
  shown.freight = "12.5";
  // The list type is spelled out because the four pointers have different types and could not be
  // deduced as one.
  for (const velk::VelkRecord* record : std::initializer_list<const velk::VelkRecord*>{&password, &detail, &delivery, &shown}) {
    const std::string line = record->description();
    SCOPED_TRACE(line);
    // Every record is searched for all six values, including those it was not given. The address
    // is represented by its tail alone, so a line that masked just the beginning of the address
    // would still fail.
    for (const char* secret : {"abc12345", "张三", "110101199003077777", "13800138000", "某某公司", "某路1号"})
      EXPECT_EQ(line.find(secret), std::string::npos) << secret;
  }
  // Without these two checks a description() that printed nothing at all would pass the loop
  // above.
  EXPECT_NE(delivery.description().find("postCard=100010"), std::string::npos) << "other fields stay readable";
  EXPECT_NE(shown.description().find("freight=12.5"), std::string::npos);
}

}  // namespace
