// Subscriptions and placements: the quantity checks, the amounts of a
// placement, the list rows, and the screens against the loopback issue
// server (one send per confirmation, a closed issue, a lost reply).
#include "IssueTestSupport.h"
#include "QV_Issue/Controller/Issue/Issue_SubscribeOrderVC.h"
#include "QV_Issue/Controller/Issue/Issue_SubscribeQueries.h"
#include "QV_Issue/Controller/Issue/Issue_SubscribeRules.h"
#include "QV_Issue/Controller/Issue/Issue_SubscribeRows.h"
#include "QV_Issue/Controller/Issue_MainViewController.h"
#include "QV_Issue/Tools/Issue_SelectItemsUtil.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "support/Artifacts.h"
#include "trade/IssueSubscriptionServer.h"

namespace {

using namespace issuetest;
namespace ui = testsupport::ui;

TEST(IssueSubscribeRules, SubscriptionQuantityIsWholeAndWithinTheTerms) {
  // As the cases show, the three numbers act as smallest quantity, largest quantity and step.
  const Issue_SubscriptionTerms terms{100, 1000, 100};
  // With a step of 0 nothing counts as a multiple, so even 100 and 1000, which are within the
  // limits, are refused and no remainder by zero is taken.
  const Issue_SubscriptionTerms noStep{100, 1000, 0};
  // All three limits are 0, so a positive quantity such as 5 is already above the largest one.
  // Until terms arrive nothing can be subscribed.
  const Issue_SubscriptionTerms none{};  // the terms never arrived
  struct Case {
    const char* quantity;
    Issue_SubscriptionTerms terms;
    std::optional<std::string> refusal;
  };
  // Several texts break more than one rule, which fixes the order of the checks. 1001 is above the
  // maximum and no multiple of 100, and the maximum is reported; 50 is below the minimum and no
  // multiple either, and the minimum is reported. 150 passes both limits and fails on the step,
  // leaving 50. The twenty-digit number doesn't fit in 64 bits and is refused as not whole, not as
  // too large.
  const Case cases[] = {
      {"1000", terms, std::nullopt},
      {"100", terms, std::nullopt},
      {"1001", terms, "txIssueOrderQuantitybudayuzuida"},
      {"0", terms, "txIssueOrderQuantityIsdayu0"},
      {"", terms, "txIssueOrderQuantityIsdayu0"},
      {"50", terms, "txIssueOrderQuantitybuxiaoyuzuixiao"},
      {"150", terms, "txIssueOrderQuantityIszhengshubei"},
      {"12abc", terms, "txIssueOrderQuantityNotWhole"},
      {"-5", terms, "txIssueOrderQuantityNotWhole"},
      {"0100", terms, "txIssueOrderQuantityNotWhole"},
      {"1.5", terms, "txIssueOrderQuantityNotWhole"},
      {"+100", terms, "txIssueOrderQuantityNotWhole"},
      {"99999999999999999999", terms, "txIssueOrderQuantityNotWhole"},
      {"100", noStep, "txIssueOrderQuantityIszhengshubei"},
      {"1000", noStep, "txIssueOrderQuantityIszhengshubei"},
      {"5", none, "txIssueOrderQuantitybudayuzuida"},
  };
  // The quotes keep the empty quantity visible in a failure message.
  for (const Case& c : cases)
    EXPECT_EQ(Issue_subscriptionRefusal(c.quantity, c.terms), c.refusal) << '"' << c.quantity << '"';
}

// Builds a placement row that varies only in what a test is about. Money and fees are totals for
// the whole offered quantity, not prices per unit. The default type "0" is one that can be taken
// up.
Issue_ReissueCommodityInfo issueSubscribePlacement(const char* offered, const char* money, const char* fees,
                                                   const char* type = "0") {
  Issue_ReissueCommodityInfo row;
  row.commodityID = "0101";
  row.registerDate = "2024-01-02";
  row.P_RE_Q = offered;
  row.P_RE_M = money;
  row.P_RE_FE = fees;
  row.RE_T = type;
  return row;
}

TEST(IssueSubscribeRules, PlacementAmountsAndChecks) {
  // 1000 for 200 units gives 5 per unit, and a fee of 10 gives 0.05 per unit. The amounts below
  // are the quantity times these: 50 units cost 250.00 with a fee of 2.50.
  const auto choice = Issue_placementChoice(issueSubscribePlacement("200", "1000", "10"));
  ASSERT_FALSE(choice.refusal);
  EXPECT_EQ(choice.offer.quantity, 200);
  EXPECT_EQ(choice.offer.registerDate, "2024-01-02");
  struct Amounts {
    const char* quantity;
    const char* amount;
    const char* fee;
  };
  // An empty quantity counts as zero and shows 0.00, so the labels have a value while the field is
  // being edited.
  for (const Amounts& a : {Amounts{"200", "1000.00", "10.00"}, Amounts{"50", "250.00", "2.50"},
                           Amounts{"", "0.00", "0.00"}, Amounts{"1", "5.00", "0.05"}}) {
    EXPECT_EQ(Issue_placementAmount(a.quantity, choice.offer.pricePerUnit), a.amount) << a.quantity;
    EXPECT_EQ(Issue_placementAmount(a.quantity, choice.offer.feePerUnit), a.fee) << a.quantity;
  }
  struct Check {
    const char* quantity;
    std::optional<std::string> refusal;
  };
  // A text worth zero is told as missing even when written "0.0", while "0.5" is told as not
  // whole. There is no minimum or step here: 50 passes simply because it is no more than the 200
  // offered.
  for (const Check& c : {Check{"200", std::nullopt}, Check{"50", std::nullopt},
                         Check{"201", "txReissueQuantityIsUpMax"}, Check{"0.5", "txReissueQuantityNotWhole"},
                         Check{"12abc", "txReissueQuantityNotWhole"}, Check{"", "txReissueQuantityIsNil"},
                         Check{"0", "txReissueQuantityIsNil"}, Check{"0.0", "txReissueQuantityIsNil"}})
    EXPECT_EQ(Issue_placementRefusal(c.quantity, choice.offer.quantity), c.refusal) << '"' << c.quantity << '"';

  // With nothing offered there is no quantity to divide the totals by, so the row is refused
  // instead of yielding a price per unit. Type "1" is refused whatever its amounts.
  EXPECT_EQ(Issue_placementChoice(issueSubscribePlacement("0", "1000", "10")).refusal, "txReissueNothingOffered");
  EXPECT_EQ(Issue_placementChoice(issueSubscribePlacement("200", "1000", "10", "1")).refusal, "commodityIsReissue");
}

TEST(IssueSubscribeRows, CellTextsFollowTheirFormats) {
  // Paired with the dispose at the end of this test. Only EXPECT checks stand between them, and
  // these don't return early, so a failed check doesn't skip the dispose.
  Issue_SelectItemsUtil::initialize();
  Issue_IssueOrderQueryInfo order;
  order.commodityID = "0151";
  // Three decimals go in so that the cell shows both the grouping by thousands and the rounding to
  // two places.
  order.PRI = "1234567.891";
  order.STA = "4";
  // A start number of "0" shows as "--", just like the order number that was never set, while the
  // unset ic shows 0.00: each column has its own placeholder.
  order.S_N = "0";
  order.E_N = "10000010";
  const Issue_ListRow row = Issue_issueOrderQueryRow(order);
  EXPECT_EQ(row.title, "0151") << "no CO_N: the code";
  EXPECT_EQ(row.value("price"), "1,234,567.89");
  EXPECT_EQ(row.value("orderState"), "--");
  EXPECT_EQ(row.value("startNumber"), "--");
  EXPECT_EQ(row.value("endNumber"), "10000010");
  EXPECT_EQ(row.value("orderNO"), "--");
  EXPECT_EQ(row.value("ic"), "0.00");
  // A negative amount below one must keep both its sign and the zero before the point.
  order.PRI = "-0.5";
  EXPECT_EQ(Issue_issueOrderQueryRow(order).value("price"), "-0.50");

  // Answers with the code itself when it knows no name, so a row of an unknown commodity still
  // gets a title.
  const auto namer = [](const std::string& code) { return code == "0101" ? std::string("白银") : code; };
  auto placement = issueSubscribePlacement("200", "1000", "10", "2");
  EXPECT_EQ(Issue_reissueRow(placement, namer).title, "白银");
  EXPECT_EQ(Issue_reissueRow(placement, namer).value("reissueType"), "") << "a type not listed";
  // With no code there is nothing to look up or fall back on, and the title becomes "--".
  placement.commodityID.reset();
  EXPECT_EQ(Issue_reissueRow(placement, namer).title, "--");

  // The reply brings a name of its own, but the namer doesn't know 0999, so the title must be the
  // code.
  Issue_IssueTradeQueryInfo deal;
  deal.commodityID = "0999";
  deal.commodityName = "别名";
  deal.SE_F = "3";
  const Issue_ListRow dealRow = Issue_issueTradeQueryRow(deal, namer);
  EXPECT_EQ(dealRow.title, "0999") << "the module's name, not the reply's";
  EXPECT_EQ(dealRow.value("seCategory"), "");
  Issue_SelectItemsUtil::dispose();
}

// The screens against the loopback server, in a navigation stack.
class IssueSubscribeScreens : public IssueFixture {
 protected:
  // The base fixture is set up first and the screens are registered before a test shows one.
  // TearDown goes the other way round.
  void SetUp() override {
    IssueFixture::SetUp();
    Issue_SelectItemsUtil::initialize();
    Issue_registerScreens();
    live = loaded();
  }
  void TearDown() override {
    // Lets go of the screen stack while the item tables and the base fixture are still there.
    navigation.reset();
    Issue_SelectItemsUtil::dispose();
    IssueFixture::TearDown();
  }
  // Puts the screen at the root of a new navigation stack. A second call in the same test replaces
  // the former stack, and navigation then refers to the new one.
  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    navigation = std::make_shared<platform::ui::NavigationController>(screen);
    window.setRootViewController(navigation);
    ui::settle();
    return screen;
  }
  // Returns once the minimum reads 100, the sign that the terms have arrived; without them a
  // submitted quantity would be refused. It therefore suits only issues whose minimum is 100. The
  // check is an EXPECT because ASSERT can't be used in a function that returns a value.
  std::shared_ptr<Issue_IssueOrderVC> openOrder(const std::string& commodityID) {
    auto screen = std::make_shared<Issue_IssueOrderVC>();
    screen->setCommodityID(commodityID);
    show(screen);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return screen->labelText("minQuantityLabel") == "100"; }));
    return screen;
  }
  // The alert shown, confirmed with its first button.
  QString confirmAlert() {
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !ui::alertMessage(window).isEmpty(); }));
    // Read before the tap, since confirming takes the alert away.
    const QString message = ui::alertMessage(window);
    EXPECT_TRUE(ui::tapAlertAction(window, "确定"));
    return message;
  }
  sim::IssueSubscriptions& subscriptions() { return issue->subscriptions(); }
  // Writes the window's picture and answers what the layout check finds in it.
  std::string look(const std::string& name) {
    ui::settle();
    testsupport::saveScreenshot(window.widget(), name);
    QString findings;
    // One finding per line. Tests compare the result with "", so a failure prints the findings
    // themselves.
    for (const auto& finding : platform::ui::layout::check(window.widget())) findings += finding.toString() + '\n';
    return findings.toStdString();
  }

  std::shared_ptr<Issue_MemoryData> live;
  std::shared_ptr<platform::ui::NavigationController> navigation;
};

