// The binary request path: body framing, reply reading and the exchange
// against the loopback servlet.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "ChannelFixture.h"
#include "HttpTrade/Binary/BinaryRequestVO.h"
#include "HttpTrade/Binary/BinaryResponseVO.h"
#include "HttpTrade/Communicate/HTTPCommunicate.h"
#include "RecordFixtures.h"
#include "support/Pump.h"
#include "util/DataStream/DataStream.h"
#include "util/Exception/VelkExceptions.h"

using namespace std::chrono_literals;
using channeltest::ChannelFixture;
using channeltest::RecordingBinaryReceiver;

namespace {

// System time: type 17, no payload; the reply carries the time in milliseconds.
class TimeRepVO : public BinaryResponseVO {
 public:
  void readData(DataInputStream& in) override { time = in.readLong(); }
  std::int64_t time = 0;
};

class TimeReqVO : public BinaryRequestVO {
 public:
  std::unique_ptr<BinaryResponseVO> getResponseVO() const override { return std::make_unique<TimeRepVO>(); }
  void writeData(DataOutputStream&) const override {}
  std::int16_t getProtocolType() const override { return 17; }
};

// Quotations: type 16 with a payload of a count and codes.
class QuoteRepVO : public BinaryResponseVO {
 public:
  void readData(DataInputStream& in) override {
    const int count = in.readInt();
    // Checking truncated() before each read stops the loop once the body has run out, so a count
    // larger than the data cannot keep appending prices.
    for (int i = 0; i < count && !in.truncated(); ++i) prices.push_back(in.readDouble());
    if (failReading) throw IllegalArgumentException("bad payload");
  }
  std::vector<double> prices;
  bool failReading = false;
};

class QuoteReqVO : public BinaryRequestVO {
 public:
  std::unique_ptr<BinaryResponseVO> getResponseVO() const override { return std::make_unique<QuoteRepVO>(); }
  void writeData(DataOutputStream& out) const override {
    // The count takes four bytes on the wire although writeInt is given a 64-bit value; each code
    // follows with its own two-byte length.
    out.writeInt(static_cast<std::int64_t>(codes.size()));
    for (const auto& code : codes) out.writeUTF(code);
    // The throw comes after bytes have gone into the stream, which lets a test check that a partly
    // written body is not sent.
    if (failWriting) throw IllegalArgumentException("cannot write");
  }
  std::int16_t getProtocolType() const override { return 16; }
  std::vector<std::string> codes;
  bool failWriting = false;
};

// Built from a list because the expected bodies contain zero bytes, at which a plain string
// literal would be cut when turned into a std::string.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Writes the layout QuoteRepVO::readData reads: a four-byte count, then eight bytes for each
// price. Two prices therefore make 4 + 2 * 8 = 20 bytes.
std::string quotePayload(std::initializer_list<double> prices) {
  NSDataOutputStream sink;
  DataOutputStream out(sink);
  out.writeInt(static_cast<std::int64_t>(prices.size()));
  for (double p : prices) out.writeDouble(p);
  out.flush();
  return sink.getData();
}

TEST(BinaryRecords, RequestBodyIsTheTypeThenThePayload) {
  EXPECT_EQ(TimeReqVO().getData(), bytes({0x00, 0x11}));
  QuoteReqVO quote;
  quote.codes = {"AU"};
  // Type 16 is 0x0010 in two bytes, high byte first; then come the count 1 in four bytes, the
  // length 2 in two bytes, and the two letters.
  EXPECT_EQ(quote.getData(), bytes({0x00, 0x10, 0, 0, 0, 1, 0, 2, 'A', 'U'}));

  TimeReqVO noDelegate;
  noDelegate.delegate = nullptr;
  try {
    noDelegate.getData();
    ADD_FAILURE() << "no exception";
  } catch (const IllegalArgumentException& e) {
    EXPECT_EQ(e.reason(), "delegate is nil ");
  }
  // A copy answers for itself.
  TimeReqVO original;
  TimeReqVO copy(original);
  // The delegate points at the record itself by default, so a memberwise copy would still point at
  // the original and dangle once that is gone.
  EXPECT_EQ(copy.delegate, &copy);
  EXPECT_EQ(copy.getData(), bytes({0x00, 0x11}));
}

TEST(BinaryRecords, ReplyReadsTheHeaderAndPayloadAndRefusesACutShortBody) {
  // The body holds two bytes of type, eight of return code, a two-byte message length, the
  // message, then the payload. The empty reply below is thus 2 + 8 + 2 = 12 bytes.
  const std::string full = sim::binaryReplyBody(16, -3, "停牌", quotePayload({1.5, 2.25}));
  const std::string empty17 = sim::binaryReplyBody(17, 0, "");
  EXPECT_EQ(empty17, bytes({0x00, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  QuoteRepVO reply;
  ASSERT_TRUE(reply.readByData(full));
  EXPECT_EQ(reply.protocolType, 16);
  EXPECT_EQ(reply.retCode, -3);
  EXPECT_EQ(reply.retMessage, "停牌");
  EXPECT_EQ(reply.prices, (std::vector<double>{1.5, 2.25}));

  struct Case {
    const char* what;
    std::string body;
  };
  // The cuts follow that layout: 6 bytes end within the return code, 12 end right after the
  // message length with none of its text, and 0x7fff announces 32767 bytes where one follows.
  // Dropping the last 3 bytes leaves the second price incomplete.
  const Case cutShort[] = {
      {"inside the type", full.substr(0, 1)},
      {"inside the return code", full.substr(0, 6)},
      {"inside the message", full.substr(0, 12)},
      {"message count beyond the body", bytes({0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0x7f, 0xff, 'a'})},
      {"inside the payload", full.substr(0, full.size() - 3)},
  };
  for (const Case& c : cutShort) {
    QuoteRepVO partial;
    EXPECT_FALSE(partial.readByData(c.body)) << c.what;
  }
  QuoteRepVO throwing;
  throwing.failReading = true;
  // readByData turns an exception from readData into false instead of letting it through.
  EXPECT_FALSE(throwing.readByData(full));

  // The bare record reads the header only; its payload is not looked at.
  BinaryResponseVO bare;
  EXPECT_TRUE(bare.readByData(full));
  EXPECT_EQ(bare.retCode, -3);
}

using BinaryChannelTest = ChannelFixture;

TEST_F(BinaryChannelTest, RoundTripWithTheSessionCookieOfTheXmlRequests) {
  servlet().reply("query_rows",
                  sim::Envelope::ok("query_rows").reply().setCookie("JSESSIONID=BIN42; Path=/"));
  servlet().onBinary(17, [](const sim::RecordedRequest&) {
    NSDataOutputStream sink;
    DataOutputStream out(sink);
    out.writeLong(1700000000123);
    out.flush();
    return sim::binaryReply(17, 0, "", sink.getData());
  });
  HttpTrade& channel = newChannel();
  auto xml = std::make_shared<fixtures::RowsReqVO>();
  // This exchange comes first so that the channel's transport already holds the session cookie
  // when the binary request goes out.
  ASSERT_FALSE(channel.sendSynchronousRequestVO(xml)->error());

  auto reply = channel.sendSynchronousBinaryRequestVO(std::make_shared<TimeReqVO>());
  ASSERT_TRUE(reply);
  ASSERT_FALSE(reply->error());
  auto* time = dynamic_cast<TimeRepVO*>(reply.get());
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->protocolType, 17);
  EXPECT_EQ(time->retCode, 0);
  EXPECT_EQ(time->retMessage, "");
  EXPECT_EQ(time->time, 1700000000123);

  const auto sent = server.binaryRequests(17);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, bytes({0x00, 0x11}));
  EXPECT_EQ(sent[0].contentType, "application/octet-stream");
  // Only the name and value go back; the Path attribute of the Set-Cookie header is left out.
  EXPECT_EQ(sent[0].cookie, "JSESSIONID=BIN42");

  // The same through a receiver, on the main thread.
  RecordingBinaryReceiver receiver;
  channel.sendAsynchronousBinaryRequestVO(std::make_shared<TimeReqVO>(), &receiver);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return receiver.calls > 0; }));
  EXPECT_TRUE(receiver.onMainThread);
  ASSERT_TRUE(receiver.received && receiver.reply);
  EXPECT_EQ(dynamic_cast<TimeRepVO&>(*receiver.reply).time, 1700000000123);
}

