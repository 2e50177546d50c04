// The function area: what "hqmktpdz" shows and takes away, its refusal, and
// where each item leads.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MainPageFixture.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageFuncationAreaVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageVC.h"
#include "QV_FrameWork/Controller/MainPage/Framework_MainPageWebPages.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "support/Artifacts.h"
#include "util/Views/FormScreenSupport.h"
#include "util/Views/NetWorkFile.h"

namespace {

using mainpagetest::FakeModuleScreen;
using mainpagetest::MainPageFixture;
using namespace std::chrono_literals;
namespace ui = testsupport::ui;

// A "hqmktpdz" reply of (key, status) rows with the given MESSAGE.
sim::Reply functionAreaReply(const std::vector<std::pair<std::string, std::string>>& rows,
                             const std::string& message = "", const std::string& code = "0") {
  // The response type writes its own XML, so the reply follows the field names the program uses.
  // The result and the list are optional members and have to be emplaced before they are filled.
  Framework_GetFuncationAreaImageResponseVO reply;
  auto& result = reply.result.emplace();
  result.RETCODE = code;
  result.MESSAGE = message;
  auto& list = reply.resultList.emplace().recs.emplace();
  for (const auto& [key, status] : rows) {
    auto& row = list.emplace_back();
    row.modelName = key;
    row.modelImgUrl = "/function/" + key + ".png";
    row.status = status;
  }
  return sim::Reply::xml(reply.getXmlString("hqmktpdz"));
}

class FunctionAreaTest : public MainPageFixture {
 protected:
  // Each call makes a new area in a new navigation controller and replaces `navigation`, so top()
  // speaks of the latest area. A test that has not called this must not use top().
  std::shared_ptr<Framework_MainPageFuncationAreaVC> showArea() {
    auto area = std::make_shared<Framework_MainPageFuncationAreaVC>();
    navigation = show(area);
    return area;
  }
  platform::ui::ViewController* top() const { return navigation->topViewController(); }

  std::shared_ptr<platform::ui::NavigationController> navigation;
};

TEST_F(FunctionAreaTest, AStatusNTakesAnItemAwayAndAMissingRowLeavesABlankCell) {
  std::vector<std::pair<std::string, std::string>> rows;
  // Of the 11 items, NEWS gets "N", ACTIVITY gets no row and the other nine get "Y". Only the "N"
  // removes a cell, which leaves 10.
  for (const auto& [key, titleKey] : Framework_MainPageFuncationAreaVC::items())
    if (key != "ACTIVITY") rows.emplace_back(key, key == "NEWS" ? "N" : "Y");
  // A key outside items() must add no cell, though its record can still be looked up, as checked
  // below.
  rows.emplace_back("UNKNOWN", "Y");
  central().script("hqmktpdz", {functionAreaReply(rows)});
  auto area = showArea();
  // The grid starts with all 11 blank items, so a size of 10 shows that the reply has been
  // applied.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return area->cellLabelArray().size() == 10; }));
  const std::vector<std::string> expected = {"OPENACCOUNT", "TRADE",  "MYFUND",   "COMPREHENSIVERANK", "OMBRIXSHOP",
                                             "MALL",        "INVEST", "ACTIVITY", "OBSERVE",           "NOTICE"};
  EXPECT_EQ(area->cellLabelArray(), expected) << "the grid closes up, in its order";
  EXPECT_EQ(area->collectionView()->numberOfItemsInSection(0), 10);
  EXPECT_EQ(area->titleFor("TRADE"), mainpage::text("tradeTitle_item"));
  EXPECT_EQ(area->titleFor("ACTIVITY"), "") << "no row: a blank cell that still opens its page";
  EXPECT_EQ(area->recordFor("UNKNOWN")->status, "Y");
  EXPECT_EQ(server.requestsNamed("hqmktpdz")[0].element("UPTIME"), "");
  testsupport::pumpFor(1s);
  testsupport::saveScreenshot(window->widget(), "function-area.png");
  // A launch draws these titles ahead, in the fonts the cells draw them with.
  const std::vector<platform::ui::ShownText> ahead = Framework_MainPageVC::textsShownByAreas();
  for (const platform::ui::ShownText& shown : platform::ui::textsShownIn(*area->collectionView())) {
    // Text and font must both match: a title drawn ahead in another font does not count as warmed.
    const bool warmed = std::any_of(ahead.begin(), ahead.end(), [&](const platform::ui::ShownText& known) {
      return known.text == shown.text && known.font == shown.font;
    });
    EXPECT_TRUE(warmed) << shown.text.toStdString() << " is not drawn ahead in its font";
  }

  // The tap goes by key, not by title, so the untitled cell still leads somewhere.
  area->didTapItem("ACTIVITY");
  EXPECT_NE(dynamic_cast<Framework_ActivityVC*>(top()), nullptr);
}

TEST_F(FunctionAreaTest, AMessageIsARefusalAndTheGridKeepsItsBlankItems) {
  // The code is "0" and only the message is set, so it is the message that makes this a refusal.
  // The "N" for NEWS must then be ignored.
  central().script("hqmktpdz", {functionAreaReply({{"NEWS", "N"}}, "功能区维护中", "0")});
  auto area = showArea();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !ui::alertMessage(*window).isEmpty(); }));
  EXPECT_EQ(ui::alertMessage(*window), "功能区维护中");
  EXPECT_EQ(ui::alertTitle(*window), mainpage::text("promptInfo"));
  // Still 11, where an applied "N" would have left 10, and the titles stay blank because no row
  // was taken over.
  EXPECT_EQ(area->cellLabelArray().size(), 11u);
  EXPECT_EQ(area->titleFor("TRADE"), "");
  ASSERT_TRUE(ui::tapAlertAction(*window, mainpage::text("confirmButtonTitile")));
}

