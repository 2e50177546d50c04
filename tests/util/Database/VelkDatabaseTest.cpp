// The shared cache database: schemas, transactions, the rebuild of a damaged
// file (and only that file), and many threads on one connection.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Paths.h"
#include "util/Database/VelkDatabase.h"

namespace {

namespace fs = std::filesystem;

// The key is the pair of id and kind, so one id may appear once under each kind. The "if not
// exists" lets the statement run on a file that already has the table.
const std::vector<std::string> kItemSchema = {
    "create table if not exists item (id integer, kind text, title text, primary key(id, kind))"};

void writeFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that cannot be opened reads as an empty string, so comparing contents also notices a
// deleted file.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test works in a temporary folder of its own. A database declared in the test body is closed
// before the fixture removes that folder.
class VelkDatabaseTest : public ::testing::Test {
 protected:
  fs::path folder() const { return fs::path(dir_.path().toStdString()); }
  fs::path dbFile() const { return folder() / VelkDatabase::kFileName; }

  // The statement is prepared, bound and run inside the perform() call, so nothing but the result
  // leaves it.
  static SqlResult insert(VelkDatabase& db, std::int64_t id, const std::string& kind, const std::string& title) {
    return db.perform<SqlResult>(SqlResult::Failed, [&](SqlConnection& c) {
      return c.prepare("insert into item (id, kind, title) values (?, ?, ?)")
          .bindInt64(1, id)
          .bindText(2, kind)
          .bindText(3, title)
          .run();
    });
  }

  // Gives -1 when the query yields no row, because 0 is a real answer for an empty table.
  static std::int64_t count(VelkDatabase& db) {
    return db.perform<std::int64_t>(-1, [](SqlConnection& c) {
      auto select = c.prepare("select count(*) from item");
      return select.step() == SqlResult::Row ? select.columnInt64(0) : -1;
    });
  }

  static std::optional<std::string> titleOf(VelkDatabase& db, std::int64_t id, const std::string& kind) {
    return db.perform<std::optional<std::string>>(std::nullopt, [&](SqlConnection& c) {
      auto select = c.prepare("select title from item where id = ? and kind = ?");
      select.bindInt64(1, id).bindText(2, kind);
      return select.step() == SqlResult::Row ? select.columnText(0) : std::nullopt;
    });
  }

  QTemporaryDir dir_;
};

TEST_F(VelkDatabaseTest, ValuesAreBoundAndADuplicateKeyKeepsTheFirstRow) {
  VelkDatabase db(dbFile());
  ASSERT_TRUE(db.addSchema("item", kItemSchema));
  // Quotes, wildcards and a whole statement, which would break or change the SQL if pasted into
  // it. As part of the key it must also match exactly when titleOf() looks it up.
  const std::string awkward = "\" ' % _ \\ ); drop table item; --";
  // The id needs more than 32 bits; cut to 32 it would become 705032704.
  EXPECT_EQ(insert(db, 5000000000LL, awkward, "first"), SqlResult::Done);
  EXPECT_EQ(insert(db, 5000000000LL, awkward, "second"), SqlResult::Duplicate);
  EXPECT_EQ(insert(db, 5000000000LL, "other", "third"), SqlResult::Done);
  EXPECT_EQ(titleOf(db, 5000000000LL, awkward), "first");
  // Three inserts leave two rows: the second one was refused, and the third differs in kind.
  EXPECT_EQ(count(db), 2);

  struct stat st {};
  ASSERT_EQ(::stat(dbFile().c_str(), &st), 0);
  // Read and write for the owner and nothing for others; the mask drops the file type bits.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(VelkDatabaseTest, ATransactionKeepsAllOrNothing) {
  VelkDatabase db(dbFile());
  ASSERT_TRUE(db.addSchema("item", kItemSchema));
  // Returning false undoes both inserts, although each may have succeeded by itself.
  const bool refused = db.transaction([&](SqlConnection& c) {
    c.prepare("insert into item (id, kind, title) values (1, 'a', 'x')").run();
    c.prepare("insert into item (id, kind, title) values (2, 'a', 'y')").run();
    return false;
  });
  EXPECT_FALSE(refused);
  EXPECT_EQ(count(db), 0);
  const bool committed = db.transaction([&](SqlConnection& c) {
    // A duplicate inside a transaction is refused alone; the rest stays.
    c.prepare("insert into item (id, kind, title) values (1, 'a', 'x')").run();
    // The comparison is true when the insert is refused as a duplicate, so the transaction commits
    // and the first title stays.
    return c.prepare("insert into item (id, kind, title) values (1, 'a', 'z')").run() == SqlResult::Duplicate;
  });
  EXPECT_TRUE(committed);
  EXPECT_EQ(titleOf(db, 1, "a"), "x");
}

TEST_F(VelkDatabaseTest, DamagedFilesAreMadeAgainEmptyAndNothingElseIsTouched) {
  // Neighbours of the database file, in the same folder and in one below it, which a rebuild must
  // leave alone.
  const fs::path history = folder() / "searchHistory.plist";
  const fs::path picture = folder() / "images" / "a.png";
  fs::create_directories(picture.parent_path());
  writeFile(history, "<plist>keep</plist>");
  writeFile(picture, "PNGDATA");

  // A healthy file with enough rows for several pages, cut in half.
  {
    // The enclosing block closes this connection before the file is cut. 2000 titles of 200 bytes
    // make 400000 bytes, well above the size asserted below.
    VelkDatabase db(dbFile());
    ASSERT_TRUE(db.addSchema("item", kItemSchema));
    ASSERT_TRUE(db.transaction([&](SqlConnection& c) {
      for (int i = 0; i < 2000; ++i)
        c.prepare("insert into item (id, kind, title) values (?, 'k', ?)")
            .bindInt64(1, i)
            .bindText(2, std::string(200, 'x'))
            .run();
      return true;
    }));
  }
  // Write-ahead files left beside the database could bring pages back over the cut file. Removing
  // a file that does not exist is no error here.
  for (const char* suffix : {"-wal", "-shm"}) fs::remove(dbFile().string() + suffix);
  const auto size = fs::file_size(dbFile());
  ASSERT_GT(size, 100000u);
  fs::resize_file(dbFile(), size / 2);

  struct Damage {
    const char* name;
    std::function<void()> make;
  };
  // The order matters: the file is already cut when the loop starts, so the first entry has
  // nothing to do. Its round leaves a healthy database, which the second entry then overwrites.
  const Damage damages[] = {
      {"truncated", [] {}},
      {"garbage", [&] { writeFile(dbFile(), std::string(5000, '\x5a') + "not a database"); }},
  };
  for (const auto& damage : damages) {
    damage.make();
    VelkDatabase db(dbFile());
    ASSERT_TRUE(db.addSchema("item", kItemSchema)) << damage.name;
    // Each round opens a new VelkDatabase, so the count is 1 in both and not a running total.
    EXPECT_EQ(db.rebuildCount(), 1) << damage.name;
    EXPECT_EQ(count(db), 0) << damage.name;
    EXPECT_EQ(insert(db, 1, "k", "fresh"), SqlResult::Done) << damage.name;
    EXPECT_EQ(titleOf(db, 1, "k"), "fresh") << damage.name;
  }
  EXPECT_EQ(readFile(history), "<plist>keep</plist>");
  EXPECT_EQ(readFile(picture), "PNGDATA");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder() / "images"), fs::directory_iterator()), 1);
}

