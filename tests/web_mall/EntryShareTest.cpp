// The mall's entry and state, its share panel and sending, and its tools.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "MallFixture.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberDetailVC.h"
#include "QV_FrameWork/SupportingFiles/Framework_AppDelegate.h"
#include "QV_News_Notice/Controller/Detail/News_Notice_DetailViewController.h"
#include "platform/ui/Screen.h"
#include "support/Artifacts.h"
#include "web_mall/Utils/WebShop_UtilToos.h"

namespace {

using namespace std::chrono_literals;
using malltest::MallFixture;
using How = MallFixture::How;

// Starts the mall three ways against one shared state object: a good record, records without an
// address, and a second good record. The state keeps its values between calls, which is how the
// test tells a refused start (nothing written) from an accepted one (everything written).
TEST(WebShopEntry, AnEmptyAddressKeepsTheStateAndNilSchemesBecomeEmpty) {
  WebShop_Communicate::registerModule();
  auto state = QV_WebShopMemoryData::getInstance();
  WebShop_StartVO first;
  first.sessionID = "S1";
  first.pinsCode = "P1";
  first.webUrl = "http://127.0.0.1:1/first";
  first.ombrixServerUrl = "http://127.0.0.1:1/mall";
  first.wexinShare = true;
  auto firstScreen = WebShop_Communicate::getWebShopVCWithStartVO(first);
  ASSERT_NE(std::dynamic_pointer_cast<WebShop_WebVC>(firstScreen), nullptr);
  EXPECT_EQ(state->aliPayScheme, "") << "nil scheme stored as empty";
  EXPECT_EQ(state->yinLianScheme, "");
  EXPECT_FALSE(firstScreen->isViewLoaded()) << "nothing loads before the screen is shown";

  // Both a null and an empty address are tried. The session and mall address differ from the first
  // record's, so a start that wrote any of them before checking the address would show up in the
  // two state checks below.
  for (const SharedText& webUrl : {SharedText(), SharedText("")}) {
    WebShop_StartVO invalid = first;
    invalid.sessionID = "S-other";
    invalid.webUrl = webUrl;
    invalid.ombrixServerUrl = "http://other/";
    EXPECT_EQ(WebShop_Communicate::getWebShopVCWithStartVO(invalid), nullptr);
    EXPECT_EQ(state->sessionID, "S1");
    EXPECT_EQ(state->ombrixServerUrl, "http://127.0.0.1:1/mall");
  }

  // Leaves the session, the pins code and the WeChat switch unset on purpose: when they read as
  // null or false afterwards, the first record's values have been overwritten and not merged.
  WebShop_StartVO second;
  second.webUrl = "http://127.0.0.1:1/second";
  second.aliPayScheme = "zfbmarvolen";
  second.qqShare = true;
  // This start goes through the frame's registry instead of calling the mall directly, so it
  // depends on registerModule() having run at the top of the test.
  auto secondScreen = Framework_ModuleEntries::webShop()->getWebShopVCWithStartVO(second);
  ASSERT_NE(secondScreen, nullptr) << "the frame's registry reaches the mall";
  EXPECT_NE(secondScreen, firstScreen);
  EXPECT_EQ(state->webUrl, "http://127.0.0.1:1/second");
  EXPECT_EQ(state->aliPayScheme, "zfbmarvolen");
  // The session stays null here, unlike the two payment schemes above, which turn from null into
  // an empty string.
  EXPECT_FALSE(state->sessionID) << "every field is overwritten";
  EXPECT_FALSE(state->wexinShare);
  EXPECT_TRUE(state->qqShare);
  // Undoes the registration made at the top. MallFixture registers again in its SetUp, so the
  // screen tests do not depend on what this test leaves behind.
  Framework_ModuleEntries::reset();
}

class MallShareTest : public MallFixture {
 protected:
  // Holds the settings file one test writes. GoogleTest builds a new fixture for each test, and
  // QTemporaryDir deletes its directory when destroyed, so no settings file passes from test to
  // test.
  QTemporaryDir settingsDir;
};

TEST_F(MallShareTest, AShareLinkShowsThePanelWithTheProductAndSendsHalfASecondLater) {
  auto screen = open(startPage());
  ASSERT_NE(screen, nullptr);
  const QUrl shown = screen->myWebView()->url();
  follow(*screen, "share", How::Click);
  // The click only starts the work, so the event loop has to turn until the panel exists and is on
  // screen; the null check comes first because there is no panel before the link is handled.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->sharePanel() && screen->sharePanel()->isOnScreen(); }, 10s));
  ASSERT_TRUE(screen->shareVO());
  // A reference into the screen's own record, used down to the Zone check. Following another share
  // link in between could replace the record under it.
  const WebShop_ShareVO& product = *screen->shareVO();
  EXPECT_EQ(product.detailURL, mall() + "/site/share_product/id/7/module/webshop/operate/1");
  EXPECT_EQ(product.title, "云南普洱");
  EXPECT_EQ(product.desc, "古树茶饼\n357克");
  // The server's picture is 96 pixels wide and the fallback in startRecord() is 8, so the width
  // alone tells which one was used.
  EXPECT_EQ(product.image.width(), 96) << "the product picture, not the fallback";
  EXPECT_EQ(screen->myWebView()->url(), shown) << "the page stays";
  testsupport::pumpFor(500ms);
  testsupport::saveScreenshot(window->widget(), "web-mall-share-panel.png");

  auto panel = screen->sharePanel();
  // startRecord() turns all three switches on. WeChat and QQ give two channels each and Weibo one:
  // 2 + 2 + 1 = 5.
  EXPECT_EQ(panel->channels().size(), 5u);
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> scheduled;
  // Keeps the delay and the call instead of starting a timer, so the delay can be checked exactly
  // and the sending run by hand without waiting. The vector is captured by reference and must be
  // alive at each tap.
  panel->setScheduler([&](std::chrono::milliseconds delay, std::function<void()> call) {
    scheduled.emplace_back(delay, std::move(call));
  });
  panel->channelTapped(ShareChannel::WeChatMoments);
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0].first, 500ms);
  EXPECT_TRUE(shares.weChat->sent.empty()) << "nothing before the delay";
  scheduled[0].second();
  ASSERT_EQ(shares.weChat->sent.size(), 1u);
  const auto& sent = shares.weChat->sent[0];
  EXPECT_EQ(sent.scene, platform::services::WeChatScene::Timeline);
  ASSERT_TRUE(sent.message);
  EXPECT_EQ(sent.message->webpageUrl, product.detailURL);
  EXPECT_EQ(sent.message->title, "云南普洱");
  EXPECT_EQ(sent.message->messageExt, "messageExt2");
  EXPECT_EQ(sent.message->mediaTagName, "WECHAT_TAG_JUMP_SHOWRANK");
  EXPECT_FALSE(sent.message->thumbData.empty());

  // Calling the screen directly goes round the panel and its delay, so the message is recorded at
  // once. By the checks here, 2 means Weibo, 4 the QQ zone, 0 WeChat and 3 QQ.
  screen->shareButtnClickWithType(2);
  ASSERT_EQ(shares.weibo->sent.size(), 1u);
  // The text is the title, a blank, the description with its line break kept, then the fixed words
  // and the product address.
  EXPECT_EQ(shares.weibo->sent[0].message.text, "云南普洱 古树茶饼\n357克,详情点击" + product.detailURL);
  EXPECT_EQ(shares.weibo->sent[0].authorize.scope, "all");
  EXPECT_FALSE(shares.weibo->sent[0].accessToken);
  screen->shareButtnClickWithType(4);
  ASSERT_EQ(shares.qq->sent.size(), 1u);
  EXPECT_EQ(shares.qq->sent[0].second, platform::services::QQTarget::Zone);
  EXPECT_EQ(shares.qq->sent[0].first.url, product.detailURL);

  // A missing application: its dialog, nothing sent.
  struct Missing {
    int type;
    std::function<void()> uninstall;
    const char* key;
  };
  // Each case removes its application only when its turn comes, and WeChat stays removed while QQ
  // is tried, so the second dialog must name QQ and not the first missing application.
  for (const Missing& m : {Missing{0, [&] { shares.weChat->installed = false; }, "NOWEIXIN"},
                           Missing{3, [&] { shares.qq->installed = false; }, "NOQQ"}}) {
    m.uninstall();
    screen->shareButtnClickWithType(m.type);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::topAlert(*window) != nullptr; })) << m.key;
    EXPECT_EQ(testsupport::ui::alertMessage(*window), WebShop_UtilToos::bundleText(m.key));
    // The dialog has to be closed before the next case; otherwise the wait above would end at once
    // on the old dialog and read the wrong message.
    EXPECT_TRUE(testsupport::ui::tapAlertAction(*window, WebShop_UtilToos::bundleText("confirmButtonTitile")));
  }
  // The one message each client holds was sent before its application was removed.
  EXPECT_EQ(shares.weChat->sent.size(), 1u);
  EXPECT_EQ(shares.qq->sent.size(), 1u);
}

