// The maintenance page over TLS, as a new user meets it: the operator
// announces maintenance and serves the page with a certificate of its own CA,
// which the client trusts through its CA file; a page whose certificate comes
// from another CA is refused.

#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "tls/TestCertificates.h"

namespace {

using e2e::waitFor;
using namespace std::chrono_literals;

class MaintenanceTest : public e2e::E2eFixture {
 protected:
  // The base set-up runs first, because the seeding that follows works on what the fixture
  // prepares.
  void SetUp() override {
    E2eFixture::SetUp();
    seedClientDefaults([](platform::UserDefaults& defaults) { e2e::seedReturningUser(defaults, std::nullopt); });
  }

  // Waits until the client's output holds `text`.
  static bool waitForOutput(const Client& client, const std::string& text, std::chrono::milliseconds timeout = 60s) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      // The file is reopened and read from its start in each round, because the client is still
      // writing to it. A text that was half written in one round is found whole in the next, and a
      // file that does not exist yet reads as empty.
      std::ifstream in(client.log);
      std::stringstream all;
      all << in.rdbuf();
      if (all.str().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  // Compares whole log lines, so the method and the path must both match.
  bool requested(const std::string& line) const {
    for (const auto& entry : requestLog())
      if (entry == line) return true;
    return false;
  }
};

TEST_F(MaintenanceTest, APageOfTheOperatorsOwnCaLoads) {
  startOperator({"--maintenance-page"});
  const std::string shot = artifact("maintenance.png").string();
  // The client stops at the wait for "loaded" until the test has seen the load in its output, so
  // the screenshot cannot come before the page.
  auto& client = startClient({{"steps",
                               {waitFor("Framework_ServerUpdateVC"),
                                waitForSignal("loaded"),
                                {{"screenshot", shot}},
                                {{"quit", 0}}}}},
                              {"--verbose"});  // the load is reported at INFO
  // The result is kept and not asserted here. On a timeout the signal is still sent, the client
  // can quit and the operator is stopped before line by line expectations report the failure.
  const bool loaded = waitForOutput(client, "maintenance page loaded");
  signal("loaded");
  ASSERT_EQ(waitForClient(client), 0);
  stopOperator();
  EXPECT_TRUE(loaded) << "see " << client.log;
  EXPECT_TRUE(requested("GET /qrvd_filestore/update/maintenance.html")) << "the page was fetched over TLS";
  e2e::expectPicture(shot);
}

TEST_F(MaintenanceTest, APageOfAnotherCaIsRefused) {
  // This authority is created here and is not the operator's, so a certificate it issues has no
  // link to the CA file the client trusts.
  const sim::TestCertificateAuthority stranger("another CA");
  // The server is given raw pointers from this object, which is declared first and so outlives it.
  const sim::TlsServerIdentity identity = stranger.issueServerCertificate();
  httplib::SSLServer page(identity.cert.get(), identity.key.get());
  // The handler runs on the server's threads while the test reads the count on its own, hence the
  // atomic.
  std::atomic<int> served{0};
  page.Get("/maintenance.html", [&](const httplib::Request&, httplib::Response& response) {
    ++served;
    response.set_content("<html><body>maintenance</body></html>", "text/html");
  });
  // The port is bound before the thread starts, so it is known when the URL is built for the
  // operator. A failed bind gives a negative number, and the assertion can still return because no
  // thread is waiting to be joined.
  const int port = page.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread pageThread([&] { page.listen_after_bind(); });

  startOperator({"--maintenance", "https://127.0.0.1:" + std::to_string(port) + "/maintenance.html"});
  auto& client =
      startClient({{"steps", {waitFor("Framework_ServerUpdateVC"), waitForSignal("failed"), {{"quit", 0}}}}});
  const bool failed = waitForOutput(client, "maintenance page not loaded");
  signal("failed");
  // EXPECT and not ASSERT: an early return here would destroy a thread that is still joinable,
  // which ends the whole test program.
  EXPECT_EQ(waitForClient(client), 0);
  stopOperator();
  // The thread sits in listen_after_bind until the server is stopped, so stop must come before
  // join.
  page.stop();
  pageThread.join();
  EXPECT_TRUE(failed) << "see " << client.log;
  // The count rises in the request handler, which a connection reaches after the TLS handshake. A
  // client that breaks off the handshake leaves it at 0.
  EXPECT_EQ(served.load(), 0) << "no request goes to a peer the client does not trust";
}

}  // namespace
