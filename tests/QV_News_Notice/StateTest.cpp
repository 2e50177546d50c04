// The module's entry and start-up: the request sequences, their failure
// table, the stored modes and types, the refused start record, the markets
// each side keeps, and loads that never overlap.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "NewsFixture.h"
#include "QV_News_Notice/Utils/News_NoticeNSUserDefaultsTool.h"
#include "platform/foundation/Exception.h"
#include "support/UiTest.h"
#include "util/Exception/VelkExceptions.h"

namespace {

using newstest::NewsFixture;
using Names = std::vector<std::string>;

// The text for transport failures, both as the reason a load raises and as the message of the
// carousel's alert.
constexpr const char* kBusyText = "网络繁忙，请您稍后再试";

// Runs a load, answering what it raised (nothing when it returned).
std::optional<std::string> raisedBy(const std::function<void()>& load) {
  // Catches the platform's exceptions alone; one of another kind leaves the function and fails the
  // test. Returning normally gives nothing, which differs from an empty reason: a refusal without
  // a word raises "".
  try {
    load();
  } catch (const platform::Exception& e) {
    EXPECT_EQ(e.name(), "IllegalArgumentException");
    return e.reason();
  }
  return std::nullopt;
}

// A mode without an id shows as "?" in the comparison, so the failure output names the gap instead
// of the test reading an empty optional.
std::vector<std::string> modeIDs(const News_NoticeMemoryData::List<News_ModelLineInfo>& modes) {
  std::vector<std::string> ids;
  for (const auto& mode : *modes) ids.push_back(mode.modelID.value_or("?"));
  return ids;
}

// Builds a market with the two fields the notice side filters on. isShow is optional because an
// unset value is a case of its own, different from "N".
Notice_MarketInfo market(const char* id, const char* status, std::optional<std::string> isShow) {
  Notice_MarketInfo info;
  info.marketID = id;
  info.marketName = std::string("市场") + id;
  info.status = status;
  info.isShow = std::move(isShow);
  return info;
}

using StateTest = NewsFixture;

TEST_F(StateTest, TheNewsSequenceAsksInOrderAndFillsTheLists) {
  EXPECT_FALSE(raisedBy([&] { state()->initData("news"); }));
  EXPECT_EQ(requestNames(), (Names{"getad", "gettop", "getmode", "getad"}));
  // "getad" is asked twice in one load, and TYPE tells the two apart: "2" for the carousel at the
  // start, "5" for the advertisements of the list at the end.
  const auto requests = server.requestsNamed("getad");
  EXPECT_EQ(requests[0].element("TYPE"), "2");
  EXPECT_EQ(requests[1].element("TYPE"), "5");
  EXPECT_EQ(requests[0].element("PINSCODE"), "DEMOPINS0001");
  EXPECT_EQ(requests[0].element("SESSIONID"), "880001");
  EXPECT_EQ(server.requestsNamed("getmode")[0].element("UPTIME"), "0") << "nothing stored yet";

  EXPECT_EQ(modeIDs(state()->news_ModeArray()), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(state()->news_AdArray()->size(), 4u);
  EXPECT_EQ(state()->news_TopArray()->size(), 3u);
  EXPECT_EQ(state()->newsLitAdArray()->size(), 3u);
  // The load also writes the modes and the server's update time to the user defaults. The next
  // load sends that time as UPTIME.
  const auto stored = News_NoticeNSUserDefaultsTool::newsMode();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->uptime, demo.modesUptime);
  EXPECT_EQ(stored->modes.size(), 4u);
}

TEST_F(StateTest, AnEmptyModeListKeepsTheStoredModesAndTheNextLoadSendsTheStoredTime) {
  // Ids "9" then "8" are neither ascending nor among the demo server's modes, so the result shows
  // both where the modes came from and that their order is kept.
  News_ModelLineInfo kept;
  kept.name = "自选";
  kept.modelID = "9";
  News_ModelLineInfo second;
  second.name = "快讯";
  second.modelID = "8";
  News_NoticeNSUserDefaultsTool::setNewsModeArray({kept, second}, std::string("2023-12-31"));
  // The reply has a new update time but no rows. The load must take over the time and still leave
  // the stored modes alone, so the two parts of the stored value change separately.
  servlet().script("getmode", {sim::Envelope::ok("getmode").field("UPTIME", "2024-01-01").list().reply()});

  ASSERT_FALSE(raisedBy([&] { state()->initData("news"); }));
  EXPECT_EQ(server.requestsNamed("getmode")[0].element("UPTIME"), "2023-12-31");
  EXPECT_EQ(modeIDs(state()->news_ModeArray()), (std::vector<std::string>{"9", "8"})) << "stored order";
  EXPECT_EQ(News_NoticeNSUserDefaultsTool::newsMode()->uptime, "2024-01-01");

  // The second load sends the time saved by the first, although the modes stored with it are
  // older.
  ASSERT_FALSE(raisedBy([&] { state()->initData("news"); }));
  EXPECT_EQ(server.requestsNamed("getmode")[1].element("UPTIME"), "2024-01-01");
}

TEST_F(StateTest, TheNoticeSequenceKeepsTheStoredTypesWhenTheReplyNamesNone) {
  ASSERT_FALSE(raisedBy([&] { state()->initData("notice"); }));
  EXPECT_EQ(requestNames(), (Names{"gettype"}));
  EXPECT_EQ(server.requestsNamed("gettype")[0].element("UPTIME"), "0");
  EXPECT_EQ(state()->notice_TypeArray()->size(), 3u);

  // The demo server answers no rows to its own update time.
  News_NoticeMemoryData::dispose();
  // Disposing drops the state in memory, so the bridge has to be set up again before a load can
  // run. The types and their time are in the user defaults and survive, which is what the second
  // request and the unchanged list show.
  bridge = News_NoticeCommunicate::News_NoticeCommunicateInitWithStartInfo(startRecord());
  ASSERT_FALSE(raisedBy([&] { state()->initData("notice"); }));
  EXPECT_EQ(server.requestsNamed("gettype")[1].element("UPTIME"), demo.typesUptime);
  ASSERT_EQ(state()->notice_TypeArray()->size(), 3u);
  EXPECT_EQ(state()->notice_TypeArray()->at(0).noticetTypeName, "交易公告");
}

// One row of the failure table: a scripted reply of one request and what the
// load then does.
struct FailureCase {
  const char* name;
  const char* identifier;
  const char* request;
  // A function instead of a reply, so each row builds its own when its turn comes.
  std::function<sim::Reply()> reply;
  std::optional<std::string> raised;  // the reason, or nothing: returned normally
  // An empty string here is a raised exception with an empty reason; nothing means that the load
  // returned normally.
  Names asked;                        // what reached the server
  bool alerted = false;
};

TEST_F(StateTest, FailuresFollowTheTable) {
  // Gives a function that builds a refusal. It captures plain pointers, which is fine for the
  // string literals passed here, but a temporary string would be gone by the time the row runs.
  const auto refusal = [](const char* name, const char* message) {
    return [name, message] { return sim::Envelope(name).retcode(-7).message(message).reply(); };
  };
  const auto broken = [] { return sim::Reply::empty(); };  // no envelope: a transport failure
  // A refusal raises the server's own message and a transport failure raises the busy text. The
  // first carousel request is the exception: when its transport fails, the load shows an alert and
  // returns normally. In each row the load stops at the failed request, so a failing "gettop"
  // leaves "getad" and "gettop" as the names asked.
  const std::vector<FailureCase> cases = {
      {"carousel transport", "news", "getad", broken, std::nullopt, {"getad"}, true},
      {"carousel refused", "news", "getad", refusal("getad", "广告已下线"), "广告已下线", {"getad"}},
      {"headlines transport", "news", "gettop", broken, kBusyText, {"getad", "gettop"}},
      {"headlines refused", "news", "gettop", refusal("gettop", "头条维护中"), "头条维护中", {"getad", "gettop"}},
      {"modes transport", "news", "getmode", broken, kBusyText, {"getad", "gettop", "getmode"}},
      {"modes refused", "news", "getmode", refusal("getmode", "栏目维护"), "栏目维护", {"getad", "gettop", "getmode"}},
      {"types transport", "notice", "gettype", broken, kBusyText, {"gettype"}},
      {"types refused", "notice", "gettype", refusal("gettype", "类型维护"), "类型维护", {"gettype"}},
      {"refused without a word", "news", "gettop", refusal("gettop", ""), "", {"getad", "gettop"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts fresh: requests cleared, state disposed, then the bridge set up. Disposing
    // has to come first, since it would also drop the session that the start record sets.
    server.clearRequests();
    News_NoticeMemoryData::dispose();
    bridge = News_NoticeCommunicate::News_NoticeCommunicateInitWithStartInfo(startRecord());
    servlet().script(c.request, {c.reply()});
    EXPECT_EQ(raisedBy([&] { state()->initData(c.identifier); }), c.raised);
    EXPECT_EQ(requestNames(), c.asked);
    // The alert comes up through the event loop, so events are handled before looking for it.
    testsupport::ui::settle();
    EXPECT_EQ(testsupport::ui::topAlert(*window) != nullptr, c.alerted);
    if (testsupport::ui::topAlert(*window)) {
      EXPECT_EQ(testsupport::ui::alertMessage(*window).toStdString(), kBusyText);
      // The alert must be closed here, or the next row would find it and count it as its own.
      EXPECT_TRUE(testsupport::ui::tapAlertAction(*window, "确定"));
    }
    // Holds for every row, because no row gets a successful "getmode" reply.
    EXPECT_TRUE(state()->news_ModeArray()->empty()) << "the lists of later steps keep what they held";
  }
}

TEST_F(StateTest, AFailedListAdvertisementRequestIsOnlyLogged) {
  // Both kinds of failure, a reply without an envelope and a refusal, must be treated alike for
  // this last request.
  for (auto reply : {sim::Reply::empty(), sim::Envelope("getad").retcode(-1).message("x").reply()}) {
    server.clearRequests();
    // The replies are used up in order. The first serves the carousel, with an empty list, so that
    // the load gets past it; the second fails the request for the list's advertisements.
    servlet().script("getad", {sim::Envelope::ok("getad").field("JSON", "[]").reply(), reply});
    EXPECT_FALSE(raisedBy([&] { state()->initData("news"); }));
    EXPECT_EQ(requestNames(), (Names{"getad", "gettop", "getmode", "getad"}));
    EXPECT_TRUE(state()->newsLitAdArray()->empty());
    // The modes were loaded before the failing request and stay.
    EXPECT_EQ(state()->news_ModeArray()->size(), 4u);
  }
}

TEST_F(StateTest, MissingAddressesAndUnknownIdentifiersLoadNothing) {
  auto record = startRecord();
  record.FileServerURL = "";
  // An empty file server address is accepted at set-up and raised when the load starts, before any
  // request goes out.
  bridge = News_NoticeCommunicate::News_NoticeCommunicateInitWithStartInfo(record);
  EXPECT_EQ(raisedBy([&] { state()->initData("news"); }), "fileServerURL is null");
  bridge = News_NoticeCommunicate::News_NoticeCommunicateInitWithStartInfo(startRecord());
  // An unknown identifier is no error: the load returns normally and asks for nothing. The check
  // below covers this load and the one before it.
  EXPECT_FALSE(raisedBy([&] { state()->initData("quotation"); }));
  EXPECT_TRUE(requestNames().empty());
}

TEST_F(StateTest, AnEmptyAddressIsRefusedBeforeAnythingChanges) {
  const auto before = state()->session();
  // An address that is not set and an empty one are refused alike.
  for (const std::optional<std::string>& address : {std::optional<std::string>(), std::optional<std::string>("")}) {
    auto record = startRecord();
    record.communicateURL = address;
    // The record differs from the current session in id and user, so a part of it taken over
    // before the refusal would show in the checks below.
    record.sessionID = "999";
    record.usrName = "someoneElse";
    try {
      News_NoticeCommunicate::News_NoticeCommunicateInitWithStartInfo(record);
      // Reached when the call returns, since an exception skips this line.
      ADD_FAILURE() << "no exception";
    } catch (const IllegalArgumentException& e) {
      EXPECT_EQ(e.reason(), "通讯地址不能为空");
    }
    EXPECT_EQ(state()->session(), before) << "the session is the one set before";
    EXPECT_EQ(state()->userInfo().sessionID, "880001");
  }
}

TEST_F(StateTest, TheNoticeSideKeepsShownMarketsOfStatusOneAndTheNewsSideKeepsAll) {
  // One market for each reason to be dropped: 1002 has status "0", 1003 is not to be shown, and
  // 1004 doesn't say, which counts as not shown. That leaves 1001 and 1005.
  const std::vector<Notice_MarketInfo> markets = {market("1001", "1", "Y"), market("1002", "0", "Y"),
                                                  market("1003", "1", "N"), market("1004", "1", std::nullopt),
                                                  market("1005", "1", "Y")};
  auto notices = bridge->gotNoticeViewByMemberArray(markets);
  ASSERT_NE(notices, nullptr);
  EXPECT_EQ(state()->news_noticeIdentifier(), "notice");
  std::vector<std::string> kept;
  for (const auto& m : *state()->allMarketInfo()) kept.push_back(*m.marketID);
  EXPECT_EQ(kept, (std::vector<std::string>{"1001", "1005"}));
  // Each call also replaces the kept markets, so the empty array given here empties the list.
  EXPECT_NE(bridge->gotNoticeViewByMemberArray({}), notices) << "a new controller every time";
  EXPECT_TRUE(state()->allMarketInfo()->empty());
  // The notice entry builds its controller without asking the server; its load begins with the
  // view. The news entry below runs its start-up inside the call.
  EXPECT_TRUE(requestNames().empty()) << "nothing loads before the view does";

  auto news = bridge->gotNewsViewByMemberArray(markets);
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(state()->news_noticeIdentifier(), "news");
  // All five are kept, those with status "0" or without a show flag too.
  EXPECT_EQ(state()->allMarketInfo()->size(), markets.size());
}

TEST_F(StateTest, TheNewsEntryGivesNoScreenWhenTheStartUpFails) {
  // A refused headline request makes the start-up raise. The entry turns that into a null result,
  // so its caller has to test for null and need not catch anything.
  servlet().script("gettop", {sim::Envelope("gettop").retcode(-2).message("头条维护中").reply()});
  EXPECT_EQ(bridge->gotNewsViewByMemberArray({}), nullptr);
  // A transport failure of the first request is shown and the screen comes.
  servlet().script("getad", {sim::Reply::empty()});
  // The scripted headline refusal was used up by the first call. Now the carousel's transport
  // fails, which the load reports by an alert and not by raising, so the entry still gives a
  // screen.
  EXPECT_NE(bridge->gotNewsViewByMemberArray({}), nullptr);
  testsupport::ui::settle();
  ASSERT_NE(testsupport::ui::topAlert(*window), nullptr);
  EXPECT_TRUE(testsupport::ui::tapAlertAction(*window, "确定"));
}

TEST_F(StateTest, LoadsNeverOverlap) {
  // The reply is held back for 300 ms, which keeps the notice load running while the news load is
  // asked for.
  servlet().script("gettype", {sim::Envelope::ok("gettype").list().reply().after(std::chrono::milliseconds(300))});
  // Two levels: the outer one tells whether the callback has run, the inner one holds the failure,
  // if any. A single optional could not tell success from not finished yet.
  std::optional<std::optional<std::string>> noticeOutcome;
  // The callback writes to a local by reference, so the test must not end before it has run; the
  // wait at the end sees to that.
  state()->initDataAsync("notice", [&](std::optional<std::string> failure) { noticeOutcome = failure; });
  // Once "gettype" has reached the server the notice load is surely under way. Without this wait
  // the news load might start first and the order checked below would be left to chance.
  ASSERT_TRUE(server.waitForRequestCount(1));
  // The news entry on the main thread waits for the notice load, painting meanwhile.
  EXPECT_FALSE(raisedBy([&] { state()->initData("news"); }));
  // "gettype" stands before all four news requests: the news load sent its first one after the
  // notice load had ended.
  EXPECT_EQ(requestNames(), (Names{"gettype", "getad", "gettop", "getmode", "getad"}));
  // The outcome may arrive after initData() has returned, so events are pumped until the callback
  // has run.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return noticeOutcome.has_value(); }));
  EXPECT_EQ(*noticeOutcome, std::nullopt);
}

}  // namespace
