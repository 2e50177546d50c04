/*
 * Checks the logger from the outside: entries go in through VelkLog::log, the logging macros or
 * Qt's message handler, and the tests read back the daily file. Entries may be queued, so a test
 * has to flush before it reads, unless it checks the synchronous path. The VelkLog tests share one
 * process-wide logger and one file, and find their own lines by a marker text that no other test
 * may reuse. The FileLoggerTest cases instead build separate loggers in a folder of their own,
 * with chosen dates. The exit and fork tests use a child process, because the behaviour they check
 * appears when a process ends or is duplicated.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QtGlobal>

#include "HttpTrade/Log/Secrets.h"
#include "HttpTrade/Log/VelkLog.h"
#include "HttpTrade/Log/VelkLogConsole.h"
#include "platform/foundation/Paths.h"
#include "support/Sanitizers.h"

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

namespace {

// One whole entry line of the file, without its line break.
const std::regex kEntryLine(
    R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \S+ \[(ERROR|WARN|INFO|DEBUG|VERBOSE|NONE) )"
    R"(file=.* function=.* lineNumber=-?\d+\] .*)");

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed count
// and not as an error here. Binary mode keeps the line breaks as written.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// getline removes the line break, so the results can be matched against kEntryLine and compared
// with ends_with directly.
std::vector<std::string> linesContaining(const std::string& text, const std::string& marker) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(marker) != std::string::npos) lines.push_back(line);
  return lines;
}

// The flush must come first, since queued entries are not yet in the file. The path is asked for
// on each call because the file name carries a date.
std::string logFileText() {
  VelkLog::flush();
  return readAll(VelkLog::fileLogger().filePath());
}

// Uses local time, as the log's own stamps and file names are expected to. The two formats in use
// need 10 and 19 characters, well within the buffer.
std::string localDate(Clock::time_point when, const char* format = "%Y-%m-%d") {
  const std::time_t t = Clock::to_time_t(when);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[64];
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

// Noon keeps the date clear of midnight and of clock changes. tm counts years from 1900 and months
// from 0, so 2024-05-20 becomes 124, 4, 20; tm_isdst of -1 lets mktime work out daylight saving.
Clock::time_point localNoon(int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&tm));
}

TEST(VelkLogMessage, LineHasTimestampLabelSourceAndOneLineBreak) {
  // Nine milliseconds must print as .009, which shows that the fraction is padded to three digits.
  const auto when = Clock::from_time_t(1709618828) + std::chrono::milliseconds(9);
  const VelkLogMessage entry("hello", 3, VelkLogFlagWarn, "src/Trade.cpp", "sendOrder", 7, when);
  const std::string line = entry.description();
  EXPECT_EQ(line.rfind(localDate(when, "%Y-%m-%d %H:%M:%S") + ".009 ", 0), 0u) << line;
  EXPECT_TRUE(line.ends_with(" [WARN file=src/Trade.cpp function=sendOrder lineNumber=7] hello\n"))
      << line;
  // The line break is cut off first, because regex_match needs the whole text to match and the dot
  // does not match a line break.
  EXPECT_TRUE(std::regex_match(line.substr(0, line.size() - 1), kEntryLine)) << line;
  EXPECT_EQ(entry.logLevel, 3);
  EXPECT_EQ(entry.threadName, "main");

  // A message that already ends in a line break must not get a second one, which would leave an
  // empty line in the file.
  const VelkLogMessage withBreak("done\n", 7, VelkLogFlagInfo, "f", "g", 1);
  EXPECT_TRUE(withBreak.description().ends_with("] done\n"));
  EXPECT_FALSE(withBreak.description().ends_with("\n\n"));
}

// A label belongs to exactly one flag value. A combination such as 3 (ERROR and WARN together) is
// no single flag and gives NONE, as do 0, 32 and -1.
TEST(VelkLogMessage, FlagLabels) {
  const std::pair<int, const char*> table[] = {
      {1, "ERROR"}, {2, "WARN"}, {4, "INFO"}, {8, "DEBUG"}, {16, "VERBOSE"},
      {32, "NONE"}, {0, "NONE"}, {3, "NONE"}, {-1, "NONE"},
  };
  for (const auto& [flag, label] : table) {
    EXPECT_STREQ(velkLogFlagLabel(flag), label) << flag;
    const VelkLogMessage entry("m", 7, flag, "f", "g", 1);
    EXPECT_NE(entry.description().find(std::string(" [") + label + " file="), std::string::npos);
  }
}

TEST(VelkLogMessage, ThreadNameComesFromThePlatform) {
  std::string name;
  std::thread worker([&] {
    // Linux limits a thread name to 15 characters plus the terminator, so a longer name here would
    // be refused and the test would fail.
    pthread_setname_np(pthread_self(), "quote.recv");
    name = VelkLogMessage("m", 7, 4, "f", "g", 1).threadName;
  });
  // join comes before the read of name, which the worker writes through a reference.
  worker.join();
  EXPECT_EQ(name, "quote.recv");
}

TEST(VelkLog, WritesFormattedEntryToTheDailyFile) {
  VelkLog::log(true, 7, VelkLogFlagInfo, "Trade.cpp", "send", 42, "marker-format value=%d", 5);
  VelkLog::log(true, 7, VelkLogFlagError, "Trade.cpp", "send", 43, "marker-newline\n");
  VelkLog::log(true, 7, VelkLogFlagInfo, "Trade.cpp", "send", 44, nullptr);  // records nothing
  const std::string text = logFileText();

  const auto formatted = linesContaining(text, "marker-format");
  ASSERT_EQ(formatted.size(), 1u) << text;
  EXPECT_TRUE(std::regex_match(formatted[0], kEntryLine)) << formatted[0];
  EXPECT_TRUE(formatted[0].ends_with(
      "[INFO file=Trade.cpp function=send lineNumber=42] marker-format value=5"));
  EXPECT_NE(text.find("] marker-newline\n"), std::string::npos);
  EXPECT_EQ(text.find("marker-newline\n\n"), std::string::npos);
  EXPECT_EQ(text.find("lineNumber=44"), std::string::npos);

  // Where the file is and what it is called.
  const fs::path path = VelkLog::fileLogger().filePath();
  EXPECT_EQ(path.parent_path(), platform::paths::logs());
  // The file may have been opened just before midnight and checked just after it, so yesterday's
  // date is accepted too.
  const std::string today = localDate(Clock::now());
  const std::string yesterday = localDate(Clock::now() - std::chrono::hours(24));
  const std::string prefix = platform::app::bundleIdentifier();
  EXPECT_TRUE(path.filename() == prefix + today + ".log" ||
              path.filename() == prefix + yesterday + ".log")
      << path;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The owner may read and write and nobody else has access. The mask drops the file type bits
  // that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(VelkLog, SynchronousEntryIsWrittenBeforeTheCallReturns) {
  // The first argument is false here, and the file is read without a flush. The entry is found
  // only if the call itself wrote it.
  VelkLog::log(false, 3, VelkLogFlagWarn, "a.cpp", "f", 1, "marker-sync %s", "now");
  EXPECT_EQ(linesContaining(readAll(VelkLog::fileLogger().filePath()), "marker-sync now").size(),
            1u);
}

// Eight threads write 250 entries each, so 2000 lines are expected. Entries of different threads
// may mix in any order, but a line must be whole and the numbers of one thread must rise without a
// gap.
TEST(VelkLog, EntriesFromManyThreadsAreAllWrittenWholeAndInOrder) {
  constexpr int kThreads = 8;
  constexpr int kEntries = 250;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kEntries; ++i)
        VELK_LOG(VelkLogFlagInfo, "marker-threads t=%d i=%d %s", t, i,
                 std::string(80, 'x').c_str());
    });
  for (auto& thread : threads) thread.join();

  const auto lines = linesContaining(logFileText(), "marker-threads");
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kEntries));
  std::vector<int> next(kThreads, 0);
  // One digit is matched for t, so kThreads must not exceed 10 unless the pattern changes. The 80
  // x at the end reveal a line that was cut or mixed with another.
  const std::regex entry(R"(.*\] marker-threads t=(\d) i=(\d+) x{80})");
  for (const auto& line : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, entry)) << line;
    ASSERT_TRUE(std::regex_match(line, kEntryLine)) << line;
    const int t = std::stoi(m[1]);
    // next[t] holds the number expected from thread t, so a lost, repeated or swapped entry fails
    // at the first line that differs.
    EXPECT_EQ(std::stoi(m[2]), next[t]++) << "entries of one thread keep their order";
  }
}

TEST(VelkLog, FileRemovedWhileRunningIsMadeAgain) {
  const fs::path path = VelkLog::fileLogger().filePath();
  VELK_LOG(VelkLogFlagInfo, "marker-reopen before");
  // Without this flush the first entry could still be queued when the file is removed, land in the
  // new file and break the check that it is gone.
  VelkLog::flush();
  ASSERT_TRUE(fs::remove(path));
  // On a POSIX system a removed file can still be written through an open descriptor, so writes
  // would succeed and yet be lost. The logger has to notice that the path is gone.
  VELK_LOG(VelkLogFlagInfo, "marker-reopen after file");
  std::string text = logFileText();
  EXPECT_EQ(linesContaining(text, "marker-reopen after file").size(), 1u);
  EXPECT_TRUE(linesContaining(text, "marker-reopen before").empty());

  // Removes the folder as well, so the logger must make the folder again before it can make the
  // file.
  fs::remove_all(path.parent_path());
  VELK_LOG(VelkLogFlagInfo, "marker-reopen after folder");
  text = logFileText();
  EXPECT_EQ(linesContaining(text, "marker-reopen after folder").size(), 1u);
}

TEST(VelkLog, LinesBuiltWithRedactionCarryNoSecret) {
  // Each value that must stay hidden contains Q7, so one search of the line covers the password,
  // the session and the PIN code. USER_ID is left readable on purpose of the check.
  const std::string envelope =
      "<REQ><USER_ID>trader7</USER_ID><PASSWORD>Q7hunter2</PASSWORD>"
      "<SESSIONID>Q7-5511</SESSIONID></REQ>";
  VELK_LOG(VelkLogFlagInfo, "marker-secret %s %s %s", velk::redactXml(envelope).c_str(),
           velk::describeField("PINSCODE", std::string("Q7864")).c_str(),
           velk::describeField("USER_ID", std::string("trader7")).c_str());
  const std::string text = logFileText();
  const auto lines = linesContaining(text, "marker-secret");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].find("Q7"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("<USER_ID>trader7</USER_ID><PASSWORD>***</PASSWORD>"), std::string::npos);
  EXPECT_NE(lines[0].find("PINSCODE=*** USER_ID=trader7"), std::string::npos);
}

TEST(VelkLog, ConsoleNarrowedToWarningsAndErrorsStillFilesEveryEntry) {
  testing::internal::CaptureStderr();
  velkLogSetConsoleFlags(VelkLogFlagError | VelkLogFlagWarn);
  VLOG_INFO("marker-console info");
  VLOG_WARN("marker-console warn");
  VLOG_ERROR("marker-console error");
  // Queued entries must reach the console while stderr is still captured; a later one would miss
  // the captured text.
  VelkLog::flush();
  // Turns the console flags on again, since the setting is process-wide and would carry over into
  // later tests.
  velkLogSetConsoleFlags(~0);
  const std::string console = testing::internal::GetCapturedStderr();
  EXPECT_EQ(console.find("marker-console info"), std::string::npos) << console;
  EXPECT_NE(console.find("marker-console warn"), std::string::npos);
  EXPECT_NE(console.find("marker-console error"), std::string::npos);
  // Three lines in the file against two on the console: the console flags must not filter what is
  // filed.
  EXPECT_EQ(linesContaining(logFileText(), "marker-console").size(), 3u);
}

// The client hands Qt's messages (the screen layer's warnings) to the log.
TEST(VelkLog, QtMessagesTakenBecomeEntriesOfTheirFlag) {
  velkLogTakeQtMessages();
  qWarning("marker-qt warning %d", 7);
  qInfo("marker-qt info");
  // A null handler puts Qt's default handler back, so Qt messages of later tests do not enter the
  // log.
  qInstallMessageHandler(nullptr);
  const std::string text = logFileText();
  const auto warnings = linesContaining(text, "marker-qt warning 7");
  ASSERT_EQ(warnings.size(), 1u) << text;
  EXPECT_NE(warnings[0].find("[WARN "), std::string::npos) << warnings[0];
  const auto infos = linesContaining(text, "marker-qt info");
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_NE(infos[0].find("[INFO "), std::string::npos) << infos[0];
}

TEST(VelkLogDeathTest, QueuedEntriesAreWrittenAtProcessExit) {
  // In this style the child starts the test binary afresh instead of continuing from a fork, so it
  // has a working log thread of its own. A plain fork would copy only the calling thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Registered before the log's own exit hook, so it runs after it.
        std::atexit([] {
          const auto lines =
              linesContaining(readAll(VelkLog::fileLogger().filePath()), "marker-exit");
          // The count goes to stderr because that is the output EXPECT_EXIT matches. Exit handlers
          // run in reverse order of registration, so this one sees what the log's exit hook has
          // written.
          std::fprintf(stderr, "exit-count=%zu\n", lines.size());
        });
        for (int i = 0; i < 2000; ++i) VELK_LOG(VelkLogFlagInfo, "marker-exit %d", i);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "exit-count=2000");
}

TEST(VelkLog, ForkedChildLogsInPlaceAndParentEntriesAreWrittenOnce) {
  // There is no flush before the fork, so part of these entries may still be queued in memory that
  // the child receives as a copy.
  for (int i = 0; i < 500; ++i) VELK_LOG(VelkLogFlagInfo, "marker-fork parent %d", i);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(10);  // a child stuck on the parent's queue dies instead of hanging
    // Only the forking thread exists in the child, so this entry cannot wait for a log thread to
    // write it.
    VELK_LOG(VelkLogFlagInfo, "marker-fork child");
#if VELK_TEST_ASAN
    // The entries the parent's log thread held at the fork are never freed in
    // the child (that thread does not exist there), which LeakSanitizer's exit
    // check would report; flush by hand and skip it.
    VelkLog::flush();
    std::_Exit(0);
#endif
    std::exit(0);  // runs the exit flush
  }
  int status = 0;
  // Waiting for the child also ensures that its line is in the file before the text is read.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string text = logFileText();
  EXPECT_EQ(linesContaining(text, "marker-fork child").size(), 1u);
  // If the child also wrote the queued entries it inherited, the count would exceed 500.
  EXPECT_EQ(linesContaining(text, "marker-fork parent").size(), 500u);
}

// ---- the daily file on its own ---------------------------------------------

class FileLoggerTest : public testing::Test {
 protected:
  // The folder takes the name of the running test, so tests do not disturb one another. It is
  // cleared but not created, leaving it to the logger to make it.
  void SetUp() override {
    dir_ = platform::paths::tmp() /
           ("logger-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Needs dir_ to exist already: opening a stream in a missing folder fails without a word.
  void touch(const std::string& name) { std::ofstream(dir_ / name) << "old\n"; }
  fs::path dir_;
};

TEST_F(FileLoggerTest, RemovesOwnDailyFilesOlderThanTheSaveDays) {
  // Also creates dir_ itself, which the touch calls below depend on.
  fs::create_directories(dir_ / "app2024-01-01.log");  // a folder, not a log file
  const char* const kept[] = {
      "app2024-05-14.log",      // 6 days old
      "app2024-05-21.log",      // dated after today (clock changed)
      "other2024-01-01.log",    // another application
      "app2024-13-01.log",      // not a date
      "app2024-01-01.log.bak",  // not the daily form
      "notes.txt",
  };
  const char* const removed[] = {"app2024-05-13.log", "app2023-12-31.log", "app2024-02-29.log"};
  for (const char* name : kept) touch(name);
  for (const char* name : removed) touch(name);

  // With 2024-05-20 as today and seven days to save, the files of 05-14 to 05-20 stay. The file of
  // 05-13 is exactly seven days old and is removed.
  VelkFileLogger logger(dir_, "app", localNoon(2024, 5, 20));
  EXPECT_EQ(logger.logFileSaveDays(), 7);
  EXPECT_EQ(logger.fileName(), "app2024-05-20.log");
  EXPECT_TRUE(fs::exists(dir_ / "app2024-05-20.log"));
  EXPECT_TRUE(fs::is_directory(dir_ / "app2024-01-01.log"));
  for (const char* name : kept) EXPECT_TRUE(fs::exists(dir_ / name)) << name;
  for (const char* name : removed) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
}

TEST_F(FileLoggerTest, LoggersOfOneDayAppendToTheSameFile) {
  const auto day = localNoon(2024, 5, 20);
  VelkFileLogger first(dir_, "app", day);
  first.writeLine("one\n");
  VelkFileLogger second(dir_, "app", day);  // as a second process would
  second.writeLine("two\n");
  // The first logger wrote four bytes before the second added its line. Unless writes go to the
  // current end of the file, "three" would start at offset 4 and overwrite "two".
  first.writeLine("three\n");
  EXPECT_EQ(readAll(dir_ / "app2024-05-20.log"), "one\ntwo\nthree\n");
}

TEST_F(FileLoggerTest, FolderThatCannotBeMadeLeavesLoggerWithoutFile) {
  fs::create_directories(dir_);
  // A plain file in the middle of the path makes creating the folder fail even for root, which
  // missing permissions would not.
  std::ofstream(dir_ / "plain") << "x";
  VelkFileLogger logger(dir_ / "plain" / "logs", "app");
  EXPECT_FALSE(logger.isOpen());
  logger.writeLine("dropped\n");  // does nothing, does not fail
}

}  // namespace
