/*
 * Checks the rules for jumps, panels and the refresh countdown as plain functions of their
 * arguments, without windows, store or server. Most tests run a table of inputs and expected
 * results, and name the failing row where the table offers something to name it by. The page tests
 * rely on the same rules, so a changed number here usually means a changed screen there.
 */
#include <gtest/gtest.h>

#include "QV_TradeManager/Services/TradeManager_JumpRules.h"

namespace {

using Rules = TradeManager_JumpRules;
using Account = Rules::Account;
using Candidate = Rules::Candidate;

// Accounts are pairs of key and market. An expected candidate is a flag, true for logged on and
// false for bound, and an index into the list it came from, not into the result.
struct CandidateCase {
  const char* name;
  std::vector<Account> loggedOn;
  bool unlocked;
  std::vector<Account> bound;
  SharedText market;
  std::vector<Candidate> expected;
  std::vector<std::string> logs;
};

TEST(TradeScreensJumpRules, CandidateListTable) {
  const std::vector<CandidateCase> cases = {
      {"logged-on first, bound of the same key skipped",
       {{"m1+t1", "m1"}},
       true,
       {{"m1+t1", "m1"}, {"m1+t2", "m1"}},
       "m1",
       {{true, 0}, {false, 1}},
       {"绑定账号已经连接到服务器，不需要存放"}},
      {"locked binding keeps bound accounts out", {}, false, {{"m1+t1", "m1"}, {"m1+t2", "m1"}}, "m1", {}, {}},
      {"locked binding still lists logged-on accounts",
       {{"m2+t9", "m2"}, {"m1+t1", "m1"}},
       false,
       {{"m1+t2", "m1"}},
       "m1",
       {{true, 1}},
       {}},
      {"nothing logged on: every bound account of the market, silently",
       {},
       true,
       {{"m1+t1", "m1"}, {"m2+t5", "m2"}, {"m1+t3", "m1"}},
       "m1",
       {{false, 0}, {false, 2}},
       {}},
      {"other market's bound account is logged as a mismatch",
       {{"m1+t1", "m1"}},
       true,
       {{"m2+t5", "m2"}},
       "m1",
       {{true, 0}},
       {"账号与市场不匹配"}},
      {"duplicate logged-on entries of one key are both kept",
       {{"m1+t1", "m1"}, {"m1+t1", "m1"}},
       true,
       {},
       "m1",
       {{true, 0}, {true, 1}},
       {}},
      {"absent request market fits nobody", {{"m1+t1", std::nullopt}}, true, {{"m1+t2", std::nullopt}}, std::nullopt,
       {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> logs;
    // The log lines are collected through the callback and compared as well, so a case with an
    // empty list also demands silence.
    const auto got = Rules::filterCandidates(c.loggedOn, c.unlocked, c.bound, c.market,
                                             [&](const std::string& line) { logs.push_back(line); });
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(logs, c.logs) << c.name;
  }
}

TEST(TradeScreensJumpRules, TradeModeRewriteAndModules) {
  struct Case {
    SharedText entrance, requested, expected;
  };
  // A request for "1" becomes "8" when the account entered through "8". Other modes, an absent
  // mode and an account without an entrance mode leave the request as it is.
  const std::vector<Case> cases = {{"8", "1", "8"}, {"1", "1", "1"}, {"8", "3", "3"}, {std::nullopt, "1", "1"},
                                   {"8", std::nullopt, std::nullopt}};
  for (const auto& c : cases) {
    TradeVO trade;
    trade.tradeModeID = c.requested;
    Rules::rewriteTradeMode(c.entrance, trade);
    EXPECT_EQ(trade.tradeModeID, c.expected);
  }
  using M = TradeManager_TradeModule;
  const std::vector<std::pair<SharedText, M>> modules = {{"1", M::Issue},      {"8", M::Issue},    {"3", M::Quote},
                                                         {"4", M::TimeBargain}, {"9", M::TurnDate}, {"6", M::Bank},
                                                         {"2", M::None},        {"", M::None},      {std::nullopt, M::None}};
  for (const auto& [mode, module] : modules) EXPECT_EQ(Rules::moduleForTradeMode(mode), module) << mode.value_or("-");
  EXPECT_EQ(Rules::issueOrderFunctionKey(0), 0u);
  EXPECT_EQ(Rules::issueOrderFunctionKey(1), 1u);
  // Buying is 0 and selling is 1, and an unexpected direction such as 7 is treated like 1.
  EXPECT_EQ(Rules::issueOrderFunctionKey(7), 1u);
}

TEST(TradeScreensJumpRules, PanelFunctionKeys) {
  // Tags up to 7 keep their number, while the bill buttons 10 to 13 map to 8 to 11, which is the
  // tag minus 2. Tags in the gap, past the end or below zero fall back to 0.
  const std::vector<std::pair<std::int64_t, unsigned>> issue = {{0, 0}, {3, 3},   {4, 4},   {5, 5},   {6, 6},  {7, 7},
                                                                 {8, 0}, {9, 0},   {10, 8},  {11, 9},  {12, 10}, {13, 11},
                                                                 {14, 0}, {-1, 0}};
  for (const auto& [tag, key] : issue) EXPECT_EQ(Rules::issueFunctionKeyForTag(tag), key) << tag;
  const std::vector<std::pair<std::int64_t, unsigned>> quote = {{0, 0}, {2, 2}, {4, 4}, {5, 0}, {-3, 0}};
  for (const auto& [tag, key] : quote) EXPECT_EQ(Rules::quoteFunctionKeyForTag(tag), key) << tag;
  EXPECT_EQ(Rules::deliveryTabForTag(7), 2);
}

TEST(TradeScreensJumpRules, ChooserRowsSortAsText) {
  // IDs are compared as text, so "1000" comes before "200" because '1' sorts before '2'. An absent
  // ID sorts first.
  std::vector<SharedText> ids = {"200", "1000", std::nullopt, "30"};
  Rules::sortByTraderID(ids, [](const SharedText& id) -> const SharedText& { return id; });
  EXPECT_EQ(ids, (std::vector<SharedText>{std::nullopt, "1000", "200", "30"}));
  EXPECT_TRUE(Rules::closesWithoutChoice(1000));
  EXPECT_FALSE(Rules::closesWithoutChoice(0));
  EXPECT_FALSE(Rules::closesWithoutChoice(1001));
}

TEST(TradeScreensHomeLayout, PanelLayoutTable) {
  using L = TradeManager_HomeLayout;
  using P = TradeManager_PanelKind;
  struct Case {
    std::vector<SharedText> modes;
    int width;
    std::vector<L::Placement> panels;
    int changeY, logOffY, content;
  };
  // Each panel adds its height and a gap of 10. For modes 8, 3, 4 and 9 the tops are 140, 410, 520
  // and 710, and the password row is at 710 + 180 + 10 = 900. An unknown mode takes no space, and
  // a repeated mode gets a second panel.
  const std::vector<Case> cases = {
      {{"1", "6"}, 375, {{P::Issue, {5, 140, 365, 260}}, {P::Bank, {5, 410, 365, 160}}}, 580, 635, 695},
      {{"2"}, 375, {}, 140, 195, 255},
      {{"8", "3", "4", "9"},
       320,
       {{P::Issue, {5, 140, 310, 260}},
        {P::Quote, {5, 410, 310, 100}},
        {P::TimeBargain, {5, 520, 310, 180}},
        {P::TurnDate, {5, 710, 310, 180}}},
       900,
       955,
       1015},
      {{"3", "3"}, 375, {{P::Quote, {5, 140, 365, 100}}, {P::Quote, {5, 250, 365, 100}}}, 360, 415, 475},
  };
  for (const auto& c : cases) {
    const L layout = L::make(c.modes, c.width);
    EXPECT_EQ(layout.panels, c.panels);
    EXPECT_EQ(layout.changePasswordRow, (L::Rect{0, c.changeY, c.width, 45}));
    EXPECT_EQ(layout.logOffRow, (L::Rect{0, c.logOffY, c.width, 50}));
    EXPECT_EQ(layout.contentHeight, c.content);
  }
}

TEST(TradeScreensRefreshCountdown, CountsDownFromTheLastRefresh) {
  using C = TradeManager_RefreshCountdown;
  const double noon = 1'800'000'000.0;
  EXPECT_EQ(C::remainingAt(noon, noon), 60);
  // The fraction is dropped from the elapsed time, not from the remainder: 60 - 30 = 30, whereas
  // cutting 60 - 30.9 = 29.1 would give 29.
  EXPECT_EQ(C::remainingAt(noon, noon + 30.9), 30);  // fraction dropped
  EXPECT_LT(C::remainingAt(0, noon), 1);             // never refreshed: idle
  // The result is capped at 60, since a refresh that seems to lie in the future would otherwise
  // block the button for 560 seconds.
  EXPECT_EQ(C::remainingAt(noon, noon - 500), 60);   // clock set back

  // 60 - 58 leaves 2, so two ticks show 2 and 1 with the button disabled, and the third enables
  // it. The value is shown before it is counted down.
  C countdown(C::remainingAt(noon, noon + 58));
  EXPECT_EQ(countdown.tick(), (C::ButtonState{false, 80, "剩余:02秒"}));
  EXPECT_EQ(countdown.tick(), (C::ButtonState{false, 80, "剩余:01秒"}));
  EXPECT_FALSE(countdown.finished());
  EXPECT_EQ(countdown.tick(), (C::ButtonState{true, 46, "同步"}));
  EXPECT_TRUE(countdown.finished());
}

}  // namespace
