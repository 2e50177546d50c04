// The quote module's query screens: the query menu, firm funds, commodity
// information, holding details, the commodity search and the developer
// launcher; their texts first, then the screens against the loopback quote
// server (quotes held still) with the demo trader: a buy position of 2 lots
// of 0201 with a stop loss and a sell position of 3 lots of 0202.

#include <algorithm>

#include "QV_Quote/Controller/MainChildren/Enquiry/Query_EnquiryViewController.h"
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_FirmInfoVC.h"
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_HoldingDetailsQueryVC.h"
#include "QV_Quote/Controller/MainChildren/Enquiry/Quote_QueryCommodityVC.h"
#include "QV_TradeKit/Screens/TradeKit_GuideOverlay.h"
#include "QV_Quote/Controller/Quote_LogoTableViewController.h"
#include "QV_Quote/Controller/Quote_MainViewController.h"
#include "QV_Quote/Controller/Quote_SearchViewController.h"
#include "QV_Quote/Entry/QuoteTrade.h"
#include "QV_Quote/Thread/Quote_FirmQueryThread.h"
#include "QV_Quote/Tools/Quote_NSUserDefaultsTools.h"
#include "QuoteScreenFixture.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "support/Artifacts.h"
#include "support/LogMark.h"

namespace {

using namespace quotetest;
namespace ui = testsupport::ui;

QString enquiry_lineOf(const std::vector<Quote_FirmInfoVC::Line>& lines, const char* name) {
  for (const auto& line : lines)
    if (std::string(line.name) == name) return line.text;
  return QStringLiteral("<none>");
}
// The same search over the commodity screen's own Line type; the two nested types are unrelated,
// so each needs its overload.
QString enquiry_lineOf(const std::vector<Quote_QueryCommodityVC::Line>& lines, const char* name) {
  for (const auto& line : lines)
    if (std::string(line.name) == name) return line.text;
  return QStringLiteral("<none>");
}

// Builds a record that carries little more than a code, as the history entries below need. With an
// empty name, commodityName is left untouched instead of being set to an empty text, so a name
// found there later must have come from elsewhere.
Quote_CommodityQueryInfo enquiry_commodityRecord(const std::string& code, const std::string& name = "") {
  Quote_CommodityQueryInfo info;
  info.commodityID = code;
  if (!name.empty()) info.commodityName = name;
  return info;
}

// Reduces records to their codes, keeping order and duplicates so that one comparison checks both.
// A record without a code shows up as an empty string instead of dropping out and shortening the
// list.
std::vector<std::string> enquiry_codesOf(const std::vector<Quote_CommodityQueryInfo>& rows) {
  std::vector<std::string> codes;
  for (const auto& r : rows) codes.push_back(r.commodityID.value_or(""));
  return codes;
}

// ---- texts -----------------------------------------------------------------

TEST(QuoteEnquiryTexts, FirmFundsLines) {
  // One row sets only the fields it names and checks a single line of the result; what identifies
  // the row when it fails.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> fields;  // wire tag, text
    const char* name;
    const char* expected;
  };
  // Risk is (EQT - S_M) / RM: (1000 - 200) / 400 gives 200.00%, and an RM of 0 gives 0.00% instead
  // of a division. Opening funds are 1000 + 200.5 + 0.25 = 1,200.75. A fee is shown as money going
  // out, so 12.5 turns into -12.50, while 0 keeps no sign.
  const std::vector<Case> cases = {
      {"no margin: no risk", {{"RM", "0"}, {"EQT", "5000"}}, "fundRisk", "0.00%"},
      {"risk of equity less settlement margin", {{"RM", "400"}, {"EQT", "1000"}, {"S_M", "200"}}, "fundRisk", "200.00%"},
      {"status in lower case", {{"C_STA", "n"}}, "cStatus", ""},
      {"status N", {{"C_STA", "N"}}, "cStatus", "正常"},
      {"status F", {{"C_STA", "F"}}, "cStatus", "冻结"},
      {"fee 0", {{"FEE", "0"}}, "fee", "0.00"},
      {"fee 12.5", {{"FEE", "12.5"}}, "fee", "-12.50"},
      {"firm", {{"FI", "F01"}, {"FN", "甲"}}, "firmID", "F01(甲)"},
      {"opening funds summed", {{"IF", "1000"}, {"CM", "200.5"}, {"C_S_M", "0.25"}}, "issueCharge", "1,200.75"},
      {"floating loss", {{"RF", "-1234.5"}}, "currentFL", "-1,234.50"},
  };
  for (const Case& c : cases) {
    // A new record for each case, so that no field set by one case reaches the next.
    Quote_FirmInfo firm;
    for (const auto& [tag, text] : c.fields) {
      // The tags are matched by hand, and one that is not in this chain is dropped without a word.
      // A case with a new tag needs its own line here, or it would test an unset field.
      if (tag == "RM") firm.RM = text;
      if (tag == "EQT") firm.EQT = text;
      if (tag == "S_M") firm.S_M = text;
      if (tag == "C_STA") firm.cStatus = text;
      if (tag == "FEE") firm.FEE = text;
      if (tag == "FI") firm.firmID = text;
      if (tag == "FN") firm.firmName = text;
      if (tag == "IF") firm.IF = text;
      if (tag == "CM") firm.CM = text;
      if (tag == "C_S_M") firm.C_S_M = text;
      if (tag == "RF") firm.RF = text;
    }
    EXPECT_EQ(enquiry_lineOf(Quote_FirmInfoVC::linesOf(firm), c.name), QString::fromUtf8(c.expected)) << c.what;
  }
  // The sign alone picks the colour: a hundredth either side of 0 is already green or red, and
  // exactly 0 is the neutral grey.
  EXPECT_EQ(Quote_FirmInfoVC::floatingColour(-0.01), QColor::fromRgbF(0, 0.6, 0)) << "a loss is green";
  EXPECT_EQ(Quote_FirmInfoVC::floatingColour(0.01), QColor(233, 48, 56));
  EXPECT_EQ(Quote_FirmInfoVC::floatingColour(0), QColor::fromRgbF(0.2, 0.2, 0.2));
}

