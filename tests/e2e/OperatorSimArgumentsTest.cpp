// operator-sim's command line: --help prints the usage and serves nothing; an
// option it does not know, or a missing value or folder, is an error that
// names it, and no folder is made from it.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// What one run of the program left behind. The status starts at -1, which differs from the 0 and 2
// the tests expect, so a run that did not end normally cannot pass.
struct OperatorSimRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program to its end in the given folder. A program that does not start, or is still
// running after 30 s, gives -1 and empty output.
OperatorSimRun runOperatorSim(const QString& workingFolder, const QStringList& arguments) {
  QProcess process;
  process.setWorkingDirectory(workingFolder);
  process.start(QStringLiteral(VELK_OPERATOR_PATH), arguments);
  OperatorSimRun run;
  // The limit catches a program that begins to serve when it should have printed and ended. After
  // the kill a second wait lets the process finish before the QProcess object is destroyed.
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  // An exit code has a meaning after a normal exit; a crash is mapped to -1.
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

TEST(OperatorSimArguments, HelpPrintsTheUsageAndServesNothing) {
  for (const char* help : {"--help", "-h"}) {
    SCOPED_TRACE(help);
    // Each spelling gets a new empty folder, so what one run might create cannot affect the next.
    QTemporaryDir work;
    const OperatorSimRun run = runOperatorSim(work.path(), {QString::fromLatin1(help)});
    EXPECT_EQ(run.status, 0) << run.err;
    // Searching backwards from position 0 can match at the very start alone, so the usage must be
    // the first thing printed.
    EXPECT_EQ(run.out.rfind("usage: operator-sim FOLDER", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("--request-log FILE"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(work.path().toStdString())) << "made a folder or file";
  }
}

TEST(OperatorSimArguments, AnArgumentItCannotTakeIsAnErrorThatNamesIt) {
  struct Case {
    QStringList arguments;
    const char* message;
  };
  // "folder", "one" and "two" are relative names, so a folder made from them would appear in the
  // run's working folder, where the last check looks. The two --slow cases differ: the first lacks
  // the "=", the second has it but no number after it.
  const std::vector<Case> cases = {
      {{"--verbose"}, "unknown option --verbose"},
      {{"folder", "--port", "80"}, "unknown option --port"},
      {{"folder", "--request-log"}, "--request-log needs a file"},
      {{"folder", "--slow", "order_submit"}, "--slow needs NAME=MILLISECONDS"},
      {{"folder", "--slow", "order_submit=soon"}, "--slow needs NAME=MILLISECONDS"},
      {{}, "no folder given"},
      {{"one", "two"}, "more than one folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QTemporaryDir work;
    const OperatorSimRun run = runOperatorSim(work.path(), c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // With an error the usage goes to standard error, while --help prints it to standard output.
    EXPECT_NE(run.err.find("usage: operator-sim"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(work.path().toStdString())) << "made a folder or file";
  }
}

}  // namespace
