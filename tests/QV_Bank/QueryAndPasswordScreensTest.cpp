// The balance, the funds flow and the two funds-password screens against the
// loopback bank server.
#include <QDate>

#include "BankTestSupport.h"
#include "QV_Bank/Controller/Bank/QV_BankFirmBalanceVC.h"
#include "QV_Bank/Controller/Bank/QV_BankFundsFlowVC.h"
#include "QV_Bank/Controller/Bank/QV_BankPasswordVC.h"
#include "QV_Bank/Tools/QV_BankSelectItemsUtil.h"
#include "support/Artifacts.h"

namespace {

using namespace banktest;
namespace ui = testsupport::ui;

class BankQueries : public BankFixture {
 protected:
  // `key` serves as the entry's key and as the index into the tabs. Tab has to be the type of the
  // screen at that index, because the pointer is dereferenced at once. Waiting for idle means the
  // tab's opening request is over when a test starts.
  template <class Tab>
  Tab* tabOf(std::int64_t key) {
    main = open<QV_BankMainTraderVC>(key);
    if (!main) return nullptr;
    auto* screen = tab<Tab>(*main, std::size_t(key));
    EXPECT_TRUE(idle(*screen));
    return screen;
  }
  // Kept as a member because the pointer returned by tabOf() is borrowed from this screen.
  std::shared_ptr<QV_BankMainTraderVC> main;
};

TEST_F(BankQueries, BalanceAsksOnlyTheChosenBanksPasswordsAndShowsTheValues) {
  auto* balance = tabOf<QV_BankFirmBalanceVC>(2);
  ASSERT_NE(balance, nullptr);
  ASSERT_EQ(balance->choice().banks().size(), 5u);
  // Picks a bank by its row. The rows used here differ in which passwords they ask for: row 1
  // both, row 3 the bank's only, row 4 none.
  const auto pick = [&](int row) { balance->choice().picker()->chooseRow(row); };
  pick(3);  // the bank password only
  EXPECT_FALSE(balance->fundspasswordTF()->isVisible());
  EXPECT_TRUE(balance->bankspasswordTF()->isVisible());
  // The layout closes up when a field is hidden. Alone, the bank password sits at 19; below the
  // funds password it moves down 45 to 64. The balance area follows 50 below it, at 69 or 114, and
  // moves up to 19 when neither field is shown.
  EXPECT_EQ(balance->bankspasswordTopHeight(), 19);
  EXPECT_EQ(balance->balanceBackgroundViewTopHeight(), 69);
  pick(1);  // both
  EXPECT_EQ(balance->bankspasswordTopHeight(), 64);
  EXPECT_EQ(balance->balanceBackgroundViewTopHeight(), 114);
  // Both missing passwords are named in one alert. The total of two requests further down shows
  // that this tap sent nothing.
  ASSERT_TRUE(ui::tap(window, "queryBtn"));
  EXPECT_EQ(alertText(), "请输入资金密码\n请输入银行密码");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(ui::fill(balance->fundspasswordTF(), "abc123"));
  ASSERT_TRUE(ui::fill(balance->bankspasswordTF(), "1111"));
  ui::pressKey(window, Qt::Key_Return);  // in the last field: the query button
  ASSERT_TRUE(testsupport::pumpUntil([&] { return balance->detailBackGroundView()->isVisible(); }));
  EXPECT_EQ(balance->valueText(0), "99880.00");
  EXPECT_EQ(balance->valueText(4), "50000.00");
  EXPECT_EQ(balance->valueText(5), "62220210021002000011");
  // Passwords do not stay on the screen once the answer is in.
  EXPECT_TRUE(balance->fundspasswordTF()->text().isEmpty());
  EXPECT_TRUE(balance->bankspasswordTF()->text().isEmpty());
  testsupport::saveScreenshot(window.widget(), "balance");
  // Another bank hides the result; one asking for nothing sends empty passwords.
  ASSERT_TRUE(ui::fill(balance->bankspasswordTF(), "left-over"));
  pick(4);
  // This check also gives the wait below its meaning: a result still on show from the first query
  // would end that wait at once.
  EXPECT_FALSE(balance->detailBackGroundView()->isVisible());
  EXPECT_EQ(balance->balanceBackgroundViewTopHeight(), 19);
  ASSERT_TRUE(ui::tap(window, "queryBtn"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return balance->detailBackGroundView()->isVisible(); }));
  const auto requests = server.requestsNamed("balance_query");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].element("F_P"), "abc123");
  EXPECT_EQ(requests[0].element("B_P"), "1111");
  // Empty although "left-over" was typed, because the text of a hidden field must not be sent.
  EXPECT_EQ(requests[1].element("F_P"), "");
  EXPECT_EQ(requests[1].element("B_P"), "");
  // A refusal empties what was typed too.
  pick(2);
  ASSERT_TRUE(ui::fill(balance->fundspasswordTF(), "wrong1"));
  ASSERT_TRUE(ui::tap(window, "queryBtn"));
  ASSERT_TRUE(alertShows("资金密码错误"));
  EXPECT_TRUE(balance->fundspasswordTF()->text().isEmpty());
  EXPECT_FALSE(balance->detailBackGroundView()->isVisible());
}

