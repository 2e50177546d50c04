// The loopback issue trading server: who it serves and what it refuses.
#include "IssueTestSupport.h"
#include "QV_Issue/Entry/IssueFund.h"

namespace {

using namespace issuetest;

// Requests are handed to the servlet in process, and the tests read single elements out of the XML
// body that comes back. The fixture's `session` is read at each call, so a test that replaces the
// session on the server still sends the old number.
class IssueServer : public IssueFixture {
 protected:
  // RETCODE and MESSAGE of the reply to `name` with `fields`, after the demo
  // trader and session unless `withSession` is false.
  std::pair<std::string, std::string> ask(const char* name, std::vector<std::pair<std::string, std::string>> fields,
                                          bool withSession = true) {
    const std::string text = reply(name, std::move(fields), withSession);
    return {elementOf(text, "RETCODE"), elementOf(text, "MESSAGE")};
  }
  std::string reply(const char* name, std::vector<std::pair<std::string, std::string>> fields,
                    bool withSession = true) {
    // The trader and session go in front of the caller's fields. A test that brings its own U or
    // S_I must pass false, or the request would carry those names twice.
    if (withSession) fields.insert(fields.begin(), {{"U", kTrader}, {"S_I", std::to_string(session)}});
    sim::RecordedRequest request;
    request.kind = sim::RecordedRequest::Kind::Xml;
    request.name = name;
    request.elements = fields;
    return server.servlet(kServlet).answer(request).body;
  }
  // The text of the first element `tag` of a reply.
  static std::string elementOf(const std::string& text, const std::string& tag) {
    // Only a bare opening tag matches, and the first one wins. A missing element gives the same
    // empty string as an empty one, so a test that expects "" can't tell the two apart.
    const auto at = text.find("<" + tag + ">");
    if (at == std::string::npos) return std::string();
    // The 2 stands for the angle brackets: for S_V_H the text starts 5 + 2 = 7 characters after
    // the match.
    const auto from = at + tag.size() + 2;
    // The text ends at the next '<'. Without one, find gives npos, and substr cuts the huge length
    // down to the rest of the reply.
    return text.substr(from, text.find('<', from) - from);
  }
};

TEST_F(IssueServer, ServesOnlySessionsTheMarketHandedOut) {
  EXPECT_EQ(ask("firm_info", {}).first, "0");
  // The trader is right and only the session number is unknown, so the refusal must come from the
  // session check.
  const auto refused = ask("firm_info", {{"U", kTrader}, {"S_I", "770999"}}, false);
  EXPECT_EQ(refused.first, "-103");
  EXPECT_FALSE(refused.second.empty());
  // Another trader's session is not this trader's.
  const std::int64_t other = *trading->openSession(kMarket, "100100003", "1");
  // This session is live, but it belongs to 100100003. The refusal shows that the server compares
  // the session's owner and not just whether the number exists.
  EXPECT_EQ(ask("holding_query", {{"U", kTrader}, {"S_I", std::to_string(other)}}, false).first, "-103");
  // A new logon ends the session before.
  trading->openSession(kMarket, kTrader, "1");
  // The new session number isn't kept, so `session` still holds the one from SetUp, which now has
  // to fail.
  EXPECT_EQ(ask("firm_info", {}).first, "-103");
}

TEST_F(IssueServer, RefusesFieldsNotOfTheirForm) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> fields;
    const char* code;
  };
  // Near neighbours mark the borders of each rule. CU_LG takes 1 but not 2, and RECCNT refuses 0
  // but takes -20, whereas TD_CNT takes 0 and refuses -1. An empty commodity gives -1, while one
  // that isn't known gives -20.
  const Case cases[] = {
      {"sys_time_query", {{"LAST_ID", "x1"}, {"TD_CNT", "0"}, {"CU_LG", "0"}}, "-4"},
      {"sys_time_query", {{"LAST_ID", ""}, {"TD_CNT", "-1"}, {"CU_LG", "0"}}, "-4"},
      {"sys_time_query", {{"LAST_ID", ""}, {"TD_CNT", "0"}, {"CU_LG", "2"}}, "-4"},
      {"sys_time_query", {{"LAST_ID", ""}, {"TD_CNT", "0"}, {"CU_LG", "1"}}, "0"},
      {"commodity_data_query", {{"COMMODITY_ID", ""}}, "-1"},
      {"commodity_data_query", {{"COMMODITY_ID", "../0101"}}, "-20"},
      {"commodity_data_query", {{"COMMODITY_ID", "0101"}}, "0"},
      {"query_commodity", {{"COMMODITY_ID", "9999"}}, "-20"},
      {"holding_query", {{"COMMODITY_ID", "0102"}}, "0"},
      {"query_trade", {{"LAST_TRADE_ID", ""}, {"RECCNT", "0"}}, "-4"},
      {"query_trade", {{"LAST_TRADE_ID", "1.5"}, {"RECCNT", "20"}}, "-4"},
      {"query_trade", {{"LAST_TRADE_ID", ""}, {"RECCNT", "-20"}}, "0"},
  };
  for (const Case& c : cases) {
    // The trace reads the first field, so each case needs at least one.
    SCOPED_TRACE(std::string(c.name) + " " + c.fields[0].second);
    const auto [code, message] = ask(c.name, c.fields);
    EXPECT_EQ(code, c.code);
    if (code != "0") {
      EXPECT_FALSE(message.empty()) << "a refusal says why";
    }
  }
  EXPECT_EQ(ask("firm_info", {}, false).first, "-1") << "no trader";
}

