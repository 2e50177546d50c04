// Account and security records: request envelopes, reply readings, the
// outcome of changes (a reply without RETCODE is a protocol error), the error
// report without secrets and the loopback operator's defaults.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_FrameWork/Records/AccountSecurityRecords.h"
#include "SimReplies.h"
#include "SimServer.h"
#include "central/AccountSecurityDefaults.h"
#include "RequestElements.h"

namespace {

using accountsecurity::ChangeOutcome;
using recordtest::Elements;
using recordtest::reqElement;
using recordtest::writtenReq;

// The opening of the envelope for hand-built replies; readSecurityReply adds the REP element and
// the closing tag.
constexpr std::string_view kHead = "<?xml version='1.0' encoding='GBK' standalone='yes'?><VTQS_MOBILE>";

// One of each request record, fields unset.
std::vector<std::shared_ptr<RequestVO>> everyRequest() {
  // The loops over secrets and over the simulated server take their requests from here, so a
  // request class missing from this list is not covered by either.
  return {std::make_shared<Framework_FindPasswordTypeRequestVO>(),
          std::make_shared<Framework_SecurityQuestionsRequestVO>(),
          std::make_shared<Framework_VerifyOldSecretQuestionRequestVO>(),
          std::make_shared<Framework_ChangeSQRequestVO>(),
          std::make_shared<Framework_RegisterSecretQuestionRequestVO>(),
          std::make_shared<FrameWork_WeiXinLoadingRequestVO>(),
          std::make_shared<Framework_QQLogonRequestVO>(),
          std::make_shared<FrameWork_MarvolenLoadingRequestVO>(),
          std::make_shared<Framework_ModifyUserInfoRequestVO>(),
          std::make_shared<Framework_GetAppInfoRequestVO>(),
          std::make_shared<Framework_InfoErrorRequestVO>()};
}

// Fills each request, then compares the protocol name and the written elements. An unset field is
// still written, as an empty element: firstSetUp sets no old answers, yet OA1 and OA2 are expected
// with empty text.
TEST(AccountSecurityRecords, RequestsWriteTheirNameAndExactElements) {
  Framework_FindPasswordTypeRequestVO checkUser;
  checkUser.userID = "u1";
  Framework_SecurityQuestionsRequestVO recover;
  // Member names and wire tags differ: password_new is written as PWD and anwser1 as A1. Renaming
  // a member is harmless to the server, changing a tag is not.
  recover.userID = "u1", recover.password_new = "pw", recover.anwser1 = "x1", recover.anwser2 = "x2";
  Framework_VerifyOldSecretQuestionRequestVO verify;
  verify.pinsCode = "P", verify.sessionID = "S", verify.oldA1 = "o1", verify.oldA2 = "o2";
  Framework_ChangeSQRequestVO firstSetUp;  // no old answers on a first set-up
  firstSetUp.pinsCode = "P", firstSetUp.sessionID = "S", firstSetUp.q1 = "问1", firstSetUp.a1 = "答1";
  firstSetUp.q2 = "问2", firstSetUp.a2 = "答2";
  Framework_RegisterSecretQuestionRequestVO registration;
  registration.userID = "u2", registration.name = "昵称", registration.password = "pw", registration.mail = "m@x";
  registration.deviceID = "D", registration.marketID = "-1", registration.question1 = "q1";
  registration.anwser1 = "a1", registration.question2 = "q2", registration.anwser2 = "a2";
  FrameWork_WeiXinLoadingRequestVO weixin;
  weixin.code = "C", weixin.deviceID = "D", weixin.marketID = "-1";
  Framework_QQLogonRequestVO qq;  // filled in another order than the wire's
  qq.openID = "O", qq.marketID = "-1", qq.deviceID = "D", qq.accessToken = "T";
  FrameWork_MarvolenLoadingRequestVO product;
  // This request uses tags of its own: the pins code goes out as SFSBM, the device ID as SBH and
  // the member ID as HYBH.
  product.pinsCode = "P", product.deviceID = "D", product.memberID = "M";
  Framework_ModifyUserInfoRequestVO modify;
  modify.sfsbm = "P", modify.sessionID = "S", modify.nc = "n", modify.sjh = "138", modify.yx = "y@x";
  Framework_GetAppInfoRequestVO about;
  about.memberID = "-1";
  Framework_InfoErrorRequestVO report;
  report.errorInfo = "text";

  // Each row holds a request, its protocol name and its elements in wire order. The order counts:
  // qq was filled starting with openID, but ACCESSTOKEN must come first and OPENID last.
  const std::pair<const RequestVO*, std::pair<std::string, Elements>> cases[] = {
      {&checkUser, {"checkuser", {{"USERID", "u1"}}}},
      {&recover, {"backpwd_q", {{"USERID", "u1"}, {"PWD", "pw"}, {"A1", "x1"}, {"A2", "x2"}}}},
      {&verify, {"cq", {{"PINSCODE", "P"}, {"SESSIONID", "S"}, {"OA1", "o1"}, {"OA2", "o2"}}}},
      {&firstSetUp,
       {"mq",
        {{"PINSCODE", "P"},
         {"SESSIONID", "S"},
         {"OA1", ""},
         {"OA2", ""},
         {"Q1", "问1"},
         {"A1", "答1"},
         {"Q2", "问2"},
         {"A2", "答2"}}}},
      {&registration,
       {"register_q",
        {{"USERID", "u2"},
         {"NAME", "昵称"},
         {"PASSWORD", "pw"},
         {"MAIL", "m@x"},
         {"DEVICEID", "D"},
         {"MARKETID", "-1"},
         {"Q1", "q1"},
         {"A1", "a1"},
         {"Q2", "q2"},
         {"A2", "a2"}}}},
      {&weixin, {"weixinlogon", {{"CODE", "C"}, {"DEVICEID", "D"}, {"MARKETID", "-1"}}}},
      {&qq, {"qqlogon", {{"ACCESSTOKEN", "T"}, {"DEVICEID", "D"}, {"MARKETID", "-1"}, {"OPENID", "O"}}}},
      {&product, {"kvddl", {{"SFSBM", "P"}, {"SBH", "D"}, {"HYBH", "M"}}}},
      {&modify, {"xgyhjcxx", {{"SFSBM", "P"}, {"SESSIONID", "S"}, {"NC", "n"}, {"SJH", "138"}, {"YX", "y@x"}}}},
      {&about, {"gyappxx", {{"HYBH", "-1"}}}},
      {&report, {"send_velk_error_info", {{"VELKERRORINFO", "text"}}}},
  };
  for (const auto& [request, expected] : cases) {
    EXPECT_EQ(request->getProtocolName(), expected.first);
    EXPECT_EQ(writtenReq(*request), reqElement(expected.first, expected.second));
  }
  // Compares counts only. It catches a request added to everyRequest without a row here, but not a
  // row that repeats a class.
  EXPECT_EQ(std::size(cases), everyRequest().size()) << "every request is in the table";

  // Each request makes an empty reply of its own class; the report gets a bare one.
  EXPECT_TRUE(dynamic_cast<Framework_FindPasswordTypeResponseVO*>(checkUser.getResponseVO().get()));
  // The cast fails if a request makes a reply of an unrelated class, whose fields would not fit
  // the RESULT that comes back.
  EXPECT_TRUE(dynamic_cast<Framework_SecurityQuestionsResponseVO*>(recover.getResponseVO().get()));
  EXPECT_TRUE(dynamic_cast<Framework_VerifyOldSecretQuestionResponseVO*>(verify.getResponseVO().get()));
  EXPECT_TRUE(dynamic_cast<Framework_ChangeSQResponseVO*>(firstSetUp.getResponseVO().get()));
  EXPECT_TRUE(dynamic_cast<Framework_RegisterSecretQuestionResponseVO*>(registration.getResponseVO().get()));
  EXPECT_TRUE(dynamic_cast<FrameWork_WeiXinLoadingResponseVO*>(weixin.getResponseVO().get()));
  EXPECT_TRUE(dynamic_cast<Framework_QQLoginResponseVO*>(qq.getResponseVO().get()));
  EXPECT_TRUE(dynamic_cast<FrameWork_MarvolenLoadingResponseVO*>(product.getResponseVO().get()));
  EXPECT_TRUE(dynamic_cast<Framework_ModifyUserInfoResponseVO*>(modify.getResponseVO().get()));
  EXPECT_TRUE(dynamic_cast<Framework_GetAppInfoResponseVO*>(about.getResponseVO().get()));
  // The error report has no reply class of its own, but it must still return a record, and one
  // without fields.
  const auto bare = report.getResponseVO();
  ASSERT_TRUE(bare) << "the channel sends nothing for a request without a reply record";
  EXPECT_TRUE(bare->fieldTable().fields.empty());
}

// Builds a reply around the given RESULT content and parses it into a fresh Reply. The protocol
// name comes from Request, so for Framework_ChangeSQRequestVO the text holds REP name='mq'.
// Passing false for withResult leaves RESULT out altogether, which is not the same as an empty
// RESULT. Neither type can be deduced, so callers name both, and inside a test macro the call
// needs extra parentheses because of the comma between them.
template <class Reply, class Request>
Reply readSecurityReply(const std::string& resultElements, bool withResult = true) {
  Request request;
  Reply reply;
  reply.setValueFromXmlStr(std::string(kHead) + "<REP name='" + request.getProtocolName() + "'>" +
                               (withResult ? "<RESULT>" + resultElements + "</RESULT>" : "") + "</REP></VTQS_MOBILE>",
                           &request);
  return reply;
}

TEST(AccountSecurityRecords, RepliesReadTheirResultFields) {
  const auto check = readSecurityReply<Framework_FindPasswordTypeResponseVO, Framework_FindPasswordTypeRequestVO>(
      "<RETCODE>0</RETCODE><MESSAGE>ok</MESSAGE><TYPE>2</TYPE><Q1>问题一？</Q1><Q2>问题二？</Q2>");
  // result is examined first because the checks below dereference it.
  ASSERT_TRUE(check.result);
  EXPECT_EQ(check.result->message(), "ok");
  EXPECT_EQ(check.result->type, "2");
  EXPECT_EQ(check.result->q1, "问题一？") << "question texts are kept unchanged";
  EXPECT_EQ(check.result->q2, "问题二？");

  const auto registered = readSecurityReply<Framework_RegisterSecretQuestionResponseVO, Framework_RegisterSecretQuestionRequestVO>(
      "<RETCODE>0</RETCODE><MESSAGE/><PINSCODE>PC1</PINSCODE>");
  EXPECT_EQ(registered.result->pinsCode, "PC1");
  // An empty MESSAGE element reads as an empty text.
  EXPECT_EQ(registered.result->message(), "");
  EXPECT_EQ((readSecurityReply<FrameWork_WeiXinLoadingResponseVO, FrameWork_WeiXinLoadingRequestVO>(
                 "<RETCODE>0</RETCODE><PINSCODE>PC2</PINSCODE>")
                 .result->pinscode),
            "PC2");
  EXPECT_EQ(
      (readSecurityReply<Framework_QQLoginResponseVO, Framework_QQLogonRequestVO>("<RETCODE>0</RETCODE><PINSCODE>PC3</PINSCODE>")
           .result->pinsCode),
      "PC3");
  // The pins code arrives under SFSBM in this reply, whereas the three replies above carry it as
  // PINSCODE.
  EXPECT_EQ((readSecurityReply<FrameWork_MarvolenLoadingResponseVO, FrameWork_MarvolenLoadingRequestVO>(
                 "<RETCODE>0</RETCODE><SFSBM>PC4</SFSBM>")
                 .result->pinsCode),
            "PC4");

  const auto about = readSecurityReply<Framework_GetAppInfoResponseVO, Framework_GetAppInfoRequestVO>(
      "<RETCODE>0</RETCODE><MESSAGE/><GWDZ>w</GWDZ><BQ>c</BQ><KFDH>k</KFDH><YX>y</YX><FBRQ>f</FBRQ><ZSDH>z</ZSDH>");
  ASSERT_TRUE(about.result);
  EXPECT_EQ(about.result->website, "w");
  EXPECT_EQ(about.result->copyright, "c");
  EXPECT_EQ(about.result->custPhone, "k");
  EXPECT_EQ(about.result->mail, "y");
  EXPECT_EQ(about.result->publishDate, "f");
  EXPECT_EQ(about.result->adPhone, "z");

  // A RESULT without RETCODE reads as code 0.
  EXPECT_EQ((readSecurityReply<Framework_ChangeSQResponseVO, Framework_ChangeSQRequestVO>("<MESSAGE>x</MESSAGE>").result->retCode()),
            0);
}

// The outcome of every reply to a request that changes something.
template <class Reply, class Request>
void expectChangeOutcomes() {
  // A code of 0 means Done, even with spaces around it; a nonzero number of either sign, such as
  // -3 or 7, means Refused. A code that is missing, empty or not a number is a ProtocolError, so
  // an unreadable answer is never reported to the user as a completed change.
  const std::pair<std::string, ChangeOutcome> cases[] = {
      {"<RETCODE>0</RETCODE><MESSAGE/>", ChangeOutcome::Done},
      {"<RETCODE> 0 </RETCODE>", ChangeOutcome::Done},
      {"<RETCODE>-3</RETCODE><MESSAGE>拒绝</MESSAGE>", ChangeOutcome::Refused},
      {"<RETCODE>7</RETCODE>", ChangeOutcome::Refused},
      {"<MESSAGE/>", ChangeOutcome::ProtocolError},
      {"<RETCODE></RETCODE><MESSAGE/>", ChangeOutcome::ProtocolError},
      {"<RETCODE>ok</RETCODE>", ChangeOutcome::ProtocolError},
  };
  const std::string name = Request().getProtocolName();
  for (const auto& [result, outcome] : cases)
    EXPECT_EQ((readSecurityReply<Reply, Request>(result).outcome()), outcome) << name << ": " << result;
  // The last case has no RESULT element at all, so outcome() must cope with a reply whose result
  // was never filled.
  EXPECT_EQ((readSecurityReply<Reply, Request>("", false).outcome()), ChangeOutcome::ProtocolError) << name << ": no RESULT";
}

// Applies the same outcome table to all eight replies that confirm a change. They need outcome()
// because retCode() gives 0 when RETCODE is missing, so a test of the number alone would take such
// a reply for success. The two queries follow other rules, checked in the next test.
TEST(AccountSecurityRecords, AChangeWithoutRetCodeIsAProtocolError) {
  expectChangeOutcomes<Framework_SecurityQuestionsResponseVO, Framework_SecurityQuestionsRequestVO>();
  expectChangeOutcomes<Framework_VerifyOldSecretQuestionResponseVO, Framework_VerifyOldSecretQuestionRequestVO>();
  expectChangeOutcomes<Framework_ChangeSQResponseVO, Framework_ChangeSQRequestVO>();
  expectChangeOutcomes<Framework_RegisterSecretQuestionResponseVO, Framework_RegisterSecretQuestionRequestVO>();
  expectChangeOutcomes<FrameWork_WeiXinLoadingResponseVO, FrameWork_WeiXinLoadingRequestVO>();
  expectChangeOutcomes<Framework_QQLoginResponseVO, Framework_QQLogonRequestVO>();
  expectChangeOutcomes<FrameWork_MarvolenLoadingResponseVO, FrameWork_MarvolenLoadingRequestVO>();
  expectChangeOutcomes<Framework_ModifyUserInfoResponseVO, Framework_ModifyUserInfoRequestVO>();
}

TEST(AccountSecurityRecords, QueriesFollowTheirCodeAndType) {
  using Way = Framework_FindPasswordTypeResponseVO::Way;
  // The code is decided before the type: TYPE 2 with RETCODE -1 is Refused, not ByQuestions. With
  // code 0 the type chooses the way, and a missing TYPE counts like 3, as NoSuchUser.
  const std::pair<std::string, Way> ways[] = {
      {"<RETCODE>0</RETCODE><TYPE>1</TYPE>", Way::ByPhone},
      {"<RETCODE>0</RETCODE><TYPE>2</TYPE><Q1>a</Q1><Q2>b</Q2>", Way::ByQuestions},
      {"<RETCODE>0</RETCODE><TYPE>3</TYPE>", Way::NoSuchUser},
      {"<RETCODE>0</RETCODE>", Way::NoSuchUser},
      {"<RETCODE>-1</RETCODE><TYPE>2</TYPE>", Way::Refused},
  };
  for (const auto& [result, way] : ways)
    EXPECT_EQ((readSecurityReply<Framework_FindPasswordTypeResponseVO, Framework_FindPasswordTypeRequestVO>(result).way()), way)
        << result;

  // For this query the code alone decides: 0 is a success even when no data element came along,
  // and -5 is not.
  EXPECT_TRUE(
      (readSecurityReply<Framework_GetAppInfoResponseVO, Framework_GetAppInfoRequestVO>("<RETCODE>0</RETCODE>").isSuccess()));
  EXPECT_FALSE(
      (readSecurityReply<Framework_GetAppInfoResponseVO, Framework_GetAppInfoRequestVO>("<RETCODE>-5</RETCODE>").isSuccess()));
  EXPECT_FALSE((readSecurityReply<Framework_GetAppInfoResponseVO, Framework_GetAppInfoRequestVO>("", false).isSuccess()))
      << "a reply without RESULT has no data to keep";
}

// Checks the report's exact text first with a request that has nothing to hide, then the
// redaction, then a request that cannot be written.
TEST(AccountSecurityRecords, ErrorReportCarriesTheEnvelopeAndTheErrorText) {
  Framework_FindPasswordTypeRequestVO unset;  // every field empty
  const auto report =
      Framework_InfoErrorRequestVO::sendErrorInfo("查会员错误！", "http://h:1/torvex/communicateServlet", unset, 4);
  // The parts are the fixed prefix, the caller's text, the address, the request's envelope and the
  // error text for code 4. No field is set, so nothing is redacted and the envelope equals the
  // request's own getXmlString().
  EXPECT_EQ(report.errorInfo, "iOSiOS查会员错误！\n请求地址为:http://h:1/torvex/communicateServlet\n请求包信息:" +
                                  unset.getXmlString() + "\n返回包error:" + HttpTrade::errorTextForCode(4));
  EXPECT_EQ(report.getProtocolName(), "send_velk_error_info");

  // Secrets are redacted; their elements stay, so the envelope stays complete.
  Framework_ChangeSQRequestVO change;
  change.pinsCode = "PINS-SECRET", change.sessionID = "SESSION-SECRET", change.oldA1 = "OLD1-SECRET";
  change.q1 = "问题一", change.a1 = "A1-SECRET", change.q2 = "问题二", change.a2 = "A2-SECRET";
  // Secrets enter by two routes here: the fields of the request, and the user and password inside
  // the address.
  const auto redacted =
      Framework_InfoErrorRequestVO::sendErrorInfo("登录错误！", "http://user:pw-SECRET@h/x", change, 3);
  const std::string& text = *redacted.errorInfo;
  // Each secret value contains the word SECRET, so this one search covers them all, and none of
  // the expected text contains it.
  EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
  // Shows what must remain. oldA2 was never set and still appears as ***, so the report does not
  // reveal whether a secret was empty. Question texts stay readable while the answers are masked,
  // and in the address the user name is hidden together with the password.
  for (const char* kept : {"<PINSCODE>***</PINSCODE>", "<SESSIONID>***</SESSIONID>", "<OA1>***</OA1>", "<OA2>***</OA2>",
                           "<Q1>问题一</Q1>", "<A2>***</A2>", "http://***@h/x"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << " in " << text;

  // A record that cannot be written gives a report without an envelope.
  Framework_GetAppInfoRequestVO cleared;
  // Without its delegate the record cannot be written. The report must still be made, with a line
  // break directly after the envelope's label.
  cleared.delegate = nullptr;
  EXPECT_NE(Framework_InfoErrorRequestVO::sendErrorInfo("t", "u", cleared, 1).errorInfo->find("请求包信息:\n"),
            std::string::npos);
}

// Walks the field table of each request instead of naming members, so a new field is tested
// without a change here. A new kind of secret, however, must have its tag added to the set below,
// or it is treated as plain text.
TEST(AccountSecurityRecords, NoSecretReachesADescriptionOrAnErrorReport) {
  // Wire tags of what must never be logged: passwords, pins codes, session
  // IDs, security answers, authorisation codes and access tokens.
  const std::set<std::string, std::less<>> secret = {"PWD", "PASSWORD", "PINSCODE", "SFSBM", "SESSIONID",  "A1",
                                                     "A2",  "OA1",      "OA2",      "CODE",  "ACCESSTOKEN"};
  for (const auto& request : everyRequest()) {
    bool hasSecret = false, hasPlain = false;
    for (const velk::FieldInfo& field : request->fieldTable().fields) {
      // text() gives access to the field itself, so each one is filled by its tag: NAME gets
      // "value-of-NAME", PWD gets "value-of-PWD-SECRET". The ending is what the searches below
      // look for.
      field.text(*request) = "value-of-" + std::string(field.tag) + (secret.contains(field.tag) ? "-SECRET" : "");
      (secret.contains(field.tag) ? hasSecret : hasPlain) = true;
    }
    const std::string description = request->description();
    EXPECT_EQ(description.find("SECRET"), std::string::npos) << description;
    // Guards against a description that passes by showing nothing. It is skipped for a request
    // made up of secrets alone, such as "cq" with PINSCODE, SESSIONID, OA1 and OA2.
    if (hasPlain) {
      EXPECT_NE(description.find("value-of-"), std::string::npos) << "others are shown: " << description;
    }
    const auto report = Framework_InfoErrorRequestVO::sendErrorInfo("t", "http://h/x", *request, 4);
    EXPECT_EQ(report.errorInfo->find("SECRET"), std::string::npos) << *report.errorInfo;
    // The report is a record too, and its description is checked as well, since errorInfo carries
    // the other request's envelope.
    EXPECT_EQ(report.description().find("SECRET"), std::string::npos);
    // The mask is expected only where there was something to hide; "gyappxx", for one, has just
    // HYBH.
    if (hasSecret) {
      EXPECT_NE(report.errorInfo->find("***"), std::string::npos);
    }
  }

  // RESULT records that carry a pins code.
  Framework_RegisterSecretQuestionResponseResultVO registered;
  // These records belong to replies, so the loop over the requests does not reach them. They are
  // filled by hand, and the member is spelled pinscode in one of them and pinsCode in the others.
  registered.RETCODE = "0", registered.pinsCode = "PINS-SECRET";
  FrameWork_WeiXinLoadingResponseResultVO weixin;
  weixin.RETCODE = "0", weixin.pinscode = "PINS-SECRET";
  FrameWork_QQLogonResponseResultVO qq;
  qq.RETCODE = "0", qq.pinsCode = "PINS-SECRET";
  FrameWork_MarvolenLoadingResponseResultVO product;
  product.RETCODE = "0", product.pinsCode = "PINS-SECRET";
  // The records differ in type, so they are visited through pointers to their common base, and
  // description() is checked alike for each.
  for (const velk::VelkRecord* result :
       std::initializer_list<const velk::VelkRecord*>{&registered, &weixin, &qq, &product})
    EXPECT_EQ(result->description().find("SECRET"), std::string::npos) << result->description();
}

// Sends each request over a real channel to the loopback server and reads the reply through the
// same records that the tests above check with hand-written text. A request without a default
// answer stops the test with its protocol name.
TEST(AccountSecurityRecords, SimDefaultsAnswerEveryRequest) {
  sim::LoopbackServer server;
  server.start();
  // The defaults must be installed on the same path that the channel below posts to.
  sim::installAccountSecurityDefaults(server.servlet("/orvane/communicateServlet"));
  HttpTrade channel(server.url("/orvane/communicateServlet"));

  std::vector<std::string> answered;
  for (const auto& request : everyRequest()) {
    // A missing reply or one with an error ends the test here, because the branches below
    // dereference the reply.
    const auto reply = channel.sendSynchronousRequestVO(request);
    const std::string name = request->getProtocolName();
    ASSERT_TRUE(reply && !reply->error()) << name;
    answered.push_back(name);
    // The two queries are recognised by the class of their reply. The error report is recognised
    // by name, as its reply has no class of its own; whatever remains must confirm a change.
    if (auto* r = dynamic_cast<Framework_FindPasswordTypeResponseVO*>(reply.get())) {
      EXPECT_EQ(r->way(), Framework_FindPasswordTypeResponseVO::Way::ByQuestions);
      EXPECT_TRUE(r->result->q1 && r->result->q2);
    } else if (auto* about = dynamic_cast<Framework_GetAppInfoResponseVO*>(reply.get())) {
      EXPECT_TRUE(about->isSuccess());
      EXPECT_TRUE(about->result->website);
    } else if (name == "send_velk_error_info") {
      // typeid looks at the actual type behind the reference, so this demands exactly ResponseVO;
      // a dynamic_cast would also accept a derived class.
      const ResponseVO& bare = *reply;
      EXPECT_EQ(typeid(bare), typeid(ResponseVO));
    } else {
      // Every other request changes something: a confirmed success.
      ChangeOutcome outcome = ChangeOutcome::ProtocolError;
      // A reply whose class matches none of these casts leaves outcome at ProtocolError and fails
      // the check for Done. A new changing request therefore needs a line here as well as a
      // default answer.
      if (auto* x = dynamic_cast<Framework_SecurityQuestionsResponseVO*>(reply.get())) outcome = x->outcome();
      if (auto* x = dynamic_cast<Framework_VerifyOldSecretQuestionResponseVO*>(reply.get())) outcome = x->outcome();
      if (auto* x = dynamic_cast<Framework_ChangeSQResponseVO*>(reply.get())) outcome = x->outcome();
      if (auto* x = dynamic_cast<Framework_RegisterSecretQuestionResponseVO*>(reply.get())) {
        outcome = x->outcome();
        // A registration must bring a pins code besides its success code.
        EXPECT_TRUE(x->result->pinsCode);
      }
      if (auto* x = dynamic_cast<FrameWork_WeiXinLoadingResponseVO*>(reply.get())) outcome = x->outcome();
      if (auto* x = dynamic_cast<Framework_QQLoginResponseVO*>(reply.get())) outcome = x->outcome();
      if (auto* x = dynamic_cast<FrameWork_MarvolenLoadingResponseVO*>(reply.get())) outcome = x->outcome();
      if (auto* x = dynamic_cast<Framework_ModifyUserInfoResponseVO*>(reply.get())) outcome = x->outcome();
      EXPECT_EQ(outcome, ChangeOutcome::Done) << name;
    }
  }
  EXPECT_EQ(answered.size(), everyRequest().size());
}

}  // namespace