TEST_F(BankQueries, FlowAsksForTodayFirstAndRefusesAStartAfterTheEnd) {
  auto* flow = tabOf<QV_BankFundsFlowVC>(3);
  ASSERT_NE(flow, nullptr);
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  // tabOf() has already waited for the tab to go idle, so the opening request is on record; at()
  // would throw if it were not.
  const auto first = server.requestsNamed("funds_records").at(0);
  EXPECT_EQ(first.element("START_DATE"), today.toStdString());
  EXPECT_EQ(first.element("END_DATE"), today.toStdString());
  EXPECT_TRUE(flow->dataArray().empty());
  EXPECT_TRUE(flow->headerView()->isVisible()) << "the empty-list view";
  // Today as the start and yesterday as the end is refused on the screen itself, so the count
  // stays at the single request made on opening.
  flow->startDateTF()->setText(today);
  flow->endDateTF()->setText(QDate::currentDate().addDays(-1).toString("yyyy-MM-dd"));
  ASSERT_TRUE(ui::tap(window, "searchBtn"));
  EXPECT_EQ(alertText(), "开始日期不能晚于结束日期");
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(sent("funds_records"), 1u);
  // From nine days ago to four days ago is six days with both ends counted, and six rows are
  // expected.
  flow->startDateTF()->setText(QDate::currentDate().addDays(-9).toString("yyyy-MM-dd"));
  flow->endDateTF()->setText(QDate::currentDate().addDays(-4).toString("yyyy-MM-dd"));
  ASSERT_TRUE(ui::tap(window, "searchBtn"));
  // The list was empty until now, so reaching six rows shows that the new answer has been taken
  // in.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return flow->dataArray().size() == 6; }));
  EXPECT_FALSE(flow->headerView()->isVisible());
}

