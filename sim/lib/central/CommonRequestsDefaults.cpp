/*
 * Registers small handlers for logon, account, server-name and advertisement requests. Each makes
 * a record with replyWithCode, adds demo values where the reply needs them, and passes it to send
 * under the request's own name. The only state that lasts between requests is the session counter,
 * which belongs to the logon handler; the other handlers do not consult it.
 */
#include "central/CommonRequestsDefaults.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "RecordReplies.h"

namespace sim {
namespace {

constexpr const char* kDemoMemberID = "1001";
constexpr const char* kDemoServerName = "演示服务器01";

}  // namespace

void installCommonRequestDefaults(Servlet& servlet) {
  // Session IDs handed out by this operator, increasing from a demo base.
  auto nextSession = std::make_shared<std::atomic<std::int64_t>>(880001);

  // The counter is held through a shared_ptr because it must outlive this function, and because
  // std::function needs a copyable callable, which an atomic is not. Each installation makes its
  // own counter, so two servlets both start at 880001.
  servlet.on("user_login", [nextSession](const RecordedRequest& request) {
    const auto trader = request.element("U");
    // This check comes before the counter is touched, so a refused logon uses up no session ID.
    if (!trader || trader->empty())
      return send(replyWithCode<LogonRepVO>("-1", "交易员代码不能为空"), "user_login");
    // The return code doubles as the session ID. fetch_add returns the value before the increment,
    // so the first logon gets 880001 and the second 880002. Being atomic, it gives concurrent
    // logons different IDs.
    auto reply = replyWithCode<LogonRepVO>(std::to_string(nextSession->fetch_add(1)));
    LogonResponseResultVO& result = *reply.result;
    result.moduleID = "2";
    result.lastTime = "2024-01-02 09:30:00";
    result.lastIP = "127.0.0.1";
    result.chgPWD = "0";
    result.randomKey = "demo-random-key";
    result.userName = "演示交易员";
    result.traderID = *trader;
    return send(reply, "user_login");
  });

  servlet.on("user_logoff", [](const RecordedRequest&) {
    return send(replyWithCode<LogoffRepVO>("0"), "user_logoff");
  });

  servlet.on("check_user", [](const RecordedRequest& request) {
    auto reply = replyWithCode<CheckUserRepVO>("0");
    // The optional is passed on as it is, so a request without MODULE_ID gets a reply with no
    // module ID set.
    reply.result->moduleID = request.element("MODULE_ID");
    return send(reply, "check_user");
  });

  // The passwords in the request are not read and nothing is stored, so later logons behave the
  // same.
  servlet.on("change_password", [](const RecordedRequest&) {
    return send(replyWithCode<ChangePwdRepVO>("0"), "change_password");
  });

  servlet.on("check_user_login_broke", [](const RecordedRequest&) {
    auto reply = replyWithCode<CheckTraderAndMemberRalationResponseVO>("0");
    reply.result->b_MemberID = kDemoMemberID;
    return send(reply, "check_user_login_broke");
  });
}

void installServerNameDefaults(Servlet& servlet) {
  servlet.on("getframeservername", [](const RecordedRequest&) {
    auto reply = replyWithCode<ServerNameRepVO>("0");
    reply.result->server = kDemoServerName;
    return send(reply, "getframeservername");
  });
}

void installAdvertisementDefaults(Servlet& servlet) {
  servlet.on("getad", [](const RecordedRequest&) {
    auto reply = replyWithCode<GetAdvertisementResponseVO>("0");
    // The list travels as JSON text inside the XML field; "[]" is a valid array with no entries.
    reply.result->json = "[]";
    return send(reply, "getad");
  });

  servlet.on("adstat", [](const RecordedRequest&) {
    return send(replyWithCode<AdTapCountResponseVO>("0"), "adstat");
  });
}

}  // namespace sim
