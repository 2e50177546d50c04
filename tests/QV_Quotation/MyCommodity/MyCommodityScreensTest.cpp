// The my-commodity tab as the user meets it: the container, its lists and
// rows, push and polling, and the editing screen.

#include <QLabel>
#include <QPixmap>

#include "MyCommodityFixture.h"
#include "QV_Quotation/Communicate/QuotationCommunicate.h"
#include "QV_Quotation/QuoteList/Quotation_QuoteRowLayout.h"
#include "platform/ui/Controls.h"
#include "platform/ui/LayoutCheck.h"

using platform::ui::Button;
using platform::ui::IndexPath;

namespace {

// Drives the my-commodity tab and its editing screen through taps, drags, replies and posted
// notifications, then checks what is on show, what was sent and what was saved. A test sets trade
// modes and markets first, then the user's list, and only then shows the tab, because the screen
// reads them as it loads. Rows live in three places that have to agree: the page's data list, the
// store's array and the saved "market_commodity" strings that this helper reads back. Traffic is
// checked by noting the length of the sent list before an action and looking only at what follows
// it.
std::vector<std::string> storedTexts(const std::string& key) {
  return platform::UserDefaults::standard()->getStringList(key).value_or(std::vector<std::string>{});
}

}  // namespace

TEST_F(MyCommodityScreenTest, OneTradeModeShowsATitleTheBridgeChoosesTheSegment) {
  modes({{"1", {"01"}}});
  auto& one = showTab();
  auto* title = qobject_cast<QLabel*>(one.navigationItem().titleView());
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), QStringLiteral("自选"));
  EXPECT_EQ(one.tradeModeSegmentedControl(), nullptr);
  EXPECT_EQ(one.tradeModeIDArray(), (std::vector<std::string>{"1"}));

  // Three modes; the bridge asks for the time-bargain one before loading,
  // then for the quote one.
  modes({{"1", {"01"}}, {"3", {"02"}}, {"4", {"03"}}});
  platform::ui::Screen::setPortraitSize({375, 667});
  navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(
      platform::ui::Storyboard(quotation_storyboards::kMyCommodity).instantiateInitialViewController());
  QuotationCommunicate bridge;
  // The call comes before a window exists, so the container has to keep the choice until it loads.
  // "4" is the third of the modes "1", "3", "4", hence segment 2 below.
  bridge.setTradeMode(&tab(), std::string("4"), true, true);
  window = std::make_unique<platform::ui::Window>();
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();
  testsupport::ui::settle();
  auto& three = tab();
  ASSERT_TRUE(three.tradeModeSegmentedControl());
  EXPECT_EQ(three.tradeModeSegmentedControl()->selectedSegmentIndex(), 2);
  EXPECT_EQ(three.pageVC(), three.pageFor(Quotation_MyCommodityVC::kTimebargainPage));
  // The same call on a tab already on show has to switch at once: "3" is the second mode, so
  // segment 1, and the page changes from the time-bargain one to the quote one.
  bridge.setTradeMode(&three, std::string("3"), true, false);
  EXPECT_EQ(three.currentSegmentIndex(), 1);
  EXPECT_EQ(three.pageVC(), three.pageFor(Quotation_MyCommodityVC::kQuotePage));
  EXPECT_EQ(three.pageVC()->config().tradeModeID, "3");
}

TEST_F(MyCommodityScreenTest, RepliesMergeByCommodityAndOtherTradeModesAreIgnored) {
  modes({{"1", {"01"}}, {"3", {"02"}}});
  market("01", "挂牌市场", 3);
  market("02", "竞价市场", 3);
  myList("1", {myCommodityRow("01", "0101"), myCommodityRow("01", "0102")});
  showTab();
  ASSERT_EQ(page().config().tradeModeID, "1");
  // The reply holds one listed commodity and one the user never added. 0101 takes the price 12.5,
  // 0103 must not become a row, and 0102, which the reply leaves out, still shows "--".
  reply({myCommodityRow("01", "0101", 12.5f, 12), myCommodityRow("01", "0103", 9, 9)});
  EXPECT_EQ(myCommodityIDs(page().dataList()), (std::vector<std::string>{"01/0101", "01/0102"}));
  EXPECT_EQ(page().dataList()[0].curPrice, 12.5f);
  ASSERT_TRUE(rowCell(0, 0));
  EXPECT_EQ(rowCell(0, 0)->shown("CurPrice").text, "12.50");
  EXPECT_EQ(rowCell(0, 1)->shown("CurPrice").text, "--") << "B keeps what it had";

  // A reply whose first row is a market of the quote trade mode changes nothing.
  reply({myCommodityRow("02", "0101", 99, 9)});
  // The reply reuses the commodity ID 0101 under market 02, so a merge that looked at the
  // commodity ID alone would have put 99 here.
  EXPECT_EQ(page().dataList()[0].curPrice, 12.5f);
}

