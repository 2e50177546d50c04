// Member-centre records: the request table, reply readings, the row rules,
// the success tests, the application and rating texts, and the loopback
// operator's demo answers.
#include "QV_FrameWork/Records/MemberCentreRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "MemberCentreTestSupport.h"
#include "SimReplies.h"
#include "central/MemberCentreDefaults.h"

namespace {

using namespace membercentretest;

// Takes the member-centre exchanges from written request to read reply, then repeats them over a
// loopback channel with the demo answers installed first. Between those ends it pins down the
// small conversions the records do themselves: joining market numbers, turning a rating fraction
// into a grade and splitting the application text into states per market. The classes do not agree
// on what success means, so one table runs four different rules side by side. Shared steps come
// from membercentretest; the tests here supply the classes, tags and expected values.
TEST(MemberCentreRecords, RequestTable) {
  const std::vector<RequestCase> cases = {
      requestCase<Framework_MemberAboutUsInfoRequestVO, Framework_MemberAboutUsInfoResponseVO>("hygywm", {"HYBH"}),
      requestCase<Framework_MemberAdRequestVO, Framework_MemberAdResponseVO>("cxhygg", {"HYBH"}),
      requestCase<Framework_MemberImportNewsRequestVO, Framework_MemberImportNewsResponseVO>("hyyw",
                                                                                             {"HYBH", "ID", "SL"}),
      requestCase<Framework_MemberInfoPaidListingRequestVO, Framework_MemberInfoPaidListingResponseVO>("cxjjpmhyxx",
                                                                                                       {}),
      requestCase<Framework_GetOpenAcountValidateCodeRequestVO, Framework_GetOpenAcountValidateCodeResponseVO>(
          "zxkhsqhqyzm", {"YHM", "SJH", "HYBH"}),
      requestCase<Framework_OpenAcountOnlineRequestVO, Framework_OpenAcountOnlineResponseVO>(
          "zxkhsh", {"SFSBM", "SESSIONID", "YHM", "HYBH", "SCBH", "SJH", "YZM", "WXH"}),
      requestCase<Framework_OpenedAccountInfoRequestVO, Framework_OpenedAccountInfoResponseVO>(
          "cxysqzxkhxx", {"SFSBM", "SESSIONID", "HYBH"}),
      requestCase<Framework_OpeningAccountByMemberIDRequestVO, Framework_OpeningAccountByMemberIDResponseVO>(
          "hykhfw", {"HYBH"}),
      requestCase<Framework_RatingsforMemberRequestVO, Framework_RatingsforMemberResponseVO>(
          "hypf", {"SFSBM", "SESSIONID", "HYBH", "FS"}),
      requestCase<Framework_UserFocusMemberRequestVO, Framework_UserFocusMemberResponseVO>(
          "yhgzhy", {"SFSBM", "SESSIONID", "HYBH"}),
      requestCase<Framework_UserFocusMemberCancelRequestVO, Framework_UserFocusMemberCancelResponseVO>(
          "yhqxgzhy", {"SFSBM", "SESSIONID", "HYBH"}),
      requestCase<Framework_QueryUserFoucsMembersRequestVO, Framework_QueryUserFoucsMembersResponseVO>(
          "cxyhgzhy", {"SFSBM", "SESSIONID"}),
      requestCase<QV_FocusNumberRequest, QV_FocusNumberResponse>("cxgzhyyhsl", {"SFSBM", "SESSIONID"}),
  };
  // The list also has YZM, a tag that only zxkhsh carries in this table.
  checkRequestTable(cases, {"SFSBM", "SESSIONID", "YZM"});
}

// Looks at values instead of tags: those passed through unchanged, those joined from a list and
// those calculated from a number.
TEST(MemberCentreRecords, RequestsCarryTheirFixedAndJoinedValues) {
  Framework_GetOpenAcountValidateCodeRequestVO code;
  code.userID = "zhang", code.phone = "13800138000", code.memberID = "-1";
  // The second part of the pair holds the elements. The member "-1" goes out as ordinary text.
  EXPECT_EQ(readRequest(code).second, (Elements{{"YHM", "zhang"}, {"SJH", "13800138000"}, {"HYBH", "-1"}}));

  EXPECT_EQ(Framework_OpenAcountOnlineRequestVO::joinMarketIDs({"12"}), "12") << "one market: no separator";
  // The separator stands only between numbers, so three markets give two semicolons and none at
  // the end.
  EXPECT_EQ(Framework_OpenAcountOnlineRequestVO::joinMarketIDs({"12", "13", "15"}), "12;13;15");
  // No markets give empty text, not a lone separator.
  EXPECT_EQ(Framework_OpenAcountOnlineRequestVO::joinMarketIDs({}), "");

  // The grade is the fraction times five with the remainder cut off: 0.8 gives 4, and 0.59 gives
  // 2.95 and so 2, not 3. Below one full step there is no grade, so 0.1 and 0.0 yield no text, as
  // do negative numbers and NAN. Values above 1 are capped, so 1.5 gives 5 and not 7.
  const std::pair<double, velk::Text> ratings[] = {
      {0.8, "4"}, {1.0, "5"}, {0.2, "1"}, {0.59, "2"}, {0.0, std::nullopt}, {0.1, std::nullopt},
      {-1.0, std::nullopt}, {NAN, std::nullopt}, {1.5, "5"},
  };
  // The fraction is printed on failure because the expected text alone does not identify the case.
  for (const auto& [fraction, text] : ratings)
    EXPECT_EQ(Framework_RatingsforMemberRequestVO::gradingText(fraction), text) << fraction;
}

// Covers the three outcomes a caller has to tell apart: rows, success without rows, and refusal.
TEST(MemberCentreRecords, NewsRowsReadNewestFirstAndNoListMeansNoRows) {
  const auto reply = readReply<Framework_MemberImportNewsRequestVO, Framework_MemberImportNewsResponseVO>(
      sim::Envelope::ok("hyyw")
          .row({{"BH", "12"}, {"BT", "要闻十二"}, {"JJ", "摘要"}, {"CJSJ", "2024-03-12 09:30"},
                {"XQDZ", "/d/12.html"}, {"TPDZ", "/i/12.png"}})
          .row({{"BH", "11"}, {"BT", "要闻十一"}})
          .xml());
  // All three levels must be there before the rows are dereferenced below.
  ASSERT_TRUE(reply.result && reply.resultList && reply.resultList->recs);
  EXPECT_TRUE(reply.result->accepted());
  const auto& rows = *reply.resultList->recs;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].newsID, "12");
  EXPECT_EQ(rows[0].title, "要闻十二");
  EXPECT_EQ(rows[0].introduce, "摘要");
  EXPECT_EQ(rows[0].createTime, "2024-03-12 09:30");
  EXPECT_EQ(rows[0].detailAddress, "/d/12.html");
  EXPECT_EQ(rows[0].imageAddress, "/i/12.png");
  EXPECT_EQ(rows[1].newsID, "11");
  // The second row was sent without JJ, so its introduction is absent and not empty.
  EXPECT_FALSE(rows[1].introduce);

  // A successful envelope to which no row was added. The reply is accepted yet has no list, so
  // callers must test resultList before using it, even after success.
  const auto empty = readReply<Framework_MemberImportNewsRequestVO, Framework_MemberImportNewsResponseVO>(
      sim::Envelope::ok("hyyw").xml());
  EXPECT_TRUE(empty.result->accepted());
  EXPECT_FALSE(empty.resultList) << "no RESULTLIST: no rows to cache";

  // The message is empty here, so the refusal rests on the code alone; a rule that looked only at
  // the message would accept this reply.
  const auto refused = readReply<Framework_MemberImportNewsRequestVO, Framework_MemberImportNewsResponseVO>(
      sim::Envelope("hyyw").retcode(3).message("").xml());
  EXPECT_FALSE(refused.result->accepted()) << "any code but 0 is a refusal";
}