TEST_F(IssueSubscribeScreens, SubscribingChecksAsksOnceAndSendsWhatWasTyped) {
  auto screen = openOrder("0151");
  EXPECT_EQ(screen->labelText("issuePriceLabel"), "10.00");
  EXPECT_EQ(screen->labelText("maxAbleQuantityLabel"), "1000");
  EXPECT_EQ(look("issue_order"), "");
  // One text for each kind of refusal: off the step, not a number, above the maximum. Each alert
  // is confirmed before the next try, so a message can't be taken for the following one's.
  for (const char* refused : {"150", "12abc", "1001"}) {
    screen->issueQuantityTF()->setText(QString::fromLatin1(refused));
    screen->btnSubmitClick();
    EXPECT_FALSE(confirmAlert().isEmpty()) << refused;
  }
  // A quantity that passes the local checks makes the screen ask the server for the issue before
  // it asks the user; a refused one must not get that far.
  EXPECT_TRUE(server.requestsNamed("issue_commodity").empty()) << "refused before asking anything";

  screen->btnAllQuantityClick();
  EXPECT_EQ(screen->issueQuantityTF()->text(), "1000");
  screen->btnSubmitClick();
  // The question comes only after the server has answered, so the test waits for this exact text.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window) == "确定提交申购吗？"; }));
  // Declared before the token, so it still exists when the token is destroyed at the end of the
  // test.
  bool fundsTold = false;
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      kIssue_FirmStatusNotification, [&](const platform::Notification&) { fundsTold = true; });
  // Confirmed twice before the reply can come back (the alert's own tap
  // pumps events, so the reply could land between two taps): one send.
  ASSERT_TRUE(ui::tapAlertAction(window, "取消"));
  // Called directly in place of the alert's button. No events are pumped between the two calls, so
  // the first order is certainly still in flight at the second, which must answer false.
  EXPECT_TRUE(screen->submitIssueOrder_ok());
  EXPECT_FALSE(screen->submitIssueOrder_ok()) << "a second confirmation while the first is in flight";
  EXPECT_EQ(confirmAlert(), "申购成功");
  EXPECT_TRUE(fundsTold);
  const auto orders = server.requestsNamed("issue_order");
  // The success alert has already been seen, so the order has reached the server; exactly one may
  // be there.
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].element("I_QTY"), "1000");
  EXPECT_EQ(orders[0].element("C_I"), "0151");
  // The server's own book is checked as well as its request log.
  EXPECT_EQ(subscriptions().orderCount(kMarket, kTrader), 1);
}

