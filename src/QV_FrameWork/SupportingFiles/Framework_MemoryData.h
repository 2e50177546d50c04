#pragma once

// The frame's process-wide store: the channels to the central services, the
// server addresses handed out by "getsa", the logged-on user, the member,
// market and trade-mode lists, the tab root, the logon-check thread and the
// module bridges. One store per logon session: logout disposes it and
// cleanInstance() makes the next GetInstance() build a new one.
//
// Thread safety: every member may be called from any thread. Plain fields are
// guarded by a mutex and answered as copies or as shared_ptr<const> snapshots
// (a list or user taken from the store never changes under the caller). Each
// lazily built value is built by one caller at a time; a second caller waits
// for the first and gets what it built. A build that fails is not kept, so the
// next call tries again. The lazy getters send synchronous requests; on the
// main thread they keep the window painting meanwhile.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <nlohmann/json.hpp>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"

class HttpTrade;
class HTTPCommunicate;
class Orvane_MarketResponseRecVO;
class Framework_QureyAllMemberInfoResponseRecVO;  // QV_FrameWork/Records/MemberListRecords.h

namespace platform {
class VelkThread;
}  // namespace platform
namespace platform::ui {
class TabBarController;
}  // namespace platform::ui

// The logged-on user. sessionID is the decimal text of the positive return
// code of the logon; pinsCode the device's remembered-logon code. Both are
// secrets: description() hides them.
class Framework_LogonUserInfoVO {
 public:
  SharedText userID;
  SharedText pinsCode;
  SharedText name;
  SharedText phone;
  SharedText mail;
  SharedText sessionID;

  std::string description() const;
};

// Addresses of the two central servlets. Every host, port and path is a
// setting with the default below; the start-up fills the start URLs from its
// address documents, and the store uses the default address when it has none.
struct Framework_MemoryDataSettings {
  std::string centralScheme = "https";
  std::string centralHost = "torvex.sarvolen.com";
  int centralPort = 10201;
  std::string centralPath = "/torvex/communicateServlet";
  std::string userMarketScheme = "https";
  std::string userMarketHost = "orvane.sarvolen.com";
  int userMarketPort = 30203;
  std::string userMarketPath = "/orvane/communicateServlet";
  // The addresses the start-up found (absent: the defaults apply).
  std::optional<std::string> centralStartURL;
  std::optional<std::string> userMarketStartURL;
  // The application's page in the application store.
  std::string trackViewURL = "https://apps.apple.com/cn/app/id1000000000";

  std::string defaultCentralURL() const;     // scheme://host:port/path
  std::string defaultUserMarketURL() const;
  std::string effectiveCentralURL() const;   // the start URL, else the default
  std::string effectiveUserMarketURL() const;

  static Framework_MemoryDataSettings current();
  static void set(const Framework_MemoryDataSettings& settings);
  static void reset();
};

class Framework_MemoryData : public std::enable_shared_from_this<Framework_MemoryData> {
 public:
  using MemberRow = Framework_QureyAllMemberInfoResponseRecVO;
  using MarketRow = Orvane_MarketResponseRecVO;
  using MemberList = std::vector<MemberRow>;
  using MarketList = std::vector<MarketRow>;
  using StringDictionary = std::map<std::string, std::string>;

  // The single store, made and filled (channels, "getsa") on the first call.
  // The store is published before it is filled: a call from inside the
  // filling on the same thread answers the half-filled store; other threads
  // wait until it is filled.
  static std::shared_ptr<Framework_MemoryData> GetInstance();
  // Forgets the single store; holders of the old one keep it alive.
  static void cleanInstance();
  // The single store when one exists, without making one.
  static std::shared_ptr<Framework_MemoryData> currentInstance();
  // Seeds the choice among several quotation servers (tests; default: random).
  static void seedServerChoice(std::uint64_t seed);

  // Starts the logon-check thread unless it has run.
  void initData();
  // Logout: stops the logon-check thread, which ends on its own (a check
  // under way is not waited for), and takes the tab root apart (main page
  // told to dispose). Main thread.
  void dispose();

  // The logon-check thread is made by this maker (the logon check registers
  // it); none is made while no maker is registered.
  using CheckLogonThreadMaker = std::function<std::shared_ptr<platform::VelkThread>()>;
  static void setCheckLogonThreadMaker(CheckLogonThreadMaker maker);
  std::shared_ptr<platform::VelkThread> checkLogonThread() const;

