// The user centre, its options list, feedback, about page and the quotation
// choosers, driven through the screens against the loopback services and a
// recording quotation entry.

#include <gtest/gtest.h>

#include <filesystem>

#include "QV_FrameWork/Controller/UserCenter/Framework_UserCenterVC.h"
#include "QV_FrameWork/Controller/UserCenter/QuotationSettings/Framework_QuotationSettingsScreens.h"
#include "QV_FrameWork/Controller/UserCenter/Security/Framework_SecurityScreens.h"
#include "QV_FrameWork/Records/AccountSecurityRecords.h"
#include "UserCenterFixture.h"
#include "platform/foundation/Paths.h"

namespace {

namespace ui = testsupport::ui;

// Adds nothing to the shared fixture and only groups the tests by name. A test builds a screen
// with make, puts it into the window with show, and then works it by taps or by calling its
// handlers. The outcome is read in two places: on the screen itself, and in what the loopback
// server, the recording quotation entry and the list of opened URLs have received. Replies must be
// scripted before the action that asks for them.
class UserCenterScreens : public usercentertest::UserCenterFixture {};

TEST_F(UserCenterScreens, EveryScreenIsRegisteredUnderItsName) {
  // Screens are looked up by string, so the compiler cannot notice a class that was renamed or
  // added without its registration; this list can.
  for (const char* name : {"Framework_UserCenterVC", "Framework_OptionsListTableViewController",
                           "Framework_SecuritySettingsTableViewVC", "Framework_ModifyPasswordVC",
                           "Framework_ModifyProtectionQuestionsVC", "Framework_FeedBackVC", "Framework_AboutVC",
                           "Framework_HQStyleSetVC", "Framework_HQRefreshTimeVC"})
    EXPECT_NE(platform::ui::Storyboard(usercenter::kStoryboard).instantiateViewControllerWithIdentifier(name), nullptr)
        << name;
  // The storyboard's entry screen must be the user centre. The pointer is only compared with null,
  // while the temporary owner is still alive; keeping it beyond this statement would need the
  // shared pointer to be held.
  EXPECT_NE(dynamic_cast<Framework_UserCenterVC*>(
                platform::ui::Storyboard(usercenter::kStoryboard).instantiateInitialViewController().get()),
            nullptr);
}

TEST_F(UserCenterScreens, OptionsRowsOpenTheirScreensAndUnknownRowsTheStorePage) {
  auto centre = make<Framework_UserCenterVC>("Framework_UserCenterVC");
  auto nav = show(centre);
  // The logged-in user has a name but no mail address, so the two labels show both the normal text
  // and the placeholder.
  EXPECT_EQ(centre->userNameLabel()->text(), "Name of demo");
  EXPECT_EQ(centre->mailLabel()->text(), "--");
  auto* options = centre->optionsList();
  ASSERT_NE(options, nullptr);

  ASSERT_TRUE(options->selectRowWithIdentifier("SecuritySetting"));
  EXPECT_NE(ui::topScreenAs<Framework_SecuritySettingsTableViewVC>(window), nullptr);
  // Popping without animation brings the centre back on top before the next row is selected, so
  // each check sees the screen that its own row opened.
  nav->popViewController(false);
  ASSERT_TRUE(options->selectRowWithIdentifier("HQStyleSetVCSegue"));
  EXPECT_NE(ui::topScreenAs<Framework_HQStyleSetVC>(window), nullptr);
  nav->popViewController(false);
  ui::settle();

  // The refresh chooser lies over the list, which stays visible.
  ASSERT_TRUE(options->selectRowWithIdentifier("HQRefreshTimeVCSegue"));
  auto* chooser = ui::topScreenAs<Framework_HQRefreshTimeVC>(window);
  ASSERT_NE(chooser, nullptr);
  // A full-screen presentation would cover the list, so any other style is accepted here.
  EXPECT_NE(chooser->modalPresentationStyle(), platform::ui::ModalPresentationStyle::FullScreen);
  chooser->cancelClickHandle();
  ui::settle();

  // The action is called directly because this identifier is not expected to match a row of the
  // list. Comparing the whole list of opened URLs also shows that none of the rows selected before
  // opened a link.
  options->performRowAction("some-other-row");
  EXPECT_EQ(openedURLs(), std::vector<std::string>{store->trackViewURL()});
}

TEST_F(UserCenterScreens, ClearCacheRowShowsItsPromptAndLogOutReturnsToWelcome) {
  auto centre = make<Framework_UserCenterVC>("Framework_UserCenterVC");
  show(centre);
  auto* options = centre->optionsList();
  options->selectRowWithIdentifier("clearCacheData");
  // The count is read before the alert is awaited: the quotation entry must have been told to
  // clean by the time the row's selection returns, and only once.
  EXPECT_EQ(quotation->cleanCount, 1);
  ASSERT_TRUE(waitForAlert("Successfully release memory data"));
  ASSERT_TRUE(ui::tapAlertAction(window, usercenter::text("confirmButtonTitile")));

  options->exitUser();
  ui::settle();
  // Logging out has three effects that belong together: one request to the server, the stored
  // active code removed, and the window's root replaced by the welcome screen. With the code left
  // in the defaults, the login would outlive the session.
  EXPECT_EQ(server.requestsNamed("logout").size(), 1u);
  EXPECT_FALSE(Framework_NSUserDefaultsTools::activeCode());
  EXPECT_NE(dynamic_cast<usercentertest::WelcomeStandIn*>(window.rootViewController().get()), nullptr);
}

TEST_F(UserCenterScreens, SettingsRowsReportTheirOutcome) {
  auto centre = make<Framework_UserCenterVC>("Framework_UserCenterVC");
  show(centre);
  centre->optionsList()->selectRowWithIdentifier("submitData");
  ASSERT_TRUE(waitForAlert("you have no data to submit"));
  // With nothing stored the row stops before the network, and the activity indicator must not be
  // left turning on this early way out.
  EXPECT_TRUE(server.requestsNamed("scgxhxx").empty());
  EXPECT_FALSE(centre->optionsList()->activityIndicatorView()->isAnimating());
  ASSERT_TRUE(ui::tapAlertAction(window, usercenter::text("confirmButtonTitile")));

  // Scripted replies are used up in order, and the expectations below tie the first to the style
  // and the second to the refresh time. Changing the order in which the screen asks would swap the
  // two values.
  central().script("hqgxhxx", {sim::Envelope::ok("hqgxhxx").field("VALUE", "3").reply(),
                               sim::Envelope::ok("hqgxhxx").field("VALUE", "5").reply(),
                               sim::Envelope::ok("hqgxhxx").field("VALUE", "1|2").reply()});
  centre->optionsList()->selectRowWithIdentifier("downLoadData");
  ASSERT_TRUE(waitForAlert("Settings successfully sync to local"));
  // The separate replies are gathered into one settings object and handed over once, not once per
  // reply.
  ASSERT_EQ(quotation->parsed.size(), 1u);
  EXPECT_EQ(quotation->parsed[0].style, "3");
  EXPECT_EQ(quotation->parsed[0].refreshTime, "5");
  EXPECT_EQ(quotation->userIDs.back(), "demo");
}

TEST_F(UserCenterScreens, FeedbackKeepsItsLimitsAndSendsTheDefaultKind) {
  auto form = make<Framework_FeedBackVC>("Framework_FeedBackVC");
  show(form);
  // A new form already has the advice kind chosen, so the user can send without touching the radio
  // buttons. It is the kind that goes out as "2" below.
  EXPECT_EQ(Framework_FeedBackVC::radioImageName(form->adviceButtonState()), "radio_checked_true.png");
  // Nothing has been written yet, so the form raises its own alert. That this tap sent nothing is
  // proved at the end, where only two requests are counted.
  ASSERT_TRUE(ui::tap(window, "commitButtonState"));
  EXPECT_EQ(ui::alertMessage(window), usercenter::text("FeedbackContentNeeded"));
  ASSERT_TRUE(ui::tapAlertAction(window, usercenter::text("confirmButtonTitile")));

  form->commitContent()->typeText(QString(300, QChar('a')));
  EXPECT_EQ(form->commitContent()->text().size(), 256);
  EXPECT_EQ(form->wordCountLabel()->text(), "256/256");
  EXPECT_TRUE(form->placeholderLabel()->isHidden());
  // The contact rule refuses a change as a whole, so 40 digits put in at once would leave the
  // field empty. Ending at 36 shows that they are entered one by one and that the last four are
  // refused.
  form->commitContact()->typeText(QString(40, QChar('1')));
  EXPECT_EQ(form->commitContact()->text().size(), 36);
  // Deleting must work on a full field, otherwise the user could not correct a contact of 36
  // characters.
  form->commitContact()->deleteBackward();
  EXPECT_EQ(form->commitContact()->text().size(), 35);

  // A refusal keeps what was written.
  userMarket().script("feedback", {sim::Envelope("feedback").retcode(-1).message("请稍后再试").reply()});
  ASSERT_TRUE(ui::tap(window, "commitButtonState"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window) == "请稍后再试"; }));
  ASSERT_TRUE(ui::tapAlertAction(window, usercenter::text("confirmButtonTitile")));
  EXPECT_EQ(form->commitContact()->text().size(), 35);

  // Only one reply was scripted, so this second try gets the service's default answer, which
  // accepts it.
  ASSERT_TRUE(ui::tap(window, "commitButtonState"));
  ASSERT_TRUE(waitForAlert("FeedbackSuccess"));
  const auto sent = server.requestsNamed("feedback");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].element("IDEASTYLE"), "2");
  // The text is plain ASCII, so its 256 bytes equal the 256 units of the limit.
  EXPECT_EQ(sent[0].element("IDEAMESSAGE")->size(), 256u);
  EXPECT_EQ(sent[0].element("MARKETID"), "-1");
  // Only a success empties the fields, and the kind is "2" afterwards; the refusal above left the
  // contact's 35 characters in place.
  EXPECT_TRUE(form->commitContent()->text().isEmpty());
  EXPECT_TRUE(form->commitContact()->text().isEmpty());
  EXPECT_EQ(form->status(), "2");
}

