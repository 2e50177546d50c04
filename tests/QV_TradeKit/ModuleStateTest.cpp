// The kit's module state, exchanges and error tool, on the fake module.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeModule.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

namespace {

using namespace fake;
namespace ui = testsupport::ui;

// Runs the fake module's state against a real loopback server. States made through freshState get
// the fixture's bridge, which records the messages handed over when a session is left.
class FakeModuleState : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server is started before the settings are pointed at it.
    server.start();
    useLoopback(server);
  }
  void TearDown() override {
    // The current instance is shared by the whole process. Left alive it would reach the next
    // test, and one of them begins by expecting that there is none. It ends before its server
    // stops.
    if (auto state = Fake_MemoryData::current()) state->dispose();
    server.stop();
    HttpTradeSettings::reset();
  }
  // Scripts the reply before the state is returned, so a following ask() finds it in place.
  std::shared_ptr<Fake_MemoryData> poll(sim::Reply reply) {
    server.servlet("/fake").reply("fake_poll", std::move(reply));
    return freshState(server, bridge);
  }
  // Takes the user and session from the state, as a module's poll would, and blocks until the
  // exchange is over. The tests that end the state meanwhile therefore need a second thread.
  TradeKit_Exchange<Fake_PollResponseVO> ask(const Fake_MemoryData& state) {
    auto request = std::make_shared<Fake_PollRequestVO>();
    request->userID = state.session().traderID;
    request->sessionID = state.sessionText();
    return state.send<Fake_PollResponseVO>(request);
  }

  sim::LoopbackServer server;
  // Shared by all states of a test, so its messages add up until clear() is called.
  std::shared_ptr<FakeBridge> bridge = std::make_shared<FakeBridge>();
};

// Follows the current instance through creation, a double dispose and a successor.
TEST_F(FakeModuleState, OneInstanceUntilDisposedAndNeverRevived) {
  EXPECT_EQ(Fake_MemoryData::current(), nullptr) << "nobody but the set-up makes a state";
  auto state = Fake_MemoryData::GetInstance();
  EXPECT_EQ(Fake_MemoryData::GetInstance(), state);
  EXPECT_EQ(Fake_MemoryData::current(), state);

  state->dispose();
  // A second dispose has no effect: the counter below stays at 1.
  state->dispose();
  EXPECT_EQ(state->disposals.load(), 1);
  EXPECT_TRUE(state->isDisposed());
  EXPECT_EQ(Fake_MemoryData::current(), nullptr);

  // The test still holds the old state, so the new one cannot be given the same address and the
  // comparison below is a true one.
  auto next = Fake_MemoryData::GetInstance();
  EXPECT_NE(next, state);
  EXPECT_FALSE(next->isDisposed());
  state->dispose();  // the old instance's late dispose leaves the new one alone
  EXPECT_EQ(Fake_MemoryData::current(), next);
}

