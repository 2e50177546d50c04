// The XML channel against the loopback servlet: error codes, the probe, the
// session cookie, time-outs, callbacks and what reaches the log.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "ChannelFixture.h"
#include "HttpTrade/Communicate/HTTPCommunicate.h"
#include "HttpTrade/Log/VelkLog.h"
#include "HttpTrade/Log/VelkRoutineExchanges.h"
#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/ReturnMessage/HttpTradeMemorydata.h"
#include "RecordFixtures.h"
#include "platform/foundation/Paths.h"
#include "support/Pump.h"
#include "util/Exception/VelkExceptions.h"

using namespace std::chrono_literals;
using channeltest::ChannelFixture;
using channeltest::RecordingReceiver;
using fixtures::RowsRepVO;
using fixtures::RowsReqVO;

namespace {

class ChannelLogonRepVO : public ResponseVO {
 public:
  VELK_RECORD(ChannelLogonRepVO, (velk::Nested<fixtures::RowsResponseResultVO>, RESULT, "RESULT"))
};

class ChannelLogonReqVO : public RequestVO {
 public:
  // A pair names the XML element for a member, so userID travels as U; a single name such as
  // PASSWORD serves as both.
  VELK_RECORD(ChannelLogonReqVO, (userID, "U"), (PASSWORD))
  VELK_REQUEST("user_logon", ChannelLogonRepVO)
};

// A request that has no reply record to offer.
class NoReplyReqVO : public RequestVO {
 public:
  VELK_RECORD(NoReplyReqVO, (U))
  std::unique_ptr<ResponseVO> getResponseVO() const override { return nullptr; }
  std::string getProtocolName() const override { return "no_reply"; }
};

std::shared_ptr<RowsReqVO> rowsRequest(std::string user = "1001") {
  auto request = std::make_shared<RowsReqVO>();
  request->userID = std::move(user);
  return request;
}

sim::Reply rowsReply() {
  return sim::Envelope::ok("query_rows", "成功")
      .field("SERVER", "s1")
      .row({{"CODE", "A"}, {"NAME", "甲"}})
      .row({{"CODE", "B"}, {"NAME", "乙"}})
      .reply();
}

// Call it only on a reply without an error: an error reply is a bare ResponseVO, for which the
// reference cast throws std::bad_cast. The result is a reference into the reply, so the reply has
// to outlive it.
const fixtures::RowsResponseResultVO& resultOf(const ResponseVO& reply) {
  return *dynamic_cast<const RowsRepVO&>(reply).RESULT;
}

TEST(ChannelErrors, CodesHaveTheirFixedTexts) {
  const std::pair<std::int64_t, const char*> table[] = {
      {1, "请求内容为空"},
      {2, "请求包没有实现获取协议名称协议"},
      {3, "网络繁忙，请您稍后再试"},
      {4, "当前网络不可用，请检查您的网络设置"},
      {0, "未知错误!"},
      {5, "未知错误!"},
      {-1, "未知错误!"},
  };
  for (const auto& [code, text] : table) {
    EXPECT_EQ(HttpTrade::errorTextForCode(code), text) << code;
    const VelkError error = HttpTrade::errorWithCode(code);
    EXPECT_EQ(error.code(), code);
    EXPECT_EQ(error.localizedDescription(), text);
    EXPECT_EQ(error.domain(), VelkError::kDomain);
  }
  const VelkError detailed = HttpTrade::errorWithCode(3, {{"reason", "busy"}});
  EXPECT_EQ(detailed.userInfo().at("reason"), "busy");
  EXPECT_EQ(detailed.userInfo().at(HttpTrade::kLocalizedDescriptionKey), "网络繁忙，请您稍后再试");
}

TEST(ChannelSetUp, TimeOutAndEncodingDefaultsAndAbsentAddress) {
  const std::string url = "http://127.0.0.1:1/x";
  // Without a time-out the transport uses 20 seconds, but an explicit zero or negative one becomes
  // 10, so passing 0 is not the same as leaving it out.
  EXPECT_EQ(HTTPCommunicate(url).timeoutInterval(), 20);
  EXPECT_EQ(HTTPCommunicate(url, 0).timeoutInterval(), 10);
  EXPECT_EQ(HTTPCommunicate(url, -3).timeoutInterval(), 10);
  EXPECT_EQ(HTTPCommunicate(url, 7).timeoutInterval(), 7);
  EXPECT_EQ(HTTPCommunicate(url).encoding(), VelkTextEncoding::GB18030);
  EXPECT_EQ(HTTPCommunicate(url, VelkTextEncoding::UTF8).encoding(), VelkTextEncoding::UTF8);
  EXPECT_EQ(HTTPCommunicate(url, VelkTextEncoding::UTF8).timeoutInterval(), 20);
  EXPECT_EQ(HttpTrade(url).communicateURL(), url);
  EXPECT_FALSE(HTTPCommunicate(url).jsessionID().has_value());

  // An absent and an empty address are refused alike, already in the constructor. The channel
  // throws the same exception type for them, and for a null transport as well.
  for (const std::optional<std::string>& absent : {std::optional<std::string>(), std::optional<std::string>("")}) {
    try {
      HTTPCommunicate transport(absent);
      ADD_FAILURE() << "no exception";
    } catch (const IllegalArgumentException& e) {
      EXPECT_EQ(e.reason(), "url is nil");
    }
    EXPECT_THROW(HttpTrade channel(absent), IllegalArgumentException);
  }
  EXPECT_THROW(HttpTrade channel{std::shared_ptr<HTTPCommunicate>{}}, IllegalArgumentException);
}

using ChannelTest = ChannelFixture;

TEST_F(ChannelTest, AbsentRequestOrDelegateFailsWithoutTraffic) {
  auto noDelegate = rowsRequest();
  noDelegate->delegate = nullptr;
  // The code depends on what is missing: 1 for no request, 2 for a request without a delegate.
  // Both ways of sending report the same code, the asynchronous one through the receiver and the
  // synchronous one in the returned reply.
  const std::pair<std::shared_ptr<const RequestVO>, int> cases[] = {{nullptr, 1}, {noDelegate, 2}};
  HttpTrade& channel = newChannel();

  for (const auto& [request, code] : cases) {
    RecordingReceiver receiver;
    channel.sendAsynchronousRequestVO(request, &receiver);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return receiver.calls > 0; })) << code;
    ASSERT_TRUE(receiver.error) << code;
    EXPECT_EQ(receiver.error->code(), code);
    EXPECT_EQ(receiver.error->localizedDescription(), HttpTrade::errorTextForCode(code));
    EXPECT_TRUE(receiver.onMainThread);

    auto bare = channel.sendSynchronousRequestVO(request);
    ASSERT_TRUE(bare && bare->error()) << code;
    EXPECT_EQ(bare->error()->code(), code);
  }
  // A stray exchange or probe would arrive late, so the queue runs a little longer before the
  // requests are counted.
  testsupport::pumpFor(50ms);
  EXPECT_EQ(server.requestCount(), 0u);  // neither an exchange nor a probe
}

