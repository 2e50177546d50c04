// The end-to-end fixture itself: a client that prints a sanitizer's report
// and then hangs (as a client did once, its report cut short after the first
// lines) fails its test within seconds, with the report, its frames
// symbolised, as the failure's message.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "E2eFixture.h"

namespace {

// A frame of the planted report: a function of this program.
[[gnu::noinline]] int plantedReportFrame(int value) { return value * 7 + 1; }

// "(module+0xoffset)" of a function of this program, as a sanitizer writes
// an unsymbolised frame.
std::string rawFrameOf(const void* code) {
  Dl_info info{};
  if (::dladdr(code, &info) == 0) return "(?)";
  char offset[32];
  std::snprintf(offset, sizeof offset, "0x%zx",
                static_cast<std::size_t>(static_cast<const char*>(code) - static_cast<const char*>(info.dli_fbase)));
  return "(" + std::filesystem::canonical("/proc/self/exe").string() + "+" + offset + ")";
}

class E2eFixtureTest : public e2e::E2eFixture {};

TEST_F(E2eFixtureTest, AClientsSanitizerReportFailsTheTestAtOnceWithTheReport) {
  ASSERT_EQ(plantedReportFrame(1), 8);
  const std::filesystem::path planted = artifact("planted-report.txt");
  std::ofstream(planted) << "velk_client: running (process 20691)\n"
                         << "=================================================================\n"
                         << "==20691==ERROR: AddressSanitizer: heap-use-after-free on address 0x6070000e39e0 "
                            "at pc 0x55d0c0ffee00 bp 0x7f00aa0 sp 0x7f00a98\n"
                         << "READ of size 8 at 0x6070000e39e0 thread T24\n"
                         << "    #0 0x55d0c0ffee00  "
                         << rawFrameOf(reinterpret_cast<const void*>(&plantedReportFrame))
                         << " (BuildId: 705d7de3a5fbfa521b5ecfbf7e492ac2709ddec3)\n";
  // The stand-in prints the report and hangs, as the client did.
  auto& client = startStandIn("/bin/sh", {"-c", "cat '" + planted.string() + "'; exec sleep 600"});

  ::testing::TestPartResultArray failures;
  int status = 0;
  const auto start = std::chrono::steady_clock::now();
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    status = waitForClient(client);
  }
  const auto took = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(status, -1);
  EXPECT_LT(took, e2e::kReportTimeout + std::chrono::seconds(10)) << "not the two minutes of a hung client";
  EXPECT_EQ(client.process->state(), QProcess::NotRunning);
  ASSERT_EQ(failures.size(), 1);
  const std::string message = failures.GetTestPartResult(0).message();
  EXPECT_NE(message.find("heap-use-after-free on address 0x6070000e39e0"), std::string::npos) << message;
  EXPECT_NE(message.find("READ of size 8 at 0x6070000e39e0 thread T24"), std::string::npos) << message;
  EXPECT_NE(message.find("#0 0x55d0c0ffee00 in "), std::string::npos) << message;
  EXPECT_NE(message.find("plantedReportFrame"), std::string::npos) << "symbolised\n" << message;
  EXPECT_EQ(message.find("velk_client: running"), std::string::npos) << "the report only\n" << message;
}

}  // namespace
