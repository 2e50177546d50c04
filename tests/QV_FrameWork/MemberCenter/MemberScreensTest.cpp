// The member list, the member page with its segments, grading, sharing and
// the account-opening form, against the loopback operator's member demo.

#include <gtest/gtest.h>

#include <QVariant>
#include <chrono>
#include <fstream>

#include "QV_FrameWork/Controller/MemberCenter/Framework_CWStarRateView.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCheckCell.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberDetailVC.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberListVC.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberOpenAccountVC.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberPages.h"
#include "QV_FrameWork/MemberCenter/MemberCenterFixture.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/WebView.h"
#include "support/Artifacts.h"
#include "support/Pump.h"
#include "support/WebPageText.h"
#include "tls/TestCertificates.h"

#include <httplib.h>

namespace {

using namespace std::chrono_literals;
using membercentertest::MemberCenterFixture;
namespace ui = testsupport::ui;

class MemberScreensTest : public MemberCenterFixture {
 protected:
  // Reads the list's data rather than its widgets, so order and filtering can be checked without
  // laying out rows.
  std::vector<std::string> shownIds(const Framework_MemberListVC& list) {
    std::vector<std::string> ids;
    for (const auto& row : list.dataArray()) ids.push_back(row.memberID.value_or(""));
    return ids;
  }

  // Opens the page of one demo member. The member is set before the page is shown, because the
  // page fills itself from it; an ID outside the demo makes member() throw.
  std::shared_ptr<Framework_MemberDetailVC> showMemberPage(const char* id) {
    auto page = std::make_shared<Framework_MemberDetailVC>();
    page->setSelectedMember(member(id));
    navigation = show(page);
    return page;
  }

  // Holds the controller that the last show() returned, so that it outlives the call and a test
  // can ask for its top screen. A second show() in the same test replaces it.
  std::shared_ptr<platform::ui::NavigationController> navigation;
};

TEST_F(MemberScreensTest, ListWritesTheDefaultGradeBackAndKeepsTheGradeOrderForSearches) {
  auto list = std::make_shared<Framework_MemberListVC>();
  navigation = show(list);
  ASSERT_EQ(shownIds(*list), (std::vector<std::string>{"1001", "1002", "1003"}));
  // Row 2 is member 1003, the one to whom the fixture gives no grade.
  auto* ungraded = ui::find(*window, QStringLiteral("memberRow2"));
  ASSERT_NE(ungraded, nullptr);
  auto* label = ui::findIn(ungraded, QStringLiteral("gradingLabel"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(static_cast<platform::ui::Label*>(label)->text(), QStringLiteral("(5.0分)"));
  // Showing the list changes the store: the missing entry is filled with "5.0", so later readers
  // of the dictionary find a grade for 1003.
  EXPECT_EQ(store->memberGradingDic()->at("1003"), "5.0") << "the default is written back";
  testsupport::saveScreenshot(window->widget(), "member-list.png");

  ASSERT_TRUE(ui::tap(*window, QStringLiteral("gradingBtn")));
  // With the default written back the grades are 5.0, 4.5 and 3.5, which puts 1003 before 1001 and
  // 1002.
  EXPECT_EQ(shownIds(*list), (std::vector<std::string>{"1003", "1001", "1002"}));
  // Their codes at the markets find members 1002 ("0034") and 1003 ("0031"); the result comes sorted by grade.
  ASSERT_TRUE(ui::fill(list->searchBar()->textField(), QStringLiteral("003")));
  // The search result arrives later than the typing, so the test waits for the number of rows
  // before it compares their order.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return list->dataArray().size() == 2; }));
  EXPECT_EQ(shownIds(*list), (std::vector<std::string>{"1003", "1002"}));
  ASSERT_TRUE(ui::tap(*window, QStringLiteral("defaultBtn")));
  // The default order applies to the search result, not to the whole list: 1001 does not come
  // back.
  EXPECT_EQ(shownIds(*list), (std::vector<std::string>{"1002", "1003"}));
  ASSERT_TRUE(ui::fill(list->searchBar()->textField(), QStringLiteral("没有这个")));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return list->dataArray().empty(); }));
  EXPECT_TRUE(list->noDateView()->isVisible());
}

