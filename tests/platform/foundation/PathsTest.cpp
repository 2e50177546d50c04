/*
 * Checks where the program keeps its files, who may read them, and that a write either replaces a
 * whole file or leaves the old one. The PathsTest fixture points the process-wide root at a
 * temporary folder and puts the former root back, so tests using it must not run side by side in
 * one process. Tests of standard locations and resources steer the lookup through environment
 * variables, which ScopedEnv restores. The last test covers the application's identifier, version
 * and executable name.
 */
#include "platform/foundation/Paths.h"
#include "support/Pump.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
namespace paths = platform::paths;

namespace {

// The order of a directory listing is unspecified, so callers compare against a single name or
// just count.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  // An empty optional removes the variable for the scope, which differs from setting it to an
  // empty text.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is copied before the change, since setenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; callers pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

// A fresh root for one test; the suite's root comes back afterwards.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The former root is worked out from the documents folder, which sits directly below it. This
    // has to be read before setRoot changes the answer.
    previousRoot_ = paths::documents().parent_path();
    // The root is a subfolder that does not exist yet, so its mode shows how the paths code
    // creates it, not how QTemporaryDir does.
    root_ = fs::path(dir_.path().toStdString()) / "root";
    paths::setRoot(root_);
  }
  void TearDown() override { paths::setRoot(previousRoot_); }

  QTemporaryDir dir_;
  fs::path root_;
  fs::path previousRoot_;
};

}  // namespace

TEST_F(PathsTest, FoldersLiveUnderTheRootAndArePrivate) {
  const std::vector<fs::path> folders = {paths::documents(), paths::tmp(), paths::buffer(), paths::logs(),
                                         paths::config()};
  // The calls that filled the list have created the root by now; checking it earlier would find
  // nothing.
  EXPECT_EQ(testsupport::fileMode(root_), 0700u);
  for (const auto& folder : folders) {
    SCOPED_TRACE(folder.string());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(testsupport::fileMode(folder), 0700u);
    // rfind from position 0 is a starts-with test. The added slash keeps a sibling such as "root2"
    // from passing.
    EXPECT_EQ(folder.string().rfind(root_.string() + "/", 0), 0u);
  }
  EXPECT_EQ(paths::buffer().parent_path(), paths::tmp());
  EXPECT_EQ(paths::logs().parent_path(), paths::tmp());
  // A set drops duplicates, so equal sizes mean that no two calls share a folder.
  EXPECT_EQ(std::set<fs::path>(folders.begin(), folders.end()).size(), folders.size());

  // A folder removed by a cache clean-up comes back on the next call.
  fs::remove_all(paths::buffer());
  EXPECT_TRUE(fs::is_directory(paths::buffer()));
}

TEST_F(PathsTest, StandardLocationsAreTheAppsOwnFolders) {
  const fs::path base = dir_.path().toStdString();
  ScopedEnv data("XDG_DATA_HOME", (base / "data").string());
  ScopedEnv cache("XDG_CACHE_HOME", (base / "cache").string());
  ScopedEnv config("XDG_CONFIG_HOME", (base / "config").string());
  // An empty root switches to the standard locations. The variables are set before it so that the
  // lookups land in the temporary folder.
  paths::setRoot({});
  const fs::path documents = paths::documents();
  const fs::path tmp = paths::tmp();
  const fs::path logs = paths::logs();
  const fs::path settings = paths::config();
  // The results are already held as values, so the test root can return before the checks.
  paths::setRoot(root_);

  // Inside an app folder of each standard location, never the shared folder itself.
  EXPECT_EQ(documents.parent_path().parent_path(), base / "data");
  EXPECT_EQ(tmp.parent_path().parent_path(), base / "cache");
  EXPECT_EQ(logs, tmp / "logs");
  // The config folder is one level below its standard location, whereas documents and tmp are two
  // levels below theirs.
  EXPECT_EQ(settings.parent_path(), base / "config");
  EXPECT_EQ(testsupport::fileMode(documents), 0700u);
  EXPECT_EQ(testsupport::fileMode(tmp.parent_path()), 0700u);
}

