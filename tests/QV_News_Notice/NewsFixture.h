#pragma once

// The news module against the loopback news server: a fresh module state, a
// bridge started with the servlet's address and a user of the test's own
// (so per-user settings of different tests never meet), and the request
// names the server saw.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/HttpTradeSettings.h"
#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_News_Notice/News_NoticeCommunicate.h"
#include "QV_News_Notice/News_NoticeMemoryData.h"
#include "SimServer.h"
#include "news/NewsServlet.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

namespace newstest {

inline constexpr const char* kNewsServletPath = "/news/newsServlet";

class NewsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start();
    HttpTradeSettings settings = HttpTradeSettings::current();
    settings.probeURL = server.probeURL();
    settings.probeTimeoutSeconds = 2;
    HttpTradeSettings::set(settings);
    demo = sim::makeNewsDemo(server.baseURL());
    sim::installNewsServletDefaults(servlet(), demo);
    News_NoticeMemoryData::dispose();
    News_NoticeCommunicate::registerScreens();
    window = std::make_unique<platform::ui::Window>();
    window->setRootViewController(std::make_shared<platform::ui::ViewController>());
    window->makeKeyAndVisible();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    userName = std::string(info->test_suite_name()) + "." + info->name();
    bridge = News_NoticeCommunicate::News_NoticeCommunicateInitWithStartInfo(startRecord());
  }

  void TearDown() override {
    testsupport::ui::settle();
    window.reset();
    testsupport::ui::settle();
    News_NoticeMemoryData::dispose();
    server.stop();
    HttpTradeSettings::reset();
  }

  News_NoticeStartVO startRecord() const {
    News_NoticeStartVO vo;
    vo.communicateURL = server.url(kNewsServletPath);
    vo.sessionID = "880001";
    vo.pinsCode = "DEMOPINS0001";
    vo.usrName = userName;
    vo.FileServerURL = server.url("/files");
    vo.News_NoticeFileServerURL = server.url("/detail/");
    return vo;
  }

  sim::Servlet& servlet() { return server.servlet(kNewsServletPath); }
  std::shared_ptr<News_NoticeMemoryData> state() const { return News_NoticeMemoryData::GetInstance(); }

  // The names of the news servlet's requests, in arrival order.
  std::vector<std::string> requestNames() const {
    std::vector<std::string> names;
    for (const auto& request : server.requests())
      if (request.path == kNewsServletPath) names.push_back(request.name);
    return names;
  }

  sim::LoopbackServer server;
  std::unique_ptr<platform::ui::Window> window;
  sim::NewsDemo demo;
  std::string userName;
  std::shared_ptr<News_NoticeCommunicate> bridge;
};

}  // namespace newstest
