/*
 * Answers the detail screen's questions with free functions that keep no state of their own. The
 * mapping, price, address and height functions work from their arguments alone. The my-commodity
 * functions deal with two copies of each list: isMyCommodity reads the store, while addMyCommodity
 * and deleteMyCommodity start from the stored settings, change a local copy and write the whole
 * list back to both. The two copies therefore stay equal only while changes go through that shared
 * write step.
 */
#include "QV_Quotation/screens/Detail/Quotation_DetailRules.h"

#include <algorithm>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"
#include "platform/foundation/NumberText.h"

namespace Quotation_DetailRules {

namespace {

using CommodityList = std::vector<Quotation_MyCommodityQuote>;

// An absent mode is rejected here, so callers may dereference the optional once this returned
// true.
bool detailRulesKnownMode(const std::optional<std::string>& mode) {
  return mode && (*mode == "1" || *mode == "3" || *mode == "4");
}

// Hands back a copy, so the caller's list is a snapshot that later store changes do not touch.
CommodityList detailRulesMemoryList(const Quotation_MemoryData& store, const std::string& mode) {
  if (mode == "1") return store.myIssueCommodityArray();
  if (mode == "3") return store.myQuoteCommodityArray();
  if (mode == "4") return store.myTimebargainCommodityArray();
  return {};
}

// The store's list first, then the stored one, so both hold the same entries.
void detailRulesStoreList(Quotation_MemoryData& store, const std::string& mode, const CommodityList& list) {
  if (mode == "1") {
    store.setMyIssueCommodityArray(list);
    Quotation_NSUserDefaultsTools::setMyIssueCommodity(list);
  } else if (mode == "3") {
    store.setMyQuoteCommodityArray(list);
    Quotation_NSUserDefaultsTools::setMyQuoteCommodity(list);
  } else if (mode == "4") {
    store.setMyTimebargainCommodityArray(list);
    Quotation_NSUserDefaultsTools::setMyTimebargainCommodity(list);
  }
}

bool detailRulesNames(const Quotation_MyCommodityQuote& entry, const Quotation_CommodityInfo& commodity) {
  return entry.marketID == commodity.marketID && entry.commodityID == commodity.commodityID;
}

}  // namespace

TradingMarket getFrameworkIDFromHQMarketID(const std::vector<Quotation_MarketInformation>& markets,
                                           const std::string& hqMarketID) {
  TradingMarket found;
  for (const Quotation_MarketInformation& market : markets) {
    // A record without backupsHqi is read as empty text and matches nothing.
    for (const std::string& entry : platform::numtext::components(market.backupsHqi.value_or(""), ';')) {
      const auto parts = platform::numtext::components(entry, '|');
      // With "1|A;3|B" and hqMarketID "B", the second entry matches and gives trade mode "3";
      // "3|B|C" has three parts and is passed over.
      if (parts.size() == 2 && parts[1] == hqMarketID) {
        found.marketID = market.marketID;
        found.tradeModeID = parts[0];
        break;  // the record's other entries are skipped; later records may replace it
      }
    }
  }
  return found;
}

bool isUpDownMode(const std::string& signalMarketID, const std::string& signalMarketModel) {
  return signalMarketID != "-1" && signalMarketModel == "7";
}

int quickOrderHeight(const std::optional<std::string>& tradeModeID, const std::string& signalMarketModel) {
  if (signalMarketModel == "7") return 290;
  // An absent trade mode compares unequal to "1" and so gets 230.
  return tradeModeID == std::optional<std::string>("1") ? 246 : 230;
}

// A null property counts as not being an index.
bool isIndexCommodity(const Quotation_CommodityProperty* property) {
  return property && (property->status == 2 || property->status == 3);
}

std::optional<std::string> rowPriceText(const Quotation_Quote* quote, int tag, std::int64_t precision) {
  if (!quote || quote->bsArray.empty()) return std::nullopt;
  const bool bid = tag >= 2000 && tag < 3000;
  const bool ask = tag >= 1000 && tag < 2000;
  if (!bid && !ask) return std::nullopt;
  // Tag 2003 is bid level 3 and tag 1000 is ask level 0. The range checks above keep the
  // difference between 0 and 999, so the cast to an unsigned type cannot wrap.
  const std::size_t level = static_cast<std::size_t>(tag - (bid ? 2000 : 1000));
  if (level >= quote->bsArray.size()) return std::nullopt;
  const float price = bid ? quote->bsArray[level].buyPrice : quote->bsArray[level].sellPrice;
  // Clamped while still 64 bits wide, so a huge precision cannot wrap when narrowed to int: -1
  // becomes 0 and 12 becomes 8.
  const int places = static_cast<int>(std::clamp<std::int64_t>(precision, 0, 8));
  return platform::numtext::formatC("%.*f", places, static_cast<double>(price));
}

// The base is joined as it stands, with no separator added, so fsUrl has to end in "/". Strict
// parsing yields an invalid QUrl for a malformed base instead of a repaired one.
QUrl f10Address(const std::string& fsUrl, const std::string& marketID, const std::string& commodityID) {
  const auto segment = [](const std::string& text) {
    // Every character outside the unreserved set is encoded, "/" included,
    // so "../x" stays one segment ("..%2Fx") and "a&b" one value.
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(text)));
  };
  return QUrl(QString::fromStdString(fsUrl) + QStringLiteral("commodity/F10/") + segment(marketID) +
                  QLatin1Char('/') + segment(commodityID) + QStringLiteral("/detial.html"),
              QUrl::StrictMode);
}

