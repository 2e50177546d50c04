/*
 * Runs operator-sim and one or more clients as child processes of a test and judges them by the
 * files they leave. startOperator() comes before startClient(), because the client is given the
 * settings file the operator wrote. A JSON script in work_ tells the client what to do; its
 * report, its log and the operator's request log in artifacts_ are read again on every poll. The
 * waits for a client, a report line or a request also search client logs for sanitizer reports, so
 * a halted client fails the test early instead of using up the timeout. Signal files pace a
 * running script from the test, and simAsk() steers the operator over HTTP.
 */
#include "E2eFixture.h"

#include <sys/prctl.h>

#include <csignal>

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

#include <httplib.h>

#include "platform/foundation/Paths.h"
#include "support/Pump.h"

namespace e2e {
namespace fs = std::filesystem;

namespace {

QString qs(const fs::path& path) { return QString::fromStdString(path.string()); }

// A file that does not exist yet gives no lines rather than an error, so pollers may call this
// before the process has written anything. Empty lines are dropped.
std::vector<std::string> readLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The processes end with the test program, also when it crashes.
void endWithParent(QProcess& process) {
  // The modifier runs in the child between fork and exec, and the death signal it sets survives
  // the exec. It therefore has to be installed before start().
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Adds sanitizer options after those the environment already has.
void appendOptions(QProcessEnvironment& environment, const char* name, const char* options) {
  const QString key = QString::fromLatin1(name);
  const QString before = environment.value(key);
  const QString added = QString::fromLatin1(options);
  // In these colon-separated lists the last setting of a name wins: "halt_on_error=0" followed by
  // ":halt_on_error=1" halts. Putting the addition first would let the inherited value win.
  environment.insert(key, before.isEmpty() ? added : before + ':' + added);
}

// The first lines of the sanitizers' reports.
constexpr const char* kReportMarkers[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                          "WARNING: ThreadSanitizer", ": runtime error: ",
                                          "ERROR: UndefinedBehaviorSanitizer"};
// More than the longest marker: how much of a log is searched again.
constexpr std::uintmax_t kMarkerOverlap = 64;
// How much of a client's log an unexpected exit status prints.
constexpr std::size_t kLogTailLines = 20;

// Where in `text` the line with the first report marker begins.
std::optional<std::size_t> reportStart(const std::string& text) {
  std::optional<std::size_t> first;
  for (const char* marker : kReportMarkers) {
    const std::size_t at = text.find(marker);
    // Keeps the smallest position over all markers, since the array's order says nothing about
    // which report was printed first.
    if (at != std::string::npos && (!first || at < *first)) first = at;
  }
  if (!first) return std::nullopt;
  // Goes back to the start of the marker's line, so that what precedes the marker is kept, such as
  // the process number or the source position before ": runtime error: ". In "ok\n==12==ERROR:
  // AddressSanitizer" the marker is at 9 and the newline at 2, so the result is 3.
  const std::size_t lineStart = text.rfind('\n', *first);
  return lineStart == std::string::npos ? 0 : lineStart + 1;
}

fs::path artifactBase() {
  // A variable that is set but empty counts as unset, so the artifacts then go to the built-in
  // folder.
  if (const char* dir = std::getenv("VELK_ARTIFACT_DIR"); dir && *dir) return dir;
  return VELK_ARTIFACT_DEFAULT_DIR;
}

}  // namespace

// Replaces the raw frames of a report by named ones, feeding all their addresses to a single
// llvm-symbolizer run. Lines that are not raw frames stay as they are, and when the tool is
// missing or fails the raw report is returned with a note, so the failure message still carries
// the report.
std::string symbolisedReport(const std::string& report) {
  // "    #3 0x55d0c0ffee00  (/path/module+0x1234) (BuildId: ...)"
  static const std::regex rawFrame(
      R"(^(\s*#[0-9]+ 0x[0-9a-fA-F]+)\s+\(([^()]+)\+(0x[0-9a-fA-F]+)\)( \(BuildId: [0-9a-f]+\))?\s*$)");
  std::vector<std::string> lines;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // A raw frame with the index of its line, so that the answer can be put back in place. `number`
  // holds the indentation, the "#3" and the address together.
  struct Frame {
    std::size_t line;
    std::string number, module, offset;
  };
  std::vector<Frame> frames;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::smatch match;
    if (std::regex_match(lines[i], match, rawFrame)) frames.push_back({i, match[1], match[2], match[3]});
  }
  if (frames.empty()) return report;

