// The economic observer: its home with one tab per focus member, the choice
// of focus members, a member's news list and the detail page.

#include <gtest/gtest.h>

#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverDetilVC.h"
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverFoucsMemberVC.h"
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverMemberVC.h"
#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverVC.h"
#include "QV_FrameWork/MemberCenter/MemberCenterFixture.h"
#include "QV_FrameWork/Records/MemberCentreRecords.h"
#include "RecordReplies.h"
#include "platform/ui/NavigationController.h"
#include "support/Artifacts.h"
#include "support/Pump.h"

namespace {

using membercentertest::MemberCenterFixture;
namespace ui = testsupport::ui;

// Runs the observer screens in a real window against the simulated servers. Each test first writes
// the chosen member ids to the user defaults, then shows a screen, which reads them as it opens;
// the outcome is read from the controllers, the defaults and the recorded requests. News and
// pictures arrive asynchronously, so the tests pump the event loop until a condition holds before
// they check. The navigation controller is kept in the fixture so that a test can see which screen
// was pushed on top.
class ObserverScreensTest : public MemberCenterFixture {
 protected:
  std::shared_ptr<Framework_EconomicObserverVC> showObserver() {
    auto home = std::make_shared<Framework_EconomicObserverVC>();
    navigation = show(home);
    return home;
  }
  std::shared_ptr<platform::ui::NavigationController> navigation;
};

TEST_F(ObserverScreensTest, AFocusMemberTheStoreLostIsDroppedAndTheChoiceOpens) {
  // The store does not know 1007, so just 1003 is written back. One member is still chosen, yet
  // the choice opens over the home and no tabs are built.
  Framework_NSUserDefaultsTools::setSelectedMemberID(std::vector<std::string>{"1003", "1007"});
  auto home = showObserver();
  EXPECT_EQ(Framework_NSUserDefaultsTools::selectedMemberID(), (std::vector<std::string>{"1003"}));
  EXPECT_NE(dynamic_cast<Framework_EconomicObserverFoucsMemberVC*>(navigation->topViewController()), nullptr);
  EXPECT_TRUE(home->dataArray().empty());
}

TEST_F(ObserverScreensTest, TheLastTabIsRestoredOrForgottenWhenNoLongerAFocusMember) {
  struct Case {
    const char* last;
    int selected;
    std::optional<std::string> stored;
  };
  // The focus members are 1001 and 1003: 1003 is found at index 1 and stays stored, while 1002 is
  // not among them, so tab 0 is selected and the stored id is cleared.
  for (const Case& c : {Case{"1003", 1, "1003"}, Case{"1002", 0, std::nullopt}}) {
    SCOPED_TRACE(c.last);
    Framework_NSUserDefaultsTools::setSelectedMemberID(std::vector<std::string>{"1001", "1003"});
    Framework_NSUserDefaultsTools::setLastSelectedEconomicMemberID(std::string(c.last));
    auto home = showObserver();
    ASSERT_EQ(home->dataArray().size(), 2u);
    EXPECT_EQ(home->slideView()->selectedIndex(), c.selected);
    EXPECT_EQ(Framework_NSUserDefaultsTools::lastSelectedEconomicMemberID(), c.stored);
    // The home stores its tab on leaving, so this round's home is taken off the window and settled
    // before the next round writes its own last id.
    window->setRootViewController(nullptr);
    ui::settle();
  }
}

TEST_F(ObserverScreensTest, TwoFocusMembersShowTheirNewsAndARowOpensItsDetail) {
  // The stored order decides the tabs, not the size of the ids: 1002 comes first and its page is
  // the one shown.
  Framework_NSUserDefaultsTools::setSelectedMemberID(std::vector<std::string>{"1002", "1001"});
  auto home = showObserver();
  ASSERT_EQ(home->dataArray().size(), 2u);
  auto page = home->currentMemberVC();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->selectedMember().memberID, "1002");
  // Waits for the rows and for the end of loading together, since rows may be there while a
  // request is still running.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !page->dataArray().empty() && !page->isLoading(); }));
  EXPECT_EQ(page->dataArray().front().newsID, "24");
  EXPECT_EQ(page->dataArray().size(), std::size(sim::kObserverNewsIDs));
  ui::settle();
  testsupport::saveScreenshot(window->widget(), "observer-home.png");

  home->slideView()->selectTab(1);
  EXPECT_EQ(home->currentMemberVC()->selectedMember().memberID, "1001");
  // The page variable still points to the first tab's list, which is loaded, so row 0 is surely
  // item 24 and the second tab's news need not be awaited.
  page->didSelectRowAtIndexPath(*page->tableView(), {0, 0});
  ui::settle();
  auto* detail = dynamic_cast<Framework_EconomicObserverDetilVC*>(navigation->topViewController());
  ASSERT_NE(detail, nullptr);
  // The address is the store's base followed by the item's own relative path; a missing base
  // counts as empty.
  EXPECT_EQ(detail->url(), store->quenda_detailURL().value_or("") + "news/24.html");
  EXPECT_EQ(detail->econmicObj().newsID, "24");
  testsupport::saveScreenshot(window->widget(), "observer-detail.png");
  // 1001 is the tab that was selected when the detail covered the home, even though the opened row
  // came from the page of 1002.
  EXPECT_EQ(Framework_NSUserDefaultsTools::lastSelectedEconomicMemberID(), "1001") << "stored on leaving";

  // Sharing the item: the message carries the page and the item's texts.
  detail->shareButtnClickWithType(3);
  // The message reaches the fake later than the click, so sent[0] may be read only after this
  // wait.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !fakes.qq->sent.empty(); }));
  EXPECT_EQ(fakes.qq->sent[0].first.url, detail->url());
  EXPECT_EQ(fakes.qq->sent[0].first.title, detail->econmicObj().title.value_or(""));
  EXPECT_FALSE(fakes.qq->sent[0].first.previewImageData.empty());
}