TEST_F(MallShareTest, TheUpperCaseLinkSharesAndAMissingPictureFallsBack) {
  auto screen = open(startPage());
  ASSERT_NE(screen, nullptr);
  follow(*screen, "shareUpper", How::Script);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->shareVO().has_value(); }, 10s));
  EXPECT_EQ(screen->shareVO()->detailURL, mall() + "/site/share_product/id/8/module/webshop/operate/1");
  EXPECT_EQ(screen->shareVO()->image.width(), 96);

  // A link whose path merely holds "shopshare" loads as a page.
  follow(*screen, "shareInPath", How::Click);
  EXPECT_TRUE(waitForHeading(screen, QStringLiteral("商品列表")));

  // No picture on the server: the state's share image.
  screen->initWeb(QString::fromStdString(startPage()));
  ASSERT_TRUE(waitForHeading(screen, QStringLiteral("商城首页")));
  evaluate(*screen, QStringLiteral("location.href='shopshare://s?id=9&title=T&des=D&info=I&img=/images/none.png'"));
  // The record of product 8 is still there, so waiting for any record would end too early. The
  // wait looks for "/id/9/" in the address instead.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->shareVO() && screen->shareVO()->detailURL.find("/id/9/") != std::string::npos; }, 10s));
  // The server has no such picture, so the 8 pixel wide image from startRecord() is used.
  EXPECT_EQ(screen->shareVO()->image.width(), 8);
}

