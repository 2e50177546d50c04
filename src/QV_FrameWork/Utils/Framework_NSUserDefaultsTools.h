#pragma once

// The frame's small settings that survive a restart, in the standard user
// defaults (and, for the widget's user name, also in the suite
// "group.sarvolen"). Every setter writes the file before it returns; setting
// nothing removes the key. Per-user keys are the base followed directly by
// the logged-on user's ID; without a logged-on user they read as absent and
// are not written.
//
// "ActiveCode" holds the remembered-logon pins code, which logs the user on
// without a password: the defaults file is private (0600) and the code is
// never logged.

#include <optional>
#include <string>
#include <vector>

class Framework_NSUserDefaultsTools {
 public:
  static constexpr const char* kGroupSuite = "group.sarvolen";
  static constexpr const char* kFirstLoadKey = "isFirstLoad_3.0.0";
  static constexpr const char* kFirstLoadMainPageKey = "isFirstLoadMainPage_3.0.0";
  static constexpr const char* kActiveCodeKey = "ActiveCode";
  static constexpr const char* kTrackViewURLKey = "trackViewURL";
  static constexpr const char* kAllMemberUpdateTimeKey = "AllMemberUpdateTime_3.0.0";
  static constexpr const char* kAllMarketUpdateTimeKey = "AllMarketUpdateTime_3.0.0";
  static constexpr const char* kZMarketUpdateTimeKey = "sarvolen_Market_UpdateTime_3.0.3";
  static constexpr const char* kFuncationAreaImageUpdateTimeKey = "AllFuncationImageUpdateTime_3.0.0";
  static constexpr const char* kCurrentWelcomeADIndexKey = "CurrentWelcomeADindex_3.0.0";
  static constexpr const char* kSelectedMemberIDBase = "SelectedMemberID_";
  static constexpr const char* kLastSelectedEconomicMemberIDBase = "lastSelectedEconomicMemberID_";
  static constexpr const char* kTokenKey = "token";
  static constexpr const char* kUserNameKey = "userNameForTodayExtension_3.0.0";

  // First visit of the introduction pages and of the main page: true until set.
  static void setFirstLoad(bool firstLoad);
  static bool isFirstLoad();
  static void setFirstLoadMainPage(bool firstLoad);
  static bool isFirstLoadMainPage();

  // The remembered-logon pins code; nothing forgets it.
  static void setActiveCode(const std::optional<std::string>& code);
  static std::optional<std::string> activeCode();

  // "Market<marketID>TraderID".
  static void setMarketID(const std::string& marketID, const std::optional<std::string>& traderID);
  static std::optional<std::string> getTraderID(const std::string& marketID);
  // "TradeServerNameMarketID<tradeModeID>_<marketID>".
  static void setTradeServerName(const std::optional<std::string>& name, const std::string& tradeModeID,
                                 const std::string& marketID);
  static std::optional<std::string> getTradeServerName(const std::string& tradeModeID, const std::string& marketID);

  static void setTrackViewURL(const std::optional<std::string>& url);
  static std::optional<std::string> getTrackViewURL();
  static void setAllMemberInfoUpdateTime(const std::optional<std::string>& time);
  static std::optional<std::string> getAllMemberInfoUpdateTime();
  static void setAllMarketUpdateTime(const std::optional<std::string>& time);
  static std::optional<std::string> getAllMarketUpdateTime();
  static void setZMarketUpdateTime(const std::optional<std::string>& time);
  static std::optional<std::string> getZMarketUpdateTime();
  static void setFuncationAreaImageUpdateTime(const std::optional<std::string>& time);
  static std::optional<std::string> getFuncationAreaImageUpdateTime();
  // Decimal index of the welcome advertisement shown last.
  static void setCurrentWelcomeADIndex(const std::optional<std::string>& index);
  static std::optional<std::string> getCurrentWelcomeADIndex();

  // Per user: the economic observer's member choice (empty list when none).
  static void setSelectedMemberID(const std::optional<std::vector<std::string>>& memberIDs);
  static std::vector<std::string> selectedMemberID();
  static void setLastSelectedEconomicMemberID(const std::optional<std::string>& memberID);
  static std::optional<std::string> lastSelectedEconomicMemberID();

  // Device token for remote notifications.
  static void setToken(const std::optional<std::string>& token);
  static std::optional<std::string> getToken();

  // The logged-on user's ID, also written to the suite for the widget.
  // getUserName reads the standard store only.
  static void setUserName(const std::optional<std::string>& userName);
  static std::optional<std::string> getUserName();

  // Removes the session's keys from the standard store; the first-visit
  // flags, the suite and other keys stay.
  static void cleanUp();

  // The logged-on user's key for a per-user base; nothing without a user.
  static std::optional<std::string> userKey(const std::string& base);
};
