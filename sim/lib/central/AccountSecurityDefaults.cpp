/*
 * Builds fixed success replies for account requests and registers them by request name. Apart from
 * the error report's bare envelope, each builder here fills a response record whose result starts
 * from okResult, then serialises it with getXmlString. Requests that need no data beyond success
 * get their handler from plainSuccess instead. The builders ignore the request and keep no state,
 * so they can run on several server threads at once and be installed on more than one servlet.
 */
#include "central/AccountSecurityDefaults.h"

#include <string>

#include "QV_FrameWork/Records/AccountSecurityRecords.h"
#include "SimServer.h"
#include "RecordReplies.h"

namespace sim {
namespace {

// The demo pins code that the logons and the registration hand out.
constexpr const char* kDemoPinsCode = "DEMO-PINS-0001";

Reply checkUserReply(const RecordedRequest&) {
  Framework_FindPasswordTypeResponseVO reply;
  // emplace returns a reference to the result stored inside the reply, so the fields set through
  // it below are part of what gets serialised.
  auto& result = reply.result.emplace(okResult<Framework_FindPasswordTypeResponseResultVO>());
  result.type = "2";
  result.q1 = "您母亲的姓名是？";
  result.q2 = "您就读的小学名称是？";
  return Reply::xml(reply.getXmlString("checkuser"));
}

Reply questionRegisterReply(const RecordedRequest&) {
  Framework_RegisterSecretQuestionResponseVO reply;
  // The code is assigned through the reference that emplace returns, so it lands in the stored
  // result and not in a temporary.
  reply.result.emplace(okResult<Framework_RegisterSecretQuestionResponseResultVO>()).pinsCode = kDemoPinsCode;
  return Reply::xml(reply.getXmlString("register_q"));
}

Reply weixinReply(const RecordedRequest&) {
  FrameWork_WeiXinLoadingResponseVO reply;
  // This record spells the field pinscode, not pinsCode as the other logon records do.
  reply.result.emplace(okResult<FrameWork_WeiXinLoadingResponseResultVO>()).pinscode = kDemoPinsCode;
  return Reply::xml(reply.getXmlString("weixinlogon"));
}

Reply qqReply(const RecordedRequest&) {
  Framework_QQLoginResponseVO reply;
  reply.result.emplace(okResult<FrameWork_QQLogonResponseResultVO>()).pinsCode = kDemoPinsCode;
  return Reply::xml(reply.getXmlString("qqlogon"));
}

Reply productLogonReply(const RecordedRequest&) {
  FrameWork_MarvolenLoadingResponseVO reply;
  reply.result.emplace(okResult<FrameWork_MarvolenLoadingResponseResultVO>()).pinsCode = kDemoPinsCode;
  return Reply::xml(reply.getXmlString("kvddl"));
}

Reply appInfoReply(const RecordedRequest&) {
  Framework_GetAppInfoResponseVO reply;
  auto& result = reply.result.emplace(okResult<Framework_GetAppInfoResponseResultVO>());
  result.website = "http://127.0.0.1/";
  result.copyright = "Copyright © 2024 演示运营商 版权所有";
  result.custPhone = "400-000-0000";
  result.mail = "service@example.com";
  result.publishDate = "2024-01-02";
  result.adPhone = "010-00000000";
  return Reply::xml(reply.getXmlString("gyappxx"));
}

// The report is not read by the client: an empty REP is enough.
Reply errorInfoReply(const RecordedRequest&) { return Reply::xml(ResponseVO().getXmlString("send_velk_error_info")); }

}  // namespace

// Each name is used twice, here to select the handler and in getXmlString to label the envelope,
// so change both together. Since on() replaces an earlier handler, a test can call it after this
// function to override a single answer.
void installAccountSecurityDefaults(Servlet& servlet) {
  servlet.on("checkuser", checkUserReply);
  // plainSuccess runs once, at installation, and what it returns is the handler; its template
  // argument selects the response record.
  servlet.on("backpwd_q", plainSuccess<Framework_SecurityQuestionsResponseVO>("backpwd_q"));
  servlet.on("cq", plainSuccess<Framework_VerifyOldSecretQuestionResponseVO>("cq"));
  servlet.on("mq", plainSuccess<Framework_ChangeSQResponseVO>("mq"));
  servlet.on("register_q", questionRegisterReply);
  servlet.on("weixinlogon", weixinReply);
  servlet.on("qqlogon", qqReply);
  servlet.on("kvddl", productLogonReply);
  servlet.on("xgyhjcxx", plainSuccess<Framework_ModifyUserInfoResponseVO>("xgyhjcxx"));
  servlet.on("gyappxx", appInfoReply);
  servlet.on("send_velk_error_info", errorInfoReply);
}

}  // namespace sim
