// The news and notice screens against the loopback news server: the news
// home's tabs and list with its carousel, the notice list's type filter and
// empty texts, the settings' commit of the push choice, the detail page's
// messages, the mode choice with its drag and the search. Screenshots go to the artifacts
// folder.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "NewsFixture.h"
#include "QV_News_Notice/Controller/Detail/News_Notice_DetailViewController.h"
#include "QV_News_Notice/Controller/News_Notice_ListSources.h"
#include "QV_News_Notice/Utils/News_NoticeDBManager.h"
#include "platform/ui/Bundle.h"
#include "QV_News_Notice/Controller/News/News_ChooseNewsModeViewController.h"
#include "QV_News_Notice/Controller/News/News_MainViewController.h"
#include "QV_News_Notice/Controller/News/News_Notice_PageNViewController.h"
#include "QV_News_Notice/Controller/Notice/Notice_MainViewController.h"
#include "QV_News_Notice/Controller/Notice/Notice_MarketViewController.h"
#include "QV_News_Notice/Controller/Notice/Notice_SettingsViewController.h"
#include "QV_News_Notice/Controller/Search/News_SearchViewController.h"
#include "QV_News_Notice/Utils/News_NoticeNSUserDefaultsTool.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "support/Artifacts.h"
#include "support/ShareClientFakes.h"
#include "support/UiTest.h"

namespace {

namespace ui = testsupport::ui;
using namespace std::chrono_literals;

// Shows the news and notice screens in a real window and works them through the calls a tap would
// lead to, with the loopback server answering. State comes from three places: the shared memory
// data, the per-user settings and the server's scripts, and a test sets these before it shows a
// screen, because the screen reads them as it appears. Loads finish later on the event loop, so
// results are waited for by pumping events until a condition holds. Alerts are checked and tapped
// away before the next step. Screenshots are a by-product and decide nothing.
std::vector<std::string> screensTestModeIDs(const std::vector<News_ModelLineInfo>& modes) {
  std::vector<std::string> ids;
  for (const auto& mode : modes) ids.push_back(mode.modelID.value_or(""));
  return ids;
}

class NewsNoticeScreensTest : public newstest::NewsFixture {
 protected:
  // Puts the screen into a new navigation controller as the window's root and lets pending events
  // run, so the screen has appeared when the call returns. Showing a second screen replaces the
  // first as root.
  std::shared_ptr<platform::ui::NavigationController> show(std::shared_ptr<platform::ui::ViewController> screen) {
    auto navigation = std::make_shared<platform::ui::NavigationController>(std::move(screen));
    window->setRootViewController(navigation);
    ui::settle();
    return navigation;
  }

  // Pushes a plain screen and pops it, so the screen below appears again.
  static void visitAndReturn(platform::ui::NavigationController& navigation) {
    navigation.pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    ui::settle();
    navigation.popViewController(false);
    ui::settle();
  }

  // The market list is emptied first, so that a test starts from the markets it sets itself and
  // not from an earlier state.
  void loadNotices() {
    state()->setAllMarketInfo({});
    News_NoticeMemoryData::GetInstance()->initData(News_NoticeMemoryData::kNoticeIdentifier);
  }

