#pragma once

// What the main page's screens share: their storyboard names, texts, the
// main page's settings, the rule that decides which web pages may receive
// the user's pins code and session, the web mall's start records, the
// advertisements of one place ("getad") with their picture addresses, the
// counting of a tapped advertisement ("adstat"), and the failure reports.

#include <QColor>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "HttpTrade/Communicate/ProtocolGetReponseVO.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"

class Framework_MemoryData;
class Framework_LogonUserInfoVO;
class HttpTrade;

namespace mainpage {

// ---- storyboards ----
inline constexpr const char* kMainPageStoryboard = "Framework_MainPageStoryboard";
inline constexpr const char* kNavigation = "MainPageNavigationController";
inline constexpr const char* kMainPageVC = "Framework_MainPageVC";
inline constexpr const char* kFuncationAreaVC = "Framework_MainPageFuncationAreaVC";
inline constexpr const char* kTop5RankListVC = "Framework_MainPageTop5RankListVC";
inline constexpr const char* kChartsVC = "Framework_MainPageChartsVC";
inline constexpr const char* kOpenVC = "Framework_MainPageOpenVC";
inline constexpr const char* kMarketAddUserVC = "Framework_MainPageMarketAddUserOnLineVC";
inline constexpr const char* kADDUserVC = "Framework_MainPageADDUserVC";
inline constexpr const char* kRemoteNotificationVC = "Framework_MainPageRemoteNotificationVC";
inline constexpr const char* kShopMarketListVC = "Framework_MainPageIssueShopMarketListVC";
inline constexpr const char* kShopWebVC = "Framework_MainPageSecurityAndIssueShopWebVC";
inline constexpr const char* kCustomerServiceStoryboard = "Framework_CustomerServiceStoryboard";
inline constexpr const char* kCustomerServiceVC = "Framework_CustomerServiceVC";
inline constexpr const char* kActiveStoryboard = "Framework_ActiveStoryboard";
inline constexpr const char* kActivityVC = "Framework_ActivityVC";
inline constexpr const char* kInvestInfoStoryboard = "Framework_InvestInfoStoryboard";
inline constexpr const char* kInvestInfoVC = "FrameWork_MainPageInvestInfoVC";
inline constexpr const char* kInvestDetailVC = "Framework_MainPageInvestDetailVC";
inline constexpr const char* kIssueStoryboard = "Framework_IssueStoryboard";
inline constexpr const char* kIssueMainVC = "Framework_IssueMainVC";
inline constexpr const char* kIssueUpcomingVC = "Framework_IssueUpcomingSubscribeVC";
inline constexpr const char* kIssueNowVC = "Framework_IssueNowSubscribeVC";
inline constexpr const char* kIssuePerformanceVC = "Framework_IssuePerformanceVC";
inline constexpr const char* kUserCenterStoryboard = "Framework_UserCenterStoryboard";
inline constexpr const char* kUserCenterVC = "Framework_UserCenterVC";
inline constexpr const char* kMemberCenterStoryboard = "Framework_MemberCenterStoryboard";
inline constexpr const char* kMemberListVC = "Framework_MemberListVC";
inline constexpr const char* kEconomicObserverStoryboard = "Framework_EconomicObserverStoryboard";
inline constexpr const char* kEconomicObserverVC = "Framework_EconomicObserverVC";

// The banner factor: 7/30 in single precision, 0.23333333432674408.
inline constexpr double kBannerFactor = static_cast<double>(7.0f / 30.0f);
// The text that replaces a web page that did not load.
inline constexpr const char* kRetryLaterHtml = "请您稍后刷新重试！";
// Web pages of the main page give up after this long.
inline constexpr int kWebPageTimeoutSeconds = 60;

// Colours of rises, falls and amounts.
inline const QColor kRiseRed(233, 47, 48);
inline const QColor kFallGreen(9, 132, 6);
inline const QColor kIssueRed(231, 47, 46);

// The main bundle's text of `key` (the key itself when the table lacks it).
QString text(std::string_view key);
// `base` and `path` joined with exactly one "/" between them (a server
// address and a picture path); either alone when the other is empty.
std::string joinedPath(const std::string& base, const std::string& path);
// The text read as the phone reads numbers (leading number, else 0).
double numberOf(const std::optional<std::string>& text);

// ---- settings ----

// The main page's settings (defaults in brackets):
//   activityURL   the activity page; "getsa" never gives one [""]
//   operatorHosts hosts of the operator besides those the start-up and
//                 "getsa" name [none]
struct Framework_MainPageSettings {
  std::string activityURL;
  std::vector<std::string> operatorHosts;