// Both replies list the higher number first, 13 before 12 and 1003 before 1001, so sorting in
// either reader would be noticed.
TEST(MemberCentreRecords, MarketAndFollowedMemberRowsReadInOrder) {
  const auto markets =
      readReply<Framework_OpeningAccountByMemberIDRequestVO, Framework_OpeningAccountByMemberIDResponseVO>(
          sim::Envelope::ok("hykhfw")
              .row({{"SCBH", "13"}, {"SCHYBH", "M-13"}, {"GWDZ", "http://w/13"}, {"KHDZ", "http://k/13"}})
              .row({{"SCBH", "12"}, {"SCHYBH", "M-12"}, {"GWDZ", "http://w/12"}, {"KHDZ", ""}})
              .xml());
  const auto& rows = markets.resultList->recs.value();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].marketID, "13");
  EXPECT_EQ(rows[0].memberID, "M-13");
  EXPECT_EQ(rows[0].website, "http://w/13");
  EXPECT_EQ(rows[0].address, "http://k/13");
  EXPECT_EQ(rows[1].marketID, "12");
  // KHDZ was sent empty and stays present as empty text, so a test for presence alone does not
  // show that a market has an address.
  EXPECT_EQ(rows[1].address, "");

  const auto followed =
      readReply<Framework_QueryUserFoucsMembersRequestVO, Framework_QueryUserFoucsMembersResponseVO>(
          sim::Envelope::ok("cxyhgzhy").row(sim::Fields{{"HYBH", "1003"}}).row(sim::Fields{{"HYBH", "1001"}}).xml());
  // These rows are read for a single tag, so the order is the only other thing they convey.
  const auto& members = followed.resultList->recs.value();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].memberID, "1003");
  EXPECT_EQ(members[1].memberID, "1001");
}

