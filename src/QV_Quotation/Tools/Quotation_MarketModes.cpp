/*
 * Parses the market records' mapping texts and answers which trade mode a quotation market belongs
 * to, and which markets a trade mode has. A lookup splits each record's text afresh and keeps
 * nothing between calls. The first-match and last-match lookups share the search within a record
 * and differ only in which record wins.
 */
#include "QV_Quotation/Tools/Quotation_MarketModes.h"

namespace {

// Keeps empty parts: "a;;b" gives three parts, a trailing separator adds an empty one, and empty
// text gives a single empty part.
std::vector<std::string> splitMarketModeText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

std::optional<std::string> tradeModeInRecord(const Quotation_MarketInformation& record,
                                             const std::string& quotationMarketID) {
  for (const auto& entry : Quotation_MarketModes::entriesOf(record.hqi))
    if (entry.quotationID == quotationMarketID) return entry.tradeModelID;
  return std::nullopt;
}

}  // namespace

namespace Quotation_MarketModes {

// "1|A;3|B;" yields A in mode 1 and B in mode 3; the empty piece after the last ";" has one part
// and is skipped. "1|" has two parts and is kept with an empty market ID.
std::vector<Entry> entriesOf(const std::optional<std::string>& hqi) {
  std::vector<Entry> entries;
  if (!hqi) return entries;
  for (const std::string& text : splitMarketModeText(*hqi, ';')) {
    const auto parts = splitMarketModeText(text, '|');
    if (parts.size() == 2) entries.push_back({parts[0], parts[1]});
  }
  return entries;
}

std::optional<std::string> firstTradeModeOf(const std::vector<Quotation_MarketInformation>& records,
                                            const std::string& quotationMarketID) {
  for (const auto& record : records)
    if (auto mode = tradeModeInRecord(record, quotationMarketID)) return mode;
  return std::nullopt;
}

// Runs through all records without stopping, each match replacing the one before. If one record
// maps A to "1" and a later one maps it to "3", this returns "3" and firstTradeModeOf returns "1".
std::optional<std::string> lastTradeModeOf(const std::vector<Quotation_MarketInformation>& records,
                                           const std::string& quotationMarketID) {
  std::optional<std::string> found;
  for (const auto& record : records)
    if (auto mode = tradeModeInRecord(record, quotationMarketID)) found = std::move(mode);
  return found;
}

std::vector<std::string> feedMarkets(const Quotation_MarketLists& lists, const std::string& tradeModeID) {
  if (tradeModeID == "1") return lists.issueMarket;
  if (tradeModeID == "3") return lists.quoteMarket;
  if (tradeModeID == "4") return lists.timebargainMarket;
  return {};
}

std::vector<std::string> legalMarkets(const Quotation_MarketLists& lists) {
  std::vector<std::string> all = lists.issueMarket;
  all.insert(all.end(), lists.quoteMarket.begin(), lists.quoteMarket.end());
  all.insert(all.end(), lists.timebargainMarket.begin(), lists.timebargainMarket.end());
  return all;
}

}  // namespace Quotation_MarketModes
