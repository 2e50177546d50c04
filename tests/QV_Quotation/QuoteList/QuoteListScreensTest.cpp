// The quotation tab's container and quote lists as the user meets them.

#include <QApplication>
#include <algorithm>
#include <QLabel>
#include <QMouseEvent>

#include "QV_Quotation/QuoteList/Quotation_MultiQuoteItemInfo.h"
#include "QuoteListFixture.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gestures.h"

using platform::ui::Button;

namespace {

// Keeps the order of the buttons, so comparing the result with a list also checks their
// left-to-right order as the bar holds them.
std::vector<QString> titles(const std::vector<Button*>& buttons) {
  std::vector<QString> list;
  for (Button* b : buttons) list.push_back(b->title());
  return list;
}

}  // namespace

TEST_F(QuoteListScreenTest, OneTradeModeShowsATitleSeveralASwitch) {
  startWith({"1"});
  market("01", "挂牌市场", 3);
  Quotation_StoreSettings::setDisplayMarket("1", {"01"});
  // With a single mode there is nothing to switch, so the navigation item carries a plain label
  // and the segment control stays null. Callers have to check for null before using the control.
  auto& one = show();
  auto* title = qobject_cast<QLabel*>(one.navigationItem().titleView());
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), QStringLiteral("行情"));
  EXPECT_EQ(one.tradeModeSegmentedControl(), nullptr);
  EXPECT_EQ(one.tradeModeIDArray(), (std::vector<std::string>{"1"}));

  // Three modes, opened at index 1: the second mode with its segment; an
  // index beyond the modes opens the first.
  startWith({"1", "3", "4"});
  market("02", "竞价市场", 2);
  // Mode "1" keeps the display list {"01"} set in the first half. The fallback to index 0 further
  // down relies on it to show market "01".
  Quotation_StoreSettings::setDisplayMarket("3", {"02"});
  auto& three = show(1);
  ASSERT_TRUE(three.tradeModeSegmentedControl());
  EXPECT_EQ(three.currentSegmentIndex(), 1);
  EXPECT_EQ(three.tradeModeSegmentedControl()->selectedSegmentIndex(), 1);
  EXPECT_EQ(three.pageVC(), three.pageFor(Quotation_MultiQuoteVC::kQuotePage));
  EXPECT_EQ(three.pageVC()->hqMarketID(), "02");
  // Valid indexes are 0 to 2, so 7 falls back to 0. The index, the selected segment, the page and
  // its market have to move together: mode "3" at index 1 uses the quote page with "02", mode "1"
  // at index 0 the issue page with "01".
  three.changeTradeMode(7);
  EXPECT_EQ(three.currentSegmentIndex(), 0);
  EXPECT_EQ(three.tradeModeSegmentedControl()->selectedSegmentIndex(), 0);
  EXPECT_EQ(three.pageVC(), three.pageFor(Quotation_MultiQuoteVC::kIssuePage));
  EXPECT_EQ(three.pageVC()->hqMarketID(), "01");
  // The segment switch as the user taps it; the quote list is kept.
  auto* kept = three.pageFor(Quotation_MultiQuoteVC::kQuotePage);
  // Goes through the control, where changeTradeMode above was called directly, so this also covers
  // the link from control to container. Comparing pointers shows that switching away and back did
  // not build a second quote page.
  three.tradeModeSegmentedControl()->tapSegment(1);
  EXPECT_EQ(three.pageVC(), kept);
}

TEST_F(QuoteListScreenTest, AnEmptyDisplayListOpensTheChooserAtThatMode) {
  startWith({"1", "3"});
  market("01", "挂牌市场", 3);
  Quotation_StoreSettings::setDisplayMarket("1", {});
  show();
  testsupport::ui::settle();
  // Two controllers: the container at the bottom and the chooser pushed over it. The feed does
  // know market "01" here, so it is the empty display list that opens the chooser, not a lack of
  // markets.
  ASSERT_EQ(navigation->viewControllers().size(), 2u);
  EXPECT_EQ(navigation->topViewController()->storyboardIdentifier(), quotation_storyboards::kSelectDisplayMarketVC);
  EXPECT_TRUE(navigation->topViewController()->hidesBottomBarWhenPushed());
}

