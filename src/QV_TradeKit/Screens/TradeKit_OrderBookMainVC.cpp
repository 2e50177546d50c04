/*
 * Maps function keys to tabs and opens the buy or sell tab for a holding when a notification asks
 * for it. The notification's side value picks the tab. The commodity and quantity are handed over
 * before the tab is opened, so they are in place when the order screen appears.
 */
#include "QV_TradeKit/Screens/TradeKit_OrderBookMainVC.h"

#include <utility>

#include "platform/foundation/NumberText.h"

TradeKit_OrderBookMainVC::TradeKit_OrderBookMainVC(TradeKit_ScreenModule module, std::string storyboard,
                                                   std::vector<std::string> titles, std::vector<std::string> children,
                                                   std::int64_t firstFunctionKey, std::string changeChildNotification)
    : TradeKit_MainViewController(std::move(module), std::move(storyboard), std::move(titles), std::move(children)),
      firstFunctionKey_(firstFunctionKey) {
  if (!changeChildNotification.empty())
    changeChild_ = platform::NotificationCenter::defaultCenter().addObserver(
        changeChildNotification, [this](const platform::Notification& note) { didChangeChildViewController(note); });
}

std::int64_t TradeKit_OrderBookMainVC::segmentForFunctionKey(std::uint64_t functionKey) const {
  // With a first key of 5 and three tabs, key 7 gives tab 2, while keys 4 and 8 give -1 and 3,
  // which both fall back to 0.
  const std::int64_t tab = std::int64_t(functionKey) - firstFunctionKey_;
  return tab >= 0 && std::size_t(tab) < opeateArray().size() ? tab : 0;
}

void TradeKit_OrderBookMainVC::gotoBuyOrSellVC(std::int64_t tab) {
  setSelectWithFunctionKey(std::uint64_t(firstFunctionKey_ + tab));
  // Before the view is loaded only the selection is set. Afterwards the segment change is run by
  // hand, with the selection read back instead of `tab`.
  if (isViewLoaded()) segmentDidChange(int(selectVC()));
}

void TradeKit_OrderBookMainVC::handOver(TradeKit_OrderHandOver::Side side, std::optional<std::string> commodityID,
                                        std::optional<std::string> quantity) {
  setHandOverSide(side);
  setCommodityID(std::move(commodityID));
  setSellVHolding(std::move(quantity));
}

void TradeKit_OrderBookMainVC::didChangeChildViewController(const platform::Notification& note) {
  std::int64_t tab = 0;
  // The side may be posted as a 64-bit integer, an int or text, so each type is tried in turn;
  // with none of them the tab stays 0, the buy side.
  if (const auto* side = note.value<std::int64_t>(kFromHoldingSideKey))
    tab = *side;
  else if (const auto* narrow = note.value<int>(kFromHoldingSideKey))
    tab = *narrow;
  else if (const auto* text = note.value<std::string>(kFromHoldingSideKey))
    tab = platform::numtext::intValue(*text);
  const auto textOf = [&](const char* key) -> std::optional<std::string> {
    if (const auto* value = note.value<std::string>(key)) return *value;
    return std::nullopt;
  };
  // Without a commodity nothing is handed over, but the tab still opens.
  if (const auto commodity = textOf(kFromHoldingCommodityKey)) {
    const auto side = tab == 1 ? TradeKit_OrderHandOver::Side::Sell : TradeKit_OrderHandOver::Side::Buy;
    // A buy closes sell holdings, a sell buy holdings.
    handOver(side, commodity, textOf(tab == 1 ? kFromHoldingCanBuyKey : kFromHoldingCanSellKey));
  }
  gotoBuyOrSellVC(tab);
}