  // ---- channels ----
  // The two central channels exist once the store is filled (unless a
  // servlet address is empty). The news channels exist when "getsa" gave a
  // non-empty address for them; otherwise they are nullptr.
  std::shared_ptr<HttpTrade> httpTrade() const;          // central web service
  std::shared_ptr<HttpTrade> tarlo_httpTrade() const;    // user-and-market service
  std::shared_ptr<HttpTrade> quenda_news_notice_httpTrade() const;  // economic-observer news
  std::shared_ptr<HttpTrade> tarlo_news_notice_httpTrade() const;   // news and notices
  std::shared_ptr<HTTPCommunicate> communicate() const;
  std::shared_ptr<HTTPCommunicate> tarlo_communicate() const;
  std::shared_ptr<HTTPCommunicate> quenda_news_notice_Communicate() const;
  std::shared_ptr<HTTPCommunicate> tarlo_news_notice_communicate() const;

  // ---- addresses delivered by "getsa" (element in brackets) ----
  SharedText fileServer() const;                      // MUS
  SharedText tarlo_fileServer() const;                // FILESERVER
  SharedText quenda_detailURL() const;                // MDS
  SharedText quenda_news_notice_tradeWebUrl() const;  // MIS
  SharedText tarlo_detailURL() const;                 // DS ("" when missing)
  SharedText tarlo_news_notice_tradewebServer() const;  // IS
  SharedText hq_tradewebServer() const;               // HS
  SharedText custAddress() const;                     // CS
  SharedText activeUrl() const;                       // always ""
  SharedText shareUrl() const;                        // QR
  SharedText fsUrl() const;                           // FS
  SharedText roadShowUrl() const;                     // RTS
  SharedText roadShowFileServer() const;              // RA
  SharedText roadShowShareUrl() const;                // RS
  SharedText ombrixServerUrl() const;                 // ES
  void setFileServer(SharedText value);
  void setTarlo_fileServer(SharedText value);
  void setQuenda_detailURL(SharedText value);
  void setQuenda_news_notice_tradeWebUrl(SharedText value);
  void setTarlo_detailURL(SharedText value);
  void setTarlo_news_notice_tradewebServer(SharedText value);
  void setHq_tradewebServer(SharedText value);
  void setCustAddress(SharedText value);
  void setActiveUrl(SharedText value);
  void setShareUrl(SharedText value);
  void setFsUrl(SharedText value);
  void setRoadShowUrl(SharedText value);
  void setRoadShowFileServer(SharedText value);
  void setRoadShowShareUrl(SharedText value);
  void setOmbrixServerUrl(SharedText value);
  // The fixed address of the application's store page (a setting).
  std::string trackViewURL() const;

  // ---- the logged-on user (nullptr: nobody) ----
  std::shared_ptr<const Framework_LogonUserInfoVO> logonUserInfo() const;
  void setLogonUserInfo(std::shared_ptr<const Framework_LogonUserInfoVO> user);

  // ---- member and market lists ----
  // The held list; when it is empty, the archived list is loaded (and held
  // when not empty). Never null.
  std::shared_ptr<const MemberList> allMemeberInfoArray();
  std::shared_ptr<const MarketList> allMarketInfoArray();
  // Replaces the list in one assignment; lists already handed out stay as they were.
  void setAllMemeberInfoArray(MemberList list);
  void setAllMarketInfoArray(MarketList list);
  void setAllMemeberInfoArray(std::shared_ptr<const MemberList> list);
  void setAllMarketInfoArray(std::shared_ptr<const MarketList> list);

  // ---- lazily asked values ----
  // The session's quotation server: "ip", "socketPort", "httpPort",
  // "httpType". Asked with "zquotationserverinfo" on first use; a failure
  // shows an alert and answers nullopt. nullopt forgets it.
  std::optional<StringDictionary> quotationServerInfoDic();
  void setQuotationServerInfoDic(std::optional<StringDictionary> dic);
  // The IDs of all trade modes ("ztrademodelinfo"); nullopt on failure.
  std::optional<std::vector<std::string>> allTradeModelArray();
  // ("1","投资品类"), ("3","报价类"), ("4","订单类") reduced to the modes in
  // allTradeModelArray(), in that order.
  std::vector<TradeModel> quotationTradeModelIDArry();
  // Member ID to grade: today's archive, else "cxhyzhpf"; nullopt on failure.
  std::optional<StringDictionary> memberGradingDic();
  void setMemberGradingDic(std::optional<StringDictionary> dic);
  // "1001:5;1002:4" (";" trimmed at both ends) to {1001: 5, 1002: 4}; a pair
  // without exactly one ":" is skipped.
  static StringDictionary parseMemberGradings(std::string_view text);

