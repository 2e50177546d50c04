// Keyed-archive caches: the list archives and the day's cachedMember gradings.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "QV_FrameWork/Utils/Cache/Framework_MemoryDataCacheTools.h"
#include "platform/foundation/Paths.h"

namespace {

namespace fs = std::filesystem;
using Member = Framework_QureyAllMemberInfoResponseRecVO;

// A private folder tree per test.
class CacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    // setRoot() takes the folder above documents(), so the parent path is saved for TearDown to
    // hand back. Root and clock are both set through static calls and would otherwise leak into
    // other tests.
    previous_ = platform::paths::documents().parent_path();
    platform::paths::setRoot(root_.path().toStdString());
  }
  void TearDown() override {
    Framework_MemoryDataCacheTools::setClock({});
    platform::paths::setRoot(previous_);
  }

  static void setLocalTime(int year, int month, int day, int hour = 12) {
    // QDateTime takes the date and time as local time, which matches a cache that names its files
    // by the local calendar day.
    const qint64 ms = QDateTime(QDate(year, month, day), QTime(hour, 0)).toMSecsSinceEpoch();
    const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
    Framework_MemoryDataCacheTools::setClock([at] { return at; });
  }

  static fs::path documents() { return platform::paths::documents(); }

  static nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    // With exceptions turned off, unreadable text gives a discarded value instead of a throw, so a
    // broken file shows up as a failed comparison.
    return nlohmann::json::parse(in, nullptr, false);
  }
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next read.
  static void writeJson(const fs::path& file, const nlohmann::json& json) { std::ofstream(file) << json.dump(); }

 private:
  QTemporaryDir root_;
  fs::path previous_;
};

Member cachedMember(const std::string& id) {
  Member row;
  row.memberID = id;
  row.name = "会员" + id;
  row.sort = id;
  row.status = "Y";
  row.isShow = "Y";
  row.marketIDs = ";1001|0012;";
  row.publicityPicture = "/p/" + id + ".jpg";
  return row;
}

TEST_F(CacheTest, ListsRoundTripInOrderWithEveryField) {
  EXPECT_TRUE(Framework_MemoryDataCacheTools::getShareAllMember().empty());  // no file yet

  Member sparse = cachedMember("3");
  sparse.barcodeUrl.reset();  // absent stays absent
  // The order 9, 1, 3 is neither ascending nor descending, so a cache that sorted its items would
  // fail the checks below.
  Framework_MemoryDataCacheTools::setShareAllMember({cachedMember("9"), cachedMember("1"), sparse});
  const auto back = Framework_MemoryDataCacheTools::getShareAllMember();
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].memberID, "9");
  EXPECT_EQ(back[1].memberID, "1");
  EXPECT_EQ(back[2].description(), sparse.description());
  EXPECT_FALSE(back[2].barcodeUrl.has_value());

  Orvane_MarketResponseRecVO market;
  market.marketID = "1001";
  market.marketName = "华东商品现货市场";
  market.tradeModel = "1;3";
  Framework_MemoryDataCacheTools::setShareAllMarket({market});
  const auto markets = Framework_MemoryDataCacheTools::getShareAllMarket();
  ASSERT_EQ(markets.size(), 1u);
  EXPECT_EQ(markets[0].marketName, "华东商品现货市场");
  EXPECT_EQ(markets[0].tradeModel, "1;3");

  // The file keeps the count and the items under the keys readers expect.
  const auto json = readJson(documents() / "allmember_new");
  EXPECT_EQ(json["$values"]["memberCount_new"], 3);
  // Items are numbered from rec0, so the third member is stored under rec2.
  EXPECT_EQ(json["$values"]["rec2"]["$class"], "Framework_QureyAllMemberInfoResponseRecVO");
  EXPECT_EQ(readJson(documents() / "allmarket_new")["$values"]["marketCount"], 1);
}

TEST_F(CacheTest, EmptyListIsWrittenWithCountZero) {
  // One member is stored first, so the empty list has to replace an existing file; skipping the
  // write would leave a count of 1.
  Framework_MemoryDataCacheTools::setShareAllMember({cachedMember("1")});
  Framework_MemoryDataCacheTools::setShareAllMember({});
  EXPECT_EQ(readJson(documents() / "allmember_new")["$values"]["memberCount_new"], 0);
  EXPECT_TRUE(Framework_MemoryDataCacheTools::getShareAllMember().empty());
}

