// The bill list's order, controls and heights, the register and password
// checks, the control loads, and the bill query and password screens against
// the loopback bill server.
#include <QImage>
#include <functional>
#include <fstream>
#include <sstream>

#include "IssueTestSupport.h"
#include "QV_Issue/Controller/Issue_BillList.h"
#include "QV_Issue/Controller/Issue_BillQueryViewController.h"
#include "QV_Issue/Controller/Issue_BillRegisterViewController.h"
#include "QV_Issue/Controller/Issue_MainViewController.h"
#include "QV_Issue/Controller/Issue_SetBillPasswordViewController.h"
#include "QV_Issue/Tools/Issue_SelectItemsUtil.h"
#include "HttpTrade/Log/VelkLog.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "support/Artifacts.h"

namespace {

using namespace issuetest;

// A null date leaves registerDate unset, which is a different case from a date that is present but
// unreadable.
Issue_BillLoadingQueryInfo billRow(const char* id, const char* date, const char* status = "1", const char* isNot = "0") {
  Issue_BillLoadingQueryInfo row;
  row.billLoadingID = id;
  if (date) row.registerDate = date;
  row.billLoadingStatue = status;
  row.I_N = isNot;
  return row;
}

// A row without a number becomes an empty string instead of being skipped, so positions and length
// still match the rows.
std::vector<std::string> billIDs(const std::vector<Issue_BillLoadingQueryInfo>& rows) {
  std::vector<std::string> ids;
  for (const auto& row : rows) ids.push_back(row.billLoadingID.value_or(""));
  return ids;
}

// Month 13 does not make a date, so "bad" joins the missing and the textual date at the end.
// Within that group, and between the two bills of 2016-05-20, the input order must survive, so the
// sort has to be stable.
TEST(IssueBillList, LatestRegistrationFirstUnreadableLastTiesInReplyOrder) {
  const auto sorted = Issue_sortBillsByRegisterDate({billRow("march", "2016-03-01"), billRow("none", nullptr),
                                                     billRow("may", "2016-05-20"), billRow("bad", "2016-13-40"),
                                                     billRow("may2", "2016-05-20"), billRow("text", "昨天")});
  EXPECT_EQ(billIDs(sorted), (std::vector<std::string>{"may", "may2", "march", "none", "bad", "text"}));
  EXPECT_TRUE(Issue_sortBillsByRegisterDate({}).empty());
}

TEST(IssueBillList, ControlsAndHeightOfAnUnfoldedBill) {
  // The screen's own codes come before the server's: status "4" adds "9", and isNot 1 under status
  // "3" adds "8" but under status "1" adds nothing. The height takes no server list, so it follows
  // from the status: "7" has no codes here and still gets 172, while "1", "-1" and "5" get 140.
  const struct {
    const char* status;
    std::int16_t isNot;
    std::vector<std::string> server;
    std::vector<std::string> codes;  // right to left
    double height;
  } cases[] = {
      {"4", 0, {"1", "2"}, {"9", "1", "2"}, 172},
      {"3", 1, {}, {"8"}, 172},
      {"1", 1, {}, {}, 140},
      {"-1", 0, {}, {}, 140},
      {"5", 0, {}, {}, 140},
      {"0", 0, {"3", "3"}, {"3", "3"}, 172},  // repeats stay
      {"7", 0, {}, {}, 172},                  // a status outside the list
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Issue_billControlCodes(c.status, c.isNot, c.server), c.codes) << c.status;
    EXPECT_EQ(Issue_billExpandedHeight(c.status, c.isNot), c.height) << c.status;
  }
  Issue_BillControlStatusResultVO reply;
  // The text splits into four parts because the comma at the end opens a last, empty one. Dropping
  // empty parts would change how many buttons the screen places.
  reply.status = "1,,2,";
  EXPECT_EQ(reply.controlCodes(), (std::vector<std::string>{"1", "", "2", ""})) << "empty parts stay";
  EXPECT_EQ(Issue_SelectItemsUtil::getBillControlsDictionary().at("8").name, "选号信息");
}

// The comma follows each number instead of standing between two, and no rows give an empty message
// without a stray comma.
TEST(IssueBillList, LabelNumbersMessageEndsWithAComma) {
  std::vector<Issue_BillLabelledQueryInfo> rows(3);
  rows[0].labelled = "12";
  rows[1].labelled = "13";
  rows[2].labelled = "14";
  EXPECT_EQ(Issue_billLabelsMessage(rows), "12,13,14,");
  EXPECT_EQ(Issue_billLabelsMessage({}), "");
}

