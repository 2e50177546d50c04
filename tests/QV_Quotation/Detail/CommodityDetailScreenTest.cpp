/*
 * Drives the commodity detail screen in a test window: its pager of minute line, K-line and bill
 * pages, its refresh requests, the hand-over to trading, comments, sharing, the guide and the F10
 * web row. The fixture fills the shared store with a market, a current commodity and a fake
 * trading side before a test calls open(). Tests then act through taps, swipes, notifications or
 * the screen's handlers, let the event loop settle, and check the screen, the store and the
 * requests sent. Delayed calls are collected for the test to run itself. A derived fixture adds a
 * loopback file server for the F10 pages.
 */
#include <gtest/gtest.h>

#include "../SideScreens/SideScreensFixture.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"
#include "QV_Quotation/Comment/Quotation_CommentSession.h"
#include "QV_Quotation/CustomView/CustomPageControl.h"
#include "QV_Quotation/Settings/Quotation_UserSettings.h"
#include "QV_Quotation/Thread/Quotation_AskDataThread.h"
#include "QV_Quotation/screens/Comment/Quotation_HBVC.h"
#include "QV_Quotation/screens/Detail/Quotation_CommodityDetailVC.h"
#include "QV_Quotation/screens/Detail/Quotation_MinLineHeaderView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "quotation/F10Pages.h"
#include "SimServer.h"

namespace {

// The trading side as the detail screen reaches it: records what it was
// handed and keeps the quick-order block for the test to answer.
class DetailTradeSideFake : public ProtocolFrameWorkCommunicate,
                            public ProtocolTradeManagerCommunicate,
                            public std::enable_shared_from_this<DetailTradeSideFake> {
 public:
  // Calls the tests do not look at answer with null, false or nothing, so the fake brings no
  // screens of its own.
  std::shared_ptr<platform::ui::ViewController> getSelectedMemberVC() override { return nullptr; }
  std::shared_ptr<platform::ui::ViewController> gotoQuotationView(const CommodityVO&) override { return nullptr; }
  bool gotoTradeViewByTradeVO(const TradeVO& trade) override {
    fullTrades.push_back(trade);
    return true;
  }
  std::shared_ptr<ProtocolQuotationCommunicate> QuotationCommunicateDelegate() override { return nullptr; }
  std::shared_ptr<ProtocolTradeManagerCommunicate> TradeManagerCommunicateDelegate() override {
    // One object plays both roles, so whatever is handed over lands in the same lists.
    // shared_from_this() needs the object to be owned by a shared_ptr already; the fixture creates
    // it with make_shared.
    return shared_from_this();
  }
  bool gotoTradeViewByNavicationController(std::shared_ptr<platform::ui::NavigationController>) override {
    return false;
  }
  std::shared_ptr<platform::ui::ViewController> gotoTradeManagerVC() override { return nullptr; }
  std::shared_ptr<platform::ui::ViewController> gotoTradeView(const TradeVO&) override { return nullptr; }
  void exitLogonTrader() override {}
  // The block is stored and not called, which lets a test choose when the quick-order window
  // arrives, even after the screen is gone.
  void getQuickTradeViewByTradeVO(const TradeVO& trade, QuickTradeViewBlock block) override {
    quickTrades.push_back(trade);
    blocks.push_back(std::move(block));
  }

  std::vector<TradeVO> quickTrades;
  std::vector<TradeVO> fullTrades;
  // Filled together with quickTrades: blocks[i] answers quickTrades[i].
  std::vector<QuickTradeViewBlock> blocks;
};

}  // namespace

