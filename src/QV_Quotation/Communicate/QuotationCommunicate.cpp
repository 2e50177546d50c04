/*
 * Starts the quotation module from the frame's record, builds its screens and passes settings on
 * to the module store. The bridge object has no data of its own, so its methods meet in the shared
 * Quotation_MemoryData. A start fills that store before it launches the thread. Opening a
 * commodity waits for the resulting connection, finds the quotation market in the lists given to
 * the store, and records the choice there before the screen is built. Logout and the detail-screen
 * query use the current store and accept that there is none.
 */
#include "QV_Quotation/Communicate/QuotationCommunicate.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"
#include "QV_Quotation/screens/Quotation_SideScreens.h"
#include "QV_Quotation/screens/MultiQuote/Quotation_MultiQuoteVC.h"
#include "QV_Quotation/Settings/Quotation_SettingsSync.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

using platform::ui::Storyboard;
using platform::ui::ViewController;
namespace boards = quotation_storyboards;

namespace {

std::mutex& sleeperMutex() {
  static std::mutex mutex;
  return mutex;
}

// Read and replace the slot only while holding sleeperMutex(); an empty function means the
// built-in wait.
QuotationCommunicate::Sleeper& sleeperSlot() {
  static QuotationCommunicate::Sleeper sleeper;
  return sleeper;
}

// Waits one step in one of three ways: the installed sleeper, an event loop on the main thread of
// a Qt application, or a plain sleep elsewhere.
void waitStep(std::chrono::milliseconds step) {
  // Copied out under the lock and called after its release. A sleeper that itself calls
  // setConnectionWaitSleeper would otherwise block on the mutex its own caller holds.
  QuotationCommunicate::Sleeper sleeper;
  {
    std::lock_guard lock(sleeperMutex());
    sleeper = sleeperSlot();
  }
  if (sleeper) return sleeper(step);
  if (QCoreApplication::instance() && platform::dispatch::isMainThread()) {
    // Keeps the window painting; taps wait until the answer is in.
    const auto deadline = std::chrono::steady_clock::now() + step;
    // Timers and queued calls do run inside this loop, so the store's state may change during a
    // wait.
    while (std::chrono::steady_clock::now() < deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // The remaining time is cut to whole milliseconds: 0.4 ms left becomes 0, which is raised to
      // 1 to keep the limit positive.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, std::max<int>(1, static_cast<int>(left.count())));
      // processEvents returns as soon as nothing is pending, so without this pause the loop would
      // spin at full load until the deadline.
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
    }
    return;
  }
  std::this_thread::sleep_for(step);
}

std::string nonEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

platform::ui::Bundle moduleBundle() { return platform::ui::Bundle::named(boards::kBundle); }

void showAlert(const QString& message) {
  const auto bundle = moduleBundle();
  auto alert = platform::ui::AlertController::alertControllerWithTitle(bundle.text("promptInfo"), message);
  alert->addAction(bundle.text("confirmButtonTitile"), platform::ui::AlertActionStyle::Default);
  platform::ui::Window::presentOnKeyWindow(alert, true);
}

std::shared_ptr<ViewController> initialScreen(const char* storyboard) {
  Quotation_registerQuoteListScreens();
  Quotation_registerSideScreens();
  return Storyboard(storyboard).instantiateInitialViewController();
}

}  // namespace

