// The commodity search: pinyin-initials search texts, a history of ten, and
// result rows that add to and remove from the my-commodity lists.

#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"
#include "QV_Quotation/Settings/Quotation_UserSettings.h"
#include "QV_Quotation/Tools/Quotation_MyCommodityEdit.h"
#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"
#include "QV_Quotation/screens/Search/Quotation_SearchHistory.h"
#include "QV_Quotation/screens/Search/Quotation_SearchIndex.h"
#include "QV_Quotation/screens/Search/Quotation_SearchVC.h"
#include "SideScreensFixture.h"
#include "platform/ui/Toast.h"

namespace {

// Sets the four fields the search tests read and leaves the rest at their defaults. The market
// name is derived, so market "01" is called "市场01".
Quotation_CommodityProperty searchCommodity(const std::string& market, const std::string& id, const std::string& name) {
  Quotation_CommodityProperty p;
  p.marketID = market;
  p.commodityID = id;
  p.commodityName = name;
  p.marketName = "市场" + market;
  return p;
}

// Turns result positions into "market/commodity" strings in the order given, so an expectation
// checks order as well as content. The market is part of the string because a commodity ID need
// not be unique across markets, and a missing ID counts as empty.
std::vector<std::string> searchIdsAt(const Quotation_SearchIndex& index, const std::vector<std::size_t>& positions) {
  std::vector<std::string> ids;
  for (std::size_t at : positions) ids.push_back(index.commodity(at).marketID.value_or("") + "/" + index.commodity(at).commodityID.value_or(""));
  return ids;
}

TEST(CommoditySearchIndex, MatchesCodesAndInitialsIgnoringCaseAndNoChinese) {
  const Quotation_SearchIndex index({
      searchCommodity("01", "AG01", "白银"),   // "AG01by01": the code
      searchCommodity("01", "0101", "安固"),   // "0101ag01": the initials
      searchCommodity("02", "ag9", "黄金"),    // "ag9hj02"
      searchCommodity("02", "0201", "原油"),   // "0201yy02": no a and g side by side
      searchCommodity("02", "0202", "原油"),   // the same search text as the one before
  });
  // A search text is the commodity ID, the initials of the name and the market ID without
  // separators: "AG01" + "by" + "01". The ID keeps its case, so ignoring case is the matching's
  // work.
  EXPECT_EQ(index.text(0), "AG01by01");
  // A match may start anywhere: "ag" opens "AG01by01" but sits in the middle of "0101ag01".
  // Results come in the order in which the commodities were given to the index.
  EXPECT_EQ(searchIdsAt(index, index.search("ag")), (std::vector<std::string>{"01/AG01", "01/0101", "02/ag9"}));
  EXPECT_EQ(searchIdsAt(index, index.search("AG")), searchIdsAt(index, index.search("ag")));
  EXPECT_TRUE(index.search("白银").empty()) << "search texts hold no Chinese";
  // Empty input finds nothing, although an empty string is contained in every text.
  EXPECT_TRUE(index.search("").empty());
  // Equal search texts stay two results, each its own commodity.
  EXPECT_EQ(searchIdsAt(index, index.search("yy")), (std::vector<std::string>{"02/0201", "02/0202"}));
  // A market ID lists that market's commodities (and any whose text holds the digits).
  EXPECT_EQ(searchIdsAt(index, index.search("02")), (std::vector<std::string>{"02/ag9", "02/0201", "02/0202"}));
}

TEST(CommoditySearchHistory, MostRecentFirstTenAtMostOnePlacePerID) {
  std::vector<Quotation_CommodityProperty> history;
  // Each choice goes to the front, so C1 to C10 end up as C10, C9 and so on down to C1, which
  // fills the history exactly.
  for (int i = 1; i <= 10; ++i) Quotation_SearchHistory::choose(history, searchCommodity("01", "C" + std::to_string(i), ""));
  ASSERT_EQ(history.size(), 10u);
  EXPECT_EQ(history.front().commodityID, "C10");
  // Choosing C4 again gives C4, C10, C9 to C5, C3, C2, C1. Nothing is dropped, because the old
  // place is given up for the new one.
  Quotation_SearchHistory::choose(history, searchCommodity("01", "C4", ""));
  EXPECT_EQ(history.front().commodityID, "C4") << "chosen again: moved to the front";
  EXPECT_EQ(history.size(), 10u);
  // With C11 in front there would be eleven entries, so C1 at the back falls out and C2 becomes
  // the last.
  Quotation_SearchHistory::choose(history, searchCommodity("01", "C11", ""));
  EXPECT_EQ(history.size(), 10u);
  EXPECT_EQ(history.back().commodityID, "C2") << "the eleventh distinct choice drops the oldest";
  // Only the commodity ID decides whether an entry is the same. 09/C11 therefore replaces 01/C11
  // and does not stand beside it.
  Quotation_SearchHistory::choose(history, searchCommodity("09", "C11", ""));
  EXPECT_EQ(history.front().marketID, "09") << "the same ID in another market takes the same place";
  EXPECT_EQ(std::count_if(history.begin(), history.end(), [](const auto& e) { return e.commodityID == "C11"; }), 1);
}

TEST(CommoditySearchHistory, PruningDropsMarketsNoLongerServedButWaitsForUnknownLists) {
  const std::vector<Quotation_CommodityProperty> full = {searchCommodity("01", "A", ""), searchCommodity("02", "B", ""),
                                                         searchCommodity("03", "C", "")};
  Quotation_MarketLists lists;
  for (const auto& [mode, id] : {std::pair{"1", "01"}, std::pair{"3", "02"}, std::pair{"4", "03"}}) {
    Quotation_MarketInformation frame;
    // A frame carries trade mode and market ID joined by a bar, such as "3|02". This ties A's
    // market to mode 1, B's to mode 3 and C's to mode 4.
    frame.hqi = std::string(mode) + "|" + id;
    lists.hqMarketInfoArray.push_back(frame);
  }
  // Pruning edits the vector in place, so each round starts from a fresh copy of the full history.
  auto history = full;
  Quotation_SearchHistory::prune(history, lists);
  EXPECT_EQ(history.size(), 3u) << "no list known yet: nothing is wiped";

  // Now two modes have a known list. "01" is in the issue list, so A stays; "03" is missing from
  // the timebargain list, so C goes; mode 3 still has an empty list, which counts as unknown, and
  // B stays.
  lists.issueMarket = {"01"};
  lists.timebargainMarket = {"09"};  // "03" is no longer served
  history = full;
  Quotation_SearchHistory::prune(history, lists);
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].commodityID, "A");
  EXPECT_EQ(history[1].commodityID, "B") << "the quote list is not known yet";
}