  // The page gets its market before it is shown, since its load asks for that market's notices.
  std::shared_ptr<Notice_MarketViewController> noticePage(const std::string& marketID) {
    auto page = std::make_shared<Notice_MarketViewController>();
    Notice_MarketInfo market;
    market.marketID = marketID;
    market.marketName = "华东商品现货市场";
    page->setMarketInfo(market);
    return page;
  }
};

// The tests that open a web page (the ThreadSanitizer run leaves them out).
using NewsDetailWebTest = NewsNoticeScreensTest;

TEST_F(NewsNoticeScreensTest, TheNewsHomeFollowsTheStoredChoiceAndRebuildsOnlyWhenItChanged) {
  // Mode 9 does not exist, so the tabs are 3 and 1, in the stored order.
  News_NoticeNSUserDefaultsTool::setSelectNewsModelID(std::vector<std::string>{"3", "9", "1"});
  auto home = std::dynamic_pointer_cast<News_MainViewController>(bridge->gotNewsViewByMemberArray({}));
  ASSERT_NE(home, nullptr);
  auto navigation = show(home);
  EXPECT_EQ(screensTestModeIDs(home->selectNewsModeArray()), (std::vector<std::string>{"3", "1"}));
  ASSERT_EQ(home->slideView()->items().size(), 2u);
  EXPECT_EQ(home->slideView()->items()[0].title, "行业");

  // Holds the pages themselves, not just their places, because the rebuild below drops these tabs
  // while their loads may still be running.
  std::vector<std::shared_ptr<platform::ui::ViewController>> pages{home->slideView()->cachedPage(0)};
  home->slideView()->selectTab(1);
  // Fetched only after the tab is selected, when the page for it has been made.
  pages.push_back(home->slideView()->cachedPage(1));
  visitAndReturn(*navigation);
  // The home appeared a second time with the same stored choice. Building the tabs again would
  // have thrown away the loaded pages and jumped back to the first tab.
  EXPECT_EQ(home->tabBuilds(), 1) << "an unchanged choice keeps the tabs";
  EXPECT_EQ(home->slideView()->selectedIndex(), 1);

  // None of the stored ids is known, so the choice has changed and the home falls back to all four
  // modes. The new tabs start at the first one.
  News_NoticeNSUserDefaultsTool::setSelectNewsModelID(std::vector<std::string>{"9"});
  visitAndReturn(*navigation);
  EXPECT_EQ(home->tabBuilds(), 2);
  EXPECT_EQ(screensTestModeIDs(home->selectNewsModeArray()), (std::vector<std::string>{"1", "2", "3", "4"}))
      << "a choice that names no mode shows every mode";
  EXPECT_EQ(home->slideView()->selectedIndex(), 0);
  pages.push_back(home->slideView()->cachedPage(0));
  // Waits for the pages of the dropped tabs too, so that no load is left under way when the server
  // is stopped.
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    return std::all_of(pages.begin(), pages.end(), [](const auto& page) {
      return static_cast<News_Notice_PageNViewController&>(*page).finishedLoads() >= 1;
    });
  })) << "every list has loaded";
}

TEST_F(NewsDetailWebTest, TheNewsListShowsTheCarouselAndItsRowsAndOpensAnArticle) {
  // The server needs the article pages before a row is opened, as the detail screen fetches the
  // address at once.
  installNewsDetailPages(server, demo);
  // No stored choice means every mode gets a tab, and the first of them is used here.
  News_NoticeNSUserDefaultsTool::setSelectNewsModelID(std::nullopt);
  auto home = std::dynamic_pointer_cast<News_MainViewController>(bridge->gotNewsViewByMemberArray({}));
  ASSERT_NE(home, nullptr);
  auto navigation = show(home);
  auto* page = dynamic_cast<News_Notice_PageNViewController*>(home->slideView()->cachedPage(0).get());
  ASSERT_NE(page, nullptr);
  // The rows and the carousel are filled by the load, so nothing about them can be checked
  // earlier.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return page->finishedLoads() >= 1; }));
  EXPECT_EQ(page->carousel().headlines.size(), 1u);
  EXPECT_EQ(page->carousel().ads.size(), 1u);
  ASSERT_NE(page->ecscroller(), nullptr);
  ASSERT_GE(page->rows().size(), 10u);
  // Advertisement places count from 1, so index 3 is the row at position 2.
  EXPECT_TRUE(page->rows()[2].ad.has_value()) << "the list advertisement of index 3";
  EXPECT_FALSE(page->isNoDataShown());
  ui::settle();
  testsupport::saveScreenshot(window->widget(), "news-home-list.png");

  page->openDetail(page->rows()[0]);
  // The detail screen is not assumed to be on top as soon as openDetail returns, so the test waits
  // for it.
  ASSERT_TRUE(testsupport::pumpUntil(
      [&] { return dynamic_cast<News_Notice_DetailViewController*>(navigation->topViewController()) != nullptr; }));
  auto* detail = dynamic_cast<News_Notice_DetailViewController*>(navigation->topViewController());
  // The row holds a relative address, and the detail screen puts the file server's address in
  // front: /detail/ followed by news/, the ID and .html.
  EXPECT_EQ(detail->url(), server.url("/detail/") + "news/" + page->rows()[0].news->newsID.value_or("") + ".html");
  ASSERT_TRUE(detail->WXmessage());
  EXPECT_EQ(detail->WXmessage()->title, page->rows()[0].news->newsTitle.value_or(""));
  // The number at the end tells the kinds apart: 1 for news, 2 for a headline, 3 for a notice.
  EXPECT_EQ(detail->WXmessage()->messageExt, "messageExt1");
  // A web page takes longer to load than a list reply, hence the wait of up to 30 seconds.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return detail->finishedLoads() > 0; }, std::chrono::seconds(30)));
  EXPECT_FALSE(detail->isFailureShown());
  // Checked after the load, because a snapshot can show the page only once it is there.
  EXPECT_FALSE(detail->WBmessage()->imageData.empty()) << "the page's snapshot";
  ui::settle();
  testsupport::saveScreenshot(window->widget(), "news-detail.png");
}