TEST_F(MemberScreensTest, ServicePhoneComesFromTheProfileAndDials) {
  auto list = std::make_shared<Framework_MemberListVC>();
  navigation = show(list);
  // The argument is the row, here that of member 1001. The number is fetched first, so the alert
  // appears after the reply and not at the tap.
  list->phoneBtnClick(0);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(*window) != nullptr; }));
  EXPECT_EQ(list->phoneNumber(), "400-800-1001");
  ASSERT_TRUE(ui::tapAlertAction(*window, QStringLiteral("400-800-1001")));
  ui::settle();
  ASSERT_EQ(openedOutside.size(), 1u);
  EXPECT_EQ(openedOutside[0], QUrl(QStringLiteral("tel:400-800-1001")));
}

TEST_F(MemberScreensTest, MemberPageShowsQrMarketsAndOpensTheFormOnlyAfterAKnownMarket) {
  auto page = showMemberPage("1001");
  EXPECT_EQ(page->qrStr(), store->shareUrl().value_or("") + "?memberID=1001");
  EXPECT_FALSE(page->QRImageView()->image().isNull());
  EXPECT_EQ(page->ratioLabel()->text(), QStringLiteral("(4.5分)"));
  // The score is a share of five stars: 4.5 / 5 = 0.9.
  EXPECT_DOUBLE_EQ(page->starsView()->scorePercent(), 0.9);
  auto markets = std::dynamic_pointer_cast<Framework_MemberRangeOfMarketVC_FrameWork>(page->childOfSegment(0));
  ASSERT_NE(markets, nullptr);
  // canOpen() becomes true once the market reply is in, so the rows and the button that opens the
  // form are tested after this point.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return markets->canOpen(); }));
  ASSERT_EQ(markets->dataArray().size(), 2u) << "market 9999 is unknown";
  ui::settle();
  auto* row1 = ui::find(*window, QStringLiteral("marketRow1"));
  ASSERT_NE(row1, nullptr);
  auto* rowButton = row1->findChild<QWidget*>(QStringLiteral("openAccountBtn"));
  ASSERT_NE(rowButton, nullptr);
  // isHidden() reads the button's own flag. isVisible() would also be false if just a parent were
  // not on screen, and so would prove less.
  EXPECT_TRUE(rowButton->isHidden()) << "no opening address";
  testsupport::saveScreenshot(window->widget(), "member-page.png");

  // The page's button leads to the form although the second market has no opening address.
  page->btnGotoOpenAccountVCClick();
  ui::settle();
  EXPECT_NE(dynamic_cast<Framework_MemberOpenAccountVC*>(navigation->topViewController()), nullptr);
}

TEST_F(MemberScreensTest, MemberWithoutKnownMarketsGetsTheUnsupportedAlert) {
  auto page = showMemberPage("1003");
  // An ungraded member is shown with 5.0, so its stars are full.
  EXPECT_EQ(page->ratioLabel()->text(), QStringLiteral("(5.0分)"));
  EXPECT_DOUBLE_EQ(page->starsView()->scorePercent(), 1.0);
  // The product is cut to a whole number, not rounded: a width of 375 would give 112.5 and so a
  // height of 112.
  EXPECT_EQ(page->adViewHeight(), static_cast<int>(0.3 * platform::ui::Screen::width()));
  // Whether the alert or the form opens depends on the market reply, so the button is pressed
  // after the request was seen and its answer had time to settle.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return asked("hykhfw") == 1; }));
  ui::settle();
  page->btnGotoOpenAccountVCClick();
  ui::settle();
  EXPECT_EQ(ui::alertMessage(*window), membercenter::text("unsupportedOpenAccount"));
}

