/*
 * Holds the one set of option lists, made at the first call and shared by the state and the
 * screens.
 */
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"

TradeKit_OrderBookOptionLists& QV_TurnDateSelectItemsUtil::lists() {
  static TradeKit_OrderBookOptionLists made(QV_TurnDate_Module::kBundleName,
                                            {{1, "orderType1"}, {2, "orderType2"}, {3, "orderType3"}},
                                            {{kSelectTypeList, {{1, "todayQuery"}, {2, "historyQuery"}}}});
  return made;
}