TEST_F(PathsTest, WriteFileAtomicallyReplacesWholeFilesPrivately) {
  const fs::path file = paths::documents() / "sub" / "data.json";
  // The folder "sub" does not exist yet: the write creates it, with owner-only access.
  ASSERT_TRUE(paths::writeFileAtomically(file, "first"));
  EXPECT_EQ(testsupport::fileMode(file.parent_path()), 0700u);
  // The length is given because a plain literal would end at the zero byte: 6 + 1 + 5 = 12 bytes.
  ASSERT_TRUE(paths::writeFileAtomically(file, std::string("second\0bytes", 12)));
  std::string read;
  ASSERT_TRUE(paths::readFile(file, read));
  EXPECT_EQ(read, std::string("second\0bytes", 12));
  EXPECT_EQ(testsupport::fileMode(file), 0600u);
  EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"data.json"});  // no temporary left

  ASSERT_TRUE(paths::writeFileAtomically(file, ""));
  // An empty file is read successfully and must clear what the last read left in the string.
  ASSERT_TRUE(paths::readFile(file, read));
  EXPECT_EQ(read, "");
  EXPECT_FALSE(paths::readFile(paths::documents() / "missing", read));
  EXPECT_FALSE(paths::readFile(paths::documents(), read));  // a folder is not a file
}

TEST_F(PathsTest, WritersOnSeveralThreadsEachLandWhole) {
  // Each writer has a temporary of its own; the file ends as one writer's
  // whole content, and no temporary is left.
  const fs::path file = paths::documents() / "shared.dat";
  std::vector<std::string> contents;
  // Each writer has its own letter and length, from 4096 times 'a' to 4101 times 'f'. A mixed or
  // cut-short file therefore matches none of them.
  for (int writer = 0; writer < 6; ++writer) contents.push_back(std::string(4096 + writer, char('a' + writer)));
  std::vector<std::thread> threads;
  // The threads hold references into the vector, so it must be complete before the first one
  // starts and stay unchanged until the joins.
  for (const std::string& content : contents)
    threads.emplace_back([&file, &content] {
      for (int round = 0; round < 20; ++round) EXPECT_TRUE(paths::writeFileAtomically(file, content));
    });
  for (auto& thread : threads) thread.join();
  std::string read;
  ASSERT_TRUE(paths::readFile(file, read));
  EXPECT_NE(std::find(contents.begin(), contents.end(), read), contents.end());
  EXPECT_EQ(namesIn(paths::documents()), std::vector<std::string>{"shared.dat"});
}

TEST_F(PathsTest, FailedRenameLeavesTheOldContent) {
  // The rename cannot replace a folder: the folder and what it holds stay.
  const fs::path target = paths::documents() / "busy";
  fs::create_directories(target / "inner");
  EXPECT_FALSE(paths::writeFileAtomically(target, "new"));
  EXPECT_TRUE(fs::is_directory(target / "inner"));
  // The single name also shows that the failed write removed its temporary.
  EXPECT_EQ(namesIn(paths::documents()), std::vector<std::string>{"busy"});
}

TEST_F(PathsTest, WriteIntoReadOnlyFolderLeavesTheOldContent) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders; this case needs an ordinary user";
  const fs::path folder = paths::documents() / "locked";
  const fs::path file = folder / "data";
  ASSERT_TRUE(paths::writeFileAtomically(file, "old"));
  // Without write permission no new file can be created in the folder, so the temporary cannot be
  // placed there.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(paths::writeFileAtomically(file, "new"));
  // Access comes back before the checks, and also lets the temporary folder be removed at the end.
  fs::permissions(folder, fs::perms::owner_all);
  std::string read;
  ASSERT_TRUE(paths::readFile(file, read));
  EXPECT_EQ(read, "old");
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"data"});
}

