#pragma once

// The trade modes of quotation markets, read from the frame's market records:
// each record's mapping `hqi` is split at ";" into entries and each entry at
// "|"; an entry of exactly two parts maps its second part (a quotation market
// ID) to its first (a trade-mode ID: "1" issue, "3" quote, "4" time bargain).
// Entries of any other shape are skipped. Pure functions.

#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_CacheRecords.h"

namespace Quotation_MarketModes {

struct Entry {
  std::string tradeModelID;
  std::string quotationID;
};

// The well-formed entries of one mapping text, in order.
std::vector<Entry> entriesOf(const std::optional<std::string>& hqi);

// The trade mode of a quotation market by the first matching entry, going
// through the records in order (the mode a chosen commodity is handed over with).
std::optional<std::string> firstTradeModeOf(const std::vector<Quotation_MarketInformation>& records,
                                            const std::string& quotationMarketID);
// The same by the last record that has a match (its first matching entry):
// the mode whose my-commodity list a commodity goes to.
std::optional<std::string> lastTradeModeOf(const std::vector<Quotation_MarketInformation>& records,
                                           const std::string& quotationMarketID);

// The feed's quotation markets of trade mode "1", "3" or "4"; empty for any
// other mode.
std::vector<std::string> feedMarkets(const Quotation_MarketLists& lists, const std::string& tradeModeID);
// Every quotation market the feed serves in the three modes, issue first.
std::vector<std::string> legalMarkets(const Quotation_MarketLists& lists);

}  // namespace Quotation_MarketModes
