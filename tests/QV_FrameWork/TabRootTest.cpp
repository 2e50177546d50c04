// The five-tab root: its tabs, the replacement of placeholders by the module
// bridges' screens, the widget link hand-over, and the frame's bridge that
// puts trade screens into the trade tab.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "QV_FrameWork/Bridges/Framework_NewsNoticeEntry.h"
#include "QV_FrameWork/Bridges/Framework_StandInBridges.h"
#include "QV_FrameWork/Controller/MainTab/Framework_MainTabBarVC.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "QV_FrameWork/SupportingFiles/FrameWorkCommunicate.h"
#include "StoreFixture.h"
#include "platform/ui/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "support/UiTest.h"

namespace {

using platform::ui::NavigationController;
using platform::ui::ViewController;
using storetest::StoreFixture;

// Module screens of distinct classes, as the bridges answer them.
class QuoteListNav final : public NavigationController {
 public:
  // The stack starts with one root screen because the link hand-over tests read
  // viewControllers().front(), which has no valid result on an empty stack.
  QuoteListNav() : NavigationController(std::make_shared<ViewController>()) {}
};
class MyCommodityNav final : public NavigationController {
 public:
  MyCommodityNav() : NavigationController(std::make_shared<ViewController>()) {}
};
// These two trade classes have no behaviour of their own; they differ only in type. The trade tab
// keeps its screen when the manager answers the same class again and replaces it when the class
// changes, so the tests need two.
class TradeHomeNav final : public NavigationController {};
class TradeOrderNav final : public NavigationController {};
class NoticeNav final : public NavigationController {};

// One hand-over as the quotation module receives it. The controller is a plain pointer without
// ownership, used only to compare identity with the screen sitting in the tab.
struct TradeModeCall {
  ViewController* controller;
  std::optional<std::string> tradeMode;
  bool isMyCommodity;
  bool isFirstLoad;
};

// Stands in for the quotation module's entry. Of all its calls only setTradeMode is recorded; the
// others give fixed answers, apart from inDetail, which a test can change while the tab root is
// showing.
class RecordingQuotationClass final : public ProtocolQuotationCommunicateClass {
 public:
  // No bridge comes from here. A test that needs one puts a FakeQuotation straight into the store
  // through installQuotation().
  std::shared_ptr<ProtocolQuotationCommunicate> QuotationCommunicateInitByQuotationStartVO(
      const QuotationStartVO*, std::shared_ptr<ProtocolFrameWorkCommunicate>) override {
    return nullptr;
  }
  void setUserID(const std::optional<std::string>&) override {}
  bool quotationInCommodityDetailVC() override { return inDetail; }
  void setTradeMode(ViewController* controller, const std::optional<std::string>& tradeMode, bool isMyCommodity,
                    bool isFirstLoad) override {
    calls.push_back({controller, tradeMode, isMyCommodity, isFirstLoad});
  }
  std::int64_t getCurrentStyle() override { return 0; }
  void setPageStyle(std::int64_t) override {}
  std::int64_t getCurrentRefreshTime() override { return 3; }
  void setRefreshDataTime(float) override {}
  std::optional<QuotationSyncWithServerVO> getSyncToServerVO() override { return std::nullopt; }
  void parseSyncFromServerWithVO(const QuotationSyncWithServerVO&) override {}
  bool cleanHistoryKLineData() override { return true; }

