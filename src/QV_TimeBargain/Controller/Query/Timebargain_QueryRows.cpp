/*
 * Collects the commodity names and option texts that turn record codes into row text, as they
 * stand at the time of the call. An option list that is not available becomes an empty one.
 */
#include "QV_TimeBargain/Controller/Query/Timebargain_QueryRows.h"

#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"

Timebargain_RowTexts Timebargain_RowTexts::current() {
  Timebargain_RowTexts texts;
  const auto state = Timebargain_MemoryData::current();
  // Declared outside the test so that without a session state the names are built from a default
  // value.
  decltype(state->commodities()) commodities;
  if (state) commodities = state->commodities();
  texts.commodityName = namesOf(commodities);
  auto& lists = QV_TimebargainSelectItemsUtil::lists();
  texts.orderTypes = lists.getOrderTypeSelectItems().value_or(TradeKit_SelectItems{});
  texts.orderStates = lists.getOrderStateSelectItems().value_or(TradeKit_SelectItems{});
  texts.sides = lists.getBSFlagSelectItems().value_or(TradeKit_SelectItems{});
  texts.conditionStates = lists.getConditionOrderStateSelectItems().value_or(TradeKit_SelectItems{});
  return texts;
}
