/*
 * Caches the observer news of each member in one SQLite table and reads it back newest first.
 * Writes go through insertObserverRow and reads through observerRowOf, so the column order is
 * fixed in one place for each direction. storeReply saves a server page together with markers for
 * the ids it skipped, findEconomicObserver returns an id range, and cachedRun returns the unbroken
 * run below the member's largest id. All statements run inside the perform or transaction calls of
 * the shared VelkDatabase.
 */
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverDBManager.h"

#include <mutex>

#include "HttpTrade/Log/VelkLog.h"
#include "platform/foundation/NumberText.h"
#include "util/Database/PagedCache.h"
#include "util/Database/VelkDatabase.h"

namespace {

// The key pairs the news id with the member, so two members can each hold their own copy of one
// item. Placeholders have no member of their own: one row for an id serves them all, and storing
// it again counts as a duplicate.
const std::vector<std::string> kObserverSchema = {
    "create table if not exists economicOberser (newsID integer, noticeTitle text,introduce text,createTime "
    "text,detailAddress text,imageAddress text,memberID text,status text, primary key(newsID,memberID));"};

// observerRowOf reads these columns by position, 0 to 5, so a change of order or number here must
// be made there too.
constexpr const char* kObserverColumns = "newsID, noticeTitle, introduce, createTime, detailAddress, imageAddress";

// Returns the raw result instead of a bool because the callers judge a duplicate key differently:
// saveEconomicObserver reports it as false, while storeReply accepts it and goes on.
SqlResult insertObserverRow(SqlConnection& c, std::int64_t newsID, const std::optional<std::string>& title,
                            const std::optional<std::string>& introduce, const std::optional<std::string>& createTime,
                            const std::optional<std::string>& detailAddress,
                            const std::optional<std::string>& imageAddress, const std::string& memberID,
                            const std::string& status) {
  auto insert = c.prepare(
      "insert into economicOberser (newsID, noticeTitle, introduce, createTime, detailAddress, imageAddress, "
      "memberID, status) values (?, ?, ?, ?, ?, ?, ?, ?)");
  insert.bindInt64(1, newsID)
      .bindText(2, title)
      .bindText(3, introduce)
      .bindText(4, createTime)
      .bindText(5, detailAddress)
      .bindText(6, imageAddress)
      .bindText(7, std::string_view(memberID))
      .bindText(8, std::string_view(status));
  return insert.run();
}

// Expects a statement standing on a row of kObserverColumns. The id is turned back into text, as
// the record keeps it, and a NULL text becomes an empty one.
Framework_MemberImportNewsResponseRecVO observerRowOf(const SqlStatement& select) {
  Framework_MemberImportNewsResponseRecVO item;
  item.newsID = platform::numtext::integerText(select.columnInt64(0));
  item.title = select.columnText(1).value_or("");
  item.introduce = select.columnText(2).value_or("");
  item.createTime = select.columnText(3).value_or("");
  item.detailAddress = select.columnText(4).value_or("");
  item.imageAddress = select.columnText(5).value_or("");
  return item;
}

// The record holds its id as optional text; a missing id counts as 0.
std::int64_t observerIdOf(const Framework_MemberImportNewsResponseRecVO& item) {
  return platform::numtext::longLongValue(item.newsID.value_or("0"));
}

}  // namespace

// The manager is kept as long as VelkDatabase::shared() returns the same database. When that
// changes, a new manager is built, which registers the table again, and callers still holding the
// old one keep it alive with its own database. The mutex stops two threads from replacing it at
// once.
std::shared_ptr<Framework_EconomicObserverDBManager> Framework_EconomicObserverDBManager::getSharedInstance() {
  static std::mutex mutex;
  static std::shared_ptr<Framework_EconomicObserverDBManager> current;
  auto database = VelkDatabase::shared();
  std::lock_guard lock(mutex);
  if (!current || current->db_ != database) current = std::make_shared<Framework_EconomicObserverDBManager>(database);
  return current;
}

Framework_EconomicObserverDBManager::Framework_EconomicObserverDBManager(std::shared_ptr<VelkDatabase> database)
    : db_(std::move(database)) {
  ready_ = db_->addSchema("economicOberser", kObserverSchema);
  if (!ready_) VLOG_ERROR("Failed to create table");
}

bool Framework_EconomicObserverDBManager::saveEconomicObserver(
    std::int64_t newsID, const std::optional<std::string>& title, const std::optional<std::string>& introduce,
    const std::optional<std::string>& createTime, const std::optional<std::string>& detailAddress,
    const std::optional<std::string>& imageAddress, const std::string& memberID, const std::string& status) {
  return db_->perform<bool>(false, [&](SqlConnection& c) {
    return insertObserverRow(c, newsID, title, introduce, createTime, detailAddress, imageAddress, memberID,
                             status) == SqlResult::Done;
  });
}