  // Kept in call order. The table test empties it before every row so that a size of 1 proves
  // exactly one hand-over for that row.
  std::vector<TradeModeCall> calls;
  bool inDetail = false;
};

class FakeQuotation final : public ProtocolQuotationCommunicate {
 public:
  // Each call makes a new controller of the same class, so comparing pointers afterwards shows
  // whether the tab kept its old screen or took the new one. The counter shows that the bridge was
  // asked even when its answer was not used.
  std::shared_ptr<ViewController> gotoQuoteView() override {
    ++quoteAsked;
    return std::make_shared<QuoteListNav>();
  }
  std::shared_ptr<ViewController> gotoMyCommodityView() override { return std::make_shared<MyCommodityNav>(); }
  // The commodity is copied, so the check on its ID does not depend on the caller's object still
  // being alive.
  std::shared_ptr<ViewController> getTimeLineView(const CommodityVO& commodity) override {
    charts.push_back(commodity);
    return std::make_shared<ViewController>();
  }
  std::shared_ptr<ViewController> getTime_KLineView(const CommodityVO&) override { return nullptr; }
  void logout() override {}
  int quoteAsked = 0;
  std::vector<CommodityVO> charts;
};

class FakeTradeManager final : public ProtocolTradeManagerCommunicate {
 public:
  // With home unset the answer is null. The test on the function is needed because calling an
  // empty std::function throws std::bad_function_call.
  std::shared_ptr<ViewController> gotoTradeManagerVC() override { return home ? home() : nullptr; }
  // The trade is recorded before the screen is made, so a request that ends without a screen is
  // counted too.
  std::shared_ptr<ViewController> gotoTradeView(const TradeVO& trade) override {
    trades.push_back(trade);
    return order ? order() : nullptr;
  }
  void exitLogonTrader() override {}
  std::function<std::shared_ptr<ViewController>()> home;
  std::function<std::shared_ptr<ViewController>()> order;
  std::vector<TradeVO> trades;
};

class FakeNews final : public ProtocolNews_NoticeCommunicate {
 public:
  std::shared_ptr<ViewController> gotNoticeViewByMemberArray(const std::vector<Notice_MarketInfo>& list) override {
    markets = list;
    return std::make_shared<NoticeNav>();
  }
  std::vector<Notice_MarketInfo> markets;
};

class TabRootTest : public StoreFixture {
 protected:
  // The base fixture has to be ready first, since the store is fetched and logged on here. The
  // screens are registered before any test asks the storyboard for its initial controller, and the
  // quotation entry is set before a tab root exists.
  void SetUp() override {
    StoreFixture::SetUp();
    Framework_registerMainTabScreens();
    store = Framework_MemoryData::GetInstance();
    logOn(*store);
    quotationClass = std::make_shared<RecordingQuotationClass>();
    Framework_ModuleEntries::setQuotation(quotationClass);
  }

  // The tab root made as the launch flow makes it, shown in the window.
  std::shared_ptr<Framework_MainTabBarVC> showTabRoot() {
    // The root goes through the storyboard instead of being constructed directly, so the
    // registration made in SetUp is exercised as well. The check is an EXPECT because a gtest
    // ASSERT cannot be used in a function that returns a value.
    auto root = platform::ui::Storyboard(framework_storyboards::kMainTabBar).instantiateInitialViewController();
    auto tabs = std::dynamic_pointer_cast<Framework_MainTabBarVC>(root);
    EXPECT_NE(tabs, nullptr);
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    return tabs;
  }

  // The returned pointer is the same object the store holds, so a test can read its counters
  // later. The test that shows a tab root calls this first, so the bridge is in place before the
  // quotation tab is selected.
  std::shared_ptr<FakeQuotation> installQuotation() {
    auto bridge = std::make_shared<FakeQuotation>();
    store->setQuotationCommunicate(bridge);
    return bridge;
  }

  // A tab counts as a placeholder when its navigation stack holds exactly one screen and that
  // screen is a Framework_ReplaceNullVC. A pushed second screen makes the answer false, and the
  // class of the navigation controller itself is not looked at.
  static bool isPlaceholder(const ViewController& tab) {
    auto* navigation = dynamic_cast<const NavigationController*>(&tab);
    return navigation && navigation->viewControllers().size() == 1 &&
           dynamic_cast<Framework_ReplaceNullVC*>(navigation->viewControllers().front().get());
  }

