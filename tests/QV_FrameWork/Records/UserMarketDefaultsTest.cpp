// The loopback operator's user-and-market service: every request name is
// answered, through the real channel, with a reply that reads back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_FrameWork/Records/OrvaneAccountRecords.h"
#include "QV_FrameWork/Records/OrvaneLogonRecords.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "QV_FrameWork/Records/OrvaneRecordFamily.h"
#include "SimServer.h"
#include "central/UserMarketDefaults.h"

namespace {

// Runs the loopback operator and a channel to it for each test. SetUp starts the server and points
// the channel settings at its probe address; a test then calls install(), which registers the demo
// answers and creates the channel, and only after that may it call send(), because the channel is
// null until then. Requests are built with request() and come back from send() as typed replies.
// TearDown undoes all of this, including the settings, which are reached through static functions
// and would otherwise carry over into later tests.
class UserMarketDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start();
    HttpTradeSettings settings = HttpTradeSettings::current();
    // Starts from the current settings and replaces only the probe values, so the other settings
    // keep what they had. The address is asked for after the server has started.
    settings.probeURL = server.probeURL();
    settings.probeTimeoutSeconds = 2;
    HttpTradeSettings::set(settings);
  }
  void TearDown() override {
    // The channel goes first, while its server is still running. GoogleTest calls TearDown after a
    // failed ASSERT too, and the reset does nothing if install() was never reached.
    channel.reset();
    server.stop();
    HttpTradeSettings::reset();
  }

  // Takes the demo by value: the move consumes this function's copy, so a test can go on using its
  // own object for expected values, but changing that object after install() has no effect on the
  // server.
  void install(sim::UserMarketDemo demo = {}) {
    sim::installUserMarketDefaults(server.servlet(std::string(orvane::kServletPath)), std::move(demo));
    channel = std::make_unique<HttpTrade>(
        std::make_shared<HTTPCommunicate>(server.url(orvane::kServletPath), 5));
  }

  // Sends `request` and returns the reply as its own class; fails the test
  // (and returns null) on a transport error or a reply of another class.
  template <class Reply, class Request>
  std::shared_ptr<Reply> send(std::shared_ptr<Request> request) {
    std::shared_ptr<ResponseVO> reply = channel->sendSynchronousRequestVO(request);
    if (!reply || reply->error()) {
      // ADD_FAILURE instead of an ASSERT macro, because those return without a value and cannot be
      // used in a function that returns one. The test itself goes on, so callers have to
      // ASSERT_TRUE the pointer before using it.
      ADD_FAILURE() << request->getProtocolName() << ": no reply";
      return nullptr;
    }
    auto typed = std::dynamic_pointer_cast<Reply>(reply);
    if (!typed || !typed->result) ADD_FAILURE() << request->getProtocolName() << ": not a filled reply";
    // A reply of the right class without a RESULT also becomes null, which is why the tests
    // dereference `result` after checking the pointer alone.
    return typed && typed->result ? typed : nullptr;
  }

  // Declared before the channel, so that the channel is destroyed first even without the reset in
  // TearDown.
  sim::LoopbackServer server;
  std::unique_ptr<HttpTrade> channel;
};

// T has to be named by the caller, since it cannot be deduced from a lambda through std::function;
// the `auto&` parameter of the lambdas then becomes T&. Without `fill` the function object is
// empty and the record stays unset.
template <class T>
std::shared_ptr<T> request(const std::function<void(T&)>& fill = {}) {
  auto r = std::make_shared<T>();
  if (fill) fill(*r);
  return r;
}