TEST(QuoteEnquiryTexts, CommodityTermsWithoutTrailingZerosAndDashesForWhatIsUnknown) {
  // Zeros at the end of the decimals go, and so does a point with nothing left behind it: 3.000000
  // becomes 3, not "3.". Empty text counts as 0.
  const std::pair<const char*, const char*> floats[] = {
      {"0.001500", "0.0015"}, {"3.000000", "3"}, {"0.500000", "0.5"}, {"0.000000", "0"}, {"", "0"}, {"120", "12"},
  };
  for (const auto& [text, expected] : floats)
    EXPECT_EQ(Quote_QueryCommodityVC::changeFloat(QString::fromLatin1(text)), QString::fromLatin1(expected)) << text;

  // Some fields of this record are set and others are left out, so one pass covers both formatted
  // values and dashes. CT_S 10 with its unit becomes 10.00吨, and P_MIN_H 1 with P_M_H 100 becomes
  // 1-100.
  Quote_CommodityQueryInfo c = enquiry_commodityRecord("0201", "原油");
  c.STA = "3";
  c.FE_A = "1";
  c.FEE_V = "0.0015";
  c.FEE_T = "9";
  c.MA_A = "2";
  c.MA_V = "1500";
  c.CT_S = "10";
  c.commodityUnit = "吨";
  c.P_MIN_H = "1";
  c.P_M_H = "100";
  // Just one tier is given: its 1 and 5 make the text 1至5天 for stepOne, and its 0.5 is yanOne. The
  // second tier has no entry in the list, so stepTwo and yanTwo must come out as dashes and not
  // read past the end.
  Quote_DeferAmountInfo tier;
  tier.STEP_L = "1";
  tier.STEP_V = "5";
  tier.YA_V = "0.5";
  // The list is optional and has to exist before its array can be assigned through the arrow on
  // the next line.
  c.deferAmountList = Quote_DeferAmountList{};
  c.deferAmountList->deferAmountArray = std::vector<Quote_DeferAmountInfo>{tier};
  const auto lines = Quote_QueryCommodityVC::linesOf(c);
  const std::pair<const char*, const char*> expected[] = {
      {"status", "--"},           {"feeCoefficient", "0.0015"}, {"commType", "按百分比"},
      {"feeCharge", "--"},        {"marginType", "按交易数量"}, {"marginValue", "1500"},
      {"ctrtSize", "10.00吨"},    {"pMinToMaxOrder", "1-100"},  {"stepOne", "1至5天"},
      {"yanOne", "0.5"},          {"stepTwo", "--"},            {"yanTwo", "--"},
      {"deferAmountType", "--"},
  };
  for (const auto& [name, text] : expected) EXPECT_EQ(enquiry_lineOf(lines, name), QString::fromUtf8(text)) << name;
  // The fee must be read as a number and written out again: 3 gains no decimals, and the exponent
  // form below becomes plain 0.0005, which trimming characters from the text could not achieve.
  c.FEE_V = "3";
  EXPECT_EQ(enquiry_lineOf(Quote_QueryCommodityVC::linesOf(c), "feeCoefficient"), "3");
  c.FEE_V = "5e-04";  // as a server that writes its shortest text sends 0.0005
  EXPECT_EQ(enquiry_lineOf(Quote_QueryCommodityVC::linesOf(c), "feeCoefficient"), "0.0005");
}

TEST(QuoteEnquiryTexts, RecentChoicesRefreshMoveToTheFrontAndKeepTheCap) {
  using Rows = std::vector<Quote_CommodityQueryInfo>;
  // The whole market is A and B. Any other code in the histories below stands for a commodity that
  // is no longer listed.
  const Rows market = {enquiry_commodityRecord("A", "甲"), enquiry_commodityRecord("B", "乙")};
  // Hands out a pointer into market, or nullptr for an unknown code. The pointers hold because
  // market is const and outlives every call.
  const std::function<const Quote_CommodityQueryInfo*(const std::string&)> find = [&](const std::string& code) {
    const auto it = std::find_if(market.begin(), market.end(), [&](const auto& r) { return r.commodityID == code; });
    return it == market.end() ? nullptr : &*it;
  };
  // The empty flag is passed separately and not worked out from market, so the case without a
  // market can run with the same find. Only the codes come back; the names are checked at the end
  // of the test.
  const auto refreshed = [&](Rows history, bool empty, std::optional<Quote_CommodityQueryInfo> chosen) {
    return enquiry_codesOf(TradeKit_refreshedHistory<Quote_CommodityQueryInfo>(std::move(history), empty, find, chosen));
  };
  using Codes = std::vector<std::string>;
  EXPECT_EQ(refreshed({enquiry_commodityRecord("B"), enquiry_commodityRecord("GONE"), enquiry_commodityRecord("A")}, false, std::nullopt),
            (Codes{"B", "A"}))
      << "a stale entry goes";
  // The find function does not know GONE here either. The entry survives only because the empty
  // flag is set, so a history is not wiped while the market has yet to load.
  EXPECT_EQ(refreshed({enquiry_commodityRecord("GONE")}, true, std::nullopt), (Codes{"GONE"})) << "no market: kept as stored";
  EXPECT_EQ(refreshed({enquiry_commodityRecord("B"), enquiry_commodityRecord("A")}, false, enquiry_commodityRecord("A")), (Codes{"A", "B"}))
      << "chosen again: to the front, once";
  // Fills the history to its cap of 32767 with X0 to X32766. The refresh then runs with the empty
  // flag set, since these codes are not in the market and would otherwise be dropped as stale. NEW
  // takes the front, X32766 falls off, and X32765 is last.
  Rows full;
  for (int i = 0; i < 32767; ++i) full.push_back(enquiry_commodityRecord("X" + std::to_string(i)));
  const Codes capped = refreshed(full, true, enquiry_commodityRecord("NEW"));
  ASSERT_EQ(capped.size(), 32767u);
  EXPECT_EQ(capped.front(), "NEW");
  EXPECT_EQ(capped.back(), "X32765") << "the oldest goes";
  // The stored entry holds just the code A. The name 甲 in the result shows that the refresh swaps
  // in the market's record and does not merely filter the old ones.
  const auto named = TradeKit_refreshedHistory<Quote_CommodityQueryInfo>({enquiry_commodityRecord("A")}, false, find, std::nullopt);
  EXPECT_EQ(named.front().commodityName, "甲") << "the market's current record";
}

