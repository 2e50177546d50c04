#pragma once

// End-to-end runs: the loopback operator (operator-sim) and the client
// (velk_client, offscreen) as processes, the client driven by an automation
// script (src/app/Automation.h).
//
//   startOperator();                        // operator-sim with a request log
//   seedClientDefaults([](platform::UserDefaults& d) { d.setBool(..., false); });
//   auto& client = startClient({{"steps", {...}}});
//   EXPECT_EQ(waitForClient(client), 0);
//   reportLines(client), requestLog(), artifact("name.png")
//
// Every process is stopped at teardown. Artifacts (screenshots, the logs of
// both processes, the request log, the reports) go to
// $VELK_ARTIFACT_DIR/<suite>.<test>/ (default: <build>/artifacts/...).
//
// A client that prints a sanitizer's report (AddressSanitizer, LeakSanitizer,
// UndefinedBehaviorSanitizer, ThreadSanitizer) fails the test as soon as a
// wait of this fixture sees it: the client is given a few seconds to finish
// the report (it halts on the first one), is ended if it has not, and the
// report, its frames symbolised, is the failure's message. The client writes
// raw frames (symbolize=0): a report never waits for a symbolizer in a
// process whose other threads may be ending it.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/foundation/UserDefaults.h"

namespace e2e {

inline constexpr std::chrono::seconds kProcessTimeout{120};
inline constexpr std::chrono::seconds kScreenTimeout{60};
// How long a client that began a sanitizer's report has to finish it.
inline constexpr std::chrono::seconds kReportTimeout{5};
// How the clients print Qt's messages: warnings and worse with their kind in front.
inline constexpr const char* kQtMessagePattern =
    "%{if-warning}Qt warning: %{endif}%{if-critical}Qt critical: %{endif}%{if-fatal}Qt fatal: %{endif}%{message}";

// `report` with every raw frame ("#3 0x... (module+0x...)") symbolised by one
// run of llvm-symbolizer; as it is when there is none.
std::string symbolisedReport(const std::string& report);

class E2eFixture : public ::testing::Test {
 protected:
  struct Client {
    std::string name;
    std::unique_ptr<QProcess> process;
    std::filesystem::path report;
    std::filesystem::path log;
    // How far the log was searched for a sanitizer's report, and whether one
    // was found (the test has failed with it then).
    mutable std::uintmax_t logSearched = 0;
    mutable bool sanitizerReported = false;
  };

  void SetUp() override;
  void TearDown() override;

  // Starts operator-sim on a fresh folder with a request log and waits until
  // it has written its settings (everything listens then).
  void startOperator(const std::vector<std::string>& arguments = {});
  // Stops it (SIGTERM): its request log is complete afterwards.
  void stopOperator();
  const std::filesystem::path& settingsFile() const { return settingsFile_; }

  // The client's user defaults, written before it starts.
  void seedClientDefaults(const std::function<void(platform::UserDefaults&)>& seed);
  // Starts the client against the operator with `script` as its automation
  // script; the script's "report" is set here. More arguments may follow.
  Client& startClient(nlohmann::json script, const std::vector<std::string>& arguments = {});
  // Starts `program` in a client's place, with the client's environment
  // (the fixture's own tests plant a misbehaving client this way).
  Client& startStandIn(const std::string& program, const std::vector<std::string>& arguments);
  // Waits for the client to end; its exit status, or -1 when it did not end
  // in time, crashed or printed a sanitizer's report (it is killed then).
  int waitForClient(Client& client, std::chrono::milliseconds timeout = kProcessTimeout);
  // True, with the test failed by the report, once the client has printed a
  // sanitizer's report (see above).
  bool sanitizerReported(const Client& client);

  std::vector<std::string> reportLines(const Client& client) const;
  // The warnings (and worse) Qt printed in the client's log, each line as
  // printed: "Qt warning: <message>"; not those the offscreen platform's lack
  // of any graphics backend draws from the web engine.
  std::vector<std::string> qtWarnings(const Client& client) const;
  // The operator's request log, one line per request in arrival order.
  std::vector<std::string> requestLog() const;
  // The request names of the servlet requests (lines "<path> <name>").
  std::vector<std::string> requestNames() const;
  // How many requests named `name` the servlet at `path` ("/trade/1001/4") received.
  std::size_t requestsTo(const std::string& path, const std::string& name) const;
  // Waits until the operator has received a servlet request named `name`.
  bool waitForRequest(const std::string& name, std::chrono::milliseconds timeout = kScreenTimeout);
  // Waits until the client's report has a line starting with `prefix` (or the
  // client has ended: its status tells then).
  bool waitForReport(const Client& client, const std::string& prefix, std::chrono::milliseconds timeout = kScreenTimeout);

  // Sends a command to operator-sim's loopback control ("quotation/stop",
  // "quotation/start", "quotation/silent/on", "quotation/cut", ...; see
  // sim/tools/OperatorSim.cpp). False when the control did not answer "ok".
  bool simControl(const std::string& command) const;
  // The control's answer to `command` ("world/price/0301"); nothing when it
  // did not answer 200.
  std::optional<std::string> simAsk(const std::string& command) const;

  // A script step that holds the client until signal(name) is called.
  nlohmann::json waitForSignal(const std::string& name) const;
  void signal(const std::string& name) const;

  // The quotation server stopped and started again under a running client
  // whose script has reported `ready`: it stops the server, signals
  // "stopped", waits for the client's report "notice shown", starts the
  // server on its port and signals "restarted".
  ::testing::AssertionResult restartQuotationUnder(const Client& client, const std::string& ready);

  // A file in this test's artifact folder.
  std::filesystem::path artifact(const std::string& name) const;
  const std::filesystem::path& clientDataRoot() const { return clientRoot_; }
  // The clients' runtime folder (XDG_RUNTIME_DIR): their instance socket and lock.
  std::filesystem::path runtimeFolder() const;

 private:
  void stop(QProcess& process);
  Client& launch(const QString& program, const QStringList& arguments, const std::string& scriptFile);
  std::string nextClientName() const { return "client" + std::to_string(clients_.size() + 1); }
  bool anySanitizerReported();

  QTemporaryDir work_;
  std::filesystem::path artifacts_;
  std::filesystem::path clientRoot_;
  std::filesystem::path settingsFile_;
  std::filesystem::path requestLogFile_;
  std::unique_ptr<QProcess> operator_;
  std::vector<std::unique_ptr<Client>> clients_;
};

}  // namespace e2e
