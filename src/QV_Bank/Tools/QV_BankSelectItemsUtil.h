#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "QV_TradeKit/Tools/TradeKit_OptionLists.h"

// The bank module's option lists (the transfer types and states that name the
// codes of the funds-flow rows, and the "all" entry of key -1000) and the
// bank names stored per market. The lists are built from the texts of
// "QV_BankBundle.bundle" on first use and again at every entry of the module;
// dispose() (when the module is left) drops them. Thread-safe.
class QV_BankSelectItemsUtil {
 public:
  using BankNames = std::map<std::string, std::string>;  // bank ID to bank name
  // Stored bank names live under this prefix and the market ID, apart from
  // every other setting.
  static constexpr const char* kBanksKeyPrefix = "QV_Bank_banks_";

  static TradeKit_OptionLists& lists();
  static void initialize();
  static void dispose();
  static std::optional<TradeKit_SelectKey> getAllItemKey() { return lists().getAllItemKey(); }
  static TradeKit_SelectItems addAllItemWithSelctItems(const TradeKit_SelectItems& items) {
    return lists().addAllItemWithSelctItems(items);
  }
  // The text of the first item of that key; "" for none.
  static std::string getSelectItemsValue(const TradeKit_SelectItems& items, std::int64_t key) {
    return TradeKit_OptionLists::getSelectItemsValue(items, TradeKit_SelectKey(key));
  }

  // Keys 0 to 5: in, out, fee, other, reversal of an in, of an out.
  static TradeKit_SelectItems getTransferType();
  // Keys 0 ok, 1 failed, 2 in process; 3, 4, 5, 6 and 13 one shared text.
  static TradeKit_SelectItems getTransferStatus();

  // Merges `banks` into the names stored for the market (a given ID replaces
  // its name, others stay); an empty map changes nothing.
  static void setAllBanks(const BankNames& banks, const std::string& marketID);
  static BankNames getAllBanksWithkey(const std::string& marketID);
};
