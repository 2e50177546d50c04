// The member centre's rules apart from its screens: grades and orders, the
// share link, the stars of a tap, the profile rows, the markets offered, the
// application form, the observer's focus lists and the introduction's cut.

#include <gtest/gtest.h>

#include <QFont>
#include <string>
#include <vector>

#include "QV_FrameWork/Controller/EconomicObserver/Framework_EconomicObserverMemberVC.h"
#include "QV_FrameWork/Controller/MemberCenter/Framework_MemberCenterSupport.h"
#include "platform/ui/Screen.h"

namespace {

using membercenter::Member;

// The sort value is kept as text, as in the member rows, so a test can pass one that is not a
// number.
Member rulesMember(const char* id, const char* sort, const char* name = "") {
  Member member;
  member.memberID = id;
  member.sort = sort;
  member.name = name;
  return member;
}

// A member without an ID becomes an empty string, so the result keeps the length and order of the
// list.
std::vector<std::string> rulesIds(const std::vector<Member>& members) {
  std::vector<std::string> ids;
  for (const auto& member : members) ids.push_back(member.memberID.value_or(""));
  return ids;
}

TEST(MemberCenterRules, MissingOrNonPositiveGradeCountsAsFiveAndOrdersTieBySort) {
  // Entries 2 and 5 exist but are not positive, and 4 has no entry; all three are graded 5.0.
  // hasOwnGrade separates such a default from a real grade.
  const membercenter::GradingDic gradings{{"1", "3.5"}, {"2", "0"}, {"3", "4.5"}, {"5", "-1"}, {"6", "4.5"}};
  EXPECT_DOUBLE_EQ(membercenter::gradeOf(gradings, "1"), 3.5);
  EXPECT_DOUBLE_EQ(membercenter::gradeOf(gradings, "2"), 5.0);
  EXPECT_DOUBLE_EQ(membercenter::gradeOf(gradings, "4"), 5.0) << "no entry";
  EXPECT_FALSE(membercenter::hasOwnGrade(gradings, "2"));
  EXPECT_FALSE(membercenter::hasOwnGrade(gradings, "4"));
  EXPECT_TRUE(membercenter::hasOwnGrade(gradings, "3"));

  // The starting order matches neither of the expected ones, so each sort has to move members to
  // pass.
  std::vector<Member> members{rulesMember("1", "1"), rulesMember("6", "9"), rulesMember("3", "7"),
                              rulesMember("4", "4"), rulesMember("2", "x"), rulesMember("5", "2")};
  // Higher grades come first, and equal grades are ordered by ascending sort number. The sort "x"
  // is not a number and counts as 0, which puts member 2 ahead of member 5.
  membercenter::sortByGrade(members, gradings);
  // 5.0 (sort x=0, 2, 4), 4.5 (sort 7, 9), 3.5.
  EXPECT_EQ(rulesIds(members), (std::vector<std::string>{"2", "5", "4", "3", "6", "1"}));
  // Grades play no part here: the sort numbers 0 (from "x"), 1, 2, 4, 7, 9 give members 2, 1, 5,
  // 4, 3, 6.
  membercenter::sortByDefault(members);
  EXPECT_EQ(rulesIds(members), (std::vector<std::string>{"2", "1", "5", "4", "3", "6"}));
  EXPECT_EQ(membercenter::gradeLabelText("5.0"), QStringLiteral("(5.0分)"));
}

TEST(MemberCenterRules, ShareLinkAndStarsOfATap) {
  EXPECT_EQ(membercenter::memberShareLink("http://127.0.0.1/share/", "1001"), "http://127.0.0.1/share/?memberID=1001");
  struct Case {
    double x;
    int stars;
  };
  // Five stars over 220 points are 44 points each, and a started star counts as a whole one: 50 /
  // 44 = 1.14 gives 2, exactly 44 still gives 1, and 44.01 gives 2. Taps outside the view are held
  // to the range 0 to 5.
  for (const Case& c : {Case{50, 2}, Case{44, 1}, Case{44.01, 2}, Case{219, 5}, Case{0, 0}, Case{400, 5}, Case{-3, 0}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(membercenter::starsForTap(c.x, 220, 5), c.stars);
  }
}

TEST(MemberCenterRules, ProfileShowsOnlyFilledFieldsInOrder) {
  Framework_MemberAboutUsInfoResponseResultVO result;
  // The text "null" counts as unfilled, just like the empty phone number below. Three of the five
  // fields set here are left to show.
  result.introduce = "null";
  result.website = "www.example.com";
  result.phoneNumber = "";
  result.contactName = "王经理";
  result.companyAddress = "上海";
  const auto rows = membercenter::profileRows(result);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].labelKey, "Website Label") << "without an introduction the web site comes first";
  EXPECT_EQ(rows[1].labelKey, "Contact Name Label");
  EXPECT_EQ(rows[2].value, "上海");
  // The label is 52 points wide. Four characters of 12 points take 48, and the remaining 4 points
  // are shared among the 3 gaps. A single character has no gap, so it gets 0 rather than a
  // division by zero.
  EXPECT_DOUBLE_EQ(membercenter::spreadKerning(12, 4), (52.0 - 48) / 3);
  EXPECT_DOUBLE_EQ(membercenter::spreadKerning(12, 1), 0);
  EXPECT_DOUBLE_EQ(membercenter::spreadKerning(14, 4), 0) << "four 14-point characters: no squeeze into 52";
}

