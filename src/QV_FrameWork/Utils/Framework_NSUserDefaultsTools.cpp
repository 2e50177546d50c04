/*
 * Maps settings to keys of the standard defaults store and passes optional texts through putString
 * and getString, so setting nothing and never having set a value read back alike. Flags take a
 * separate path that answers true until something is stored. Per-user settings first build their
 * key with userKey, which needs a logged-on user in the current Framework_MemoryData store;
 * without one a setter returns before writing and a getter answers empty. cleanUp depends on the
 * same lookup for its last key, so it has to run while the store still knows the user.
 */
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"

#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using Defaults = platform::UserDefaults;

// An empty optional removes the key, while an empty string is handed on as a value. Callers that
// want a setting forgotten must therefore pass nothing, not "".
void putString(const std::string& key, const std::optional<std::string>& value) {
  auto defaults = Defaults::standard();
  if (value)
    defaults->setString(key, *value);
  else
    defaults->remove(key);
}

std::optional<std::string> getString(const std::string& key) { return Defaults::standard()->getString(key); }

// True when nothing is stored; otherwise the stored flag (a value that is no
// flag reads as false).
bool flagDefaultingToTrue(const char* key) {
  // The contains test has to come before getBool: value_or(false) alone would turn a missing key
  // into false, and a first visit would never be noticed.
  auto defaults = Defaults::standard();
  if (!defaults->contains(key)) return true;
  return defaults->getBool(key).value_or(false);
}

}  // namespace

// Builds the key by plain joining, so the base has to bring its own separator: "SelectedMemberID_"
// with user ID "42" gives "SelectedMemberID_42". Callers must test the result before using it.
std::optional<std::string> Framework_NSUserDefaultsTools::userKey(const std::string& base) {
  // The current store only: reading a key must not make a store (and send
  // "getsa") when nobody is logged on.
  auto store = Framework_MemoryData::currentInstance();
  if (!store) return std::nullopt;
  auto user = store->logonUserInfo();
  // An empty ID counts as no user. Otherwise the bare base would become a key of its own, holding
  // one choice for whoever has no ID.
  if (!user || !user->userID || user->userID->empty()) return std::nullopt;
  return base + *user->userID;
}

void Framework_NSUserDefaultsTools::setFirstLoad(bool firstLoad) { Defaults::standard()->setBool(kFirstLoadKey, firstLoad); }
bool Framework_NSUserDefaultsTools::isFirstLoad() { return flagDefaultingToTrue(kFirstLoadKey); }
void Framework_NSUserDefaultsTools::setFirstLoadMainPage(bool firstLoad) {
  Defaults::standard()->setBool(kFirstLoadMainPageKey, firstLoad);
}
bool Framework_NSUserDefaultsTools::isFirstLoadMainPage() { return flagDefaultingToTrue(kFirstLoadMainPageKey); }

void Framework_NSUserDefaultsTools::setActiveCode(const std::optional<std::string>& code) {
  putString(kActiveCodeKey, code);
}
std::optional<std::string> Framework_NSUserDefaultsTools::activeCode() { return getString(kActiveCodeKey); }

// The market ID sits in the middle of the key, so market "7" is kept under "Market7TraderID". The
// user's ID is not part of it: a later user of the same defaults reads the same trader ID.
// getTraderID builds the same text and must change together with this.
void Framework_NSUserDefaultsTools::setMarketID(const std::string& marketID,
                                                const std::optional<std::string>& traderID) {
  putString("Market" + marketID + "TraderID", traderID);
}
std::optional<std::string> Framework_NSUserDefaultsTools::getTraderID(const std::string& marketID) {
  return getString("Market" + marketID + "TraderID");
}

// The underscore keeps pairs of IDs apart: mode "1" with market "12" ends in "1_12", mode "11"
// with market "2" in "11_2". Without it both would end in "112". getTradeServerName must join the
// parts in the same order.
void Framework_NSUserDefaultsTools::setTradeServerName(const std::optional<std::string>& name,
                                                       const std::string& tradeModeID, const std::string& marketID) {
  putString("TradeServerNameMarketID" + tradeModeID + "_" + marketID, name);
}
std::optional<std::string> Framework_NSUserDefaultsTools::getTradeServerName(const std::string& tradeModeID,
                                                                             const std::string& marketID) {
  return getString("TradeServerNameMarketID" + tradeModeID + "_" + marketID);
}

void Framework_NSUserDefaultsTools::setTrackViewURL(const std::optional<std::string>& url) {
  putString(kTrackViewURLKey, url);
}
std::optional<std::string> Framework_NSUserDefaultsTools::getTrackViewURL() { return getString(kTrackViewURLKey); }