// ---- screens ---------------------------------------------------------------

class QuoteEnquiryScreens : public QuoteScreenFixture {
 protected:
  // Brings the stored preferences to a known state. Without a remembered commodity the information
  // screen falls back to the module's current one, and with the guide marked as tapped no overlay
  // covers the screens; the guide test takes that mark away again.
  void SetUp() override {
    QuoteScreenFixture::SetUp();
    const auto defaults = platform::UserDefaults::standard();
    defaults->remove(std::string("lastQuoteCommodityID") + kTrader + kMarket);
    defaults->setBool(Quote_NSUserDefaultsTools::kGuideCommodityInfoKey, true);
  }
  // The standard defaults are shared beyond this fixture, so the mark made in SetUp is removed
  // again.
  void TearDown() override {
    QuoteScreenFixture::TearDown();
    platform::UserDefaults::standard()->remove(Quote_NSUserDefaultsTools::kGuideCommodityInfoKey);
  }
  // The launcher test puts its own stack into navigation as well, so this one override lets go of
  // the screens of both fixtures.
  void dropScreens() override { navigation.reset(); }
  // The loaded session and a navigation stack on the menu.
  void start() {
    // The session is loaded before the menu is created, and tests may use live once start() has
    // returned. The function returns void because the ASSERT below requires that.
    loadScreens();
    menu = platform::ui::Storyboard(QuoteTrade::kStoryboard).instantiate<Query_EnquiryViewController>("Query_EnquiryViewController");
    ASSERT_NE(menu, nullptr);
    navigation = std::make_shared<platform::ui::NavigationController>(menu);
    window.setRootViewController(navigation);
    ui::settle();
  }
  // Opens a menu entry and returns the screen now on top of the stack, or nullptr if it is of
  // another type, so callers check the result first. The pointer is not an owner: it is good only
  // while the stack holds the screen, and after a pop it has to be fetched again.
  template <class Screen>
  Screen* openEntry(int section, int row) {
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(menu->openQuery({section, row}));
    ui::settle();
    return dynamic_cast<Screen*>(navigation->viewControllers().back().get());
  }
  // Looks for a part of the alert's message, so a test can name just the piece that matters. It
  // waits because the reply comes from the loopback server in real time, and gives false after 15
  // seconds.
  bool waitForAlert(const QString& text) {
    return testsupport::pumpUntil([&] { return ui::alertMessage(window).contains(text); }, std::chrono::seconds(15));
  }
  // Counts the requests of this name that the server has recorded so far. Tests that care about
  // one step therefore take the count before it and compare afterwards.
  std::size_t asked(const char* name) const { return server.requestsNamed(name).size(); }
  // A query is taken as finished once the activity indicator has gone; false means that it was
  // still shown when the wait ran out.
  bool idle(Quote_BaseVC* screen) {
    return testsupport::pumpUntil([&] { return !screen->isActivityIndicatorShown(); });
  }

  std::shared_ptr<Query_EnquiryViewController> menu;
  std::shared_ptr<platform::ui::NavigationController> navigation;
};

TEST_F(QuoteEnquiryScreens, MenuNamesTheSixQueriesByTheirStoryboards) {
  start();
  const std::vector<std::vector<std::pair<std::string, std::string>>> expected = {
      {{"Quote_QueryCommodityStoryboard", "Quote_QueryCommodityVC"}, {"Quote_FirmInfoStoryboard", "Quote_FirmInfoVC"}},
      {{"Quote_TradeQueryStoryboard", "Quote_TradeQueryVC"}, {"Quote_OrderQueryStoryboard", "Quote_OrderQueryVC"}},
      {{"Quote_HoldingQuery", "Quote_HoldingQueryVC"},
       {"Quote_HoldingDetailsQueryStoryboard", "Quote_HoldingDetailsQueryVC"}},
  };
  const auto& entries = Query_EnquiryViewController::entries();
  // The sizes must agree before the loop below uses expected's indexes on entries.
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t s = 0; s < expected.size(); ++s)
    for (std::size_t r = 0; r < expected[s].size(); ++r) {
      EXPECT_EQ(entries[s][r].storyboard, expected[s][r].first);
      EXPECT_EQ(entries[s][r].identifier, expected[s][r].second);
    }
  EXPECT_EQ(menu->numberOfSectionsInTableView(*menu->tableView()), 3);
  EXPECT_NE(openEntry<Quote_QueryCommodityVC>(0, 0), nullptr);
  // Back to the menu, without animation, so that the next entry is opened from there.
  navigation->popViewController(false);
  EXPECT_NE(openEntry<Quote_HoldingDetailsQueryVC>(2, 1), nullptr);
  // The sections run from 0 to 2, so 3 is the first one past the end and must be refused, not
  // looked up.
  EXPECT_FALSE(menu->openQuery({3, 0})) << "no such entry";
}