TEST_F(NewsNoticeScreensTest, ATypeFiltersTheShownPageAndTheEmptyListSaysWhy) {
  loadNotices();
  auto page = noticePage("1001");
  show(page);
  // Filtering works on loaded rows, so the first load has to be over before a type is set.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return page->finishedLoads() >= 1; }));
  ASSERT_FALSE(page->allArray().empty());
  EXPECT_FALSE(page->emptyText());
  testsupport::saveScreenshot(window->widget(), "notice-list.png");

  NoticeTypeInfo second;
  second.noticeTypeID = "2";
  // The filter narrows dataArray and leaves allArray complete, so another type can be applied
  // without a new request.
  page->changeNewsMode(second);
  ASSERT_FALSE(page->dataArray().empty());
  for (const auto& row : page->dataArray()) EXPECT_EQ(row.noticetType, "2");
  NoticeTypeInfo none;
  none.noticeTypeID = "99";
  page->changeNewsMode(none);
  // The market has notices, just none of type 99, and the text must say something else than for a
  // market without notices, which is checked further down.
  EXPECT_EQ(page->emptyText(), News_Notice_BaseViewController::bundleText("notice_finishLoading"));
  NoticeTypeInfo all;
  // The type -2 stands for no filter and brings back as many rows as were loaded.
  all.noticeTypeID = "-2";
  page->changeNewsMode(all);
  EXPECT_EQ(page->dataArray().size(), page->allArray().size());

  // An accepted reply without a single row, so the page is empty because of the market and not
  // because of a failure.
  servlet().script("getnotice", {sim::Envelope::ok("getnotice").reply()});
  auto empty = noticePage("7777");
  show(empty);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return empty->finishedLoads() >= 1; }));
  EXPECT_EQ(empty->emptyText(), News_Notice_BaseViewController::bundleText("notice_market_no_data"));
  testsupport::saveScreenshot(window->widget(), "notice-list-empty.png");
}

TEST_F(NewsNoticeScreensTest, TheNoticeHomeFiltersOnlyTheShownPage) {
  loadNotices();
  News_NoticeNSUserDefaultsTool::setFirstGotoNotice(true);
  // The stored order has 1002 before 1001, the reverse of the market list below, so the tabs show
  // which of the two they follow.
  News_NoticeNSUserDefaultsTool::setSelectedMarketID(std::vector<std::string>{"1002", "1001"});
  News_NoticeNSUserDefaultsTool::setLastSelectedNoticeMarketID(std::string("1001"));
  // Clears the known markets with notices, so the home has to ask the server for them.
  state()->setNoticeAvailableMarketInfo(std::nullopt);
  Notice_MarketInfo east, south;
  east.marketID = "1001";
  east.marketName = "华东商品现货市场";
  south.marketID = "1002";
  south.marketName = "南方农产品交易中心";
  state()->setAllMarketInfo({east, south});
  auto home = std::make_shared<Notice_MainViewController>();
  show(home);
  // Three entries for two chosen markets: the list has one of its own in front. That moves 1002 to
  // position 1 and the last shown market, 1001, to position 2.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return home->marketArray().size() == 3u; }))
      << "the markets with notices arrive from the server";
  EXPECT_EQ(home->marketArray()[1].marketID, "1002");
  EXPECT_EQ(home->slideView()->selectedIndex(), 2) << "the last tab comes back";
  // A plain pointer into the slide view's pages. The home is held by the test, and its tabs are
  // not rebuilt from here on.
  auto* shown = home->shownPage();
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return shown->finishedLoads() >= 1; }));

  home->allButtonClicked();
  EXPECT_GT(home->dropDownHeight(), 0);
  ui::settle();
  testsupport::saveScreenshot(window->widget(), "notice-home-drop-down.png");
  // The first entry is -2, for all types, and the real types follow, so row 1 picked below is type
  // 1.
  ASSERT_EQ(home->typeVC()->typeArray().size(), 4u);
  EXPECT_EQ(home->typeVC()->typeArray()[0].noticeTypeID, "-2");
  home->typeVC()->didSelectRowAtIndexPath(*home->typeVC()->tableView(), platform::ui::IndexPath{0, 1});
  // The choice arrives through the event loop. Once it is set, the drop-down must be closed and
  // the shown page must have the type.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return home->curNoticeType().has_value(); }));
  EXPECT_EQ(home->dropDownHeight(), 0);
  EXPECT_EQ(shown->noticeType()->noticeTypeID, "1");
  // Tab 0 has not been opened yet, so its page is made now, after the type was chosen.
  home->slideView()->selectTab(0);
  auto* platformPage = home->shownPage();
  ASSERT_NE(platformPage, nullptr);
  EXPECT_EQ(platformPage->noticeType()->noticeTypeID, "1") << "a page made later starts with the type";
  home->slideView()->selectTab(1);
  // Two pages have started loads by now, and both are waited for before the picture is taken and
  // the server stops.
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    return home->shownPage()->finishedLoads() >= 1 && platformPage->finishedLoads() >= 1;
  }));
  ui::settle();
  testsupport::saveScreenshot(window->widget(), "notice-home.png");
}

