// The client quits in the middle of busy flows and ends on its own, at once
// and cleanly: no sanitizer report (the fixture fails the test on one), no
// thread left running past the end, exit status 0. Each moment quits one
// way (the automation's "quit", the window closed, SIGTERM, SIGINT) at a
// delay after the flow's busy step: the launch, an order or a system-time
// poll in flight, the quote list refreshing, a chart page's thread drawing,
// the news list loading, a trader logging off. The operator answers the busy step's request late, so the
// quit meets it in flight, and each client stays a moment after its static
// objects are destroyed (VELK_EXIT_LINGER_MS), so that a thread its end left
// running meets them freed while AddressSanitizer watches.
//
// Every moment runs three times, each run quitting at another point of the
// busy step: the base delay, then a third and two thirds of the way through
// the slow reply (or of the slow poll, for a quit timed on a request). With
// --gtest_repeat=N each repetition shifts the delays not timed on a request
// once more. The ThreadSanitizer build runs the first run of two of the
// moments (see tests/CMakeLists.txt).

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "E2eSteps.h"
#include "central/UserMarketDefaults.h"
#include "support/Pump.h"

namespace {

using e2e::toTradingHome;
using e2e::waitFor;
using e2e::waitForChange;
using e2e::waitForText;
using e2e::waitForVisible;
using nlohmann::json;

enum class Flow { Launch, OrderExchange, FillReported, QuoteList, ChartPage, NewsList, TraderLogOff };
enum class Quit { Script, CloseWindow, Sigterm, Sigint };

struct QuitMoment {
  std::string name;
  Flow flow;
  Quit quit;
  int delayMs;  // after the flow's busy step, or after `onRequest`
  // A signal goes once the operator has received one more request of this
  // name after the busy step (its exchange is then in flight).
  const char* onRequest = nullptr;
};

// Runs of each moment in one pass, each at another delay.
constexpr int kRunsPerMoment = 3;

// What ends a client that was told to quit, under a sanitizer on a busy machine.
constexpr std::chrono::seconds kEndLimit{8};
// The busy step's request is answered this much later.
constexpr int kSlowReplyMs = 1500;
// How long a client stays once its static objects are destroyed (a thread
// still running then reads them freed), and a poll's slow reply.
constexpr const char* kExitLingerMs = "800";
constexpr int kSlowPollMs = 300;

// The steps up to the busy moment; the operator's arguments that make it last.
struct FlowScript {
  json steps;
  std::vector<std::string> operatorArguments;
};

FlowScript flowScript(Flow flow) {
  const auto slow = [](const char* request) {
    return std::vector<std::string>{"--slow", std::string(request) + "=" + std::to_string(kSlowReplyMs)};
  };
  json steps;
  switch (flow) {
    case Flow::Launch:
      // The script's first step: the launch builds the tab root meanwhile.
      return {json::array(), {}};
    case Flow::OrderExchange:
    case Flow::FillReported:
      // The issue hub's polls run; a buy at the ask is confirmed. Either its
      // reply is slow, or it has come and the system-time poll's next reply,
      // slow, brings the fill: a poll left running past the end once read
      // the freed string tables for it.
      steps = toTradingHome();
      for (json step : json::array({{{"tap", "issueTradeButton0"}},
                                    waitFor("Issue_TradeMainViewController"),
                                    {{"fill", "commodityIDTF"}, {"text", "0101"}},
                                    {{"fill", "priceTF"}, {"text", "5300"}},
                                    {{"fill", "quantityTF"}, {"text", "1"}},
                                    waitForText("sellLevel1Price", "^[0-9]+\\.[0-9]{2}$"),
                                    {{"tap", "sellLevel1"}},
                                    {{"tap", "orderSubmitButton"}},
                                    {{"tap", "orderAlertConfirm"}}}))
        steps.push_back(step);
      if (flow == Flow::OrderExchange) return {steps, slow("order_submit")};
      steps.push_back(waitForText("alertMessage", "委托成功"));
      // Shorter than the time the client stays after its static objects go.
      return {steps, {"--slow", "sys_time_query=" + std::to_string(kSlowPollMs)}};
    case Flow::QuoteList:
      return {{waitFor("Framework_MainTabBarVC"),
               {{"tapTab", 1}},
               waitFor("Quotation_MultiQuoteVC"),
               waitForText("commodityNameLabel", "^白银$"),
               waitForChange("curPriceLabel")},
              {}};
    case Flow::ChartPage:
      return {{waitFor("Framework_MainTabBarVC"),
               {{"tapTab", 1}},
               waitFor("Quotation_MultiQuoteVC"),
               waitForText("commodityNameLabel", "^白银$"),
               {{"tapRow", "白银"}, {"timeoutMs", 60000}},
               waitFor("Quotation_CommodityDetailVC"),
               waitForVisible("minLineMainView")},
              {}};
    case Flow::NewsList:
      return {{waitFor("Framework_MainTabBarVC"),
               {{"tapTab", 0}},
               {{"tapRow", "资讯"}},
               waitFor("News_MainViewController")},
              slow("getnews")};
    case Flow::TraderLogOff:
      steps = toTradingHome();
      steps.push_back({{"tap", "exitTradeViewButton"}});
      steps.push_back({{"tap", "alertAction0"}});
      return {steps, slow("user_logoff")};
  }
  return {};
}

void PrintTo(const QuitMoment& moment, std::ostream* out) { *out << moment.name; }

const char* quitName(Quit quit) {
  switch (quit) {
    case Quit::Script: return "quit";
    case Quit::CloseWindow: return "window closed";
    case Quit::Sigterm: return "SIGTERM";
    case Quit::Sigint: return "SIGINT";
  }
  return "?";
}

class QuitStressTest : public e2e::E2eFixture, public testing::WithParamInterface<QuitMoment> {
 protected:
  void SetUp() override {
    E2eFixture::SetUp();
    qputenv("VELK_EXIT_LINGER_MS", kExitLingerMs);
  }
  void TearDown() override {
    E2eFixture::TearDown();
    qunsetenv("VELK_EXIT_LINGER_MS");
  }

