/*
 * Checks a binary message format from both ends: big-endian numbers, and texts led by a two-byte
 * count of their bytes. Most tests either compare a write sequence with bytes spelled out by hand
 * or feed what the writer flushed to a reader, which takes it as a stream or in place from memory.
 * Short, invalid and misreporting sources follow, where a memory read must give zero or an absent
 * text and the truncated flag tells missing bytes from bad ones. The last tests run over a
 * connected socket pair made afresh for each test, where a lost peer raises an exception on
 * reading and gives false on writing.
 */
#include "util/DataStream/DataStream.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "util/Exception/VelkExceptions.h"

namespace {

// Takes ints so that 0xFF can be listed without a narrowing error where char is signed. Zeros
// survive because the string grows by push_back instead of being read as a C string.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// The bytes one write sequence leaves in a memory sink after flush.
std::string written(const std::function<void(DataOutputStream&)>& write) {
  // The sink is declared first so that it outlives the writer built on it. Its data is read after
  // flush() because the bytes wait in the writer until then.
  NSDataOutputStream sink;
  DataOutputStream out(sink);
  write(out);
  EXPECT_TRUE(out.flush());
  return sink.getData();
}

TEST(DataOutputStream, EncodesBigEndianTable) {
  struct Case {
    const char* what;
    std::function<void(DataOutputStream&)> write;
    std::string expected;
  };
  // Expected bytes are worked out by hand, so a mistake shared by writer and reader cannot hide.
  // 4294967297 is 0x100000001, whose low 32 bits are 1; 1.5f has the bit pattern 0x3FC00000. The
  // Chinese text is one character but three bytes, so its count is 3. An absent text is a bare
  // zero count.
  const Case cases[] = {
      {"byte 255", [](auto& o) { o.writeByte(255); }, bytes({0xFF})},
      {"byte keeps low 8 bits", [](auto& o) { o.writeByte(0x1234); }, bytes({0x34})},
      {"short -2", [](auto& o) { o.writeShort(-2); }, bytes({0xFF, 0xFE})},
      {"short 0x1234", [](auto& o) { o.writeShort(0x1234); }, bytes({0x12, 0x34})},
      {"int 2^32+1 keeps low 32 bits", [](auto& o) { o.writeInt(4294967297LL); },
       bytes({0, 0, 0, 1})},
      {"int -1", [](auto& o) { o.writeInt(-1); }, bytes({0xFF, 0xFF, 0xFF, 0xFF})},
      {"long", [](auto& o) { o.writeLong(0x0102030405060708LL); },
       bytes({1, 2, 3, 4, 5, 6, 7, 8})},
      {"float 1.5", [](auto& o) { o.writeFloat(1.5f); }, bytes({0x3F, 0xC0, 0, 0})},
      {"double -2.0", [](auto& o) { o.writeDouble(-2.0); }, bytes({0xC0, 0, 0, 0, 0, 0, 0, 0})},
      {"UTF ABC", [](auto& o) { o.writeUTF(std::string("ABC")); },
       bytes({0, 3, 0x41, 0x42, 0x43})},
      {"UTF absent", [](auto& o) { o.writeUTF(std::nullopt); }, bytes({0, 0})},
      {"UTF Chinese counts bytes", [](auto& o) { o.writeUTF(std::string("中")); },
       bytes({0, 3, 0xE4, 0xB8, 0xAD})},
  };
  for (const auto& c : cases) EXPECT_EQ(written(c.write), c.expected) << c.what;
}

TEST(DataOutputStream, FlushHandsTheMessageOnceAndEndsTheWriter) {
  struct CountingSink : OutputStream {
    bool write(std::string_view block) override {
      // Copies the block, since a string_view does not own its bytes and they are compared after
      // the writer has flushed.
      blocks.emplace_back(block);
      return true;
    }
    std::vector<std::string> blocks;
  } sink;
  DataOutputStream out(sink);
  out.writeShort(7);
  EXPECT_TRUE(sink.blocks.empty()) << "nothing reaches the sink before flush";
  EXPECT_TRUE(out.flush());
  out.writeInt(9);  // after flush: dropped
  // A second flush still reports success but must not hand over another block, which the count of
  // one below proves.
  EXPECT_TRUE(out.flush());
  ASSERT_EQ(sink.blocks.size(), 1u);
  EXPECT_EQ(sink.blocks[0], bytes({0, 7}));
  EXPECT_TRUE(out.buffer().empty());
}

TEST(DataOutputStream, RefusesUtfOverCountWithoutWriting) {
  NSDataOutputStream sink;
  DataOutputStream out(sink);
  // 65535 is the largest count two bytes can hold; 65536 would wrap to 0. The buffer size after
  // the throw shows that the length is checked before the count is written, so the earlier text
  // stays intact.
  out.writeUTF(std::string(65535, 'x'));
  EXPECT_EQ(out.buffer().size(), 2u + 65535u);
  EXPECT_THROW(out.writeUTF(std::string(65536, 'x')), IllegalArgumentException);
  EXPECT_EQ(out.buffer().size(), 2u + 65535u);
}

TEST(DataInputStream, DecodesTable) {
  // The 28 bytes split into 1, 1, 2, 4, 4, 8 and 8, in the order of the reads below. The first two
  // are both 0xFF, to show that readByte() gives the unsigned 255 and read() the signed -1.
  NSDataInputStream source(bytes({0xFF, 0xFF, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x00, 0x3F, 0xC0, 0,
                                  0, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 1}));
  DataInputStream in(source);
  EXPECT_EQ(in.readByte(), 255);
  EXPECT_EQ(in.read(), -1);
  EXPECT_EQ(in.readShort(), -2);
  EXPECT_EQ(in.readInt(), INT32_MIN);
  EXPECT_EQ(in.readFloat(), 1.5f);
  EXPECT_EQ(in.readDouble(), -2.0);
  EXPECT_EQ(in.readLong(), INT64_MIN + 1);
  EXPECT_FALSE(in.truncated());
  EXPECT_EQ(source.remaining(), 0);
}

TEST(DataStreams, RoundTripKeepsValuesAndBitPatterns) {
  // A NaN with extra payload bits. It never equals itself and -0.0f equals 0.0f, so both are
  // compared by bit pattern after the trip.
  const double nan = std::bit_cast<double>(0x7FF8000000000123ULL);
  const std::string chinese = "商品现货交易客户端：买入 100 手";
  const std::string text = written([&](DataOutputStream& o) {
    o.writeUTF(chinese);
    o.writeUTF(std::string());
    o.writeDouble(nan);
    o.writeFloat(-0.0f);
    o.writeLong(INT64_MAX);
    // The count has its top bit set: read as a signed 16-bit number, 0x9C40 would be -25536
    // instead of 40000.
    o.writeUTF(std::string(40000, 'a'));  // count 9C 40
  });
  NSDataInputStream source(text);
  DataInputStream in(source);
  EXPECT_EQ(in.readUTF(), chinese);
  // An empty text comes back as present and empty, not as absent.
  EXPECT_EQ(in.readUTF(), std::string());
  EXPECT_EQ(std::bit_cast<std::uint64_t>(in.readDouble()), 0x7FF8000000000123ULL);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(in.readFloat()), 0x80000000u);
  EXPECT_EQ(in.readLong(), INT64_MAX);
  EXPECT_EQ(in.readUTF(), std::string(40000, 'a'));
  EXPECT_FALSE(in.truncated());
}

