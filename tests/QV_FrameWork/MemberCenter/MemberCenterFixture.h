#pragma once

// The member centre against the loopback operator: the main page's demo
// servers with the member-centre answers and its demo (members 1001 and 1002
// graded, 1003 not; markets 1001 online, 1002 of trade type "2", 9999
// unknown), the observer news servlet, the store's member list, fake social
// clients and a hand-fired SMS countdown timer.

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "QV_FrameWork/Controller/Logon/Framework_AccountRules.h"
#include "QV_FrameWork/MainPage/MainPageFixture.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "central/FrameListsDefaults.h"
#include "central/MemberCentreDefaults.h"
#include "central/MemberCentreDemo.h"
#include "support/ShareClientFakes.h"

namespace membercentertest {

class HandTimer final : public Framework_CountDownTimer {
 public:
  void start(std::chrono::milliseconds, std::function<void()> tick) override { tick_ = std::move(tick); }
  void stop() override { stopped = true; }
  void fire() {
    if (!stopped && tick_) {
      auto tick = tick_;
      tick();
    }
  }
  bool stopped = false;

 private:
  std::function<void()> tick_;
};

class MemberCenterFixture : public mainpagetest::MainPageFixture {
 protected:
  void SetUp() override {
    MainPageFixture::SetUp();
    sim::installMemberCentreDefaults(central());
    sim::installMemberCentreDemo(central(), "");
    sim::installMemberCentreDefaults(observer());
    sim::installObserverNewsDemo(observer());
    sim::installMemberCentrePages(server, "/observer/detail/", "/memberfiles");
    store->setAllMemeberInfoArray(sim::demoMemberRows());
    store->setMemberGradingDic(Framework_MemoryData::StringDictionary{{"1001", "4.5"}, {"1002", "3.5"}});
    Framework_SMSCountDown::setTimerFactory([this] {
      auto timer = std::make_unique<HandTimer>();
      timers.push_back(timer.get());
      return timer;
    });
  }

  void TearDown() override {
    Framework_SMSCountDown::setTimerFactory(nullptr);
    Framework_NSUserDefaultsTools::setSelectedMemberID(std::nullopt);
    Framework_NSUserDefaultsTools::setLastSelectedEconomicMemberID(std::nullopt);
    MainPageFixture::TearDown();
  }

  sim::Servlet& observer() { return server.servlet("/observer/newsServlet"); }

  const Framework_MemoryData::MemberRow& member(const char* id) {
    for (const auto& row : *store->allMemeberInfoArray())
      if (row.memberID == id) return row;
    throw std::runtime_error("no demo member");
  }

  testsupport::ShareClientFakes fakes;
  std::vector<HandTimer*> timers;
};

}  // namespace membercentertest