TEST_F(PathsTest, SafeFileComponentStaysInsideItsFolder) {
  // The long texts exceed a file name's limit, and two of them differ only in their last byte, so
  // cutting alone would make them collide. "/" and "%2F" must differ too, which means the percent
  // sign is itself escaped.
  const std::vector<std::string> hostile = {
      "../x", "a/b", "", ".", "..", "/", "x/../../etc", std::string("a\0b", 3), std::string(1, '\0'),
      "...", ".hidden", "%2F", "%empty", "a b", "~", "+", "\\", "\xFF\xFE", "\xC0\xAF",  // overlong "/"
      std::string(300, 'a'), std::string(300, 'a') + "b", std::string(300, '/'),
  };
  const fs::path folder = paths::documents() / "names";
  std::set<std::string> seen;
  for (const auto& text : hostile) {
    const std::string component = paths::safeFileComponent(text);
    SCOPED_TRACE("component " + component);
    EXPECT_FALSE(component.empty());
    EXPECT_NE(component, ".");
    EXPECT_NE(component, "..");
    EXPECT_EQ(component.find('/'), std::string::npos);
    EXPECT_EQ(component.find('\0'), std::string::npos);
    EXPECT_LE(component.size(), 255u);
    // The path is normalised as text only, so a component that climbed out with ".." would show a
    // different parent.
    EXPECT_EQ((folder / component).lexically_normal().parent_path(), folder.lexically_normal());
    EXPECT_TRUE(seen.insert(component).second) << "two texts share one file name";
    EXPECT_TRUE(paths::writeFileAtomically(folder / component, text));
  }
  // A collision or a file written elsewhere would make this count smaller.
  EXPECT_EQ(namesIn(folder).size(), hostile.size());  // every file landed in the folder

  for (const char* ordinary : {"Orders_2024-01.dat", "user@example.com", "\xE4\xB8\xAD\xE6\x96\x87", "a=b"}) {
    EXPECT_EQ(paths::safeFileComponent(ordinary), ordinary);
  }
  EXPECT_EQ(paths::safeFileComponent("a b/c"), "a%20b%2Fc");

  // A plus inside a part must be escaped, otherwise both lists would become "a+b+c".
  EXPECT_NE(paths::joinedFileComponent({"a+b", "c"}), paths::joinedFileComponent({"a", "b+c"}));
  // An empty part must still leave a mark, or the two lists would share a name.
  EXPECT_NE(paths::joinedFileComponent({"a", ""}), paths::joinedFileComponent({"a"}));
  EXPECT_EQ(paths::joinedFileComponent({"1", "market", "trader"}), "1+market+trader");
  // Escaping the first dot is enough to stop ".." from meaning the parent folder.
  EXPECT_EQ(paths::joinedFileComponent({"..", "/"}), "%2E.+%2F");
}

TEST(PathsResources, EnvironmentChoosesTheFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path checkout = dir.path().toStdString();
  fs::create_directories(checkout / "resources" / "Main");
  {
    // The variable is removed in case the machine running the test has it set, since it takes
    // precedence over the source folder.
    ScopedEnv resources("VELK_RESOURCES", std::nullopt);
    ScopedEnv source("VELK_SOURCE_DIR", checkout.string());
    EXPECT_EQ(paths::resources(), checkout / "resources");
    EXPECT_EQ(paths::bundle("Main"), checkout / "resources" / "Main");
  }
  {
    ScopedEnv resources("VELK_RESOURCES", "/elsewhere/res");
    ScopedEnv source("VELK_SOURCE_DIR", checkout.string());
    // The named folder is returned as given, although the test never creates it.
    EXPECT_EQ(paths::resources(), fs::path("/elsewhere/res"));
  }
}

TEST(AppMetadata, DefaultsAndOverrides) {
  EXPECT_EQ(platform::app::bundleIdentifier(), "com.sarvolen.velk");
  EXPECT_EQ(platform::app::shortVersion(), "3.0.0");
  EXPECT_EQ(platform::app::executableName(), "test_platform_foundation");
  platform::app::setShortVersion("3.1.0");
  EXPECT_EQ(platform::app::shortVersion(), "3.1.0");
  // The version is process-wide, so later tests need the default back.
  platform::app::setShortVersion("3.0.0");
}
