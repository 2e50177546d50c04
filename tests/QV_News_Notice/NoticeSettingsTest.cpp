// What the notice screens decide without widgets: the tabs of the notice
// home, the settings' back-button table, the push choice's change test and
// grids, the market search, and what a carousel tap opens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QV_News_Notice/Controller/News/News_ListRows.h"
#include "QV_News_Notice/Controller/Notice/Notice_MainViewController.h"
#include "QV_News_Notice/Controller/Notice/Notice_SettingsLogic.h"

namespace {

using Notice_SettingsLogic::Step;

// Fills only the ID and the name; every other field keeps its default, so a logo seen in a result
// was set by the code under test.
std::vector<Notice_MarketInfo> settingsTestMarkets(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::vector<Notice_MarketInfo> markets;
  for (const auto& [id, name] : rows) {
    Notice_MarketInfo market;
    market.marketID = id;
    market.marketName = name;
    markets.push_back(market);
  }
  return markets;
}

// Reduces a list to its IDs in order, so one comparison checks content and sequence. The ID is
// optional, and a market without one shows up as an empty string instead of throwing.
std::vector<std::string> settingsTestIDs(const std::vector<Notice_MarketInfo>& markets) {
  std::vector<std::string> ids;
  for (const auto& market : markets) ids.push_back(market.marketID.value_or(""));
  return ids;
}

}  // namespace

