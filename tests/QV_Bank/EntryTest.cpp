// The bank module's entry against the loopback bank server: the set-up's
// refusals, the first-password check and what it opens, the session loss,
// and the secrets kept out of the log.
#include <fstream>
#include <sstream>

#include "BankTestSupport.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_Bank/Controller/Bank/QV_BankFundsFlowVC.h"
#include "QV_Bank/Controller/Bank/QV_BankPasswordVC.h"
#include "QV_Bank/Controller/QV_BankLogonVC.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Storyboard.h"
#include "QV_Bank/Tools/QV_BankTools.h"

namespace {

using namespace banktest;
namespace ui = testsupport::ui;

class BankEntry : public BankFixture {};

// Each case spoils one thing in an otherwise good record and address, so the alert shows which
// check refused it. Both ways into the module have to refuse alike.
TEST_F(BankEntry, RefusedSetUpOpensNothingAndKeepsNothing) {
  struct Refusal {
    const char* what;
    std::function<void(TraderVO&, SharedText&)> spoil;
    const char* message;
  };
  // The last case still contains a full https address, so looking for "https" anywhere in the text
  // would let it pass; the address has to start with it.
  const std::vector<Refusal> refusals = {
      {"no market", [](TraderVO& t, SharedText&) { t.marketID.reset(); }, "市场代码不能为空"},
      {"session 0", [](TraderVO& t, SharedText&) { t.sessionID = "0"; }, "sessionID不能小于0"},
      {"plain http", [](TraderVO&, SharedText& url) { url = "http://127.0.0.1:9/trade/1002/6"; },
       "通讯地址必须是https地址"},
      {"words around the address", [&](TraderVO&, SharedText& url) { url = "see " + *url; },
       "通讯地址必须是https地址"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    TraderVO record = trader();
    SharedText address = url();
    refusal.spoil(record, address);
    EXPECT_EQ(QV_BankFundInterface::entry()->gotoMainViewByTraderVO(record, address, 0, bridge), nullptr);
    EXPECT_EQ(QV_BankFundInterface::entry()->gotoFundsSafePasswordViewTraderVO(record, address, bridge), nullptr);
    ui::settle();
    EXPECT_EQ(ui::alertTitle(window), "提示");
    EXPECT_EQ(alertText().toStdString(), refusal.message);
    // Clears whatever the two calls raised, so the next case reads its own alert.
    ui::answerLeftAlerts(window);
    EXPECT_EQ(QV_BankMemoryData::current(), nullptr) << "nothing is kept";
  }
  // Zero is possible because SetUp() opens the session directly on the server object, without a
  // request.
  EXPECT_EQ(server.requestCount(), 0u) << "nothing is sent";
}

// No funds password is set beforehand, unlike in open(). Keys 0 and 3 and the password entry must
// all lead to the same set-up screen.
TEST_F(BankEntry, AFirstPasswordToSetOpensTheSetUpScreenWhateverWasAsked) {
  for (std::int64_t key : {0, 3}) {
    auto screen = QV_BankFundInterface::entry()->gotoMainViewByTraderVO(trader(), url(), key, bridge);
    // Borrowed from `screen`, which is why the shared pointer stays in scope for the checks.
    auto* setUp = dynamic_cast<QV_BankFirstSetFundsPasswordVC*>(screen.get());
    ASSERT_NE(setUp, nullptr) << key;
    EXPECT_TRUE(setUp->holdsPassword());
  }
  auto screen = show<QV_BankFirstSetFundsPasswordVC>(
      QV_BankFundInterface::entry()->gotoFundsSafePasswordViewTraderVO(trader(), url(), bridge));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(testsupport::ui::topScreen(window), screen.get());
  // The held password is the one in force: the server takes it as the old one.
  ASSERT_TRUE(ui::fill(screen->passwordTF(), "newpass7"));
  ASSERT_TRUE(ui::fill(screen->surePasswordTF(), "newpass7"));
  screen->submitBtnClick();
  ASSERT_TRUE(alertShows("资金密码设置成功"));
  // Read from the server's side, so the success alert alone is not taken as proof.
  EXPECT_EQ(bank->fundsPassword(kMarket, kTrader), "newpass7");
  EXPECT_FALSE(screen->holdsPassword()) << "forgotten once set";
  EXPECT_TRUE(screen->passwordTF()->text().isEmpty());
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_NE(ui::topScreen(window), screen.get()) << "the screen closes";
}

// open() sets a funds password first, so the entry goes to the main screen, and key 3 becomes both
// the selected tab and the selected segment.
TEST_F(BankEntry, APasswordInForceOpensTheTabOfTheKey) {
  auto main = open<QV_BankMainTraderVC>(3);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->selectVC(), 3);
  EXPECT_EQ(main->mainSegment()->selectedSegmentIndex(), 3);
  EXPECT_NE(dynamic_cast<QV_BankFundsFlowVC*>(main->childViewController().get()), nullptr);
  EXPECT_EQ(main->logoMarketText(), "南方农产品交易中心");
  EXPECT_EQ(main->logoTraderText(), kTrader);
  // With a password in force, the password entry gives the change screen instead of the set-up
  // screen.
  EXPECT_NE(dynamic_cast<QV_BankFundsPasswordVC*>(
                QV_BankFundInterface::entry()->gotoFundsSafePasswordViewTraderVO(trader(), url(), bridge).get()),
            nullptr);
  // A key past the tabs opens the first.
  EXPECT_EQ(std::dynamic_pointer_cast<QV_BankMainTraderVC>(
                QV_BankFundInterface::entry()->gotoMainViewByTraderVO(trader(), url(), 7, bridge))
                ->selectVC(),
            0);
}

// No funds password is set here, so an answered check would lead to the set-up screen. Getting the
// main screen shows that a failed check does not block the way in. The last case carries HAS_P but
// no return code, and counts as a faulty answer.
TEST_F(BankEntry, AFailedOrRefusedCheckIsShownAndTheScreenStillOpens) {
  const struct {
    const char* what;
    sim::Reply reply;
    const char* message;
  } cases[] = {
      {"lost", sim::Reply::dropped(), nullptr},
      {"refused", sim::Envelope("init_money_pwd").retcode(-1).message("资金系统维护中").reply(), "资金系统维护中"},
      {"no return code", sim::Envelope("init_money_pwd").field("HAS_P", "1").reply(), "交易服务器应答异常"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The script holds one reply, used up by the check that the next call makes.
    server.servlet(kServlet).script("init_money_pwd", {c.reply});
    auto screen = QV_BankFundInterface::entry()->gotoMainViewByTraderVO(trader(), url(), 2, bridge);
    ASSERT_NE(std::dynamic_pointer_cast<QV_BankMainTraderVC>(screen), nullptr);
    ui::settle();
    // For a lost connection the wording is left open; there only has to be some alert.
    if (c.message)
      EXPECT_EQ(alertText().toStdString(), c.message);
    else
      EXPECT_FALSE(alertText().isEmpty());
    ui::answerLeftAlerts(window);
  }
  // None of these failures counts as a lost session, so the trader is not handed back.
  EXPECT_TRUE(bridge->messages().empty());
}

// The session ends on the server while the record still carries its number, so the loss only comes
// to light in the answer to the entry's check.
TEST_F(BankEntry, ALostSessionOpensNothingAndHandsTheTraderBackOnce) {
  trading->endSession(kMarket, kTrader);
  EXPECT_EQ(QV_BankFundInterface::entry()->gotoMainViewByTraderVO(trader(), url(), 0, bridge), nullptr);
  ui::settle();
  EXPECT_EQ(ui::topAlert(window), nullptr) << "no alert of the module's own";
  // Comparing the whole list also proves that the message came exactly once.
  EXPECT_EQ(bridge->messages(), std::vector<std::string>{"会话已失效，请重新登录"});
  EXPECT_EQ(QV_BankMemoryData::current(), nullptr);
  // A refusal reported again for the ended state hands nothing over again.
  auto ended = QV_BankMemoryData::GetInstance();
  // GetInstance() supplies a state although none was current. It is disposed before the error is
  // reported, so the message count has to stay at 1.
  ended->dispose();
  QV_BankTools::processErrorResponse(ended, -1008, "again");
  EXPECT_EQ(bridge->messages().size(), 1u);
}

// Runs a complete password change, because that handles the old password, the new one and the
// session number together.
TEST_F(BankEntry, NoPasswordOrSessionReachesTheLog) {
  auto screen = show<QV_BankFirstSetFundsPasswordVC>(
      QV_BankFundInterface::entry()->gotoFundsSafePasswordViewTraderVO(trader(), url(), bridge));
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(ui::fill(screen->passwordTF(), "Secret42x"));
  ASSERT_TRUE(ui::fill(screen->surePasswordTF(), "Secret42x"));
  screen->submitBtnClick();
  ASSERT_TRUE(alertShows("资金密码设置成功"));
  // Flushing comes before reading; lines still in a buffer would escape the search.
  VelkLog::flush();
  std::ifstream file(VelkLog::fileLogger().filePath());
  std::stringstream logged;
  logged << file.rdbuf();
  // The session is searched for as decimal text, the form in which trader() writes it.
  for (const std::string& secret : {std::string(kInitialPassword), std::string("Secret42x"), std::to_string(session)})
    EXPECT_EQ(logged.str().find(secret), std::string::npos) << secret;
}

// Goes through the developer logon in order: hidden without its setting, refused locally, refused
// by the server, then accepted.
TEST_F(BankEntry, TheDeveloperLogonOpensTheBankForTheTraderItLoggedOn) {
  const auto defaults = platform::UserDefaults::standard();
  // Null when no such screen is registered, which the first check below relies on.
  const auto logonScreen = [] {
    return platform::ui::Storyboard(bank_developer::kStoryboard)
        .instantiate<QV_BankLogonVC>(bank_developer::kStoryboard);
  };
  EXPECT_EQ(logonScreen(), nullptr) << "not without the developer setting";
  defaults->setBool(bank_developer::kEnabledKey, true);
  defaults->setString(bank_developer::kServerURLKey, url());
  defaults->setString(bank_developer::kLogonKeyKey, std::string("DEMOENC-") + kMarket + "-" + kTrader);
  // SetUp() registered the screens before the setting existed, so they have to be registered again
  // for the logon screen to appear.
  QV_Bank_registerScreens();
  auto logon = show<QV_BankLogonVC>(logonScreen());
  // Removed before the assertion, because a failing ASSERT leaves the test at once and the setting
  // would stay behind.
  defaults->remove(bank_developer::kEnabledKey);
  ASSERT_NE(logon, nullptr);
  // An empty name and a password of three characters break two checks, and both messages arrive in
  // one alert, joined by a line break.
  logon->userNameTF()->setText("");
  logon->passwordTF()->setText("abc");
  ASSERT_TRUE(ui::tap(window, "logonBtn"));
  EXPECT_EQ(alertText(), "请输入交易员代码\n密码不能少于6位");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(ui::fill(logon->userNameTF(), kTrader));
  // Six characters satisfy the local check, so this refusal comes from the server.
  ASSERT_TRUE(ui::fill(logon->passwordTF(), "000000"));
  ASSERT_TRUE(ui::tap(window, "logonBtn"));
  ASSERT_TRUE(alertShows("交易密码错误"));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  // Set before the successful logon; otherwise the bank would open its set-up screen instead of
  // the main one.
  bank->setFundsPassword(kMarket, kTrader, "abc123");
  ASSERT_TRUE(ui::fill(logon->passwordTF(), "111111"));
  ASSERT_TRUE(ui::tap(window, "logonBtn"));
  // Reads the top screen anew on each poll, since the bank screen is pushed only after the logon
  // reply. It gives null while another type is on top.
  const auto top = [&] { return dynamic_cast<QV_BankMainTraderVC*>(navigation->topViewController()); };
  ASSERT_TRUE(testsupport::pumpUntil([&] { return top() != nullptr; }));
  auto* main = top();
  EXPECT_EQ(main->selectVC(), 0);
  // Empty here, whereas a record from trader() brings a market name along.
  EXPECT_EQ(main->logoMarketText(), "");
  EXPECT_EQ(main->logoTraderText(), kTrader);
}

}  // namespace
