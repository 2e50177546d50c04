#pragma once

// What other modules may use of the trade account manager's stored traders:
// the records its per-user trader files hold (history and bound accounts,
// fund summaries) and the files' names and archive layout. The frame's
// first-logon migration and synchronisation read and write those files
// through this header only.

#include <filesystem>
#include <string>

#include "QV_TradeManager/Controller/MyFund/TradeManager_FundItemVO.h"
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"

struct TradeManager_TraderArchives {
  // Class names of the list files' roots and the keys of their counts; the
  // records lie under "rec0", "rec1", ... in list order.
  static constexpr const char* kHistoryArchiveClass = "TradeManager_HistoryTradesArchive";
  static constexpr const char* kHistoryCountKey = "HistoryTradesCount";
  static constexpr const char* kBindingArchiveClass = "TradeManager_BindingTradesArchive";
  static constexpr const char* kBindingCountKey = "BindingTradesCount";

  // The history and binding list files of a user.
  static std::filesystem::path historyFile(const std::string& userID);
  static std::filesystem::path bindingFile(const std::string& userID);
};
