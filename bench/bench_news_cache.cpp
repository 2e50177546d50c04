// The news cache (velk.db): storing a 1,000-item "getnews" page and reading a
// page of 10 back through News_NoticeDBManager, beside raw sqlite3 inserts in
// one transaction and the same select on the same schema, in the same run.
// And the title search over 100,000 news whose titles join a region, a
// commodity and an event (4,096 kinds): three-character keywords through the
// trigram index beside the plain LIKE scan of the same keyword, one held by
// about 0.4 % of the titles, one by about 6 %, one by none; and a
// two-character keyword (which scans).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "QV_News_Notice/Utils/News_NoticeDBManager.h"
#include "util/Database/VelkDatabase.h"

namespace {

namespace fs = std::filesystem;

constexpr int kReplyItems = 1000;
constexpr int kSearchItems = 100000;

const char* const kBenchRegions[] = {"上海", "广州", "天津", "郑州", "大连", "南京", "杭州", "成都",
                                     "武汉", "西安", "青岛", "厦门", "长沙", "沈阳", "昆明", "福州"};
const char* const kBenchCommodities[] = {"黄金", "白银", "铜", "铝", "锌", "原油", "大豆", "玉米",
                                         "白糖", "棉花", "橡胶", "螺纹钢", "动力煤", "天然气", "钯金", "铂金"};
const char* const kBenchEvents[] = {"库存下降", "成交放大", "价格回落", "持仓增加", "早盘走高", "尾盘跳水", "现货平稳",
                                    "采购转暖", "交割临近", "升水扩大", "贴水收窄", "资金流入", "出口回暖", "需求疲软",
                                    "供应偏紧", "政策利好"};

std::string benchTitle(std::int64_t id) {
  const auto n = static_cast<std::size_t>(id);
  return std::string(kBenchRegions[n % 16]) + kBenchCommodities[n / 16 % 16] + kBenchEvents[n / 256 % 16] + " " +
         std::to_string(id);
}

// The schema exactly as the manager makes it.
void makeSchema(const fs::path& file) {
  auto db = std::make_shared<VelkDatabase>(file);
  News_NoticeDBManager manager(db);
}

std::vector<News_Notice_News> benchReply(std::int64_t top) {
  std::vector<News_Notice_News> rows;
  rows.reserve(kReplyItems);
  for (int i = 0; i < kReplyItems; ++i) {
    News_Notice_News row;
    const std::int64_t id = top - i;
    row.newsID = std::to_string(id);
    row.newsTitle = benchTitle(id);
    row.newsBrief = "据市场消息，今日现货市场整体平稳，成交量较前一交易日略有放大。";
    row.imageURL = "news/image/" + std::to_string(id % 6) + ".png";
    row.createTime = "2024-03-01 09:00:00";
    row.newsDetailURL = "news/" + std::to_string(id) + ".html";
    rows.push_back(std::move(row));
  }
  return rows;
}

void BM_StoreReplyAndReadPage_Manager(benchmark::State& state) {
  QTemporaryDir dir;
  auto db = std::make_shared<VelkDatabase>(fs::path(dir.path().toStdString()) / "velk.db");
  News_NoticeDBManager manager(db);
  const auto reply = benchReply(kReplyItems);
  int round = 0;
  for (auto _ : state) {
    const std::string mode = "mode" + std::to_string(round++);
    if (!manager.storeNewsReply(mode, reply)) state.SkipWithError("not stored");
    const auto page = manager.newsRun(mode, manager.findNews_maxNumberByModeID(mode), 10);
    if (page.rows.size() != 10) state.SkipWithError("page");
    benchmark::DoNotOptimize(page);
  }
  state.SetItemsProcessed(state.iterations() * kReplyItems);
}
BENCHMARK(BM_StoreReplyAndReadPage_Manager)->Unit(benchmark::kMillisecond);

// The baseline: the same rows with bare sqlite3 calls, one prepared insert
// in one transaction, then the same page select.
void BM_StoreReplyAndReadPage_RawSqlite(benchmark::State& state) {
  QTemporaryDir dir;
  const fs::path file = fs::path(dir.path().toStdString()) / "velk.db";
  makeSchema(file);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "insert into news (newsID, newsTitle, newsBrief, imageURL, createTime, newsDetailURL, modeID, "
                     "status) values (?, ?, ?, ?, ?, ?, ?, 'Y')",
                     -1, &insert, nullptr);
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db,
                     "select newsID, newsTitle, newsBrief, imageURL, createTime, newsDetailURL, modeID, status from "
                     "news where modeID = ? and newsID <= ? order by newsID desc limit 10",
                     -1, &select, nullptr);
  const auto reply = benchReply(kReplyItems);
  int round = 0;
  for (auto _ : state) {
    const std::string mode = "mode" + std::to_string(round++);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const auto& row : reply) {
      sqlite3_bind_int64(insert, 1, std::stoll(*row.newsID));
      sqlite3_bind_text(insert, 2, row.newsTitle->c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, row.newsBrief->c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 4, row.imageURL->c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 5, row.createTime->c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 6, row.newsDetailURL->c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 7, mode.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert");
      sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_bind_text(select, 1, mode.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(select, 2, kReplyItems);
    int rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(select, 1));
      ++rows;
    }
    sqlite3_reset(select);
    if (rows != 10) state.SkipWithError("page");
  }
  sqlite3_finalize(insert);
  sqlite3_finalize(select);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kReplyItems);
}
BENCHMARK(BM_StoreReplyAndReadPage_RawSqlite)->Unit(benchmark::kMillisecond);

