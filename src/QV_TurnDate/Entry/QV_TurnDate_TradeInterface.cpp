/*
 * Connects the module's entry to its funds query, screens and tools by plain forwarding.
 */
#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"

#include "QV_TurnDate/Controller/QV_TurnDateMainVC.h"
#include "QV_TurnDate/Entry/QV_TurnDate_Fund.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"

std::optional<FundVO> QV_TurnDate_TradeInterface::getFundByTraderVO(const TraderVO& trader, const SharedText& url) {
  return QV_TurnDate_fundByTraderVO(trader, url);
}

void QV_TurnDate_TradeInterface::registerScreens() { QV_TurnDate_registerScreens(); }

// The option lists stay absent after this until the next load of the state builds them again.
void QV_TurnDate_TradeInterface::disposeTools() {
  QV_TurnDateSelectItemsUtil::dispose();
  QV_TurnDateTools::dispose();
}
