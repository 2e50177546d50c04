// Picking a commodity: the search screen and the order form's picker over the
// module's commodity list, the shared history of recent choices and its cap.
#include <algorithm>
#include <chrono>

#include "IssueTestSupport.h"
#include "QV_Issue/Controller/Issue_BuyOrderVC.h"
#include "QV_Issue/Controller/Issue_SearchViewController.h"
#include "QV_Issue/View/Issue_BuycommodityInputView.h"
#include "support/Artifacts.h"

namespace {

using namespace issuetest;
namespace ui = testsupport::ui;

using IssuePickRows = std::vector<std::pair<QString, QString>>;

// Builds a record with a code and, if given, a name. Without one commodityName stays unset, which
// lets a test see whether a shown name came from the market's list.
Issue_CommodityQueryInfo issuePickRecord(const std::string& code, const std::string& name = {}) {
  Issue_CommodityQueryInfo info;
  info.commodityID = code;
  if (!name.empty()) info.commodityName = name;
  return info;
}

// Reduces records to their codes in the same order, so that a history can be compared in one line;
// a record without a code shows up as an empty string and is not skipped.
std::vector<std::string> issuePickCodes(const std::vector<Issue_CommodityQueryInfo>& rows) {
  std::vector<std::string> codes;
  for (const auto& r : rows) codes.push_back(r.commodityID.value_or(""));
  return codes;
}

// Serves a small market of its own and presents the search screen over it. The finish block writes
// into the fixture, so a test can tell how often a screen has finished and with which commodity.
class IssueCommoditySearch : public IssueFixture {
 protected:
  // The market lists A01 苹果, 0101 白银, and two commodities whose keys are
  // both "C2by" (code C2 with 白银, code C2b with 银).
  std::shared_ptr<Issue_MemoryData> loadMarket() {
    sim::Envelope reply = sim::Envelope::ok("query_commodity");
    for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{
             {"A01", "苹果"}, {"0101", "白银"}, {"C2", "白银"}, {"C2b", "银"}})
      reply.row(sim::Fields{{"CO_I", code}, {"CO_N", name}, {"SPREAD", "1.00"}, {"SP_U", "10.00"},
                            {"SP_D", "1.00"}, {"PR_C", "5.00"}});
    // Written by hand to match the four rows above; a commodity added there has to be counted here
    // too.
    reply.field("TTLREC", "4");
    server.servlet(kServlet).reply("query_commodity", reply.reply());
    // The reply must be in place before this call, which loads the session's commodities from it.
    return loaded();
  }
  std::shared_ptr<Issue_SearchViewController> present() {
    auto screen = std::make_shared<Issue_SearchViewController>();
    // Called for a pick and for a close alike. A close hands over std::nullopt, so `finished`
    // counts both and `picked` tells them apart.
    screen->setSearchFinishBlock([this](const std::optional<Issue_CommodityQueryInfo>& info) {
      ++finished;
      picked = info;
    });
    window.rootViewController()->presentViewController(screen, false);
    ui::settle();
    // Searches run against an index that is built after the list arrives; a test that searched
    // sooner could find nothing.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return screen->isIndexReady(); }));
    return screen;
  }
  // Searches `text` and waits for the list to become `rows`.
  static bool searchShows(Issue_SearchViewController& screen, const QString& text, const IssuePickRows& rows) {
    // Fills the bar and starts the search directly, so the typing delay plays no part in these
    // cases.
    screen.searchBar()->setText(text);
    screen.searchWithText(text);
    // An empty list alone proves nothing, since it may just not have been filled yet. When no rows
    // are expected, the no-result notice has to be up as well.
    return testsupport::pumpUntil([&] { return screen.rowsShown() == rows && (!rows.empty() || screen.isNoResultShown()); },
                                  std::chrono::seconds(3));
  }

  int finished = 0;
  std::optional<Issue_CommodityQueryInfo> picked;
};