TEST_F(BankQueries, FlowRowsUnfoldOneAtATimeAndNameTheirCodes) {
  // Only bank "1" gets a stored name, so the second row, with bank "9", has none to show.
  QV_BankSelectItemsUtil::setAllBanks({{"1", "工商银行"}}, kMarket);
  // Fills one reply row; the arguments are the parts the checks depend on, and the other columns
  // are the same in each row.
  const auto row = [](const char* number, const char* bankID, const char* type, const char* status, const char* note) {
    return sim::Fields{{"R_NU", number}, {"M_NU", "M1"},    {"T_B", bankID}, {"C_T", type},
                       {"MO", "1.00"},   {"ST", status},    {"NOTE", note},  {"DA", "2024-05-01 10:00:00"}};
  };
  sim::Envelope reply = sim::Envelope::ok("funds_records");
  // The notes test how codes are found: "x market_out y" is replaced as a whole by the code's
  // name, and where bank_in and market_in both occur, market_in wins. Type 9 and state 7 have no
  // text. Rows are numbered from 1 here, sections from 0.
  reply.row(row("1", "1", "0", "0", "x market_out y"))
      .row(row("2", "9", "9", "7", "bank_in market_in"))
      .row(row("3", "1", "2", "13", "柜台"));
  // Has to come before the tab is opened, since the tab sends its request on opening.
  server.servlet(kServlet).script("funds_records", {reply.reply()});
  auto* flow = tabOf<QV_BankFundsFlowVC>(3);
  ASSERT_NE(flow, nullptr);
  ASSERT_EQ(flow->dataArray().size(), 3u);
  auto* table = flow->mainTableView();
  // Each record is a section of its own with a single row, hence row 0 throughout.
  const auto height = [&](int section) { return table->rectForRowAtIndexPath({section, 0}).height(); };
  const auto button = [&](int section, const char* name) {
    auto* cell = table->cellForRowAtIndexPath({section, 0});
    return cell ? cell->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
  };
  const auto label = [&](int section, const char* name) {
    auto* cell = table->cellForRowAtIndexPath({section, 0});
    auto* found = cell ? cell->findChild<platform::ui::Label*>(QString::fromLatin1(name)) : nullptr;
    return found ? found->text() : QString("<none>");
  };
  ASSERT_TRUE(ui::tap(button(0, "changeLongBtn")));
  EXPECT_EQ(height(0), 137);
  // Only one unfolded section is remembered. Unfolding section 2 folds section 0 again, from 137
  // back to 102.
  ASSERT_TRUE(ui::tap(button(2, "changeLongBtn")));
  EXPECT_EQ(flow->selectIndexSection(), 2);
  EXPECT_EQ(height(0), 102);
  EXPECT_EQ(height(1), 102);
  EXPECT_EQ(height(2), 137);
  EXPECT_EQ(label(2, "statusLabel"), "状态：待确认");
  EXPECT_EQ(label(2, "typeLabel"), "类型：手续费");
  testsupport::saveScreenshot(window.widget(), "funds-flow");
  ASSERT_TRUE(ui::tap(button(2, "changShortBtn")));
  EXPECT_EQ(height(2), 102);
  // Unfolded one by one: their notes and names.
  flow->replaceCellClass(0);
  // label() fetches the cell anew on each call, so it reads the one put in place by
  // replaceCellClass().
  EXPECT_EQ(label(0, "noteLabel"), "备注：市场出金");
  EXPECT_EQ(label(0, "bankNameLabel"), "工商银行");
  flow->replaceCellClass(1);
  EXPECT_EQ(label(1, "noteLabel"), "备注：市场入金");
  EXPECT_EQ(label(1, "typeLabel"), "类型：") << "a type outside the list";
  EXPECT_EQ(label(1, "statusLabel"), "状态：") << "state 7 is not in the list";
  EXPECT_EQ(label(1, "bankNameLabel"), "") << "a bank without a stored name";
}

class BankPasswords : public BankFixture {
 protected:
  // Sets the password first; without one in force the entry would return the set-up screen.
  std::shared_ptr<QV_BankFundsPasswordVC> changeScreen() {
    bank->setFundsPassword(kMarket, kTrader, "abc123");
    return show<QV_BankFundsPasswordVC>(
        QV_BankFundInterface::entry()->gotoFundsSafePasswordViewTraderVO(trader(), url(), bridge));
  }
  // The alert of one submit of the three texts; empty when it was sent.
  QString checked(QV_BankPasswordVC& screen, const QString& current, const QString& next, const QString& sure) {
    // The old-password field is optional on this base type, so it is filled only where it exists.
    if (screen.oldPasswordTF()) screen.oldPasswordTF()->setText(current);
    screen.passwordTF()->setText(next);
    screen.surePasswordTF()->setText(sure);
    const std::size_t before = sent("change_funds_password");
    screen.submit();
    // Read straight after submit() without waiting, so the local check has to raise its alert at
    // once.
    const QString message = alertText();
    // Dismissed here, so the next call cannot read this alert as its own.
    if (!message.isEmpty()) ui::tapAlertAction(window, "确定");
    EXPECT_EQ(sent("change_funds_password"), before) << "nothing sent after a check";
    return message;
  }
};