  static Framework_MainPageSettings current();
  static void set(Framework_MainPageSettings settings);
  static void reset();
};

// ---- the operator's own pages ----

// The hosts of the operator: those of the central and user-and-market
// servlets found at start-up, of every address "getsa" gave the store, and
// of the setting. Lower case.
std::vector<std::string> operatorHosts(const Framework_MemoryData& store);
// An http or https address on one of those hosts.
bool isOperatorAddress(const QUrl& url, const Framework_MemoryData& store);
// A page opened logged on: "<address>?pinscode=P&sessionid=S&from=2" (the
// values percent-encoded) when the address lies on an operator host; any
// other address unchanged, so the user's pins code and session never go to
// another site.
QUrl loggedOnPageAddress(const std::string& address, const Framework_MemoryData& store);

// ---- the web mall ----

// The mall's start record for `webUrl`: the user's session and pins code,
// the mall server, its share picture, the payment schemes and every share
// channel on.
WebShop_StartVO webShopStartVO(const Framework_MemoryData& store, std::string webUrl);
// Its home page and the page of product `productID` (parts percent-encoded).
WebShop_StartVO webShopHomeStartVO(const Framework_MemoryData& store);
WebShop_StartVO webShopProductStartVO(const Framework_MemoryData& store, const std::string& productID);

// ---- advertisements ----

// Draws a position in [0, bound) for the banner's random order.
using RandomSource = std::function<std::size_t(std::size_t bound)>;
// A source of uniformly random positions (seeded from the system).
RandomSource systemRandomSource();
// `count` positions in random order: each draw is uniform among the
// positions not drawn yet, so every order is equally likely.
std::vector<std::size_t> shuffledPositions(std::size_t count, const RandomSource& random);

// What an advertisement query needs of the store, taken on the main thread
// so that a worker never holds the store itself.
struct Framework_AdvertisementSource {
  std::shared_ptr<HttpTrade> channel;  // the news channel (may be null)
  std::shared_ptr<const Framework_LogonUserInfoVO> user;
  std::string detailURL;  // the store's tarlo_detailURL
  static Framework_AdvertisementSource of(const Framework_MemoryData& store);
};

// The advertisements of place `type` ("3" main page, "4" issue and rankings
// pages), asked synchronously on the news channel on the calling thread.
// Nothing after a failure: a transport error and an unreadable or empty
// list are logged ("查询广告出错了。。。", "读取广告协议报错--",
// `emptyLog`), a refusal is shown in the frame's alert on the main queue.
std::optional<std::vector<AdvertisementInfo>> loadAdvertisements(const Framework_AdvertisementSource& source,
                                                                 const std::string& type, const char* emptyLog);
// The picture address of an advertisement: the detail address directly
// followed by "imgurl", trimmed of blanks and line ends.
std::string advertisementPictureAddress(const std::string& detailURL, const AdvertisementInfo& ad);

// Counts taps on advertisements for one owner (banner, rankings page, issue
// banner): a tap opens the advertisement's link outside the application
// when it is an http or https address (anything else opens nothing) and is
// counted with "adstat" either way. A failed count is logged and shown.
// Main thread.
class Framework_AdTapCounter final : public ProtocolGetReponseVO {
 public:
  explicit Framework_AdTapCounter(std::string ownerName) : ownerName_(std::move(ownerName)) {}
  void openAndCount(const AdvertisementInfo& ad);

  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;

 private:
  std::string ownerName_;
};

// Opens `url` outside the application (the platform's opener).
bool openOutside(const QUrl& url);

// ---- failures ----

// The error entry "<screen> occur error=<text of the code>" only.
void logExchangeFailure(const char* screen, const VelkError& error);
// For a worker's reply: a return code other than 0 is a refusal, shown with
// its message in the frame's alert on the main queue. True for a refusal.
bool postRefusal(const std::shared_ptr<ResponseVO>& reply, std::int64_t code, const std::string& message);

}  // namespace mainpage

// A view that places its subviews by frame each time its size changes.
class Framework_FrameLayoutView : public QWidget {
 public:
  explicit Framework_FrameLayoutView(QWidget* parent = nullptr) : QWidget(parent) {}
  void setLayoutHandler(std::function<void(QSize)> handler) {
    handler_ = std::move(handler);
    if (handler_) handler_(size());
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (handler_) handler_(size());
  }

 private:
  std::function<void(QSize)> handler_;
};