// The rows cover the plain split, the cap of 10000 sectors and the ends of the 64-bit range. From
// 1 to 1000000 by 1 there are 999999 sectors, so 989999 are left out. In the last row the starts
// are INT64_MIN, -1 and INT64_MAX - 1; adding the cut to the third start would overflow, so its
// end has to be limited to the maximum without that addition.
TEST(IssueBillList, LabelSectorsCappedAndFreeOfOverflow) {
  const struct {
    const char* min;
    const char* max;
    const char* cut;
    std::size_t count;
    const char* first;
    const char* last;
    // How many sectors the cap dropped. It stays 0 when the input itself yields none, as with a
    // cut of 0 or less or a minimum above the maximum.
    std::uint64_t leftOut;
  } cases[] = {
      {"1", "100", "10", 10, "1--11", "91--100", 0},
      {"1", "101", "10", 10, "1--11", "91--101", 0},
      {"5", "5", "3", 1, "5--5", "5--5", 0},
      {"1", "100", "0", 0, "", "", 0},
      {"1", "100", "-10", 0, "", "", 0},
      {"100", "1", "10", 0, "", "", 0},
      {"1", "1000000", "1", 10000, "1--2", "10000--10001", 989999},
      {"-9223372036854775808", "9223372036854775807", "9223372036854775807", 3, "-9223372036854775808---1",
       "9223372036854775806--9223372036854775807", 0},
  };
  for (const auto& c : cases) {
    Issue_GetIntervalNumberResultVO interval;
    interval.MIN = c.min;
    interval.MAX = c.max;
    interval.CUT_NUMBER = c.cut;
    // Starts at a value no row expects, so a ranges() that forgets to write the count fails even
    // where 0 is expected.
    std::uint64_t leftOut = 99;
    const auto sectors = interval.ranges(&leftOut);
    // Has to stop the test on a mismatch, because front() and back() below need a non-empty list.
    ASSERT_EQ(sectors.size(), c.count) << c.min << " " << c.max << " " << c.cut;
    EXPECT_EQ(leftOut, c.leftOut) << c.min << " " << c.max << " " << c.cut;
    // Rows without sectors end here; front() on an empty vector is undefined.
    if (c.count == 0) continue;
    EXPECT_EQ(sectors.front(), c.first);
    EXPECT_EQ(sectors.back(), c.last);
  }
}

// 15 records of 20 make exactly 300, which the smaller of the two limits still allows; 16 make 320
// and are refused whichever of holding and stock is the smaller.
TEST(IssueBillForms, RegisterQuantityAgainstTheSmallerOfHoldingAndStock) {
  const struct {
    // Taken as text because its form is part of the rule: a sign, a leading zero, a decimal point
    // or trailing letters are refused, not read as far as they go.
    const char* records;
    // A lot size of zero or less gives the same refusal as a bad record count.
    std::int64_t lot;
    std::int64_t hold;
    std::int64_t stock;
    // Empty when refused. In the overflow row the product is 2 to the 63rd, one past INT64_MAX;
    // wrapped, it would turn negative and pass as below the stock, so it must be refused before it
    // is compared.
    std::optional<std::int64_t> quantity;
    const char* refusal;
  } cases[] = {
      {"15", 20, 500, 300, 300, ""},
      {"16", 20, 500, 300, std::nullopt, "stockNotEnough"},
      {"16", 20, 300, 500, std::nullopt, "stockNotEnough"},
      {"1", 0, 500, 300, std::nullopt, "tx_deliveryRate_error"},
      {"1", -20, 500, 300, std::nullopt, "tx_deliveryRate_error"},
      {"0", 20, 500, 300, std::nullopt, "tx_deliveryRate_error"},
      {"012", 20, 500, 300, std::nullopt, "tx_deliveryRate_error"},
      {"1.5", 20, 500, 300, std::nullopt, "tx_deliveryRate_error"},
      {"12abc", 20, 500, 300, std::nullopt, "tx_deliveryRate_error"},
      {"-5", 20, 500, 300, std::nullopt, "tx_deliveryRate_error"},
      {"+5", 20, 500, 300, std::nullopt, "tx_deliveryRate_error"},
      {"", 20, 500, 300, std::nullopt, "tx_deliveryRate_error"},
      {"99999999999999999999", 20, 500, 300, std::nullopt, "tx_deliveryRate_error"},  // past 64 bits
      {"4611686018427387904", 2, INT64_MAX, INT64_MAX, std::nullopt, "stockNotEnough"},  // product overflows
      {"3000000000", 2, INT64_MAX, INT64_MAX, 6000000000, ""},                          // past 32 bits
  };
  for (const auto& c : cases) {
    const auto out = Issue_billRegisterQuantity(c.records, c.lot, c.hold, c.stock);
    EXPECT_EQ(out.quantity, c.quantity) << c.records << " x " << c.lot;
    EXPECT_EQ(out.refusal, c.refusal) << c.records << " x " << c.lot;
  }
}