TEST_F(MyCommodityScreenTest, TheStoredListIsPrunedOnlyAgainstAKnownMarketList) {
  const std::string key = "myIssueCommodity_" + user;
  modes({{"1", {"01"}}});
  market("01", "挂牌市场", 3);
  // Market 09 belongs to no known market, so 09/0901 is the entry that has to go, from the page
  // and from both saved copies.
  myList("1", {myCommodityRow("01", "0101"), myCommodityRow("09", "0901")});
  showTab();
  EXPECT_EQ(myCommodityIDs(page().dataList()), (std::vector<std::string>{"01/0101"}));
  EXPECT_EQ(storedTexts(key), (std::vector<std::string>{"01_0101"}));
  EXPECT_EQ(platform::UserDefaults::suite(Quotation_NSUserDefaultsTools::kGroupSuite)->getStringList(key),
            (std::vector<std::string>{"01_0101"}));

  // No market list known for the trade mode: the user's list stays whole.
  store->setMarketLists({});
  // Saved again because the first showing removed the 09 entry. Against an empty market list both
  // entries look unknown, so pruning now would wipe the user's whole list.
  myList("1", {myCommodityRow("01", "0101"), myCommodityRow("09", "0901")});
  showTab();
  EXPECT_EQ(myCommodityIDs(page().dataList()), (std::vector<std::string>{"01/0101", "09/0901"}));
  EXPECT_EQ(storedTexts(key), (std::vector<std::string>{"01_0101", "09_0901"}));
}

TEST_F(MyCommodityScreenTest, PushAndPollingOnAppearingLeavingAndReconnecting) {
  modes({{"1", {"01"}}});
  market("01", "挂牌市场", 3);
  myList("1", {myCommodityRow("01", "0101")});
  auto& c = showTab();
  auto away = [&] {
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    testsupport::ui::settle();
  };
  auto back = [&] {
    navigation->popViewController(false);
    testsupport::ui::settle();
  };
  auto reconnect = [&] {
    platform::NotificationCenter::defaultCenter().post(quotation_notifications::kSocketConnect);
    testsupport::ui::settle();
  };
  // The pages expected for each refresh setting. With 5 the page polls: appearing and leaving send
  // no page, and a reconnection sends -100. With -1 there is no polling thread: 7 goes out on
  // appearing, -100 on leaving and 7 again after a reconnection. 0 differs from -1 only in sending
  // no page on appearing.
  const struct {
    std::int64_t interval;
    std::vector<std::int32_t> appearing, leaving, reconnecting;
    bool polls;
  } cases[] = {
      {5, {}, {}, {-100}, true},
      {-1, {7}, {-100}, {7}, false},
      {0, {}, {-100}, {7}, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.interval);
    // The setting changes while another screen is on top, so that back() is a real appearance that
    // picks up the new value.
    away();
    store->setAskforDataTimeSpace(k.interval);  // as the user centre sets it
    // An index into the sent requests: the checks after it count only what was sent from here on,
    // not the traffic of earlier cases.
    std::size_t mark = sent().size();
    back();
    EXPECT_EQ(pagesSent(mark), k.appearing);
    EXPECT_EQ(quoteRequests(mark).size(), 1u) << "one first request";
    EXPECT_EQ(page().askForDataThread() != nullptr, k.polls);
    mark = sent().size();
    away();
    EXPECT_EQ(pagesSent(mark), k.leaving);
    // Holds for the polling case too: a thread left running would keep asking for a page nobody
    // sees.
    EXPECT_EQ(page().askForDataThread(), nullptr);
    back();
    // Taken after back(), so that the requests made on appearing are not counted as the answer to
    // the reconnection.
    mark = sent().size();
    reconnect();
    EXPECT_EQ(pagesSent(mark), k.reconnecting);
    if (k.polls) {
      EXPECT_NE(page().askForDataThread(), nullptr);
      EXPECT_TRUE(quoteRequests(mark).empty()) << "the thread asks one interval later";
    } else {
      EXPECT_EQ(quoteRequests(mark).size(), 1u);
    }
  }
  (void)c;
}

