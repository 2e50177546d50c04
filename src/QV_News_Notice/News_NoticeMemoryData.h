#pragma once

// The news module's one state object: the user's session, the server
// addresses and the module's channel (all set by the bridge), the module
// identifier, and the lists the screens show (news modes, advertisements,
// headlines, markets, notice types).
//
// Reached by GetInstance(); it lives for the rest of the process (a new logon
// only overwrites the session). dispose() ends it for tests: the next
// GetInstance() makes a new one, while loads already running keep theirs.
//
// The lists are immutable snapshots, replaced whole; the session is one
// snapshot too. Every member is thread-safe.
//
// The start-up load (initData) runs the news sequence or the notice sequence
// for the identifier it is given. Loads never overlap: they run one after the
// other on the state's load queue, the news entry's from the main thread
// (which keeps painting meanwhile), the notice tab's in the background.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "QV_News_Notice/News_NoticeRecords.h"

class HttpTrade;
namespace platform::dispatch {
class Queue;
}

class News_NoticeMemoryData : public std::enable_shared_from_this<News_NoticeMemoryData> {
 public:
  static constexpr const char* kNewsIdentifier = "news";
  static constexpr const char* kNoticeIdentifier = "notice";

  template <class T>
  using List = std::shared_ptr<const std::vector<T>>;

  // What the bridge sets from the start record.
  struct Session {
    News_NoticeUserInfo userInfo;
    std::optional<std::string> communicateURL;
    std::optional<std::string> FileServerURL;
    std::optional<std::string> News_NoticeFileServerURL;
    std::optional<std::string> userName;
    std::shared_ptr<HttpTrade> httpTrade;
  };

  static std::shared_ptr<News_NoticeMemoryData> GetInstance();
  // Drops the one instance (tests).
  static void dispose();

  ~News_NoticeMemoryData();
  News_NoticeMemoryData(const News_NoticeMemoryData&) = delete;
  News_NoticeMemoryData& operator=(const News_NoticeMemoryData&) = delete;

  // ---- session ----
  std::shared_ptr<const Session> session() const;
  void setSession(Session session);
  News_NoticeUserInfo userInfo() const { return session()->userInfo; }
  std::optional<std::string> communicateURL() const { return session()->communicateURL; }
  std::optional<std::string> FileServerURL() const { return session()->FileServerURL; }
  std::optional<std::string> News_NoticeFileServerURL() const { return session()->News_NoticeFileServerURL; }
  std::optional<std::string> userName() const { return session()->userName; }
  std::shared_ptr<HttpTrade> httpTrade() const { return session()->httpTrade; }

  // "news" or "notice": the side the user entered last.
  std::string news_noticeIdentifier() const;
  void setNews_noticeIdentifier(std::string identifier);

  // ---- lists ----
  List<News_ModelLineInfo> news_ModeArray() const;
  void setNews_ModeArray(std::vector<News_ModelLineInfo> modes);
  List<News_AdvertisementInfo> news_AdArray() const;  // type "2": the carousel
  void setNews_AdArray(std::vector<News_AdvertisementInfo> ads);
  List<News_TopLineInfo> news_TopArray() const;
  void setNews_TopArray(std::vector<News_TopLineInfo> headlines);
  List<News_AdvertisementInfo> newsLitAdArray() const;  // type "5": the list advertisements
  void setNewsLitAdArray(std::vector<News_AdvertisementInfo> ads);
  List<Notice_MarketInfo> allMarketInfo() const;
  void setAllMarketInfo(std::vector<Notice_MarketInfo> markets);
  // The markets that have notices; null until a screen asked the server.
  List<Notice_MarketInfo> noticeAvailableMarketInfo() const;
  void setNoticeAvailableMarketInfo(std::optional<std::vector<Notice_MarketInfo>> markets);
  List<NoticeTypeInfo> notice_TypeArray() const;
  void setNotice_TypeArray(std::vector<NoticeTypeInfo> types);

  // ---- start-up load ----
  // Runs the sequence of `identifier` ("news": getad "2", gettop, getmode,
  // getad "5"; "notice": gettype; anything else: nothing) on the calling
  // thread's behalf and returns when it is done. Throws
  // IllegalArgumentException (the reason is the text to show) when an address
  // is missing or a request failed as the sequence does not allow; a
  // transport failure of the first news request shows its alert and returns
  // normally.
  void initData(const std::string& identifier);
  // The same in the background; `done` runs on the main queue with the
  // failure's reason, or nothing after success.
  void initDataAsync(const std::string& identifier, std::function<void(std::optional<std::string>)> done);

 private:
  News_NoticeMemoryData();
  void load(const std::string& identifier);
  void loadNews(HttpTrade& channel, const News_NoticeUserInfo& user);
  void loadNotice(HttpTrade& channel, const News_NoticeUserInfo& user);

  mutable std::mutex mutex_;  // guards every field below
  std::shared_ptr<const Session> session_;
  std::string identifier_;
  List<News_ModelLineInfo> modes_;
  List<News_AdvertisementInfo> ads_;
  List<News_TopLineInfo> headlines_;
  List<News_AdvertisementInfo> listAds_;
  List<Notice_MarketInfo> markets_;
  List<Notice_MarketInfo> availableMarkets_;
  List<NoticeTypeInfo> noticeTypes_;

  std::shared_ptr<platform::dispatch::Queue> loadQueue_;
};