TEST_F(ChannelTest, AsynchronousSendDeliversTheFilledReplyOnTheMainThread) {
  servlet().reply("query_rows", rowsReply());
  HttpTrade& channel = newChannel();

  RecordingReceiver receiver;
  channel.sendAsynchronousRequestVO(rowsRequest("1001"), &receiver);
  EXPECT_EQ(receiver.calls, 0);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return receiver.calls > 0; }));
  testsupport::pumpFor(20ms);
  EXPECT_EQ(receiver.calls, 1);
  EXPECT_TRUE(receiver.onMainThread);
  ASSERT_TRUE(receiver.received && receiver.reply);
  const auto& result = resultOf(*receiver.reply);
  EXPECT_EQ(result.retCode(), 0);
  EXPECT_EQ(result.retMessage(), "成功");
  EXPECT_EQ(result.SERVER, "s1");
  const auto& rows = dynamic_cast<const RowsRepVO&>(*receiver.reply).RESULTLIST->REC;
  ASSERT_TRUE(rows && rows->size() == 2);
  EXPECT_EQ((*rows)[1].NAME, "乙");

  const auto sent = server.requestsNamed("query_rows");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].fault, "");
  EXPECT_EQ(sent[0].element("U"), "1001");
  EXPECT_EQ(sent[0].contentType, "text/xml");
}

