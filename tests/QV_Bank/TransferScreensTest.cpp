// Funds in and funds out against the loopback bank server: the bank list and
// the remembered bank, the password rows of each bank, the checks, one
// transfer per confirmation and every outcome of it, and the amount that may
// be taken out.
#include "BankTestSupport.h"
#include "QV_Bank/Controller/Bank/QV_BankFundsFlowVC.h"
#include "QV_Bank/Controller/Bank/QV_BankTransferVC.h"
#include "support/Artifacts.h"

namespace {

using namespace banktest;
namespace ui = testsupport::ui;

class BankTransfers : public BankFixture {
 protected:
  // The main screen on the tab of `key`, its bank list in.
  QV_BankTransferVC* form(std::int64_t key) {
    // The screen is kept in the fixture because the tests go on to switch tabs through it after
    // form() has returned. When it cannot be opened the result is null, which is why each test
    // asserts the pointer before using it.
    main = open<QV_BankMainTraderVC>(key);
    if (!main) return nullptr;
    auto* screen = tab<QV_BankTransferVC>(*main, std::size_t(key));
    // Five rows are the placeholder and the four banks. Picking a row before the list is in would
    // have nothing to choose from, and waiting for idle lets the requests made on opening finish
    // before a test counts or scripts any.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return screen->choice().banks().size() == 5; }));
    EXPECT_TRUE(idle(*screen));
    return screen;
  }
  // The user's choice of picker row `row` (0 the placeholder, then banks 1 to 4).
  static void pick(QV_BankTransferVC& screen, int row) { screen.choice().picker()->chooseRow(row); }
  // Submits and confirms; false when no confirmation showed.
  bool submitAndConfirm() {
    // An alert that reports a failed check has no title ending in 确认, so this returns false
    // instead of tapping 确定 on the wrong alert. The ending fits both 入金确认 and 出金确认.
    if (!ui::tap(window, "submitBtn")) return false;
    if (ui::alertTitle(window).isEmpty() || !ui::alertTitle(window).endsWith("确认")) return false;
    return ui::tapAlertAction(window, "确定");
  }
  std::shared_ptr<QV_BankMainTraderVC> main;
};

TEST_F(BankTransfers, AmountsPassTheRuleOnlyWithOneOrTwoDecimalsAboveZero) {
  auto* in = form(0);
  ASSERT_NE(in, nullptr);
  pick(*in, 4);  // asks for no password
  // The edge cases are a missing leading zero (".75" passes), a point with nothing after it ("12."
  // fails), a third decimal, a space between digits, a minus sign and full-width digits, which do
  // not count as digits here. Zero fails in both spellings.
  const struct {
    const char* amount;
    bool passes;
  } cases[] = {{"0.5", true},  {"12", true},      {".75", true},    {"0", false},    {"0.00", false},
               {"12.", false}, {"12.345", false}, {"1 000", false}, {"-5", false},   {"１２", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    in->moneyTF()->setText(QString::fromUtf8(c.amount));
    ASSERT_TRUE(ui::tap(window, "submitBtn"));
    if (c.passes) {
      EXPECT_EQ(ui::alertTitle(window), "入金确认");
      EXPECT_EQ(alertText(),
                QString("确定从银行转入市场账户吗？\n银行：中国银行\n入金金额：%1\n").arg(QString::fromUtf8(c.amount)))
          << "the card names the bank";
      // Cancelling closes the card so that the next amount starts without an alert, and it must
      // send nothing. The count after the loop covers the whole table.
      ASSERT_TRUE(ui::tapAlertAction(window, "取消"));
    } else {
      EXPECT_EQ(alertText(), "请输入正确的入金金额（大于0，最多两位小数）");
      ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
    }
  }
  EXPECT_EQ(sent("in_out_funds"), 0u);
}

TEST_F(BankTransfers, EveryProblemShowsInOneAlert) {
  auto* in = form(0);
  ASSERT_NE(in, nullptr);
  // No bank is chosen yet and the amount is zero, so two problems are joined by a line break in
  // one alert. A check that stopped at the first problem would show only the bank line.
  in->moneyTF()->setText("0");
  ASSERT_TRUE(ui::tap(window, "submitBtn"));
  EXPECT_EQ(alertText(), "请选择银行\n请输入正确的入金金额（大于0，最多两位小数）");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  // Bank 1 asks for both passwords and neither is typed. With the bank and the amount now in
  // order, just the two password lines remain.
  pick(*in, 1);
  in->moneyTF()->setText("10");
  ASSERT_TRUE(ui::tap(window, "submitBtn"));
  EXPECT_EQ(alertText(), "请输入资金密码\n请输入银行密码");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
}

TEST_F(BankTransfers, EachBanksFlagsShowItsPasswordRows) {
  auto* in = form(0);
  ASSERT_NE(in, nullptr);
  // The columns are the picker row, whether the funds and the bank password show, the offset of
  // the buttons and that of the bank password row. A shown funds row pushes the bank row from 30
  // down to 70. The buttons stand 50 below the bank row: 30 + 50 = 80 for bank 3, 70 + 50 = 120
  // for bank 1. A hidden bank row has no offset.
  const struct {
    int row;
    bool funds;
    bool bank;
    int buttons;
    std::optional<int> bankRow;
  } cases[] = {{1, true, true, 120, 70}, {2, true, false, 80, {}}, {3, false, true, 80, 30},
               {4, false, false, 30, {}}, {0, false, false, 30, {}}};
  // QRect::bottom() is the last pixel row inside the field, so adding 1 gives its lower edge. The
  // offsets count from 24 above that edge: with 30, the buttons start 6 below the amount field.
  const int anchor = in->moneyTF()->geometry().bottom() + 1 - 24;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    pick(*in, c.row);
    EXPECT_EQ(in->fundspasswordTF()->isVisible(), c.funds);
    EXPECT_EQ(in->bankspasswordTF()->isVisible(), c.bank);
    EXPECT_EQ(in->buttonsTopHeight(), c.buttons);
    EXPECT_EQ(in->bankspasswordTopHeight(), c.bankRow);
    EXPECT_EQ(ui::find(window, "submitBtn")->y(), anchor + c.buttons);
    if (c.bankRow) {
      EXPECT_EQ(in->bankspasswordTF()->y(), anchor + *c.bankRow);
    }
  }
  testsupport::saveScreenshot(window.widget(), "funds-in");
  // Funds out has a row for the funds password but none for the bank password, and its field
  // pointer is null there. Bank 1 therefore needs 80 instead of 120, and bank 3, which asks for
  // the bank password alone, needs 30.
  auto* out = tab<QV_BankTransferVC>(*main, 1);
  main->segmentDidChange(1);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return out->choice().banks().size() == 5 && !out->isActivityIndicatorShown(); }));
  for (const auto& [row, buttons] : std::vector<std::pair<int, int>>{{1, 80}, {2, 80}, {3, 30}, {4, 30}}) {
    pick(*out, row);
    EXPECT_EQ(out->buttonsTopHeight(), buttons) << row;
    EXPECT_EQ(out->bankspasswordTF(), nullptr);
  }
}