TEST_F(BinaryChannelTest, EveryFailureIsCodeFourWithoutAProbe) {
  struct Case {
    const char* what;
    sim::Reply reply;
  };
  // The cut header has two of the eight return code bytes. The cut payload keeps 9 of its 20
  // bytes: the count of 2 and five bytes of the first price.
  const Case cases[] = {
      {"empty body", sim::Reply::empty()},
      {"dropped connection", sim::Reply::dropped()},
      {"cut-short header", sim::Reply::binary(bytes({0x00, 0x10, 0, 0}))},
      {"cut-short payload", sim::binaryReply(16, 0, "", quotePayload({1.0, 2.0}).substr(0, 9))},
  };
  HttpTrade& channel = newChannel();
  for (const Case& c : cases) {
    servlet().replyBinary(16, c.reply);
    auto request = std::make_shared<QuoteReqVO>();
    request->codes = {"AU"};
    auto bare = channel.sendSynchronousBinaryRequestVO(request);
    ASSERT_TRUE(bare && bare->error()) << c.what;
    EXPECT_EQ(bare->error()->code(), 4) << c.what;
    // A failed exchange returns a plain BinaryResponseVO, so callers must check error() before
    // casting to the record's own type.
    EXPECT_EQ(dynamic_cast<QuoteRepVO*>(bare.get()), nullptr) << c.what;
  }
  // Unlike the XML requests, a failed binary exchange does not ask the probe page to choose
  // between codes 3 and 4.
  EXPECT_EQ(probeCount(), 0u);

  servlet().replyBinary(16, sim::Reply::empty());
  RecordingBinaryReceiver receiver;
  channel.sendSynchronousBinaryRequestVO(std::make_shared<QuoteReqVO>(), &receiver);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return receiver.calls > 0; }));
  ASSERT_TRUE(receiver.error);
  EXPECT_EQ(receiver.error->code(), 4);
  EXPECT_TRUE(receiver.onMainThread);
}