// What the holdings call sellable is what a sell ticket may still take: the
// quantity open sells offer is left out of both.
TEST_F(IssueServer, SellableHoldingsLeaveOutWhatOpenSellsOffer) {
  // Each call sends both requests anew, so the pair shows the server's state at that moment.
  // DIRECTION "2" asks for the sell side, as BUY_SELL "2" does in the orders below.
  const auto sellable = [&] {
    return std::pair{elementOf(reply("holding_query", {{"COMMODITY_ID", "0101"}}), "S_V_H"),
                     elementOf(reply("query_buy_or_sell_quantity",
                                     {{"COMMODITY_ID", "0101"}, {"DIRECTION", "2"}, {"PRICE", ""}}),
                               "QUANTITY")};
  };
  EXPECT_EQ(sellable(), (std::pair<std::string, std::string>{"80", "80"}));
  // A sell above the market rests, offering one.
  ASSERT_EQ(ask("order_submit", {{"COMMODITY_ID", "0101"}, {"BUY_SELL", "2"}, {"PRICE", "6300"}, {"QTY", "1"}}).first,
            "0");
  EXPECT_EQ(sellable(), (std::pair<std::string, std::string>{"79", "79"}));
  // A quantity of 80 would have fitted before the resting sell. Now 80 - 1 = 79 are left, so it is
  // one too many and must be refused.
  EXPECT_EQ(ask("order_submit", {{"COMMODITY_ID", "0101"}, {"BUY_SELL", "2"}, {"PRICE", "6300"}, {"QTY", "80"}}).first,
            std::to_string(sim::issue_codes::kShortHolding))
      << "the holdings' sellable quantity is all a sell may take";
}

TEST_F(IssueServer, FundsAddUpFromTheTradersHoldings) {
  TraderVO trader;
  trader.marketID = kMarket;
  trader.traderID = kTrader;
  trader.sessionID = std::to_string(session);
  // Unlike the other tests, this one goes through the client code and the server's URL, so the
  // trader object has to carry the market, trader and live session itself.
  const auto fund = IssueFund().getIssueFundByTrader(trader, server.url(kServlet));
  ASSERT_TRUE(fund);
  // Holdings at the previous settlement prices: 0101 100 at 5800, 0102 10 at 68000.
  EXPECT_DOUBLE_EQ(fund->marketValue, 100 * 5800 + 10 * 68000);
  // Cost is summed per purchase price: 456000 + 115800 + 679000 = 1250800. Against a market value
  // of 1260000 that leaves a floating profit of 9200.
  EXPECT_DOUBLE_EQ(fund->holdfunds, 80 * 5700 + 20 * 5790 + 10 * 67900);
  EXPECT_DOUBLE_EQ(fund->floatPL, fund->marketValue - fund->holdfunds);
  EXPECT_NEAR(fund->capital, fund->realfunds + fund->marketValue, 0.005);

  // Only the holdings reply is scripted to fail. The funds request is still answered by the
  // server, so the result must be empty and not half filled.
  server.servlet(kServlet).script("holding_query",
                                  {sim::Envelope("holding_query").retcode(-5).message("查询失败").reply()});
  EXPECT_FALSE(IssueFund().getIssueFundByTrader(trader, server.url(kServlet)))
      << "a refused holdings request gives nothing, though the firm's funds came";
}

