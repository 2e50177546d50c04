/*
 * Hands the query menu and the module's query screens to the kit in one call, together with the
 * storyboard name of the module's entry. The screen classes are template arguments, so their
 * headers are included here and not in this function's own header.
 */
#include "QV_TimeBargain/Controller/Query/QV_TimebargainQuerySupport.h"

#include "QV_TimeBargain/Controller/Query/QV_TimebargainMainListsVC.h"
#include "QV_TimeBargain/Controller/Query/QV_TimebargainQueryScreens.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"

void Timebargain_registerQueryScreens() {
  TradeKit_registerOrderBookQueries<QV_TimebargainMainListsVC, QV_TimebargainCommodityInfoQueryVC,
                                    QV_TimebargainFirmInfoQueryVC, QV_TimebargainTradeQueryVC, QV_TimebargainOrderQueryVC,
                                    QV_TimebargainHoldingCollectQueryVC, QV_TimebargainHoldingDetailVC,
                                    QV_TimebargainConditionOrderQueryVC>(Timebargain_TradeInterface::kStoryboard);
}
