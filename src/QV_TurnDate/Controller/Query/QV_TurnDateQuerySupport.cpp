/*
 * Connects the module's menu and query screens to the kit's registration, under the storyboard
 * name taken from the trade interface. The screens are passed as template arguments, so their
 * class definitions are included here.
 */
#include "QV_TurnDate/Controller/Query/QV_TurnDateQuerySupport.h"

#include "QV_TurnDate/Controller/Query/QV_TurnDateMainListsVC.h"
#include "QV_TurnDate/Controller/Query/QV_TurnDateQueryScreens.h"
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"

void QV_TurnDate_registerQueryScreens() {
  // The condition-order query is complete, but no row of the menu opens it.
  TradeKit_registerOrderBookQueries<QV_TurnDateMainListsVC, QV_TurnDateCommodityInfoQueryVC, QV_TurnDateFirmInfoQueryVC,
                                    QV_TurnDateTradeQueryVC, QV_TurnDateOrderQueryVC, QV_TurnDateHoldingCollectQueryVC,
                                    QV_TurnDateHoldingDetailVC, QV_TurnDateConditionOrderQueryVC>(
      QV_TurnDate_TradeInterface::kStoryboard);
}
