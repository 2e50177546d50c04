// The response factory's fatal paths (unknown type, cut frames, counts it
// will not allocate for) and the buffered socket source it reads from.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <set>
#include <thread>

#include "FeedWireBytes.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_ChartResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_MarketResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "QV_Quotation/Thread/Quotation_BufferedSocketInputStream.h"
#include "util/Exception/VelkExceptions.h"

// ---- largest single allocation on the test thread --------------------------------
//
// The program's operator new also notes the largest block asked for while a
// test thread watches, so a test can show that a count off the wire allocated
// nothing sized by it.
namespace {
thread_local bool tWatching = false;
thread_local std::size_t tLargest = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (tWatching && size > tLargest) tLargest = size;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (tWatching && size > tLargest) tLargest = size;
  return std::malloc(size == 0 ? 1 : size);
}
// Every form that can free a block from the forms above, so that no block
// crosses between ours and the runtime's (AddressSanitizer replaces them all).
// ThreadSanitizer's own forms free from the same heap as its malloc, and they
// are kept: Qt's pooled painting threads free blocks the main thread made,
// handed over through Qt's uninstrumented pool, and a free in this file would
// be reported as a race where the runtime's free, called from Qt, is not.
#if !defined(__SANITIZE_THREAD__)
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

namespace {

using namespace feedtest;

struct LargestAllocation {
  LargestAllocation() {
    tLargest = 0;
    tWatching = true;
  }
  ~LargestAllocation() { tWatching = false; }
  std::size_t bytes() const { return tLargest; }
};

// Serves bytes like a socket: cannot tell what is still to come, and throws
// as a failed receive does when they run out.
class SocketLikeSource final : public InputStream {
 public:
  explicit SocketLikeSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::int64_t getBytes(void* buffer, std::size_t length) override {
    if (length > bytes_.size() - offset_) throw IllegalArgumentException("接收数据失败！");
    std::memcpy(buffer, bytes_.data() + offset_, length);
    offset_ += length;
    return static_cast<std::int64_t>(length);
  }
  std::size_t consumed() const { return offset_; }

 private:
  std::string bytes_;
  std::size_t offset_ = 0;
};

const std::set<int> kAnswerTypes = {0, 1, 3, 4, 6, 7, 8, 9, 12, 14, 15, 16, 19, 21, 22, 26, 27};

TEST(Factory, UnknownTypeIsFatalAndReadsNothing) {
  for (int type = 0; type < 256; ++type) {
    SCOPED_TRACE(type);
    const bool known = kAnswerTypes.count(type) > 0;
    EXPECT_EQ(Quotation_ResponseVO::makeResponseVO(type) != nullptr, known);
    if (known) continue;
    NSDataInputStream source(Wire().u8(static_cast<unsigned>(type)).u8(0xAA).u8(0xBB));
    const Quotation_Frame frame = Quotation_ResponseVO::readFrame(source);
    EXPECT_EQ(frame.status, Quotation_FrameStatus::UnknownType);
    EXPECT_TRUE(frame.fatal());
    EXPECT_FALSE(frame.response);
    EXPECT_EQ(frame.protocolType, type);
    EXPECT_EQ(source.remaining(), 2);
  }
}

TEST(Factory, FramesInARowThenEnd) {
  std::string stream;
  const auto samples = sampleFrames();
  for (const auto& [name, frame] : samples) stream += frame;
  NSDataInputStream source(stream);
  for (const auto& [name, bytes] : samples) {
    const Quotation_Frame frame = Quotation_ResponseVO::readFrame(source);
    ASSERT_EQ(frame.status, Quotation_FrameStatus::Ok) << name;
    EXPECT_EQ(frame.response->getProtocolType(), static_cast<unsigned char>(bytes[0])) << name;
  }
  const Quotation_Frame end = Quotation_ResponseVO::readFrame(source);
  EXPECT_EQ(end.status, Quotation_FrameStatus::End);
  EXPECT_FALSE(end.fatal());
  EXPECT_EQ(end.protocolType, -1);
}

// Every cut of every answer, from a memory source and from a socket-like one,
// is fatal and hands on no record: no partly read record reaches the caches.
TEST(Factory, CutFrameIsFatalAndYieldsNoRecord) {
  for (const auto& [name, bytes] : sampleFrames()) {
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
      SCOPED_TRACE(name + " cut at " + std::to_string(cut));
      NSDataInputStream memory(bytes.substr(0, cut));
      const Quotation_Frame fromMemory = Quotation_ResponseVO::readFrame(memory);
      EXPECT_TRUE(fromMemory.fatal());
      EXPECT_FALSE(fromMemory.response);
      SocketLikeSource socket(bytes.substr(0, cut));
      const Quotation_Frame fromSocket = Quotation_ResponseVO::readFrame(socket);
      EXPECT_EQ(fromSocket.status, Quotation_FrameStatus::ReadFailed);
      EXPECT_FALSE(fromSocket.response);
    }
    NSDataInputStream nothing("");
    EXPECT_EQ(Quotation_ResponseVO::readFrame(nothing).status, Quotation_FrameStatus::End);
  }
}