TEST_F(UserMarketDefaults, AnswersEveryRequestWithASuccessThatReadsBack) {
  install();
  // A second default-constructed demo, equal in its settings to the one install() used, supplies
  // the expected values.
  const sim::UserMarketDemo demo;

  // Logon and session.
  auto logon = send<Orvane_LogonResponseVO>(request<Orvane_LogonRequestVO>([&](auto& r) {
    r.userID = demo.userID, r.password = demo.password, r.logonWay = "2", r.logonType = "1";
  }));
  ASSERT_TRUE(logon);
  EXPECT_EQ(orvane::acceptedSessionID(*logon), demo.sessionID);
  EXPECT_EQ(logon->result->pinscode, demo.pinsCode);
  EXPECT_EQ(logon->result->userID, demo.userID);

  auto pins = send<Orvane_PinsResponseVO>(
      request<Orvane_PinsRequestVO>([&](auto& r) { r.pinsCode = demo.pinsCode, r.devideID = "D"; }));
  ASSERT_TRUE(pins);
  EXPECT_EQ(orvane::acceptedSessionID(*pins), demo.sessionID);
  EXPECT_EQ(pins->result->name, demo.name);

  auto logoutUser = send<Orvane_LogoutUserResponseVO>(request<Orvane_LogoutUserRequestVO>());
  ASSERT_TRUE(logoutUser);
  EXPECT_TRUE(orvane::succeeded(*logoutUser));
  auto logout = send<Orvane_LogoutResponseVO>(request<Orvane_LogoutRequestVO>());
  ASSERT_TRUE(logout);
  EXPECT_TRUE(orvane::succeeded(*logout));
  auto valid = send<Orvane_ValidLogonResponseVO>(
      request<Orvane_ValidLogonRequestVO>([&](auto& r) { r.sessionID = demo.sessionID; }));
  ASSERT_TRUE(valid);
  // The session still counts as valid although both logout requests came before: the demo answers
  // compare the session ID and do not follow the logouts.
  EXPECT_FALSE(orvane::sessionEnded(*valid));
  auto device = send<Orvane_DeviceInfoResponseVO>(request<Orvane_DeviceInfoRequestVO>());
  ASSERT_TRUE(device);
  EXPECT_TRUE(orvane::succeeded(*device));
  auto version = send<Orvane_VersionNOResponseVO>(
      request<Orvane_VersionNORequestVO>([](auto& r) { r.marketID = "-1", r.versionNO = "3.2.0"; }));
  ASSERT_TRUE(version);
  EXPECT_TRUE(orvane::succeeded(*version));
  // With the default demo the given version comes back unchanged and no update is forced;
  // AddressesAndPortsAreSettings covers the opposite case with "9.0.0".
  EXPECT_EQ(orvane::newestVersion(*version, "3.2.0"), "3.2.0");
  EXPECT_FALSE(orvane::updateRequired(*version));

  // Accounts.
  auto registration = send<Orvane_RegisterResponseVO>(request<Orvane_RegisterRequestVO>([&](auto& r) {
    // The one demo SMS code serves registration, activation, password recovery and the lookup by
    // phone below.
    r.userID = "newuser", r.password = "pw", r.phone = "13900000000", r.volatileCode = demo.smsCode;
  }));
  ASSERT_TRUE(registration);
  EXPECT_TRUE(orvane::succeeded(*registration));
  // The pins code of a new user is only required to be there and not empty, unlike the activation
  // below, which must return the demo's own code.
  EXPECT_TRUE(registration->result->pinsCode && !registration->result->pinsCode->empty());
  auto sm = send<Orvane_SendMessageResponseVO>(
      request<Orvane_SendMessageRequestVO>([](auto& r) { r.phone = "13900000000", r.type = "1"; }));
  ASSERT_TRUE(sm);
  EXPECT_TRUE(orvane::succeeded(*sm));
  auto activeCode = send<Orvane_GetActiveCodeReponseVO>(request<Orvane_GetActiveCodeRequestVO>());
  ASSERT_TRUE(activeCode);
  EXPECT_TRUE(orvane::succeeded(*activeCode));
  auto active = send<Orvane_ActiveResponseVO>(
      request<Orvane_ActiveRequestVO>([&](auto& r) { r.activeCode = demo.smsCode; }));
  ASSERT_TRUE(active);
  EXPECT_TRUE(orvane::succeeded(*active));
  EXPECT_EQ(active->result->pinsCode, demo.pinsCode);
  auto backPassword = send<Orvane_BackPasswordResponseVO>(
      request<Orvane_BackPasswordRequestVO>([&](auto& r) { r.validateCode = demo.smsCode, r.password = "n"; }));
  ASSERT_TRUE(backPassword);
  EXPECT_TRUE(orvane::succeeded(*backPassword));
  auto userID = send<Orvane_GetUserIDByPhoneResponseVO>(
      request<Orvane_GetUserIDByPhoneRequestVO>([&](auto& r) { r.phone = demo.phone, r.validateCode = demo.smsCode; }));
  ASSERT_TRUE(userID);
  EXPECT_TRUE(orvane::succeeded(*userID));
  EXPECT_EQ(userID->result->userID, demo.userID);
  auto modify = send<Orvane_ChangeMarvolenPasswordResponseVO>(request<Orvane_ChangeMarvolenPasswordRequestVO>(
      [&](auto& r) { r.oldPassword = demo.password, r.userNewPassword = "new"; }));
  ASSERT_TRUE(modify);
  EXPECT_TRUE(orvane::succeeded(*modify));
  auto feedback = send<Orvane_FeedbackResponseVO>(
      request<Orvane_FeedbackRequestVO>([](auto& r) { r.ideaStyle = "2", r.ideaMessage = "很好"; }));
  ASSERT_TRUE(feedback);
  EXPECT_TRUE(orvane::succeeded(*feedback));

  // Markets, addresses and trade servers.
  auto addresses = send<Orvane_GetFileServerResponseVO>(
      request<Orvane_GetFileServetRequestVO>([](auto& r) { r.httpType = "2"; }));
  ASSERT_TRUE(addresses);
  EXPECT_TRUE(orvane::succeeded(*addresses));
  // Walks the record's field table rather than naming fields, so an address field added later is
  // checked as well. An absent address reads as "" and fails the prefix test.
  for (const velk::FieldInfo& field : addresses->result->fieldTable().fields) {
    if (field.tag == "RETCODE" || field.tag == "MESSAGE") continue;
    EXPECT_TRUE(field.constText(*addresses->result).value_or("").starts_with("http://127.0.0.1")) << field.tag;
  }

  auto quotation = send<Orvane_QuotationServerInfoResponseVO>(request<Orvane_QuotationServerInfoRequestVO>());
  ASSERT_TRUE(quotation);
  EXPECT_TRUE(orvane::succeeded(*quotation));
  // value() throws when the list or its array is missing, and GoogleTest reports that as a
  // failure; the unchecked -> access further down relies on such a check having passed.
  ASSERT_EQ(quotation->resultList.value().quotationServerInfoModeArray.value().size(), 1u);

  auto modes = send<Orvane_ZGetTradeModelInfosResponseVO>(
      request<Orvane_ZGetTradeModelInfoRequstVO>([](auto& r) { r.marketID = ""; }));
  ASSERT_TRUE(modes);
  EXPECT_TRUE(orvane::succeeded(*modes));
  std::vector<std::string> ids;
  for (const ZTradeModel& mode : modes->resultList.value().tradeModelArray.value()) ids.push_back(*mode.trademodeID);
  // An empty market ID asks for the modes of all markets. A mode that several markets offer, such
  // as 3, is listed once, and the order is part of the expectation.
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "3", "4", "9", "6", "8"}));

  auto servers = send<Orvane_ZTradeServerInfoResponseVO>(
      request<Orvane_ZTradeServerInfoRequestVO>([](auto& r) { r.marketID = "1002", r.tradeModelID = "9"; }));
  ASSERT_TRUE(servers);
  EXPECT_TRUE(orvane::succeeded(*servers));
  ASSERT_EQ(servers->resultList.value().tradeServerInfoArray.value().size(), 1u);
  EXPECT_EQ(servers->resultList->tradeServerInfoArray->front().tradeUrl, "http://127.0.0.1/trade/1002/9");

  auto markets = send<Orvane_MarketResponseVO>(request<Orvane_MarketRequestVO>());
  ASSERT_TRUE(markets);
  EXPECT_TRUE(orvane::succeeded(*markets));
  EXPECT_EQ(markets->result->uptime, demo.marketsUptime);
  ASSERT_EQ(markets->resultList.value().RECs.value().size(), 2u);
  EXPECT_EQ(markets->resultList->RECs->at(0).tradeModel, "1;3;4;9");
  // One "mode|number" entry per trade mode of the row, joined by semicolons. The numbers run on
  // across the rows: the first uses 01 to 04 for modes 1, 3, 4 and 9, and the second continues
  // with 05 for mode 3.
  EXPECT_EQ(markets->resultList->RECs->at(0).hqi, "1|01;3|02;4|03;9|04");
  EXPECT_EQ(markets->resultList->RECs->at(1).hqi, "3|05");

  auto marketLogon = send<Orvane_MarketLogonInfoResponseVO>(request<Orvane_MarketLogonInfoRequestVO>());
  ASSERT_TRUE(marketLogon);
  EXPECT_TRUE(orvane::succeeded(*marketLogon));
  auto encrypt = send<Orvane_GetEncryptStrResponseVO>(
      request<Orvane_GetEncryptStrRequestVO>([](auto& r) { r.marketID = "1001", r.traderID = "T1"; }));
  ASSERT_TRUE(encrypt);
  EXPECT_TRUE(orvane::succeeded(*encrypt));
  // Tests presence only; an empty text would pass too.
  EXPECT_TRUE(encrypt->result->logonEncryption && encrypt->result->checkoutEncryption);

  std::set<std::string> names;
  for (const auto& sent : server.requests())
    if (sent.kind == sim::RecordedRequest::Kind::Xml) names.insert(sent.name);
  // The set folds repeated names together, and requests of other kinds than XML are left out. The
  // number equals the distinct requests sent above (7 for logon and session, 8 for accounts, 7 for
  // markets), so a new request type needs both a call here and a higher number.
  EXPECT_EQ(names.size(), 22u) << "every request name of the service was answered";
}

