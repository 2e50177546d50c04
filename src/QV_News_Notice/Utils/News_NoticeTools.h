#pragma once

// The news module's tools: its resource bundle, the network type, its two
// error alerts and the markets that have notices.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "QV_News_Notice/News_NoticeRecords.h"

class VelkError;
namespace platform::ui {
class ViewController;
}

class News_NoticeTools {
 public:
  // Folder of the module's resource bundle.
  static constexpr const char* kBundleName = "QV_News_NoticeBundle.bundle";
  // The text of `key` in the module bundle's string table (the key itself when missing).
  static QString bundleText(std::string_view key);

  // "WiFi", "WWAN", "NO" (not reachable) or "" from the reachability of the
  // internet route; starts the change notifier (on the main thread) on the way.
  static std::string netWorkType();

  // A server's refusal: an alert titled by "promptInfo" with `errorMsg` and
  // one "confirmButtonTitile" button that only closes it, on the key window.
  // Shown on the main thread whichever thread calls. `screen` and
  // `errorCode` are not used.
  static void processErrorResponse(const platform::ui::ViewController* screen, std::int64_t errorCode,
                                   const std::string& errorMsg);
  // A transport failure: the same alert. `error` is not used; callers pass
  // the channel's text for its code as the message.
  static void processNSError(const VelkError* error, const std::string& errorMsg);

  // The markets that have notices ("supportnoticemarket" on the module's
  // channel, on the calling thread): the state's allMarketInfo named in MLIST,
  // in allMarketInfo's order, each once. Nothing after a failure (logged).
  static std::optional<std::vector<Notice_MarketInfo>> getNoticeAvailableMarket();
  // The markets of `all` whose ID is one of the comma-separated `marketList`,
  // in `all`'s order, each once.
  static std::vector<Notice_MarketInfo> marketsNamedIn(const std::optional<std::string>& marketList,
                                                       const std::vector<Notice_MarketInfo>& all);
};