TEST_F(CacheTest, DamagedArchivesReadAsEmptyLists) {
  Framework_MemoryDataCacheTools::setShareAllMember({cachedMember("1"), cachedMember("2")});
  const fs::path file = documents() / "allmember_new";
  // A valid archive of two members is the base, and most cases change one value in a copy, so the
  // result can be tied to that change.
  const nlohmann::json good = readJson(file);

  struct Case {
    const char* name;
    nlohmann::json archive;
    std::size_t expected;
  };
  nlohmann::json unknownClass = good;
  // rec0 is still valid here, yet 0 members are expected: one bad record rejects the list, and the
  // good part is not returned.
  unknownClass["$values"]["rec1"]["$class"] = "Framework_NotARecord";
  nlohmann::json countTooLarge = good;
  // The count is no promise about the items. Reading has to end after rec1 and return 2 members
  // instead of trying a million keys.
  countTooLarge["$values"]["memberCount_new"] = 1000000;
  nlohmann::json otherKind = good;
  // The records themselves are untouched; the class name at the top alone decides that this is not
  // a member list.
  otherKind["$class"] = "Framework_MarketListArchive";
  const Case cases[] = {
      {"an unknown class refuses the whole archive", unknownClass, 0},
      {"a count above the items stops at the last item", countTooLarge, 2},
      {"an archive of another list", otherKind, 0},
      {"not an archive", nlohmann::json::array({1, 2}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeJson(file, c.archive);
    EXPECT_EQ(Framework_MemoryDataCacheTools::getShareAllMember().size(), c.expected);
  }
  std::ofstream(file) << "{ not json";
  EXPECT_TRUE(Framework_MemoryDataCacheTools::getShareAllMember().empty());
}

TEST_F(CacheTest, CleanUpRemovesTheListsButNotTheGradings) {
  // The date is fixed for the whole test, because gradings are found under the current day and a
  // midnight change would make them vanish.
  setLocalTime(2024, 3, 5);
  Framework_MemoryDataCacheTools::setShareAllMember({cachedMember("1")});
  Framework_MemoryDataCacheTools::setShareAllMarket({});
  Framework_MemoryDataCacheTools::setMemeberGradings(Framework_GradingDic{{"1001", "5"}});
  Framework_MemoryDataCacheTools::cleanUp();
  EXPECT_FALSE(fs::exists(documents() / "allmember_new"));
  EXPECT_FALSE(fs::exists(documents() / "allmarket_new"));
  EXPECT_TRUE(Framework_MemoryDataCacheTools::getMemberGradings().has_value());
}

TEST_F(CacheTest, GradingFileIsNamedByTheCalendarDate) {
  struct Case {
    int year, month, day;
    const char* expected;
  };
  // 30 December 2024 lies in week 1 of 2025: a week-based year would say 2025.
  const Case cases[] = {{2024, 12, 30, "20241230"}, {2021, 1, 1, "20210101"}, {2024, 2, 29, "20240229"}};
  for (const Case& c : cases) {
    // Hours 0 and 23 are the two ends of the local day. A name built from UTC would slip to the
    // day before at 0:00 east of Greenwich, or to the day after at 23:00 in zones to the west.
    setLocalTime(c.year, c.month, c.day, 0);
    EXPECT_EQ(Framework_MemoryDataCacheTools::todayGradingName(), c.expected);
    setLocalTime(c.year, c.month, c.day, 23);
    EXPECT_EQ(Framework_MemoryDataCacheTools::todayGradingName(), c.expected);
  }
}

TEST_F(CacheTest, GradingsHoldForTheSameDayOnly) {
  const fs::path folder = documents() / "MemberGrading";
  setLocalTime(2024, 12, 30, 9);
  Framework_MemoryDataCacheTools::setMemeberGradings(Framework_GradingDic{{"1001", "5"}, {"1002", "4"}});
  EXPECT_TRUE(fs::exists(folder / "20241230"));

  setLocalTime(2024, 12, 30, 23);
  const auto sameDay = Framework_MemoryDataCacheTools::getMemberGradings();
  ASSERT_TRUE(sameDay.has_value());
  EXPECT_EQ(*sameDay, (Framework_GradingDic{{"1001", "5"}, {"1002", "4"}}));

  // The next day finds nothing and clears the folder with the old file.
  setLocalTime(2024, 12, 31, 0);
  // The getter also deletes: when today's file is missing it removes the MemberGrading folder, so
  // a read on a new day destroys the older gradings.
  EXPECT_FALSE(Framework_MemoryDataCacheTools::getMemberGradings().has_value());
  EXPECT_FALSE(fs::exists(folder));
}

// Writing never clears older days, so files for 1 and 2 May stand side by side until a read finds
// nothing for the current day.
TEST_F(CacheTest, EmptyOrNoGradings) {
  const fs::path folder = documents() / "MemberGrading";
  setLocalTime(2024, 5, 1);
  Framework_MemoryDataCacheTools::setMemeberGradings(Framework_GradingDic{{"1001", "5"}});
  setLocalTime(2024, 5, 2);
  Framework_MemoryDataCacheTools::setMemeberGradings(Framework_GradingDic{{"1001", "3"}});

  // Nothing given removes today's file only.
  Framework_MemoryDataCacheTools::setMemeberGradings(std::nullopt);
  EXPECT_FALSE(fs::exists(folder / "20240502"));
  EXPECT_TRUE(fs::exists(folder / "20240501"));

  // An empty dictionary is written, then read as no gradings: the folder goes.
  Framework_MemoryDataCacheTools::setMemeberGradings(Framework_GradingDic{});
  EXPECT_TRUE(fs::exists(folder / "20240502"));
  const auto read = Framework_MemoryDataCacheTools::getMemberGradings();
  // Either no value or an empty dictionary is accepted here; what counts is that no grading comes
  // back.
  EXPECT_TRUE(!read || read->empty());
  // The folder goes as a whole, so the file of 1 May that survived the earlier removal is lost
  // too.
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
