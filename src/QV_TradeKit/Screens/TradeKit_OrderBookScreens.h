#pragma once

// What an order-book trading module (time-bargain, turn-date) gives the
// kit's screens, and the registration of its containers and stand-ins.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_BaseViewController.h"
#include "QV_TradeKit/TradeKit_EntryStandInVC.h"
#include "platform/ui/Storyboard.h"

// The module's screens' base: its bundle and no-data text, the live state's
// session and commodity names, the live state, and the error tool `errors`
// (which lives as long as the process).
template <class State>
TradeKit_ScreenModule TradeKit_orderBookScreenModule(std::string bundleName, std::string noDataKey,
                                                     const TradeKit_ErrorTool& errors) {
  TradeKit_ScreenModule module;
  module.bundleName = std::move(bundleName);
  module.noDataKey = std::move(noDataKey);
  module.session = [] {
    const auto state = State::current();
    return state ? state->session() : TradeKit_TraderSession{};
  };
  module.commodityName = [](const std::string& commodityID) {
    const auto state = State::current();
    return state ? state->getCommodityNameWithCommodityID(commodityID) : commodityID;
  };
  module.state = []() -> std::shared_ptr<TradeKit_ModuleState> { return State::current(); };
  module.errors = &errors;
  return module;
}

// Registers the module's two containers `TradeVC` and `QueryVC` in its
// storyboard, and its stand-in `StandIn` for every child and the quick order
// window that no one has registered yet (the buy and sell children take the
// hand-over). `Entry` names kStoryboard, kMainTradeIdentifier,
// kMainQueryIdentifier, kQuickOrderIdentifier and its State; each container
// names its children(); `TradeVC` names kBuyIdentifier and kSellIdentifier.
// Main thread; more calls change nothing.
template <class Entry, class TradeVC, class QueryVC, class StandIn>
void TradeKit_registerOrderBookScreens() {
  using platform::ui::Storyboard;
  const std::string board = Entry::kStoryboard;
  const auto registered = Storyboard::registeredScreens();
  if (std::find(registered.begin(), registered.end(),
                std::pair(board, std::string(Entry::kMainTradeIdentifier))) == registered.end()) {
    Storyboard::registerScreen(board, Entry::kMainTradeIdentifier, [] { return std::make_shared<TradeVC>(); });
    Storyboard::registerScreen(board, Entry::kMainQueryIdentifier, [] { return std::make_shared<QueryVC>(); });
  }
  const auto trader = []() -> std::optional<std::string> {
    const auto state = Entry::State::current();
    if (!state) return std::nullopt;
    return state->session().traderID;
  };
  std::vector<std::string> children = TradeVC::children();
  for (const auto& child : QueryVC::children()) children.push_back(child);
  TradeKit_registerStandIns<StandIn>(board, children, TradeVC::kBuyIdentifier, TradeVC::kSellIdentifier, trader);
  TradeKit_registerStandIns<StandIn>(Entry::kQuickOrderIdentifier, {Entry::kQuickOrderIdentifier}, "", "", trader);
}