TEST_F(QuoteEnquiryScreens, FirmFundsPollWhileShownAtOnceThenEveryTenSeconds) {
  start();
  auto* firm = openEntry<Quote_FirmInfoVC>(0, 1);
  ASSERT_NE(firm, nullptr);
  // The held clock moves only by ticks. Waiting for three sleepers makes sure the poll thread has
  // already gone to sleep on it, so the first tick cannot pass it by. The ticks below take 3 while
  // that thread runs and 2 once it has ended.
  ASSERT_TRUE(clock->waitForSleepers(3));
  EXPECT_EQ(asked("firm_info"), 1u) << "at once";
  ASSERT_TRUE(testsupport::pumpUntil([&] { return firm->value("firmID") != "--"; }));
  EXPECT_EQ(firm->value("firmID"), QString("Q%1(演示交易商)").arg(kTrader));
  EXPECT_EQ(firm->value("cStatus"), "正常");
  // Nine ticks after the first request there must still be only one; the tenth brings the second.
  // This pins the interval from both sides.
  for (int t = 0; t < 9; ++t) tick(3);
  EXPECT_EQ(asked("firm_info"), 1u);
  tick(3);
  EXPECT_EQ(asked("firm_info"), 2u) << "the tenth second";

  // Away: the poll ends; back: at once again.
  menu->openQuery({0, 0});
  ui::settle();
  // The poll thread must be gone before the clock moves on, or it could still send a request and
  // spoil the count below.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !firm->thread(); }));
  for (int t = 0; t < 10; ++t) tick(2);
  EXPECT_EQ(asked("firm_info"), 2u) << "no poll while hidden";
  navigation->popViewController(false);
  ui::settle();
  ASSERT_TRUE(clock->waitForSleepers(3));
  // The count goes from 2 to 3 with no tick in between, so returning to the screen starts a new
  // poll instead of resuming the old wait.
  EXPECT_EQ(asked("firm_info"), 3u) << "back on screen: at once";
  testsupport::saveScreenshot(window.widget(), "quote_firm_info");

  // A refusal keeps the values and goes to the error tool.
  server.servlet(kServlet).script("firm_info", {sim::Envelope("firm_info").retcode(-5).message("查询失败").reply()});
  // The refusal is meant for the next poll, which is ten ticks away because the return to the
  // screen started the interval afresh.
  for (int t = 0; t < 10; ++t) tick(3);
  ASSERT_TRUE(waitForAlert("查询失败"));
  EXPECT_EQ(firm->value("cStatus"), "正常");
}

TEST_F(QuoteEnquiryScreens, CommodityInformationAsksTheRememberedOrCurrentCommodity) {
  start();
  // Makes 0202 the module's current commodity. SetUp removed the remembered one, which would
  // otherwise be asked for first.
  live->setCommodityInfo(*live->commodities()->find("0202"));
  auto* info = openEntry<Quote_QueryCommodityVC>(0, 0);
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(idle(info));
  auto requests = server.requestsNamed("commodity_query");
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().element("COMMODITY_ID"), "0202") << "no remembered commodity: the module's current";
  EXPECT_EQ(info->value("commodityName"), "大豆");
  EXPECT_EQ(info->commodityTF()->text(), "大豆");
  testsupport::saveScreenshot(window.widget(), "quote_commodity_info");

  // An empty choice is what the search hands back when it is closed. Here it must leave the shown
  // commodity alone, whereas the holding details screen takes it as a return to the full list.
  const std::size_t before = asked("commodity_query");
  info->didChooseCommodity(std::nullopt);
  ui::settle();
  EXPECT_EQ(asked("commodity_query"), before) << "a closed search asks nothing";

  // This picker has no placeholder row, so row 0 is already the first commodity. Choosing it must
  // send the request and also store the code for the next visit.
  info->takePickerRow(0);  // 0201
  ASSERT_TRUE(idle(info));
  EXPECT_EQ(server.requestsNamed("commodity_query").back().element("COMMODITY_ID"), "0201");
  EXPECT_EQ(Quote_NSUserDefaultsTools::lastCommodityID(), "0201");
  EXPECT_EQ(info->value("commodityName"), "原油");

  // A reply without a record, even with code 0: the alert, nothing changes.
  server.servlet(kServlet).script("commodity_query",
                                  {sim::Envelope::ok("commodity_query").message("无此商品").reply()});
  // Row 1 is 0202, but the scripted reply has no record. Both the value and the text field must
  // still say 原油, so that the field does not name a commodity whose terms are not on screen.
  info->takePickerRow(1);
  ASSERT_TRUE(waitForAlert("无此商品"));
  EXPECT_EQ(info->value("commodityName"), "原油");
  EXPECT_EQ(info->commodityTF()->text(), "原油");
}