TEST_F(IssueServer, TransfersAndLabelNumbersFollowTheirRules) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> fields;
    const char* code;
  };
  // The rows run in order against one server. The refused label rows must leave bill 10000001
  // without numbers, or the later "1" would not be accepted. Once it is, "2" gets -51, although
  // that number was not the reason for a refusal before.
  const Case cases[] = {
      {"change_bill_loading_detail", {{"BILL_ID", "10000001"}, {"PASSWORD", "abc12345"}}, "-55"},  // own bill
      {"change_bill_loading_detail", {{"BILL_ID", "19999999"}, {"PASSWORD", "abc12345"}}, "-50"},
      {"change_bill_loading", {{"BILL_ID", "18000001"}, {"PASSWORD", "abc12346"}}, "-56"},
      {"change_bill_loading", {{"BILL_ID", "18000001"}, {"PASSWORD", ""}}, "-56"},
      {"bill_loading_cost_query", {{"S_O_D", "2024-1-1"}, {"E_O_D", "2024-12-31"}}, "-4"},
      {"get_interval_number", {{"C_I", "0103"}, {"B_I", "10000002"}}, "-51"},  // out for delivery
      {"get_labelled", {{"C_I", "0101"}, {"SN", "11"}, {"EN", "1"}}, "-4"},
      {"get_labelled", {{"C_I", "0101"}, {"SN", "1"}, {"EN", ""}}, "-4"},
      {"submit_labelled", {{"B_I", "10000001"}, {"LD", "3"}}, "-57"},        // taken
      {"submit_labelled", {{"B_I", "10000001"}, {"LD", "101"}}, "-57"},      // outside the range
      {"submit_labelled", {{"B_I", "10000001"}, {"LD", "1,1"}}, "-57"},      // twice
      {"submit_labelled", {{"B_I", "10000001"}, {"LD", "1,,2"}}, "-4"},
      {"submit_labelled", {{"B_I", "10000001"}, {"LD", "1"}}, "0"},
      {"submit_labelled", {{"B_I", "10000001"}, {"LD", "2"}}, "-51"},        // numbers chosen already
  };
  for (const auto& c : cases) EXPECT_EQ(ask(c.name, c.fields).first, c.code) << c.name;
  // More numbers than the bill's quantity are refused; none leaves the choice to the server.
  const auto bills = issue->bills().bills(kMarket, kTrader);
  // Just the accepted row left a trace: neither the refused lists nor the late "2" changed the
  // bill.
  EXPECT_EQ(bills[0].labels, (std::vector<std::string>{"1"}));
  // The trader has two bills so far, so this one becomes 10000003, at index 2 of the list. Its
  // quantity of 5 sets the limit for the label rows that follow.
  EXPECT_EQ(ask("bill_loading_register", {{"C_I", "0103"}, {"W_I", "W03"}, {"D_R", "1"}, {"D_Q", "5"},
                                          {"D_D", "2030-01-01"}})
                .first,
            "0");
  // Six numbers for a quantity of five are refused as a whole. The bill stays unlabelled, which is
  // why the empty list on the next line can still succeed.
  EXPECT_EQ(ask("submit_labelled", {{"B_I", "10000003"}, {"LD", "1,2,3,4,5,6"}}).first, "-58");
  EXPECT_EQ(ask("submit_labelled", {{"B_I", "10000003"}, {"LD", ""}}).first, "0") << "allotted by the server";
  EXPECT_EQ(issue->bills().bills(kMarket, kTrader)[2].labels, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

}  // namespace