double f10RowHeight(double pageHeight, double screenHeight) {
  // A screen 667 high gives 520, which is the row's height for any shorter page; a page of 900
  // keeps its 900.
  const double least = screenHeight - 64 - 53 - 30;
  if (!(pageHeight >= least)) return least;  // also a height that is no number
  return std::min(pageHeight, kMaxF10Height);
}

bool f10MayLoad(const QUrl& url, const QUrl& f10Page, bool webShouldRequest) {
  if (!webShouldRequest) return false;
  // The port is compared as written: -1 stands for no port in the address, so an address spelling
  // out its scheme's default port differs from one that omits it. The path plays no part.
  return url.scheme() == f10Page.scheme() && url.host() == f10Page.host() &&
         url.port(-1) == f10Page.port(-1);
}

double moreMenuHeight(std::size_t rows, double screenHeight) {
  // Three rows need 159.5. On a screen 667 high the limit is 333.5, which seven rows (351.5)
  // already exceed.
  return std::min(static_cast<double>(rows) * 48 + 15.5, screenHeight / 2);
}

bool isMyCommodity(const Quotation_MemoryData& store, const std::optional<std::string>& tradeModeID,
                   const Quotation_CommodityInfo& commodity) {
  if (!detailRulesKnownMode(tradeModeID)) return false;
  const CommodityList list = detailRulesMemoryList(store, *tradeModeID);
  return std::any_of(list.begin(), list.end(),
                     [&](const Quotation_MyCommodityQuote& entry) { return detailRulesNames(entry, commodity); });
}

MyCommodityChange addMyCommodity(Quotation_MemoryData& store, const std::optional<std::string>& tradeModeID,
                                 const std::optional<Quotation_CommodityInfo>& commodity) {
  // The limit covers the three stored lists together, so 60 + 30 + 10 entries leave no room in any
  // of them. It is tested first, so Full is also the answer for a commodity that is already listed
  // or missing.
  std::size_t total = 0;
  for (const char* mode : {"1", "3", "4"}) total += Quotation_StoreSettings::myCommodity(mode).size();
  if (total >= kMaxMyCommodities) return MyCommodityChange::Full;
  if (!commodity || !commodity->commodityID) return MyCommodityChange::NoCommodity;
  if (!detailRulesKnownMode(tradeModeID)) return MyCommodityChange::UnknownTradeMode;
  // This list later replaces the store's list as a whole, so what ends up in memory is the stored
  // entries plus the new one.
  CommodityList list = Quotation_StoreSettings::myCommodity(*tradeModeID);
  if (std::any_of(list.begin(), list.end(),
                  [&](const Quotation_MyCommodityQuote& entry) { return detailRulesNames(entry, *commodity); }))
    return MyCommodityChange::AlreadyThere;
  // Only the two identifying fields are filled in; they are what detailRulesNames compares.
  Quotation_MyCommodityQuote entry;
  entry.marketID = commodity->marketID;
  entry.commodityID = commodity->commodityID;
  list.push_back(std::move(entry));
  detailRulesStoreList(store, *tradeModeID, list);
  return MyCommodityChange::Added;
}

MyCommodityChange deleteMyCommodity(Quotation_MemoryData& store, const std::optional<std::string>& tradeModeID,
                                    const std::optional<Quotation_CommodityInfo>& commodity) {
  // Unlike adding, removal does not ask for a commodityID; the comparison below decides.
  if (!commodity) return MyCommodityChange::NoCommodity;
  if (!detailRulesKnownMode(tradeModeID)) return MyCommodityChange::UnknownTradeMode;
  CommodityList list = Quotation_StoreSettings::myCommodity(*tradeModeID);
  const auto match = std::find_if(list.begin(), list.end(), [&](const Quotation_MyCommodityQuote& entry) {
    return detailRulesNames(entry, *commodity);
  });
  // Returning here leaves both copies unwritten, and erase below needs an iterator to a real
  // entry.
  if (match == list.end()) return MyCommodityChange::NotInList;
  list.erase(match);
  detailRulesStoreList(store, *tradeModeID, list);
  return MyCommodityChange::Removed;
}

}  // namespace Quotation_DetailRules