TEST_F(FunctionAreaTest, ItemsLeadToTheirModulesAndPages) {
  auto manager = std::make_shared<mainpagetest::FakeMainPageTradeManager>();
  store->setTradeManagerCommunicate(manager);
  auto quotation = std::make_shared<mainpagetest::FakeMainPageQuotation>();
  store->setQuotationCommunicate(quotation);
  auto area = showArea();
  // Titles appear only once the reply is in, so this keeps the taps from racing it.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !area->titleFor("NEWS").isEmpty(); }));

  area->didTapItem("OMBRIXSHOP");
  ASSERT_EQ(webShop->starts.size(), 1u);
  // The whole address is compared, with the logged-on user's pins code and session inside it. An
  // unset server address counts as empty on the expected side.
  EXPECT_EQ(webShop->starts[0].webUrl,
            store->ombrixServerUrl().value_or("") +
                "?index.php?controller=site&action=index&pinscode=PINS-demo&sessionid=880001&from=2");
  EXPECT_TRUE(top()->hidesBottomBarWhenPushed());
  // Each item pushes onto the same navigation controller. Going back to the root makes the next
  // top() the screen of the next item, not a leftover.
  navigation->popToRootViewController(false);

  area->didTapItem("MYFUND");
  platform::ui::ViewController* fund = top();
  navigation->popToRootViewController(false);
  ui::settle();
  area->didTapItem("MYFUND");
  EXPECT_EQ(top(), fund) << "the same funds screen again";
  // The count is needed beside the pointer check: a second screen could be given the address of a
  // freed first one and compare equal.
  EXPECT_EQ(manager->fundScreensMade, 1);
  navigation->popToRootViewController(false);

  area->didTapItem("COMPREHENSIVERANK");
  ASSERT_NE(dynamic_cast<FakeModuleScreen*>(top()), nullptr);
  // The assertion above has established the type, so the static_cast needs no check of its own.
  EXPECT_EQ(static_cast<FakeModuleScreen*>(top())->name, "marketSort");
  navigation->popToRootViewController(false);

  area->didTapItem("MALL");
  auto* shops = dynamic_cast<Framework_MainPageIssueShopMarketListVC*>(top());
  ASSERT_NE(shops, nullptr);
  ui::settle();
  ASSERT_EQ(shops->dateArray().size(), 3u) << "the markets of type 1";
  // Checked one by one, since the right number of markets could still include one of another type.
  for (const auto& market : shops->dateArray()) EXPECT_EQ(market.type, "1");
  navigation->popToRootViewController(false);

  // A news module that refuses its start: the reason is shown.
  store->setTarlo_news_notice_tradewebServer(std::string());
  area->didTapItem("NEWS");
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !ui::alertMessage(*window).isEmpty(); }));
  EXPECT_EQ(ui::alertMessage(*window), "通讯地址不能为空");
  ASSERT_TRUE(ui::tapAlertAction(*window, mainpage::text("confirmButtonTitile")));
  // A refused start must push nothing, so the area itself is still on top.
  EXPECT_EQ(top(), area.get());
}