// The accepted length runs from 8 to 15: seven and sixteen characters fail, eight and fifteen
// pass. A letter and a digit are both required, a space is allowed and a line break is not.
TEST(IssueBillForms, PasswordRule) {
  const struct {
    const char* password;
    const char* again;
    const char* refusal;  // nullptr: passes
  } cases[] = {
      {"abcd1234", "abcd1234", nullptr},
      {"abcdefg12345678", "abcdefg12345678", nullptr},
      {"ab 12 cd", "ab 12 cd", nullptr},
      {"abc1234", "abc1234", "tx_password_error"},
      {"abcdefg123456789", "abcdefg123456789", "tx_password_error"},
      {"12345678", "12345678", "tx_password_error"},
      {"abcdefgh", "abcdefgh", "tx_password_error"},
      {"", "", "tx_password_error"},
      {"!@# $%^&*", "!@# $%^&*", "tx_password_error"},
      {"abcd\n1234", "abcd\n1234", "tx_password_error"},
      {"abcd1234", "abcd1235", "tx_password_sure_error"},
      {"abc", "xyz", "tx_password_error"},  // the rule first, whatever the confirmation
  };
  for (const auto& c : cases) {
    const auto refusal = Issue_billPasswordRefusal(c.password, c.again);
    // A null refusal must not reach std::string, so a row that passes is compared with nullopt in
    // its own branch.
    if (c.refusal)
      EXPECT_EQ(refusal, std::string(c.refusal)) << c.password;
    else
      EXPECT_EQ(refusal, std::nullopt) << c.password;
  }
}

// The bill screens against the loopback bill server.
class IssueBillScreens : public IssueBillScreenFixture {
 protected:
  // Puts the query screen at the root of a navigation stack, so that tests can cover and uncover
  // it, and returns when its first load is over. The screen takes the fixture's clock, which lets
  // a test move time without waiting.
  std::shared_ptr<Issue_BillQueryViewController> showQuery() {
    auto query = std::make_shared<Issue_BillQueryViewController>(clock);
    navigation = std::make_shared<platform::ui::NavigationController>(query);
    window.setRootViewController(navigation);
    testsupport::ui::settle();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !query->isActivityIndicatorShown(); }));
    return query;
  }
  // The control buttons placed in the unfolded bill, right to left.
  static std::vector<QString> controls(Issue_BillQueryViewController& query) {
    // The key is the negated x, so an ascending sort runs from right to left: buttons at x 10 and
    // 80 get -10 and -80, and the one at 80 comes first.
    std::vector<std::pair<int, QString>> found;
    auto* cell = query.tableView()->cellForRowAtIndexPath({query.selectIndexSection(), 0});
    // A cell that is not there yet gives an empty list instead of a failure, because this is
    // polled while the controls are still loading.
    if (!cell) return {};
    auto* area = cell->findChild<QWidget*>(Issue_BillQueryViewController::kControlAreaName);
    if (!area || area->isHidden()) return {};
    // isHidden() asks about the button itself. isVisible() would also depend on whether its
    // ancestors are on screen.
    for (auto* button : area->findChildren<platform::ui::Button*>())
      if (!button->isHidden()) found.emplace_back(-button->x(), button->accessibleName());
    std::sort(found.begin(), found.end());
    std::vector<QString> titles;
    for (const auto& f : found) titles.push_back(f.second);
    return titles;
  }
  // The controls arrive with a server reply after the cell is replaced, so the count is polled. It
  // must be the exact total, counting the buttons the screen adds by itself.
  void unfold(Issue_BillQueryViewController& query, int section, std::size_t buttons) {
    query.replaceCellClass(section);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return controls(query).size() == buttons; }))
        << section << " " << controls(query).size() << " " << server.requestsNamed("bill_control_stauts").size();
    testsupport::ui::settle();
  }
};

