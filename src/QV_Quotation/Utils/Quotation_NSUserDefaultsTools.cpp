/*
 * Stores per-user string lists in the platform's user defaults, each under a key joined from a
 * fixed base and a user ID. Calls for the current user build that key through userKey, which
 * copies the ID held behind the mutex, while the ForUser setters pass their own ID to
 * quotationUserKey and ignore the current one. Both ways end in the same few helpers, which return
 * without touching a store when there is no key. setUserID therefore has to run before a
 * current-user call can have any effect.
 */
#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"

#include <mutex>

#include "platform/foundation/UserDefaults.h"

namespace {

// Function-local, so the mutex is built on first use and is ready even for a caller that runs
// during static initialisation.
std::mutex& userMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hands out a reference to the shared ID, so a caller must hold userMutex() for as long as it uses
// the result.
std::optional<std::string>& currentUser() {
  static std::optional<std::string> user;
  return user;
}

// The user ID is appended as it is: user "42" gives "issueDisplayMarket_42". Lists already saved
// are found only by this exact text, so changing a base leaves them unreachable.
constexpr const char* kIssueDisplayMarketBase = "issueDisplayMarket_";
constexpr const char* kQuoteDisplayMarketBase = "quoteDisplayMarket_";
constexpr const char* kTimebargainDisplayMarketBase = "timebargainDisplayMarket_";
constexpr const char* kMyIssueCommodityBase = "myIssueCommodity_";
constexpr const char* kMyQuoteCommodityBase = "myQuoteCommodity_";
constexpr const char* kMyTimebargainCommodityBase = "myTimebargainCommodity_";

// The key of a base for a user; nothing without one.
std::optional<std::string> quotationUserKey(const std::string& base, const std::optional<std::string>& user) {
  // An empty ID counts as no user; otherwise the bare base would become a key shared by everyone
  // without an ID.
  if (!user || user->empty()) return std::nullopt;
  return base + *user;
}

// An empty list is written like any other here, whereas setMyCommodity removes the key.
void storeListUnder(const std::optional<std::string>& key, const std::vector<std::string>& marketIDs) {
  if (key) platform::UserDefaults::standard()->setStringList(*key, marketIDs);
}

std::optional<std::vector<std::string>> storedList(const std::string& base) {
  auto key = Quotation_NSUserDefaultsTools::userKey(base);
  if (!key) return std::nullopt;
  return platform::UserDefaults::standard()->getStringList(*key);
}

// Both stores must get the same treatment in each branch, since the getters read only the standard
// one and would not show a suite that had fallen behind.
void setMyCommodity(const std::optional<std::string>& key, const std::vector<Quotation_MyCommodityQuote>& commodities) {
  if (!key) return;
  auto suite = platform::UserDefaults::suite(Quotation_NSUserDefaultsTools::kGroupSuite);
  auto standard = platform::UserDefaults::standard();
  if (commodities.empty()) {
    suite->remove(*key);
    standard->remove(*key);
    return;
  }
  std::vector<std::string> texts;
  texts.reserve(commodities.size());
  // A missing ID becomes empty text, so market "12" without a commodity gives "12_". No item is
  // dropped or merged, so count and order match the input.
  for (const auto& commodity : commodities)
    texts.push_back(commodity.marketID.value_or("") + "_" + commodity.commodityID.value_or(""));
  suite->setStringList(*key, texts);
  standard->setStringList(*key, texts);
}

}  // namespace

// Only redirects later calls to other keys; lists saved for the previous user stay where they are.
void Quotation_NSUserDefaultsTools::setUserID(std::optional<std::string> userID) {
  std::lock_guard lock(userMutex());
  currentUser() = std::move(userID);
}

// Returns a copy made under the lock, so the caller can use it after another thread has changed
// the user.
std::optional<std::string> Quotation_NSUserDefaultsTools::userID() {
  std::lock_guard lock(userMutex());
  return currentUser();
}

// The lock is released before the key is built, so it is not held during store access. A call that
// already has its key finishes under the former user if the ID changes meanwhile.
std::optional<std::string> Quotation_NSUserDefaultsTools::userKey(const std::string& base) {
  return quotationUserKey(base, userID());
}