// These replies keep their data in the result. Distinct sample values make a field that is read
// from the wrong tag visible.
TEST(MemberCentreRecords, ResultFieldsReadUnderTheirAccessors) {
  const auto about = readReply<Framework_MemberAboutUsInfoRequestVO, Framework_MemberAboutUsInfoResponseVO>(
      sim::Envelope::ok("hygywm")
          .fields({{"GFWZ", "http://m"}, {"KHRX", "400-1"}, {"LXR", "王"}, {"ZCZJ", "5000万"}, {"GSDZ", "上海"},
                   {"JJ", "null"}})
          .xml());
  // Refers into the about reply, which outlives it in this scope.
  const auto& a = about.result.value();
  EXPECT_EQ(a.website, "http://m");
  EXPECT_EQ(a.phoneNumber, "400-1");
  EXPECT_EQ(a.contactName, "王");
  // Arrives as text with its unit attached, so it cannot be used as a number directly. The field
  // name is matched as it is spelled in the record.
  EXPECT_EQ(a.moeny, "5000万");
  EXPECT_EQ(a.companyAddress, "上海");
  // The four letters "null" are ordinary text to the reader and do not make the field absent; a
  // screen that shows this field gets the word itself.
  EXPECT_EQ(a.introduce, "null");

  const auto opened = readReply<Framework_OpenedAccountInfoRequestVO, Framework_OpenedAccountInfoResponseVO>(
      sim::Envelope::ok("cxysqzxkhxx").fields({{"SCBH", "12|1"}, {"SJH", "138"}, {"WXH", "wx"}}).xml());
  // The record stores the raw text, with market and state still joined by the bar;
  // applicationStates() takes it apart on request.
  EXPECT_EQ(opened.result->marketID, "12|1");
  EXPECT_EQ(opened.result->phone, "138");
  EXPECT_EQ(opened.result->weixinID, "wx");

  const auto ad = readReply<Framework_MemberAdRequestVO, Framework_MemberAdResponseVO>(
      sim::Envelope::ok("cxhygg").field("JSON", R"([{"a":"<b>"}])").xml());
  // The value contains quotes and angle brackets, which have to survive being written into XML and
  // read back.
  EXPECT_EQ(ad.result->jsonStr, R"([{"a":"<b>"}])");
  const auto listing = readReply<Framework_MemberInfoPaidListingRequestVO, Framework_MemberInfoPaidListingResponseVO>(
      sim::Envelope::ok("cxjjpmhyxx").field("PMXX", "1|1001").xml());
  // Number and member stay joined by the bar; the record does no splitting here.
  EXPECT_EQ(listing.result->rankList, "1|1001");
  const auto focus = readReply<QV_FocusNumberRequest, QV_FocusNumberResponse>(
      sim::Envelope::ok("cxgzhyyhsl").field("SLXX", "1001|3").xml());
  EXPECT_EQ(focus.result->countInfo, "1001|3");
}

