// The state of a market quote list: the windows it asks for, the sort column,
// and how sort answers are merged into its rows.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "QV_Quotation/QuoteList/Quotation_QuoteListModel.h"
#include "QV_Quotation/QuoteList/Quotation_QuoteRowLayout.h"

namespace {

using Visible = Quotation_QuoteListModel::VisibleRows;

Quotation_Sort sortRow(const std::string& commodity, float price = 10) {
  Quotation_Sort row;
  row.marketID = "01";
  row.commodityID = commodity;
  row.curPrice = price;
  return row;
}

// An answer for rows start..start+ids-1 with the current code.
Quotation_SortResponseVO answer(const Quotation_QuoteListModel& model, std::int64_t start,
                                const std::vector<std::string>& ids, float price = 10, std::int32_t time = 0) {
  Quotation_SortResponseVO a;
  a.marketID = "01";
  a.sortType = model.sortCode();
  a.startNum = start;
  a.endNum = start + static_cast<std::int64_t>(ids.size()) - 1;
  for (const auto& id : ids) a.sortArray.push_back(sortRow(id, price));
  a.returnNum = static_cast<std::int64_t>(a.sortArray.size());
  a.date = 20240105;
  a.time = time;
  return a;
}

std::string idAt(const Quotation_QuoteListModel& model, std::int64_t row) {
  const auto& r = model.row(row);
  return Quotation_QuoteListModel::isPlaceholder(r) ? "-" : r.commodityID.value_or("?");
}

class QuoteListModelTest : public ::testing::Test {
 protected:
  QuoteListModelTest() : model(Quotation_MultiQuoteItemInfo::getHTItemInfo()) { model.reset(40); }

  // Asks rows first..last (1-based) and merges the full answer with `ids`.
  void fillWindow(std::int64_t first, std::int64_t last, const std::vector<std::string>& list, std::int32_t time) {
    ASSERT_TRUE(model.askForDataOnTimer("01", Visible{first - 1, last - 1}));
    ASSERT_TRUE(model.reloadTableView(answer(model, first, list, 10, time), false).accepted);
  }

  Quotation_QuoteListModel model;
};

}  // namespace

TEST_F(QuoteListModelTest, Windows) {
  // 12 visible rows of 40: the first request asks 1 to 12, with code 10.
  auto first = model.askForDataOnce("01", Quotation_QuoteRowLayout::visibleRows(0, 12 * 44, model.count()));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->sortRequest.startNum, 1);
  EXPECT_EQ(first->sortRequest.endNum, 12);
  EXPECT_EQ(first->sortRequest.sortType, 10);
  EXPECT_EQ(first->sortRequest.typeID, -1);
  EXPECT_TRUE(first->showsActivityIndicator);

  // A last visible row beyond the count stops at the count.
  model.reset(5);
  first = model.askForDataOnce("01", Visible{0, 11});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->sortRequest.endNum, 5);

  // Nothing without a market, without visible rows or without commodities.
  EXPECT_FALSE(model.askForDataOnce("", Visible{0, 3}));
  EXPECT_FALSE(model.askForDataOnTimer("01", std::nullopt));
  model.reset(0);
  EXPECT_FALSE(model.askForDataOnce("01", Quotation_QuoteRowLayout::visibleRows(0, 600, model.count())));

  // A refresh of rows 13 to 24, all filled, carries the stamp and is silent once stamped.
  model.reset(40);
  std::vector<std::string> ids;
  for (int i = 13; i <= 24; ++i) ids.push_back("c" + std::to_string(i));
  fillWindow(13, 24, ids, 93000);
  auto refresh = model.askForDataOnTimer("01", Visible{12, 23});
  ASSERT_TRUE(refresh);
  EXPECT_EQ(refresh->sortRequest.startNum, 13);
  EXPECT_EQ(refresh->sortRequest.endNum, 24);
  EXPECT_EQ(refresh->sortRequest.date, 20240105);
  EXPECT_EQ(refresh->sortRequest.time, 93000);
  EXPECT_FALSE(refresh->showsActivityIndicator);

  // The list grew taller than the rows first asked for (it was laid out
  // short while another screen lay over it): rows 25 to 30 were never filled,
  // so the refresh asks for its window in full, and the answer fills them.
  refresh = model.askForDataOnTimer("01", Visible{12, 29});
  ASSERT_TRUE(refresh);
  EXPECT_EQ(refresh->sortRequest.date, 0);
  EXPECT_EQ(refresh->sortRequest.time, 0);
  for (int i = 25; i <= 30; ++i) ids.push_back("c" + std::to_string(i));
  ASSERT_TRUE(model.reloadTableView(answer(model, 13, ids, 11, 93003), false).accepted);
  EXPECT_EQ(idAt(model, 29), "c30");
  const auto next = model.askForDataOnTimer("01", Visible{12, 29});
  ASSERT_TRUE(next);
  EXPECT_EQ(next->sortRequest.time, 93003) << "stamped again once every row in sight is filled";
}