  QString tool = qEnvironmentVariable("ASAN_SYMBOLIZER_PATH");
  if (tool.isEmpty()) tool = QStandardPaths::findExecutable(QStringLiteral("llvm-symbolizer"));
  if (tool.isEmpty()) return report + "\n(frames not symbolised: no llvm-symbolizer)\n";
  QProcess symbolizer;
  // Without inlined callers each address yields exactly one function line and one place line,
  // which the pairwise reading of the answer below depends on.
  symbolizer.start(tool, {QStringLiteral("--no-inlines")});
  if (!symbolizer.waitForStarted(10000)) return report + "\n(frames not symbolised: llvm-symbolizer did not start)\n";
  for (const auto& frame : frames)
    symbolizer.write(QByteArray::fromStdString(frame.module + " " + frame.offset + "\n"));
  // End of input is what makes the symbolizer finish; with the channel left open the wait below
  // would run to its 30 seconds.
  symbolizer.closeWriteChannel();
  if (!symbolizer.waitForFinished(30000)) {
    symbolizer.kill();
    return report + "\n(frames not symbolised: llvm-symbolizer did not finish)\n";
  }
  // One block per frame: the function, its file and line, an empty line.
  std::istringstream out(symbolizer.readAllStandardOutput().toStdString());
  std::vector<std::string> answer;
  for (std::string line; std::getline(out, line);) answer.push_back(line);
  std::size_t at = 0;
  for (const auto& frame : frames) {
    while (at < answer.size() && answer[at].empty()) ++at;
    // An answer that stops early leaves the remaining frames raw.
    if (at + 1 >= answer.size()) break;
    const std::string& function = answer[at];
    const std::string& place = answer[at + 1];
    at += 2;
    if (function == "??") continue;
    // For example "#3 0x55d0 (/m+0x12)" becomes "#3 0x55d0 in f() a.cpp:7 (/m+0x12)", keeping
    // module and offset for a later lookup by hand.
    lines[frame.line] =
        frame.number + " in " + function + " " + place + " (" + frame.module + "+" + frame.offset + ")";
  }
  std::string symbolised;
  for (const auto& line : lines) symbolised += line + "\n";
  return symbolised;
}

void E2eFixture::SetUp() {
  ASSERT_TRUE(work_.isValid());
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // One folder per test; a parameterised test's "Prefix/Suite.Name/param" becomes one folder name.
  std::string folder = std::string(info->test_suite_name()) + "." + info->name();
  std::replace(folder.begin(), folder.end(), '/', '.');
  artifacts_ = artifactBase() / folder;
  std::error_code ec;
  // Clears what an earlier run of the same test left, so that pictures and logs found here belong
  // to this run.
  fs::remove_all(artifacts_, ec);
  fs::create_directories(artifacts_);
  clientRoot_ = fs::path(work_.path().toStdString()) / "client";
  ASSERT_TRUE(platform::paths::ensureDirectory(clientRoot_));
  ASSERT_TRUE(platform::paths::ensureDirectory(fs::path(work_.path().toStdString()) / "runtime"));
}

void E2eFixture::TearDown() {
  // Clients stop before the operator, so they do not lose their server while they are still
  // running. Their logs are searched only after all have ended and are complete.
  for (auto& client : clients_)
    if (client->process) stop(*client->process);
  // A report printed as the client ended (SIGTERM above) fails the test too.
  anySanitizerReported();
  if (operator_) stop(*operator_);
}

void E2eFixture::stop(QProcess& process) {
  // Makes a second call harmless: a test may call stopOperator() itself, and TearDown() then stops
  // the same process again.
  if (process.state() == QProcess::NotRunning) return;
  // SIGTERM gives the process 10 seconds to end by itself, which also lets a sanitizer report at
  // exit; only then is it killed.
  process.terminate();
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished(5000);
  }
}