// Holds what the screen reads when it opens, and the helpers to open, swipe and inspect it. A test
// that needs other start data or store values sets them before open().
class CommodityDetailScreenTest : public SideScreenTest {
 protected:
  void SetUp() override {
    SideScreenTest::SetUp();
    // Marks the guide as already seen, so that it does not come up over the screen; the guide test
    // sets this back to false.
    Quotation_UserSettings::setGuidePageTapped(true);
    setStart([](Quotation_StartData&) {});
    market("01", "挂牌市场", 3);
    Quotation_MarketLists lists;
    Quotation_MarketInformation frame;
    frame.marketID = "F01";
    // Links quotation market 01 to the trading side's F01, which is the market ID the trades are
    // expected to carry. With empty market lists the screen hands over nothing.
    frame.backupsHqi = "1|01";
    lists.hqMarketInfoArray.push_back(frame);
    lists.issueMarket.push_back("01");
    store->setMarketLists(lists);
    store->setFrameWorkCommunicate(trading);
    store->setCurMarketID("01");
    store->setCurCommodityInfo(Quotation_CommodityInfo("01", "0101"));
    store->setCurTradeModeID("1");
  }
  void TearDown() override {
    // A test may already have dropped the window, as the layout test does.
    if (window) testsupport::ui::answerLeftAlerts(*window);
    detail.reset();
    SideScreenTest::TearDown();
  }
  void setStart(const std::function<void(Quotation_StartData&)>& edit) {
    // Starts from a copy of the present data, so values set by earlier calls stay. The single
    // market and the colour are set again on each call, but before the edit runs, so an edit can
    // still override them, as the guide test does with market 12.
    Quotation_StartData data = *store->startData();
    data.signalMarketID = "-1";
    data.navigationColor = RGBAColor{231, 47, 46, 255};
    edit(data);
    store->setStartData(data);
  }
  // The size is set before the screen is created, and the scheduler before it is pushed, because
  // appearing already schedules the guide. The returned reference holds while the screen lives; a
  // further open() puts a new screen into detail.
  Quotation_CommodityDetailVC& open(QSize size = {375, 667}) {
    platform::ui::Screen::setPortraitSize(size);
    detail = std::make_shared<Quotation_CommodityDetailVC>();
    detail->setScheduler([this](std::chrono::milliseconds, std::function<void()> call) {
      // The delay is dropped: a stored call runs when the test calls it, or not at all.
      scheduled.push_back(std::move(call));
    });
    pushScreen(detail);
    return *detail;
  }
  // A swipe of the pager from the page shown to page `page`.
  void swipeTo(int page) {
    auto* scroll = detail->allDetailScrowView();
    // The calls follow the order of a real swipe. The offset is set without animation so that it
    // is final when the end of the movement is reported: on a pager 375 points wide, page 2 lies
    // at x = 750.
    detail->scrollViewWillBeginDragging(*scroll);
    scroll->setContentOffset(QPointF(page * scroll->width(), 0), false);
    detail->scrollViewDidEndDecelerating(*scroll);
    testsupport::ui::settle();
  }
  static bool running(Quotation_PaintMainView* view) {
    // A page runs while its graph has a thread asking for data. A page not built yet counts as not
    // running, so tests that care about the difference check the view itself too.
    return view && view->mainGraph() && view->mainGraph()->askDataThread();
  }
  platform::ui::AlertController* alert() const {
    // Null without a window, and also when the topmost presented controller is something other
    // than an alert.
    return window ? dynamic_cast<platform::ui::AlertController*>(window->topPresentedViewController()) : nullptr;
  }

  std::shared_ptr<DetailTradeSideFake> trading = std::make_shared<DetailTradeSideFake>();
  // The navigation holds the screen as well, so resetting this pointer alone does not destroy a
  // screen that is still pushed.
  std::shared_ptr<Quotation_CommodityDetailVC> detail;
  std::vector<std::function<void()>> scheduled;
};

TEST_F(CommodityDetailScreenTest, OpensOnTheMinuteLineWithOnlyThatPageBuilt) {
  auto& screen = open();
  EXPECT_EQ(screen.currentPageType(), Quotation_PageCode::kMinLine);
  EXPECT_TRUE(running(screen.minLineMainView()));
  EXPECT_FALSE(screen.kLineMainView());
  EXPECT_FALSE(screen.billMainView());
  EXPECT_EQ(store->commodityDetailVC().get(), &screen);
  EXPECT_TRUE(store->isInCommodityDetailVC());
  auto* title = qobject_cast<QLabel*>(screen.navigationItem().titleView());
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "挂牌市场");
  EXPECT_EQ(screen.minLineTableView()->numberOfSections(), 1) << "showF10 off: one section";
  EXPECT_FALSE(screen.minLineTableView()->isScrollEnabled());
  screenshot("detail-minline");
}

TEST_F(CommodityDetailScreenTest, KLineFlagOpensPageOneAndIsCleared) {
  // Must be set before open(), which uses the flag up: it is false again once the screen is there.
  store->setKLine(true);
  auto& screen = open();
  EXPECT_EQ(screen.currentPageType(), Quotation_PageCode::kKLine);
  EXPECT_EQ(screen.pageControl()->currentPage(), 1);
  EXPECT_TRUE(running(screen.kLineMainView()));
  EXPECT_FALSE(store->kLine());
}

TEST_F(CommodityDetailScreenTest, PagesAreBuiltWhenReachedAndOnlyTheShownOneRuns) {
  auto& screen = open();
  // Jumps from page 0 past page 1, which shows that a page skipped over is not built on the way.
  swipeTo(2);
  EXPECT_TRUE(running(screen.billMainView()));
  EXPECT_FALSE(screen.kLineMainView()) << "page 2 reached first builds only the bill page";
  EXPECT_FALSE(running(screen.minLineMainView()));
  EXPECT_EQ(screen.pageIndex(), 2);
  EXPECT_EQ(store->detailPage(), Quotation_PageCode::kBill);

  swipeTo(2);  // a swipe that ends where it began restarts that page
  EXPECT_TRUE(running(screen.billMainView()));
  swipeTo(0);
  EXPECT_TRUE(running(screen.minLineMainView()));
  EXPECT_FALSE(running(screen.billMainView()));
}