TEST(DataInputStream, InvalidUtf8GivesAbsentText) {
  // Each count matches the number of bytes behind it, so the text alone is at fault. In the last
  // row 0xE4 announces a three-byte character but the count ends after two.
  const std::string invalid[] = {
      bytes({0, 1, 0xFF}),                    // never valid
      bytes({0, 2, 0xC0, 0x80}),              // overlong NUL
      bytes({0, 3, 0xED, 0xA0, 0x80}),        // surrogate half
      bytes({0, 4, 0xF4, 0x90, 0x80, 0x80}),  // beyond U+10FFFF
      bytes({0, 2, 0xE4, 0xB8}),              // cut inside a character
  };
  for (const auto& wire : invalid) {
    NSDataInputStream source(wire);
    DataInputStream in(source);
    EXPECT_EQ(in.readUTF(), std::nullopt) << testing::PrintToString(wire);
    EXPECT_FALSE(in.truncated()) << "the bytes were all there";
  }
}

TEST(NSDataInputStream, CopiesWhatIsLeftThenReportsEnd) {
  NSDataInputStream source(bytes({1, 2, 3}));
  char buffer[5] = {};
  // Asking for more than is left is no error: 3 of the 5 bytes asked for are copied. The end shows
  // as -1 on the next call, and the offset stays at 3.
  EXPECT_EQ(source.getBytes(buffer, 5), 3);
  EXPECT_EQ(std::string(buffer, 3), bytes({1, 2, 3}));
  EXPECT_EQ(source.getBytes(buffer, 5), -1);
  EXPECT_EQ(source.offset(), 3);
}

