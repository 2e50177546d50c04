#pragma once

// The bridges between the frame and the modules it opens: what a module may
// ask of the frame (ProtocolFrameWorkCommunicate), and what the frame asks of
// the quotation module, the trade account manager, the news module, the main
// page and the web mall. Every module registers its entry (the class-level
// operations, including the call that builds its bridge) in
// Framework_ModuleEntries at start-up; until a module is registered, a
// recording stand-in (Framework_StandInBridges.h) answers for it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "HttpTrade/Shared/SharedRecords.h"

namespace platform::ui {
class ViewController;
class NavigationController;
}  // namespace platform::ui

class ProtocolQuotationCommunicate;
class ProtocolTradeManagerCommunicate;

// ---- the frame's side ----

// What the quotation module and the trade account manager may ask of the frame.
class ProtocolFrameWorkCommunicate {
 public:
  virtual ~ProtocolFrameWorkCommunicate() = default;
  // A new market and member account-opening screen.
  virtual std::shared_ptr<platform::ui::ViewController> getSelectedMemberVC() = 0;
  // The commodity's minute-chart screen, or nullptr; the caller shows it.
  virtual std::shared_ptr<platform::ui::ViewController> gotoQuotationView(const CommodityVO& commodity) = 0;
  // Puts the trade screen for `trade` into the trade tab and selects it.
  virtual bool gotoTradeViewByTradeVO(const TradeVO& trade) = 0;
  // The store's bridges (built on first use; may be nullptr).
  virtual std::shared_ptr<ProtocolQuotationCommunicate> QuotationCommunicateDelegate() = 0;
  virtual std::shared_ptr<ProtocolTradeManagerCommunicate> TradeManagerCommunicateDelegate() = 0;
  // Selects the trade tab and puts `controller` into it.
  virtual bool gotoTradeViewByNavicationController(std::shared_ptr<platform::ui::NavigationController> controller) = 0;
};

// ---- quotation module ----

// The quotation module's bridge (one per logon session).
class ProtocolQuotationCommunicate {
 public:
  virtual ~ProtocolQuotationCommunicate() = default;
  virtual std::shared_ptr<platform::ui::ViewController> gotoQuoteView() = 0;
  virtual std::shared_ptr<platform::ui::ViewController> gotoMyCommodityView() = 0;
  // A new market ranking screen ("Quotation_MarketSortVC"), or nullptr.
  virtual std::shared_ptr<platform::ui::ViewController> gotoMarketSortView() { return nullptr; }
  // nullptr after the module has shown an alert itself.
  virtual std::shared_ptr<platform::ui::ViewController> getTimeLineView(const CommodityVO& commodity) = 0;
  virtual std::shared_ptr<platform::ui::ViewController> getTime_KLineView(const CommodityVO& commodity) = 0;
  // Disposes the module's state (connection, threads, caches).
  virtual void logout() = 0;
};

// The quotation module's class-level operations.
class ProtocolQuotationCommunicateClass {
 public:
  virtual ~ProtocolQuotationCommunicateClass() = default;
  // Builds the bridge and starts the quotation connection. A null record
  // throws IllegalArgumentException.
  virtual std::shared_ptr<ProtocolQuotationCommunicate> QuotationCommunicateInitByQuotationStartVO(
      const QuotationStartVO* startVO, std::shared_ptr<ProtocolFrameWorkCommunicate> frameWorkCommunicate) = 0;
  // The user under whose ID every per-user quotation setting is kept.
  virtual void setUserID(const std::optional<std::string>& userID) = 0;
  virtual bool quotationInCommodityDetailVC() = 0;
  virtual void setTradeMode(platform::ui::ViewController* controller, const std::optional<std::string>& tradeMode,
                            bool isMyCommodity, bool isFirstLoad) = 0;
  virtual std::int64_t getCurrentStyle() = 0;  // 0..5
  virtual void setPageStyle(std::int64_t style) = 0;
  virtual std::int64_t getCurrentRefreshTime() = 0;  // whole seconds; -1 push, 86400 on request
  virtual void setRefreshDataTime(float seconds) = 0;
  // nullopt when the user shows no market in any trade type.
  virtual std::optional<QuotationSyncWithServerVO> getSyncToServerVO() = 0;
  virtual void parseSyncFromServerWithVO(const QuotationSyncWithServerVO& sync) = 0;
  virtual bool cleanHistoryKLineData() = 0;
};

// ---- trade account manager ----

class ProtocolTradeManagerCommunicate {
 public:
  // Receives the trading module's quick order view (or nothing).
  using QuickTradeViewBlock = std::function<void(std::shared_ptr<platform::ui::ViewController>)>;

  virtual ~ProtocolTradeManagerCommunicate() = default;
  // The manager's root navigation controller (one per process), for the trade tab.
  virtual std::shared_ptr<platform::ui::ViewController> gotoTradeManagerVC() = 0;
  // Hands the trading module's quick order view for `trade` to `block`, or
  // switches the trade tab to a logon screen.
  virtual void getQuickTradeViewByTradeVO(const TradeVO& /*trade*/, QuickTradeViewBlock /*block*/) {}
  // A new my-funds screen.
  virtual std::shared_ptr<platform::ui::ViewController> gotoMyFundView() { return nullptr; }
  virtual std::shared_ptr<platform::ui::ViewController> gotoTradeView(const TradeVO& trade) = 0;
  // The trade tab's navigation controller with the subscription screen (or a logon screen) on it.
  virtual std::shared_ptr<platform::ui::ViewController> gotoIssueView(const SubscribeVO& /*subscribe*/) {
    return nullptr;
  }
  // The commodity's quotation screen, through the frame.
  virtual std::shared_ptr<platform::ui::ViewController> gotoQuotation(const TradeVO& /*trade*/) { return nullptr; }
  // A trading module's session was refused: the logon-again alert when the trade tab is selected.
  virtual void exitTradeManagerwithTradeError(const std::string& /*message*/) {}
  // Ends the trading modules' state before a trader's modules are entered anew.
  virtual void cleanTradeMemoryData() {}
  // Logs every trading module and trader off and ends the manager's state.
  virtual void exitLogonTrader() = 0;
};

