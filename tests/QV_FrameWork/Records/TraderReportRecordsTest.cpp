// Trading-account reports to the central web service: envelopes, the BDXX
// and JJHYDM texts, reply readings and the loopback operator's defaults.
#include "QV_FrameWork/Records/TraderReportRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "SimServer.h"
#include "central/TraderReportDefaults.h"

namespace {

using Elements = std::vector<std::pair<std::string, std::string>>;

// Parses the envelope the request wrote and returns the REQ name with its children in document
// order, so comparing the pair checks name, values, count and order together. A parse failure is
// recorded without stopping the test, and the result is then an empty name or list that fails the
// comparison as well. An element without text reads as "", the same as an empty one.
std::pair<std::string, Elements> readRequest(const RequestVO& request) {
  const std::string xml = request.getXmlString();
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
  const pugi::xml_node req = doc.child("VTQS_MOBILE").child("REQ");
  Elements elements;
  for (const pugi::xml_node child : req.children()) elements.emplace_back(child.name(), child.text().get());
  return {req.attribute("name").value(), elements};
}

TEST(TraderReportRecords, RequestsWriteTheirNameAndElementsInOrder) {
  TradeManager_SubmitBindingTraderInfoRequsetVO binding;
  binding.pinsCode = "P", binding.sessionID = "S";
  // Each pair becomes "market,account" closed by its own semicolon, the last one included: {101,
  // T1} and {102, T2} give "101,T1;102,T2;".
  binding.bindingInfo = TradeManager_SubmitBindingTraderInfoRequsetVO::bindingInfoOf({{"101", "T1"}, {"102", "T2"}});

  TradeManager_JyydlfhRequestVO report;  // b_memberID never set
  report.pinsCode = "P", report.sessionID = "S", report.memberID = "-1", report.marketID = "101";
  report.tradingAccount = "T1";

  // The unset field still takes its place as an empty JJHYDM element between HYBH and SCBH;
  // leaving the element out would shorten the list and fail the comparison.
  const std::pair<const RequestVO*, std::pair<std::string, Elements>> cases[] = {
      {&binding, {"tjdzhbdxx", {{"SFSBM", "P"}, {"SESSIONID", "S"}, {"BDXX", "101,T1;102,T2;"}}}},
      {&report,
       {"jyydlfh",
        {{"SFSBM", "P"}, {"SESSIONID", "S"}, {"HYBH", "-1"}, {"JJHYDM", ""}, {"SCBH", "101"}, {"JYZH", "T1"}}}},
  };
  for (const auto& [request, expected] : cases) {
    EXPECT_EQ(request->getProtocolName(), expected.first);
    EXPECT_EQ(readRequest(*request), expected);
    const std::string text = request->description();
    // The masked fields are looked for as one run with the trailing comma, so this also fixes that
    // the two fields stand next to each other in this order.
    EXPECT_TRUE(text.find("pinsCode=***,sessionID=***,") != std::string::npos)
        << "pins code and session ID stay out of logs: " << text;
  }
  // The temporary reply object lives until the end of the full expression, so the raw pointer is
  // valid for the cast but must not be kept for a later line.
  EXPECT_TRUE(dynamic_cast<TradeManager_SubmitBindingTraderInfoResponseVO*>(binding.getResponseVO().get()));
  EXPECT_TRUE(dynamic_cast<TradeManager_JyydlfhResponseVO*>(report.getResponseVO().get()));
}

TEST(TraderReportRecords, BindingAndBrokerTexts) {
  EXPECT_EQ(TradeManager_SubmitBindingTraderInfoRequsetVO::bindingInfoOf({}), "");
  EXPECT_EQ(TradeManager_SubmitBindingTraderInfoRequsetVO::bindingInfoOf({{"101", "T1"}}), "101,T1;");

  // Absent and empty both turn into the four letters "null". The record itself does not do this
  // conversion: the report in the previous test, with the field unset, writes an empty element.
  EXPECT_EQ(TradeManager_JyydlfhRequestVO::brokerMemberText(std::nullopt), "null");
  EXPECT_EQ(TradeManager_JyydlfhRequestVO::brokerMemberText(""), "null");
  EXPECT_EQ(TradeManager_JyydlfhRequestVO::brokerMemberText("B9"), "B9");
}

// Puts a raw RESULT fragment into a reply envelope and lets the reply record parse it. The REP
// name is taken from the request, so the same fragment serves both report kinds. `result` is
// inserted unescaped and has to be well-formed XML.
template <class Reply>
Reply readReply(const RequestVO& request, const std::string& result) {
  Reply reply;
  reply.setValueFromXmlStr("<?xml version='1.0' encoding='GBK'?><VTQS_MOBILE><REP name='" +
                               request.getProtocolName() + "'><RESULT>" + result + "</RESULT></REP></VTQS_MOBILE>",
                           &request);
  return reply;
}

// Acceptance needs a code that is present and not negative: 0 and 2 pass, -1 fails, and a missing
// or empty RETCODE fails instead of counting as 0. Both reply classes must follow the same rule.
TEST(TraderReportRecords, OnlyAGivenNonNegativeCodeIsAccepted) {
  struct Case {
    const char* result;
    bool accepted;
  };
  const Case cases[] = {
      {"<RETCODE>0</RETCODE><MESSAGE/>", true},
      {"<RETCODE>2</RETCODE>", true},
      {"<RETCODE>-1</RETCODE><MESSAGE>拒绝</MESSAGE>", false},
      {"<MESSAGE>no code</MESSAGE>", false},  // a protocol error, not a success
      {"<RETCODE></RETCODE>", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readReply<TradeManager_SubmitBindingTraderInfoResponseVO>(
                  TradeManager_SubmitBindingTraderInfoRequsetVO(), c.result)
                  .isAccepted(),
              c.accepted)
        << c.result;
    EXPECT_EQ(readReply<TradeManager_JyydlfhResponseVO>(TradeManager_JyydlfhRequestVO(), c.result).isAccepted(),
              c.accepted)
        << c.result;
  }
  // A reply that never parsed anything has no result to look at, and must answer false rather than
  // dereference it.
  EXPECT_FALSE(TradeManager_JyydlfhResponseVO().isAccepted()) << "no RESULT at all";

  const auto refused = readReply<TradeManager_JyydlfhResponseVO>(TradeManager_JyydlfhRequestVO(),
                                                                 "<RETCODE>-2</RETCODE><MESSAGE>失败</MESSAGE>");
  // The code arrives as the text "-2" and is read as a signed number; the description then prints
  // that number next to the message.
  EXPECT_EQ(refused.result->retCode(), -2);
  EXPECT_EQ(refused.result->description(), "<FrameWork_JyydlfhResponseResultVO[retCode=-2,retMessage=失败]>");
}

// Runs both reports through a real channel. The records are sent unset, so the default answers may
// not depend on any field being filled.
TEST(TraderReportRecords, LoopbackDefaultsAcceptBothReports) {
  sim::LoopbackServer server;
  server.start();
  // The answers are installed under the same path that the channel's URL uses, and before the
  // first request goes out.
  sim::installTraderReportDefaults(server.servlet("/central"));
  HttpTrade channel(server.url("/central"));

  auto binding = channel.sendSynchronousRequestVO(std::make_shared<TradeManager_SubmitBindingTraderInfoRequsetVO>());
  auto* bindingReply = dynamic_cast<TradeManager_SubmitBindingTraderInfoResponseVO*>(binding.get());
  // Covers a null reply and a reply of another class in one step, since the cast gives null for
  // both; the lines below dereference the pointer.
  ASSERT_TRUE(bindingReply && !bindingReply->error());
  EXPECT_TRUE(bindingReply->isAccepted());

  auto report = channel.sendSynchronousRequestVO(std::make_shared<TradeManager_JyydlfhRequestVO>());
  auto* reportReply = dynamic_cast<TradeManager_JyydlfhResponseVO*>(report.get());
  ASSERT_TRUE(reportReply && !reportReply->error());
  EXPECT_TRUE(reportReply->isAccepted());
  // Counts what the server recorded, so a report that was sent twice fails here even though its
  // reply was accepted.
  EXPECT_EQ(server.requestsNamed("jyydlfh").size(), 1u);
}

}  // namespace