TEST_F(MemberScreensTest, ThePublicityPictureShowsTheFirmsStandInUntilItArrivesAndWhenItCannot) {
  const QImage standIn = membercenter::bundleImage("defaut_memberPub.png").qimage();
  ASSERT_FALSE(standIn.isNull()) << "our own artwork under the name";
  // This is a copy, so the changed picture path does not reach the store's row, which the second
  // half of the test needs unchanged.
  auto unreachable = member("1003");
  unreachable.publicityPicture = "/pictures/none.png";
  auto page = std::make_shared<Framework_MemberDetailVC>();
  page->setSelectedMember(unreachable);
  navigation = show(page);
  EXPECT_EQ(page->adView()->image().qimage(), standIn) << "while it downloads";
  // Looks through the recorded requests by path, which finds picture downloads by their address.
  const auto askedFor = [&](const std::string& path) {
    for (const auto& request : server.requests())
      if (request.path.find(path) != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(testsupport::pumpUntil([&] { return askedFor("/pictures/none.png"); }));
  testsupport::pumpFor(300ms);
  EXPECT_EQ(page->adView()->image().qimage(), standIn) << "after the download failed";

  auto own = showMemberPage("1003");
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    const QImage shown = own->adView()->image().qimage();
    return !shown.isNull() && shown != standIn;
  })) << "the firm's own picture";
  testsupport::saveScreenshot(window->widget(), "member-page-publicity.png");
}

TEST_F(MemberScreensTest, EachShareChannelReachesItsClientAndMissingAppsAreReported) {
  auto page = showMemberPage("1001");
  const std::string link = page->qrStr();
  // Types 0 and 1 go to WeChat (session, then timeline), 2 to Weibo, and 3 and 4 to QQ (friend,
  // then zone). Type 7 belongs to no channel: the six calls leave 2 + 1 + 2 = 5 messages.
  for (int type = 0; type <= 4; ++type) page->shareButtnClickWithType(type);
  page->shareButtnClickWithType(7);
  ASSERT_EQ(fakes.weChat->sent.size(), 2u);
  EXPECT_EQ(fakes.weChat->sent[0].scene, platform::services::WeChatScene::Session);
  EXPECT_EQ(fakes.weChat->sent[1].scene, platform::services::WeChatScene::Timeline);
  const auto& message = fakes.weChat->sent[0].message.value();
  // The message is a web page with link, title and description, not a plain text.
  EXPECT_FALSE(fakes.weChat->sent[0].bText);
  EXPECT_EQ(message.webpageUrl, link);
  EXPECT_EQ(message.title, "华信商贸");
  EXPECT_EQ(message.description, "华信");
  EXPECT_EQ(message.messageExt, "messageExt2");
  EXPECT_EQ(message.mediaTagName, "WECHAT_TAG_JUMP_SHOWRANK");
  ASSERT_EQ(fakes.weibo->sent.size(), 1u);
  // For Weibo the link is part of the text itself, after the member's short name.
  EXPECT_EQ(fakes.weibo->sent[0].message.text, "华信,了解点击" + link);
  EXPECT_EQ(fakes.weibo->sent[0].authorize.scope, "all");
  EXPECT_EQ(fakes.weibo->sent[0].authorize.redirectURI, platform::services::WeiboSettings{}.redirectURI);
  ASSERT_EQ(fakes.qq->sent.size(), 2u);
  EXPECT_EQ(fakes.qq->sent[0].second, platform::services::QQTarget::Friend);
  EXPECT_EQ(fakes.qq->sent[1].second, platform::services::QQTarget::Zone);
  EXPECT_EQ(fakes.qq->sent[0].first.url, link);

  struct Case {
    int type;
    const char* key;
  };
  fakes.weChat->installed = false;
  fakes.qq->installed = false;
  // For a missing app the type decides which alert is shown, and both channels of one app share a
  // message.
  for (const Case& c : {Case{0, "NOWEIXIN"}, Case{1, "NOWEIXIN"}, Case{3, "NOQQ"}, Case{4, "NOQQ"}}) {
    SCOPED_TRACE(c.type);
    page->shareButtnClickWithType(c.type);
    ui::settle();
    EXPECT_EQ(ui::alertMessage(*window), membercenter::text(c.key));
    // Each alert is dismissed before the next round, so that alertMessage() reads the alert of the
    // current case and not the one before.
    ASSERT_TRUE(ui::tapAlertAction(*window, membercenter::text("confirmButtonTitile")));
    ui::settle();
  }
  // The counts are the same as before the loop: with the app missing, nothing was handed to the
  // clients.
  EXPECT_EQ(fakes.weChat->sent.size(), 2u);
  EXPECT_EQ(fakes.qq->sent.size(), 2u);
}

