/*
 * Keeps a user's history and binding lists in step between the in-memory store and the files.
 * Reads take the memory list first and fall back to the file. Adding and replacing start from the
 * file's list, while removing starts from the cached one; each then puts the new list into the
 * store and writes it out. Removing the last account of a list leads to deleting files instead of
 * writing an empty list, and the last history account takes the bindings with it.
 */
#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"

#include <algorithm>
#include <optional>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"
#include "QV_TradeManager/Utils/TraderManager_NSUserDefaultTools.h"

namespace {

using HistoryList = TradeManager_MemoryDataCacheTools::HistoryList;
using BindingList = TradeManager_MemoryDataCacheTools::BindingList;

// Gives the first match, or end(). The base type as parameter lets an account from one list be
// looked up in the other.
template <class List>
typename List::iterator findAccount(List& list, const TradeManager_BaseTraderInfoVO& trader) {
  return std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.isSameAccount(trader); });
}

// One of the store's lists: the one in memory, else the one read from its
// file (then kept in memory).
template <class List>
List cachedList(TradeManager_MemoryData& store, List memory, void (TradeManager_MemoryData::*keep)(List),
                List (*read)(), const char* what) {
  // A list that was loaded and found empty looks the same as one never loaded, so the file is read
  // again on each call until it yields an account.
  if (!memory.empty()) return memory;
  List list = read();
  (store.*keep)(list);
  VLOG_INFO("拿到了%s数据：%zu", what, list.size());
  return list;
}

// Drops `trader` from one of the store's lists and from its file. Nothing
// when the account is not in the list; true when the list is now empty (its
// file is then left to the caller).
template <class List>
std::optional<bool> dropAccount(TradeManager_MemoryData& store, List list, const TradeManager_BaseTraderInfoVO& trader,
                                void (TradeManager_MemoryData::*keep)(List), bool (*write)(const std::optional<List>&)) {
  // The three results steer the caller: nothing means no change was made, false means store and
  // file are both up to date, true means the caller still has to deal with the file.
  auto it = findAccount(list, trader);
  if (it == list.end()) return std::nullopt;
  list.erase(it);
  (store.*keep)(list);
  // The file still holds the removed account at this point. Unless the caller deletes it, the next
  // read finds the memory list empty and brings the account back.
  if (list.empty()) return true;
  write(list);
  return false;
}

// Without a current user there is no path, which counts as no file. The error code overload keeps
// a file system error from throwing.
bool historyFileExists() {
  const auto file = TradeManager_WriteToFile::currentHistoryFile();
  std::error_code ec;
  return file && std::filesystem::exists(*file, ec);
}

}  // namespace

HistoryList TradeManager_MemoryDataCacheTools::getHistoryTradesArray() {
  auto store = TradeManager_MemoryData::GetInstance();
  return cachedList(*store, store->historyTradersArray(), &TradeManager_MemoryData::setHistoryTradersArray,
                    &TradeManager_WriteToFile::getHistoryTradersInformation, "历史");
}

BindingList TradeManager_MemoryDataCacheTools::getBindingTradesArray() {
  auto store = TradeManager_MemoryData::GetInstance();
  return cachedList(*store, store->bindingTradersArray(), &TradeManager_MemoryData::setBindingTradersArray,
                    &TradeManager_WriteToFile::getBindingTradersInformation, "绑定");
}

HistoryList TradeManager_MemoryDataCacheTools::getUnBindingTradesArray() {
  // This is a copy, so erasing from it leaves the store's history list as it is.
  HistoryList out = getHistoryTradesArray();
  for (const auto& bound : getBindingTradesArray()) {
    out.erase(std::remove_if(out.begin(), out.end(), [&](const auto& item) { return item.isSameAccount(bound); }),
              out.end());
  }
  VLOG_INFO("拿到了未绑定数据：%zu", out.size());
  return out;
}

void TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(const TradeManager_HistoryTraderInfoVO& trader) {
  // Must be taken before the write below, which creates the file.
  const bool existed = historyFileExists();
  HistoryList list;
  std::size_t formerLength = 0;
  if (existed) {
    list = TradeManager_WriteToFile::getHistoryTradersInformation();
    formerLength = list.size();
    auto it = findAccount(list, trader);
    if (it != list.end()) {
      VLOG_INFO("信息重复,不存");
      *it = trader;
    } else {
      list.push_back(trader);
    }
  } else {
    list.push_back(trader);
    VLOG_INFO("第一次登录存入历史记录");
  }
  TradeManager_MemoryData::GetInstance()->setHistoryTradersArray(list);
  TradeManager_WriteToFile::setHistoryTradersInformationWithTrader(list);
  // With two accounts already stored, replacing one leaves the size at 2; the former length keeps
  // the flag from being set again then. Going from 1 to 2 passes the test.
  if (existed && formerLength != 2 && getHistoryTradesArray().size() == 2)
    TraderManager_NSUserDefaultTools::setFirstLogonTowTrader(true);
}

