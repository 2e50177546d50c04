/*
 * Runs logon, session check, logoff and password change for the demo traders of each market. A
 * successful logon stores a session under a new number, and later requests must present that
 * number with the same market and trader ID. One object serves the servlets of different trade
 * modes, so they share traders and sessions, all guarded by one mutex. Other servers join in
 * through acceptsSession, while openSession creates a session directly, without a logon request.
 */
#include "trade/TradingServers.h"

#include <algorithm>
#include <utility>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "SimServer.h"
#include "central/UserMarketDefaults.h"
#include "platform/foundation/NumberText.h"
#include "RecordReplies.h"

namespace sim {
namespace {

using namespace trading_codes;

// An absent element and an empty one look the same to the handlers.
std::string sentElement(const RecordedRequest& request, std::string_view tag) {
  return request.element(tag).value_or("");
}

// The module a trade mode's server reports in MODULE_ID.
std::string moduleOf(const std::string& tradeModeID) {
  // Modes "1" and "8" share module "2"; another mode reports its own ID, so "3" gives "3".
  if (tradeModeID == "1" || tradeModeID == "8") return "2";
  return tradeModeID;
}

// Splits at semicolons and drops empty pieces: "3;;4" gives "3" and "4", and an empty text gives
// no modes.
std::vector<std::string> splitModes(const std::string& modes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= modes.size()) {
    // Without a further semicolon, end is the text's length, so start moves one past it and the
    // loop stops after the last piece.
    const std::size_t end = std::min(modes.find(';', start), modes.size());
    if (end > start) out.push_back(modes.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

// An empty set of modes means no restriction, as logon compares the mode only with a non-empty
// set. The second trader can thus log on through modes "3" and "4" alone.
std::vector<DemoTrader> demoTraders() {
  return {
      {"1001", "100100001", "111111", "1001", "演示交易员一", {}, ""},
      {"1001", "100100002", "222222", "", "演示交易员二", {"3", "4"}, ""},
      {"1001", "100100003", "333333", "1001", "演示交易员三", {}, "zhangsan"},
      {"1002", "100200001", "111111", "1002", "南方演示交易员", {}, ""},
      // The accounts the demo user's personal setting "bmi" brings into his
      // history at his first logon.
      {"1001", "880101", "111111", "1001", "华东历史账户", {}, ""},
      {"1002", "880102", "111111", "1002", "南方历史账户", {}, ""},
  };
}

// The first session number is read from demo_, as the parameter has been moved from. Members
// initialise in declaration order, so demo_ has to be declared before nextSession_.
TradingServers::TradingServers(TradingDemo demo) : demo_(std::move(demo)), nextSession_(demo_.firstSessionID) {}

// The caller holds mutex_, and keeps it while using the returned pointer, which points into
// demo_.traders.
const DemoTrader* TradingServers::findLocked(std::string_view marketID, std::string_view traderOrAlias) const {
  // Traders without an alias store an empty one, so an empty name would otherwise match the first
  // of them in the market.
  if (traderOrAlias.empty()) return nullptr;
  for (const DemoTrader& trader : demo_.traders)
    if (trader.marketID == marketID && (trader.traderID == traderOrAlias || trader.alias == traderOrAlias))
      return &trader;
  return nullptr;
}

std::int64_t TradingServers::lostSessionCode(const std::string& tradeModeID) const {
  const auto found = demo_.lostSessionCodes.find(tradeModeID);
  // A trade mode without a code of its own gets -103.
  return found != demo_.lostSessionCodes.end() ? found->second : -103;
}

// Matches the trader ID only, not an alias; nothing happens when the trader has no session.
void TradingServers::endSession(std::string_view marketID, std::string_view traderID) {
  std::lock_guard lock(mutex_);
  std::erase_if(sessions_, [&](const auto& entry) {
    return entry.second.marketID == marketID && entry.second.traderID == traderID;
  });
}

// The first match is the only one, since both ways of opening a session erase the trader's earlier
// one.
std::optional<std::int64_t> TradingServers::sessionOf(std::string_view marketID, std::string_view traderID) const {
  std::lock_guard lock(mutex_);
  for (const auto& [id, session] : sessions_)
    if (session.marketID == marketID && session.traderID == traderID) return id;
  return std::nullopt;
}

// Opens a session without checking password, key or the trader's permitted modes. The name may be
// an alias, but the session stores the trader ID. As with a logon, the trader's earlier session
// ends. An unknown trader gives nothing and leaves the sessions untouched.
std::optional<std::int64_t> TradingServers::openSession(std::string_view marketID, std::string_view traderID,
                                                        std::string_view tradeModeID) {
  std::lock_guard lock(mutex_);
  const DemoTrader* trader = findLocked(marketID, traderID);
  if (!trader) return std::nullopt;
  std::erase_if(sessions_, [&](const auto& entry) {
    return entry.second.marketID == marketID && entry.second.traderID == trader->traderID;
  });
  // Numbers only count up, so an ended session's number is not handed out again and stays refused.
  const std::int64_t session = nextSession_++;
  sessions_[session] = Session{trader->marketID, trader->traderID, moduleOf(std::string(tradeModeID))};
  return session;
}

// Number, market and trader ID must all agree, so a session of market "1001" is refused at "1002".
// The trade mode is not compared.
bool TradingServers::acceptsSession(std::string_view marketID, std::string_view traderID,
                                    std::int64_t sessionID) const {
  std::lock_guard lock(mutex_);
  const auto found = sessions_.find(sessionID);
  return found != sessions_.end() && found->second.marketID == marketID && found->second.traderID == traderID;
}

// Reads the live value, so a password set through "change_password" is returned from then on.
std::optional<std::string> TradingServers::passwordOf(std::string_view marketID, std::string_view traderID) const {
  std::lock_guard lock(mutex_);
  for (const DemoTrader& trader : demo_.traders)
    if (trader.marketID == marketID && trader.traderID == traderID) return trader.password;
  return std::nullopt;
}

void TradingServers::install(Servlet& servlet, std::string marketID, std::string tradeModeID) {
  // Each handler keeps the shared state alive for as long as the servlet holds it.
  auto self = shared_from_this();
  // Checks run in a fixed order and the first failure sets the code: empty name, unknown trader,
  // mode, password, key. A refused logon leaves the trader's existing session in place.
  servlet.on("user_login", [self, marketID, tradeModeID](const RecordedRequest& request) {
    const std::string sent = sentElement(request, "U");
    std::lock_guard lock(self->mutex_);
    if (sent.empty()) return send(replyWithCode<LogonRepVO>(kMissingField, "交易员代码不能为空"), "user_login");
    const DemoTrader* trader = self->findLocked(marketID, sent);
    if (!trader) return send(replyWithCode<LogonRepVO>(kNoSuchTrader, "交易员不存在"), "user_login");
    if (!trader->tradeModes.empty() && !trader->tradeModes.contains(tradeModeID))
      return send(replyWithCode<LogonRepVO>(kNoTradeModeRight, "该交易员无此交易模式的权限"), "user_login");
    if (sentElement(request, "PASSWORD") != trader->password)
      return send(replyWithCode<LogonRepVO>(kWrongPassword, "交易密码错误"), "user_login");
    // The key is built from the name as sent. A trader logging on to "1001" by the alias
    // "zhangsan" needs the prefix followed by "1001-zhangsan", not his trader ID.
    if (sentElement(request, "IC") != self->demo_.logonKeyPrefix + marketID + "-" + sent)
      return send(replyWithCode<LogonRepVO>(kWrongKey, "登录校验串错误"), "user_login");
    // One session per trader: a new logon ends the one before.
    std::erase_if(self->sessions_, [&](const auto& entry) {
      return entry.second.marketID == marketID && entry.second.traderID == trader->traderID;
    });
    const std::int64_t session = self->nextSession_++;
    self->sessions_[session] = Session{marketID, trader->traderID, moduleOf(tradeModeID)};
    // On success the return code is the session number itself, not 0 as in the other replies.
    auto reply = replyWithCode<LogonRepVO>(session);
    LogonResponseResultVO& result = *reply.result;
    result.moduleID = moduleOf(tradeModeID);
    result.lastTime = "2024-01-02 09:30:00";
    result.lastIP = "127.0.0.1";
    result.chgPWD = "0";
    result.randomKey = "RK" + platform::numtext::integerText(session);
    result.userName = trader->name;
    // Tells a client that used an alias the trader ID, which it must send from now on: the session
    // checks below do not accept an alias.
    result.traderID = trader->traderID;
    return send(reply, "user_login");
  });

  // A session of the trader at this market, opened through any trade mode;
  // MODULE_ID of the reply is the module of the logon.
  servlet.on("check_user", [self, marketID, tradeModeID](const RecordedRequest& request) {
    const std::int64_t session = platform::numtext::longLongValue(sentElement(request, "S_I"));
    std::lock_guard lock(self->mutex_);
    const auto found = self->sessions_.find(session);
    if (found == self->sessions_.end() || found->second.marketID != marketID ||
        found->second.traderID != sentElement(request, "U"))
      return send(replyWithCode<CheckUserRepVO>(self->lostSessionCode(tradeModeID),
                                                "您的账号已在别处登录或会话已失效，请重新登录"),
                  "check_user");
    auto reply = replyWithCode<CheckUserRepVO>(0);
    reply.result->moduleID = found->second.moduleID;
    return send(reply, "check_user");
  });

  // Verifies a trader's credentials and answers his member ID without opening or ending a session.
  // The key has the same form as at logon but its own prefix.
  servlet.on("check_user_login_broke", [self, marketID](const RecordedRequest& request) {
    using Rep = CheckTraderAndMemberRalationResponseVO;
    const std::string sent = sentElement(request, "U");
    std::lock_guard lock(self->mutex_);
    const DemoTrader* trader = self->findLocked(marketID, sent);
    if (!trader) return send(replyWithCode<Rep>(kNoSuchTrader, "交易员不存在"), "check_user_login_broke");
    if (sentElement(request, "PASSWORD") != trader->password)
      return send(replyWithCode<Rep>(kWrongPassword, "交易密码错误"), "check_user_login_broke");
    if (sentElement(request, "IC") != self->demo_.checkKeyPrefix + marketID + "-" + sent)
      return send(replyWithCode<Rep>(kWrongKey, "校验串错误"), "check_user_login_broke");
    auto reply = replyWithCode<Rep>(0);
    reply.result->b_MemberID = trader->memberID;
    return send(reply, "check_user_login_broke");
  });

  servlet.on("user_logoff", [self, marketID, tradeModeID](const RecordedRequest& request) {
    const std::int64_t session = platform::numtext::longLongValue(sentElement(request, "S_I"));
    std::lock_guard lock(self->mutex_);
    const auto found = self->sessions_.find(session);
    if (found == self->sessions_.end() || found->second.marketID != marketID ||
        found->second.traderID != sentElement(request, "U"))
      return send(replyWithCode<LogoffRepVO>(self->lostSessionCode(tradeModeID), "会话不存在"), "user_logoff");
    // A repeated logoff no longer finds the session and gets the lost-session code.
    self->sessions_.erase(found);
    return send(replyWithCode<LogoffRepVO>(0), "user_logoff");
  });

  servlet.on("change_password", [self, marketID, tradeModeID](const RecordedRequest& request) {
    const std::int64_t session = platform::numtext::longLongValue(sentElement(request, "S_I"));
    const std::string traderID = sentElement(request, "U");
    std::lock_guard lock(self->mutex_);
    const auto found = self->sessions_.find(session);
    if (found == self->sessions_.end() || found->second.marketID != marketID || found->second.traderID != traderID)
      return send(replyWithCode<ChangePwdRepVO>(self->lostSessionCode(tradeModeID), "会话已失效，请重新登录"),
                  "change_password");
    // Searches here rather than through findLocked because that returns a pointer to const, and
    // the password is about to be written.
    auto trader = std::find_if(self->demo_.traders.begin(), self->demo_.traders.end(), [&](const DemoTrader& t) {
      return t.marketID == marketID && t.traderID == traderID;
    });
    // The test for end must come first, as it guards the access to the password.
    if (trader == self->demo_.traders.end() || sentElement(request, "OLD_PASSWORD") != trader->password)
      return send(replyWithCode<ChangePwdRepVO>(kWrongPassword, "原密码错误"), "change_password");
    const std::string next = sentElement(request, "NEW_PASSWORD");
    if (next.empty()) return send(replyWithCode<ChangePwdRepVO>(kMissingField, "新密码不能为空"), "change_password");
    // Changes the shared trader entry, so the next logon in any mode needs the new password. The
    // current session stays open.
    trader->password = next;
    return send(replyWithCode<ChangePwdRepVO>(0), "change_password");
  });
}

// Installs the one trading object on a servlet per market and mode. Market "1001" with modes "3;4"
// gets "/trade/1001/3" and "/trade/1001/4"; a market without modes gets none.
void installTradingServers(LoopbackServer& server, const UserMarketDemo& demo,
                           const std::shared_ptr<TradingServers>& trading) {
  for (const auto& market : demo.markets) {
    const std::string marketID = market.marketID.value_or("");
    for (const std::string& mode : splitModes(market.tradeModel.value_or("")))
      trading->install(server.servlet("/trade/" + marketID + "/" + mode), marketID, mode);
  }
}

}  // namespace sim
