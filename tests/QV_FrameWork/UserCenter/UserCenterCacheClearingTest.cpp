// Clearing the caches inside the test's private folders: only the
// application's own entries go, links are not followed, open files are closed
// and opened again, and the day's log file comes back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Controller/UserCenter/Framework_CacheClearing.h"
#include "platform/foundation/Paths.h"
#include "UserCenterFixture.h"

namespace {

namespace fs = std::filesystem;

void touch(const fs::path& file, const std::string& text = "x") {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

std::string read(const fs::path& file) {
  std::string out;
  platform::paths::readFile(file, out);
  return out;
}

// Points the private folders at the root that holds the process's log file
// (the file is chosen at the first log call of the process) and back.
class UserCenterCacheClearing : public ::testing::Test {
 protected:
  void SetUp() override {
    VLOG_INFO("before the clearing");
    VelkLog::flush();
    logFile = VelkLog::fileLogger().filePath();
    previousRoot = platform::paths::documents().parent_path();
    platform::paths::setRoot(logFile.parent_path().parent_path().parent_path());  // <root>/tmp/logs/<file>
  }
  void TearDown() override { platform::paths::setRoot(previousRoot); }

  fs::path logFile;
  fs::path previousRoot;
};

TEST_F(UserCenterCacheClearing, RemovesOnlyOwnEntriesAndReopensWhatItClosed) {
  const fs::path documents = platform::paths::documents();
  const fs::path tmp = platform::paths::tmp();
  // Something outside the temporary folder, reached through a link inside it.
  const fs::path outside = tmp.parent_path() / "outside-of-tmp";
  touch(outside / "keep.txt");
  std::error_code ec;
  fs::create_directory_symlink(outside, tmp / "link-to-outside", ec);
  ASSERT_FALSE(ec) << ec.message();

  touch(documents / "ADImages" / "a.png");
  touch(documents / "images" / "b.png");
  touch(documents / "velk.db");
  touch(documents / "velk.db-wal");
  touch(documents / "allmember_new");  // an archive, not a cache
  touch(documents / "searchHistory.plist", "<plist><array><string>gold</string></array></plist>");
  touch(tmp / "buffer" / "quote.cache");
  touch(tmp / "loose.tmp");

  ASSERT_EQ(logFile.parent_path(), platform::paths::logs());
  ASSERT_TRUE(fs::exists(logFile));

  std::vector<std::string> events;
  const int token = Framework_CacheClearing::registerOpenFile(
      {"news", [&] { events.push_back("close:" + std::to_string(fs::exists(documents / "velk.db"))); },
       [&] { events.push_back("reopen:" + std::to_string(fs::exists(documents / "velk.db"))); }});
  usercentertest::RecordingQuotationEntry quotation;

  const auto outcome = Framework_CacheClearing::clearCaches(&quotation);
  Framework_CacheClearing::unregisterOpenFile(token);

  EXPECT_EQ(quotation.cleanCount, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"close:1", "reopen:0"}));
  EXPECT_TRUE(outcome.failed.empty());
  for (const char* gone : {"ADImages", "images", "velk.db", "velk.db-wal"}) EXPECT_FALSE(fs::exists(documents / gone));
  EXPECT_TRUE(fs::exists(documents / "allmember_new"));
  EXPECT_EQ(read(documents / "searchHistory.plist"), Framework_CacheClearing::emptyPropertyListArray());
  EXPECT_FALSE(fs::exists(tmp / "buffer"));
  EXPECT_FALSE(fs::exists(tmp / "loose.tmp"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp / "link-to-outside")));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));  // the link went, not what it pointed at

  // The day's file is there again, without the entries from before.
  VLOG_INFO("after the clearing");
  VelkLog::flush();
  const std::string log = read(logFile);
  EXPECT_NE(log.find("after the clearing"), std::string::npos);
  EXPECT_EQ(log.find("before the clearing"), std::string::npos);
  fs::remove_all(outside, ec);
}

TEST_F(UserCenterCacheClearing, NothingToRemoveStillWritesTheEmptySearchHistory) {
  const fs::path documents = platform::paths::documents();
  std::error_code ec;
  fs::remove(documents / "searchHistory.plist", ec);
  const auto outcome = Framework_CacheClearing::clearCaches(nullptr);
  EXPECT_TRUE(outcome.failed.empty());
  EXPECT_EQ(read(documents / "searchHistory.plist"), Framework_CacheClearing::emptyPropertyListArray());
}

}  // namespace
