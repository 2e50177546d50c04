#pragma once

// First-logon synchronisation: the first time a user logs on with this
// application on a device, the trading accounts the central web service keeps
// for him (personal setting "bmi") become entries of his trader history, and
// the device-wide quotation settings "displayMarket" and "setMyCommodity"
// (another numbering of markets) become his shown markets and my commodities
// per trade mode.
//
// "isFirstLogin<userID>" stays set until "hqgxhxx" succeeds. Each of the two
// conversions runs once per user ("tarloDisplayMarketConverted<userID>",
// "tarloMyCommodityConverted<userID>"), also while "hqgxhxx" keeps failing,
// so a retried synchronisation never replaces the user's own quotation lists
// again.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QV_FrameWork/Utils/Migration/Framework_TraderRecords.h"

// One commodity of a my-commodity list, as the quotation settings keep it.
struct Framework_MyCommodityEntry {
  std::string marketID;
  std::string commodityID;
  bool operator==(const Framework_MyCommodityEntry&) const = default;
};

// One server commodity group: "marketId" and its "commodityIdList".
struct Framework_MarketCommodityList {
  std::string marketId;
  std::vector<std::string> commodityIdList;
};

// Where the converted quotation settings go: the quotation module's per-user
// settings. The default writes them for the logged-on user through the
// quotation module's own writers (Quotation_NSUserDefaultsTools); the
// quotation bridge may install its own.
class Framework_QuotationSettingsWriter {
 public:
  virtual ~Framework_QuotationSettingsWriter() = default;
  virtual void setIssueDisplayMarket(const std::vector<std::string>& marketIDs) = 0;
  virtual void setQuoteDisplayMarket(const std::vector<std::string>& marketIDs) = 0;
  virtual void setTimebargainDisplayMarket(const std::vector<std::string>& marketIDs) = 0;
  virtual void setMyIssueCommodity(const std::vector<Framework_MyCommodityEntry>& list) = 0;
  virtual void setMyQuoteCommodity(const std::vector<Framework_MyCommodityEntry>& list) = 0;
  virtual void setMyTimebargainCommodity(const std::vector<Framework_MyCommodityEntry>& list) = 0;
};

class Framework_GetTarloBandingTraderInfoTools {
 public:
  // Whether the synchronisation is due for the logged-on user (absent flag: yes).
  static bool isFirstLogin();
  static void setFirstLogin(bool firstLogin);

  // Reads "bmi" with "hqgxhxx" on a fresh central channel (5 s time-out) and
  // merges the traders into the history; on success clears the flag. A
  // failure is logged and leaves the flag set.
  static void getTarloBindingMarketInfo();
  // Converts "displayMarket" / "setMyCommodity" once per user. Throw
  // platform::Exception when a conversion table is missing or unreadable.
  static void getTarloMyMarket();
  static void getTarloMyCommodity();

  // The welcome flow's order: when isFirstLogin(), getTarloBindingMarketInfo,
  // then `setQuotationUserID` with the user's ID, then the two conversions. An
  // exception ends the synchronisation for this start-up (logged) and is not
  // passed on. Returns false when one was caught.
  static bool runFirstLogonSynchronisation(const std::function<void(const std::string&)>& setQuotationUserID);

  // For each group, in order, one entry per commodity ID.
  static std::vector<Framework_MyCommodityEntry> getTradeModeMyCommodityArrayWithArray(
      const std::vector<Framework_MarketCommodityList>& groups);

  // Merges `traders` into the user's history file: those with the same market
  // and trader ID as a record already there are left out, the rest appended.
  static void setTradersToHistoryFile(Framework_TraderArray traders);
  // Every record of the user's history file, whatever its market.
  static Framework_TraderArray getHistoryTradersInformation();
  static void setHistoryTradersInformationWithTrader(const std::optional<Framework_TraderArray>& traders);

  // "bmi": entries separated by ";" (trimmed at both ends), each
  // "marketID|traderID" (more "|": first and last part); an entry without "|"
  // gives both IDs the whole entry; an empty entry gives nothing.
  static Framework_TraderArray parseBindingMarketInfo(std::string_view value);

  // The conversion tables of the bundle: "zsM3ToM6" (old market ID -> new)
  // and "zsM6ToModel" (new market ID -> model: 1 time-bargain, 2 issue,
  // 3 quote). Throw platform::Exception when missing or not a JSON object.
  static std::map<std::string, std::string> loadMarketConversionTable();
  static std::map<std::string, long long> loadModelTable();

  static void setQuotationSettingsWriter(std::shared_ptr<Framework_QuotationSettingsWriter> writer);
  static std::shared_ptr<Framework_QuotationSettingsWriter> quotationSettingsWriter();

  // Time-out of the "hqgxhxx" channel, in seconds.
  static constexpr int kTimeoutSeconds = 5;
};