TEST_F(QuoteEnquiryScreens, CommodityInformationGuideCoversThatScreenAndGoesWithIt) {
  // Undoes the mark from SetUp before the screen is created, so that the guide is due.
  platform::UserDefaults::standard()->remove(Quote_NSUserDefaultsTools::kGuideCommodityInfoKey);
  start();
  auto* info = openEntry<Quote_QueryCommodityVC>(0, 0);
  ASSERT_NE(info, nullptr);
  // The search starts at the screen's own view and not at the window: an overlay laid over the
  // whole window would not be found, and would also cover the navigation bar checked below.
  auto* guide = info->view()->findChild<TradeKit_GuideOverlay*>(QStringLiteral("guideView"));
  ASSERT_NE(guide, nullptr) << "the guide is part of the screen";
  EXPECT_TRUE(guide->isVisible());
  EXPECT_EQ(guide->geometry(), info->view()->rect());
  EXPECT_TRUE(navigation->navigationBar()->isVisible()) << "the bars stay usable";
  navigation->popViewController(false);
  ui::settle();
  // Looks through the whole window this time, since an overlay left behind could hang anywhere in
  // it. One that exists but is hidden is accepted.
  for (auto* shown : window.widget()->findChildren<TradeKit_GuideOverlay*>())
    EXPECT_FALSE(shown->isVisible()) << "no guide over the menu";
  // Back again, it shows until tapped, then never again.
  info = openEntry<Quote_QueryCommodityVC>(0, 0);
  // Leaving the screen without a tap did not count as having seen the guide, so the second visit
  // must have one again. Only the tap stores the mark.
  guide = info->view()->findChild<TradeKit_GuideOverlay*>(QStringLiteral("guideView"));
  ASSERT_NE(guide, nullptr);
  guide->tap();
  ui::settle();
  EXPECT_TRUE(Quote_NSUserDefaultsTools::isGuidePageTappedInCommodityInfo());
}

TEST_F(QuoteEnquiryScreens, HoldingDetailsListHeldPositionsByNumberAndKeepRowHeights) {
  start();
  auto* details = openEntry<Quote_HoldingDetailsQueryVC>(2, 1);
  ASSERT_NE(details, nullptr);
  ASSERT_TRUE(idle(details));
  // An empty COMMODITY_ID asks for the positions in all commodities; the field then shows the
  // placeholder.
  EXPECT_EQ(server.requestsNamed("holding_detail_query").back().element("COMMODITY_ID"), "");
  EXPECT_EQ(details->commodityTF()->text(), "请选择");

  // The numbers are chosen to tell the order apart: compared as numbers 100 comes before 99, but
  // compared as text 99 would come first. Position 101 has 0 lots and must be left out.
  server.servlet(kServlet).script(
      "holding_detail_query",
      {sim::Envelope::ok("holding_detail_query")
           .row({{"H_ID", "99"}, {"CO_I", "0201"}, {"TY", "1"}, {"C_QTY", "1"}, {"PR", "550"}, {"H_P", "550"}})
           .row({{"H_ID", "100"}, {"CO_I", "0201"}, {"TY", "1"}, {"C_QTY", "1"}, {"PR", "550"}, {"H_P", "550"}})
           .row({{"H_ID", "101"}, {"CO_I", "0201"}, {"TY", "1"}, {"C_QTY", "0"}, {"PR", "550"}, {"H_P", "550"}})
           .reply()});
  details->queryHoldingDetailsCommodityData();
  // The size alone may already fit the list from before the query, so the wait also looks for the
  // new first number.
  ASSERT_TRUE(testsupport::pumpUntil(
      [&] { return details->dataArray().size() == 2 && details->dataArray()[0].holdingID == "100"; }));
  EXPECT_EQ(details->dataArray()[0].holdingID, "100") << "100 before 99";
  EXPECT_EQ(details->dataArray()[1].holdingID, "99") << "none of 0 lots";

  auto& table = *details->tableView();
  using Long = Quote_HoldingDetailsQueryLongCell;
  // Each position is a section of its own, so section 1 is position 99. It is unfolded and its
  // stops panel opened, while section 0 has to keep the short height.
  details->changeLongCell(1);
  details->togglePanel(1, Quote_HoldingDetailsQueryVC::kStopsPanel);
  EXPECT_EQ(details->heightForRowAtIndexPath(table, {0, 0}), Quote_HoldingDetailsQueryShortCell::kHeight);
  EXPECT_EQ(details->heightForRowAtIndexPath(table, {1, 0}), Long::heightWith(Long::Panel::Stops));
  details->togglePanel(1, Quote_HoldingDetailsQueryVC::kClosePanel);
  // The chosen panel is kept under the position's number and not under its section, so it stays
  // with the position if the list changes order. Each position has one entry, which is why the
  // close panel replaces the stops panel.
  EXPECT_EQ(details->selectDic().at("99"), Quote_HoldingDetailsQueryVC::kClosePanel) << "switched to the close panel";
  details->togglePanel(1, Quote_HoldingDetailsQueryVC::kClosePanel);
  EXPECT_EQ(details->heightForRowAtIndexPath(table, {1, 0}), Long::kHeight) << "tapped twice: closed";
  details->togglePanel(1, Quote_HoldingDetailsQueryVC::kStopsPanel);
  // Folding changes the height only. The row is short again although its panel choice is still
  // stored, so unfolding can bring the panel back.
  details->changeShortCell(1);
  EXPECT_EQ(details->heightForRowAtIndexPath(table, {1, 0}), Quote_HoldingDetailsQueryShortCell::kHeight);
  EXPECT_EQ(details->selectDic().count("99"), 1u) << "the choice outlives the fold";

  // The placeholder lists everything and closes every panel.
  details->takePickerRow(0);
  ASSERT_TRUE(idle(details));
  EXPECT_EQ(server.requestsNamed("holding_detail_query").back().element("COMMODITY_ID"), "");
  EXPECT_TRUE(details->selectDic().empty());
  // A search pick: that commodity listed and named in the field.
  details->didChooseCommodity(*live->commodities()->find("0202"));
  ASSERT_TRUE(idle(details));
  EXPECT_EQ(server.requestsNamed("holding_detail_query").back().element("COMMODITY_ID"), "0202");
  EXPECT_EQ(details->commodityTF()->text(), "大豆");
  // A closed search resets this screen to the placeholder and asks for everything, even though
  // 0202 was chosen just before.
  details->didChooseCommodity(std::nullopt);
  ASSERT_TRUE(idle(details));
  EXPECT_EQ(server.requestsNamed("holding_detail_query").back().element("COMMODITY_ID"), "");
  EXPECT_EQ(details->commodityTF()->text(), "请选择");
  // Return in the commodity field is the search button: the search opens.
  details->commodityTF()->becomeFirstResponder();
  // The key goes to whatever has the focus, which is why the field was made first responder on the
  // line above.
  ui::pressKey(window, Qt::Key_Return);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topScreenAs<Quote_SearchViewController>(window) != nullptr; }));
  // The search is dismissed and the details screen awaited as the top one, so the next query does
  // not run underneath a presented screen.
  ui::topScreen(window)->dismissViewController(false);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return ui::topScreen(window) == details; }));

  server.servlet(kServlet).script("holding_detail_query",
                                  {sim::Envelope("holding_detail_query").retcode(-202).message("无").reply()});
  // Code -202 stands for an empty result: the rows shown so far must go and the header view take
  // their place.
  details->queryHoldingDetailsCommodityData();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return details->dataArray().empty(); }));
  ASSERT_NE(details->headerView(), nullptr);
  EXPECT_TRUE(details->headerView()->isVisible()) << "-202: the no-data view";
}