// Sends the same request against four replies and checks which outcome, code and message the
// exchange makes of each.
TEST_F(FakeModuleState, ExchangesAreSortedByTheirOutcome) {
  struct Case {
    const char* name;
    sim::Reply reply;
    TradeKit_Outcome outcome;
    std::int64_t code;
    std::string message;
  };
  // A return code of -5 is an answer and so a refusal with the server's own text. A reply without
  // a code, or one that belongs to another request, is a failure and gets the kit's text instead.
  const Case cases[] = {
      {"accepted", sim::Envelope::ok("fake_poll").field("DAY", "20240102").reply(), TradeKit_Outcome::Accepted, 0, ""},
      {"refused", sim::Envelope("fake_poll").retcode(-5).message("不可").reply(), TradeKit_Outcome::Refused, -5, "不可"},
      {"no return code", sim::Envelope("fake_poll").field("DAY", "20240102").reply(), TradeKit_Outcome::Failed, 0,
       kTradeKit_NoRetCodeText},
      {"another request's reply", sim::Envelope::ok("other").reply(), TradeKit_Outcome::Failed, 3, "网络繁忙，请您稍后再试"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a state of its own, so no outcome depends on the case before.
    auto state = poll(c.reply);
    const auto answer = ask(*state);
    EXPECT_EQ(answer.outcome, c.outcome);
    EXPECT_EQ(answer.code, c.code);
    EXPECT_EQ(answer.message, c.message);
    // The parsed reply is handed on only when the server has answered, be it yes or no. After a
    // failure the pointer is null.
    EXPECT_EQ(answer.reply != nullptr, c.outcome == TradeKit_Outcome::Accepted || c.outcome == TradeKit_Outcome::Refused);
  }
  const auto sent = server.requestsNamed("fake_poll");
  ASSERT_FALSE(sent.empty());
  // The user and the session number are those freshState signs in with, so they show that ask()
  // copied them from the state.
  EXPECT_EQ(sent[0].element("U"), "T1");
  EXPECT_EQ(sent[0].element("S_I"), "4242");
}

// Covers both moments a state can end: before the request is sent, and while its reply is on the
// way.
TEST_F(FakeModuleState, AnEndedStateSendsNothingAndDropsLateReplies) {
  // A good reply is scripted, so the outcome below comes from the ended state and not from an
  // unanswered request.
  auto state = poll(sim::Envelope::ok("fake_poll").reply());
  state->dispose();
  EXPECT_EQ(ask(*state).outcome, TradeKit_Outcome::Dropped);
  EXPECT_TRUE(server.requestsNamed("fake_poll").empty());

  // A reply that arrives after the state ended is dropped.
  state = poll(sim::Envelope::ok("fake_poll").reply().after(std::chrono::milliseconds(300)));
  // The main thread is blocked in ask(), so another one ends the state. It waits until the request
  // has arrived and then has the 300 ms delay to dispose in. The count of 1 works because the
  // first half sent nothing.
  std::thread ender([&] {
    ASSERT_TRUE(server.waitForRequestCount(1));
    state->dispose();
  });
  EXPECT_EQ(ask(*state).outcome, TradeKit_Outcome::Dropped);
  // The thread uses state by reference, so it has to finish before that variable goes.
  ender.join();
  EXPECT_EQ(Fake_MemoryData::current(), nullptr);
}

// Adds a visible window, because the error tool shows refusals as alerts and needs a screen to
// show them on.
class FakeErrorTool : public FakeModuleState {
 protected:
  void SetUp() override {
    FakeModuleState::SetUp();
    window.setRootViewController(std::make_shared<platform::ui::ViewController>());
    window.makeKeyAndVisible();
  }
  platform::ui::Window window;
};

// Sorts codes into the two ways a refusal is handled: a lost session ends the state and hands its
// text to the bridge, other codes leave the state alone and raise an alert.
TEST_F(FakeErrorTool, SessionLossLeavesOnceOtherRefusalsAlert) {
  for (std::int64_t code : {-2001, -1008, -201}) {
    SCOPED_TRACE(code);
    // The bridge outlives the loop's states, so it is emptied to let the comparison below see this
    // code's messages alone.
    bridge->clear();
    auto state = freshState(server, bridge);
    errorTool().processErrorResponse(state, code, "会话已失效");
    // The first call has disposed the state, so this one must add neither a message nor a second
    // leave.
    errorTool().processErrorResponse(state, code, "会话已失效");
    EXPECT_EQ(bridge->messages(), std::vector<std::string>{"会话已失效"});
    EXPECT_TRUE(state->isDisposed());
    EXPECT_EQ(Fake_MemoryData::current(), nullptr);
    // An alert could still be queued, so the queue is run before its absence is checked.
    ui::settle();
    EXPECT_EQ(ui::topAlert(window), nullptr);
  }
  for (std::int64_t code : {-102, -101, -103}) {  // the issue module's codes are this module's refusals
    SCOPED_TRACE(code);
    auto state = freshState(server, bridge);
    errorTool().processErrorResponse(state, code, "余额不足");
    EXPECT_FALSE(state->isDisposed());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(window) != nullptr; }));
    EXPECT_EQ(ui::alertMessage(window), "余额不足");
    // The alert is closed before the next code; otherwise the next wait would be met by the old
    // one.
    ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  }
}

