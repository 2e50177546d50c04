/*
 * Converts the current user's quotation settings into a record of texts for upload and applies a
 * received record to them. On the way out, getSyncToServerVO() collects style, refresh code and
 * two JSON texts, each with one object per trade type. On the way in, parseSyncFromServerWithVO()
 * handles the four parts one by one, so a bad part does not stop the others. It writes accepted
 * values to the settings and returns the ones the module store must take over. An index from 0 to
 * 2 ties each trade type to its stored lists throughout.
 */
#include "QV_Quotation/Settings/Quotation_SettingsSync.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "QV_Quotation/Settings/Quotation_UserSettings.h"
#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"
#include "platform/foundation/NumberText.h"

using nlohmann::json;

namespace {

// The position here is the index the load and store helpers switch on: "1" is 0 (issue), "3" is 1
// (quote), "4" is 2 (timebargain). Reordering it alone would attach lists to the wrong trade type.
const char* const kTradeTypes[3] = {"1", "3", "4"};

// Bytes that are not valid UTF-8 are replaced; with the library's default strict handling, dump()
// would throw on them.
std::string pretty(const json& value) { return value.dump(4, ' ', false, json::error_handler_t::replace); }

std::int64_t wholeSeconds(float seconds) {
  // Converting NaN, an infinity or an out-of-range value to an integer is undefined in C++, so
  // these are dealt with before the cast.
  if (!std::isfinite(seconds)) return 0;
  const double t = std::trunc(static_cast<double>(seconds));
  // The largest int64 rounds up to 2^63 as a double, which no longer fits, so the comparison must
  // include equality.
  if (t >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) return std::numeric_limits<std::int64_t>::max();
  if (t <= static_cast<double>(std::numeric_limits<std::int64_t>::min())) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(t);
}

std::vector<Quotation_MyCommodityQuote> storedMyCommodity(int tradeTypeIndex) {
  switch (tradeTypeIndex) {
    case 0: return Quotation_UserSettings::myIssueCommodity();
    case 1: return Quotation_UserSettings::myQuoteCommodity();
    default: return Quotation_UserSettings::myTimebargainCommodity();
  }
}

// Every index other than 0 and 1 lands on the timebargain list, so a caller must reject -1 from
// tradeTypeIndex() first.
void storeMyCommodity(int tradeTypeIndex, const std::vector<Quotation_MyCommodityQuote>& list) {
  switch (tradeTypeIndex) {
    case 0: Quotation_NSUserDefaultsTools::setMyIssueCommodity(list); break;
    case 1: Quotation_NSUserDefaultsTools::setMyQuoteCommodity(list); break;
    default: Quotation_NSUserDefaultsTools::setMyTimebargainCommodity(list); break;
  }
}

void storeDisplayMarkets(int tradeTypeIndex, const std::vector<std::string>& list) {
  switch (tradeTypeIndex) {
    case 0: Quotation_NSUserDefaultsTools::setIssueDisplayMarket(list); break;
    case 1: Quotation_NSUserDefaultsTools::setQuoteDisplayMarket(list); break;
    default: Quotation_NSUserDefaultsTools::setTimebargainDisplayMarket(list); break;
  }
}

// Index of trade type "1", "3" or "4"; -1 for another. Numbers are taken as
// their decimal text.
int tradeTypeIndex(const json& object) {
  auto it = object.find("tradeType");
  if (it == object.end()) return -1;
  std::string text;
  if (it->is_string()) {
    text = it->get<std::string>();
  } else if (it->is_number_integer()) {
    // The number 3 becomes "3" and gives index 1, just like the text. A number written as 3.0 is
    // not an integer to the JSON library and gives -1.
    text = platform::numtext::integerText(it->get<std::int64_t>());
  } else {
    return -1;
  }
  for (int i = 0; i < 3; ++i)
    if (text == kTradeTypes[i]) return i;
  return -1;
}

// The received text as JSON; nothing when it is not JSON (or not UTF-8). A
// bare object counts as a list of one.
std::optional<json> readList(const std::string& text) {
  // The last argument turns exceptions off, so unreadable text comes back as a discarded value.
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  if (value.is_object()) return json::array({std::move(value)});
  // Any other JSON value, such as a bare number, passes through, so callers still check for an
  // array.
  return value;
}

}  // namespace

std::int64_t Quotation_SettingsSync::setRefreshDataTime(float seconds) {
  Quotation_UserSettings::setAskforDataTimeSpace(seconds);
  return wholeSeconds(seconds);
}

