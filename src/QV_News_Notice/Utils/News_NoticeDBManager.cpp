/*
 * Keeps news and notices in two SQLite tables and turns their rows back into the module's value
 * objects. A server page goes through pagedcache::storePlan, which yields steps that point at a
 * reply row or name a skipped id, and the steps are inserted inside one transaction. Reading goes
 * the other way: newsRun and noticeRun hand pagedcache::readRun a callback that fetches batches
 * downward from an id. Statements, column lists and row readers are tied together by position
 * only, so they change together. The tables must exist first, which the constructor sees to before
 * any other call can run.
 */
#include "QV_News_Notice/Utils/News_NoticeDBManager.h"

#include <mutex>

#include "HttpTrade/Log/VelkLog.h"
#include "platform/foundation/NumberText.h"
#include "util/Database/VelkDatabase.h"

namespace {

// The tables as every version of the module makes them, an index for reading
// one mode's ids in order, and the title index that keeps itself up to date
// (rows are never changed or deleted).
const std::vector<std::string> kNewsNoticeSchema = {
    "create table if not exists news (newsID integer , newsTitle text, newsBrief text, imageURL text, "
    "createTime text, newsDetailURL text,modeID text,status text,primary key(newsID,modeID));",
    "create table if not exists notice (noticeID integer , noticeTitle text, createTime text, detailURL text, "
    "noticetType text, marketID text,marketName text,number integer,status text,primary key(marketID,number));",
    "create index if not exists news_mode_newsID on news(modeID, newsID);",
    "create virtual table if not exists news_title_index using fts5(newsTitle, content='news', "
    "content_rowid='rowid', tokenize='trigram');",
    "create trigger if not exists news_title_index_insert after insert on news begin "
    "insert into news_title_index(rowid, newsTitle) values (new.rowid, new.newsTitle); end;",
};

// The order is a contract with newsRowOf, which reads by position, 0 for newsID up to 7 for
// status. newsSearchStatement spells out the same eight columns with a table prefix, so a change
// here has to be made there as well.
constexpr const char* kNewsColumns =
    "newsID, newsTitle, newsBrief, imageURL, createTime, newsDetailURL, modeID, status";
// A plain insert without "or replace": a key that already exists is refused and reported as a
// duplicate, which is how the first stored copy survives. The question marks are numbered from 1
// by insertNewsRow.
constexpr const char* kInsertNews =
    "insert into news (newsID, newsTitle, newsBrief, imageURL, createTime, newsDetailURL, modeID, status) "
    "values (?, ?, ?, ?, ?, ?, ?, ?)";
// The key is marketID with number, not noticeID, so two rows of a market may share a notice ID but
// not a number.
constexpr const char* kInsertNotice =
    "insert into notice (noticeID, noticeTitle, createTime, detailURL, noticetType, marketID, marketName, number, "
    "status) values (?, ?, ?, ?, ?, ?, ?, ?, ?)";
// Read by position in noticeRowOf, 0 for noticeID up to 8 for status.
constexpr const char* kNoticeColumns =
    "noticeID, noticeTitle, createTime, detailURL, noticetType, marketID, marketName, number, status";

// newsSearchStatement has this value written into its SQL as 'Y'; the two must stay equal or the
// search finds no received rows.
const std::string kNewsRowReceived = "Y";
const std::string kNewsRowPlaceholder = "N";

std::string newsCacheIdText(std::int64_t id) { return platform::numtext::integerText(id); }

// Expects the row to be positioned on a result with the columns in kNewsColumns order. The integer
// ID becomes text here, and newsRun turns it back into a number with newsCacheIdOf. Only the
// picture path has NULL replaced by an empty string; the other texts pass on whatever columnText
// gives.
News_Notice_newVO newsRowOf(const SqlStatement& row) {
  News_Notice_newVO news;
  news.newsID = newsCacheIdText(row.columnInt64(0));
  news.newsTitle = row.columnText(1);
  news.newsBrief = row.columnText(2);
  news.imageURL = row.columnText(3).value_or(std::string());
  news.createTime = row.columnText(4);
  news.newsDetailURL = row.columnText(5);
  news.modelID = row.columnText(6);
  news.status = row.columnText(7);
  return news;
}

// Counterpart of newsRowOf for kNoticeColumns. Both noticeID and number are integers in the table
// and text in the value object.
News_Notice_NoticeVO noticeRowOf(const SqlStatement& row) {
  News_Notice_NoticeVO notice;
  notice.noticeID = newsCacheIdText(row.columnInt64(0));
  notice.noticeTitle = row.columnText(1);
  notice.createTime = row.columnText(2);
  notice.detailURL = row.columnText(3);
  notice.noticetType = row.columnText(4);
  notice.marketID = row.columnText(5);
  notice.marketName = row.columnText(6);
  notice.number = newsCacheIdText(row.columnInt64(7));
  notice.status = row.columnText(8);
  return notice;
}

// An absent text is stored as NULL; a missing picture path as "".
SqlResult insertNewsRow(SqlConnection& c, const std::string& modeID, std::int64_t newsID, const velk::Text& title,
                        const velk::Text& brief, const velk::Text& imageURL, const velk::Text& createTime,
                        const velk::Text& detailURL, const std::string& status) {
  // The picture path is a view into a temporary string that lives until the end of this full
  // statement. The run() call therefore belongs in the same chain; splitting the chain into
  // several statements would leave the view dangling.
  return c.prepare(kInsertNews)
      .bindInt64(1, newsID)
      .bindText(2, title)
      .bindText(3, brief)
      .bindText(4, std::string_view(imageURL ? *imageURL : std::string()))
      .bindText(5, createTime)
      .bindText(6, detailURL)
      .bindText(7, std::string_view(modeID))
      .bindText(8, std::string_view(status))
      .run();
}

// Used for received rows and placeholders alike; the caller tells them apart through status.
// Market and number are required arguments because they form the key, while the title, time, link,
// type and market name may be absent.
SqlResult insertNoticeRow(SqlConnection& c, std::int64_t noticeID, const velk::Text& title, const velk::Text& time,
                          const velk::Text& detailURL, const velk::Text& type, const std::string& marketID,
                          const velk::Text& marketName, std::int64_t number, const std::string& status) {
  return c.prepare(kInsertNotice)
      .bindInt64(1, noticeID)
      .bindText(2, title)
      .bindText(3, time)
      .bindText(4, detailURL)
      .bindText(5, type)
      .bindText(6, std::string_view(marketID))
      .bindText(7, marketName)
      .bindInt64(8, number)
      .bindText(9, std::string_view(status))
      .run();
}

// A refused duplicate is part of a stored page; any other failure undoes it.
bool newsPageRowKept(SqlResult result) { return result == SqlResult::Done || result == SqlResult::Duplicate; }

// An absent ID counts as 0, so a reply row without one still takes part in the store plan under
// that number.
std::int64_t newsCacheIdOf(const velk::Text& text) { return text ? platform::numtext::longLongValue(*text) : 0; }

// Counts UTF-8 characters rather than bytes by skipping continuation bytes, those of the form
// 10xxxxxx. "é" is the bytes C3 A9 and counts as 1. The trigram index works on characters, so a
// byte count would send a two-character keyword such as "éé" (4 bytes) to an index that cannot
// match it.
std::size_t newsKeywordCharacters(const std::string& keyword) {
  std::size_t count = 0;
  for (unsigned char byte : keyword)
    if ((byte & 0xC0) != 0x80) ++count;
  return count;
}

// LIKE's pattern for "contains `keyword`", with "\" as its escape.
std::string newsContainsPattern(const std::string& keyword) {
  // The escapes make the wildcards literal: the keyword 5%_a becomes %5\%\_a%, and only the outer
  // percent signs still match anything. An empty keyword gives %%, which matches any title text.
  std::string pattern = "%";
  for (char c : keyword) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

// The title index's query: the keyword as one quoted phrase.
std::string newsTitlePhrase(const std::string& keyword) {
  // Inside an FTS5 string a double quote is written twice, so a"b becomes "a""b". Because the
  // whole keyword is quoted, words such as AND or a trailing star are searched for as text and not
  // read as query syntax.
  std::string phrase = "\"";
  for (char c : keyword) {
    if (c == '"') phrase += '"';
    phrase += c;
  }
  return phrase + "\"";
}

// Builds both forms of the title search. Parameter 1 is the LIKE pattern in both; parameter 2, the
// index phrase, exists only in the indexed form, so callers bind it under the same condition they
// pass as `indexed`.
std::string newsSearchStatement(bool indexed) {
  std::string sql =
      "select n.newsID, n.newsTitle, n.newsBrief, n.imageURL, n.createTime, n.newsDetailURL, n.modeID, n.status ";
  // Through the index: only the rows whose titles hold the keyword's
  // trigrams are read; the LIKE decides as in the scan.
  if (indexed)
    sql += "from news_title_index join news n on n.rowid = news_title_index.rowid where news_title_index match ?2 and ";
  else
    sql += "from news n where ";
  // The LIKE stays in the indexed form because the trigram tokenizer folds case beyond ASCII while
  // LIKE folds only ASCII letters; without it the result would depend on the keyword's length.
  // Creation times are compared as text, and the ID and mode settle ties so that the order is
  // stable.
  sql += "n.newsTitle like ?1 escape '\\' and n.status = 'Y' order by n.createTime desc, n.newsID desc, n.modeID";
  return sql;
}

}  // namespace

// Compares the database the current manager holds with the one shared now and builds a new manager
// only when they differ. The constructor runs under the lock, so threads arriving together get the
// same instance. A caller still holding the former manager keeps it and its database alive through
// the shared pointers.
std::shared_ptr<News_NoticeDBManager> News_NoticeDBManager::getSharedInstance() {
  static std::mutex mutex;
  static std::shared_ptr<News_NoticeDBManager> current;
  auto database = VelkDatabase::shared();
  std::lock_guard lock(mutex);
  if (!current || current->db_ != database) current = std::make_shared<News_NoticeDBManager>(database);
  return current;
}

// Order matters: the index check below queries tables that addSchema makes, so a failed schema
// returns before it. In that case ready_ stays false.
News_NoticeDBManager::News_NoticeDBManager(std::shared_ptr<VelkDatabase> database) : db_(std::move(database)) {
  ready_ = db_->addSchema("news_notice", kNewsNoticeSchema);
  if (!ready_) {
    VLOG_ERROR("Failed to create table");
    return;
  }
  // A file written before the title index existed: index its titles once.
  db_->perform<bool>(false, [](SqlConnection& c) {
    // The docsize table is FTS5's own bookkeeping, with one row per indexed title. Counting
    // news_title_index itself would not do, since an external-content table takes its rows from
    // news and would show the same count even with nothing indexed. For example, 500 news against
    // 0 indexed titles leads to the rebuild, 500 against 500 does not.
    auto rows = c.prepare("select (select count(*) from news), (select count(*) from news_title_index_docsize)");
    if (rows.step() != SqlResult::Row || rows.columnInt64(0) == rows.columnInt64(1)) return true;
    // An insert into the column named like the table is an FTS5 command: "rebuild" discards the
    // index and makes it again from the titles in news.
    return c.exec("insert into news_title_index(news_title_index) values('rebuild');");
  });
}

// ---- news ----

bool News_NoticeDBManager::saveNews_DataWithModeID(const std::string& modeID, std::int64_t newsID,
                                                   const velk::Text& newsTitle, const velk::Text& newsBrief,
                                                   const velk::Text& imageURL, const velk::Text& createTime,
                                                   const velk::Text& newsDetailURL, const std::string& status) {
  // Only Done counts as success here. A duplicate key gives false, whereas storeNewsReply accepts
  // it as part of the page.
  return db_->perform<bool>(false, [&](SqlConnection& c) {
    return insertNewsRow(c, modeID, newsID, newsTitle, newsBrief, imageURL, createTime, newsDetailURL, status) ==
           SqlResult::Done;
  });
}

// The ids are collected in reply order and turned into a plan before the transaction starts, so
// the database is occupied only by the inserts. With reply ids 10 and 7, the plan has steps for
// those two rows and placeholder steps for 9 and 8. Inserts do not overwrite, so where a page
// overlaps an earlier one, the stored row stays, whether it was received or a placeholder.
bool News_NoticeDBManager::storeNewsReply(const std::string& modeID, const std::vector<News_Notice_News>& rows) {
  // A page without rows counts as stored and does not open a transaction.
  if (rows.empty()) return true;
  std::vector<std::int64_t> ids;
  ids.reserve(rows.size());
  for (const auto& row : rows) ids.push_back(newsCacheIdOf(row.newsID));
  const auto plan = pagedcache::storePlan(ids);
  const bool stored = db_->transaction([&](SqlConnection& c) {
    for (const auto& step : plan) {
      SqlResult result;
      // No reply index means the id was skipped by the server. The placeholder gets empty strings,
      // not NULL, and the status that keeps it out of the search.
      if (!step.replyIndex) {
        result = insertNewsRow(c, modeID, step.id, std::string(), std::string(), std::string(), std::string(),
                               std::string(), kNewsRowPlaceholder);
      } else {
        const News_Notice_News& row = rows[*step.replyIndex];
        result = insertNewsRow(c, modeID, step.id, row.newsTitle, row.newsBrief, row.imageURL, row.createTime,
                               row.newsDetailURL, kNewsRowReceived);
      }
      // Returning false from the callback is what abandons the transaction, so the steps already
      // inserted are undone too.
      if (!newsPageRowKept(result)) return false;
    }
    return true;
  });
  if (!stored) VLOG_ERROR("news of mode %s not stored", modeID.c_str());
  return stored;
}

// max() returns one row even when the mode has no news; its value is then NULL, which SQLite reads
// as the integer 0. The index on modeID and newsID lets SQLite find the highest ID without going
// through the mode's rows.
std::int64_t News_NoticeDBManager::findNews_maxNumberByModeID(const std::string& modeID) {
  return db_->perform<std::int64_t>(0, [&](SqlConnection& c) -> std::int64_t {
    auto select = c.prepare("select max(newsID) from news where modeID = ?");
    select.bindText(1, std::string_view(modeID));
    return select.step() == SqlResult::Row ? select.columnInt64(0) : 0;
  });
}

// The upper bound is exclusive and the lower inclusive: below 20 and atLeast 10 reads IDs 19 down
// to 10. Placeholders are returned as well, so callers that want only received rows look at the
// status. An empty list means the range holds nothing, which differs from no list at all.
std::optional<std::vector<News_Notice_newVO>> News_NoticeDBManager::findNews_WithModeID(const std::string& modeID,
                                                                                       IdRange range) {
  using Rows = std::optional<std::vector<News_Notice_newVO>>;
  return db_->perform<Rows>(std::nullopt, [&](SqlConnection& c) -> Rows {
    auto select = c.prepare(std::string("select ") + kNewsColumns +
                            " from news where modeID = ? and newsID < ? and newsID >= ? order by newsID desc");
    select.bindText(1, std::string_view(modeID)).bindInt64(2, range.below).bindInt64(3, range.atLeast);
    std::vector<News_Notice_newVO> rows;
    for (SqlResult r = select.step(); r != SqlResult::Done; r = select.step()) {
      // Neither a row nor the end: the rows read so far are dropped, so a partial list cannot pass
      // for the full range.
      if (r != SqlResult::Row) return std::nullopt;
      rows.push_back(newsRowOf(select));
    }
    return rows;
  });
}

// Fetches one batch for newsRun, starting at `top` itself and going down. Placeholders are
// included and use up the limit, because the run needs to see them to tell a known gap from an id
// that is not stored.
std::vector<News_Notice_newVO> News_NoticeDBManager::newsAtMost(const std::string& modeID, std::int64_t top,
                                                                std::size_t limit) {
  return db_->perform<std::vector<News_Notice_newVO>>({}, [&](SqlConnection& c) {
    auto select = c.prepare(std::string("select ") + kNewsColumns +
                            " from news where modeID = ? and newsID <= ? order by newsID desc limit ?");
    select.bindText(1, std::string_view(modeID)).bindInt64(2, top).bindInt64(3, static_cast<std::int64_t>(limit));
    std::vector<News_Notice_newVO> rows;
    while (select.step() == SqlResult::Row) rows.push_back(newsRowOf(select));
    return rows;
  });
}

pagedcache::Run<News_Notice_newVO> News_NoticeDBManager::newsRun(const std::string& modeID, std::int64_t from,
                                                                 std::size_t count, bool skipPlaceholders) {
  // The three callbacks fetch a batch, give a row's id and recognise a placeholder. Any status
  // other than "Y" counts as a placeholder, an absent one included. Each batch is a database call
  // of its own, so the run as a whole is not read within one call.
  return pagedcache::readRun<News_Notice_newVO>(
      from, count, skipPlaceholders,
      [&](std::int64_t top, std::size_t limit) { return newsAtMost(modeID, top, limit); },
      [](const News_Notice_newVO& row) { return newsCacheIdOf(row.newsID); },
      [](const News_Notice_newVO& row) { return row.status != kNewsRowReceived; });
}

// Chooses the form of the search by keyword length: "ab" has 2 characters and scans the table,
// "abc" has 3 and goes through the trigram index. Shorter keywords form no trigram, so the index
// would return nothing for them.
std::vector<News_Notice_newVO> News_NoticeDBManager::findLocalNewsLikeNewsTitle(const std::string& keyword) {
  const bool indexed = newsKeywordCharacters(keyword) >= kIndexedKeywordLength;
  return db_->perform<std::vector<News_Notice_newVO>>({}, [&](SqlConnection& c) {
    auto select = c.prepare(newsSearchStatement(indexed));
    select.bindText(1, newsContainsPattern(keyword));
    if (indexed) select.bindText(2, newsTitlePhrase(keyword));
    std::vector<News_Notice_newVO> rows;
    while (select.step() == SqlResult::Row) rows.push_back(newsRowOf(select));
    return rows;
  });
}

// Prepares the same statement with the same choice and bindings as findLocalNewsLikeNewsTitle, so
// the plan describes the real search. A change to one must be repeated in the other.
std::string News_NoticeDBManager::searchQueryPlan(const std::string& keyword) {
  const bool indexed = newsKeywordCharacters(keyword) >= kIndexedKeywordLength;
  return db_->perform<std::string>({}, [&](SqlConnection& c) {
    auto explain = c.prepare("explain query plan " + newsSearchStatement(indexed));
    explain.bindText(1, newsContainsPattern(keyword));
    if (indexed) explain.bindText(2, newsTitlePhrase(keyword));
    // SQLite's plan rows hold id, parent, an unused value and the detail text, hence column 3.
    std::string plan;
    while (explain.step() == SqlResult::Row) plan += explain.columnText(3).value_or("") + "\n";
    return plan;
  });
}

// ---- notices ----

bool News_NoticeDBManager::saveNotice_DataWithNoticeID(std::int64_t noticeID, const velk::Text& noticeTitle,
                                                       const velk::Text& createTime, const velk::Text& detailURL,
                                                       const velk::Text& noticetType, const std::string& marketID,
                                                       const velk::Text& marketName, std::int64_t number,
                                                       const std::string& status) {
  // As with a single news row, a market and number already stored give false and leave the old row
  // as it is.
  return db_->perform<bool>(false, [&](SqlConnection& c) {
    return insertNoticeRow(c, noticeID, noticeTitle, createTime, detailURL, noticetType, marketID, marketName, number,
                           status) == SqlResult::Done;
  });
}

// Works like storeNewsReply, but gaps are found in the sequence numbers, not in the notice IDs.
// Numbers 5 and 3 in a reply lead to a placeholder for 4, whatever the notice IDs are.
bool News_NoticeDBManager::storeNoticeReply(const std::string& marketID, const velk::Text& marketName,
                                            const std::vector<News_Notice_Notice>& rows) {
  if (rows.empty()) return true;
  std::vector<std::int64_t> numbers;
  numbers.reserve(rows.size());
  for (const auto& row : rows) numbers.push_back(newsCacheIdOf(row.number));
  const auto plan = pagedcache::storePlan(numbers);
  const bool stored = db_->transaction([&](SqlConnection& c) {
    for (const auto& step : plan) {
      SqlResult result;
      if (!step.replyIndex) {
        result = insertNoticeRow(c, step.id, std::string(), std::string(), std::string(), std::string(), marketID,
                                 marketName, step.id, kNewsRowPlaceholder);
      } else {
        const News_Notice_Notice& row = rows[*step.replyIndex];
        // The notice ID comes from the reply row, while the key number is the plan's id.
        result = insertNoticeRow(c, newsCacheIdOf(row.noticeID), row.noticeTitle, row.createTime, row.detailURL,
                                 row.noticetType, marketID, marketName, step.id, kNewsRowReceived);
      }
      if (!newsPageRowKept(result)) return false;
    }
    return true;
  });
  if (!stored) VLOG_ERROR("notices of market %s not stored", marketID.c_str());
  return stored;
}

// The primary key starts with marketID and then number, so its own index serves this query and
// notices need no extra one.
std::int64_t News_NoticeDBManager::findNotice_maxNumberByMarketID(const std::string& marketID) {
  return db_->perform<std::int64_t>(0, [&](SqlConnection& c) -> std::int64_t {
    auto select = c.prepare("select max(number) from notice where marketID = ?");
    select.bindText(1, std::string_view(marketID));
    return select.step() == SqlResult::Row ? select.columnInt64(0) : 0;
  });
}

// Bounds, order and failure handling match findNews_WithModeID, with the sequence number in place
// of the news ID.
std::optional<std::vector<News_Notice_NoticeVO>> News_NoticeDBManager::findNotice_WithMarketID(
    const std::string& marketID, IdRange range) {
  using Rows = std::optional<std::vector<News_Notice_NoticeVO>>;
  return db_->perform<Rows>(std::nullopt, [&](SqlConnection& c) -> Rows {
    auto select = c.prepare(std::string("select ") + kNoticeColumns +
                            " from notice where marketID = ? and number < ? and number >= ? order by number desc");
    select.bindText(1, std::string_view(marketID)).bindInt64(2, range.below).bindInt64(3, range.atLeast);
    std::vector<News_Notice_NoticeVO> rows;
    for (SqlResult r = select.step(); r != SqlResult::Done; r = select.step()) {
      if (r != SqlResult::Row) return std::nullopt;
      rows.push_back(noticeRowOf(select));
    }
    return rows;
  });
}

// Batch reader for noticeRun, with placeholders included and counted in the limit as in
// newsAtMost.
std::vector<News_Notice_NoticeVO> News_NoticeDBManager::noticesAtMost(const std::string& marketID, std::int64_t top,
                                                                      std::size_t limit) {
  return db_->perform<std::vector<News_Notice_NoticeVO>>({}, [&](SqlConnection& c) {
    auto select = c.prepare(std::string("select ") + kNoticeColumns +
                            " from notice where marketID = ? and number <= ? order by number desc limit ?");
    select.bindText(1, std::string_view(marketID)).bindInt64(2, top).bindInt64(3, static_cast<std::int64_t>(limit));
    std::vector<News_Notice_NoticeVO> rows;
    while (select.step() == SqlResult::Row) rows.push_back(noticeRowOf(select));
    return rows;
  });
}

// Consecutive here refers to `number`, so the id callback reads that field and not noticeID.
// Passing the notice ID instead would make the run see gaps where the sequence has none.
pagedcache::Run<News_Notice_NoticeVO> News_NoticeDBManager::noticeRun(const std::string& marketID, std::int64_t from,
                                                                      std::size_t count, bool skipPlaceholders) {
  return pagedcache::readRun<News_Notice_NoticeVO>(
      from, count, skipPlaceholders,
      [&](std::int64_t top, std::size_t limit) { return noticesAtMost(marketID, top, limit); },
      [](const News_Notice_NoticeVO& row) { return newsCacheIdOf(row.number); },
      [](const News_Notice_NoticeVO& row) { return row.status != kNewsRowReceived; });
}
