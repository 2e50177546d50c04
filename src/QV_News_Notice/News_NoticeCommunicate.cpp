/*
 * Hands the frame's start record to the module state and opens the module's two sides. A start
 * publishes a fresh session with its own channel; opening a side then stores the markets and the
 * identifier in that state before a welcome controller is built for it. The bridge itself holds no
 * data, so its methods meet only through the shared state.
 */
#include "QV_News_Notice/News_NoticeCommunicate.h"

#include <mutex>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_News_Notice/Controller/News_Notice_Screens.h"
#include "QV_News_Notice/Controller/News_Notice_WelcomeNVC.h"
#include "QV_News_Notice/News_NoticeMemoryData.h"
#include "platform/ui/Storyboard.h"
#include "util/Exception/VelkExceptions.h"

std::shared_ptr<News_NoticeCommunicate> News_NoticeCommunicate::News_NoticeCommunicateInitWithStartInfo(
    const News_NoticeStartVO& startVO) {
  if (!startVO.communicateURL || startVO.communicateURL->empty())
    throw IllegalArgumentException("通讯地址不能为空");
  static std::mutex mutex;
  static std::shared_ptr<News_NoticeCommunicate> bridge;
  {
    std::lock_guard lock(mutex);
    // The constructor is private, which rules out make_shared; the lock keeps two first calls from
    // making two bridges.
    if (!bridge) bridge.reset(new News_NoticeCommunicate);
  }
  News_NoticeMemoryData::Session session;
  session.communicateURL = startVO.communicateURL;
  session.httpTrade = std::make_shared<HttpTrade>(startVO.communicateURL);
  session.userInfo.sessionID = startVO.sessionID;
  session.userInfo.pinsCode = startVO.pinsCode;
  session.userName = startVO.usrName;
  session.FileServerURL = startVO.FileServerURL;
  session.News_NoticeFileServerURL = startVO.News_NoticeFileServerURL;
  // The session goes in whole, so a reader sees the old logon or the new one, never a mixture. The
  // bridge mutex is not held here.
  News_NoticeMemoryData::GetInstance()->setSession(std::move(session));
  std::lock_guard lock(mutex);
  return bridge;
}

std::shared_ptr<platform::ui::ViewController> News_NoticeCommunicate::gotNewsViewByMemberArray(
    const std::vector<Notice_MarketInfo>& markets) {
  auto state = News_NoticeMemoryData::GetInstance();
  state->setAllMarketInfo(markets);
  state->setNews_noticeIdentifier(News_NoticeMemoryData::kNewsIdentifier);
  auto welcome = std::make_shared<News_Notice_WelcomeNVC>(News_NoticeMemoryData::kNewsIdentifier);
  return welcome->getNewsViewController();
}

std::shared_ptr<platform::ui::ViewController> News_NoticeCommunicate::gotNoticeViewByMemberArray(
    const std::vector<Notice_MarketInfo>& markets) {
  std::vector<Notice_MarketInfo> shown;
  // Both tests must hold: status "1" with isShow "N" is dropped.
  for (const auto& market : markets)
    if (market.status == "1" && market.isShow == "Y") shown.push_back(market);
  auto state = News_NoticeMemoryData::GetInstance();
  state->setAllMarketInfo(std::move(shown));
  state->setNews_noticeIdentifier(News_NoticeMemoryData::kNoticeIdentifier);
  return std::make_shared<News_Notice_WelcomeNVC>(News_NoticeMemoryData::kNoticeIdentifier);
}

void News_NoticeCommunicate::registerScreens() {
  // The identifier is read when the screen is made, not at registration, so the side entered last
  // decides.
  platform::ui::Storyboard::registerScreen(News_Notice_WelcomeNVC::kStoryboard, News_Notice_WelcomeNVC::kIdentifier, [] {
    return std::make_shared<News_Notice_WelcomeNVC>(News_NoticeMemoryData::GetInstance()->news_noticeIdentifier());
  });
  News_Notice_Screens::registerAll();
}