// Tests the split of the raw market text into a map from market to state, mainly on irregular
// input.
TEST(MemberCentreRecords, ApplicationStatesOfEachMarket) {
  // Items are separated by semicolons, and each is split at its bar. In ";12|1;13|2;" the outer
  // semicolons produce blank items that are dropped, leaving 12 with state 1 and 13 with state 2.
  // In "12;13|1;|2;14|" the first item has no bar and the third no market, so both are skipped,
  // while "14|" is kept with an empty state. Empty and absent text both give an empty map.
  const std::pair<velk::Text, std::map<std::string, std::string>> cases[] = {
      {";12|1;13|2;", {{"12", "1"}, {"13", "2"}}},
      {"12|1", {{"12", "1"}}},
      {";;12|2;;", {{"12", "2"}}},
      {"12;13|1;|2;14|", {{"13", "1"}, {"14", ""}}},  // items without "|" or market are skipped
      {"", {}},
      {";", {}},
      {std::nullopt, {}},
  };
  for (const auto& [scbh, states] : cases) {
    // Only marketID is set, since the split needs nothing else from the result.
    Framework_OpenedAccountInfoResponseResultVO result;
    result.marketID = scbh;
    EXPECT_EQ(result.applicationStates(), states) << scbh.value_or("(absent)");
  }
}

// RETCODE, MESSAGE -> member list (code test), about-us (message test),
// account opening (message test, code required), rating (code test, code required).
TEST(MemberCentreRecords, SuccessTests) {
  struct Case {
    // Absent and empty are separate inputs for both texts, and the rules treat them differently.
    velk::Text retcode, message;
    // One expected outcome for each rule, so a single case can pass one and fail another.
    bool codeTest, messageTest, application, rating;
  };
  // The code rule rejects only negative numbers, so an absent code and "abc" pass; " -7" fails, so
  // a leading space does not hide the sign. The message rule wants a present, empty message. The
  // application rule adds a readable code to that, but the code may be negative: "-1" with ""
  // passes. The rating rule wants a readable, non-negative code and ignores the message, so "0"
  // passes even without one.
  const Case cases[] = {
      {"0", "", true, true, true, true},
      {"5", "", true, true, true, true},
      {"-1", "", false, true, true, false},
      {"0", "已受理", true, false, false, true},
      {"0", std::nullopt, true, false, false, true},
      {std::nullopt, "", true, true, false, false},  // no code: a protocol error for changes
      {"abc", "", true, true, false, false},
      {" -7", "失败", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retcode.value_or("(absent)") + " / " + c.message.value_or("(absent)"));
    Framework_MemberAboutUsInfoResponseResultVO about;
    about.RETCODE = c.retcode, about.MESSAGE = c.message;
    // This result has two rules because two screens judge it differently. With "-1" and an empty
    // message the member list refuses it and the about-us page accepts it, so the caller must pick
    // the right one.
    EXPECT_EQ(about.acceptedByMemberList(), c.codeTest);
    EXPECT_EQ(about.acceptedByAboutUs(), c.messageTest);
    Framework_OpenedAccountInfoResponseResultVO opened;
    opened.RETCODE = c.retcode, opened.MESSAGE = c.message;
    // Follows the code rule, so a message beside a good code does not turn the reply into a
    // failure.
    EXPECT_EQ(opened.accepted(), c.codeTest);
    Framework_GetOpenAcountValidateCodeResponseResultVO code;
    code.RETCODE = c.retcode, code.MESSAGE = c.message;
    // Follows the message rule: any text in the message counts as refusal, even beside code 0.
    EXPECT_EQ(code.accepted(), c.messageTest);
    Framework_OpeningAccountByMemberIDResponseResultVO markets;
    markets.RETCODE = c.retcode, markets.MESSAGE = c.message;
    EXPECT_EQ(markets.accepted(), c.messageTest);
    Framework_OpenAcountOnlineResponseResultVO application;
    application.RETCODE = c.retcode, application.MESSAGE = c.message;
    // Differs from the plain message rule only when the code is absent or unreadable; then the
    // change is not taken as done.
    EXPECT_EQ(application.accepted(), c.application);
    Framework_RatingsforMemberResponseResultVO rating;
    rating.RETCODE = c.retcode, rating.MESSAGE = c.message;
    // Differs from the plain code rule in the same way: a missing code passes there and fails
    // here.
    EXPECT_EQ(rating.accepted(), c.rating);
  }
}

