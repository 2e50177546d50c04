/*
 * Turns each commodity into one joined text with a lower-case copy, then answers a search by
 * folding the typed text the same way and scanning the copies in order for it as a substring.
 */
#include "QV_Quotation/screens/Search/Quotation_SearchIndex.h"

#include <algorithm>
#include <cctype>

#include "platform/text/Pinyin.h"

namespace {

std::string lowerAsciiSearchText(std::string_view text) {
  std::string lower(text);
  // std::tolower is undefined for negative values, so each byte goes in as unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

Quotation_SearchIndex::Quotation_SearchIndex(std::vector<Quotation_CommodityProperty> commodities)
    : commodities_(std::move(commodities)) {
  // The three vectors run in step: position i is the same commodity in each.
  texts_.reserve(commodities_.size());
  folded_.reserve(commodities_.size());
  for (const auto& commodity : commodities_) {
    texts_.push_back(searchTextOf(commodity));
    folded_.push_back(lowerAsciiSearchText(texts_.back()));
  }
}

std::string Quotation_SearchIndex::searchTextOf(const Quotation_CommodityProperty& commodity) {
  return platform::text::pinyinInitials(commodity.commodityID.value_or("") + commodity.commodityName.value_or("") +
                                        commodity.marketID.value_or(""));
}

std::vector<std::size_t> Quotation_SearchIndex::search(std::string_view typed) const {
  std::vector<std::size_t> found;
  if (typed.empty()) return found;
  const std::string needle = lowerAsciiSearchText(typed);
  // A match may span two fields: "09sh" is found in "cu2409shfe".
  for (std::size_t i = 0; i < folded_.size(); ++i)
    if (folded_[i].find(needle) != std::string::npos) found.push_back(i);
  return found;
}
