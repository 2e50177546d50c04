#pragma once

// A fresh trade manager store with two markets and a user, the trade tab in a
// key window, the trade screens registered, recording bridges, a loopback
// server for the trading servlets a test scripts, and the module entries
// back to their built-in stand-in screens.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "QV_Issue/Entry/IssueTrade.h"
#include "QV_TradeManager/TradeScreens/IssueStandInEntry.h"
#include "QV_TradeManager/TradeScreens/QuoteStandInEntry.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingOrLogonTraderVC.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_PrepareTradeServerAndSessionIDTools.h"
#include "QV_TradeManager/Controller/Logon/TraderManager_LogonRootNAV.h"
#include "QV_TradeManager/Controller/TradMainPage/TradeManager_TradeMainPageVC.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Services/TradeManager_TradeScreens.h"
#include "QV_TradeManager/Services/TradeManager_TradeServices.h"
#include "QV_TradeManager/Utils/DES/DES.h"
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"
#include "QV_TradeManager/Utils/TraderManager_NSUserDefaultTools.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"
#include "QV_TradeManager/TradeManagerTestSupport.h"
#include "SimServer.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

namespace tradescreens {

inline constexpr const char* kMarket = "2001";
inline constexpr const char* kOtherMarket = "2002";
// bind() enciphers with this value; a test that wants the password read back must also give it to
// the store with setBindingPassword().
inline constexpr const char* kProtection = "135790";

// Counts what the trade manager's bridge is asked.
class RecordingBridge final : public ProtocolTradeManagerCommunicate {
 public:
  std::shared_ptr<platform::ui::ViewController> gotoTradeManagerVC() override { return nullptr; }
  std::shared_ptr<platform::ui::ViewController> gotoTradeView(const TradeVO&) override { return nullptr; }
  void exitLogonTrader() override {}
  // Nothing is cleaned here; only the call is counted. The count is atomic, so calls from other
  // threads are counted correctly too.
  void cleanTradeMemoryData() override { ++cleanCount; }
  std::atomic<int> cleanCount{0};
};

// Records the navigation controllers the frame is asked to show.
class RecordingFrame final : public ProtocolFrameWorkCommunicate {
 public:
  std::shared_ptr<platform::ui::ViewController> getSelectedMemberVC() override { return nullptr; }
  std::shared_ptr<platform::ui::ViewController> gotoQuotationView(const CommodityVO&) override { return nullptr; }
  bool gotoTradeViewByTradeVO(const TradeVO&) override { return false; }
  std::shared_ptr<ProtocolQuotationCommunicate> QuotationCommunicateDelegate() override { return nullptr; }
  std::shared_ptr<ProtocolTradeManagerCommunicate> TradeManagerCommunicateDelegate() override { return nullptr; }
  // Answers true, as if the controller had been shown, and holds on to it, so it stays alive as
  // long as this frame does.
  bool gotoTradeViewByNavicationController(std::shared_ptr<platform::ui::NavigationController> controller) override {
    shown.push_back(controller);
    return true;
  }
  std::vector<std::shared_ptr<platform::ui::NavigationController>> shown;
};

class TradeScreensFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start();
    tmtest::useLoopbackChannels(server);

    TradeManager_registerLogonScreens();
    TradeManager_registerTradeScreens();
    // Overrides are static and would outlast a test, so they are reset here as well as in
    // TearDown().
    TradeManager_TradeServices::resetOverrides();
    IssueTrade::setEntry(std::make_shared<tmtest::IssueStandInEntry>());
    QuoteTrade::setEntry(std::make_shared<tmtest::QuoteStandInEntry>());
    TraderManager_NSUserDefaultTools::setFirstLogonTowTrader(false);

    // The user name is built from the test's name, so tests with different names work with
    // different users.
    store = tmtest::freshStore(std::string("trade-user-") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    store->setTradeManagerCommunicate(bridge);
    store->setFrameWorkCommunicate(frame);
    // No files of an earlier run of the same test.
    TradeManager_MemoryDataCacheTools::deleteAllTrader();
  }

  void TearDown() override {
    // Lets outstanding screen work finish while the store and the server still exist; the second
    // call does the same for what removing the root controller sets off.
    testsupport::ui::settle();
    window.setRootViewController(nullptr);
    testsupport::ui::settle();
    TradeManager_TradeServices::resetOverrides();
    IssueTrade::setEntry(nullptr);
    QuoteTrade::setEntry(nullptr);
    Timebargain_TradeInterface::setEntry(nullptr);
    QV_TurnDate_TradeInterface::setEntry(nullptr);
    QV_BankFundInterface::setEntry(nullptr);
    TradeManager_PrepareTradeServerAndSessionIDTools::setTimestampSource(nullptr);
    // Comes last, because the steps above may still use the store and the server.
    tmtest::dropStore(store, server);
  }