TEST_F(IssueSubscribeScreens, AClosedIssueTellsTheListAndOrdersNothing) {
  auto screen = openOrder("0151");
  // Closed after the screen has loaded its terms, and 100 is a valid quantity, so only the
  // question put to the server on submitting can reveal it.
  subscriptions().setIssueOpen("0151", false);
  bool told = false;
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      kIssue_ChangeIssueOrderNotification, [&](const platform::Notification&) { told = true; });
  screen->issueQuantityTF()->setText("100");
  screen->btnSubmitClick();
  EXPECT_EQ(confirmAlert(), "该商品已停止申购");
  EXPECT_TRUE(told);
  EXPECT_TRUE(server.requestsNamed("issue_order").empty());
}

TEST_F(IssueSubscribeScreens, ALostReplySaysUnknownAndTheQueryShowsTheOrder) {
  auto screen = openOrder("0151");
  // Armed before the click, yet the confirmation question still has to appear: the reply lost is
  // the order's, not that of the check before it.
  subscriptions().dropNextReply();
  screen->issueQuantityTF()->setText("300");
  screen->btnSubmitClick();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window) == "确定提交申购吗？"; }));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_TRUE(confirmAlert().contains("结果未知"));
  // The first request came from opening the screen, the second follows the unknown result.
  EXPECT_TRUE(testsupport::pumpUntil([&] { return server.requestsNamed("issue_commodity_detail").size() == 2; }))
      << "the terms asked again";

  // The server took the order although its reply was lost, so the query is where the user finds
  // out. It loads by itself once shown.
  auto query = show(std::make_shared<Issue_IssueOrderQueryVC>());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return query->rows().size() == 1; }));
  EXPECT_EQ(query->rows()[0].value("quantity"), "300");
  // 300 units at 100 units a number take three numbers, 10000001 to 10000003, both ends included.
  EXPECT_EQ(query->rows()[0].value("startNumber"), "10000001");
  EXPECT_EQ(query->rows()[0].value("endNumber"), "10000003");
  // The section is opened first, so the height and the picture are those of the unfolded row.
  query->toggle(0);
  EXPECT_EQ(query->heightOfSection(0), 240);
  EXPECT_EQ(look("issue_order_query"), "");
}