TEST_F(UserCenterScreens, AboutPageIsAskedOnceAndOpensOnlyWellFormedLinks) {
  central().script("gyappxx", {sim::Envelope("gyappxx").retcode(-1).message("暂无数据").reply()});
  show(make<Framework_AboutVC>("Framework_AboutVC"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window) == "暂无数据"; }));
  ASSERT_TRUE(ui::tapAlertAction(window, usercenter::text("confirmButtonTitile")));
  // The kept reply belongs to the class and not to one screen, which is how a later visit can find
  // it.
  EXPECT_EQ(Framework_AboutVC::cachedAppInfo(), nullptr);  // a refusal is not kept: the next visit asks

  central().script("gyappxx", {sim::Envelope::ok("gyappxx")
                                   .field("GWDZ", "www.example.com")
                                   .field("BQ", "Copyright")
                                   .field("KFDH", "400 000-0000")
                                   .field("YX", "service desk@example.com")
                                   .reply()});
  auto about = make<Framework_AboutVC>("Framework_AboutVC");
  show(about);
  // A successful reply raises no alert to wait for, so the test waits for the kept reply to
  // appear.
  ASSERT_TRUE(testsupport::pumpUntil([] { return Framework_AboutVC::cachedAppInfo() != nullptr; }));
  EXPECT_EQ(about->officialWebsiteBtn()->title(), "www.example.com");  // shown, but not opened
  about->officialWebsiteClick();
  EXPECT_TRUE(openedURLs().empty());
  EXPECT_TRUE(about->adPhoneBtn()->isHidden());  // no business phone: the row collapses
  EXPECT_EQ(about->adCommercialView()->maximumHeight(), 0);

  // The button only offers the address in an alert; the link opens when the address itself is
  // tapped there. The phone button works the same way.
  about->mailButtonClick();
  ASSERT_TRUE(ui::topAlert(window));
  ASSERT_TRUE(ui::tapAlertAction(window, "service desk@example.com"));
  about->callPhoneClick();
  ASSERT_TRUE(ui::tapAlertAction(window, "400 000-0000"));
  // The same character is treated differently in the two links: the blank becomes %20 in the mail
  // address and is dropped from the phone number. The exact list also shows that the website
  // address without a scheme was not opened.
  EXPECT_EQ(openedURLs(), (std::vector<std::string>{"mailto:service%20desk@example.com", "tel:400000-0000"}));

  // A second visit shows the kept reply without asking.
  auto again = make<Framework_AboutVC>("Framework_AboutVC");
  show(again);
  EXPECT_EQ(again->copyrightLabel()->text(), "Copyright");
  // Two requests for three visits: the refused one and the one that was kept. The label above is
  // read without waiting, so the kept reply must be shown as the screen opens.
  EXPECT_EQ(server.requestsNamed("gyappxx").size(), 2u);
}