  // The main tab bar with the trade tab (index 3) selected, in a key window.
  void showTradeTab() {
    tabs = tmtest::showTradeTabBar(window);
    testsupport::ui::settle();
  }

  // A logged-on account, entered into the store (and made current).
  TradeManager_CurrentTraderInfoVO logOn(const std::string& market, const std::string& trader,
                                         const std::string& entranceMode = "1", bool makeCurrent = true) {
    // The returned record is a copy. A test that changes it, for instance to add a refusal, has to
    // put it back with setLogonTrader() or setCurrentTraderInfo() before the trade manager sees
    // the change.
    TradeManager_CurrentTraderInfoVO record;
    record.marketID = market;
    record.traderID = trader;
    record.memberID = "9001";
    record.sessionID = "770001";
    record.entranceTradeModelID = entranceMode;
    record.entranceModelID = "15";
    record.retMessage = "";
    // Each mode gets its own path, "/quick/3" for mode "3", so the servlet that receives a request
    // tells which mode was asked.
    for (const char* mode : {"1", "8", "3", "4", "9", "6"}) {
      record.tradeServerDic[mode] = server.url("/quick/" + std::string(mode));
      ZTradeModel model;
      model.trademodeID = std::string(mode);
      record.tradeModelsArray.push_back(model);
    }
    store->setLogonTrader(record);
    // With makeCurrent false the account is logged on, but the current trader stays as it was.
    if (makeCurrent) store->setCurrentTraderInfo(record);
    return record;
  }

  // A bound account whose password is stored under the protection password.
  TradeManager_BindingTraderInfoVO bind(const std::string& market, const std::string& trader) {
    TradeManager_BindingTraderInfoVO bound;
    bound.marketID = market;
    bound.traderID = trader;
    bound.memberID = "9001";
    // The plain password follows from the trader, "pw-300001" for trader "300001", so a test can
    // tell whose password was used.
    bound.traderPWD = DES::bindingCipherText(trader, "pw-" + trader, std::string(kProtection));
    TradeManager_HistoryTraderInfoVO history;
    history.marketID = market;
    history.traderID = trader;
    history.memberID = "9001";
    // The account goes into the history file as well as the binding file, both under the same
    // market, trader and member.
    TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(history);
    TradeManager_MemoryDataCacheTools::setTraderToBindingFile(bound);
    return bound;
  }

  // The mode has to be one of those logOn() fills in, or the account holds no server address for
  // it. The side is 0 unless given.
  static TradeVO request(const std::string& market, const std::string& mode, std::uint64_t side = 0) {
    TradeVO trade;
    trade.marketID = market;
    trade.tradeModeID = mode;
    trade.commodityID = "C100";
    trade.buyOrSell = side;
    return trade;
  }

  // Tests call this again and again and expect the same controller each time, with the screens
  // they set on it earlier.
  std::shared_ptr<TraderManager_LogonRootNAV> nav() { return TraderManager_LogonRootNAV::initRootNav(); }

  // The home page as the first screen of the trade tab.
  std::shared_ptr<TradeManager_TradeMainPageVC> showHomePage() {
    showTradeTab();
    auto home = platform::ui::Storyboard(TradeManager_TradeScreens::kMainPageStoryboard)
                    .instantiate<TradeManager_TradeMainPageVC>(TradeManager_TradeMainPageVC::kIdentifier);
    nav()->setViewControllers({home});
    testsupport::ui::settle();
    return home;
  }

  // The path must match the one logOn() writes into tradeServerDic, or a scripted answer would
  // never be asked for.
  sim::Servlet& quickServlet(const std::string& mode) { return server.servlet("/quick/" + mode); }

  // Declared first and therefore destroyed last, after the window, the bridges and the store
  // pointer.
  sim::LoopbackServer server;
  std::shared_ptr<TradeManager_MemoryData> store;
  std::shared_ptr<RecordingBridge> bridge = std::make_shared<RecordingBridge>();
  std::shared_ptr<RecordingFrame> frame = std::make_shared<RecordingFrame>();
  std::shared_ptr<platform::ui::TabBarController> tabs;
  platform::ui::Window window;
};

}  // namespace tradescreens
