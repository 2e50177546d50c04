/*
 * Drives a scrolling tab header and a pop-up row menu as live widgets, checking layout and
 * callbacks together. Giving the header its items selects the first one and runs its block; later
 * layouts must neither add labels nor run it again. The menu sizes its table from the row count
 * and screen, then reports a tapped row to its delegate.
 */
#include <gtest/gtest.h>

#include "QV_Quotation/screens/Detail/Quotation_MinLineHeaderView.h"
#include "QV_Quotation/screens/Detail/Quotation_MoreActionVC.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "support/UiTest.h"

TEST(DetailHeaderTest, OneItemSitsHalfAGapInAndItsBlockRunsOnce) {
  Quotation_MinLineHeaderView header;
  header.resize(375, 30);
  int runs = 0;
  header.setItemArray({Quotation_MinLineHeaderItem::initWithItemName(QStringLiteral("F10(简况)"), [&] { ++runs; })});
  for (int i = 0; i < 3; ++i) header.layoutSubviews();
  header.resize(320, 30);
  ASSERT_EQ(header.labelArray().size(), 1u);
  EXPECT_NEAR(header.labelArray()[0]->x(), 7.5, 0.5);  // half of the 15-point gap, on whole points
  EXPECT_EQ(header.margin(), 15);
  EXPECT_EQ(header.selectedLabel(), header.labelArray()[0]);
  EXPECT_EQ(runs, 1);
  header.clickLabel(header.labelArray()[0]);  // the selected tab again
  EXPECT_EQ(runs, 1);
}

TEST(DetailHeaderTest, WideTabsScrollAndNarrowOnesShareTheWidth) {
  Quotation_MinLineHeaderView header;
  header.resize(200, 30);
  std::vector<int> runs(6, 0);
  std::vector<std::shared_ptr<Quotation_MinLineHeaderItem>> items;
  for (int i = 0; i < 6; ++i)
    items.push_back(Quotation_MinLineHeaderItem::initWithItemName(QStringLiteral("栏目%1").arg(i), [&runs, i] { ++runs[i]; }));
  // Setting the items already runs block 0, which is why the counts below show a 1 for the first
  // tab as well as for the clicked last one.
  header.setItemArray(items);
  EXPECT_GT(header.contentScrollView()->contentSize().width(), 200);
  header.clickLabel(header.labelArray().back());
  EXPECT_EQ(runs, (std::vector<int>{1, 0, 0, 0, 0, 1}));
  EXPECT_DOUBLE_EQ(header.contentScrollView()->contentOffset().x(),
                   header.contentScrollView()->contentSize().width() - 200);  // no further than the end

  items.resize(2);
  header.resize(375, 30);
  header.setItemArray(items);
  // The two tabs split the width left over by their labels, so each gets half of 375 minus the
  // total.
  EXPECT_DOUBLE_EQ(header.margin(), (375 - header.totalWidth()) / 2);
}

namespace {
struct DetailMenuDelegate : Quotation_MoreActionViewDelegate {
  void moreActionViewWithDidSelectRow(int row) override { rows.push_back(row); }
  std::vector<int> rows;
};
}  // namespace

TEST(DetailMoreMenuTest, HeightFollowsTheRowsAndARowTellsTheDelegateOnce) {
  testsupport::ui::settle();
  platform::ui::Screen::setPortraitSize({320, 480});
  // The 300 in the passed frame does not decide the height; the table comes out at 240.
  Quotation_MoreActionVC eight(QRectF(199, 55, 105, 300), std::vector<std::string>(8, "barBtn_Refresh"));
  EXPECT_EQ(eight.tableViewFrame().height(), 240);
  // The screen size is static state, so the 480-point one must not outlast this case.
  platform::ui::Screen::setPortraitSize({});

  Quotation_MoreActionVC menu(QRectF(254, 55, 105, 300), {"barBtn_Refresh", "barBtn_Share"});
  EXPECT_EQ(menu.tableViewFrame().height(), 111.5);
  DetailMenuDelegate delegate;
  menu.setDelegate(&delegate);
  QWidget host;
  host.resize(375, 667);
  menu.view()->setParent(&host);
  host.show();
  menu.rows()[1]->tap();
  EXPECT_EQ(delegate.rows, std::vector<int>{1});
  EXPECT_TRUE(menu.view()->isHidden());
  EXPECT_EQ(menu.view()->parentWidget(), &host) << "hidden but attached";

  menu.view()->show();
  menu.touchOutside();
  EXPECT_TRUE(menu.view()->isHidden());
  // A QWidget deletes its children, so detaching here keeps the view out of the host's
  // destruction.
  EXPECT_EQ(menu.view()->parentWidget(), nullptr);
  EXPECT_EQ(delegate.rows.size(), 1u);
}