TEST_F(VelkDatabaseTest, DamageMetLaterAlsoRebuildsWithEverySchema) {
  VelkDatabase db(dbFile());
  ASSERT_TRUE(db.addSchema("item", kItemSchema));
  // A second schema, to show that a rebuild runs every registered one and not just that of the
  // table in use. The insert into it at the end depends on that.
  ASSERT_TRUE(db.addSchema("other", {"create table if not exists other (id integer primary key)"}));
  ASSERT_EQ(insert(db, 1, "k", "x"), SqlResult::Done);
  // Another writer spoils the schema behind the open connection; its next
  // statement meets the damage, fails, and the file comes back empty.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(dbFile().c_str(), &raw), SQLITE_OK);
  // With writable_schema on, the stored text of a table can be edited directly; the unclosed
  // parenthesis makes it unparsable. The new schema_version makes the open connection read the
  // schema again at its next statement, where it meets the damage.
  ASSERT_EQ(sqlite3_exec(raw,
                         "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql='create table other (' "
                         "WHERE name='other'; PRAGMA schema_version=99;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Closed before the next call, so that no second connection holds the file while it is made
  // again.
  sqlite3_close(raw);
  EXPECT_EQ(count(db), -1) << "the call that met the damage fails";
  EXPECT_EQ(db.rebuildCount(), 1);
  // The row stored before the damage is gone: the rebuild restores tables, not their contents.
  EXPECT_EQ(count(db), 0);
  EXPECT_EQ(insert(db, 1, "k", "x"), SqlResult::Done);
  EXPECT_TRUE(db.perform<bool>(false, [](SqlConnection& c) { return c.exec("insert into other (id) values (1)"); }));
}

TEST_F(VelkDatabaseTest, ManyThreadsOnOneConnectionLoseNothing) {
  auto db = std::make_shared<VelkDatabase>(dbFile());
  ASSERT_TRUE(db->addSchema("item", kItemSchema));
  constexpr int kThreads = 6;
  constexpr int kPerThread = 40;
  std::atomic<int> stored{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // All threads use the same ids 0 to 39 but each its own kind, so no key collides and every
        // insert should be Done.
        const bool ok = db->transaction([&](SqlConnection& c) {
          return c.prepare("insert into item (id, kind, title) values (?, ?, 'v')")
                     .bindInt64(1, i)
                     .bindText(2, "thread" + std::to_string(t))
                     .run() == SqlResult::Done;
        });
        // Counts a row once its transaction has reported success. The read after it mixes queries
        // with the other threads' writes.
        if (ok) ++stored;
        (void)count(*db);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Both must be 6 * 40 = 240: the first shows that no transaction failed, the second that each
  // reported success is really in the table.
  EXPECT_EQ(stored.load(), kThreads * kPerThread);
  EXPECT_EQ(count(*db), kThreads * kPerThread);
}

TEST_F(VelkDatabaseTest, SharedFollowsTheDocumentsFolder) {
  auto first = VelkDatabase::shared();
  EXPECT_EQ(first->file(), platform::paths::documents() / VelkDatabase::kFileName);
  // The first pointer is still held here, so the second call is expected to give the same object.
  EXPECT_EQ(VelkDatabase::shared(), first);
}

}  // namespace
