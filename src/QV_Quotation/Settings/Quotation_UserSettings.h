#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"

// The quotation module's per-user choices besides the shown markets and the
// stored my-commodity texts (Quotation_NSUserDefaultsTools keeps those): colour
// style, refresh interval, K-line choices, the guide flag, the search history,
// the one-shot jump value and the index flag. Every key is "<base>_<userID>"
// of the module's current user (Quotation_NSUserDefaultsTools::setUserID);
// without a user, reads give the defaults and writes do nothing. Every write
// reaches the file before it returns. Thread-safe.
class Quotation_UserSettings {
 public:
  // The fifteen per-user base names, in the order cleanUp removes them.
  static const std::vector<std::string>& allBaseNames();

  // Colour style 0 to 5; 0 when unset.
  static void setStyle(std::int64_t style);
  static std::int64_t style();

  // Refresh interval in seconds (-1 server push, 86400 on request only); 3.0
  // when unset.
  static void setAskforDataTimeSpace(float seconds);
  static float askforDataTimeSpace();

  // K-line choices; 1, 22 and 0 when unset.
  static void setKLineCycle(std::uint64_t value);
  static std::uint64_t getKLineCycle();
  static void setKLineIndicator(std::uint64_t value);
  static std::uint64_t getKLineIndicator();
  static void setKLineType(std::uint64_t value);
  static std::uint64_t getKLineType();

  static void setGuidePageTapped(bool tapped);
  static bool firstGuidePageTapped();

  // Search history as records with marketID, commodityID, commodityName and
  // marketName; an absent field is stored as an empty text. Writing nothing
  // changes nothing.
  static void setHistorySearchCommodityArray(const std::optional<std::vector<Quotation_CommodityProperty>>& list);
  static std::vector<Quotation_CommodityProperty> historySearchCommodityArray();

  // The value under "goQuotationWithCommodityID", removed as it is read: a
  // second call returns nothing.
  static std::optional<std::string> getQuotationExtensionSkipDic();

  static void setIndexFlag(bool flag);
  static bool getIndexFlag();

  // The stored my-commodity texts "<market>_<commodity>" as records, split at
  // the first "_" (the commodity ID may hold more); a text without "_" is skipped.
  static std::vector<Quotation_MyCommodityQuote> myIssueCommodity();
  static std::vector<Quotation_MyCommodityQuote> myQuoteCommodity();
  static std::vector<Quotation_MyCommodityQuote> myTimebargainCommodity();
  static std::vector<Quotation_MyCommodityQuote> parseMyCommodityTexts(const std::vector<std::string>& texts);

  // Removes the current user's fifteen keys from the standard store; the
  // suite's copies stay.
  static void cleanUp();
};