  // One client run: the flow, then the quit `delayMs` after its busy step.
  void quitOnce(const QuitMoment& moment, int delayMs) {
    FlowScript flow = flowScript(moment.flow);
    json steps = flow.steps;
    steps.push_back({{"report", "busy"}});
    if (moment.quit == Quit::Script) steps.push_back({{"quit", 0}, {"afterMs", delayMs}});
    if (moment.quit == Quit::CloseWindow) steps.push_back({{"closeWindow", true}, {"afterMs", delayMs}});
    if (moment.quit == Quit::Sigterm || moment.quit == Quit::Sigint) steps.push_back(waitForSignal("never"));
    auto& client = startClient({{"steps", steps}});

    ASSERT_TRUE(waitForReport(client, "busy", e2e::kProcessTimeout)) << "see " << client.log;
    if (moment.quit == Quit::Sigterm || moment.quit == Quit::Sigint) {
      if (moment.onRequest) {
        const auto asked = [&] {
          const auto names = requestNames();
          return std::count(names.begin(), names.end(), moment.onRequest);
        };
        const auto before = asked();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return asked() > before; }, e2e::kScreenTimeout))
            << "no " << moment.onRequest << "; see " << client.log;
      }
      testsupport::pumpFor(std::chrono::milliseconds(delayMs));
      const int signal = moment.quit == Quit::Sigterm ? SIGTERM : SIGINT;
      ASSERT_EQ(::kill(static_cast<pid_t>(client.process->processId()), signal), 0);
    }
    const auto told = std::chrono::steady_clock::now();
    EXPECT_EQ(waitForClient(client, kEndLimit + std::chrono::milliseconds(delayMs)), 0)
        << quitName(moment.quit) << " " << delayMs << " ms after the busy step; see " << client.log;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - told);
    std::ifstream in(client.log);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(log.find("still running at the end"), std::string::npos) << log;
    EXPECT_TRUE(e2e::noStepFailed(reportLines(client)));
    std::printf("quit stress: %s, %s %d ms after the busy step, ended %lld ms after\n", moment.name.c_str(),
                quitName(moment.quit), delayMs, static_cast<long long>(took.count()));
  }
};

TEST_P(QuitStressTest, EndsAtOnceAndCleanly) {
  const QuitMoment& moment = GetParam();
  startOperator(flowScript(moment.flow).operatorArguments);
  seedClientDefaults([](platform::UserDefaults& d) {
    const sim::UserMarketDemo demo;
    e2e::seedQuotationUser(d, demo.pinsCode, demo.userID);
  });
  // A repetition (--gtest_repeat) quits at another delay; one that waits for
  // a request quits while its reply is still due.
  static std::map<std::string, int> repetitions;
  const int shift = 170 * repetitions[moment.name]++;
  // One timed on a request quits while the reply is still due.
  quitOnce(moment, moment.onRequest ? moment.delayMs : (moment.delayMs + shift) % 1700);
}

// Each moment at its base delay, then later into the busy step: the slow
// reply (or, timed on a request, the slow poll) is split in thirds.
std::vector<QuitMoment> quitMoments() {
  const std::vector<QuitMoment> moments = {
      {"LaunchSigterm", Flow::Launch, Quit::Sigterm, 0},
      {"OrderInFlightQuit", Flow::OrderExchange, Quit::Script, 0},
      {"OrderInFlightSigterm", Flow::OrderExchange, Quit::Sigterm, 700},
      {"FillReportedSigterm", Flow::FillReported, Quit::Sigterm, 0, "sys_time_query"},
      {"QuoteListQuit", Flow::QuoteList, Quit::Script, 0},
      {"QuoteListSigint", Flow::QuoteList, Quit::Sigint, 400},
      {"ChartPageWindowClosed", Flow::ChartPage, Quit::CloseWindow, 0},
      {"ChartPageSigterm", Flow::ChartPage, Quit::Sigterm, 300},
      {"NewsListQuit", Flow::NewsList, Quit::Script, 0},
      {"NewsListSigterm", Flow::NewsList, Quit::Sigterm, 500},
      {"TraderLogOffQuit", Flow::TraderLogOff, Quit::Script, 0},
      {"TraderLogOffWindowClosed", Flow::TraderLogOff, Quit::CloseWindow, 800},
  };
  std::vector<QuitMoment> runs;
  for (int run = 0; run < kRunsPerMoment; ++run)
    for (QuitMoment moment : moments) {
      const int step = (moment.onRequest ? kSlowPollMs : kSlowReplyMs) / kRunsPerMoment;
      const int window = moment.onRequest ? kSlowPollMs : kSlowReplyMs;
      moment.delayMs = (moment.delayMs + run * step) % window;
      if (run > 0) moment.name += "Run" + std::to_string(run + 1);
      runs.push_back(moment);
    }
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Moments, QuitStressTest, testing::ValuesIn(quitMoments()),
                         [](const testing::TestParamInfo<QuitMoment>& moment) { return moment.param.name; });

}  // namespace