TEST_F(QuoteListScreenTest, SingleMarketModeHidesTheBarYetShowsTheMarket) {
  startWith({"1"}, "01");
  market("01", "挂牌市场", 3);
  market("05", "其他市场", 3);
  Quotation_StoreSettings::setDisplayMarket("1", {"01", "05"});
  auto& c = show();
  // The display list names two markets, yet the bar has no height. With no button to tap, the page
  // and the store must both get "01" from the single-market setting.
  EXPECT_EQ(c.marketBarHeight(), 0);
  EXPECT_EQ(c.pageVC()->hqMarketID(), "01");
  EXPECT_EQ(store->curMarketID(), "01");
}

TEST_F(QuoteListScreenTest, MarketButtonsSelectAndReselectingDoesNothing) {
  startWith({"1"});
  market("01", "挂牌市场", 30);
  market("05", "其他市场", 4);
  market("09", "未显示", 4);
  Quotation_StoreSettings::setDisplayMarket("1", {"01", "77", "05"});  // "77" is unknown to the feed
  auto& c = show();
  // The buttons are the display list in its own order, less what the feed does not know. From
  // {"01", "77", "05"} and the known markets 01, 05 and 09, "77" drops out as unknown and "09"
  // because it is not listed, leaving 01 and 05.
  ASSERT_EQ(titles(c.marketButtons()), (std::vector<QString>{"挂牌市场", "其他市场"}));
  EXPECT_FALSE(c.marketButtons()[0]->isEnabled()) << "the market shown";
  EXPECT_EQ(list().model().count(), 30);

  // sent() grows through the whole test. Its size is taken as a mark before an action, and
  // sentOf(mark) or pagesSent(mark) then look at what was sent from there on. Take a new mark
  // before each action, or earlier traffic gets counted too.
  const std::size_t mark = sent().size();
  c.marketButtons()[0]->tap();  // the market shown: nothing
  EXPECT_EQ(sent().size(), mark);

  c.marketButtons()[1]->tap();
  EXPECT_EQ(list().hqMarketID(), "05");
  EXPECT_EQ(store->curMarketID(), "05");
  EXPECT_EQ(list().model().count(), 4);
  // The last request is the one checked, since a switch may send more than one. Row numbers in
  // requests start at 1, so startNum 1 means the new market opens at its top.
  const auto asked = sentOf<Quotation_SortRequestVO>(mark);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().marketID, "05");
  EXPECT_EQ(asked.back().startNum, 1);
  EXPECT_TRUE(c.marketButtons()[0]->isEnabled());
  EXPECT_FALSE(c.marketButtons()[1]->isEnabled());
}

TEST_F(QuoteListScreenTest, AnswersReachTheListOfTheSelectedMarketOnly) {
  startWith({"1"});
  market("01", "挂牌市场", 30);
  market("05", "其他市场", 30);
  Quotation_StoreSettings::setDisplayMarket("1", {"01", "05"});
  show();
  ASSERT_NE(cell(0), nullptr);
  EXPECT_EQ(cell(0)->shown("Name").text, "加载中…");
  EXPECT_EQ(cell(0)->shown("CurPrice").text, "--");
  EXPECT_TRUE(list().isActivityIndicatorShown());

  // The answer is made as long as the window the model asked for. A full-size answer is placed by
  // position, which is how placeholder rows get filled; a merge by commodity finds no match in a
  // placeholder.
  const auto rows = static_cast<int>(list().model().endCommodityNum());
  deliver(answer("01", 1, rows));
  EXPECT_EQ(cell(0)->shown("Name").text, "商品1");
  EXPECT_EQ(cell(0)->shown("CurPrice").text, "12.50");
  EXPECT_EQ(cell(0)->labelFor("CurPrice")->textColor(), store->rhColor()->clIncrease()) << "the scheme's rise";
  EXPECT_FALSE(list().isActivityIndicatorShown());

  // The feed keeps answers of its current market only; one of another
  // market that reaches the container does not touch the list.
  store->setCurMarketID("05");
  // The answer covers the same rows as the list's window, so the market ID is what has to keep it
  // out. Its price of 99 differs from the 12.50 on show, so a wrong merge would be visible.
  deliver(answer("05", 1, rows, 99));
  EXPECT_EQ(cell(0)->shown("CurPrice").text, "12.50");
}

