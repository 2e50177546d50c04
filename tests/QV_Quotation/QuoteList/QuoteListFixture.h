#pragma once

// The quotation tab on a key window against a store whose feed is not
// started: what the screens send waits in the send queue, where the tests
// read it, and answers are handed to the store as the receive thread would.

#include <gtest/gtest.h>

#include <QPixmap>
#include <memory>
#include <string>
#include <vector>

#include "../StoreFixture.h"
#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"
#include "QV_Quotation/MemoryData/Quotation_StoreSettings.h"
#include "QV_Quotation/screens/MultiQuote/Quotation_MultiQuoteLists.h"
#include "QV_Quotation/screens/MultiQuote/Quotation_MultiQuoteVC.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "support/Artifacts.h"
#include "support/Pump.h"
#include "support/UiTest.h"

class QuoteListScreenTest : public QuotationStoreTest {
 protected:
  void SetUp() override {
    QuotationStoreTest::SetUp();
    platform::ui::motion::setAnimationsEnabled(false);
    Quotation_FeedSettings settings;
    settings.bufferMaxCount = 100000;  // every request stays readable
    store->setFeedSettings(settings);
    store->initializeData();
    Quotation_registerQuoteListScreens();
    Quotation_registerStandInScreens();
  }
  void TearDown() override {
    window.reset();
    testsupport::ui::settle();
    platform::ui::Screen::setPortraitSize({});
    QuotationStoreTest::TearDown();
  }

  // Trade modes of the start record; `signalMarketID` "-1": all markets.
  void startWith(const std::vector<std::string>& modes, const std::string& signalMarketID = "-1") {
    Quotation_StartData data = *store->startData();
    data.tradeModeIDArray.clear();
    for (const auto& mode : modes) data.tradeModeIDArray.push_back(TradeModel{mode, "模式" + mode});
    data.signalMarketID = signalMarketID;
    data.navigationColor = RGBAColor{231, 47, 46, 255};
    store->setStartData(data);
  }
  // A market the feed knows, with `count` commodities named <market>NN, their
  // properties in the cache.
  void market(const std::string& id, const std::string& name, int count, bool properties = true) {
    store->caches().updateMarket(id, [&](Quotation_MarketData& m) {
      m.marketID = id;
      m.marketName = name;
      m.commodityNum = count;
    });
    if (!properties) return;
    std::vector<Quotation_CommodityProperty> list;
    for (int i = 1; i <= count; ++i) {
      Quotation_CommodityProperty p;
      p.marketID = id;
      p.commodityID = commodityID(id, i);
      p.commodityName = "商品" + std::to_string(i);
      p.minFloat = 0.01;
      list.push_back(p);
    }
    store->caches().mergeProperties(list);
  }
  static std::string commodityID(const std::string& market, int i) {
    return market + (i < 10 ? "0" : "") + std::to_string(i);
  }

  // The tab's navigation stack with the container, shown.
  Quotation_MultiQuoteVC& show(std::int64_t index = 0, QSize size = {375, 667}) {
    platform::ui::Screen::setPortraitSize(size);
    auto container = platform::ui::Storyboard(quotation_storyboards::kMultiQuote)
                         .instantiate<Quotation_MultiQuoteVC>(quotation_storyboards::kMultiQuote);
    container->setIndex(index);
    navigation = std::make_shared<platform::ui::NavigationController>(container);
    window = std::make_unique<platform::ui::Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    testsupport::ui::settle();
    return *container;
  }
  // One trade mode ("1") showing market "01" with `count` commodities; with
  // `answered`, its first window has had its answer.
  Quotation_MultiQuoteBaseVC& showIssueMarket(int count, bool answered) {
    startWith({"1"});
    market("01", "挂牌市场", count);
    Quotation_StoreSettings::setDisplayMarket("1", {"01"});
    show();
    if (answered) deliver(answer("01", 1, static_cast<int>(list().model().endCommodityNum())));
    return list();
  }
  Quotation_MultiQuoteVC& container() const {
    return *dynamic_cast<Quotation_MultiQuoteVC*>(navigation->viewControllers().front().get());
  }
  Quotation_MultiQuoteBaseVC& list() const { return *container().pageVC(); }

  // Everything sent so far, and the requests of one type sent after `from`.
  std::vector<std::shared_ptr<const Quotation_RequestVO>> sent() const {
    return store->feed()->sendThread().pendingRequests();
  }
  template <class T>
  std::vector<T> sentOf(std::size_t from = 0) const {
    std::vector<T> found;
    const auto all = sent();
    for (std::size_t i = from; i < all.size(); ++i)
      if (all[i]->getProtocolType() == T::kProtocolType) found.push_back(static_cast<const T&>(*all[i]));
    return found;
  }
  std::vector<std::int32_t> pagesSent(std::size_t from = 0) const {
    std::vector<std::int32_t> pages;
    for (const auto& r : sentOf<Quotation_SetPageRequestVO>(from)) pages.push_back(static_cast<std::int32_t>(r.curPage));
    return pages;
  }

  // A sort answer for rows start.. of `market`, as the server sends it,
  // delivered through the store and the main queue.
  std::shared_ptr<Quotation_SortResponseVO> answer(const std::string& marketID, std::int64_t start, int rows,
                                                   float price = 12.5f, std::uint8_t sortType = 10) {
    auto a = std::make_shared<Quotation_SortResponseVO>();
    a->marketID = marketID;
    a->sortType = sortType;
    a->startNum = start;
    a->endNum = start + rows - 1;
    for (int i = 0; i < rows; ++i) {
      Quotation_Sort row;
      row.marketID = marketID;
      row.commodityID = commodityID(marketID, static_cast<int>(start) + i);
      row.yesterBalancePrice = 12;
      row.curPrice = price;
      row.totalAmount = 1000;
      a->sortArray.push_back(row);
    }
    a->returnNum = rows;
    a->date = 20240105;
    a->time = 93000;
    return a;
  }
  void deliver(std::shared_ptr<const Quotation_ResponseVO> response) {
    store->processResponseVO(std::move(response));
    testsupport::ui::settle();
  }

  // The cell showing `row`, or null when it is not on screen.
  Quotation_QuoteRowCell* cell(int row) const {
    return dynamic_cast<Quotation_QuoteRowCell*>(
        list().contentTableView()->cellForRowAtIndexPath(platform::ui::IndexPath{0, row}));
  }

  // Writes the window to the test's artifact folder and returns the file.
  std::string screenshot(const std::string& name) const {
    return testsupport::writeArtifact(window->widget()->grab().toImage(), name).string();
  }

  std::shared_ptr<platform::ui::NavigationController> navigation;
  std::unique_ptr<platform::ui::Window> window;
};