TEST_F(FunctionAreaTest, TradeAndNoticeSelectTheirTabs) {
  store->setTradeManagerCommunicate(std::make_shared<mainpagetest::FakeMainPageTradeManager>());
  auto tabs = showTabRoot();
  ASSERT_NE(tabs, nullptr);
  auto area = std::make_shared<Framework_MainPageFuncationAreaVC>();
  // The area is never put in the window, so its view is loaded by hand. It is not inside `tabs`
  // either, so a tap has to find the tab bar by another way than its own parents.
  area->loadViewIfNeeded();
  area->didTapItem("TRADE");
  EXPECT_EQ(tabs->selectedIndex(), Framework_MainTabBarVC::kTradeIndex);
  area->didTapItem("NOTICE");
  EXPECT_EQ(tabs->selectedIndex(), Framework_MainTabBarVC::kNoticeIndex);
}

// Icons read from the cache are kept at the pixels their cell shows, so a
// start decodes no picture; the shop's icon is also shared, whole.
TEST_F(FunctionAreaTest, CachedIconsAreKeptAtTheSizeTheCellShows) {
  const std::vector<std::pair<std::string, std::string>> rows = {{"TRADE", "Y"}, {"OMBRIXSHOP", "Y"}};
  // Two replies, because each of the two areas shown below asks for its own.
  central().script("hqmktpdz", {functionAreaReply(rows), functionAreaReply(rows)});
  // Gives a null image while the cell is missing or hidden, so the wait below can poll it without
  // checking for the cell first.
  const auto iconOf = [this](const std::string& key) -> QImage {
    const QString name = QString::fromStdString("funcationItem_" + key);
    auto* cell = window->widget()->findChild<Framework_FuncationAreaItemCell*>(name);
    return cell && cell->isVisible() ? cell->cellImage()->image().qimage() : QImage();
  };
  // The picture as it lies in the local file cache, at full size; null until it has been
  // downloaded.
  const auto source = [this](const std::string& key) {
    const std::string server = store->fileServer().value_or("");
    const std::string address = FormScreenSupport::imageAddress(server, "/function/" + key + ".png");
    return NetWorkFile::getLocalImageWithURL(address).qimage();
  };
  auto first = showArea();
  // The first area is there to fill the cache. Both files must have arrived before the second area
  // is made, or it would download them instead of reading them.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !source("TRADE").isNull() && !source("OMBRIXSHOP").isNull(); }));
  // Without a source larger than the cell, the size check below would pass even if nothing were
  // scaled down.
  ASSERT_GT(source("TRADE").width(), Framework_FuncationAreaItemCell::kIconSide)
      << "the demo icons are larger than shown";

  auto second = showArea();  // now from the cache
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !iconOf("TRADE").isNull() && !iconOf("OMBRIXSHOP").isNull(); }));
  const double ratio = window->widget()->devicePixelRatioF();
  // The limit is in device pixels, rounded up: a side of 30 at a ratio of 1.25 would give 37.5 and
  // so allow 38.
  EXPECT_LE(iconOf("TRADE").width(), std::ceil(Framework_FuncationAreaItemCell::kIconSide * ratio));
  // The shop's icon is the exception: the cell keeps it at its source size, and the store's share
  // image has that same size.
  EXPECT_EQ(iconOf("OMBRIXSHOP").size(), source("OMBRIXSHOP").size());
  EXPECT_EQ(store->ombrixShareImage().size(), source("OMBRIXSHOP").size());
}

}  // namespace
