// The my-commodity rows without widgets: grouping, the local sort table,
// merging replies, pruning, and the editing of the stored list.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MyCommodityFixture.h"

namespace {

using Rows = std::vector<Quotation_MyCommodityQuote>;
namespace R = Quotation_MyCommodityRows;

Quotation_MyCommodityListModel myCommodityModel(const Rows& rows) {
  Quotation_MyCommodityListModel model(Quotation_MultiQuoteItemInfo::getHTItemInfo());
  model.setDataList(rows);
  model.setDisplayArray();
  return model;
}

// One string per group, such as "A: a1 a2", so a single comparison checks the order of the groups
// and of the rows inside them.
std::vector<std::string> groupIDs(const std::vector<Quotation_MyCommodityGroup>& groups) {
  std::vector<std::string> ids;
  for (const auto& g : groups) {
    std::string line = g.marketID + ":";
    for (const auto& r : g.rows) line += " " + r.commodityID.value_or("");
    ids.push_back(line);
  }
  return ids;
}

}  // namespace

// b1 stands between a1 and a2, yet a2 joins the group that a1 opened. The flat list keeps its
// order, although the prices 5, 1, 3 would sort differently.
TEST(MyCommodityModelTest, GroupsByFirstAppearanceAndCodeKeepsTheUsersOrder) {
  auto model = myCommodityModel({myCommodityRow("A", "a1", 5), myCommodityRow("B", "b1", 1),
                                 myCommodityRow("A", "a2", 3)});
  EXPECT_EQ(groupIDs(model.groups()), (std::vector<std::string>{"A: a1 a2", "B: b1"}));
  model.sortItems();  // "Code": nothing moves
  EXPECT_EQ(myCommodityIDs(model.dataList()), (std::vector<std::string>{"A/a1", "B/b1", "A/a2"}));
  EXPECT_TRUE(myCommodityModel({}).groups().empty());
}

