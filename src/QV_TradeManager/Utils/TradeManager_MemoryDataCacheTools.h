#pragma once

// The user's two trader lists in memory (the store) and on disk together.
// Every change leaves the store's list and its file with the same content.
// An empty memory list counts as not loaded: the next read loads the file.
// Accounts are matched by market ID and trader ID; lists keep insertion order.

#include <vector>

#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"

class TradeManager_MemoryDataCacheTools {
 public:
  using HistoryList = std::vector<TradeManager_HistoryTraderInfoVO>;
  using BindingList = std::vector<TradeManager_BindingTraderInfoVO>;

  static HistoryList getHistoryTradesArray();
  static BindingList getBindingTradesArray();
  // The history list less the bound accounts, in history order.
  static HistoryList getUnBindingTradesArray();

  // Adds the account at the end, or replaces it where it stands. Sets
  // "firstLogonTowTrader" when an existing history grows from one account to two.
  static void setTraderToHistoryFile(const TradeManager_HistoryTraderInfoVO& trader);
  // Appends the account to the binding list (no look-up).
  static void setTraderToBindingFile(const TradeManager_BindingTraderInfoVO& trader);
  // Replaces the bound account (nothing appended when it is not bound) and
  // copies its member ID into the history list.
  static void replaceBindingTraderVO(const TradeManager_BindingTraderInfoVO& trader);
  // Empties the binding list and deletes the binding and funds files.
  static void unbindingAllTraders();
  // Removes the account from the binding list; unbinding the last one closes
  // binding (protection password forgotten, binding and funds files deleted).
  static void unbindingOneTraders(const TradeManager_BaseTraderInfoVO& trader);
  // Forgets every account of the user (both lists, binding, funds and history files).
  static void deleteAllTrader();
  // Removes the account from the history list; the last one runs deleteAllTrader.
  static void deleteOneHistoryTrader(const TradeManager_BaseTraderInfoVO& trader);
  // unbindingOneTraders, then deleteOneHistoryTrader.
  static void deleteOneBindingTrader(const TradeManager_BaseTraderInfoVO& trader);
};