TEST_F(IssueSubscribeScreens, AReplyWithoutReturnCodeIsAnError) {
  auto screen = openOrder("0151");
  // Replaces the answer to issue_order alone. The check before it is still answered normally, so
  // the confirmation question appears as usual.
  server.servlet(kServlet).reply("issue_order", sim::Envelope("issue_order").reply());
  bool fundsTold = false;
  auto token = platform::NotificationCenter::defaultCenter().addObserver(
      kIssue_FirmStatusNotification, [&](const platform::Notification&) { fundsTold = true; });
  screen->issueQuantityTF()->setText("200");
  screen->btnSubmitClick();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::alertMessage(window) == "确定提交申购吗？"; }));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(confirmAlert(), kTradeKit_NoRetCodeText);
  // Without a return code success isn't established, so the funds must not be announced as
  // changed.
  EXPECT_FALSE(fundsTold);
}

TEST_F(IssueSubscribeScreens, AStartAfterTheEndSendsNothing) {
  auto query = show(std::make_shared<Issue_HReissueCommodityVC>());
  // The screen sends one query by itself when shown; that request is the baseline for the count at
  // the end.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return server.requestsNamed("h_reissue_commodity").size() == 1; }));
  const auto first = server.requestsNamed("h_reissue_commodity")[0];
  EXPECT_EQ(first.element("S_D"), first.element("E_D")) << "today to today";
  // The end is one day before the start, the smallest step that must be refused.
  query->startDateTF()->setText("2099-01-02");
  query->endDateTF()->setText("2099-01-01");
  query->query();
  EXPECT_EQ(confirmAlert(), "结束日期不应小于开始日期！");
  EXPECT_EQ(server.requestsNamed("h_reissue_commodity").size(), 1u);
}