// A refusal is still a complete reply: send() returns it without a failure, and the refusal shows
// in its RESULT. Only transport errors and wrong classes come back as null.
TEST_F(UserMarketDefaults, RefusesWrongCredentialsAndUnknownServers) {
  install();
  const sim::UserMarketDemo demo;
  auto logon = send<Orvane_LogonResponseVO>(request<Orvane_LogonRequestVO>([&](auto& r) {
    r.userID = demo.phone, r.password = "wrong";
  }));
  ASSERT_TRUE(logon);
  EXPECT_FALSE(orvane::succeeded(*logon));
  EXPECT_EQ(logon->result->MESSAGE, "用户名或密码错误");
  auto byPhone = send<Orvane_LogonResponseVO>(request<Orvane_LogonRequestVO>([&](auto& r) {
    r.userID = demo.phone, r.password = demo.password;
  }));
  ASSERT_TRUE(byPhone);
  EXPECT_TRUE(orvane::succeeded(*byPhone)) << "the phone number logs on too";

  auto pins = send<Orvane_PinsResponseVO>(request<Orvane_PinsRequestVO>([](auto& r) { r.pinsCode = "old"; }));
  ASSERT_TRUE(pins);
  // The outcome is compared exactly, so a rejected pins code must stay distinguishable from the
  // other ways this logon can fail.
  EXPECT_EQ(orvane::pinsLogonOutcome(*pins), orvane::PinsLogonOutcome::PinsRejected);

  auto ended = send<Orvane_ValidLogonResponseVO>(
      request<Orvane_ValidLogonRequestVO>([](auto& r) { r.sessionID = "1"; }));
  ASSERT_TRUE(ended);
  // The session ID "1" is not the demo's, so the answer is the reverse of the one in the first
  // test.
  EXPECT_TRUE(orvane::sessionEnded(*ended));

  auto modify = send<Orvane_ChangeMarvolenPasswordResponseVO>(
      request<Orvane_ChangeMarvolenPasswordRequestVO>([](auto& r) { r.oldPassword = "wrong"; }));
  ASSERT_TRUE(modify);
  EXPECT_FALSE(orvane::succeeded(*modify));

  auto noServer = send<Orvane_ZTradeServerInfoResponseVO>(
      request<Orvane_ZTradeServerInfoRequestVO>([](auto& r) { r.marketID = "1002", r.tradeModelID = "4"; }));
  ASSERT_TRUE(noServer);
  // The same market does have a server for mode 9, as the first test shows, so the refusal depends
  // on the pair and not on the market alone.
  EXPECT_FALSE(orvane::succeeded(*noServer)) << "market 1002 has no trade mode 4";

  auto oneMarket = send<Orvane_ZGetTradeModelInfosResponseVO>(
      request<Orvane_ZGetTradeModelInfoRequstVO>([](auto& r) { r.marketID = "1002"; }));
  ASSERT_TRUE(oneMarket);
  EXPECT_EQ(oneMarket->resultList.value().tradeModelArray.value().size(), 4u) << "3, 9, 6 (bank funds) and 8";

  // Sends back the time that the full market list reported. A match gives a success without rows,
  // so a caller has to keep the rows it already holds instead of treating the reply as an empty
  // list.
  auto unchanged = send<Orvane_MarketResponseVO>(
      request<Orvane_MarketRequestVO>([&](auto& r) { r.uptime = demo.marketsUptime; }));
  ASSERT_TRUE(unchanged);
  EXPECT_TRUE(orvane::succeeded(*unchanged));
  // Either the list or its rows may be absent, so both are tested as conditions; value() would
  // throw here.
  EXPECT_FALSE(unchanged->resultList && unchanged->resultList->RECs) << "nothing changed since that time";
}

