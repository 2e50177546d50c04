/*
 * Drives the process-wide reachability state through its override and checks what observers are
 * told and what the status getters answer. Observers append to vectors owned by the test body, so
 * a sequence of changes can be compared as a whole. Because the state is shared by the process,
 * the fixture takes back observers and override after each test. The last test works on the real
 * notifier and turns the main loop until its module is loaded.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/Reachability.h"
#include "support/Pump.h"

using platform::services::NetworkStatus;
using platform::services::Reachability;

namespace {

class ReachabilityTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Observers go before the override is cleared: clearing can be a change, and a notice would
    // then write to vectors that died with the test body.
    for (auto token : tokens_) Reachability::removeObserver(token);
    Reachability::setOverride(std::nullopt);
  }
  Reachability::Token observe(std::vector<NetworkStatus>& seen) {
    tokens_.push_back(Reachability::addObserver([&seen](NetworkStatus s) { seen.push_back(s); }));
    return tokens_.back();
  }
  std::vector<Reachability::Token> tokens_;
};

TEST_F(ReachabilityTest, OverrideSetsStatusAndNotifiesOnlyRealChanges) {
  // Set before anyone observes, so this first change is in neither list.
  Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
  std::vector<NetworkStatus> a, b;
  observe(a);
  const auto tokenB = observe(b);

  Reachability::setOverride(NetworkStatus::NotReachable);
  EXPECT_EQ(Reachability::currentStatus(), NetworkStatus::NotReachable);
  EXPECT_FALSE(Reachability::isReachable());
  Reachability::setOverride(NetworkStatus::NotReachable);  // no change, no notice
  Reachability::setOverride(NetworkStatus::ReachableViaWWAN);
  EXPECT_TRUE(Reachability::isReachable());

  // From here only a hears changes: it ends with three entries, b with two.
  Reachability::removeObserver(tokenB);
  Reachability::setOverride(NetworkStatus::ReachableViaWiFi);

  EXPECT_EQ(a, (std::vector<NetworkStatus>{NetworkStatus::NotReachable,
                                           NetworkStatus::ReachableViaWWAN,
                                           NetworkStatus::ReachableViaWiFi}));
  EXPECT_EQ(b, (std::vector<NetworkStatus>{NetworkStatus::NotReachable,
                                           NetworkStatus::ReachableViaWWAN}));
}

TEST_F(ReachabilityTest, ObserverMayRemoveItselfWhileNotified) {
  Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
  int calls = 0;
  // Captured by reference, since the token is known only after addObserver returns; the callback
  // reads it at the first change.
  Reachability::Token self = 0;
  self = Reachability::addObserver([&](NetworkStatus) {
    ++calls;
    Reachability::removeObserver(self);
  });
  // Two real changes but one call, because the observer left during the first.
  Reachability::setOverride(NetworkStatus::NotReachable);
  Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
  EXPECT_EQ(calls, 1);
}

TEST_F(ReachabilityTest, ClearingTheOverrideReturnsToTheSystemStatus) {
  const NetworkStatus system = Reachability::currentStatus();
  // Picks a status unlike the system's, so that setting and clearing are both real changes. With
  // WiFi as the system status, other is NotReachable and seen becomes NotReachable, WiFi.
  const NetworkStatus other = system == NetworkStatus::NotReachable
                                  ? NetworkStatus::ReachableViaWiFi
                                  : NetworkStatus::NotReachable;
  std::vector<NetworkStatus> seen;
  observe(seen);
  Reachability::setOverride(other);
  Reachability::setOverride(std::nullopt);
  EXPECT_EQ(Reachability::currentStatus(), system);
  EXPECT_EQ(seen, (std::vector<NetworkStatus>{other, system}));
}

// Qt's network information backend lives in a module that is mapped only
// once the notifier has started and the main loop turned: a launch that
// never watches does not load it, and one that does goes on meanwhile.
TEST_F(ReachabilityTest, TheNotifierLoadsTheNetworkInformationModule) {
  // Opens the map list afresh on each call, so polling sees a module loaded since the last look.
  const auto mapped = [] {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
      if (line.find("libvelk_netinfo.so") != std::string::npos) return true;
    return false;
  };
  std::optional<std::string> fixed;
  // Copied into a string because the pointer from getenv may not survive the unsetenv below.
  if (const char* env = std::getenv("VELK_NETWORK_STATUS")) fixed = env;
  ::unsetenv("VELK_NETWORK_STATUS");
  EXPECT_FALSE(Reachability::startNotifier()) << "the backend comes when the main loop turns";
  EXPECT_FALSE(mapped());
  EXPECT_TRUE(testsupport::pumpUntil(mapped));
  const NetworkStatus status = Reachability::currentStatus();
  // The real status depends on the machine, so any of the three values will do.
  EXPECT_TRUE(status == NetworkStatus::NotReachable || status == NetworkStatus::ReachableViaWiFi ||
              status == NetworkStatus::ReachableViaWWAN);
  if (fixed) ::setenv("VELK_NETWORK_STATUS", fixed->c_str(), 1);
}

}  // namespace
