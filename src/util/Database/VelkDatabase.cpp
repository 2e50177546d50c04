/*
 * Runs callers' work against one SQLite file on a serial queue and replaces the file when it
 * proves damaged. A call enters through performVoid(), addSchema() or transaction(), and
 * connection() opens and checks the file on first use. Error codes from statements flow into
 * noteResult(), which only raises damaged_. The queue acts on that flag after the work has
 * returned, when rebuild() deletes the file, opens an empty one and replays schemas_.
 */
#include "util/Database/VelkDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"

namespace {

// Milliseconds a statement waits for a lock held by another process.
constexpr int kVelkDbBusyTimeoutMs = 2000;

// Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xff gives 11, SQLITE_CORRUPT.
bool isVelkDbDamageCode(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void logVelkDb(const char* what, const std::string& detail) {
  std::fprintf(stderr, "velk.db: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
}

}  // namespace

// ---- SqlStatement ----

SqlStatement::SqlStatement(SqlConnection& connection, sqlite3_stmt* statement, bool* kept)
    : connection_(&connection), statement_(statement), kept_(kept) {}

// The source is left with a null statement, so its destructor returns early and the statement is
// released once.
SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : connection_(other.connection_),
      statement_(std::exchange(other.statement_, nullptr)),
      kept_(std::exchange(other.kept_, nullptr)) {}

SqlStatement::~SqlStatement() {
  if (!statement_) return;
  if (!kept_) {
    sqlite3_finalize(statement_);
    return;
  }
  // A reset ends the statement's hold on the database but keeps its bound values, so they are
  // cleared separately; otherwise the next user of this text could run with old parameters.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  *kept_ = false;
}

SqlStatement& SqlStatement::bindInt64(int index, std::int64_t value) {
  if (statement_) sqlite3_bind_int64(statement_, index, value);
  return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` need not outlive this call.
SqlStatement& SqlStatement::bindText(int index, std::string_view value) {
  if (statement_)
    sqlite3_bind_text64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

SqlStatement& SqlStatement::bindText(int index, const std::optional<std::string>& value) {
  return value ? bindText(index, std::string_view(*value)) : bindNull(index);
}

SqlStatement& SqlStatement::bindNull(int index) {
  if (statement_) sqlite3_bind_null(statement_, index);
  return *this;
}

SqlResult SqlStatement::step() {
  if (!statement_) return SqlResult::Failed;
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return SqlResult::Row;
  if (code == SQLITE_DONE) return SqlResult::Done;
  // The code is noted before it is reduced to a SqlResult, because damage can no longer be told
  // from other failures afterwards.
  connection_->noteResult(code);
  if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE) return SqlResult::Duplicate;
  return SqlResult::Failed;
}

SqlResult SqlStatement::run() {
  for (;;) {
    const SqlResult result = step();
    if (result != SqlResult::Row) return result;
  }
}

std::int64_t SqlStatement::columnInt64(int column) const {
  return statement_ ? sqlite3_column_int64(statement_, column) : 0;
}

std::optional<std::string> SqlStatement::columnText(int column) const {
  if (!statement_ || sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  // The byte count is asked after the text, since sqlite3_column_text may convert the value and so
  // change its length. Using the count keeps embedded NUL bytes.
  const int bytes = sqlite3_column_bytes(statement_, column);
  return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

// ---- SqlConnection ----

SqlConnection::~SqlConnection() { close(); }

bool SqlConnection::open(const std::filesystem::path& file) {
  close();
  damaged_ = false;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  const int code = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  if (code != SQLITE_OK) {
    // SQLite may give a handle even when opening fails; it holds the message, so it is read first
    // and closed after.
    logVelkDb("Failed to open/create database", db_ ? sqlite3_errmsg(db_) : "");
    close();
    return false;
  }
  // Without extended codes step() would see plain SQLITE_CONSTRAINT and report a repeated key as
  // Failed instead of Duplicate.
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kVelkDbBusyTimeoutMs);
  return true;
}

void SqlConnection::close() {
  // Kept statements are finalized here, so each SqlStatement must be gone before the connection
  // closes: it points at the statement and at the inUse flag in this map.
  for (auto& [text, kept] : statements_) sqlite3_finalize(kept.statement);
  statements_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

SqlStatement SqlConnection::prepare(std::string_view sql) {
  if (!db_) return SqlStatement(*this, nullptr, nullptr);
  auto found = statements_.find(sql);
  if (found != statements_.end() && !found->second.inUse) {
    found->second.inUse = true;
    return SqlStatement(*this, found->second.statement, &found->second.inUse);
  }
  sqlite3_stmt* statement = nullptr;
  const int code = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
  if (code != SQLITE_OK) {
    noteResult(code);
    logVelkDb("statement did not prepare", sqlite3_errmsg(db_));
    sqlite3_finalize(statement);
    return SqlStatement(*this, nullptr, nullptr);
  }
  // The first statement of a text is kept; one asked while it is in use is
  // made for that use alone.
  if (found != statements_.end()) return SqlStatement(*this, statement, nullptr);
  // Map nodes stay where they are when other texts are added, so the pointer to inUse remains good
  // while the statement is out.
  auto& kept = statements_.emplace(std::string(sql), KeptStatement{statement, true}).first->second;
  return SqlStatement(*this, statement, &kept.inUse);
}

bool SqlConnection::exec(std::string_view sql) {
  if (!db_) return false;
  // sqlite3_exec needs a NUL-terminated text, which a string_view does not promise.
  const std::string text(sql);
  char* error = nullptr;
  const int code = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
  if (code != SQLITE_OK) {
    noteResult(code);
    logVelkDb("statement failed", error ? error : "");
  }
  sqlite3_free(error);
  return code == SQLITE_OK;
}

std::int64_t SqlConnection::lastInsertRowid() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

// Only marks the damage; the connection can't be dropped here because work and its statements are
// still using it.
void SqlConnection::noteResult(int code) {
  if (isVelkDbDamageCode(code)) damaged_ = true;
}

// ---- VelkDatabase ----

std::shared_ptr<VelkDatabase> VelkDatabase::shared() {
  static std::mutex mutex;
  static std::shared_ptr<VelkDatabase> current;
  const std::filesystem::path file = platform::paths::documents() / kFileName;
  std::lock_guard lock(mutex);
  if (!current || current->file() != file) current = std::make_shared<VelkDatabase>(file);
  return current;
}

VelkDatabase::VelkDatabase(std::filesystem::path file)
    : file_(std::move(file)), worker_(platform::dispatch::makeSerialQueue("velk.db")) {}

VelkDatabase::~VelkDatabase() {
  // Closing on the worker keeps the connection on its one thread and waits for work queued
  // earlier.
  worker_->sync([this] { connection_.reset(); });
}

int VelkDatabase::rebuildCount() const { return rebuilds_.load(); }

void VelkDatabase::performVoid(const std::function<void(SqlConnection&)>& work) {
  worker_->sync([&] {
    SqlConnection* connection = this->connection();
    if (!connection) return;
    work(*connection);
    if (connection->damaged_) rebuild();
  });
}

bool VelkDatabase::transaction(const std::function<bool(SqlConnection&)>& work) {
  return perform<bool>(false, [&](SqlConnection& connection) {
    // IMMEDIATE takes the write lock at once, so a lock held elsewhere fails the call before
    // `work` has run.
    if (!connection.exec("BEGIN IMMEDIATE")) return false;
    const bool wanted = work(connection);
    if (wanted && !connection.damaged_ && connection.exec("COMMIT")) return true;
    // Also reached when COMMIT itself fails, since the transaction may then still be open and
    // would block the next BEGIN.
    connection.exec("ROLLBACK");
    return false;
  });
}

bool VelkDatabase::addSchema(const std::string& name, std::vector<std::string> statements) {
  bool ran = false;
  worker_->sync([&] {
    for (const auto& [known, list] : schemas_) {
      if (known == name) {
        ran = connection() != nullptr;
        return;
      }
    }
    // Listed before opening, so a failed open still leaves the schema for a later one. When this
    // call does open the file, openChecked() runs the statements and they run again below, which
    // is why they must tolerate existing tables.
    schemas_.emplace_back(name, statements);
    SqlConnection* connection = this->connection();
    if (!connection) return;
    ran = runSchemas(statements);
    if (connection_ && connection_->damaged_) {
      rebuild();
      ran = connection_ != nullptr;
    }
  });
  return ran;
}

SqlConnection* VelkDatabase::connection() {
  if (connection_) return connection_.get();
  // Not a database, or damaged: start again with an empty file. A file that
  // only could not be opened now (no folder, a lock) is left for the next call.
  if (openChecked() == OpenOutcome::Damaged) rebuild();
  return connection_.get();
}

VelkDatabase::OpenOutcome VelkDatabase::openChecked() {
  if (!platform::paths::ensureDirectory(file_.parent_path())) return OpenOutcome::Failed;
  // Made 0600 before SQLite sees it; SQLite gives its journals the same mode.
  const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  std::unique_ptr<SqlConnection> connection(new SqlConnection);
  if (!connection->open(file_)) return OpenOutcome::Failed;
  std::optional<std::string> verdict;
  {
    // SQLite reads the file lazily, so opening succeeds even on a file that is no database; this
    // check is the first real read. The inner scope ends the statement before the journal mode
    // changes.
    SqlStatement check = connection->prepare("PRAGMA quick_check(1)");
    if (check.step() == SqlResult::Row) verdict = check.columnText(0);
  }
  if (connection->damaged_ || (verdict && verdict != "ok")) return OpenOutcome::Damaged;
  // No verdict and no damage code, as with a lock, is Failed, so the file is kept.
  if (!verdict) return OpenOutcome::Failed;
  if (!connection->exec("PRAGMA journal_mode=WAL") || !connection->exec("PRAGMA synchronous=NORMAL"))
    return connection->damaged_ ? OpenOutcome::Damaged : OpenOutcome::Failed;
  // Published before the schemas run because runSchemas() works on connection_. A schema that
  // fails without damage does not stop the opening.
  connection_ = std::move(connection);
  for (const auto& [name, statements] : schemas_) {
    if (!runSchemas(statements) && connection_->damaged_) {
      connection_.reset();
      return OpenOutcome::Damaged;
    }
  }
  return OpenOutcome::Open;
}

void VelkDatabase::rebuild() {
  // SQLite must let go of the files before they are deleted. A journal left behind could be
  // applied to the new file.
  connection_.reset();
  logVelkDb("damaged or unreadable, made again empty", file_.string());
  ++rebuilds_;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::error_code ignored;
    std::filesystem::remove(file_.string() + suffix, ignored);
  }
  // Tried once, not through connection(), so a file that comes up damaged again cannot cause
  // endless rebuilding.
  if (openChecked() != OpenOutcome::Open) {
    connection_.reset();
    logVelkDb("Failed to open/create database", file_.string());
  }
}

bool VelkDatabase::runSchemas(const std::vector<std::string>& statements) {
  bool ok = true;
  for (const std::string& statement : statements) {
    if (!connection_->exec(statement)) {
      logVelkDb("Failed to create table", statement);
      // The loop goes on after a failure, so the remaining tables are still made.
      ok = false;
    }
  }
  return ok;
}
