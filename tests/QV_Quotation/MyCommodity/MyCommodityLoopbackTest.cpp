// The my-commodity tab against the loopback quotation server: in push mode
// the server sends the list's quotes by itself after page 7, until -100.

#include "MyCommodityFixture.h"
#include "quotation/QuotationServer.h"

using namespace std::chrono_literals;

namespace {

// Runs the tab over a real connection instead of handing it replies through the store, so each
// check on arriving data has to pump the main loop until a condition holds.
class MyCommodityLoopbackTest : public MyCommodityScreenTest {
 protected:
  // The server starts first because its host and port go to the store. The feed settings are set
  // before the thread starts, and the tests begin only once the connection is up.
  void SetUp() override {
    MyCommodityScreenTest::SetUp();
    server.start();
    Quotation_FeedSettings settings;
    settings.bufferMaxCount = 100000;
    settings.connectTimeout = 2s;
    settings.reconnectInterval = 20ms;
    settings.streamSettle = 1ms;
    store->setFeedSettings(settings);
    modes({{"1", {"01"}}});
    store->initDataWithIP(server.host(), server.port(), 80);
    store->initializeData();
    ASSERT_TRUE(store->startThread());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return store->isConnectSuccessful(); }, 10s));
  }
  void TearDown() override {
    if (store) store->dispose();
    MyCommodityScreenTest::TearDown();
    server.stop();
  }
  std::size_t myCommodityRequestsReceived() const {
    const auto types = server.receivedTypes();
    return static_cast<std::size_t>(std::count(types.begin(), types.end(), 19));
  }
  // Rows are listed without a price and read 0, as does an empty list, so a value above 0 means a
  // quote has been merged.
  float firstPrice() const { return page().dataList().empty() ? 0 : page().dataList().front().curPrice; }

  sim::QuotationServer server;
};

}  // namespace

TEST_F(MyCommodityLoopbackTest, PageSevenPushesTheListUntilLeft) {
  store->setAskforDataTimeSpace(-1);
  myList("1", {myCommodityRow("01", "0101"), myCommodityRow("01", "0102")});
  showTab();
  // Names come with the properties, quotes with the first answer.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return rowCell(0, 0) && rowCell(0, 0)->shown("Name").text == "白银"; }, 10s));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return firstPrice() > 0; }, 10s));
  // Counted after the first quote, so the request that fetched it is already included.
  const std::size_t asked = myCommodityRequestsReceived();

  // Pushed quotes move the rows with no further request.
  const float before = firstPrice();
  // The market ticks again on each poll, so the wait does not hang on a single tick changing the
  // first row's price.
  ASSERT_TRUE(testsupport::pumpUntil(
      [&] {
        server.market().tick();
        server.tickMarket();
        return firstPrice() != before;
      },
      10s));
  EXPECT_EQ(myCommodityRequestsReceived(), asked);

  // Leaving sends -100: the pushes stop.
  navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  testsupport::ui::settle();
  // The ticks below prove something only once the server has received the leaving message.
  ASSERT_TRUE(server.waitUntil([&] {
    const auto types = server.receivedTypes();
    return !types.empty() && types.back() == 13;
  }));
  // Quotes already on their way get time to land before the price is taken as the reference.
  testsupport::pumpFor(100ms);
  const float left = firstPrice();
  for (int i = 0; i < 5; ++i) {
    server.market().tick();
    server.tickMarket();
  }
  testsupport::pumpFor(200ms);
  EXPECT_EQ(firstPrice(), left);
}