TEST(MemberCenterRules, MarketsOfferedAndGridHeights) {
  Orvane_MarketResponseRecVO known;
  known.marketID = "1001";
  known.tradeType = "1";
  // Copied from the known market, so the two differ in ID and trade type alone.
  Orvane_MarketResponseRecVO spot = known;
  spot.marketID = "1002";
  spot.tradeType = "2";
  const auto dic = membercenter::marketDicOf({known, spot});
  const auto row = [](const char* market, const char* address) {
    Framework_OpeningAccountByMemberIDResponseRecVO r;
    r.marketID = market;
    r.address = address;
    return r;
  };
  // Each row stands for one outcome: an unknown market is dropped despite its address, market 1001
  // without an address is known but not offered, 1002 is offered for its trade type, and 1001 with
  // an address is offered.
  const std::vector rows{row("9999", "http://x"), row("1001", ""), row("1002", ""), row("1001", "http://open")};
  EXPECT_EQ(membercenter::knownMarketRows(rows, dic).size(), 3u) << "the unknown market is dropped";
  const auto offered = membercenter::applicableMarketRows(rows, dic);
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].marketID, "1002") << "no address, but trade type 2";
  EXPECT_EQ(offered[1].address, "http://open");

  struct Case {
    std::size_t markets;
    std::optional<int> height;
  };
  // Four markets fit in a row of 70 points, so 5 to 8 need 140. Nine would need three rows, or
  // 210, but the height stops at 190. With no markets there is no height at all, which differs
  // from a height of 0.
  for (const Case& c : {Case{0, std::nullopt}, Case{1, 70}, Case{4, 70}, Case{5, 140}, Case{8, 140}, Case{9, 190},
                        Case{20, 190}}) {
    SCOPED_TRACE(c.markets);
    EXPECT_EQ(membercenter::applicationGridHeight(c.markets), c.height);
  }
}

