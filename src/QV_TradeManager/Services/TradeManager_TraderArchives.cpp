/*
 * Finds a user's history and binding list files by handing the user ID unchanged to
 * TradeManager_WriteToFile, which forms both paths.
 */
#include "QV_TradeManager/Services/TradeManager_TraderArchives.h"

#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"

std::filesystem::path TradeManager_TraderArchives::historyFile(const std::string& userID) {
  return TradeManager_WriteToFile::historyFile(userID);
}

std::filesystem::path TradeManager_TraderArchives::bindingFile(const std::string& userID) {
  return TradeManager_WriteToFile::bindingFile(userID);
}
