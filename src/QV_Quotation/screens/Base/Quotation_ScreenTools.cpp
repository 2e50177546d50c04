#include "QV_Quotation/screens/Base/Quotation_ScreenTools.h"

#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

namespace Quotation_ScreenTools {

bool pushToCommodityDetailViewcontrollerFromViewcontroller(platform::ui::ViewController& from,
                                                          const std::string& tradeModeID) {
  platform::ui::NavigationController* navigation = from.navigationController();
  if (!navigation) return false;
  Quotation_registerStandInScreens();
  auto screen = platform::ui::Storyboard(quotation_storyboards::kCommodityDetail).instantiateInitialViewController();
  if (!screen) return false;
  if (const auto store = Quotation_MemoryData::current()) store->setCurTradeModeID(tradeModeID);
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(std::move(screen), true);
  return true;
}

}  // namespace Quotation_ScreenTools
