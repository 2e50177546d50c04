#pragma once

// The turn-date module's binding of the kit's order-book query screens
// (TradeKit_OrderBookQueries.h): its module, state, option lists and names,
// and what it does differently: drop-down rows 30 high, the swap fee on
// trade rows and the turn figures in the funds, holdings per age. Main
// thread.

#include <string>

#include "QV_TradeKit/Screens/TradeKit_OrderBookQueries.h"
#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"
#include "QV_TurnDate/Controller/QV_TurnDate_ScreenSupport.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"

struct QV_TurnDate_QueryTraits
    : TradeKit_OrderBookQueryTraits<QV_TurnDate_QueryTraits, QV_TurnDate_Module, QV_TurnDate_MemoryData,
                                    QV_TurnDateSelectItemsUtil, "QV_TurnDate", "turnDate", "QV_TurnDate"> {
  static TradeKit_ScreenModule screenModule() { return QV_TurnDate_screenModule(); }
  // Nothing in the module posts this one; an accepted order (a condition
  // order among them) does post the order notification.
  static constexpr const char* kConditionRefreshNotification = "QV_TurnDatebroadcast_conditionOrder";
  static constexpr double kFilterRowHeight = 30;
  static constexpr bool kTurnFees = true;
  static constexpr bool kHoldingAges = true;
  static constexpr QRgb kCloseSellRgb = 0x4691f1;
  static constexpr QRgb kCloseBuyRgb = 0xe72f2e;
};

// The names the single-holding detail screen is written with.
using QV_TurnDate_QueryListVC = QV_TurnDate_QueryTraits::ListVC;
using QV_TurnDate_QueryCell = QV_TurnDate_QueryTraits::Cell;
using QV_TurnDate_RowTexts = QV_TurnDate_QueryTraits::Texts;
using QV_TurnDate_ListFilter = QV_TurnDate_QueryTraits::Filter;
using QV_TurnDate_SearchFinish = QV_TurnDate_QueryTraits::SearchFinish;
inline QString QV_TurnDate_qs(const std::string& text) { return QString::fromStdString(text); }
template <class Reply>
auto QV_TurnDate_recsOf(const Reply& reply) {
  return TradeKit_recsOf(reply);
}
inline void QV_TurnDate_openQuotation(platform::ui::ViewController& screen, const std::string& commodityID) {
  QV_TurnDate_QueryTraits::openQuotation(screen, commodityID);
}
inline void QV_TurnDate_presentCommoditySearch(platform::ui::ViewController& screen, QV_TurnDate_SearchFinish finish) {
  QV_TurnDate_QueryTraits::presentCommoditySearch(screen, std::move(finish));
}

// Registers the query menu in "QV_TurnDatemainVC" and each query screen in
// the storyboard of its own name. Main thread; more calls change nothing.
void QV_TurnDate_registerQueryScreens();
