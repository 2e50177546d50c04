/*
 * Checks the comment feature from its XML records up to a session talking to a loopback server.
 * Requests are compared as exact text, and replies are parsed from literal XML and read back. A
 * session turns each reply into one of its callbacks, which the tests replace with lambdas that
 * note what arrived. The server tests have to pump the event loop until a callback has run, while
 * the reply tests hand the record straight to the session.
 */
#include <gtest/gtest.h>

#include "QV_Quotation/Comment/Quotation_CommentSession.h"
#include "SimServer.h"
#include "quotation/CommentServlet.h"
#include "support/Pump.h"

namespace {

using testsupport::pumpFor;
using testsupport::pumpUntil;

// The REQ element of a request's envelope.
std::string reqOf(const RequestVO& request) {
  // Cuts from the start of REQ through its closing tag, whose six characters are the + 6. If
  // either tag is missing the whole text is returned, so a failed comparison shows what was really
  // written.
  const std::string xml = request.getXmlString();
  const auto from = xml.find("<REQ");
  const auto to = xml.find("</REQ>");
  return from == std::string::npos || to == std::string::npos ? xml : xml.substr(from, to + 6 - from);
}

TEST(CommentRecords, RequestsWriteExactXml) {
  Quotation_OpenCommentRequestVO open;
  open.marketID = "M1";
  open.conmodityID = "C1";
  EXPECT_EQ(reqOf(open), "<REQ name='sfktpl'><SCBH>M1</SCBH><SPBH>C1</SPBH></REQ>");

  Quotation_QureyCommentsRequestVO query;
  query.marketID = "M1";
  query.commodityID = "C1";
  query.upTime = "0";
  query.count = "20";
  EXPECT_EQ(reqOf(query), "<REQ name='cxpl'><SCBH>M1</SCBH><SPBH>C1</SPBH><SJ>0</SJ><SL>20</SL></REQ>");

  Quotation_SendCommentsRequestVO post;
  post.pinsCode = "P1";
  post.sessionID = "S1";
  post.userID = "U1";
  post.userName = "Ann";
  post.marketID = "M1";
  post.commodityID = "C1";
  // Holds the characters XML must escape next to one outside ASCII: the first become entities, the
  // last goes through unchanged.
  post.comment = "up <&> 涨";
  post.type = "1";
  EXPECT_EQ(reqOf(post),
            "<REQ name='pl'><SFSBM>P1</SFSBM><SESSIONID>S1</SESSIONID><YHM>U1</YHM><NC>Ann</NC><SCBH>M1</SCBH>"
            "<SPBH>C1</SPBH><PLNR>up &lt;&amp;&gt; 涨</PLNR><LX>1</LX></REQ>");
  EXPECT_EQ(post.description().find("P1"), std::string::npos) << "the pins code stays out of logs";
}

TEST(CommentRecords, RepliesAndTheirLogForms) {
  Quotation_QureyCommentsRequestVO query;
  Quotation_QueryCommentsResponseVO reply;
  reply.setValueFromXmlStr(
      "<VTQS_MOBILE><REP name='cxpl'><RESULT><RETCODE>0</RETCODE><MESSAGE>ok</MESSAGE><SCBH>M1</SCBH>"
      "<SPBH>C1</SPBH><SF>Y</SF></RESULT><RESULTLIST><REC><NC>a</NC><NR>hi</NR><SJ>20240101090001</SJ>"
      "<LX>1</LX><ZD>Y</ZD></REC><REC><NC>b</NC><NR>yo</NR><SJ>20240101090002</SJ><LX>1</LX><ZD>N</ZD></REC>"
      "</RESULTLIST></REP></VTQS_MOBILE>",
      &query);
  // Each level is optional and is dereferenced below, so the test has to stop here if one is
  // missing.
  ASSERT_TRUE(reply.result && reply.resultList && reply.resultList->rec);
  EXPECT_EQ(reply.result->description(),
            "<Quotation_QueryCommentsResponseResultVO[retCode=0,message=ok,marketID=M1,commodityID=C1,cleanCache=Y]>");
  const auto& rows = *reply.resultList->rec;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].description(),
            "<Quotation_QueryCommentsResponseResultListRecVO[userName=a,comment=hi,time=20240101090001,from=1,"
            "zhiding=Y]>");
  // SJ of a query is the first row that is not pinned.
  EXPECT_EQ(Quotation_CommentSession::upTimeOf(rows), "20240101090002");
  // With pinned rows only, or with no rows at all, the time falls back to "0", the same value a
  // first query sends.
  EXPECT_EQ(Quotation_CommentSession::upTimeOf({rows[0]}), "0");
  EXPECT_EQ(Quotation_CommentSession::upTimeOf({}), "0");

  Quotation_OpenCommentRequestVO openRequest;
  Quotation_OpenCommentResponseVO open;
  open.setValueFromXmlStr(
      "<VTQS_MOBILE><REP name='sfktpl'><RESULT><RETCODE>-1</RETCODE><SF>Y</SF></RESULT></REP></VTQS_MOBILE>",
      &openRequest);
  // The reply does carry SF as Y, so the return code alone decides here.
  EXPECT_FALSE(open.isOpen()) << "a negative return code keeps comments off";
  // The reply had no MESSAGE element, and a missing field is written as (null).
  EXPECT_EQ(open.result->description(), "<Quotation_OpenCommentResponseResultVO[retCode=-1,message=(null),openComment=Y]>");
}