TEST_F(MemberScreensTest, SharePanelCallsTheDelegateHalfASecondAfterATapAndCancelCallsNothing) {
  auto page = showMemberPage("1001");
  // Collects what the panel wants done later, so the test can check the delay and run the call
  // itself instead of waiting half a second.
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> scheduled;
  page->btnShareClick();
  auto panel = page->shareVC();
  ASSERT_NE(panel, nullptr);
  // Has to be replaced before a channel is tapped, since the tap hands its call to whichever
  // scheduler is set then.
  panel->setScheduler([&](std::chrono::milliseconds delay, std::function<void()> call) {
    scheduled.emplace_back(delay, std::move(call));
  });
  ui::settle();
  panel->channelTapped(ShareChannel::WeChatMoments);
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0].first, 500ms);
  EXPECT_TRUE(fakes.weChat->sent.empty()) << "nothing before the delay";
  // Running the stored call plays the part of the elapsed delay; only now does the share reach the
  // client.
  scheduled[0].second();
  ASSERT_EQ(fakes.weChat->sent.size(), 1u);
  EXPECT_EQ(fakes.weChat->sent[0].scene, platform::services::WeChatScene::Timeline);
  ui::settle();

  page->btnShareClick();
  // Since the same panel is reused, the scheduler set above is still in place and would record a
  // call made by cancel.
  EXPECT_EQ(page->shareVC(), panel) << "the panel is kept";
  ui::settle();
  panel->cancel();
  ui::settle();
  // Still the one call from the first tap: cancelling schedules nothing and sends nothing.
  EXPECT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(fakes.weChat->sent.size(), 1u);
}

TEST_F(MemberScreensTest, GradingSendsTheStarsOfTheTap) {
  auto page = showMemberPage("1001");
  page->btnPingXingClick();
  ui::settle();
  auto* grading = ui::topScreenAs<Framework_MemberSetGradingVC>(*window);
  ASSERT_NE(grading, nullptr);
  // The tap below is given in points, so its result depends on this width: 220 / 5 = 44 per star
  // puts x = 50 in the second star, which is 2 / 5 = 0.4.
  ASSERT_EQ(grading->startVeiw()->width(), 220);
  testsupport::saveScreenshot(window->widget(), "member-grading.png");
  grading->startVeiw()->setUserInteractionEnabled(true);
  grading->startVeiw()->userTapRateView(50);
  EXPECT_DOUBLE_EQ(grading->startVeiw()->scorePercent(), 0.4);
  ASSERT_TRUE(ui::tap(*window, QStringLiteral("btnSubmit")));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return asked("hypf") == 1; }));
  const auto sent = server.requestsNamed("hypf")[0];
  // FS carries the number of stars, not the share: 0.4 of five stars is sent as "2".
  EXPECT_EQ(sent.element("FS"), "2");
  EXPECT_EQ(sent.element("HYBH"), "1001");
  // The success alert depends on the server's answer, so it is waited for separately from the
  // request.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(*window) == membercenter::text("gradeSuccess"); }));

  // No star: nothing is sent.
  grading->startVeiw()->setScorePercent(-0.2);
  // A score below zero is held at 0.
  EXPECT_DOUBLE_EQ(grading->startVeiw()->scorePercent(), 0.0);
}