  std::shared_ptr<Framework_MemoryData> store;
  std::shared_ptr<RecordingQuotationClass> quotationClass;
  // Declared last, so it is destroyed before the store and the quotation entry declared above it.
  platform::ui::Window window;
};

// Checks the state right after showing, before any tab is selected: tags 0 to 4 in order, titles
// from the bundle, and the root acting as its own delegate.
TEST_F(TabRootTest, BuildsFiveTabsAndRegistersItselfInTheStore) {
  auto tabs = showTabRoot();
  ASSERT_EQ(tabs->viewControllers().size(), 5u);
  EXPECT_EQ(store->mainTabBarController(), tabs);
  EXPECT_EQ(tabs->delegate(), tabs.get());

  const platform::ui::Bundle bundle = platform::ui::Bundle::main();
  const char* titles[] = {"mainPageTitle_Bottom", "quotationsTitle_Bottom", "optionalTitle_bottom",
                          "tradeTitle_bottom", "notice_bottom"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const auto& item = tabs->viewControllers()[static_cast<std::size_t>(i)]->tabBarItem();
    EXPECT_EQ(item.tag, i);
    EXPECT_EQ(item.title, bundle.text(titles[i]));
    // The comparison before this one would also hold if both sides fell back to the raw key, so
    // the title must differ from the key as well.
    EXPECT_NE(item.title.toStdString(), titles[i]) << "every tab title has a text";
    ASSERT_TRUE(item.titleFont.has_value());
    EXPECT_EQ(item.titleFont->family(), "Helvetica");
  }
  // The trade tab at index 3 is left out because it starts differently: it is a navigation
  // controller with an empty stack, as checked next. Code that reads its front screen must allow
  // for that.
  for (int i : {1, 2, 4}) EXPECT_TRUE(isPlaceholder(*tabs->viewControllers()[static_cast<std::size_t>(i)])) << i;
  auto* trade = dynamic_cast<NavigationController*>(tabs->viewControllers()[3].get());
  ASSERT_NE(trade, nullptr);
  EXPECT_TRUE(trade->viewControllers().empty());
  // Showing the root also leaves the frame's bridge in the store. The bridge tests below fetch it
  // from there.
  EXPECT_NE(std::dynamic_pointer_cast<FrameWorkCommunicate>(store->frameWorkCommunicate()), nullptr);
}

// rotateWindow() asks the quotation entry on every call. It answers false only in the first step,
// where the window is already upright and no detail shows; turning to landscape and turning back
// both answer true.
TEST_F(TabRootTest, TheWindowTurnsToLandscapeOnlyWhileTheCommodityDetailShows) {
  auto tabs = showTabRoot();
  EXPECT_FALSE(tabs->rotateWindow());
  EXPECT_EQ(window.orientation(), platform::ui::Orientation::Portrait);
  quotationClass->inDetail = true;
  EXPECT_TRUE(tabs->rotateWindow());
  EXPECT_EQ(window.orientation(), platform::ui::Orientation::Landscape);
  quotationClass->inDetail = false;
  EXPECT_TRUE(tabs->rotateWindow()) << "back upright is always allowed";
  EXPECT_EQ(window.orientation(), platform::ui::Orientation::Portrait);
}

// Follows one quotation screen through three selections: replaced with a pending link, selected
// again without a link, and selected again with a new link. The link is set first because it is
// handed over when the tab is selected.
TEST_F(TabRootTest, QuotationTabIsReplacedOnceThenKeepsItsScreenAndGetsTheWidgetLink) {
  auto bridge = installQuotation();
  auto tabs = showTabRoot();

  tabs->setQuotationType("quotation_3");
  tabs->tapTab(Framework_MainTabBarVC::kQuotationIndex);
  auto quotes = std::dynamic_pointer_cast<QuoteListNav>(tabs->viewControllers()[1]);
  ASSERT_NE(quotes, nullptr);
  EXPECT_EQ(tabs->selectedIndex(), 1);
  EXPECT_EQ(quotes->tabBarItem().tag, 1);
  EXPECT_EQ(quotes->tabBarItem().title, platform::ui::Bundle::main().text("quotationsTitle_Bottom"));
  ASSERT_EQ(quotationClass->calls.size(), 1u);
  // The module receives the root screen inside the navigation controller, not the navigation
  // controller itself.
  EXPECT_EQ(quotationClass->calls[0].controller, quotes->viewControllers().front().get());
  EXPECT_EQ(quotationClass->calls[0].tradeMode, "3");
  EXPECT_FALSE(quotationClass->calls[0].isMyCommodity);
  // True because this selection has just put the screen into the tab. The later hand-over to the
  // same screen carries false.
  EXPECT_TRUE(quotationClass->calls[0].isFirstLoad);
  // The link is cleared once delivered; otherwise the next selection would deliver it a second
  // time.
  EXPECT_EQ(tabs->quotationType(), std::nullopt);

  // The user goes deeper, leaves and comes back: the screen and its stack stay.
  quotes->pushViewController(std::make_shared<ViewController>(), false);
  tabs->tapTab(Framework_MainTabBarVC::kNoticeIndex);
  tabs->tapTab(Framework_MainTabBarVC::kQuotationIndex);
  // The bridge is asked on each selection, and its second answer is dropped because a QuoteListNav
  // is already in place. Replacing it would lose the pushed screen and bring the stack back from 2
  // to 1.
  EXPECT_EQ(bridge->quoteAsked, 2);
  EXPECT_EQ(tabs->viewControllers()[1], quotes);
  EXPECT_EQ(quotes->viewControllers().size(), 2u);
  EXPECT_EQ(quotationClass->calls.size(), 1u) << "no pending link, nothing handed over";

  // A widget link while the screen is in place goes to the existing screen.
  tabs->setQuotationType("optional_4");
  // Setting the link hands nothing over by itself, so the test leaves the quotation tab and
  // selects it again.
  tabs->tapTab(Framework_MainTabBarVC::kNoticeIndex);
  tabs->tapTab(Framework_MainTabBarVC::kQuotationIndex);
  ASSERT_EQ(quotationClass->calls.size(), 2u);
  // The stack is two deep here, so this also shows that the link goes to the root screen and not
  // to the one on top.
  EXPECT_EQ(quotationClass->calls[1].controller, quotes->viewControllers().front().get());
  EXPECT_EQ(quotationClass->calls[1].tradeMode, "4");
  EXPECT_TRUE(quotationClass->calls[1].isMyCommodity);
  EXPECT_FALSE(quotationClass->calls[1].isFirstLoad);
  EXPECT_EQ(tabs->quotationType(), std::nullopt);
}

// Calls the hand-over directly with a bare controller, so no tab has to be selected and only the
// reading of the link type is tested.
TEST_F(TabRootTest, WidgetLinkTypesGiveModeAndCommodityKind) {
  auto tabs = showTabRoot();
  ViewController target;
  // The type is split at the underscores and gives a mode only when there are exactly two parts:
  // "optional_4" gives "4", while "quotation_3_1" with three parts and "quotation" with one give
  // none. The commodity flag is false when "quotation" occurs anywhere in the type, as in
  // "xquotationx_6", and true otherwise.
  struct Case {
    const char* type;
    std::optional<std::string> tradeMode;
    bool isMyCommodity;
  } cases[] = {
      {"optional_4", "4", true},
      {"quotation_3_1", std::nullopt, false},
      {"quotation", std::nullopt, false},
      {"xquotationx_6", "6", false},
      {"something_", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    quotationClass->calls.clear();
    tabs->setQuotationType(c.type);
    tabs->gotoQuotationFromeTodayExtory(tabs->quotationType(), &target, true);
    ASSERT_EQ(quotationClass->calls.size(), 1u);
    // This compares optionals, so an absent mode and an empty one are different results:
    // "something_" must give an empty string and not nullopt.
    EXPECT_EQ(quotationClass->calls[0].tradeMode, c.tradeMode);
    EXPECT_EQ(quotationClass->calls[0].isMyCommodity, c.isMyCommodity);
    EXPECT_EQ(tabs->quotationType(), std::nullopt);
  }

  // Without a controller nothing happens and the link stays pending.
  quotationClass->calls.clear();
  tabs->setQuotationType("optional_4");
  // The link is cleared only together with a delivery. Clearing it here would lose it before a
  // screen exists to receive it.
  tabs->gotoQuotationFromeTodayExtory(tabs->quotationType(), nullptr, true);
  EXPECT_TRUE(quotationClass->calls.empty());
  EXPECT_EQ(tabs->quotationType(), "optional_4");
}

// The manager's answer is changed between selections: null, then one class, the same class again,
// then another class. The main page is selected in between so that each step enters the trade tab
// anew.
TEST_F(TabRootTest, TradeTabIsReplacedOnlyByAnotherClass) {
  auto manager = std::make_shared<FakeTradeManager>();
  store->setTradeManagerCommunicate(manager);
  auto tabs = showTabRoot();
  auto placeholder = tabs->viewControllers()[3];

  manager->home = [] { return nullptr; };
  tabs->tapTab(Framework_MainTabBarVC::kTradeIndex);
  EXPECT_EQ(tabs->viewControllers()[3], placeholder) << "no screen: the placeholder stays";

  manager->home = [] { return std::make_shared<TradeHomeNav>(); };
  tabs->tapTab(Framework_MainTabBarVC::kTradeIndex);
  auto home = tabs->viewControllers()[3];
  ASSERT_NE(std::dynamic_pointer_cast<TradeHomeNav>(home), nullptr);
  EXPECT_EQ(home->tabBarItem().tag, 3);

  tabs->tapTab(Framework_MainTabBarVC::kMainPageIndex);
  tabs->tapTab(Framework_MainTabBarVC::kTradeIndex);
  // The manager made a second TradeHomeNav for this selection, so equal pointers prove that the
  // new one was dropped.
  EXPECT_EQ(tabs->viewControllers()[3], home) << "same class: the screen in place stays";

  manager->home = [] { return std::make_shared<TradeOrderNav>(); };
  tabs->tapTab(Framework_MainTabBarVC::kMainPageIndex);
  tabs->tapTab(Framework_MainTabBarVC::kTradeIndex);
  EXPECT_NE(std::dynamic_pointer_cast<TradeOrderNav>(tabs->viewControllers()[3]), nullptr);
  EXPECT_EQ(tabs->selectedIndex(), 3);
  // Exchanging the entry in the list is not enough; the new screen must also be the one displayed,
  // because its tab is the selected one.
  EXPECT_TRUE(tabs->viewControllers()[3]->isOnScreen());
}

TEST_F(TabRootTest, UnregisteredTradeAndNewsModulesFillTheirTabsWithStandInsOnce) {
  // No trade account manager or news module registered: their stand-ins answer.
  auto tabs = showTabRoot();
  const platform::ui::Bundle bundle = platform::ui::Bundle::main();
  const std::pair<int, const char*> cases[] = {
      {Framework_MainTabBarVC::kTradeIndex, "tradeTitle_bottom"},
      {Framework_MainTabBarVC::kNoticeIndex, "notice_bottom"},
  };
  for (const auto& [index, titleKey] : cases) {
    SCOPED_TRACE(index);
    const auto at = static_cast<std::size_t>(index);
    tabs->tapTab(index);
    auto standIn = std::dynamic_pointer_cast<StandInModuleNavigationController>(tabs->viewControllers()[at]);
    ASSERT_NE(standIn, nullptr) << "the placeholder is replaced";
    EXPECT_EQ(tabs->selectedIndex(), index);
    EXPECT_TRUE(standIn->isOnScreen());
    EXPECT_EQ(standIn->tabBarItem().tag, index);
    ASSERT_EQ(standIn->viewControllers().size(), 1u);
    auto* root = dynamic_cast<Framework_ReplaceNullVC*>(standIn->viewControllers().front().get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->moduleName(), bundle.text(titleKey));

    // Selected again: the bridge answers another controller of the same
    // class, and the one in place (with its stack) stays.
    standIn->pushViewController(std::make_shared<ViewController>(), false);
    tabs->tapTab(Framework_MainTabBarVC::kMainPageIndex);
    tabs->tapTab(index);
    EXPECT_EQ(tabs->viewControllers()[at], standIn);
    EXPECT_EQ(standIn->viewControllers().size(), 2u);
  }
}

// M2 comes before M1 on purpose: the list must arrive in the store's order, and sorting it by ID
// would put M1 first.
TEST_F(TabRootTest, NoticesTabGetsTheStoresMarketsInOrder) {
  auto news = std::make_shared<FakeNews>();
  store->setNews_NoticeCommunicate(news);
  Framework_MemoryData::MarketList markets(2);
  markets[0].marketID = "M2";
  markets[0].marketName = "second";
  markets[0].logo = "logo2.png";
  markets[0].marketURL = "http://m2";
  markets[0].sort = "2";
  markets[0].addUserURL = "http://m2/add";
  markets[0].status = "1";
  markets[0].isShow = "Y";
  markets[1].marketID = "M1";
  markets[1].status = "0";
  store->setAllMarketInfoArray(markets);
  auto tabs = showTabRoot();

  // Selects through the tab bar's delegate method with a made item instead of tapTab(). The checks
  // show that this path also changes the selected index and installs the module's screen.
  tabs->tabBardidSelectItem(Framework_MainTabBarVC::makeTabItem(Framework_MainTabBarVC::kNoticeIndex));
  EXPECT_EQ(tabs->selectedIndex(), 4);
  EXPECT_NE(std::dynamic_pointer_cast<NoticeNav>(tabs->viewControllers()[4]), nullptr);
  ASSERT_EQ(news->markets.size(), 2u);
  const Notice_MarketInfo& first = news->markets[0];
  EXPECT_EQ(first.marketID, "M2");
  EXPECT_EQ(first.marketName, "second");
  EXPECT_EQ(first.logo, "logo2.png");
  EXPECT_EQ(first.marketURL, "http://m2");
  EXPECT_EQ(first.sort, "2");
  EXPECT_EQ(first.addUserURL, "http://m2/add");
  EXPECT_EQ(first.status, "1");
  EXPECT_EQ(first.isShow, "Y");
  EXPECT_EQ(news->markets[1].marketID, "M1");
  // A field the store never set stays absent on the way to the module; it does not turn into an
  // empty string.
  EXPECT_EQ(news->markets[1].marketName, std::nullopt);
}

// Uses the real news module in place of FakeNews. It has to be registered and the address removed
// before the notices tab is selected, since that is when the module is started.
TEST_F(TabRootTest, ANewsModuleThatRefusesItsStartShowsWhyAndTheTabStays) {
  // The news module itself, with no news address from "getsa".
  Framework_registerNewsNoticeModule();
  store->setTarlo_news_notice_tradewebServer(std::nullopt);
  auto tabs = showTabRoot();
  tabs->tapTab(Framework_MainTabBarVC::kNoticeIndex);
  // Lets pending interface work finish, so that the alert is up before its text is read.
  testsupport::ui::settle();
  EXPECT_TRUE(isPlaceholder(*tabs->viewControllers()[4])) << "no bridge, no screen";
  // The refusal is kept in the store and shown to the user with the same text, so both places are
  // checked.
  EXPECT_EQ(store->news_NoticeRefusal(), "通讯地址不能为空");
  EXPECT_EQ(testsupport::ui::alertMessage(window), "通讯地址不能为空");
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, platform::ui::Bundle::main().text("confirmButtonTitile")));
}

