#pragma once

#include <optional>
#include <string>

#include "platform/foundation/UserDefaults.h"

// What the order-book trading modules (time-bargain, turn-date) keep between
// launches in the standard user defaults. The keys carry no module prefix:
// both modules share them. Setters write the store at once; a flag never
// written reads false.
class TradeKit_OrderBookDefaults {
 public:
  static constexpr const char* kFirstBuyOrSellOrderKey = "IsFirstGotoBuyOrSellOrder";
  static constexpr const char* kFirstHoldingKey = "isFirstGotoHolding";
  static constexpr const char* kFirstCommodityInfoQueryKey = "isFirstGotoCommodityInfoQuery";
  // Lists of {"lastTradeID", "lastCommodityID"}: the last commodity per trader.
  static constexpr const char* kLastOrderKey = "lastOrderArr";
  static constexpr const char* kLastConditionOrderKey = "lastConditionOrderArr";
  // {"commodityIDForCommodityInfoQuery", "tradeIDForCommodityInfoQuery"}: the
  // commodity information query's last commodity.
  static constexpr const char* kCommodityInfoKey = "commodityInfoForCommodityInfoQuery";

  // The guide pictures dismissed.
  static bool isFirstGotoBuyOrSellOrder() { return flag(kFirstBuyOrSellOrderKey); }
  static void setIsFirstGotoBuyOrSellOrder(bool value) { setFlag(kFirstBuyOrSellOrderKey, value); }
  static bool isFirstGotoHolding() { return flag(kFirstHoldingKey); }
  static void setIsFirstGotoHolding(bool value) { setFlag(kFirstHoldingKey, value); }
  static bool isFirstGotoCommodityInfoQuery() { return flag(kFirstCommodityInfoQueryKey); }
  static void setIsFirstGotoCommodityInfoQuery(bool value) { setFlag(kFirstCommodityInfoQueryKey, value); }

  // The trader's last commodity on the order screens (kLastOrderKey) or the
  // condition-order screen (kLastConditionOrderKey).
  static std::optional<std::string> lastCommodity(const char* key, const std::string& traderID);
  // Remembers it, one entry per trader, last in the list; with no commodity
  // the entry holds the trader alone.
  static void setLastCommodity(const char* key, const std::string& traderID,
                               const std::optional<std::string>& commodityID);
  static std::optional<std::string> lastOrderCommodity(const std::string& traderID) {
    return lastCommodity(kLastOrderKey, traderID);
  }
  static std::optional<std::string> lastConditionOrderCommodity(const std::string& traderID) {
    return lastCommodity(kLastConditionOrderKey, traderID);
  }

  // The commodity information query's last commodity; nothing when never written.
  static std::optional<platform::UserDefaults::StringMap> commodityInfoDicForCommodityInfoQuery();
  // Nothing removes the key.
  static void setCommodityInfoDicForCommodityInfoQuery(const std::optional<platform::UserDefaults::StringMap>& value);

 private:
  static bool flag(const char* key);
  static void setFlag(const char* key, bool value);
};
