/*
 * Carries a user's earlier data over at first logon. It fetches the bound traders from the central
 * service into the history file, then converts the old market and commodity lists through two
 * bundled tables and hands the results to the quotation settings writer.
 * runFirstLogonSynchronisation runs these steps in that order. Progress is kept per user in
 * UserDefaults: a first-login flag for the fetch and a done flag for each conversion. The steps
 * look the user up again themselves, so the same user has to stay logged on throughout.
 */
#include "QV_FrameWork/Utils/Sync/Framework_GetTarloBandingTraderInfoTools.h"

#include <exception>
#include <mutex>
#include <nlohmann/json.hpp>

#include "HttpTrade/Communicate/HTTPCommunicate.h"
#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Records/MemberListRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Migration/Framework_TransitionTools.h"
#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr const char* kSyncClassName = "Framework_GetTarloBandingTraderInfoTools";
// The user ID is appended to each of these bases, so user "42" has the key "isFirstLogin42".
// Changing a base orphans the stored flags and makes its step due again.
constexpr const char* kFirstLoginBase = "isFirstLogin";
constexpr const char* kDisplayMarketConvertedBase = "tarloDisplayMarketConverted";
constexpr const char* kMyCommodityConvertedBase = "tarloMyCommodityConverted";

// The numbers that the model table assigns to markets. The conversions sort by them into three
// lists; any other number, 0 included, goes into none.
enum Model : long long { kTimeBargain = 1, kIssue = 2, kQuote = 3 };

std::shared_ptr<const Framework_LogonUserInfoVO> syncLogonUser() {
  return Framework_MemoryData::GetInstance()->logonUserInfo();
}

std::optional<std::string> loggedOnUserID() {
  auto user = syncLogonUser();
  if (!user || !user->userID) return std::nullopt;
  return user->userID;
}

nlohmann::json readTable(const char* name) {
  std::string text;
  // A missing table throws instead of counting as empty: with an empty table the conversion would
  // drop every entry and still be marked done.
  if (!platform::paths::readFile(platform::paths::bundle("Main.bundle") / (std::string(name) + ".txt"), text))
    throw platform::Exception("NSInvalidArgumentException", std::string("conversion table missing: ") + name);
  // With exceptions switched off, bad text yields a discarded value, which the is_object test
  // rejects together with arrays and plain values.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object())
    throw platform::Exception("NSInvalidArgumentException", std::string("conversion table unreadable: ") + name);
  return json;
}

// Whether the once-per-user step `base` is still due; false without a user.
bool stepDue(const char* base) {
  auto user = loggedOnUserID();
  // A flag that was never stored counts as not done, so the step is due for a new user.
  return user && !platform::UserDefaults::standard()->getBool(base + *user).value_or(false);
}

void markStepDone(const char* base) {
  if (auto user = loggedOnUserID()) platform::UserDefaults::standard()->setBool(base + *user, true);
}

// The quotation module's own writers, for the logged-on user.
class DefaultQuotationSettingsWriter : public Framework_QuotationSettingsWriter {
 public:
  void setIssueDisplayMarket(const std::vector<std::string>& ids) override {
    // The user is looked up at each call; with nobody logged on the list is dropped.
    if (auto user = loggedOnUserID()) Quotation_NSUserDefaultsTools::setIssueDisplayMarketForUser(*user, ids);
  }
  void setQuoteDisplayMarket(const std::vector<std::string>& ids) override {
    if (auto user = loggedOnUserID()) Quotation_NSUserDefaultsTools::setQuoteDisplayMarketForUser(*user, ids);
  }
  void setTimebargainDisplayMarket(const std::vector<std::string>& ids) override {
    if (auto user = loggedOnUserID()) Quotation_NSUserDefaultsTools::setTimebargainDisplayMarketForUser(*user, ids);
  }
  void setMyIssueCommodity(const std::vector<Framework_MyCommodityEntry>& list) override {
    if (auto user = loggedOnUserID()) Quotation_NSUserDefaultsTools::setMyIssueCommodityForUser(*user, quotesOf(list));
  }
  void setMyQuoteCommodity(const std::vector<Framework_MyCommodityEntry>& list) override {
    if (auto user = loggedOnUserID()) Quotation_NSUserDefaultsTools::setMyQuoteCommodityForUser(*user, quotesOf(list));
  }
  void setMyTimebargainCommodity(const std::vector<Framework_MyCommodityEntry>& list) override {
    if (auto user = loggedOnUserID())
      Quotation_NSUserDefaultsTools::setMyTimebargainCommodityForUser(*user, quotesOf(list));
  }