TEST_F(ChannelTest, FailedExchangeGivesThreeWhenTheProbeAnswersAndFourWhenItDoesNot) {
  struct Case {
    const char* what;
    sim::Reply reply;
  };
  // The cases fail at different stages, from the connection through decoding and parsing to the
  // name check: a well-formed reply naming another request than the one sent counts as a failure
  // too.
  const Case cases[] = {
      {"empty body", sim::Reply::empty()},
      {"dropped connection", sim::Reply::dropped()},
      {"other request name", sim::Envelope::ok("other_name").reply()},
      {"not GB18030", sim::Reply::binary("\xff\xff\xff")},
      {"not XML", sim::Reply::xml("<VTQS_MOBILE><REP")},
      {"error status without body", sim::Reply::withStatus(500)},
  };
  HttpTrade& channel = newChannel();
  // The same six failures run twice; only the probe's answer changes the code, from 3, network
  // busy, to 4, network unavailable.
  for (const bool probeUp : {true, false}) {
    server.setProbeEnabled(probeUp);
    for (const Case& c : cases) {
      servlet().reply("query_rows", c.reply);
      // The count grows over the whole test, so each case is measured against its own start. A
      // switched-off probe page still records the request, which is why the expectation holds in
      // both passes.
      const std::size_t probesBefore = probeCount();
      auto bare = channel.sendSynchronousRequestVO(rowsRequest());
      ASSERT_TRUE(bare && bare->error()) << c.what;
      EXPECT_EQ(bare->error()->code(), probeUp ? 3 : 4) << c.what;
      EXPECT_EQ(dynamic_cast<RowsRepVO*>(bare.get()), nullptr) << c.what;  // a bare reply
      EXPECT_EQ(bare->resultRecord(), nullptr) << c.what;
      EXPECT_EQ(probeCount(), probesBefore + 1) << c.what;
    }
  }

  // The same through a receiver.
  server.setProbeEnabled(true);
  servlet().reply("query_rows", sim::Reply::empty());
  RecordingReceiver receiver;
  channel.sendAsynchronousRequestVO(rowsRequest(), &receiver);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return receiver.calls > 0; }));
  ASSERT_TRUE(receiver.error);
  EXPECT_EQ(receiver.error->code(), 3);
  EXPECT_EQ(receiver.error->localizedDescription(), "网络繁忙，请您稍后再试");
}

TEST_F(ChannelTest, ProbeSwitchedOffBySettingGivesFour) {
  // Starts from the current settings so the fixture's other values stay; TearDown resets them for
  // the next test.
  HttpTradeSettings settings = HttpTradeSettings::current();
  settings.probeURL.clear();
  HttpTradeSettings::set(settings);
  servlet().reply("query_rows", sim::Reply::empty());
  auto bare = newChannel().sendSynchronousRequestVO(rowsRequest());
  ASSERT_TRUE(bare && bare->error());
  // Without a probe address the failure cannot be narrowed down to 3, so it is 4 even though the
  // server is up.
  EXPECT_EQ(bare->error()->code(), 4);
  EXPECT_EQ(probeCount(), 0u);
}

