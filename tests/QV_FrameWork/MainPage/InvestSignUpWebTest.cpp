// Investment information (order, logo addresses, a query per appearance),
// the market sign-up list's search keys, and the main page's web pages
// (which addresses get the user's session, back and close, failure text).

#include <gtest/gtest.h>

#include <QLabel>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MainPageFixture.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageInvestInfoVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageOpenVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageWebPages.h"
#include "QV_FrameWork/Utils/Cache/Framework_MemoryDataCacheTools.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WebView.h"
#include "support/Artifacts.h"

namespace {

using mainpagetest::MainPageFixture;
using namespace std::chrono_literals;
namespace ui = testsupport::ui;

// Only name and sort are filled in. The sort stays text, because the order under test depends on
// how that text reads as a number.
Framework_InvestInfoVO investEntry(const char* name, const char* sort) {
  Framework_InvestInfoVO entry;
  entry.name = name;
  entry.sort = sort;
  return entry;
}

TEST(InvestInfoOrder, EntriesFollowTheirSortNumberAndLogosJoinWithOneSlash) {
  std::vector<Framework_InvestInfoVO> items = {investEntry("c", "3"), investEntry("a", "1"), investEntry("b", "2"),
                                               investEntry("none", "x")};
  // The vector is reordered in place. The sorts "3", "1", "2" and "x" read as 3, 1, 2 and 0, so
  // "none" moves from last to first.
  Framework_MainPageInvestInfoVC::sequence(items);
  std::vector<std::string> names;
  for (const auto& item : items) names.push_back(item.name);
  EXPECT_EQ(names, (std::vector<std::string>{"none", "a", "b", "c"})) << "a sort that reads as no number counts as 0";

  struct Case {
    const char* server;
    const char* logo;
    const char* address;
  };
  // The four cases pair a server address with or without a closing slash and a logo with or
  // without a leading one. Two slashes shrink to one and a missing slash is added, so the result
  // is the same each time.
  for (const Case& c : {Case{"http://h/files/", "/a.png", "http://h/files/a.png"},
                        Case{"http://h/files", "a.png", "http://h/files/a.png"},
                        Case{"http://h/files/", "a.png", "http://h/files/a.png"},
                        Case{"http://h/files", "/a.png", "http://h/files/a.png"}})
    EXPECT_EQ(Framework_MainPageInvestInfoVC::logoAddress(c.server, c.logo), c.address) << c.server << " + " << c.logo;
}

TEST(MarketSignUpKeys, PinyinInitialsThenTheName) {
  struct Case {
    const char* name;
    const char* key;
  };
  // A key is the initials in lower case followed by the unchanged name. Latin letters and digits
  // stay as they are and the middle dot gives nothing: A, 股 g, 2, 号 h, 现 x, 货 h make "Ag2hxh". An
  // empty name gives an empty key.
  for (const Case& c : {Case{"上海黄金", "shhj上海黄金"}, Case{"天津商品", "tjsp天津商品"},
                        Case{"A股2号·现货", "Ag2hxhA股2号·现货"}, Case{"", ""}})
    EXPECT_EQ(Framework_MainPageMarketAddUserOnLineVC::searchKeyOf(c.name), c.key) << c.name;
}

class InvestSignUpWebTest : public MainPageFixture {
 protected:
  void SetUp() override {
    // The variable has to be in place before Qt WebEngine starts. The last argument, 0, leaves a
    // value already set in the environment untouched.
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    MainPageFixture::SetUp();
  }
  // Holds what show() returns so that tests can push and pop. It is released with the fixture
  // object, after TearDown has closed the window.
  std::shared_ptr<platform::ui::NavigationController> navigation;
};

TEST_F(InvestSignUpWebTest, InvestmentTilesAreAskedOnEveryAppearanceInSortOrder) {
  auto page = std::make_shared<Framework_MainPageInvestInfoVC>();
  navigation = show(page);
  // The entries come with a reply, so the event loop must run. A timeout ends the test here,
  // because first[0] below needs at least one entry.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !page->gridViewItems().empty(); }));
  // This is a copy, so it still holds the first entries after the second appearance has replaced
  // those in the page.
  const auto first = page->gridViewItems();
  // Neighbours are compared as numbers, and equal sorts are allowed. As text, "10" would come
  // before "2".
  for (std::size_t i = 1; i < first.size(); ++i)
    EXPECT_LE(std::atoi(first[i - 1].sort.c_str()), std::atoi(first[i].sort.c_str()));
  const auto request = server.requestsNamed("iinfo")[0];
  EXPECT_EQ(request.element("MARKETID"), "-1");
  EXPECT_EQ(request.element("PINSCODE"), "PINS-demo");
  testsupport::pumpFor(500ms);
  testsupport::saveScreenshot(window->widget(), "invest-info.png");

  // The selection is reported to the page directly, without a tap. Index {0, 0} is the first tile,
  // so the detail page must carry the address of first[0].
  page->didSelectItemAtIndexPath(*page->gridView(), {0, 0});
  auto* detail = dynamic_cast<Framework_MainPageInvestDetailVC*>(navigation->topViewController());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->investURL(), first[0].url);
  navigation->popViewController(false);
  ui::settle();
  // The count covers the whole test, so 2 means one query for each of the two appearances.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return asked("iinfo") == 2; })) << "asked again on coming back";
  // The server counts a request before the page has handled its reply. The extra time lets the new
  // entries arrive, so that entries added to the old ones would show in the size.
  testsupport::pumpFor(300ms);
  EXPECT_EQ(page->gridViewItems().size(), first.size()) << "the new entries replace the old ones";
}