class SearchScreenTest : public SideScreenTest {
 protected:
  // Runs after the base setup, which the store calls here build on. Market 01 is served under mode
  // 1 and market 02 under mode 3; market 05 is in neither list, which leaves its commodity
  // searchable but without a trade mode.
  void SetUp() override {
    SideScreenTest::SetUp();
    startWith({"1", "3"});
    feedLists({{"1", {"01"}}, {"3", {"02"}}});
    market("01", "挂牌市场", 0, false);
    // The search texts become "0101by01", "AG02hj01", "0201ag02" and "0501ag05". So "ag" finds
    // three of them, while each full commodity ID used in the tests finds just one.
    store->caches().mergeProperties({searchCommodity("01", "0101", "白银"), searchCommodity("01", "AG02", "黄金"),
                                     searchCommodity("02", "0201", "安固"), searchCommodity("05", "0501", "阿哥")});
    store->caches().updateMarket("05", [](Quotation_MarketData& m) { m.marketID = "05"; m.marketName = "无模式市场"; });
  }

  // The search presented over a first screen, with its index built.
  Quotation_SearchVC& open() {
    // The search is presented over this screen, so closing it leaves the navigation with no
    // presented controller, which a test checks.
    showScreen(std::make_shared<platform::ui::ViewController>());
    // Every call makes a new controller. What a second opening shows must therefore come from
    // stored settings and not from the earlier screen.
    search = std::make_shared<Quotation_SearchVC>();
    // No pause after typing keeps the tests quick, but results still arrive later, so callers have
    // to wait for them.
    search->setSearchDelay(std::chrono::milliseconds(0));
    // The block keeps the last values handed over and counts the calls, so a choice reported twice
    // would show in the count.
    search->setSearchFinishBlock([this](std::optional<Quotation_CommodityInfo> key, std::optional<std::string> mode) {
      chosen = key;
      chosenMode = mode;
      ++finished;
    });
    navigation->presentViewController(search, false);
    testsupport::ui::settle();
    // The index is not ready as soon as the screen appears, and a search typed before that could
    // not be relied on for results.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return search->isIndexReady(); }));
    return *search;
  }
  // Types into the bar as the user and waits for the results.
  std::vector<std::string> type(const QString& text) {
    search->searchBar()->becomeFirstResponder();
    // Clears what an earlier search left in the bar, so that the typed text stands alone.
    search->searchBar()->textField()->setText(QString());
    search->searchBar()->typeText(text);
    // Waits for a result that belongs to this very text and for the search to be idle. Checking
    // only that a result exists would accept the one left by the previous call.
    EXPECT_TRUE(testsupport::pumpUntil([&] {
      return search->result() && search->result()->typed == text.toStdString() && !search->isSearchRunning();
    }));
    std::vector<std::string> codes;
    for (const auto& c : search->shownCommodities()) codes.push_back(c.commodityID.value_or(""));
    return codes;
  }
  // Looks the cell up afresh on each call, so a test sees the button as the row shows it now.
  // Gives null when the row has no cell or one of another type.
  platform::ui::Button* addButton(int row) const {
    auto* cell = dynamic_cast<Quotation_SearchCell*>(search->showTableView()->cellForRowAtIndexPath({0, row}));
    return cell ? cell->addBtn() : nullptr;
  }

