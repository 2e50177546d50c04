// The displayed-market chooser: the chosen markets first in stored order,
// toggles, search, drag reordering, what is stored when, and logos that
// arrive late.

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>

#include "QV_Quotation/screens/DisplayMarket/Quotation_DisplayMarkets.h"
#include "QV_Quotation/screens/DisplayMarket/Quotation_DragView.h"
#include "QV_Quotation/screens/DisplayMarket/Quotation_SelectDisplayMarketVC.h"
#include "QV_Quotation/screens/Base/Quotation_Icons.h"
#include "SideScreensFixture.h"
#include "platform/ui/Gestures.h"

namespace {

using DisplayIDs = std::vector<std::string>;

class DisplayMarketTest : public SideScreenTest {
 protected:
  // Segment 0 stands for mode "1" with five markets and segment 1 for mode "3" with two. The
  // orders expected in the tests below start from these lists.
  void SetUp() override {
    SideScreenTest::SetUp();
    startWith({"1", "3"});
    feedLists({{"1", {"11", "12", "13", "14", "15"}}, {"3", {"31", "32"}}});
  }
  // Segment and logo loader are set before the push, because showing the screen already builds the
  // tiles and asks for their logos.
  Quotation_SelectDisplayMarketVC& open(std::int64_t segment = 0) {
    chooser = std::make_shared<Quotation_SelectDisplayMarketVC>();
    chooser->setFirstSegmentIndex(segment);
    // Logos arrive only when a test lets them.
    chooser->setLogoLoader([this](const std::string& url, std::function<void(platform::ui::Image)> done) {
      // Keeping the callback with its address lets a test choose when a logo arrives, in which
      // order, and whether it arrives empty.
      logoRequests.emplace_back(url, std::move(done));
    });
    return pushScreen(chooser);
  }
  DisplayIDs shownIDs() const {
    DisplayIDs ids;
    for (const auto& entry : chooser->shownList()) ids.push_back(entry.quotationID.value_or(""));
    return ids;
  }
  DisplayIDs selected() const { return Quotation_DisplayMarkets::selectedIDs(chooser->currentList()); }
  // Item frames are measured in the scrolled content. Taking off the scroll offset gives the point
  // in the visible grid, which is where a press has to land.
  QPointF centreOf(int item) const {
    const auto* grid = chooser->marketView();
    return grid->frameForItem({0, item}).center() - grid->contentOffset();
  }
  // A missing cell or label gives an empty text, so a wrong item number fails the comparison
  // instead of crashing the test.
  QString tileName(int item) const {
    auto* cell = chooser->marketView()->cellForItemAtIndexPath({0, item});
    auto* name = cell ? cell->findChild<platform::ui::Label*>(QStringLiteral("marketNameLabel")) : nullptr;
    return name ? name->text() : QString();
  }