  // ---- bridges ----
  std::shared_ptr<ProtocolFrameWorkCommunicate> frameWorkCommunicate();
  // Built on first use from the start records below; nullptr when the
  // module refused or (quotation) no server could be had; the next call
  // tries again.
  std::shared_ptr<ProtocolQuotationCommunicate> quotationCommunicate();
  std::shared_ptr<ProtocolTradeManagerCommunicate> tradeManagerCommunicate();
  std::shared_ptr<ProtocolNews_NoticeCommunicate> news_NoticeCommunicate();
  // Why the news module refused its start record the last time it was asked
  // (the exception's reason, e.g. "通讯地址不能为空"); nothing after a start.
  std::optional<std::string> news_NoticeRefusal() const;
  bool isQuotationCommunicateInit() const;
  void setQuotationCommunicate(std::shared_ptr<ProtocolQuotationCommunicate> bridge);
  void setTradeManagerCommunicate(std::shared_ptr<ProtocolTradeManagerCommunicate> bridge);
  void setNews_NoticeCommunicate(std::shared_ptr<ProtocolNews_NoticeCommunicate> bridge);

  // ---- start records, filled from the store's fields ----
  QuotationStartVO makeQuotationStartVO(const StringDictionary& server);
  // Markets: only type "2", trade type "2" and a non-empty trade model.
  TradeManagerStartVO makeTradeManagerStartVO();
  News_NoticeStartVO makeNews_NoticeStartVO() const;

  // ---- other plain fields ----
  std::shared_ptr<platform::ui::TabBarController> mainTabBarController() const;
  void setMainTabBarController(std::shared_ptr<platform::ui::TabBarController> controller);
  std::vector<StringDictionary> welcomeADArray() const;
  void setWelcomeADArray(std::vector<StringDictionary> ads);
  SharedText isUserQVFrameWork() const;
  void setIsUserQVFrameWork(SharedText source);
  nlohmann::json moreActionDic() const;  // null: nothing pending
  void setMoreActionDic(nlohmann::json action);
  QImage ombrixShareImage() const;
  void setOmbrixShareImage(QImage image);

  ~Framework_MemoryData();
  Framework_MemoryData(const Framework_MemoryData&) = delete;
  Framework_MemoryData& operator=(const Framework_MemoryData&) = delete;

 private:
  struct Lazy;
  Framework_MemoryData();
  void initializeData();
  void queryFileServer();

  std::optional<StringDictionary> askQuotationServer();
  std::optional<std::vector<std::string>> askTradeModels();
  std::optional<StringDictionary> askMemberGradings();
  std::optional<std::shared_ptr<ProtocolQuotationCommunicate>> buildQuotationCommunicate(
      const StringDictionary& server);

  struct Addresses {
    SharedText fileServer, tarlo_fileServer, quenda_detailURL, quenda_news_notice_tradeWebUrl, tarlo_detailURL,
        tarlo_news_notice_tradewebServer, hq_tradewebServer, custAddress, activeUrl, shareUrl, fsUrl, roadShowUrl,
        roadShowFileServer, roadShowShareUrl, ombrixServerUrl;
  };
  SharedText address(SharedText Addresses::*field) const;
  void setAddress(SharedText Addresses::*field, SharedText value);

  mutable std::mutex mutex_;  // guards every field below
  std::shared_ptr<HttpTrade> httpTrade_, tarloHttpTrade_, quendaNewsHttpTrade_, tarloNewsHttpTrade_;
  Addresses addresses_;
  std::shared_ptr<const Framework_LogonUserInfoVO> logonUserInfo_;
  std::optional<std::string> newsNoticeRefusal_;
  std::shared_ptr<const MemberList> members_;
  std::shared_ptr<const MarketList> markets_;
  std::shared_ptr<platform::VelkThread> checkLogonThread_;
  std::shared_ptr<platform::ui::TabBarController> mainTabBarController_;
  std::vector<StringDictionary> welcomeADArray_;
  SharedText isUserQVFrameWork_;
  nlohmann::json moreActionDic_;
  QImage ombrixShareImage_;
  std::shared_ptr<ProtocolFrameWorkCommunicate> frameWorkCommunicate_;
  std::unique_ptr<Lazy> lazy_;  // the lazily built values and their build locks
};
