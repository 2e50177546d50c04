// The loading-cost query, the bill transfer and the label numbers: their
// rows, checks and moves, and the screens against the loopback bill server.
#include <QImage>

#include "IssueTestSupport.h"
#include "QV_Issue/Controller/Issue_BIllLoadingCostViewController.h"
#include "QV_Issue/Controller/Issue_ChangBillOwnerViewController.h"
#include "QV_Issue/Controller/Issue_ChooseLabelViewController.h"
#include "QV_Issue/Controller/Issue_MainViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "support/Artifacts.h"

namespace {

using namespace issuetest;

// Both tables go through Issue_billLoadingCostRow, the step that turns a cost record from the
// server into shown text. Money gets a thousands separator and two decimals, so "1234.5" becomes
// "1,234.50". A missing fee and one that is not a number both come out as "0.00" and not as a
// blank.
TEST(IssueBillCostRow, AmountsFirmAndStatusAsShown) {
  const struct {
    std::optional<std::string> fee;
    const char* shown;
  } fees[] = {{"1234.5", "1,234.50"}, {"-3", "-3.00"}, {"0", "0.00"}, {std::nullopt, "0.00"}, {"abc", "0.00"}};
  for (const auto& f : fees) {
    Issue_BillLoadingCostQueryInfo row;
    // An absent fee leaves BL_F untouched, so the std::nullopt row tests a field the server left
    // out, not an empty string.
    if (f.fee) row.BL_F = *f.fee;
    EXPECT_EQ(Issue_billLoadingCostRow(row).value("billLoadingFee"), QString::fromUtf8(f.shown)) << f.shown;
  }
  // The firm is shown as code(name) when both parts are there; with either one missing the text is
  // "--", not half a firm. Status "1" and "0" have their own texts, and a value outside them, here
  // "7", gives an empty text.
  const struct {
    std::optional<std::string> firmID, firmName, status;
    const char* firm;
    const char* statusText;
  } rows[] = {
      {"8888", "华东贸易", "1", "8888(华东贸易)", "已缴费"},
      {"8888", std::nullopt, "0", "--", "未缴费"},
      {std::nullopt, "华东贸易", "7", "--", ""},
  };
  for (const auto& r : rows) {
    Issue_BillLoadingCostQueryInfo row;
    row.billID = "TD1";
    if (r.firmID) row.changeFirmID = *r.firmID;
    if (r.firmName) row.changeFirmName = *r.firmName;
    if (r.status) row.billStatus = *r.status;
    const Issue_ListRow shown = Issue_billLoadingCostRow(row);
    EXPECT_EQ(shown.title, "TD1");
    EXPECT_EQ(shown.value("changeFirmName"), QString::fromUtf8(r.firm));
    EXPECT_EQ(shown.value("billCostStatus"), QString::fromUtf8(r.statusText));
  }
}

// The quantity is read as a whole number before it is shown: "0100" loses its leading zero and
// "abc" counts as 0. The last case is the largest signed 64-bit value, which has to come through
// digit for digit; a detour through int or double would change it.
TEST(IssueBillTransfer, QuantityLabel) {
  const struct {
    const char* quantity;
    const char* shown;
  } cases[] = {{"0100", "100/2(t)"}, {"abc", "0/2(t)"}, {"9223372036854775807", "9223372036854775807/2(t)"}};
  for (const auto& c : cases) {
    Issue_ChangeBillLoadingDetailResultVO detail;
    detail.deliveryQuantity = c.quantity;
    detail.deliveryRate = "2";
    detail.unit = "t";
    EXPECT_EQ(Issue_transferQuantityText(detail), c.shown);
  }
}

// One choice with room for two numbers runs through the whole test, so the steps depend on the
// lists the earlier ones left behind. A move answers std::nullopt when it was made and a message
// key when it was refused.
TEST(IssueLabelChoice, MovesBetweenTheListsWithinTheBillsQuantity) {
  Issue_LabelChoice choice(2);
  EXPECT_EQ(choice.addTyped("5"), "selectLabel_sector_nil") << "no sector open";
  // The numbers are handed over out of order, "10" before "9", so that the sorted list expected
  // further down cannot come from the input order.
  choice.openSector("1--11", {"1", "2", "10", "9"});
  EXPECT_EQ(choice.choose(std::nullopt), "selectLabel_nil");
  // "12" is not among the sector's numbers, while "10", typed a second time below, is already
  // chosen. The two refusals have different keys, so a number already taken is not reported as one
  // the sector lacks.
  EXPECT_EQ(choice.addTyped("12"), "selectLabel_handelLabel_notExit_error");
  EXPECT_EQ(choice.addTyped("10"), std::nullopt);
  EXPECT_EQ(choice.addTyped("10"), "selectLabel_handelLabel_exist_error");
  EXPECT_EQ(choice.choose(0), std::nullopt);  // "1"
  // Chosen numbers stay in the order they were chosen, "10" before "1"; the source list is the one
  // sorted by value.
  EXPECT_EQ(choice.chosen(), (std::vector<std::string>{"10", "1"}));
  // A third number is refused, typed or tapped alike.
  EXPECT_EQ(choice.addTyped("2"), "selectLabel_tooMany_error");
  EXPECT_EQ(choice.choose(0), "selectLabel_tooMany_error");
  // Given back into the open sector: sorted by value, not as text.
  EXPECT_EQ(choice.giveBack(0), std::nullopt);
  // Index 0 of the chosen list was "10". Sorted as text it would land before "2"; by value it goes
  // last, after "9". "1" is missing here because it is still chosen.
  EXPECT_EQ(choice.source(), (std::vector<std::string>{"2", "9", "10"}));
  // Another sector: a chosen number there is not offered again; one chosen
  // in the first sector, given back, is only dropped.
  choice.openSector("11--21", {"11", "12", "1"});
  // "1" was handed over with this sector as well, but it is still in the chosen list and is
  // therefore left out of the offer.
  EXPECT_EQ(choice.source(), (std::vector<std::string>{"11", "12"}));
  EXPECT_EQ(choice.giveBack(0), std::nullopt);
  EXPECT_TRUE(choice.chosen().empty());
  EXPECT_EQ(choice.source(), (std::vector<std::string>{"11", "12"}));
  // Nothing is chosen any more, so index 0 points past the end; that is answered with a refusal
  // key and the lists stay as they are.
  EXPECT_EQ(choice.giveBack(0), "selectLabel_delete_nil");
  EXPECT_EQ(choice.ownChoiceRefusal(), "chooseLabel_selfSelectLabel_none") << "no number is not the automatic choice";
  // 64-bit numbers beyond 32 bits compare and sort by value.
  Issue_LabelChoice big(3);
  // 4294967296 is 2 to the power of 32, so none of these numbers fits into 32 bits. Index 0 can be
  // used twice in both directions because a list closes up after a number leaves it. The larger
  // number is handed over first, yet the smaller one leads at the end.
  big.openSector("4294967296--4294967310", {"4294967300", "4294967297"});
  EXPECT_EQ(big.choose(0), std::nullopt);
  EXPECT_EQ(big.choose(0), std::nullopt);
  EXPECT_EQ(big.giveBack(0), std::nullopt);
  EXPECT_EQ(big.giveBack(0), std::nullopt);
  EXPECT_EQ(big.source(), (std::vector<std::string>{"4294967297", "4294967300"}));
}

class IssueBillExtrasScreens : public IssueBillScreenFixture {
 protected:
  // Makes the screen the root of a fresh navigation controller and returns once its busy indicator
  // is gone, so callers can look at the result of the first load straight away. The same pointer
  // comes back with its own type, which lets a test create and show a screen in one expression.
  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    navigation = std::make_shared<platform::ui::NavigationController>(screen);
    window.setRootViewController(navigation);
    testsupport::ui::settle();
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function that
    // returns the screen does not allow.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !screen->isActivityIndicatorShown(); }));
    return screen;
  }
};