TEST_F(IssueBillScreens, BillsListedLatestFirstAndUnfoldedWithTheirControls) {
  auto query = showQuery();
  EXPECT_EQ(billIDs(query->dataArray()), (std::vector<std::string>{"10000002", "10000001"}));
  EXPECT_EQ(query->tableView()->rectForRowAtIndexPath({0, 0}).height(), kIssue_BillShortHeight);
  // May: status "4" with label numbers; the server allows confirming and cancelling delivery.
  unfold(*query, 0, 4);
  // The first two come from the bill itself, its status "4" and its label numbers; the last two
  // come from the server's list.
  EXPECT_EQ(controls(*query), (std::vector<QString>{"配送信息", "选号信息", "确定配送", "取消配送"}));
  EXPECT_EQ(query->tableView()->rectForRowAtIndexPath({0, 0}).height(), kIssue_BillLongControlsHeight);
  testsupport::writeArtifact(window.widget()->grab().toImage(), "bill-query-unfolded");
  // Unfolding March folds May.
  unfold(*query, 1, 5);
  EXPECT_EQ(query->selectIndexSection(), 1);
  EXPECT_EQ(controls(*query), (std::vector<QString>{"注销", "设置密码", "自提", "在线配送", "选号"}));
  query->replaceShortCell(1);
  // A negative section means that no bill is unfolded.
  EXPECT_LT(query->selectIndexSection(), 0);
}

// Starts three loads before the first reply can come back and expects the last one alone to be
// placed.
TEST_F(IssueBillScreens, AStaleControlLoadIsDropped) {
  Issue_BillControlLoads loads(live);
  // The delay keeps the replies back long enough for the three loads to overlap.
  server.servlet(kServlet).reply("bill_control_stauts", sim::Envelope::ok("bill_control_stauts")
                                                            .field("STATUS", "1")
                                                            .reply()
                                                            .after(std::chrono::milliseconds(150)));
  std::vector<std::string> placed;
  loads.load("10000001", "1", 0, [&](const auto&) { placed.push_back("first"); });
  // Same bill, status and flag as the load before, so a check that compared bill numbers alone
  // could not tell these two apart. Both are stale once the third load starts.
  loads.load("10000001", "1", 0, [&](const auto&) { placed.push_back("again"); });
  loads.load("10000002", "4", 1, [&](const auto& r) {
    placed.push_back("other");
    // The codes passed to the callback are already merged: "9" for status "4", "8" for the label
    // flag, then the server's "1".
    EXPECT_EQ(r.codes, (std::vector<std::string>{"9", "8", "1"}));
  });
  // Three requests are expected, so an overtaken load is still sent; it is its reply that gets
  // dropped.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return server.requestsNamed("bill_control_stauts").size() == 3; }));
  // The current load's reply is placed; the stale replies, sent at the same
  // time, have had their turn by the time a while more has passed.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !placed.empty(); }));
  // Twice the reply delay, so a stale callback would have shown itself before the list is
  // compared.
  testsupport::pumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(placed, (std::vector<std::string>{"other"}));
}

// The question is answered twice, first declined and then accepted, so that a request sent before
// the answer would be noticed.
TEST_F(IssueBillScreens, CancelSendsOnceAfterConfirmationAndReloads) {
  auto query = showQuery();
  unfold(*query, 1, 5);  // March, in force
  // The argument is the control's code, not its position: 1 is the cancel control.
  query->btnClickHandle(1);
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "取消"));
  EXPECT_TRUE(server.requestsNamed("bill_loading_cancel").empty()) << "declining sends nothing";
  query->btnClickHandle(1);
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::alertMessage(window) == "提货单注销成功"; }));
  const auto sent = server.requestsNamed("bill_loading_cancel");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("B_ID"), "10000001");
  // The bill notification goes out once for the cancellation, which lets other screens know that
  // the list has changed.
  EXPECT_EQ(billPosts, 1);
  EXPECT_EQ(issue->bills().bills(kMarket, kTrader)[0].status, "1");
  // The first query is the one showQuery() waited for; the second follows the success although the
  // screen was never left.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return server.requestsNamed("bill_loading_query").size() == 2; }));
}