TEST_F(MyCommodityScreenTest, TheNoticeShowsWhileTheConnectionIsDown) {
  modes({{"1", {"01"}}});
  market("01", "挂牌市场", 3);
  myList("1", {myCommodityRow("01", "0101", 12.5f, 12)});
  showTab();
  platform::NotificationCenter::defaultCenter().post(quotation_notifications::kSocketDisconnect);
  // Checked without settling first, so the notice has to be up by the time the post returns. Its
  // removal below is given a settle.
  EXPECT_TRUE(page().isFeedNoticeShown());
  const auto shot = screenshot("notice-375x667");
  // Loading the file again shows that the picture was written and can be read; its content is not
  // compared.
  EXPECT_FALSE(QPixmap(QString::fromStdString(shot)).isNull());
  platform::NotificationCenter::defaultCenter().post(quotation_notifications::kSocketConnect);
  testsupport::ui::settle();
  EXPECT_FALSE(page().isFeedNoticeShown());
}

TEST_F(MyCommodityScreenTest, RowsFormatTheMyCommodityWay) {
  Quotation_QuoteRowCell cell(QStringLiteral("MyCommodityIssueContentCell"),
                              Quotation_MultiQuoteItemInfo::getAllIssueMultiQuoteItem(), {});
  cell.setMyCommodityRow(true);
  Quotation_CommodityProperty property;
  property.marketID = "01";
  property.commodityID = "0101";
  property.commodityName = "白银";
  property.minFloat = 0.01f;
  Quotation_QuoteRowValues rise;
  rise.yesterBalancePrice = 10;
  rise.curPrice = 10.15f;
  rise.totalAmount = 123456;
  rise.totalMoney = 2.5e8;
  rise.reserveCount = 0;
  rise.buyAmount = 7;
  Quotation_QuoteRowValues turnover;
  turnover.yesterBalancePrice = 12;
  turnover.curPrice = 12.6f;
  turnover.totalAmount = 50;
  turnover.reserveCount = 2000;
  const struct {
    // Held by reference, so the two value rows are declared before the table and must outlive it.
    const Quotation_QuoteRowValues& row;
    const Quotation_CommodityProperty* property;
    const char* key;
    const char* text;
  } cases[] = {
      {rise, &property, "UpRate", "+1.50%"},
      {rise, &property, "TotalAmount", "12.35万"},
      {rise, &property, "TotalMoney", "2.50亿"},
      {rise, &property, "ChangeRate", "--"},   // no open interest
      {rise, &property, "ConsignRate", "0.00%"},
      {rise, &property, "BuyAmount", "7"},
      {turnover, &property, "CurPrice", "12.60"},
      {turnover, nullptr, "CurPrice", "13"},    // no property: no decimals
      {turnover, &property, "ChangeRate", "2.50%"},
  };
  for (const auto& k : cases) {
    // One cell serves all the cases, so a call also has to replace the texts left by the row
    // before. Worked values: (10.15 - 10) / 10 is +1.50%, 123456 / 10000 is 12.35万, 2.5e8 / 1e8 is
    // 2.50亿, and a turnover of 50 against 2000 is 2.50%.
    cell.setCommodityDetailWithSort(k.row, k.property, QStringLiteral("加载中…"));
    EXPECT_EQ(cell.shown(k.key).text, k.text) << k.key;
  }
  cell.setCommodityDetailWithSort(rise, &property, {});
  EXPECT_EQ(cell.shown("UpRate").color, Quotation_ListColor::PureRed);
  EXPECT_EQ(cell.labelFor("UpRate")->textColor(), QColor(255, 0, 0));
  // A copy in which only the price moves, to the other side of the balance price: (9.85 - 10) / 10
  // is -1.50%, so the sign and the colour are what change.
  Quotation_QuoteRowValues fall = rise;
  fall.curPrice = 9.85f;
  cell.setCommodityDetailWithSort(fall, &property, {});
  EXPECT_EQ(cell.shown("UpRate").text, "-1.50%");
  EXPECT_EQ(cell.shown("UpRate").color, Quotation_ListColor::Decrease);

  // The title strip and the rows rest on 80-point columns.
  modes({{"1", {"01"}}});
  showTab();
  // An offset goes to the nearest multiple of 80: 139 / 80 is 1.74 and gives 160, 119 / 80 is 1.49
  // and gives 80, 45 / 80 is 0.56 and gives 80. The negative offset ends at 0.
  for (const auto& [x, rest] : {std::pair{139.0, 160.0}, {119.0, 80.0}, {-30.0, 0.0}, {45.0, 80.0}}) {
    QPointF target(x, 0);
    // The target is passed in and rewritten in place; the next line reads the adjusted value.
    page().scrollViewWillEndDragging(*page().titleScrollView(), {}, target);
    EXPECT_EQ(target, QPointF(rest, 0)) << x;
  }
}

