// The frame store: "getsa" addresses, one store per process, the lazily asked
// quotation server and trade modes, the start records of the module bridges,
// and logout.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_FrameWork/Bridges/Framework_StandInBridges.h"
#include "QV_FrameWork/Records/MemberListRecords.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "StoreFixture.h"
#include "platform/foundation/VelkThread.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

namespace {

using namespace std::chrono_literals;
using storetest::StoreFixture;

// Makes one row for each address, with the same ports and an empty scheme. An empty list gives a
// successful reply with no rows, which is the busy case further down.
sim::Reply quotationServers(const std::vector<std::string>& ips) {
  sim::Envelope envelope = sim::Envelope::ok("zquotationserverinfo");
  envelope.list();
  for (const std::string& ip : ips)
    envelope.row({{"IP", ip}, {"NAME", "server " + ip}, {"SOCKETPORT", "20001"}, {"HTTPPORT", "20002"},
                  {"SCHEME", ""}});
  return envelope.reply();
}

// The names, such as "mode 3", differ on purpose from those the quotation modes are expected to
// have, which shows that the store does not take its names from this reply.
sim::Reply tradeModes(const std::vector<std::string>& ids) {
  sim::Envelope envelope = sim::Envelope::ok("ztrademodelinfo");
  envelope.list();
  for (const std::string& id : ids) envelope.row({{"TRADEMODELID", id}, {"NAME", "mode " + id}});
  return envelope.reply();
}

// Gives null when the registered quotation entry is of another class. The fixture resets the
// entries around each test, so start records do not carry over.
std::shared_ptr<StandInQuotationCommunicateClass> quotationStandIn() {
  return std::dynamic_pointer_cast<StandInQuotationCommunicateClass>(Framework_ModuleEntries::quotation());
}

// ---- "getsa" ----

using GetsaTest = StoreFixture;

TEST_F(GetsaTest, RepliedElementsFillTheirFields) {
  auto store = Framework_MemoryData::GetInstance();

  // Read before a getter has been called: making the store is enough to send the request.
  auto sent = server.requestsNamed("getsa");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("TYPE"), "2");
  const std::string base = "http://web.example";
  const std::vector<std::pair<SharedText, std::string>> fields = {
      {store->tarlo_fileServer(), "/files"},           {store->tarlo_detailURL(), "/detail/"},
      {store->tarlo_news_notice_tradewebServer(), "/news/newsServlet"},
      {store->hq_tradewebServer(), "/hq/hqServlet"},  {store->custAddress(), "/service/index.html"},
      {store->fsUrl(), "/f10/"},                       {store->fileServer(), "/memberfiles"},
      {store->quenda_detailURL(), "/observer/detail/"},
      {store->quenda_news_notice_tradeWebUrl(), "/observer/newsServlet"},
      {store->shareUrl(), "/share/"},                  {store->roadShowFileServer(), "/roadshow/files"},
      {store->roadShowUrl(), "/roadshow/index.html"},  {store->roadShowShareUrl(), "/roadshow/share/"},
      {store->ombrixServerUrl(), "/mall/mallServlet"},
  };
  for (const auto& [field, path] : fields) EXPECT_EQ(field, base + path);
  // This address is empty text and not absent, both here and in the next two tests.
  EXPECT_EQ(store->activeUrl(), "");
  ASSERT_NE(store->tarlo_news_notice_httpTrade(), nullptr);
  // Each news channel is built on the address that "getsa" returned, so it must point at the same
  // place as the matching text field.
  EXPECT_EQ(store->tarlo_news_notice_httpTrade()->communicateURL(), base + "/news/newsServlet");
  ASSERT_NE(store->quenda_news_notice_httpTrade(), nullptr);
  EXPECT_EQ(store->quenda_news_notice_httpTrade()->communicateURL(), base + "/observer/newsServlet");
  // These two channels get their addresses from the fixture's settings and not from "getsa": one
  // goes to the central servlet, the other to the user-and-market servlet.
  EXPECT_EQ(store->httpTrade()->communicateURL(), server.url(storetest::kCentralPath));
  EXPECT_EQ(store->tarlo_httpTrade()->communicateURL(), server.url(orvane::kServletPath));
}

