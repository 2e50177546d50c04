#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"

#include <mutex>

#include "platform/foundation/UserDefaults.h"

namespace {

std::mutex& userMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<std::string>& currentUser() {
  static std::optional<std::string> user;
  return user;
}

void storeListUnder(const std::string& base, const std::vector<std::string>& marketIDs) {
  if (auto key = Quotation_NSUserDefaultsTools::userKey(base))
    platform::UserDefaults::standard()->setStringList(*key, marketIDs);
}

std::optional<std::vector<std::string>> storedList(const std::string& base) {
  auto key = Quotation_NSUserDefaultsTools::userKey(base);
  if (!key) return std::nullopt;
  return platform::UserDefaults::standard()->getStringList(*key);
}

void setMyCommodity(const std::string& base, const std::vector<Quotation_MyCommodityQuote>& commodities) {
  auto key = Quotation_NSUserDefaultsTools::userKey(base);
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
  for (const auto& commodity : commodities)
    texts.push_back(commodity.marketID.value_or("") + "_" + commodity.commodityID.value_or(""));
  suite->setStringList(*key, texts);
  standard->setStringList(*key, texts);
}

}  // namespace

void Quotation_NSUserDefaultsTools::setUserID(std::optional<std::string> userID) {
  std::lock_guard lock(userMutex());
  currentUser() = std::move(userID);
}

std::optional<std::string> Quotation_NSUserDefaultsTools::userID() {
  std::lock_guard lock(userMutex());
  return currentUser();
}

std::optional<std::string> Quotation_NSUserDefaultsTools::userKey(const std::string& base) {
  auto user = userID();
  if (!user || user->empty()) return std::nullopt;
  return base + *user;
}

void Quotation_NSUserDefaultsTools::setIssueDisplayMarket(const std::vector<std::string>& marketIDs) {
  storeListUnder("issueDisplayMarket_", marketIDs);
}
void Quotation_NSUserDefaultsTools::setQuoteDisplayMarket(const std::vector<std::string>& marketIDs) {
  storeListUnder("quoteDisplayMarket_", marketIDs);
}
void Quotation_NSUserDefaultsTools::setTimebargainDisplayMarket(const std::vector<std::string>& marketIDs) {
  storeListUnder("timebargainDisplayMarket_", marketIDs);
}
std::optional<std::vector<std::string>> Quotation_NSUserDefaultsTools::issueDisplayMarket() {
  return storedList("issueDisplayMarket_");
}
std::optional<std::vector<std::string>> Quotation_NSUserDefaultsTools::quoteDisplayMarket() {
  return storedList("quoteDisplayMarket_");
}
std::optional<std::vector<std::string>> Quotation_NSUserDefaultsTools::timebargainDisplayMarket() {
  return storedList("timebargainDisplayMarket_");
}

void Quotation_NSUserDefaultsTools::setMyIssueCommodity(const std::vector<Quotation_MyCommodityQuote>& commodities) {
  setMyCommodity("myIssueCommodity_", commodities);
}
void Quotation_NSUserDefaultsTools::setMyQuoteCommodity(const std::vector<Quotation_MyCommodityQuote>& commodities) {
  setMyCommodity("myQuoteCommodity_", commodities);
}
void Quotation_NSUserDefaultsTools::setMyTimebargainCommodity(
    const std::vector<Quotation_MyCommodityQuote>& commodities) {
  setMyCommodity("myTimebargainCommodity_", commodities);
}
std::optional<std::vector<std::string>> Quotation_NSUserDefaultsTools::myIssueCommodity() {
  return storedList("myIssueCommodity_");
}
std::optional<std::vector<std::string>> Quotation_NSUserDefaultsTools::myQuoteCommodity() {
  return storedList("myQuoteCommodity_");
}
std::optional<std::vector<std::string>> Quotation_NSUserDefaultsTools::myTimebargainCommodity() {
  return storedList("myTimebargainCommodity_");
}