namespace {

using namespace issuetest;

TEST_F(IssueServer, OnlineDeliveryOrdersABillInForceWithFieldsOfTheirForm) {
  using Fields = std::vector<std::pair<std::string, std::string>>;
  // Builds a full set of delivery fields, so that a row differs from a good order just in what it
  // tests. Sex and ID card may stay empty.
  const auto order = [](const char* bill, const char* name, const char* phone, const char* postcode,
                        const char* idCard = "", const char* sex = "") {
    return Fields{{"B_I", bill},     {"D_N", name},   {"SEX", sex},      {"ID", idCard},
                  {"P", phone},      {"P_C", postcode}, {"C_E", ""},     {"A_D", "北京市海淀区1号"}};
  };
  // Order matters here too: the malformed orders for 10000001 must not use up the bill, because a
  // later row has to succeed with it. The last row repeats a well-formed order and fails since the
  // bill is already out.
  const struct {
    Fields fields;
    const char* code;
  } cases[] = {
      {order("10000002", "张三", "13800138000", "100080"), "-51"},  // out for delivery already
      {order("10000009", "张三", "13800138000", "100080"), "-50"},
      {order("10000001", "一二三四五六七八", "13800138000", "100080"), "-4"},
      {order("10000001", "张三", "1380013800", "100080"), "-4"},
      {order("10000001", "张三", "13800138000", "010080"), "-4"},
      {order("10000001", "张三", "13800138000", "100080", "1101051949123100"), "-4"},
      {order("10000001", "张三", "13800138000", "100080", "", "M"), "-4"},
      {order("10000001", "张三", "01012345678", "100080", "11010519491231002X", "女"), "0"},
      {order("10000001", "张三", "13800138000", "100080"), "-51"},  // once only
  };
  for (const auto& c : cases) EXPECT_EQ(ask("submit_online_distribution", c.fields).first, c.code) << c.fields[0].second;
  // The accepted order changes the bill's own status as well as creating the delivery record read
  // next.
  EXPECT_EQ(issue->bills().bills(kMarket, kTrader)[0].status, "4");
  const auto made = issue->deliveries().delivery(kMarket, kTrader, "10000001");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->status, "1");
  EXPECT_FALSE(made->freight) << "no freight before the warehouse prices it";
  EXPECT_EQ(ask("delivery_online_detail", {{"BILL_ID", "10000001"}}).first, "0");
  EXPECT_EQ(ask("delivery_online_detail", {{"BILL_ID", "10000009"}}).first, "-50");
  // The market's page is named only once it is set.
  EXPECT_EQ(ask("get_delivery_type", {}).first, "0");
  issue->deliveries().setPageAddress(kMarket, "https://127.0.0.1:1/delivery");
  // The request is built as `ask` would build it, with trader and live session, but the whole body
  // is searched because `ask` gives back just the code and message.
  sim::RecordedRequest request;
  request.kind = sim::RecordedRequest::Kind::Xml;
  request.name = "get_delivery_type";
  request.elements = {{"U", kTrader}, {"S_I", std::to_string(session)}};
  EXPECT_NE(server.servlet(kServlet).answer(request).body.find("<URL>https://127.0.0.1:1/delivery</URL>"),
            std::string::npos);
}

TEST_F(IssueServer, DeliveryPageListsTheBillsOnlyForTheTradersSession) {
  const std::string page = issue->deliveries().deliveryPage(kMarket, kTrader, std::to_string(session));
  EXPECT_NE(page.find("10000001"), std::string::npos);
  EXPECT_NE(page.find("10000002"), std::string::npos);
  // The pairs cover an unknown session, a live session under another trader, a session that isn't
  // a number, and empty texts. The shared prefix 1000000 finds 10000001 and 10000002 with one
  // search.
  for (const auto& [trader, sessionText] : std::vector<std::pair<std::string, std::string>>{
           {kTrader, "770999"}, {"100100003", std::to_string(session)}, {kTrader, "x"}, {"", ""}})
    EXPECT_EQ(issue->deliveries().deliveryPage(kMarket, trader, sessionText).find("1000000"), std::string::npos)
        << trader << " " << sessionText;
}

}  // namespace