TEST_F(IssueCommoditySearch, FindsByCodeAndNameInitialsInAnyCase) {
  auto live = loadMarket();
  auto screen = present();
  const IssuePickRows apple = {{"苹果", "A01"}};
  // A commodity is found by a key made of its code and the initials of its name: A01 with 苹果 gives
  // "A01PG". "a01" and "PG" are parts of it, and "1p" matches across the join. The full spelling
  // "pingguo" and the Chinese name itself are not in the key and find nothing.
  const struct {
    const char* text;
    IssuePickRows rows;
  } cases[] = {
      {"a01", apple},
      {"PG", apple},
      {"1p", apple},
      {"pingguo", {}},
      {"苹果", {}},
      // Equal keys: both commodities are found, each as itself.
      {"c2by", {{"白银", "C2"}, {"银", "C2b"}}},
      {"by", {{"白银", "0101"}, {"白银", "C2"}, {"银", "C2b"}}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(searchShows(*screen, QString::fromUtf8(c.text), c.rows))
        << c.text << ": " << screen->rowsShown().size() << " rows";
    EXPECT_EQ(screen->isNoResultShown(), c.rows.empty()) << c.text;
    if (std::string(c.text) == "pingguo") testsupport::saveScreenshot(ui::topSurface(window), "issue_search_no_result");
  }
  screen->searchBar()->setText(QString());
  // The bar's change callback is called by hand here, as setting the text in code is not the same
  // as typing it.
  screen->searchBarTextDidChange(*screen->searchBar(), QString());
  EXPECT_FALSE(screen->isNoResultShown()) << "an empty text shows the history again";
}

TEST_F(IssueCommoditySearch, TypingSearchesOnceTheTypingPauses) {
  auto live = loadMarket();
  auto screen = present();
  // Long enough for the 100 ms pump below to end inside the delay on a machine that keeps up.
  Issue_SearchViewController::kSearchDelay = std::chrono::milliseconds(300);
  ASSERT_TRUE(screen->searchBar()->becomeFirstResponder());
  // Taken before the typing, so the time measured from here is not shorter than the time the
  // search has been waiting.
  const auto typed = std::chrono::steady_clock::now();
  screen->searchBar()->typeText(QStringLiteral("a0"));
  testsupport::pumpFor(std::chrono::milliseconds(100));
  // Read before the clock is looked at again: if the delay has not run out by then, it had not run
  // out when the rows were read.
  const bool noRows = screen->rowsShown().empty();
  // A loaded machine can stretch the pump past the delay; the check holds
  // only while the delay has not run out.
  if (std::chrono::steady_clock::now() - typed < Issue_SearchViewController::kSearchDelay) {
    EXPECT_TRUE(noRows) << "no search while typing";
  }
  // Completes "a01" and, after the pause, the search runs for the whole text.
  screen->searchBar()->typeText(QStringLiteral("1"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !screen->rowsShown().empty(); }));
  EXPECT_EQ(screen->rowsShown(), (IssuePickRows{{"苹果", "A01"}}));
  testsupport::saveScreenshot(ui::topSurface(window), "issue_search_results");
}

TEST_F(IssueCommoditySearch, APickGoesToTheFrontOfTheSharedHistory) {
  auto live = loadMarket();
  // The records carry codes and no names, and "GONE" is not in the market. The name 白银 in the
  // first row below can therefore come only from the loaded list.
  live->setCommodityHistoryArray({issuePickRecord("C2"), issuePickRecord("GONE"), issuePickRecord("0101"),
                                  issuePickRecord("A01")});
  auto screen = present();
  EXPECT_EQ(issuePickCodes(screen->tempHistoryArray()), (std::vector<std::string>{"C2", "0101", "A01"}))
      << "an entry the market no longer lists goes";
  EXPECT_EQ(screen->rowsShown().front(), (std::pair<QString, QString>{"白银", "C2"})) << "the market's current record";
  testsupport::saveScreenshot(ui::topSurface(window), "issue_search_history");
  screen->didSelectRowAtIndexPath(*screen->historyTableView(), {0, 2});  // A01, third
  ui::settle();
  EXPECT_EQ(finished, 1);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->commodityID, "A01");
  // The pick moves from third place to the front and the others keep their order. The entry
  // dropped on the screen is gone from the stored history too.
  EXPECT_EQ(issuePickCodes(live->commodityHistoryArray()), (std::vector<std::string>{"A01", "C2", "0101"}));

  // The history outlives the screen: a new session reads it back.
  live = loadMarket();
  EXPECT_EQ(issuePickCodes(live->commodityHistoryArray()), (std::vector<std::string>{"A01", "C2", "0101"}));
  screen = present();
  // Row 1 is C2; the deletion goes through to the shared history, not just to the rows on the
  // screen.
  screen->commitEditingStyle(*screen->historyTableView(), platform::ui::EditingStyle::Delete, {0, 1});
  EXPECT_EQ(issuePickCodes(live->commodityHistoryArray()), (std::vector<std::string>{"A01", "0101"}));
  EXPECT_TRUE(screen->clearButton()->isVisible());
  screen->clearHistory();
  EXPECT_TRUE(screen->rowsShown().empty());
  EXPECT_FALSE(screen->clearButton()->isVisible());
  screen->closeSearch();
  ui::settle();
  // Closing also ends the screen through the finish block, so the count rises from one to two
  // although nothing was picked.
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(picked) << "closed without a pick";
  live = loadMarket();
  EXPECT_TRUE(live->commodityHistoryArray().empty()) << "a cleared history stays cleared";
}