TEST_F(UserMarketDefaults, AddressesAndPortsAreSettings) {
  sim::UserMarketDemo demo;
  // The ports are only reported in the reply; the test does not connect to them, so nothing has to
  // listen there.
  demo.quotationSocketPort = 31001;
  demo.quotationHttpPort = 31002;
  // Replaces the address for a single tag; the reply gives it back in the field checked below.
  demo.addresses["IS"] = "http://127.0.0.1:31003/news";
  demo.tradeServerURL = [](std::string_view market, std::string_view mode) {
    return "http://127.0.0.1:31004/" + std::string(market) + "_" + std::string(mode);
  };
  demo.newestVersion = "9.0.0";
  demo.forcedUpdate = true;
  // All changes to the demo have to be made before this call, which passes a copy on.
  install(demo);

  auto quotation = send<Orvane_QuotationServerInfoResponseVO>(request<Orvane_QuotationServerInfoRequestVO>());
  ASSERT_TRUE(quotation);
  // Refers into the reply object, so `row` is valid only as long as `quotation` is held.
  const QuotationServerInfo& row = quotation->resultList.value().quotationServerInfoModeArray.value().front();
  EXPECT_EQ(row.IP, "127.0.0.1");
  EXPECT_EQ(row.socketPort, "31001");
  EXPECT_EQ(row.httpPort, "31002");

  auto addresses = send<Orvane_GetFileServerResponseVO>(request<Orvane_GetFileServetRequestVO>());
  ASSERT_TRUE(addresses);
  EXPECT_EQ(addresses->result->news_notice_tradeWebUrl, "http://127.0.0.1:31003/news");

  auto servers = send<Orvane_ZTradeServerInfoResponseVO>(
      request<Orvane_ZTradeServerInfoRequestVO>([](auto& r) { r.marketID = "1001", r.tradeModelID = "3"; }));
  ASSERT_TRUE(servers);
  EXPECT_EQ(servers->resultList.value().tradeServerInfoArray.value().front().tradeUrl,
            "http://127.0.0.1:31004/1001_3");

  auto version = send<Orvane_VersionNOResponseVO>(
      request<Orvane_VersionNORequestVO>([](auto& r) { r.versionNO = "3.2.0"; }));
  ASSERT_TRUE(version);
  // The server's version wins over the "3.2.0" passed in; the forced update is a separate setting
  // of the demo.
  EXPECT_EQ(orvane::newestVersion(*version, "3.2.0"), "9.0.0");
  EXPECT_TRUE(orvane::updateRequired(*version));
}

}  // namespace