// The bars drawn on the pager's bottom line: their left edges, and which one is red.
struct DetailDotBars {
  std::vector<int> lefts;
  std::vector<int> widths;
  // Index into lefts of the red bar, or -1 when none was seen.
  int red = -1;
};
// Reads the dots from a picture of the window: one row of pixels, at half the height of the
// control, is scanned from left to right, and each unbroken run of a bar colour becomes one bar.
// The first pixel of a run decides whether it is the red one.
DetailDotBars detailDotBars(const platform::ui::Window& window, QWidget* dots) {
  const QImage shot = window.widget()->grab().toImage();
  // The picture may have several pixels per point, so positions in points are multiplied by this
  // before a pixel is read.
  const double ratio = shot.devicePixelRatio();
  const int y = dots->mapTo(window.widget(), QPoint(0, dots->height() / 2)).y();
  DetailDotBars bars;
  int runStart = -1;
  bool runRed = false;
  // Goes one step past the right edge, where the colour is taken as white, so a bar that touches
  // the edge is still closed and counted.
  for (int x = 0; x <= window.widget()->width(); ++x) {
    const QColor c = x < window.widget()->width()
                         ? shot.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio))
                         : QColor(Qt::white);
    // The screen's two bar colours, drawn flat.
    const bool red = c == QColor(Qt::red);
    const bool bar = red || c == QColor(Qt::gray);
    if (bar && runStart < 0) {
      runStart = x;
      runRed = red;
    } else if (!bar && runStart >= 0) {
      // Taken before the bar is appended, when the size of the list equals the index this bar is
      // about to get.
      if (runRed) bars.red = static_cast<int>(bars.lefts.size());
      bars.lefts.push_back(runStart);
      bars.widths.push_back(x - runStart);
      runStart = -1;
    }
  }
  return bars;
}

TEST_F(CommodityDetailScreenTest, PageDotsMarkThePageShownAndLetTouchesThrough) {
  auto& screen = open();
  const auto shown = detailDotBars(*window, screen.pageControl());
  const int centre = (375 - (2 * 16 + 7)) / 2;  // three 7-point dots 16 apart, centred
  // The dots take 2 * 16 + 7 = 39 points, so the first starts at (375 - 39) / 2 = 168 and the bars
  // at 166, 182 and 198.
  EXPECT_EQ(shown.lefts, (std::vector<int>{centre - 2, centre + 14, centre + 30})) << "bars 2 points left of the dots";
  EXPECT_EQ(shown.widths, (std::vector<int>{10, 10, 10}));
  EXPECT_EQ(shown.red, 0);
  swipeTo(1);
  EXPECT_EQ(detailDotBars(*window, screen.pageControl()).red, 1);
  // A tap on the dots reaches the chart below and turns no page.
  const QPoint onDots = screen.pageControl()->mapTo(window->widget(), QPoint(centre + 30, 1));
  // Qt must find another widget at this point than the dots, or the tap below would end on them.
  EXPECT_NE(window->widget()->childAt(onDots), screen.pageControl());
  ASSERT_TRUE(testsupport::ui::clickAt(*window, onDots));
  EXPECT_EQ(screen.pageIndex(), 1);
  EXPECT_EQ(detailDotBars(*window, screen.pageControl()).red, 1);
}

// A reconnection sends exactly one page request, whose page depends on the refresh interval: -100
// for the interval 3, page 1 for 0 and for -1. The page shown must be running again in all three
// cases.
TEST_F(CommodityDetailScreenTest, ReconnectionFollowsTheRefreshInterval) {
  auto& screen = open();
  struct Case {
    std::int64_t interval;
    std::int32_t page;
  } cases[] = {{3, -100}, {0, 1}, {-1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    store->setAskforDataTimeSpace(c.interval);
    // Remembers the length of the list of sent requests, so that the check sees what this
    // reconnection sent and nothing older.
    const std::size_t before = sent().size();
    platform::NotificationCenter::defaultCenter().post(quotation_notifications::kSocketConnect);
    testsupport::ui::settle();
    EXPECT_EQ(pagesSent(before), std::vector<std::int32_t>{c.page});
    EXPECT_TRUE(running(screen.minLineMainView()));
    // A restarted refresh thread reads the interval once it runs: the next
    // case changes it only after the thread has asked for its first data.
    if (c.interval >= 1) {
      // The page request is the first one after the mark, so a second one shows that the thread
      // has begun to ask.
      ASSERT_TRUE(testsupport::pumpUntil([&] { return sent().size() > before + 1; }));
    }
  }
}

TEST_F(CommodityDetailScreenTest, RefreshAsksOnlyForWhatThePageDoesNotHold) {
  // Puts a minute line of one point into the cache before the screen opens, so the refresh finds
  // this data already held.
  store->caches().updateCommodity(Quotation_CommodityInfo("01", "0101"), [](Quotation_CommodityData& d) {
    Quotation_MinLineData point;
    point.tradeDate = 20240105;
    point.time = 930;
    d.minLineArray = std::make_shared<const std::vector<Quotation_MinLineData>>(1, point);
    return true;
  });
  open();
  // The page's thread asks for everything once when it starts.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !sentOf<Quotation_MinDataRequestVO>().empty(); }));
  // Marked after the thread's first round, whose minute-line request would otherwise be counted as
  // the refresh button's.
  std::size_t before = sent().size();
  ASSERT_TRUE(testsupport::ui::tap(*window, "rightBarButton0"));
  EXPECT_FALSE(sentOf<Quotation_QuoteRequestVO>(before).empty()) << "the refresh asks for the quote";
  EXPECT_TRUE(sentOf<Quotation_MinDataRequestVO>(before).empty()) << "the cached minute line is not asked again";

  swipeTo(1);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !sentOf<Quotation_KLineRequestVO>().empty(); }));
  // Marked again for the K-line page, after its thread has sent the one request that is expected.
  before = sent().size();
  ASSERT_TRUE(testsupport::ui::tap(*window, "rightBarButton0"));
  EXPECT_FALSE(sentOf<Quotation_QuoteRequestVO>(before).empty());
  EXPECT_TRUE(sentOf<Quotation_KLineRequestVO>(before).empty()) << "no second K-line request";
}

