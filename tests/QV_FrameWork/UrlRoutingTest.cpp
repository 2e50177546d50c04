/*
 * Checks where a URL opened into the app ends up: with a third-party client, as a payment
 * notification, or as a pending web shop action. Recording clients are installed in the delegate
 * manager for each routing test and taken out again afterwards, because that registration is
 * static and outlives the fixture. The tests feed URLs to handleUrl and compare its answer with
 * the recorded calls, the posted notifications or the store. The query parsers, the identifier
 * check and the WeChat response handler are also called directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_FrameWork/SupportingFiles/FrameWork_AppDelegateManager.h"
#include "QV_FrameWork/SupportingFiles/Framework_AppDelegate.h"
#include "QV_FrameWork/SupportingFiles/WXApiManager.h"
#include "StoreFixture.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

using DelegateManager = FrameWork_AppDelegateManager;
using Dict = DelegateManager::QueryDictionary;

// Records which client took a URL back.
struct RecordingClients {
  std::vector<std::string> calls;
  nlohmann::json alipayResult;
  // The lambdas capture this, so the object must stay alive and in place for as long as its
  // clients are registered.
  FrameWork_ServiceClients make() {
    FrameWork_ServiceClients c;
    // Answers true only if it was given the shared WXApiManager, so the WeChat row of the table
    // checks the delegate as well.
    c.weChatHandleOpenURL = [this](const std::string& url, WXApiManager& delegate) {
      calls.push_back("wechat " + url);
      return &delegate == &WXApiManager::sharedManager();
    };
    c.weiboHandleOpenURL = [this](const std::string& url) { calls.push_back("weibo " + url); return true; };
    // Answers false where the Weibo client answers true, which shows that handleUrl passes on the
    // client's own answer.
    c.qqHandleOpenURL = [this](const std::string& url) { calls.push_back("qq " + url); return false; };
    // The result is delivered before this returns, so the notification has been posted by the time
    // handleUrl comes back.
    c.alipayProcessOrder = [this](const std::string& url, std::function<void(const nlohmann::json&)> done) {
      calls.push_back("alipay " + url);
      done(alipayResult);
    };
    return c;
  }
};

class UrlRoutingTest : public ::testing::Test {
 protected:
  void SetUp() override { DelegateManager::setServiceClients(clients.make()); }
  void TearDown() override { DelegateManager::setServiceClients({}); }
  RecordingClients clients;
};

TEST_F(UrlRoutingTest, SchemeDispatchTable) {
  const auto s = Framework_StartupSettings::current();
  struct Case {
    std::string url;
    bool answer;
    std::string call;  // "" when no client is asked
  };
  // An empty URL is the only row refused without asking a client. Unknown schemes and text without
  // a scheme answer true and are ignored.
  const std::vector<Case> cases{
      {"", false, ""},
      {s.weChatAppID + "://oauth?code=1", true, "wechat " + s.weChatAppID + "://oauth?code=1"},
      {"wb" + s.weiboAppKey + "://response", true, "weibo wb" + s.weiboAppKey + "://response"},
      {"tencent" + s.qqAppID + "://qzapp", false, "qq tencent" + s.qqAppID + "://qzapp"},
      {"WB" + s.weiboAppKey + "://response", true, ""},  // exact comparison: not Weibo's
      {"marvolen://x?module=other", true, ""},
      {"zfbmarvolen://elsewhere?x=1", true, ""},  // not "safepay": ignored
      {"https://example.com/", true, ""},
      {"no scheme at all", true, ""},
  };
  for (const auto& c : cases) {
    clients.calls.clear();
    EXPECT_EQ(DelegateManager::handleUrl(c.url), c.answer) << c.url;
    EXPECT_EQ(clients.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call}) << c.url;
  }

  // Without clients the third parties' URLs are not handled.
  DelegateManager::setServiceClients({});
  EXPECT_FALSE(DelegateManager::handleUrl(s.weChatAppID + "://pay"));
}

TEST(UrlQueryParsing, ModuleAndWidgetParsers) {
  // The parsers differ on a pair with two equals signs: "a=b=c" splits into three parts, which
  // this one drops, while widgetQuery keeps the first two as a and b.
  EXPECT_EQ(DelegateManager::dictiontryWithParamstr("a=b=c&d=e"), (Dict{{"d", "e"}}));
  EXPECT_EQ(DelegateManager::widgetQuery("a=b=c&d=e"), (Dict{{"a", "b"}, {"d", "e"}}));
  // "flag" has no equals sign and is dropped, but "=v" is kept under an empty key.
  EXPECT_EQ(DelegateManager::dictiontryWithParamstr("k=1&k=2&flag&=v&x=%41"),
            (Dict{{"k", "2"}, {"", "v"}, {"x", "%41"}}));  // later wins, nothing decoded
  EXPECT_EQ(DelegateManager::widgetQuery("hqMarketID=1&commodityID=600&tradeID=3"),
            (Dict{{"hqMarketID", "1"}, {"commodityID", "600"}, {"tradeID", "3"}}));
  EXPECT_TRUE(DelegateManager::dictiontryWithParamstr("").empty());
}

TEST(UrlIdentifier, AcceptsOnlyPlainIdentifiers) {
  for (const char* good : {"42", "abc_DEF-9"}) EXPECT_TRUE(DelegateManager::isValidIdentifier(good)) << good;
  // Percent signs are refused as they stand, so an encoded slash does not pass either.
  for (const char* bad : {"", "4 2", "42/../x", "%2F", "a?b", "id#", "ü"}) EXPECT_FALSE(DelegateManager::isValidIdentifier(bad)) << bad;
}

TEST_F(UrlRoutingTest, AlipayResultPostsSuccessOnlyFor9000) {
  std::vector<std::string> posted;
  const nlohmann::json* successObject = nullptr;
  nlohmann::json seen;
  auto& center = platform::NotificationCenter::defaultCenter();
  auto ok = center.addObserver(kAlipaySuccess, [&](const platform::Notification& n) {
    posted.push_back(n.name);
    successObject = static_cast<const nlohmann::json*>(n.object);
    // The notification carries only a pointer to the result, so the value is copied while the
    // callback runs and compared later.
    if (successObject) seen = *successObject;
  });
  auto fail = center.addObserver(kAlipayFail, [&](const platform::Notification& n) {
    posted.push_back(n.name);
    EXPECT_EQ(n.object, nullptr);
  });

  clients.alipayResult = {{"resultCode", "6001"}};
  EXPECT_TRUE(DelegateManager::handleUrl("zfbmarvolen://safepay/?r=1"));
  clients.alipayResult = {{"resultCode", "9000"}, {"memo", "ok"}};
  EXPECT_TRUE(DelegateManager::handleUrl("zfbmarvolen://safepay/?r=2"));
  // A result without any code counts as a failure.
  clients.alipayResult = nlohmann::json::object();
  EXPECT_TRUE(DelegateManager::handleUrl("zfbmarvolen://safepay/"));

  EXPECT_EQ(posted, (std::vector<std::string>{kAlipayFail, kAlipaySuccess, kAlipayFail}));
  EXPECT_EQ(seen, (nlohmann::json{{"resultCode", "9000"}, {"memo", "ok"}}));
}

TEST(WXApiManagerTest, PaymentPostsAndOtherResponsesGoToTheDelegate) {
  struct Delegate : WXApiManagerDelegate {
    std::vector<std::string> calls;
    void managerDidRecvAuthResponse(const WXBaseResp&) override { calls.push_back("auth"); }
    void managerDidRecvLaunchFromWXReq(const WXBaseReq&) override { calls.push_back("launch"); }
  } delegate;
  std::vector<std::string> posted;
  auto& center = platform::NotificationCenter::defaultCenter();
  auto a = center.addObserver(kWechatSuccess, [&](const platform::Notification& n) { posted.push_back(n.name); });
  auto b = center.addObserver(kWechatFail, [&](const platform::Notification& n) { posted.push_back(n.name); });

  auto& manager = WXApiManager::sharedManager();
  manager.onResp({WXBaseResp::Kind::Auth, 0, {}});  // no delegate: dropped
  manager.setDelegate(&delegate);
  manager.onResp({WXBaseResp::Kind::Auth, 0, {}});
  manager.onResp({WXBaseResp::Kind::SendMessage, 0, {}});  // not implemented: nothing
  manager.onReq({WXBaseReq::Kind::LaunchFromWX, {}});
  manager.onResp({WXBaseResp::Kind::Pay, 0, {}});
  manager.onResp({WXBaseResp::Kind::Pay, -2, {}});
  // The manager is shared and outlives this test, so it must not keep a pointer to the local
  // delegate.
  manager.setDelegate(nullptr);

  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"auth", "launch"}));
  EXPECT_EQ(posted, (std::vector<std::string>{kWechatSuccess, kWechatFail}));
}

class WebShopLinkTest : public storetest::StoreFixture {};

TEST_F(WebShopLinkTest, BeforeLogonStoresThePendingActionAndRefusesBadIds) {
  auto store = Framework_MemoryData::GetInstance();
  ASSERT_TRUE(store);
  EXPECT_TRUE(DelegateManager::handleUrl("marvolen://open?module=webshop&operate=1&id=42%2F..%2Fadmin"));
  // handleUrl still answers true: that means the URL was taken, not that its action was accepted.
  EXPECT_TRUE(store->moreActionDic().is_null()) << "a malformed id must be refused";
  EXPECT_TRUE(DelegateManager::handleUrl("marvolen://open?module=WebShop&operate=1&id=42"));
  EXPECT_TRUE(DelegateManager::handleUrl("marvolen://open?module=webshop&operate=2&id=42"));
  // Neither link stores anything: the module name is compared with its case, and operate=2 leaves
  // no pending action.
  EXPECT_TRUE(store->moreActionDic().is_null());

  EXPECT_TRUE(DelegateManager::handleUrl("marvolen://open?module=webshop&operate=1&id=42"));
  EXPECT_EQ(store->moreActionDic(), (nlohmann::json{{"name", "webShop"}, {"info", {{"ID", "42"}}}}));
}

}  // namespace
