#pragma once

// The rules of the commodity detail screen that need no widget: the mapping
// from a quotation market to the trading market and trade mode, the quick
// order window's height, the bottom bar's mode, the bid and ask price a row
// tap hands over, the F10 page's address, height and loading policy, the
// more menu's height, and the user's my-commodity lists (the store's copy and
// the stored copy kept equal). Main thread, apart from the pure functions.

#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_CacheRecords.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"

class Quotation_MemoryData;
struct Quotation_CommodityProperty;
struct Quotation_Quote;

namespace Quotation_DetailRules {

// ---- order hand-over ----

struct TradingMarket {
  std::optional<std::string> marketID;     // the frame's market
  std::optional<std::string> tradeModeID;  // "1", "3" or "4" as the mapping says
  bool found() const { return marketID.has_value(); }
};
// Every market record's backupsHqi ("mode|hqMarket;...") in order; an entry of
// exactly two parts whose second part is `hqMarketID` matches, and a later
// record's match replaces an earlier one.
TradingMarket getFrameworkIDFromHQMarketID(const std::vector<Quotation_MarketInformation>& markets,
                                           const std::string& hqMarketID);

// Up-down mode: a single market ("signalMarketID" other than "-1") of model "7".
bool isUpDownMode(const std::string& signalMarketID, const std::string& signalMarketModel);
// The quick order window: 290 for model "7", else 246 for trade mode "1", else 230.
int quickOrderHeight(const std::optional<std::string>& tradeModeID, const std::string& signalMarketModel);
// Index commodities (status 2 or 3) have no flash trading.
bool isIndexCommodity(const Quotation_CommodityProperty* property);

// The price of the bid row (tag 2000 + k) or ask row (tag 1000 + k) as
// decimal text at `precision` places; nothing without a quote, for a tag of
// neither range, or a level outside the quote's list.
std::optional<std::string> rowPriceText(const Quotation_Quote* quote, int tag, std::int64_t precision);

// ---- F10 page ----

// `fsUrl` followed by "commodity/F10/<market>/<commodity>/detial.html", the
// market and commodity each one percent-encoded path segment.
QUrl f10Address(const std::string& fsUrl, const std::string& marketID, const std::string& commodityID);
// The F10 row after a finished load: the page's height, at least the room
// below the header (screen height - 147), at most kMaxF10Height.
inline constexpr double kMaxF10Height = 20000;
double f10RowHeight(double pageHeight, double screenHeight);
// Whether the F10 web view may navigate to `url`: only while a load is
// allowed, and only within the F10 page's own origin.
bool f10MayLoad(const QUrl& url, const QUrl& f10Page, bool webShouldRequest);

// ---- more menu ----

// keys x 48 + 15.5, at most half the screen's height.
double moreMenuHeight(std::size_t rows, double screenHeight);

// ---- my commodities ----

inline constexpr std::size_t kMaxMyCommodities = 100;

enum class MyCommodityChange { Added, Removed, Full, NotInList, UnknownTradeMode, NoCommodity, AlreadyThere };

// Whether the store's list of `tradeModeID` names the commodity (market and commodity equal).
bool isMyCommodity(const Quotation_MemoryData& store, const std::optional<std::string>& tradeModeID,
                   const Quotation_CommodityInfo& commodity);
// Appends the commodity to the list of `tradeModeID`, in the store and the
// stored settings, unless the three lists hold 100 or more together, the
// trade mode is not "1", "3" or "4", or it is there already.
MyCommodityChange addMyCommodity(Quotation_MemoryData& store, const std::optional<std::string>& tradeModeID,
                                 const std::optional<Quotation_CommodityInfo>& commodity);
// Removes the first entry naming the commodity from that list, in both copies.
MyCommodityChange deleteMyCommodity(Quotation_MemoryData& store, const std::optional<std::string>& tradeModeID,
                                    const std::optional<Quotation_CommodityInfo>& commodity);

}  // namespace Quotation_DetailRules