TEST_F(NewsNoticeScreensTest, ThePushChoiceIsStoredOnlyWhenTheServerAccepts) {
  loadNotices();
  Notice_MarketInfo east;
  east.marketID = "1001";
  east.marketName = "华东商品现货市场";
  // With the markets already known, the push pane has its list at once and needs no request of its
  // own.
  state()->setNoticeAvailableMarketInfo(std::vector<Notice_MarketInfo>{east});
  // Only an accepted reply may change the stored choice. The others fail in different ways: a
  // refusal with a message, a well-formed reply that lacks its return code, and an HTTP error.
  struct Case {
    const char* what;
    std::optional<sim::Reply> reply;
    bool saved;
  } cases[] = {
      {"accepted", sim::Envelope::ok("getnoticeset").reply(), true},
      {"refused", sim::Envelope("getnoticeset").retcode(-1).message("推送设置失败").reply(), false},
      {"no return code", sim::Reply::xml("<VTQS_MOBILE><REP name=\"getnoticeset\"><RESULT/></REP></VTQS_MOBILE>"),
       false},
      {"transport", sim::Reply::withStatus(502), false},
  };
  for (auto& c : cases) {
    // Set again for each case, because the accepted one leaves 2, 1, 3 behind and the toggles
    // below would then switch types off.
    News_NoticeNSUserDefaultsTool::setSelectNoticeType(std::vector<std::string>{"2"});
    News_NoticeNSUserDefaultsTool::setSelectPushMarket(std::vector<std::string>{"1001"});
    servlet().script("getnoticeset", {*c.reply});
    // The settings are pushed over a plain root, so that leaving them can be seen: one controller
    // remains on the stack.
    auto root = std::make_shared<platform::ui::ViewController>();
    auto navigation = show(root);
    auto settings = std::make_shared<Notice_SettingsViewController>();
    navigation->pushViewController(settings, false);
    ui::settle();
    // Segment 1 is the push pane. Its controller belongs to the settings screen, so the reference
    // below must not be used beyond that screen's life.
    settings->segmentClicked(1);
    auto& push = *settings->pushSettingsVC();
    // Toggling adds a type at the end of the choice, so 2 followed by 1 and 3 is sent as "2,1,3".
    push.toggleType(0);  // "1"
    push.toggleType(2);  // "3"
    if (std::string(c.what) == "accepted") testsupport::saveScreenshot(window->widget(), "notice-push-settings.png");
    // Going back with a changed choice does not leave at once: it asks whether to save, and
    // nothing has been sent up to then.
    settings->backButtonClickHandle();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(*window) != nullptr; })) << c.what;
    EXPECT_EQ(ui::alertMessage(*window), News_Notice_BaseViewController::bundleText("ChooseWhetherSavePushChanges"));
    // The server keeps the requests of the earlier cases, so the new one is recognised by the
    // count going up.
    const auto before = server.requestsNamed("getnoticeset").size();
    ASSERT_TRUE(ui::tapAlertAction(*window, "确定"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return server.requestsNamed("getnoticeset").size() > before; }));
    const auto sent = server.requestsNamed("getnoticeset");
    ASSERT_FALSE(sent.empty()) << c.what;
    EXPECT_EQ(sent.back().element("TYPE"), "2,1,3") << c.what;
    EXPECT_EQ(sent.back().element("MARKETID"), "1001") << c.what;
    if (c.saved) {
      // The request is recorded before its reply has been handled, so the stored choice is waited
      // for and not read straight away.
      ASSERT_TRUE(testsupport::pumpUntil([&] {
        return News_NoticeNSUserDefaultsTool::selectNoticeType() == std::vector<std::string>{"2", "1", "3"};
      })) << c.what;
    } else {
      // A failure shows a second alert, after the question has gone. By then the reply has been
      // handled, so the stored choice can be checked to be still just 2.
      ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(*window) != nullptr; })) << c.what;
      EXPECT_EQ(News_NoticeNSUserDefaultsTool::selectNoticeType(), std::vector<std::string>{"2"}) << c.what;
      ASSERT_TRUE(ui::tapAlertAction(*window, "确定"));
    }
    // Holds for all four replies: the screen closes whether or not the server took the choice.
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << c.what << ": the settings are left";
  }
}

