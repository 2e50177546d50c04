// The time-bargain entry against the loopback order-book server: the set-up
// and what a failure keeps, the containers it hands out, the funds summary,
// the error tool and the option lists.
#include <atomic>

#include "QV_TimeBargain/Controller/QV_TimeBargainMainVC.h"
#include "QV_TimeBargain/Controller/QV_TimebargainOrderVC.h"
#include "QV_TimeBargain/Entry/Timebargain_EntryStandInVC.h"
#include "QV_TimeBargain/Entry/Timebargain_TradeInterface.h"
#include "TimebargainTestSupport.h"
#include "platform/ui/Bundle.h"

namespace {

using namespace tbtest;
namespace ui = testsupport::ui;

// Adds two helpers to the shared fixture: the module entry under its own type, and the time
// queries that belong to a set-up.
class TimebargainEntry : public TimebargainFixture {
 protected:
  // The shared entry is cast down so that the tests can call methods such as
  // gotoMainDelayTradeViewByTraderVO. A cast to the wrong type would give null.
  static std::shared_ptr<Timebargain_TradeInterface> entry() {
    return std::dynamic_pointer_cast<Timebargain_TradeInterface>(Timebargain_TradeInterface::entry());
  }
  // The second argument tells the two users of this query apart: "1" picks the query sent by a
  // set-up, "0" those of the running poll.
  std::vector<sim::RecordedRequest> setUpRequests() const { return polls("sys_time_query", "1"); }
};

TEST_F(TimebargainEntry, SetUpChecksTheRecordBeforeAnythingIsSent) {
  struct Case {
    const char* session;
    bool refused;
  };
  // Zero, a negative number and a text that is no number are refused; "1" passes, because this
  // check looks only at the record and asks no server.
  for (const Case& c : {Case{"0", true}, Case{"-5", true}, Case{"abc", true}, Case{"1", false}}) {
    TraderVO record = trader();
    record.sessionID = c.session;
    EXPECT_EQ(Timebargain_TradeInterface::setUpRefusal(record, url()).has_value(), c.refused) << c.session;
  }
  // The same check reached through the opening call: an empty market gives no screen but an alert.
  TraderVO noMarket = trader();
  noMarket.marketID = "";
  EXPECT_EQ(entry()->gotoMainTradeViewByTraderVO(noMarket, url(), 0, bridge), nullptr);
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window).toStdString(), "市场代码不能为空");
  // The server is counted over the whole test, so the four calls of setUpRefusal above sent
  // nothing either.
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_EQ(Timebargain_MemoryData::current(), nullptr) << "no state made";
}

TEST_F(TimebargainEntry, TheBuyKeyOpensTheTradeContainerOnASessionLoadedOnce) {
  auto screen = entry()->gotoMainTradeViewByTraderVO(trader(), url(), 0, bridge);
  ASSERT_NE(screen, nullptr);
  // One set-up query, one commodity query and one breed query mean that the container does not
  // load a second time after the entry has done so.
  EXPECT_EQ(setUpRequests().size(), 1u);
  for (const char* name : {"query_commodity", "directfirmbreed_query"})
    EXPECT_EQ(server.requestsNamed(name).size(), 1u) << name;
  EXPECT_EQ(tabOf(screen), "买入");
  auto container = std::dynamic_pointer_cast<QV_TimeBargainMainTradeVC>(screen);
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->logoMarketText(), "华东订单市场");
  EXPECT_EQ(container->logoTraderText(), kTrader);
  EXPECT_EQ(container->VCArray().size(), 5u) << "every child made with the container";
  const auto live = Timebargain_MemoryData::current();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->session().tradeModeID, "4");

  struct Case {
    std::int64_t key;
    const char* tab;
  };
  // Keys 9 and -1 match no tab and fall back to the buy tab, the one that key 0 opened above.
  for (const Case& c : {Case{3, "条件单"}, Case{4, "查询"}, Case{9, "买入"}, Case{-1, "买入"}})
    EXPECT_EQ(tabOf(entry()->gotoMainTradeViewByTraderVO(trader(), url(), c.key, bridge)), c.tab) << c.key;
  // The delivery container reads the keys its own way. Key 4 opens the query tab in the trade
  // container, but here it is unknown and falls back to the same tab as key 5.
  for (const Case& c : {Case{5, "交收申报"}, Case{6, "撤销申报"}, Case{7, "申报查询"}, Case{4, "交收申报"}})
    EXPECT_EQ(tabOf(entry()->gotoMainDelayTradeViewByTraderVO(trader(), url(), c.key)), c.tab) << c.key;
}

