#include "QV_TimeBargain/Controller/Query/QV_TimebargainQuerySupport.h"

#include "QV_TimeBargain/Controller/Query/QV_TimebargainMainListsVC.h"
#include "QV_TimeBargain/Controller/Query/QV_TimebargainQueryScreens.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookOrderOf.h"
#include "QV_TradeKit/Screens/TradeKit_SearchViewController.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

QString Timebargain_queryText(const char* key) {
  return platform::ui::Bundle::named(Timebargain_Module::kBundleName).text(key);
}

Timebargain_SideFilter::Timebargain_SideFilter()
    : TradeKit_SideFilter(
          [] {
            auto& lists = QV_TimebargainSelectItemsUtil::lists();
            return lists.addAllItemWithSelctItems(lists.getBSFlagSelectItems().value_or(TradeKit_SelectItems{}));
          },
          [](const TradeKit_SelectKey& key) {
            // Without the module's lists every row shows.
            const auto all = QV_TimebargainSelectItemsUtil::lists().getAllItemKey();
            return !all || *all == key;
          }) {}

void Timebargain_openQuotation(platform::ui::ViewController& screen, const std::string& commodityID) {
  if (const auto state = Timebargain_MemoryData::current())
    TradeKit_openQuotation(screen, *state, Timebargain_Module::kTradeModeID, commodityID);
}

void Timebargain_presentCommoditySearch(platform::ui::ViewController& screen, Timebargain_SearchFinish finish) {
  // The module's search over its commodities and recent choices, as the order screens present it.
  using Search = TradeKit_RecordSearchViewController<Timebargain_CommodityQueryRepRecVO>;
  auto search = std::make_shared<Search>(Timebargain_screenModule(), QString::fromLatin1(Timebargain_Module::kSearchLayout),
                                         TradeKit_orderBookShelf<Timebargain_MemoryData>());
  search->setSearchFinishBlock([finish = std::move(finish)](const std::optional<Timebargain_CommodityQueryRepRecVO>& pick) {
    if (finish) finish(pick);
  });
  search->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
  screen.presentViewController(std::move(search), true);
}

template <class Screen>
static void tbRegister(const std::string& storyboard, const std::string& identifier) {
  platform::ui::Storyboard::registerScreen(storyboard, identifier, [] { return std::make_shared<Screen>(); });
}

void Timebargain_registerQueryScreens() {
  using platform::ui::Storyboard;
  const auto registered = Storyboard::registeredScreens();
  const std::pair<std::string, std::string> menu(Timebargain_TradeInterface::kStoryboard,
                                                 QV_TimebargainMainListsVC::kIdentifier);
  if (std::find(registered.begin(), registered.end(), menu) != registered.end()) return;
  tbRegister<QV_TimebargainMainListsVC>(menu.first, menu.second);
  tbRegister<QV_TimebargainCommodityInfoQueryVC>(QV_TimebargainCommodityInfoQueryVC::kIdentifier,
                                                 QV_TimebargainCommodityInfoQueryVC::kIdentifier);
  tbRegister<QV_TimebargainFirmInfoQueryVC>(QV_TimebargainFirmInfoQueryVC::kIdentifier,
                                            QV_TimebargainFirmInfoQueryVC::kIdentifier);
  tbRegister<QV_TimebargainTradeQueryVC>(QV_TimebargainTradeQueryVC::kIdentifier,
                                         QV_TimebargainTradeQueryVC::kIdentifier);
  tbRegister<QV_TimebargainOrderQueryVC>(QV_TimebargainOrderQueryVC::kIdentifier,
                                         QV_TimebargainOrderQueryVC::kIdentifier);
  tbRegister<QV_TimebargainHoldingCollectQueryVC>(QV_TimebargainHoldingCollectQueryVC::kIdentifier,
                                                  QV_TimebargainHoldingCollectQueryVC::kIdentifier);
  tbRegister<QV_TimebargainHoldingDetailVC>(QV_TimebargainHoldingDetailVC::kIdentifier,
                                            QV_TimebargainHoldingDetailVC::kIdentifier);
  tbRegister<QV_TimebargainConditionOrderQueryVC>(QV_TimebargainConditionOrderQueryVC::kIdentifier,
                                                  QV_TimebargainConditionOrderQueryVC::kIdentifier);
}
