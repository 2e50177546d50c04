/*
 * Tests the history-file code from packed bytes up to the thread that fetches files and merges
 * their bars into a store. The HistoryFile tests call the parsing, unpacking, address and repair
 * functions directly. The HistoryThreadTest cases put files on a loopback server, seed a FakeStore
 * entry with the next file number, and then check that number, the merged bars and the download
 * count. Some call the thread's methods directly and so run synchronously; the last two start the
 * worker and have to wait for its results.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "QV_Quotation/History/Quotation_HistoryFile.h"
#include "QV_Quotation/History/Quotation_HttpThread.h"
#include "SimServer.h"
#include "quotation/HistoryFiles.h"
#include "util/Views/NetWorkFile.h"
#include "support/Pump.h"

namespace {

namespace H = Quotation_HistoryFile;
using Packing = sim::HistoryFiles::Packing;

TEST(HistoryFile, ZlibAndGzipFilesRead) {
  const auto bars = sim::HistoryFiles::dayBars(20240101, 5, 100.25f);
  for (Packing packing : {Packing::Zlib, Packing::Gzip}) {
    // Both packings have to lead back to the same bars, without the reader being told which one
    // was used.
    const auto read = H::readHistoryData(sim::HistoryFiles::pack(bars, packing));
    EXPECT_EQ(read, bars);
  }
  // Field order of the file: open, high, low, close, average.
  const auto read = H::parseBars(H::encodeBars(bars));
  // An assertion, not an expectation, because the lines below index up to read[4].
  ASSERT_EQ(read.size(), 5u);
  EXPECT_EQ(read[0].openPrice, 100.25f);
  EXPECT_EQ(read[0].highPrice, 101.25f);
  EXPECT_EQ(read[0].lowPrice, 99.25f);
  EXPECT_EQ(read[0].closePrice, 100.75f);
  EXPECT_EQ(read[4].reserveCount, 1004);
}

TEST(HistoryFile, DamagedFiles) {
  const auto bars = sim::HistoryFiles::dayBars(20240101, 3, 10);
  std::string raw = H::encodeBars(bars);
  // The header still promises 3 bars, but only 30 bytes of the third remain, so the parser has to
  // stop after the second.
  raw.resize(4 + 2 * H::kBarBytes + 30);  // count 3, two whole bars and a part
  EXPECT_EQ(H::parseBars(raw).size(), 2u);
  // Unlike the cut raw data above, a damaged archive yields no bars at all, and neither does a
  // missing or empty file.
  EXPECT_TRUE(H::readHistoryData(sim::HistoryFiles::pack(bars, Packing::Truncated)).empty());
  EXPECT_TRUE(H::readHistoryData(sim::HistoryFiles::pack(bars, Packing::Garbage)).empty());
  EXPECT_TRUE(H::readHistoryData(std::nullopt).empty());
  EXPECT_TRUE(H::readHistoryData(std::string()).empty());
  // A count far beyond the data allocates by the data.
  std::string huge = H::encodeBars(bars);
  // The count is big-endian, so this byte is its highest: 00 00 00 03 becomes 7F 00 00 03, about
  // 2.1 billion. Three bars still come back.
  huge[0] = 0x7f;
  EXPECT_EQ(H::parseBars(huge).size(), 3u);
  // Sets the sign bit of the count.
  huge[0] = static_cast<char>(0x80);
  EXPECT_TRUE(H::parseBars(huge).empty()) << "negative count";
  // Inflated output is capped.
  const std::string packed = sim::HistoryFiles::pack(sim::HistoryFiles::dayBars(20240101, 1000, 1), Packing::Zlib);
  // A count of 4 bytes and 1000 bars of 52 bytes make 52004. The limit is inclusive: exactly that
  // size passes, and one byte less makes the call fail.
  EXPECT_TRUE(H::uncompressZippedData(packed, 4 + 52 * 1000));
  EXPECT_FALSE(H::uncompressZippedData(packed, 4 + 52 * 1000 - 1));
}

TEST(HistoryFile, OutputBufferSizedByTheFile) {
  // A one-byte file reads nothing, and its output buffer stays small.
  const std::string oneByte(1, '\x78');
  std::string out;
  // inflateInto fills the caller's string, so its capacity can be inspected even after a failure.
  // One byte cannot be a complete file, as a zlib header alone takes two.
  EXPECT_FALSE(H::inflateInto(out, oneByte));
  EXPECT_TRUE(out.empty());
  EXPECT_LT(out.capacity(), 4096u);
  EXPECT_FALSE(H::uncompressZippedData(oneByte));
  EXPECT_TRUE(H::readHistoryData(oneByte).empty());

  // Whole files inflate to the bytes written, in a buffer near their size.
  for (int count : {0, 1, 5000}) {
    // Zero bars is still a valid file holding just the 4-byte count, so it has to inflate
    // successfully rather than count as a failure.
    const auto bars = sim::HistoryFiles::dayBars(20240101, count, 10);
    for (Packing packing : {Packing::Zlib, Packing::Gzip}) {
      const std::string packed = sim::HistoryFiles::pack(bars, packing);
      const auto inflated = H::uncompressZippedData(packed);
      ASSERT_TRUE(inflated) << count;
      EXPECT_EQ(*inflated, H::encodeBars(bars)) << count;
      // The 4096 floor covers the small cases: one bar is 56 bytes, and twice that would be too
      // tight a bound. For 5000 bars the size is 260004, so the capacity has to stay below 520008.
      EXPECT_LT(inflated->capacity(), std::max<std::size_t>(4096, inflated->size() * 2)) << count;
      EXPECT_EQ(H::readHistoryData(packed), bars) << count;
    }
  }
}

TEST(HistoryFile, AddressesFromValidatedParts) {
  // An empty scheme falls back to https, an upper-case one is lowered, and an IPv6 host gets
  // brackets so that its colons cannot be taken for the port separator.
  EXPECT_EQ(H::httpURLPath("", "quote.example.com", 8080), "https://quote.example.com:8080");
  EXPECT_EQ(H::httpURLPath("http", "10.0.0.1", 80), "http://10.0.0.1:80");
  EXPECT_EQ(H::httpURLPath("HTTP", "::1", 81), "http://[::1]:81");
  // Each row breaks one part: an unsupported scheme, an empty host, a host with a character that
  // would alter the address, a port outside the range, or a leading hyphen.
  for (auto [type, host, port] : std::vector<std::tuple<std::string, std::string, int>>{
           {"ftp", "h", 1}, {"http", "", 1}, {"http", "h/x", 1}, {"http", "user@h", 1}, {"http", "h", 65536},
           {"http", "h", -1}, {"http", "h:1", 2}, {"http", "-h", 2}})
    EXPECT_FALSE(H::httpURLPath(type, host, port)) << type << " " << host << " " << port;

  // The ids become path segments between the base and the kind, and the number becomes the file
  // name.
  EXPECT_EQ(H::historyAddress("http://h:1", "M1", "C1", H::Kind::Day, 7), "http://h:1/M1/C1/day/7.zip");
  EXPECT_EQ(H::historyAddress("http://h:1", "M1", "ag.T-1_x", H::Kind::FiveMin, 2),
            "http://h:1/M1/ag.T-1_x/5min/2.zip");
  // These ids are empty, would change the path ("..", "/", "%2f"), would start a query ("?"), or
  // hold a blank or non-ASCII bytes.
  for (const char* id : {"", ".", "..", "a/b", "a%2fb", "a b", "\xe7\x99\xbd", "a?b"})
    EXPECT_FALSE(H::historyAddress("http://h:1", id, "C1", H::Kind::Day, 1)) << id;
  // An empty base gives no address, even when the ids are good.
  EXPECT_FALSE(H::historyAddress("", "M1", "C1", H::Kind::Day, 1));
}

TEST(HistoryFile, FiveMinuteAveragesRepaired) {
  std::vector<Quotation_KLineData> bars(4);
  bars[0].closePrice = 5;  // no volume, first: its close
  bars[1].balancePrice = 7;
  bars[2].totalAmount = 0;  // no volume: the bar before's
  bars[3].totalAmount = 4;
  bars[3].totalMoney = 30;
  // Bars depend on the one before, so order matters: bar 0 takes its close, 5; bar 1 keeps its own
  // 7; bar 2 has no volume and takes that 7; bar 3 gets 30 / 4 = 7.5.
  H::repairMin5Balance(bars);
  EXPECT_EQ(bars[0].balancePrice, 5);
  EXPECT_EQ(bars[1].balancePrice, 7);
  EXPECT_EQ(bars[2].balancePrice, 7);
  EXPECT_EQ(bars[3].balancePrice, 7.5f);
}

// ---- the history-file thread ----

class FakeStore : public Quotation_HistoryStore {
 public:
  std::string base;
  std::string httpURLPath() const override { return base; }
  // The edit runs under the lock, so a test never copies a half-changed entry. It must not call
  // back into the store, because std::mutex is not recursive. An unknown commodity returns false
  // and is not created.
  bool editHistoryEntry(const Quotation_CommodityInfo& key,
                        const std::function<void(Quotation_HistoryEntry&)>& edit) override {
    std::lock_guard lock(mutex);
    auto it = entries.find(key.commodityID.value_or(""));
    if (it == entries.end()) return false;
    edit(it->second);
    return true;
  }
  void historyMerged(const Quotation_CommodityInfo&) override { ++merges; }
  // Returns a copy, so a test can look at it while the worker goes on. Unlike editHistoryEntry,
  // asking for an unknown commodity creates an empty entry.
  Quotation_HistoryEntry entry(const std::string& commodity) {
    std::lock_guard lock(mutex);
    return entries[commodity];
  }
  void setEntry(const std::string& commodity, Quotation_HistoryEntry entry) {
    std::lock_guard lock(mutex);
    entries[commodity] = std::move(entry);
  }
  std::mutex mutex;
  std::map<std::string, Quotation_HistoryEntry> entries;
  // Atomic because historyMerged counts without taking the mutex.
  std::atomic<int> merges{0};
};

// The kind of line is carried by the object's dynamic type; the market is fixed to M1, which is
// where the tests put their files.
std::shared_ptr<Quotation_HttpRequestVO> request(bool day, const std::string& commodity) {
  std::shared_ptr<Quotation_HttpRequestVO> r;
  if (day) {
    r = std::make_shared<Quotation_DayLineHttpRequestVO>();
  } else {
    r = std::make_shared<Quotation_FiveMinLineHttpRequestVO>();
  }
  r->marketID = "M1";
  r->commodityID = commodity;
  return r;
}

class HistoryThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start();
    store->base = server.baseURL();
  }
  sim::LoopbackServer server;
  // Has to follow server, since members are built in declaration order and this one is given a
  // reference to it.
  sim::HistoryFiles files{server};
  std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
};

TEST_F(HistoryThreadTest, DayNumbersEndAtMinusOneFiveMinuteNumbersStayAtZero) {
  files.put("M1", "C1", "day", 1, sim::HistoryFiles::pack(sim::HistoryFiles::dayBars(20240101, 3, 10), Packing::Zlib));
  files.put("M1", "C1", "5min", 1,
            sim::HistoryFiles::pack(sim::HistoryFiles::fiveMinuteBars(202401020905, 2, 10), Packing::Gzip));
  Quotation_HistoryEntry entry;
  // The number names the next file to fetch. Both start at 1, yet after that file the day number
  // goes to -1 and the five-minute number to 0.
  entry.preDayKLineFileNo = 1;
  entry.preMin5KLineFileNo = 1;
  // The file holds 1 to 3 January at 10 and the cache 3 and 4 January at 50. Merged by date that
  // makes four bars, with the 3rd opening at 10.
  entry.dayKLine = sim::HistoryFiles::dayBars(20240103, 2, 50);  // the 3rd is in the file too: the file's wins
  store->setEntry("C1", entry);

  Quotation_HttpThread thread(store);
  // The thread is never started here, so the work is done when the call returns and the entry can
  // be read at once.
  thread.getDayLine(*request(true, "C1"));
  thread.get5MinLine(*request(false, "C1"));
  auto after = store->entry("C1");
  EXPECT_EQ(after.preDayKLineFileNo, -1);
  EXPECT_EQ(after.preMin5KLineFileNo, 0);
  ASSERT_EQ(after.dayKLine.size(), 4u);
  EXPECT_EQ(after.dayKLine[0].date, 20240101);
  EXPECT_EQ(after.dayKLine[2].date, 20240103);
  EXPECT_EQ(after.dayKLine[2].openPrice, 10) << "the file's bar replaced the cached one";
  EXPECT_EQ(after.dayKLine[3].date, 20240104);
  ASSERT_EQ(after.min5KLine.size(), 2u);
  // Five-minute dates carry the time as well: 202401020905 plus five minutes is 202401020910.
  EXPECT_EQ(after.min5KLine[1].date, 202401020910);
  EXPECT_EQ(store->merges, 2);

  // Nothing is left: no further fetch, and the numbers stay.
  thread.getDayLine(*request(true, "C1"));
  thread.get5MinLine(*request(false, "C1"));
  after = store->entry("C1");
  EXPECT_EQ(after.preDayKLineFileNo, -1);
  EXPECT_EQ(after.preMin5KLineFileNo, 0);
  EXPECT_EQ(files.hits("/M1/C1/day/1.zip"), 1);
  EXPECT_EQ(files.hits("/M1/C1/5min/1.zip"), 1);
}

TEST_F(HistoryThreadTest, CachedFilesAreReadWithoutADownload) {
  files.put("M1", "C1", "day", 3, sim::HistoryFiles::pack(sim::HistoryFiles::dayBars(20240101, 3, 10), Packing::Zlib));
  Quotation_HttpThread thread(store);
  const std::string url = server.baseURL() + "/M1/C1/day/3.zip";
  EXPECT_EQ(thread.getHistoryData(url).size(), 3u);
  EXPECT_EQ(thread.getHistoryData(url).size(), 3u);
  // Both reads returned three bars, but the server saw one request, so the second came from the
  // cached copy.
  EXPECT_EQ(files.hits("/M1/C1/day/3.zip"), 1);
  const auto path = NetWorkFile::historyCachePath(url);
  ASSERT_TRUE(path);
  EXPECT_TRUE(std::filesystem::exists(*path));
  EXPECT_NE(path->string().find("KlineHistory"), std::string::npos);
}

TEST_F(HistoryThreadTest, ADamagedFileIsDeletedAndFetchedAgain) {
  files.put("M1", "C1", "day", 2, sim::HistoryFiles::pack(sim::HistoryFiles::dayBars(20240101, 3, 10), Packing::Truncated));
  Quotation_HistoryEntry entry;
  entry.preDayKLineFileNo = 2;
  store->setEntry("C1", entry);
  Quotation_HttpThread thread(store);
  thread.getDayLine(*request(true, "C1"));
  const auto path = NetWorkFile::historyCachePath(server.baseURL() + "/M1/C1/day/2.zip");
  ASSERT_TRUE(path);
  EXPECT_FALSE(std::filesystem::exists(*path)) << "the damaged copy is removed";
  EXPECT_EQ(store->entry("C1").preDayKLineFileNo, 1) << "the number still moves on";
  EXPECT_TRUE(store->entry("C1").dayKLine.empty());

  // The server now has a good file: asking for number 2 again downloads it.
  files.put("M1", "C1", "day", 2, sim::HistoryFiles::pack(sim::HistoryFiles::dayBars(20240101, 3, 10), Packing::Zlib));
  // Puts the number back from 1 to 2 so the same file is asked for again. The second hit below
  // depends on the damaged copy being gone; a cached one would be read instead.
  entry.preDayKLineFileNo = 2;
  store->setEntry("C1", entry);
  thread.getDayLine(*request(true, "C1"));
  EXPECT_EQ(files.hits("/M1/C1/day/2.zip"), 2);
  EXPECT_EQ(store->entry("C1").dayKLine.size(), 3u);

  // A missing file (404) fails the same way.
  entry.preDayKLineFileNo = 5;
  store->setEntry("C1", entry);
  thread.getDayLine(*request(true, "C1"));
  EXPECT_EQ(store->entry("C1").preDayKLineFileNo, 4);
}

TEST_F(HistoryThreadTest, BadIdsNeverReachTheNetworkOrTheDisk) {
  Quotation_HistoryEntry entry;
  entry.preDayKLineFileNo = 3;
  store->setEntry("../../etc", entry);
  Quotation_HttpThread thread(store);
  auto bad = request(true, "../../etc");
  // The id climbs out of the base path, so no request may be sent, yet the number still drops from
  // 3 to 2 and the entry does not stay stuck on that file.
  thread.getDayLine(*bad);
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_EQ(store->entry("../../etc").preDayKLineFileNo, 2);
}

TEST_F(HistoryThreadTest, OnlyTheNewestWaitingRequestSurvives) {
  std::mutex mutex;
  std::condition_variable released;
  bool go = false;
  std::vector<std::string> fetched;
  Quotation_HttpThread::Files fake;
  // Records the address and then holds the worker until go is set. The wait releases the mutex, so
  // the test can look at fetched meanwhile. Returning nullopt counts as a failed download, which
  // still lowers the file number.
  fake.fetch = [&](const std::string& url) -> std::optional<std::string> {
    std::unique_lock lock(mutex);
    fetched.push_back(url);
    released.wait(lock, [&] { return go; });
    return std::nullopt;
  };
  fake.discard = [](const std::string&) {};
  for (const char* c : {"A", "B", "C"}) {
    Quotation_HistoryEntry entry;
    entry.preDayKLineFileNo = 5;
    store->setEntry(c, entry);
  }
  // Declared after the mutex, condition and list that fake.fetch captures by reference, so it is
  // destroyed before them.
  Quotation_HttpThread thread(store, fake);
  ASSERT_TRUE(thread.start());
  thread.askForData(request(true, "A"));
  // A has to be in progress before B and C are queued; while still waiting, it could be replaced
  // by them.
  ASSERT_TRUE(testsupport::waitUntil([&] {
    std::lock_guard lock(mutex);
    return fetched.size() == 1;
  }));
  thread.askForData(request(true, "B"));
  thread.askForData(request(true, "C"));
  // The request in progress is not counted: with A being fetched, C has taken B's place as the one
  // waiting.
  EXPECT_EQ(thread.pendingCount(), 1u);
  {
    // Changing go under the mutex keeps the worker from missing the wake-up between its check and
    // its sleep. It stays true, so the fetch for C passes straight through.
    std::lock_guard lock(mutex);
    go = true;
  }
  released.notify_all();
  ASSERT_TRUE(testsupport::waitUntil([&] { return store->entry("C").preDayKLineFileNo == 4; }));
  ASSERT_TRUE(testsupport::waitUntil([&] { return thread.pendingCount() == 0; }));
  EXPECT_EQ(store->entry("B").preDayKLineFileNo, 5) << "the dropped request did nothing";
  std::lock_guard lock(mutex);
  // One fetch for A and one for C; B never reached the fetch function.
  ASSERT_EQ(fetched.size(), 2u);
  EXPECT_NE(fetched[1].find("/C/day/5.zip"), std::string::npos);
}

TEST_F(HistoryThreadTest, ARequestArrivingDuringItsPredecessorIsHandled) {
  files.installDemo();
  Quotation_HistoryEntry entry;
  entry.preDayKLineFileNo = 3;
  entry.preMin5KLineFileNo = 2;
  store->setEntry("C1", entry);
  Quotation_HttpThread thread(store);
  ASSERT_TRUE(thread.start());
  thread.askForData(request(true, "C1"));
  thread.askForData(request(false, "C1"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return store->entry("C1").preMin5KLineFileNo == 1; }));
  thread.askForData(request(true, "C1"));
  // The first day request may have run, or may have been replaced by the five-minute one while
  // waiting. The number then ends at 1 or 2, hence the <=.
  ASSERT_TRUE(testsupport::waitUntil([&] { return store->entry("C1").preDayKLineFileNo <= 2 && thread.pendingCount() == 0; }));
  EXPECT_FALSE(store->entry("C1").min5KLine.empty());
  thread.pleaseStop();
}

}  // namespace
