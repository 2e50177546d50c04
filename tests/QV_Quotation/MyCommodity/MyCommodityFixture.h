#pragma once

// The my-commodity tab on a key window against a store whose feed is not
// started (what the screens send waits in the send queue), with a fake timer
// for the paced requests and helpers for rows, lists and replies.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../QuoteList/QuoteListFixture.h"
#include "QV_Quotation/MyCommodity/Quotation_MyCommodityModel.h"
#include "QV_Quotation/MyCommodity/Quotation_MyCommodityRequester.h"
#include "QV_Quotation/screens/MyCommodity/Quotation_EditMyCommodityVC.h"
#include "QV_Quotation/screens/MyCommodity/Quotation_MyCommodityBaseVC.h"
#include "QV_Quotation/screens/MyCommodity/Quotation_MyCommodityVC.h"
#include "QV_Quotation/Utils/Quotation_NSUserDefaultsTools.h"

// Delayed calls that run only when the test moves the time on.
class MyCommodityFakeTimer {
 public:
  struct Call final : platform::dispatch::Cancellable {
    std::chrono::milliseconds due{0};
    platform::dispatch::Task task;
    bool cancelled = false;
    bool ran = false;
    void cancel() override { cancelled = true; }
    bool isCancelled() const override { return cancelled; }
  };

  Quotation_MyCommodityRequests::Scheduler scheduler() {
    return [this](std::chrono::milliseconds delay, platform::dispatch::Task task) {
      auto call = std::make_shared<Call>();
      call->due = now_ + delay;
      call->task = std::move(task);
      calls_.push_back(call);
      return call;
    };
  }
  // Runs every call that falls due until `by` has passed, in time order.
  void advance(std::chrono::milliseconds by) {
    const auto end = now_ + by;
    for (;;) {
      std::shared_ptr<Call> next;
      for (const auto& c : calls_)
        if (!c->cancelled && !c->ran && c->due <= end && (!next || c->due < next->due)) next = c;
      if (!next) break;
      now_ = next->due;
      next->ran = true;
      next->task();
    }
    now_ = end;
  }
  std::size_t waiting() const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [](const auto& c) { return !c->cancelled && !c->ran; }));
  }

 private:
  std::chrono::milliseconds now_{0};
  std::vector<std::shared_ptr<Call>> calls_;
};

inline Quotation_MyCommodityQuote myCommodityRow(const std::string& market, const std::string& commodity,
                                                 float price = 0, float yesterday = 0) {
  Quotation_MyCommodityQuote row;
  row.marketID = market;
  row.commodityID = commodity;
  row.curPrice = price;
  row.yesterBalancePrice = yesterday;
  return row;
}

// "market/commodity" of each row, for comparisons.
inline std::vector<std::string> myCommodityIDs(const std::vector<Quotation_MyCommodityQuote>& rows) {
  std::vector<std::string> ids;
  for (const auto& r : rows) ids.push_back(r.marketID.value_or("") + "/" + r.commodityID.value_or(""));
  return ids;
}

class MyCommodityScreenTest : public QuoteListScreenTest {
 protected:
  // Trade modes with their quotation markets ("1" -> {"01", "05"}), written
  // into the store's market lists as the bridge does from the hqi texts.
  void modes(const std::vector<std::pair<std::string, std::vector<std::string>>>& served,
             const std::string& signalMarketID = "-1") {
    std::vector<std::string> ids;
    Quotation_MarketLists lists;
    for (const auto& [mode, markets] : served) {
      ids.push_back(mode);
      for (const auto& m : markets) {
        Quotation_MarketInformation info;
        info.marketID = "T" + m;
        info.hqi = mode + "|" + m;
        lists.hqMarketInfoArray.push_back(info);
        (mode == "1" ? lists.issueMarket : mode == "3" ? lists.quoteMarket : lists.timebargainMarket).push_back(m);
      }
    }
    store->setMarketLists(lists);
    startWith(ids, signalMarketID);
  }
  // The user's list of a trade mode, in memory and stored.
  void myList(const std::string& mode, const std::vector<Quotation_MyCommodityQuote>& rows) {
    Quotation_MyCommodityStorage::save(*store, mode, rows);
  }

  Quotation_MyCommodityVC& showTab(std::int64_t index = 0, QSize size = {375, 667}) {
    platform::ui::Screen::setPortraitSize(size);
    navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(
        platform::ui::Storyboard(quotation_storyboards::kMyCommodity).instantiateInitialViewController());
    auto& c = tab();
    c.setIndex(index);
    window = std::make_unique<platform::ui::Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    testsupport::ui::settle();
    return c;
  }
  Quotation_MyCommodityVC& tab() const {
    return *dynamic_cast<Quotation_MyCommodityVC*>(navigation->viewControllers().front().get());
  }
  Quotation_MyCommodityBaseVC& page() const { return *tab().pageVC(); }

  // A my-commodity reply as the server sends it, through the store.
  void reply(const std::vector<Quotation_MyCommodityQuote>& rows) {
    auto answer = std::make_shared<Quotation_MyCommodityResponseVO>();
    answer->myCommodityArray = rows;
    deliver(answer);
  }

  std::vector<Quotation_MyCommodityRequestVO> quoteRequests(std::size_t from = 0) const {
    return sentOf<Quotation_MyCommodityRequestVO>(from);
  }
  std::vector<Quotation_CommodityPropertyRequestVO> propertyRequests(std::size_t from = 0) const {
    return sentOf<Quotation_CommodityPropertyRequestVO>(from);
  }
  Quotation_QuoteRowCell* rowCell(int section, int row) const {
    return dynamic_cast<Quotation_QuoteRowCell*>(
        page().contentTableView()->cellForRowAtIndexPath(platform::ui::IndexPath{section, row}));
  }
};
