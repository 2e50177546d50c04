/*
 * Reads a trader's funds by giving the entry's shared readFunds this module's request and reply
 * types for "firm_info" and "holding_query"; the trader and the address are passed on unchanged.
 */
#include "QV_TimeBargain/Entry/Timebargain_Fund.h"

#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TimeBargain/Records/Timebargain_AccountRecords.h"

std::optional<FundVO> Timebargain_fundByTraderVO(const TraderVO& trader, const SharedText& url) {
  return Timebargain_TradeInterface::readFunds<QV_TimebargainFirmInfoRequsetVO, QV_TimebargainFirmInfoResponseVO,
                                               QV_TimebargainHoldingQueryRequsetVO,
                                               QV_TimebargainHoldingQueryResponseVO>(trader, url);
}