TEST_F(InvestSignUpWebTest, TheSignUpListSearchesByInitialsOrChineseText) {
  std::vector<Orvane_MarketResponseRecVO> cached;
  for (const auto& [name, address] : std::vector<std::pair<std::string, std::string>>{
           {"上海黄金", "http://127.0.0.1/a.html"}, {"天津商品", "http://127.0.0.1/b.html"}, {"无地址", ""}}) {
    auto& market = cached.emplace_back();
    market.marketID = name;
    market.marketName = name;
    market.addUserURL = address;
  }
  // The cache must be filled before the list is shown, because the size is checked straight after
  // show() with no wait for a reply.
  Framework_MemoryDataCacheTools::setShareAllMarket(cached);
  auto list = std::make_shared<Framework_MainPageMarketAddUserOnLineVC>();
  navigation = show(list);
  ASSERT_EQ(list->gridViewItems().size(), 2u) << "a market without a sign-up address is left out";
  EXPECT_EQ(list->searchKeys(), (std::vector<std::string>{"shhj上海黄金", "tjsp天津商品"}));

  struct Case {
    const char* typed;
    std::vector<std::string> found;
  };
  // The typed text may stand anywhere in a key, and case is ignored. "j" is in both "shhj" and
  // "tjsp" and finds both markets, "商品" matches in the name part, and "x" is in neither key.
  const Case cases[] = {{"SH", {"上海黄金"}}, {"sh", {"上海黄金"}}, {"商品", {"天津商品"}}, {"x", {}}, {"j", {"上海黄金", "天津商品"}}};
  list->searchBarTextDidBeginEditing(*list->searchBar());
  for (const Case& c : cases) {
    list->searchBarTextDidChange(*list->searchBar(), QString::fromUtf8(c.typed));
    std::vector<std::string> found;
    for (const auto& market : list->shownMarkets()) found.push_back(market.marketName.value_or(""));
    EXPECT_EQ(found, c.found) << c.typed;
    EXPECT_EQ(list->noResultView()->isVisible(), c.found.empty()) << c.typed;
  }
  // An empty text is no search: both markets come back and the notice for no result goes away.
  list->searchBarTextDidChange(*list->searchBar(), QString());
  EXPECT_EQ(list->shownMarkets().size(), 2u);
  EXPECT_FALSE(list->noResultView()->isVisible());
  // The cache is set through a static function and is no member of the fixture, so the test
  // empties it itself.
  Framework_MemoryDataCacheTools::setShareAllMarket({});
}