TEST_F(CommodityDetailScreenTest, TheReconnectionNoticeTakesABandOfItsOwnAboveThePages) {
  auto& screen = open();
  // The compared views have different parents, so their frames are brought into window coordinates
  // first.
  const auto inWindow = [&](QWidget* w) { return QRect(w->mapTo(window->widget(), QPoint(0, 0)), w->size()); };
  const QRect pages = inWindow(screen.allDetailScrowView());
  platform::NotificationCenter::defaultCenter().post(quotation_notifications::kSocketDisconnect);
  testsupport::ui::settle();
  auto* notice = window->widget()->findChild<QWidget*>(QStringLiteral("quotationFeedNotice"));
  ASSERT_TRUE(notice && notice->isVisible());
  const QRect band = inWindow(notice);
  const QRect shrunk = inWindow(screen.allDetailScrowView());
  EXPECT_EQ(band.top(), pages.top());
  // QRect::bottom() is the last row inside the rectangle, so the view right below it starts at
  // bottom() + 1.
  EXPECT_EQ(shrunk.top(), band.bottom() + 1) << "the pages start under the notice: their title line stays in view";
  EXPECT_EQ(shrunk.bottom(), pages.bottom());
  EXPECT_FALSE(band.intersects(inWindow(screen.bottomMenuView())));
  screenshot("detail-reconnecting");

  store->setAskforDataTimeSpace(3);
  platform::NotificationCenter::defaultCenter().post(quotation_notifications::kSocketConnect);
  testsupport::ui::settle();
  EXPECT_FALSE(notice->isVisible());
  // Compared with the frame taken before the notice, so the band must give back exactly the space
  // it took.
  EXPECT_EQ(inWindow(screen.allDetailScrowView()), pages);
}

// A feed that stalls on its connection and answers again: the same band
// comes and goes with no reconnection in between.
TEST_F(CommodityDetailScreenTest, AStalledFeedShowsTheNoticeUntilItAnswersAgain) {
  auto& screen = open();
  store->setFeedStalled(true);
  testsupport::ui::settle();
  EXPECT_TRUE(screen.isFeedNoticeShown());
  store->setFeedStalled(false);
  testsupport::ui::settle();
  EXPECT_FALSE(screen.isFeedNoticeShown());
}

TEST_F(CommodityDetailScreenTest, GuideHasTwoStepsOnlyWithoutASingleMarket) {
  for (const char* signal : {"-1", "12"}) {
    SCOPED_TRACE(signal);
    // Set anew in each round, since going through the guide marks it as seen and it would not come
    // a second time.
    Quotation_UserSettings::setGuidePageTapped(false);
    setStart([signal](Quotation_StartData& d) { d.signalMarketID = signal; });
    auto& screen = open();
    ASSERT_EQ(scheduled.size(), 1u) << "the guide comes 0.1 s after appearing";
    // Runs the delayed call by hand instead of waiting for it. The list is then emptied, so the
    // next round again expects exactly one entry.
    scheduled.front()();
    scheduled.clear();
    ASSERT_TRUE(screen.guidePageView());
    screenshot(std::string("detail-guide-") + signal);
    screen.hideGuidePageView();
    // With -1, meaning no single market, the first hide leads to a second step, and the next hide
    // ends the guide. With market 12 the first hide ends it, and the second call finds nothing
    // left to hide.
    EXPECT_EQ(screen.guidePageView() != nullptr, std::string(signal) == "-1");
    screen.hideGuidePageView();
    EXPECT_FALSE(screen.guidePageView());
    EXPECT_TRUE(Quotation_UserSettings::firstGuidePageTapped());
  }
}

