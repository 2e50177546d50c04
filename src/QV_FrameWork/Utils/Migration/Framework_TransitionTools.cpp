/*
 * Reads, writes and migrates a user's two trader files, one for history and one for bindings.
 * Operations without a user ID take the logged-on user from the store and pass on to the variants
 * that name the user; with nobody logged on they do nothing or return an empty list. Nothing is
 * cached here, so each getter reads its file again. File access goes through
 * Framework_ListArchive, with the kind that belongs to the file.
 */
#include "QV_FrameWork/Utils/Migration/Framework_TransitionTools.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Cache/Framework_ListArchive.h"

namespace {

using Items = std::vector<std::shared_ptr<platform::Archivable>>;

// The trader files are the trade account manager's: its roots, its count keys.
constexpr Framework_ListArchive::Kind kHistory = Framework_ListArchive::kHistoryTraders;
constexpr Framework_ListArchive::Kind kBinding = Framework_ListArchive::kBindingTraders;

// Leaves out null items and items that are not trader records, such as FundItemVO. The migration
// works on the unfiltered items instead, so that a rewrite keeps them.
Framework_TraderArray tradersOf(const Items& items) {
  Framework_TraderArray out;
  for (const auto& item : items)
    if (auto trader = std::dynamic_pointer_cast<Framework_TraderRecord>(item)) out.push_back(std::move(trader));
  return out;
}

Items itemsOf(const Framework_TraderArray& traders) { return Items(traders.begin(), traders.end()); }

Items readItems(Framework_ListArchive::Kind kind, const std::filesystem::path& file) {
  std::string error;
  auto items = Framework_ListArchive::read(kind, file, &error);
  if (!items) {
    // "no file" is the ordinary state of a user without stored traders and is not logged. The
    // comparison depends on the exact text the archive reports.
    if (error != "no file") VLOG_WARN("trader file not read: %s", error.c_str());
    return {};
  }
  return std::move(*items);
}

std::optional<std::string> transitionUserID() {
  auto user = Framework_MemoryData::GetInstance()->logonUserInfo();
  // A logon record without a user ID counts as nobody logged on.
  if (!user || !user->userID) return std::nullopt;
  return user->userID;
}

std::set<std::string> listedMarketIDs() {
  std::set<std::string> ids;
  auto markets = Framework_MemoryData::GetInstance()->allMarketInfoArray();
  for (const Orvane_MarketResponseRecVO& market : *markets)
    if (market.marketID) ids.insert(*market.marketID);
  return ids;
}

// Rewrites the items of class `Legacy` as `Current` (same fields); the rest
// stay as they are, in place. Writes only when something was rewritten.
template <class Legacy, class Current>
void migrate(Framework_ListArchive::Kind kind, const std::filesystem::path& file) {
  // A failed read gives no items, so `changed` stays false and the file is left untouched.
  Items items = readItems(kind, file);
  bool changed = false;
  for (auto& item : items) {
    // Exactly the legacy class: its subclasses (none today) would be other records.
    if (!item || item->archiveClassName() != Legacy().archiveClassName()) continue;
    const auto* legacy = dynamic_cast<const Legacy*>(item.get());
    if (!legacy) continue;
    // Casting to the base and copying it creates a plain Current object, which is archived under
    // the new class name. An item rewritten this way no longer matches the legacy name, so a
    // second run finds nothing to change and does not write.
    item = std::make_shared<Current>(static_cast<const Current&>(*legacy));
    changed = true;
  }
  if (changed && !Framework_ListArchive::write(kind, file, items))
    VLOG_WARN("trader file not rewritten: %s", file.filename().c_str());
}

}  // namespace

std::filesystem::path Framework_TransitionTools::historyFile(const std::string& userID) {
  return TradeManager_TraderArchives::historyFile(userID);
}

std::filesystem::path Framework_TransitionTools::bindingFile(const std::string& userID) {
  return TradeManager_TraderArchives::bindingFile(userID);
}