TEST_F(InvestSignUpWebTest, OnlyTheOperatorsPagesReceiveTheSession) {
  const std::string operatorPage = server.url("/shop/1001/index.html");
  // The loopback server counts as the operator's. The values are those of the user logged on in
  // SetUp, and the comparison also fixes the order of the three parameters.
  EXPECT_EQ(mainpage::loggedOnPageAddress(operatorPage, *store).toString().toStdString(),
            operatorPage + "?pinscode=PINS-demo&sessionid=880001&from=2");
  const std::string elsewhere = "https://shop.example.org/index.html";
  EXPECT_EQ(mainpage::loggedOnPageAddress(elsewhere, *store).toString().toStdString(), elsewhere);
  EXPECT_EQ(mainpage::loggedOnPageAddress("ftp://127.0.0.1/x", *store).toString().toStdString(), "ftp://127.0.0.1/x");

  mainpage::Framework_MainPageSettings settings;
  // The setting is written in mixed case and the address in lower case, so the host must match
  // regardless of case. TearDown resets this setting for the tests that follow.
  settings.operatorHosts = {"Shop.Example.org"};
  mainpage::Framework_MainPageSettings::set(settings);
  EXPECT_EQ(mainpage::loggedOnPageAddress(elsewhere, *store).toString().toStdString(),
            elsewhere + "?pinscode=PINS-demo&sessionid=880001&from=2")
      << "a host named by the setting is the operator's";
}

TEST_F(InvestSignUpWebTest, TheShopPageGoesBackInsideThenLeavesAndFailuresShowTheRetryText) {
  // A screen below the shop page gives back and close somewhere to land, which the later checks
  // recognise by its pointer.
  auto root = std::make_shared<mainpagetest::FakeModuleScreen>("root");
  navigation = show(root);
  auto shop = std::make_shared<Framework_MainPageSecurityAndIssueShopWebVC>();
  shop->setURL(server.url("/shop/1001/index.html"));
  navigation->pushViewController(shop, false);
  ui::settle();
  ASSERT_NE(shop->webView(), nullptr);
  EXPECT_EQ(shop->loadedURL().query().toStdString(), "pinscode=PINS-demo&sessionid=880001&from=2");
  EXPECT_FALSE(shop->closeButton()->isVisible());
  // Gives an empty text while the title view is no label, so it can be polled before the page has
  // loaded.
  const auto shownTitle = [&] {
    auto* label = qobject_cast<QLabel*>(shop->navigationItem().titleView());
    return label ? label->text() : QString();
  };
  // No title within 30 seconds skips the rest of the test. The checks above need no loaded page
  // and have already run.
  if (!testsupport::pumpUntil([&] { return !shownTitle().isEmpty(); }, 30s))
    GTEST_SKIP() << "Qt WebEngine did not load a page in this environment within 30 s";
  EXPECT_EQ(shownTitle(), shop->webView()->title()) << "the title is the page's document.title";

  // Following a link gives the web view a history entry, without which the back button would leave
  // the page.
  shop->webView()->evaluateJavaScript(QStringLiteral("document.querySelector('a').click()"));
  // Both conditions are needed: just after the click the view may not be loading yet, and
  // canGoBack() tells that the new page has been entered.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return shop->webView()->canGoBack() && !shop->webView()->isLoading(); }, 30s));
  shop->webViewGoBackClick();
  ui::settle();
  EXPECT_TRUE(shop->closeButton()->isVisible()) << "going back inside shows the close button";
  ui::tap(shop->closeButton());
  ui::settle();
  EXPECT_EQ(navigation->topViewController(), root.get());

  // A page with nothing to go back to: the back button leaves it.
  auto empty = std::make_shared<Framework_MainPageSecurityAndIssueShopWebVC>();
  // No address was set, so there is no history and a single press on back must return to the root.
  navigation->pushViewController(empty, false);
  ui::settle();
  empty->webViewGoBackClick();
  ui::settle();
  EXPECT_EQ(navigation->topViewController(), root.get());

  // Customer service at an address that does not answer: the retry text.
  store->setCustAddress(std::string("http://127.0.0.1:1/service.html"));
  auto service = std::make_shared<Framework_CustomerServiceVC>();
  navigation->pushViewController(service, false);
  ui::settle();
  QVariant body;
  // The script's answer comes through a callback, so body lives outside the loop and is looked at
  // after a short run of the event loop. An answer that comes late is seen on the next round.
  ASSERT_TRUE(testsupport::pumpUntil(
      [&] {
        if (service->webView()->isLoading()) return false;
        service->webView()->evaluateJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"),
                                               [&](const QVariant& v) { body = v; });
        testsupport::pumpFor(100ms);
        return body.toString().contains(QString::fromUtf8(mainpage::kRetryLaterHtml));
      },
      60s));
}

}  // namespace
