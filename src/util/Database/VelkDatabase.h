#pragma once

// The local cache database "velk.db" in the Documents folder, shared by the
// news module's news and notice tables and the member centre's observer
// table. Each owner adds its tables with addSchema() and works through
// perform() or transaction(); nobody holds a connection of his own.
//
//   auto db = VelkDatabase::shared();
//   db->addSchema("news", {"create table if not exists news (...)"});
//   const bool stored = db->transaction([&](SqlConnection& c) {
//     auto insert = c.prepare("insert into news (newsID, newsTitle) values (?, ?)");
//     insert.bindInt64(1, id).bindText(2, title);
//     return insert.run() != SqlResult::Failed;
//   });
//
// One connection, used from one serial worker: every call runs its work on
// the worker's turn while the caller waits, so calls from any thread follow
// each other and never see half of another call. Work must not call back
// into the same database.
//
// Values are always bound: statement texts are fixed by their owners. Ids
// are 64-bit. A file that is not a database, or that SQLite finds damaged
// (when it opens, or later in any statement), is thrown away with its journal
// files and made again empty, with every schema added so far; no other file
// of the Documents folder is touched. The call that met the damage gets its
// failure result.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::dispatch {
class Queue;
}

// How a statement ended.
enum class SqlResult {
  Row,        // a row is ready (step again for the next)
  Done,       // finished
  Duplicate,  // refused: the row's primary key is already stored (the stored row stays)
  Failed,     // any other error
};

// A prepared statement of a connection, reset for its next use when it goes.
// Parameters are numbered from 1, columns from 0.
class SqlStatement {
 public:
  SqlStatement(SqlStatement&& other) noexcept;
  SqlStatement& operator=(SqlStatement&&) = delete;
  ~SqlStatement();

  // False when the text did not prepare; every step then gives Failed.
  bool isValid() const { return statement_ != nullptr; }

  SqlStatement& bindInt64(int index, std::int64_t value);
  SqlStatement& bindText(int index, std::string_view value);
  SqlStatement& bindText(int index, const std::string& value) { return bindText(index, std::string_view(value)); }
  SqlStatement& bindText(int index, const char* value) { return bindText(index, std::string_view(value)); }
  // NULL for an absent text.
  SqlStatement& bindText(int index, const std::optional<std::string>& value);
  SqlStatement& bindNull(int index);

  SqlResult step();
  // Steps to the end (for statements that return no rows).
  SqlResult run();

  std::int64_t columnInt64(int column) const;
  // The text of a column; absent for NULL.
  std::optional<std::string> columnText(int column) const;

 private:
  friend class SqlConnection;
  // `kept` is the connection's flag of a kept statement (cleared when this
  // use ends); null for a statement made for this use alone.
  SqlStatement(class SqlConnection& connection, sqlite3_stmt* statement, bool* kept);

  SqlConnection* connection_;
  sqlite3_stmt* statement_;
  bool* kept_;
};

// The one connection, handed to work running on the database's worker.
class SqlConnection {
 public:
  ~SqlConnection();
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;

  // A statement for a fixed text, kept prepared for the next use.
  SqlStatement prepare(std::string_view sql);
  // Runs statements without parameters; false when one fails.
  bool exec(std::string_view sql);
  std::int64_t lastInsertRowid() const;
  sqlite3* handle() const { return db_; }

 private:
  friend class VelkDatabase;
  friend class SqlStatement;
  SqlConnection() = default;
  bool open(const std::filesystem::path& file);
  void close();
  // Notes a result code; damage marks the file for rebuilding.
  void noteResult(int code);

  struct KeptStatement {
    sqlite3_stmt* statement = nullptr;
    bool inUse = false;
  };
  sqlite3* db_ = nullptr;
  std::map<std::string, KeptStatement, std::less<>> statements_;
  bool damaged_ = false;
};

class VelkDatabase {
 public:
  static constexpr const char* kFileName = "velk.db";

  // The database of the current Documents folder (a new one after
  // platform::paths::setRoot()).
  static std::shared_ptr<VelkDatabase> shared();

  // A database kept in `file` (its folder is made 0700, the file 0600). It
  // opens on first use.
  explicit VelkDatabase(std::filesystem::path file);
  ~VelkDatabase();
  VelkDatabase(const VelkDatabase&) = delete;
  VelkDatabase& operator=(const VelkDatabase&) = delete;

  const std::filesystem::path& file() const { return file_; }

  // Statements that make one owner's tables; they run now, once per name, and
  // again after every rebuild. They must be "if not exists" statements.
  // False when they failed (the owner's calls then fail too).
  bool addSchema(const std::string& name, std::vector<std::string> statements);

  // Runs `work` on the worker with the connection, the caller waiting; gives
  // its result, or `failure` when the database cannot be opened.
  template <class R>
  R perform(R failure, const std::function<R(SqlConnection&)>& work) {
    R result = failure;
    performVoid([&](SqlConnection& connection) { result = work(connection); });
    return result;
  }
  // Runs `work` inside one transaction: committed when it answers true;
  // when it answers false, or a statement met damage, nothing of it stays.
  // Gives whether it was committed.
  bool transaction(const std::function<bool(SqlConnection&)>& work);

  // How many times the file was thrown away and made again (tests).
  int rebuildCount() const;

 private:
  void performVoid(const std::function<void(SqlConnection&)>& work);
  // On the worker: the open connection, made (and checked) when needed.
  SqlConnection* connection();
  enum class OpenOutcome { Open, Damaged, Failed };
  OpenOutcome openChecked();
  void rebuild();
  bool runSchemas(const std::vector<std::string>& statements);

  const std::filesystem::path file_;
  std::shared_ptr<platform::dispatch::Queue> worker_;
  // Touched on the worker only.
  std::unique_ptr<SqlConnection> connection_;
  std::vector<std::pair<std::string, std::vector<std::string>>> schemas_;
  std::atomic<int> rebuilds_{0};
};
