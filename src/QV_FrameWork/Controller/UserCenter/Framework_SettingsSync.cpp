/*
 * Moves the user's settings between this device and the server, one key per request. Upload
 * gathers the non-empty values of the quotation module and the selected members and sends them one
 * after another. Download asks for five keys and returns the values, which the caller then passes
 * to apply for the quotation module; the member list is the exception, as download stores it
 * itself. All requests are synchronous, so both directions block the calling thread until the last
 * reply.
 */
#include "QV_FrameWork/Controller/UserCenter/Framework_SettingsSync.h"

#include <memory>

#include "HttpTrade/Communicate/HTTPCommunicate.h"
#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_FrameWork/Records/MemberListRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "platform/foundation/NumberText.h"

namespace {

// Absent and empty text count alike as no value.
bool hasValue(const SharedText& text) { return text && !text->empty(); }

// Logs a failed settings reply; true when it succeeded.
template <class Reply>
bool checked(const std::shared_ptr<ResponseVO>& response) {
  // The code stays 0 when there is no reply, when the reply has another type, or when it reports
  // no success; only an error object supplies its own code.
  std::int64_t code = 0;
  bool ok = false;
  if (!response) {
    code = 0;
  } else if (response->error()) {
    code = response->error()->code();
  } else if (auto* reply = dynamic_cast<const Reply*>(response.get())) {
    ok = memberlist::succeeded(*reply);
  }
  if (!ok) {
    VLOG_ERROR("%s occur error=%s", Framework_SettingsSync::kLogName, HttpTrade::errorTextForCode(code).c_str());
  }
  return ok;
}

struct Session {
  // Both pointers may be null: without a user, requests go out with pinsCode and sessionID as
  // constructed; without a store there is no central channel, and each request over it counts as
  // failed.
  std::shared_ptr<Framework_MemoryData> store;
  std::shared_ptr<const Framework_LogonUserInfoVO> user;
};

Session session() {
  Session s;
  s.store = Framework_MemoryData::GetInstance();
  if (s.store) s.user = s.store->logonUserInfo();
  return s;
}

template <class Request>
Request filledRequest(const Session& s) {
  Request request;
  if (s.user) {
    request.pinsCode = s.user->pinsCode;
    request.sessionID = s.user->sessionID;
  }
  request.memberID = Framework_SettingsSync::kMemberID;
  request.modelID = Framework_SettingsSync::kModelID;
  return request;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> Framework_SettingsSync::uploadItems(
    const std::optional<QuotationSyncWithServerVO>& settings, const std::vector<std::string>& memberIDs) {
  std::vector<std::pair<std::string, std::string>> items;
  if (settings) {
    const std::pair<const char*, const SharedText*> fields[] = {{"style", &settings->style},
                                                               {"refreshTime", &settings->refreshTime},
                                                               {"selectMarket", &settings->selectMarket},
                                                               {"myCommodity", &settings->myCommodity}};
    for (const auto& [key, value] : fields)
      if (hasValue(*value)) items.emplace_back(key, **value);
  }
  std::string joined;
  for (const auto& id : memberIDs) {
    // Joins the members with semicolons: "12" and "7" become "12;7". An empty ID in between gives
    // "12;;7", which splitMembers reads back as the same two members.
    if (!joined.empty()) joined += ';';
    joined += id;
  }
  if (!joined.empty()) items.emplace_back("focusMember", joined);
  return items;
}

Framework_SettingsSync::Result Framework_SettingsSync::upload() {
  const Session s = session();
  auto quotation = Framework_ModuleEntries::quotation();
  const SharedText userID = s.user ? s.user->userID : SharedText{};
  std::optional<QuotationSyncWithServerVO> settings;
  if (quotation) {
    // The user ID is set before the settings are read, even when it is absent, so the module is
    // not left with the ID of an earlier user.
    quotation->setUserID(userID);
    settings = quotation->getSyncToServerVO();
  }
  const auto items = uploadItems(settings, Framework_NSUserDefaultsTools::selectedMemberID());
  // Tested before any channel is used, so having nothing to send is reported as NoData even when
  // no connection exists.
  if (items.empty()) return Result::NoData;

  auto channel = s.store ? s.store->httpTrade() : nullptr;
  bool failed = false;
  for (const auto& [key, value] : items) {
    auto request = std::make_shared<Framework_SyncCustomInfoToServerRequestVO>(
        filledRequest<Framework_SyncCustomInfoToServerRequestVO>(s));
    request->key = key;
    request->value = value;
    std::shared_ptr<ResponseVO> reply = channel ? channel->sendSynchronousRequestVO(request) : nullptr;
    // A failure does not stop the loop. The remaining items are still sent, so a Failed result can
    // mean that the server took some of them.
    if (!checked<Framework_SyncCustomInfoToServerResponseVO>(reply)) failed = true;
  }
  return failed ? Result::Failed : Result::Succeeded;
}

Framework_SettingsSync::Download Framework_SettingsSync::download() {
  const Session s = session();
  Download result;
  auto central = s.store ? s.store->httpTrade() : nullptr;

  // The first key goes over a channel of its own, without the store's
  // session cookie.
  std::shared_ptr<HttpTrade> styleChannel;
  // If the address or the channel cannot be set up, the exception ends here and the null channel
  // makes the style request count as failed.
  try {
    const std::string url = Framework_MemoryDataSettings::current().effectiveCentralURL();
    styleChannel = std::make_shared<HttpTrade>(std::make_shared<HTTPCommunicate>(url, kStyleTimeoutSeconds));
  } catch (const std::exception&) {
    styleChannel = nullptr;
  }

  // Asks for one key and waits for the answer. The failed flag is sticky: after one failure the
  // later keys are still requested, and their errors logged, but their values are dropped.
  const auto ask = [&](const std::shared_ptr<HttpTrade>& channel, const char* key) -> SharedText {
    auto request = std::make_shared<Framework_SyncCustomInfoFromServerRequestVO>(
        filledRequest<Framework_SyncCustomInfoFromServerRequestVO>(s));
    request->key = key;
    std::shared_ptr<ResponseVO> reply = channel ? channel->sendSynchronousRequestVO(request) : nullptr;
    if (!checked<Framework_SyncCustomInfoFromServerResponseVO>(reply)) {
      result.failed = true;
      return std::nullopt;
    }
    if (result.failed) return std::nullopt;
    // The cast is valid because checked has already confirmed this reply type with a dynamic_cast.
    const auto& answer = static_cast<const Framework_SyncCustomInfoFromServerResponseVO&>(*reply);
    return answer.result ? answer.result->value : SharedText{};
  };

  const SharedText style = ask(styleChannel, "style");
  // A style outside the accepted range becomes an absent value and does not fail the download.
  if (!result.failed) result.received.style = styleFromValue(style);
  const SharedText refreshTime = ask(central, "refreshTime");
  if (!result.failed) result.received.refreshTime = refreshTime;
  const SharedText selectMarket = ask(central, "selectMarket");
  if (!result.failed) result.received.selectMarket = selectMarket;
  const SharedText myCommodity = ask(central, "myCommodity");
  if (!result.failed) result.received.myCommodity = myCommodity;
  const SharedText focusMember = ask(central, "focusMember");
  // Comes last so that the local member list is replaced only when all five requests succeeded. An
  // empty answer leaves the present list as it is.
  if (!result.failed && hasValue(focusMember))
    Framework_NSUserDefaultsTools::setSelectedMemberID(splitMembers(*focusMember));
  return result;
}

// A partly failed download is rejected whole, though values received before the failure are still
// in it. The quotation module gets the complete set of values, and only when a market selection is
// among them; Succeeded is also returned when nothing was handed over.
Framework_SettingsSync::Result Framework_SettingsSync::apply(const Download& download) {
  if (download.failed) return Result::Failed;
  if (hasValue(download.received.selectMarket)) {
    if (auto quotation = Framework_ModuleEntries::quotation()) {
      const auto store = Framework_MemoryData::currentInstance();
      const auto user = store ? store->logonUserInfo() : nullptr;
      // As in upload, the module must know the user before it handles that user's settings.
      quotation->setUserID(user ? user->userID : SharedText{});
      quotation->parseSyncFromServerWithVO(download.received);
    }
  }
  return Result::Succeeded;
}

// Accepts the numbers 0 to 5 and rebuilds the text from the parsed number: "3" gives "3", while
// "6" gives no value.
std::optional<std::string> Framework_SettingsSync::styleFromValue(const SharedText& value) {
  if (!hasValue(value)) return std::nullopt;
  const std::int64_t style = platform::numtext::longLongValue(*value);
  if (style < 0 || style > 5) return std::nullopt;
  return platform::numtext::integerText(style);
}

std::vector<std::string> Framework_SettingsSync::splitMembers(std::string_view text) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  // For "12;;7" the pieces start at 0, 3 and 4; the empty one at 3 is skipped, leaving "12" and
  // "7". After a trailing semicolon start equals the size, which substr still accepts, and the
  // empty piece is dropped before the loop ends.
  while (start <= text.size()) {
    const auto end = text.find(';', start);
    const auto piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!piece.empty()) ids.emplace_back(piece);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return ids;
}

const char* Framework_SettingsSync::uploadMessageKey(Result result) {
  switch (result) {
    case Result::NoData:
      return "you have no data to submit";
    case Result::Failed:
      return "Fail to sync to server";
    case Result::Succeeded:
      break;
  }
  return "Settings successfully sync to server";
}

const char* Framework_SettingsSync::downloadMessageKey(Result result) {
  // Any result but Failed gives the success text, NoData included, though apply does not return
  // that one.
  return result == Result::Failed ? "Fail to sync to local" : "Settings successfully sync to local";
}
