/*
 * Reads and writes a few flags and commodity IDs in the standard user defaults. Flags use fixed
 * keys, while commodity IDs use a key built from the live session on each call, so the same method
 * reaches a different entry once the trader or market changes. A missing session travels as an
 * empty optional from quoteSessionKey into the text helpers, which then do nothing.
 */
#include "QV_Quote/Tools/Quote_NSUserDefaultsTools.h"

#include "QV_Quote/State/Quote_MemoryData.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// A flag that was never stored reads as false, meaning the guide page was not dismissed yet.
bool quoteDefaultsFlag(const char* key) { return platform::UserDefaults::standard()->getBool(key).value_or(false); }

void quoteDefaultsSetFlag(const char* key, bool value) {
  const auto defaults = platform::UserDefaults::standard();
  defaults->setBool(key, value);
  defaults->sync();
}

// `base` with the live session's market and trader, in the order asked.
std::optional<std::string> quoteSessionKey(const char* base, bool marketFirst) {
  const auto state = Quote_MemoryData::current();
  if (!state) return std::nullopt;
  const TradeKit_TraderSession session = state->session();
  // The parts are joined without a separator, and their order is part of the stored key. Market
  // "01" and trader "T7" give "commodityID01T7", but "lastQuoteCommodityIDT701" for the last
  // commodity. Changing either order would lose sight of the values already saved.
  return marketFirst ? base + session.marketID + session.traderID : base + session.traderID + session.marketID;
}

std::optional<std::string> quoteDefaultsText(const std::optional<std::string>& key) {
  // Nothing is returned both for a missing session and for a key without a value; callers can't
  // tell the two apart.
  return key ? platform::UserDefaults::standard()->getString(*key) : std::nullopt;
}

void quoteDefaultsSetText(const std::optional<std::string>& key, const std::string& value) {
  if (!key) return;
  const auto defaults = platform::UserDefaults::standard();
  defaults->setString(*key, value);
  defaults->sync();
}

}  // namespace

std::optional<std::string> Quote_NSUserDefaultsTools::userDefaultsCommodityID() {
  return quoteDefaultsText(quoteSessionKey("commodityID", true));
}
void Quote_NSUserDefaultsTools::setUserDefaultsCommodityID(const std::string& commodityID) {
  quoteDefaultsSetText(quoteSessionKey("commodityID", true), commodityID);
}
std::optional<std::string> Quote_NSUserDefaultsTools::lastCommodityID() {
  return quoteDefaultsText(quoteSessionKey("lastQuoteCommodityID", false));
}
void Quote_NSUserDefaultsTools::setLastCommodityID(const std::string& commodityID) {
  quoteDefaultsSetText(quoteSessionKey("lastQuoteCommodityID", false), commodityID);
}

bool Quote_NSUserDefaultsTools::isGuidePageTapped() { return quoteDefaultsFlag(kGuidePageKey); }
void Quote_NSUserDefaultsTools::setIsGuidePageTapped(bool tapped) { quoteDefaultsSetFlag(kGuidePageKey, tapped); }
bool Quote_NSUserDefaultsTools::isGuidePageTappedInCommodityInfo() { return quoteDefaultsFlag(kGuideCommodityInfoKey); }
void Quote_NSUserDefaultsTools::setIsGuidePageTappedInCommodityInfo(bool tapped) {
  quoteDefaultsSetFlag(kGuideCommodityInfoKey, tapped);
}
bool Quote_NSUserDefaultsTools::isSJJCTappedInCommodityInfo() { return quoteDefaultsFlag(kMarketOpenGuideKey); }
void Quote_NSUserDefaultsTools::setIsSJJCTappedInCommodityInfo(bool tapped) {
  quoteDefaultsSetFlag(kMarketOpenGuideKey, tapped);
}

// With the key gone, isGuidePageTapped falls back to false.
void Quote_NSUserDefaultsTools::cleanUp() { platform::UserDefaults::standard()->remove(kGuidePageKey); }
