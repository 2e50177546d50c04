#pragma once

// What the news list and the notice list read: the cache and the server
// ("getnews", "getnotice") behind one paged list each, the full address of a
// server path, and the picture of a row.
//
// The server reads run on the calling worker thread: a transport failure or
// a refusal shows the module's alert (on the main thread), writes an error
// line to the log and yields nothing; a good reply is stored in the cache
// with its placeholders and returned.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QV_News_Notice/Controller/News_Notice_PagedList.h"
#include "QV_News_Notice/News_NoticeRecords.h"

class News_NoticeDBManager;
namespace platform::ui {
class ImageView;
class Image;
}

namespace News_Notice_ListSources {

using NewsList = News_Notice_PagedList<News_Notice_newVO>;
using NoticeList = News_Notice_PagedList<News_Notice_NoticeVO>;

// The leading integer of a decimal text (0 when absent or not a number).
std::int64_t idOf(const std::optional<std::string>& text);

// The news of mode `modeID` in `db` and from the module's channel.
NewsList::Source newsSource(std::shared_ptr<News_NoticeDBManager> db, std::string modeID);
// The notices of one market (rows stored under its ID and name).
NoticeList::Source noticeSource(std::shared_ptr<News_NoticeDBManager> db, std::string marketID,
                                std::optional<std::string> marketName);

// "getnews" / "getnotice" as described above.
std::optional<std::vector<News_Notice_newVO>> queryNewsServer(News_NoticeDBManager& db, const std::string& modeID,
                                                              std::int64_t newsID, std::int64_t count);
std::optional<std::vector<News_Notice_NoticeVO>> queryNoticeServer(News_NoticeDBManager& db,
                                                                   const std::string& marketID,
                                                                   const std::optional<std::string>& marketName,
                                                                   std::int64_t number, std::int64_t count);

// `base` followed by `path`, trimmed of white space and line feeds.
std::string fullURL(const std::optional<std::string>& base, const std::optional<std::string>& path);
// The module's News_NoticeFileServerURL followed by `path`.
std::string newsFileURL(const std::optional<std::string>& path);

// An image of the module bundle by name ("newsPlacehoder" finds
// newsPlacehoder.png or .svg); a null image when it is missing.
platform::ui::Image bundleImage(std::string_view name);

// Shows the picture of `address` in `view`: the copy cached in `directory`
// (the Documents folder when empty) at once, else `placeholder` and the
// picture fetched on a global queue and set on the main queue (when the view
// still shows that address). An empty address shows the placeholder.
void showPicture(platform::ui::ImageView* view, const std::string& address, const std::string& directory,
                 const char* placeholder);

}  // namespace News_Notice_ListSources