TEST(Factory, BreakInTheThirdCommodityDropsTheTable) {
  Wire w;
  w.u8(3).i32(0).i32(0).i32(3);
  for (const char* id : {"AG", "CU"})
    w.str(id).str("1").f32(1).str("n").i32(0).str("").str("").i32(0).i32(0).f32(0.01f);
  w.str("AU").str("1").f32(1);  // the third commodity stops after its unit
  SocketLikeSource source(w);
  const Quotation_Frame frame = Quotation_ResponseVO::readFrame(source);
  EXPECT_EQ(frame.status, Quotation_FrameStatus::ReadFailed);
  EXPECT_FALSE(frame.response);
}

// ---- counts off the wire --------------------------------------------------------

struct CountCase {
  const char* list;
  std::size_t cap;
  std::function<std::string(std::int64_t)> frameUpToCount;  // the frame up to and with the count
};

std::string commodityUpTo(bool sections, std::int64_t count) {
  Wire w;
  w.u8(3).i32(0).i32(0).i32(1).str("AG").str("1").f32(1).str("n").i32(0).str("").str("");
  if (sections) w.i32(0);
  return w.i32(count);
}

const CountCase kCounts[] = {
    {"markets", Quotation_ListCaps::kMarkets, [](auto n) { return Wire().u8(1).i32(n).bytes(); }},
    {"commodities", Quotation_ListCaps::kCommodityProperties,
     [](auto n) { return Wire().u8(3).i32(0).i32(0).i32(n).bytes(); }},
    {"pinyin texts", Quotation_ListCaps::kPinyins, [](auto n) { return commodityUpTo(false, n); }},
    {"section numbers", Quotation_ListCaps::kTradeSectionNumbers,
     [](auto n) { return commodityUpTo(true, n); }},
    {"trade sections", Quotation_ListCaps::kTradeSections,
     [](auto n) { return Wire().u8(8).str("1").i32(n).bytes(); }},
    {"industries", Quotation_ListCaps::kDictEntries, [](auto n) { return Wire().u8(15).i32(n).bytes(); }},
    {"regions", Quotation_ListCaps::kDictEntries, [](auto n) { return Wire().u8(16).i32(n).bytes(); }},
    {"quote levels", Quotation_ListCaps::kQuoteLevels, [](auto n) { return quoteHead().i32(n).bytes(); }},
    {"my commodities", Quotation_ListCaps::kMyCommodities,
     [](auto n) { return Wire().u8(19).i32(n).bytes(); }},
    {"sort rows", Quotation_ListCaps::kSortRows, [](auto n) { return sortHeader(n).bytes(); }},
    {"ranking rows", Quotation_ListCaps::kMarketSortRows,
     [](auto n) { return Wire().u8(27).i32(2).i32(10).i32(n).bytes(); }},
    {"minute points", Quotation_ListCaps::kMinDataPoints,
     [](auto n) { return Wire().u8(6).str("1").str("AG").i32(n).bytes(); }},
    {"bills", Quotation_ListCaps::kBills,
     [](auto n) { return Wire().u8(7).str("1").str("AG").u8(0).i64(-1).i64(18).i32(n).bytes(); }},
    {"bars", Quotation_ListCaps::kKLineBars,
     [](auto n) { return Wire().u8(21).str("1").str("AG").i16(0).i32(0).i32(n).bytes(); }},
};