TEST_F(GetsaTest, MissingDetailAddressIsEmptyOthersStayAbsent) {
  // Has to come before GetInstance(), which sends the request. Just two elements are answered, to
  // show what the store makes of the missing ones.
  userMarket().reply("getsa", sim::Envelope::ok("getsa")
                                  .field("FILESERVER", "http://f")
                                  .field("IS", "http://news/servlet")
                                  .reply());
  auto store = Framework_MemoryData::GetInstance();

  EXPECT_EQ(store->tarlo_fileServer(), "http://f");
  EXPECT_EQ(store->tarlo_detailURL(), "");  // DS missing
  EXPECT_EQ(store->ombrixServerUrl(), std::nullopt);  // ES missing
  EXPECT_EQ(store->fileServer(), std::nullopt);
  EXPECT_EQ(store->quenda_news_notice_tradeWebUrl(), std::nullopt);
  EXPECT_EQ(store->activeUrl(), "");
  // The IS element supplied one news address and so one channel. The other address is absent, and
  // its channel with it.
  EXPECT_NE(store->tarlo_news_notice_httpTrade(), nullptr);
  EXPECT_EQ(store->quenda_news_notice_httpTrade(), nullptr);
}

TEST_F(GetsaTest, RefusalLeavesEmptyAddressesAndNoNewsBridge) {
  // A refusal differs from a successful answer with missing elements: most fields become empty
  // text here, while in the test above they stayed absent.
  userMarket().reply("getsa", sim::Envelope("getsa").retcode(-1).message("busy").reply());
  auto store = Framework_MemoryData::GetInstance();

  for (const SharedText& field :
       {store->fileServer(), store->tarlo_detailURL(), store->tarlo_news_notice_tradewebServer(),
        store->hq_tradewebServer(), store->custAddress(), store->quenda_detailURL(),
        store->quenda_news_notice_tradeWebUrl(), store->activeUrl(), store->shareUrl(), store->fsUrl(),
        store->roadShowUrl(), store->roadShowShareUrl(), store->ombrixServerUrl(), store->roadShowFileServer()})
    EXPECT_EQ(field, "");
  // The exception among the addresses: after a refusal this one is absent and not empty.
  EXPECT_EQ(store->tarlo_fileServer(), std::nullopt);
  // No channel on an empty address, and the news module's refusal of an empty
  // address leaves the bridge absent instead of ending the process.
  EXPECT_EQ(store->tarlo_news_notice_httpTrade(), nullptr);
  EXPECT_EQ(store->quenda_news_notice_httpTrade(), nullptr);
  EXPECT_EQ(store->news_NoticeCommunicate(), nullptr);
}

// ---- one store ----

using SingleStoreTest = StoreFixture;

TEST_F(SingleStoreTest, ConcurrentCallersGetOneStoreAndOneGetsa) {
  auto slow = sim::Envelope::ok("getsa").field("FILESERVER", "http://f").reply();
  // The delay keeps the first caller busy filling the store while the others arrive, which is when
  // a second store or a half-filled one could show up.
  slow.after(300ms);
  userMarket().reply("getsa", slow);

  constexpr int kThreads = 6;
  // Sized in advance so that each thread writes its own element; the vector does not grow while
  // they run, and no lock is needed.
  std::vector<std::shared_ptr<Framework_MemoryData>> stores(kThreads);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      // Each thread reports in and spins until all six have done so, which makes the calls to
      // GetInstance() start close together.
      ++ready;
      while (ready < kThreads) std::this_thread::yield();
      stores[i] = Framework_MemoryData::GetInstance();
    });
  // The results are read only after the joins, which make the threads' writes visible here.
  for (auto& thread : threads) thread.join();

  for (const auto& store : stores) {
    EXPECT_EQ(store, stores[0]);
    // Nobody sees the store before it is filled.
    EXPECT_EQ(store->tarlo_fileServer(), "http://f");
  }
  EXPECT_EQ(server.requestsNamed("getsa").size(), 1u);

  Framework_MemoryData::cleanInstance();
  // The old store is still held in stores, so the new one cannot occupy the same address and the
  // inequality is meaningful.
  EXPECT_NE(Framework_MemoryData::GetInstance(), stores[0]);
  EXPECT_EQ(server.requestsNamed("getsa").size(), 2u);
}