TEST_F(QuoteListModelTest, SortColumnsAndDirections) {
  EXPECT_EQ(model.sortCode(), 10);
  EXPECT_FALSE(model.changeSortField("BuyPrice")) << "a column without a sort code";
  EXPECT_FALSE(model.changeSortField("Nope"));
  EXPECT_EQ(model.sortCode(), 10);

  fillWindow(1, 3, {"A", "B", "C"}, 5);
  ASSERT_TRUE(model.changeSortField("CurPrice"));
  EXPECT_EQ(model.sortCode(), 1);
  EXPECT_EQ(model.isDescend(), 0);
  EXPECT_FALSE(model.hasStamp());
  EXPECT_EQ(idAt(model, 0), "-") << "every row waits for the new order";
  ASSERT_TRUE(model.changeSortField("CurPrice"));
  EXPECT_EQ(model.isDescend(), 1);
  ASSERT_TRUE(model.changeSortField("UpRate"));
  EXPECT_EQ(model.sortCode(), 3);
  EXPECT_EQ(model.isDescend(), 0);
  const auto request = model.askForDataOnTimer("01", Visible{0, 2});
  EXPECT_EQ(request->sortRequest.sortType, 3);
  EXPECT_EQ(request->sortRequest.sequenceType, 0);
}

TEST_F(QuoteListModelTest, MergeTable) {
  // The first full answer for a fresh window goes in by position and stamps.
  fillWindow(1, 4, {"A", "B", "C", "D"}, 100);
  EXPECT_EQ(idAt(model, 0) + idAt(model, 3) + idAt(model, 4), "AD-");
  EXPECT_EQ(model.preAskDataTime(), 100);

  // A stamped full-size answer is merged by commodity, and stamps again.
  ASSERT_TRUE(model.askForDataOnTimer("01", Visible{0, 3}));
  auto merge = model.reloadTableView(answer(model, 1, {"D", "C", "B", "A"}, 11, 200), false);
  EXPECT_TRUE(merge.accepted);
  EXPECT_EQ(idAt(model, 0) + idAt(model, 3), "AD") << "by commodity, not by position";
  EXPECT_EQ(model.row(0).curPrice, 11);
  EXPECT_EQ(model.preAskDataTime(), 200);
  EXPECT_EQ(merge.changedRows, (std::vector<std::int64_t>{0, 1, 2, 3}));

  // A partial answer: by commodity, the stamp stays; rows outside the window are dropped.
  merge = model.reloadTableView(answer(model, 1, {"C", "Z"}, 12, 300), false);
  EXPECT_TRUE(merge.accepted);
  EXPECT_EQ(model.row(2).curPrice, 12);
  EXPECT_EQ(model.preAskDataTime(), 200);
  EXPECT_EQ(merge.changedRows, (std::vector<std::int64_t>{2}));
  // The same values again change no row.
  EXPECT_TRUE(model.reloadTableView(answer(model, 1, {"C"}, 12, 300), false).changedRows.empty());

  // Ignored without a change: another sort code, an answer while scrolling,
  // a full-size answer for another first row.
  auto otherCode = answer(model, 1, {"A"}, 13);
  otherCode.sortType = 1;
  EXPECT_FALSE(model.reloadTableView(otherCode, false).accepted);
  EXPECT_FALSE(model.reloadTableView(answer(model, 1, {"A"}, 13), true).accepted);
  EXPECT_FALSE(model.reloadTableView(answer(model, 13, {"W", "X", "Y", "Z"}, 13), false).accepted);
  EXPECT_EQ(model.row(0).curPrice, 11);
  // The direction plays no part.
  auto otherDirection = answer(model, 1, {"A"}, 14);
  otherDirection.sequenceType = 1;
  EXPECT_TRUE(model.reloadTableView(otherDirection, false).accepted);
  EXPECT_EQ(model.row(0).curPrice, 14);
}