constexpr std::size_t kSmallAllocation = 64 * 1024;

TEST(Counts, HugeCountIsRefusedBeforeAnyAllocation) {
  for (const auto& c : kCounts) {
    SCOPED_TRACE(c.list);
    const std::string head = c.frameUpToCount(0x7FFFFFFF);
    const std::string frame = head + std::string(64, '\0');
    {
      NSDataInputStream memory(frame);
      LargestAllocation largest;
      const Quotation_Frame result = Quotation_ResponseVO::readFrame(memory);
      EXPECT_EQ(result.status, Quotation_FrameStatus::CountRefused);
      EXPECT_FALSE(result.response);
      EXPECT_LT(largest.bytes(), kSmallAllocation);
    }
    {
      SocketLikeSource socket(frame);
      LargestAllocation largest;
      const Quotation_Frame result = Quotation_ResponseVO::readFrame(socket);
      EXPECT_EQ(result.status, Quotation_FrameStatus::CountRefused);
      EXPECT_LT(largest.bytes(), kSmallAllocation);
      EXPECT_EQ(socket.consumed(), head.size()) << "read on past a refused count";
    }
  }
}

TEST(Counts, CapHoldsWhereTheSourceCannotTell) {
  for (const auto& c : kCounts) {
    SCOPED_TRACE(c.list);
    const auto cap = static_cast<std::int64_t>(c.cap);
    SocketLikeSource over(c.frameUpToCount(cap + 1));
    EXPECT_EQ(Quotation_ResponseVO::readFrame(over).status, Quotation_FrameStatus::CountRefused);
    // At the cap the count is taken, but the list grows only as items arrive:
    // here none do, and nothing near cap × item size was asked for.
    SocketLikeSource atCap(c.frameUpToCount(cap));
    LargestAllocation largest;
    const Quotation_Frame result = Quotation_ResponseVO::readFrame(atCap);
    EXPECT_EQ(result.status, Quotation_FrameStatus::ReadFailed);
    EXPECT_LT(largest.bytes(), 512 * 1024);
  }
}

TEST(Counts, CountBeyondTheBytesLeftIsRefused) {
  // Two bars (104 bytes) claimed, one and a half present.
  const std::string head = kCounts[13].frameUpToCount(2);
  NSDataInputStream memory(head + std::string(78, '\0'));
  EXPECT_EQ(Quotation_ResponseVO::readFrame(memory).status, Quotation_FrameStatus::CountRefused);
  // Exactly two bars read.
  NSDataInputStream whole(head + std::string(104, '\0'));
  const Quotation_Frame frame = Quotation_ResponseVO::readFrame(whole);
  ASSERT_EQ(frame.status, Quotation_FrameStatus::Ok);
  EXPECT_EQ(frame.response->as<Quotation_KLineResponseVO>()->kLineDataArray.size(), 2u);
}

TEST(Counts, NegativeCountIsAnEmptyList) {
  NSDataInputStream source(Wire().u8(7).str("1").str("AG").u8(0).i64(0).i64(0).i32(-7).str("t"));
  const Quotation_Frame frame = Quotation_ResponseVO::readFrame(source);
  ASSERT_EQ(frame.status, Quotation_FrameStatus::Ok);
  const auto* bills = frame.response->as<Quotation_BillDataResponseVO>();
  EXPECT_TRUE(bills->billDataArray.empty());
  EXPECT_EQ(bills->moreStr, "t");
  EXPECT_EQ(source.remaining(), 0);
}

