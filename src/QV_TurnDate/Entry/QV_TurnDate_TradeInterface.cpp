#include "QV_TurnDate/Entry/QV_TurnDate_TradeInterface.h"

#include <utility>

#include "QV_TurnDate/Entry/QV_TurnDate_EntryStandInVC.h"
#include "QV_TurnDate/Entry/QV_TurnDate_Fund.h"

std::optional<FundVO> QV_TurnDate_TradeInterface::getFundByTraderVO(const TraderVO& trader, const SharedText& url) {
  return QV_TurnDate_fundByTraderVO(trader, url);
}

std::shared_ptr<platform::ui::ViewController> QV_TurnDate_TradeInterface::makeStandIn(TradeKit_EntryScreenInfo info) {
  return QV_TurnDate_EntryStandInVC::make(std::move(info));
}