Framework_TraderArray Framework_TransitionTools::readHistoryTraders(const std::string& userID) {
  return tradersOf(readItems(kHistory, historyFile(userID)));
}

Framework_TraderArray Framework_TransitionTools::readBindingTraders(const std::string& userID) {
  return tradersOf(readItems(kBinding, bindingFile(userID)));
}

bool Framework_TransitionTools::writeHistoryTraders(const std::string& userID, const Framework_TraderArray& traders) {
  return Framework_ListArchive::write(kHistory, historyFile(userID), itemsOf(traders));
}

bool Framework_TransitionTools::writeBindingTraders(const std::string& userID, const Framework_TraderArray& traders) {
  return Framework_ListArchive::write(kBinding, bindingFile(userID), itemsOf(traders));
}

void Framework_TransitionTools::transitionHistoryTraders(const std::string& userID) {
  migrate<HistoryTraderInfoVO, TradeManager_HistoryTraderInfoVO>(kHistory, historyFile(userID));
}

void Framework_TransitionTools::transitionBindingTraders(const std::string& userID) {
  migrate<BindingTraderInfoVO, TradeManager_BindingTraderInfoVO>(kBinding, bindingFile(userID));
}

Framework_TraderArray Framework_TransitionTools::listedOnly(const Framework_TraderArray& traders,
                                                            const std::set<std::string>& marketIDs) {
  // Traders without a market ID are dropped, and an empty set lets none through. The result shares
  // its trader objects with the input: a change to one shows in both lists.
  Framework_TraderArray out;
  for (const auto& trader : traders)
    if (trader && trader->marketID && marketIDs.count(*trader->marketID)) out.push_back(trader);
  return out;
}

void Framework_TransitionTools::transitionBegin() {
  // The two files are handled independently: a failed write of the history file is only logged,
  // and the bindings still follow.
  transitionHistoryTraders();
  transitionBindingTraders();
}

void Framework_TransitionTools::transitionHistoryTraders() {
  if (auto user = transitionUserID()) transitionHistoryTraders(*user);
}

void Framework_TransitionTools::transitionBindingTraders() {
  if (auto user = transitionUserID()) transitionBindingTraders(*user);
}

Framework_TraderArray Framework_TransitionTools::getHistoryTradersInformation() {
  auto user = transitionUserID();
  // While the store's market list is empty this returns nothing, even when the file holds traders.
  return user ? listedOnly(readHistoryTraders(*user), listedMarketIDs()) : Framework_TraderArray{};
}

Framework_TraderArray Framework_TransitionTools::getBindingTradersInformation() {
  auto user = transitionUserID();
  return user ? listedOnly(readBindingTraders(*user), listedMarketIDs()) : Framework_TraderArray{};
}

Framework_TraderArray Framework_TransitionTools::getAllHistoryTradersInformation() {
  auto user = transitionUserID();
  // A caller that edits the list and writes it back should start from this one: a write replaces
  // the whole file, so starting from the filtered list would lose the traders of unlisted markets.
  return user ? readHistoryTraders(*user) : Framework_TraderArray{};
}

Framework_TraderArray Framework_TransitionTools::getAllBindingTradersInformation() {
  auto user = transitionUserID();
  // The same holds for bindings, where a lost entry would take its stored password with it.
  return user ? readBindingTraders(*user) : Framework_TraderArray{};
}

void Framework_TransitionTools::setHistoryTradersInformationWithTrader(
    const std::optional<Framework_TraderArray>& traders) {
  auto user = transitionUserID();
  // An empty list counts as given and is written; only an absent one leaves the file as it is.
  if (traders && user) writeHistoryTraders(*user, *traders);
}

void Framework_TransitionTools::setBindingTradersInformationWithTrader(
    const std::optional<Framework_TraderArray>& traders) {
  auto user = transitionUserID();
  if (traders && user) writeBindingTraders(*user, *traders);
}
