#pragma once

#include <optional>
#include <string>

// The issue module's few settings in the standard user defaults: which
// guide pages the user dismissed, the last commodity of the commodity query
// screen (per trader and market of the live session) and of the buy screen.
// Setters write the store at once.
class Issue_NSUserDefaultsTools {
 public:
  static constexpr const char* kGuideHoldingKey = "issueGuidePageTapped";
  static constexpr const char* kGuideCommodityInfoKey = "issueGuidePageTappedInCommodityInfo";
  static constexpr const char* kGuideTradeKey = "issueGuidePageTappedTrade";
  static constexpr const char* kFromHoldingQueryKey = "isFromHoldingQuery";
  static constexpr const char* kLastTradeCommodityKey = "lastTradeCommodityID";

  static bool isGuidePageTapped();
  static void setIsGuidePageTapped(bool tapped);
  static bool isGuidePageTappedInCommodityInfo();
  static void setIsGuidePageTappedInCommodityInfo(bool tapped);
  static bool isGuidePageTappedTrade();
  static void setIsGuidePageTappedTrade(bool tapped);

  // "lastCommodityID" + trader ID + market ID of the live session.
  static std::optional<std::string> lastCommodityID();
  static void setLastCommodityID(const std::string& commodityID);

  // The buy screen's last commodity under `key`; nothing when the module's
  // commodities no longer hold it.
  static std::optional<std::string> lastTradeBUYCommodityIDwithIndefinite(const std::string& key);
  static void setLastTradeBUYCommodityID(const std::string& commodityID, const std::string& key);

  static bool isFromHoldingQuery();
  static void setIsFromHoldingQuery(bool from);
  static void removeIsFromHoldingQuery();

  // Removes "lastTradeCommodityID" and "isFromHoldingQuery".
  static void cleanUp();
};
