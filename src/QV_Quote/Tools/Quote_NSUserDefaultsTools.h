#pragma once

#include <optional>
#include <string>

// The quote module's few settings in the standard user defaults: the
// commodity the main screen showed last ("commodityID" + market + trader of
// the live session), the one last entered on the commodity information
// screen ("lastQuoteCommodityID" + trader + market), and the guide pages the
// user dismissed. "issueGuidePageTappedInCommodityInfo" is the issue
// module's key: one flag serves both modules. Setters write the store at
// once; without a live session the commodity keys read and write nothing.
class Quote_NSUserDefaultsTools {
 public:
  static constexpr const char* kGuidePageKey = "quoteGuidePageTapped";
  static constexpr const char* kGuideCommodityInfoKey = "issueGuidePageTappedInCommodityInfo";
  static constexpr const char* kMarketOpenGuideKey = "issueSJJCTappedInCommodityInfo";

  static std::optional<std::string> userDefaultsCommodityID();
  static void setUserDefaultsCommodityID(const std::string& commodityID);
  static std::optional<std::string> lastCommodityID();
  static void setLastCommodityID(const std::string& commodityID);

  static bool isGuidePageTapped();
  static void setIsGuidePageTapped(bool tapped);
  static bool isGuidePageTappedInCommodityInfo();
  static void setIsGuidePageTappedInCommodityInfo(bool tapped);
  static bool isSJJCTappedInCommodityInfo();
  static void setIsSJJCTappedInCommodityInfo(bool tapped);

  // Removes "quoteGuidePageTapped"; the other keys stay.
  static void cleanUp();
};