TEST_F(BankTransfers, OnlyTheAskedPasswordsAreSentAndAConfirmationSendsOnce) {
  auto* in = form(0);
  ASSERT_NE(in, nullptr);
  // Both passwords are typed while bank 1 shows both rows, then the bank changes. The hidden field
  // had a value typed into it, so the empty B_P checked below shows that the request follows the
  // flags of the chosen bank, not what was once typed.
  pick(*in, 1);
  ASSERT_TRUE(ui::fill(in->fundspasswordTF(), "abc123"));
  ASSERT_TRUE(ui::fill(in->bankspasswordTF(), "1111"));
  pick(*in, 2);  // funds password only: the bank password's row hides and is not sent
  EXPECT_FALSE(in->bankspasswordTF()->isVisible());
  in->moneyTF()->setText("100.5");
  ASSERT_TRUE(ui::tap(window, "submitBtn"));
  // The handler is called directly, so nothing but its own check can stop a second confirmation
  // from opening. The title check after 确定 would find that second one.
  in->subBtnClick();  // a second tap: the confirmation already shows
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_NE(ui::alertTitle(window), "入金确认") << "one confirmation";
  in->subBtnClick();  // while it is sent: nothing
  ASSERT_TRUE(alertShows("入金成功"));
  ASSERT_EQ(sent("in_out_funds"), 1u);
  const auto request = server.requestsNamed("in_out_funds")[0];
  EXPECT_EQ(request.element("TYPE"), "0");
  EXPECT_EQ(request.element("B_I"), "2");
  EXPECT_EQ(request.element("M"), "100.5");
  EXPECT_EQ(request.element("F_P"), "abc123");
  EXPECT_EQ(request.element("B_P"), "");
  // The simulated bank keeps cents: 100.5 is 10050, so 5000000 must fall to 4989950. A transfer
  // applied twice would take the amount off twice.
  EXPECT_EQ(bank->bankCents(kMarket, kTrader, "2"), 5000000 - 10050);
  EXPECT_TRUE(in->moneyTF()->text().isEmpty());
  EXPECT_TRUE(in->fundspasswordTF()->text().isEmpty());
  EXPECT_EQ(in->choice().chosen().bankName, "建设银行") << "the bank stays";
}