// The lookup itself succeeds but its list is empty, which must be treated like a server that was
// not found.
TEST_F(TabRootTest, QuotationServerNotFoundLeavesThePlaceholderAndTriesAgain) {
  sim::Envelope empty = sim::Envelope::ok("zquotationserverinfo");
  empty.list();
  userMarket().reply("zquotationserverinfo", empty.reply());
  auto tabs = showTabRoot();
  auto placeholder = tabs->viewControllers()[1];

  tabs->tapTab(Framework_MainTabBarVC::kQuotationIndex);
  testsupport::ui::settle();
  EXPECT_EQ(tabs->viewControllers()[1], placeholder);
  // The selection moves to the tab even though no screen could be put there.
  EXPECT_EQ(tabs->selectedIndex(), 1);
  EXPECT_FALSE(testsupport::ui::alertMessage(window).isEmpty()) << "the server-busy alert";
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, platform::ui::Bundle::main().text("confirmButtonTitile")));

  tabs->tapTab(Framework_MainTabBarVC::kMainPageIndex);
  tabs->tapTab(Framework_MainTabBarVC::kQuotationIndex);
  testsupport::ui::settle();
  // One request for each selection: the failed lookup is not remembered, so the user can try again
  // by leaving the tab and coming back.
  EXPECT_EQ(server.requestsNamed("zquotationserverinfo").size(), 2u);
  EXPECT_EQ(tabs->viewControllers()[1], placeholder);
  EXPECT_TRUE(quotationClass->calls.empty());
}