// One Weibo account and redirect address, from the settings file, for every
// page that shares to Weibo.
TEST_F(MallShareTest, TheSettingsFilesWeiboSectionServesTheMallTheNewsAndTheMemberPage) {
  const std::string path = (std::filesystem::path(settingsDir.path().toStdString()) / "settings.json").string();
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before apply() reads it on the next line.
  std::ofstream(path) << R"({"weibo": {"accountName": "运营微博", "redirectURI": "https://weibo.example/back"}})";
  ASSERT_EQ(Framework_AppSettingsFile::apply(path), std::nullopt);

  auto mallScreen = open(startPage());
  ASSERT_NE(mallScreen, nullptr);
  follow(*mallScreen, "shareUpper", How::Script);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return mallScreen->shareVO().has_value(); }, 10s));
  mallScreen->shareButtnClickWithType(2);

  // The news and member pages are never put in a window; they get just the data their message
  // needs and are told to share. All three pages send through the same recording Weibo client.
  auto news = std::make_shared<News_Notice_DetailViewController>();
  News_Notice_newVO item;
  item.newsTitle = "现货周评";
  item.newsDetailURL = "/news/1.html";
  news->setNews(item, QImage());
  news->shareButtnClickWithType(2);

  auto member = std::make_shared<Framework_MemberDetailVC>();
  Framework_QureyAllMemberInfoResponseRecVO firm;
  firm.memberID = "1001";
  firm.name = "会员一";
  member->setSelectedMember(firm);
  member->shareButtnClickWithType(2);

  ASSERT_EQ(shares.weibo->sent.size(), 3u);
  for (const auto& sent : shares.weibo->sent) EXPECT_EQ(sent.authorize.redirectURI, "https://weibo.example/back");
  // Messages are kept in sending order: 0 is the mall's, 1 the news page's, 2 the member page's.
  // The account name is looked for in the news text.
  EXPECT_NE(shares.weibo->sent[1].message.text.find("(来自@运营微博)"), std::string::npos)
      << shares.weibo->sent[1].message.text;
  // These settings are not part of the fixture and would outlive this test, so they are put back
  // to empty values by hand.
  platform::services::WeiboSettings::set({});
}