TEST_F(QuoteListScreenTest, PagesPushAndPolling) {
  startWith({"1"});
  market("01", "挂牌市场", 30);
  market("05", "其他市场", 30);
  Quotation_StoreSettings::setDisplayMarket("1", {"01", "05"});

  // Push (interval below 1): page 0 with each market and refresh, -100 on leaving.
  store->setAskforDataTimeSpace(-1);
  auto& c = show();
  EXPECT_EQ(pagesSent().back(), 0);
  // In push mode the server sends changes by itself, so no refresh thread may run beside it.
  EXPECT_EQ(c.pageVC()->askForDataThread(), nullptr);
  std::size_t mark = sent().size();
  c.marketButtons()[1]->tap();
  EXPECT_EQ(pagesSent(mark), (std::vector<std::int32_t>{0}));
  mark = sent().size();
  navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  // Leaving has to withdraw the page asked for earlier, and it does so exactly once.
  EXPECT_EQ(pagesSent(mark), (std::vector<std::int32_t>{-100}));
  navigation->popViewController(false);

  // Polling: -100 with each market, a refresh thread while shown.
  store->setAskforDataTimeSpace(3);
  mark = sent().size();
  // The buttons are fetched anew for each tap because the bar is rebuilt on appearing, which makes
  // held pointers stale. The tap also needs "05" to be still selected after the rebuild: a tap on
  // the market shown would send nothing.
  c.marketButtons()[0]->tap();
  EXPECT_EQ(pagesSent(mark), (std::vector<std::int32_t>{-100}));
  // The interval was changed while the page was in view. Leaving and coming back lets the page
  // appear once under polling, which is when its thread is expected to run.
  navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  navigation->popViewController(false);  // the market bar is built again on appearing
  EXPECT_NE(c.pageVC()->askForDataThread(), nullptr);
  mark = sent().size();
  navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  EXPECT_EQ(c.pageVC()->askForDataThread(), nullptr) << "leaving stops the thread";
  // Unlike in push mode, leaving sends no -100 here: that was already sent when the market was
  // selected, and stopping the thread is enough.
  EXPECT_TRUE(pagesSent(mark).empty());
  navigation->popViewController(false);
  EXPECT_NE(c.pageVC()->askForDataThread(), nullptr) << "coming back starts it again";
}

TEST_F(QuoteListScreenTest, TitleTapsSortAndRowTapsOpenTheCommodity) {
  // With true as the second argument the first answer is already in, so the rows hold data and no
  // indicator blocks the titles. With false the list is left loading, as other tests here need it.
  auto& l = showIssueMarket(40, true);

  // A placeholder row opens nothing; a row with data opens the detail screen.
  Button* price = l.titleButton("CurPrice");
  ASSERT_TRUE(price);
  std::size_t mark = sent().size();
  ASSERT_TRUE(testsupport::ui::tap(price));
  auto asked = sentOf<Quotation_SortRequestVO>(mark);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].sortType, 1);
  EXPECT_EQ(asked[0].sequenceType, 0);
  EXPECT_EQ(asked[0].startNum, 1);
  // A change of order clears the stamp, and date 0 asks for the window in full. With the old stamp
  // the request would ask for changes to rows that are placeholders by now.
  EXPECT_EQ(asked[0].date, 0);
  EXPECT_TRUE(price->title().endsWith(QStringLiteral("↑")));
  EXPECT_EQ(cell(0)->shown("Name").text, "加载中…") << "rows wait for the new order";
  l.contentTableView()->tapRow(platform::ui::IndexPath{0, 0});
  EXPECT_EQ(navigation->viewControllers().size(), 1u);

  // The list is loading (its indicator blocks it) until the answer is in.
  EXPECT_TRUE(l.isActivityIndicatorShown());
  // The last argument is the sort code of the answer. It has to equal the column just chosen, 1
  // for "CurPrice", because the model ignores an answer with another code and the list would go on
  // loading.
  deliver(answer("01", 1, static_cast<int>(l.model().endCommodityNum()), 12.5f, 1));
  ASSERT_TRUE(testsupport::ui::tap(price));
  EXPECT_TRUE(price->title().endsWith(QStringLiteral("↓")));
  EXPECT_EQ(sentOf<Quotation_SortRequestVO>(mark).back().sequenceType, 1);
  // Still code 1 although the direction has turned: the model matches answers by sort code and
  // leaves the direction out.
  deliver(answer("01", 1, static_cast<int>(l.model().endCommodityNum()), 12.5f, 1));
  ASSERT_TRUE(testsupport::ui::tap(l.titleButton("UpRate")));
  // A newly chosen column starts at direction 0 again, and the arrow belongs to the sorted column
  // alone, so the old title must lose its own.
  EXPECT_FALSE(price->title().endsWith(QStringLiteral("↓"))) << "the arrow moved on";
  EXPECT_EQ(sentOf<Quotation_SortRequestVO>(mark).back().sortType, 3);

  deliver(answer("01", 1, static_cast<int>(l.model().endCommodityNum()), 12.5f, 3));
  EXPECT_EQ(cell(0)->shown("CurPrice").text, "12.50");
  ASSERT_TRUE(testsupport::ui::tap(cell(2)));  // a real click on the row
  ASSERT_EQ(navigation->viewControllers().size(), 2u);
  EXPECT_EQ(navigation->topViewController()->storyboardName(), quotation_storyboards::kCommodityDetail);
  // Rows count from 0 and the answer's commodities from 1, so cell(2) is the third commodity,
  // "0103". The store is how the detail screen learns what to show, so it must be set by the time
  // that screen is on top.
  EXPECT_EQ(store->curCommodityInfo(), Quotation_CommodityInfo("01", "0103"));
  EXPECT_EQ(store->curTradeModeID(), "1");
}

