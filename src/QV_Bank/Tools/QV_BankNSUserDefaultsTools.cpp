/*
 * Keeps a list of trader and bank pairs, and one flag, in the standard user defaults. The list is
 * read and written whole: rememberBank() loads it, changes its own copy and stores that, while
 * lastBankName() scans it from the front. Nothing is held here between calls.
 */
#include "QV_Bank/Tools/QV_BankNSUserDefaultsTools.h"

#include <algorithm>

std::optional<QV_BankNSUserDefaultsTools::Entries> QV_BankNSUserDefaultsTools::lastBankInfoAndTradeID() {
  return platform::UserDefaults::standard()->getStringMapList(kLastBankKey);
}

void QV_BankNSUserDefaultsTools::setLastBankInfoAndTradeID(const Entries& entries) {
  const auto defaults = platform::UserDefaults::standard();
  defaults->setStringMapList(kLastBankKey, entries);
  defaults->sync();
}

bool QV_BankNSUserDefaultsTools::firstGotoBank() {
  return platform::UserDefaults::standard()->getBool(kFirstGotoBankKey).value_or(false);
}

void QV_BankNSUserDefaultsTools::setFirstGotoBank(bool first) {
  const auto defaults = platform::UserDefaults::standard();
  defaults->setBool(kFirstGotoBankKey, first);
  defaults->sync();
}

void QV_BankNSUserDefaultsTools::cleanUp() {
  const auto defaults = platform::UserDefaults::standard();
  defaults->remove(kFirstGotoBankKey);
  defaults->remove(kLastBankKey);
}

std::optional<std::string> QV_BankNSUserDefaultsTools::lastBankName(const std::string& traderID) {
  std::optional<std::string> name;
  for (const auto& entry : lastBankInfoAndTradeID().value_or(Entries{})) {
    const auto trader = entry.find(kTraderKey);
    const auto bank = entry.find(kBankNameKey);
    // The loop does not stop at a match, so a later entry overrides an earlier one; an entry
    // lacking either key is passed over.
    if (trader != entry.end() && trader->second == traderID && bank != entry.end()) name = bank->second;
  }
  return name;
}

void QV_BankNSUserDefaultsTools::rememberBank(const std::string& traderID, const std::string& bankName) {
  Entries entries = lastBankInfoAndTradeID().value_or(Entries{});
  const auto mine = std::find_if(entries.begin(), entries.end(), [&](const platform::UserDefaults::StringMap& e) {
    const auto trader = e.find(kTraderKey);
    return trader != e.end() && trader->second == traderID;
  });
  // The old pair goes before the new one is appended: with T1, T2 stored, a choice by T1 leaves
  // T2, T1, so repeated choices do not lengthen the list.
  if (mine != entries.end()) entries.erase(mine);
  entries.push_back({{kTraderKey, traderID}, {kBankNameKey, bankName}});
  setLastBankInfoAndTradeID(entries);
}
