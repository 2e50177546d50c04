/*
 * Helpers that open screens and dress the navigation bar, with the module's memory store as the
 * link between them. A screen is not given its subject directly: the commodity and trade mode are
 * written to the store first, and the detail screen is pushed afterwards. The search helper ends
 * in the same push when a commodity is chosen. The bar helpers read their colour and trade modes
 * from the store's start record and fall back to defaults when there is no store.
 */
#include "QV_Quotation/screens/Base/Quotation_ScreenTools.h"

#include <algorithm>

#include "QV_Quotation/Bridges/Quotation_ScreenServices.h"
#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"
#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/screens/Quotation_SideScreens.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

namespace Quotation_ScreenTools {

bool pushToCommodityDetailViewcontrollerFromViewcontroller(platform::ui::ViewController& from,
                                                          const std::string& tradeModeID) {
  platform::ui::NavigationController* navigation = from.navigationController();
  if (!navigation) return false;
  // The screens must be registered before the storyboard is asked for one.
  Quotation_registerSideScreens();
  auto screen = platform::ui::Storyboard(quotation_storyboards::kCommodityDetail).instantiateInitialViewController();
  if (!screen) return false;
  // Stored only once the screen exists, so a failed call leaves the store unchanged, and before
  // the push, so the new screen finds it. Without a store the push still goes ahead.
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
  // A search screen of another type is still presented, but a choice made in it leads nowhere from
  // here.
  if (auto* finder = dynamic_cast<Quotation_CommoditySearchScreen*>(search.get())) {
    // The search screen keeps the block, so the block holds `from` weakly and does nothing once
    // that screen is gone.
    std::weak_ptr<platform::ui::ViewController> weak = from.weak_from_this();
    finder->setSearchFinishBlock([weak](std::optional<Quotation_CommodityInfo> commodity,
                                        std::optional<std::string> tradeModeID) {
      const auto self = weak.lock();
      const auto store = Quotation_MemoryData::current();
      if (!self || !store || !commodity || !tradeModeID) return;
      // The commodity has to be in the store before the push, because the detail screen takes it
      // from there.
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

platform::ui::Button* makeBarButton(const platform::ui::Image& icon, const QString& objectName) {
  auto* button = new platform::ui::Button(nullptr, platform::ui::Button::Type::Custom);
  button->setObjectName(objectName);
  button->setImage(icon);
  // Insets of 7.5 above and below leave 25 of the 40 points, so the icon gets a 25 x 25 square.
  button->setImageEdgeInsets(platform::ui::EdgeInsets(7.5, 0, 7.5, 0));
  button->setFixedSize(25, 40);
  return button;
}

TradeModeChoice makeTradeModeChoice(std::int64_t wanted, std::optional<QColor> selectedTitleColor,
                                    std::function<void(std::int64_t)> onChange) {
  const auto store = Quotation_MemoryData::current();
  const std::vector<TradeModel> modes = store ? store->startData()->tradeModeIDArray : std::vector<TradeModel>{};
  TradeModeChoice choice;
  if (modes.size() == 1) {
    choice.tradeModeIDs.push_back(modes.front().tradeModelID.value_or(""));
    return choice;
  }
  std::vector<QString> titles;
  for (const TradeModel& mode : modes) {
    // Ids and titles are added in step, a missing one as empty text, so a segment's position is
    // also the position of its id.
    choice.tradeModeIDs.push_back(mode.tradeModelID.value_or(""));
    titles.push_back(QString::fromStdString(mode.tradeModelName.value_or("")));
  }
  auto* segments = new platform::ui::SegmentedControl(titles);
  segments->setObjectName(QStringLiteral("tradeModeSegmentedControl"));
  // Each title gets 64 points, with a minimum of 150: two titles give 150, three give 192.
  segments->setFixedSize(std::max(150, 64 * static_cast<int>(titles.size())), 30);
  segments->setTintColor(Qt::white);
  if (!selectedTitleColor) {
    const RGBAColor bar = store ? store->startData()->navigationColor : RGBAColor{};
    selectedTitleColor = QColor(bar.red, bar.green, bar.blue);
  }
  segments->setTitleColors(Qt::white, *selectedTitleColor);
  const auto count = static_cast<std::int64_t>(titles.size());
  // With three modes, a `wanted` of 2 is kept, while 3 or -1 becomes 0.
  choice.selected = wanted >= 0 && wanted < count ? wanted : 0;
  // Selected before the action is added, so this first choice does not call `onChange`.
  if (count > 0) segments->setSelectedSegmentIndex(static_cast<int>(choice.selected));
  segments->addAction([onChange = std::move(onChange)](platform::ui::SegmentedControl& control) {
    if (onChange) onChange(control.selectedSegmentIndex());
  });
  choice.segments = segments;
  return choice;
}

}  // namespace Quotation_ScreenTools
