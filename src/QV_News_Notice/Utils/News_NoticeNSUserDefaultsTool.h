#pragma once

// The news module's small per-user settings in the user defaults: the cached
// news modes and notice types with their update times, and the user's
// choices of news modes, notice markets, push types and push markets. The
// keys are formed by writing the module state's userName into a format
// ("selectNewsModelID_%@" for the user "demo" is "selectNewsModelID_demo";
// without a user name the part reads "(null)"), so every user of the device
// has his own values; "firstGotoNotice" is one value for all users. Every
// write reaches the file before it returns. Thread-safe.

#include <optional>
#include <string>
#include <vector>

#include "QV_News_Notice/News_NoticeRecords.h"

class News_NoticeNSUserDefaultsTool {
 public:
  static constexpr const char* kNewsModeKey = "NewsMode_%@";
  static constexpr const char* kNoticeTypeKey = "NoticeType_%@";
  static constexpr const char* kSelectNewsModelIDKey = "selectNewsModelID_%@";
  static constexpr const char* kSelectedMarketIDKey = "SelectedMarketID_%@";
  static constexpr const char* kSelectNoticeTypeKey = "SelectNoticeType_%@";
  static constexpr const char* kSelectPushMarketKey = "selectPushMarket_%@";
  static constexpr const char* kLastSelectedNoticeMarketIDKey = "lastSelectedNoticeMarketID_%@";
  static constexpr const char* kFirstGotoNoticeKey = "firstGotoNotice";

  // "NewsMode_%@": {"News_Uptime": time, "News_ModeArray": [{"Name", "ID"}...]}.
  struct NewsModes {
    std::optional<std::string> uptime;
    std::vector<News_ModelLineInfo> modes;
  };
  // "NoticeType_%@": {"Notice_Uptime": time, "News_TypeArray": [{"Name", "ID"}...]}.
  struct NoticeTypes {
    std::optional<std::string> uptime;
    std::vector<NoticeTypeInfo> types;
  };

  // The key `format` for the current user.
  static std::string userKey(const char* format);

  // The stored value, or nothing (also for a value that does not read).
  static std::optional<NewsModes> newsMode();
  static void setNewsModeArray(const std::vector<News_ModelLineInfo>& modes, const std::optional<std::string>& updateTime);
  static std::optional<NoticeTypes> noticeType();
  static void setNoticeTypeArray(const std::vector<NoticeTypeInfo>& types, const std::optional<std::string>& updateTime);

  // The chosen news modes, in tab order; nothing when none were stored.
  static std::optional<std::vector<std::string>> selectNewsModelID();
  // Nothing removes the value.
  static void setSelectNewsModelID(const std::optional<std::vector<std::string>>& ids);
  // The markets chosen for the notice tabs; empty when none were stored.
  static std::vector<std::string> selectedMarketID();
  static void setSelectedMarketID(const std::optional<std::vector<std::string>>& ids);
  // The notice types and markets chosen for push; nothing when none were stored.
  static std::optional<std::vector<std::string>> selectNoticeType();
  static void setSelectNoticeType(const std::optional<std::vector<std::string>>& ids);
  static std::optional<std::vector<std::string>> selectPushMarket();
  static void setSelectPushMarket(const std::optional<std::vector<std::string>>& ids);
  // The market of the notice tab shown last.
  static std::optional<std::string> lastSelectedNoticeMarketID();
  static void setLastSelectedNoticeMarketID(const std::optional<std::string>& marketID);
  // The notice home's first-visit flag; false when never written.
  static bool firstGotoNotice();
  static void setFirstGotoNotice(bool value);
};
