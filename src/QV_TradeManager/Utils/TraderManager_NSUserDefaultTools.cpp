/*
 * Keeps small values in the platform's standard user defaults, fetching the shared store anew on
 * every call and holding no state of its own. Each setter and its getter share one key, and a key
 * that was never written reads as false, zero or the epoch. The random keys differ: their name is
 * built from two IDs, and the getter hands on whatever the store returns.
 */
#include "QV_TradeManager/Utils/TraderManager_NSUserDefaultTools.h"

#include "platform/foundation/UserDefaults.h"

namespace {

// An absent ID becomes the literal text "(null)", so market "12" without a trader gives
// "12_(null)". Setter and getter must both build the name here, or a stored key would no longer be
// found.
std::string randomKeyName(const std::optional<std::string>& marketID, const std::optional<std::string>& traderID) {
  return marketID.value_or("(null)") + "_" + traderID.value_or("(null)");
}

}  // namespace

void TraderManager_NSUserDefaultTools::setFirstLogonTowTrader(bool value) {
  auto defaults = platform::UserDefaults::standard();
  defaults->setBool(kFirstLogonTowTraderKey, value);
  defaults->sync();
}

bool TraderManager_NSUserDefaultTools::isFirstLogonTowTrader() {
  return platform::UserDefaults::standard()->getBool(kFirstLogonTowTraderKey).value_or(false);
}

void TraderManager_NSUserDefaultTools::setCheckBindingPasswordCount(std::int64_t count) {
  auto defaults = platform::UserDefaults::standard();
  defaults->setInt64(kCheckBindingPasswordCountKey, count);
  defaults->sync();
}

std::int64_t TraderManager_NSUserDefaultTools::checkBindingPasswordCount() {
  return platform::UserDefaults::standard()->getInt64(kCheckBindingPasswordCountKey).value_or(0);
}

void TraderManager_NSUserDefaultTools::setLastRefreshTime(std::chrono::system_clock::time_point time) {
  // Whole seconds since 1970, the fraction cut off (towards zero).
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
  auto defaults = platform::UserDefaults::standard();
  defaults->setInt64(kLastRefreshTimeKey, static_cast<std::int64_t>(seconds));
  defaults->sync();
}

// The round trip loses the fraction: a time 1.9 s after the epoch is stored as 1 and comes back as
// exactly 1 s.
std::chrono::system_clock::time_point TraderManager_NSUserDefaultTools::getLastRefreshTime() {
  const auto seconds = platform::UserDefaults::standard()->getInt64(kLastRefreshTimeKey).value_or(0);
  return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

void TraderManager_NSUserDefaultTools::setRandomKey(const std::optional<std::string>& randomKey,
                                                    const std::optional<std::string>& marketID,
                                                    const std::optional<std::string>& traderID) {
  auto defaults = platform::UserDefaults::standard();
  // No random key means the entry is removed, while an empty one is still stored as a value.
  if (randomKey)
    defaults->setString(randomKeyName(marketID, traderID), *randomKey);
  else
    defaults->remove(randomKeyName(marketID, traderID));
  defaults->sync();
}

std::optional<std::string> TraderManager_NSUserDefaultTools::getRandomKeyWithMarketID(
    const std::optional<std::string>& marketID, const std::optional<std::string>& traderID) {
  return platform::UserDefaults::standard()->getString(randomKeyName(marketID, traderID));
}