// Both reports are queued while the state is live. The first to run disposes it, the second finds
// it ended, and one message remains.
TEST_F(FakeErrorTool, APollsLossReportedLateLeavesOnlyALiveState) {
  auto state = freshState(server, bridge);
  errorTool().processErrorResponseLater(state, -2001, "已在别处登录");
  errorTool().processErrorResponseLater(state, -1008, "已在别处登录");  // a second poll saw it too
  ASSERT_TRUE(testsupport::pumpUntil([&] { return state->isDisposed(); }));
  ui::settle();
  EXPECT_EQ(bridge->messages().size(), 1u);

  auto gone = freshState(server, bridge);
  // Ended before the report is made, so the message count stays at 1 and does not become 2.
  gone->dispose();
  errorTool().processErrorResponseLater(gone, -2001, "x");
  ui::settle();
  EXPECT_EQ(bridge->messages().size(), 1u);
}

// Tells apart two reasons for a poll to stop: a lost session, which also leaves the module, and a
// dropped exchange, whose state has ended already. Failures and plain refusals let the poll run
// on.
TEST_F(FakeErrorTool, APollGoesOnUnlessItsStateEnded) {
  struct Case {
    TradeKit_Outcome outcome;
    std::int64_t code;
    bool goesOn;
    bool leaves;
  };
  const Case cases[] = {
      {TradeKit_Outcome::Accepted, 0, true, false},  {TradeKit_Outcome::Failed, 4, true, false},
      {TradeKit_Outcome::Refused, -5, true, false},  {TradeKit_Outcome::Refused, -201, false, true},
      {TradeKit_Outcome::Dropped, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    bridge->clear();
    auto state = freshState(server, bridge);
    // The answer comes at once, but the leaving is queued, so the state and the messages are
    // checked after settling.
    EXPECT_EQ(errorTool().pollGoesOn(c.outcome, c.code, "会话已失效", state, "fake_poll"), c.goesOn);
    ui::settle();
    EXPECT_EQ(state->isDisposed(), c.leaves);
    EXPECT_EQ(bridge->messages().size(), c.leaves ? 1u : 0u);
    EXPECT_EQ(ui::topAlert(window), nullptr) << "a poll shows no alert";
  }
}

// The last argument is the number of the session the request was sent under. It is compared with
// the state's session when the poll asks and again when the queued loss is carried out.
TEST_F(FakeErrorTool, ALossOfASessionTheStateHasLeftEndsNothing) {
  auto state = freshState(server, bridge);  // session 4242
  EXPECT_TRUE(errorTool().pollGoesOn(TradeKit_Outcome::Refused, -201, "会话已失效", state, "fake_poll", 4241))
      << "the request was of the session before: the poll goes on with the new one";
  // A reply of the live session that lands after the state was set up anew.
  EXPECT_FALSE(errorTool().pollGoesOn(TradeKit_Outcome::Refused, -201, "会话已失效", state, "fake_poll", 4242));
  // Comes before settling on purpose: the loss of 4242 is still queued, and when it runs it finds
  // session 4243 and ends nothing.
  state->setSession({"7", "M1", "测试市场", "T1", 4243, server.url("/fake")}, bridge);
  ui::settle();
  EXPECT_FALSE(state->isDisposed());
  EXPECT_TRUE(bridge->messages().empty());
  // The same code with the live session's number does end the state, so it was the number that
  // held back the earlier reports.
  errorTool().processErrorResponseLater(state, -201, "会话已失效", 4243);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return state->isDisposed(); }));
}

// The type name picks how two texts are compared, and a name that is not known leaves the order as
// it was.
TEST(TradeKitErrorTool, SortsNumberTextsByTheNamedType) {
  struct Case {
    const char* type;
    std::vector<std::string> in;
    std::vector<std::string> out;
  };
  // As plain text "10" would come before "9". The longlong case has a value beyond 32 bits, and
  // the text without a number sorts before 1.25.
  const Case cases[] = {
      {"int", {"10", "9", "100"}, {"9", "10", "100"}},
      {"longlong", {"10000000000", "9", "-3"}, {"-3", "9", "10000000000"}},
      {"long", {"2", "1"}, {"1", "2"}},
      {"float", {"1.5", "1.25", "x"}, {"x", "1.25", "1.5"}},
      {"double", {"10", "9", "100"}, {"10", "9", "100"}},  // unknown type: every pair equal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(TradeKit_ErrorTool::sortArrayStringForNumber(c.in, c.type), c.out);
  }
}

}  // namespace