TEST(MemberCentreRecords, RowsCopyCompareAndArchive) {
  // The tag is that of the row's identifying field: BH fills newsID, SCBH fills marketID and HYBH
  // fills memberID.
  checkRowRules<Framework_MemberImportNewsResponseRecVO>("BH");
  checkRowRules<Framework_OpeningAccountByMemberIDResponseRecVO>("SCBH");
  checkRowRules<Framework_QueryUserFoucsMembersResponseRecVO>("HYBH");
}

TEST(MemberCentreRecords, Descriptions) {
  Framework_MemberImportNewsResponseRecVO row;
  row.newsID = "7", row.title = "标题";
  // The full text is compared, so reordering the fields or changing how an absent value prints
  // fails here.
  EXPECT_EQ(row.description(),
            "<Framework_MemberImportNewsResponseRecVO[newsID=7,title=标题,introduce=(null),createTime=(null),"
            "detailAddress=(null),imageAddress=(null)]>");

  // RESULT records of list replies keep the plain object form, without fields.
  Framework_MemberImportNewsResponseResultVO listResult;
  listResult.RETCODE = "-3", listResult.MESSAGE = "secret-free";
  const std::string plain = listResult.description();
  // Only the prefix can be fixed because the address after 0x varies; the text itself is shown if
  // the check fails.
  EXPECT_EQ(plain.rfind("<Framework_MemberImportNewsResponseResultVO: 0x", 0), 0u) << plain;
  // The message was set above, so its absence shows that the plain form leaves field values out.
  EXPECT_EQ(plain.find("secret-free"), std::string::npos);

  Framework_MemberAboutUsInfoResponseResultVO about;
  about.RETCODE = "0", about.MESSAGE = "", about.website = "http://m";
  // The label is the field's own name, so renaming moeny in the record changes this text as well.
  EXPECT_EQ(about.description(),
            "<Framework_MemberAboutUsInfoResponseResultVO[retCode=0,retMessage=,website=http://m,phoneNumber=(null),"
            "contactName=(null),moeny=(null),companyAddress=(null),introduce=(null)]>");
}

