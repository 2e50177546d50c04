#pragma once

// The quotation module's side screens on a key window against a store whose
// feed is not started (requests wait in the send queue, answers are handed
// to the store as the receive thread would), with the quote-list fixture's
// helpers for markets, requests and screenshots.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../QuoteList/QuoteListFixture.h"
#include "QV_Quotation/screens/Quotation_SideScreens.h"

class SideScreenTest : public QuoteListScreenTest {
 protected:
  void SetUp() override {
    QuoteListScreenTest::SetUp();
    Quotation_registerSideScreens();
  }

  // The frame's markets and the feed's lists by trade mode: each entry of
  // `feed` is a trade mode with its quotation markets; the frame market
  // "F<market>" maps each of them.
  void feedLists(const std::map<std::string, std::vector<std::string>>& feed) {
    Quotation_MarketLists lists;
    for (const auto& [mode, markets] : feed) {
      for (const std::string& id : markets) {
        Quotation_MarketInformation frame;
        frame.marketID = "F" + id;
        frame.marketName = "市场" + id;
        frame.marketLogo = "/images/market" + id + ".png";
        frame.hqi = mode + "|" + id;
        lists.hqMarketInfoArray.push_back(frame);
        lists.hqMarketIDSet.insert(id);
        if (mode == "1") lists.issueMarket.push_back(id);
        if (mode == "3") lists.quoteMarket.push_back(id);
        if (mode == "4") lists.timebargainMarket.push_back(id);
      }
    }
    store->setMarketLists(lists);
  }

  // `screen` as the root of a navigation stack on a shown window.
  template <class T>
  T& showScreen(std::shared_ptr<T> screen, QSize size = {375, 667}) {
    platform::ui::Screen::setPortraitSize(size);
    navigation = std::make_shared<platform::ui::NavigationController>(screen);
    window = std::make_unique<platform::ui::Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    testsupport::ui::settle();
    return *screen;
  }
  // A screen pushed above a first screen, so that it can leave.
  template <class T>
  T& pushScreen(std::shared_ptr<T> screen) {
    showScreen(std::make_shared<platform::ui::ViewController>());
    navigation->pushViewController(screen, false);
    testsupport::ui::settle();
    return *screen;
  }
};