// ---- quotation server ----

using QuotationServerTest = StoreFixture;

TEST_F(QuotationServerTest, RequestCarriesRememberedCodeAndSessionAndFillsTheDictionary) {
  // Differs from the user's own code, "PINS-demo", so the request shows which of the two was sent.
  // The value is process-wide and is cleared at the end of the test.
  Framework_NSUserDefaultsTools::setActiveCode("ACTIVE-1");
  userMarket().reply("zquotationserverinfo",
                     sim::Envelope::ok("zquotationserverinfo")
                         .row({{"IP", "10.1.1.1"}, {"SOCKETPORT", "7001"}, {"HTTPPORT", "7002"}, {"SCHEME", "https"}})
                         .reply());
  auto store = Framework_MemoryData::GetInstance();
  logOn(*store);

  auto dic = store->quotationServerInfoDic();
  ASSERT_TRUE(dic);
  // The reply's column names become the dictionary's own keys, for example SOCKETPORT to
  // socketPort and SCHEME to httpType.
  EXPECT_EQ(*dic, (Framework_MemoryData::StringDictionary{
                      {"ip", "10.1.1.1"}, {"socketPort", "7001"}, {"httpPort", "7002"}, {"httpType", "https"}}));
  auto sent = server.requestsNamed("zquotationserverinfo");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("PINSCODE"), "ACTIVE-1");
  EXPECT_EQ(sent[0].element("SESSIONID"), "880001");
  EXPECT_EQ(sent[0].element("TYPE"), "2");
  // Asked once per store.
  store->quotationServerInfoDic();
  // The second call is answered from the stored dictionary, so the count stays at one.
  EXPECT_EQ(server.requestsNamed("zquotationserverinfo").size(), 1u);
  Framework_NSUserDefaultsTools::setActiveCode(std::nullopt);
}

TEST_F(QuotationServerTest, SeededChoiceAmongTwoServersIsRepeatableAndFair) {
  userMarket().reply("zquotationserverinfo", quotationServers({"10.0.0.1", "10.0.0.2"}));
  auto store = Framework_MemoryData::GetInstance();
  logOn(*store);

  // Seeds the choice, then draws count times. Setting the dictionary to std::nullopt before each
  // draw forces a new choice; otherwise the first server would be returned each time.
  auto draw = [&](std::uint64_t seed, int count) {
    Framework_MemoryData::seedServerChoice(seed);
    std::vector<std::string> chosen;
    for (int i = 0; i < count; ++i) {
      store->setQuotationServerInfoDic(std::nullopt);
      chosen.push_back(store->quotationServerInfoDic().value().at("ip"));
    }
    return chosen;
  };
  const auto first = draw(7, 60);
  // The same seed must give the same 60 servers in the same order.
  EXPECT_EQ(draw(7, 60), first);
  const auto ones = std::count(first.begin(), first.end(), "10.0.0.1");
  // A fair choice gives about 30 of 60, with a standard deviation near 3.9, so the limits of 15
  // and 45 lie almost four deviations away. The seed is fixed, so the count does not vary from run
  // to run.
  EXPECT_GT(ones, 15);
  EXPECT_LT(ones, 45);
}