// Selecting the main page from another tab pops its stack from 2 screens to 1. The quotation tab,
// in contrast, keeps its stack when it is selected again.
TEST_F(TabRootTest, MainPageTabReturnsToItsRootScreen) {
  auto tabs = showTabRoot();
  auto* mainPage = dynamic_cast<NavigationController*>(tabs->viewControllers()[0].get());
  ASSERT_NE(mainPage, nullptr);
  mainPage->pushViewController(std::make_shared<ViewController>(), false);
  tabs->tapTab(Framework_MainTabBarVC::kTradeIndex);
  tabs->tabBardidSelectItem(Framework_MainTabBarVC::makeTabItem(Framework_MainTabBarVC::kMainPageIndex));
  EXPECT_EQ(tabs->selectedIndex(), 0);
  EXPECT_EQ(mainPage->viewControllers().size(), 1u);
}

// ---- the frame's bridge ----

using FrameBridgeTest = TabRootTest;

// The trade tab still holds its initial empty navigation controller here. The bridge must replace
// it and select the tab in one call, without a tap having prepared it.
TEST_F(FrameBridgeTest, NavigationControllerGoesToTheTradeTabBeforeItWasEverSelected) {
  auto tabs = showTabRoot();
  auto bridge = store->frameWorkCommunicate();
  auto logon = std::make_shared<TradeOrderNav>();

  EXPECT_TRUE(bridge->gotoTradeViewByNavicationController(logon));
  EXPECT_EQ(tabs->viewControllers()[3], logon);
  EXPECT_EQ(tabs->selectedIndex(), 3);
  EXPECT_TRUE(logon->isOnScreen());
  EXPECT_EQ(logon->tabBarItem().tag, 3);
  EXPECT_EQ(logon->tabBarItem().title, platform::ui::Bundle::main().text("tradeTitle_bottom"));
  // The item made by this route has a tag and title but no font of its own, unlike the items of a
  // newly built root, which carry Helvetica.
  EXPECT_FALSE(logon->tabBarItem().titleFont.has_value());
  EXPECT_EQ(tabs->viewControllers().size(), 5u);
}

