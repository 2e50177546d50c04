#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"

// My commodities of one quotation market, in list order.
struct Quotation_MyCommodity_MarketVO {
  std::string marketID;
  std::vector<std::string> marketCommodityArray;
  friend bool operator==(const Quotation_MyCommodity_MarketVO&, const Quotation_MyCommodity_MarketVO&) = default;
};

// The four quotation settings exchanged with the central server (style,
// refresh interval, shown markets, my commodities) turned into the sync texts
// and back. Reads and writes go through the current user's settings.
class Quotation_SettingsSync {
 public:
  // Stores `seconds` as the refresh interval and returns it cut toward zero,
  // the whole seconds the module store keeps (2.9 stores 2.9, gives 2).
  static std::int64_t setRefreshDataTime(float seconds);

  // Refresh code of the stored interval: -1 "1", 5 "3", 10 "4", 15 "5",
  // 86400 "6", anything else (3 and unset included) "2".
  static std::string getRefreshTimeFromSandbox();
  static std::string refreshCodeForSeconds(float seconds);
  // Seconds of a received code 1 to 6; nothing for another code.
  static std::optional<float> secondsForRefreshCode(std::int64_t code);

  // Pretty-printed JSON, UTF-8: three objects for the trade types "1", "3",
  // "4". Shown markets: nothing when all three lists are empty.
  static std::optional<std::string> getDisplayMarketJSON();
  static std::string getMyCommodityJSON();

  // Groups records by market (first occurrence decides the market's place).
  static std::vector<Quotation_MyCommodity_MarketVO> setOrderedMarketCommodityArrayWithArray(
      const std::vector<Quotation_MyCommodityQuote>& commodities);
  // The groups as [{"marketId", "commodityIdList"}].
  static nlohmann::json setCurrentTradeModeCommodityArrayWithCommodityArray(
      const std::vector<Quotation_MyCommodity_MarketVO>& groups);
  // A received "marketList" back into records; entries that are not objects,
  // or IDs that are not text, are skipped.
  static std::vector<Quotation_MyCommodityQuote> getTradeModeMyCommodityArrayWithArray(const nlohmann::json& list);

  // The record to upload; nothing when all three shown-market lists are empty.
  static std::optional<QuotationSyncWithServerVO> getSyncToServerVO();

  // What the module store takes over after a received record was applied to
  // the settings. An unset member leaves the store's value as it is; a set
  // list (possibly empty) replaces the store's list.
  struct StoreChanges {
    std::optional<std::int64_t> style;  // a new colour style (rebuild rhColor)
    std::optional<std::int64_t> askforDataTimeSpace;
    std::optional<std::vector<Quotation_MyCommodityQuote>> myIssueCommodityArray;
    std::optional<std::vector<Quotation_MyCommodityQuote>> myQuoteCommodityArray;
    std::optional<std::vector<Quotation_MyCommodityQuote>> myTimebargainCommodityArray;
  };

  // Applies a received record to the settings. The JSON texts are read as
  // UTF-8; an absent text clears its lists, a text that is not JSON changes
  // nothing.
  static StoreChanges parseSyncFromServerWithVO(const QuotationSyncWithServerVO& record);
};