TEST_F(CommodityDetailScreenTest, RotationKeepsThePageAndASearchPickDropsThePages) {
  auto& screen = open();
  swipeTo(2);
  window->setOrientation(platform::ui::Orientation::Landscape);
  testsupport::ui::settle();
  EXPECT_TRUE(screen.isLandscape());
  EXPECT_EQ(screen.pageIndex(), 2);
  // The offset has to follow the new width: left at its portrait value, it would stop short of
  // page 2.
  EXPECT_EQ(screen.allDetailScrowView()->contentOffset().x(), 2 * screen.allDetailScrowView()->width());
  EXPECT_FALSE(screen.bottomMenuView()->isVisible());
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  screenshot("detail-landscape-bills");
  window->setOrientation(platform::ui::Orientation::Portrait);
  testsupport::ui::settle();
  EXPECT_EQ(screen.pageIndex(), 2);
  EXPECT_TRUE(screen.bottomMenuView()->isVisible());

  // A QPointer turns null when its object is destroyed, so the check below proves that the page
  // was deleted and not just hidden.
  QPointer<Quotation_PaintMainView> bills = screen.billMainView();
  screen.searchPicked(Quotation_CommodityInfo("01", "0102"));
  testsupport::ui::settle();
  EXPECT_FALSE(bills) << "the former pages are dropped";
  EXPECT_EQ(screen.pageIndex(), 0);
  EXPECT_EQ(screen.currentPageType(), Quotation_PageCode::kMinLine);
  EXPECT_TRUE(running(screen.minLineMainView()));
  EXPECT_EQ(store->curCommodityInfo(), Quotation_CommodityInfo("01", "0102"));
}

TEST_F(CommodityDetailScreenTest, FlashBuyEmbedsTheQuickOrderWindowWhenItComes) {
  auto& screen = open();
  screen.flashBuyButtonClickHandle();
  ASSERT_EQ(trading->quickTrades.size(), 1u);
  EXPECT_EQ(trading->quickTrades[0].marketID, "F01");
  EXPECT_EQ(trading->quickTrades[0].tradeModeID, "1");
  EXPECT_EQ(trading->quickTrades[0].commodityID, "0101");
  EXPECT_EQ(trading->quickTrades[0].buyOrSell, 0u);

  auto quick = std::make_shared<platform::ui::ViewController>();
  // Delivers the window as the trading side would; block 0 belongs to the buy press above.
  trading->blocks[0](quick);
  testsupport::ui::settle();
  ASSERT_EQ(screen.oneprderViewController(), quick.get());
  const QRect frame = quick->view()->geometry();
  EXPECT_EQ(frame.height(), 246);
  // The window stands directly on the bottom menu, with no gap and no overlap.
  EXPECT_EQ(frame.bottom() + 1, screen.bottomMenuView()->geometry().top());
  screenshot("detail-quick-order");
  // The quantity's keypad comes up: it lies over the bottom of the screen,
  // whose pages (the chart) keep their size; the quick order window alone
  // moves, to stand whole on the keypad.
  auto* quantity = new platform::ui::TextField(quick->view());
  quantity->setGeometry(50, 118, 200, 32);
  auto* keypad = new platform::ui::View;
  keypad->resize(window->widget()->width(), 253);
  // With a keypad of its own the field brings up a view of known height, 253 points, over the
  // screen.
  quantity->setInputView(keypad);
  quantity->show();
  const auto inWindow = [&](QWidget* w) { return QRect(w->mapTo(window->widget(), QPoint(0, 0)), w->size()); };
  // Taken before the field gets the focus, as the reference for the chart keeping its size.
  const QRect pages = inWindow(screen.allDetailScrowView());
  ASSERT_TRUE(quantity->becomeFirstResponder());
  testsupport::ui::settle();
  const QRect keypadFrame = platform::ui::Keyboard::instance().frame();
  ASSERT_TRUE(platform::ui::Keyboard::instance().isVisible());
  EXPECT_EQ(inWindow(screen.allDetailScrowView()), pages) << "the chart keeps its size";
  const QRect lifted = inWindow(quick->view());
  EXPECT_EQ(lifted.size(), frame.size());
  EXPECT_GE(lifted.top(), 0) << "in sight whole";
  EXPECT_EQ(lifted.bottom() + 1, keypadFrame.top()) << "standing on the keypad";
  screenshot("detail-quick-order-keypad");
  platform::ui::endEditingIn(nullptr);
  testsupport::ui::settle();
  // Once the keypad is down, the window must be back exactly where it stood.
  EXPECT_EQ(quick->view()->geometry(), frame);

  screen.flashSellButtonClickHandle();
  detail.reset();  // the screen goes before the answer
  // The fixture gave up its reference just before, so popping the screen lets go of it while its
  // sell request is still unanswered.
  navigation->popViewController(false);
  testsupport::ui::settle();
  auto late = std::make_shared<platform::ui::ViewController>();
  trading->blocks[1](late);
  testsupport::ui::settle();
  // The block outlived the screen. Had it still embedded the late window, the window's view would
  // have been loaded.
  EXPECT_FALSE(late->isViewLoaded());
}

