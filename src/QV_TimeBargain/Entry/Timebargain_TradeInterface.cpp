#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"

#include <utility>

#include "QV_TimeBargain/Controller/QV_TimeBargainMainVC.h"
#include "QV_TimeBargain/Entry/Timebargain_EntryStandInVC.h"
#include "QV_TimeBargain/Entry/Timebargain_Fund.h"
#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"
#include "platform/ui/Storyboard.h"

std::optional<FundVO> Timebargain_TradeInterface::getFundByTraderVO(const TraderVO& trader, const SharedText& url) {
  return Timebargain_fundByTraderVO(trader, url);
}

void Timebargain_TradeInterface::registerScreens() { Timebargain_registerScreens(); }

std::shared_ptr<platform::ui::ViewController> Timebargain_TradeInterface::makeQuickOrder(const OneOrderVO& order,
                                                                                        const SharedText& url) {
  auto screen = platform::ui::Storyboard(kQuickOrderIdentifier).instantiateViewControllerWithIdentifier(kQuickOrderIdentifier);
  if (!screen) return nullptr;
  TradeKit_EntryStandInVC::moveToMainThread(*screen);
  if (auto* standIn = dynamic_cast<TradeKit_EntryStandInVC*>(screen.get())) {
    standIn->setOrder(order);
    standIn->setCommunicateURL(url);
  }
  return screen;
}

void Timebargain_TradeInterface::disposeTools() {
  QV_TimebargainSelectItemsUtil::dispose();
  QV_TimebargainTools::dispose();
}
