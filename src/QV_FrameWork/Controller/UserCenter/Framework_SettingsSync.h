#pragma once

// Upload and download of the logged-on user's quotation settings and
// focused member firms to and from the central web service ("scgxhxx" and
// "hqgxhxx", member "-1", module "100"), one key per exchange: "style",
// "refreshTime", "selectMarket", "myCommodity", "focusMember".
//
// upload() and download() send synchronously and may block for several
// exchanges: call them off the main thread. Every exchange of a run is sent
// even after one has failed. A failed exchange (transport error, or a
// refusal by the reply's rule) is logged "<screen> occur error=<text>".

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "HttpTrade/Shared/SharedRecords.h"

class Framework_SettingsSync {
 public:
  static constexpr const char* kMemberID = "-1";
  static constexpr const char* kModelID = "100";
  static constexpr int kStyleTimeoutSeconds = 5;
  static constexpr const char* kLogName = "Framework_OptionsListTableViewController";

  enum class Result { NoData, Failed, Succeeded };

  // The settings that go out, in order, without those that have no value: a
  // key whose value is absent or empty is skipped, so a setting stored on
  // the server is never erased by an empty one.
  static std::vector<std::pair<std::string, std::string>> uploadItems(
      const std::optional<QuotationSyncWithServerVO>& settings, const std::vector<std::string>& memberIDs);

  // Tells the quotation module the user, takes its settings and the focused
  // members and sends each item. NoData (nothing sent) when there is none.
  static Result upload();

  struct Download {
    bool failed = false;
    QuotationSyncWithServerVO received;
  };
  // Reads the five keys ("style" over a channel of its own to the central
  // address, time-out 5 seconds; the others over the store's channel). The
  // focused members are stored at once when every exchange so far answered
  // and the value is not empty. Once one has failed no later value is kept.
  static Download download();
  // Main thread: hands the received settings to the quotation module when
  // nothing failed and "selectMarket" is not empty. Failed or Succeeded.
  static Result apply(const Download& download);

  // The style to keep from a "style" value: its leading integer when it is
  // 0 to 5, as decimal text; nothing for an absent or empty value (the
  // style stays as it is) or any other number.
  static std::optional<std::string> styleFromValue(const SharedText& value);
  // "1001;;1002;" -> {"1001", "1002"}.
  static std::vector<std::string> splitMembers(std::string_view text);

  // Text keys of the final alert.
  static const char* uploadMessageKey(Result result);
  static const char* downloadMessageKey(Result result);

  Framework_SettingsSync() = delete;
};