TEST_F(IssueBillExtrasScreens, CostsOfTheRangeInReplyOrderAndABadRangeSendsNothing) {
  auto costs = show(std::make_shared<Issue_BIllLoadingCostViewController>(clock));
  // Asks the server again at each call, so the counts below include requests sent since the last
  // look.
  const auto sent = [&] { return server.requestsNamed("bill_loading_cost_query"); };
  ASSERT_EQ(sent().size(), 1u) << "the first load asks for the current day";
  EXPECT_EQ(sent()[0].element("S_O_D"), sent()[0].element("E_O_D"));
  EXPECT_EQ(sent()[0].element("B_S"), "") << "every fee status";
  EXPECT_TRUE(costs->dataArray().empty());
  // The end lies before the start. The screen answers with an alert, and the count of one request
  // after it shows that the range was checked before anything was sent.
  costs->startDateTF()->setText("2024-06-01");
  costs->endDateTF()->setText("2024-01-01");
  costs->query();
  EXPECT_EQ(testsupport::ui::alertMessage(window), "结束日期不应小于开始日期！");
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(sent().size(), 1u);
  costs->startDateTF()->setText("2024-01-01");
  costs->endDateTF()->setText("2024-12-31");
  costs->query();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return costs->rows().size() == 2; }));
  EXPECT_EQ(sent()[1].element("S_O_D"), "2024-01-01");
  EXPECT_EQ(costs->rows()[0].title, "10000001");
  EXPECT_EQ(costs->rows()[0].value("billLoadingFee"), "100.00");
  // Unfolds the second bill. Index paths name the section first and then the row, so the unfolded
  // height is read at section 1, row 0.
  costs->toggle(1);
  testsupport::ui::settle();
  testsupport::writeArtifact(window.widget()->grab().toImage(), "bill-costs-unfolded");
  EXPECT_EQ(costs->tableView()->rectForRowAtIndexPath({1, 0}).height(), 190);
  // A bill notification reloads it when it shows again.
  navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  testsupport::ui::settle();
  // Posted while another screen covers the list. The third request is awaited after the pop, when
  // the list is in view again.
  platform::NotificationCenter::defaultCenter().post(kIssue_BillStatusNotification);
  navigation->popViewController(false);
  testsupport::ui::settle();
  EXPECT_TRUE(testsupport::pumpUntil([&] { return sent().size() == 3; }));
}