TEST_F(CommodityDetailScreenTest, NoHandOverForAnIndexOrAnUnmappedMarket) {
  auto& screen = open();
  std::vector<Quotation_CommodityProperty> index(1);
  index[0].marketID = "01";
  index[0].commodityID = "0101";
  // This status marks the commodity as an index, for which the screen shows a message instead of
  // handing over an order.
  index[0].status = 3;
  store->caches().mergeProperties(index);
  screen.flashSellButtonClickHandle();
  testsupport::ui::settle();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), Quotation_BaseVC::bundleText("IndexNOFlashSell"));
  // The first alert is answered so that the alert found further down belongs to the second half of
  // the test.
  alert()->triggerAction(std::size_t{0});
  testsupport::ui::settle();

  // The commodity can be traded again, so the missing market mapping is the one reason left for a
  // refusal.
  index[0].status = 0;
  store->caches().mergeProperties(index);
  store->setMarketLists(Quotation_MarketLists{});
  screen.flashBuyButtonClickHandle();
  screen.tradeButtonClickHandle();
  testsupport::ui::settle();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), Quotation_BaseVC::bundleText("detailNoTradeMarket"));
  // Covers the whole test: the sell press on the index and both presses without a mapping must
  // have handed over nothing.
  EXPECT_TRUE(trading->quickTrades.empty());
  EXPECT_TRUE(trading->fullTrades.empty());
}

TEST_F(CommodityDetailScreenTest, TradeButtonOpensTheTradingScreen) {
  auto& screen = open();
  screen.tradeButtonClickHandle();
  testsupport::ui::settle();
  ASSERT_EQ(trading->fullTrades.size(), 1u);
  EXPECT_EQ(trading->fullTrades[0].marketID, "F01");
  // The busy indicator must not stay behind once the trade has been handed over.
  EXPECT_FALSE(screen.isActivityIndicatorShown());
}

TEST_F(CommodityDetailScreenTest, PriceTapPostsTheLevelAsText) {
  auto& screen = open();
  auto answer = quoteAnswer("01", "0101", 1234.5f);
  for (int level = 0; level < 5; ++level)
    answer->quote.bsArray.push_back({1200.25f + static_cast<float>(level), 1, 1234.57f + static_cast<float>(level), 1});
  // Level n has the buy price 1200.25 + n and the sell price 1234.57 + n, so a posted text shows
  // both the side and the level it came from.
  store->processResponseVO(answer);
  std::vector<std::string> prices;
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      quotation_notifications::kSenderPrice, [&](const platform::Notification& n) {
        // The price is read as a string; a value posted under another type or key would not be
        // collected, and the list would come out short.
        if (const auto* price = n.value<std::string>(quotation_notifications::kSenderPriceKey)) prices.push_back(*price);
      });
  platform::ui::Button row;
  // The tag carries side and level: 1002 is sell level 2 and posts 1236.57, 2000 is buy level 0
  // and posts 1200.25. 1007 would be sell level 7, beyond the five levels, and must post nothing.
  for (const int tag : {1002, 2000, 1007}) {
    row.setTag(tag);
    if (tag >= 2000) screen.buyBtnClick(row);
    else screen.sellBtnClick(row);
  }
  EXPECT_EQ(prices, (std::vector<std::string>{"1236.57", "1200.25"}));
}

TEST_F(CommodityDetailScreenTest, MyCommodityButtonAddsAndRemoves) {
  auto& screen = open();
  EXPECT_FALSE(screen.isMyCommodity());
  screen.addDeleteMyCommodityButtonClickHandle();
  testsupport::ui::settle();
  EXPECT_TRUE(screen.isMyCommodity());
  ASSERT_TRUE(alert());
  EXPECT_TRUE(alert()->message().contains("0101"));
  // The alert is closed before the button is pressed again; one left over at the end is answered
  // in TearDown.
  alert()->triggerAction(std::size_t{0});
  testsupport::ui::settle();
  EXPECT_EQ(Quotation_StoreSettings::myCommodity("1").size(), 1u);

  screen.addDeleteMyCommodityButtonClickHandle();
  testsupport::ui::settle();
  EXPECT_FALSE(screen.isMyCommodity());
  // The removal has to reach the stored settings and the list the store keeps in memory.
  EXPECT_TRUE(Quotation_StoreSettings::myCommodity("1").empty());
  EXPECT_TRUE(store->myIssueCommodityArray().empty());
}