TEST(DataInputStream, ReadPastEndIsTruncatedNeverGarbage) {
  struct Case {
    const char* what;
    std::string wire;
    std::function<bool(DataInputStream&)> readGivesZero;
  };
  // Leading bytes such as 0x7F are not zero, so a value assembled from a partial read would show.
  // The count 0x9C40 announces 40000 bytes where two follow.
  const Case cases[] = {
      {"int over 2 bytes", bytes({0x7F, 0x7F}), [](auto& in) { return in.readInt() == 0; }},
      {"long over 7 bytes", bytes({1, 1, 1, 1, 1, 1, 1}),
       [](auto& in) { return in.readLong() == 0; }},
      {"double over nothing", "", [](auto& in) { return in.readDouble() == 0.0; }},
      {"short over 1 byte", bytes({0xFF}), [](auto& in) { return in.readShort() == 0; }},
      {"UTF count without text", bytes({0x9C, 0x40, 'a', 'b'}),
       [](auto& in) { return in.readUTF() == std::nullopt; }},
      {"UTF half a count", bytes({0x00}), [](auto& in) { return in.readUTF() == std::nullopt; }},
  };
  for (const auto& c : cases) {
    NSDataInputStream source(c.wire);
    DataInputStream in(source);
    EXPECT_TRUE(c.readGivesZero(in)) << c.what;
    EXPECT_TRUE(in.truncated()) << c.what;
    // A failed read leaves no remainder to be taken for the next value: after the int over two
    // bytes, a leftover 0x7F would be read here as 127.
    EXPECT_EQ(in.readByte(), 0) << c.what << ": the source stays at its end";
  }
}

TEST(DataInputStream, UtfCountIsCheckedBeforeAllocating) {
  // A source that claims few bytes but would hand out any number: the reader
  // must trust available() and never ask for the wire count.
  struct ShortSource : InputStream {
    std::int64_t getBytes(void* buffer, std::size_t length) override {
      asked.push_back(length);
      if (served >= 3) return -1;
      // The first request is filled with 0xFF, so the two-byte count reads as 65535. Requests are
      // served at whatever length is asked and recorded, so a reader that believed the count would
      // show up in the list.
      std::memset(buffer, served == 0 ? 0xFF : 'x', length);
      served += static_cast<std::int64_t>(length);
      return static_cast<std::int64_t>(length);
    }
    // After the two count bytes this answers 1, far below the 65535 announced, which is what lets
    // the reader refuse the text.
    std::int64_t available() const override { return 3 - served; }
    std::int64_t served = 0;
    std::vector<std::size_t> asked;
  } source;
  DataInputStream in(source);
  EXPECT_EQ(in.readUTF(), std::nullopt);
  EXPECT_TRUE(in.truncated());
  for (std::size_t n : source.asked) EXPECT_LT(n, 65535u);
}