// Copies the record into the store, sorts the markets, then connects. A missing record is thrown
// as an exception, so it ends in the same handler as any other failed start. Nothing is rolled
// back: steps finished before a failure keep their effect on the store.
std::shared_ptr<QuotationCommunicate> QuotationCommunicate::QuotationCommunicateInitByQuotationStartVO(
    const QuotationStartVO* startVO, std::shared_ptr<Quotation_FrameBridge> frameWorkCommunicate) {
  try {
    if (!startVO) throw platform::Exception("IllegalArgumentException", "传递的参数不能为空");
    const QuotationStartVO& s = *startVO;
    const auto store = Quotation_MemoryData::GetInstance();

    Quotation_StartData data;
    data.httpType = s.httpType;
    data.fileServer = s.fileServerUrl;
    data.userID = s.userID;
    data.pinsCode = s.pinsCode;
    data.sessionID = s.sessionID;
    data.userName = s.userName;
    data.fsUrl = s.fsUrl;
    data.commentUrl = nonEmpty(s.commentUrl);
    data.tradeModeIDArray = s.tradeModuleArray;
    data.navigationColor = s.navigationColor;
    data.signalMarketID = nonEmpty(s.signalMarketID);
    data.signalMarketModel = nonEmpty(s.quotationType);
    data.showF10 = s.showF10;
    data.shareUrl = nonEmpty(s.shareUrl);
    store->setStartData(std::move(data));

    // The quotation markets each trade mode maps to ("<mode>|<market>;...").
    Quotation_MarketLists lists;
    for (const QuotationMarketInfo& market : s.allMarketInfoArray) {
      Quotation_MarketInformation record;
      record.marketID = market.marketID;
      record.marketName = market.marketName;
      record.marketLogo = market.marketLogo;
      record.hqi = market.hqi;
      lists.hqMarketInfoArray.push_back(record);
      VLOG_INFO("hqi %s", nonEmpty(market.hqi).c_str());
      // Sorts the entries by the number before the bar. For example, "1|10;3|20;7|30;x" puts "10"
      // in issueMarket and "20" in quoteMarket; "30" fits no list, and "x" is skipped because it
      // does not split into two parts.
      for (const std::string& entry : platform::numtext::components(nonEmpty(market.hqi), ';')) {
        const auto parts = platform::numtext::components(entry, '|');
        if (parts.size() != 2) continue;
        switch (platform::numtext::intValue(parts[0])) {
          case 1: lists.issueMarket.push_back(parts[1]); break;
          case 3: lists.quoteMarket.push_back(parts[1]); break;
          case 4: lists.timebargainMarket.push_back(parts[1]); break;
          default: break;
        }
        // Reached for unlisted numbers too, so the set can hold markets that are in none of the
        // three lists; "30" in the example above is one.
        lists.hqMarketIDSet.insert(parts[1]);
      }
    }
    store->setMarketLists(std::move(lists));
    store->setFrameWorkCommunicate(std::move(frameWorkCommunicate));

    store->initDataWithIP(s.ip, platform::numtext::intValue(nonEmpty(s.port)),
                          platform::numtext::intValue(nonEmpty(s.httpPort)));
    store->initializeData();
    // Comes last so that the thread finds the start data, market lists and addresses already in
    // place.
    store->startThread();
  } catch (const std::exception& e) {
    // A start that fails leaves the module stopped; the frame carries on.
    (void)e;
  }
  return std::make_shared<QuotationCommunicate>();
}

std::shared_ptr<ViewController> QuotationCommunicate::gotoQuoteView() { return initialScreen(boards::kMultiQuote); }

std::shared_ptr<ViewController> QuotationCommunicate::gotoMyCommodityView() {
  return initialScreen(boards::kMyCommodity);
}

// Asks for the screen by identifier, while the other screens are their storyboard's initial
// controller.
std::shared_ptr<ViewController> QuotationCommunicate::gotoMarketSortView() {
  Quotation_registerSideScreens();
  return Storyboard(boards::kMarketSort).instantiateViewControllerWithIdentifier(boards::kMarketSort);
}

// Opens the same screen as getTimeLineView; the difference between charts travels in
// commodity.kLine, not in the method called.
std::shared_ptr<ViewController> QuotationCommunicate::getTime_KLineView(const CommodityVO& commodity) {
  return openCommodityDetail(commodity);
}

std::shared_ptr<ViewController> QuotationCommunicate::getTimeLineView(const CommodityVO& commodity) {
  return openCommodityDetail(commodity);
}

// Works in three stages: wait for the connection, find the quotation market, then fill the store
// and build the screen. Both early exits show an alert and return null before the current
// commodity in the store is touched.
std::shared_ptr<ViewController> QuotationCommunicate::openCommodityDetail(const CommodityVO& commodity) {
  const auto store = Quotation_MemoryData::GetInstance();
  // Up to 2 seconds (20 steps of 0.1 s) for the connection.
  for (int step = 0; step < 20 && !store->isConnectSuccessful(); ++step) waitStep(std::chrono::milliseconds(100));
  // Asked once more after the loop, so a connection that comes up during the twentieth wait still
  // counts.
  if (!store->isConnectSuccessful()) {
    showAlert(QStringLiteral("行情市场连接失败,请稍候再试!"));
    return nullptr;
  }

  const auto lists = store->marketLists();
  std::optional<std::string> hqMarketID;
  // The commodity's own quotation market is taken only if one of the three lists has it. An
  // unknown one is not an error but falls through to the mapping below.
  if (commodity.hqMarketID && !commodity.hqMarketID->empty()) {
    for (const auto* list : {&lists->issueMarket, &lists->quoteMarket, &lists->timebargainMarket})
      if (std::find(list->begin(), list->end(), *commodity.hqMarketID) != list->end()) hqMarketID = commodity.hqMarketID;
  }
  if (!hqMarketID) {
    // The trading market and trade mode, through the mapping given at start.
    for (const Quotation_MarketInformation& market : lists->allLegalMarketArray) {
      if (market.marketID != commodity.marketId) continue;
      for (const std::string& entry : platform::numtext::components(nonEmpty(market.backupsHqi), ';')) {
        const auto parts = platform::numtext::components(entry, '|');
        // Trade modes are compared as text and the first match wins. With trade mode "3" and the
        // mapping "1|10;3|20", hqMarketID becomes "20". A commodity without a trade mode matches
        // nothing here.
        if (parts.size() == 2 && commodity.tradeModeID && parts[0] == *commodity.tradeModeID) {
          hqMarketID = parts[1];
          break;
        }
      }
      // The inner break leaves just the entry loop; this one stops the search through the markets.
      // Without a match the search goes on, in case a later record has the same marketID.
      if (hqMarketID) break;
    }
  }
  if (!hqMarketID) {
    showAlert(moduleBundle().text("quotationYetOpen"));
    return nullptr;
  }

  // The market, chart choice and commodity are stored before the screen is created, so code that
  // runs while it is being built can already read them.
  store->setCurMarketID(*hqMarketID);
  store->setKLine(commodity.kLine);
  store->setCurCommodityInfo(Quotation_CommodityInfo(*hqMarketID, commodity.commodityID));
  auto screen = initialScreen(boards::kCommodityDetail);
  // Set after the screen is built, so this call's trade mode is not yet in the store during
  // construction.
  store->setCurTradeModeID(commodity.tradeModeID);
  return screen;
}