TEST_F(ChannelTest, ExchangeGivesUpAfterTheTransportTimeOut) {
  // The reply is held back for 4 seconds against a time-out of 1. Ending within 3 seconds shows
  // that the send gave up instead of waiting for the reply, and leaves room for the probe, whose
  // answer makes the code 3.
  servlet().reply("query_rows", rowsReply().after(4s));
  channels.push_back(std::make_unique<HttpTrade>(std::make_shared<HTTPCommunicate>(servletURL(), 1)));
  const auto start = std::chrono::steady_clock::now();
  auto bare = channels.back()->sendSynchronousRequestVO(rowsRequest());
  ASSERT_TRUE(bare && bare->error());
  EXPECT_EQ(bare->error()->code(), 3);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

TEST_F(ChannelTest, SessionCookieGoesBackOnlyOnTheSameTransport) {
  // The scripted reply is used once and sets the cookie; the standing reply, without a cookie,
  // answers the requests after it.
  servlet().script("query_rows", {rowsReply().setCookie("JSESSIONID=ABC; Path=/x")});
  servlet().reply("query_rows", rowsReply());
  HttpTrade& first = newChannel();
  HttpTrade& second = newChannel();

  ASSERT_FALSE(first.sendSynchronousRequestVO(rowsRequest("a1"))->error());
  EXPECT_EQ(first.httpCommunicate()->jsessionID(), "ABC");
  ASSERT_FALSE(first.sendSynchronousRequestVO(rowsRequest("a2"))->error());
  ASSERT_FALSE(second.sendSynchronousRequestVO(rowsRequest("b1"))->error());
  // A reply without the cookie leaves the identifier as it was.
  ASSERT_FALSE(first.sendSynchronousRequestVO(rowsRequest("a3"))->error());

  // Requests are listed in sending order: a1, a2, b1, a3. Index 2 is thus the second channel's,
  // which has to go without the first one's cookie.
  const auto sent = server.requestsNamed("query_rows");
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_FALSE(sent[0].cookie.has_value());
  EXPECT_EQ(sent[1].cookie, "JSESSIONID=ABC");
  // The text after << is evaluated only if the expectation fails, and in that case the optional
  // holds a value.
  EXPECT_FALSE(sent[2].cookie.has_value()) << *sent[2].cookie;
  EXPECT_EQ(sent[3].cookie, "JSESSIONID=ABC");
  EXPECT_FALSE(second.httpCommunicate()->jsessionID().has_value());
}

TEST_F(ChannelTest, LastJsessionPieceOfTheSetCookieHeadersWins) {
  // The three headers cover another cookie, which is passed over, and two JSESSIONID values, of
  // which the later replaces the earlier. The attributes after the semicolon do not become part of
  // the identifier.
  servlet().script("query_rows",
                   {rowsReply().setCookie("A=1; Path=/").setCookie("JSESSIONID=OLD; Path=/").setCookie(
                        "JSESSIONID=NEW; HttpOnly")});
  HttpTrade& channel = newChannel();
  ASSERT_FALSE(channel.sendSynchronousRequestVO(rowsRequest())->error());
  EXPECT_EQ(channel.httpCommunicate()->jsessionID(), "NEW");
}

TEST_F(ChannelTest, RequestWithoutReplyRecordSendsNothingAndDeliversNull) {
  HttpTrade& channel = newChannel();
  RecordingReceiver receiver;
  channel.sendAsynchronousRequestVO(std::make_shared<NoReplyReqVO>(), &receiver);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return receiver.calls > 0; }));
  // The missing reply record counts as a received null, not as an error. A receiver therefore has
  // to test the pointer before it uses the reply, as does a caller of the synchronous send.
  EXPECT_TRUE(receiver.received);
  EXPECT_EQ(receiver.reply, nullptr);
  EXPECT_FALSE(receiver.error);
  EXPECT_EQ(channel.sendSynchronousRequestVO(std::make_shared<NoReplyReqVO>()), nullptr);
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ChannelTest, ReceiverDestroyedBeforeItsCallbackIsNotCalled) {
  servlet().reply("query_rows", rowsReply().after(150ms));
  HttpTrade& channel = newChannel();
  std::atomic<int> lateCalls{0};
  // The count lives outside the receiver, since a late call would have to be noticed after the
  // object itself is gone.
  struct CountingReceiver : RecordingReceiver {
    explicit CountingReceiver(std::atomic<int>& counter) : counter_(counter) {}
    void didReceiveResponseVO(std::shared_ptr<ResponseVO>) override { ++counter_; }
    void didFailWithError(const VelkError&) override { ++counter_; }
    std::atomic<int>& counter_;
  };

  auto doomed = std::make_unique<CountingReceiver>(lateCalls);
  channel.sendAsynchronousRequestVO(rowsRequest("gone"), doomed.get());
  RecordingReceiver witness;
  channel.sendAsynchronousRequestVO(rowsRequest("witness"), &witness);
  // Destroyed before the main queue gets a turn, so no callback can have run earlier.
  doomed.reset();

  ASSERT_TRUE(testsupport::pumpUntil([&] { return witness.calls > 0; }));
  // Two requests at the server show that the first exchange took place and was not merely dropped
  // with its receiver; the further 300 ms would let its callback show up.
  ASSERT_TRUE(server.waitForRequestCount(2));
  testsupport::pumpFor(300ms);
  EXPECT_EQ(lateCalls.load(), 0);
}

TEST_F(ChannelTest, SynchronousSendOnTheMainThreadKeepsTheQueueRunningAndCallsBackLater) {
  servlet().reply("query_rows", rowsReply().after(200ms));
  HttpTrade& channel = newChannel();

  bool queuedWorkRan = false;
  // Queued before the send and checked right after it: it can have run only if the waiting send
  // let the main queue turn.
  platform::dispatch::mainQueue().async([&] { queuedWorkRan = true; });
  RecordingReceiver receiver;
  channel.sendSynchronousRequestVO(rowsRequest(), &receiver);
  // The exchange is over, the main queue ran meanwhile, and the callback
  // waits for a later turn.
  EXPECT_EQ(server.requestsNamed("query_rows").size(), 1u);
  EXPECT_TRUE(queuedWorkRan);
  EXPECT_EQ(receiver.calls, 0);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return receiver.calls > 0; }));
  EXPECT_TRUE(receiver.received);
  EXPECT_TRUE(receiver.onMainThread);
  EXPECT_EQ(resultOf(*receiver.reply).SERVER, "s1");
}