std::string Quotation_SettingsSync::refreshCodeForSeconds(float seconds) {
  // The fraction is cut before matching: 5.9 counts as 5 and gives "3". NaN becomes 0 and gives
  // "2".
  switch (wholeSeconds(seconds)) {
    case -1: return "1";
    case 5: return "3";
    case 10: return "4";
    case 15: return "5";
    case 86400: return "6";
    default: return "2";
  }
}

std::string Quotation_SettingsSync::getRefreshTimeFromSandbox() {
  return refreshCodeForSeconds(Quotation_UserSettings::askforDataTimeSpace());
}

// The counterpart of refreshCodeForSeconds(): each code from 1 to 6 turns into seconds that map
// back to the same code. The two tables must change together.
std::optional<float> Quotation_SettingsSync::secondsForRefreshCode(std::int64_t code) {
  switch (code) {
    case 1: return -1.0f;
    case 2: return 3.0f;
    case 3: return 5.0f;
    case 4: return 10.0f;
    case 5: return 15.0f;
    case 6: return 86400.0f;
    default: return std::nullopt;
  }
}

std::optional<std::string> Quotation_SettingsSync::getDisplayMarketJSON() {
  const std::optional<std::vector<std::string>> lists[3] = {Quotation_NSUserDefaultsTools::issueDisplayMarket(),
                                                            Quotation_NSUserDefaultsTools::quoteDisplayMarket(),
                                                            Quotation_NSUserDefaultsTools::timebargainDisplayMarket()};
  bool any = false;
  json array = json::array();
  for (int i = 0; i < 3; ++i) {
    // An unset list is written as an empty one, so the text holds all three trade types whenever
    // it is produced.
    const auto list = lists[i].value_or(std::vector<std::string>{});
    any = any || !list.empty();
    array.push_back({{"tradeType", kTradeTypes[i]}, {"selectedMarketList", list}});
  }
  if (!any) return std::nullopt;
  return pretty(array);
}

std::vector<Quotation_MyCommodity_MarketVO> Quotation_SettingsSync::setOrderedMarketCommodityArrayWithArray(
    const std::vector<Quotation_MyCommodityQuote>& commodities) {
  std::vector<Quotation_MyCommodity_MarketVO> groups;
  std::unordered_map<std::string, std::size_t> place;
  for (const auto& c : commodities) {
    const std::string market = c.marketID.value_or("");
    // groups.size() is the index a new market's group will get; for a known market the stored
    // index is kept. Indexes stay valid when the vector grows, where pointers would not. Records
    // M1/A, M2/B, M1/C become M1 with A and C, then M2 with B, so the order between markets is not
    // preserved. A missing market ID groups under "".
    auto [it, inserted] = place.try_emplace(market, groups.size());
    if (inserted) groups.push_back({market, {}});
    groups[it->second].marketCommodityArray.push_back(c.commodityID.value_or(""));
  }
  return groups;
}

json Quotation_SettingsSync::setCurrentTradeModeCommodityArrayWithCommodityArray(
    const std::vector<Quotation_MyCommodity_MarketVO>& groups) {
  // Starting from an explicit array makes an empty input come out as [] and not as null.
  json list = json::array();
  for (const auto& g : groups) list.push_back({{"marketId", g.marketID}, {"commodityIdList", g.marketCommodityArray}});
  return list;
}

std::vector<Quotation_MyCommodityQuote> Quotation_SettingsSync::getTradeModeMyCommodityArrayWithArray(
    const json& list) {
  std::vector<Quotation_MyCommodityQuote> result;
  if (!list.is_array()) return result;
  for (const auto& market : list) {
    if (!market.is_object()) continue;
    auto id = market.find("marketId");
    auto ids = market.find("commodityIdList");
    // Presence is tested before type, because an end iterator must not be dereferenced. A bad
    // market ID drops the whole entry, while a bad commodity ID below drops only itself.
    if (id == market.end() || !id->is_string() || ids == market.end() || !ids->is_array()) continue;
    for (const auto& commodity : *ids) {
      if (!commodity.is_string()) continue;
      Quotation_MyCommodityQuote quote;
      quote.marketID = id->get<std::string>();
      quote.commodityID = commodity.get<std::string>();
      result.push_back(std::move(quote));
    }
  }
  return result;
}