void QuotationCommunicate::logout() {
  // With no current store there is nothing to end, and logout does nothing.
  if (const auto store = Quotation_MemoryData::current()) store->dispose();
}

void QuotationCommunicate::setRefreshDataTime(float seconds) {
  // The value is saved to the settings first; what that call returns, not the raw argument, goes
  // to the running store.
  Quotation_MemoryData::GetInstance()->setAskforDataTimeSpace(Quotation_SettingsSync::setRefreshDataTime(seconds));
}

void QuotationCommunicate::setPageStyle(std::int64_t style) {
  Quotation_StoreSettings::setStyle(style);
  // The saved style alone would not reach the running store, so a colour object for the new style
  // is set there as well.
  Quotation_MemoryData::GetInstance()->setRhColor(std::make_shared<Quotation_RHColor>(style));
}

std::int64_t QuotationCommunicate::getCurrentStyle() { return Quotation_StoreSettings::style(); }

std::int64_t QuotationCommunicate::getCurrentRefreshTime() {
  // The conversion drops the fraction: a stored 2.5 seconds is reported as 2.
  return static_cast<std::int64_t>(Quotation_StoreSettings::askforDataTimeSpace());
}

void QuotationCommunicate::setUserID(const std::optional<std::string>& userID) {
  Quotation_MemoryData::GetInstance()->setUserID(userID);
}

std::optional<QuotationSyncWithServerVO> QuotationCommunicate::getSyncToServerVO() {
  return Quotation_SettingsSync::getSyncToServerVO();
}

void QuotationCommunicate::parseSyncFromServerWithVO(const QuotationSyncWithServerVO& record) {
  // The settings are updated first, and changes then lists what was taken over. Fields left unset
  // keep their present value in the store.
  const auto changes = Quotation_SettingsSync::parseSyncFromServerWithVO(record);
  const auto store = Quotation_MemoryData::GetInstance();
  if (changes.style) store->setRhColor(std::make_shared<Quotation_RHColor>(*changes.style));
  if (changes.askforDataTimeSpace) store->setAskforDataTimeSpace(*changes.askforDataTimeSpace);
  if (changes.myIssueCommodityArray) store->setMyIssueCommodityArray(*changes.myIssueCommodityArray);
  if (changes.myQuoteCommodityArray) store->setMyQuoteCommodityArray(*changes.myQuoteCommodityArray);
  if (changes.myTimebargainCommodityArray)
    store->setMyTimebargainCommodityArray(*changes.myTimebargainCommodityArray);
}

bool QuotationCommunicate::quotationInCommodityDetailVC() {
  const auto store = Quotation_MemoryData::current();
  return store && store->isInCommodityDetailVC();
}

bool QuotationCommunicate::cleanHistoryKLineData() {
  const std::filesystem::path folder = platform::paths::documents() / "KlineHistory";
  std::error_code error;
  // A missing folder sets no error and counts as success; a folder whose state cannot be read
  // gives false.
  if (!std::filesystem::exists(folder, error)) return !error;
  std::filesystem::remove_all(folder, error);
  return !error;
}

void QuotationCommunicate::setTradeMode(ViewController* container, const std::optional<std::string>& tradeMode,
                                        bool /*isMyCommodity*/, bool isFirstLoad) {
  // A null container or one of another type ends the call without effect.
  auto* tabs = dynamic_cast<Quotation_TradeModeContainer*>(container);
  if (!tabs) return;
  const auto modes = Quotation_MemoryData::GetInstance()->startData()->tradeModeIDArray;
  std::int64_t index = 0;
  // Runs to the end without a break, so the last duplicate wins: for modes A, B, A and trade mode
  // A the index is 2.
  for (std::size_t i = 0; i < modes.size(); ++i)
    if (modes[i].tradeModelID == tradeMode) index = static_cast<std::int64_t>(i);
  if (isFirstLoad) tabs->setIndex(index);
  else tabs->changeTradeMode(index);
}

// Passing an empty function brings back the built-in wait. A wait already under way keeps the copy
// it took; the next step uses the new one.
void QuotationCommunicate::setConnectionWaitSleeper(Sleeper sleeper) {
  std::lock_guard lock(sleeperMutex());
  sleeperSlot() = std::move(sleeper);
}