TEST_F(IssueBillScreens, LabelNumbersShownInAnAlert) {
  auto query = showQuery();
  unfold(*query, 0, 4);
  query->btnClickHandle(8);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::alertTitle(window) == "选号信息"; }));
  // The same text Issue_billLabelsMessage() builds, comma at the end included.
  EXPECT_EQ(testsupport::ui::alertMessage(window), "12,13,14,");
  // Reading label numbers changes no bill, so no notification may be posted.
  EXPECT_EQ(billPosts, 0);
}

TEST_F(IssueBillScreens, ReappearingReloadsAfterTwentyOneSecondsOrABillNotification) {
  auto query = showQuery();
  const auto loads = [&] { return server.requestsNamed("bill_loading_query").size(); };
  ASSERT_EQ(loads(), 1u);
  auto other = std::make_shared<platform::ui::ViewController>();
  // Covers the query screen, moves the clock while it is covered and uncovers it again. The wait
  // at the end lets a reload that did start finish before the caller counts.
  const auto away = [&](std::chrono::milliseconds time) {
    navigation->pushViewController(other, false);
    testsupport::ui::settle();
    clock->advance(time);
    navigation->popViewController(false);
    testsupport::ui::settle();
    testsupport::pumpUntil([&] { return !query->isActivityIndicatorShown(); });
  };
  // The two stays lie on either side of the limit: 20.5 seconds bring no reload, the following 21
  // seconds bring one.
  away(std::chrono::milliseconds(20500));
  EXPECT_EQ(loads(), 1u);
  away(std::chrono::milliseconds(21000));
  EXPECT_EQ(loads(), 2u);
  navigation->pushViewController(other, false);
  testsupport::ui::settle();
  // Posted while the screen is covered and without moving the clock, so the third load expected
  // after the pop can come from the notification alone, not from elapsed time.
  platform::NotificationCenter::defaultCenter().post(kIssue_BillStatusNotification);
  // The line has to be written out before the file is opened and searched.
  VelkLog::flush();
  std::ifstream log(VelkLog::fileLogger().filePath());
  std::stringstream logged;
  logged << log.rdbuf();
  EXPECT_NE(logged.str().find("提货单通知{name = Issue_broadcast_bill_status; object = (null)}"), std::string::npos)
      << "the log line carries the notification";
  navigation->popViewController(false);
  testsupport::ui::settle();
  EXPECT_TRUE(testsupport::pumpUntil([&] { return loads() == 3u; }));
}

TEST_F(IssueBillScreens, AnEmptyPartOfTheServersListMakesABlankButton) {
  // The middle part is empty, so three buttons are expected, with the blank one in its place
  // between the codes 1 and 3.
  server.servlet(kServlet).reply("bill_control_stauts",
                                 sim::Envelope::ok("bill_control_stauts").field("STATUS", "1,,3").reply());
  auto query = showQuery();
  unfold(*query, 1, 3);
  EXPECT_EQ(controls(*query), (std::vector<QString>{"注销", "", "自提"}));
  auto* cell = query->tableView()->cellForRowAtIndexPath({1, 0});
  ASSERT_TRUE(cell);
  // A lookup by the bare name is expected to land on the blank button; the missing image and the
  // empty title below confirm that it did.
  auto* blank = cell->findChild<platform::ui::Button*>(QStringLiteral("billControl"));
  ASSERT_TRUE(blank);
  EXPECT_TRUE(blank->image().isNull());
  EXPECT_EQ(blank->findChild<QLabel*>(QStringLiteral("billControlTitle"))->text(), QString());
  // The button has no code to act on, so the tap must pass without an alert.
  testsupport::ui::tap(blank);
  EXPECT_TRUE(testsupport::ui::alertMessage(window).isEmpty()) << "a blank control does nothing";
}

