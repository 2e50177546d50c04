/*
 * Gets a trader's funds by handing turn-date's firm and holding record types to the entry's
 * inherited reader, which does the exchanges and the sums.
 */
#include "QV_TurnDate/Entry/QV_TurnDate_Fund.h"

#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"
#include "QV_TurnDate/Records/QV_TurnDate_AccountRecords.h"

std::optional<FundVO> QV_TurnDate_fundByTraderVO(const TraderVO& trader, const SharedText& url) {
  return QV_TurnDate_TradeInterface::readFunds<QV_TurnDateFirmInfoRequsetVO, QV_TurnDateFirmInfoResponseVO,
                                               QV_TurnDateHoldingQueryRequsetVO, QV_TurnDateHoldingQueryResponseVO>(
      trader, url);
}