TEST_F(IssueCommoditySearch, TheHistoryKeepsTheNewestChoicesUpToItsCap) {
  auto live = state();  // no commodities loaded: the history is taken as it stands
  std::vector<Issue_CommodityQueryInfo> full;
  // Fills the history exactly to the cap with X0, the newest, up to X32766, the oldest.
  for (std::size_t i = 0; i < Issue_MemoryData::kHistoryCap; ++i) full.push_back(issuePickRecord("X" + std::to_string(i)));
  live->setCommodityHistoryArray(full);
  // One entry too many: NEW goes to the front, X32766 falls off the end and X32765 becomes the
  // last.
  auto history = live->updateHistoryCommodity(issuePickRecord("NEW"));
  ASSERT_EQ(history.size(), 32767u);
  EXPECT_EQ(history.front().commodityID, "NEW");
  EXPECT_EQ(history.back().commodityID, "X32765") << "the oldest goes";
  // X100 is already held, so it is moved and not added. The size stays at the cap, NEW slips to
  // second place, and the count below makes sure no second copy is left behind.
  history = live->updateHistoryCommodity(issuePickRecord("X100"));
  ASSERT_EQ(history.size(), 32767u) << "a choice already held moves, nothing is dropped";
  EXPECT_EQ(history.front().commodityID, "X100");
  EXPECT_EQ(history[1].commodityID, "NEW");
  EXPECT_EQ(std::count_if(history.begin(), history.end(), [](const auto& r) { return r.commodityID == "X100"; }), 1);
}

class IssueCommodityPicker : public IssueFixture {
 protected:
  // Loads the session first and then shows the order form for the given side as the window's root.
  // The picker's index and the form's own loading are both awaited, so a test can click at once.
  std::shared_ptr<Issue_BuyOrderVC> open(TradeKit_OrderHandOver::Side side) {
    live = loaded();
    auto screen = std::make_shared<Issue_BuyOrderVC>(side);
    window.setRootViewController(screen);
    ui::settle();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return screen->commodityInputView()->isIndexReady(); }));
    // The holdings load under the busy indicator, which takes the touches meanwhile.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !screen->isActivityIndicatorShown(); }));
    return screen;
  }
  std::shared_ptr<Issue_MemoryData> live;
};

TEST_F(IssueCommodityPicker, BuyPickerListsHistoryOrEverythingAndRecordsTheChoice) {
  auto screen = open(TradeKit_OrderHandOver::Side::Buy);
  auto* picker = screen->commodityInputView();
  EXPECT_FALSE(picker->isVisible());
  screen->setCommondityID("0101");
  ASSERT_TRUE(ui::click(window, screen->commodityIDTF()));
  EXPECT_TRUE(picker->isVisible());
  EXPECT_EQ(screen->commodityIDTF()->text(), "") << "focus empties the field";
  // The field is empty and still this is false: the flag follows what the list shows. It turns
  // true further down, once there is a history to show.
  EXPECT_FALSE(picker->textFeldisNull()) << "no history: every commodity";
  EXPECT_EQ(picker->rowsShown().size(), sim::issueDemoCommodities().size());
  EXPECT_EQ(picker->sectionTitle(), "搜索结果");
  EXPECT_FALSE(picker->hasHistoryFooter());

  screen->commodityIDTF()->typeText(QStringLiteral("HJ"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return picker->rowsShown().size() == 1u; }));
  // The picker's rows have the code first and the name second, the other way round from the search
  // screen's.
  EXPECT_EQ(picker->rowsShown().front(), (std::pair<QString, QString>{"0107", "黄金"}));
  testsupport::saveScreenshot(ui::topSurface(window), "issue_picker_results");
  // "HJx" matches nothing; taking the "x" away again must bring the earlier result back.
  screen->commodityIDTF()->typeText(QStringLiteral("x"));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return picker->isNoResultShown(); }));
  EXPECT_EQ(picker->sectionTitle(), "");
  screen->commodityIDTF()->deleteBackward();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return picker->rowsShown().size() == 1u; }));
  picker->selectRow(0);
  ui::settle();
  EXPECT_FALSE(picker->isVisible());
  ASSERT_TRUE(screen->info());
  EXPECT_EQ(screen->info()->commodityID, "0107");
  EXPECT_EQ(screen->commodityIDTF()->text(), "0107");
  EXPECT_EQ(issuePickCodes(live->commodityHistoryArray()), (std::vector<std::string>{"0107"}));

  // Focus again: the history, with its title and clean button.
  ASSERT_TRUE(ui::click(window, screen->priceTF()));
  ASSERT_TRUE(ui::click(window, screen->commodityIDTF()));
  EXPECT_TRUE(picker->textFeldisNull());
  EXPECT_EQ(picker->rowsShown(), (IssuePickRows{{"0107", "黄金"}}));
  EXPECT_EQ(picker->sectionTitle(), "最近选择");
  EXPECT_TRUE(picker->hasHistoryFooter());
  testsupport::saveScreenshot(ui::topSurface(window), "issue_picker_history");
  picker->cleanHistory();
  EXPECT_EQ(picker->rowsShown().size(), sim::issueDemoCommodities().size()) << "a cleaned history shows every commodity";
  EXPECT_TRUE(live->commodityHistoryArray().empty());
  picker->closeButtonClick();
  EXPECT_FALSE(picker->isVisible());
  // Focusing had emptied the field, so closing without a pick has to put the code back.
  EXPECT_EQ(screen->commodityIDTF()->text(), "0107") << "closing keeps the commodity shown";

  // Esc puts it away too (a docked keypad goes first), and the ticket stays.
  ASSERT_TRUE(ui::click(window, screen->commodityIDTF()));
  ASSERT_TRUE(picker->isVisible());
  // At most two presses, and the loop stops once the picker is gone, so no spare Esc reaches the
  // form beneath it.
  for (int press = 0; press < 2 && picker->isVisible(); ++press) ui::pressKey(window, Qt::Key_Escape);
  EXPECT_FALSE(picker->isVisible());
  EXPECT_EQ(window.rootViewController().get(), screen.get());
  EXPECT_EQ(screen->commodityIDTF()->text(), "0107");
}

