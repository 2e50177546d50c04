#pragma once

// The logged-on user's trade account files, in the folder "TradeManagerFile"
// of Documents. A file's name is the user ID followed by a fixed suffix,
// escaped as one file-name component (so a user ID cannot leave the folder):
//   <user>HistoryTradesInfos   history list,  count key "HistoryTradesCount"
//   <user>BindingTradesInfos   binding list,  count key "BindingTradesCount"
//   <user>MarketHistoryInfo    markets recently chosen, "MarketHistoryCount"
//   <user>FundInfos            funds of the bound accounts, root key "fundDicKey"
// List files are keyed archives whose root holds the count and the records
// under "rec0", "rec1", ... in list order. Every reader reads its file anew
// and returns only records of the markets in the store's allMarketInfoArray.
// Without a logged-on user (no userName) readers give nothing and writers do
// nothing. A file that does not decode reads as empty (and is logged).

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"
#include "QV_TradeManager/Services/TradeManager_TraderArchives.h"
#include "platform/foundation/KeyedArchive.h"

class TradeManager_WriteToFile {
 public:
  static constexpr const char* kFolder = "TradeManagerFile";
  static constexpr const char* kHistorySuffix = "HistoryTradesInfos";
  static constexpr const char* kBindingSuffix = "BindingTradesInfos";
  static constexpr const char* kMarketHistorySuffix = "MarketHistoryInfo";
  static constexpr const char* kFundSuffix = "FundInfos";
  static constexpr const char* kHistoryCountKey = TradeManager_TraderArchives::kHistoryCountKey;
  static constexpr const char* kBindingCountKey = TradeManager_TraderArchives::kBindingCountKey;
  static constexpr const char* kMarketHistoryCountKey = "MarketHistoryCount";
  static constexpr const char* kFundDicKey = "fundDicKey";
  // Class names of the archive roots (the trader lists' are public).
  static constexpr const char* kHistoryArchiveClass = TradeManager_TraderArchives::kHistoryArchiveClass;
  static constexpr const char* kBindingArchiveClass = TradeManager_TraderArchives::kBindingArchiveClass;
  static constexpr const char* kMarketHistoryArchiveClass = "TradeManager_MarketHistoryArchive";
  static constexpr const char* kFundArchiveClass = "TradeManager_FundInfosArchive";
  static constexpr const char* kFundDictionaryClass = "TradeManager_FundDictionary";

  // Files of a given user.
  static std::filesystem::path folder();
  static std::filesystem::path historyFile(const std::string& userID);
  static std::filesystem::path bindingFile(const std::string& userID);
  static std::filesystem::path marketHistoryFile(const std::string& userID);
  static std::filesystem::path fundFile(const std::string& userID);
  // The store's user's binding file; nothing without a user.
  static std::optional<std::filesystem::path> currentBindingFile();
  static std::optional<std::filesystem::path> currentHistoryFile();

  static std::vector<TradeManager_HistoryTraderInfoVO> getHistoryTradersInformation();
  // Writes the history file (nothing given: the file stays as it is).
  static bool setHistoryTradersInformationWithTrader(
      const std::optional<std::vector<TradeManager_HistoryTraderInfoVO>>& traders);
  static std::vector<TradeManager_BindingTraderInfoVO> getBindingTradersInformation();
  // Deletes the binding file, then writes it when a list is given.
  static bool setBindingTradersInformationWithTrader(
      const std::optional<std::vector<TradeManager_BindingTraderInfoVO>>& traders);
  static std::vector<MarketVO> getMarketHistoryArray();
  static bool setMarketHistoryArray(const std::optional<std::vector<MarketVO>>& markets);
  static void deleteMarketHistoryInfo();

  // Funds: trader key -> funds summary record (an archivable, registered class
  // that archives its market under "marketID").
  using FundItems = std::map<std::string, std::shared_ptr<platform::Archivable>>;
  // Deletes the funds file, then writes it when a dictionary is given.
  static bool setFundItemsArray(const std::optional<FundItems>& items);
  // Nothing when there is no file; entries of markets not offered are dropped.
  static std::optional<FundItems> getFundItemsDic();

  // Deletes the user's binding, funds or history file; true when no file remains.
  static bool deleteBindingFile();
  static bool deleteFundFile();
  static bool deleteHistoryFile();
};
