#include "E2eFixture.h"

#include <sys/prctl.h>

#include <csignal>

#include <algorithm>
#include <QProcessEnvironment>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <httplib.h>

#include "platform/foundation/Paths.h"
#include "support/Pump.h"

namespace e2e {
namespace fs = std::filesystem;

namespace {

QString qs(const fs::path& path) { return QString::fromStdString(path.string()); }

std::vector<std::string> readLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The processes end with the test program, also when it crashes.
void endWithParent(QProcess& process) {
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

fs::path artifactBase() {
  if (const char* dir = std::getenv("VELK_ARTIFACT_DIR"); dir && *dir) return dir;
  return VELK_ARTIFACT_DEFAULT_DIR;
}

}  // namespace

void E2eFixture::SetUp() {
  ASSERT_TRUE(work_.isValid());
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // One folder per test; a parameterised test's "Prefix/Suite.Name/param" becomes one folder name.
  std::string folder = std::string(info->test_suite_name()) + "." + info->name();
  std::replace(folder.begin(), folder.end(), '/', '.');
  artifacts_ = artifactBase() / folder;
  std::error_code ec;
  fs::remove_all(artifacts_, ec);
  fs::create_directories(artifacts_);
  clientRoot_ = fs::path(work_.path().toStdString()) / "client";
  ASSERT_TRUE(platform::paths::ensureDirectory(clientRoot_));
  ASSERT_TRUE(platform::paths::ensureDirectory(fs::path(work_.path().toStdString()) / "runtime"));
}

void E2eFixture::TearDown() {
  for (auto& client : clients_)
    if (client->process) stop(*client->process);
  if (operator_) stop(*operator_);
}

void E2eFixture::stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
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
  ASSERT_TRUE(ready && fs::exists(settingsFile_)) << "operator-sim wrote no settings; see " << artifacts_ / "operator.log";
}

void E2eFixture::stopOperator() {
  if (operator_) stop(*operator_);
}

void E2eFixture::seedClientDefaults(const std::function<void(platform::UserDefaults&)>& seed) {
  platform::UserDefaults defaults(clientRoot_ / "config" /
                                  (platform::paths::safeFileComponent(platform::app::bundleIdentifier()) + ".ini"));
  seed(defaults);
}

E2eFixture::Client& E2eFixture::startClient(nlohmann::json script, const std::vector<std::string>& arguments) {
  auto client = std::make_unique<Client>();
  client->name = "client" + std::to_string(clients_.size() + 1);
  client->report = artifacts_ / (client->name + "-report.txt");
  client->log = artifacts_ / (client->name + ".log");
  script["report"] = client->report.string();
  const fs::path scriptFile = fs::path(work_.path().toStdString()) / (client->name + "-script.json");
  std::ofstream(scriptFile) << script.dump(2) << '\n';

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"VELK_SETTINGS", "VELK_CA_FILE", "VELK_PROBE_URL"}) environment.remove(name);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("VELK_DATA_ROOT"), qs(clientRoot_));
  environment.insert(QStringLiteral("VELK_AUTOMATION"), qs(scriptFile));
  // The single-instance socket of this client only.
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), qs(runtimeFolder()));
  if (!environment.contains(QStringLiteral("VELK_NETWORK_STATUS")))
    environment.insert(QStringLiteral("VELK_NETWORK_STATUS"), QStringLiteral("wifi"));
  if (!environment.contains(QStringLiteral("VELK_SOURCE_DIR")))
    environment.insert(QStringLiteral("VELK_SOURCE_DIR"), QStringLiteral(VELK_SOURCE_ROOT));

  QStringList args{QStringLiteral("--settings"), qs(settingsFile_)};
  for (const auto& argument : arguments) args << QString::fromStdString(argument);
  client->process = std::make_unique<QProcess>();
  client->process->setProcessEnvironment(environment);
  client->process->setProcessChannelMode(QProcess::MergedChannels);
  endWithParent(*client->process);
  client->process->setStandardOutputFile(qs(client->log));
  client->process->start(QStringLiteral(VELK_CLIENT_PATH), args);
  EXPECT_TRUE(client->process->waitForStarted(10000)) << "velk_client did not start";
  clients_.push_back(std::move(client));
  return *clients_.back();
}

int E2eFixture::waitForClient(Client& client, std::chrono::milliseconds timeout) {
  if (!client.process->waitForFinished(static_cast<int>(timeout.count()))) {
    ADD_FAILURE() << client.name << " did not end within " << timeout.count() << " ms; see " << client.log;
    stop(*client.process);
    return -1;
  }
  if (client.process->exitStatus() != QProcess::NormalExit) {
    ADD_FAILURE() << client.name << " crashed; see " << client.log;
    return -1;
  }
  return client.process->exitCode();
}

std::vector<std::string> E2eFixture::reportLines(const Client& client) const { return readLines(client.report); }

std::vector<std::string> E2eFixture::requestLog() const { return readLines(requestLogFile_); }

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
  return testsupport::pumpUntil(
      [&] {
        const auto names = requestNames();
        return std::find(names.begin(), names.end(), name) != names.end();
      },
      timeout);
}

bool E2eFixture::waitForReport(const Client& client, const std::string& prefix, std::chrono::milliseconds timeout) {
  return testsupport::pumpUntil(
      [&] {
        for (const auto& line : reportLines(client))
          if (line.rfind(prefix, 0) == 0) return true;
        return client.process->state() == QProcess::NotRunning;
      },
      timeout);
}

nlohmann::json E2eFixture::waitForSignal(const std::string& name) const {
  return {{"waitForFile", (fs::path(work_.path().toStdString()) / ("signal-" + name)).string()},
          {"timeoutMs", std::chrono::milliseconds(kProcessTimeout).count()}};
}

::testing::AssertionResult E2eFixture::restartQuotationUnder(const Client& client, const std::string& ready) {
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

bool E2eFixture::simControl(const std::string& command) const {
  std::ifstream in(settingsFile_.parent_path() / "control.json");
  const nlohmann::json control = nlohmann::json::parse(in, nullptr, false);
  if (!control.is_object() || !control.contains("url")) return false;
  const std::string url = control["url"].get<std::string>();  // http://127.0.0.1:PORT/TOKEN
  const auto pathStart = url.find('/', url.find("//") + 2);
  httplib::Client client(url.substr(0, pathStart));
  client.set_read_timeout(std::chrono::seconds(30));
  const auto answer = client.Post(url.substr(pathStart) + "/" + command, "", "text/plain");
  return answer && answer->status == 200 && answer->body == "ok\n";
}

void E2eFixture::signal(const std::string& name) const {
  std::ofstream(fs::path(work_.path().toStdString()) / ("signal-" + name)) << name << '\n';
}

fs::path E2eFixture::artifact(const std::string& name) const { return artifacts_ / name; }

fs::path E2eFixture::runtimeFolder() const { return fs::path(work_.path().toStdString()) / "runtime"; }

}  // namespace e2e