// Return moves through the form to 提交, which asks; a held Return confirms
// nothing; the next Return transfers once.
TEST_F(BankTransfers, ReturnAsksAndTheNextReturnConfirmsOnce) {
  auto* in = form(0);
  ASSERT_NE(in, nullptr);
  pick(*in, 2);  // the funds password only
  in->moneyTF()->setText("100.5");
  ASSERT_TRUE(ui::fill(in->fundspasswordTF(), "abc123"));
  // The loop ends as soon as an alert is up, so no extra Return can answer the confirmation by
  // accident. The limit of four presses keeps a broken focus chain from looping for ever; the
  // assertion after it then fails.
  for (int i = 0; i < 4 && ui::alertTitle(window).isEmpty(); ++i) ui::pressKey(window, Qt::Key_Return);
  ASSERT_EQ(ui::alertTitle(window), "入金确认");
  ui::pressHeldKey(window, Qt::Key_Return);
  EXPECT_EQ(ui::alertTitle(window), "入金确认");
  EXPECT_EQ(sent("in_out_funds"), 0u);
  ui::pressKey(window, Qt::Key_Return);
  ASSERT_TRUE(alertShows("入金成功"));
  EXPECT_EQ(sent("in_out_funds"), 1u);
}

TEST_F(BankTransfers, PasswordsTypedInFundsInSurviveASwitchToFundsOutAndBack) {
  auto* in = form(0);
  ASSERT_NE(in, nullptr);
  pick(*in, 1);
  in->moneyTF()->setText("10");
  ASSERT_TRUE(ui::fill(in->fundspasswordTF(), "abc123"));
  ASSERT_TRUE(ui::fill(in->bankspasswordTF(), "1111"));
  // Leaving the tab and coming back asks for the bank list again, and choosing the bank anew could
  // empty the form. The test fills the fields first, to show that typed values outlive that
  // reload.
  main->segmentDidChange(1);
  auto* out = tab<QV_BankTransferVC>(*main, 1);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return out->choice().chosen().bankName == "工商银行"; }));
  ASSERT_TRUE(idle(*out));
  // The count is taken before going back, as the base for the wait below.
  const std::size_t lists = sent("firm_banks_query");
  main->segmentDidChange(0);
  // Back on funds in, the bank list is asked again and the bank restored by name.
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    // The chosen bank alone would not do as a condition, since it was 工商银行 before the switch and
    // might match at once. The higher request count shows that the new query went out, and the
    // hidden indicator that it is done.
    return sent("firm_banks_query") > lists && in->choice().chosen().bankName == "工商银行" && !in->isActivityIndicatorShown();
  }));
  EXPECT_TRUE(in->fundspasswordTF()->isVisible());
  EXPECT_EQ(in->fundspasswordTF()->text(), "abc123");
  EXPECT_EQ(in->bankspasswordTF()->text(), "1111");
  EXPECT_EQ(in->moneyTF()->text(), "10");
  // Text in the fields is not enough: the transfer is sent to see that the restored bank still
  // takes both passwords along.
  ASSERT_TRUE(submitAndConfirm());
  ASSERT_TRUE(alertShows("入金成功"));
  const auto request = server.requestsNamed("in_out_funds")[0];
  EXPECT_EQ(request.element("F_P"), "abc123");
  EXPECT_EQ(request.element("B_P"), "1111");
}

