#include "platform/foundation/RequestCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

TEST(RequestCount, CountsEachKindFromEveryThread) {
  const auto before = platform::requestsSent();
  const auto countOf = [](const std::map<std::string, std::uint64_t>& table, const std::string& kind) {
    const auto it = table.find(kind);
    return it == table.end() ? std::uint64_t{0} : it->second;
  };
  std::thread sender([] {
    for (int i = 0; i < 1000; ++i) platform::noteRequestSent("request_count_test");
  });
  for (int i = 0; i < 1000; ++i) platform::noteRequestSent("request_count_test");
  sender.join();
  EXPECT_EQ(countOf(platform::requestsSent(), "request_count_test"), countOf(before, "request_count_test") + 2000);
}

// A data-request thread may still count while the process ends and its
// static objects are destroyed: the table must outlive them. Under
// AddressSanitizer a table destroyed at exit shows as a use after free.
TEST(RequestCountDeathTest, CountingWhileTheProcessEndsIsSound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static std::atomic<bool> counting{false};
        std::thread([] {
          for (;;) {
            platform::noteRequestSent("quote");
            platform::noteRequestSent("history");
            counting = true;
          }
        }).detach();
        while (!counting) std::this_thread::yield();
        std::exit(0);  // the static objects go while the thread counts
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