 private:
  static std::vector<Quotation_MyCommodityQuote> quotesOf(const std::vector<Framework_MyCommodityEntry>& list) {
    // One quote per entry, in the same order; only the market and commodity IDs are filled in.
    std::vector<Quotation_MyCommodityQuote> quotes(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      quotes[i].marketID = list[i].marketID;
      quotes[i].commodityID = list[i].commodityID;
    }
    return quotes;
  }
};

// Guards the writer slot, which can be replaced while other threads fetch from it.
std::mutex writerMutex;
std::shared_ptr<Framework_QuotationSettingsWriter>& writerSlot() {
  // Created on first use, so the default writer is in place without any setup call.
  static std::shared_ptr<Framework_QuotationSettingsWriter> writer = std::make_shared<DefaultQuotationSettingsWriter>();
  return writer;
}

// The model number of a converted market ID, 0 when it has none.
long long modelOf(const std::map<std::string, long long>& models, const std::string& marketID) {
  const auto it = models.find(marketID);
  return it == models.end() ? 0 : it->second;
}

}  // namespace

bool Framework_GetTarloBandingTraderInfoTools::isFirstLogin() {
  auto user = loggedOnUserID();
  // Nobody logged on answers false, whereas a user without a stored flag answers true below.
  if (!user) return false;
  return platform::UserDefaults::standard()->getBool(kFirstLoginBase + *user).value_or(true);
}

void Framework_GetTarloBandingTraderInfoTools::setFirstLogin(bool firstLogin) {
  auto user = loggedOnUserID();
  if (!user) return;
  auto defaults = platform::UserDefaults::standard();
  defaults->setBool(kFirstLoginBase + *user, firstLogin);
  defaults->sync();
}

Framework_TraderArray Framework_GetTarloBandingTraderInfoTools::parseBindingMarketInfo(std::string_view value) {
  const std::size_t first = value.find_first_not_of(';');
  // Nothing but semicolons, or nothing at all, means no traders; the trimming below needs a valid
  // start position.
  if (first == std::string_view::npos) return {};
  value = value.substr(first, value.find_last_not_of(';') - first + 1);
  Framework_TraderArray traders;
  for (const std::string& entry : platform::numtext::components(value, ';')) {
    if (entry.empty()) continue;  // would be a trader of no market
    const std::vector<std::string> parts = platform::numtext::components(entry, '|');
    auto trader = std::make_shared<Framework_TraderInfoVO>();
    // The first part is the market and the last the trader: "01|T9" gives market "01" and trader
    // "T9", and in "01|x|T9" the middle part is ignored.
    trader->marketID = parts.front();
    trader->traderID = parts.back();
    // The value carries no member ID, so the field is set to empty text rather than left unset.
    trader->memberID = "";
    traders.push_back(std::move(trader));
  }
  return traders;
}

void Framework_GetTarloBandingTraderInfoTools::getTarloBindingMarketInfo() {
  auto request = std::make_shared<Framework_SyncCustomInfoFromServerRequestVO>();
  if (auto user = syncLogonUser()) {
    request->pinsCode = user->pinsCode;
    request->sessionID = user->sessionID;
  }
  request->memberID = "-1";
  request->modelID = "-1";
  request->key = "bmi";

  // A channel of its own with a short time-out, not the store's.
  HttpTrade channel(std::make_shared<HTTPCommunicate>(Framework_MemoryDataSettings::current().effectiveCentralURL(),
                                                      kTimeoutSeconds));
  // Blocks the calling thread until the reply or the time-out, so it does not belong on the main
  // thread.
  std::shared_ptr<ResponseVO> response = channel.sendSynchronousRequestVO(request);
  // This and the other early returns leave the first-login flag as it was, so a later run fetches
  // again.
  if (!response) return;
  if (const VelkError* error = response->error()) {
    VLOG_ERROR("%s occur error=%s", kSyncClassName, HttpTrade::errorTextForCode(error->code()).c_str());
    return;
  }
  const auto* reply = dynamic_cast<const Framework_SyncCustomInfoFromServerResponseVO*>(response.get());
  if (!reply) return;
  if (!memberlist::succeeded(*reply)) {
    VLOG_ERROR("%s retMessage=%s", kSyncClassName, reply->result->MESSAGE.value_or("(null)").c_str());
    return;
  }
  // A successful reply without usable entries leaves the history file alone but still ends the
  // first login below.
  if (reply->result && reply->result->value) {
    Framework_TraderArray traders = parseBindingMarketInfo(*reply->result->value);
    if (!traders.empty()) setTradersToHistoryFile(std::move(traders));
  }
  // Comes last, so that an exception while the traders are being stored leaves the user marked as
  // a first login.
  setFirstLogin(false);
}

