#pragma once

// The commodity search's index: one search text per commodity of the feed's
// commodity table, the pinyin initials of its ID, name and market ID written
// together (platform::text::pinyinInitials: letters and digits only, no
// Chinese). Built once, off the main thread, into an immutable object that
// any thread may search. A search returns the positions of the matching
// commodities in index order, so two commodities with the same search text
// are both found.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"

class Quotation_SearchIndex {
 public:
  explicit Quotation_SearchIndex(std::vector<Quotation_CommodityProperty> commodities);

  static std::string searchTextOf(const Quotation_CommodityProperty& commodity);

  std::size_t size() const { return commodities_.size(); }
  const Quotation_CommodityProperty& commodity(std::size_t at) const { return commodities_[at]; }
  const std::string& text(std::size_t at) const { return texts_[at]; }

  // Positions of the commodities whose search text holds `typed`, ignoring
  // the case of ASCII letters, in index order; none for an empty text.
  std::vector<std::size_t> search(std::string_view typed) const;

 private:
  std::vector<Quotation_CommodityProperty> commodities_;
  std::vector<std::string> texts_;   // as made
  std::vector<std::string> folded_;  // lower case, for matching
};

// The search screen's results: the index they were found in and the positions.
struct Quotation_SearchResult {
  std::string typed;
  std::shared_ptr<const Quotation_SearchIndex> index;
  std::vector<std::size_t> positions;
};