TEST_F(IssueSubscribeScreens, APlacementIsTakenUpOnceAndTheListsFollow) {
  auto list = show(std::make_shared<Issue_ReissueCommodityVC>());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return list->dataArray().size() == 2; }));
  // Row 1 is an additional issue: the user gets an alert and no screen is pushed, so the stack
  // still holds only the list.
  list->placementBtnClick(1);
  EXPECT_EQ(confirmAlert(), "该商品为增发，不能在此配售");
  EXPECT_EQ(navigation->viewControllers().size(), 1u);

  list->toggle(0);
  EXPECT_EQ(look("reissue_list"), "");
  list->placementBtnClick(0);
  ui::settle();
  // Null if another screen is on top. The pointer doesn't own the screen, so it is used only up to
  // the confirmations and not after the success alert.
  auto* sure = dynamic_cast<Issue_ReissueCommoditySureVC*>(navigation->topViewController());
  ASSERT_TRUE(sure);
  // The field starts with the whole quantity offered, so the labels show the row's full totals.
  EXPECT_EQ(sure->quantityTF()->text(), "200");
  EXPECT_EQ(sure->labelPrice(), "1000.00");
  EXPECT_EQ(sure->labelFee(), "10.00");
  sure->quantityTF()->setText("50");
  // Called by hand after the text is set, so that the labels follow: 50 × 5 = 250.00 and 50 × 0.05
  // = 2.50.
  sure->quantityChanged();
  EXPECT_EQ(sure->labelPrice(), "250.00");
  EXPECT_EQ(sure->labelFee(), "2.50");
  EXPECT_EQ(look("reissue_sure"), "");

  sure->btnSubReissueMakeSureClick();
  // Checked without waiting: unlike a subscription, the placement puts its question within the
  // click itself.
  ASSERT_EQ(ui::alertMessage(window), "确定提交配售吗？");
  ASSERT_TRUE(ui::tapAlertAction(window, "取消"));
  // Same pattern as for subscriptions: the alert is cancelled and the confirmation called twice
  // without pumping events between.
  EXPECT_TRUE(sure->ReissueMakeSure_ok());
  EXPECT_FALSE(sure->ReissueMakeSure_ok()) << "a second confirmation while the first is in flight";
  EXPECT_EQ(confirmAlert(), "配售成功");
  const auto sent = server.requestsNamed("reissue_commodity_sure");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("QUANTITY"), "50");
  // The list had two rows before as well, so the count alone proves nothing. The changed quantity
  // in the first row shows that the data is new.
  EXPECT_TRUE(testsupport::pumpUntil([&] { return list->dataArray().size() == 2 && list->dataArray()[0].reissueQTY() == 50; }))
      << "the list asked again";

  // The history opens with a range of today to today, which must include the placement just made.
  auto history = show(std::make_shared<Issue_HReissueCommodityVC>());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return history->rows().size() == 1; }));
  EXPECT_EQ(history->rows()[0].value("reissueQTY"), "50");
}

