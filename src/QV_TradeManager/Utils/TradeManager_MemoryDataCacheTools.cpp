#include "QV_TradeManager/Utils/TradeManager_MemoryDataCacheTools.h"

#include <algorithm>

#include "HttpTrade/Log/VelkLog.h"
#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"
#include "QV_TradeManager/Utils/TraderManager_NSUserDefaultTools.h"

namespace {

using HistoryList = TradeManager_MemoryDataCacheTools::HistoryList;
using BindingList = TradeManager_MemoryDataCacheTools::BindingList;

template <class List>
typename List::iterator findAccount(List& list, const TradeManager_BaseTraderInfoVO& trader) {
  return std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.isSameAccount(trader); });
}

bool historyFileExists() {
  const auto file = TradeManager_WriteToFile::currentHistoryFile();
  std::error_code ec;
  return file && std::filesystem::exists(*file, ec);
}

}  // namespace

HistoryList TradeManager_MemoryDataCacheTools::getHistoryTradesArray() {
  auto store = TradeManager_MemoryData::GetInstance();
  HistoryList memory = store->historyTradersArray();
  if (!memory.empty()) return memory;
  HistoryList read = TradeManager_WriteToFile::getHistoryTradersInformation();
  store->setHistoryTradersArray(read);
  VLOG_INFO("拿到了历史数据：%zu", read.size());
  return read;
}

BindingList TradeManager_MemoryDataCacheTools::getBindingTradesArray() {
  auto store = TradeManager_MemoryData::GetInstance();
  BindingList memory = store->bindingTradersArray();
  if (!memory.empty()) return memory;
  BindingList read = TradeManager_WriteToFile::getBindingTradersInformation();
  store->setBindingTradersArray(read);
  VLOG_INFO("拿到了绑定数据：%zu", read.size());
  return read;
}

HistoryList TradeManager_MemoryDataCacheTools::getUnBindingTradesArray() {
  HistoryList out = getHistoryTradesArray();
  for (const auto& bound : getBindingTradesArray()) {
    out.erase(std::remove_if(out.begin(), out.end(), [&](const auto& item) { return item.isSameAccount(bound); }),
              out.end());
  }
  VLOG_INFO("拿到了未绑定数据：%zu", out.size());
  return out;
}

void TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(const TradeManager_HistoryTraderInfoVO& trader) {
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
  if (existed && formerLength != 2 && getHistoryTradesArray().size() == 2)
    TraderManager_NSUserDefaultTools::setFirstLogonTowTrader(true);
}

void TradeManager_MemoryDataCacheTools::setTraderToBindingFile(const TradeManager_BindingTraderInfoVO& trader) {
  BindingList list = TradeManager_WriteToFile::getBindingTradersInformation();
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
  for (auto& item : history)
    if (item.isSameAccount(trader)) item.memberID = trader.memberID;
  store->setHistoryTradersArray(history);
  TradeManager_WriteToFile::setHistoryTradersInformationWithTrader(history);
}

void TradeManager_MemoryDataCacheTools::unbindingAllTraders() {
  TradeManager_MemoryData::GetInstance()->setBindingTradersArray({});
  TradeManager_WriteToFile::deleteBindingFile();
  TradeManager_WriteToFile::deleteFundFile();
}

void TradeManager_MemoryDataCacheTools::unbindingOneTraders(const TradeManager_BaseTraderInfoVO& trader) {
  auto store = TradeManager_MemoryData::GetInstance();
  BindingList list = getBindingTradesArray();
  auto it = findAccount(list, trader);
  if (it == list.end()) return;
  list.erase(it);
  store->setBindingTradersArray(list);
  if (!list.empty()) {
    TradeManager_WriteToFile::setBindingTradersInformationWithTrader(list);
    return;
  }
  store->setIsOpenBinding(false);
  store->setBindingPassword(std::nullopt);
  unbindingAllTraders();
}

void TradeManager_MemoryDataCacheTools::deleteAllTrader() {
  auto store = TradeManager_MemoryData::GetInstance();
  store->setBindingTradersArray({});
  store->setHistoryTradersArray({});
  unbindingAllTraders();
  TradeManager_WriteToFile::deleteHistoryFile();
}

void TradeManager_MemoryDataCacheTools::deleteOneHistoryTrader(const TradeManager_BaseTraderInfoVO& trader) {
  auto store = TradeManager_MemoryData::GetInstance();
  HistoryList list = getHistoryTradesArray();
  auto it = findAccount(list, trader);
  if (it == list.end()) return;
  list.erase(it);
  store->setHistoryTradersArray(list);
  if (!list.empty()) {
    TradeManager_WriteToFile::setHistoryTradersInformationWithTrader(list);
    return;
  }
  deleteAllTrader();
}

void TradeManager_MemoryDataCacheTools::deleteOneBindingTrader(const TradeManager_BaseTraderInfoVO& trader) {
  unbindingOneTraders(trader);
  deleteOneHistoryTrader(trader);
}
