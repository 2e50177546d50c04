#pragma once

// The quotation module's per-user settings of shown markets and my
// commodities, by trade type ("issue" 1, "quote" 3, "timebargain" 4). Keys are
// formed with the module's current user ID ("issueDisplayMarket_<userID>").
// The display-market lists live in the standard user defaults; the
// my-commodity lists in the standard defaults and in the suite
// "group.sarvolen" that the home-screen widget reads. Every setter writes the
// files before it returns. Without a current user nothing is read or written.
// Thread-safe.

#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"

class Quotation_NSUserDefaultsTools {
 public:
  static constexpr const char* kGroupSuite = "group.sarvolen";

  // The user under whose ID the settings are kept (QuotationCommunicate's setUserID).
  static void setUserID(std::optional<std::string> userID);
  static std::optional<std::string> userID();

  // Market IDs in display order; replaces the stored list, also with an empty one.
  static void setIssueDisplayMarket(const std::vector<std::string>& marketIDs);
  static void setQuoteDisplayMarket(const std::vector<std::string>& marketIDs);
  static void setTimebargainDisplayMarket(const std::vector<std::string>& marketIDs);
  static std::optional<std::vector<std::string>> issueDisplayMarket();
  static std::optional<std::vector<std::string>> quoteDisplayMarket();
  static std::optional<std::vector<std::string>> timebargainDisplayMarket();

  // Stores "<marketID>_<commodityID>" of each item, in order, in both stores;
  // an empty list removes the key from both.
  static void setMyIssueCommodity(const std::vector<Quotation_MyCommodityQuote>& commodities);
  static void setMyQuoteCommodity(const std::vector<Quotation_MyCommodityQuote>& commodities);
  static void setMyTimebargainCommodity(const std::vector<Quotation_MyCommodityQuote>& commodities);
  // The stored texts, from the standard store.
  static std::optional<std::vector<std::string>> myIssueCommodity();
  static std::optional<std::vector<std::string>> myQuoteCommodity();
  static std::optional<std::vector<std::string>> myTimebargainCommodity();

  // The same writes for a given user, whoever the current one is (the
  // frame's first-logon conversion writes them for the user logging on).
  using Commodities = std::vector<Quotation_MyCommodityQuote>;
  static void setIssueDisplayMarketForUser(const std::string& userID, const std::vector<std::string>& marketIDs);
  static void setQuoteDisplayMarketForUser(const std::string& userID, const std::vector<std::string>& marketIDs);
  static void setTimebargainDisplayMarketForUser(const std::string& userID, const std::vector<std::string>& marketIDs);
  static void setMyIssueCommodityForUser(const std::string& userID, const Commodities& commodities);
  static void setMyQuoteCommodityForUser(const std::string& userID, const Commodities& commodities);
  static void setMyTimebargainCommodityForUser(const std::string& userID, const Commodities& commodities);

  // The key of a base ("issueDisplayMarket_") for the current user; nothing
  // without a user.
  static std::optional<std::string> userKey(const std::string& base);
};