TEST_F(QuotationServerTest, EmptyListShowsBusyAlertAndTheBridgeAsksAgain) {
  platform::ui::Window window;
  // The alert needs a visible window with a root screen to appear on, so the window is set up
  // before the store asks.
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());
  window.makeKeyAndVisible();
  userMarket().reply("zquotationserverinfo", quotationServers({}));
  auto store = Framework_MemoryData::GetInstance();
  logOn(*store);

  // No server means no bridge, and the failed attempt must not count as initialised, or the later
  // retry would not take place.
  EXPECT_EQ(store->quotationCommunicate(), nullptr);
  EXPECT_FALSE(store->isQuotationCommunicateInit());
  // Lets the pending interface work run, so that the alert is up before its texts are read.
  testsupport::ui::settle();
  EXPECT_EQ(testsupport::ui::alertTitle(window), platform::ui::Bundle::main().text("promptInfo"));
  EXPECT_EQ(testsupport::ui::alertMessage(window).toStdString(), HttpTrade::errorTextForCode(3));
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, platform::ui::Bundle::main().text("confirmButtonTitile")));
  EXPECT_EQ(testsupport::ui::topAlert(window), nullptr);

  // Same store, new answer: the empty list was not remembered, so the next call for the bridge
  // sends a second request.
  userMarket().reply("zquotationserverinfo", quotationServers({"10.0.0.9"}));
  auto bridge = store->quotationCommunicate();
  ASSERT_NE(bridge, nullptr);
  EXPECT_TRUE(store->isQuotationCommunicateInit());
  EXPECT_EQ(server.requestsNamed("zquotationserverinfo").size(), 2u);
  EXPECT_EQ(store->quotationCommunicate(), bridge);
  // The bridge was handed out twice after the retry but started once, with the address from the
  // second answer.
  ASSERT_EQ(quotationStandIn()->startRecords().size(), 1u);
  EXPECT_EQ(quotationStandIn()->startRecords()[0].ip, "10.0.0.9");
}

TEST_F(QuotationServerTest, RefusalAnswersNothingWithoutAlert) {
  platform::ui::Window window;
  window.setRootViewController(std::make_shared<platform::ui::ViewController>());
  window.makeKeyAndVisible();
  // A refusal by return code, in contrast to the successful but empty list above: the caller gets
  // nothing and the user sees no alert.
  userMarket().reply("zquotationserverinfo",
                     sim::Envelope("zquotationserverinfo").retcode(-101).message("no session").reply());
  auto store = Framework_MemoryData::GetInstance();

  EXPECT_EQ(store->quotationServerInfoDic(), std::nullopt);
  testsupport::ui::settle();
  EXPECT_EQ(testsupport::ui::topAlert(window), nullptr);
  store->quotationServerInfoDic();
  // The refusal is not stored either, so the second call asked the server again.
  EXPECT_EQ(server.requestsNamed("zquotationserverinfo").size(), 2u);
}

// ---- trade modes ----

using TradeModeTest = StoreFixture;