TEST(DataViewReader, ReadsInPlaceAsTheStreamDoes) {
  const std::string wire = written([](DataOutputStream& o) {
    o.writeShort(-2);
    o.writeLong(INT64_MIN + 5);
    o.writeUTF(std::string("原油0201"));
    o.writeDouble(550.1);
    o.writeByte(3);
    o.writeInt(-7);
  });
  // The stream takes the header; the rest is read in place and skipped.
  NSDataInputStream source = NSDataInputStream::over(wire);
  DataInputStream in(source);
  EXPECT_EQ(in.readShort(), -2);
  ASSERT_TRUE(in.unread());
  // The view starts where the stream stands, behind the two-byte header. Its reads do not move the
  // stream, hence the skip further down.
  DataViewReader view(*in.unread());
  EXPECT_EQ(view.readLong(), INT64_MIN + 5);
  std::optional<std::string> text;
  view.readUTF(text);
  EXPECT_EQ(text, "原油0201");
  EXPECT_DOUBLE_EQ(view.readDouble(), 550.1);
  EXPECT_EQ(view.readByte(), 3);
  // The size before minus what the view has left is what the view consumed: 8 for the long, 2 + 10
  // for the text, 8 for the double and 1 for the byte make 29 of 33. The 4 bytes left are the int.
  in.skip(in.unread()->size() - view.left());
  EXPECT_EQ(in.readInt(), -7) << "the stream goes on behind what the view read";
  EXPECT_FALSE(view.truncated() || in.truncated());

  for (const std::string& cut : {bytes({0x7F, 0x7F}), bytes({0x9C, 0x40, 'a'}), bytes({0})}) {
    DataViewReader past(cut);
    EXPECT_EQ(past.readUTF(), std::nullopt);
    EXPECT_EQ(past.readInt(), 0);
    EXPECT_TRUE(past.truncated()) << testing::PrintToString(cut);
  }
  // The count 2 covers the bad pair C0 80, and the reader must step over both to find 00 01, the
  // short 1. Nothing is missing, so truncated() stays false.
  const std::string overlong = bytes({0, 2, 0xC0, 0x80, 0, 1});
  DataViewReader invalid(overlong);
  EXPECT_EQ(invalid.readUTF(), std::nullopt);
  EXPECT_EQ(invalid.readShort(), 1) << "an invalid text is skipped whole";
  EXPECT_FALSE(invalid.truncated());

  // Overrides nothing but getBytes(), so it has no memory to offer and unread() is empty.
  struct Socketless : InputStream {
    std::int64_t getBytes(void*, std::size_t) override { return -1; }
  } other;
  EXPECT_FALSE(DataInputStream(other).unread()) << "only memory is read in place";
}

// ---- sockets --------------------------------------------------------------

class SocketPair : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
  // Closes the ends a test has left open; an end closed early is marked -1 and skipped.
  void TearDown() override {
    for (int& fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  void closeEnd(int i) {
    ::close(fds_[i]);
    // Without the mark, TearDown() would close the same number again, which by then could belong
    // to another open file.
    fds_[i] = -1;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(SocketPair, ReceiveAssemblesPartialSends) {
  const std::string message = written([](DataOutputStream& o) {
    o.writeInt(123456);
    o.writeUTF(std::string("行情数据"));
    o.writeLong(-5);
  });
  // One byte at a time with a pause, so a single receive may bring less than a value. The int
  // alone needs four sends, and the reader has to keep receiving until each value is whole.
  std::thread writer([&] {
    for (char c : message) {
      ASSERT_EQ(::send(fds_[1], &c, 1, 0), 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  SocketInputStream source(fds_[0]);
  DataInputStream in(source);
  EXPECT_EQ(in.readInt(), 123456);
  EXPECT_EQ(in.readUTF(), std::string("行情数据"));
  EXPECT_EQ(in.readLong(), -5);
  // Joined before the message and the descriptors it uses go away.
  writer.join();
}

TEST_F(SocketPair, ReceiveRaisesWhenPeerCloses) {
  // The length is given explicitly because the literal is a zero byte, which string functions
  // would take for an empty text.
  ASSERT_EQ(::send(fds_[1], "\x00", 1, 0), 1);
  closeEnd(1);
  SocketInputStream source(fds_[0]);
  char zero[1];
  EXPECT_EQ(source.getBytes(zero, 0), 0) << "a zero count never touches the socket";
  DataInputStream in(source);
  try {
    // Half a short: a memory source would set truncated() here, but the socket source raises.
    in.readShort();  // one byte arrived, then the peer went away
    FAIL() << "no exception";
  } catch (const IllegalArgumentException& e) {
    EXPECT_EQ(e.reason(), "接收数据失败！");
  }
}

TEST_F(SocketPair, SendDeliversLargeBlocksAndReportsClosedPeer) {
  // Bigger than the socket buffer: the send loops while the reader drains.
  const std::string block(4 << 20, 'q');
  std::string received;
  // The reader needs its own thread: 4 MiB do not fit the socket buffer, so write() cannot finish
  // unless someone drains the other end meanwhile.
  std::thread reader([&] {
    char buffer[65536];
    while (received.size() < block.size()) {
      const ssize_t n = ::recv(fds_[1], buffer, sizeof buffer, 0);
      // Ends the loop on a closed or failed socket, so that join() does not wait forever.
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
  });
  SocketOutputStream sink(fds_[0]);
  EXPECT_TRUE(sink.write(block));
  reader.join();
  EXPECT_EQ(received, block);

  closeEnd(1);
  // Without MSG_NOSIGNAL this would end the test program with SIGPIPE.
  EXPECT_FALSE(sink.write("after close"));
}

}  // namespace
