// The loopback operator itself: what it records, how it picks a reply and
// how it refuses envelopes it cannot read.
#include <gtest/gtest.h>

#include <chrono>

#include "SimReplies.h"
#include "SimServer.h"
#include "platform/net/HttpClient.h"
#include "platform/text/Gb18030.h"

using namespace std::chrono_literals;

namespace {

// Each test gets its own server and client, so requests and scripts from one test cannot reach
// another.
class SimServerTest : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }

  // Takes UTF-8 and sends GB18030, so callers can write plain literals. The Cookie header carries
  // two cookies, which makes the server pick JSESSIONID out of the line. A call blocks for up to 5
  // seconds.
  platform::net::HttpResult postXml(const std::string& utf8, const std::string& path = "/s") {
    return client.post(server.url(path), platform::text::utf8ToGb18030(utf8).value(),
                       {{"Content-Type", "text/xml"}, {"Cookie", "A=1; JSESSIONID=S9"}}, 5s);
  }

  // Declared before the client, so it is destroyed after it.
  sim::LoopbackServer server;
  platform::net::HttpClient client;
};

// Holds the awkward parts on purpose: U appears twice, one value has an escaped ampersand, and S_I
// is empty.
const std::string kRequest =
    "<?xml version='1.0' encoding='GBK' standalone='yes'?><VTQS_MOBILE><REQ name='user_logon'>"
    "<U>张三</U><PASSWORD>p&amp;w</PASSWORD><U>second</U><S_I></S_I></REQ></VTQS_MOBILE>";

// The script holds one reply and wins over the standing one, even though it is registered later.
// The first request uses it up and gets an empty body with a cookie; the second falls through to
// the envelope.
TEST_F(SimServerTest, RecordsTheEnvelopeAndAnswersFromScriptsThenHandlers) {
  server.servlet("/s")
      .reply("user_logon", sim::Envelope::ok("user_logon", "欢迎").field("S_I", "a<b&c").reply())
      .script("user_logon", {sim::Reply::empty().setCookie("JSESSIONID=N1; Path=/")});

  const auto first = postXml(kRequest);
  const auto second = postXml(kRequest);
  ASSERT_TRUE(first.ok && second.ok);
  EXPECT_EQ(first.response.body, "");
  EXPECT_EQ(first.response.headerValues("Set-Cookie"), std::vector<std::string>{"JSESSIONID=N1; Path=/"});
  const auto text = platform::text::gb18030ToUtf8(second.response.body);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "<?xml version='1.0' encoding='GBK' standalone='yes'?><VTQS_MOBILE><REP name=\"user_logon\">"
            "<RESULT><RETCODE>0</RETCODE><MESSAGE>欢迎</MESSAGE><S_I>a&lt;b&amp;c</S_I></RESULT></REP>"
            "</VTQS_MOBILE>");

  const auto sent = server.requestsNamed("user_logon");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].fault, "");
  // The recorded text is UTF-8 again, although GB18030 went over the wire.
  EXPECT_EQ(sent[0].xml, kRequest);
  // Elements keep document order and duplicates, and their entities are decoded: "p&amp;w" is
  // recorded as "p&w". The enclosing VTQS_MOBILE and REQ are not listed. element("U") then returns
  // the first of the two.
  const std::vector<std::pair<std::string, std::string>> elements{
      {"U", "张三"}, {"PASSWORD", "p&w"}, {"U", "second"}, {"S_I", ""}};
  EXPECT_EQ(sent[0].elements, elements);
  EXPECT_EQ(sent[0].element("U"), "张三");
  EXPECT_EQ(sent[0].jsessionID, "S9");
  // Sent as "Content-Type" and asked for in lower case, so the lookup must ignore case.
  EXPECT_EQ(sent[0].header("content-type"), "text/xml");
}