void E2eFixture::startOperator(const std::vector<std::string>& arguments) {
  const fs::path folder = fs::path(work_.path().toStdString()) / "operator";
  settingsFile_ = folder / "settings.json";
  requestLogFile_ = artifacts_ / "requests.log";
  QStringList args{qs(folder), QStringLiteral("--request-log"), qs(requestLogFile_)};
  for (const auto& argument : arguments) args << QString::fromStdString(argument);

  operator_ = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // An automation script in the environment of the test program is meant for a client and must not
  // reach the operator.
  environment.remove(QStringLiteral("VELK_AUTOMATION"));
  operator_->setProcessEnvironment(environment);
  operator_->setProcessChannelMode(QProcess::MergedChannels);
  endWithParent(*operator_);
  operator_->setStandardOutputFile(qs(artifacts_ / "operator.log"));
  operator_->start(QStringLiteral(VELK_OPERATOR_PATH), args);
  ASSERT_TRUE(operator_->waitForStarted(10000)) << "operator-sim did not start";
  // The settings file is written last, once everything listens.
  const bool ready = testsupport::pumpUntil(
      [&] { return fs::exists(settingsFile_) || operator_->state() == QProcess::NotRunning; }, kScreenTimeout);
  // The wait above also ends when the operator exits, so a failed start shows at once and not
  // after the whole timeout. That is why the file's existence is checked once more here.
  ASSERT_TRUE(ready && fs::exists(settingsFile_)) << "operator-sim wrote no settings; see " << artifacts_ / "operator.log";
}

void E2eFixture::stopOperator() {
  if (operator_) stop(*operator_);
}

void E2eFixture::seedClientDefaults(const std::function<void(platform::UserDefaults&)>& seed) {
  // The file lies under clientRoot_, the folder launch() passes to the client as VELK_DATA_ROOT.
  // The defaults object lives only for this call.
  platform::UserDefaults defaults(clientRoot_ / "config" /
                                  (platform::paths::safeFileComponent(platform::app::bundleIdentifier()) + ".ini"));
  seed(defaults);
}

E2eFixture::Client& E2eFixture::startClient(nlohmann::json script, const std::vector<std::string>& arguments) {
  // launch() asks for the name again and has to get the same one, since the report path written
  // into the script must equal the `report` path that reportLines() reads.
  const std::string name = nextClientName();
  script["report"] = (artifacts_ / (name + "-report.txt")).string();
  const fs::path scriptFile = fs::path(work_.path().toStdString()) / (name + "-script.json");
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before the client starts.
  std::ofstream(scriptFile) << script.dump(2) << '\n';
  QStringList args{QStringLiteral("--settings"), qs(settingsFile_)};
  for (const auto& argument : arguments) args << QString::fromStdString(argument);
  return launch(QStringLiteral(VELK_CLIENT_PATH), args, scriptFile.string());
}

E2eFixture::Client& E2eFixture::startStandIn(const std::string& program, const std::vector<std::string>& arguments) {
  QStringList args;
  for (const auto& argument : arguments) args << QString::fromStdString(argument);
  // The empty script name leaves VELK_AUTOMATION unset for the program, while the rest of the
  // environment and the log handling are those of a real client.
  return launch(QString::fromStdString(program), args, {});
}

