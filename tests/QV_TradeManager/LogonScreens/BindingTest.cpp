// Binding: the upload of bound accounts starts at two, the unlock keypad's
// wrong-entry count (kept per device) wipes the bindings at the tenth, and the
// protection password set-up starts over when the two entries differ.

#include <gtest/gtest.h>

#include <functional>

#include "LogonScreensFixture.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingListVC.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingOrLogonTraderVC.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingPWKeyboardVC.h"
#include "QV_TradeManager/Controller/Binding/TradeManager_BindingSetPasswordVC.h"
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"
#include "platform/ui/Screen.h"

namespace logonscreens {
namespace {

using testsupport::ui::alertMessage;
using testsupport::ui::tapAlertAction;
using testsupport::ui::topScreenAs;

// Binds both history accounts one after the other through the real logon screen, so each pass
// needs the loopback server to accept the password and the list to come back on top.
TEST_F(LogonScreensFixture, BoundAccountsAreUploadedOnlyFromTheSecondBinding) {
  TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(history("2001", "300001"));
  TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(history("2002", "400001"));
  // Put straight into the store, which skips the set-up screen; the decryption near the end must
  // use this same value.
  store->setBindingPassword(std::string(kProtection));
  auto nav = showAlone(std::make_shared<TradeManagerBaseVC>());
  auto list = platform::ui::Storyboard(TradeManager_BindingListVC::kStoryboard)
                  .instantiate<TradeManager_BindingListVC>(TradeManager_BindingListVC::kIdentifier);
  ASSERT_TRUE(list);
  nav->pushViewController(list, false);
  testsupport::ui::settle();
  // Both heights of the list are measured against the screen: 92 less while the completing button
  // is hidden, 176 less once it shows, so the button costs the table 84.
  const double screenHeight = platform::ui::Screen::height();

  // Indexed by row, so the order must follow the history records above: row 0 is 2001/300001, row
  // 1 is 2002/400001.
  const char* passwords[] = {"pw-300001", "pw-400001"};
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    // Checked before each binding, that is with none and then with one account bound; neither is
    // enough to show the button.
    EXPECT_FALSE(list->completeBindingBtn()->isVisible());
    EXPECT_EQ(list->tableViewHeight(), screenHeight - 92);
    list->bindingBtnClick(row);
    testsupport::ui::settle();
    auto* screen = topScreenAs<TradeManager_BindingOrLogonTraderVC>(window);
    ASSERT_NE(screen, nullptr);
    // One screen class serves both binding and plain logon; the button's tag tells which of the
    // two was opened.
    EXPECT_EQ(screen->bindingOrLogonBtn()->tag(), TradeManager_BindingOrLogonTraderVC::kBindingTag);
    ASSERT_TRUE(testsupport::ui::fill(screen->traderPWDTF(), QString::fromLatin1(passwords[row])));
    screen->bindingClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return topScreenAs<TradeManager_BindingListVC>(window) != nullptr; },
                                       std::chrono::seconds(15)));
  }
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !uploads().empty(); }));
  // The wait above ends at the first upload; pumping on gives a surplus second request time to
  // arrive before the list is compared.
  testsupport::pumpFor(std::chrono::milliseconds(100));
  // Comparing the whole list also rules out an upload after the first binding, which would stand
  // in front as "2001,300001;". Each account is written as market, comma, trader, semicolon.
  EXPECT_EQ(uploads(), (std::vector<std::string>{"2001,300001;2002,400001;"}));
  EXPECT_TRUE(list->completeBindingBtn()->isVisible());
  EXPECT_EQ(list->tableViewHeight(), screenHeight - 176);

  // The stored password is "<trader>,<password>" under the protection password.
  const auto boundList = TradeManager_MemoryDataCacheTools::getBindingTradesArray();
  // Stops the test here if an account is absent, since the next line indexes the list.
  ASSERT_EQ(boundList.size(), 2u);
  EXPECT_EQ(DES::decryptUseDES(boundList[0].traderPWD.value_or(""), std::string(kProtection)),
            std::optional<std::string>("300001,pw-300001"));

  // Begun away from the home page, completing logs every trader off: Esc
  // leaves the notice up, Return completes.
  const std::size_t loggedOn = store->logonTradersCount();
  // Without a trader logged on, the final wait for a count of zero would pass without proving
  // anything.
  ASSERT_GT(loggedOn, 0u);
  testsupport::ui::tap(list->completeBindingBtn());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::topAlert(window) != nullptr; }));
  EXPECT_TRUE(testsupport::ui::alertStaysOnEsc(window));
  EXPECT_EQ(store->logonTradersCount(), loggedOn);
  testsupport::ui::pressKey(window, Qt::Key_Return);
  // Polled rather than read once, because the count need not have reached zero when the key press
  // returns.
  EXPECT_TRUE(testsupport::pumpUntil([&] { return store->logonTradersCount() == 0; }));
}