TEST_F(UserCenterScreens, RefreshChooserStoresOnlyOnConfirmation) {
  // Each call builds a new chooser, so its marks come from the stored time and not from taps on
  // the one before.
  auto open = [&] {
    auto chooser = make<Framework_HQRefreshTimeVC>("Framework_HQRefreshTimeVC");
    show(chooser);
    return chooser;
  };
  auto chooser = open();
  EXPECT_EQ(quotation->userIDs.back(), "demo");
  EXPECT_EQ(chooser->markImageName(2), usercenter::kSelectedMark);  // 3 seconds for a user who never chose
  // Tag 5 stands for 15 seconds. The tap only moves the mark; the value is not stored until the
  // confirmation.
  chooser->severPushBtnClickHandel(5);
  EXPECT_EQ(chooser->markImageName(2), usercenter::kUnselectedMark);
  EXPECT_EQ(chooser->markImageName(5), usercenter::kSelectedMark);
  chooser->touchesBegan(QPoint(1, 1));  // outside the panel: same as cancel
  EXPECT_TRUE(quotation->refreshTimes.empty());

  chooser = open();
  chooser->severPushBtnClickHandel(5);
  chooser->severPushBtnClickHandel(9);  // no such option: the choice stays marked
  EXPECT_EQ(chooser->markImageName(5), usercenter::kSelectedMark);
  chooser->confirmClickHandle();
  // A single entry proves two things: the cancelled chooser stored nothing, and the confirmation
  // stored once. The unknown tag 9 neither cleared nor replaced the choice, so tag 5's 15 seconds
  // are what is stored.
  EXPECT_EQ(quotation->refreshTimes, std::vector<float>{15.0f});

  quotation->refreshTime = 2;  // not in the table
  chooser = open();
  // 2 seconds match no tag, so the chooser opens with no mark at all instead of falling back to a
  // default.
  for (int tag = 1; tag <= 6; ++tag) EXPECT_EQ(chooser->markImageName(tag), usercenter::kUnselectedMark);
  chooser->severPushBtnClickHandel(1);
  for (int tag = 1; tag <= 6; ++tag)
    EXPECT_EQ(chooser->markImageName(tag), tag == 1 ? usercenter::kSelectedMark : usercenter::kUnselectedMark);
}

TEST_F(UserCenterScreens, StyleChooserAppliesEveryTap) {
  // Set before the chooser is made, because it takes its current style from the quotation entry
  // when it opens.
  quotation->style = 2;
  auto chooser = make<Framework_HQStyleSetVC>("Framework_HQStyleSetVC");
  show(chooser);
  EXPECT_EQ(chooser->currentStyle(), 2);
  EXPECT_EQ(quotation->userIDs.back(), "demo");
  EXPECT_EQ(chooser->markImageName(2), usercenter::kSelectedMark);
  chooser->didSelectItemAtIndexPath(*chooser->styleCollectionView(), {0, 1});
  chooser->didSelectItemAtIndexPath(*chooser->styleCollectionView(), {0, 1});  // again: stored again
  // Item 1 stores style 1, without an offset. There is no confirmation step here, and a repeated
  // tap is not filtered out, so two taps give two entries.
  EXPECT_EQ(quotation->pageStyles, (std::vector<std::int64_t>{1, 1}));
  EXPECT_EQ(chooser->markImageName(1), usercenter::kSelectedMark);
  EXPECT_EQ(chooser->markImageName(2), usercenter::kUnselectedMark);
}

}  // namespace