TEST_F(BankPasswords, TheNewPasswordIsSixToThirtyTwoLettersOrDigitsTypedTwiceAlike) {
  auto screen = changeScreen();
  ASSERT_NE(screen, nullptr);
  for (auto* field : {screen->oldPasswordTF(), screen->passwordTF(), screen->surePasswordTF()})
    EXPECT_TRUE(field->isSecureTextEntry());
  const QString rule = "密码须为6到32位字母或数字";
  // Each breach is typed twice alike, so only the rule can object: five characters, then 33, then
  // six with a sign among them.
  EXPECT_EQ(checked(*screen, "abc123", "abc12", "abc12"), rule);
  EXPECT_EQ(checked(*screen, "abc123", QString(33, 'a'), QString(33, 'a')), rule);
  EXPECT_EQ(checked(*screen, "abc123", "abc12!", "abc12!"), rule);
  // Both texts satisfy the rule and differ only in case, so the comparison is case-sensitive.
  EXPECT_EQ(checked(*screen, "abc123", "Abcdef", "abcdef"), "两次输入的新密码不一致");
  EXPECT_EQ(checked(*screen, "", "abcdef", "abcdef"), "请输入密码");
  // Two empty new passwords are equal, so there is no mismatch message, only the missing old
  // password and the rule.
  EXPECT_EQ(checked(*screen, "", "", ""), "请输入密码\n" + rule);
  EXPECT_TRUE(QV_BankPasswordVC::validatePassword("abc123"));
  EXPECT_TRUE(QV_BankPasswordVC::validatePassword(QString(32, 'Z')));
  // Six characters, so the length is right; a test that took letters of any script would accept
  // it.
  EXPECT_FALSE(QV_BankPasswordVC::validatePassword("密码密码密码"));
}

// The server's refusal leaves the fields filled, so the second submit only needs the old password
// corrected. Success empties them.
TEST_F(BankPasswords, ARefusalKeepsWhatWasTypedAndSuccessClosesTheScreen) {
  auto screen = changeScreen();
  ASSERT_NE(screen, nullptr);
  screen->oldPasswordTF()->setText("wrong1");
  // The longest length allowed has to be accepted by the server as well, not only by the local
  // check.
  screen->passwordTF()->setText(QString(32, 'Z'));
  screen->surePasswordTF()->setText(QString(32, 'Z'));
  screen->subFundsPasswordClick();
  ASSERT_TRUE(alertShows("原资金密码错误"));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(screen->oldPasswordTF()->text(), "wrong1");
  EXPECT_EQ(screen->passwordTF()->text(), QString(32, 'Z'));
  screen->oldPasswordTF()->setText("abc123");
  screen->subFundsPasswordClick();
  ASSERT_TRUE(alertShows("资金密码设置成功"));
  EXPECT_EQ(bank->fundsPassword(kMarket, kTrader), std::string(32, 'Z'));
  EXPECT_TRUE(screen->oldPasswordTF()->text().isEmpty());
  EXPECT_TRUE(screen->passwordTF()->text().isEmpty());
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_NE(ui::topScreen(window), screen.get());
}