TEST_F(IssueBillScreens, PasswordSetOnceAndTheScreenReturns) {
  auto query = showQuery();
  unfold(*query, 1, 5);
  // Code 2 opens the password screen, which has to receive the number of the unfolded bill.
  query->btnClickHandle(2);
  testsupport::ui::settle();
  auto* screen = testsupport::ui::topScreenAs<Issue_SetBillPasswordViewController>(window);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->billID(), "10000001");
  ASSERT_TRUE(testsupport::ui::fill(screen->passwordField(), "abcd1234"));
  // Differs from the password in its last character, so the rule passes and the comparison of the
  // two fields is what refuses it.
  ASSERT_TRUE(testsupport::ui::fill(screen->passwordSureField(), "abcd1235"));
  screen->subRegisterBillClick();
  EXPECT_EQ(testsupport::ui::alertMessage(window), "两次输入的密码不一致");
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  EXPECT_EQ(screen->passwordField()->text(), "abcd1234") << "a failed check changes no field";
  testsupport::writeArtifact(window.widget()->grab().toImage(), "bill-password");
  ASSERT_TRUE(testsupport::ui::fill(screen->passwordSureField(), "abcd1234"));
  screen->subRegisterBillClick();
  // Runs before any reply has been handled, so the screen itself must refuse a second request
  // while the first is under way.
  screen->subRegisterBillClick();  // a double tap
  ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::alertMessage(window) == "提货单密码设置成功"; }));
  ASSERT_EQ(server.requestsNamed("change_bill_password").size(), 1u);
  EXPECT_EQ(server.requestsNamed("change_bill_password")[0].element("PASSWORD"), "abcd1234");
  EXPECT_EQ(issue->bills().bills(kMarket, kTrader)[0].password, "abcd1234");
  EXPECT_EQ(billPosts, 1);
  // Success empties the field, unlike the failed check above, which left it as typed.
  EXPECT_TRUE(screen->passwordField()->text().isEmpty());
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  // Dismissing the success alert is what takes the user back to the bill query.
  EXPECT_EQ(testsupport::ui::topScreen(window), query.get());
  EXPECT_TRUE(testsupport::pumpUntil([&] { return server.requestsNamed("bill_loading_query").size() == 2; }))
      << "the bill notification reloads the list when it shows again";
}

// A dropped reply leaves open whether the server acted, so the outcome is Unknown and the
// notification is still posted to make lists reload. A reply without a return code is Invalid and
// posts nothing, even though its message text reads as a success.
TEST_F(IssueBillScreens, ALostOrUncodedReplyIsNeverASuccess) {
  const struct {
    sim::Reply reply;
    Issue_OrderOutcome outcome;
    int posts;
  } cases[] = {
      {sim::Reply::dropped(), Issue_OrderOutcome::Unknown, 1},
      {sim::Envelope("makesure_outbound").message("成功").reply(), Issue_OrderOutcome::Invalid, 0},
  };
  Issue_OrderExchanger exchanger(live);
  for (const auto& c : cases) {
    // The counter belongs to the fixture and would otherwise carry the first row's post into the
    // second.
    billPosts = 0;
    server.servlet(kServlet).reply("makesure_outbound", c.reply);
    auto request = std::make_shared<Issue_MakesureOutBoundRequestVO>();
    request->userID = kTrader;
    request->billID = "10000001";
    request->sessionID = std::to_string(session);
    std::optional<Issue_OrderResult> result;
    // The same key is used in both rows, so the exchanger must accept it again once the first
    // exchange has ended.
    ASSERT_TRUE(exchanger.exchange<Issue_MakeSureOutBoundResponseVO>(
        "out", request, kIssue_BillStatusNotification, [&](const Issue_OrderResult& r) { result = r; }));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->outcome, c.outcome);
    EXPECT_EQ(billPosts, c.posts);
  }
}

}  // namespace

namespace {

using namespace issuetest;

// Builds on the bill screen fixture so that a test can hold the register form and the bill query
// side by side.
class IssueBillRegister : public IssueBillScreens {
 protected:
  // A register form with 0101 and its first warehouse (W01: HOLD 500, E_QTY 300, lot 20) chosen.
  std::shared_ptr<Issue_BillRegisterViewController> form() {
    auto made = std::make_shared<Issue_BillRegisterViewController>();
    made->view();
    // The waits follow the order the form needs: the commodities must have arrived before one is
    // chosen, and the warehouses are waited for after that choice.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return made->commodities().size() == 2; }));
    made->chooseCommodity(0);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return made->warehouses().size() == 2; }));
    made->chooseWarehouse(0);
    return made;
  }
  static void type(Issue_BillRegisterViewController& screen, const char* name, const QString& text) {
    screen.field(name)->setText(text);
    // The handler is called by hand after the text is set, for the records field alone, because
    // the quantity is worked out from that field.
    if (std::string(name) == "tx_deliveryRate") screen.deliveryRateChanged();
  }
};