// Esc on the question whether to save takes 取消: nothing is sent or stored,
// and the settings are left as they were.
TEST_F(NewsNoticeScreensTest, EscOnTheSaveQuestionSendsNothing) {
  loadNotices();
  Notice_MarketInfo east;
  east.marketID = "1001";
  east.marketName = "华东商品现货市场";
  state()->setNoticeAvailableMarketInfo(std::vector<Notice_MarketInfo>{east});
  // The starting choice is what has to be found again at the end, after a type was toggled but not
  // saved.
  News_NoticeNSUserDefaultsTool::setSelectNoticeType(std::vector<std::string>{"2"});
  News_NoticeNSUserDefaultsTool::setSelectPushMarket(std::vector<std::string>{"1001"});
  auto navigation = show(std::make_shared<platform::ui::ViewController>());
  auto settings = std::make_shared<Notice_SettingsViewController>();
  navigation->pushViewController(settings, false);
  ui::settle();
  settings->segmentClicked(1);
  // Without a change there would be nothing to ask about, so one type is toggled before going
  // back.
  settings->pushSettingsVC()->toggleType(0);
  settings->backButtonClickHandle();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(*window) != nullptr; }));
  EXPECT_EQ(ui::alertMessage(*window), News_Notice_BaseViewController::bundleText("ChooseWhetherSavePushChanges"));
  // Lets the alert finish appearing, so that the key press reaches it and not the screen below.
  ui::settle();
  ui::pressKey(*window, Qt::Key_Escape);
  EXPECT_EQ(ui::topAlert(*window), nullptr);
  // A request set off by the key would go out through the event loop, so events are run before the
  // list of requests is checked to be empty.
  ui::settle();
  EXPECT_TRUE(server.requestsNamed("getnoticeset").empty());
  EXPECT_EQ(News_NoticeNSUserDefaultsTool::selectNoticeType(), std::vector<std::string>{"2"});
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(NewsNoticeScreensTest, OnTheFirstVisitThePushPaneListsTheMarketsThatArriveLate) {
  loadNotices();
  Notice_MarketInfo east;
  east.marketID = "1001";
  east.marketName = "华东商品现货市场";
  Notice_MarketInfo south;
  south.marketID = "1002";
  south.marketName = "南方农产品交易中心";
  state()->setAllMarketInfo({east, south});
  // The test depends on this starting point: with markets already known, the delayed request would
  // not be made.
  ASSERT_FALSE(state()->noticeAvailableMarketInfo()) << "a first visit: the markets are not known yet";
  sim::Reply late = sim::Envelope::ok("supportnoticemarket").field("MLIST", "1001,1002").reply();
  // The delay of 400 ms keeps the request open long enough to use the pane while its market list
  // is still empty.
  late.delay = std::chrono::milliseconds(400);
  // Scripted before the settings are pushed, because opening them starts the request.
  servlet().script("supportnoticemarket", {late});

  auto navigation = show(std::make_shared<platform::ui::ViewController>());
  auto settings = std::make_shared<Notice_SettingsViewController>();
  navigation->pushViewController(settings, false);
  ui::settle();
  settings->segmentClicked(1);
  auto& push = *settings->pushSettingsVC();
  push.toggleType(0);  // chosen while the markets are still asked for
  EXPECT_TRUE(push.shownMarkets().empty());

  // The pane fills itself when the reply comes, without being reopened.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return push.shownMarkets().size() == 2; }));
  // The two markets need at least two cells. The grid's children are counted loosely, since it may
  // hold more than are shown.
  EXPECT_EQ(push.marketGrid()->findChildren<Notice_ChoiceCell*>().size() >= 2, true);
  // A redraw on the arrival of the markets must not reset what was tapped in the meantime.
  EXPECT_EQ(push.getChangedPushType().size(), 1u) << "the type chosen meanwhile stays";
  EXPECT_EQ(server.requestsNamed("supportnoticemarket").size(), 1u) << "both panes wait on one request";
  EXPECT_EQ(settings->marketSelectVC()->allMarketArray().size(), 2u);

  // A search finds a market, and one can be chosen.
  ASSERT_TRUE(push.searchBar()->becomeFirstResponder());
  // Only one of the two market names contains this text, so the search narrows the pane to a
  // single market.
  push.searchBar()->typeText(QStringLiteral("华东"));
  push.searchBar()->pressSearch();
  ASSERT_EQ(push.shownMarkets().size(), 1u);
  // The position counts within the markets shown, so 0 is the one just found, and the choice is
  // kept by its market ID.
  push.toggleMarket(0);
  EXPECT_EQ(push.getChangedPushMarket(), std::vector<std::string>{"1001"});
}

