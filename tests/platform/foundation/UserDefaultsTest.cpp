/*
 * Checks a store of typed values kept in one file: what it returns after a reopen, when it writes,
 * and how it behaves with several threads. Tests write through one UserDefaults object and then
 * read through another, often one opened on a copy of the file, so that the bytes on disk are
 * tested and not just memory. Most use a private file in a temporary folder. The test of the
 * standard and suite stores instead follows the process-wide root from Paths and restores it.
 */
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Paths.h"
#include "support/Pump.h"

namespace fs = std::filesystem;
using platform::UserDefaults;

namespace {

class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The folder "prefs" is not created here, so the first write has to make it.
    file_ = fs::path(dir_.path().toStdString()) / "prefs" / "defaults.ini";
  }

  // A second reader that cannot share the first one's memory: it reads a copy
  // of the bytes on disk.
  UserDefaults reopenCopy() {
    // copy_file fails when its target exists, so the counter gives each copy a new name. The
    // source must have been written at least once.
    const fs::path copy = fs::path(dir_.path().toStdString()) / ("copy" + std::to_string(++copies_) + ".ini");
    fs::copy_file(file_, copy);
    return UserDefaults(copy);
  }

  QTemporaryDir dir_;
  fs::path file_;
  int copies_ = 0;
};

}  // namespace