TEST_F(CommodityDetailScreenTest, CommentsButtonFollowsTheAvailabilityAnswer) {
  setStart([](Quotation_StartData& d) { d.commentUrl = "http://127.0.0.1:9/comment"; });
  auto& screen = open();
  ASSERT_TRUE(screen.commentSession());
  testsupport::ui::settle();
  // A Y answer stands before each refusal, so the button is enabled whenever a refusing case
  // begins and a stale disabled state cannot pass for a right answer. The refusals are an N, a
  // missing SF element, a return code of -3 and a transport failure.
  struct Case {
    const char* reply;  // the RESULT element's content; null: a transport failure
    bool enabled;
  } cases[] = {{"<RETCODE>0</RETCODE><SF>Y</SF>", true},
               {"<RETCODE>0</RETCODE><SF>N</SF>", false},
               {"<RETCODE>0</RETCODE><SF>Y</SF>", true},
               {"<RETCODE>0</RETCODE>", false},
               {"<RETCODE>0</RETCODE><SF>Y</SF>", true},
               {"<RETCODE>-3</RETCODE><SF>Y</SF>", false},
               {"<RETCODE>0</RETCODE><SF>Y</SF>", true},
               {nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply ? c.reply : "transport failure");
    if (c.reply) {
      Quotation_OpenCommentRequestVO request;
      auto reply = std::make_shared<Quotation_OpenCommentResponseVO>();
      reply->setValueFromXmlStr(std::string("<VTQS_MOBILE><REP name='sfktpl'><RESULT>") + c.reply +
                                    "</RESULT></REP></VTQS_MOBILE>",
                                &request);
      // Handed to the session directly, so the answers need no comment server and arrive in a
      // fixed order.
      screen.commentSession()->didReceiveResponseVO(reply);
    } else {
      screen.commentSession()->didFailWithError(VelkError(-1004, "down"));
    }
    EXPECT_EQ(screen.HBButton()->isEnabled(), c.enabled);
  }
  // Calls the handler itself, since the last case has left the button disabled.
  screen.huiBaClickHandle();
  testsupport::ui::settle();
  auto* board = dynamic_cast<Quotation_HBVC*>(navigation->topViewController());
  ASSERT_TRUE(board);
  EXPECT_EQ(board->commodityID(), "0101");
  EXPECT_EQ(board->marketID(), "01");
}

TEST_F(CommodityDetailScreenTest, MoreMenuRefreshesOrPresentsTheShareUnderTheScreen) {
  setStart([](Quotation_StartData& d) { d.shareUrl = "http://share.example"; });
  auto& screen = open();
  ASSERT_TRUE(screen.moreActionView());
  screen.moreBtnClick();
  testsupport::ui::settle();
  EXPECT_TRUE(screen.moreActionView()->view()->isVisible());
  // The height is compared exactly, half a point included, so another row in the menu or another
  // row height means a new number here.
  EXPECT_EQ(screen.moreActionView()->tableViewFrame().height(), 111.5);
  screenshot("detail-more-menu");
  const std::size_t before = sent().size();
  screen.moreActionView()->rows()[0]->tap();
  testsupport::ui::settle();
  EXPECT_FALSE(screen.moreActionView()->view()->isVisible());
  EXPECT_GT(sent().size(), before) << "row 0 refreshes the page shown";

  // The tap on row 0 closed the menu, so it is opened again before row 1 is tried.
  screen.moreBtnClick();
  screen.moreActionView()->rows()[1]->tap();
  testsupport::ui::settle();
  ASSERT_TRUE(screen.shareController());
  EXPECT_EQ(window->topPresentedViewController(), screen.shareController());
  screenshot("detail-share");
}

// The F10 section with real pages from a loopback file server.
class CommodityDetailF10Test : public CommodityDetailScreenTest {
 protected:
  // Runs the base setup first and then adds to its start data; setStart keeps the rest of what the
  // base has set.
  void SetUp() override {
    CommodityDetailScreenTest::SetUp();
    sim::quotation::DemoCommodity shown;
    shown.marketID = "01";
    shown.commodityID = "0101";
    shown.name = "商品1";
    sim::F10PageOptions options;
    // The same prefix as in fsUrl below: the pages are served under it and the screen asks for
    // them under it, so the two must change together.
    options.fsPath = "/fs/";
    sim::installF10Pages(files, {shown}, options);
    files.onGet("/fs/commodity/F10/01/0102/detial.html", [](const sim::RecordedRequest&) {
      sim::Reply reply;
      reply.contentType = "text/html; charset=utf-8";
      // A page of known height, well below the room under the header, for the case where the row
      // is taller than its page.
      reply.body = "<html><body style='margin:0'><div style='height:200px'>short</div></body></html>";
      return reply;
    });
    files.start();
    setStart([this](Quotation_StartData& d) {
      d.showF10 = true;
      d.fsUrl = files.url("/fs/");
    });
  }
  // The F10 row starts just below the fold; scrolled into sight, its web
  // view gets its engine and loads.
  static void revealF10(Quotation_CommodityDetailVC& screen) {
    // Row 0 of section 1, a section the table has when showF10 is on.
    screen.minLineTableView()->scrollToRow(platform::ui::IndexPath{1, 0}, platform::ui::ScrollPosition::Top);
    testsupport::ui::settle();
  }
  // Until the page's height was measured (both pages are shorter than the
  // room below the header, so the row becomes 667 - 147).
  bool waitMeasured(Quotation_CommodityDetailVC& screen) {
    // Also ends when the retry button appears, so that a failed load does not use up the 20
    // seconds. A true result therefore does not yet mean success, and callers check the retry
    // button as well.
    return testsupport::pumpUntil([&] { return screen.webHeight() == 520 || screen.retryButton(); },
                                  std::chrono::seconds(20));
  }
  // A member of the fixture, so it is destroyed after TearDown has run and the server outlasts the
  // screen that loads from it.
  sim::LoopbackServer files;
};