void TradeManager_MemoryDataCacheTools::setTraderToBindingFile(const TradeManager_BindingTraderInfoVO& trader) {
  BindingList list = TradeManager_WriteToFile::getBindingTradersInformation();
  // The account must not be bound yet: a second entry for it would stay behind later, since
  // findAccount and dropAccount deal with the first match alone. To change a bound account, use
  // replaceBindingTraderVO.
  list.push_back(trader);
  TradeManager_MemoryData::GetInstance()->setBindingTradersArray(list);
  TradeManager_WriteToFile::setBindingTradersInformationWithTrader(list);
}

void TradeManager_MemoryDataCacheTools::replaceBindingTraderVO(const TradeManager_BindingTraderInfoVO& trader) {
  auto store = TradeManager_MemoryData::GetInstance();
  BindingList bindings = TradeManager_WriteToFile::getBindingTradersInformation();
  auto it = findAccount(bindings, trader);
  if (it != bindings.end()) *it = trader;
  store->setBindingTradersArray(bindings);
  TradeManager_WriteToFile::setBindingTradersInformationWithTrader(bindings);

  HistoryList history = TradeManager_WriteToFile::getHistoryTradersInformation();
  // The history entry keeps its other fields; both lists are written back even when no entry
  // matched.
  for (auto& item : history)
    if (item.isSameAccount(trader)) item.memberID = trader.memberID;
  store->setHistoryTradersArray(history);
  TradeManager_WriteToFile::setHistoryTradersInformationWithTrader(history);
}

void TradeManager_MemoryDataCacheTools::unbindingAllTraders() {
  // Clearing memory alone would not last, because an empty list is reloaded from the binding file.
  TradeManager_MemoryData::GetInstance()->setBindingTradersArray({});
  TradeManager_WriteToFile::deleteBindingFile();
  TradeManager_WriteToFile::deleteFundFile();
}

void TradeManager_MemoryDataCacheTools::unbindingOneTraders(const TradeManager_BaseTraderInfoVO& trader) {
  auto store = TradeManager_MemoryData::GetInstance();
  // Comparing the optional with true sends both "not found" and "accounts remain" to the early
  // return.
  if (dropAccount(*store, getBindingTradesArray(), trader, &TradeManager_MemoryData::setBindingTradersArray,
                  &TradeManager_WriteToFile::setBindingTradersInformationWithTrader) != true)
    return;
  // unbindingAllTraders does not touch this flag or the password, so they are reset here.
  store->setIsOpenBinding(false);
  store->setBindingPassword(std::nullopt);
  unbindingAllTraders();
}

void TradeManager_MemoryDataCacheTools::deleteAllTrader() {
  auto store = TradeManager_MemoryData::GetInstance();
  store->setBindingTradersArray({});
  store->setHistoryTradersArray({});
  unbindingAllTraders();
  // Needed for the same reason as the binding file: the emptied history list would otherwise be
  // filled from it again.
  TradeManager_WriteToFile::deleteHistoryFile();
}

void TradeManager_MemoryDataCacheTools::deleteOneHistoryTrader(const TradeManager_BaseTraderInfoVO& trader) {
  auto store = TradeManager_MemoryData::GetInstance();
  if (dropAccount(*store, getHistoryTradesArray(), trader, &TradeManager_MemoryData::setHistoryTradersArray,
                  &TradeManager_WriteToFile::setHistoryTradersInformationWithTrader) != true)
    return;
  // Bindings go too, even if some accounts are still bound.
  deleteAllTrader();
}

void TradeManager_MemoryDataCacheTools::deleteOneBindingTrader(const TradeManager_BaseTraderInfoVO& trader) {
  // An account that is not bound passes through this step unchanged and is still removed from the
  // history. If both steps reach the file deletion, the second finds nothing to delete, which is
  // no error.
  unbindingOneTraders(trader);
  deleteOneHistoryTrader(trader);
}