TEST_F(IssueSubscribeScreens, TheIssueListOpensTheOrderOfItsRowAndReloadsWhenTold) {
  auto list = show(std::make_shared<Issue_IssueCommodityVC>(clock));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return list->dataArray().size() == 2; })) << "the open issues";
  EXPECT_EQ(look("issue_list"), "");
  platform::NotificationCenter::defaultCenter().post(kIssue_ChangeIssueOrderNotification);
  // The notification only marks the list as stale; the reload waits until the screen is shown
  // again.
  EXPECT_TRUE(list->refreshFlag());
  ui::settle();
  EXPECT_EQ(server.requestsNamed("issue_commodity").size(), 1u) << "nothing until it is shown again";
  // The second row is opened, not the first, so the code 0152 proves that the row's own commodity
  // was passed on.
  list->btnClickHandle(1);
  ui::settle();
  auto* order = dynamic_cast<Issue_IssueOrderVC*>(navigation->topViewController());
  ASSERT_TRUE(order);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return order->labelText("commodityLabel") == "0152"; }));
  // Going back shows the list again, and the flag set above now leads to the second request.
  navigation->popViewController(false);
  ui::settle();
  EXPECT_TRUE(testsupport::pumpUntil([&] { return server.requestsNamed("issue_commodity").size() == 2; }))
      << "shown again with the flag set";
}

}  // namespace

namespace {

// Adds nothing to the fixture; it only gives the hub test a suite name of its own.
class IssueSubscribeHub : public IssueSubscribeScreens {};

TEST_F(IssueSubscribeHub, BothListsLoadWhicheverTabShowsAndTheMenuOpensTheQueries) {
  auto hub = std::make_shared<Issue_QueryMainViewController>();
  // Function key 7 selects the tab at index 2, the menu. Neither list is on show then, yet both
  // must send their request.
  hub->setSelectWithE_IssueFunctionKey(7);
  show(hub);
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    return server.requestsNamed("issue_commodity").size() == 1 && server.requestsNamed("reissue_commodity").size() == 1;
  }));
  EXPECT_EQ(hub->selectVC(), 2);
  EXPECT_EQ(look("subscribe_hub_menu"), "");
  auto menu = std::dynamic_pointer_cast<Issue_QueryEnquiryViewController>(hub->VCArray().at(2));
  ASSERT_TRUE(menu);
  // Calls the selection handler directly with section 0, row 1, the entry that opens the trade
  // query.
  menu->didSelectRowAtIndexPath(*menu->tableView(), {0, 1});
  ui::settle();
  auto* deals = dynamic_cast<Issue_IssueTradeQueryVC*>(navigation->topViewController());
  ASSERT_TRUE(deals);
  // The opened query must load by itself, with no further tap.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return server.requestsNamed("issue_trade_query").size() == 1; }));
  EXPECT_EQ(look("issue_trade_query"), "");
}

}  // namespace