TEST_F(MyCommodityScreenTest, SectionsByMarketSortTitlesAndScreenshots) {
  modes({{"1", {"01", "05"}}, {"4", {"03"}}});
  market("01", "挂牌市场", 3);
  market("05", "现货市场", 2);
  // Market 05 stands between rows of market 01 on purpose: the page has to gather them into a
  // section of three and a section of one.
  const std::vector<Quotation_MyCommodityQuote> list{myCommodityRow("01", "0101"), myCommodityRow("05", "0501"),
                                                     myCommodityRow("01", "0102"), myCommodityRow("01", "0103")};
  for (const QSize size : {QSize(375, 667), QSize(320, 480)}) {
    myList("1", list);
    showTab(0, size);
    auto& l = page();
    EXPECT_EQ(l.contentTableView()->numberOfSections(), 2);
    EXPECT_EQ(l.contentTableView()->numberOfRowsInSection(0), 3);
    reply({myCommodityRow("01", "0101", 12.5f, 12), myCommodityRow("05", "0501", 3, 3.2f),
           myCommodityRow("01", "0102", 11, 12), myCommodityRow("01", "0103", 13, 12)});
    Button* price = l.titleButton("CurPrice");
    ASSERT_TRUE(price);
    ASSERT_TRUE(testsupport::ui::tap(price));
    EXPECT_TRUE(price->title().endsWith(QStringLiteral("↑")));
    // Sorting stays inside a section. Market 01 is ordered 11, 12.5, 13, while 0501 keeps its
    // place at the end although its price of 3 is the lowest.
    EXPECT_EQ(myCommodityIDs(l.dataList()),
              (std::vector<std::string>{"01/0102", "01/0101", "01/0103", "05/0501"}));
    auto* header = l.contentTableView()->headerViewForSection(1);
    ASSERT_TRUE(header);
    auto* name = header->findChild<platform::ui::Label*>(QStringLiteral("marketNameLabel"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("现货市场"));
    // A failure is added per finding instead of stopping at the first, so one run lists the layout
    // problems of this size.
    for (const auto& finding : platform::ui::layout::check(window->widget()))
      ADD_FAILURE() << finding.toString().toStdString();
    const auto shot = screenshot("mycommodity-" + std::to_string(size.width()) + "x" + std::to_string(size.height()));
    EXPECT_FALSE(QPixmap(QString::fromStdString(shot)).isNull());
  }

  // Single-market mode: no headers.
  modes({{"1", {"01"}}}, "01");
  myList("1", list);
  showTab();
  EXPECT_EQ(page().heightForHeaderInSection(*page().contentTableView(), 0), 0);
}

// ---- editing --------------------------------------------------------------------

class MyCommodityEditTest : public MyCommodityScreenTest {
 protected:
  void SetUp() override {
    MyCommodityScreenTest::SetUp();
    modes({{"1", {"A", "B", "C"}}});
    market("A", "甲市场", 3);
    market("B", "乙市场", 3);
    market("C", "丙市场", 3);
    key = "myIssueCommodity_" + user;
  }
  // Shows the tab with the given entries and opens the editing screen over it. The first letter of
  // an entry is its market, so "A1" becomes commodity A1 of market A and is saved as "A_A1".
  // Without the button the screen is built by hand, which leaves room to give it the manual timer.
  Quotation_EditMyCommodityVC& openEdit(const std::vector<std::string>& entries, bool viaButton = true) {
    std::vector<Quotation_MyCommodityQuote> rows;
    for (const auto& e : entries) rows.push_back(myCommodityRow(e.substr(0, 1), e));
    myList("1", rows);
    showTab();
    if (viaButton) {
      EXPECT_TRUE(testsupport::ui::tap(tab().editButton()));
    } else {
      auto edit = platform::ui::Storyboard(quotation_storyboards::kEdit)
                      .instantiate<Quotation_EditMyCommodityVC>(quotation_mycommodity_storyboards::kEditList);
      // Set before the push, so that requests made while the screen loads already wait on the
      // manual timer.
      edit->setScheduler(timer.scheduler());
      navigation->pushViewController(edit, false);
    }
    testsupport::ui::settle();
    auto* edit = dynamic_cast<Quotation_EditMyCommodityVC*>(navigation->topViewController());
    EXPECT_TRUE(edit);
    return *edit;
  }
  std::vector<std::string> stored() const { return storedTexts(key); }
  // Finds the control in a section's header as it is now. Callers look it up again after a change,
  // since sections move and headers can be made anew. Null when the section has no header view.
  Button* moveToTop(Quotation_EditMyCommodityVC& edit, int section) const {
    auto* header = edit.marketCommodityTableView()->headerViewForSection(section);
    return header ? header->findChild<Button*>() : nullptr;
  }
  // A row can hold other buttons, so the delete button is picked by its tag. Null when there is no
  // cell at that place or no such button in it.
  Button* deleteButton(Quotation_EditMyCommodityVC& edit, int section, int row) const {
    auto* cell = edit.marketCommodityTableView()->cellForRowAtIndexPath(IndexPath{section, row});
    if (!cell) return nullptr;
    for (Button* button : cell->findChildren<Button*>())
      if (button->tag() == Quotation_EditMyCommodityVC::kDeleteTag) return button;
    return nullptr;
  }

  std::string key;
  // Time moves only when a test advances it, so waiting requests can be counted before they are
  // sent.
  MyCommodityFakeTimer timer;
};

TEST_F(MyCommodityEditTest, DraggingInsideAGroupAndMovingAGroupToTheTop) {
  auto& edit = openEdit({"A1", "B1", "A2"});
  EXPECT_TRUE(edit.hidesBottomBarWhenPushed());
  auto* table = edit.marketCommodityTableView();
  ASSERT_EQ(table->numberOfSections(), 2);
  ASSERT_TRUE(table->dragRow({0, 1}, {0, 0}));
  // The list began as A1, B1, A2. The drag saves it group by group, so A2 and A1 now stand
  // together ahead of B1.
  EXPECT_EQ(stored(), (std::vector<std::string>{"A_A2", "A_A1", "B_B1"}));
  EXPECT_EQ(myCommodityIDs(store->myIssueCommodityArray()), (std::vector<std::string>{"A/A2", "A/A1", "B/B1"}));
  // A drop into another section puts the row back.
  EXPECT_FALSE(table->dragRow({0, 0}, {1, 0}));
  EXPECT_EQ(stored(), (std::vector<std::string>{"A_A2", "A_A1", "B_B1"}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 2);
  const auto shot = screenshot("edit-375x667");
  EXPECT_FALSE(QPixmap(QString::fromStdString(shot)).isNull());
  for (const auto& finding : platform::ui::layout::check(window->widget()))
    ADD_FAILURE() << finding.toString().toStdString();

  // The first group's control does nothing; B's moves B first.
  ASSERT_TRUE(moveToTop(edit, 0));
  // The tap itself must succeed: the control is there and enabled, and only its effect is nil.
  ASSERT_TRUE(testsupport::ui::tap(moveToTop(edit, 0)));
  EXPECT_EQ(stored(), (std::vector<std::string>{"A_A2", "A_A1", "B_B1"}));
  ASSERT_TRUE(testsupport::ui::tap(moveToTop(edit, 1)));
  EXPECT_EQ(stored(), (std::vector<std::string>{"B_B1", "A_A2", "A_A1"}));
  // Rows made again by the reload keep their delete button clear of the handle.
  for (const auto& finding : platform::ui::layout::check(window->widget()))
    ADD_FAILURE() << finding.toString().toStdString();

  // Going back shows the new order at once.
  navigation->popViewController(false);
  testsupport::ui::settle();
  EXPECT_EQ(myCommodityIDs(page().dataList()), (std::vector<std::string>{"B/B1", "A/A2", "A/A1"}));
}

TEST_F(MyCommodityEditTest, MovingBToTheTopOfAFreshList) {
  auto& edit = openEdit({"A1", "B1", "A2"});
  ASSERT_TRUE(testsupport::ui::tap(moveToTop(edit, 1)));
  // In the saved list A was split around B. Moving B writes whole groups, and A1 and A2 keep their
  // order among themselves.
  EXPECT_EQ(stored(), (std::vector<std::string>{"B_B1", "A_A1", "A_A2"}));
}

TEST_F(MyCommodityEditTest, DeletingRenumbersTheControlsAndTheLastEntryRemovesTheKey) {
  auto& edit = openEdit({"A1", "B1", "C1", "C2"});
  // B1 is the only row of its group, so the section goes too and C slides from section 2 to
  // section 1.
  ASSERT_TRUE(testsupport::ui::tap(deleteButton(edit, 1, 0)));
  EXPECT_EQ(stored(), (std::vector<std::string>{"A_A1", "C_C1", "C_C2"}));
  auto* table = edit.marketCommodityTableView();
  ASSERT_EQ(table->numberOfSections(), 2);
  for (Button* control : edit.moveToTopButtons())
    if (control->isVisible()) {
      // Two sections remain, so the valid tags are 0 and 1. A control of C still tagged 2 would
      // point past the last section.
      EXPECT_LT(control->tag(), 2);
    }
  ASSERT_TRUE(testsupport::ui::tap(moveToTop(edit, 1)));
  // A is now the second group, so the control found there has to carry 1 again after the move.
  EXPECT_EQ(moveToTop(edit, 1)->tag(), 1);
  EXPECT_EQ(stored(), (std::vector<std::string>{"C_C1", "C_C2", "A_A1"})) << "the control moved its own group";

  // A row of a group with more rows leaves the section in place.
  ASSERT_TRUE(testsupport::ui::tap(deleteButton(edit, 0, 1)));
  EXPECT_EQ(stored(), (std::vector<std::string>{"C_C1", "A_A1"}));
  ASSERT_TRUE(testsupport::ui::tap(deleteButton(edit, 0, 0)));
  // The same place twice: the first tap removes C1 and its section, which brings A1 to section 0,
  // row 0.
  ASSERT_TRUE(testsupport::ui::tap(deleteButton(edit, 0, 0)));
  // Asked with contains because storedTexts gives an empty list both for a missing key and for a
  // saved empty list.
  EXPECT_FALSE(platform::UserDefaults::standard()->contains(key));
  EXPECT_FALSE(platform::UserDefaults::suite(Quotation_NSUserDefaultsTools::kGroupSuite)->contains(key));
  EXPECT_TRUE(store->myIssueCommodityArray().empty());
  EXPECT_TRUE(table->isHidden());
}

TEST_F(MyCommodityEditTest, AnUnnamedRowAsksOnceAndShowsTheNameWhenItArrives) {
  // Opened without the button so that the screen runs on this test's timer. A7 is the entry whose
  // name is not known yet.
  auto& edit = openEdit({"A01", "A7"}, false);
  auto* table = edit.marketCommodityTableView();
  auto* cell = table->cellForRowAtIndexPath(IndexPath{0, 1});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->findChild<platform::ui::Label*>(QStringLiteral("commodityNameLabel"))->text(),
            QStringLiteral("加载中…"));
  // Two more reloads meet the same unnamed row while its request is still waiting, and must not
  // add another.
  edit.reloadContent();
  edit.reloadContent();
  EXPECT_EQ(timer.waiting(), 1u) << "one request per commodity waits";
  const std::size_t mark = sent().size();
  // The request leaves the timer for the send queue only once this time has passed, so the mark
  // before it separates it from earlier traffic.
  timer.advance(std::chrono::milliseconds(100));
  const auto asked = propertyRequests(mark);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].commodityID, "A7");

  auto answer = std::make_shared<Quotation_CommodityPropertyResponseVO>();
  Quotation_CommodityProperty p;
  p.marketID = "A";
  p.commodityID = "A7";
  p.commodityName = "铜";
  answer->commodityPropertyArray.push_back(p);
  deliver(answer);
  // Looked up again because the answer may have remade the row; the earlier pointer is not relied
  // on.
  cell = table->cellForRowAtIndexPath(IndexPath{0, 1});
  EXPECT_EQ(cell->findChild<platform::ui::Label*>(QStringLiteral("commodityNameLabel"))->text(), QStringLiteral("铜"));
  EXPECT_EQ(timer.waiting(), 0u);
}
