/*
 * Answers logon, account, market and server requests from one set of demo settings. The install
 * function moves the settings into a shared constant object; handlers that need them hold a
 * reference and compute each answer afresh, so no request changes what a later one gets. Answers
 * that depend on neither settings nor request are built once at installation. Success is RETCODE
 * "0", except for logon and pins checks, where RETCODE carries the session ID that the session
 * check later expects. Trade modes, trade servers and market rows all come from the same market
 * list.
 */
#include "central/UserMarketDefaults.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QV_FrameWork/Records/OrvaneAccountRecords.h"
#include "QV_FrameWork/Records/OrvaneLogonRecords.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "SimServer.h"
#include "world/DemoWorld.h"

namespace sim {
namespace {

using Demo = std::shared_ptr<const UserMarketDemo>;

// Works for any record with RETCODE and MESSAGE; callers set further fields on the returned
// object.
template <class Result>
Result resultWith(std::string code, std::string message = "") {
  Result result;
  result.RETCODE = std::move(code);
  result.MESSAGE = std::move(message);
  return result;
}

// A reply with RETCODE and MESSAGE only.
template <class ReplyRecord, class Result>
Reply plain(std::string_view name, std::string code = "0", std::string message = "") {
  // Neither type can be deduced from the arguments, so callers name both, and Result must be the
  // type that ReplyRecord's result field accepts.
  ReplyRecord reply;
  reply.result = resultWith<Result>(std::move(code), std::move(message));
  return Reply::xml(reply.getXmlString(name));
}

// A missing element and an empty one both come back as "", so the handlers cannot tell them apart.
std::string element(const RecordedRequest& request, std::string_view tag) {
  return request.element(tag).value_or("");
}

// Splits a list such as "1;3;4;9" into its mode IDs. Empty pieces are dropped, so ";3;;9;" gives
// "3" and "9", and an unset list gives none. The pieces are copied, so the result does not depend
// on the source text.
std::vector<std::string> splitModes(const velk::Text& modes) {
  std::vector<std::string> out;
  if (!modes) return out;
  std::string_view rest = *modes;
  while (!rest.empty()) {
    const auto semicolon = rest.find(';');
    const std::string_view mode = rest.substr(0, semicolon);
    if (!mode.empty()) out.emplace_back(mode);
    // The last mode has no semicolon after it. Without this exit, npos + 1 would wrap to 0,
    // nothing would be removed and the loop would never end.
    if (semicolon == std::string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  return out;
}

// Returns the first match or null. The pointer leads into demo.markets, so it must not outlive the
// settings.
const Orvane_MarketResponseRecVO* findMarket(const UserMarketDemo& demo, const std::string& marketID) {
  for (const auto& market : demo.markets)
    if (market.marketID == marketID) return &market;
  return nullptr;
}

// A known trade mode: its ID as written in a market's tradeModel, the name to show and its module
// ID.
struct ModeInfo {
  const char* id;
  const char* name;
  const char* module;
};
// Covers each mode that demoMarkets uses. Modes "1" and "8" share one module.
constexpr ModeInfo kModes[] = {
    {"1", "发行交易", "QV_Issue"},        {"8", "发行认购", "QV_Issue"},  {"3", "挂牌报价", "QV_Quote"},
    {"4", "竞价交易", "QV_TimeBargain"}, {"9", "转让交收", "QV_TurnDate"}, {"6", "银行资金", "QV_Bank"},
};

ZTradeModel tradeModel(const UserMarketDemo& demo, const std::string& id) {
  ZTradeModel row;
  row.trademodeID = id;
  // A fallback name that the table replaces for a known ID: "4" becomes "竞价交易" with module
  // "QV_TimeBargain", while "5" stays "交易模式5" and has no module.
  row.name = "交易模式" + id;
  for (const ModeInfo& mode : kModes)
    if (id == mode.id) {
      row.name = mode.name;
      row.moduleID = mode.module;
    }
  row.icoURL = demo.webBaseURL + "/images/trademode" + id + ".png";
  return row;
}

// ---- logon and session ----

Reply logonReply(const Demo& demo, const RecordedRequest& request) {
  const std::string user = element(request, "USERID");
  Orvane_LogonResponseVO reply;
  // The user ID and the phone lead to the same account, and the answer names the user ID in both
  // cases, so a client that logged on by phone learns it here.
  if ((user == demo->userID || user == demo->phone) && element(request, "PASSWORD") == demo->password) {
    // On success RETCODE is the session ID, by default "880001", and not "0". Failures use
    // negative codes such as "-1", hence the need for a positive session ID.
    auto& result = reply.result.emplace(resultWith<Orvane_LogonResponseResultVO>(demo->sessionID));
    result.userID = demo->userID;
    result.name = demo->name;
    result.phone = demo->phone;
    result.mail = demo->mail;
    result.pinscode = demo->pinsCode;
  } else if (!demo->inactiveUserID.empty() && user == demo->inactiveUserID &&
             element(request, "PASSWORD") == demo->password) {
    // Reached only when inactiveUserID is set; without that test an empty setting would match a
    // request that sends no USERID. This account shares the demo user's password and session ID.
    auto& result = reply.result.emplace(resultWith<Orvane_LogonResponseResultVO>(demo->sessionID));
    result.userID = demo->inactiveUserID;
    result.name = demo->inactiveUserID;
    result.phone = "";
    result.mail = "";
    result.pinscode = "";
  } else {
    reply.result = resultWith<Orvane_LogonResponseResultVO>("-1", "用户名或密码错误");
  }
  return Reply::xml(reply.getXmlString("logon"));
}

Reply pinsReply(const Demo& demo, const RecordedRequest& request) {
  Orvane_PinsResponseVO reply;
  if (element(request, "PINSCODE") == demo->pinsCode) {
    // The same session ID as after a logon, so "islogon" accepts it whichever way the client came
    // in.
    auto& result = reply.result.emplace(resultWith<Orvane_PinsResponseResultVO>(demo->sessionID));
    result.userID = demo->userID;
    result.name = demo->name;
    result.phone = demo->phone;
    result.mail = demo->mail;
    result.source = "1";
    result.auth = "1";
  } else {
    reply.result = resultWith<Orvane_PinsResponseResultVO>("-1040", "登录信息已失效，请重新登录");
  }
  return Reply::xml(reply.getXmlString("checkpins"));
}

Reply validLogonReply(const Demo& demo, const RecordedRequest& request) {
  // One session is known, and it does not end: the logout answers are fixed and change nothing
  // here.
  if (element(request, "SESSIONID") == demo->sessionID)
    return plain<Orvane_ValidLogonResponseVO, Orvane_ValidLogonResponseResultVO>("islogon");
  return plain<Orvane_ValidLogonResponseVO, Orvane_ValidLogonResponseResultVO>("islogon", "-101", "会话已失效");
}

Reply versionReply(const Demo& demo, const RecordedRequest& request) {
  Orvane_VersionNOResponseVO reply;
  auto& result = reply.result.emplace(resultWith<Orvane_VersionNOResponseResultVO>("0"));
  // No versions are compared here. A set newestVersion is sent whatever the client runs, and the
  // client has to decide whether it is newer.
  result.frameVersionNO = demo->newestVersion.empty() ? element(request, "VERSIONNO") : demo->newestVersion;
  result.forcedUpdate = demo->forcedUpdate ? "Y" : "N";
  return Reply::xml(reply.getXmlString("versionno"));
}

// ---- accounts ----

Reply userRegisterReply(const Demo& demo, const RecordedRequest& request) {
  Orvane_RegisterResponseVO reply;
  // An empty USERID is refused with the same message as a wrong code. Nothing is stored on
  // success, so registering does not make the new user known to "logon".
  if (element(request, "VALIDATECODE") == demo->smsCode && !element(request, "USERID").empty()) {
    auto& result = reply.result.emplace(resultWith<Orvane_RegisterResponseResultVO>("0"));
    // Derived from the request alone: USERID "abc" gives "PINSabc".
    result.pinsCode = "PINS" + element(request, "USERID");
  } else {
    reply.result = resultWith<Orvane_RegisterResponseResultVO>("-1", "验证码错误");
  }
  return Reply::xml(reply.getXmlString("register"));
}

Reply activeReply(const Demo& demo, const RecordedRequest& request) {
  Orvane_ActiveResponseVO reply;
  if (element(request, "ACTIVECODE") == demo->smsCode) {
    auto& result = reply.result.emplace(resultWith<Orvane_ActiveResponseResultVO>("0"));
    // The demo user's own pins code, whichever account asked, so a following "checkpins" answers
    // with the demo user's data.
    result.pinsCode = demo->pinsCode;
  } else {
    reply.result = resultWith<Orvane_ActiveResponseResultVO>("-1", "激活码错误");
  }
  return Reply::xml(reply.getXmlString("active"));
}

Reply userIDByPhoneReply(const Demo& demo, const RecordedRequest& request) {
  Orvane_GetUserIDByPhoneResponseVO reply;
  // Only the code is compared. Any phone number sent with the right code leads to the demo user's
  // ID.
  if (element(request, "VALIDATECODE") == demo->smsCode) {
    auto& result = reply.result.emplace(resultWith<Orvane_GetUserIDByPhoneResponseResultVO>("0"));
    result.userID = demo->userID;
  } else {
    reply.result = resultWith<Orvane_GetUserIDByPhoneResponseResultVO>("-1", "验证码错误");
  }
  return Reply::xml(reply.getXmlString("getuseridbyphone"));
}

// ---- markets, addresses and servers ----

Reply fileServerReply(const Demo& demo, const RecordedRequest&) {
  Orvane_GetFileServerResponseVO reply;
  auto& result = reply.result.emplace(resultWith<Orvane_GetFileServerResponseResultVO>("0"));
  const std::pair<const char*, const char*> paths[] = {
      {"FILESERVER", "/files"},         {"DS", "/detail/"},
      {"IS", "/news/newsServlet"},      {"HS", "/hq/hqServlet"},
      {"CS", "/service/index.html"},    {"FS", "/f10/"},
      {"MUS", "/memberfiles"},          {"MDS", "/observer/detail/"},
      {"MIS", "/observer/newsServlet"}, {"QR", "/share/"},
      {"RA", "/roadshow/files"},        {"RTS", "/roadshow/index.html"},
      {"RS", "/roadshow/share/"},       {"ES", "/mall/mallServlet"},
  };
  for (const auto& [tag, path] : paths) {
    const auto custom = demo->addresses.find(tag);
    *result.textField(tag) = custom != demo->addresses.end() ? custom->second : demo->webBaseURL + path;
  }
  return Reply::xml(reply.getXmlString("getsa"));
}

Reply quotationServerReply(const Demo& demo, const RecordedRequest&) {
  Orvane_QuotationServerInfoResponseVO reply;
  reply.result = resultWith<Orvane_QuotationServerInfoResponseResultVO>("0");
  QuotationServerInfo server;
  server.IP = demo->quotationHost;
  server.name = "演示行情服务器";
  server.socketPort = std::to_string(demo->quotationSocketPort);
  server.httpPort = std::to_string(demo->quotationHttpPort);
  server.httpType = demo->quotationScheme;
  reply.resultList.emplace().quotationServerInfoModeArray.emplace().push_back(std::move(server));
  return Reply::xml(reply.getXmlString("zquotationserverinfo"));
}

Reply tradeModelReply(const Demo& demo, const RecordedRequest& request) {
  const std::string marketID = element(request, "MARKETID");
  std::vector<std::string> modes;
  if (marketID.empty()) {
    // Without a market ID the answer is the union of all markets' modes in order of first
    // appearance: "1;3;4;9" and "3;9;6;8" give 1, 3, 4, 9, 6, 8. The strings can be moved out
    // because splitModes returns fresh copies.
    for (const auto& market : demo->markets)
      for (std::string& mode : splitModes(market.tradeModel))
        if (std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(std::move(mode));
  } else if (const auto* market = findMarket(*demo, marketID)) {
    modes = splitModes(market->tradeModel);
  } else {
    // Only an unknown market is an error; a known market without modes is answered with "0" and an
    // empty list.
    return plain<Orvane_ZGetTradeModelInfosResponseVO, Orvane_ZGetTradeModelInfosResponseResultVO>(
        "ztrademodelinfo", "-1", "市场不存在");
  }
  Orvane_ZGetTradeModelInfosResponseVO reply;
  reply.result = resultWith<Orvane_ZGetTradeModelInfosResponseResultVO>("0");
  auto& rows = reply.resultList.emplace().tradeModelArray.emplace();
  for (const std::string& mode : modes) rows.push_back(tradeModel(*demo, mode));
  return Reply::xml(reply.getXmlString("ztrademodelinfo"));
}

Reply tradeServerReply(const Demo& demo, const RecordedRequest& request) {
  const std::string marketID = element(request, "MARKETID");
  const std::string modeID = element(request, "TRADEMODELID");
  const auto* market = findMarket(*demo, marketID);
  // An unknown market yields an empty mode list, so the search below refuses it just like a mode
  // the market does not offer. Past that check `market` cannot be null, which the lines that build
  // the name rely on.
  const std::vector<std::string> modes = market ? splitModes(market->tradeModel) : std::vector<std::string>{};
  if (std::find(modes.begin(), modes.end(), modeID) == modes.end())
    return plain<Orvane_ZTradeServerInfoResponseVO, Orvane_ZTradeServerInfoResponseResultVO>(
        "tradeserverinfo", "-1", "无可用的交易服务器");
  Orvane_ZTradeServerInfoResponseVO reply;
  reply.result = resultWith<Orvane_ZTradeServerInfoResponseResultVO>("0");
  ZTradeServerInfo server;
  // Market "1001" with mode "4" gives "华东商品现货市场 竞价交易"; a market without a name shows its ID.
  server.tradeName = market->marketName.value_or(marketID) + " " + tradeModel(*demo, modeID).name.value_or("");
  server.tradeUrl = demo->tradeServerURL ? demo->tradeServerURL(marketID, modeID)
                                         : demo->tradeBaseURL + "/trade/" + marketID + "/" + modeID;
  reply.resultList.emplace().tradeServerInfoArray.emplace().push_back(std::move(server));
  return Reply::xml(reply.getXmlString("tradeserverinfo"));
}

Reply marketReply(const Demo& demo, const RecordedRequest& request) {
  Orvane_MarketResponseVO reply;
  auto& result = reply.result.emplace(resultWith<Orvane_MarketResponseResultVO>("0"));
  // This is the value that UPTIME is compared with below, so whoever changes the markets must
  // change marketsUptime too, or a device that sends the old time gets no rows.
  result.uptime = demo->marketsUptime;
  auto& list = reply.resultList.emplace();
  // A device that already holds this list gets no changed markets.
  if (element(request, "UPTIME") != demo->marketsUptime) list.RECs = demo->markets;
  return Reply::xml(reply.getXmlString("zallmarket"));
}

Reply encryptReply(const RecordedRequest& request) {
  Orvane_GetEncryptStrResponseVO reply;
  auto& result = reply.result.emplace(resultWith<Orvane_GetEncryptStrResponseResultVO>("0"));
  // Market "1001" and trader "T1" give "DEMOENC-1001-T1" for logon and "DEMOCHK-1001-T1" for
  // checkout, the same on every request.
  const std::string trader = element(request, "MARKETID") + "-" + element(request, "TRADERID");
  result.logonEncryption = "DEMOENC-" + trader;
  result.checkoutEncryption = "DEMOCHK-" + trader;
  return Reply::xml(reply.getXmlString("encryptstr"));
}

}  // namespace

std::vector<Orvane_MarketResponseRecVO> demoMarkets() {
  struct Row {
    const char *id, *name, *sort, *modes;
  };
  const Row rows[] = {
      // hqi: the quotation markets of the demo world each market trades, with
      // the trade mode they trade under (world/DemoWorld.h): "1|01;3|02;4|03;9|04"
      // at 1001, "3|05" at 1002. Every quotation market is named by one market
      // only, so a commodity's chart leads to one market and trade mode.
      {"1001", "华东商品现货市场", "1", "1;3;4;9"},
      // Trade mode "6": the market keeps its traders' funds at the bank, so
      // its trading home page shows the bank panel. Trade mode "8": issue
      // trading whose bill management is the market's web page.
      {"1002", "南方农产品交易中心", "2", "3;9;6;8"},
  };
  std::vector<Orvane_MarketResponseRecVO> markets;
  for (const Row& row : rows) {
    Orvane_MarketResponseRecVO market;
    market.marketID = row.id;
    market.marketName = row.name;
    market.logo = std::string("/images/market") + row.id + ".png";
    market.marketURL = std::string("http://127.0.0.1/market/") + row.id + "/index.html";
    market.addUserURL = std::string("http://127.0.0.1/market/") + row.id + "/open.html";
    market.status = "1";
    market.sort = row.sort;
    // Looked up by market ID, so a market added above also needs its quotation mapping in the demo
    // world.
    market.hqi = demoQuotationMapping(row.id);
    market.isShow = "Y";
    market.type = "2";
    market.tradeType = "2";
    // IDs used here should also stand in kModes, as otherwise their rows carry a fallback name and
    // no module.
    market.tradeModel = row.modes;
    markets.push_back(std::move(market));
  }
  return markets;
}

void installUserMarketDefaults(Servlet& servlet, UserMarketDemo settings) {
  const Demo demo = std::make_shared<const UserMarketDemo>(std::move(settings));
  // Binds the settings to an answer function. `with` holds `demo` by reference and is used only
  // inside this function, but the handler it returns copies the shared pointer and so keeps the
  // settings alive. The parameter is a plain function pointer, so a lambda passed in must capture
  // nothing.
  auto with = [&demo](Reply (*answer)(const Demo&, const RecordedRequest&)) {
    return [demo, answer](const RecordedRequest& request) { return answer(demo, request); };
  };

  // Logon and session.
  servlet.on("logon", with(logonReply));
  servlet.on("checkpins", with(pinsReply));
  // The reply is built now and handed over finished, so neither the settings nor the request can
  // influence it.
  servlet.reply("logoutuser", plain<Orvane_LogoutUserResponseVO, Orvane_LogoutUserResponseResultVO>("logoutuser"));
  servlet.reply("logout", plain<Orvane_LogoutResponseVO, Orvane_LogoutResponseResultVO>("logout"));
  servlet.on("islogon", with(validLogonReply));
  servlet.reply("startdeviceinfo",
                plain<Orvane_DeviceInfoResponseVO, Orvane_DeviceInfoResponseResultVO>("startdeviceinfo"));
  servlet.on("versionno", with(versionReply));

  // Accounts.
  servlet.on("register", with(userRegisterReply));
  // No message is sent from here; the code that the later requests expect is the fixed smsCode.
  servlet.on("sm", [](const RecordedRequest& request) {
    if (element(request, "PHONE").empty())
      return plain<Orvane_SendMessageResponseVO, Orvane_SendMessageResponseResultVO>("sm", "-1", "手机号码不能为空");
    return plain<Orvane_SendMessageResponseVO, Orvane_SendMessageResponseResultVO>("sm");
  });
  servlet.reply("getactivecode",
                plain<Orvane_GetActiveCodeReponseVO, Orvane_GetActiveCodeReponseResultVO>("getactivecode"));
  servlet.on("active", with(activeReply));
  // The new password is not stored, so "logon" goes on expecting the configured one.
  servlet.on("backpwd", with([](const Demo& d, const RecordedRequest& request) {
               if (element(request, "VALIDATECODE") != d->smsCode)
                 return plain<Orvane_BackPasswordResponseVO, Orvane_BackPasswordResponseResultVO>("backpwd", "-1",
                                                                                                   "验证码错误");
               return plain<Orvane_BackPasswordResponseVO, Orvane_BackPasswordResponseResultVO>("backpwd");
             }));
  servlet.on("getuseridbyphone", with(userIDByPhoneReply));
  servlet.on("modifypassword", with([](const Demo& d, const RecordedRequest& request) {
               using R = Orvane_ChangeMarvolenPasswordResponseVO;
               using Result = Orvane_ChangeMarvolenPasswordResponseResultVO;
               // A success changes nothing either: the same old password is accepted the next
               // time.
               if (element(request, "OLDPASSWORD") != d->password)
                 return plain<R, Result>("modifypassword", "-1", "原密码错误");
               return plain<R, Result>("modifypassword");
             }));
  servlet.reply("feedback", plain<Orvane_FeedbackResponseVO, Orvane_FeedbackResponseResultVO>("feedback"));

  // Markets, addresses and servers.
  servlet.on("getsa", with(fileServerReply));
  servlet.on("zquotationserverinfo", with(quotationServerReply));
  servlet.on("ztrademodelinfo", with(tradeModelReply));
  servlet.on("tradeserverinfo", with(tradeServerReply));
  servlet.on("zallmarket", with(marketReply));
  servlet.reply("marketlogoninfo",
                plain<Orvane_MarketLogonInfoResponseVO, Orvane_MarketLogonInfoResponseResultVO>("marketlogoninfo"));
  // Needs no settings, so it is registered without `with`.
  servlet.on("encryptstr", encryptReply);
}

}  // namespace sim