// A fill notice that comes while a code is being typed leaves the typing as
// it was: the picker stays open with the half-typed code (ended editing
// would take "01" for a code and empty the ticket).
TEST_F(IssueCommodityPicker, ANoticeLeavesTheCodeBeingTyped) {
  auto screen = open(TradeKit_OrderHandOver::Side::Buy);
  auto* picker = screen->commodityInputView();
  screen->setCommondityID("0101");
  ASSERT_TRUE(ui::click(window, screen->commodityIDTF()));
  screen->commodityIDTF()->typeText(QStringLiteral("01"));
  VELKUtilLocalNotification::sendNotificationWithTitle(std::string("成交回报"), std::string("[7]号委托成交"));
  // Waits until the notice has really been delivered; checked sooner, the typing would look
  // undisturbed whatever the notice does.
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    const auto shown = notifications();
    return std::any_of(shown.begin(), shown.end(), [](const auto& note) { return note.alertBody == "[7]号委托成交"; });
  }));
  EXPECT_TRUE(picker->isVisible());
  EXPECT_TRUE(screen->commodityIDTF()->isEditing());
  EXPECT_EQ(screen->commodityIDTF()->text(), "01");
  // Goes on from the half-typed "01". Had the notice ended the editing, the field would not add up
  // to "0107".
  screen->commodityIDTF()->typeText(QStringLiteral("07"));
  EXPECT_EQ(screen->commodityIDTF()->text(), "0107");
}

TEST_F(IssueCommodityPicker, SellPickerListsHoldingsAndRecordsNothing) {
  auto screen = open(TradeKit_OrderHandOver::Side::Sell);
  auto* picker = screen->commodityInputView();
  Issue_HoldingInfo held;
  held.commodityID = "0104";
  live->setHoldingArray({held});
  // On the sell side this list stands for what is held. The record has no name, and the 锌 shown
  // below comes from the loaded commodities.
  picker->setTempHistoryArray({issuePickRecord("0104")});
  // Rebuilds the picker's list without a new choice to put in front.
  picker->updateHistotyArraysWithCommodityInfo(std::nullopt);
  ASSERT_TRUE(ui::click(window, screen->commodityIDTF()));
  EXPECT_EQ(picker->rowsShown(), (IssuePickRows{{"0104", "锌"}}));
  EXPECT_EQ(picker->sectionTitle(), "我的持仓");
  EXPECT_FALSE(picker->hasHistoryFooter());
  picker->selectRow(0);
  ui::settle();
  EXPECT_EQ(screen->commodityIDTF()->text(), "0104");
  EXPECT_TRUE(live->commodityHistoryArray().empty()) << "a sell records no choice";

  // With nothing held there is nothing to fall back on when the text is emptied. The buy side
  // shows the whole market in that case; the sell side hides the picker.
  picker->setTempHistoryArray({});
  ASSERT_TRUE(ui::click(window, screen->commodityIDTF()));
  screen->commodityIDTF()->typeText(QStringLiteral("t"));
  EXPECT_TRUE(picker->isVisible());
  screen->commodityIDTF()->deleteBackward();
  EXPECT_FALSE(picker->isVisible()) << "emptied with nothing held, the picker hides";
}

}  // namespace
