// Start-up of the client against the least Qt Widgets program, in one run:
//
//   logon     start to the logon screen (a returning user, no remembered logon)
//   tab root  start to the tab root with a remembered logon ("checkpins")
//   memory    resident memory and threads after the window has idled a while
//
// Beside them runs the floor: the least program plus what the launch cannot
// skip before its first screen (one HTTPS exchange through libcurl for a
// start-up document, a label of Chinese text; startup/floor_program.cpp).
// Its ratio to the baseline is what no client of this design can go under.
//
// Both programs run offscreen against the same machine state; the client
// talks to operator-sim, started here once, without a welcome advertisement
// (an advertisement holds the tab root back for its display time on purpose). Each start-up is measured several
// times after one warm-up start (the caches of the client's data folder and
// the system's file cache are warm, as on a phone that has run it before); the
// median and the best are reported, with the client's ratio to the baseline,
// and the machine's load before and after the run: other work on the machine
// slows the client's several start-up threads more than the baseline's one.
//
//   bench_startup [--runs N] [--idle SECONDS] [--client PATH]...
//                                                   defaults: 7 runs, 30 s
//
// Each --client names a build of the client to measure instead of this
// tree's; several are measured in the same run, taking turns, so that two
// builds can be compared on one machine state. A copy of the client finds its
// resources as the client does (beside it, or in a folder above it up to the
// checkout), so it is kept in a build tree.
//
// A start ends when the screen's first frame has been drawn: the baseline
// prints "shown" once its label has been painted; the client's automation
// hook writes "ok 0" once the screen is the window's and a paint has reached
// it. Then the process gets SIGTERM.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

namespace {

namespace fs = std::filesystem;
using StartupClock = std::chrono::steady_clock;

constexpr auto kStartupScreenTimeout = std::chrono::seconds(60);
// The demo operator's remembered logon (sim::UserMarketDemo::pinsCode).
constexpr const char* kStartupDemoPinsCode = "DEMOPINS0001";

std::string readStartupFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct StartedProcess {
  pid_t pid = -1;
  StartupClock::time_point started;
};

StartedProcess spawnProcess(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
                            const fs::path& output) {
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (!environment.count(name)) envStrings.push_back(entry);
  }
  for (const auto& [name, value] : environment) envStrings.push_back(name + "=" + value);
  std::vector<char*> argv, envp;
  for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  StartedProcess process;
  process.started = StartupClock::now();
  process.pid = ::fork();
  if (process.pid == 0) {
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
    }
    ::execve(argv[0], argv.data(), envp.data());
    std::_Exit(127);
  }
  return process;
}

bool processAlive(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == 0;
}