std::string Quotation_SettingsSync::getMyCommodityJSON() {
  json array = json::array();
  // Unlike the shown markets, empty lists still produce a text, with an empty "marketList" for
  // each trade type.
  for (int i = 0; i < 3; ++i) {
    auto groups = setOrderedMarketCommodityArrayWithArray(storedMyCommodity(i));
    array.push_back(
        {{"tradeType", kTradeTypes[i]}, {"marketList", setCurrentTradeModeCommodityArrayWithCommodityArray(groups)}});
  }
  return pretty(array);
}

std::optional<QuotationSyncWithServerVO> Quotation_SettingsSync::getSyncToServerVO() {
  QuotationSyncWithServerVO record;
  record.style = platform::numtext::integerText(Quotation_UserSettings::style());
  record.refreshTime = getRefreshTimeFromSandbox();
  record.selectMarket = getDisplayMarketJSON();
  // Without any shown market the whole upload is given up, style and commodities included. When a
  // record is applied, an absent selectMarket means clearing all three lists.
  if (!record.selectMarket) return std::nullopt;
  record.myCommodity = getMyCommodityJSON();
  return record;
}

Quotation_SettingsSync::StoreChanges Quotation_SettingsSync::parseSyncFromServerWithVO(
    const QuotationSyncWithServerVO& record) {
  StoreChanges changes;
  // Points at the result's members in index order, so the loops below can set the one for a trade
  // type. The result must outlive these pointers.
  std::optional<std::vector<Quotation_MyCommodityQuote>>* storeLists[3] = {
      &changes.myIssueCommodityArray, &changes.myQuoteCommodityArray, &changes.myTimebargainCommodityArray};

  // 1. Style.
  if (record.style) {
    const std::int64_t style = platform::numtext::integerValue(*record.style);
    // A style outside 0 to 5 leaves both the setting and the result untouched.
    if (style >= 0 && style <= 5) {
      Quotation_UserSettings::setStyle(style);
      changes.style = style;
    }
  }

  // 2. Refresh interval.
  if (record.refreshTime) {
    // An unknown code yields no seconds, so the stored interval stays.
    if (auto seconds = secondsForRefreshCode(platform::numtext::integerValue(*record.refreshTime)))
      changes.askforDataTimeSpace = setRefreshDataTime(*seconds);
  }

  // 3. Shown markets.
  if (!record.selectMarket) {
    for (int i = 0; i < 3; ++i) storeDisplayMarkets(i, {});
  } else if (auto list = readList(*record.selectMarket); list && list->is_array()) {
    // Only trade types present in the text are written; a text holding just "3" leaves the other
    // two lists alone. If a type appears twice, the later entry wins.
    for (const auto& object : *list) {
      if (!object.is_object()) continue;
      const int index = tradeTypeIndex(object);
      auto markets = object.find("selectedMarketList");
      // An entry without a usable market list is skipped and keeps the stored list, but an empty
      // array does clear it.
      if (index < 0 || markets == object.end() || !markets->is_array()) continue;
      std::vector<std::string> ids;
      for (const auto& id : *markets)
        if (id.is_string()) ids.push_back(id.get<std::string>());
      // The result has no member for shown markets, so they reach the settings only.
      storeDisplayMarkets(index, ids);
    }
  }

  // 4. My commodities.
  if (!record.myCommodity) {
    for (int i = 0; i < 3; ++i) {
      // The result gets an empty list, not an unset member, so that the module store clears its
      // own copy too.
      storeMyCommodity(i, {});
      *storeLists[i] = std::vector<Quotation_MyCommodityQuote>{};
    }
  } else if (auto list = readList(*record.myCommodity); list && list->is_array()) {
    for (const auto& object : *list) {
      if (!object.is_object()) continue;
      const int index = tradeTypeIndex(object);
      if (index < 0) continue;
      auto markets = object.find("marketList");
      std::vector<Quotation_MyCommodityQuote> commodities;
      // In contrast to the shown markets, a missing or malformed "marketList" leaves this empty,
      // and the stored list for that trade type is then emptied.
      if (markets != object.end()) commodities = getTradeModeMyCommodityArrayWithArray(*markets);
      // Storing comes first because a non-empty list is then read back from the settings for the
      // result.
      storeMyCommodity(index, commodities);
      *storeLists[index] = commodities.empty() ? std::vector<Quotation_MyCommodityQuote>{} : storedMyCommodity(index);
    }
  }
  return changes;
}
