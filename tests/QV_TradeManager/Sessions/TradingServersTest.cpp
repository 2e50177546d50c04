// The loopback trading servers: sessions shared by a market's trade modes,
// ended by a log-off or a later logon, and the password change.
#include <gtest/gtest.h>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "HttpTrade/Communicate/HttpTrade.h"
#include "SessionsFixture.h"

using sessionstest::SessionsFixture;

namespace {

// Reply is named by the caller and Request is deduced. No answer, an answer of another type and
// one without a result all give 999, a value no check here expects, so a broken channel cannot
// pass for a server's refusal.
template <class Reply, class Request>
std::int64_t codeOf(const std::string& url, std::shared_ptr<Request> request) {
  HttpTrade channel{std::optional<std::string>(url)};
  const auto response = channel.sendSynchronousRequestVO(request);
  const auto* reply = dynamic_cast<const Reply*>(response.get());
  return reply && reply->result ? reply->result->retCode() : 999;
}

// Returns the session number on success and the refusal code otherwise. The key is built from the
// same market and trader as the logon, which the server requires.
std::int64_t logon(const std::string& url, const std::string& market, const std::string& trader,
                   const std::string& password) {
  auto request = std::make_shared<LogonReqVO>();
  request->userID = trader;
  request->password = password;
  request->encryptStr = "DEMOENC-" + market + "-" + trader;
  return codeOf<LogonRepVO>(url, request);
}

// Gives 0 while the session is alive for this trader at the given address.
std::int64_t check(const std::string& url, const std::string& trader, std::int64_t session) {
  auto request = std::make_shared<CheckUserReqVO>();
  request->userID = trader;
  request->sessionID = std::to_string(session);
  request->moduleID = "2";
  return codeOf<CheckUserRepVO>(url, request);
}

}  // namespace

TEST_F(SessionsFixture, LoopbackTradingServersKeepRealSessions) {
  const std::string mode1 = tradeURL("2001", "1");
  const std::string mode4 = tradeURL("2001", "4");
  EXPECT_EQ(logon(mode1, "2001", "300001", "wrong"), sim::trading_codes::kWrongPassword);
  auto badKey = std::make_shared<LogonReqVO>();
  badKey->userID = "300001";
  badKey->password = "pw-300001";
  // The password is right and the key belongs to market 2002, so the key alone can cause the
  // refusal.
  badKey->encryptStr = "DEMOENC-2002-300001";
  EXPECT_EQ(codeOf<LogonRepVO>(mode1, badKey), sim::trading_codes::kWrongKey);

  const std::int64_t session = logon(mode1, "2001", "300001", "pw-300001");
  ASSERT_GT(session, 0);
  EXPECT_EQ(check(mode4, "300001", session), 0);  // another trade mode of the market
  EXPECT_EQ(check(tradeURL("2002", "3"), "300001", session), -2001);  // another market: the quote module's code

  auto change = std::make_shared<ChangePwdReqVO>();
  change->userID = "300001";
  change->oldPassword = "wrong";
  change->n_Password = "new-pw";
  change->sessionID = std::to_string(session);
  EXPECT_EQ(codeOf<ChangePwdRepVO>(mode4, change), sim::trading_codes::kWrongPassword);
  // The same request is sent again with just the old password corrected, so the session and the
  // new password cannot explain the first refusal.
  change->oldPassword = "pw-300001";
  EXPECT_EQ(codeOf<ChangePwdRepVO>(mode4, change), 0);
  EXPECT_EQ(trading->passwordOf("2001", "300001"), "new-pw");

  // A new logon ends the earlier session; a log-off ends the new one.
  const std::int64_t second = logon(mode4, "2001", "300001", "new-pw");
  // Session numbers grow, which also rules out that the old number was handed out again.
  ASSERT_GT(second, session);
  EXPECT_EQ(check(mode1, "300001", session), -103);
  auto logoff = std::make_shared<LogoffReqVO>();
  logoff->userID = "300001";
  logoff->sessionID = std::to_string(second);
  // The session was opened through mode 4 and is ended through mode 1, again because the modes of
  // a market share it.
  EXPECT_EQ(codeOf<LogoffRepVO>(mode1, logoff), 0);
  EXPECT_EQ(check(mode1, "300001", second), -103);
  EXPECT_FALSE(trading->sessionOf("2001", "300001"));
}
