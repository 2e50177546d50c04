#include "QV_TimeBargain/Controller/QV_TimeBargainMainVC.h"

#include "QV_TimeBargain/Controller/QV_TimebargainBaseVC.h"
#include "QV_TimeBargain/Controller/QV_TimebargainLogonVC.h"
#include "QV_TimeBargain/Entry/Timebargain_EntryStandInVC.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "QV_TimeBargain/State/Timebargain_MemoryData.h"
#include "platform/ui/Storyboard.h"

const std::vector<std::string>& QV_TimeBargainMainTradeVC::children() {
  static const std::vector<std::string> identifiers = {kBuyIdentifier, kSellIdentifier, "QV_TimebargainOrderCancelVC",
                                                        "QV_TimebargainConditionOrderVC", "QV_TimebargainMainListsVC"};
  return identifiers;
}

QV_TimeBargainMainTradeVC::QV_TimeBargainMainTradeVC()
    : TradeKit_OrderBookMainVC(Timebargain_screenModule(), Timebargain_TradeInterface::kStoryboard,
                               Timebargain_TradeInterface::kTradeTabs, children(), 0,
                               Timebargain_Module::kChangeChildNotification) {}

const std::vector<std::string>& QV_TimeBargainMainQueryVC::children() {
  static const std::vector<std::string> identifiers = {"QV_TimebargainDelayVC", "QV_TimebargainDelayCancelVC",
                                                        "QV_TimebargainDelayQueryVC"};
  return identifiers;
}

QV_TimeBargainMainQueryVC::QV_TimeBargainMainQueryVC()
    : TradeKit_OrderBookMainVC(Timebargain_screenModule(), Timebargain_TradeInterface::kStoryboard,
                               Timebargain_TradeInterface::kDelayTabs, children(),
                               Timebargain_TradeInterface::kFirstDelayKey) {}

void Timebargain_registerScreens() {
  using platform::ui::Storyboard;
  const std::string board = Timebargain_TradeInterface::kStoryboard;
  const auto registered = Storyboard::registeredScreens();
  if (std::find(registered.begin(), registered.end(),
                std::pair(board, std::string(Timebargain_TradeInterface::kMainTradeIdentifier))) == registered.end()) {
    Storyboard::registerScreen(board, Timebargain_TradeInterface::kMainTradeIdentifier,
                               [] { return std::make_shared<QV_TimeBargainMainTradeVC>(); });
    Storyboard::registerScreen(board, Timebargain_TradeInterface::kMainQueryIdentifier,
                               [] { return std::make_shared<QV_TimeBargainMainQueryVC>(); });
  }
  const auto trader = []() -> std::optional<std::string> {
    const auto state = Timebargain_MemoryData::current();
    if (!state) return std::nullopt;
    return state->session().traderID;
  };
  std::vector<std::string> children = QV_TimeBargainMainTradeVC::children();
  for (const auto& child : QV_TimeBargainMainQueryVC::children()) children.push_back(child);
  TradeKit_registerStandIns<Timebargain_EntryStandInVC>(board, children, QV_TimeBargainMainTradeVC::kBuyIdentifier,
                                                        QV_TimeBargainMainTradeVC::kSellIdentifier, trader);
  TradeKit_registerStandIns<Timebargain_EntryStandInVC>(Timebargain_TradeInterface::kQuickOrderIdentifier,
                                                        {Timebargain_TradeInterface::kQuickOrderIdentifier}, "", "",
                                                        trader);
  QV_TimebargainLogonVC::registerScreen();  // only with the developer setting on
}