// Takes the keyboard route through the screen: no button handler is called directly, so focus and
// key handling are part of what is tested.
TEST_F(LogonScreensFixture, EnterInThePasswordOfAListedAccountLogsItOn) {
  auto nav = showAlone(std::make_shared<TradeManagerBaseVC>());
  auto screen = TradeManager_BindingOrLogonTraderVC::make(history("2001", "300001"), true);
  ASSERT_TRUE(screen);
  nav->pushViewController(screen, false);
  testsupport::ui::settle();
  // Keys go to whichever widget has the focus, so the field is clicked first, and clicked again
  // below once the alert has closed.
  ASSERT_TRUE(testsupport::ui::click(window, screen->traderPWDTF()));
  ASSERT_EQ(testsupport::ui::focused(window), screen->traderPWDTF());
  // The keypad's Enter with nothing typed reaches the logon button: its check answers.
  testsupport::ui::pressKey(window, Qt::Key_Enter);
  EXPECT_EQ(alertMessage(window), "密码不能为空");
  testsupport::ui::pressKey(window, Qt::Key_Return);
  EXPECT_EQ(testsupport::ui::topAlert(window), nullptr) << "Return closes the alert";
  ASSERT_TRUE(testsupport::ui::click(window, screen->traderPWDTF()));
  testsupport::ui::typeKeys(window, QStringLiteral("pw-300001"));
  testsupport::ui::pressKey(window, Qt::Key_Return);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return topIsHomePage(); }, std::chrono::seconds(15)));
  EXPECT_EQ(store->currentTraderInfo().traderID, "300001");
}

// Goes back twice: the first question is dismissed and must change nothing, the second is
// confirmed and must drop the binding and leave the list.
TEST_F(LogonScreensFixture, WithOneAccountBoundTheBindingListsWayBackAsksToCancelBinding) {
  TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(history("2001", "300001"));
  // Written directly as a bound account, with no logon, which gives exactly one binding: the state
  // in which the completing button stays hidden.
  TradeManager_MemoryDataCacheTools::setTraderToBindingFile(bound("2001", "300001", "pw-300001"));
  store->setBindingPassword(std::string(kProtection));
  auto nav = showAlone(std::make_shared<TradeManagerBaseVC>());
  auto list = platform::ui::Storyboard(TradeManager_BindingListVC::kStoryboard)
                  .instantiate<TradeManager_BindingListVC>(TradeManager_BindingListVC::kIdentifier);
  nav->pushViewController(list, false);
  testsupport::ui::settle();
  ASSERT_FALSE(list->completeBindingBtn()->isVisible());
  // True means the screen took the back request, not that it left: the question comes up first.
  ASSERT_TRUE(window.goBack()) << "Esc and the back item";
  testsupport::ui::settle();
  EXPECT_EQ(alertMessage(window), TradeManagerBaseVC::bundleText("cancelBinding"));
  // Esc on the question takes 取消: the binding stays.
  testsupport::ui::pressKey(window, Qt::Key_Escape);
  EXPECT_EQ(testsupport::ui::topAlert(window), nullptr);
  EXPECT_EQ(TradeManager_MemoryDataCacheTools::getBindingTradesArray().size(), 1u);
  // The dismissed question left the list on top, so going back again must ask again.
  ASSERT_TRUE(window.goBack());
  testsupport::ui::settle();
  ASSERT_TRUE(tapAlertAction(window, TradeManagerBaseVC::bundleText("confirmButtonTitile")));
  testsupport::ui::settle();
  EXPECT_EQ(nav->viewControllers().size(), 1u) << "back at the root";
  EXPECT_TRUE(TradeManager_MemoryDataCacheTools::getBindingTradesArray().empty());
}