TEST_F(BinaryChannelTest, RequestWhoseWriterThrowsSendsNothing) {
  // A valid reply stands ready, so the error can only stem from the writer; the zero request count
  // confirms that nothing went out.
  servlet().replyBinary(16, sim::binaryReply(16, 0, "", quotePayload({})));
  auto request = std::make_shared<QuoteReqVO>();
  request->codes = {"AU", "AG"};
  request->failWriting = true;
  auto bare = newChannel().sendSynchronousBinaryRequestVO(request);
  ASSERT_TRUE(bare && bare->error());
  EXPECT_EQ(bare->error()->code(), 4);
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(BinaryChannelTest, AbsentRequestOrDelegateFailsWithoutTraffic) {
  auto noDelegate = std::make_shared<TimeReqVO>();
  noDelegate->delegate = nullptr;
  HttpTrade& channel = newChannel();
  // A null request gives code 1, and a request whose delegate is null gives code 2; both are
  // decided before anything is sent.
  const std::pair<std::shared_ptr<const BinaryRequestVO>, int> cases[] = {{nullptr, 1}, {noDelegate, 2}};
  for (const auto& [request, code] : cases) {
    auto bare = channel.sendSynchronousBinaryRequestVO(request);
    ASSERT_TRUE(bare && bare->error());
    EXPECT_EQ(bare->error()->code(), code);
    RecordingBinaryReceiver receiver;
    channel.sendAsynchronousBinaryRequestVO(request, &receiver);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return receiver.calls > 0; }));
    ASSERT_TRUE(receiver.error);
    EXPECT_EQ(receiver.error->code(), code);
  }
  EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