TEST_F(IssueBillRegister, ChecksInOrderAndHintsFromTheSmallerStock) {
  auto screen = form();
  // The smaller of HOLD 500 and E_QTY 300 sets the quantity; divided by the lot of 20 it gives 15
  // records.
  EXPECT_EQ(screen->field("tx_deliveryQty")->placeholderText(), "最多可注册数量:300");
  EXPECT_EQ(screen->field("tx_deliveryRate")->placeholderText(), "最多可注册条数:15");
  window.setRootViewController(screen);
  testsupport::ui::settle();
  testsupport::writeArtifact(window.widget()->grab().toImage(), "bill-register");
  type(*screen, "tx_deliveryRate", "3");
  // 3 x 20 = 60. Emptying the records must empty the quantity too, not leave the 60 behind.
  EXPECT_EQ(screen->field("tx_deliveryQty")->text(), "60");
  type(*screen, "tx_deliveryRate", "");
  EXPECT_EQ(screen->field("tx_deliveryQty")->text(), "");
  const struct {
    const char* records;
    const char* date;
    std::optional<std::string> refusal;
  } cases[] = {
      {"15", "2030-01-01", std::nullopt},
      {"16", "2030-01-01", "stockNotEnough"},
      {"0", "2030-01-01", "tx_deliveryRate_error"},
      {"012", "2030-01-01", "tx_deliveryRate_error"},
      {"1.5", "2030-01-01", "tx_deliveryRate_error"},
      {"12abc", "2030-01-01", "tx_deliveryRate_error"},
      {"1.5", "", "tx_deliveryRate_error"},  // records before the date
      {"15", "", "tx_deliveryDate_nil"},
  };
  for (const auto& c : cases) {
    // One form serves all the rows, so both fields are written each time and nothing is left over
    // from the row before.
    type(*screen, "tx_deliveryRate", c.records);
    type(*screen, "tx_deliveryDate", c.date);
    EXPECT_EQ(screen->formRefusal(), c.refusal) << c.records << " " << c.date;
  }
  // Return in the last field (the date, filled with today as it opens) is
  // the submit button: the confirmation asks for the 15 records.
  screen->field("tx_deliveryDate")->becomeFirstResponder();
  testsupport::ui::settle();
  testsupport::writeArtifact(window.widget()->grab().toImage(), "bill-register-date-picker");
  testsupport::ui::pressKey(window, Qt::Key_Return);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::topAlert(window) != nullptr; }));
  EXPECT_TRUE(testsupport::ui::topAlert(window)->message().contains("15"));
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "取消"));
  auto empty = std::make_shared<Issue_BillRegisterViewController>();
  empty->view();
  // With nothing filled in, the missing commodity is reported ahead of the other fields.
  EXPECT_EQ(empty->formRefusal(), "tx_commdityID_nil");
}

TEST_F(IssueBillRegister, RegisteredBillIsTheCheckedQuantityAndReachesTheBillQuery) {
  auto query = showQuery();
  auto screen = form();
  type(*screen, "tx_deliveryRate", "15");
  type(*screen, "tx_deliveryDate", "2030-01-01");
  // Goes straight to the sending step without the question. The second call comes before any reply
  // and must not send again.
  screen->confirmRegister();
  screen->confirmRegister();  // a double tap
  ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::alertMessage(window) == "提货单注册成功"; }));
  const auto sent = server.requestsNamed("bill_loading_register");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("D_R"), "15");
  // 15 x 20 = 300, exactly the stock of W01, which is why the warehouse is expected to stand at 0
  // further down.
  EXPECT_EQ(sent[0].element("D_Q"), "300");
  EXPECT_EQ(sent[0].element("W_I"), "W01");
  EXPECT_EQ(screen->field("tx_deliveryRate")->text(), "") << "the form is cleared";
  EXPECT_EQ(billPosts, 1);
  EXPECT_EQ(issue->bills().warehouses(kMarket, kTrader)[0].quantity, 0);
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  // The bill query, shown again, lists the new bill first and unfolds it with its controls.
  navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  navigation->popViewController(false);
  testsupport::ui::settle();
  // The two bills from the start plus the new one.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return query->dataArray().size() == 3; }));
  EXPECT_EQ(query->dataArray()[0].billLoadingID, "10000003");
  unfold(*query, 0, 5);
  testsupport::writeArtifact(window.widget()->grab().toImage(), "registered-bill-unfolded");
}