TEST_F(ObserverScreensTest, ARowShowsItsPictureOrTheObserversStandIn) {
  // Two items newer than the demo's: one with a picture the server has, one
  // with a picture it has not.
  observer().on("hyyw", [](const sim::RecordedRequest& request) {
    Framework_MemberImportNewsResponseVO reply;
    reply.result.emplace(sim::okResult<Framework_MemberImportNewsResponseResultVO>());
    auto& rows = reply.resultList.emplace().recs.emplace();
    // Only requests for newer items get the two rows. A request for older ones, with another SL,
    // gets an empty list, so paging cannot add the same rows again.
    if (request.element("SL").value_or("0") == "0") {
      for (const char* id : {"90", "89"}) {
        Framework_MemberImportNewsResponseRecVO row;
        row.newsID = id;
        row.title = std::string("要闻") + id;
        row.introduce = "本周回顾";
        row.createTime = "2024-03-08 09:30";
        row.detailAddress = std::string("news/") + id + ".html";
        // 90 borrows the picture of a demo item, which the server can deliver; 89 names a file it
        // does not have.
        row.imageAddress = std::string(id) == "90" ? "image/24.png" : "image/none.png";
        rows.push_back(row);
      }
    }
    return sim::Reply::xml(reply.getXmlString("hyyw"));
  });
  Framework_NSUserDefaultsTools::setSelectedMemberID(std::vector<std::string>{"1002"});
  auto home = showObserver();
  auto page = home->currentMemberVC();
  ASSERT_NE(page, nullptr);
  const auto rowOf = [&](const char* id) {
    for (std::size_t i = 0; i < page->dataArray().size(); ++i)
      if (page->dataArray()[i].newsID == id) return static_cast<int>(i);
    // -1 means that the row has not arrived yet, which the wait below uses as its condition.
    return -1;
  };
  ASSERT_TRUE(testsupport::pumpUntil([&] { return rowOf("89") >= 0 && !page->isLoading(); }));
  ui::settle();
  const QImage standIn = membercenter::bundleImage(membercenter::kEconomicStandIn).qimage();
  ASSERT_FALSE(standIn.isNull()) << "our own artwork under the name";
  // Gives a null image when the row has no cell or the cell has no such image view, so callers can
  // poll it while the table is still filling.
  const auto picture = [&](int row) {
    auto* cell = page->tableView()->cellForRowAtIndexPath({0, row});
    auto* image = cell ? cell->findChild<platform::ui::ImageView*>(QStringLiteral("economicImage")) : nullptr;
    return image ? image->image().qimage() : QImage();
  };
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !picture(rowOf("90")).isNull() && picture(rowOf("90")) != standIn; }))
      << "the item's own picture";
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    for (const auto& r : server.requests())
      if (r.path.find("image/none.png") != std::string::npos) return true;
    return false;
  }));
  // Leaves time for the failed reply to be handled, as there is no visible change to wait for.
  testsupport::pumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(picture(rowOf("89")), standIn) << "a picture the server has not";
}

TEST_F(ObserverScreensTest, BackStoresTheChoiceInGridOrderAndAnEmptyChoiceAsksFirst) {
  Framework_NSUserDefaultsTools::setSelectedMemberID(std::vector<std::string>{"1002"});
  auto choice = std::make_shared<Framework_EconomicObserverFoucsMemberVC>();
  navigation = show(choice);
  ASSERT_EQ(choice->dataArray().size(), 3u);
  EXPECT_EQ(choice->dataArray()[0].memberID, "1002") << "the chosen first";
  testsupport::saveScreenshot(window->widget(), "observer-focus-members.png");
  // 1003 is tapped before 1001, yet the result below is 1002, 1001, 1003: the order of the grid is
  // stored, not that of the taps.
  choice->collectionView()->tapItem({0, 2});  // 1003
  choice->collectionView()->tapItem({0, 1});  // 1001
  choice->goBackBtnClick();
  EXPECT_EQ(Framework_NSUserDefaultsTools::selectedMemberID(), (std::vector<std::string>{"1002", "1001", "1003"}));

  // A pinyin search: the initials of 恒源农产品 find it in either case.
  auto search = std::make_shared<Framework_EconomicObserverFoucsMemberVC>();
  navigation = show(search);
  // Upper case here, so a search that compares the initials in just one case would miss the
  // member.
  search->searchWithText(QStringLiteral("HYN"));
  ASSERT_EQ(search->collectionView()->numberOfItemsInSection(0), 1);
  EXPECT_EQ(search->memberAt(0)->memberID, "1003");
  search->searchWithText(QStringLiteral("无此会员"));
  EXPECT_TRUE(search->noResultView()->isVisible());
  // An empty text lifts the filter and brings all three members back.
  search->searchWithText(QString());
  EXPECT_EQ(search->collectionView()->numberOfItemsInSection(0), 3);

  // All three are chosen since the first half of the test, so one tap on each takes it out again
  // and leaves the choice empty.
  for (int row = 0; row < 3; ++row) search->collectionView()->tapItem({0, row});
  EXPECT_TRUE(search->memeberIDArray().empty());
  // Going back with nothing chosen raises a question first; the empty choice is in the defaults
  // once it is confirmed.
  search->goBackBtnClick();
  ui::settle();
  EXPECT_EQ(ui::alertMessage(*window), membercenter::text("foucsNoMember"));
  ASSERT_TRUE(ui::tapAlertAction(*window, membercenter::text("confirmButtonTitile")));
  ui::settle();
  EXPECT_TRUE(Framework_NSUserDefaultsTools::selectedMemberID().empty());
}

}  // namespace