TEST_F(QuoteListScreenTest, RowsAndTitlesMoveSidewaysTogether) {
  auto& l = showIssueMarket(40, false);
  ASSERT_TRUE(cell(0) && cell(1));
  cell(1)->contentScrollView()->setContentOffset(QPointF(160, 0));
  // Moving one row must carry the title band and the other visible rows along, or values would
  // stand under the wrong captions.
  EXPECT_EQ(l.titleScrollView()->contentOffset().x(), 160);
  EXPECT_EQ(cell(0)->contentScrollView()->contentOffset().x(), 160);
  // A row that comes into view lines up with the titles.
  l.contentTableView()->setContentOffset(QPointF(0, 44 * 20));
  testsupport::ui::settle();
  // Rows are 44 high, so an offset of 44 * 20 puts row 20 at the top and row 25 starts 220 below
  // it.
  ASSERT_TRUE(cell(25));
  EXPECT_EQ(cell(25)->contentScrollView()->contentOffset().x(), 160);
  // Back at exactly 0 a row moves nobody else.
  cell(25)->contentScrollView()->setContentOffset(QPointF(0, 0));
  EXPECT_EQ(l.titleScrollView()->contentOffset().x(), 160);
  // The title band rests on whole columns after a drag.
  QPointF target(130, 7);
  // The target is passed by reference and rewritten: x goes from 130 to the column edge at 160,
  // and the stray vertical 7 becomes 0.
  l.scrollViewWillEndDragging(*l.titleScrollView(), {}, target);
  EXPECT_EQ(target, QPointF(160, 0));
}

TEST_F(QuoteListScreenTest, ARowDraggedToItsRightEndShowsWholeColumns) {
  auto& l = showIssueMarket(40, false);
  ASSERT_TRUE(cell(0) && cell(1));
  auto* band = cell(1)->contentScrollView();
  // Past the end, as a finger overshoots, then let go.
  band->simulateDrag(QPointF(-(band->contentSize().width() + 50), 0));
  testsupport::ui::settle();
  // Lets the movement after the release run out. Offsets read earlier could belong to a band still
  // on its way back from the overshoot.
  testsupport::pumpFor(std::chrono::milliseconds(600));
  // The row that was dragged, a row that followed it and the title band must all rest at the same
  // end.
  for (platform::ui::ScrollView* shown : {band, cell(0)->contentScrollView(), l.titleScrollView()}) {
    const double x = shown->contentOffset().x();
    EXPECT_EQ(x, shown->maximumContentOffset().x()) << "at the end";
    EXPECT_EQ(x + shown->width(), shown->contentSize().width()) << "the last column ends at the right edge";
    for (QWidget* w : shown->contentView()->findChildren<QLabel*>()) {
      const QRect r(w->mapTo(shown, QPoint(0, 0)), w->size());
      // Labels wholly outside the view are skipped; one that is cut stays in and fails. For
      // example, a label 80 wide at -10 has its right edge at 69, so it is checked and breaks the
      // rule that left is at least 0.
      if (r.right() < 0 || r.left() >= shown->width()) continue;
      EXPECT_GE(r.left(), 0) << "the first value shown is whole: " << w->objectName().toStdString();
      // QRect::right() is left + width - 1, so the last pixel inside the view is width() - 1, not
      // width().
      EXPECT_LE(r.right(), shown->width() - 1) << w->objectName().toStdString();
    }
  }
}

