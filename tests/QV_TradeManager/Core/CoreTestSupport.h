/*
 * Helpers that bring the process-wide store and the files on disk into a known state. The two are
 * reset separately: wipeFiles() clears the disk, while useUser() replaces only the store. Calling
 * useUser() again for the same user therefore reads back what was saved, as after a restart.
 */
#pragma once

// A fresh trade manager store for one user with a set of offered markets,
// and small record builders.

#include <filesystem>
#include <string>
#include <vector>

#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"
#include "platform/foundation/UserDefaults.h"

namespace coretest {

// Names are derived from the IDs, so "M2" is called "market M2", and the order of the IDs is kept.
inline std::vector<MarketVO> markets(const std::vector<std::string>& ids) {
  std::vector<MarketVO> out;
  for (const auto& id : ids) {
    MarketVO market;
    market.marketID = id;
    market.marketName = "market " + id;
    out.push_back(market);
  }
  return out;
}

// Detaches any store and makes a new one for `user`.
inline std::shared_ptr<TradeManager_MemoryData> useUser(const std::string& user,
                                                        const std::vector<std::string>& offered = {"M1", "M2"}) {
  // Must come first, or GetInstance() would return the store that is already there with its old
  // user and lists.
  TradeManager_MemoryData::cleanInstance();
  auto store = TradeManager_MemoryData::GetInstance();
  store->setUserName(user);
  store->setAllMarketInfoArray(markets(offered));
  return store;
}

inline void wipeFiles() {
  std::error_code ec;
  // The error_code overload does not throw, so a removal that fails does not end the test here.
  std::filesystem::remove_all(TradeManager_WriteToFile::folder(), ec);
  // This flag lives in the user defaults, not in the folder, and would otherwise carry over into
  // the next test.
  platform::UserDefaults::standard()->remove("firstLogonTowTrader");
}

inline TradeManager_HistoryTraderInfoVO history(const std::string& market, const std::string& trader,
                                               const std::string& member = "B1") {
  TradeManager_HistoryTraderInfoVO record;
  record.marketID = market;
  record.traderID = trader;
  record.memberID = member;
  return record;
}

inline TradeManager_BindingTraderInfoVO binding(const std::string& market, const std::string& trader,
                                               const std::string& pwd = "cipher", const std::string& member = "B1") {
  TradeManager_BindingTraderInfoVO record;
  record.marketID = market;
  record.traderID = trader;
  record.memberID = member;
  record.traderPWD = pwd;
  return record;
}

// Keeps the list's order, so comparing the result also checks positions.
template <class List>
std::vector<std::string> keys(const List& list) {
  std::vector<std::string> out;
  for (const auto& item : list) out.push_back(item.getKey());
  return out;
}

inline bool fileExists(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::exists(file, ec);
}

}  // namespace coretest