// Two bound accounts and a keypad presented over a bare host. What the keypad reports goes into a
// list, so a test can check both the value and that the callback ran just once.
class KeypadTest : public LogonScreensFixture {
 protected:
  void SetUp() override {
    LogonScreensFixture::SetUp();
    TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(history("2001", "300001"));
    TradeManager_MemoryDataCacheTools::setTraderToHistoryFile(history("2002", "400001"));
    // The commas are deliberate: the plain text becomes "300001,pw,with,commas", so code that
    // split at each comma would hand back only "pw".
    TradeManager_MemoryDataCacheTools::setTraderToBindingFile(bound("2001", "300001", "pw,with,commas"));
    TradeManager_MemoryDataCacheTools::setTraderToBindingFile(bound("2002", "400001", "pw-400001"));
    host = std::make_shared<TradeManagerBaseVC>();
    showAlone(host);
  }

  // Starts with an empty result list, so its size counts the callbacks of this opening alone. The
  // keypad unlocks the first bound account, 2001/300001.
  std::shared_ptr<TradeManager_BindingPWKeyboardVC> openKeypad() {
    results.clear();
    auto keypad = TradeManager_BindingPWKeyboardVC::presentOver(
        *host, TradeManager_MemoryDataCacheTools::getBindingTradesArray().front(),
        [this](const std::optional<std::string>& password) { results.push_back(password); });
    testsupport::ui::settle();
    return keypad;
  }

  // Types a whole entry and waits for its verdict (an alert or the keypad gone).
  void enter(TradeManager_BindingPWKeyboardVC& keypad, const QString& entry) {
    keypad.bindingPWTF()->typeText(entry);
    // A failed ASSERT returns from this helper only, and the calling test goes on. The wait also
    // relies on no alert being left open and no result being recorded beforehand, or it would end
    // at once.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::topAlert(window) || !results.empty(); }));
  }

  // Builds the expected text from the same bundle strings around the number; three wrong entries,
  // for example, leave 10 - 3 = 7.
  QString remainingMessage(long long left) const {
    return TradeManagerBaseVC::bundleText("To protect the password input error, you can also input") +
           QString::number(left) + TradeManagerBaseVC::bundleText("times");
  }

  std::shared_ptr<TradeManagerBaseVC> host;
  // One element for each callback: the trader's password after an unlock, empty when the keypad
  // was closed or the bindings were wiped.
  std::vector<std::optional<std::string>> results;
};

TEST_F(KeypadTest, CountSurvivesClosingAndACorrectEntryUnlocksAndResetsIt) {
  auto keypad = openKeypad();
  for (long long wrong = 1; wrong <= 3; ++wrong) {
    enter(*keypad, QStringLiteral("111111"));
    // The three passes must announce 9, 8 and 7 entries left.
    EXPECT_EQ(alertMessage(window), remainingMessage(10 - wrong));
    ASSERT_TRUE(tapAlertAction(window, TradeManagerBaseVC::bundleText("confirmButtonTitile")));
    // The field has the keyboard again: the next entry is typed straight on.
    EXPECT_EQ(testsupport::ui::focused(window), keypad->bindingPWTF());
  }
  keypad->closeBtnClick();
  testsupport::ui::settle();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0]);

  keypad = openKeypad();
  // The new keypad object starts from the kept count of 3, not from zero.
  EXPECT_EQ(keypad->checkCount(), 3);
  enter(*keypad, QString::fromLatin1(kProtection));
  ASSERT_EQ(results.size(), 1u);
  // The whole password after the trader ID's comma, commas included.
  EXPECT_EQ(results[0], std::optional<std::string>("pw,with,commas"));
  // Neither the fixture nor this test sets the protection password in the store, so finding it
  // there shows that the unlock put it in.
  EXPECT_EQ(store->bindingPassword(), std::optional<std::string>(kProtection));
  EXPECT_EQ(TraderManager_NSUserDefaultTools::checkBindingPasswordCount(), 0);
}

