#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"

#include "QV_TimeBargain/Controller/QV_TimeBargainMainVC.h"
#include "QV_TimeBargain/Entry/Timebargain_Fund.h"
#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"

std::optional<FundVO> Timebargain_TradeInterface::getFundByTraderVO(const TraderVO& trader, const SharedText& url) {
  return Timebargain_fundByTraderVO(trader, url);
}

void Timebargain_TradeInterface::registerScreens() { Timebargain_registerScreens(); }

void Timebargain_TradeInterface::disposeTools() {
  QV_TimebargainSelectItemsUtil::dispose();
  QV_TimebargainTools::dispose();
}