// 100,000 received news over 10 modes, made once for the search benchmarks.
struct SearchFixture {
  QTemporaryDir dir;
  std::shared_ptr<VelkDatabase> db;
  std::unique_ptr<News_NoticeDBManager> manager;
  SearchFixture() {
    db = std::make_shared<VelkDatabase>(fs::path(dir.path().toStdString()) / "velk.db");
    manager = std::make_unique<News_NoticeDBManager>(db);
    for (int mode = 0; mode < kSearchItems / kReplyItems; ++mode)
      manager->storeNewsReply("m" + std::to_string(mode % 10), benchReply((mode + 1) * kReplyItems));
  }
  static SearchFixture& shared() {
    static SearchFixture fixture;
    return fixture;
  }
};

// The search as the news search screen runs it.
void searchThroughManager(benchmark::State& state, const std::string& keyword) {
  auto& fixture = SearchFixture::shared();
  std::size_t found = 0;
  for (auto _ : state) {
    found = fixture.manager->findLocalNewsLikeNewsTitle(keyword).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["rows"] = static_cast<double>(found);
}

// The same search as a plain LIKE scan of the same table, its rows made into
// the same records (the baseline).
void searchByScan(benchmark::State& state, const std::string& keyword) {
  auto& fixture = SearchFixture::shared();
  std::size_t found = 0;
  for (auto _ : state) {
    found = fixture.db->perform<std::size_t>(0, [&](SqlConnection& c) {
      auto scan = c.prepare(
          "select newsID, newsTitle, newsBrief, imageURL, createTime, newsDetailURL, modeID, status from news "
          "where newsTitle like ?1 escape '\\' and status = 'Y' order by createTime desc, newsID desc, modeID");
      scan.bindText(1, "%" + keyword + "%");
      // The rows are made into records, as the manager makes them.
      std::vector<News_Notice_newVO> rows;
      while (scan.step() == SqlResult::Row) {
        News_Notice_newVO row;
        row.newsID = std::to_string(scan.columnInt64(0));
        row.newsTitle = scan.columnText(1);
        row.newsBrief = scan.columnText(2);
        row.imageURL = scan.columnText(3).value_or(std::string());
        row.createTime = scan.columnText(4);
        row.newsDetailURL = scan.columnText(5);
        row.modelID = scan.columnText(6);
        row.status = scan.columnText(7);
        rows.push_back(std::move(row));
      }
      return rows.size();
    });
    benchmark::DoNotOptimize(found);
  }
  state.counters["rows"] = static_cast<double>(found);
}

BENCHMARK_CAPTURE(searchThroughManager, ThreeCharacters_Selective_Index, std::string("银库存"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchByScan, ThreeCharacters_Selective_Scan, std::string("银库存"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchThroughManager, ThreeCharacters_Common_Index, std::string("库存下"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchByScan, ThreeCharacters_Common_Scan, std::string("库存下"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchThroughManager, ThreeCharacters_None_Index, std::string("不存在的词"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchByScan, ThreeCharacters_None_Scan, std::string("不存在的词"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchThroughManager, TwoCharacters_Scan, std::string("白银"))->Unit(benchmark::kMillisecond);

}  // namespace