E2eFixture::Client& E2eFixture::launch(const QString& program, const QStringList& arguments,
                                       const std::string& scriptFile) {
  auto client = std::make_unique<Client>();
  client->name = nextClientName();
  client->report = artifacts_ / (client->name + "-report.txt");
  client->log = artifacts_ / (client->name + ".log");

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Settings inherited from the developer's shell would otherwise change the run; the script
  // variable is set again below when there is a script. VELK_NETWORK_STATUS and VELK_SOURCE_DIR,
  // in contrast, keep an inherited value and only get a default.
  for (const char* name : {"VELK_SETTINGS", "VELK_CA_FILE", "VELK_PROBE_URL", "VELK_AUTOMATION"})
    environment.remove(name);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // Qt's own warnings are told apart from the client's log lines (qtWarnings).
  environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QString::fromLatin1(kQtMessagePattern));
  // All clients of one test share this root, so a second launch finds what the first one stored,
  // as a test of a relaunch needs.
  environment.insert(QStringLiteral("VELK_DATA_ROOT"), qs(clientRoot_));
  if (!scriptFile.empty()) environment.insert(QStringLiteral("VELK_AUTOMATION"), qs(scriptFile));
  // The single-instance socket of this client only.
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), qs(runtimeFolder()));
  if (!environment.contains(QStringLiteral("VELK_NETWORK_STATUS")))
    environment.insert(QStringLiteral("VELK_NETWORK_STATUS"), QStringLiteral("wifi"));
  if (!environment.contains(QStringLiteral("VELK_SOURCE_DIR")))
    environment.insert(QStringLiteral("VELK_SOURCE_DIR"), QStringLiteral(VELK_SOURCE_ROOT));
  // A report comes out whole and at once: the first one ends the client, and
  // its frames are written raw, symbolised here afterwards (later options
  // override the test preset's).
  appendOptions(environment, "ASAN_OPTIONS", "halt_on_error=1:symbolize=0");
  appendOptions(environment, "UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1:symbolize=0");
  appendOptions(environment, "TSAN_OPTIONS", "halt_on_error=1");

  client->process = std::make_unique<QProcess>();
  client->process->setProcessEnvironment(environment);
  client->process->setProcessChannelMode(QProcess::MergedChannels);
  endWithParent(*client->process);
  client->process->setStandardOutputFile(qs(client->log));
  client->process->start(program, arguments);
  EXPECT_TRUE(client->process->waitForStarted(10000)) << program.toStdString() << " did not start";
  clients_.push_back(std::move(client));
  // The vector holds pointers, so this reference stays valid when later clients are added.
  return *clients_.back();
}

// Returns the client's exit code, or -1 after a sanitizer report, a timeout or a crash. Each of
// those has already been recorded as a test failure; a nonzero exit code has not, so the caller
// must check it.
int E2eFixture::waitForClient(Client& client, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Waits in slices of 100 ms so that the log and the deadline are looked at in between.
  while (client.process->state() != QProcess::NotRunning && !client.process->waitForFinished(100)) {
    if (sanitizerReported(client)) return -1;
    if (std::chrono::steady_clock::now() >= deadline) {
      ADD_FAILURE() << client.name << " did not end within " << timeout.count() << " ms; see " << client.log;
      stop(*client.process);
      return -1;
    }
  }
  // The client may have ended within the last slice, with its report not searched yet. This comes
  // before the exit status, so that a halt by the sanitizer is reported as such and not as a
  // crash.
  if (sanitizerReported(client)) return -1;
  if (client.process->exitStatus() != QProcess::NormalExit) {
    ADD_FAILURE() << client.name << " crashed; see " << client.log;
    return -1;
  }
  const int status = client.process->exitCode();
  // An unexpected status is explained by the end of the client's log (a
  // failed script step, or LeakSanitizer failing in itself at exit, which
  // scripts/test recognises in this output and runs the program again for).
  if (status != 0) {
    const auto lines = readLines(client.log);
    // With 50 lines printing starts at index 30; with 20 or fewer it starts at 0, and the
    // comparison keeps the unsigned subtraction from wrapping.
    const std::size_t from = lines.size() > kLogTailLines ? lines.size() - kLogTailLines : 0;
    std::printf("%s ended with status %d; the end of its log:\n", client.name.c_str(), status);
    for (std::size_t i = from; i < lines.size(); ++i) std::printf("  %s\n", lines[i].c_str());
    std::fflush(stdout);
  }
  return status;
}