std::map<std::string, std::string> Framework_GetTarloBandingTraderInfoTools::loadMarketConversionTable() {
  std::map<std::string, std::string> table;
  // Kept in a variable because items() only refers to the object; looping over a temporary's items
  // would leave them dangling.
  const nlohmann::json json = readTable("zsM3ToM6");
  for (const auto& [from, to] : json.items()) {
    // Text and whole numbers are accepted, so "12" and 12 both give the ID "12". Other kinds of
    // value are left out, and such a market then counts as having no counterpart.
    if (to.is_string())
      table.emplace(from, to.get<std::string>());
    else if (to.is_number_integer())
      table.emplace(from, std::to_string(to.get<long long>()));
  }
  return table;
}

std::map<std::string, long long> Framework_GetTarloBandingTraderInfoTools::loadModelTable() {
  std::map<std::string, long long> table;
  const nlohmann::json json = readTable("zsM6ToModel");
  for (const auto& [marketID, model] : json.items()) {
    // A model may be given as a number or as its text; for entries of another kind modelOf later
    // answers 0.
    if (model.is_string())
      table.emplace(marketID, platform::numtext::longLongValue(model.get<std::string>()));
    else if (model.is_number_integer())
      table.emplace(marketID, model.get<long long>());
  }
  return table;
}

void Framework_GetTarloBandingTraderInfoTools::getTarloMyMarket() {
  if (!stepDue(kDisplayMarketConvertedBase)) return;
  // This key has no user part, so each user whose step is due converts the same old list.
  const auto displayMarket = platform::UserDefaults::standard()->getStringList("displayMarket");
  // With no old list neither table is read and nothing is written, yet the step is still marked
  // done.
  if (displayMarket && !displayMarket->empty()) {
    const auto conversion = loadMarketConversionTable();
    const auto models = loadModelTable();
    std::vector<std::string> issue, quote, timeBargain;
    for (const std::string& oldID : *displayMarket) {
      const auto it = conversion.find(oldID);
      if (it == conversion.end()) continue;
      // Two lookups decide the list: if the first table turns "7" into "70" and the second gives
      // "70" the model 2, "70" goes into the issue list. The order of the old list is kept within
      // each.
      switch (modelOf(models, it->second)) {
        case kIssue:
          issue.push_back(it->second);
          break;
        case kQuote:
          quote.push_back(it->second);
          break;
        case kTimeBargain:
          timeBargain.push_back(it->second);
          break;
        default:
          break;
      }
    }
    auto writer = quotationSettingsWriter();
    // All three lists are handed over, empty ones included.
    writer->setIssueDisplayMarket(issue);
    writer->setQuoteDisplayMarket(quote);
    writer->setTimebargainDisplayMarket(timeBargain);
  }
  // Reached only when nothing above threw; a missing table leaves this flag unset.
  markStepDone(kDisplayMarketConvertedBase);
}

void Framework_GetTarloBandingTraderInfoTools::getTarloMyCommodity() {
  if (!stepDue(kMyCommodityConvertedBase)) return;
  const auto myCommodity = platform::UserDefaults::standard()->getStringList("setMyCommodity");
  if (myCommodity && !myCommodity->empty()) {
    const auto conversion = loadMarketConversionTable();
    const auto models = loadModelTable();
    std::vector<Framework_MyCommodityEntry> issue, quote, timeBargain;
    for (const std::string& entry : *myCommodity) {
      const std::vector<std::string> parts = platform::numtext::components(entry, '_');
      // Exactly one "_" is expected: "7_AB" is market "7" and commodity "AB", while "7_A_B" has
      // three parts and is skipped.
      if (parts.size() != 2) continue;
      const auto it = conversion.find(parts[0]);
      if (it == conversion.end()) continue;
      // Only the market ID is converted; the commodity ID is carried over unchanged.
      Framework_MyCommodityEntry commodity{it->second, parts[1]};
      switch (modelOf(models, it->second)) {
        case kIssue:
          issue.push_back(std::move(commodity));
          break;
        case kQuote:
          quote.push_back(std::move(commodity));
          break;
        case kTimeBargain:
          timeBargain.push_back(std::move(commodity));
          break;
        default:
          break;
      }
    }
    auto writer = quotationSettingsWriter();
    writer->setMyIssueCommodity(issue);
    writer->setMyQuoteCommodity(quote);
    writer->setMyTimebargainCommodity(timeBargain);
  }
  markStepDone(kMyCommodityConvertedBase);
}

