// Member and market lists: seeding, merging, update times, failures and the
// logo prefetch, against the loopback operator.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "ListsTestSupport.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "QV_FrameWork/Utils/Lists/Framework_LogoPrefetch.h"
#include "QV_FrameWork/Utils/Lists/Framework_UploadMarketInfo.h"
#include "QV_FrameWork/Utils/Lists/Framework_UploadMemberInfo.h"
#include "support/Pump.h"
#include "util/Views/NetWorkFile.h"

namespace {

using frametest::kCentralPath;
using frametest::kUserMarketPath;
using Member = Framework_QureyAllMemberInfoResponseRecVO;
using Market = Orvane_MarketResponseRecVO;
using Ids = std::vector<std::string>;

// Builds a row that passes the member listing test unless status or isShow is overridden. The logo
// path follows from the ID, "A" giving "/listedMember/logo/A.png"; fields not set here stay
// absent, which the copy and description tests rely on.
Member listedMember(const std::string& id, const std::string& sort, const std::string& status = "Y",
              const std::string& isShow = "Y", const std::string& name = "") {
  Member row;
  row.memberID = id;
  row.sort = sort;
  row.status = status;
  row.isShow = isShow;
  row.name = name.empty() ? "会员" + id : name;
  row.logo = "/listedMember/logo/" + id + ".png";
  return row;
}

// The market counterpart. Its default status is "1" and not "Y", because the two lists use
// different marks for an active row.
Market market(const std::string& id, const std::string& sort, const std::string& status = "1",
              const std::string& isShow = "Y") {
  Market row;
  row.marketID = id;
  row.sort = sort;
  row.status = status;
  row.isShow = isShow;
  row.marketName = "市场" + id;
  return row;
}

// Reduces a list to its IDs in order, so one comparison checks both content and sorting. A row
// without an ID shows as "?" instead of vanishing. With if constexpr the branch for the other row
// type is not instantiated, so each branch may name a field that only its own type has.
template <class Row>
Ids idsOf(const std::vector<Row>& rows) {
  Ids ids;
  for (const Row& row : rows) {
    if constexpr (std::is_same_v<Row, Member>)
      ids.push_back(row.memberID.value_or("?"));
    else
      ids.push_back(row.marketID.value_or("?"));
  }
  return ids;
}

// Builds the XML reply to a member query. Without rows the result list is left out altogether, and
// an absent uptime stays absent, which is not the same as an empty one. Code "0" is success; the
// refusal test passes "-1".
sim::Reply memberReply(const std::vector<Member>& rows, const std::optional<std::string>& uptime,
                       const std::string& code = "0", const std::string& message = "") {
  Framework_QureyAllMemberInfoResponseVO reply;
  auto& result = reply.result.emplace();
  result.RETCODE = code;
  result.MESSAGE = message;
  result.uptime = uptime;
  if (!rows.empty()) reply.resultList.emplace().recs = rows;
  return sim::Reply::xml(reply.getXmlString("cxsyhyxx"));
}

// The same for markets, where the rows sit in RECs and the message is always empty.
sim::Reply marketReply(const std::vector<Market>& rows, const std::optional<std::string>& uptime,
                       const std::string& code = "0") {
  Orvane_MarketResponseVO reply;
  auto& result = reply.result.emplace();
  result.RETCODE = code;
  result.MESSAGE = "";
  result.uptime = uptime;
  if (!rows.empty()) reply.resultList.emplace().RECs = rows;
  return sim::Reply::xml(reply.getXmlString("zallmarket"));
}

// A real 4 by 4 PNG, since the logo tests check that the cached file decodes to an image that is
// not null.
std::string pngBytes() {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

class ListsTest : public frametest::FrameStoreTest {};

// ---- pure rules ----

struct MergeCase {
  const char* name;
  std::vector<Member> rows;
  // The IDs in the order the merged list must have.
  Ids expected;
};

// Each case merges into the same archive A, B, C with sort numbers 1, 2, 3. B changed to 9 lands
// behind C, giving A, C, B. Rows are applied one after another: A is first removed by its "N" row,
// then comes back with 4 and so ends last.
TEST(ListsMergeTest, ChangedRowsReplaceRemoveAndResort) {
  const std::vector<Member> archived = {listedMember("A", "1"), listedMember("B", "2"), listedMember("C", "3")};
  const MergeCase cases[] = {
      {"a changed listedMember moves to its new place", {listedMember("B", "9", "Y", "Y", "新名称")}, {"A", "C", "B"}},
      {"status no longer Y removes", {listedMember("B", "2", "N")}, {"A", "C"}},
      {"no longer shown removes", {listedMember("C", "3", "Y", "N")}, {"A", "B"}},
      {"an unlisted unknown row adds nothing", {listedMember("D", "0", "N")}, {"A", "B", "C"}},
      {"a new listedMember goes where its number says", {listedMember("D", "0")}, {"D", "A", "B", "C"}},
      {"rows apply in order: removed, then back", {listedMember("A", "1", "N"), listedMember("A", "4")}, {"B", "C", "A"}},
      {"no rows leave the list", {}, {"A", "B", "C"}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(idsOf(Framework_UploadMemberInfo::mergeRows(archived, c.rows)), c.expected);
  }
  // The replacing row is a copy of the reply's row: absent texts become empty.
  const auto merged = Framework_UploadMemberInfo::mergeRows(archived, {listedMember("B", "9", "Y", "Y", "新名称")});
  EXPECT_EQ(merged.back().name, "新名称");
  EXPECT_EQ(merged.back().barcodeUrl, "");
}

// Numbers are read from the start of the text: "abc" and an empty text count as 0, " 5x" as 5. The
// members thus sort as -1, 0, 2, 5, 5, 10, whereas a comparison as text would put "10" before "2".
// Rows with equal numbers keep their order, so five-a stays before five-b and market b before a.
TEST(ListsMergeTest, SortIsByLeadingNumberAndKeepsEqualsInOrder) {
  std::vector<Member> list = {listedMember("ten", "10"),   listedMember("two", "2"),      listedMember("none", "abc"),
                              listedMember("five-a", "5"), listedMember("five-b", " 5x"), listedMember("neg", "-1")};
  Framework_UploadMemberInfo::sortMembers(list);
  EXPECT_EQ(idsOf(list), (Ids{"neg", "none", "two", "five-a", "five-b", "ten"}));

  std::vector<Market> markets = {market("b", "2"), market("a", "2"), market("c", "")};
  Framework_UploadMarketInfo::sortMarkets(markets);
  EXPECT_EQ(idsOf(markets), (Ids{"c", "b", "a"}));
}

// A member is active with status "Y", a market with "1", and neither accepts the other's mark. The
// shown flag must be a capital "Y".
TEST(ListsMergeTest, ListingTestsDifferForMembersAndMarkets) {
  EXPECT_TRUE(Framework_UploadMemberInfo::isListed(listedMember("1", "1", "Y", "Y")));
  EXPECT_FALSE(Framework_UploadMemberInfo::isListed(listedMember("1", "1", "1", "Y")));
  EXPECT_TRUE(Framework_UploadMarketInfo::isListed(market("1", "1", "1", "Y")));
  EXPECT_FALSE(Framework_UploadMarketInfo::isListed(market("1", "1", "Y", "Y")));
  EXPECT_FALSE(Framework_UploadMarketInfo::isListed(market("1", "1", "1", "y")));
  // A market row that no longer passes removes the market.
  const auto merged =
      Framework_UploadMarketInfo::mergeRows({market("1", "1"), market("2", "2")}, {market("1", "1", "0")});
  EXPECT_EQ(idsOf(merged), (Ids{"2"}));
}

TEST(ListsRecordsTest, MemberRowCopyEqualityAndDescription) {
  Member row = listedMember("1001", "1");
  // Made absent on purpose: the copy must turn it into an empty text, while the description of the
  // original still prints (null).
  row.marketIDs.reset();
  const Member copy = row.copy();
  EXPECT_EQ(copy.marketIDs, "");  // an absent text becomes empty in a copy
  EXPECT_EQ(copy.memberID, "1001");
  EXPECT_TRUE(listedMember("1001", "9", "N") == row);  // equal by listedMember ID alone
  EXPECT_FALSE(listedMember("1002", "1") == row);
  Member noID;
  // Two rows without an ID are not equal, even though all their fields match.
  EXPECT_FALSE(noID == Member());
  EXPECT_EQ(row.description(),
            "<Framework_QureyAllMemberInfoResponseRecVO[hybh = 1001,hymc = 会员1001,logo = /listedMember/logo/1001.png,"
            "status=Y,sort=1,isshow=Y,marketIDs=(null),memberLongName=(null),shortName=(null),barcodeUrl=(null),"
            "publicityPicture=(null)]>");

  // An empty update time must still be written as an empty GXSJ element and not be left out.
  Framework_QureyAllMemberInfoRequestVO request;
  request.memberID = "-1";
  request.uptime = "";
  const std::string xml = request.getXmlString();
  EXPECT_NE(xml.find("<REQ name='cxsyhyxx'><HYBH>-1</HYBH><GXSJ></GXSJ></REQ>"), std::string::npos) << xml;
}

// ---- start-up ----

TEST_F(ListsTest, FirstStartSeedsFilteredSortedListsThenAsksOnlyForChanges) {
  // Set before the updates start, as the market request has to carry it as PINSCODE.
  Framework_NSUserDefaultsTools::setActiveCode(std::string("PINS-DEVICE"));
  // Slow replies, so what the start operations did on their own thread shows.
  auto demoRows = sim::demoMemberRows();
  server.servlet(kCentralPath).on("cxsyhyxx", [demoRows](const sim::RecordedRequest&) {
    auto reply = memberReply(demoRows, std::string("2024-01-02 09:00:00"));
    reply.delay = std::chrono::milliseconds(300);
    return reply;
  });
  // Sends a new time but no rows, so the market list must stay as seeded while its time moves on.
  server.servlet(kUserMarketPath).on("zallmarket", [](const sim::RecordedRequest&) {
    auto reply = marketReply({}, std::string("2024-01-02 09:00:00"));
    reply.delay = std::chrono::milliseconds(300);
    return reply;
  });

  // Both calls return with the lists seeded while the replies are still held back. The lists can
  // therefore be checked directly below, but the requests and the new times have to be waited for.
  Framework_UploadMemberInfo::uploadMemberInfo();
  Framework_UploadMarketInfo::uploadMaketInfo();

  // Seeded at once: only active and shown rows, in sort order.
  EXPECT_EQ(idsOf(*store->allMemeberInfoArray()), (Ids{"1001", "1002", "1003"}));
  // The seed must reach both the store that the screens read and the archive that later updates
  // merge into, so each list is checked in both places.
  EXPECT_EQ(idsOf(Framework_MemoryDataCacheTools::getShareAllMember()), (Ids{"1001", "1002", "1003"}));
  EXPECT_EQ(idsOf(*store->allMarketInfoArray()), (Ids{"1001", "1002"}));
  EXPECT_EQ(idsOf(Framework_MemoryDataCacheTools::getShareAllMarket()), (Ids{"1001", "1002"}));

  ASSERT_TRUE(testsupport::pumpUntil(
      [&] { return server.requestsNamed("cxsyhyxx").size() == 1 && server.requestsNamed("zallmarket").size() == 1; }));
  // The request asks for all members with ID -1, but only for changes since the time that came
  // with the seed.
  const auto members = server.requestsNamed("cxsyhyxx")[0];
  EXPECT_EQ(members.path, kCentralPath);
  EXPECT_EQ(members.element("HYBH"), "-1");
  EXPECT_EQ(members.element("GXSJ"), "2024-01-01 08:00:00");  // the seed's time
  const auto markets = server.requestsNamed("zallmarket")[0];
  EXPECT_EQ(markets.path, kUserMarketPath);
  EXPECT_EQ(markets.element("UPTIME"), "2024-01-01 08:00:00");
  EXPECT_EQ(markets.element("PINSCODE"), "PINS-DEVICE");
  EXPECT_EQ(markets.element("SESSIONID"), "880001");
  EXPECT_EQ(markets.element("MARKETID"), "");

  // The replies' time in place of the seed's shows that both replies were handled, so the list can
  // be checked after this.
  ASSERT_TRUE(testsupport::pumpUntil([] {
    return Framework_NSUserDefaultsTools::getAllMemberInfoUpdateTime() == "2024-01-02 09:00:00" &&
           Framework_NSUserDefaultsTools::getAllMarketUpdateTime() == "2024-01-02 09:00:00";
  }));
  EXPECT_EQ(idsOf(*store->allMarketInfoArray()), (Ids{"1001", "1002"}));  // no rows: as archived
}

TEST_F(ListsTest, ArchivedListIsNotSeededAgain) {
  // One archived row is enough to prevent seeding. No update time is stored with it, so the
  // request below has an empty GXSJ.
  Framework_MemoryDataCacheTools::setShareAllMember({listedMember("7", "1")});
  server.servlet(kCentralPath).script("cxsyhyxx", {memberReply({}, std::string("T1"))});
  Framework_UploadMemberInfo::uploadMemberInfo();
  ASSERT_TRUE(
      testsupport::pumpUntil([] { return Framework_NSUserDefaultsTools::getAllMemberInfoUpdateTime() == "T1"; }));
  EXPECT_EQ(server.requestsNamed("cxsyhyxx")[0].element("GXSJ"), "");  // nothing stored: an empty element
  // Neither the seed's rows nor the reply, which has none, may touch the archived row.
  EXPECT_EQ(idsOf(Framework_MemoryDataCacheTools::getShareAllMember()), (Ids{"7"}));
}

TEST_F(ListsTest, BrokenOrMissingSeedStartsNoUpdate) {
  QTemporaryDir resources;
  ASSERT_TRUE(resources.isValid());
  // The resource folder is searched for a folder of this name, so the broken seed has to lie
  // inside it.
  const std::filesystem::path bundle = std::filesystem::path(resources.path().toStdString()) / "Main.bundle";
  std::filesystem::create_directories(bundle);
  // A reply of another request; the market seed is missing altogether.
  std::ofstream(bundle / "allmemberInfo.txt")
      << "<VTQS_MOBILE><REP name='zallmarket'><RESULT><RETCODE>0</RETCODE></RESULT></REP></VTQS_MOBILE>";
  ::setenv("VELK_RESOURCES", resources.path().toUtf8().constData(), 1);

  // Called directly, the seeding throws. The start operations below run into the same failure but
  // must not let it out, and must not send a request either.
  EXPECT_ANY_THROW(Framework_UploadMemberInfo::writeFileInfoToSandbox());
  EXPECT_ANY_THROW(Framework_UploadMarketInfo::writeFileInfoToSandbox());
  Framework_UploadMemberInfo::uploadMemberInfo();
  Framework_UploadMarketInfo::uploadMaketInfo();
  // That no request is sent can only be seen by giving one time to arrive, hence a fixed wait
  // instead of a condition.
  testsupport::pumpFor(std::chrono::milliseconds(300));
  ::unsetenv("VELK_RESOURCES");

  EXPECT_TRUE(server.requestsNamed("cxsyhyxx").empty());
  EXPECT_TRUE(server.requestsNamed("zallmarket").empty());
  // The lists are dereferenced without a check: with nothing seeded they must be empty, not null.
  EXPECT_TRUE(store->allMemeberInfoArray()->empty());
  EXPECT_TRUE(store->allMarketInfoArray()->empty());
}

// ---- the update ----

TEST_F(ListsTest, DemoServerAnswersOnlyWhatChanged) {
  // The query has finished when it returns, so its results are checked without pumping. With
  // nothing archived and no time stored, the server sends its whole list.
  Framework_UploadMemberInfo::queryMemberInfo();
  EXPECT_EQ(idsOf(*store->allMemeberInfoArray()), (Ids{"1001", "1002", "1003"}));
  const auto time = Framework_NSUserDefaultsTools::getAllMemberInfoUpdateTime();
  // Checked here because an absent or empty time would make the next query ask for everything
  // again, and the comparisons below would prove nothing.
  ASSERT_TRUE(time && !time->empty());

  Framework_UploadMemberInfo::queryMemberInfo();  // sends that time: no rows come back
  EXPECT_EQ(server.requestsNamed("cxsyhyxx").back().element("GXSJ"), time);
  EXPECT_EQ(idsOf(*store->allMemeberInfoArray()), (Ids{"1001", "1002", "1003"}));
  EXPECT_EQ(Framework_NSUserDefaultsTools::getAllMemberInfoUpdateTime(), time);
}

TEST_F(ListsTest, UpdateMergesIntoTheArchiveAndHandsTheStoreANewList) {
  // The merge starts from the archive; the store gets the same rows so that its old list can be
  // held and compared afterwards.
  Framework_MemoryDataCacheTools::setShareAllMember({listedMember("A", "1"), listedMember("B", "2"), listedMember("C", "3")});
  store->setAllMemeberInfoArray(Framework_MemoryDataCacheTools::getShareAllMember());
  // Holds on to the list the store hands out now. The update must put a new list in its place and
  // not change this one, which a screen may still be reading.
  const auto before = store->allMemeberInfoArray();
  server.servlet(kCentralPath)
      .script("cxsyhyxx",
              {memberReply({listedMember("B", "9"), listedMember("C", "3", "N"), listedMember("D", "0")}, std::string("T2"))});

  Framework_UploadMemberInfo::queryMemberInfo();

  // D with 0 comes first, A with 1 stays, B moves to 9 and C is dropped because its status is "N".
  EXPECT_EQ(idsOf(*store->allMemeberInfoArray()), (Ids{"D", "A", "B"}));
  EXPECT_EQ(idsOf(Framework_MemoryDataCacheTools::getShareAllMember()), (Ids{"D", "A", "B"}));
  EXPECT_EQ(idsOf(*before), (Ids{"A", "B", "C"}));  // a list already handed out stays as it was
  EXPECT_EQ(Framework_NSUserDefaultsTools::getAllMemberInfoUpdateTime(), "T2");
}

// One reply played to both lists, and the time each must have stored afterwards. An absent
// expected time means nothing is stored; an empty text means an empty time is stored.
struct UpdateTimeCase {
  const char* name;
  bool archived;                      // whether the archive holds a row before
  bool rows;                          // whether the reply has a (listed) row
  std::optional<std::string> uptime;  // the reply's time
  // Kept apart from the market time because the lists differ when nothing is listed and no rows
  // come: members store an empty time, markets store none. Either way the next query asks for
  // everything.
  std::optional<std::string> memberTime;
  std::optional<std::string> marketTime;
};

TEST_F(ListsTest, UpdateTimeRules) {
  const UpdateTimeCase cases[] = {
      {"no rows keep the archived list and still take the time", true, false, "T3", "T3", "T3"},
      {"no rows and nothing listed: ask for everything next time", false, false, "T3", "", std::nullopt},
      {"a reply without a time forgets it", true, true, std::nullopt, std::nullopt, std::nullopt},
      {"rows with a time", false, true, "T4", "T4", "T4"},
  };
  for (const UpdateTimeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The archives are rewritten for each case, since the previous round has changed them.
    Framework_MemoryDataCacheTools::setShareAllMember(c.archived ? std::vector<Member>{listedMember("1", "1")}
                                                                 : std::vector<Member>{});
    Framework_MemoryDataCacheTools::setShareAllMarket(c.archived ? std::vector<Market>{market("1", "1")}
                                                                 : std::vector<Market>{});
    // A value no reply contains, so that a kept, a replaced and a forgotten time can be told
    // apart.
    Framework_NSUserDefaultsTools::setAllMemberInfoUpdateTime(std::string("OLD"));
    Framework_NSUserDefaultsTools::setAllMarketUpdateTime(std::string("OLD"));
    server.servlet(kCentralPath)
        .script("cxsyhyxx",
                {memberReply(c.rows ? std::vector<Member>{listedMember("2", "2")} : std::vector<Member>{}, c.uptime)});
    server.servlet(kUserMarketPath)
        .script("zallmarket",
                {marketReply(c.rows ? std::vector<Market>{market("2", "2")} : std::vector<Market>{}, c.uptime)});

    Framework_UploadMemberInfo::queryMemberInfo();
    Framework_UploadMarketInfo::queryMaketInfo();

    EXPECT_EQ(Framework_NSUserDefaultsTools::getAllMemberInfoUpdateTime(), c.memberTime);
    EXPECT_EQ(Framework_NSUserDefaultsTools::getAllMarketUpdateTime(), c.marketTime);
    // The archived row has ID 1 and the reply's row ID 2, so the merge adds up: 1 + 0, 0 + 0, 1 +
    // 1 and 0 + 1 for the four cases.
    EXPECT_EQ(store->allMemeberInfoArray()->size(), std::size_t(c.archived) + std::size_t(c.rows));
  }
}

TEST_F(ListsTest, RefusalChangesNothingAndReportsNothing) {
  Framework_MemoryDataCacheTools::setShareAllMember({listedMember("A", "1")});
  Framework_NSUserDefaultsTools::setAllMemberInfoUpdateTime(std::string("OLD"));
  // The refusal carries a listed row and a new time, so taking over either of them would show in
  // the checks below.
  server.servlet(kCentralPath).script("cxsyhyxx", {memberReply({listedMember("B", "2")}, std::string("NEW"), "-1", "拒绝")});

  Framework_UploadMemberInfo::queryMemberInfo();
  // Gives an error report time to arrive before the test claims that none was sent.
  testsupport::pumpFor(std::chrono::milliseconds(100));

  EXPECT_EQ(idsOf(Framework_MemoryDataCacheTools::getShareAllMember()), (Ids{"A"}));
  EXPECT_EQ(Framework_NSUserDefaultsTools::getAllMemberInfoUpdateTime(), "OLD");
  EXPECT_TRUE(server.requestsNamed("send_velk_error_info").empty());
}

TEST_F(ListsTest, TransportFailureIsReportedOnTheCentralChannel) {
  // The member and market updates fail on different paths and report under different titles, but
  // share all the other expectations, so the update to run is passed as a function pointer.
  struct Case {
    const char* name;
    std::string failingPath;
    const char* requestName;
    void (*update)();
    const char* title;
  };
  const Case cases[] = {
      {"members", kCentralPath, "cxsyhyxx", &Framework_UploadMemberInfo::queryMemberInfo, "查会员错误！"},
      {"markets", kUserMarketPath, "zallmarket", &Framework_UploadMarketInfo::queryMaketInfo, "查市场错误！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous round's report, so that the first one found below belongs to this case.
    server.clearRequests();
    // Both archives and both times are set in each round, which also shows that a failure of one
    // list leaves the other alone.
    Framework_MemoryDataCacheTools::setShareAllMember({listedMember("A", "1")});
    Framework_MemoryDataCacheTools::setShareAllMarket({market("A", "1")});
    Framework_NSUserDefaultsTools::setAllMemberInfoUpdateTime(std::string("OLD"));
    Framework_NSUserDefaultsTools::setAllMarketUpdateTime(std::string("OLD"));
    server.servlet(c.failingPath).script(c.requestName, {sim::Reply::withStatus(500)});

    c.update();

    // The report goes out separately from the update that failed, so it may arrive after the
    // update has returned.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !server.requestsNamed("send_velk_error_info").empty(); }));
    const auto report = server.requestsNamed("send_velk_error_info")[0];
    // Reports go to the central path even when the market path is the one that failed.
    EXPECT_EQ(report.path, kCentralPath);
    const std::string text = report.element("VELKERRORINFO").value_or("");
    // The report must name the failed operation and the full address, but must leave out the
    // session ID that the requests carry.
    EXPECT_NE(text.find(c.title), std::string::npos) << text;
    EXPECT_NE(text.find(server.url(c.failingPath)), std::string::npos) << text;
    EXPECT_EQ(text.find("880001"), std::string::npos) << "the session ID is a secret";
    EXPECT_EQ(Framework_NSUserDefaultsTools::getAllMemberInfoUpdateTime(), "OLD");
    EXPECT_EQ(Framework_NSUserDefaultsTools::getAllMarketUpdateTime(), "OLD");
    EXPECT_EQ(idsOf(Framework_MemoryDataCacheTools::getShareAllMember()), (Ids{"A"}));
    EXPECT_EQ(idsOf(Framework_MemoryDataCacheTools::getShareAllMarket()), (Ids{"A"}));
  }
}

// ---- logos ----

TEST_F(ListsTest, LogoPrefetchSkipsCachedLogosAndRunsAtMostFiveAtOnce) {
  const std::string png = pngBytes();
  std::atomic<int> running{0};
  // The highest number of requests the server has seen running at the same time.
  std::atomic<int> peak{0};
  std::mutex mutex;
  // A multiset, so that a logo fetched twice adds to the total and breaks the expected count of
  // 11.
  std::multiset<std::string> fetched;
  std::vector<std::string> paths;
  // Twelve logos, well above the limit, so the downloads have to queue for a place.
  for (int i = 0; i < 12; ++i) {
    const std::string path = "/logos/m" + std::to_string(i) + ".png";
    paths.push_back(i == 1 ? path + " \r\n" : path);  // the address's trailing blanks are trimmed
    // The handlers use this test's local variables by reference from the server's threads, so the
    // test must not end before the prefetch is idle. The image bytes are captured by value.
    server.onGet(path, [&, png](const sim::RecordedRequest& request) {
      const int now = ++running;
      // Raises the peak to this request's count without a lock. If another thread changes the peak
      // first, the failed exchange reloads seen, and the loop ends once the peak is at least as
      // high.
      for (int seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
      }
      // Keeps each request open long enough for others to overlap with it; instant replies would
      // hide too many parallel downloads.
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      --running;
      {
        std::lock_guard lock(mutex);
        fetched.insert(request.path);
      }
      sim::Reply reply;
      reply.body = png;
      reply.contentType = "image/png";
      return reply;
    });
  }
  // Logo 0 is in the image cache already.
  const auto cached = NetWorkFile::imageCachePath(server.url("/logos/m0.png"));
  ASSERT_TRUE(cached);
  ASSERT_TRUE(platform::paths::writeFileAtomically(*cached, png));

  // The result counts the downloads started: twelve paths less the cached one.
  EXPECT_EQ(Framework_LogoPrefetch::prefetch(server.baseURL(), paths), 11);
  // The downloads go on after prefetch returns, so the counts are final only from here on.
  Framework_LogoPrefetch::waitUntilIdle();

  std::lock_guard lock(mutex);
  EXPECT_EQ(fetched.size(), 11u);
  EXPECT_EQ(fetched.count("/logos/m0.png"), 0u);
  // Logo 1 had trailing blanks in its path; arriving under the plain path shows that they were
  // trimmed.
  EXPECT_EQ(fetched.count("/logos/m1.png"), 1u);
  EXPECT_LE(peak.load(), Framework_LogoPrefetch::kMaxConcurrentDownloads);
  // Reading the last logo back shows that the downloads were stored in the cache as images and not
  // only requested.
  EXPECT_FALSE(NetWorkFile::getLocalImageWithURL(server.url("/logos/m11.png")).isNull());
}

// The row's logo path is relative: "/listedMember/logo/A.png" has to be asked for below
// "/memberfiles" on the server, and cached under that full address.
TEST_F(ListsTest, UpdatePrefetchesMemberLogosFromTheFileServer) {
  server.servlet(kCentralPath).script("cxsyhyxx", {memberReply({listedMember("A", "1")}, std::string("T"))});
  const std::string png = pngBytes();
  server.onGet("/memberfiles/listedMember/logo/A.png", [png](const sim::RecordedRequest&) {
    sim::Reply reply;
    reply.body = png;
    reply.contentType = "image/png";
    return reply;
  });
  Framework_UploadMemberInfo::queryMemberInfo();
  // The query only starts the prefetch, so the cache must not be read before the download is done.
  Framework_LogoPrefetch::waitUntilIdle();
  EXPECT_FALSE(NetWorkFile::getLocalImageWithURL(server.url("/memberfiles/listedMember/logo/A.png")).isNull());
}

}  // namespace