// A price of 12 against yesterday's 10 gives a change of 2 and a rate of 2 / 10 * 100 = 20. A key
// outside the table yields 0.
TEST(MyCommodityModelTest, SortValuesOfTheColumnTable) {
  Quotation_MyCommodityQuote fallen = myCommodityRow("A", "x", 0, 10);
  Quotation_MyCommodityQuote turnover = myCommodityRow("A", "y", 12, 10);
  turnover.totalAmount = 50;
  turnover.reserveCount = 2000;
  // Copied after the amounts are set, so the two rows differ in the open interest alone.
  Quotation_MyCommodityQuote noReserve = turnover;
  noReserve.reserveCount = 0;
  const struct {
    const char* key;
    const Quotation_MyCommodityQuote& row;
    double value;
  } cases[] = {
      {"UpValue", fallen, 0},           // a price of 0 changes nothing
      {"UpRate", fallen, -100},         // but its rate is a full fall
      {"UpValue", turnover, 2},
      {"UpRate", turnover, 20},
      {"ChangeRate", turnover, 2.5},    // 50 / 2000 * 100
      {"ChangeRate", noReserve, 0},     // no open interest, no rate
      {"TotalAmount", turnover, 50},
      {"Unknown", turnover, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(R::sortValue(c.key, c.row), c.value, 1e-4) << c.key;
  // NaN has no order, so it must tie from either side; otherwise the result would depend on which
  // row is passed first.
  Quotation_MyCommodityQuote notANumber = myCommodityRow("A", "n", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(R::compare("CurPrice", notANumber, turnover), 0) << "NaN compares equal";
  EXPECT_EQ(R::compare("CurPrice", turnover, notANumber), 0);
  EXPECT_EQ(R::compare("CurPrice", fallen, turnover), -1);
}

TEST(MyCommodityModelTest, SortingMovesRowsOnlyInsideTheirSection) {
  auto model = myCommodityModel({myCommodityRow("A", "a1", 5), myCommodityRow("B", "b1", 9),
                                 myCommodityRow("A", "a2", 1), myCommodityRow("B", "b2", 2),
                                 myCommodityRow("A", "a3", 3)});
  // A newly chosen column starts ascending: prices 5, 1, 3 in A become a2, a3, a1, while B is
  // ordered on its own.
  ASSERT_TRUE(model.changeSortField("CurPrice"));
  EXPECT_EQ(model.isDescend(), 0);
  EXPECT_EQ(groupIDs(model.groups()), (std::vector<std::string>{"A: a2 a3 a1", "B: b2 b1"}));
  // Sorting also rewrites the flat list section by section, so the interleaving of A and B from
  // the input is gone.
  EXPECT_EQ(myCommodityIDs(model.dataList()), (std::vector<std::string>{"A/a2", "A/a3", "A/a1", "B/b2", "B/b1"}));
  ASSERT_TRUE(model.changeSortField("CurPrice"));  // the same title again: descending
  EXPECT_EQ(groupIDs(model.groups()), (std::vector<std::string>{"A: a1 a3 a2", "B: b1 b2"}));
  // A refused column leaves the current one in place.
  EXPECT_FALSE(model.changeSortField("Name")) << "a column that does not sort";
  EXPECT_EQ(model.strSortItem(), "CurPrice");
  // A reply keeps the column: the merged rows are sorted again.
  model.updateCurrentTableView({myCommodityRow("A", "a1", 0.5f)});
  EXPECT_EQ(groupIDs(model.groups()), (std::vector<std::string>{"A: a3 a2 a1", "B: b1 b2"}));
}

TEST(MyCommodityModelTest, RepliesAndTheStoredListMergeByMarketAndCommodity) {
  auto model = myCommodityModel({myCommodityRow("01", "A", 1), myCommodityRow("01", "B", 2)});
  // A reply only updates rows that are already listed; it cannot add one.
  model.updateCurrentTableView({myCommodityRow("01", "A", 7), myCommodityRow("01", "C", 9)});
  ASSERT_EQ(model.dataList().size(), 2u) << "C is not listed: dropped";
  EXPECT_EQ(model.dataList()[0].curPrice, 7) << "A updated";
  EXPECT_EQ(model.dataList()[1].curPrice, 2) << "B kept";
  // The same commodity ID in another market is another commodity.
  model.updateCurrentTableView({myCommodityRow("02", "B", 5)});
  EXPECT_EQ(model.dataList()[1].curPrice, 2);
  // Applying the stored list keeps the quotes of rows still listed.
  model.getRightDataList({myCommodityRow("01", "B"), myCommodityRow("01", "D")});
  EXPECT_EQ(myCommodityIDs(model.dataList()), (std::vector<std::string>{"01/B", "01/D"}));
  EXPECT_EQ(model.dataList()[0].curPrice, 2);
}

TEST(MyCommodityModelTest, PruningNeedsAKnownMarketListAndHqiFindsTheTradeMode) {
  const Rows stored{myCommodityRow("01", "A"), myCommodityRow("09", "B")};
  // Market 09 is not among the known ones, so its row goes.
  EXPECT_EQ(myCommodityIDs(R::prune(stored, {"01", "02"})), (std::vector<std::string>{"01/A"}));
  EXPECT_EQ(myCommodityIDs(R::prune(stored, {})), myCommodityIDs(stored)) << "an empty market list prunes nothing";

  std::vector<Quotation_MarketInformation> markets(3);
  // Entries are separated by semicolons and each reads trade mode, bar, quotation market: "3|02"
  // lets mode 3 serve market 02, so asking for mode 1 with 02 fails.
  markets[0].hqi = "1|01;3|02;4|05";
  // The malformed first entry is skipped without losing the valid "4|04" behind it.
  markets[1].hqi = "4|03|x;4|04";
  // Market 05 already appears above under mode 4, so the search has to go on past that entry to
  // find mode 3.
  markets[2].hqi = "3|05";  // a quotation market that two trade modes serve
  EXPECT_TRUE(R::servesMarket(markets, "3", "02"));
  EXPECT_FALSE(R::servesMarket(markets, "1", "02"));
  EXPECT_TRUE(R::servesMarket(markets, "4", "04"));
  EXPECT_TRUE(R::servesMarket(markets, "3", "05")) << "not only the first entry naming it";
  EXPECT_FALSE(R::servesMarket(markets, "4", "03")) << "an entry of three parts names nothing";
  EXPECT_FALSE(R::servesMarket(markets, "1", "99"));
}

TEST(MyCommodityModelTest, EditingKeepsRowsInTheirGroups) {
  using Place = Quotation_MyCommodityEditModel::Place;
  using Deleted = Quotation_MyCommodityEditModel::Deleted;
  Quotation_MyCommodityEditModel edit;
  // A place is a group and a row within it. The list is grouped on loading, so A2 is at {0, 1}
  // although it comes last here.
  edit.setList({myCommodityRow("A", "A1"), myCommodityRow("B", "B1"), myCommodityRow("A", "A2")});
  ASSERT_TRUE(edit.moveRow({0, 1}, {0, 0}));
  EXPECT_EQ(myCommodityIDs(edit.flattened()), (std::vector<std::string>{"A/A2", "A/A1", "B/B1"}));
  EXPECT_FALSE(edit.moveRow({0, 0}, {1, 0})) << "never across groups";
  // A drop aimed at another group resolves to the row's own starting place; one inside the group
  // is kept as proposed.
  EXPECT_EQ((Quotation_MyCommodityEditModel::target({0, 1}, {1, 0})), (Place{0, 1}));
  EXPECT_EQ((Quotation_MyCommodityEditModel::target({0, 1}, {0, 0})), (Place{0, 0}));

  ASSERT_TRUE(edit.moveGroupToTop(1));
  EXPECT_EQ(myCommodityIDs(edit.flattened()), (std::vector<std::string>{"B/B1", "A/A2", "A/A1"}));
  // Group 0 is already on top and group 5 does not exist; both report that nothing moved.
  EXPECT_FALSE(edit.moveGroupToTop(0));
  EXPECT_FALSE(edit.moveGroupToTop(5));

  // The groups are now B, then A, so this removes A2 and leaves A1 in its group.
  EXPECT_EQ(edit.deleteRow({1, 0}), Deleted::Row);
  // B1 was the only row of its group, so the group goes too and A moves up to index 0. The indexes
  // below count on that shift.
  EXPECT_EQ(edit.deleteRow({0, 0}), Deleted::Section);
  EXPECT_EQ(edit.deleteRow({0, 3}), Deleted::Nothing);
  // A1 is the last row of the whole list, which is reported differently from emptying one group
  // among several.
  EXPECT_EQ(edit.deleteRow({0, 0}), Deleted::Everything);
  EXPECT_TRUE(edit.isEmpty());
}
