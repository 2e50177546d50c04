/*
 * Records hook names and exit codes in one list, so a test can compare the full order of an exit.
 * The fixture puts a recording function in place of the real exit, which lets exitApplication
 * return and be called again within a test. The death test needs the default exit and so uses no
 * fixture.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/ProcessExit.h"

namespace {

class ProcessExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setExitFunction([this](int code) {
      events_.push_back("exit " + std::to_string(code));
      exitCode_ = code;
    });
  }
  void TearDown() override {
    // Hooks and exit function both capture this, so they must be gone before the fixture is
    // destroyed.
    for (auto token : tokens_) platform::removeExitHook(token);
    platform::setExitFunction({});
  }
  void hook(std::string name) {
    tokens_.push_back(platform::addExitHook([this, name] { events_.push_back(name); }));
  }
  std::vector<std::string> events_;
  std::optional<int> exitCode_;
  std::vector<platform::ExitHookToken> tokens_;
};

TEST_F(ProcessExitTest, HooksRunNewestFirstBeforeTheExitFunction) {
  hook("log");  // registered first at start-up, so flushed last
  hook("cache");
  platform::exitApplication(3);
  EXPECT_EQ(events_, (std::vector<std::string>{"cache", "log", "exit 3"}));
  EXPECT_EQ(exitCode_, 3);
}

TEST_F(ProcessExitTest, RemovedThrowingAndReenteringHooksDoNotStopTheExit) {
  hook("log");
  tokens_.push_back(platform::addExitHook([] { throw std::runtime_error("disk full"); }));
  tokens_.push_back(platform::addExitHook([] { platform::exitApplication(9); }));  // ignored
  hook("removed");
  // TearDown removes this token again, so removing twice must be harmless.
  platform::removeExitHook(tokens_.back());
  platform::exitApplication(0);
  EXPECT_EQ(events_, (std::vector<std::string>{"log", "exit 0"}));

  events_.clear();
  platform::exitApplication(1);  // the exit function returned, so a second exit runs again
  EXPECT_EQ(events_, (std::vector<std::string>{"log", "exit 1"}));
}

TEST(ProcessExitDeathTest, DefaultExitEndsTheProcessAfterTheHooks) {
  // The threadsafe style re-runs the test binary for the child, so the hook is added there alone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::addExitHook([] { std::fputs("flushed", stderr); });
        platform::exitApplication(7);
      },
      ::testing::ExitedWithCode(7), "flushed");
}

}  // namespace