TEST_F(NewsDetailWebTest, TheDetailPagePreparesItsMessagesAndSharesThem) {
  // Made first and kept for the whole test, so that the shares below end in lists that can be
  // inspected and no real client is called.
  testsupport::ShareClientFakes fakes;
  auto detail = std::make_shared<News_Notice_DetailViewController>();
  const std::string base = state()->News_NoticeFileServerURL().value_or("");
  // Larger than a thumbnail and not square, so that the redrawing further down shows in the size.
  QImage picture(200, 150, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);

  News_Notice_NoticeVO notice;
  notice.noticeTitle = "休市公告";
  notice.detailURL = "notice/1001/3.html";
  detail->setNotice(notice, picture);
  // A notice has no introduction, so its title also serves as the description, for WeChat and QQ
  // alike.
  EXPECT_EQ(detail->WXmessage()->description, "休市公告");
  EXPECT_EQ(detail->WXmessage()->messageExt, "messageExt3");
  EXPECT_EQ(detail->QQmessage()->description, "休市公告");
  EXPECT_EQ(detail->QQmessage()->url, base + "notice/1001/3.html");
  // The Weibo text puts title, full address and source in one line. The check stops after the @,
  // so the name that follows is left open.
  EXPECT_NE(detail->WBmessage()->text.find("休市公告 " + base + "notice/1001/3.html (来自@"), std::string::npos);
  EXPECT_FALSE(detail->WBmessage()->imageData.empty());

  News_TopLineInfo headline;
  headline.title = "头条";
  headline.intro = "导语";
  headline.jumpURL = "top/1.html";
  // A null image stands for an article without a picture. The message is still built, with empty
  // image data.
  detail->setTop(headline, QImage());
  EXPECT_EQ(detail->WXmessage()->description, "导语");
  EXPECT_EQ(detail->WXmessage()->messageExt, "messageExt2");
  EXPECT_EQ(detail->WXmessage()->mediaTagName, "WECHAT_TAG_JUMP_SHOWRANK");
  EXPECT_TRUE(detail->WXmessage()->thumbData.empty()) << "no picture, no thumbnail";
  EXPECT_TRUE(detail->QQmessage()->previewImageData.empty());

  // The limit itself is still allowed: data of exactly that size comes back unchanged, though it
  // is no image at all. One byte more and the picture is redrawn at 100 by 100, whatever its own
  // proportions.
  const std::string atLimit(News_Notice_DetailViewController::kMaxThumbnailBytes, 'x');
  EXPECT_EQ(News_Notice_DetailViewController::thumbnailData(atLimit, picture), atLimit);
  const std::string redrawn = News_Notice_DetailViewController::thumbnailData(atLimit + "x", picture);
  EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(redrawn)).size(), QSize(100, 100));

  // The messages above were built without the detail being on screen. The share panel is a
  // different matter and is opened from the shown page.
  auto navigation = show(detail);
  detail->navigationBar();
  ui::settle();
  auto panel = detail->shareController();
  ASSERT_NE(panel, nullptr);
  // Weibo's choice is handed on half a second later than the others, which are passed on without
  // delay.
  EXPECT_EQ(panel->delegateDelay(ShareChannel::Weibo), std::chrono::milliseconds(500));
  for (ShareChannel channel : {ShareChannel::WeChatFriend, ShareChannel::WeChatMoments, ShareChannel::QQFriend,
                               ShareChannel::QQZone})
    EXPECT_EQ(panel->delegateDelay(channel), std::chrono::milliseconds(0));
  testsupport::saveScreenshot(window->widget(), "news-detail-share.png");
  // The panel is closed first, and the shares below go straight to the handler by channel number:
  // 0 for a WeChat friend, 1 for Moments, 2 for Weibo, 3 for a QQ friend and 4 for QQ Zone.
  panel->cancel();
  ui::settle();

  detail->shareButtnClickWithType(1);
  ASSERT_EQ(fakes.weChat->sent.size(), 1u);
  EXPECT_EQ(fakes.weChat->sent[0].scene, platform::services::WeChatScene::Timeline);
  detail->shareButtnClickWithType(4);
  ASSERT_EQ(fakes.qq->sent.size(), 1u);
  EXPECT_EQ(fakes.qq->sent[0].second, platform::services::QQTarget::Zone);
  // Weibo is marked as not installed before the share, and the message still has to be sent.
  fakes.weibo->installed = false;
  detail->shareButtnClickWithType(2);
  ASSERT_EQ(fakes.weibo->sent.size(), 1u) << "Weibo is tried without a check";
  EXPECT_EQ(fakes.weibo->sent[0].authorize.scope, "all");

  // For WeChat and QQ a missing client is noticed beforehand: the user gets an alert with the text
  // for that client.
  fakes.weChat->installed = false;
  fakes.qq->installed = false;
  struct Case {
    int type;
    const char* key;
  } missing[] = {{0, "NOWEIXIN"}, {3, "NOQQ"}};
  for (const auto& c : missing) {
    detail->shareButtnClickWithType(c.type);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(*window) != nullptr; })) << c.key;
    EXPECT_EQ(ui::alertMessage(*window), platform::ui::Bundle::main().text(c.key));
    ASSERT_TRUE(ui::tapAlertAction(*window, "确定"));
    ui::settle();
  }
  // The counts are those from before the clients were removed, so neither failed attempt sent
  // anything.
  EXPECT_EQ(fakes.weChat->sent.size(), 1u);
  EXPECT_EQ(fakes.qq->sent.size(), 1u);
}

