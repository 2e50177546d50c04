/*
 * Tests built on this fixture start with a new store that already points at the loopback server,
 * because the paths and the settings are set before the store is made. The logon comes next, and
 * the request log is cleared last, so a test counts only its own requests. Teardown stops
 * background work first, then drops the store and puts back the process-wide settings and the root
 * folder.
 */
#pragma once

// A frame store on a loopback operator, in a private folder tree: the
// central and user-and-market servlets answer with their demo defaults, a
// user is logged on, and every file and setting the test writes is thrown
// away afterwards.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "QV_FrameWork/Records/OrvaneRecordFamily.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Lists/Framework_LogoPrefetch.h"
#include "SimServer.h"
#include "central/FrameListsDefaults.h"
#include "central/UserMarketDefaults.h"
#include "platform/foundation/Paths.h"

namespace frametest {

inline constexpr const char* kCentralPath = "/torvex/communicateServlet";
inline const std::string kUserMarketPath{orvane::kServletPath};

class FrameStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    // The root is recovered as the parent of the documents folder, so this relies on that folder
    // lying directly under the root.
    previousRoot_ = platform::paths::documents().parent_path();
    platform::paths::setRoot(root_.path().toStdString());

    server.start();
    HttpTradeSettings http = HttpTradeSettings::current();
    http.probeURL = server.probeURL();
    HttpTradeSettings::set(http);
    sim::UserMarketDemo demo;
    demo.webBaseURL = server.baseURL();
    sim::installUserMarketDefaults(server.servlet(kUserMarketPath), demo);
    sim::installFrameListsDefaults(server.servlet(kCentralPath));

    Framework_MemoryDataSettings settings;
    settings.centralStartURL = server.url(kCentralPath);
    settings.userMarketStartURL = server.url(kUserMarketPath);
    Framework_MemoryDataSettings::set(settings);
    Framework_MemoryData::cleanInstance();
    store = Framework_MemoryData::GetInstance();
    logOn("u1001");
    server.clearRequests();
  }

  void TearDown() override {
    Framework_LogoPrefetch::waitUntilIdle();
    // The fixture's own reference goes first; otherwise it would keep the old store alive past
    // cleanInstance().
    store.reset();
    Framework_MemoryData::cleanInstance();
    Framework_MemoryDataSettings::reset();
    HttpTradeSettings::reset();
    server.stop();
    platform::paths::setRoot(previousRoot_);
  }

  // The pins code follows from the user ID, so "u1001" gives "PINS-u1001"; the session ID is the
  // same for every user.
  void logOn(const std::string& userID) {
    auto user = std::make_shared<Framework_LogonUserInfoVO>();
    user->userID = userID;
    user->pinsCode = "PINS-" + userID;
    user->sessionID = "880001";
    store->setLogonUserInfo(user);
  }

  std::filesystem::path documents() const { return platform::paths::documents(); }

  sim::LoopbackServer server;
  std::shared_ptr<Framework_MemoryData> store;

 private:
  QTemporaryDir root_;
  std::filesystem::path previousRoot_;
};

}  // namespace frametest
