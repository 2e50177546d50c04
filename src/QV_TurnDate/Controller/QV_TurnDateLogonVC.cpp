/*
 * Sets up the developer logon from the turn-date entry, setting keys and trade mode, and adds to
 * the kit's settings a way to open the quick order window.
 */
#include "QV_TurnDate/Controller/QV_TurnDateLogonVC.h"

#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"

namespace {

TradeKit_DeveloperLogonSettings turnDateLogonSettings() {
  auto settings = TradeKit_orderBookLogonSettings<QV_TurnDate_TradeInterface>(
      QV_TurnDateLogonVC::kServletKey, QV_TurnDateLogonVC::kMarketKey, QV_TurnDateLogonVC::kLogonKeyKey,
      QV_TurnDate_Module::kTradeModeID);
  // The trader is copied into the order's TraderVO part first; the market name, commodity and side
  // follow, so the copy cannot overwrite them. Side 0 is a buy.
  settings.openQuickOrder = [](const TraderVO& trader, const std::string& url) {
    OneOrderVO order;
    static_cast<TraderVO&>(order) = trader;
    order.marketName = QV_TurnDateLogonVC::kQuickOrderMarketName;
    order.commodityID = QV_TurnDateLogonVC::kQuickOrderCommodity;
    order.buyOrSell = 0;
    return QV_TurnDate_TradeInterface::entry()->getQuickTradeViewByTraderVO(order, url);
  };
  return settings;
}

}  // namespace

QV_TurnDateLogonVC::QV_TurnDateLogonVC()
    : TradeKit_DeveloperLogonVC(QV_TurnDate_screenModule(), turnDateLogonSettings()) {}

bool QV_TurnDateLogonVC::registerScreen() {
  return registerIfEnabled(kEnabledKey, QV_TurnDate_TradeInterface::kStoryboard, kIdentifier,
                           [] { return std::make_shared<QV_TurnDateLogonVC>(); });
}
