// Market search (pinyin initials followed by the name, case ignored), the
// full picker's grid and no-result view, and the drop-down list's recent
// markets (move to front, clear).

#include <gtest/gtest.h>

#include "LogonScreensFixture.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_SelectedMarketAndHistoryInputView.h"
#include "QV_TradeManager/Controller/Logon/TradeManager_SelectedMarketVC.h"
#include "QV_TradeManager/Controller/TraderFilter/TradeManager_MarketSearch.h"
#include "QV_TradeManager/Utils/TradeManager_WriteToFile.h"

namespace logonscreens {
namespace {

MarketVO market(const std::string& id, const std::string& name) {
  MarketVO m;
  m.marketID = id;
  m.marketName = name;
  return m;
}

std::vector<std::string> ids(const std::vector<MarketVO>& markets) {
  std::vector<std::string> out;
  for (const auto& m : markets) out.push_back(m.marketID.value_or("?"));
  return out;
}

const std::vector<MarketVO> kMarkets = {market("3001", "大连商品"), market("3002", "上海黄金"), market("3003", "黄金2001")};

TEST(MarketSearchTest, MatchesInitialsThenNameIgnoringCaseButNeitherFullPinyinNorMarketID) {
  const TradeManager_MarketSearch search(kMarkets);
  EXPECT_EQ(search.keys().front(), "dlsp大连商品");
  struct Case {
    const char* typed;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"DL", {"3001"}},                // initials, typed in capitals
      {"hj", {"3002", "3003"}},        // initials of two markets
      {"黄金", {"3002", "3003"}},      // part of the name
      {"sp大连", {"3001"}},            // spans the end of the initials and the start of the name
      {"2001", {"3003"}},              // digits of a name, not a market ID
      {"3001", {}},                    // market IDs are not searched
      {"dalian", {}},                  // nor the full pinyin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(ids(search.marketsOfKeys(TradeManager_MarketSearch::matchingKeys(search.keys(), c.typed))), c.expected);
  }
}

TEST_F(LogonScreensFixture, PickerShowsMatchesOrNoResultAndHandsBackTheChosenMarket) {
  store->setAllMarketInfoArray(kMarkets);
  auto picker = std::make_shared<TradeManager_SelectedMarketVC>();
  std::optional<MarketVO> chosen;
  picker->returnMarketBlock = [&](const MarketVO& m) { chosen = m; };
  auto host = std::make_shared<TradeManagerBaseVC>();
  showAlone(host);
  host->presentViewController(picker, false);
  testsupport::ui::settle();
  EXPECT_EQ(ids(picker->displayedMarkets()), (std::vector<std::string>{"3001", "3002", "3003"}));

  picker->searchBar()->becomeFirstResponder();
  picker->searchBar()->typeText("HJ");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return picker->displayedMarkets().size() == 2; }));
  EXPECT_TRUE(picker->nullDataView()->isHidden());
  picker->searchBar()->typeText("x");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !picker->nullDataView()->isHidden(); }));
  picker->searchBar()->setText(QString());
  picker->searchBarTextDidChange(*picker->searchBar(), QString());
  testsupport::pumpFor(std::chrono::milliseconds(30));
  EXPECT_TRUE(picker->nullDataView()->isHidden());
  EXPECT_EQ(picker->displayedMarkets().size(), 3u);

  picker->collectionView()->tapItem({0, 1});
  testsupport::ui::settle();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->marketID, std::optional<std::string>("3002"));
  EXPECT_EQ(host->presentedViewController(), nullptr);
}

class RecordingDelegate : public TradeManager_SelectedMarketAndHistoryInputViewDelegate {
 public:
  void didSelectRowWithInfo(const MarketVO& m) override { picked.push_back(m.marketID.value_or("?")); }
  std::vector<std::string> picked;
};

TEST_F(LogonScreensFixture, ChosenMarketMovesToTheFrontOfTheRecentListAndClearingDeletesTheFile) {
  store->setAllMarketInfoArray(kMarkets);
  ASSERT_TRUE(TradeManager_WriteToFile::setMarketHistoryArray(std::vector<MarketVO>{kMarkets[1], kMarkets[2]}));
  auto host = std::make_shared<TradeManagerBaseVC>();
  showAlone(host);
  RecordingDelegate delegate;
  auto* view = new TradeManager_SelectedMarketAndHistoryInputView(QRect(0, 49, 375, 400), &delegate, host->view());
  auto* field = new platform::ui::TextField(host->view());
  EXPECT_EQ(ids(view->tempHistoryArray), (std::vector<std::string>{"3002", "3003"}));

  // Empty field: the recent markets; picking one that is listed moves it up.
  view->textBegin(*field);
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(view->textFeldisNull());
  view->tableView()->tapRow({0, 1});
  EXPECT_EQ(delegate.picked, (std::vector<std::string>{"3003"}));
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(ids(view->tempHistoryArray), (std::vector<std::string>{"3003", "3002"}));

  // A search result that is not listed yet goes in front; nothing is dropped.
  field->setText(QStringLiteral("dl"));
  view->TextChange(*field);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return view->displayedMarkets().size() == 1; }));
  view->tableView()->tapRow({0, 0});
  EXPECT_EQ(ids(view->tempHistoryArray), (std::vector<std::string>{"3001", "3003", "3002"}));

  view->cleanHistory();
  EXPECT_TRUE(view->tempHistoryArray.empty());
  EXPECT_TRUE(TradeManager_WriteToFile::getMarketHistoryArray().empty());
  field->setText(QString());
  view->textBegin(*field);
  EXPECT_FALSE(view->isVisible());  // empty field and no history: nothing to show
}

}  // namespace
}  // namespace logonscreens