class ProtocolTradeManagerCommunicateClass {
 public:
  virtual ~ProtocolTradeManagerCommunicateClass() = default;
  virtual std::shared_ptr<ProtocolTradeManagerCommunicate> TradeManagerCommunicateInitWithTradeManagerStartVO(
      const TradeManagerStartVO& startVO, std::shared_ptr<ProtocolFrameWorkCommunicate> frameWorkCommunicate) = 0;
};

// ---- news and notices ----

// The news module's market record, filled by the frame and the main page
// from their market rows; the flags and the logo picture are the module's.
struct Notice_MarketInfo {
  SharedText marketID;
  SharedText marketName;
  SharedText logo;  // path below the module's FileServerURL
  SharedText marketURL;
  SharedText sort;
  SharedText addUserURL;
  SharedText status;  // the notice side keeps markets whose status is "1"
  SharedText isShow;  // ... and whose isShow is "Y"
  bool isSelectForNotice = false;
  bool isSelectForPush = false;
  QImage logoImage;
};

class ProtocolNews_NoticeCommunicate {
 public:
  virtual ~ProtocolNews_NoticeCommunicate() = default;
  // A new notices controller; the module keeps the markets with status "1"
  // and isShow "Y". Its view loads the notice types.
  virtual std::shared_ptr<platform::ui::ViewController> gotNoticeViewByMemberArray(
      const std::vector<Notice_MarketInfo>& markets) = 0;
  // The news home after the news start-up (advertisements, headlines, modes)
  // on the calling thread, or nullptr when the start-up failed (or, by
  // default, when there is no news side); the caller pushes what it gets.
  // The markets are kept as given.
  virtual std::shared_ptr<platform::ui::ViewController> gotNewsViewByMemberArray(
      const std::vector<Notice_MarketInfo>& /*markets*/) {
    return nullptr;
  }
};

class ProtocolNews_NoticeCommunicateClass {
 public:
  virtual ~ProtocolNews_NoticeCommunicateClass() = default;
  // One bridge per process, made on the first call. Throws
  // IllegalArgumentException "通讯地址不能为空" when communicateURL is absent or empty.
  virtual std::shared_ptr<ProtocolNews_NoticeCommunicate> News_NoticeCommunicateInitWithStartInfo(
      const News_NoticeStartVO& startVO) = 0;
};

// ---- main page ----

// The main page's first controller, told to let go of its children at logout.
class ProtocolMainPageDispose {
 public:
  virtual ~ProtocolMainPageDispose() = default;
  virtual void dispose() = 0;
};

// ---- web mall ----

struct WebShop_StartVO {
  SharedText sessionID;
  SharedText pinsCode;
  SharedText webUrl;
  SharedText aliPayScheme;
  SharedText yinLianScheme;
  bool wexinShare = false;
  bool qqShare = false;
  bool sinaShare = false;
  SharedText ombrixServerUrl;
  QImage shareImage;
};

class ProtocolWebShopCommunicateClass {
 public:
  virtual ~ProtocolWebShopCommunicateClass() = default;
  // The mall's screen, or nullptr when webUrl is empty.
  virtual std::shared_ptr<platform::ui::ViewController> getWebShopVCWithStartVO(const WebShop_StartVO& startVO) = 0;
};

// ---- registry ----

// The module entries in use. Each getter answers the registered entry, or the
// recording stand-in when none is registered. Thread-safe; registering
// nullptr restores the stand-in.
class Framework_ModuleEntries {
 public:
  static std::shared_ptr<ProtocolQuotationCommunicateClass> quotation();
  static std::shared_ptr<ProtocolTradeManagerCommunicateClass> tradeManager();
  static std::shared_ptr<ProtocolNews_NoticeCommunicateClass> newsNotice();
  static std::shared_ptr<ProtocolWebShopCommunicateClass> webShop();

  static void setQuotation(std::shared_ptr<ProtocolQuotationCommunicateClass> entry);
  static void setTradeManager(std::shared_ptr<ProtocolTradeManagerCommunicateClass> entry);
  static void setNewsNotice(std::shared_ptr<ProtocolNews_NoticeCommunicateClass> entry);
  static void setWebShop(std::shared_ptr<ProtocolWebShopCommunicateClass> entry);

  // The frame's own bridge; the tab root's module registers its maker. Until
  // then a stand-in that answers nothing and does nothing is made.
  using FrameWorkCommunicateMaker = std::shared_ptr<ProtocolFrameWorkCommunicate> (*)();
  static std::shared_ptr<ProtocolFrameWorkCommunicate> makeFrameWorkCommunicate();
  static void setFrameWorkCommunicateMaker(FrameWorkCommunicateMaker maker);

  // All back to the stand-ins (tests).
  static void reset();
};
