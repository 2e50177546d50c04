/*
 * Gives each test a store of its own. Set-up disposes the current store if there is one, fetches
 * the instance again and gives it a user ID that no earlier test in the process has had. Tests
 * then hand answers straight to the store through deliver() and read what it queued through
 * pendingTypes(), so no socket takes part. The free builders below make the answers that several
 * tests share.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QV_Quotation/MemoryData/Quotation_MemoryData.h"
#include "QV_Quotation/Thread/Quotation_Feed.h"
#include "platform/foundation/UserDefaults.h"

// A fresh module store for each test, with a user whose settings start empty;
// disposed afterwards so that no test sees another's store.
class QuotationStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto old = Quotation_MemoryData::current()) old->dispose();
    store = Quotation_MemoryData::GetInstance();
    // The counter is a function-local static and runs on across tests: the first test gets "U1",
    // the next "U2".
    user = "U" + std::to_string(++userCounter());
    store->setUserID(user);
  }
  void TearDown() override {
    if (store) store->dispose();
  }

  static int& userCounter() {
    static int counter = 0;
    return counter;
  }

  // The types of the requests waiting on the (not started) send thread.
  std::vector<int> pendingTypes() const {
    std::vector<int> types;
    // The feed is null before the store is initialised and again after dispose(); both give an
    // empty list.
    if (const auto feed = store->feed())
      for (const auto& request : feed->sendThread().pendingRequests()) types.push_back(request->getProtocolType());
    return types;
  }

  void deliver(std::shared_ptr<const Quotation_ResponseVO> answer) { store->processResponseVO(answer); }

  std::shared_ptr<Quotation_MemoryData> store;
  std::string user;
};

inline std::shared_ptr<Quotation_QuoteResponseVO> quoteAnswer(const std::string& market, const std::string& commodity,
                                                             float price = 1) {
  auto answer = std::make_shared<Quotation_QuoteResponseVO>();
  answer->quote.marketID = market;
  answer->quote.commodityID = commodity;
  answer->quote.curPrice = price;
  return answer;
}

inline std::shared_ptr<Quotation_MarketInfoResponseVO> marketListAnswer(
    const std::vector<std::pair<std::string, int>>& markets) {
  auto answer = std::make_shared<Quotation_MarketInfoResponseVO>();
  for (const auto& [id, type] : markets) {
    Quotation_MarketInfo info;
    info.marketID = id;
    info.marketName = "M" + id;
    info.marketType = type;
    answer->marketInfoArray.push_back(info);
  }
  return answer;
}
