// The module's requests as they go out (names, elements in order) and their
// replies as they come in (return codes, lists, the fields the screens read).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "QV_News_Notice/News_NoticeRecords.h"

namespace {

using Elements = std::vector<std::pair<std::string, std::string>>;

// Parses the request's own XML and returns the REQ name with its child elements in document order.
// Since the result is an ordered list, a missing, extra or swapped element fails the comparison.
std::pair<std::string, Elements> sentAs(const RequestVO& request) {
  pugi::xml_document doc;
  const std::string xml = request.getXmlString();
  EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
  // A missing node is a null handle in pugixml, so a wrong envelope yields an empty name and no
  // elements instead of a crash.
  const pugi::xml_node req = doc.child("VTQS_MOBILE").child("REQ");
  Elements elements;
  for (const pugi::xml_node child : req.children()) elements.emplace_back(child.name(), child.text().get());
  return {req.attribute("name").value(), elements};
}

// Wraps the body in the reply envelope, named after the request's protocol name, and lets a new
// reply of the chosen type parse it. The caller owns the reply; the request is only lent for the
// call.
template <class Reply>
std::unique_ptr<Reply> readAs(const RequestVO& request, const std::string& body) {
  auto reply = std::make_unique<Reply>();
  reply->setValueFromXmlStr("<?xml version='1.0' encoding='GBK'?><VTQS_MOBILE><REP name='" +
                                request.getProtocolName() + "'>" + body + "</REP></VTQS_MOBILE>",
                            &request);
  return reply;
}

TEST(NewsRecords, EveryRequestWritesItsNameAndElementsInOrder) {
  struct Case {
    // A factory rather than an object, so each case builds its own request when the loop reaches
    // it.
    std::function<std::unique_ptr<RequestVO>()> make;
    const char* name;
    Elements elements;
  };
  const std::vector<Case> cases = {
      {[] {
         auto r = std::make_unique<News_ModelLineRequestVO>();
         r->pinscode = "P", r->sessionID = "S", r->uptime = "0";
         return r;
       },
       "getmode",
       {{"PINSCODE", "P"}, {"SESSIONID", "S"}, {"UPTIME", "0"}}},
      {[] {
         auto r = std::make_unique<News_TopLineRequestVO>();
         r->pinscode = "P", r->sessionID = "S";
         return r;
       },
       "gettop",
       {{"PINSCODE", "P"}, {"SESSIONID", "S"}}},
      {[] {
         auto r = std::make_unique<News_Notice_NewsRequestVO>();
         // The count travels as text, so the minus sign must arrive unchanged.
         r->pinscode = "P", r->sessionID = "S", r->modelID = "2", r->newsID = "30", r->count = "-10";
         return r;
       },
       "getnews",
       {{"PINSCODE", "P"}, {"SESSIONID", "S"}, {"MID", "2"}, {"ID", "30"}, {"COUNT", "-10"}}},
      {[] {
         auto r = std::make_unique<News_Notice_NoticeRequestVO>();
         // Some requests spell the field pinscode and others pinsCode; both must go out as
         // PINSCODE.
         r->pinsCode = "P", r->sessionID = "S", r->noticeID = "20", r->marketID = "1001", r->count = "0";
         return r;
       },
       "getnotice",
       {{"PINSCODE", "P"}, {"SESSIONID", "S"}, {"ID", "20"}, {"MARKETID", "1001"}, {"COUNT", "0"}}},
      {[] {
         auto r = std::make_unique<News_Notice_ServerNameRequestVO>();
         r->pinsCode = "P", r->sessionID = "S";
         return r;
       },
       "getsname",
       {{"PINSCODE", "P"}, {"SESSIONID", "S"}}},
      {[] {
         auto r = std::make_unique<Notice_AvailableMarketRequestVO>();
         r->pinsCode = "P", r->sessionID = "S";
         return r;
       },
       "supportnoticemarket",
       {{"PINSCODE", "P"}, {"SESSIONID", "S"}}},
      {[] {
         auto r = std::make_unique<Notice_CommitNoticeSetRequestVO>();
         // Several IDs share one element, joined by commas, instead of one element per ID.
         r->sessionID = "S", r->pinsCode = "P", r->noticeTypeID = "1,3,7", r->marketID = "1001,1002";
         return r;
       },
       "getnoticeset",
       {{"SESSIONID", "S"}, {"PINSCODE", "P"}, {"TYPE", "1,3,7"}, {"MARKETID", "1001,1002"}}},  // SESSIONID first
      {[] {
         auto r = std::make_unique<Notice_GetNoticeTypeRequestVO>();
         r->pinscode = "P", r->sessionID = "S", r->updateTime = "2024-01-01";
         return r;
       },
       "gettype",
       {{"PINSCODE", "P"}, {"SESSIONID", "S"}, {"UPTIME", "2024-01-01"}}},
  };
  for (const Case& c : cases) {
    const auto request = c.make();
    // A new request is its own delegate, without the caller setting anything.
    EXPECT_EQ(request->delegate, request.get()) << c.name;
    EXPECT_EQ(sentAs(*request), std::make_pair(std::string(c.name), c.elements)) << c.name;
    EXPECT_NE(request->getResponseVO(), nullptr) << c.name;
    const std::string logged = request->description();
    // The one-letter values are searched for together with the equals sign before them and the
    // comma or bracket after them, so a P or S inside a field name does not trip the check. The
    // two endings cover a value in the middle of the description and one at its end.
    for (const char* secret : {"=P,", "=P]", "=S,", "=S]"})
      EXPECT_EQ(logged.find(secret), std::string::npos) << c.name << ": the session never reaches a log";
  }
}

TEST(NewsRecords, ReturnCodesListsAndFieldsAreRead) {
  // The requests in this test stay unfilled, since they only supply the protocol name and the
  // context for parsing.
  const News_ModelLineRequestVO modes;
  // A negative return code must keep its sign, and the reply object still exists when the server
  // reports a failure.
  auto noList = readAs<News_ModelLineResponseVO>(modes, "<RESULT><RETCODE>-12</RETCODE><MESSAGE>m</MESSAGE></RESULT>");
  EXPECT_EQ(noList->result->retCode(), -12);
  EXPECT_FALSE(noList->resultList) << "no RESULTLIST: a missing list";
  auto noCode = readAs<News_ModelLineResponseVO>(
      modes, "<RESULT><UPTIME>t</UPTIME></RESULT><RESULTLIST><REC><NAME>要闻</NAME><ID>1</ID></REC>"
             "<REC><NAME>市场</NAME><ID>2</ID></REC></RESULTLIST>");
  EXPECT_EQ(noCode->result->retCode(), 0) << "a missing RETCODE reads 0";
  EXPECT_EQ(noCode->result->uptime, "t");
  // Stops the test here if the size is wrong, because the next line reads the second entry.
  ASSERT_EQ(noCode->resultList->modelLineArray->size(), 2u);
  // Records keep their order in the reply, and the Chinese text comes out as it went in although
  // the header declares GBK.
  EXPECT_EQ(noCode->resultList->modelLineArray->at(1).name, "市场");

  const Notice_AvailableMarketRequestVO markets;
  auto available = readAs<Notice_AvailableMarketResponseVO>(
      markets, "<RESULT><RETCODE>0</RETCODE><MLIST>1001,1002</MLIST></RESULT>");
  // The market list stays one comma-separated string at this level; parsing does not split it.
  EXPECT_EQ(available->result->marketList, "1001,1002");

  const News_Notice_NoticeRequestVO notices;
  auto page = readAs<News_Notice_NoticeResponseVO>(
      notices, "<RESULT><RETCODE>0</RETCODE></RESULT><RESULTLIST><REC><ID>5</ID><TITLE>t</TITLE><TIME>d</TIME>"
               "<URL>u</URL><TYPE>1</TYPE><MTID>1001</MTID><MTN>n</MTN><NUMBER>20</NUMBER></REC></RESULTLIST>");
  const News_Notice_Notice& notice = page->resultList->noticeArray->at(0);
  // The fields are checked on a copy, so a copy that loses one of them fails here.
  const News_Notice_Notice copy = notice;
  // The reply gives ID 5 and NUMBER 20, so mixing up the two elements would show.
  EXPECT_EQ(copy.number, "20");
  EXPECT_EQ(copy.marketName, "n");
  EXPECT_EQ(copy.noticetType, "1");

  const Notice_CommitNoticeSetRequestVO set;
  // A missing code reads as 0 in the model line reply above, and 0 is also the code for success
  // here. A saved change therefore has to depend on the code being present, not just on its value.
  EXPECT_FALSE(readAs<Notice_CommitNoticeSetResponseVO>(set, "<RESULT><MESSAGE>x</MESSAGE></RESULT>")->result->isSaved())
      << "a change without RETCODE is not confirmed";
  EXPECT_TRUE(readAs<Notice_CommitNoticeSetResponseVO>(set, "<RESULT><RETCODE>0</RETCODE></RESULT>")->result->isSaved());
}

}  // namespace