// ---- buffered socket source --------------------------------------------------------

class SocketPair : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
  void TearDown() override {
    for (int& fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  int reader() const { return fds_[0]; }
  void send(std::string_view bytes) const {
    ASSERT_EQ(::send(fds_[1], bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  void closeWriter() {
    ::close(fds_[1]);
    fds_[1] = -1;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(SocketPair, ManyFramesCostOneReceive) {
  std::string stream;
  std::size_t frames = 0;
  for (int round = 0; round < 10; ++round)
    for (const auto& [name, frame] : sampleFrames()) {
      stream += frame;
      ++frames;
    }
  send(stream);
  closeWriter();
  Quotation_BufferedSocketInputStream source(reader());
  for (std::size_t i = 0; i < frames; ++i)
    ASSERT_EQ(Quotation_ResponseVO::readFrame(source).status, Quotation_FrameStatus::Ok) << i;
  EXPECT_EQ(source.receiveCount(), 1u) << "thousands of fields, one system call";
  EXPECT_EQ(Quotation_ResponseVO::readFrame(source).status, Quotation_FrameStatus::End);
}

TEST_F(SocketPair, FrameArrivingByteByByteIsJoined) {
  const std::string quote = levels(quoteHead(), 5).str("x");
  std::thread writer([&] {
    for (char byte : quote) {
      send(std::string_view(&byte, 1));
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  Quotation_BufferedSocketInputStream source(reader());
  const Quotation_Frame frame = Quotation_ResponseVO::readFrame(source);
  writer.join();
  ASSERT_EQ(frame.status, Quotation_FrameStatus::Ok);
  EXPECT_EQ(frame.response->as<Quotation_QuoteResponseVO>()->quote.bsArray.size(), 5u);
}

TEST_F(SocketPair, PeerClosingInsideABodyIsFatal) {
  const std::string quote = levels(quoteHead(), 5).str("x");
  send(Wire().u8(0).bytes() + quote.substr(0, quote.size() / 2));
  closeWriter();
  Quotation_BufferedSocketInputStream source(reader());
  EXPECT_EQ(Quotation_ResponseVO::readFrame(source).status, Quotation_FrameStatus::Ok);
  const Quotation_Frame cut = Quotation_ResponseVO::readFrame(source);
  EXPECT_EQ(cut.status, Quotation_FrameStatus::ReadFailed);
  EXPECT_FALSE(cut.response);
}

TEST_F(SocketPair, SilenceInsideABodyTimesOut) {
  timeval timeout{0, 50 * 1000};
  ASSERT_EQ(::setsockopt(reader(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout), 0);
  send(Wire().u8(9).str("1").i32(20240105).bytes());  // the time is missing
  Quotation_BufferedSocketInputStream source(reader());
  const Quotation_Frame frame = Quotation_ResponseVO::readFrame(source);
  EXPECT_EQ(frame.status, Quotation_FrameStatus::ReadFailed);
  EXPECT_FALSE(frame.response);
  // Silence between frames ends the stream without a frame.
  EXPECT_EQ(Quotation_ResponseVO::readFrame(source).status, Quotation_FrameStatus::End);
}

TEST_F(SocketPair, ReadsLargerThanTheBuffer) {
  const std::string name(1000, 'n');
  send(Wire().u8(22).str(name).u8(12).i32(30).bytes());
  closeWriter();
  Quotation_BufferedSocketInputStream source(reader(), 16);
  const Quotation_Frame first = Quotation_ResponseVO::readFrame(source);
  ASSERT_EQ(first.status, Quotation_FrameStatus::Ok);
  EXPECT_EQ(first.response->as<Quotation_ServerNameResponseVO>()->serverName, name);
  const Quotation_Frame second = Quotation_ResponseVO::readFrame(source);
  ASSERT_EQ(second.status, Quotation_FrameStatus::Ok);
  EXPECT_EQ(second.response->as<Quotation_MinLineIntervalResponseVO>()->timeInterval, 30);
}

}  // namespace