TEST_F(QuoteListScreenTest, ScrollingHoldsAnswersBackAndAsksAgainWhenItStops) {
  auto& l = showIssueMarket(40, true);
  // The list must be stamped before the drag. Otherwise the date of 0 checked below would prove
  // nothing about scrolling.
  ASSERT_TRUE(l.model().hasStamp());

  const std::size_t mark = sent().size();
  l.contentTableView()->simulateDrag(QPointF(0, -44 * 15));
  // This has to be false again by now: the model drops answers that arrive while the list is
  // scrolling, so a flag left set would keep the rows from being updated.
  EXPECT_FALSE(l.isVerticalMoving()) << "the drag has ended";
  const auto asked = sentOf<Quotation_SortRequestVO>(mark);
  ASSERT_FALSE(asked.empty());
  // The drag moves the list by 15 rows of 44, so rows 0 to 14 are gone and row 15 is on top.
  // Counted from 1, that is 16.
  EXPECT_EQ(asked.back().startNum, 16);
  EXPECT_EQ(asked.back().date, 0) << "a fresh window after scrolling";
}

TEST_F(QuoteListScreenTest, AConnectionLossShowsTheNoticeUntilTheNextAnswer) {
  store->setAskforDataTimeSpace(-1);
  auto& l = showIssueMarket(40, true);

  platform::NotificationCenter::defaultCenter().post(quotation_notifications::kSocketDisconnect);
  EXPECT_TRUE(l.isFeedNoticeShown());
  EXPECT_EQ(cell(0)->shown("CurPrice").text, "12.50") << "rows keep their last values";
  const std::string shot = screenshot("notice-375x667");
  EXPECT_FALSE(QPixmap(QString::fromStdString(shot)).isNull());

  // Connected again, with one more commodity: the rows are built anew, push
  // mode is asked again and a fresh window goes out.
  market("01", "挂牌市场", 41);
  const std::size_t mark = sent().size();
  // The effects are checked right after the post without running the event loop, so the list has
  // to handle the notification within the call. The new count of 41 was registered beforehand for
  // it to pick up.
  platform::NotificationCenter::defaultCenter().post(quotation_notifications::kSocketConnect);
  EXPECT_EQ(l.model().count(), 41);
  EXPECT_EQ(pagesSent(mark), (std::vector<std::int32_t>{0}));
  const auto asked = sentOf<Quotation_SortRequestVO>(mark);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().date, 0);
  EXPECT_TRUE(l.isFeedNoticeShown()) << "until an answer is in";
  // The window is read from the model after the reconnect, so the answer fits the request just
  // sent. Price 13 instead of 12.50 tells newly filled rows from values kept over the loss.
  deliver(answer("01", 1, static_cast<int>(l.model().endCommodityNum()), 13));
  EXPECT_FALSE(l.isFeedNoticeShown());
  EXPECT_EQ(cell(0)->shown("CurPrice").text, "13.00");
}

TEST_F(QuoteListScreenTest, ATouchTakesTheLoadingIndicatorAway) {
  showIssueMarket(40, false);
  ASSERT_TRUE(list().isActivityIndicatorShown());
  // The gesture recognizer belongs to the container while the indicator belongs to the list, so
  // the touch has to be passed on to the page on show.
  container().tapGestureRcg()->simulateTap(QPointF(100, 200), list().contentTableView());
  EXPECT_FALSE(list().isActivityIndicatorShown());
}