TEST_F(MemberScreensTest, ProfileHidesEmptyAndNullFieldsAndOpensOnlyWebAddresses) {
  auto page = showMemberPage("1003");
  // Selects the profile segment, index 2, whose child screen is then fetched under the same index.
  page->initSegmentShowView(2);
  auto about = std::dynamic_pointer_cast<Framework_MemberAboutUsVC>(page->childOfSegment(2));
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !about->rows().empty(); }));
  // Member 1003 fills in two profile fields. The rows close up, so the phone number follows
  // directly after the introduction.
  ASSERT_EQ(about->rows().size(), 2u);
  EXPECT_EQ(about->rows()[0].labelKey, "Intoduce Label");
  EXPECT_EQ(about->rows()[1].labelKey, "Phone Number Label");
  ui::settle();
  testsupport::saveScreenshot(window->widget(), "member-profile.png");

  auto other = showMemberPage("1001");
  other->initSegmentShowView(2);
  auto profile = std::dynamic_pointer_cast<Framework_MemberAboutUsVC>(other->childOfSegment(2));
  // Member 1001 has six rows. With an introduction in row 0, the web site is row 1, the row
  // selected next.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return profile->rows().size() == 6; }));
  profile->selectRow(1);
  ASSERT_EQ(openedOutside.size(), 1u);
  EXPECT_EQ(openedOutside[0], QUrl(QStringLiteral("http://127.0.0.1/member/1001")));
}

TEST_F(MemberScreensTest, ApplicationFormMarksEarlierApplicationsCountsDownAndSubmits) {
  auto form = std::make_shared<Framework_MemberOpenAccountVC>();
  form->setSelectedMember(member("1001"));
  navigation = show(form);
  // Two answers are needed, the markets and the earlier applications. They may arrive in either
  // order, so the wait covers both before the cells are read.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return form->marketArray().size() == 2 && !form->openAccoutInfoDic().empty(); }));
  // Two markets fit in the first row of four, hence the height of one row.
  EXPECT_EQ(form->collectionViewHeight(), 70);
  ui::settle();
  auto* applied = dynamic_cast<Framework_MemberCheckCell*>(form->collectionView()->cellForItemAtIndexPath({0, 1}));
  ASSERT_NE(applied, nullptr);
  // Four 70-point items a row with five equal gaps, 3 points under the grid's top.
  const double gap = (platform::ui::Screen::width() - 280) / 5;
  auto* first = form->collectionView()->cellForItemAtIndexPath({0, 0});
  ASSERT_NE(first, nullptr);
  // On a width of 375 the gap would be (375 - 280) / 5 = 19, placing the first item at 19 and the
  // second at 2 * 19 + 70 = 108. The tolerance of 1 allows for whole-number widget positions.
  EXPECT_NEAR(first->x(), gap, 1);
  EXPECT_NEAR(applied->x(), 2 * gap + 70, 1);
  EXPECT_EQ(first->width(), 70);
  EXPECT_EQ(first->y(), 3);
  EXPECT_EQ(applied->stateLabel()->text(), QStringLiteral("待审核")) << "\"1002:1\" from the server";
  // Item 1 is market 1002, which already carries a state, so this tap must change nothing; the tap
  // on item 0 then shows that ticking works otherwise.
  form->collectionView()->tapItem({0, 1});
  EXPECT_TRUE(form->marketIDArray().empty()) << "a market with an application cannot be ticked";
  form->collectionView()->tapItem({0, 0});
  EXPECT_EQ(form->marketIDArray(), (std::vector<std::string>{"1001"}));

  // The SMS code and its countdown.
  ASSERT_TRUE(ui::fill(form->phoneField(), QStringLiteral("13800138000")));
  form->getVerifyCodeClick();
  // The fixture's factory adds a timer to the list when a countdown creates one, so a filled list
  // means the countdown has begun.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !timers.empty(); }));
  EXPECT_EQ(form->countDownLabel()->text(), QStringLiteral("180秒重新获取"));
  // The button stays disabled while the countdown runs, which keeps a second code from being asked
  // for.
  EXPECT_FALSE(form->getVerifyBtn()->isEnabled());
  testsupport::saveScreenshot(window->widget(), "member-application.png");
  // Each fire() is one second, run by hand. After 179 of them 180 has come down to 1, shown with
  // two digits as "01". The 180th brings back the label and the button.
  for (int i = 0; i < 179; ++i) timers.back()->fire();
  EXPECT_EQ(form->countDownLabel()->text(), QStringLiteral("01秒重新获取"));
  timers.back()->fire();
  EXPECT_EQ(form->countDownLabel()->text(), membercenter::text("labelGetVerify"));
  EXPECT_TRUE(form->getVerifyBtn()->isEnabled());

  // Submitted: the fields empty, the markets asked again.
  ASSERT_TRUE(ui::fill(form->codeField(), QStringLiteral("6688")));
  form->submitClick();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return asked("zxkhsh") == 1; }));
  const auto sent = server.requestsNamed("zxkhsh")[0];
  // SCBH is the ticked market and HYBH the member; in this demo both happen to be "1001".
  EXPECT_EQ(sent.element("SCBH"), "1001");
  EXPECT_EQ(sent.element("SJH"), "13800138000");
  EXPECT_EQ(sent.element("HYBH"), "1001");
  // The fields are emptied after the server's answer, not at the tap, so this has to be waited
  // for.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return form->phoneField()->text().isEmpty(); }));
  EXPECT_TRUE(form->codeField()->text().isEmpty());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return asked("hykhfw") == 2; }));
}