TEST_F(NewsNoticeScreensTest, TheLastChosenModeStaysAndBackStoresTheOrder) {
  // The choice screen divides the known modes into chosen and not chosen, so these have to be
  // loaded before it opens.
  state()->initData(News_NoticeMemoryData::kNewsIdentifier);
  News_NoticeNSUserDefaultsTool::setSelectNewsModelID(std::vector<std::string>{"2", "4"});
  auto choose = std::make_shared<News_ChooseNewsModeViewController>();
  auto navigation = show(std::make_shared<platform::ui::ViewController>());
  navigation->pushViewController(choose, false);
  ui::settle();
  EXPECT_EQ(screensTestModeIDs(choose->unSelectedModeArray()), (std::vector<std::string>{"1", "3"}));
  testsupport::saveScreenshot(window->widget(), "news-mode-choice.png");
  // Chosen are 2 and 4. The first call removes 2, the second would remove 4 and leave nothing, so
  // it is refused with an alert and 4 stays.
  choose->removeModel(0);
  choose->removeModel(0);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topAlert(*window) != nullptr; }));
  EXPECT_EQ(ui::alertMessage(*window), News_Notice_BaseViewController::bundleText("ChooseAtLeastOneModel"));
  ASSERT_TRUE(ui::tapAlertAction(*window, "确定"));
  EXPECT_EQ(screensTestModeIDs(choose->selectedModeArray()), (std::vector<std::string>{"4"}));
  // Position 0 of the modes not chosen is mode 1, and adding puts it behind 4. Going back then
  // stores 4, 1.
  choose->addModel(0);
  choose->back();
  ui::settle();
  EXPECT_EQ(News_NoticeNSUserDefaultsTool::selectNewsModelID(), (std::vector<std::string>{"4", "1"}));
}