TEST_F(QuoteEnquiryScreens, AWithdrawnStopPostsOnceAndAsksOnceALostReplyAsksToo) {
  start();
  auto* details = openEntry<Quote_HoldingDetailsQueryVC>(2, 1);
  ASSERT_NE(details, nullptr);
  ASSERT_TRUE(idle(details));
  const auto& rows = details->dataArray();
  // Finds the demo position that has a stop loss. Its index is also its section in the table, and
  // its number is copied out because the steps below load the list again.
  const auto stopped = std::find_if(rows.begin(), rows.end(), [](const auto& p) { return p.stopLoss() != 0; });
  ASSERT_NE(stopped, rows.end());
  const int section = int(stopped - rows.begin());
  const std::string holdingID = stopped->holdingID.value_or("");
  details->changeLongCell(section);
  details->togglePanel(section, Quote_HoldingDetailsQueryVC::kStopsPanel);
  ui::settle();
  Quote_HoldingDetailsQueryLongCell* longRow = nullptr;
  // The table may hold long cells that are not on screen. Only one row is unfolded, so the visible
  // cell is the one wanted.
  for (auto* cell : details->tableView()->findChildren<Quote_HoldingDetailsQueryLongCell*>())
    if (cell->isVisible()) longRow = cell;
  ASSERT_NE(longRow, nullptr);
  ASSERT_NE(longRow->orderView(), nullptr);
  EXPECT_LE(longRow->orderView()->geometry().bottom(),
            Quote_HoldingDetailsQueryLongCell::heightWith(Quote_HoldingDetailsQueryLongCell::Panel::Stops))
      << "the panel fits its row";
  // Asked relative to the row, visibility tells whether the button itself is hidden, whatever the
  // state of the views above the row.
  EXPECT_FALSE(longRow->cheXiaoZhiYingBtn()->isVisibleTo(longRow)) << "no take-profit: no withdraw button";
  EXPECT_TRUE(longRow->cheXiaoZhiSunBtn()->isVisibleTo(longRow));
  testsupport::saveScreenshot(window.widget(), "quote_holding_details_panel");

  // The counters are taken before the click, so that exactly one notification and one list request
  // can be put down to it.
  std::atomic<int> held{0};
  const auto token = count(Quote_MemoryData::kHoldStatusNotification, held);
  const std::size_t lists = asked("holding_detail_query");
  // The path is: click, a question that names the position, confirm, the request, the success
  // alert, confirm, and then the list again. The request must not go out twice along the way.
  details->cheXiaoZhiSunClick(section);
  ASSERT_TRUE(ui::alertMessage(window).contains(QString::fromStdString(holdingID)));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(waitForAlert("撤销成功"));
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(idle(details));
  ui::settle();
  EXPECT_EQ(held.load(), 1);
  EXPECT_EQ(asked("holding_detail_query"), lists + 1) << "asked again once";
  const auto sent = server.requestsNamed("withdraw_loss_profit");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].element("H_ID"), holdingID);
  EXPECT_EQ(sent[0].element("TYPE"), "1");
  EXPECT_EQ(details->dataArray()[std::size_t(section)].stopLoss(), 0);

  // The reply lost: the outcome is unknown and the list asks again.
  const auto other = std::find_if(rows.begin(), rows.end(), [](const auto& p) { return p.stopLoss() == 0; });
  ASSERT_NE(other, rows.end());
  const std::size_t before = asked("holding_detail_query");
  // Armed before the request is sent, so that it is this reply which gets lost.
  quote->dropNextChangeReply();
  // Calls the request directly, past the question, since only the handling of the lost reply
  // matters here. Without a reply the screen cannot know whether the stop is gone, so it has to
  // ask for the list again and let the server tell.
  details->submitStop(*other, false);
  ASSERT_TRUE(waitForAlert("止损止盈撤销结果未知")) << "the alert names the request";
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return asked("holding_detail_query") > before; }));
}