TEST_F(MemberScreensTest, ApplicationFormStopsAtTheFirstFailedCheck) {
  auto form = std::make_shared<Framework_MemberOpenAccountVC>();
  form->setSelectedMember(member("1001"));
  navigation = show(form);
  ASSERT_TRUE(ui::fill(form->phoneField(), QStringLiteral("2380013800")));
  // The phone number is checked before the code is asked for: this one has ten digits and starts
  // with 2, so the alert appears and no request goes out.
  form->getVerifyCodeClick();
  ui::settle();
  EXPECT_EQ(ui::alertMessage(*window), membercenter::text("txPhoneNumError"));
  EXPECT_EQ(asked("zxkhsqhqyzm"), 0u);
  // The first alert is closed so that the next message read belongs to the submit.
  ASSERT_TRUE(ui::tapAlertAction(*window, membercenter::text("confirmButtonTitile")));
  ASSERT_TRUE(ui::fill(form->phoneField(), QStringLiteral("13800138000")));
  // The phone number is valid now, but neither the code nor a market is given. The code comes
  // first in the order of the checks, so its message appears and the market is not mentioned.
  form->submitClick();
  ui::settle();
  EXPECT_EQ(ui::alertMessage(*window), membercenter::text("txVerifyCodeIsNil"));
  EXPECT_EQ(asked("zxkhsh"), 0u);
}