  std::shared_ptr<Quotation_SearchVC> search;
  std::optional<Quotation_CommodityInfo> chosen;
  std::optional<std::string> chosenMode;
  int finished = 0;
};

TEST_F(SearchScreenTest, TypingSearchesAfterThePauseAndChoosingHandsTheCommodityOver) {
  open();
  EXPECT_EQ(type(QStringLiteral("ag")), (std::vector<std::string>{"AG02", "0201", "0501"}));
  EXPECT_EQ(search->showTableView()->tableHeaderView(), nullptr);
  screenshot("search-results");
  EXPECT_TRUE(type(QStringLiteral("zz")).empty());
  EXPECT_EQ(search->showTableView()->tableHeaderView(), search->noResultView()) << "no result: the no-result view";
  screenshot("search-no-result");

  // The text runs across the end of the code into the initials of "0201ag02", which no other
  // commodity contains.
  EXPECT_EQ(type(QStringLiteral("0201ag")), (std::vector<std::string>{"0201"}));
  search->chooseRow(0);
  testsupport::ui::settle();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(chosen, Quotation_CommodityInfo("02", "0201"));
  // The mode comes from the commodity's market: 02 was fed under mode 3.
  EXPECT_EQ(chosenMode, std::optional<std::string>("3"));
  EXPECT_EQ(store->curMarketID(), "02");
  EXPECT_EQ(navigation->presentedViewController(), nullptr) << "the search closed";
  // Read from the user settings, which shows that choosing a row also saves the history.
  const auto stored = Quotation_UserSettings::historySearchCommodityArray();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].commodityID, "0201");

  // Opened again with an empty bar: the history, without add buttons.
  open();
  ASSERT_EQ(search->shownCommodities().size(), 1u);
  // The button exists in a history row and is merely hidden, so null here would mean a missing
  // cell.
  ASSERT_NE(addButton(0), nullptr);
  EXPECT_FALSE(addButton(0)->isVisible());
  EXPECT_TRUE(search->clearButton()->isVisible());
  screenshot("search-history");
  search->clearHistory();
  // Clearing must empty both the screen's copy and the stored one, or the entries would return at
  // the next opening.
  EXPECT_TRUE(search->history().empty());
  EXPECT_TRUE(Quotation_UserSettings::historySearchCommodityArray().empty());
  EXPECT_FALSE(search->clearButton()->isVisible());
}

TEST_F(SearchScreenTest, AddAndRemoveChangeTheListOfTheCommoditysTradeMode) {
  open();
  ASSERT_EQ(type(QStringLiteral("0201")), (std::vector<std::string>{"0201"}));
  ASSERT_NE(addButton(0), nullptr);
  ASSERT_TRUE(testsupport::ui::tap(addButton(0)));
  // Commodity 0201 belongs to market 02 and so to mode 3, which is why that list grows.
  ASSERT_EQ(Quotation_StoreSettings::myCommodity("3").size(), 1u);
  EXPECT_EQ(store->myQuoteCommodityArray().size(), 1u) << "the store's list changes with the stored one";
  EXPECT_TRUE(search->isMarked(Quotation_CommodityInfo("02", "0201")));
  EXPECT_EQ(addButton(0)->objectName(), QStringLiteral("removeBtn"));
  EXPECT_FALSE(platform::ui::Toast::toastsOn(search->view()).empty()) << "the confirmation";
  screenshot("search-added");

  // The same button now removes, because the commodity is marked. The lookup is repeated to get
  // the row's current button.
  ASSERT_TRUE(testsupport::ui::tap(addButton(0)));
  EXPECT_TRUE(Quotation_StoreSettings::myCommodity("3").empty());
  EXPECT_FALSE(search->isMarked(Quotation_CommodityInfo("02", "0201")));
}