// The tab order comes from the stored selection, not from the available list: storing 1003 before
// 1001 gives -1, 1003, 1001. A stored ID with no available market, such as 9999, is dropped
// without leaving a gap.
TEST(NoticeHomeTabs, PlatformFirstThenTheStoredMarketsThatHaveNotices) {
  const auto available = settingsTestMarkets({{"1001", "华东"}, {"1002", "南方"}, {"1003", "北方"}});
  struct Case {
    std::vector<std::string> stored;
    std::vector<std::string> tabs;
  } cases[] = {
      {{}, {"-1"}},
      {{"1003", "1001"}, {"-1", "1003", "1001"}},
      {{"9999", "1002"}, {"-1", "1002"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(settingsTestIDs(Notice_MainViewController::tabMarkets(available, c.stored)), c.tabs);

  const auto tabs = Notice_MainViewController::tabMarkets(available, {"1003", "1001"});
  EXPECT_EQ(tabs[0].marketName, "Marvolen");
  EXPECT_EQ(tabs[0].logo, "logo.png");
  // The index counts the platform tab at 0, so 1001, second in the stored list, sits at 2.
  EXPECT_EQ(Notice_MainViewController::tabForMarket(tabs, std::string("1001")), 2);
  // Three ways to land on the first tab: no remembered market, the platform's own ID, and 1002,
  // which is available but has no tab because it was not stored.
  for (const auto& last : {std::optional<std::string>(), std::optional<std::string>("-1"),
                           std::optional<std::string>("1002")})
    EXPECT_EQ(Notice_MainViewController::tabForMarket(tabs, last), 0) << last.value_or("none");

  EXPECT_TRUE(Notice_MainViewController::tabsNeedRebuild({}, {})) << "an empty selection rebuilds every time";
  EXPECT_FALSE(Notice_MainViewController::tabsNeedRebuild({"1", "2"}, {"1", "2"}));
  // Order counts here, unlike in the settings' change test, because the tabs are laid out in the
  // stored order.
  EXPECT_TRUE(Notice_MainViewController::tabsNeedRebuild({"1", "2"}, {"2", "1"}));
  EXPECT_TRUE(Notice_MainViewController::tabsNeedRebuild({"1"}, {"1", "2"}));
}

// An empty selection takes precedence over the save question. With 0 markets and 2 types the
// market message appears although the choice changed, and with 2 markets and 0 types the type
// message appears although nothing changed. Only when both lists are filled does the changed flag
// decide, between the save question and no message.
TEST(NoticeSettingsLogic, TheBackButtonFollowsItsTable) {
  struct Case {
    std::size_t markets, types;
    bool changed;
    std::optional<std::string> key;
    // An empty value means that the decision carries no cancel step.
    std::optional<Step> cancel;
    Step confirm;
  } cases[] = {
      {0, 2, true, "notice_choose_noticeMarket", std::nullopt, Step::ShowPush},
      {2, 0, false, "notice_choose_noticeType", std::nullopt, Step::ShowPush},
      {0, 0, true, "notice_choose_noticeNoneMarket", Step::ShowPush, Step::SendAndLeave},
      {1, 1, true, "ChooseWhetherSavePushChanges", Step::RestoreAndLeave, Step::SendAndLeave},
      {1, 1, false, std::nullopt, std::nullopt, Step::ShowPush},
  };
  for (const auto& c : cases) {
    const auto decision = Notice_SettingsLogic::backDecision(c.markets, c.types, c.changed);
    EXPECT_EQ(decision.messageKey, c.key) << c.markets << "/" << c.types;
    EXPECT_EQ(decision.cancel, c.cancel) << c.markets << "/" << c.types;
    // Without a message there is no dialog to confirm, so the confirm step of the last row is not
    // compared.
    if (c.key) {
      EXPECT_EQ(decision.confirm, c.confirm) << c.markets << "/" << c.types;
    }
  }
  EXPECT_EQ(Notice_SettingsLogic::joinedIDs({"1", "3", "7"}), "1,3,7");
  EXPECT_EQ(Notice_SettingsLogic::joinedIDs({}), "");
}

// The arguments come as two pairs, and a difference in either pair is enough to report a change.
TEST(NoticeSettingsLogic, TheChangeTestIgnoresOrder) {
  EXPECT_FALSE(Notice_SettingsLogic::choiceChanged({"1", "3"}, {"3", "1"}, {"1001", "1002"}, {"1002", "1001"}));
  EXPECT_TRUE(Notice_SettingsLogic::choiceChanged({"1", "3"}, {"1"}, {}, {}));
  // Both lists hold two IDs, so comparing sizes alone would miss this change.
  EXPECT_TRUE(Notice_SettingsLogic::choiceChanged({"1", "3"}, {"1", "4"}, {}, {}));
  EXPECT_TRUE(Notice_SettingsLogic::choiceChanged({}, {}, {"1001"}, {"1002"}));
}

// The push height follows the rows of types: 6 types in 4 or 5 columns need two rows and give 79,
// while 5 types in 5 columns need one and give 43. The markets get what is left of the screen
// after that height and a fixed 178.5, for example 667 - 221.5 = 445.5.
TEST(NoticeSettingsLogic, PushGridsFollowTheScreenWidth) {
  struct Case {
    double width, height;
    int typeColumns, marketColumns;
    double pushHeight, marketHeight;
  } cases[] = {
      // 6 types (5 at 375), 12 markets
      {320, 568, 4, 4, 79, 568 - (79 + 178.5)},
      {375, 667, 5, 4, 43, 667 - (43 + 178.5)},
      {414, 736, 5, 5, 79, 736 - (79 + 178.5)},
  };
  for (const auto& c : cases) {
    const auto grids = Notice_SettingsLogic::pushGrids(c.width, c.height, c.width == 375 ? 5 : 6, 12);
    EXPECT_EQ(grids.typeColumns, c.typeColumns) << c.width;
    EXPECT_EQ(grids.marketColumns, c.marketColumns) << c.width;
    EXPECT_DOUBLE_EQ(grids.pushHeight, c.pushHeight) << c.width;
    EXPECT_DOUBLE_EQ(grids.marketHeight, c.marketHeight) << c.width;
  }
  // Many markets: the grid's own height wins over the rest of the screen.
  const auto tall = Notice_SettingsLogic::pushGrids(375, 667, 5, 40);
  // 40 markets in 4 columns make 10 rows: 700 for the rows, 10, 36 for the nine gaps between them
  // and 44, together 790, more than the 445.5 left on the screen. By the same sum 12 markets need
  // only 272, which is why the table above sees the remainder.
  EXPECT_DOUBLE_EQ(tall.marketHeight, 70.0 * 10 + 10 + 4.0 * 9 + 44);
}

TEST(NoticeSettingsLogic, MarketSearchMatchesInitialsInAnyCaseAndNamesOnce) {
  const auto markets =
      settingsTestMarkets({{"1001", "华东商品"}, {"1002", "南方农产品"}, {"1003", "华东商品"}, {"1004", "Delta"}});
  // The results are positions in the market list, not IDs, in ascending order. Two markets sharing
  // a name are both found, as positions 0 and 2 show, but one market is listed once however it
  // matches. Empty text finds nothing rather than everything.
  struct Case {
    std::string text;
    std::vector<std::size_t> found;
  } cases[] = {
      {"HDSP", {0, 2}},
      {"nf", {1}},
      {"南方", {1}},
      {"delta", {3}},
      {"商品", {0, 2}},
      {"", {}},
      {"zzz", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Notice_SettingsLogic::searchMarkets(markets, c.text), c.found) << c.text;
  // The stored order survives, the unknown 9999 is dropped, and the repeated 1002 keeps only its
  // first place.
  EXPECT_EQ(Notice_SettingsLogic::knownMarketIDs({"1002", "9999", "1001", "1002"}, markets),
            (std::vector<std::string>{"1002", "1001"}));
}

// With 2 headlines and 1 advertisement, positions count from 1 while the tap's index counts from
// 0: position 2 is headline 1, and position 3 is advertisement 0. Position 0 gives the same tap as
// position 3, and position 4, past the end, opens nothing.
TEST(NewsCarousel, TapsOpenHeadlinesThenAdvertisements) {
  using Kind = News_ListRows::CarouselTap::Kind;
  struct Case {
    std::size_t position;
    News_ListRows::CarouselTap tap;
  } cases[] = {
      {1, {Kind::Headline, 0}}, {2, {Kind::Headline, 1}}, {3, {Kind::Advertisement, 0}},
      {4, {Kind::Nothing, 0}},  {0, {Kind::Advertisement, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(News_ListRows::carouselTap(c.position, 2, 1), c.tap) << c.position;
  EXPECT_TRUE(News_ListRows::isWebLink(std::string("https://shop.example/a")));
  // A leading space does not stop a link from counting as a web link; the scheme after it decides.
  EXPECT_TRUE(News_ListRows::isWebLink(std::string(" http://x")));
  for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "tel:110", ""})
    EXPECT_FALSE(News_ListRows::isWebLink(std::string(link))) << link;
}
