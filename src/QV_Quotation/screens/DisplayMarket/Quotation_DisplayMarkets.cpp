/*
 * Turns the frame's markets and the feed's market IDs into the lists that the market chooser
 * shows, searches and stores. allMarketInfo flattens the frame markets into entries, currentList
 * picks and orders them for one trade mode, and selectedIDs reduces the edited list to the IDs to
 * store. Those IDs, given back to currentList, come out selected and in the same order as far as
 * the feed still serves them.
 */
#include "QV_Quotation/screens/DisplayMarket/Quotation_DisplayMarkets.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "QV_Quotation/Tools/Quotation_MarketModes.h"
#include "platform/text/Pinyin.h"

namespace {

std::string foldDisplayMarketText(std::string text) {
  // The unsigned char parameter matters: tolower is undefined for the negative values that bytes
  // of UTF-8 text can have as plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

namespace Quotation_DisplayMarkets {

std::vector<Quotation_MarketInformation> allMarketInfo(const std::vector<Quotation_MarketInformation>& frameMarkets) {
  std::vector<Quotation_MarketInformation> all;
  for (const auto& market : frameMarkets) {
    // A market whose `hqi` yields two entries is added twice, differing only in trade mode and
    // quotation ID; one that yields none is left out.
    for (const auto& entry : Quotation_MarketModes::entriesOf(market.hqi)) {
      Quotation_MarketInformation info;
      info.marketID = market.marketID;
      info.marketName = market.marketName;
      info.marketLogo = market.marketLogo;
      info.tradeModelID = entry.tradeModelID;
      info.quotationID = entry.quotationID;
      all.push_back(std::move(info));
    }
  }
  return all;
}

std::vector<Quotation_MarketInformation> currentList(const std::vector<std::string>& feedIDs,
                                                     const std::vector<std::string>& storedIDs,
                                                     const std::vector<Quotation_MarketInformation>& all) {
  std::vector<Quotation_MarketInformation> list;
  if (feedIDs.empty()) return list;
  std::set<std::string> taken;
  const auto add = [&](const std::string& id, bool selected) {
    // An ID is taken at first sight, which keeps a stored market from coming back unselected in
    // the second pass.
    if (!taken.insert(id).second) return;
    const auto found = std::find_if(all.begin(), all.end(),
                                    [&](const Quotation_MarketInformation& e) { return e.quotationID == id; });
    if (found == all.end()) return;
    Quotation_MarketInformation entry = *found;
    entry.isSelected = selected;
    list.push_back(std::move(entry));
  };
  // Stored IDs go first because the first add decides both place and mark. With feed A, B, C and
  // stored C, X, A the result is C and A selected, then B unselected; X is dropped because the
  // feed lacks it.
  for (const std::string& id : storedIDs)
    if (std::find(feedIDs.begin(), feedIDs.end(), id) != feedIDs.end()) add(id, true);
  for (const std::string& id : feedIDs) add(id, false);
  return list;
}

void sequence(std::vector<Quotation_MarketInformation>& list) {
  // The partition has to be stable, since a plain one could shuffle the order the user chose.
  std::stable_partition(list.begin(), list.end(), [](const Quotation_MarketInformation& e) { return e.isSelected; });
}

std::vector<std::string> selectedIDs(const std::vector<Quotation_MarketInformation>& list) {
  std::vector<std::string> ids;
  for (const auto& entry : list)
    if (entry.isSelected) ids.push_back(entry.quotationID.value_or(""));
  return ids;
}

std::string tileName(const Quotation_MarketInformation& entry, const std::vector<Quotation_MarketInformation>& list,
                     const std::function<std::string(const std::string& quotationID)>& feedName) {
  const std::string name = entry.marketName.value_or("");
  const auto sharing = std::count_if(list.begin(), list.end(), [&](const Quotation_MarketInformation& other) {
    return other.marketName.value_or("") == name;
  });
  // An entry that is in `list` counts itself, so a count of two means that another entry shares
  // its name.
  if (sharing < 2 || !feedName) return name;
  const std::string own = feedName(entry.quotationID.value_or(""));
  return own.empty() ? name : own;
}

std::string searchTextOf(const Quotation_MarketInformation& entry) {
  const std::string name = entry.marketName.value_or("");
  return platform::text::pinyinInitials(name) + name;
}

std::vector<std::size_t> search(const std::vector<Quotation_MarketInformation>& list, const std::string& text) {
  std::vector<std::size_t> found;
  if (text.empty()) return found;
  const bool chinese = platform::text::containsChineseCharacter(text);
  const std::string needle = foldDisplayMarketText(text);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const bool match = chinese ? list[i].marketName.value_or("").find(text) != std::string::npos
                               : foldDisplayMarketText(searchTextOf(list[i])).find(needle) != std::string::npos;
    if (match) found.push_back(i);
  }
  return found;
}

}  // namespace Quotation_DisplayMarkets