TEST_F(QuoteListScreenTest, DraggingOffTheSearchButtonShowsTheServerName) {
  startWith({"1"});
  market("01", "挂牌市场", 3);
  Quotation_StoreSettings::setDisplayMarket("1", {"01"});
  auto server = std::make_shared<Quotation_ServerNameResponseVO>();
  server->serverName = "模拟行情服务器";
  store->processResponseVO(server);
  auto& c = show();
  Button* search = c.searchButton();
  ASSERT_TRUE(search && search->isVisible());
  // The events are built by hand because a plain tap would release inside the button. Here the
  // press is at y 5 and the release at y 300, well below it.
  const QPointF inside(5, 5);
  const QPointF outside(5, 300);
  QMouseEvent press(QEvent::MouseButtonPress, inside, search->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(search, &press);
  // A move names no button of its own but reports the left one as held; the release below is the
  // reverse. All three go to the button itself, as Qt keeps sending the mouse to the widget that
  // was pressed, even outside its bounds.
  QMouseEvent move(QEvent::MouseMove, outside, search->mapToGlobal(outside), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(search, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, outside, search->mapToGlobal(outside), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(search, &release);
  bool shown = false;
  // The message is looked up by its text among all labels under the container's view, so the test
  // does not depend on which widget shows it.
  for (QLabel* label : c.view()->findChildren<QLabel*>())
    shown = shown || label->text() == QStringLiteral("您当前连接服务器：模拟行情服务器");
  EXPECT_TRUE(shown);
  EXPECT_EQ(c.presentedViewController(), nullptr) << "no search was opened";
}

TEST_F(QuoteListScreenTest, ScreenshotsAtPhoneSizes) {
  startWith({"1", "3", "4"});
  market("01", "挂牌市场", 40);
  market("02", "竞价市场", 10);
  Quotation_StoreSettings::setDisplayMarket("1", {"01", "02"});
  for (const QSize size : {QSize(375, 667), QSize(320, 480)}) {
    show(0, size);
    auto& l = list();
    // Each show() starts with a list that waits for data, so every size needs its own answer, cut
    // to the number of rows that fit.
    deliver(answer("01", 1, static_cast<int>(l.model().endCommodityNum())));
    // Every visible row and title lies inside the window.
    const QRect screen = window->widget()->rect();
    // One title from the fixed code column and one from the scrolling band. Their positions are
    // relative to their parents, hence the mapping to window coordinates before the comparison.
    for (QWidget* w : {static_cast<QWidget*>(l.titleButton("Code")), static_cast<QWidget*>(l.titleButton("CurPrice"))})
      EXPECT_TRUE(screen.contains(QRect(w->mapTo(window->widget(), QPoint(0, 0)), w->size()))) << size.width();
    const auto shot = screenshot("issue-list-" + std::to_string(size.width()) + "x" + std::to_string(size.height()));
    EXPECT_FALSE(QPixmap(QString::fromStdString(shot)).isNull());
  }
}

TEST_F(QuoteListScreenTest, ScreenBaseIndicatorAndTitle) {
  // Seen through the base type, className() must still name the actual screen, so the call has to
  // reach the derived class.
  auto& base = static_cast<Quotation_BaseVC&>(showIssueMarket(3, false));
  auto& c = container();
  EXPECT_EQ(base.className(), "Quotation_MultiQuoteIssueVC");

  // Hiding before any show changes nothing; two shows make one indicator.
  auto fresh = std::make_shared<Quotation_BaseVC>();
  fresh->loadViewIfNeeded();
  fresh->hideActivityIndicatorView();
  EXPECT_FALSE(fresh->isActivityIndicatorShown());
  fresh->showActivityIndicatorView();
  // Shows are not counted: the second reuses the first indicator, and the single hide below is
  // enough to take it away.
  fresh->showActivityIndicatorView();
  EXPECT_EQ(fresh->view()->findChildren<platform::ui::BusyIndicator*>().size(), 1u);
  fresh->hideActivityIndicatorView();
  EXPECT_FALSE(fresh->isActivityIndicatorShown());

  // The title is shown, not kept.
  c.setLogoTitle(QStringLiteral("自选"));
  EXPECT_EQ(qobject_cast<QLabel*>(c.navigationItem().titleView())->text(), QStringLiteral("自选"));
  EXPECT_TRUE(c.logoTitle().isEmpty());
}

// Each trade mode's title band as the user sees it: the code, then the mode's
// columns left to right under their captions; a tap on a sortable title asks
// for the rows sorted by that column's sort code, the others are plain labels.
TEST_F(QuoteListScreenTest, EachModesTitleBandShowsItsColumnsAndSortsByTheirCodes) {
  startWith({"1", "3", "4"});
  market("01", "挂牌市场", 30);
  market("02", "竞价市场", 30);
  market("03", "现货市场", 30);
  Quotation_StoreSettings::setDisplayMarket("1", {"01"});
  Quotation_StoreSettings::setDisplayMarket("3", {"02"});
  Quotation_StoreSettings::setDisplayMarket("4", {"03"});
  // The expected captions come from this table, so the test checks which columns a mode shows and
  // in what order, not the wording.
  const auto table = Quotation_MultiQuoteItemInfo::getHTItemInfo();
  struct Mode {
    int index;
    const char* market;
    std::vector<std::string> columns;  // the band left of the code column excluded
    std::vector<std::pair<const char*, int>> sorts;  // a sortable title and its code
  };
  const std::vector<std::string> issue = Quotation_MultiQuoteItemInfo::getAllIssueMultiQuoteItem();
  // The first mode uses the issue columns, the second a list of its own, and the third the issue
  // columns less the last one. The sort pairs of the second and third are samples; a column keeps
  // the same code in each mode, such as 6 for "TotalMoney".
  const Mode modes[] = {
      {0, "01", issue, {{"Code", 0}, {"CurPrice", 1}, {"UpValue", 2}, {"UpRate", 3}, {"TotalMoney", 6},
                        {"TotalAmount", 9}, {"AmountRate", 5}, {"ConsignRate", 7}, {"ChangeRate", 11}}},
      {1, "02", {"Name", "CurPrice", "UpValue", "UpRate", "BuyPrice", "SellPrice", "OpenPrice", "HighPrice",
                 "LowPrice", "YesterBalance"}, {{"CurPrice", 1}, {"UpValue", 2}}},
      {2, "03", std::vector<std::string>(issue.begin(), issue.end() - 1), {{"TotalMoney", 6}, {"ConsignRate", 7}}},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.market);
    show(m.index);
    auto& l = list();
    ASSERT_EQ(l.hqMarketID(), m.market);
    // The code column stays; the band beside it scrolls.
    std::vector<QString> shown{l.titleButton("Code")->title()};
    std::vector<std::pair<int, QString>> band;
    // Direct children only, so that labels nested inside a title button are not taken for titles
    // of their own. Sortable titles are buttons and the rest labels, and both must be gathered to
    // see the whole band.
    for (QWidget* w : l.titleScrollView()->contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (auto* b = qobject_cast<Button*>(w)) band.emplace_back(w->x(), b->title());
      else if (auto* t = qobject_cast<QLabel*>(w)) band.emplace_back(w->x(), t->text());
    }
    // findChildren follows the order of the child objects, not their place on screen, so the
    // titles are sorted by x before the comparison.
    std::sort(band.begin(), band.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& title : band) shown.push_back(title.second);
    std::vector<QString> expected{QString::fromStdString(table.at("Code").name())};
    // "Name" appears in the column lists but gets no title of its own, so it is left out here.
    for (const std::string& key : m.columns)
      if (key != "Name") expected.push_back(QString::fromStdString(table.at(key).name()));
    EXPECT_EQ(shown, expected);

    ASSERT_FALSE(sentOf<Quotation_SortRequestVO>().empty());
    EXPECT_EQ(sentOf<Quotation_SortRequestVO>().back().sortType, 10) << "no column chosen yet";
    // Takes the loading indicator away, which would otherwise block the first tap below.
    deliver(answer(m.market, 1, static_cast<int>(l.model().endCommodityNum())));
    for (const auto& [key, code] : m.sorts) {
      SCOPED_TRACE(key);
      Button* title = l.titleButton(key);
      ASSERT_TRUE(title) << "a sortable title is a button";
      // The mark is set anew for each title, so exactly one request per tap can be checked. The
      // answer at the end of the pass carries the same code; without it the list would still be
      // loading at the next tap.
      const std::size_t mark = sent().size();
      ASSERT_TRUE(testsupport::ui::tap(title));
      const auto asked = sentOf<Quotation_SortRequestVO>(mark);
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].sortType, code);
      deliver(answer(m.market, 1, static_cast<int>(l.model().endCommodityNum()), 12.5f, static_cast<std::uint8_t>(code)));
    }
    EXPECT_EQ(l.titleButton("Name"), nullptr);
    // Null holds whether the column is missing from the mode or shown as a plain label, as in the
    // second mode, where "OpenPrice" is part of the band.
    EXPECT_EQ(l.titleButton("OpenPrice"), nullptr) << "no sort by the opening price";
    // Drops this mode's window before the next one is shown. The list reference and the title
    // pointers of this pass must not be used after this point.
    window.reset();
    testsupport::ui::settle();
  }
}