TEST_F(TradeModeTest, QuotationModesAreTheFixedThreeReducedToKnownModes) {
  struct Case {
    std::vector<std::string> known;
    std::vector<std::pair<std::string, std::string>> expected;
  };
  // The result is the fixed list 1, 3, 4 with the modes missing from the reply left out. A reply
  // of 4, 1, 3 therefore still gives 1, 3, 4, and a reply of 8, 9 gives nothing.
  const Case cases[] = {
      {{"3", "9"}, {{"3", "报价类"}}},
      {{"4", "1", "3"}, {{"1", "投资品类"}, {"3", "报价类"}, {"4", "订单类"}}},
      {{"8", "9"}, {}},
  };
  for (const Case& c : cases) {
    userMarket().reply("ztrademodelinfo", tradeModes(c.known));
    // A store keeps the modes it was told, so each case needs a new one to make it ask again.
    Framework_MemoryData::cleanInstance();
    auto store = Framework_MemoryData::GetInstance();
    // The plain list keeps the order of the reply and also unknown modes such as 9; the fixed
    // order applies to the quotation modes only.
    EXPECT_EQ(store->allTradeModelArray(), c.known);
    std::vector<std::pair<std::string, std::string>> got;
    for (const TradeModel& mode : store->quotationTradeModelIDArry())
      got.emplace_back(mode.tradeModelID.value_or("?"), mode.tradeModelName.value_or("?"));
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(TradeModeTest, FailedAskIsForgottenAndAskedAgain) {
  // The scripted reply is used up by the first request, after which the standing reply below
  // answers. The store thus sees one failure and then a good answer.
  userMarket().script("ztrademodelinfo", {sim::Reply::withStatus(500)});
  userMarket().reply("ztrademodelinfo", tradeModes({"1", "3"}));
  auto store = Framework_MemoryData::GetInstance();

  EXPECT_EQ(store->allTradeModelArray(), std::nullopt);
  // This call needs the modes and finds none stored, so it sends the second request itself. Of the
  // fixed three, 1 and 3 are known, which makes two.
  EXPECT_TRUE(store->quotationTradeModelIDArry().size() == 2u);
  EXPECT_EQ(store->allTradeModelArray(), (std::vector<std::string>{"1", "3"}));
  // Three calls but two requests: the failed one and the successful one, whose answer served the
  // last call.
  EXPECT_EQ(server.requestsNamed("ztrademodelinfo").size(), 2u);
  EXPECT_EQ(server.requestsNamed("ztrademodelinfo")[0].element("MARKETID"), "");
}

TEST_F(TradeModeTest, SimultaneousCallersShareOneRequest) {
  auto slow = tradeModes({"1"});
  // Keeps the first request open long enough for the other threads to arrive while it is still
  // running.
  slow.after(300ms);
  userMarket().reply("ztrademodelinfo", slow);
  auto store = Framework_MemoryData::GetInstance();

  std::vector<std::optional<std::vector<std::string>>> answers(4);
  std::vector<std::thread> threads;
  // The loop variable is itself a reference, so the capture leads to the vector's element and
  // stays valid after the iteration ends. Each thread writes a different element.
  for (auto& answer : answers) threads.emplace_back([&] { answer = store->allTradeModelArray(); });
  for (auto& thread : threads) thread.join();

  for (const auto& answer : answers) EXPECT_EQ(answer, (std::vector<std::string>{"1"}));
  EXPECT_EQ(server.requestsNamed("ztrademodelinfo").size(), 1u);
}

// ---- gradings ----

TEST(MemberGradingsTest, ParsesPairsAndSkipsMalformedOnes) {
  using Dic = Framework_MemoryData::StringDictionary;
  // Entries are split at ";" and then at ":". Empty entries, "bad" without a colon and "1001:5:9"
  // with three parts are dropped, while "1002:" has two parts and is kept with an empty grading.
  const std::pair<const char*, Dic> cases[] = {
      {";1001:5;1002:4;", {{"1001", "5"}, {"1002", "4"}}},
      {";;1001:5;bad;1002:4;;", {{"1001", "5"}, {"1002", "4"}}},
      {"1001:5:9;1002:", {{"1002", ""}}},
      {"", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Framework_MemoryData::parseMemberGradings(text), expected) << text;
}

// ---- start records ----

class StartRecordTest : public StoreFixture {
 protected:
  // The parameters are the values in which the rows of fill() differ. The other texts are built
  // from the id, so a value copied from the wrong row is noticed.
  static Orvane_MarketResponseRecVO market(const std::string& id, const char* type, const char* tradeType,
                                           std::optional<std::string> modes) {
    Orvane_MarketResponseRecVO row;
    row.marketID = id;
    row.marketName = "market " + id;
    row.logo = "/logo/" + id;
    row.marketURL = "http://m/" + id;
    row.addUserURL = "http://a/" + id;
    row.status = "1";
    row.sort = "3";
    row.hqi = "hq" + id;
    row.isShow = "Y";
    row.type = type;
    row.tradeType = tradeType;
    row.tradeModel = std::move(modes);
    return row;
  }

  // Logs a user on and gives the store its member and market lists directly, so the start records
  // are built from known rows.
  void fill(Framework_MemoryData& store) {
    logOn(store);
    Framework_QureyAllMemberInfoResponseRecVO member;
    member.memberID = "M1";
    member.name = "member one";
    member.logo = "/m1.png";
    member.status = "Y";
    member.sort = "1";
    member.isShow = "Y";
    member.marketIDs = "1001|a";
    member.memeberLongName = "member one long";
    member.shortName = "m1";
    member.barcodeUrl = "http://b/m1";
    member.publicityPicture = "http://p/m1";
    store.setAllMemeberInfoArray(Framework_MemoryData::MemberList{member});
    // The rows differ from 1001 one way or another: 1002 has type 1, 1003 has trade type 1, 1004
    // has empty modes, 1005 has none at all, and 1006 has the single mode 4. Just 1001 and 1006
    // are expected in the trade manager's record.
    store.setAllMarketInfoArray(Framework_MemoryData::MarketList{
        market("1001", "2", "2", "1;3"), market("1002", "1", "2", "3"), market("1003", "2", "1", "3"),
        market("1004", "2", "2", ""), market("1005", "2", "2", std::nullopt), market("1006", "2", "2", "4")});
  }
};

TEST_F(StartRecordTest, TradeManagerGetsMembersTradingMarketsAndAddresses) {
  Framework_NSUserDefaultsTools::setActiveCode("ACTIVE-2");
  auto store = Framework_MemoryData::GetInstance();
  fill(*store);

  auto bridge = store->tradeManagerCommunicate();
  ASSERT_NE(bridge, nullptr);
  // A second call returns the bridge already made; the single start record below confirms that it
  // was not started again.
  EXPECT_EQ(store->tradeManagerCommunicate(), bridge);
  auto entry = std::dynamic_pointer_cast<StandInTradeManagerCommunicateClass>(Framework_ModuleEntries::tradeManager());
  ASSERT_EQ(entry->startRecords().size(), 1u);
  const TradeManagerStartVO vo = entry->startRecords()[0];

  std::vector<std::string> marketIDs;
  for (const MarketVO& m : vo.allMarketInfoArray) marketIDs.push_back(m.marketID.value_or(""));
  // The order of the store's list is kept, so the fields checked below belong to market 1001.
  EXPECT_EQ(marketIDs, (std::vector<std::string>{"1001", "1006"}));
  const MarketVO& m = vo.allMarketInfoArray[0];
  EXPECT_EQ(m.marketName, "market 1001");
  EXPECT_EQ(m.logo, "/logo/1001");
  EXPECT_EQ(m.marketURL, "http://m/1001");
  EXPECT_EQ(m.addUserURL, "http://a/1001");
  EXPECT_EQ(m.hqi, "hq1001");
  EXPECT_EQ(m.isShow, "Y");
  ASSERT_EQ(vo.allMemberInfoArray.size(), 1u);
  const AllMemberInfoVO& member = vo.allMemberInfoArray[0];
  EXPECT_EQ(member.memberID, "M1");
  EXPECT_EQ(member.marketIDs, "1001|a");
  EXPECT_EQ(member.memeberLongName, "member one long");
  EXPECT_EQ(member.publicityPicture, "http://p/m1");
  EXPECT_EQ(vo.pinsCode, "ACTIVE-2");  // the remembered code, not the user's
  EXPECT_EQ(vo.sessionID, "880001");
  // The two servlet addresses must not be swapped: this one is the user-and-market servlet, the
  // next one the central servlet.
  EXPECT_EQ(vo.tarlo_tradewebURL, server.url(orvane::kServletPath));
  EXPECT_EQ(vo.pelto_tradeURL, server.url(storetest::kCentralPath));
  EXPECT_EQ(vo.fileServer, "http://web.example/memberfiles");
  EXPECT_EQ(vo.tarlo_fileServer, "http://web.example/files");
  // This record's user name is the user's ID. The quotation record has "Name of demo" in its field
  // of the same name.
  EXPECT_EQ(vo.userName, "demo");
  EXPECT_EQ(vo.MEMBERID, "-1");
  EXPECT_EQ(vo.tradeManagerIndex, 3);
  // Clears the process-wide code, so that later tests do not send it.
  Framework_NSUserDefaultsTools::setActiveCode(std::nullopt);
}

TEST_F(StartRecordTest, DefaultAddressesWhenTheStartUpFoundNone) {
  // Works on a local settings object that is never made current, so the store plays no part here.
  Framework_MemoryDataSettings settings;
  settings.centralHost = "central.test";
  settings.userMarketHost = "usermarket.test";
  // Only the host was set; scheme, port and path come from the defaults.
  EXPECT_EQ(settings.effectiveCentralURL(), "https://central.test:10201/torvex/communicateServlet");
  EXPECT_EQ(settings.effectiveUserMarketURL(), "https://usermarket.test:30203/orvane/communicateServlet");
  settings.centralStartURL = "http://start/central";
  // Once present, a start address is used whole, and nothing of the configured host is mixed in.
  EXPECT_EQ(settings.effectiveCentralURL(), "http://start/central");
}

TEST_F(StartRecordTest, QuotationAndNewsRecordsCarryTheStoreFields) {
  userMarket().reply("zquotationserverinfo",
                     sim::Envelope::ok("zquotationserverinfo")
                         .row({{"IP", "10.2.2.2"}, {"SOCKETPORT", "8001"}, {"HTTPPORT", "8002"}})
                         .reply());
  // Both modes belong to the fixed three, so the record below must list two.
  userMarket().reply("ztrademodelinfo", tradeModes({"3", "4"}));
  auto store = Framework_MemoryData::GetInstance();
  fill(*store);

  ASSERT_NE(store->quotationCommunicate(), nullptr);
  ASSERT_EQ(quotationStandIn()->startRecords().size(), 1u);
  const QuotationStartVO q = quotationStandIn()->startRecords()[0];
  EXPECT_EQ(q.ip, "10.2.2.2");
  EXPECT_EQ(q.port, "8001");
  EXPECT_EQ(q.httpPort, "8002");
  EXPECT_EQ(q.httpType, "");  // no SCHEME
  ASSERT_EQ(q.allMarketInfoArray.size(), 6u);  // every market, unfiltered
  // Market 1002 is one of those the trade manager's record leaves out; here it keeps its place in
  // the list.
  EXPECT_EQ(q.allMarketInfoArray[1].marketID, "1002");
  EXPECT_EQ(q.allMarketInfoArray[1].marketLogo, "/logo/1002");
  EXPECT_EQ(q.allMarketInfoArray[1].hqi, "hq1002");
  EXPECT_EQ(q.navigationColor, (RGBAColor{231, 47, 46, 255}));
  // Filled from the store's detail address and not from its own share address, which would end in
  // /share/.
  EXPECT_EQ(q.shareUrl, "http://web.example/detail/");
  // This is the /files address; the store's other file server, /memberfiles, goes to the trade
  // manager as fileServer.
  EXPECT_EQ(q.fileServerUrl, "http://web.example/files");
  ASSERT_EQ(q.tradeModuleArray.size(), 2u);
  EXPECT_EQ(q.tradeModuleArray[0].tradeModelID, "3");
  EXPECT_EQ(q.userID, "demo");
  // The user's own code, unlike in the trade manager's record, which takes the remembered one.
  EXPECT_EQ(q.pinsCode, "PINS-demo");
  EXPECT_EQ(q.sessionID, "880001");
  EXPECT_EQ(q.userName, "Name of demo");
  EXPECT_EQ(q.fsUrl, "http://web.example/f10/");
  // The comment address is the second news servlet, the same one the news record below carries as
  // qrCommunicateURL.
  EXPECT_EQ(q.commentUrl, "http://web.example/observer/newsServlet");
  EXPECT_TRUE(q.showF10);
  EXPECT_EQ(q.signalMarketID, "-1");
  EXPECT_EQ(q.quotationType, std::nullopt);

  ASSERT_NE(store->news_NoticeCommunicate(), nullptr);
  const News_NoticeStartVO n = store->makeNews_NoticeStartVO();
  EXPECT_EQ(n.sessionID, "880001");
  EXPECT_EQ(n.pinsCode, "PINS-demo");
  EXPECT_EQ(n.communicateURL, "http://web.example/news/newsServlet");
  EXPECT_EQ(n.qrCommunicateURL, "http://web.example/observer/newsServlet");
  EXPECT_EQ(n.FileServerURL, "http://web.example/files");
  EXPECT_EQ(n.News_NoticeFileServerURL, "http://web.example/detail/");
  // Again the user's ID and not the display name.
  EXPECT_EQ(n.usrName, "demo");
}

TEST_F(StartRecordTest, RefusedQuotationStartIsTriedAgain) {
  auto store = Framework_MemoryData::GetInstance();
  fill(*store);
  quotationStandIn()->setRefuseStart(true);
  EXPECT_EQ(store->quotationCommunicate(), nullptr);
  quotationStandIn()->setRefuseStart(false);
  EXPECT_NE(store->quotationCommunicate(), nullptr);
}

// ---- logout ----

class RecordingMainPage : public platform::ui::ViewController, public ProtocolMainPageDispose {
 public:
  // Counts the calls, so the test can tell a single dispose from none and from a repeated one.
  void dispose() override { ++disposed; }
  int disposed = 0;
};

using DisposeTest = StoreFixture;

TEST_F(DisposeTest, StopsTheLogonCheckAndTakesTheTabRootApart) {
  // Set before the store is made, since the store gets its logon-check thread from this maker. It
  // is cleared straight afterwards so that later stores do not use it.
  Framework_MemoryData::setCheckLogonThreadMaker([] {
    return std::make_shared<platform::VelkThread>("logon-check", [](platform::VelkThread& self) {
      // The loop goes on while sleepFor() returns true. With pauses of an hour, the thread can end
      // within the test only because cancelling cuts the sleep short.
      while (self.sleepFor(std::chrono::hours(1))) {
      }
    });
  });
  auto store = Framework_MemoryData::GetInstance();
  Framework_MemoryData::setCheckLogonThreadMaker(nullptr);
  // Holds its own reference, so the thread can still be examined after the store has let go of it.
  auto thread = store->checkLogonThread();
  ASSERT_NE(thread, nullptr);
  // Making the store does not suffice for the check below: initData() comes first, and the thread
  // is expected to run after it.
  store->initData();
  EXPECT_TRUE(thread->isExecuting());

  auto mainPage = std::make_shared<RecordingMainPage>();
  auto tabs = std::make_shared<platform::ui::TabBarController>();
  // The main page sits inside a navigation controller, so dispose() has to look into it to find
  // the page. The second tab is a plain screen without the dispose protocol and must cause no
  // trouble.
  tabs->setViewControllers({std::make_shared<platform::ui::NavigationController>(mainPage),
                            std::make_shared<platform::ui::ViewController>()});
  store->setMainTabBarController(tabs);

  store->dispose();
  EXPECT_TRUE(thread->isCancelled());
  // Cancelling only asks the thread to stop; after the join it has ended, so the next check does
  // not depend on timing.
  thread->join();
  EXPECT_FALSE(thread->isExecuting());
  EXPECT_EQ(store->checkLogonThread(), nullptr);
  EXPECT_EQ(mainPage->disposed, 1);
  // The tabs object is held here too, so the emptied list shows that dispose() cleared the
  // controller itself as well as the store's pointer to it.
  EXPECT_TRUE(tabs->viewControllers().empty());
  EXPECT_EQ(store->mainTabBarController(), nullptr);
  store->initData();  // nothing left to start
}

}  // namespace