// A readable envelope with an unregistered name gives 404 and no fault; one that breaks the
// expected structure gives 400 and a fault. "known" is registered so that the 400 cases cannot
// fail merely because of the name.
TEST_F(SimServerTest, RefusesWhatItCannotReadAndUnknownNames) {
  server.servlet("/s").reply("known", sim::Envelope::ok("known").reply());
  struct Case {
    const char* what;
    std::string body;
    int status;
    const char* fault;
  };
  const Case cases[] = {
      {"unknown name", "<VTQS_MOBILE><REQ name='unknown'/></VTQS_MOBILE>", 404, ""},
      {"no REQ", "<VTQS_MOBILE><REP name='known'/></VTQS_MOBILE>", 400, "no REQ element"},
      {"no name", "<VTQS_MOBILE><REQ/></VTQS_MOBILE>", 400, "REQ has no name"},
      {"other root", "<OTHER><REQ name='known'/></OTHER>", 400, "root is not VTQS_MOBILE"},
      {"not XML", "<VTQS_MOBILE><REQ name='known'>", 400, nullptr},
  };
  for (const Case& c : cases) {
    // Clearing first is what makes the count of exactly one below hold for each case.
    server.clearRequests();
    const auto result = postXml(c.body);
    // `ok` speaks of the exchange, not the status: a 400 still counts as an answer.
    ASSERT_TRUE(result.ok) << c.what;
    EXPECT_EQ(result.response.status, c.status) << c.what;
    EXPECT_EQ(result.response.body, "") << c.what;
    const auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 1u) << c.what;
    // A null fault means the wording is left open and only has to be non-empty.
    if (c.fault)
      EXPECT_EQ(recorded[0].fault, c.fault) << c.what;
    else
      EXPECT_NE(recorded[0].fault, "") << c.what;
  }
  EXPECT_EQ(postXml("<VTQS_MOBILE><REQ name='known'/></VTQS_MOBILE>", "/nowhere").response.status, 404);
}

// The first two bytes are the type, signed and high byte first: ff fe is -2 and 00 05 is 5. The
// rest is the payload. An unhandled type gives 404, and a body too short to hold a type gives 400.
TEST_F(SimServerTest, DispatchesBinaryBodiesByType) {
  server.servlet("/s").onBinary(-2, [](const sim::RecordedRequest& request) {
    return sim::binaryReply(-2, 7, "ok", request.payload);
  });
  // The literal is split because a, b and c are hex digits and would otherwise be read as part of
  // the \xfe escape.
  const auto typed = client.post(server.url("/s"), std::string("\xff\xfe" "abc", 5),
                                 {{"Content-Type", "application/octet-stream"}}, 5s);
  ASSERT_TRUE(typed.ok);
  EXPECT_EQ(typed.response.body, sim::binaryReplyBody(-2, 7, "ok", "abc"));
  // The explicit length is needed because the text starts with a zero byte and would otherwise be
  // taken as empty.
  const auto other = client.post(server.url("/s"), std::string("\x00\x05", 2),
                                 {{"Content-Type", "application/octet-stream"}}, 5s);
  EXPECT_EQ(other.response.status, 404);
  const auto shortBody = client.post(server.url("/s"), "x", {{"Content-Type", "application/octet-stream"}}, 5s);
  EXPECT_EQ(shortBody.response.status, 400);

  const auto sent = server.binaryRequests(-2);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].payload, "abc");
}

TEST_F(SimServerTest, ProbePageAndPagesAndStopCutsADelayShort) {
  server.onGet("/page", [](const sim::RecordedRequest&) { return sim::Reply::binary("PAGE"); });
  EXPECT_EQ(client.get(server.url("/page"), {}, 5s).response.body, "PAGE");
  EXPECT_FALSE(client.get(server.probeURL(), {}, 5s).response.body.empty());
  server.setProbeEnabled(false);
  // With the probe switched off the exchange itself fails, rather than returning an error status.
  EXPECT_FALSE(client.get(server.probeURL(), {}, 5s).ok);

  server.servlet("/s").reply("slow", sim::Envelope::ok("slow").reply().after(30s));
  // postXml() blocks, so it runs on its own thread while this one stops the server. Its result is
  // dropped; only the time matters.
  std::thread caller([&] { postXml("<VTQS_MOBILE><REQ name='slow'/></VTQS_MOBILE>"); });
  // Four counts the three GETs above, including the probe that got no answer, so the slow request
  // has arrived and its reply is being held back.
  ASSERT_TRUE(server.waitForRequestCount(4));
  const auto start = std::chrono::steady_clock::now();
  server.stop();
  // Joining before the clock is read makes the measured time cover the caller's return as well as
  // stop().
  caller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

}  // namespace