TEST_F(BankTransfers, FundsOutOverTheAmountThatMayBeTakenOutIsToldBeforeAnyConfirmation) {
  auto* out = form(1);
  ASSERT_NE(out, nullptr);
  pick(*out, 4);  // asks for no password
  // The limit arrives by a request of its own after the bank is chosen, so the test waits for it.
  // Submitting earlier would leave no amount to compare with.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return out->canoutMoneyLabel()->text() == "99880.00"; }));
  // One cent over the limit is refused. The limit itself passes below, typed as "99880" against
  // "99880.00", so the comparison is by value and includes the limit.
  out->moneyTF()->setText("99880.01");
  ASSERT_TRUE(ui::tap(window, "submitBtn"));
  EXPECT_EQ(alertText(), "出金金额超过可出金额：99880.00");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  out->moneyTF()->setText("99880");
  ASSERT_TRUE(ui::tap(window, "submitBtn"));
  EXPECT_EQ(ui::alertTitle(window), "出金确认");
  EXPECT_EQ(alertText(), "确定从市场账户转出到银行吗？\n银行：中国银行\n出金金额：99880\n");
  ASSERT_TRUE(ui::tapAlertAction(window, "取消"));
  EXPECT_EQ(sent("in_out_funds"), 0u);
}

TEST_F(BankTransfers, ARefusalIsShownAndTheSentPasswordsAreGone) {
  auto* in = form(0);
  ASSERT_NE(in, nullptr);
  pick(*in, 1);
  in->moneyTF()->setText("10");
  ASSERT_TRUE(ui::fill(in->fundspasswordTF(), "abc123"));
  // The bank refuses this password, so the outcome is known: nothing was moved. The amount may
  // stay for another try, but both passwords have to be typed again.
  ASSERT_TRUE(ui::fill(in->bankspasswordTF(), "9999"));
  ASSERT_TRUE(submitAndConfirm());
  ASSERT_TRUE(alertShows("银行密码错误"));
  EXPECT_EQ(in->moneyTF()->text(), "10") << "the amount stays";
  EXPECT_TRUE(in->fundspasswordTF()->text().isEmpty());
  EXPECT_TRUE(in->bankspasswordTF()->text().isEmpty());
}

