/*
 * Reads the news and notice lists from the server and the cache, and fills in the pictures of
 * their rows. newsSource and noticeSource tie the cache reads of News_NoticeDBManager and a server
 * query into the Source that News_Notice_PagedList drives. A query builds its request from the
 * module's user data, waits for the reply on the calling thread, turns away transport failures and
 * refusals, writes the records to the cache and only then returns them as rows. Failure is an
 * empty optional, while an accepted reply without records is an empty vector, and the paged list
 * treats the two differently.
 */
#include "QV_News_Notice/Controller/News_Notice_ListSources.h"

#include <QPointer>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_News_Notice/News_NoticeMemoryData.h"
#include "QV_News_Notice/Utils/News_NoticeDBManager.h"
#include "QV_News_Notice/Utils/News_NoticeTools.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Images.h"
#include "util/Views/NetWorkFile.h"

namespace News_Notice_ListSources {

namespace {

constexpr const char* kListSourcesReceived = "Y";

// Narrows the half-open range [begin, end) from both sides, so text made of blanks alone ends with
// begin == end and gives an empty string. For "  a b\n" the range shrinks from [0, 6) to [2, 5),
// and the inner blank stays.
std::string trimmedListText(const std::string& text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The reply of a synchronous read on the module's channel, or nothing after
// a transport failure (alerted and logged as `what`).
template <class Reply>
std::optional<std::shared_ptr<Reply>> sendListRequest(std::shared_ptr<const RequestVO> request, const char* what) {
  auto channel = News_NoticeMemoryData::GetInstance()->httpTrade();
  // Without a channel the reply is null too, and takes the same failure path as a reply that never
  // came.
  std::shared_ptr<ResponseVO> reply = channel ? channel->sendSynchronousRequestVO(std::move(request)) : nullptr;
  if (!reply || reply->error()) {
    // Falls back to 4 when there is no reply whose error could be asked; the alert and the log
    // line both use the text looked up for this code.
    const std::int64_t code = reply && reply->error() ? reply->error()->code() : 4;
    const std::string text = HttpTrade::errorTextForCode(code);
    News_NoticeTools::processNSError(reply ? reply->error() : nullptr, text);
    VLOG_ERROR("%s occur error=%s", what, text.c_str());
    return std::nullopt;
  }
  // A reply of another type is only logged, without an alert; the caller sees it as a failed read.
  auto typed = std::dynamic_pointer_cast<Reply>(reply);
  if (!typed) {
    VLOG_ERROR("%s occur error=%s", what, "unexpected reply");
    return std::nullopt;
  }
  return typed;
}

// A missing result counts as code 0 and is accepted, so callers must still expect result to be
// null afterwards. Any other code is alerted, logged and answered with true.
template <class Result>
bool listReplyRefused(const Result* result, const char* what) {
  const std::int64_t code = result ? result->retCode() : 0;
  if (code == 0) return false;
  const std::string message = result && result->MESSAGE ? *result->MESSAGE : std::string();
  News_NoticeTools::processErrorResponse(nullptr, code, message);
  VLOG_ERROR("%s occur error=%s", what, message.c_str());
  return true;
}

}  // namespace

std::int64_t idOf(const std::optional<std::string>& text) {
  return text ? platform::numtext::longLongValue(*text) : 0;
}

// The parts are joined first and trimmed once, so blanks at the seam between base and path remain.
std::string fullURL(const std::optional<std::string>& base, const std::optional<std::string>& path) {
  return trimmedListText(base.value_or("") + path.value_or(""));
}

std::string newsFileURL(const std::optional<std::string>& path) {
  return fullURL(News_NoticeMemoryData::GetInstance()->News_NoticeFileServerURL(), path);
}

std::optional<std::vector<News_Notice_newVO>> queryNewsServer(News_NoticeDBManager& db, const std::string& modeID,
                                                              std::int64_t newsID, std::int64_t count) {
  const News_NoticeUserInfo user = News_NoticeMemoryData::GetInstance()->userInfo();
  auto request = std::make_shared<News_Notice_NewsRequestVO>();
  request->pinscode = user.pinsCode;
  request->sessionID = user.sessionID;
  request->modelID = modeID;
  request->newsID = std::to_string(newsID);
  request->count = std::to_string(count);
  auto reply = sendListRequest<News_Notice_NewsResponseVO>(request, "News_Notice_PageNViewController");
  if (!reply) return std::nullopt;
  const auto* result = (*reply)->result ? &*(*reply)->result : nullptr;
  if (listReplyRefused(result, "News_Notice_PageNViewController")) return std::nullopt;
  std::vector<News_Notice_News> records;
  if ((*reply)->resultList && (*reply)->resultList->newsToModelArray) records = *(*reply)->resultList->newsToModelArray;
  // The mode named in the reply wins over the one asked for. The cache and the returned rows both
  // use it, so they agree on where the news belongs.
  const std::string storedMode = result && result->modelID ? *result->modelID : modeID;
  db.storeNewsReply(storedMode, records);
  std::vector<News_Notice_newVO> rows;
  rows.reserve(records.size());
  for (const auto& record : records) {
    News_Notice_newVO row;
    // Writes the id back as a plain number, so a missing or non-numeric id becomes "0".
    row.newsID = std::to_string(idOf(record.newsID));
    row.newsTitle = record.newsTitle;
    row.newsBrief = record.newsBrief;
    row.imageURL = record.imageURL;
    row.createTime = record.createTime;
    row.newsDetailURL = record.newsDetailURL;
    row.status = kListSourcesReceived;
    row.modelID = storedMode;
    rows.push_back(std::move(row));
  }
  return rows;
}

// Works like queryNewsServer, but files the records under the marketID the caller asked for and
// sends number as the request's noticeID. An empty optional leaves paging open in queryHistory,
// whereas fewer rows than wanted end it, so a failure must not be turned into an empty vector.
std::optional<std::vector<News_Notice_NoticeVO>> queryNoticeServer(News_NoticeDBManager& db,
                                                                   const std::string& marketID,
                                                                   const std::optional<std::string>& marketName,
                                                                   std::int64_t number, std::int64_t count) {
  const News_NoticeUserInfo user = News_NoticeMemoryData::GetInstance()->userInfo();
  auto request = std::make_shared<News_Notice_NoticeRequestVO>();
  request->pinsCode = user.pinsCode;
  request->sessionID = user.sessionID;
  request->noticeID = std::to_string(number);
  request->marketID = marketID;
  request->count = std::to_string(count);
  auto reply = sendListRequest<News_Notice_NoticeResponseVO>(request, "Notice_MarketViewController");
  if (!reply) return std::nullopt;
  const auto* result = (*reply)->result ? &*(*reply)->result : nullptr;
  if (listReplyRefused(result, "Notice_MarketViewController")) return std::nullopt;
  std::vector<News_Notice_Notice> records;
  if ((*reply)->resultList && (*reply)->resultList->noticeArray) records = *(*reply)->resultList->noticeArray;
  db.storeNoticeReply(marketID, marketName, records);
  std::vector<News_Notice_NoticeVO> rows;
  rows.reserve(records.size());
  for (const auto& record : records) {
    News_Notice_NoticeVO row;
    row.noticeID = record.noticeID;
    row.noticeTitle = record.noticeTitle;
    row.createTime = record.createTime;
    row.detailURL = record.detailURL;
    row.noticetType = record.noticetType;
    row.marketID = marketID;
    // The record's own market name goes first; the caller's fills in only when the record has
    // none.
    row.marketName = record.marketName ? record.marketName : marketName;
    row.number = std::to_string(idOf(record.number));
    row.status = kListSourcesReceived;
    rows.push_back(std::move(row));
  }
  return rows;
}

// The lambdas hold copies of the shared pointer and of the mode, so the database object lives at
// least as long as the source and the list built on it.
NewsList::Source newsSource(std::shared_ptr<News_NoticeDBManager> db, std::string modeID) {
  NewsList::Source source;
  source.idOf = [](const News_Notice_newVO& row) { return idOf(row.newsID); };
  source.maxStored = [db, modeID] { return db->findNews_maxNumberByModeID(modeID); };
  source.run = [db, modeID](std::int64_t from, std::size_t count) { return db->newsRun(modeID, from, count); };
  // Passes the list's anchor and signed count through unchanged. If a pull-up for ten rows found
  // four in the cache and its run stopped at a gap with next at 45, the list calls this with
  // anchor 46 and count -6.
  source.server = [db, modeID](std::int64_t anchor, std::int64_t count) {
    return queryNewsServer(*db, modeID, anchor, count);
  };
  return source;
}

NoticeList::Source noticeSource(std::shared_ptr<News_NoticeDBManager> db, std::string marketID,
                                std::optional<std::string> marketName) {
  NoticeList::Source source;
  // Notices are paged by number, not by noticeID, which is why the row keeps both.
  source.idOf = [](const News_Notice_NoticeVO& row) { return idOf(row.number); };
  source.maxStored = [db, marketID] { return db->findNotice_maxNumberByMarketID(marketID); };
  source.run = [db, marketID](std::int64_t from, std::size_t count) { return db->noticeRun(marketID, from, count); };
  source.server = [db, marketID, marketName](std::int64_t anchor, std::int64_t count) {
    return queryNoticeServer(*db, marketID, marketName, anchor, count);
  };
  return source;
}

platform::ui::Image bundleImage(std::string_view name) {
  const auto file = platform::ui::Bundle::named(News_NoticeTools::kBundleName).pathForResource(name);
  return file ? platform::ui::Image::fromFile(*file) : platform::ui::Image();
}

void showPicture(platform::ui::ImageView* view, const std::string& address, const std::string& directory,
                 const char* placeholder) {
  if (!view) return;
  // Marks the view with its newest address before anything else, even an empty one, so that a
  // fetch still running for an earlier address finds a mismatch and drops its picture.
  view->setProperty("pictureAddress", QString::fromStdString(address));
  if (!address.empty()) {
    const platform::ui::Image cached = directory.empty() ? NetWorkFile::getLocalImageWithURL(address)
                                                         : NetWorkFile::getLocalImageWithURL(address, directory);
    if (!cached.isNull()) {
      view->setImage(cached);
      return;
    }
  }
  view->setImage(bundleImage(placeholder));
  if (address.empty()) return;
  // The view can be deleted while the picture is fetched; the QPointer then turns null instead of
  // dangling. The fetch itself touches only the address and the directory.
  QPointer<platform::ui::ImageView> target(view);
  platform::dispatch::globalQueue().async([target, address, directory] {
    const platform::ui::Image fetched =
        directory.empty() ? NetWorkFile::getImageWithUrl(address) : NetWorkFile::getImageWithUrl(address, directory);
    platform::dispatch::mainQueue().async([target, address, fetched] {
      if (!target || target->property("pictureAddress").toString().toStdString() != address) return;
      // A fetch that brought no picture leaves the placeholder in place.
      if (!fetched.isNull()) target->setImage(fetched);
    });
  });
}

}  // namespace News_Notice_ListSources