TEST_F(UserDefaultsTest, TypedValuesSurviveAReopen) {
  // The empty item, the comma inside an item and, below, the '=' and ';' in a map entry would
  // break a format that joined its parts without escaping.
  const std::vector<std::string> list = {"one", "", "three, four", "\xE4\xB8\xAD"};
  const UserDefaults::StringMap map = {{"name", "Li"}, {"empty", ""}, {"k=v", "a;b"}};
  const std::vector<UserDefaults::StringMap> maps = {map, {}, {{"x", "1"}}};
  {
    // The inner scope destroys the writer before the file is opened again.
    UserDefaults defaults(file_);
    ASSERT_TRUE(defaults.setString("name", "trader 1"));
    ASSERT_TRUE(defaults.setString("empty", ""));
    ASSERT_TRUE(defaults.setBool("remember", true));
    ASSERT_TRUE(defaults.setBool("autoLogin", false));
    ASSERT_TRUE(defaults.setInt64("min", std::numeric_limits<std::int64_t>::min()));
    ASSERT_TRUE(defaults.setInt64("max", std::numeric_limits<std::int64_t>::max()));
    ASSERT_TRUE(defaults.setDouble("tenth", 0.1));
    ASSERT_TRUE(defaults.setDouble("huge", std::numeric_limits<double>::infinity()));
    ASSERT_TRUE(defaults.setStringList("list", list));
    ASSERT_TRUE(defaults.setStringList("emptyList", {}));
    ASSERT_TRUE(defaults.setStringMap("map", map));
    ASSERT_TRUE(defaults.setStringMapList("maps", maps));
  }
  EXPECT_EQ(testsupport::fileMode(file_), 0600u);  // defaults hold secrets

  // The first round reopens the same path; the second reads the copy.
  for (int round = 0; round < 2; ++round) {
    UserDefaults defaults = round == 0 ? UserDefaults(file_) : reopenCopy();
    SCOPED_TRACE(defaults.file().string());
    EXPECT_EQ(defaults.getString("name"), "trader 1");
    EXPECT_EQ(defaults.getString("empty"), "");
    EXPECT_EQ(defaults.getBool("remember"), true);
    EXPECT_EQ(defaults.getBool("autoLogin"), false);
    EXPECT_EQ(defaults.getInt64("min"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(defaults.getInt64("max"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(defaults.getDouble("tenth"), 0.1);
    EXPECT_EQ(defaults.getDouble("huge"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(defaults.getStringList("list"), list);
    // An empty list comes back as a present, empty value, not as an absent one.
    EXPECT_EQ(defaults.getStringList("emptyList"), std::vector<std::string>{});
    EXPECT_EQ(defaults.getStringMap("map"), map);
    EXPECT_EQ(defaults.getStringMapList("maps"), maps);
  }
}

TEST_F(UserDefaultsTest, AbsentDiffersFromEmptyAndFromOtherTypes) {
  UserDefaults defaults(file_);
  EXPECT_FALSE(defaults.getString("pins").has_value());
  EXPECT_FALSE(defaults.contains("pins"));
  ASSERT_TRUE(defaults.setString("pins", ""));
  EXPECT_TRUE(defaults.contains("pins"));
  // The empty value must reach the disk too, not just differ from absent in memory.
  EXPECT_EQ(reopenCopy().getString("pins"), "");

  ASSERT_TRUE(defaults.remove("pins"));
  EXPECT_FALSE(defaults.contains("pins"));
  EXPECT_FALSE(reopenCopy().getString("pins").has_value());
  // Removing a key that is not there counts as success, so callers need not look first.
  EXPECT_TRUE(defaults.remove("never-set"));

  // A value that does not read as the asked type is absent for that type.
  ASSERT_TRUE(defaults.setString("text", "12x"));
  // The whole text must be a number here: "12x" is not read as 12.
  EXPECT_FALSE(defaults.getInt64("text").has_value());
  EXPECT_FALSE(defaults.getDouble("text").has_value());
  EXPECT_FALSE(defaults.getBool("text").has_value());
  EXPECT_FALSE(defaults.getStringList("text").has_value());
  EXPECT_FALSE(defaults.getStringMap("text").has_value());
  // The key was removed above, so this is the absent case, not an empty text that fails to read as
  // a number.
  EXPECT_FALSE(defaults.getInt64("pins").has_value());
  ASSERT_TRUE(defaults.setStringList("list", {"a"}));
  EXPECT_FALSE(defaults.getStringMap("list").has_value());
  EXPECT_FALSE(defaults.getStringMapList("list").has_value());
  ASSERT_TRUE(defaults.setString("number", "42"));
  // The type is decided when reading: a value set as text is also an integer if all of it reads as
  // one.
  EXPECT_EQ(defaults.getInt64("number"), 42);
  EXPECT_EQ(defaults.getString("number"), "42");
}

TEST_F(UserDefaultsTest, ArbitraryKeysAndValuesRoundTrip) {
  // These keys carry characters with a meaning in INI files, paths or percent escapes, and one is
  // empty. "plain" and "PLAIN" must remain two keys, as must "/lead" and "trail/" with their outer
  // slashes.
  const std::vector<std::string> keys = {
      "plain",    "with/slash", "a//b",     "/lead",         "trail/",   "50%off", "%2F",
      "%00",      "",           "user_1_2", "space key",     "\xE4\xB8\xAD\xE6\x96\x87", "semi;colon=eq",
      "[section]", "back\\slash", "General", "%General",     "#hash",    "\xFF\xFE", "Trail ",
      "PLAIN",
  };
  // Values that a careless reader would trim, split, unquote or take for a comment. The bytes
  // \xFF\xFE are not valid UTF-8 and must still return unchanged.
  const std::vector<std::string> values = {
      "",          " leading",  "trailing ",   "a,b",          "\"quoted\"", "@at",  "@Invalid()",
      "line\nbreak", "semi;colon", "\xE4\xB8\xAD", "\xFF\xFE bytes", "back\\slash", "#comment", "=eq",
      "[x]",       "tab\there", "%41",        "a=b",          "\r\n",      "\\n",  "trader",
  };
  // Keys and values are paired by index, so an entry added to one list needs a partner in the
  // other.
  ASSERT_EQ(keys.size(), values.size());
  UserDefaults defaults(file_);
  for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(defaults.setString(keys[i], values[i])) << keys[i];

  UserDefaults reopened = reopenCopy();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(reopened.getString(keys[i]), values[i]) << "key \"" << keys[i] << "\"";
  }
  std::vector<std::string> sorted = keys;
  // keys() must return the original, unescaped keys in std::string order, which compares bytes as
  // unsigned values.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(reopened.keys(), sorted);
}

// Setting what a key already holds leaves the file as it is (every write is
// synced to the disk); any other value, or a key that is absent, rewrites it.
TEST_F(UserDefaultsTest, SettingTheHeldValueAgainWritesNothing) {
  UserDefaults defaults(file_);
  ASSERT_TRUE(defaults.setString("text", "\xE4\xB8\xAD"));
  ASSERT_TRUE(defaults.setString("bytes", "\xFF\xFE"));
  ASSERT_TRUE(defaults.setBool("flag", true));
  ASSERT_TRUE(defaults.setInt64("count", 7));
  // The file is replaced as a whole on each write: a new inode tells a write.
  const auto inode = [this] {
    struct stat st {};
    return ::stat(file_.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  // Each case is one set call and whether it should replace the file. The order matters: "same
  // flag" relies on the value true from the setup, and "other flag" then changes it.
  struct Case {
    const char* what;
    std::function<bool(UserDefaults&)> set;
    bool rewrites;
  } cases[] = {
      {"same text", [](UserDefaults& d) { return d.setString("text", "\xE4\xB8\xAD"); }, false},
      {"same bytes", [](UserDefaults& d) { return d.setString("bytes", "\xFF\xFE"); }, false},
      {"same flag", [](UserDefaults& d) { return d.setBool("flag", true); }, false},
      {"same number", [](UserDefaults& d) { return d.setInt64("count", 7); }, false},
      {"other flag", [](UserDefaults& d) { return d.setBool("flag", false); }, true},
      {"text one byte longer", [](UserDefaults& d) { return d.setString("text", "\xE4\xB8\xAD "); }, true},
      {"empty text for an absent key", [](UserDefaults& d) { return d.setString("absent", ""); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken afresh for each case, because an earlier one may already have replaced the file.
    const auto before = inode();
    ASSERT_TRUE(c.set(defaults));
    EXPECT_EQ(inode() != before, c.rewrites);
  }
  // The reopen shows that the rewrites kept the keys they did not touch, such as the count and the
  // bytes.
  UserDefaults reopened = reopenCopy();
  EXPECT_EQ(reopened.getString("text"), "\xE4\xB8\xAD ");
  EXPECT_EQ(reopened.getString("bytes"), "\xFF\xFE");
  EXPECT_EQ(reopened.getBool("flag"), false);
  EXPECT_EQ(reopened.getInt64("count"), 7);
  EXPECT_EQ(reopened.getString("absent"), "");
}

TEST_F(UserDefaultsTest, StandardAndSuiteFollowTheConfigFolder) {
  const auto standard = UserDefaults::standard();
  const auto suite = UserDefaults::suite("group.sarvolen");
  // Asking again for the same store gives back the same instance.
  EXPECT_EQ(UserDefaults::standard(), standard);
  EXPECT_NE(standard->file(), suite->file());
  EXPECT_EQ(standard->file().parent_path(), platform::paths::config());
  EXPECT_EQ(suite->file().parent_path(), platform::paths::config());

  ASSERT_TRUE(standard->setString("shared", "standard"));
  // Both stores use the same key, so a shared file would let the second write replace the first.
  ASSERT_TRUE(suite->setString("shared", "suite"));
  EXPECT_EQ(standard->getString("shared"), "standard");
  EXPECT_EQ(suite->getString("shared"), "suite");
  // A separate object opened on the suite's file sees the value, so it was written there.
  EXPECT_EQ(UserDefaults(suite->file()).getString("shared"), "suite");

  const fs::path previousRoot = platform::paths::documents().parent_path();
  platform::paths::setRoot(fs::path(dir_.path().toStdString()) / "other");
  // The store is looked up for the config folder in force at the time of the call, so a new root
  // gives a new, empty store while the old handle stays usable.
  const auto moved = UserDefaults::standard();
  EXPECT_NE(moved, standard);
  EXPECT_EQ(moved->file().parent_path(), platform::paths::config());
  EXPECT_FALSE(moved->getString("shared").has_value());
  platform::paths::setRoot(previousRoot);
  // Going back to the former root yields the first instance again, not a second one for the same
  // file.
  EXPECT_EQ(UserDefaults::standard(), standard);
  EXPECT_EQ(testsupport::fileMode(platform::paths::config()), 0700u);
}

// Threads share one object but not their keys, so a lost update shows as a missing key: 6 threads
// times 25 keys must leave 150.
TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
  UserDefaults defaults(file_);
  constexpr int kThreads = 6;
  constexpr int kKeys = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The store is captured by reference and the thread number by value, since the loop changes t
    // while threads are running.
    threads.emplace_back([&defaults, t] {
      for (int k = 0; k < kKeys; ++k) {
        const std::string key = "t" + std::to_string(t) + "_" + std::to_string(k);
        defaults.setInt64(key, t * 1000 + k);
        defaults.getInt64(key);
      }
    });
  }
  // All writers must finish before the file is copied, or the copy could miss late keys.
  for (auto& thread : threads) thread.join();
  UserDefaults reopened = reopenCopy();
  EXPECT_EQ(reopened.keys().size(), static_cast<std::size_t>(kThreads * kKeys));
  // The last key of the last thread: 5 * 1000 + 24 = 5024.
  EXPECT_EQ(reopened.getInt64("t5_24"), 5024);
}