TEST_F(CommodityDetailF10Test, PageLoadsUnderTheHeaderAndThenRefusesEveryLoad) {
  auto& screen = open();
  EXPECT_EQ(screen.minLineTableView()->numberOfSections(), 2);
  // Gives a load that should not happen the time to show itself before its absence is checked.
  testsupport::pumpFor(std::chrono::milliseconds(100));
  EXPECT_FALSE(screen.myWebView()->hasEngine()) << "the engine came with the screen, not with the page in sight";
  EXPECT_EQ(files.requestCount(), 0u);
  revealF10(screen);
  ASSERT_TRUE(waitMeasured(screen));
  ASSERT_FALSE(screen.retryButton());
  // After the first load the screen closes the gate for further requests; the link below is
  // refused although it leads to the same file server.
  EXPECT_FALSE(screen.webShouldRequest());
  EXPECT_FALSE(screen.myWebView()->scriptsEnabled());
  screenshot("detail-f10");
  const platform::ui::NavigationRequest link{QUrl(QString::fromStdString(files.url("/fs/other.html"))),
                                             platform::ui::NavigationRequest::Type::LinkClicked, true};
  EXPECT_FALSE(screen.shouldStartLoad(*screen.myWebView(), link));

  // A search pick loads the new commodity's page (a 200-point page gets the 520-point row).
  screen.searchPicked(Quotation_CommodityInfo("01", "0102"));
  // The pick opens the gate for the new commodity's page. Even then an address on another host is
  // refused.
  EXPECT_TRUE(screen.webShouldRequest());
  const platform::ui::NavigationRequest elsewhere{QUrl("http://127.0.0.2:1/x"),
                                                  platform::ui::NavigationRequest::Type::Other, true};
  EXPECT_FALSE(screen.shouldStartLoad(*screen.myWebView(), elsewhere));
  // Waits for the new load to end first. The height of 520 is the same for both pages, so the
  // measuring wait alone could be met by the former page's value.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !screen.webShouldRequest(); }, std::chrono::seconds(20)));
  ASSERT_TRUE(waitMeasured(screen));
  EXPECT_FALSE(screen.retryButton());
}

TEST_F(CommodityDetailF10Test, AFailedLoadLeavesARetryRowWhoseTapLoadsAgain) {
  // A copy of the working address, taken before the start data is replaced by one with an empty
  // address.
  const std::string fsUrl = *store->startData()->fsUrl;
  setStart([](Quotation_StartData& d) {
    d.showF10 = true;
    d.fsUrl = "";  // no address: the load fails at once
  });
  auto& screen = open();
  // Checked right after opening, without a wait and without scrolling the row into sight: with no
  // address there is nothing to load.
  ASSERT_TRUE(screen.retryButton());
  EXPECT_EQ(screen.webHeight(), Quotation_CommodityDetailVC::kRetryRowHeight);
  EXPECT_EQ(screen.minLineTableView()->rectForRowAtIndexPath(platform::ui::IndexPath{1, 0}).height(), 45);
  screenshot("detail-f10-retry");

  setStart([fsUrl](Quotation_StartData& d) {
    d.showF10 = true;
    d.fsUrl = fsUrl;
  });
  // The web view gets its engine once it is in sight, so the row is scrolled up before the retry
  // is tapped.
  revealF10(screen);
  screen.retryButton()->tap();
  testsupport::ui::settle();
  // The tap has to remove the retry row itself. Otherwise the wait below would end at once on the
  // old button.
  EXPECT_FALSE(screen.retryButton());
  ASSERT_TRUE(waitMeasured(screen));
  EXPECT_FALSE(screen.retryButton());
}

TEST_F(CommodityDetailScreenTest, LayoutHoldsAtEveryPhoneSize) {
  setStart([](Quotation_StartData& d) {
    d.commentUrl = "http://127.0.0.1:9/comment";
    d.shareUrl = "http://share.example";
  });
  // From a small to a large phone, each with the comment and share addresses set and the menu
  // open.
  for (const QSize size : {QSize(320, 480), QSize(375, 667), QSize(414, 736)}) {
    SCOPED_TRACE(size.width());
    auto& screen = open(size);
    screen.moreBtnClick();
    testsupport::ui::settle();
    // ADD_FAILURE records a finding and goes on, so one run reports the findings of all three
    // sizes.
    for (const auto& finding : platform::ui::layout::check(window->widget())) ADD_FAILURE() << finding.toString().toStdString();
    screenshot("detail-" + std::to_string(size.width()));
    // Window and screen are dropped in each round, and the event loop settles, so nothing laid out
    // for one size is carried into the next.
    window.reset();
    detail.reset();
    testsupport::ui::settle();
  }
}