TEST(WebShopSharePanel, ButtonsShareTheWidthByTheSwitches) {
  auto state = QV_WebShopMemoryData::getInstance();
  struct Case {
    bool weChat, sina, qq;
    std::vector<ShareChannel> channels;
  };
  const Case cases[] = {
      {false, true, false, {ShareChannel::Weibo}},
      {true, true, true,
       {ShareChannel::WeChatFriend, ShareChannel::WeChatMoments, ShareChannel::Weibo, ShareChannel::QQFriend,
        ShareChannel::QQZone}},
      {false, false, false, {}},
  };
  for (const Case& c : cases) {
    // The switches live in the shared state, so each case sets all three; one left out would keep
    // the previous case's value. They are set before the panel is built.
    state->wexinShare = c.weChat;
    state->sinaShare = c.sina;
    state->qqShare = c.qq;
    auto panel = std::make_shared<WebShop_ShareVC>();
    EXPECT_EQ(panel->channels(), c.channels);
    // The panel has no window here, so it is given the screen's size by hand and shown, and the
    // event loop then gets a turn to lay out the buttons.
    panel->view()->resize(platform::ui::Screen::width(), platform::ui::Screen::height());
    panel->view()->show();
    testsupport::ui::settle();
    for (ShareChannel channel : c.channels) {
      QAbstractButton* button = panel->channelButton(channel);
      ASSERT_NE(button, nullptr);
      // With five channels each button is a fifth of the screen wide, with Weibo alone the full
      // width; one pixel is allowed for rounding. The case without channels never gets here, so
      // nothing is divided by zero.
      EXPECT_NEAR(button->width(), platform::ui::Screen::width() / double(c.channels.size()), 1.0);
    }
  }
}

TEST(WebShopTools, DialogsShowTheirButtonsOnALaterTurn) {
  platform::ui::Window window;
  auto root = std::make_shared<platform::ui::ViewController>();
  window.setRootViewController(root);
  window.makeKeyAndVisible();
  testsupport::ui::settle();
  struct Case {
    std::function<void()> show;
    std::vector<QString> buttons;
  };
  int confirmed = 0, cancelled = 0;
  const QString ok = WebShop_UtilToos::bundleText("confirmButtonTitile");
  const QString cancel = WebShop_UtilToos::bundleText("CancelButtonTitile");
  // One case for each way of calling. Those without a controller must still bring their dialog up
  // in this window, since that is where it is looked for.
  const Case cases[] = {
      {[&] { WebShop_UtilToos::showDialogWithMessage("a"); }, {ok}},
      {[&] { WebShop_UtilToos::showDialogWithMessage("b", root); }, {ok}},
      {[&] { WebShop_UtilToos::showDialogWithMessage("c", [&] { ++confirmed; }); }, {ok}},
      {[&] { WebShop_UtilToos::showDialogWithMessage("d", [&] { ++confirmed; }, root); }, {ok}},
      {[&] { WebShop_UtilToos::showDialogWithMessage("e", [&] { ++confirmed; }, [&] { ++cancelled; }, root); },
       {cancel, ok}},
      {[&] { WebShop_UtilToos::showDialogWithTitle("t", "f", ok, {}, QString(), {}, root); }, {ok}},
  };
  for (const Case& c : cases) {
    c.show();
    EXPECT_EQ(testsupport::ui::topAlert(window), nullptr) << "not in the same turn";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::topAlert(window) != nullptr; }));
    std::vector<QString> titles;
    for (const auto& action : testsupport::ui::topAlert(window)->actions()) titles.push_back(action.title);
    EXPECT_EQ(titles, c.buttons);
    // The confirm button is last in each list, so this confirms every dialog, the one with a
    // cancel button too. It also clears the window for the next case's check that no dialog is up
    // yet.
    EXPECT_TRUE(testsupport::ui::tapAlertAction(window, titles.back()));
  }
  // Only "c", "d" and "e" hand over a confirm handler, hence three.
  EXPECT_EQ(confirmed, 3);
  EXPECT_EQ(cancelled, 0);
  // The loop only ever confirms, so the cancel handler needs a dialog of its own.
  WebShop_UtilToos::showDialogWithMessage("g", [&] { ++confirmed; }, [&] { ++cancelled; }, root);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::topAlert(window) != nullptr; }));
  EXPECT_TRUE(testsupport::ui::tapAlertAction(window, cancel));
  EXPECT_EQ(cancelled, 1);
}

}  // namespace
