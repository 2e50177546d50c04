// Requests shared by several modules: envelopes, reply readings, success
// rules, log forms, and the loopback operator's default answers.
#include "HttpTrade/CommonRequests/CommonRequests.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "ChannelFixture.h"
#include "HttpTrade/Log/Secrets.h"
#include "central/CommonRequestsDefaults.h"

namespace {

using Elements = std::vector<std::pair<std::string, std::string>>;

// The name of REQ and its children, in order.
std::pair<std::string, Elements> readRequest(const std::string& xml) {
  // A failed parse is reported here but does not stop the helper. pugixml's empty handles then
  // yield an empty name and no children, so the caller's comparisons fail as well instead of
  // crashing.
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
  const pugi::xml_node req = doc.child("VTQS_MOBILE").child("REQ");
  Elements elements;
  // An element without text is still listed, paired with the empty string, so a caller can tell an
  // empty element from a missing one.
  for (const pugi::xml_node child : req.children()) elements.emplace_back(child.name(), child.text().get());
  return {req.attribute("name").value(), elements};
}

// Wraps the given inner markup in a complete envelope and lets a fresh reply parse it. The REP
// name is copied from the request because the reader refuses a reply whose name differs from the
// request's.
template <class Reply>
Reply readReply(const RequestVO& request, const std::string& result) {
  Reply reply;
  reply.setValueFromXmlStr("<?xml version='1.0' encoding='GBK'?><VTQS_MOBILE><REP name='" +
                               request.getProtocolName() + "'><RESULT>" + result + "</RESULT></REP></VTQS_MOBILE>",
                           &request);
  return reply;
}

// One row of the request table. The request is held as a factory rather than an object because the
// two tests that walk the table each need their own instance, and one of them overwrites its
// fields.
struct RequestCase {
  std::function<std::unique_ptr<RequestVO>()> make;  // a request with some fields set
  // The expected protocol name, checked both on the request object and in the name attribute of
  // the written REQ.
  const char* name;
  // The expected children as tag and text. They are compared as a whole vector, so a swapped,
  // extra or missing element fails the case.
  Elements elements;
  // Type-erased class check made by replyIs, which lets a plain table row carry a different reply
  // class in each case.
  std::function<bool(const ResponseVO*)> isReplyClass;
};

// Builds the check from a dynamic_cast, so a null reply gives false, and a class derived from T
// would also pass.
template <class T>
std::function<bool(const ResponseVO*)> replyIs() {
  return [](const ResponseVO* reply) { return dynamic_cast<const T*>(reply) != nullptr; };
}

std::vector<RequestCase> requestCases() {
  return {
      {[] {
         auto r = std::make_unique<LogonReqVO>();
         // The password holds an ampersand to exercise escaping: the expected text is what the
         // parser hands back after the writer has put the value into XML.
         r->userID = "T01", r->password = "p&w", r->encryptStr = "E", r->randomKey = "R";
         return r;
       },
       "user_login",
       {{"U", "T01"}, {"PASSWORD", "p&w"}, {"IC", "E"}, {"RANDOM_KEY", "R"}},
       replyIs<LogonRepVO>()},
      {[] {
         auto r = std::make_unique<LogonReqVO>();
         // randomKey stays unset, yet the expected elements still contain RANDOM_KEY with empty
         // text: an absent request field is written as an empty element, not left out.
         r->userID = "T01", r->password = "pw", r->encryptStr = "E";
         return r;
       },
       "user_login",
       {{"U", "T01"}, {"PASSWORD", "pw"}, {"IC", "E"}, {"RANDOM_KEY", ""}},
       replyIs<LogonRepVO>()},
      {[] {
         auto r = std::make_unique<LogoffReqVO>();
         r->userID = "T01", r->sessionID = "880001";
         return r;
       },
       "user_logoff",
       {{"U", "T01"}, {"S_I", "880001"}},
       replyIs<LogoffRepVO>()},
      {[] {
         auto r = std::make_unique<CheckUserReqVO>();
         r->userID = "T01", r->sessionID = "880001", r->moduleID = "2";
         return r;
       },
       "check_user",
       {{"U", "T01"}, {"S_I", "880001"}, {"MODULE_ID", "2"}},
       replyIs<CheckUserRepVO>()},
      {[] {
         auto r = std::make_unique<ChangePwdReqVO>();
         // The member n_Password goes out as NEW_PASSWORD; the table ties member names to wire
         // tags, which often differ.
         r->userID = "T01", r->oldPassword = "old", r->n_Password = "new", r->sessionID = "880001";
         return r;
       },
       "change_password",
       {{"U", "T01"}, {"OLD_PASSWORD", "old"}, {"NEW_PASSWORD", "new"}, {"S_I", "880001"}},
       replyIs<ChangePwdRepVO>()},
      {[] {
         auto r = std::make_unique<CheckTraderAndMemberRalationRequestVO>();
         r->userID = "T01", r->password = "pw", r->encryptStr = "C";
         return r;
       },
       "check_user_login_broke",
       {{"U", "T01"}, {"PASSWORD", "pw"}, {"IC", "C"}},
       replyIs<CheckTraderAndMemberRalationResponseVO>()},
      {[] {
         auto r = std::make_unique<ServerNameReqVO>();
         // In this request the session goes out as SESSIONID, whereas logoff, user check and
         // password change send it as S_I. The two tags are not interchangeable.
         r->pinsCode = "P", r->sessionID = "S";
         return r;
       },
       "getframeservername",
       {{"PINSCODE", "P"}, {"SESSIONID", "S"}},
       replyIs<ServerNameRepVO>()},
      {[] {
         auto r = std::make_unique<GetAdvertisementRequestVO>();
         // The member is spelled pindCode in this class but is written under the same PINSCODE tag
         // that pinsCode uses in its neighbours.
         r->pindCode = "P", r->sessionID = "S", r->type = "1";
         return r;
       },
       "getad",
       {{"PINSCODE", "P"}, {"SESSIONID", "S"}, {"TYPE", "1"}},
       replyIs<GetAdvertisementResponseVO>()},
      {[] {
         auto r = std::make_unique<AdTapCountRequestVO>();
         r->pinsCode = "P", r->sessionID = "S", r->adID = "ad7";
         return r;
       },
       "adstat",
       {{"PINSCODE", "P"}, {"SESSIONID", "S"}, {"ADID", "ad7"}, {"NOTE", ""}},  // NOTE empty and last
       replyIs<AdTapCountResponseVO>()},
  };
}

TEST(CommonRequests, EveryRequestWritesItsNameAndElementsInOrder) {
  for (const RequestCase& c : requestCases()) {
    const auto request = c.make();
    EXPECT_EQ(request->getProtocolName(), c.name);
    // By default a request is its own delegate. The reply reader obtains the expected protocol
    // name through that pointer and rejects the reply when it is null.
    EXPECT_EQ(request->delegate, request.get()) << c.name;
    // Parsing the written text back, instead of comparing strings, keeps the test independent of
    // the XML declaration and of how characters are escaped.
    const auto [name, elements] = readRequest(request->getXmlString());
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(elements, c.elements) << c.name;
    // The reply is kept in a local so that the raw pointer used by the class check stays valid for
    // the following check too.
    const auto reply = request->getResponseVO();
    EXPECT_TRUE(c.isReplyClass(reply.get())) << c.name;
    EXPECT_FALSE(reply->resultRecord()) << "a new reply is empty: " << c.name;
  }
}

TEST(CommonRequests, RequestDescriptionsHideEverySecret) {
  for (const RequestCase& c : requestCases()) {
    auto request = c.make();
    // Filling through the field table reaches every field, including ones a case leaves unset.
    // Each value is derived from its tag, so PASSWORD holds vPASSWORD and can be found again in
    // the description.
    for (const velk::FieldInfo& field : request->fieldTable().fields) field.text(*request) = "v" + std::string(field.tag);
    const std::string text = request->description();
    for (const velk::FieldInfo& field : request->fieldTable().fields) {
      // The expectation comes from velk::isSecretKey, the same rule for each request class, so a
      // change to that rule changes what this test demands.
      const bool secret = velk::isSecretKey(field.tag);
      // Works in both directions: a secret value that shows up fails, and so does an ordinary
      // value that is hidden. The equals sign in the search ties the match to a printed value,
      // such as =vMODULE_ID.
      EXPECT_EQ(text.find("=v" + std::string(field.tag)) == std::string::npos, secret) << text;
    }
  }
}

TEST(LogonReply, PositiveReturnCodeIsTheTradingSession) {
  struct Case {
    const char* retcode;  // nullptr: no RETCODE element
    bool success;
    // The session text expected from the reply; nullopt means that no session may be offered.
    std::optional<std::string> session;
  };
  // Zero, negative, empty and missing codes give no session. The session is the number rewritten
  // as text, not the raw element: " +42" comes back as "42". The last case is the largest signed
  // 64-bit value and must pass without losing digits.
  const Case cases[] = {
      {"880001", true, "880001"},  {"1", true, "1"},          {" +42", true, "42"},
      {"0", false, std::nullopt},  {"-1009", false, std::nullopt}, {nullptr, false, std::nullopt},
      {"", false, std::nullopt},   {"9223372036854775807", true, "9223372036854775807"},
  };
  // No fields are needed: reading a reply uses the request for its protocol name, which belongs to
  // the class.
  const LogonReqVO request;
  for (const Case& c : cases) {
    // Keeps two inputs apart: a null pointer leaves the RETCODE element out altogether, while an
    // empty string writes the element with nothing in it.
    const std::string code = c.retcode ? std::string("<RETCODE>") + c.retcode + "</RETCODE>" : "";
    const auto reply = readReply<LogonRepVO>(request, code + "<MESSAGE>m</MESSAGE>");
    // Fatal on purpose, since the next lines dereference the result.
    ASSERT_TRUE(reply.result);
    EXPECT_EQ(reply.result->isLogonSuccess(), c.success) << (c.retcode ? c.retcode : "(absent)");
    EXPECT_EQ(reply.result->tradingSessionID(), c.session) << (c.retcode ? c.retcode : "(absent)");
  }

  // A reply with the further fields present, to check which tag feeds which member: NAME becomes
  // userName, U becomes traderID and CHG_PWD drives isChgPWD. The empty MESSAGE has to arrive as
  // empty text.
  const auto full = readReply<LogonRepVO>(
      request,
      "<RETCODE>880001</RETCODE><MESSAGE></MESSAGE><MODULE_ID>2</MODULE_ID><LAST_TIME>2024-01-02 09:30:00</LAST_TIME>"
      "<LAST_IP>10.0.0.1</LAST_IP><CHG_PWD>1</CHG_PWD><RANDOM_KEY>rk</RANDOM_KEY><NAME>张三</NAME><U>T02</U>");
  const LogonResponseResultVO& r = *full.result;
  EXPECT_EQ(r.retCode(), 880001);
  EXPECT_EQ(r.retMessage(), "");
  EXPECT_EQ(r.moduleID, "2");
  EXPECT_EQ(r.lastTime, "2024-01-02 09:30:00");
  EXPECT_EQ(r.lastIP, "10.0.0.1");
  EXPECT_EQ(r.randomKey, "rk");
  EXPECT_EQ(r.userName, "张三");
  EXPECT_EQ(r.traderID, "T02");
  EXPECT_TRUE(r.isChgPWD());
}

TEST(LogonReply, ChgPwdIsTrueOnlyWhenItReadsAsOne) {
  struct Case {
    const char* chgPwd;  // nullptr: absent
    bool expected;
  };
  // The flag is read as a leading integer and compared with 1. Blanks and zeros in front are
  // skipped and reading stops at the first non-digit, so " 1", "01" and "1x" count as 1. Being
  // nonzero is not enough: "2" and "-1" are false.
  const Case cases[] = {{"1", true},   {"0", false},  {nullptr, false}, {"", false},
                        {" 1", true},  {"01", true},  {"1x", true},     {"2", false}, {"-1", false}};
  for (const Case& c : cases) {
    LogonResponseResultVO result;
    // Sets the member directly, without XML. A null case leaves it absent, which differs from the
    // empty text but must give the same answer.
    if (c.chgPwd) result.chgPWD = c.chgPwd;
    EXPECT_EQ(result.isChgPWD(), c.expected) << (c.chgPwd ? c.chgPwd : "(absent)");
  }
}

TEST(ChangePasswordReply, OnlyAGivenNonNegativeCodeIsAChange) {
  struct Case {
    const char* retcode;  // nullptr: absent
    bool changed;
    bool protocolError;
  };
  // Three outcomes are kept apart: zero or more is a change, a negative code is a refusal, and a
  // missing, empty or non-numeric code is a protocol error. The last group needs its own flag
  // because a missing RETCODE reads as 0 through retCode, which would otherwise look like success.
  const Case cases[] = {{"0", true, false},     {"3", true, false},   {"-7", false, false},
                        {nullptr, false, true}, {"", false, true},    {"ok", false, true}};
  const ChangePwdReqVO request;
  for (const Case& c : cases) {
    const std::string code = c.retcode ? std::string("<RETCODE>") + c.retcode + "</RETCODE>" : "";
    const auto reply = readReply<ChangePwdRepVO>(request, code + "<MESSAGE>m</MESSAGE>");
    EXPECT_EQ(reply.result->isChanged(), c.changed) << (c.retcode ? c.retcode : "(absent)");
    EXPECT_EQ(reply.result->isProtocolError(), c.protocolError) << (c.retcode ? c.retcode : "(absent)");
  }
}

TEST(CommonReplies, FurtherFieldsAreRead) {
  // The temporary request lives until the end of the full statement, which covers the whole read.
  const auto member = readReply<CheckTraderAndMemberRalationResponseVO>(
      CheckTraderAndMemberRalationRequestVO(), "<RETCODE>0</RETCODE><MESSAGE/><BID>B9</BID>");
  EXPECT_EQ(member.result->b_MemberID, "B9");
  EXPECT_TRUE(member.result->isAnswered());

  // A negative code means the session is not valid, but the remaining fields of such an answer are
  // still read.
  const auto check = readReply<CheckUserRepVO>(CheckUserReqVO(), "<RETCODE>-101</RETCODE><MODULE_ID>4</MODULE_ID>");
  EXPECT_EQ(check.result->moduleID, "4");
  EXPECT_FALSE(check.result->isSessionValid());

  const auto server = readReply<ServerNameRepVO>(ServerNameReqVO(), "<RETCODE>0</RETCODE><MESSAGE>m</MESSAGE><SERVER>s1</SERVER>");
  EXPECT_EQ(server.result->server, "s1");
  EXPECT_EQ(server.result->message(), "m");
  EXPECT_TRUE(server.result->isAnswered());

  // The JSON element is delivered as plain text: its quotes and brackets come through unchanged
  // and nothing here parses it.
  const auto ads = readReply<GetAdvertisementResponseVO>(GetAdvertisementRequestVO(),
                                                         "<RETCODE>0</RETCODE><JSON>[{\"id\":\"1\"}]</JSON>");
  EXPECT_EQ(ads.result->json, "[{\"id\":\"1\"}]");

  // Not const, because setMessage is called below. The check after it shows that setMessage and
  // retMessage work on the same text.
  auto tap = readReply<AdTapCountResponseVO>(AdTapCountRequestVO(), "<RETCODE>0</RETCODE><MESSAGE>ok</MESSAGE>");
  EXPECT_EQ(tap.result->message(), "ok");
  tap.result->setMessage("changed");
  EXPECT_EQ(tap.result->retMessage(), "changed");

  // Covers the other way to fill a reply, handing it a finished result record instead of parsing
  // one.
  ChangePwdRepVO changed;
  ChangePasswordResponseResultVO replacement;
  replacement.RETCODE = "5";
  changed.setResult(replacement);
  EXPECT_EQ(changed.result->retCode(), 5);
}

TEST(CommonReplies, LogFormsOfTheResultRecords) {
  LogonResponseResultVO logon;
  // The code is positive and therefore serves as the trading session, so the log form must mask it
  // just like the random key.
  logon.RETCODE = "880001", logon.MESSAGE = "", logon.moduleID = "2", logon.lastTime = "t", logon.lastIP = "ip";
  logon.randomKey = "SECRETKEY", logon.userName = "张三", logon.chgPWD = "1", logon.traderID = "T01";
  // The opposite case: a negative code is no session and is printed in clear. Absent fields print
  // as (null), except the password flag, which is computed and prints NO.
  LogonResponseResultVO refused;
  refused.RETCODE = "-1009", refused.MESSAGE = "密码错误";

  CheckUserResponseResultVO check;
  check.RETCODE = "0", check.MESSAGE = "ok", check.moduleID = "4";
  CheckTraderAndMemberRalationResponseResultVO member;
  member.RETCODE = "0", member.b_MemberID = "B9";
  // This class has its own log form, with spaces around the equals signs and the member server
  // shown as serverName. The expected text below has to match it exactly.
  ServerNameRepResultVO server;
  server.RETCODE = "0", server.MESSAGE = "", server.server = "s1";
  LogoffResponseResultVO logoff;
  logoff.RETCODE = "-3", logoff.MESSAGE = "x";
  ChangePasswordResponseResultVO password;
  password.RETCODE = "0", password.MESSAGE = "修改成功";
  GetAdvertisementResponseResultVO ads;
  // json is set here but missing from the expected text: the log form of this record leaves the
  // advertisement body out.
  ads.RETCODE = "0", ads.MESSAGE = "", ads.json = "[1]";

  // The table stores pointers to the records above, which must stay alive until the loop has run.
  // Going through the base pointer also checks that description dispatches to the right class.
  const std::pair<const velk::VelkRecord*, std::string> cases[] = {
      {&logon,
       "<LogonResponseResultVO[retCode=***,retMessage=,moduleID=2,lastTime=t,lastIP=ip,randomKey=***,"
       "userName=张三,isChgPWD=YES,traderID=T01]>"},
      {&refused,
       "<LogonResponseResultVO[retCode=-1009,retMessage=密码错误,moduleID=(null),lastTime=(null),lastIP=(null),"
       "randomKey=(null),userName=(null),isChgPWD=NO,traderID=(null)]>"},
      {&check, "<CheckUserResponseResultVO[retCode=0,retMessage=ok,moduleID=4]>"},
      {&member, "<CheckTraderAndMemberRalationResponseResultVO[retCode=0,retMessage=(null),b_MemberID=B9]>"},
      {&server, "<ServerNameRepResultVO[retCode = 0,retMessage = ,serverName = s1]>"},
      {&logoff, "<LogoffResponseResultVO[retCode=-3,retMessage=x]>"},
      {&password, "<ChangePasswordResponseResultVO[retCode=0,retMessage=修改成功]>"},
      {&ads, "<GetAdvertisementResponseResultVO[retCode=0,retMessage=]>"},
  };
  for (const auto& [record, text] : cases) EXPECT_EQ(record->description(), text);
}

// The loopback operator's defaults, through a real channel.
class CommonRequestDefaults : public channeltest::ChannelFixture {
 protected:
  // Sends one request and returns the reply as the wanted class. A null reply or one of another
  // class comes back as a null pointer, so callers assert on the pointer before reading from it.
  template <class Reply>
  std::shared_ptr<Reply> send(const std::string& path, std::shared_ptr<const RequestVO> request) {
    // A new channel for each call, so successive requests in a test have the server in common but
    // no channel object.
    HttpTrade channel(server.url(path));
    auto reply = channel.sendSynchronousRequestVO(std::move(request));
    EXPECT_TRUE(reply && !reply->error());
    return std::dynamic_pointer_cast<Reply>(reply);
  }
};

TEST_F(CommonRequestDefaults, AnswerEveryRequestWithAReadableReply) {
  // The defaults are spread over three paths and must be installed before the first send. Each
  // request below has to go to the path whose servlet knows it.
  sim::installCommonRequestDefaults(server.servlet("/trade"));
  sim::installServerNameDefaults(server.servlet("/orvane"));
  sim::installAdvertisementDefaults(server.servlet("/news"));

  auto logonRequest = std::make_shared<LogonReqVO>();
  logonRequest->userID = "T01";
  const auto first = send<LogonRepVO>("/trade", logonRequest);
  // Sends the same request again: the two session numbers are compared below and must differ, so
  // each logon opens its own session.
  const auto second = send<LogonRepVO>("/trade", logonRequest);
  ASSERT_TRUE(first && first->result && second && second->result);
  EXPECT_TRUE(first->result->isLogonSuccess());
  EXPECT_EQ(first->result->traderID, "T01");
  EXPECT_FALSE(first->result->isChgPWD());
  EXPECT_NE(first->result->tradingSessionID(), second->result->tradingSessionID());
  // A logon without a user ID is refused through its return code. It is still a complete reply
  // without a channel error, which send checks.
  const auto refused = send<LogonRepVO>("/trade", std::make_shared<LogonReqVO>());
  ASSERT_TRUE(refused && refused->result);
  EXPECT_FALSE(refused->result->isLogonSuccess());

  auto check = std::make_shared<CheckUserReqVO>();
  // Only the module is set, no user or session. The default accepts that and echoes the module
  // back.
  check->moduleID = "2";
  const auto checked = send<CheckUserRepVO>("/trade", check);
  ASSERT_TRUE(checked && checked->result);
  EXPECT_TRUE(checked->result->isSessionValid());
  EXPECT_EQ(checked->result->moduleID, "2");

  const auto logoff = send<LogoffRepVO>("/trade", std::make_shared<LogoffReqVO>());
  ASSERT_TRUE(logoff && logoff->result);
  EXPECT_EQ(logoff->result->retCode(), 0);

  const auto password = send<ChangePwdRepVO>("/trade", std::make_shared<ChangePwdReqVO>());
  ASSERT_TRUE(password && password->result);
  EXPECT_TRUE(password->result->isChanged());

  const auto member = send<CheckTraderAndMemberRalationResponseVO>(
      "/trade", std::make_shared<CheckTraderAndMemberRalationRequestVO>());
  ASSERT_TRUE(member && member->result);
  EXPECT_TRUE(member->result->isAnswered());
  // Only presence is required here, so the default may change its member ID without breaking the
  // test. The server name further down is treated the same way.
  EXPECT_TRUE(member->result->b_MemberID && !member->result->b_MemberID->empty());

  const auto name = send<ServerNameRepVO>("/orvane", std::make_shared<ServerNameReqVO>());
  ASSERT_TRUE(name && name->result);
  EXPECT_TRUE(name->result->isAnswered());
  EXPECT_TRUE(name->result->server && !name->result->server->empty());

  const auto ads = send<GetAdvertisementResponseVO>("/news", std::make_shared<GetAdvertisementRequestVO>());
  ASSERT_TRUE(ads && ads->result);
  // The default is an empty JSON array rather than a missing element, so a caller has valid JSON
  // to parse.
  EXPECT_EQ(ads->result->json, "[]");

  const auto tap = send<AdTapCountResponseVO>("/news", std::make_shared<AdTapCountRequestVO>());
  ASSERT_TRUE(tap && tap->result);
  EXPECT_EQ(tap->result->retCode(), 0);
}

}  // namespace