void stopProcess(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Waits until `file` holds `marker`; the seconds since the start, or nothing.
std::optional<double> waitForMarker(const StartedProcess& process, const fs::path& file, const std::string& marker) {
  while (StartupClock::now() - process.started < kStartupScreenTimeout) {
    if (readStartupFile(file).find(marker) != std::string::npos)
      return std::chrono::duration<double>(StartupClock::now() - process.started).count();
    if (!processAlive(process.pid)) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

struct ProcessFootprint {
  double residentMB = 0;
  int threads = 0;
};

ProcessFootprint footprintOf(pid_t pid) {
  ProcessFootprint footprint;
  std::istringstream status(readStartupFile("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) footprint.residentMB = std::atof(line.c_str() + 6) / 1024.0;
    if (line.rfind("Threads:", 0) == 0) footprint.threads = std::atoi(line.c_str() + 8);
  }
  return footprint;
}

// One way of starting: the command, its environment, where "shown" appears.
struct StartupCase {
  std::string name;
  std::vector<std::string> command;
  std::map<std::string, std::string> environment;
  fs::path marker;       // the file that receives the marker
  std::string text;      // the marker
  fs::path output;       // stdout and stderr
};

struct StartupResult {
  std::optional<double> seconds;
  ProcessFootprint footprint;
};

StartupResult startOnce(const StartupCase& c, std::chrono::seconds idle) {
  fs::remove(c.marker);
  const StartedProcess process = spawnProcess(c.command, c.environment, c.output);
  StartupResult result;
  result.seconds = waitForMarker(process, c.marker, c.text);
  if (result.seconds && idle.count() > 0) {
    std::this_thread::sleep_for(idle);
    result.footprint = footprintOf(process.pid);
  }
  stopProcess(process.pid);
  return result;
}

// The machine's load over the last minute (/proc/loadavg), or nothing.
std::optional<double> machineLoad() {
  std::istringstream text(readStartupFile("/proc/loadavg"));
  double load = 0;
  if (!(text >> load)) return std::nullopt;
  return load;
}

void printMachineLoad(const char* when, const std::optional<double>& load) {
  if (load) std::printf("machine load %s: %.2f (1-minute average)\n", when, *load);
}

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

StartupCase clientCase(const std::string& name, const std::string& client, const fs::path& work,
                       const fs::path& settings, const char* screen, const std::optional<std::string>& pinsCode) {
  const fs::path root = work / name;
  fs::create_directories(root / "runtime");
  {
    platform::UserDefaults defaults(root / "config" /
                                    (platform::paths::safeFileComponent(platform::app::bundleIdentifier()) + ".ini"));
    defaults.setBool(Framework_NSUserDefaultsTools::kFirstLoadKey, false);
    if (pinsCode) defaults.setString(Framework_NSUserDefaultsTools::kActiveCodeKey, *pinsCode);
  }
  StartupCase c;
  c.name = name;
  c.marker = root / "report.txt";
  c.text = "ok 0";
  c.output = root / "client.log";
  const nlohmann::json script = {
      {"report", c.marker.string()},
      {"steps",
       {{{"waitForScreen", screen}, {"painted", true}, {"timeoutMs", 60000}},
        {{"waitForFile", (root / "never").string()}, {"timeoutMs", 600000}}}}};
  std::ofstream(root / "script.json") << script.dump() << '\n';
  c.command = {client, "--settings", settings.string()};
  c.environment = {{"QT_QPA_PLATFORM", "offscreen"},
                   {"VELK_DATA_ROOT", root.string()},
                   {"VELK_AUTOMATION", (root / "script.json").string()},
                   {"XDG_RUNTIME_DIR", (root / "runtime").string()},
                   {"VELK_NETWORK_STATUS", "wifi"}};
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  int idleSeconds = 30;
  std::vector<std::string> clients;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (argument == "--idle" && i + 1 < argc) idleSeconds = std::max(0, std::atoi(argv[++i]));
    else if (argument == "--client" && i + 1 < argc) clients.push_back(fs::absolute(argv[++i]).string());
    else {
      std::fprintf(stderr, "usage: bench_startup [--runs N] [--idle SECONDS] [--client PATH]...\n");
      return 2;
    }
  }

  char pattern[] = "/tmp/velk-startup.XXXXXX";
  if (!::mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path work = pattern;
  const fs::path operatorFolder = work / "operator";
  const StartedProcess operatorSim = spawnProcess({VELK_OPERATOR_PATH, operatorFolder.string(), "--no-advert"}, {},
                                                  work / "operator.log");
  const fs::path settings = operatorFolder / "settings.json";
  while (!fs::exists(settings) && processAlive(operatorSim.pid)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!fs::exists(settings)) {
    std::fprintf(stderr, "operator-sim did not start; see %s\n", (work / "operator.log").c_str());
    return 1;
  }

  StartupCase empty;
  empty.name = "empty Qt program";
  empty.command = {VELK_EMPTY_PROGRAM_PATH};
  empty.environment = {{"QT_QPA_PLATFORM", "offscreen"}};
  empty.marker = work / "empty.log";
  empty.output = empty.marker;
  empty.text = "shown";
  // The floor fetches the client's first start-up document from the operator.
  StartupCase floor;
  floor.name = "floor";
  {
    nlohmann::json operatorSettings = nlohmann::json::parse(readStartupFile(settings), nullptr, false);
    if (!operatorSettings.is_object()) operatorSettings = nlohmann::json::object();
    nlohmann::json startup = operatorSettings.value("startup", nlohmann::json::object());
    if (!startup.is_object()) startup = nlohmann::json::object();
    const std::string url = startup.value("scheme", "") + "://" + startup.value("host", "") + ":" +
                            std::to_string(startup.value("port", 0)) + startup.value("firstPath", "");
    floor.command = {VELK_FLOOR_PROGRAM_PATH, url, operatorSettings.value("caFile", "")};
  }
  floor.environment = empty.environment;
  floor.marker = work / "floor.log";
  floor.output = floor.marker;
  floor.text = "shown";
  if (clients.empty()) clients.push_back(VELK_CLIENT_PATH);
  std::vector<StartupCase> cases = {empty, floor};
  for (std::size_t k = 0; k < clients.size(); ++k) {
    // With several builds, each case's name carries the build's number.
    const std::string suffix = clients.size() > 1 ? "-" + std::to_string(k + 1) : "";
    cases.push_back(clientCase("logon" + suffix, clients[k], work, settings, "Framework_LogonVC", std::nullopt));
    cases.push_back(clientCase("tabroot" + suffix, clients[k], work, settings, "Framework_MainTabBarVC",
                               std::string(kStartupDemoPinsCode)));
  }
  if (clients.size() > 1)
    for (std::size_t k = 0; k < clients.size(); ++k) std::printf("build %zu: %s\n", k + 1, clients[k].c_str());

  const std::optional<double> loadBefore = machineLoad();
  printMachineLoad("before", loadBefore);
  if (loadBefore && *loadBefore >= 1.0)
    std::printf("the machine has been busy: the client's figures may run high against the baseline's\n");
  std::printf("%-18s %10s %10s %8s\n", "start to screen", "median s", "best s", "x empty");
  // The cases take turns run by run, so that a machine whose load drifts
  // over the minutes of a run moves every case's figures alike.
  for (const StartupCase& c : cases) startOnce(c, std::chrono::seconds(0));  // warm-up
  std::vector<std::vector<double>> times(cases.size());
  std::vector<bool> failed(cases.size(), false);
  int status = 0;
  for (int run = 0; run < runs; ++run) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (failed[i]) continue;
      const StartupResult result = startOnce(cases[i], std::chrono::seconds(0));
      if (!result.seconds) {
        std::fprintf(stderr, "%s: the screen did not show; see %s\n", cases[i].name.c_str(),
                     cases[i].output.c_str());
        failed[i] = true;
        status = 1;
        continue;
      }
      times[i].push_back(*result.seconds);
    }
  }
  std::optional<double> emptyMedian;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (failed[i] || times[i].empty()) continue;
    const double median = medianOf(times[i]);
    if (!emptyMedian) emptyMedian = median;
    std::printf("%-18s %10.3f %10.3f %8.2f\n", cases[i].name.c_str(), median,
                *std::min_element(times[i].begin(), times[i].end()), median / *emptyMedian);
    std::fflush(stdout);
  }

  if (idleSeconds > 0) {
    std::printf("\n%-18s %10s %8s %8s   (after %d s idle)\n", "idle", "RSS MB", "x empty", "threads", idleSeconds);
    double baseline = 0;
    for (const StartupCase& c : cases) {
      const StartupResult result = startOnce(c, std::chrono::seconds(idleSeconds));
      if (!result.seconds) continue;
      if (baseline == 0) baseline = result.footprint.residentMB;
      std::printf("%-18s %10.1f %8.2f %8d\n", c.name.c_str(), result.footprint.residentMB,
                  result.footprint.residentMB / baseline, result.footprint.threads);
      std::fflush(stdout);
    }
  }

  printMachineLoad("after", machineLoad());
  stopProcess(operatorSim.pid);
  // A failed start's logs stay for a look.
  std::error_code ignored;
  if (status == 0) fs::remove_all(work, ignored);
  else std::fprintf(stderr, "the logs stay in %s\n", work.c_str());
  return status;
}
