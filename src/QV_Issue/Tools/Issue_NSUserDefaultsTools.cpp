/*
 * Reads and writes the module's small persistent settings, flags through two shared helpers and
 * commodity codes as strings. The last queried commodity has a key derived from the live session,
 * so it can be read or written only while a module state exists. The buy screen passes its own key
 * instead, and its stored code is checked against the current commodities when read.
 */
#include "QV_Issue/Tools/Issue_NSUserDefaultsTools.h"

#include "QV_Issue/State/Issue_MemoryData.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// A flag that was never written reads as false, the same as one stored as false.
bool issueDefaultsFlag(const char* key) { return platform::UserDefaults::standard()->getBool(key).value_or(false); }

void issueDefaultsSetFlag(const char* key, bool value) {
  const auto defaults = platform::UserDefaults::standard();
  defaults->setBool(key, value);
  defaults->sync();
}

// "lastCommodityID" + trader + market; nothing without a session.
std::optional<std::string> issueLastCommodityKey() {
  const auto state = Issue_MemoryData::current();
  if (!state) return std::nullopt;
  const TradeKit_TraderSession session = state->session();
  return "lastCommodityID" + session.traderID + session.marketID;
}

}  // namespace

bool Issue_NSUserDefaultsTools::isGuidePageTapped() { return issueDefaultsFlag(kGuideHoldingKey); }
void Issue_NSUserDefaultsTools::setIsGuidePageTapped(bool tapped) { issueDefaultsSetFlag(kGuideHoldingKey, tapped); }
bool Issue_NSUserDefaultsTools::isGuidePageTappedInCommodityInfo() { return issueDefaultsFlag(kGuideCommodityInfoKey); }
void Issue_NSUserDefaultsTools::setIsGuidePageTappedInCommodityInfo(bool tapped) {
  issueDefaultsSetFlag(kGuideCommodityInfoKey, tapped);
}
bool Issue_NSUserDefaultsTools::isGuidePageTappedTrade() { return issueDefaultsFlag(kGuideTradeKey); }
void Issue_NSUserDefaultsTools::setIsGuidePageTappedTrade(bool tapped) { issueDefaultsSetFlag(kGuideTradeKey, tapped); }

std::optional<std::string> Issue_NSUserDefaultsTools::lastCommodityID() {
  const auto key = issueLastCommodityKey();
  // No session and no stored value look the same to the caller: both give nothing.
  return key ? platform::UserDefaults::standard()->getString(*key) : std::nullopt;
}

void Issue_NSUserDefaultsTools::setLastCommodityID(const std::string& commodityID) {
  const auto key = issueLastCommodityKey();
  // Without a session there is no key to store under, so the code is dropped silently.
  if (!key) return;
  const auto defaults = platform::UserDefaults::standard();
  defaults->setString(*key, commodityID);
  defaults->sync();
}

std::optional<std::string> Issue_NSUserDefaultsTools::lastTradeBUYCommodityIDwithIndefinite(const std::string& key) {
  const auto stored = platform::UserDefaults::standard()->getString(key);
  const auto state = Issue_MemoryData::current();
  // The order matters: the stored code and the state are dereferenced only after both are known to
  // exist. A code missing from the list stays in the store, so it is returned again once the
  // commodities hold it.
  if (!stored || !state || !state->commodities()->find(*stored)) return std::nullopt;
  return stored;
}

void Issue_NSUserDefaultsTools::setLastTradeBUYCommodityID(const std::string& commodityID, const std::string& key) {
  const auto defaults = platform::UserDefaults::standard();
  defaults->setString(key, commodityID);
  defaults->sync();
}

bool Issue_NSUserDefaultsTools::isFromHoldingQuery() { return issueDefaultsFlag(kFromHoldingQueryKey); }
void Issue_NSUserDefaultsTools::setIsFromHoldingQuery(bool from) { issueDefaultsSetFlag(kFromHoldingQueryKey, from); }
// After the removal isFromHoldingQuery() gives false, since an absent flag reads that way.
void Issue_NSUserDefaultsTools::removeIsFromHoldingQuery() {
  platform::UserDefaults::standard()->remove(kFromHoldingQueryKey);
}

// The guide page flags and the per-trader last commodity survive this. A buy commodity stored
// under a key other than kLastTradeCommodityKey does too.
void Issue_NSUserDefaultsTools::cleanUp() {
  const auto defaults = platform::UserDefaults::standard();
  defaults->remove(kLastTradeCommodityKey);
  defaults->remove(kFromHoldingQueryKey);
}