TEST_F(ChannelTest, SynchronousSendOnTheMainThreadEndsWhenTheApplicationQuitsMeanwhile) {
  servlet().reply("query_rows", rowsReply().after(300ms));
  HttpTrade& channel = newChannel();
  std::shared_ptr<ResponseVO> reply;
  // Quitting ends every event loop at once and stops main-queue delivery; the
  // wait must still come back with the reply instead of spinning.
  QTimer::singleShot(0, [&] {
    // Fires about 50 ms into the send, well before the reply at 300 ms, so the quit falls in the
    // middle of the wait. The timer is served by the events the waiting send processes.
    QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
    reply = channel.sendSynchronousRequestVO(rowsRequest());
  });
  // exec() returns only after the timer callback has unwound, so reply is set by the time it is
  // checked.
  QCoreApplication::exec();
  ASSERT_TRUE(reply && !reply->error());
  EXPECT_EQ(resultOf(*reply).SERVER, "s1");
}

TEST_F(ChannelTest, SynchronousSendFromAWorkerThreadBlocksAndCallsBackOnTheMainThread) {
  servlet().reply("query_rows", rowsReply());
  HttpTrade& channel = newChannel();
  RecordingReceiver receiver;
  std::shared_ptr<ResponseVO> direct;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // The first send reports through the receiver, the second through its return value; the
    // callback still has to go to the main thread, which the pump below keeps running.
    channel.sendSynchronousRequestVO(rowsRequest(), &receiver);
    direct = channel.sendSynchronousRequestVO(rowsRequest());
    done = true;
  });
  ASSERT_TRUE(testsupport::pumpUntil([&] { return done.load() && receiver.calls > 0; }));
  worker.join();
  EXPECT_TRUE(receiver.onMainThread);
  EXPECT_TRUE(receiver.received);
  ASSERT_TRUE(direct && !direct->error());
  EXPECT_EQ(resultOf(*direct).SERVER, "s1");
}

TEST_F(ChannelTest, OverlappingExchangesOfOneChannelEachGetTheirReply) {
  // The servlet echoes each request's U as SERVER, so a reply handed to the wrong receiver shows
  // up as a wrong value.
  servlet().on("query_rows", [](const sim::RecordedRequest& request) {
    return sim::Envelope::ok("query_rows").field("SERVER", request.element("U").value_or("?")).reply();
  });
  HttpTrade& channel = newChannel();
  std::vector<std::unique_ptr<RecordingReceiver>> receivers;
  for (int i = 0; i < 12; ++i) {
    // Held by pointer so that the addresses given to the channel stay valid while the vector
    // grows.
    receivers.push_back(std::make_unique<RecordingReceiver>());
    channel.sendAsynchronousRequestVO(rowsRequest("u" + std::to_string(i)), receivers.back().get());
  }
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    for (const auto& r : receivers)
      if (r->calls == 0) return false;
    return true;
  }));
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(receivers[i]->reply) << i;
    EXPECT_EQ(resultOf(*receivers[i]->reply).SERVER, "u" + std::to_string(i));
  }
}

TEST_F(ChannelTest, ReplyWithoutMessageTakesTheReturnMessageTable) {
  auto& table = HttpTradeMemorydata::getInstance();
  // The table is shared beyond this test, so it is put back right after the sends, ahead of the
  // assertions, which could otherwise leave the test early with the replacement in place.
  const auto saved = table.returnMessageInfoDic();
  table.setReturnMessageInfoDic(std::make_shared<HttpTradeMemorydata::Table>(
      HttpTradeMemorydata::Table{{"-7", "余额不足，还差%s元"}}));
  // The replies are used up in this order. Code -7 without a message takes the table's text and
  // puts 12.5 in place of %s; an empty message counts as a message and stays empty; a reply
  // without a code reads as 0 and, with no entry for it, keeps no message.
  servlet().script("query_rows", {sim::Envelope("query_rows").retcode(-7).args("12.5").reply(),
                                  sim::Envelope("query_rows").retcode(-7).message("").reply(),
                                  sim::Envelope("query_rows").field("SERVER", "s").reply()});
  HttpTrade& channel = newChannel();
  const auto withArgs = channel.sendSynchronousRequestVO(rowsRequest());
  const auto emptyMessage = channel.sendSynchronousRequestVO(rowsRequest());
  const auto noRetcode = channel.sendSynchronousRequestVO(rowsRequest());
  table.setReturnMessageInfoDic(saved);

  ASSERT_FALSE(withArgs->error());
  EXPECT_EQ(resultOf(*withArgs).retMessage(), "余额不足，还差12.5元");
  ASSERT_FALSE(emptyMessage->error());
  EXPECT_EQ(resultOf(*emptyMessage).retMessage(), "");
  ASSERT_FALSE(noRetcode->error());
  EXPECT_EQ(resultOf(*noRetcode).retCode(), 0);
  EXPECT_FALSE(resultOf(*noRetcode).retMessage().has_value());
}