TEST(CommentSession, PostRepliesWithoutAReturnCodeAreNeverSuccess) {
  struct Case {
    const char* name;
    const char* rep;  // inside REP
    bool sent;
    std::string error;
  };
  // Only a return code that is present and reads as 0 counts as sent. A refusal passes on the
  // server's own message, while a reply that cannot be read gives the session's protocol text.
  const Case cases[] = {
      {"code 0, empty message", "<RESULT><RETCODE>0</RETCODE><MESSAGE></MESSAGE></RESULT>", true, ""},
      {"no RETCODE", "<RESULT><MESSAGE>ok</MESSAGE></RESULT>", false,
       Quotation_CommentSession::protocolErrorText()},
      {"RETCODE not a number", "<RESULT><RETCODE>ok</RETCODE></RESULT>", false,
       Quotation_CommentSession::protocolErrorText()},
      {"no RESULT", "", false, Quotation_CommentSession::protocolErrorText()},
      {"refused", "<RESULT><RETCODE>-1</RETCODE><MESSAGE>评论太频繁</MESSAGE></RESULT>", false, "评论太频繁"},
  };
  // The text must differ from its key, which would show that the lookup had found nothing.
  EXPECT_NE(Quotation_CommentSession::protocolErrorText(), "commentReplyInvalid") << "the text is in the bundle";
  for (const Case& c : cases) {
    // No channel is needed because nothing is sent: the reply is handed over directly below.
    Quotation_CommentSession session(nullptr, {"M1", "C1"});
    bool sent = false;
    std::optional<std::string> error;
    session.onCommentSent = [&] { sent = true; };
    session.onError = [&](const std::string& message) { error = message; };
    Quotation_SendCommentsRequestVO request;
    auto reply = std::make_shared<Quotation_SendCommentsResponseVO>();
    reply->setValueFromXmlStr(std::string("<VTQS_MOBILE><REP name='pl'>") + c.rep + "</REP></VTQS_MOBILE>", &request);
    // The callbacks run inside this call, so their results are checked without pumping.
    session.didReceiveResponseVO(reply);
    EXPECT_EQ(sent, c.sent) << c.name;
    // Success and error exclude each other: each reply must lead to exactly one of the two
    // callbacks.
    EXPECT_EQ(error.has_value(), !c.sent) << c.name;
    EXPECT_EQ(error.value_or(""), c.error) << c.name;
  }
}

class CommentChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }
  sim::LoopbackServer server;
  // Built from the server, so it has to be declared after it. It is also registered before SetUp
  // starts the server.
  sim::CommentServlet comments{server.servlet("/comment")};
};