TEST_F(IssueBillExtrasScreens, TransferSendsThePasswordOfTheDetailsOnceAndWipesIt) {
  auto screen = show(std::make_shared<Issue_ChangBillOwnerViewController>());
  // The rows follow the order of the checks: bill number, then an empty password, then its form.
  // "abc" is too short and has no digit; "12345678" is long enough but has no letter.
  const struct {
    const char* billID;
    const char* password;
    const char* refusal;
  } checks[] = {
      {"", "", "请输入提货单号"},
      {"18000001", "", "请输入提货单密码"},
      {"18000001", "abc", "密码须为8到15位，且同时包含字母和数字"},
      {"18000001", "12345678", "密码须为8到15位，且同时包含字母和数字"},
  };
  for (const auto& c : checks) {
    screen->billIDField()->setText(c.billID);
    screen->passwordField()->setText(c.password);
    screen->selectBillDetailClick();
    EXPECT_EQ(testsupport::ui::alertMessage(window), c.refusal) << c.billID << " " << c.password;
    // The alert has to go before the next round, or the next message read could still be this one.
    ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  }
  screen->changeBillOwner();
  EXPECT_EQ(testsupport::ui::alertMessage(window), "请先查询提货单") << "no transfer without details";
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  // Four refused entries and one early transfer have sent no detail request: the screen's own
  // checks come first.
  EXPECT_TRUE(server.requestsNamed("change_bill_loading_detail").empty());
  // A wrong password: the server's message, the panel stays hidden.
  screen->passwordField()->setText("abcd1234");
  // The bill number is still in its field from the last check. "abcd1234" has eight characters
  // with letters and digits, so it passes the screen's check and it is the server that turns it
  // down.
  screen->selectBillDetailClick();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::alertMessage(window) == "提货单密码错误"; }));
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  EXPECT_TRUE(screen->detailPanel()->isHidden());
  screen->passwordField()->setText("abc12345");
  screen->selectBillDetailClick();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !screen->detailPanel()->isHidden(); }));
  // Quantity, rate and unit in the form that Issue_transferQuantityText builds.
  EXPECT_EQ(screen->detailLabel("label_deliverQuantity")->text(), "40/2(千克)");
  EXPECT_EQ(screen->detailLabel("label_firmName")->text(), "华东贸易");
  testsupport::writeArtifact(window.widget()->grab().toImage(), "bill-transfer-details");
  // Edited after the details: not what the transfer sends.
  screen->passwordField()->setText("zzzz9999");
  // This opens a question first; the transfer goes out after the confirming tap below. It takes
  // the password kept from the detail query, so the edit above must not show up in the request.
  screen->changeBillOwner();
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::alertMessage(window) == "提货单过户成功"; }));
  // The name is matched as a whole: the two change_bill_loading_detail requests made above are not
  // counted here.
  const auto sent = server.requestsNamed("change_bill_loading");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("BILL_ID"), "18000001");
  EXPECT_EQ(sent[0].element("PASSWORD"), "abc12345");
  EXPECT_FALSE(screen->keepsPassword());
  EXPECT_TRUE(screen->detailPanel()->isHidden());
  EXPECT_TRUE(screen->passwordField()->text().isEmpty());
  EXPECT_EQ(billPosts, 1);
  // The server's side of the transfer: the trader's bills now end with the new one, which names
  // the firm it came from.
  const auto own = issue->bills().bills(kMarket, kTrader);
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[2].billID, "18000001");
  EXPECT_EQ(own[2].fromFirmID, "8888");
}

