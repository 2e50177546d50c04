#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"

#include <utility>

#include "QV_TimeBargain/Entry/Timebargain_EntryStandInVC.h"
#include "QV_TimeBargain/Entry/Timebargain_Fund.h"

std::optional<FundVO> Timebargain_TradeInterface::getFundByTraderVO(const TraderVO& trader, const SharedText& url) {
  return Timebargain_fundByTraderVO(trader, url);
}

std::shared_ptr<platform::ui::ViewController> Timebargain_TradeInterface::makeStandIn(TradeKit_EntryScreenInfo info) {
  return Timebargain_EntryStandInVC::make(std::move(info));
}