TEST_F(KeypadTest, TenthWrongEntryInARowUnbindsEveryAccountOnceConfirmed) {
  // With eight already counted, the next entry is the ninth and leaves 10 - 9 = 1; the one after
  // it is the tenth.
  TraderManager_NSUserDefaultTools::setCheckBindingPasswordCount(8);  // left over from earlier openings
  auto keypad = openKeypad();
  enter(*keypad, QStringLiteral("222222"));
  EXPECT_EQ(alertMessage(window), remainingMessage(1));
  ASSERT_TRUE(tapAlertAction(window, TradeManagerBaseVC::bundleText("confirmButtonTitile")));
  // The ninth wrong entry only warns; the bindings are still there.
  EXPECT_TRUE(store->isOpenBinding());

  enter(*keypad, QStringLiteral("333333"));
  EXPECT_EQ(alertMessage(window),
            TradeManagerBaseVC::bundleText("Amounts of input errors, in order to ensure the safety of account, the system "
                                           "will delete before you save the password information and unbound"));
  EXPECT_TRUE(store->isOpenBinding());  // nothing is wiped before the user confirms
  ASSERT_TRUE(tapAlertAction(window, TradeManagerBaseVC::bundleText("confirmButtonTitile")));
  testsupport::ui::settle();

  EXPECT_FALSE(store->isOpenBinding());
  EXPECT_TRUE(TradeManager_MemoryDataCacheTools::getBindingTradesArray().empty());
  // Only the bindings go: both accounts stay in the logon history.
  EXPECT_EQ(TradeManager_MemoryDataCacheTools::getHistoryTradesArray().size(), 2u);
  // The count starts again from zero, so accounts bound later get the full ten entries.
  EXPECT_EQ(TraderManager_NSUserDefaultTools::checkBindingPasswordCount(), 0);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0]);
  // The keypad takes itself down after the wipe; nothing here closes it.
  EXPECT_EQ(host->presentedViewController(), nullptr);
}

// Runs the set-up twice on the same screen, first with differing entries and then with equal ones,
// so leftovers of the failed round would spoil the second.
TEST_F(LogonScreensFixture, SetUpStartsOverWhenTheEntriesDifferAndOpensTheBindingListWhenTheyAgree) {
  auto nav = showAlone(std::make_shared<TradeManagerBaseVC>());
  auto setUp = std::make_shared<TradeManager_BindingSetPasswordVC>();
  nav->pushViewController(setUp, false);
  testsupport::ui::settle();
  // Types a whole entry; the screen takes its step a moment later.
  auto typeEntry = [&](const QString& entry, const std::function<bool()>& stepTaken) {
    // The result is returned instead of asserted here, so that the caller's ASSERT ends the test
    // itself and not just the lambda.
    setUp->passwordTF()->typeText(entry);
    return testsupport::pumpUntil(stepTaken);
  };

  // The field has the keyboard as the screen appears; the dots are its one echo.
  ASSERT_EQ(testsupport::ui::focused(window), setUp->passwordTF());
  testsupport::ui::typeKeys(window, QStringLiteral("12"));
  EXPECT_EQ(setUp->dotsView()->shownDots(), 2);
  EXPECT_EQ(setUp->passwordTF()->displayText(), QString());
  // The two trial digits must go, or the six digits typed next would be added to "12".
  setUp->passwordTF()->deleteBackward();
  setUp->passwordTF()->deleteBackward();

  // The sixth digit completes the entry without a button; isFirst turning false marks the move to
  // the repeat entry.
  ASSERT_TRUE(typeEntry(QStringLiteral("123456"), [&] { return !setUp->isFirst(); }));
  EXPECT_EQ(setUp->promptLabel()->text(), TradeManagerBaseVC::bundleText("inputAgain"));
  ASSERT_TRUE(typeEntry(QStringLiteral("654321"), [&] { return testsupport::ui::topAlert(window) != nullptr; }));
  EXPECT_EQ(alertMessage(window), QStringLiteral("两次密码不一致请重新输入"));
  ASSERT_TRUE(tapAlertAction(window, QStringLiteral("确  定")));
  EXPECT_TRUE(setUp->isFirst());
  EXPECT_EQ(setUp->promptLabel()->text(), QStringLiteral("请先设置6位数保护密码"));
  EXPECT_EQ(setUp->dotsView()->shownDots(), 0);
  EXPECT_TRUE(setUp->passwordTF()->text().isEmpty());
  // The first entry alone is never stored; the store stays empty until two entries agree.
  EXPECT_FALSE(store->bindingPassword());

  ASSERT_TRUE(typeEntry(QStringLiteral("135790"), [&] { return !setUp->isFirst(); }));
  ASSERT_TRUE(typeEntry(QStringLiteral("135790"),
                        [&] { return topScreenAs<TradeManager_BindingListVC>(window) != nullptr; }));
  auto* list = topScreenAs<TradeManager_BindingListVC>(window);
  ASSERT_NE(list, nullptr);
  // The agreed password reaches two places, the list screen's own field and the store, and both
  // must hold it.
  EXPECT_EQ(list->bindingPassword, std::optional<std::string>("135790"));
  EXPECT_EQ(store->bindingPassword(), std::optional<std::string>("135790"));
}

}  // namespace
}  // namespace logonscreens