TEST_F(CommentChannelTest, NoAddressNoRequests) {
  Quotation_CommentSession session(Quotation_CommentSession::makeChannel(""), {"M1", "C1"});
  EXPECT_FALSE(session.askOpenComment());
  EXPECT_FALSE(session.queryComments({}, false));
  EXPECT_FALSE(session.sendComment({}, "hello"));
  // Nothing reached the server, so the calls were refused before any network work.
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(CommentChannelTest, OpenPostAndReadBack) {
  Quotation_CommentSession session(Quotation_CommentSession::makeChannel(server.url("/comment")), {"M1", "C1"});
  std::optional<bool> open;
  bool sent = false;
  std::vector<Quotation_QueryCommentsResponseResultListRecVO> rows;
  std::string error;
  session.onOpenComment = [&](bool value) { open = value; };
  session.onCommentSent = [&] { sent = true; };
  session.onComments = [&](const Quotation_QueryCommentsResponseVO& reply) {
    // A reply without a list keeps the rows already held.
    rows = reply.resultList && reply.resultList->rec ? *reply.resultList->rec : rows;
  };
  session.onError = [&](const std::string& message) { error = message; };

  ASSERT_TRUE(session.askOpenComment());
  ASSERT_TRUE(pumpUntil([&] { return open.has_value(); }));
  EXPECT_TRUE(*open);

  EXPECT_FALSE(session.sendComment({"P", "S", "U1", "Ann"}, "")) << "an empty text is not sent";
  ASSERT_TRUE(session.sendComment({"P", "S", "U1", "Ann"}, "第一条"));
  ASSERT_TRUE(pumpUntil([&] { return sent; }));
  // The first post the server saw is the one with text, as the empty one was turned down before it
  // was sent.
  EXPECT_EQ(server.requestsNamed("pl")[0].element("YHM"), "U1");

  ASSERT_TRUE(session.queryComments({}, false));
  ASSERT_TRUE(pumpUntil([&] { return !rows.empty(); }));
  EXPECT_EQ(rows[0].comment, "第一条");
  // No rows were passed to the query, so its SJ is "0".
  EXPECT_EQ(server.requestsNamed("cxpl")[0].element("SJ"), "0");
  EXPECT_TRUE(error.empty());
}

TEST_F(CommentChannelTest, AStaleQueryReplyIsDropped) {
  comments.add("M1", "C1", {"a", "old commodity", 0, "1", false});
  Quotation_CommentSession session(Quotation_CommentSession::makeChannel(server.url("/comment")), {"M1", "C1"});
  int replies = 0;
  session.onComments = [&](const Quotation_QueryCommentsResponseVO&) { ++replies; };
  ASSERT_TRUE(session.queryComments({}, false));
  // Changed before the event loop runs again, so the reply cannot be delivered ahead of it.
  session.setShownCommodity({"M1", "C2"});  // the user moved on before the reply
  ASSERT_TRUE(server.waitForRequestCount(1));
  // A callback that must not come cannot be waited for, so the loop runs for a fixed time after
  // the request has reached the server.
  pumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(replies, 0);

  // The same session gets its answer once the query matches the shown commodity, so the silence
  // above came from the dropped reply and not from a dead channel.
  ASSERT_TRUE(session.queryComments({}, false));
  ASSERT_TRUE(pumpUntil([&] { return replies == 1; }));
}

TEST_F(CommentChannelTest, TransportFailureShowsTheChannelText) {
  // The fixture sets up a servlet for /comment only, so this path has nothing to answer it.
  Quotation_CommentSession session(Quotation_CommentSession::makeChannel(server.url("/nowhere")), {"M1", "C1"});
  server.setProbeEnabled(false);
  std::string error;
  session.onError = [&](const std::string& message) { error = message; };
  ASSERT_TRUE(session.askOpenComment());
  ASSERT_TRUE(pumpUntil([&] { return !error.empty(); }, std::chrono::seconds(20)));
  // Either of two error texts is accepted, as the failure may be reported under one code or the
  // other.
  EXPECT_TRUE(error == HttpTrade::errorTextForCode(3) || error == HttpTrade::errorTextForCode(4)) << error;
}

}  // namespace