TEST_F(BankTransfers, ALostReplyIsNeverSuccessOrFailureAndTheFlowShowsTheTransferOnce) {
  auto* in = form(0);
  ASSERT_NE(in, nullptr);
  auto* flow = tab<QV_BankFundsFlowVC>(*main, 3);
  ASSERT_TRUE(idle(*flow));
  // The flow tab must have finished its first query before this count, or the later wait could
  // take that one for the refresh that follows the transfer.
  const std::size_t flowQueries = sent("funds_records");
  pick(*in, 2);
  in->moneyTF()->setText("7.77");
  ASSERT_TRUE(ui::fill(in->fundspasswordTF(), "abc123"));
  // The bank carries out the transfer but its reply is lost, so the screen cannot know the
  // outcome. It points to the flow query and empties the amount as well, unlike after a refusal,
  // because sending again could move the money twice.
  bank->dropNextChange();
  ASSERT_TRUE(submitAndConfirm());
  ASSERT_TRUE(alertShows("网络中断，本次转账结果未知，请到流水查询中核对后再操作"));
  EXPECT_TRUE(in->fundspasswordTF()->text().isEmpty());
  EXPECT_TRUE(in->moneyTF()->text().isEmpty()) << "nothing is left to send it again with";
  ASSERT_TRUE(testsupport::pumpUntil([&] { return sent("funds_records") > flowQueries && !flow->isActivityIndicatorShown(); }));
  // Each comparison adds 0 or 1, so the sum counts the records with this amount. 7.77 is an
  // uncommon figure, chosen by no other transfer in these tests, and it must be listed exactly
  // once.
  int shown = 0;
  for (const auto& record : flow->dataArray()) shown += record.money == "7.77";
  EXPECT_EQ(shown, 1) << "applied once, listed once";
  EXPECT_EQ(sent("in_out_funds"), 1u);
}

TEST_F(BankTransfers, ALostFundsOutReplyEmptiesTheAmountAndThePassword) {
  auto* out = form(1);
  ASSERT_NE(out, nullptr);
  pick(*out, 2);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return out->canoutMoneyLabel()->text() == "99880.00"; }));
  out->moneyTF()->setText("80");
  ASSERT_TRUE(ui::fill(out->fundspasswordTF(), "abc123"));
  // The same loss on the funds out form, which has one password field. The limit is awaited first
  // so that the amount of 80 passes the check and the transfer really goes out.
  bank->dropNextChange();
  ASSERT_TRUE(submitAndConfirm());
  ASSERT_TRUE(alertShows("网络中断，本次转账结果未知，请到流水查询中核对后再操作"));
  EXPECT_TRUE(out->moneyTF()->text().isEmpty());
  EXPECT_TRUE(out->fundspasswordTF()->text().isEmpty());
  EXPECT_EQ(sent("in_out_funds"), 1u);
}

TEST_F(BankTransfers, AConfirmationSendsTheBankAndAmountItNamedWhenTheBankListArrivesMeanwhile) {
  auto* in = form(0);
  ASSERT_NE(in, nullptr);
  pick(*in, 2);
  in->moneyTF()->setText("100");
  ASSERT_TRUE(ui::fill(in->fundspasswordTF(), "abc123"));
  ASSERT_TRUE(ui::tap(window, "submitBtn"));
  ASSERT_EQ(alertText(), "确定从银行转入市场账户吗？\n银行：建设银行\n入金金额：100\n");
  // The list asked again under the confirmation chooses anew.
  const std::size_t lists = sent("firm_banks_query");
  // The reload runs while the confirmation is open and clears the chosen bank. Waiting until
  // hasBank() is false makes sure that the form no longer agrees with the text the user is
  // reading.
  in->firmBanksQueryData();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return sent("firm_banks_query") > lists && !in->choice().hasBank(); }));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(alertShows("入金成功"));
  ASSERT_EQ(sent("in_out_funds"), 1u);
  // The request must carry what the confirmation named, bank 2 and 100, with the password typed
  // for it. Reading the form only after 确定 would find no bank at this point.
  const auto request = server.requestsNamed("in_out_funds")[0];
  EXPECT_EQ(request.element("B_I"), "2");
  EXPECT_EQ(request.element("M"), "100");
  EXPECT_EQ(request.element("F_P"), "abc123");
}