// ---- the search ------------------------------------------------------------

class QuoteEnquirySearch : public QuoteEnquiryScreens {
 protected:
  // The market lists 0201 原油, 0202 大豆 and two commodities whose keys are
  // both "C2by" (code C2 with 白银, code C2b with 银).
  void loadMarket() {
    sim::Envelope reply = sim::Envelope::ok("commodity_query");
    for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{
             {"0201", "原油"}, {"0202", "大豆"}, {"C2", "白银"}, {"C2b", "银"}})
      reply.row(sim::Fields{{"CO_I", code}, {"CO_N", name}, {"SPREAD", "1"}, {"CT_S", "1"}});
    // The reply has to be in place before loaded() runs, because the session takes its market from
    // it.
    server.servlet(kServlet).reply("commodity_query", reply.reply());
    live = loaded();
  }
  // Presents a new search screen each time, so every call starts from the stored history. The
  // finish block records each ending in finished and picked, a close included, which arrives as an
  // empty choice.
  std::shared_ptr<Quote_SearchViewController> present() {
    auto screen = std::make_shared<Quote_SearchViewController>();
    screen->setSearchFinishBlock([this](const std::optional<Quote_CommodityQueryInfo>& info) {
      ++finished;
      picked = info;
    });
    window.rootViewController()->presentViewController(screen, false);
    ui::settle();
    // Texts are looked up in an index that is not ready at once; a search before that could miss
    // rows that exist.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return screen->isIndexReady(); }));
    return screen;
  }
  using Rows = std::vector<std::pair<QString, QString>>;
  // Sets the text, runs the search and waits for exactly these rows in this order. When none are
  // expected, an empty list proves nothing, as it may be empty before the search has run; the
  // no-result view must be up as well.
  static bool searchShows(Quote_SearchViewController& screen, const QString& text, const Rows& rows) {
    screen.searchBar()->setText(text);
    screen.searchWithText(text);
    return testsupport::pumpUntil(
        [&] { return screen.rowsShown() == rows && (!rows.empty() || screen.isNoResultShown()); },
        std::chrono::seconds(3));
  }
  // Adds up over all the screens a test presents and is not reset between them.
  int finished = 0;
  std::optional<Quote_CommodityQueryInfo> picked;
};

TEST_F(QuoteEnquirySearch, FindsByCodeAndInitialsEqualKeysEachAsItself) {
  loadMarket();
  live->setCommodityHistoryArray({enquiry_commodityRecord("0202"), enquiry_commodityRecord("GONE")});
  auto screen = present();
  EXPECT_EQ(enquiry_codesOf(screen->tempHistoryArray()), (std::vector<std::string>{"0202"})) << "a stale entry goes";
  const Rows oil = {{"原油", "0201"}};
  // The codes and the initials are keys, in either case: YY and yy both find 原油. The Chinese name
  // itself is not a key, and a lone space finds nothing instead of matching everything.
  const struct {
    const char* text;
    Rows rows;
  } cases[] = {
      {"0201", oil},
      {"YY", oil},
      {"yy", oil},
      {"原油", {}},
      {" ", {}},
      {"c2by", {{"白银", "C2"}, {"银", "C2b"}}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(searchShows(*screen, QString::fromUtf8(c.text), c.rows)) << c.text << ": " << screen->rowsShown().size();
    EXPECT_EQ(screen->isNoResultShown(), c.rows.empty()) << c.text;
  }
  testsupport::saveScreenshot(ui::topSurface(window), "quote_search_results");
  // The history table also shows the results, so row 1 is the second match. Picking by key alone
  // would give C2 for both rows; each row must lead to its own record.
  screen->didSelectRowAtIndexPath(*screen->historyTableView(), {0, 1});  // C2b, the later of the equal keys
  ui::settle();
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->commodityID, "C2b");
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(enquiry_codesOf(live->commodityHistoryArray()), (std::vector<std::string>{"C2b", "0202"}));

  screen = present();
  ASSERT_TRUE(searchShows(*screen, "c2by", {{"白银", "C2"}, {"银", "C2b"}}));
  screen->didSelectRowAtIndexPath(*screen->historyTableView(), {0, 0});
  ui::settle();
  EXPECT_EQ(picked->commodityID, "C2") << "the earlier one is found as itself";
  screen = present();
  // Setting the text does not stand in for typing, so the change is reported by hand. The history
  // is now C2, C2b, 0202, which makes row 2 the old 0202.
  screen->searchBar()->setText(QString());
  screen->searchBarTextDidChange(*screen->searchBar(), QString());
  EXPECT_FALSE(screen->isNoResultShown()) << "erased: the history";
  screen->didSelectRowAtIndexPath(*screen->historyTableView(), {0, 2});  // 0202 again
  ui::settle();
  EXPECT_EQ(enquiry_codesOf(live->commodityHistoryArray()), (std::vector<std::string>{"0202", "C2", "C2b"}))
      << "chosen again: to the front, no duplicate";
  screen = present();
  screen->closeSearch();
  ui::settle();
  // Three picks and one close make four endings. The close must also clear picked, which still
  // held 0202.
  EXPECT_EQ(finished, 4);
  EXPECT_FALSE(picked) << "closed: none";
}