TEST_F(SearchScreenTest, AnAddThatChangesNoListIsRefusedWithAMessage) {
  open();
  // A market that maps to no trade mode: no list takes it.
  ASSERT_EQ(type(QStringLiteral("0501")), (std::vector<std::string>{"0501"}));
  ASSERT_TRUE(testsupport::ui::tap(addButton(0)));
  testsupport::ui::settle();
  EXPECT_EQ(testsupport::ui::alertMessage(*window), QStringLiteral("该商品所属市场暂不支持自选，未添加"));
  EXPECT_EQ(Quotation_MyCommodityEdit::storedCount(), 0u);
  EXPECT_FALSE(search->isMarked(Quotation_CommodityInfo("05", "0501")));
  EXPECT_TRUE(platform::ui::Toast::toastsOn(search->view()).empty()) << "no confirmation";
  // Closes the first alert, so that the message read further down can only come from the cap.
  ASSERT_TRUE(testsupport::ui::tapAlertAction(*window, QStringLiteral("确定")));

  // The cap: 100 over the three lists together.
  std::vector<Quotation_MyCommodityQuote> full(100);
  for (int i = 0; i < 100; ++i) {
    // The entries X0 to X99 never equal 0101, so the refusal below comes from the count and not
    // from a duplicate.
    full[static_cast<std::size_t>(i)].marketID = "01";
    full[static_cast<std::size_t>(i)].commodityID = "X" + std::to_string(i);
  }
  // All 100 go into the timebargain list while 0101 would join the empty issue list. The refusal
  // shows that the cap counts the lists together and not each alone.
  Quotation_NSUserDefaultsTools::setMyTimebargainCommodity(full);
  ASSERT_EQ(type(QStringLiteral("0101")), (std::vector<std::string>{"0101"}));
  ASSERT_TRUE(testsupport::ui::tap(addButton(0)));
  testsupport::ui::settle();
  EXPECT_EQ(testsupport::ui::alertMessage(*window), QStringLiteral("自选商品最多只能添加100个"));
  EXPECT_TRUE(Quotation_StoreSettings::myCommodity("1").empty());
  EXPECT_EQ(addButton(0)->objectName(), QStringLiteral("addBtn")) << "the button keeps its image";
}

TEST_F(SearchScreenTest, AnUnmarkedListedCommodityMeetsTheCapFirstThenIsConfirmed) {
  open();
  ASSERT_EQ(type(QStringLiteral("0101")), (std::vector<std::string>{"0101"}));
  // Listed after the screen read the lists: the row shows it unmarked.
  Quotation_MyCommodityQuote listed;
  listed.marketID = "01";
  listed.commodityID = "0101";
  // Written straight to the stored list, behind the open screen's back, so its marks are out of
  // date.
  Quotation_NSUserDefaultsTools::setMyIssueCommodity({listed});
  const auto others = [](int count) {
    std::vector<Quotation_MyCommodityQuote> list(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      list[static_cast<std::size_t>(i)].marketID = "03";
      list[static_cast<std::size_t>(i)].commodityID = "X" + std::to_string(i);
    }
    return list;
  };
  // One listed entry plus 99 others makes 100, so the cap refuses even though this add would not
  // lengthen any list.
  Quotation_NSUserDefaultsTools::setMyTimebargainCommodity(others(99));
  ASSERT_TRUE(testsupport::ui::tap(addButton(0)));
  EXPECT_EQ(testsupport::ui::alertMessage(*window), QStringLiteral("自选商品最多只能添加100个")) << "the cap comes first";
  ASSERT_TRUE(testsupport::ui::tapAlertAction(*window, QStringLiteral("确定")));
  EXPECT_EQ(addButton(0)->objectName(), QStringLiteral("addBtn"));

  // With 98 others the total is 99, below the cap. The add then gets as far as finding the
  // commodity already listed, and confirms it without a second entry.
  Quotation_NSUserDefaultsTools::setMyTimebargainCommodity(others(98));
  ASSERT_TRUE(testsupport::ui::tap(addButton(0)));
  EXPECT_TRUE(testsupport::ui::alertMessage(*window).isEmpty());
  EXPECT_EQ(addButton(0)->objectName(), QStringLiteral("removeBtn")) << "the check mark";
  const auto toasts = platform::ui::Toast::toastsOn(search->view());
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0]->message(), QStringLiteral("添加自选成功"));
  EXPECT_EQ(Quotation_StoreSettings::myCommodity("1").size(), 1u) << "listed once";
}

}  // namespace