TEST_F(BankTransfers, TheBankFieldTakesNoTypedKeysAndReturnMovesOnToTheAmount) {
  auto* in = form(0);
  ASSERT_NE(in, nullptr);
  pick(*in, 1);
  // The field is put into editing first, since keys would otherwise not reach it and the test
  // would prove nothing. Letters, digits and Backspace must all leave the bank name as it is.
  ASSERT_TRUE(ui::click(window, in->selectBanksTF()));
  ASSERT_TRUE(in->selectBanksTF()->isEditing());
  ui::typeKeys(window, QStringLiteral("123456xyz"));
  ui::pressKey(window, Qt::Key_Backspace);
  EXPECT_EQ(in->selectBanksTF()->text(), "工商银行");
  pick(*in, 2);
  EXPECT_EQ(in->selectBanksTF()->text(), "建设银行") << "the picker still chooses";
  // Return moves on to the amount, and the same kind of typing has to work there. The bank is
  // checked again at the end, by text and by ID, so that the digits went to the amount alone.
  ui::pressKey(window, Qt::Key_Return);
  EXPECT_TRUE(in->moneyTF()->isEditing());
  ui::typeKeys(window, QStringLiteral("12"));
  EXPECT_EQ(in->moneyTF()->text(), "12");
  EXPECT_EQ(in->selectBanksTF()->text(), "建设银行");
  EXPECT_EQ(in->choice().chosen().bankId, "2");
}

TEST_F(BankTransfers, AReplyWithoutReturnCodeIsNoSuccess) {
  auto* in = form(0);
  ASSERT_NE(in, nullptr);
  // The message says success but there is no return code. Success depends on the code, so this
  // counts as a faulty reply and the amount stays in the field.
  server.servlet(kServlet).script("in_out_funds", {sim::Envelope("in_out_funds").message("入金成功").reply()});
  pick(*in, 4);
  in->moneyTF()->setText("5");
  ASSERT_TRUE(submitAndConfirm());
  ASSERT_TRUE(alertShows("交易服务器应答异常"));
  EXPECT_EQ(in->moneyTF()->text(), "5");
}

TEST_F(BankTransfers, ASessionEndingCodeHandsTheTraderBackOnce) {
  auto* in = form(0);
  ASSERT_NE(in, nullptr);
  // The reply has a message, yet no alert may show it: the code -1008 ends the session, and the
  // screen hands over through the bridge instead. The session data must be gone by then.
  server.servlet(kServlet).script("in_out_funds", {sim::Envelope("in_out_funds").retcode(-1008).message("请重新登录").reply()});
  pick(*in, 4);
  in->moneyTF()->setText("5");
  ASSERT_TRUE(submitAndConfirm());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !bridge->messages().empty(); }));
  EXPECT_EQ(ui::topAlert(window), nullptr);
  EXPECT_EQ(QV_BankMemoryData::current(), nullptr);
  // The other tabs go on without a session: nothing more is sent or handed over.
  auto* flow = tab<QV_BankFundsFlowVC>(*main, 3);
  // Searching on another tab is tried without a session. The tab must settle to idle rather than
  // hang, with the request count unchanged and still a single message on the bridge.
  const std::size_t before = server.requestCount();
  flow->searchBtnClick();
  EXPECT_TRUE(idle(*flow));
  EXPECT_EQ(server.requestCount(), before);
  EXPECT_EQ(bridge->messages().size(), 1u);
}

