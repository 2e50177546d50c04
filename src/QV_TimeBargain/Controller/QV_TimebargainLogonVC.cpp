#include "QV_TimeBargain/Controller/QV_TimebargainLogonVC.h"

#include "QV_TimeBargain/Controller/QV_TimebargainBaseVC.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"

QV_TimebargainLogonVC::QV_TimebargainLogonVC()
    : TradeKit_DeveloperLogonVC(Timebargain_screenModule(),
                                TradeKit_orderBookLogonSettings<Timebargain_TradeInterface>(
                                    kServletKey, kMarketKey, kLogonKeyKey, Timebargain_Module::kTradeModeID)) {}

bool QV_TimebargainLogonVC::enabled() { return TradeKit_DeveloperLogonVC::enabled(kEnabledKey); }

bool QV_TimebargainLogonVC::registerScreen() {
  return registerIfEnabled(kEnabledKey, Timebargain_TradeInterface::kStoryboard, kIdentifier,
                           [] { return std::make_shared<QV_TimebargainLogonVC>(); });
}
