#include "QV_TimeBargain/Controller/Query/QV_TimebargainQuerySupport.h"

#include "QV_TimeBargain/Controller/Query/QV_TimebargainMainListsVC.h"
#include "QV_TimeBargain/Controller/Query/QV_TimebargainQueryScreens.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"
#include "QV_TradeKit/Screens/TradeKit_SearchViewController.h"
#include "HttpTrade/Shared/SharedRecords.h"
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
  const auto state = Timebargain_MemoryData::current();
  const auto bridge = state ? state->tradeManagerCommunicate() : nullptr;
  if (!bridge) return;
  TradeVO trade;
  trade.tradeModeID = Timebargain_Module::kTradeModeID;
  trade.marketID = state->session().marketID;
  trade.commodityID = commodityID;
  auto quotation = bridge->gotoQuotation(trade);
  if (!quotation) return;
  quotation->setHidesBottomBarWhenPushed(true);
  if (auto* navigation = screen.navigationController()) navigation->pushViewController(std::move(quotation), true);
}

namespace {

using TbSearchVC = TradeKit_RecordSearchViewController<Timebargain_CommodityQueryRepRecVO>;

// The kit's search over the module's commodities, while the module's own
// search screen is not registered.
std::shared_ptr<TbSearchVC> tbFallbackSearch() {
  TradeKit_CommodityShelf<Timebargain_CommodityQueryRepRecVO> shelf;
  shelf.commodities = []() -> std::shared_ptr<const std::vector<Timebargain_CommodityQueryRepRecVO>> {
    const auto state = Timebargain_MemoryData::current();
    if (!state) return nullptr;
    const auto commodities = state->commodities();
    return std::shared_ptr<const std::vector<Timebargain_CommodityQueryRepRecVO>>(commodities, &commodities->list);
  };
  shelf.updateHistory = [](const std::optional<Timebargain_CommodityQueryRepRecVO>&) {
    const auto state = Timebargain_MemoryData::current();
    return state ? state->commodityHistoryArray() : std::vector<Timebargain_CommodityQueryRepRecVO>{};
  };
  return std::make_shared<TbSearchVC>(Timebargain_screenModule(), QStringLiteral("QV_TimebargainSearchVC"),
                                      std::move(shelf));
}

}  // namespace

void Timebargain_presentCommoditySearch(platform::ui::ViewController& screen, Timebargain_SearchFinish finish) {
  constexpr const char* kSearch = "QV_TimebargainSearchVC";
  std::shared_ptr<TbSearchVC> search;
  if (platform::ui::Storyboard::exists(kSearch))
    search = platform::ui::Storyboard::storyboardWithName(kSearch).instantiate<TbSearchVC>(kSearch);
  if (!search) search = tbFallbackSearch();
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