// The opening page trusts the CA of the setting, never whatever its host shows.
TEST_F(MemberScreensTest, OpeningPageLoadsOnlyUnderTheTrustedCa) {
  // Both authorities issue certificates in the same way; the difference is that the PEM of the
  // first one goes into the setting.
  const sim::TestCertificateAuthority trusted("member page CA");
  const sim::TestCertificateAuthority stranger("self-signed stand-in");
  const auto caFile = platform::paths::tmp() / "member-page-ca.pem";
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before its path is handed to the web view.
  std::ofstream(caFile) << trusted.pem();
  platform::ui::WebView::setTrustedCAFile(caFile.string());
  // The thread works with the server through a raw pointer, which stays valid when the struct is
  // moved, since the server lives on the heap. Before a Served is destroyed its server must be
  // stopped and its thread joined, because destroying a joinable std::thread ends the program.
  struct Served {
    std::unique_ptr<httplib::SSLServer> server;
    int port = 0;
    std::thread thread;
  };
  const auto serve = [](const sim::TestCertificateAuthority& authority) {
    const auto identity = authority.issueServerCertificate();
    Served served;
    served.server = std::make_unique<httplib::SSLServer>(identity.cert.get(), identity.key.get());
    served.server->Get(sim::kMemberOpeningPagePath, [](const httplib::Request&, httplib::Response& response) {
      response.set_content(sim::memberOpeningPageHtml(), "text/html; charset=utf-8");
    });
    // The port is bound here, before the thread starts, so the number is known on return and
    // connections can queue until the thread listens.
    served.port = served.server->bind_to_any_port("127.0.0.1");
    served.thread = std::thread([s = served.server.get()] { s->listen_after_bind(); });
    return served;
  };
  Served good = serve(trusted);
  Served bad = serve(stranger);
  // Whether the page comes to show `expected` within a minute.
  const auto pageShows = [&](Framework_OpenAccountOnlineVC& page, const QString& expected) {
    const QString body = testsupport::webPageTextShowing(*page.webView(), expected);
    const bool shown = body.contains(expected);
    // Puts the text that was actually on the page into the failure, as the caller's check alone
    // would report just false.
    if (!shown) ADD_FAILURE() << "the page shows: " << body.toStdString();
    return shown;
  };
  // Address and market name are set before the page is shown, and every call puts a new page on a
  // new navigation controller.
  const auto open = [&](const std::string& url) {
    auto page = std::make_shared<Framework_OpenAccountOnlineVC>();
    page->setUrl(url);
    page->setMarketName("华东商品现货市场");
    navigation = show(page);
    return page;
  };
  auto trustedPage = open("https://127.0.0.1:" + std::to_string(good.port) + sim::kMemberOpeningPagePath);
  // Whether the web engine works shows itself after a page was opened, so the check comes here.
  // GTEST_SKIP returns from the test at once, so servers, threads and the CA setting have to be
  // put back before it.
  if (!platform::ui::WebView::engineLoaded()) {
    good.server->stop(), bad.server->stop();
    good.thread.join(), bad.thread.join();
    platform::ui::WebView::setTrustedCAFile("");
    GTEST_SKIP() << "Qt WebEngine did not load a page in this environment";
  }
  EXPECT_TRUE(pageShows(*trustedPage, QStringLiteral("请填写开户资料")));
  testsupport::saveScreenshot(window->widget(), "member-opening-page.png");
  // The certificate is issued for the same use but by the other authority. The page has to show
  // the retry text in place of the form that this server would deliver.
  auto refused = open("https://127.0.0.1:" + std::to_string(bad.port) + sim::kMemberOpeningPagePath);
  EXPECT_TRUE(pageShows(*refused, QString::fromUtf8(mainpage::kRetryLaterHtml)));
  testsupport::saveScreenshot(window->widget(), "member-opening-refused.png");
  // The fixture's own server is opened with the CA setting still in force, and its news page has
  // to load as well.
  auto plain = open(server.url("/observer/detail/news/24.html"));
  EXPECT_TRUE(pageShows(*plain, QStringLiteral("会员要闻第24期")));
  // stop() makes listen_after_bind() return; joining first would wait for ever.
  good.server->stop(), bad.server->stop();
  good.thread.join(), bad.thread.join();
  // The setting is static and would otherwise carry over to later tests in the same process.
  platform::ui::WebView::setTrustedCAFile("");
}

}  // namespace