TEST_F(IssueBillRegister, TheConfirmationSendsTheRegistrationItShowsOnceWhateverTheFormHoldsBy) {
  using Change = std::function<void(Issue_BillRegisterViewController&)>;
  // Three ways the form can change between the question and its answer. The request must still
  // carry what the question showed, so those values have to be fixed when it opens, not read from
  // the fields on confirmation.
  const struct {
    const char* meanwhile;
    Change change;
  } cases[] = {
      {"fields typed over", [](auto& screen) {
         type(screen, "tx_deliveryRate", "5");
         type(screen, "tx_deliveryDate", "2031-02-03");
       }},
      {"another warehouse chosen", [](auto& screen) { screen.chooseWarehouse(1); }},
      // What an accepted registration does: the form empties and its lists are asked again.
      {"the form emptied by a reply", [](auto& screen) { screen.resetAllTextField(); }},
  };
  // The server keeps its requests across the rows, so each row is checked for one more than
  // before.
  std::size_t sentBefore = 0;
  for (const auto& c : cases) {
    // A new form per row. A row takes 40 from the warehouse's 300, so the stock lasts for all
    // three.
    auto screen = form();
    type(*screen, "tx_deliveryRate", "2");
    type(*screen, "tx_deliveryDate", "2030-01-01");
    screen->subRegisterBillClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::topAlert(window) != nullptr; })) << c.meanwhile;
    auto* question = testsupport::ui::topAlert(window);
    EXPECT_EQ(question->message(), "注册条数：2\n注册数量：40\n") << c.meanwhile;
    c.change(*screen);
    // Gives requests started by the change time to run, so that their effect on the form is there
    // before the answer.
    testsupport::pumpFor(std::chrono::milliseconds(50));
    // The register button's action, run twice (a double tap, Return then a click).
    const auto confirm = question->actions()[0].handler;
    ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定")) << c.meanwhile;
    confirm();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::alertMessage(window) == "提货单注册成功"; }))
        << c.meanwhile;
    ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
    // Leaves time for a mistaken second request to reach the server before the count is taken.
    testsupport::pumpFor(std::chrono::milliseconds(100));
    const auto sent = server.requestsNamed("bill_loading_register");
    ASSERT_EQ(sent.size(), sentBefore + 1) << c.meanwhile << ": sent once";
    sentBefore = sent.size();
    EXPECT_EQ(sent.back().element("C_I"), "0101") << c.meanwhile;
    // Still the first warehouse, also in the row that chose the other one in the meantime.
    EXPECT_EQ(sent.back().element("W_I"), "W01") << c.meanwhile;
    EXPECT_EQ(sent.back().element("D_R"), "2") << c.meanwhile;
    EXPECT_EQ(sent.back().element("D_Q"), "40") << c.meanwhile;
    EXPECT_EQ(sent.back().element("D_D"), "2030-01-01") << c.meanwhile;
  }
}

// The server carries out the registration but its answer is lost. The screen must not claim
// success or failure, and the user finds out from the reloaded list.
TEST_F(IssueBillRegister, ALostReplySaysUnknownAndTheReloadedQueryShowsTheBill) {
  auto query = showQuery();
  auto screen = form();
  type(*screen, "tx_deliveryRate", "2");
  type(*screen, "tx_deliveryDate", "2030-01-01");
  issue->bills().dropNextBillReply();
  screen->confirmRegister();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return testsupport::ui::alertMessage(window).contains("无法确认"); }));
  EXPECT_EQ(server.requestsNamed("bill_loading_register").size(), 1u) << "never sent again by itself";
  EXPECT_EQ(screen->field("tx_deliveryRate")->text(), "2") << "the form stays";
  // Posted although the outcome is unknown; without it the query would have no reason to reload on
  // return.
  EXPECT_EQ(billPosts, 1);
  ASSERT_TRUE(testsupport::ui::tapAlertAction(window, "确定"));
  navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  navigation->popViewController(false);
  testsupport::ui::settle();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return query->dataArray().size() == 3; }));
  // 2 records x 20 = 40, so the bill at the top is the one whose reply was lost.
  EXPECT_EQ(query->dataArray()[0].deliverQuantity, "40");
}

}  // namespace