void Quotation_NSUserDefaultsTools::setIssueDisplayMarket(const std::vector<std::string>& marketIDs) {
  storeListUnder(userKey(kIssueDisplayMarketBase), marketIDs);
}
void Quotation_NSUserDefaultsTools::setQuoteDisplayMarket(const std::vector<std::string>& marketIDs) {
  storeListUnder(userKey(kQuoteDisplayMarketBase), marketIDs);
}
void Quotation_NSUserDefaultsTools::setTimebargainDisplayMarket(const std::vector<std::string>& marketIDs) {
  storeListUnder(userKey(kTimebargainDisplayMarketBase), marketIDs);
}
// The given ID passes the same check as the current one, so an empty text writes nothing.
void Quotation_NSUserDefaultsTools::setIssueDisplayMarketForUser(const std::string& user,
                                                          const std::vector<std::string>& marketIDs) {
  storeListUnder(quotationUserKey(kIssueDisplayMarketBase, user), marketIDs);
}
void Quotation_NSUserDefaultsTools::setQuoteDisplayMarketForUser(const std::string& user,
                                                          const std::vector<std::string>& marketIDs) {
  storeListUnder(quotationUserKey(kQuoteDisplayMarketBase, user), marketIDs);
}
void Quotation_NSUserDefaultsTools::setTimebargainDisplayMarketForUser(const std::string& user,
                                                                const std::vector<std::string>& marketIDs) {
  storeListUnder(quotationUserKey(kTimebargainDisplayMarketBase, user), marketIDs);
}
std::optional<std::vector<std::string>> Quotation_NSUserDefaultsTools::issueDisplayMarket() {
  return storedList(kIssueDisplayMarketBase);
}
std::optional<std::vector<std::string>> Quotation_NSUserDefaultsTools::quoteDisplayMarket() {
  return storedList(kQuoteDisplayMarketBase);
}
std::optional<std::vector<std::string>> Quotation_NSUserDefaultsTools::timebargainDisplayMarket() {
  return storedList(kTimebargainDisplayMarketBase);
}

void Quotation_NSUserDefaultsTools::setMyIssueCommodity(const std::vector<Quotation_MyCommodityQuote>& commodities) {
  setMyCommodity(userKey(kMyIssueCommodityBase), commodities);
}
void Quotation_NSUserDefaultsTools::setMyQuoteCommodity(const std::vector<Quotation_MyCommodityQuote>& commodities) {
  setMyCommodity(userKey(kMyQuoteCommodityBase), commodities);
}
void Quotation_NSUserDefaultsTools::setMyTimebargainCommodity(
    const std::vector<Quotation_MyCommodityQuote>& commodities) {
  setMyCommodity(userKey(kMyTimebargainCommodityBase), commodities);
}
void Quotation_NSUserDefaultsTools::setMyIssueCommodityForUser(const std::string& user,
                                                        const std::vector<Quotation_MyCommodityQuote>& commodities) {
  setMyCommodity(quotationUserKey(kMyIssueCommodityBase, user), commodities);
}
void Quotation_NSUserDefaultsTools::setMyQuoteCommodityForUser(const std::string& user,
                                                        const std::vector<Quotation_MyCommodityQuote>& commodities) {
  setMyCommodity(quotationUserKey(kMyQuoteCommodityBase, user), commodities);
}
void Quotation_NSUserDefaultsTools::setMyTimebargainCommodityForUser(
    const std::string& user, const std::vector<Quotation_MyCommodityQuote>& commodities) {
  setMyCommodity(quotationUserKey(kMyTimebargainCommodityBase, user), commodities);
}
std::optional<std::vector<std::string>> Quotation_NSUserDefaultsTools::myIssueCommodity() {
  return storedList(kMyIssueCommodityBase);
}
std::optional<std::vector<std::string>> Quotation_NSUserDefaultsTools::myQuoteCommodity() {
  return storedList(kMyQuoteCommodityBase);
}
std::optional<std::vector<std::string>> Quotation_NSUserDefaultsTools::myTimebargainCommodity() {
  return storedList(kMyTimebargainCommodityBase);
}