TEST_F(TimebargainEntry, AnOrderFromAQuotationOpensItsSideAndHandsItsCommodityToThatSideOnly) {
  OneOrderVO order;
  // Assigning through the base reference copies the trader's fields only; the order's own fields
  // are set one by one below.
  static_cast<TraderVO&>(order) = trader();
  order.commodityID = "0302";
  // Here 1 is the sell side and 2 the buy side. This is not the flag of the option lists, where 2
  // names the sell side.
  order.buyOrSell = 1;
  auto screen = entry()->gotoTradeViewByTraderVO(order, url(), bridge);
  EXPECT_EQ(tabOf(screen), "卖出");
  auto container = std::dynamic_pointer_cast<QV_TimeBargainMainTradeVC>(screen);
  // The children sit at fixed places: 0 is the buy form, 1 the sell form. The cast gives null if
  // that order changes.
  auto sell = std::dynamic_pointer_cast<QV_TimebargainSellOrderVC>(container->VCArray()[1]);
  ASSERT_NE(sell, nullptr);
  EXPECT_EQ(sell->handedCommodityID(), "0302");
  EXPECT_FALSE(std::dynamic_pointer_cast<QV_TimebargainBuyOrderVC>(container->VCArray()[0])->handedCommodityID());
  EXPECT_EQ(Timebargain_MemoryData::current()->commodityID(), "0302");

  // The second order asks for the other side with another commodity, so a value left over from the
  // first one would show.
  order.buyOrSell = 2;
  order.commodityID = "0301";
  screen = entry()->gotoTradeViewByTraderVO(order, url(), bridge);
  EXPECT_EQ(tabOf(screen), "买入");
  container = std::dynamic_pointer_cast<QV_TimeBargainMainTradeVC>(screen);
  // Moving to the sell side by hand must not bring the commodity along either.
  container->gotoBuyOrSellVC(1);
  EXPECT_FALSE(std::dynamic_pointer_cast<QV_TimebargainSellOrderVC>(container->VCArray()[1])->handedCommodityID())
      << "side 2 hands nothing over";
  // The state takes the commodity of the order in both cases, whether or not a form was handed it.
  EXPECT_EQ(Timebargain_MemoryData::current()->commodityID(), "0301");
}

TEST_F(TimebargainEntry, AFailedSetUpShowsItsAlertOpensNothingAndKeepsTheEarlierSession) {
  ASSERT_NE(entry()->gotoMainTradeViewByTraderVO(trader(), url(), 0, bridge), nullptr);
  // The reply scripted below goes to a sys_time_query. If the poll were still busy with its first
  // one, it could take that reply in place of the set-up.
  ASSERT_TRUE(clock->waitForSleepers(1)) << "the poll's first request is over";
  const auto live = Timebargain_MemoryData::current();
  const auto poll = live->sysTimeThread();

  TraderVO other = trader("100100002");
  // The second trader gets a real session, so the scripted reply is the only reason for the set-up
  // to fail.
  other.sessionID = std::to_string(*trading->openSession(kMarket, "100100002", "4"));
  server.servlet(kServlet).script("sys_time_query",
                                  {sim::Envelope("sys_time_query").retcode(-7).message("行情服务未启动").reply()});
  EXPECT_EQ(entry()->gotoMainDelayTradeViewByTraderVO(other, url(), 5), nullptr);
  ui::settle();
  const auto bundle = platform::ui::Bundle::named(Timebargain_Module::kBundleName);
  EXPECT_EQ(ui::alertMessage(window).toStdString(), "行情服务未启动");
  // The pointers are compared, not just the contents: the state, the bridge and the poll must be
  // the same objects as before, with the poll still running.
  EXPECT_EQ(Timebargain_MemoryData::current(), live);
  EXPECT_EQ(live->session().traderID, kTrader) << "the earlier session as it was";
  EXPECT_EQ(live->tradeManagerCommunicate(), bridge);
  EXPECT_EQ(live->sysTimeThread(), poll);
  EXPECT_TRUE(poll->isExecuting());
  // Cancel only closes the alert; the earlier session goes on.
  ASSERT_TRUE(ui::tapAlertAction(window, bundle.text("cancelButtonTitile")));
  EXPECT_FALSE(live->isDisposed());

  // The confirm button hands the trader back and leaves the module.
  server.servlet(kServlet).script("query_commodity",
                                  {sim::Envelope("query_commodity").retcode(-5).message("系统繁忙").reply()});
  EXPECT_EQ(entry()->gotoMainTradeViewByTraderVO(trader(), url(), 0, bridge), nullptr);
  ui::settle();
  ASSERT_TRUE(ui::tapAlertAction(window, bundle.text("confirmButtonTitile")));
  EXPECT_EQ(bridge->messages(), std::vector<std::string>{"系统繁忙"});
  // The test's own pointer keeps the state alive, so its disposal can be checked after the module
  // has let go of it.
  EXPECT_TRUE(live->isDisposed());
  EXPECT_EQ(Timebargain_MemoryData::current(), nullptr);
  EXPECT_FALSE(QV_TimebargainSelectItemsUtil::lists().getBSFlagSelectItems()) << "logout drops the lists";
}

