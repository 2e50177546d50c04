// The requests of a my-commodity list on a fake clock, and the receive side
// that must never wait for the main thread.

#include <gtest/gtest.h>

#include <thread>

#include "MyCommodityFixture.h"

namespace {

class MyCommodityRequestTest : public ::testing::Test {
 protected:
  // Declared before the requester, which takes the timer's scheduler when it is built.
  MyCommodityFakeTimer timer;
  std::vector<std::shared_ptr<const Quotation_RequestVO>> sent;
  std::optional<std::string> unknown = "b";
  bool allUnknown = false;
  Quotation_MyCommodityRequester requester{
      [this](std::shared_ptr<const Quotation_RequestVO> r) {
        sent.push_back(r);
        return true;
      },
      [this](const Quotation_CommodityInfo& key) { return !allUnknown && key.commodityID != unknown; }, timer.scheduler()};

  std::vector<int> types() const {
    std::vector<int> list;
    for (const auto& r : sent) list.push_back(r->getProtocolType());
    return list;
  }
};

}  // namespace

TEST_F(MyCommodityRequestTest, PropertiesFirstAfterThePacingThenOneQuoteRequest) {
  const std::vector<Quotation_MyCommodityQuote> rows{myCommodityRow("01", "a"), myCommodityRow("01", "b"),
                                                     myCommodityRow("02", "c")};
  requester.askForDataOnce(rows);
  EXPECT_TRUE(sent.empty()) << "nothing before the pause";
  timer.advance(std::chrono::milliseconds(299));
  EXPECT_TRUE(sent.empty());
  timer.advance(std::chrono::milliseconds(1));
  ASSERT_EQ(types(), (std::vector<int>{3, 19}));
  const auto& property = static_cast<const Quotation_CommodityPropertyRequestVO&>(*sent[0]);
  EXPECT_EQ(property.marketID, "01");
  EXPECT_EQ(property.commodityID, "b");
  EXPECT_EQ(property.date, 0);
  EXPECT_EQ(property.time, 0);
  EXPECT_EQ(static_cast<const Quotation_MyCommodityRequestVO&>(*sent[1]).commodityArray.size(), 3u);
  EXPECT_FALSE(requester.isWaiting());

  // A refresh: the quote request alone, at once.
  sent.clear();
  requester.askForDataOnTimer(rows);
  EXPECT_EQ(types(), (std::vector<int>{19}));

  // Nothing at all for an empty list.
  sent.clear();
  requester.askForDataOnce({});
  requester.askForDataOnTimer({});
  timer.advance(std::chrono::seconds(2));
  EXPECT_TRUE(sent.empty());
}

TEST_F(MyCommodityRequestTest, ANewListOrCancelDropsWhatWaits) {
  allUnknown = true;  // every commodity lacks its properties
  requester.askForDataOnce({myCommodityRow("01", "a"), myCommodityRow("01", "b")});
  timer.advance(std::chrono::milliseconds(300));
  EXPECT_EQ(types(), (std::vector<int>{3}));
  // The list changes: the rest of the first request is dropped, the new one
  // starts over; at most one request per commodity waits.
  requester.askForDataOnce({myCommodityRow("01", "c"), myCommodityRow("01", "c")});
  EXPECT_EQ(timer.waiting(), 1u);
  timer.advance(std::chrono::seconds(2));
  EXPECT_EQ(types(), (std::vector<int>{3, 3, 19}));
  EXPECT_EQ(static_cast<const Quotation_CommodityPropertyRequestVO&>(*sent[1]).commodityID, "c");

  sent.clear();
  requester.askForDataOnce({myCommodityRow("01", "d")});
  requester.cancel();
  timer.advance(std::chrono::seconds(2));
  EXPECT_TRUE(sent.empty());
}

TEST_F(MyCommodityScreenTest, TheReceiveThreadHandsRepliesOnWithoutWaiting) {
  modes({{"1", {"01"}}});
  market("01", "挂牌市场", 3);
  myList("1", {myCommodityRow("01", "0101"), myCommodityRow("01", "0102")});
  showTab();
  // The receive thread stores the reply and posts; it never waits for the
  // main thread, which is not running its queue while the thread works.
  auto answer = std::make_shared<Quotation_MyCommodityResponseVO>();
  answer->myCommodityArray = {myCommodityRow("01", "0101", 12.5f, 12)};
  std::thread receive([&] { store->processResponseVO(answer); });
  receive.join();
  EXPECT_EQ(page().dataList().front().curPrice, 0) << "merged on the main thread only";
  testsupport::ui::settle();
  EXPECT_EQ(page().dataList().front().curPrice, 12.5f);
}
