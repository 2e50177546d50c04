#pragma once

// The news module's bridge. The frame makes it from the start record on
// first use and asks it for the notice tab's controller; the main page asks
// it for the news home.
//
//   auto bridge = News_NoticeCommunicate::News_NoticeCommunicateInitWithStartInfo(startVO);
//   tab4 = bridge->gotNoticeViewByMemberArray(markets);   // loads when its view loads
//   if (auto news = bridge->gotNewsViewByMemberArray(markets)) push(news);
//
// One bridge per process, kept for good. Each start (a new logon) replaces
// the module's channel and session; the lists stay until the next load.
// Main thread.

#include <memory>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"

class News_NoticeCommunicate final : public ProtocolNews_NoticeCommunicate {
 public:
  // The bridge, after the module state took the start record's session,
  // addresses and a new channel over communicateURL. An absent or empty
  // communicateURL throws IllegalArgumentException "通讯地址不能为空" before
  // anything changes (no bridge is made).
  static std::shared_ptr<News_NoticeCommunicate> News_NoticeCommunicateInitWithStartInfo(
      const News_NoticeStartVO& startVO);

  // Keeps the markets as given, enters the news side and runs its start-up
  // on the calling thread: the news home, or nothing when it failed.
  std::shared_ptr<platform::ui::ViewController> gotNewsViewByMemberArray(
      const std::vector<Notice_MarketInfo>& markets) override;
  // Keeps the markets whose status is "1" and isShow "Y", in order, enters
  // the notice side and answers a new navigation controller that loads when
  // its view loads.
  std::shared_ptr<platform::ui::ViewController> gotNoticeViewByMemberArray(
      const std::vector<Notice_MarketInfo>& markets) override;

  // Registers the module's screens (the welcome controller and, until the
  // news screens are built, stand-ins for the two home screens).
  static void registerScreens();

 private:
  News_NoticeCommunicate() = default;
};

// The frame's entry into the module (its class-level operations).
class News_NoticeCommunicateClass final : public ProtocolNews_NoticeCommunicateClass {
 public:
  std::shared_ptr<ProtocolNews_NoticeCommunicate> News_NoticeCommunicateInitWithStartInfo(
      const News_NoticeStartVO& startVO) override {
    return News_NoticeCommunicate::News_NoticeCommunicateInitWithStartInfo(startVO);
  }
};