// As a user meets the set-up screen: passwords that differ, sent with Return
// in the last field, and a password in force that changed behind the screen,
// sent with a click. The alert goes, by its button or by Esc, and the screen
// stays as it was.
TEST_F(BankPasswords, TheSetUpScreenStaysWithWhatWasTypedAfterAMismatchOrARefusal) {
  auto screen = show<QV_BankFirstSetFundsPasswordVC>(
      QV_BankFundInterface::entry()->gotoFundsSafePasswordViewTraderVO(trader(), url(), bridge));
  ASSERT_NE(screen, nullptr);
  // Typed once for all three rounds, so each round also proves that the previous one left it in
  // place.
  ASSERT_TRUE(ui::fill(screen->passwordTF(), "newpass7"));
  struct Case {
    const char* sure;
    bool byReturn;  // else a click on submit
    const char* alert;
    bool byEsc;  // else a click on the alert's button
  } cases[] = {{"newpass8", true, "两次输入的新密码不一致", false},
               {"newpass8", true, "两次输入的新密码不一致", true},
               {"newpass7", false, "原资金密码错误", false}};
  // The first two rounds stop at the local comparison. The third types matching texts and reaches
  // the server, which refuses because its password was changed just before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alert);
    if (c.byReturn) {
      ASSERT_TRUE(ui::fill(screen->surePasswordTF(), c.sure));
      ui::pressKey(window, Qt::Key_Return);
    } else {
      bank->setFundsPassword(kMarket, kTrader, "other9");  // no longer the one the screen holds
      ASSERT_TRUE(ui::fill(screen->surePasswordTF(), c.sure));
      ASSERT_TRUE(ui::click(window, ui::find(window, "submitBtn")));
    }
    ASSERT_TRUE(alertShows(c.alert));
    if (c.byEsc) ui::pressKey(window, Qt::Key_Escape);
    else ASSERT_TRUE(ui::click(window, ui::find(window, "确定")));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return alertText().isEmpty(); }));
    // Keeps events running a little longer, so a screen that closed late would be caught by the
    // next check.
    testsupport::pumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(ui::topScreen(window), screen.get());
    EXPECT_EQ(screen->passwordTF()->text(), "newpass7");
    EXPECT_EQ(screen->surePasswordTF()->text(), c.sure);
  }
  EXPECT_EQ(sent("change_funds_password"), 1u) << "the mismatches sent nothing";
  // The held password is dropped only once a change succeeds; a refusal keeps it.
  EXPECT_TRUE(screen->holdsPassword());
}

TEST_F(BankPasswords, ALostSetUpReplyAsksAgainWhetherAPasswordIsInForce) {
  auto screen = show<QV_BankFirstSetFundsPasswordVC>(
      QV_BankFundInterface::entry()->gotoFundsSafePasswordViewTraderVO(trader(), url(), bridge));
  ASSERT_NE(screen, nullptr);
  // The check made on opening; the wait for two below therefore means one further check.
  EXPECT_EQ(sent("init_money_pwd"), 1u);
  screen->passwordTF()->setText("applied9");
  screen->surePasswordTF()->setText("applied9");
  // The server still applies the next change but its reply is lost, as the password read at the
  // end confirms.
  bank->dropNextChange();
  screen->submitBtnClick();
  ASSERT_TRUE(alertShows("网络中断，资金密码是否已修改未知，请稍后核对"));
  // With the outcome unknown the fields are emptied, unlike after a clear refusal, where they keep
  // their text.
  EXPECT_TRUE(screen->passwordTF()->text().isEmpty());
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  // The second check goes out once the alert is answered. Its reply tells the screen that a
  // password is in force, which it then reports as success.
  ASSERT_TRUE(waitFor("init_money_pwd", 2));
  // The change was applied: the password is in force and the screen is done.
  ASSERT_TRUE(alertShows("资金密码设置成功"));
  EXPECT_FALSE(screen->holdsPassword());
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_NE(ui::topScreen(window), screen.get());
  EXPECT_EQ(bank->fundsPassword(kMarket, kTrader), "applied9");
}

}  // namespace