bool Framework_GetTarloBandingTraderInfoTools::runFirstLogonSynchronisation(
    const std::function<void(const std::string&)>& setQuotationUserID) {
  try {
    // Nothing to do counts as success, whether the user was synchronised before or nobody is
    // logged on.
    if (!isFirstLogin()) return true;
    // A failed request is logged and returns normally, so the steps below run all the same; only
    // an exception ends the run.
    getTarloBindingMarketInfo();
    if (setQuotationUserID) setQuotationUserID(loggedOnUserID().value_or(""));
    // When only the fetch failed, the next run starts over from it; the done flags of the two
    // conversions then keep them from being repeated.
    getTarloMyMarket();
    getTarloMyCommodity();
    return true;
  } catch (const std::exception& e) {
    VLOG_ERROR("%s first-logon synchronisation stopped: %s", kSyncClassName, e.what());
    // Steps completed before the exception keep their flags.
    return false;
  }
}

std::vector<Framework_MyCommodityEntry> Framework_GetTarloBandingTraderInfoTools::getTradeModeMyCommodityArrayWithArray(
    const std::vector<Framework_MarketCommodityList>& groups) {
  std::vector<Framework_MyCommodityEntry> out;
  // A group of market "A" with commodities "1" and "2" gives A/1 and A/2; a group without
  // commodities adds nothing.
  for (const auto& group : groups)
    for (const std::string& commodityID : group.commodityIdList) out.push_back({group.marketId, commodityID});
  return out;
}

void Framework_GetTarloBandingTraderInfoTools::setTradersToHistoryFile(Framework_TraderArray traders) {
  auto user = loggedOnUserID();
  if (!user) return;
  std::error_code ec;
  if (std::filesystem::exists(Framework_TransitionTools::historyFile(*user), ec)) {
    Framework_TraderArray combined = Framework_TransitionTools::readHistoryTraders(*user);
    // Market and trader ID together identify an entry, and the stored one wins, so its other
    // fields survive. With 01/T9 stored, incoming 01/T9 and 02/T5 add only 02/T5.
    std::erase_if(traders, [&combined](const std::shared_ptr<Framework_TraderRecord>& added) {
      for (const auto& kept : combined)
        if (kept->marketID == added->marketID && kept->traderID == added->traderID) return true;
      return false;
    });
    // New traders go behind the stored ones, whose order does not change.
    combined.insert(combined.end(), traders.begin(), traders.end());
    Framework_TransitionTools::writeHistoryTraders(*user, combined);
  } else {
    Framework_TransitionTools::writeHistoryTraders(*user, traders);
  }
}

Framework_TraderArray Framework_GetTarloBandingTraderInfoTools::getHistoryTradersInformation() {
  auto user = loggedOnUserID();
  // Returns every stored trader, unlike the method of the same name in Framework_TransitionTools,
  // which hides those of unlisted markets.
  return user ? Framework_TransitionTools::readHistoryTraders(*user) : Framework_TraderArray{};
}

void Framework_GetTarloBandingTraderInfoTools::setHistoryTradersInformationWithTrader(
    const std::optional<Framework_TraderArray>& traders) {
  auto user = loggedOnUserID();
  // Replaces the whole file without merging; setTradersToHistoryFile is the one that adds to it.
  if (traders && user) Framework_TransitionTools::writeHistoryTraders(*user, *traders);
}

void Framework_GetTarloBandingTraderInfoTools::setQuotationSettingsWriter(
    std::shared_ptr<Framework_QuotationSettingsWriter> writer) {
  std::lock_guard lock(writerMutex);
  // Passing null brings the default writer back.
  writerSlot() = writer ? std::move(writer) : std::make_shared<DefaultQuotationSettingsWriter>();
}

std::shared_ptr<Framework_QuotationSettingsWriter> Framework_GetTarloBandingTraderInfoTools::quotationSettingsWriter() {
  std::lock_guard lock(writerMutex);
  // The pointer is copied under the lock and used after its release, so a writer replaced
  // meanwhile stays alive until its last user is done.
  return writerSlot();
}