// Expects ids in descending order, because the plan is made from the gaps between neighbours. For
// ids 10, 9, 6 the rows 10 and 9 go in first, then placeholders for 8 and 7, then row 6, provided
// the limit per gap allows it. An empty page is a success and leaves the database untouched.
bool Framework_EconomicObserverDBManager::storeReply(const std::string& memberID, const std::vector<NewsItem>& rows) {
  if (rows.empty()) return true;
  std::vector<std::int64_t> ids;
  ids.reserve(rows.size());
  for (const auto& row : rows) ids.push_back(observerIdOf(row));
  const auto plan = pagedcache::storePlan(ids);
  const std::optional<std::string> none = std::string();
  const bool stored = db_->transaction([&](SqlConnection& c) {
    for (const auto& step : plan) {
      SqlResult result;
      // A step without a reply index is a skipped id. It is stored under the empty member id, so
      // queries for a real member do not meet it.
      if (!step.replyIndex) {
        result = insertObserverRow(c, step.id, none, none, none, none, none, std::string(), "N");
      } else {
        const NewsItem& row = rows[*step.replyIndex];
        result = insertObserverRow(c, step.id, row.title, row.introduce, row.createTime, row.detailAddress,
                                   row.imageAddress, memberID, "Y");
      }
      // A row already stored stays as it is; anything else undoes the page.
      if (result != SqlResult::Done && result != SqlResult::Duplicate) return false;
    }
    return true;
  });
  if (!stored) VLOG_ERROR("observer news of member %s not stored", memberID.c_str());
  return stored;
}

// Tells a failed read from an empty range: nullopt means the database could not be read, an empty
// vector that nothing matched. The upper bound is exclusive, so below 20 and atLeast 10 cover the
// ids 19 down to 10, and the last id of one page can be passed as the bound of the next.
std::optional<std::vector<Framework_EconomicObserverDBManager::NewsItem>>
Framework_EconomicObserverDBManager::findEconomicObserver(const std::string& memberID, std::int64_t below,
                                                          std::int64_t atLeast) {
  using Rows = std::optional<std::vector<NewsItem>>;
  return db_->perform<Rows>(std::nullopt, [&](SqlConnection& c) -> Rows {
    auto select = c.prepare(std::string("select ") + kObserverColumns +
                            " from economicOberser where memberID = ? and status = 'Y' and newsID < ? and newsID >= ? "
                            "order by newsID desc");
    select.bindText(1, std::string_view(memberID)).bindInt64(2, below).bindInt64(3, atLeast);
    std::vector<NewsItem> rows;
    for (SqlResult r = select.step(); r != SqlResult::Done; r = select.step()) {
      // A failure halfway drops the rows read so far, so a partial range is not taken for a
      // complete one.
      if (r != SqlResult::Row) return std::nullopt;
      rows.push_back(observerRowOf(select));
    }
    return rows;
  });
}

// Without a matching row, max() still yields one row holding NULL, which reads as 0, the same
// value a failure gives. Status is not checked here; the placeholders of storeReply stay out
// because of their empty member id.
std::int64_t Framework_EconomicObserverDBManager::findMaxEconomicObserverIDByMemberID(const std::string& memberID) {
  return db_->perform<std::int64_t>(0, [&](SqlConnection& c) -> std::int64_t {
    auto select = c.prepare("select max(newsID) from economicOberser where memberID = ?");
    select.bindText(1, std::string_view(memberID));
    return select.step() == SqlResult::Row ? select.columnInt64(0) : 0;
  });
}

// Unlike findEconomicObserver, the upper bound is inclusive, and a step that fails simply ends the
// list, so the result may be short without any sign of an error.
std::vector<Framework_EconomicObserverDBManager::NewsItem> Framework_EconomicObserverDBManager::itemsAtMost(
    const std::string& memberID, std::int64_t top, std::size_t limit) {
  return db_->perform<std::vector<NewsItem>>({}, [&](SqlConnection& c) {
    auto select = c.prepare(std::string("select ") + kObserverColumns +
                            " from economicOberser where memberID = ? and status = 'Y' and newsID <= ? "
                            "order by newsID desc limit ?");
    select.bindText(1, std::string_view(memberID)).bindInt64(2, top).bindInt64(3, static_cast<std::int64_t>(limit));
    std::vector<NewsItem> rows;
    while (select.step() == SqlResult::Row) rows.push_back(observerRowOf(select));
    return rows;
  });
}

// Starts at the member's largest id and reads downward through itemsAtMost until `count` items are
// found or an id is missing. With 12, 11 and 9 stored and a count of 5 the result is 12 and 11,
// since 10 is lacking.
std::vector<Framework_EconomicObserverDBManager::NewsItem> Framework_EconomicObserverDBManager::cachedRun(
    const std::string& memberID, std::size_t count) {
  const std::int64_t newest = findMaxEconomicObserverIDByMemberID(memberID);
  if (newest <= 0) return {};
  auto run = pagedcache::readRun<NewsItem>(
      newest, count, true, [&](std::int64_t top, std::size_t limit) { return itemsAtMost(memberID, top, limit); },
      observerIdOf, [](const NewsItem&) { return false; });
  return std::move(run.rows);
}