// Uses specific demo data, so the counts and numbers below have to change together with the
// installed defaults.
TEST(MemberCentreRecords, DemoAnswersReadBack) {
  LoopbackChannel loop;
  sim::installMemberCentreDefaults(loop.servlet());

  auto about = std::make_shared<Framework_MemberAboutUsInfoRequestVO>();
  // Taken from the demo list instead of written out, so the request names an existing firm even if
  // the list changes.
  about->memberID = sim::demoMemberFirms().front().memberID;
  auto aboutReply = loop.send<Framework_MemberAboutUsInfoResponseVO>(about);
  ASSERT_TRUE(aboutReply && aboutReply->result);
  EXPECT_TRUE(aboutReply->result->acceptedByAboutUs());
  EXPECT_TRUE(aboutReply->result->phoneNumber && !aboutReply->result->phoneNumber->empty());
  // The same request object is sent again with only the member changed, which makes the member the
  // sole cause of the different answer.
  about->memberID = "9999";
  aboutReply = loop.send<Framework_MemberAboutUsInfoResponseVO>(about);
  ASSERT_TRUE(aboutReply && aboutReply->result);
  // The code rule rejects only negative codes, so an unknown firm has to be answered with one.
  EXPECT_FALSE(aboutReply->result->acceptedByMemberList()) << "unknown member firm";

  // News: everything newer than 0, then ten older than 11.
  auto news = std::make_shared<Framework_MemberImportNewsRequestVO>();
  // Start 0 with count 0 sets no limit, so all news items come back.
  news->memberID = "1001", news->startID = "0", news->count = "0";
  auto newsReply = loop.send<Framework_MemberImportNewsResponseVO>(news);
  ASSERT_TRUE(newsReply && newsReply->result && newsReply->resultList);
  EXPECT_TRUE(newsReply->result->accepted());
  ASSERT_EQ(newsReply->resultList->recs.value().size(), 25u);
  // The highest number in front shows that the newest item leads the list.
  EXPECT_EQ(newsReply->resultList->recs->front().newsID, "25");
  // A negative count asks for older items: ten of them before number 11. The start itself is
  // excluded, which leaves 10 down to 1.
  news->startID = "11", news->count = "-10";
  newsReply = loop.send<Framework_MemberImportNewsResponseVO>(news);
  ASSERT_TRUE(newsReply && newsReply->resultList);
  std::vector<std::string> ids;
  // A row without a number becomes empty text, so it shows up as a difference in the comparison
  // below.
  for (const auto& row : newsReply->resultList->recs.value()) ids.push_back(row.newsID.value_or(""));
  EXPECT_EQ(ids, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));

  auto markets = std::make_shared<Framework_OpeningAccountByMemberIDRequestVO>();
  markets->memberID = "1001";
  auto marketsReply = loop.send<Framework_OpeningAccountByMemberIDResponseVO>(markets);
  ASSERT_TRUE(marketsReply && marketsReply->result && marketsReply->resultList);
  EXPECT_TRUE(marketsReply->result->accepted());
  // Depends on the demo firm 1001 having exactly two markets.
  EXPECT_EQ(marketsReply->resultList->recs.value().size(), 2u);

  auto opened = loop.send<Framework_OpenedAccountInfoResponseVO>(std::make_shared<Framework_OpenedAccountInfoRequestVO>());
  ASSERT_TRUE(opened && opened->result);
  // Checks the demo text through the same split the application uses, so the order and the
  // separators in the raw text do not matter.
  EXPECT_EQ(opened->result->applicationStates(), (std::map<std::string, std::string>{{"12", "1"}, {"13", "2"}}));

  auto followed = loop.send<Framework_QueryUserFoucsMembersResponseVO>(
      std::make_shared<Framework_QueryUserFoucsMembersRequestVO>());
  ASSERT_TRUE(followed && followed->resultList);
  EXPECT_FALSE(followed->resultList->recs.value().empty());

  // The other answers: a RESULT with code 0 and, where the reply has one, its text field.
  EXPECT_TRUE((answersWithCodeZero<Framework_GetOpenAcountValidateCodeRequestVO,
                                   Framework_GetOpenAcountValidateCodeResponseVO>(loop)));
  // Each of these calls gets only the channel and no tag, because such an answer has no text field
  // to look for.
  EXPECT_TRUE((answersWithCodeZero<Framework_OpenAcountOnlineRequestVO, Framework_OpenAcountOnlineResponseVO>(loop)));
  EXPECT_TRUE((answersWithCodeZero<Framework_RatingsforMemberRequestVO, Framework_RatingsforMemberResponseVO>(loop)));
  EXPECT_TRUE((answersWithCodeZero<Framework_UserFocusMemberRequestVO, Framework_UserFocusMemberResponseVO>(loop)));
  EXPECT_TRUE((answersWithCodeZero<Framework_UserFocusMemberCancelRequestVO,
                                   Framework_UserFocusMemberCancelResponseVO>(loop)));
  // From here on the added tag names the text field that the answer must also contain.
  EXPECT_TRUE((answersWithCodeZero<Framework_MemberAdRequestVO, Framework_MemberAdResponseVO>(loop, "JSON")));
  EXPECT_TRUE((answersWithCodeZero<Framework_MemberInfoPaidListingRequestVO,
                                   Framework_MemberInfoPaidListingResponseVO>(loop, "PMXX")));
  EXPECT_TRUE((answersWithCodeZero<QV_FocusNumberRequest, QV_FocusNumberResponse>(loop, "SLXX")));
}

}  // namespace
