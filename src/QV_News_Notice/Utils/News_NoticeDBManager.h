#pragma once

// The news module's tables of the cache database "velk.db": `news` (key:
// news ID and mode) and `notice` (key: market and sequence number), with
// received rows (status "Y") and placeholder rows (status "N") for the ids a
// server page skipped, and a trigram index of the news titles for the search.
//
// Reads are typed: the run of consecutive ids down from one id, a range of
// ids, the highest id. A server page is stored in one transaction with its
// placeholders; an id already stored keeps its first row. All values are
// bound; ids are 64-bit. Failures give the failure result of the call (false,
// 0, nothing) and are logged; a damaged file is made again empty (see
// util/Database/VelkDatabase.h). Thread-safe: calls from any thread run one
// after the other on the database's worker.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_News_Notice/News_NoticeRecords.h"
#include "util/Database/PagedCache.h"

class VelkDatabase;

class News_NoticeDBManager {
 public:
  // Ids from `atLeast` up to, not including, `below`.
  struct IdRange {
    std::int64_t below = 0;
    std::int64_t atLeast = 0;
  };

  // The manager of the shared velk.db (a new one when the Documents folder changed).
  static std::shared_ptr<News_NoticeDBManager> getSharedInstance();
  // A manager over `database`; makes its tables when they are missing.
  explicit News_NoticeDBManager(std::shared_ptr<VelkDatabase> database);

  // Whether the tables exist (false when the database cannot be opened).
  bool isReady() const { return ready_; }

  // ---- news ----
  // One row; false when it was not stored (the key exists: the stored row stays).
  bool saveNews_DataWithModeID(const std::string& modeID, std::int64_t newsID, const velk::Text& newsTitle,
                               const velk::Text& newsBrief, const velk::Text& imageURL, const velk::Text& createTime,
                               const velk::Text& newsDetailURL, const std::string& status);
  // A "getnews" page of `modeID`, in reply order, with a placeholder for
  // every id skipped between two of its rows (at most 1,000 per gap). Rows
  // already stored keep their first copy. False when the page could not be
  // stored; then nothing of it is.
  bool storeNewsReply(const std::string& modeID, const std::vector<News_Notice_News>& rows);
  // The highest news ID of the mode, placeholders included; 0 when none.
  std::int64_t findNews_maxNumberByModeID(const std::string& modeID);
  // The mode's rows in the range, highest first; nothing when the database
  // cannot be read.
  std::optional<std::vector<News_Notice_newVO>> findNews_WithModeID(const std::string& modeID, IdRange range);
  // The run of consecutive news IDs of the mode from `from` down: at most
  // `count` received rows, placeholders passed over (or, when
  // `skipPlaceholders` is false, ending the run).
  pagedcache::Run<News_Notice_newVO> newsRun(const std::string& modeID, std::int64_t from, std::size_t count,
                                             bool skipPlaceholders = true);
  // Received news of every mode whose title holds `keyword` (ASCII letters
  // in any case; "%" and "_" are plain characters), newest creation time
  // first. An empty keyword gives every received row.
  std::vector<News_Notice_newVO> findLocalNewsLikeNewsTitle(const std::string& keyword);
  // How SQLite runs that search (EXPLAIN QUERY PLAN, one detail per line).
  std::string searchQueryPlan(const std::string& keyword);

  // ---- notices ----
  bool saveNotice_DataWithNoticeID(std::int64_t noticeID, const velk::Text& noticeTitle, const velk::Text& createTime,
                                   const velk::Text& detailURL, const velk::Text& noticetType,
                                   const std::string& marketID, const velk::Text& marketName, std::int64_t number,
                                   const std::string& status);
  // A "getnotice" page of the market, stored as storeNewsReply stores news:
  // rows under `marketID` and `marketName`, placeholders with the skipped
  // number as notice ID and number.
  bool storeNoticeReply(const std::string& marketID, const velk::Text& marketName,
                        const std::vector<News_Notice_Notice>& rows);
  std::int64_t findNotice_maxNumberByMarketID(const std::string& marketID);
  std::optional<std::vector<News_Notice_NoticeVO>> findNotice_WithMarketID(const std::string& marketID,
                                                                           IdRange range);
  pagedcache::Run<News_Notice_NoticeVO> noticeRun(const std::string& marketID, std::int64_t from, std::size_t count,
                                                  bool skipPlaceholders = true);

  // Characters of a keyword from which the title index narrows the search.
  static constexpr std::size_t kIndexedKeywordLength = 3;

 private:
  std::vector<News_Notice_newVO> newsAtMost(const std::string& modeID, std::int64_t top, std::size_t limit);
  std::vector<News_Notice_NoticeVO> noticesAtMost(const std::string& marketID, std::int64_t top, std::size_t limit);

  std::shared_ptr<VelkDatabase> db_;
  bool ready_ = false;
};
