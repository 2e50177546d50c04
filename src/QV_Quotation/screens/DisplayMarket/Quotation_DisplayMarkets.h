#pragma once

// The lists behind the displayed-market chooser: every quotation market of a
// trade mode as an entry of the frame market it belongs to, the user's
// choice first in stored order, then the others in the feed's order; the
// market search; and the list that is stored. Pure functions.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_CacheRecords.h"

namespace Quotation_DisplayMarkets {

// One entry per frame market and well-formed mapping entry of its `hqi`, in
// order: the frame market's ID, name and logo with the entry's trade mode
// and quotation market ID.
std::vector<Quotation_MarketInformation> allMarketInfo(const std::vector<Quotation_MarketInformation>& frameMarkets);

// The current list of a trade mode: the stored IDs the feed still serves, in
// stored order and selected, then the feed's other IDs in its order,
// unselected; each quotation market once, as the first entry of `all` with
// that quotation ID (an ID without an entry adds nothing). Empty when the
// feed serves no market in the mode.
std::vector<Quotation_MarketInformation> currentList(const std::vector<std::string>& feedIDs,
                                                     const std::vector<std::string>& storedIDs,
                                                     const std::vector<Quotation_MarketInformation>& all);

// Selected entries first, then the others, each group in its order.
void sequence(std::vector<Quotation_MarketInformation>& list);
// The quotation IDs of the selected entries, in order.
std::vector<std::string> selectedIDs(const std::vector<Quotation_MarketInformation>& list);

// The name a tile of `list` shows for `entry`: its frame market's name; but
// where two entries of the list share that name (one frame market with two
// quotation markets in the mode), the quotation market's own name as the
// feed gives it (`feedName`, empty when the feed has none), which is the
// name the quote list's market bar shows.
std::string tileName(const Quotation_MarketInformation& entry, const std::vector<Quotation_MarketInformation>& list,
                     const std::function<std::string(const std::string& quotationID)>& feedName);

// The pinyin initials of the market name followed by the name itself.
std::string searchTextOf(const Quotation_MarketInformation& entry);
// Positions of the entries that match `text`: with a Chinese character, those
// whose name holds the text exactly; otherwise those whose search text holds
// it ignoring case. In list order, each once; none for an empty text.
std::vector<std::size_t> search(const std::vector<Quotation_MarketInformation>& list, const std::string& text);

}  // namespace Quotation_DisplayMarkets