TEST_F(NewsNoticeScreensTest, ALongPressDragsAChosenModeToAnotherPlace) {
  state()->initData(News_NoticeMemoryData::kNewsIdentifier);
  News_NoticeNSUserDefaultsTool::setSelectNewsModelID(std::vector<std::string>{"1", "2", "3"});
  auto choose = std::make_shared<News_ChooseNewsModeViewController>();
  auto navigation = show(std::make_shared<platform::ui::ViewController>());
  navigation->pushViewController(choose, false);
  ui::settle();
  // Gives the middle of a cell in window coordinates, which the drag helper works in. A cell that
  // does not exist gives (-1, -1), a point outside the window.
  const auto centre = [&](int item) {
    QWidget* cell = choose->grid()->cellForItemAtIndexPath({0, item});
    return cell ? cell->mapTo(window->widget(), cell->rect().center()) : QPoint(-1, -1);
  };
  // Both points are taken before the drag starts, because the cells change places while it runs.
  const QPoint first = centre(0), last = centre(2);
  // Held past the long press, moved over the third mode and let go there.
  ASSERT_TRUE(ui::dragAt(*window, first, {first + QPoint(8, 0), (first + last) / 2, last}, 700ms));
  // Mode 1 is put in third place and the other two move up: it is moved, not swapped with mode 3,
  // which would have given 3, 2, 1.
  EXPECT_EQ(screensTestModeIDs(choose->selectedModeArray()), (std::vector<std::string>{"2", "3", "1"}));
  // A quick drag is no long press: nothing moves.
  ASSERT_TRUE(ui::dragAt(*window, centre(0), {centre(1)}));
  EXPECT_EQ(screensTestModeIDs(choose->selectedModeArray()), (std::vector<std::string>{"2", "3", "1"}));
  choose->back();
  ui::settle();
  // The order made by dragging is stored on going back, just like one made by adding and removing.
  EXPECT_EQ(News_NoticeNSUserDefaultsTool::selectNewsModelID(), (std::vector<std::string>{"2", "3", "1"}));
}

TEST_F(NewsNoticeScreensTest, TheSearchFindsALoadedTitleAndAnEmptyBarOpensNothing) {
  auto search = std::make_shared<News_SearchViewController>();
  auto navigation = show(search);
  // Calls the search handler directly while the bar is empty. No result screen may be pushed, so
  // the stack keeps its one controller.
  search->searchBarSearchButtonClicked(*search->searchBar());
  ui::settle();
  EXPECT_EQ(navigation->viewControllers().size(), 1u) << "an empty bar opens nothing";

  // The search reads stored titles, so some news must be in the cache first. It goes into the
  // shared instance, which is the one the screen uses, and not into a cache made by the test.
  ASSERT_TRUE(News_Notice_ListSources::queryNewsServer(*News_NoticeDBManager::getSharedInstance(), "2", 0, 0));
  search->searchBar()->typeText(QStringLiteral("现货"));
  search->searchBar()->pressSearch();
  ui::settle();
  // The result screen was pushed over the search, so going back from it leads to the search bar
  // again.
  ASSERT_EQ(navigation->viewControllers().size(), 2u);
  auto* result = dynamic_cast<News_SearchResultViewController*>(navigation->topViewController());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->searchText(), "现货");
  ASSERT_FALSE(result->dataArray().empty());
  // Checked on top of the list not being empty: each row found must really contain the text.
  for (const auto& row : result->dataArray())
    EXPECT_NE(row.newsTitle.value_or("").find("现货"), std::string::npos);
  testsupport::saveScreenshot(window->widget(), "news-search-result.png");
}

}  // namespace