TEST_F(ChannelTest, FailedLogonLeavesNoPasswordInTheLog) {
  // The empty reply makes the logon fail, which is what writes the request's content to the log.
  servlet().reply("user_logon", sim::Reply::empty());
  auto logon = std::make_shared<ChannelLogonReqVO>();
  logon->userID = "trader-7";
  logon->PASSWORD = "Pw-s3cr3t-991";
  auto bare = newChannel().sendSynchronousRequestVO(logon);
  ASSERT_TRUE(bare && bare->error());
  ASSERT_EQ(server.requestsNamed("user_logon").at(0).element("PASSWORD"), "Pw-s3cr3t-991");

  VelkLog::flush();
  const auto file = VelkLog::fileLogger().filePath();
  EXPECT_EQ(file.parent_path(), platform::paths::logs());
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  EXPECT_EQ(log.find("Pw-s3cr3t-991"), std::string::npos);
  // The loop overwrites entry with each match, so the last one stays, in case the file holds older
  // logon failures.
  std::string entry;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.find("获取返回包发生异常，请求内容:") != std::string::npos && line.find("user_logon") != std::string::npos)
      entry = line;
  ASSERT_FALSE(entry.empty()) << log;
  EXPECT_NE(entry.find("<U>trader-7</U>"), std::string::npos) << entry;
  EXPECT_NE(entry.find("<PASSWORD>***</PASSWORD>"), std::string::npos) << entry;
  EXPECT_NE(entry.find("服务器端返回内容为空"), std::string::npos) << entry;
}

// A poll's exchanges write no line each (the poll logs what it changes); an
// ordinary exchange writes its start and end lines, and a routine one that
// fails still warns, naming its address.
TEST_F(ChannelTest, RoutineExchangesLogOnlyTheirFailures) {
  servlet().reply("query_rows", rowsReply());
  HttpTrade& channel = newChannel();
  // Counts the log lines that name the address after the request label, flushing first so that
  // pending entries are included.
  const auto exchangeLines = [&](const std::string& address) {
    VelkLog::flush();
    std::ifstream in(VelkLog::fileLogger().filePath(), std::ios::binary);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);)
      if (line.find("请求地址:" + address) != std::string::npos) ++count;
    return count;
  };
  // The thread is joined before the count is read, so the routine marker created inside the work
  // has already ended and does not reach the next run.
  const auto onWorker = [](const std::function<void()>& work) { std::thread(work).join(); };
  const std::size_t before = exchangeLines(servletURL());
  onWorker([&] {
    const VelkRoutineExchanges routine;
    for (int i = 0; i < 3; ++i) ASSERT_FALSE(channel.sendSynchronousRequestVO(rowsRequest())->error());
  });
  EXPECT_EQ(exchangeLines(servletURL()), before);
  onWorker([&] { ASSERT_FALSE(channel.sendSynchronousRequestVO(rowsRequest())->error()); });
  EXPECT_EQ(exchangeLines(servletURL()), before + 2) << "an ordinary exchange: start and end";

  const std::string closed = "http://127.0.0.1:1/closed";
  // Uses the transport directly, without HttpTrade, on an address where nothing is expected to
  // answer; the call then yields no data. One line in all means the start line is still left out.
  HTTPCommunicate unreachable(closed, 1);
  onWorker([&] {
    const VelkRoutineExchanges routine;
    EXPECT_FALSE(unreachable.getResponseDataByNSData("<x/>", "text/xml"));
  });
  EXPECT_EQ(exchangeLines(closed), 1u) << "the failure, with its address";
}

}  // namespace
