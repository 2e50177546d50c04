#pragma once

#include <optional>
#include <string>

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
  // Remembers it, one entry per trader.
  static void setLastCommodity(const char* key, const std::string& traderID, const std::string& commodityID);

 private:
  static bool flag(const char* key);
  static void setFlag(const char* key, bool value);
};
