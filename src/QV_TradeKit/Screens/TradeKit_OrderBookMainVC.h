#pragma once

// The tab containers of an order-book trading module (time-bargain,
// turn-date): the trade container (buy, sell, cancel, ... , query) and the
// delivery container (declare, withdraw, query), on the kit's segmented
// container. A function key names a tab counted from the container's first
// key (0 for trade, 5 for delivery); a key outside the tabs opens the first.
// A trade container also answers the module's notification that opens its
// buy or sell tab for a holding: the user information "buyOrSellFromHolding"
// (0 buy, 1 sell; none: 0) chooses the tab, and the holding's commodity
// ("commodityIDFromHolding") and closable quantity ("canSellGoodsFromHolding"
// for a buy, "canBuyGoodsFromHolding" for a sell) go, in memory, to that
// tab's order screen.
// Main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_MainViewController.h"
#include "platform/foundation/NotificationCenter.h"

class TradeKit_OrderBookMainVC : public TradeKit_MainViewController {
 public:
  static constexpr const char* kFromHoldingSideKey = "buyOrSellFromHolding";
  static constexpr const char* kFromHoldingCommodityKey = "commodityIDFromHolding";
  static constexpr const char* kFromHoldingCanBuyKey = "canBuyGoodsFromHolding";
  static constexpr const char* kFromHoldingCanSellKey = "canSellGoodsFromHolding";

  // `changeChildNotification` empty: the container observes none.
  TradeKit_OrderBookMainVC(TradeKit_ScreenModule module, std::string storyboard, std::vector<std::string> titles,
                           std::vector<std::string> children, std::int64_t firstFunctionKey,
                           std::string changeChildNotification = {});

  std::int64_t segmentForFunctionKey(std::uint64_t functionKey) const override;
  // Opens `tab` as if the user had chosen it.
  void gotoBuyOrSellVC(std::int64_t tab);
  // The order screen of `side` receives the commodity (and quantity) when it is next shown.
  void handOver(TradeKit_OrderHandOver::Side side, std::optional<std::string> commodityID,
                std::optional<std::string> quantity = std::nullopt);

 private:
  void didChangeChildViewController(const platform::Notification& note);

  std::int64_t firstFunctionKey_;
  platform::ObserverToken changeChild_;
};