TEST_F(TimebargainEntry, TheDeliveryContainerKeepsTheTradersBridge) {
  ASSERT_NE(entry()->gotoMainTradeViewByTraderVO(trader(), url(), 0, bridge), nullptr);
  // This call takes no bridge, so the one given with the trade container has to survive the second
  // set-up.
  ASSERT_NE(entry()->gotoMainDelayTradeViewByTraderVO(trader(), url(), 6), nullptr);
  EXPECT_EQ(Timebargain_MemoryData::current()->tradeManagerCommunicate(), bridge);
  QV_TimebargainTools::processErrorResponse(-103, "请重新登录");
  EXPECT_EQ(bridge->messages(), std::vector<std::string>{"请重新登录"}) << "a session loss still reaches the manager";
}

TEST_F(TimebargainEntry, TheErrorToolEndsTheSessionOnlyForItsCodes) {
  loaded();
  // Code -102 does not end the session: its text goes to an alert and the state stays.
  QV_TimebargainTools::processErrorResponse(-102, "委托价格超限");
  ui::settle();
  EXPECT_EQ(ui::alertMessage(window).toStdString(), "委托价格超限");
  EXPECT_NE(Timebargain_MemoryData::current(), nullptr);
  // The alert is closed here so that the check for no alert below speaks for the next code alone.
  // Closing it hands nothing to the bridge, which later holds one message only.
  ASSERT_TRUE(ui::tapAlertAction(window, platform::ui::Bundle::named(Timebargain_Module::kBundleName)
                                              .text("confirmButtonTitile")));
  // Code -103 takes the other way: no alert, the text goes to the bridge and the state is dropped.
  QV_TimebargainTools::processErrorResponse(-103, "您的账号已在别处登录");
  ui::settle();
  EXPECT_EQ(ui::topAlert(window), nullptr);
  EXPECT_EQ(bridge->messages(), std::vector<std::string>{"您的账号已在别处登录"});
  EXPECT_EQ(Timebargain_MemoryData::current(), nullptr);
  // The codes form a list and not a range: -102 lies between -101 and -103 and still does not ask
  // for a new logon.
  for (std::int64_t code : {-101, -103, -1008}) EXPECT_TRUE(entry()->isLogonAgainWithRetCode(code)) << code;
  for (std::int64_t code : {-102, 101, 0}) EXPECT_FALSE(entry()->isLogonAgainWithRetCode(code)) << code;
}

TEST_F(TimebargainEntry, FundsAreReadOverAChannelOfTheirOwn) {
  const auto fund = entry()->getFundByTraderVO(trader(), url());
  ASSERT_TRUE(fund.has_value());
  EXPECT_DOUBLE_EQ(fund->realfunds, 50000);
  EXPECT_DOUBLE_EQ(fund->capital, 60000);
  EXPECT_DOUBLE_EQ(fund->floatPL, -300);
  // The sum is 11800 + 60900 = 72700.
  EXPECT_DOUBLE_EQ(fund->holdfunds, 2 * 5900 + 60900);
  EXPECT_EQ(Timebargain_MemoryData::current(), nullptr) << "the state is left alone";

  // When the holdings are refused the whole result is empty; a summary with only some of its
  // figures is not returned.
  server.servlet(kServlet).script("holding_query", {sim::Envelope("holding_query").retcode(-3).message("拒绝").reply()});
  EXPECT_FALSE(entry()->getFundByTraderVO(trader(), url())) << "refused holdings give no funds";
  TraderVO foreign = trader();
  foreign.sessionID = "12345";
  EXPECT_FALSE(entry()->getFundByTraderVO(foreign, url())) << "a session the market did not hand out";
}