  std::shared_ptr<Quotation_SelectDisplayMarketVC> chooser;
  std::vector<std::pair<std::string, std::function<void(platform::ui::Image)>>> logoRequests;
};

TEST_F(DisplayMarketTest, TheFirstOpeningListsEveryMarketUnselectedInFeedOrder) {
  open();
  EXPECT_EQ(shownIDs(), (DisplayIDs{"11", "12", "13", "14", "15"}));
  // Nothing is stored yet, and listing a market does not mark it as chosen.
  EXPECT_TRUE(selected().empty());
  EXPECT_EQ(tileName(0), QStringLiteral("市场11"));
  ASSERT_NE(chooser->tradeModeSegmentedControl(), nullptr);
  EXPECT_TRUE(chooser->tradeModeSegmentedControl()->isVisible()) << "shown once the screen has appeared";
  screenshot("display-markets");
}

TEST_F(DisplayMarketTest, TwoMarketsOfOneFrameMarketAreNamedAsTheMarketBarNamesThem) {
  Quotation_MarketLists lists;
  Quotation_MarketInformation frame;
  frame.marketID = "1001";
  frame.marketName = "华东商品现货市场";
  // Entries are separated by ";" and each holds a trade mode and a quotation market ID. This frame
  // market therefore owns both 11 and 12 in mode 1, while the next one owns only 13.
  frame.hqi = "1|11;1|12";
  lists.hqMarketInfoArray.push_back(frame);
  Quotation_MarketInformation other;
  other.marketID = "1002";
  other.marketName = "南方农产品交易中心";
  other.hqi = "1|13";
  lists.hqMarketInfoArray.push_back(other);
  lists.issueMarket = {"11", "12", "13"};
  lists.hqMarketIDSet = {"11", "12", "13"};
  store->setMarketLists(lists);
  // Market 12 gets no entry from the feed, which forces the fallback to the frame market's name.
  // Market 13 does get one, "南方市场", but is the only tile of its frame market and so must not use
  // it.
  market("11", "中远期市场", 0, false);
  market("13", "南方市场", 0, false);
  open();
  EXPECT_EQ(tileName(0), QStringLiteral("中远期市场")) << "the feed's name tells the two apart";
  EXPECT_EQ(tileName(1), QStringLiteral("华东商品现货市场")) << "no feed name: the frame market's";
  EXPECT_EQ(tileName(2), QStringLiteral("南方农产品交易中心")) << "one tile of its market: the frame market's name";
}

TEST_F(DisplayMarketTest, ChosenMarketsComeFirstAndMarketsNoLongerServedAreDropped) {
  Quotation_StoreSettings::setDisplayMarket("1", {"14", "99", "12"});  // "99" is no longer served
  open();
  // The chosen markets keep their stored order, 14 before 12, without 99. The others follow in
  // feed order.
  EXPECT_EQ(shownIDs(), (DisplayIDs{"14", "12", "11", "13", "15"}));
  EXPECT_EQ(selected(), (DisplayIDs{"14", "12"}));
  // Toggling changes the marks only; leaving stores the choice in list order.
  chooser->marketView()->tapItem({0, 3});
  chooser->marketView()->tapItem({0, 0});
  EXPECT_EQ(shownIDs(), (DisplayIDs{"14", "12", "11", "13", "15"}));
  chooser->backButtonClickHandle();
  testsupport::ui::settle();
  // Place 3 held 13, which was switched on, and place 0 held 14, which was switched off. That
  // leaves 12 and 13, in the order in which the list shows them.
  EXPECT_EQ(Quotation_StoreSettings::displayMarket("1"), (DisplayIDs{"12", "13"}));
  EXPECT_EQ(navigation->viewControllers().size(), 1u) << "back to the root";
}

TEST_F(DisplayMarketTest, APickFromTheResultsJoinsTheChosenGroup) {
  Quotation_StoreSettings::setDisplayMarket("1", {"12"});
  open();
  auto* bar = chooser->searchBar();
  bar->becomeFirstResponder();
  bar->typeText(QStringLiteral("sc14"));  // the initials of 市场14
  bar->pressSearch();
  EXPECT_TRUE(chooser->isSearch());
  EXPECT_EQ(shownIDs(), (DisplayIDs{"14"}));
  EXPECT_FALSE(chooser->noResultView()->isVisible());
  // Tapping a result does two things: it marks the market and ends the search.
  chooser->marketView()->tapItem({0, 0});
  EXPECT_FALSE(chooser->isSearch());
  // 14 moves to the end of the chosen group, behind 12, and does not return to its fourth place in
  // feed order.
  EXPECT_EQ(shownIDs(), (DisplayIDs{"12", "14", "11", "13", "15"}));
  EXPECT_EQ(selected(), (DisplayIDs{"12", "14"}));

  // Chinese text matches names exactly; nothing found shows the no-result view.
  bar->becomeFirstResponder();
  bar->typeText(QStringLiteral("场13"));
  bar->pressSearch();
  // The text is only the end of the name 市场13, so part of a name is enough for a match.
  EXPECT_EQ(shownIDs(), (DisplayIDs{"13"}));
  bar->becomeFirstResponder();  // the cancel button shows while editing
  bar->tapCancel();
  bar->becomeFirstResponder();
  bar->typeText(QStringLiteral("无此"));
  bar->pressSearch();
  EXPECT_TRUE(shownIDs().empty());
  EXPECT_TRUE(chooser->noResultView()->isVisible());
  bar->becomeFirstResponder();
  bar->tapCancel();
  EXPECT_FALSE(chooser->isSearch());
  // Cancelling brings back the full list, not the empty result.
  EXPECT_EQ(shownIDs().size(), 5u);
}

TEST_F(DisplayMarketTest, SwitchingStoresAndLeavingNeedsOneChosenMarketSomewhere) {
  Quotation_StoreSettings::setDisplayMarket("1", {"11"});
  open();
  chooser->marketView()->tapItem({0, 0});  // "11" off: none chosen in mode 1
  // The segment switch saves the mode being left before it shows the other one, so even an empty
  // choice is written at this point.
  chooser->tradeModeSegmentedControl()->tapSegment(1);
  EXPECT_TRUE(Quotation_StoreSettings::displayMarket("1").empty()) << "the switch stored the previous mode";
  EXPECT_EQ(shownIDs(), (DisplayIDs{"31", "32"}));
  // Neither mode has a chosen market now, so leaving is refused.
  chooser->backButtonClickHandle();
  testsupport::ui::settle();
  EXPECT_EQ(testsupport::ui::alertMessage(*window), QStringLiteral("请至少选择一个显示市场"));
  EXPECT_EQ(navigation->topViewController(), chooser.get()) << "the screen stays";
  ASSERT_TRUE(testsupport::ui::tapAlertAction(*window, QStringLiteral("确定")));

  // One marked market in mode 3 is enough to leave, although mode 1 stays empty.
  chooser->marketView()->tapItem({0, 1});
  chooser->backButtonClickHandle();
  testsupport::ui::settle();
  EXPECT_EQ(Quotation_StoreSettings::displayMarket("3"), (DisplayIDs{"32"}));
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(DisplayMarketTest, AModeWhoseMarketsAreNotKnownYetStoresNothing) {
  // This takes the place of the lists from SetUp, so mode 1 has a segment but no markets.
  feedLists({{"3", {"31"}}});  // the issue list has not arrived
  Quotation_StoreSettings::setDisplayMarket("1", {"11", "12"});
  Quotation_StoreSettings::setDisplayMarket("3", {"31"});
  open();
  EXPECT_TRUE(shownIDs().empty()) << "no tiles";
  chooser->tradeModeSegmentedControl()->tapSegment(1);
  chooser->backButtonClickHandle();
  // Both the switch and leaving normally store the list on screen. Here that list is empty because
  // nothing has arrived, and storing it would erase the user's 11 and 12.
  EXPECT_EQ(Quotation_StoreSettings::displayMarket("1"), (DisplayIDs{"11", "12"})) << "the choice is not wiped";
}

TEST_F(DisplayMarketTest, DraggingATileMovesItInTheListAndTheGrid) {
  open();
  auto* press = chooser->longPress();
  struct Case {
    const char* name;
    int from;
    int to;
    DisplayIDs order;
  };
  // The cases share one list, so each starts from the order the last one left: the second undoes
  // the first. The tile is moved and not swapped; a swap in the first case would give 14, 12, 13,
  // 11, 15.
  const Case cases[] = {
      {"the first onto the fourth place", 0, 3, {"12", "13", "14", "11", "15"}},
      {"the fourth onto the first place", 3, 0, {"11", "12", "13", "14", "15"}},
      {"onto its own place", 2, 2, {"11", "12", "13", "14", "15"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    press->simulateLongPress(centreOf(c.from), {centreOf(c.to)});
    EXPECT_EQ(shownIDs(), c.order);
    // The list and the grid are updated separately during a drag, so the name on the tile is
    // checked in addition to the order.
    EXPECT_EQ(tileName(c.to), QString::fromStdString("市场" + c.order[static_cast<std::size_t>(c.to)]));
    EXPECT_FALSE(Quotation_DragView::isDragging());
  }
  // A press that starts on empty space moves nothing, wherever it ends.
  const QPointF below = centreOf(4) + QPointF(0, 300);
  // The start point lies 300 below the last tile, where there is no item to pick up, even though
  // the press ends on a real tile.
  press->simulateLongPress(below, {centreOf(0)});
  EXPECT_EQ(shownIDs(), (DisplayIDs{"11", "12", "13", "14", "15"}));

  // A cancelled press puts the tile back and leaves no picture behind.
  press->setMinimumPressDuration(0);
  // With no minimum duration the press can be recognised as soon as events are pumped, and the
  // test does not have to hold it for real time.
  press->touchBegan(centreOf(1), 0);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return Quotation_DragView::isDragging(); }));
  press->touchMoved(centreOf(3), 1);
  press->touchCancelled();
  // Widgets released with deleteLater exist until their delete event is handled. Sending those
  // events now keeps a picture that is already due for deletion from being found below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Quotation_DragView::isDragging());
  EXPECT_EQ(shownIDs(), (DisplayIDs{"11", "12", "13", "14", "15"}));
  EXPECT_EQ(chooser->marketView()->contentView()->findChild<QWidget*>(QStringLiteral("dragSnapshot")), nullptr);
  // A leftover graphics effect would keep the tile hidden after the drag.
  EXPECT_EQ(chooser->marketView()->cellForItemAtIndexPath({0, 1})->graphicsEffect(), nullptr) << "visible again";
}

TEST_F(DisplayMarketTest, ALateLogoShowsOnItsOwnMarketsTile) {
  // The file server has to be in the store before the screen opens, since the logo addresses are
  // built from it when the tiles are filled.
  Quotation_StartData data = *store->startData();
  data.fileServer = "http://files.example/fs";
  store->setStartData(data);
  open();
  // One request for each market of mode 1, in feed order, so request 0 belongs to market 11 and
  // request 1 to market 12.
  ASSERT_EQ(logoRequests.size(), 5u);
  EXPECT_EQ(logoRequests[0].first, "http://files.example/fs/images/market11.png");
  // The tile moves while its logo is on its way.
  chooser->longPress()->simulateLongPress(centreOf(0), {centreOf(3)});
  ASSERT_EQ(shownIDs(), (DisplayIDs{"12", "13", "14", "11", "15"}));
  const platform::ui::Image logo = Quotation_Icons::add(Qt::red, 40);
  // The logo arrives after the move. A callback tied to the starting place instead of the market
  // would paint it on the tile of market 12.
  logoRequests[0].second(logo);
  testsupport::ui::settle();
  const auto* tile = chooser->marketView()->cellForItemAtIndexPath({0, 3});
  const auto* image = tile->findChild<platform::ui::ImageView*>(QStringLiteral("marketLogo"));
  EXPECT_EQ(image->image().qimage(), logo.qimage()) << "the tile of market 11, now at place 4";
  const auto* other = chooser->marketView()->cellForItemAtIndexPath({0, 0})->findChild<platform::ui::ImageView*>(
      QStringLiteral("marketLogo"));
  EXPECT_NE(other->image().qimage(), logo.qimage()) << "the tile at its starting place is another market's";
  // A logo that does not arrive leaves the placeholder.
  logoRequests[1].second(platform::ui::Image());
  testsupport::ui::settle();
  // Request 1 was for market 12, which now stands at place 0 and is the tile checked here. Its
  // empty image must not replace the placeholder.
  EXPECT_EQ(other->image().qimage(), Quotation_Icons::placeholder(QColor(190, 190, 190)).qimage());
}

}  // namespace