TEST_F(IssueBillExtrasScreens, ALostTransferSaysUnknownAndAResetWipesThePassword) {
  auto screen = show(std::make_shared<Issue_ChangBillOwnerViewController>());
  // Gets the details with the right password and waits until the screen holds it. Called twice,
  // because the reset in between wipes what the first call left.
  const auto details = [&] {
    screen->billIDField()->setText("18000001");
    screen->passwordField()->setText("abc12345");
    screen->selectBillDetailClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->keepsPassword(); }));
  };
  details();
  screen->resetAllTextField();
  EXPECT_FALSE(screen->keepsPassword());
  EXPECT_TRUE(screen->detailPanel()->isHidden());
  details();
  // The request still reaches the server, but its reply is lost, so the screen cannot know whether
  // the bill has moved. It must say so, must not send the transfer a second time, and still has to
  // drop the password.
  issue->bills().dropNextBillReply();
  screen->changeBillOwner();
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::alertMessage(window).contains("无法确认"); }));
  EXPECT_EQ(server.requestsNamed("change_bill_loading").size(), 1u);
  EXPECT_EQ(billPosts, 1) << "the bill screens reload";
  EXPECT_FALSE(screen->keepsPassword());
}

TEST_F(IssueBillExtrasScreens, SectorsOfTheServersRangeOrADisabledField) {
  // A sector runs from its start to start plus cut, held down to the maximum: with 1, 100 and 10
  // the last one starts at 91, and 101 becomes 100. A cut of 0 or a minimum above the maximum
  // gives no sectors. In the last case a cut of 1 over a huge range would go on almost without
  // end, so the list stops at kMaxRanges, whose last sector is 10000--10001.
  const struct {
    const char* min;
    const char* max;
    const char* cut;
    std::size_t count;
    const char* last;
  } cases[] = {
      {"1", "100", "10", 10, "91--100"},
      {"1", "100", "0", 0, ""},
      {"100", "1", "10", 0, ""},
      {"1", "9223372036854775807", "1", Issue_GetIntervalNumberResultVO::kMaxRanges, "10000--10001"},
  };
  Issue_BillLoadingQueryInfo bill;
  bill.billLoadingID = "10000001";
  bill.commodityID = "0101";
  bill.deliverQuantity = "2";
  for (const auto& c : cases) {
    // Set before the screen exists, so that whatever it asks for is answered with this case's
    // range.
    server.servlet(kServlet).reply("get_interval_number", sim::Envelope::ok("get_interval_number")
                                                              .field("MIN", c.min)
                                                              .field("MAX", c.max)
                                                              .field("CUT_NUMBER", c.cut)
                                                              .reply());
    auto screen = std::make_shared<Issue_ChooseLabelViewController>();
    screen->setBillLoadingDetailInfo(bill);
    show(screen);
    screen->changeRadio(1);
    // show() waited for the opening load; the switch to choosing numbers needs a wait of its own
    // before the sectors are read.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !screen->isActivityIndicatorShown(); }));
    testsupport::ui::settle();
    ASSERT_EQ(screen->choice().sectors().size(), c.count) << c.max << " " << c.cut;
    EXPECT_EQ(screen->sectorField()->isEnabled(), c.count > 0);
    // Without sectors the field shows a notice instead, and back() below must not be called on an
    // empty list.
    if (c.count == 0) {
      EXPECT_EQ(screen->sectorField()->text(), "暂无可选号段");
      continue;
    }
    EXPECT_EQ(screen->choice().sectors().back(), c.last);
    EXPECT_EQ(screen->sectorPicker()->numberOfRows(0), static_cast<int>(c.count));
  }
}