// ---- the developer launcher ------------------------------------------------

class QuoteEnquiryLauncher : public QuoteEnquiryScreens {
 protected:
  // The launcher takes the server, the trader and the rest of its logon from the stored
  // preferences, so all of them are filled in before a test opens a row. The enabling key is left
  // out on purpose: the test begins with it unset.
  void SetUp() override {
    QuoteEnquiryScreens::SetUp();
    trading->install(server.servlet(kServlet), kMarket, "3");
    const auto defaults = platform::UserDefaults::standard();
    defaults->setString(Quote_LogoTableViewController::kServletKey, server.url(kServlet));
    defaults->setString(Quote_LogoTableViewController::kTraderKey, kTrader);
    defaults->setString(Quote_LogoTableViewController::kPasswordKey, "111111");
    defaults->setString(Quote_LogoTableViewController::kMarketKey, kMarket);
    defaults->setString(Quote_LogoTableViewController::kCommodityKey, "0201");
    defaults->setString(Quote_LogoTableViewController::kLogonKeyKey, std::string("DEMOENC-") + kMarket + "-" + kTrader);
    defaults->setBool(Quote_NSUserDefaultsTools::kMarketOpenGuideKey, true);
  }
  void TearDown() override {
    const auto defaults = platform::UserDefaults::standard();
    // The enabling key is in this list although SetUp does not set it, because the test does. Left
    // behind, it would let later tests register the launcher.
    for (const char* key : {Quote_LogoTableViewController::kEnabledKey, Quote_LogoTableViewController::kServletKey,
                            Quote_LogoTableViewController::kTraderKey, Quote_LogoTableViewController::kPasswordKey,
                            Quote_LogoTableViewController::kMarketKey, Quote_LogoTableViewController::kCommodityKey,
                            Quote_LogoTableViewController::kLogonKeyKey, Quote_NSUserDefaultsTools::kMarketOpenGuideKey})
      defaults->remove(key);
    QuoteEnquiryScreens::TearDown();
  }
};

TEST_F(QuoteEnquiryLauncher, OnlyWithItsSettingRowsOpenTheirScreensWithoutLoggingThePassword) {
  using platform::ui::Storyboard;
  // Registrations outlast a single screen, so an earlier one is removed first; otherwise the
  // storyboard could still find the launcher and the check for off by default would prove nothing.
  Storyboard::unregister(Quote_LogoTableViewController::kStoryboard);
  EXPECT_FALSE(Quote_LogoTableViewController::registerScreen()) << "off by default";
  EXPECT_EQ(Storyboard(Quote_LogoTableViewController::kStoryboard)
                .instantiateViewControllerWithIdentifier(Quote_LogoTableViewController::kIdentifier),
            nullptr);
  platform::UserDefaults::standard()->setBool(Quote_LogoTableViewController::kEnabledKey, true);
  EXPECT_TRUE(Quote_LogoTableViewController::registerScreen());
  auto launcher = Storyboard(Quote_LogoTableViewController::kStoryboard)
                      .instantiate<Quote_LogoTableViewController>(Quote_LogoTableViewController::kIdentifier);
  ASSERT_NE(launcher, nullptr);
  navigation = std::make_shared<platform::ui::NavigationController>(launcher);
  window.setRootViewController(navigation);
  ui::settle();
  testsupport::saveScreenshot(window.widget(), "quote_launcher");
  // Set before any row is opened, so the log checks at the end cover all three rows, including the
  // logon made by row 6.
  const testsupport::LogMark mark;

  auto main = std::dynamic_pointer_cast<Quote_MainViewController>(launcher->openRow(3));
  ASSERT_NE(main, nullptr);
  ui::settle();
  EXPECT_EQ(main->selectVC(), 3);
  const auto state = Quote_MemoryData::current();
  ASSERT_NE(state, nullptr);
  // The session number is copied as text now, while the state is at hand, to be looked for in the
  // log later.
  const std::string sessionText = std::to_string(state->session().sessionID);
  navigation->popViewController(false);
  ui::settle();
  EXPECT_NE(launcher->openRow(5), nullptr) << "the quick order";
  navigation->popViewController(false);
  ui::settle();
  // The earlier rows may have logged on too, so row 6 is measured against the count just before
  // it. It returns nullptr even when it succeeds, which leaves the extra request as the proof that
  // it did something.
  const std::size_t logons = server.requestsNamed("user_login").size();
  EXPECT_EQ(launcher->openRow(6), nullptr) << "row 6 logs on and opens nothing";
  EXPECT_EQ(server.requestsNamed("user_login").size(), logons + 1);
  EXPECT_EQ(mark.count("111111"), 0u) << "the password";
  EXPECT_EQ(mark.count(sessionText), 0u) << "the session";

  // The launcher already exists, so this also shows that the password is read when a row is opened
  // and not once at the start. The result is nullptr as for row 6, and the alert is what marks it
  // as a refusal.
  platform::UserDefaults::standard()->setString(Quote_LogoTableViewController::kPasswordKey, "000000");
  EXPECT_EQ(launcher->openRow(0), nullptr) << "refused";
  EXPECT_FALSE(ui::alertMessage(window).isEmpty()) << "a refusal alerts";
  ASSERT_TRUE(ui::tapAlertAction(window, "确定"));
}

}  // namespace