// The text is the uptime of the last member reply. Framework_UploadMemberInfo sends it back
// unchanged in its next request, so altering its form here would alter what the server is asked.
void Framework_NSUserDefaultsTools::setAllMemberInfoUpdateTime(const std::optional<std::string>& time) {
  putString(kAllMemberUpdateTimeKey, time);
}
std::optional<std::string> Framework_NSUserDefaultsTools::getAllMemberInfoUpdateTime() {
  return getString(kAllMemberUpdateTimeKey);
}
// Plays the same part for the market list. After a call with nothing, the next market query finds
// no key and sends an empty uptime.
void Framework_NSUserDefaultsTools::setAllMarketUpdateTime(const std::optional<std::string>& time) {
  putString(kAllMarketUpdateTimeKey, time);
}
std::optional<std::string> Framework_NSUserDefaultsTools::getAllMarketUpdateTime() {
  return getString(kAllMarketUpdateTimeKey);
}
void Framework_NSUserDefaultsTools::setZMarketUpdateTime(const std::optional<std::string>& time) {
  putString(kZMarketUpdateTimeKey, time);
}
std::optional<std::string> Framework_NSUserDefaultsTools::getZMarketUpdateTime() {
  return getString(kZMarketUpdateTimeKey);
}
void Framework_NSUserDefaultsTools::setFuncationAreaImageUpdateTime(const std::optional<std::string>& time) {
  putString(kFuncationAreaImageUpdateTimeKey, time);
}
std::optional<std::string> Framework_NSUserDefaultsTools::getFuncationAreaImageUpdateTime() {
  return getString(kFuncationAreaImageUpdateTimeKey);
}
void Framework_NSUserDefaultsTools::setCurrentWelcomeADIndex(const std::optional<std::string>& index) {
  putString(kCurrentWelcomeADIndexKey, index);
}
std::optional<std::string> Framework_NSUserDefaultsTools::getCurrentWelcomeADIndex() {
  return getString(kCurrentWelcomeADIndexKey);
}

// An absent list removes the key and an empty vector is stored as a list. selectedMemberID answers
// an empty vector in both cases, so its callers cannot tell them apart.
void Framework_NSUserDefaultsTools::setSelectedMemberID(const std::optional<std::vector<std::string>>& memberIDs) {
  auto key = userKey(kSelectedMemberIDBase);
  if (!key) return;
  auto defaults = Defaults::standard();
  if (memberIDs)
    defaults->setStringList(*key, *memberIDs);
  else
    defaults->remove(*key);
}

std::vector<std::string> Framework_NSUserDefaultsTools::selectedMemberID() {
  auto key = userKey(kSelectedMemberIDBase);
  if (!key) return {};
  // A missing list becomes an empty one here, so the caller gets the same answer as without a
  // logged-on user.
  return Defaults::standard()->getStringList(*key).value_or(std::vector<std::string>{});
}

// Without a user the new choice is dropped silently. With one, an empty memberID still reaches
// putString and removes that user's key.
void Framework_NSUserDefaultsTools::setLastSelectedEconomicMemberID(const std::optional<std::string>& memberID) {
  if (auto key = userKey(kLastSelectedEconomicMemberIDBase)) putString(*key, memberID);
}

std::optional<std::string> Framework_NSUserDefaultsTools::lastSelectedEconomicMemberID() {
  auto key = userKey(kLastSelectedEconomicMemberIDBase);
  if (!key) return std::nullopt;
  return getString(*key);
}

void Framework_NSUserDefaultsTools::setToken(const std::optional<std::string>& token) { putString(kTokenKey, token); }
std::optional<std::string> Framework_NSUserDefaultsTools::getToken() { return getString(kTokenKey); }

void Framework_NSUserDefaultsTools::setUserName(const std::optional<std::string>& userName) {
  putString(kUserNameKey, userName);
  // The suite is a separate store, so the value is set or removed there a second time under the
  // same key. Leaving out the remove branch would keep the old name visible to readers of the
  // suite after the standard store had lost it.
  auto suite = Defaults::suite(kGroupSuite);
  if (userName)
    suite->setString(kUserNameKey, *userName);
  else
    suite->remove(kUserNameKey);
}

std::optional<std::string> Framework_NSUserDefaultsTools::getUserName() { return getString(kUserNameKey); }

void Framework_NSUserDefaultsTools::cleanUp() {
  auto defaults = Defaults::standard();
  // The keys are named one by one, so a new session setting stays behind unless it is added to
  // this list. Trader IDs and trade server names are not in it and outlive the call.
  for (const char* key : {kActiveCodeKey, kTrackViewURLKey, kAllMarketUpdateTimeKey, kAllMemberUpdateTimeKey,
                          kCurrentWelcomeADIndexKey, kTokenKey, kFuncationAreaImageUpdateTimeKey,
                          kZMarketUpdateTimeKey, kUserNameKey})
    defaults->remove(key);
  // Only the current user's selection goes; lists stored under other users' IDs remain, as does
  // the last selected economic member. If the user has already been cleared from the store,
  // userKey answers nothing and this step is skipped.
  if (auto key = userKey(kSelectedMemberIDBase)) defaults->remove(*key);
}
