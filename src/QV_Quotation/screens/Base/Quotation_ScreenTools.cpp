#include "QV_Quotation/screens/Base/Quotation_ScreenTools.h"

#include "QV_Quotation/Bridges/Quotation_ScreenServices.h"
#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/screens/Quotation_SideScreens.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

namespace Quotation_ScreenTools {

bool pushToCommodityDetailViewcontrollerFromViewcontroller(platform::ui::ViewController& from,
                                                          const std::string& tradeModeID) {
  platform::ui::NavigationController* navigation = from.navigationController();
  if (!navigation) return false;
  Quotation_registerSideScreens();
  auto screen = platform::ui::Storyboard(quotation_storyboards::kCommodityDetail).instantiateInitialViewController();
  if (!screen) return false;
  if (const auto store = Quotation_MemoryData::current()) store->setCurTradeModeID(tradeModeID);
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(std::move(screen), true);
  return true;
}

void presentCommoditySearch(platform::ui::ViewController& from) {
  namespace screens = quotation_storyboards;
  using platform::ui::Storyboard;
  Quotation_registerSideScreens();
  if (!Storyboard::exists(screens::kSearch)) return;  // no search screen in this build yet
  auto search = Storyboard(screens::kSearch).instantiateViewControllerWithIdentifier(screens::kSearch);
  if (!search) return;
  if (auto* finder = dynamic_cast<Quotation_CommoditySearchScreen*>(search.get())) {
    std::weak_ptr<platform::ui::ViewController> weak = from.weak_from_this();
    finder->setSearchFinishBlock([weak](std::optional<Quotation_CommodityInfo> commodity,
                                        std::optional<std::string> tradeModeID) {
      const auto self = weak.lock();
      const auto store = Quotation_MemoryData::current();
      if (!self || !store || !commodity || !tradeModeID) return;
      store->setCurCommodityInfo(*commodity);
      pushToCommodityDetailViewcontrollerFromViewcontroller(*self, *tradeModeID);
    });
  }
  search->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
  from.presentViewController(std::move(search), true);
}

void paintNavigationBar(platform::ui::ViewController& screen) {
  auto* navigation = screen.navigationController();
  if (!navigation) return;
  const auto store = Quotation_MemoryData::current();
  const RGBAColor color = store ? store->startData()->navigationColor : RGBAColor{};
  auto* bar = navigation->navigationBar();
  bar->setBarTintColor(QColor(color.red, color.green, color.blue, color.alpha));
  bar->setTintColor(Qt::white);
  bar->setTitleColor(Qt::white);
}

}  // namespace Quotation_ScreenTools