TEST_F(TimebargainEntry, OptionListsNameTheCodesByValue) {
  loaded();
  // The reference is used again after the logout, which empties the lists but leaves this object
  // in place.
  auto& lists = QV_TimebargainSelectItemsUtil::lists();
  const auto bundle = platform::ui::Bundle::named(Timebargain_Module::kBundleName);
  // A key without an item gives an empty text, not an error.
  EXPECT_EQ(lists.getSelectItemsValue(lists.getOrderStateSelectItems(), std::int64_t{4}), "") << "no state 4";
  EXPECT_EQ(lists.getSelectItemsValue(lists.getOrderStateSelectItems(), std::int64_t{5}),
            bundle.text("orderstate5").toStdString());
  EXPECT_EQ(lists.getSelectItemsValue(lists.getBSFlagSelectItems(), std::int64_t{2}),
            bundle.text("sellFlag").toStdString());
  // The type is part of the key: the text "2" does not match the number 2 found just above.
  EXPECT_EQ(lists.getSelectItemsValue(lists.getBSFlagSelectItems(), std::string("2")), "") << "a text is not a number";
  // The item for all goes in front of the two sides, which makes three, and carries the key -1000.
  const auto sides = lists.addAllItemWithSelctItems(*lists.getBSFlagSelectItems());
  ASSERT_EQ(sides.size(), 3u);
  EXPECT_EQ(sides[0].key, TradeKit_SelectKey(std::int64_t{-1000}));
  const auto comparisons = *lists.getConditionTypeSelectItems();
  // The item is looked up by its text, so the test does not depend on the order of the list.
  const auto atMost = std::find_if(comparisons.begin(), comparisons.end(),
                                   [](const TradeKit_SelectItemVO& item) { return item.displayText == "<="; });
  ASSERT_NE(atMost, comparisons.end());
  EXPECT_EQ(atMost->key, TradeKit_SelectKey(std::int64_t{-2})) << "the key that goes on the wire";

  entry()->logout();
  EXPECT_FALSE(lists.getOrderStateSelectItems());
  EXPECT_FALSE(lists.getAllItemKey());
  // With the key for all gone too, nothing is put in front: an empty list stays empty and does not
  // grow to one.
  EXPECT_EQ(lists.addAllItemWithSelctItems({}).size(), 0u);
}

TEST(TimebargainSettings, FlagsReadFalseUntilSetAndTheLastCommodityIsKeptPerTrader) {
  using Tools = QV_TimebargainNSUserDefaultsTools;
  const auto defaults = platform::UserDefaults::standard();
  // These settings outlive a test, so values left by an earlier run would spoil the checks for
  // unset ones.
  for (const char* key : {Tools::kFirstHoldingKey, Tools::kLastOrderKey, Tools::kCommodityInfoKey}) defaults->remove(key);
  EXPECT_FALSE(Tools::isFirstGotoHolding());
  Tools::setIsFirstGotoHolding(true);
  EXPECT_TRUE(Tools::isFirstGotoHolding());
  EXPECT_FALSE(Tools::lastOrderCommodity("T1"));
  Tools::setLastCommodity(Tools::kLastOrderKey, "T1", "0301");
  Tools::setLastCommodity(Tools::kLastOrderKey, "T2", "0302");
  // The second write for T1 replaces "0301" with "0303" and must leave the entry of T2, written in
  // between, alone.
  Tools::setLastCommodity(Tools::kLastOrderKey, "T1", "0303");
  EXPECT_EQ(Tools::lastOrderCommodity("T1"), "0303");
  EXPECT_EQ(Tools::lastOrderCommodity("T2"), "0302");
  EXPECT_FALSE(Tools::lastConditionOrderCommodity("T1")) << "the condition orders' are apart";
  EXPECT_FALSE(Tools::commodityInfoDicForCommodityInfoQuery());
  // The commodity information was only read here, so two keys are enough to clean up.
  for (const char* key : {Tools::kFirstHoldingKey, Tools::kLastOrderKey}) defaults->remove(key);
}

TEST(TimebargainRules, PricesArePositivePlainDecimals) {
  struct Case {
    const char* text;
    bool accepted;
  };
  // The value must be above zero. The whole part is a single 0 or starts with another digit, so
  // "0.5" passes and "00.5" does not. A point may end the text, as in "1.", but not begin it, and
  // signs, exponents and a second point are refused.
  const Case cases[] = {{"0", false},   {"0.0", false}, {"0.00", false}, {"0.5", true},  {"0.05", true},
                        {"0.50", true}, {"1", true},    {"10", true},    {"1.", true},   {"12.34", true},
                        {"01", false},  {"00.5", false}, {".5", false},  {"-1", false},  {"1e5", false},
                        {"1.2.3", false}, {"", false}};
  for (const Case& c : cases)
    EXPECT_EQ(QV_TimebargainValidatorRules::isDoubleValue(std::string_view(c.text)), c.accepted) << c.text;
  // No text at all is refused like an empty one.
  EXPECT_FALSE(QV_TimebargainValidatorRules::isDoubleValue(std::nullopt));
}

}  // namespace