TEST_F(IssueBillExtrasScreens, OwnChoiceSentJoinedAutomaticWithoutLDAndNoneRefused) {
  Issue_BillLoadingQueryInfo bill;
  bill.billLoadingID = "10000001";
  bill.commodityID = "0101";
  // The quantity is the cap on chosen numbers: with "2", the third one below is refused.
  bill.deliverQuantity = "2";
  auto screen = std::make_shared<Issue_ChooseLabelViewController>();
  screen->setBillLoadingDetailInfo(bill);
  show(screen);
  testsupport::writeArtifact(window.widget()->grab().toImage(), "labels-automatic");
  screen->segment()->tapSegment(1);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->choice().sectors().size() == 10; }));
  screen->selectBillLabelClick();
  EXPECT_EQ(testsupport::ui::alertMessage(window), "请至少选择一个号码");
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  // The first sector, picked when the field is opened, lists its free numbers.
  ASSERT_TRUE(screen->sectorField()->becomeFirstResponder());
  EXPECT_EQ(screen->sectorField()->text(), "1--11");
  // Leaving the field settles the picked sector and loads its numbers; the end of "1--11" travels
  // as EN.
  ASSERT_TRUE(screen->sectorField()->resignFirstResponder());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return screen->choice().source().size() == 9; }));
  EXPECT_EQ(server.requestsNamed("get_labelled")[0].element("EN"), "11");
  // Row 2 is the third free number. Selecting marks it, and the call after it moves it over. The
  // typed "11" is the end of the sector and still belongs to it.
  screen->didSelectRowAtIndexPath(*screen->sourceTable(), {0, 2});  // "4"
  screen->chooseLabelFromSource2aim();
  screen->handField()->setText("11");
  screen->addHandelLabel();
  screen->handField()->setText("10");
  screen->addHandelLabel();
  EXPECT_EQ(testsupport::ui::alertMessage(window), "已选号码数量已达提货数量");
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  testsupport::ui::settle();
  testsupport::writeArtifact(window.widget()->grab().toImage(), "labels-own-choice");
  screen->selectBillLabelClick();
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(
      testsupport::pumpUntil([&] { return testsupport::ui::alertMessage(window) == "选号成功"; }));
  auto sent = server.requestsNamed("submit_labelled");
  ASSERT_EQ(sent.size(), 1u);
  // The numbers are joined with a comma in the order chosen; the refused "10" is not among them.
  EXPECT_EQ(sent[0].element("LD"), "4,11");
  EXPECT_EQ(billPosts, 1);
  EXPECT_EQ(issue->bills().bills(kMarket, kTrader)[0].labels, (std::vector<std::string>{"4", "11"}));
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "取消"));

  // The automatic choice sends no numbers: the empty LD leaves them to the server.
  auto automatic = std::make_shared<Issue_ChooseLabelViewController>();
  bill.billLoadingID = "10000003";
  automatic->setBillLoadingDetailInfo(bill);
  show(automatic);
  // There is no switch to the second segment this time: a fresh screen starts with the automatic
  // choice, which may be sent without numbers.
  automatic->selectBillLabelClick();
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return server.requestsNamed("submit_labelled").size() == 2; }));
  // The list is fetched again because the earlier copy ends with the first request; the automatic
  // one is at index 1.
  sent = server.requestsNamed("submit_labelled");
  EXPECT_EQ(sent[1].element("LD"), "");
  EXPECT_EQ(sent[1].element("B_I"), "10000003");
}

}  // namespace