bool E2eFixture::sanitizerReported(const Client& client) {
  // A report is recorded as a failure once per client; later calls only repeat the answer.
  if (client.sanitizerReported) return true;
  std::error_code error;
  const std::uintmax_t size = fs::file_size(client.log, error);
  // No new bytes since the last search, or no readable log yet, means nothing to report.
  if (error || size <= client.logSearched) return false;
  // A marker cut by the previous read is found whole in this one.
  const std::uintmax_t from = client.logSearched > kMarkerOverlap ? client.logSearched - kMarkerOverlap : 0;
  std::ifstream in(client.log, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from));
  std::string text(static_cast<std::size_t>(size - from), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  // Counts the bytes really read, not the size asked for. With 1000 bytes searched and a size of
  // 1200, reading starts at 936 and takes 264 bytes, which brings the mark to 1200.
  client.logSearched = from + text.size();
  if (!reportStart(text)) return false;

  client.sanitizerReported = true;
  // The sanitizer halts the client once its report is written.
  if (!client.process->waitForFinished(static_cast<int>(std::chrono::milliseconds(kReportTimeout).count())))
    stop(*client.process);
  // The log is read afresh from its beginning now that the client has ended: the part searched
  // above may hold only the first lines of the report.
  std::ifstream whole(client.log, std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  const auto start = reportStart(log);
  ADD_FAILURE() << client.name << " printed a sanitizer's report (log " << client.log << "):\n"
                << symbolisedReport(log.substr(start.value_or(0)));
  return true;
}

bool E2eFixture::anySanitizerReported() {
  // Does not stop at the first hit, so that every client's report gets its own failure.
  bool any = false;
  for (const auto& client : clients_)
    if (client->process && sanitizerReported(*client)) any = true;
  return any;
}

std::vector<std::string> E2eFixture::reportLines(const Client& client) const { return readLines(client.report); }

std::vector<std::string> E2eFixture::qtWarnings(const Client& client) const {
  // What the offscreen platform of these runs lacks, said by Qt itself: a
  // graphics backend for the web engine's GL set-up, and size hints for the
  // window (which a turn of the phone's window sets). A desktop's platform
  // has both.
  static const char* const kNoDisplayWarnings[] = {"No suitable graphics backend found",
                                                   "This plugin does not support propagateSizeHints()"};
  std::vector<std::string> warnings;
  for (const auto& line : readLines(client.log)) {
    // These prefixes come from kQtMessagePattern, which launch() sets; the two have to change
    // together.
    if (line.rfind("Qt warning: ", 0) != 0 && line.rfind("Qt critical: ", 0) != 0 && line.rfind("Qt fatal: ", 0) != 0)
      continue;
    const bool noDisplay = std::any_of(std::begin(kNoDisplayWarnings), std::end(kNoDisplayWarnings),
                                       [&line](const char* known) { return line.find(known) != std::string::npos; });
    if (!noDisplay) warnings.push_back(line);
  }
  return warnings;
}

std::vector<std::string> E2eFixture::requestLog() const { return readLines(requestLogFile_); }

std::size_t E2eFixture::requestsTo(const std::string& path, const std::string& name) const {
  std::size_t count = 0;
  for (const auto& line : requestLog()) {
    std::istringstream words(line);
    std::string at, request;
    // The first two words of a log line are the path and the request's name; a shorter line leaves
    // the name empty.
    words >> at >> request;
    if (at == path && request == name) ++count;
  }
  return count;
}

// The names in log order with repeats kept, so that callers can count them. Lines that do not
// begin with a path and those named "binary" are left out.
std::vector<std::string> E2eFixture::requestNames() const {
  std::vector<std::string> names;
  for (const auto& line : requestLog()) {
    std::istringstream words(line);
    std::string path, name;
    words >> path >> name;
    if (!path.empty() && path[0] == '/' && !name.empty() && name != "binary") names.push_back(name);
  }
  return names;
}

bool E2eFixture::waitForRequest(const std::string& name, std::chrono::milliseconds timeout) {
  bool received = false;
  testsupport::pumpUntil(
      [&] {
        // The whole log is read on each pass, so a request received before this call counts too. A
        // sanitizer report ends the wait early, and the result is then false.
        const auto names = requestNames();
        received = std::find(names.begin(), names.end(), name) != names.end();
        return received || anySanitizerReported();
      },
      timeout);
  return received;
}

bool E2eFixture::waitForReport(const Client& client, const std::string& prefix, std::chrono::milliseconds timeout) {
  bool ended = false;
  testsupport::pumpUntil(
      [&] {
        for (const auto& line : reportLines(client))
          if (line.rfind(prefix, 0) == 0) return ended = true;
        if (sanitizerReported(client)) return true;
        // An ended client also gives true, so true alone does not prove that the line was written.
        // A timeout or a sanitizer report gives false.
        return ended = client.process->state() == QProcess::NotRunning;
      },
      timeout);
  return ended;
}

nlohmann::json E2eFixture::waitForSignal(const std::string& name) const {
  // Builds a script step that waits for the very file signal() creates, so both must form the same
  // path from the name.
  return {{"waitForFile", (fs::path(work_.path().toStdString()) / ("signal-" + name)).string()},
          {"timeoutMs", std::chrono::milliseconds(kProcessTimeout).count()}};
}

::testing::AssertionResult E2eFixture::restartQuotationUnder(const Client& client, const std::string& ready) {
  // The two sides take turns: the client reports `ready`, the server stops, "stopped" lets the
  // script look for the notice, the client reports "notice shown", the server starts, and
  // "restarted" lets it go on. The script must hold these steps in this order, or one side waits
  // until its timeout.
  if (!waitForReport(client, ready, kProcessTimeout))
    return ::testing::AssertionFailure() << "no \"" << ready << "\"; see " << client.log;
  if (!simControl("quotation/stop")) return ::testing::AssertionFailure() << "quotation/stop";
  signal("stopped");
  if (!waitForReport(client, "notice shown", kProcessTimeout))
    return ::testing::AssertionFailure() << "no notice; see " << client.log;
  if (!simControl("quotation/start")) return ::testing::AssertionFailure() << "quotation/start";
  signal("restarted");
  return ::testing::AssertionSuccess();
}

// The answer must match to the newline. A failed request has no value, which compares unequal and
// gives false.
bool E2eFixture::simControl(const std::string& command) const { return simAsk(command) == "ok\n"; }

std::optional<std::string> E2eFixture::simAsk(const std::string& command) const {
  std::ifstream in(settingsFile_.parent_path() / "control.json");
  // With exceptions off, a missing or half-written file parses to a discarded value, which is no
  // object and ends in nullopt.
  const nlohmann::json control = nlohmann::json::parse(in, nullptr, false);
  if (!control.is_object() || !control.contains("url")) return std::nullopt;
  const std::string url = control["url"].get<std::string>();  // http://127.0.0.1:PORT/TOKEN
  // Searching from behind "//" skips the slashes of the scheme, so this finds where the token's
  // path starts. The part before it names the server; "/TOKEN" and the command "world/hold" make
  // the request path "/TOKEN/world/hold".
  const auto pathStart = url.find('/', url.find("//") + 2);
  httplib::Client client(url.substr(0, pathStart));
  client.set_read_timeout(std::chrono::seconds(30));
  const auto answer = client.Post(url.substr(pathStart) + "/" + command, "", "text/plain");
  if (!answer || answer->status != 200) return std::nullopt;
  return answer->body;
}

void E2eFixture::signal(const std::string& name) const {
  // The script's step waits for the file itself; the name written into it is only for a reader.
  std::ofstream(fs::path(work_.path().toStdString()) / ("signal-" + name)) << name << '\n';
}

fs::path E2eFixture::artifact(const std::string& name) const { return artifacts_ / name; }

fs::path E2eFixture::runtimeFolder() const { return fs::path(work_.path().toStdString()) / "runtime"; }

}  // namespace e2e