TEST(MemberCenterRules, ApplicationChecksInOrderAndStateMarks) {
  struct Case {
    const char* phone;
    const char* code;
    std::vector<std::string> markets;
    std::optional<std::string> failure;
  };
  // The cases follow the order of the checks: phone, code, markets. In the third case the code and
  // the market are filled in, yet the ten-digit phone number is what gets reported. An empty phone
  // number has a message of its own.
  const std::vector<Case> cases{
      {"", "", {}, "logonPhoneNumPlaceholder"},
      {"2380013800", "", {}, "txPhoneNumError"},
      {"1380013800", "1234", {"1"}, "txPhoneNumError"},
      {"13800138000", "", {}, "txVerifyCodeIsNil"},
      {"13800138000", "1234", {}, "pleaseSelectedMarket"},
      {"13800138000", "1234", {"1001"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phone);
    EXPECT_EQ(membercenter::validateApplication(c.phone, c.code, c.markets), c.failure);
  }
  EXPECT_EQ(membercenter::applicationStateMark(std::string("1")), QStringLiteral("待审核"));
  EXPECT_EQ(membercenter::applicationStateMark(std::string("2")), QStringLiteral("已申请"));
  // States other than "1" and "2" leave the market unmarked, as does a missing state.
  EXPECT_EQ(membercenter::applicationStateMark(std::string("3")), std::nullopt);
  EXPECT_EQ(membercenter::applicationStateMark(std::nullopt), std::nullopt);

  // The earlier applications come as "id|state" or as "id:state".
  Framework_OpenedAccountInfoResponseResultVO applied;
  // Semicolons separate the entries, and empty ones are skipped. "bad" has no state and ":3" has
  // no market ID, so neither reaches the map.
  applied.marketID = ";1001|1;1002:2;bad;:3;";
  EXPECT_EQ(applied.applicationStates(), (std::map<std::string, std::string>{{"1001", "1"}, {"1002", "2"}}));
}

TEST(MemberCenterRules, FocusGridPutsChosenFirstAndStoresGridOrder) {
  const std::vector<Member> all{rulesMember("1", "1"), rulesMember("2", "2"), rulesMember("3", "3"),
                                rulesMember("4", "4"), rulesMember("5", "5")};
  // The chosen members come first in the order they were chosen, 5 then 2, and the rest follow in
  // list order. The 9 has no member and leaves no gap.
  const auto grid = membercenter::focusGridOrder({"5", "9", "2"}, all);
  EXPECT_EQ(rulesIds(grid), (std::vector<std::string>{"5", "2", "1", "3", "4"}));
  EXPECT_EQ(rulesIds(membercenter::focusMembersOf({"3", "7"}, all)), (std::vector<std::string>{"3"}));
  // Tapped in the order 4, 1, 3: stored in grid order, the unknown 9 dropped.
  EXPECT_EQ(membercenter::chosenInGridOrder({"5", "9", "2", "4", "1", "3"}, grid),
            (std::vector<std::string>{"5", "2", "1", "3", "4"}));
}

TEST(MemberCenterRules, IntroductionCutAfterSixtyPercentOfItsSecondLine) {
  // Text of no line or one line is returned as it is, without dots.
  EXPECT_EQ(membercenter::cutIntroduction({}), QString());
  EXPECT_EQ(membercenter::cutIntroduction({QStringLiteral("一行")}), QStringLiteral("一行"));
  // The second line has 10 characters, of which 60% is 6, so "012345" stays and the dots follow.
  // The third line is dropped entirely.
  EXPECT_EQ(membercenter::cutIntroduction({QStringLiteral("第一行"), QStringLiteral("0123456789"), QStringLiteral("x")}),
            QStringLiteral("第一行012345..."));
  // Through the row's own line breaking: a long text ends in "..." and keeps its first line.
  const QString text = QString(60, QChar(0x6587));
  const QString shown =
      Framework_EconomicObserverMemberVC::shownIntroduction(text, Framework_EconomicObserverMemberVC::introductionFont());
  EXPECT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
  // The cut text stays shorter than the original even with the three dots added.
  EXPECT_LT(shown.size(), text.size());
  EXPECT_EQ(Framework_EconomicObserverMemberVC::shownIntroduction(QStringLiteral("短"),
                                                                 Framework_EconomicObserverMemberVC::introductionFont()),
            QStringLiteral("短"));
}

}  // namespace