TEST_F(BankTransfers, FundsOutShowsTheAmountForTheChosenBankOnly) {
  auto* out = form(1);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->canoutMoneyLabel()->text(), "--");
  EXPECT_EQ(sent("firm_money_query"), 0u) << "no bank, no request";
  pick(*out, 1);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return out->canoutMoneyLabel()->text() == "99880.00"; }));
  EXPECT_EQ(server.requestsNamed("firm_money_query")[0].element("B_I"), "1");
  // A late reply for the bank chosen before is left.
  server.servlet(kServlet).on("firm_money_query", [](const sim::RecordedRequest& request) {
    // The reply for bank 2 comes 400 ms late and the one for bank 3 at once, so they arrive in the
    // opposite order of the choices. The different amounts tell which reply was shown.
    if (request.element("B_I") == "2")
      return sim::Envelope::ok("firm_money_query").field("OUT_M", "111.00").reply().after(std::chrono::milliseconds(400));
    return sim::Envelope::ok("firm_money_query").field("OUT_M", "222.00").reply();
  });
  pick(*out, 2);
  EXPECT_EQ(out->canoutMoneyLabel()->text(), "--") << "while asking";
  pick(*out, 3);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return out->canoutMoneyLabel()->text() == "222.00"; }));
  // Waiting 600 ms lets the 400 ms reply arrive before the label is read again. Without this the
  // test would pass simply because 111.00 was still on its way.
  testsupport::pumpFor(std::chrono::milliseconds(600));
  EXPECT_EQ(out->canoutMoneyLabel()->text(), "222.00");
  // A failure leaves "--".
  server.servlet(kServlet).script("firm_money_query", {sim::Reply::dropped()});
  pick(*out, 4);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !alertText().isEmpty(); }));
  EXPECT_EQ(out->canoutMoneyLabel()->text(), "--");
  // The failed query leaves an alert, which is closed before the next choice. Going back to the
  // placeholder must also give "--", as there is no bank to ask for.
  ui::answerLeftAlerts(window);
  pick(*out, 0);
  EXPECT_EQ(out->canoutMoneyLabel()->text(), "--");
}

TEST_F(BankTransfers, FundsOutMovesTheMoneyAndAsksTheAmountAgain) {
  auto* out = form(1);
  ASSERT_NE(out, nullptr);
  pick(*out, 2);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return out->canoutMoneyLabel()->text() == "99880.00"; }));
  out->moneyTF()->setText("80");
  ASSERT_TRUE(ui::fill(out->fundspasswordTF(), "abc123"));
  ASSERT_TRUE(submitAndConfirm());
  ASSERT_TRUE(alertShows("出金成功"));
  const auto request = server.requestsNamed("in_out_funds")[0];
  EXPECT_EQ(request.element("TYPE"), "1");
  EXPECT_EQ(request.element("B_P"), "") << "never a bank password";
  // The success alert is closed first; then the label has to change through a new query. 99880.00
  // less the 80 taken out is 99800.00, so the old amount would not pass.
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_TRUE(testsupport::pumpUntil([&] { return out->canoutMoneyLabel()->text() == "99800.00"; }));
  testsupport::saveScreenshot(window.widget(), "funds-out");
}

TEST_F(BankTransfers, TheChosenBankIsRememberedPerTraderAndOfferedOnTheOtherForm) {
  auto* in = form(0);
  ASSERT_NE(in, nullptr);
  // The choice on funds in is stored under the trader, and the other form finds it by bank name
  // once its own list is in. Another trader ID still has no entry, which shows that the store is
  // kept per trader.
  pick(*in, 3);
  main->segmentDidChange(1);
  auto* out = tab<QV_BankTransferVC>(*main, 1);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return out->choice().chosen().bankName == "农业银行"; }));
  EXPECT_EQ(QV_BankNSUserDefaultsTools::lastBankName(kTrader), "农业银行");
  EXPECT_EQ(QV_BankNSUserDefaultsTools::lastBankName("100100001"), std::nullopt);
  // Reset leaves the placeholder with no password row.
  ASSERT_TRUE(idle(*out)) << "the amount that may be taken out is asked behind the busy indicator";
  ASSERT_TRUE(ui::tap(window, "resetBtn"));
  // Reset goes back to row 0, so the password flags of the former bank must stop applying too.
  // Otherwise a password row would stay open with no bank chosen.
  EXPECT_EQ(out->choice().chosenRow(), 0);
  EXPECT_EQ(out->selectBanksTF()->text(), "请选择银行");
  EXPECT_FALSE(out->fundspasswordTF()->isVisible());
}

}  // namespace
