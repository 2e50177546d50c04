#pragma once

// The only door into the quotation module. The frame starts the module once
// per logged-on user with QuotationCommunicateInitByQuotationStartVO, keeps
// the bridge it gets back, asks it for the quotation screens and calls
// logout() when the user logs out. The bridge owns no state: everything lives
// in Quotation_MemoryData and the per-user settings.
//
// Screens come from the storyboards of "QV_QuotationBundle.bundle"; until the
// quotation screens register them, labelled stand-ins answer.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "HttpTrade/Shared/SharedRecords.h"

namespace platform::ui {
class ViewController;
}
class Quotation_FrameBridge;

class QuotationCommunicate {
 public:
  // Fills and starts the module store from the start record and returns a new
  // bridge, always, also when the start failed (no record: nothing starts).
  static std::shared_ptr<QuotationCommunicate> QuotationCommunicateInitByQuotationStartVO(
      const QuotationStartVO* startVO, std::shared_ptr<Quotation_FrameBridge> frameWorkCommunicate);

  // ---- screens (main thread; each call makes a new controller) ----
  std::shared_ptr<platform::ui::ViewController> gotoQuoteView();
  std::shared_ptr<platform::ui::ViewController> gotoMyCommodityView();
  std::shared_ptr<platform::ui::ViewController> gotoMarketSortView();
  // The commodity detail screen, or null after an alert (connection still
  // down after 2 seconds, or no quotation market for the commodity).
  std::shared_ptr<platform::ui::ViewController> getTime_KLineView(const CommodityVO& commodity);
  std::shared_ptr<platform::ui::ViewController> getTimeLineView(const CommodityVO& commodity);
  // Ends the module (the store's dispose()).
  void logout();

  // ---- settings (work without a start, for the user set last) ----
  // Stores the seconds as given; the store takes them cut toward zero.
  static void setRefreshDataTime(float seconds);
  static void setPageStyle(std::int64_t style);
  static std::int64_t getCurrentStyle();
  static std::int64_t getCurrentRefreshTime();
  static void setUserID(const std::optional<std::string>& userID);
  // The user's style, refresh code, shown markets and my commodities as the
  // texts the central server keeps; nothing when no market is shown at all.
  static std::optional<QuotationSyncWithServerVO> getSyncToServerVO();
  // Applies such a record to the settings and the module store.
  static void parseSyncFromServerWithVO(const QuotationSyncWithServerVO& record);
  static bool quotationInCommodityDetailVC();
  // Removes Documents/KlineHistory; true when it is gone (or never was).
  static bool cleanHistoryKLineData();
  // Selects, in a quote-list or my-commodity container, the tab of the trade
  // mode: its last position in the store's tradeModeIDArray, 0 when absent.
  static void setTradeMode(platform::ui::ViewController* container, const std::optional<std::string>& tradeMode,
                           bool isMyCommodity, bool isFirstLoad);

  // How the detail-screen operations wait 0.1 s for the connection (tests).
  // The default keeps the window painting and refuses user input meanwhile.
  using Sleeper = std::function<void(std::chrono::milliseconds)>;
  static void setConnectionWaitSleeper(Sleeper sleeper);

 private:
  std::shared_ptr<platform::ui::ViewController> openCommodityDetail(const CommodityVO& commodity);
};
