#include "QV_TurnDate/Controller/Query/QV_TurnDateQuerySupport.h"

#include <algorithm>

#include "QV_TradeKit/Screens/TradeKit_OrderBookOrderOf.h"
#include "QV_TurnDate/Controller/Query/QV_TurnDateMainListsVC.h"
#include "QV_TurnDate/Controller/Query/QV_TurnDateQueryScreens.h"
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateSearchVC.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"
#include "platform/ui/Storyboard.h"

QV_TurnDate_ListFilter::QV_TurnDate_ListFilter(bool byAge)
    : TradeKit_SideFilter(
          [byAge] {
            auto& lists = QV_TurnDateSelectItemsUtil::lists();
            const auto items = byAge ? QV_TurnDateSelectItemsUtil::getSelectTypeItems() : lists.getBSFlagSelectItems();
            return lists.addAllItemWithSelctItems(items.value_or(TradeKit_SelectItems{}));
          },
          [](const TradeKit_SelectKey& key) {
            // Without the module's lists every row shows.
            const auto all = QV_TurnDateSelectItemsUtil::lists().getAllItemKey();
            return !all || *all == key;
          }) {
  setListLook(byAge ? 100 : 80, kRowHeight);
}

QV_TurnDate_RowTexts QV_TurnDate_RowTexts::current() {
  QV_TurnDate_RowTexts texts;
  const auto state = QV_TurnDate_MemoryData::current();
  decltype(state->commodities()) commodities;
  if (state) commodities = state->commodities();
  texts.commodityName = namesOf(commodities);
  auto& lists = QV_TurnDateSelectItemsUtil::lists();
  texts.orderTypes = lists.getOrderTypeSelectItems().value_or(TradeKit_SelectItems{});
  texts.orderStates = lists.getOrderStateSelectItems().value_or(TradeKit_SelectItems{});
  texts.sides = lists.getBSFlagSelectItems().value_or(TradeKit_SelectItems{});
  texts.conditionStates = lists.getConditionOrderStateSelectItems().value_or(TradeKit_SelectItems{});
  return texts;
}

void QV_TurnDate_openQuotation(platform::ui::ViewController& screen, const std::string& commodityID) {
  if (const auto state = QV_TurnDate_MemoryData::current())
    TradeKit_openQuotation(screen, *state, QV_TurnDate_Module::kTradeModeID, commodityID);
}

void QV_TurnDate_presentCommoditySearch(platform::ui::ViewController& screen, QV_TurnDate_SearchFinish finish) {
  auto search = std::make_shared<QV_TurnDateSearchVC>();
  search->setSearchFinishBlock([finish = std::move(finish)](const std::optional<QV_TurnDateCommodityQueryRepRecVO>& pick) {
    if (finish) finish(pick);
  });
  search->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
  screen.presentViewController(std::move(search), true);
}

namespace {

template <class Screen>
void tdRegister(const std::string& storyboard, const std::string& identifier) {
  platform::ui::Storyboard::registerScreen(storyboard, identifier, [] { return std::make_shared<Screen>(); });
}

template <class Screen>
void tdRegisterOwn() {
  tdRegister<Screen>(Screen::kIdentifier, Screen::kIdentifier);
}

}  // namespace

void QV_TurnDate_registerQueryScreens() {
  using platform::ui::Storyboard;
  const auto registered = Storyboard::registeredScreens();
  const std::pair<std::string, std::string> menu(QV_TurnDate_TradeInterface::kStoryboard,
                                                 QV_TurnDateMainListsVC::kIdentifier);
  if (std::find(registered.begin(), registered.end(), menu) != registered.end()) return;
  tdRegister<QV_TurnDateMainListsVC>(menu.first, menu.second);
  tdRegisterOwn<QV_TurnDateCommodityInfoQueryVC>();
  tdRegisterOwn<QV_TurnDateFirmInfoQueryVC>();
  tdRegisterOwn<QV_TurnDateTradeQueryVC>();
  tdRegisterOwn<QV_TurnDateOrderQueryVC>();
  tdRegisterOwn<QV_TurnDateHoldingCollectQueryVC>();
  tdRegisterOwn<QV_TurnDateHoldingDetailVC>();
  tdRegisterOwn<QV_TurnDateConditionOrderQueryVC>();  // complete, but no row of the menu opens it
}
