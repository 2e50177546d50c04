/*
 * Turns the numeric codes of transfers into option lists with display texts, and keeps each
 * market's bank names in the user defaults. The lists all come from one shared object that
 * initialize() rebuilds and dispose() empties. The bank names do not depend on it, so they outlast
 * a dispose().
 */
#include "QV_Bank/Tools/QV_BankSelectItemsUtil.h"

#include "QV_Bank/Entry/QV_BankFundInterface.h"
#include "QV_Bank/Tools/QV_BankTools.h"
#include "platform/foundation/UserDefaults.h"

TradeKit_OptionLists& QV_BankSelectItemsUtil::lists() {
  static TradeKit_OptionLists made(QV_BankFundInterface::kBundleName, QV_BankTools::kKeyPrefix);
  return made;
}

void QV_BankSelectItemsUtil::initialize() {
  // The old lists go first, so that each entry to the module starts from newly built ones.
  lists().dispose();
  lists().initialize();
}

void QV_BankSelectItemsUtil::dispose() { lists().dispose(); }

TradeKit_SelectItems QV_BankSelectItemsUtil::getTransferType() {
  // The number ties a row's code to its text, not the position in the list, so a key must stay
  // equal to the code it names.
  return lists().fixedList("transferType", {{std::int64_t(0), "QV_Bank_transferType_in"},
                                            {std::int64_t(1), "QV_Bank_transferType_out"},
                                            {std::int64_t(2), "QV_Bank_transferType_in_out_fee"},
                                            {std::int64_t(3), "QV_Bank_transferType_other"},
                                            {std::int64_t(4), "QV_Bank_transferType_in_reverse"},
                                            {std::int64_t(5), "QV_Bank_transferType_out_reverse"}});
}

TradeKit_SelectItems QV_BankSelectItemsUtil::getTransferStatus() {
  // Codes 7 to 12 have no item, so getSelectItemsValue() answers "" for them.
  return lists().fixedList("transferStatus", {{std::int64_t(0), "QV_Bank_transferStatus_ok"},
                                              {std::int64_t(1), "QV_Bank_transferStatus_fail"},
                                              {std::int64_t(2), "QV_Bank_transferStatus_process"},
                                              {std::int64_t(3), "QV_Bank_transferStatus"},
                                              {std::int64_t(4), "QV_Bank_transferStatus"},
                                              {std::int64_t(5), "QV_Bank_transferStatus"},
                                              {std::int64_t(6), "QV_Bank_transferStatus"},
                                              {std::int64_t(13), "QV_Bank_transferStatus"}});
}

void QV_BankSelectItemsUtil::setAllBanks(const BankNames& banks, const std::string& marketID) {
  if (banks.empty()) return;
  const auto defaults = platform::UserDefaults::standard();
  // Market "M1" is stored under "QV_Bank_banks_M1"; getAllBanksWithkey() must build the key the
  // same way.
  const std::string key = kBanksKeyPrefix + marketID;
  BankNames stored = defaults->getStringMap(key).value_or(BankNames{});
  // Stored {1: A, 2: B} merged with {2: C, 3: D} gives {1: A, 2: C, 3: D}.
  for (const auto& [id, name] : banks) stored[id] = name;
  defaults->setStringMap(key, stored);
}

QV_BankSelectItemsUtil::BankNames QV_BankSelectItemsUtil::getAllBanksWithkey(const std::string& marketID) {
  return platform::UserDefaults::standard()->getStringMap(kBanksKeyPrefix + marketID).value_or(BankNames{});
}