TEST_F(QuoteListModelTest, PositionsOutsideTheListAreSkippedAndCountsBounded) {
  model.reset(3);
  // A refresh window runs past the list (a market that shrank); its answer
  // fills what exists and nothing else.
  ASSERT_TRUE(model.askForDataOnTimer("01", Visible{1, 4}));
  const auto merge = model.reloadTableView(answer(model, 2, {"B", "C", "D", "E"}), false);
  EXPECT_TRUE(merge.accepted);
  EXPECT_EQ(model.count(), 3);
  EXPECT_EQ(idAt(model, 0) + idAt(model, 1) + idAt(model, 2), "-BC");
  EXPECT_EQ(merge.changedRows, (std::vector<std::int64_t>{1, 2}));

  // A commodity count off the wire is capped.
  model.reset(2'000'000'000);
  EXPECT_EQ(model.count(), Quotation_QuoteListModel::kMaxCommodities);
  model.reset(-5);
  EXPECT_EQ(model.count(), 0);
}

TEST_F(QuoteListModelTest, MergesByCommodityFollowTheRowsWhereverTheyMoved) {
  // Window 1..4, then the server's order changes and rows 3..6 come by position.
  fillWindow(1, 4, {"A", "B", "C", "D"}, 0);
  model.setPreAskDataDate(0);
  model.setPreAskDataTime(0);
  fillWindow(3, 6, {"A", "E", "F", "G"}, 7);
  // "A" now sits at rows 1 and 3; a stamped merge of window 3..6 finds row 3.
  const auto merge = model.reloadTableView(answer(model, 3, {"A"}, 20, 8), false);
  EXPECT_EQ(merge.changedRows, (std::vector<std::int64_t>{2}));
  EXPECT_EQ(model.row(0).curPrice, 10);
  EXPECT_EQ(model.row(2).curPrice, 20);
  // "C" was overwritten at row 3: it is nowhere in the window any more.
  EXPECT_TRUE(model.reloadTableView(answer(model, 3, {"C"}, 30, 9), false).changedRows.empty());
}

// The index of commodity IDs against the plain rule (search the window for
// the first row of the commodity), over many windows whose rows move about
// and repeat: a seeded run of random placements and merges. Each merge also
// names the rows it changed, in order, once each.
TEST(QuoteListModelIndex, FindsWhatASearchOfTheWindowFinds) {
  std::mt19937 random(7);
  Quotation_QuoteListModel model(Quotation_MultiQuoteItemInfo::getHTItemInfo());
  model.reset(60);
  // Few IDs, so rows repeat them, of 2 to 16 characters.
  const auto id = [&] {
    const auto n = random() % 25;
    if (n % 3 == 0) return "K" + std::to_string(n);
    return n % 3 == 1 ? "Kx0" + std::to_string(n) : "Commodity-" + std::to_string(n) + "-X";
  };
  for (int step = 0; step < 3000; ++step) {
    const std::int64_t first = random() % 60;
    const std::int64_t last = std::min<std::int64_t>(59, first + random() % 12);
    const bool fresh = random() % 3 == 0;
    if (fresh) {
      model.setPreAskDataDate(0);
      model.setPreAskDataTime(0);
    }
    ASSERT_TRUE(model.askForDataOnTimer("01", Quotation_QuoteListModel::VisibleRows{first, last}));
    // Without a stamp (cleared here, or a window with rows never filled) the
    // answer is the whole window, by position.
    const bool full = !model.hasStamp();
    Quotation_SortResponseVO a;
    a.sortType = model.sortCode();
    a.startNum = first + 1;
    a.date = 1;
    a.time = step + 1;
    const int rows = full ? static_cast<int>(last - first + 1) : 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < rows; ++i) a.sortArray.push_back(sortRow(id(), static_cast<float>(step)));
    std::vector<Quotation_Sort> expected;
    for (std::int64_t r = 0; r < model.count(); ++r) expected.push_back(model.row(r));
    if (full) {
      for (int i = 0; i < rows; ++i) expected[static_cast<std::size_t>(first + i)] = a.sortArray[static_cast<std::size_t>(i)];
    } else {
      for (const auto& row : a.sortArray)
        for (std::int64_t r = first; r <= last; ++r)
          if (!Quotation_QuoteListModel::isPlaceholder(expected[static_cast<std::size_t>(r)]) &&
              expected[static_cast<std::size_t>(r)].commodityID == row.commodityID) {
            expected[static_cast<std::size_t>(r)] = row;
            break;
          }
    }
    std::vector<Quotation_Sort> before;
    for (std::int64_t r = 0; r < model.count(); ++r) before.push_back(model.row(r));
    const auto& merge = model.reloadTableView(a, false);
    ASSERT_TRUE(merge.accepted);
    std::vector<std::int64_t> changed;
    for (std::int64_t r = 0; r < model.count(); ++r) {
      ASSERT_EQ(model.row(r), expected[static_cast<std::size_t>(r)]) << "step " << step << " row " << r;
      if (!(model.row(r) == before[static_cast<std::size_t>(r)])) changed.push_back(r);
    }
    ASSERT_EQ(merge.changedRows, changed) << "step " << step << ": the rows that changed, in order, once each";
  }
}