TEST_F(FrameBridgeTest, TradeRecordAsksTheManagerAndShowsItsScreen) {
  auto manager = std::make_shared<FakeTradeManager>();
  store->setTradeManagerCommunicate(manager);
  auto tabs = showTabRoot();
  auto bridge = store->frameWorkCommunicate();
  EXPECT_EQ(bridge->TradeManagerCommunicateDelegate(), manager);

  TradeVO trade;
  trade.tradeModeID = "3";
  trade.commodityID = "AG01";
  // A copy of the list of shared pointers. Comparing it afterwards compares identities, so it
  // shows that none of the five controllers was exchanged.
  const auto before = tabs->viewControllers();
  EXPECT_FALSE(bridge->gotoTradeViewByTradeVO(trade)) << "no trade screen: nothing shown";
  EXPECT_EQ(tabs->viewControllers(), before);
  EXPECT_EQ(tabs->selectedIndex(), 0);

  manager->order = [] { return std::make_shared<TradeOrderNav>(); };
  EXPECT_TRUE(bridge->gotoTradeViewByTradeVO(trade));
  // Two, because the refused request above reached the manager as well; index 1 is the one that
  // led to a screen.
  ASSERT_EQ(manager->trades.size(), 2u);
  EXPECT_EQ(manager->trades[1].commodityID, "AG01");
  EXPECT_NE(std::dynamic_pointer_cast<TradeOrderNav>(tabs->viewControllers()[3]), nullptr);
  EXPECT_EQ(tabs->selectedIndex(), 3);
  EXPECT_EQ(tabs->viewControllers()[3]->tabBarItem().tag, 3);
}

// showTabRoot() is not called, so the bridge is built directly instead of being taken from the
// store. The manager could supply a screen, which leaves the absent root as the reason for both
// false answers.
TEST_F(FrameBridgeTest, WithoutTabRootNothingIsShownAndChartsComeFromTheQuotationBridge) {
  auto quotation = installQuotation();
  auto manager = std::make_shared<FakeTradeManager>();
  manager->order = [] { return std::make_shared<TradeOrderNav>(); };
  store->setTradeManagerCommunicate(manager);
  FrameWorkCommunicate bridge;

  EXPECT_FALSE(bridge.gotoTradeViewByNavicationController(std::make_shared<TradeOrderNav>()));
  EXPECT_FALSE(bridge.gotoTradeViewByTradeVO(TradeVO{}));

  CommodityVO commodity;
  commodity.commodityID = "CU";
  // A chart is returned to the caller and not placed in a tab, so this works without a root.
  EXPECT_NE(bridge.gotoQuotationView(commodity), nullptr);
  ASSERT_EQ(quotation->charts.size(), 1u);
  EXPECT_EQ(quotation->charts[0].commodityID, "CU");
  EXPECT_EQ(bridge.QuotationCommunicateDelegate(), quotation);
}

}  // namespace
