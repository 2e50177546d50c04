// Investment, ranking, fast-track, asset and bond records: request envelopes,
// reply rows, row copies and archives, success rules, descriptions and the
// loopback operator's defaults.
#include <gtest/gtest.h>

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_FrameWork/Records/OrvaneInvestmentRecords.h"
#include "SimReplies.h"
#include "SimServer.h"
#include "central/InvestmentDefaults.h"
#include "platform/foundation/KeyedArchive.h"
#include "RequestElements.h"

namespace {

using recordtest::Elements;
using recordtest::reqElement;
using recordtest::writtenReq;

// Checks each record class from both sides of the wire. Requests are built, written to XML and
// compared whole; replies are built as sim::Envelope text, read through readInvestmentReply and
// compared field by field. The archive test works from each row's own field table instead of a
// hand-written member list. The last test joins the two halves: it sends requests through
// HttpTrade to a loopback server and casts each answer to its reply class. InvestmentRequestCase
// is one line of the request table, and its maker returns the base pointer so that one loop can
// drive all six classes.
struct InvestmentRequestCase {
  // Builds a fresh request for each run; the shared_ptr of the concrete class converts to the base
  // pointer on return.
  std::function<std::shared_ptr<RequestVO>()> make;
  std::string name;
  // The full expected content, so an element that is missing or added fails the comparison just
  // like a wrong value.
  Elements elements;
};

// Works only through RequestVO, so the name and the elements must come from the overrides of the
// concrete class.
TEST(InvestmentRecords, RequestsWriteTheirNameAndExactElements) {
  const InvestmentRequestCase cases[] = {
      {[] {
         auto r = std::make_shared<Orvane_InvestRequestVO>();
         // The unset uptime is the point of this case: the expected list still has UPTIME with
         // empty text, so an unset field is written as an empty element and not dropped.
         r->pindCode = "P1", r->sessionID = "S1", r->marketID = "-1";  // uptime left unset
         return r;
       },
       "iinfo",
       {{"PINSCODE", "P1"}, {"SESSIONID", "S1"}, {"MARKETID", "-1"}, {"UPTIME", ""}}},
      {[] {
         auto r = std::make_shared<Orvane_ChartsIssueRequestVO>();
         // The count travels as text, so the negative value reaches element N unchanged.
         r->count = "-1";
         return r;
       },
       "tzprank",
       {{"N", "-1"}}},
      {[] {
         auto r = std::make_shared<Orvane_ChartsTimebargainRequestVO>();
         r->count = "5";
         return r;
       },
       "ddrank",
       {{"N", "5"}}},
      {[] { return std::make_shared<Orvane_GethyperchannelRequestVO>(); }, "gethyperchannel", {}},
      {[] {
         auto r = std::make_shared<Orvane_ZMyAssetsRequsetVO>();
         // The tags differ from the invest request although the values look alike: pinsCode goes
         // out as SFSBM and marketID as SCBH, where the invest request uses PINSCODE and MARKETID.
         r->pinsCode = "P2", r->sessionID = "S2", r->marketID = "101";
         return r;
       },
       "wdzc",
       {{"SFSBM", "P2"}, {"SESSIONID", "S2"}, {"SCBH", "101"}}},
      {[] { return std::make_shared<Orvane_GetbondinfoRequestVO>(); }, "getbondinfo", {}},
  };
  for (const InvestmentRequestCase& c : cases) {
    const auto request = c.make();
    EXPECT_EQ(request->getProtocolName(), c.name);
    // Compares the complete written element, so name, values and extra content are all covered by
    // one check.
    EXPECT_EQ(writtenReq(*request), reqElement(c.name, c.elements));
  }
  // Each request makes an empty reply of its own class.
  EXPECT_TRUE(dynamic_cast<Orvane_InvestResponseVO*>(Orvane_InvestRequestVO().getResponseVO().get()));
  // The temporary request and the returned reply live until the end of the full expression, so the
  // raw pointer is still valid while dynamic_cast inspects it.
  EXPECT_TRUE(dynamic_cast<Orvane_ChartsIssueResponseVO*>(Orvane_ChartsIssueRequestVO().getResponseVO().get()));
  EXPECT_TRUE(
      dynamic_cast<Orvane_ChartsTimebargainResponseVO*>(Orvane_ChartsTimebargainRequestVO().getResponseVO().get()));
  EXPECT_TRUE(dynamic_cast<Orvane_GethyperchannelResponseVO*>(Orvane_GethyperchannelRequestVO().getResponseVO().get()));
  EXPECT_TRUE(dynamic_cast<Orvane_ZMyAssetsResponseVO*>(Orvane_ZMyAssetsRequsetVO().getResponseVO().get()));
  EXPECT_TRUE(dynamic_cast<Orvane_GetbondinfoResponseVO*>(Orvane_GetbondinfoRequestVO().getResponseVO().get()));
}

// Reads an envelope into a new reply by way of the reply's own XML reader. Neither type can be
// deduced from the argument, so callers name both, reply first. A wrong pairing still compiles, so
// keep each reply with its own request.
template <class Reply, class Request>
Reply readInvestmentReply(const sim::Envelope& envelope) {
  Reply reply;
  Request request;
  // The reader takes the request as well as the text; this request is a local that ends with the
  // function, and callers work with the reply alone.
  reply.setValueFromXmlStr(envelope.xml(), &request);
  return reply;
}

// The replies are kept in named constants because the row references taken below point into their
// lists.
TEST(InvestmentRecords, ListRepliesReadIntoRowsInOrder) {
  const auto invest = readInvestmentReply<Orvane_InvestResponseVO, Orvane_InvestRequestVO>(
      sim::Envelope::ok("iinfo")
          .field("UPTIME", "2024-01-02")
          .row(sim::Fields{{"LID", "1"}, {"NAME", "甲"}, {"LOGO", "l1"}, {"URL", "u1"}, {"ST", "1"}, {"SORT", "2"}})
          .row(sim::Fields{{"LID", "2"}, {"NAME", "乙"}}));
  // Must be an ASSERT: the lines after it dereference all three, and a missing part would
  // otherwise crash the test instead of failing it.
  ASSERT_TRUE(invest.result && invest.resultList && invest.resultList->REC);
  EXPECT_EQ(invest.result->uptime, "2024-01-02");
  EXPECT_EQ(invest.result->message(), "");
  const auto& entries = *invest.resultList->REC;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].marketID, "1");
  EXPECT_EQ(entries[0].marketName, "甲");
  EXPECT_EQ(entries[0].marketLogo, "l1");
  EXPECT_EQ(entries[0].marketURL, "u1");
  EXPECT_EQ(entries[0].status, "1");
  EXPECT_EQ(entries[0].sort, "2");
  EXPECT_EQ(entries[1].marketName, "乙");
  // The second row was sent without SORT, so the field holds no value at all, which is not the
  // same as empty text.
  EXPECT_FALSE(entries[1].sort);

  // The two rankings use the same tags with different meanings.
  const Elements rankRow = {{"MID", "11"}, {"V", "100"},    {"U", "0.05"}, {"M", "200"},
                            {"Q", "300"},  {"S", "交易中"}, {"UN", "Y"},   {"I", "600001"}};
  // The first row fills all eight tags and the second only MID, so a row with most tags missing
  // must still become a row of its own.
  const auto issue = readInvestmentReply<Orvane_ChartsIssueResponseVO, Orvane_ChartsIssueRequestVO>(
      sim::Envelope::ok("tzprank").row(rankRow).row(sim::Fields{{"MID", "12"}}));
  ASSERT_TRUE(issue.resultList && issue.resultList->recs && issue.resultList->recs->size() == 2);
  // The size check above is what makes front() and back() valid here.
  const auto& first = issue.resultList->recs->front();
  EXPECT_EQ(first.marketID, "11");
  EXPECT_EQ(first.marketValue, "100");
  EXPECT_EQ(first.increase, "0.05");
  EXPECT_EQ(first.tradeMoney, "200");
  EXPECT_EQ(first.tradeQuantity, "300");
  EXPECT_EQ(first.status, "交易中");
  EXPECT_EQ(first.newsIncrease, "Y");
  EXPECT_EQ(first.commodyID, "600001");
  EXPECT_EQ(issue.resultList->recs->back().marketID, "12");

  // Feeds the very same row to the other ranking. U=0.05 was the increase above and is
  // tradeQuantity here; Q=300 was tradeQuantity above and is holdQuantity here. Sharing one tag
  // mapping between the two row classes would therefore break one of them.
  const auto order = readInvestmentReply<Orvane_ChartsTimebargainResponseVO, Orvane_ChartsTimebargainRequestVO>(
      sim::Envelope::ok("ddrank").row(rankRow));
  ASSERT_TRUE(order.resultList && order.resultList->recs && order.resultList->recs->size() == 1);
  const auto& orderRow = order.resultList->recs->front();
  EXPECT_EQ(orderRow.tradeQuantity, "0.05") << "U is the traded quantity here";
  EXPECT_EQ(orderRow.holdQuantity, "300") << "Q is the ordered quantity here";
  EXPECT_EQ(orderRow.tradeMoney, "200");
  EXPECT_EQ(orderRow.status, "交易中");

  const auto channels = readInvestmentReply<Orvane_GethyperchannelResponseVO, Orvane_GethyperchannelRequestVO>(
      sim::Envelope::ok("gethyperchannel")
          .row(sim::Fields{{"IURL", "i1"}, {"JURL", "j1"}})
          .row(sim::Fields{{"IURL", "i2"}, {"JURL", "j2"}}));
  ASSERT_TRUE(channels.resultList && channels.resultList->kstdArray);
  ASSERT_EQ(channels.resultList->kstdArray->size(), 2u);
  // Looking at the image of row one and the jump address of row two touches both tags and both
  // positions with two checks.
  EXPECT_EQ((*channels.resultList->kstdArray)[0].imageURL, "i1");
  EXPECT_EQ((*channels.resultList->kstdArray)[1].jumpURL, "j2");

  // JYMSBH runs 8 then 1, so sorting the rows by it would swap them and fail the order check
  // below.
  const auto assets = readInvestmentReply<Orvane_ZMyAssetsResponseVO, Orvane_ZMyAssetsRequsetVO>(
      sim::Envelope::ok("wdzc")
          .row(sim::Fields{{"BH", "1"}, {"SCBH", "101"}, {"JYMSBH", "8"}, {"ZJCBH", "3"}})
          .row(sim::Fields{{"BH", "2"}, {"SCBH", "101"}, {"JYMSBH", "1"}, {"ZJCBH", "1"}}));
  ASSERT_TRUE(assets.resultList && assets.resultList->list && assets.resultList->list->size() == 2);
  const auto& asset = assets.resultList->list->front();
  EXPECT_EQ(asset.number, "1");
  EXPECT_EQ(asset.marketID, "101");
  EXPECT_EQ(asset.jymsID, "8");
  EXPECT_EQ(asset.zjcID, "3");
  EXPECT_EQ(assets.resultList->list->back().jymsID, "1") << "reply order is kept";

  // This reply carries its data as fields of the result itself, so there is no row list to look
  // at.
  const auto bond = readInvestmentReply<Orvane_GetbondinfoResponseVO, Orvane_GetbondinfoRequestVO>(
      sim::Envelope::ok("getbondinfo", "m").fields({{"NAME", "n"}, {"IURL", "i"}, {"JURL", "j"}, {"ST", "s"}}));
  ASSERT_TRUE(bond.result);
  EXPECT_EQ(bond.result->message(), "m");
  EXPECT_EQ(bond.result->name, "n");
  EXPECT_EQ(bond.result->imageURL, "i");
  EXPECT_EQ(bond.result->jumpURL, "j");
  EXPECT_EQ(bond.result->status, "s");
}

// Sends the same code through all five list replies, because which codes count as success depends
// on the reply class and not on the envelope.
TEST(InvestmentRecords, SuccessRulesFollowEachRequest) {
  struct Case {
    const char* retcode;  // null: no RETCODE element
    bool zeroOnly;        // "iinfo", "tzprank", "ddrank"
    bool nonNegative;     // "gethyperchannel", "wdzc"
  };
  // Only "1" separates the two rules: it fails where zero is required and passes where any
  // non-negative code will do. An absent code and the unreadable "abc" pass both, the same outcome
  // as "0".
  const Case cases[] = {
      {"0", true, true}, {"1", false, true}, {"-1", false, false}, {nullptr, true, true}, {"abc", true, true},
  };
  for (const Case& c : cases) {
    // Builds a new envelope on each call, since only the name changes between the five checks; the
    // code comes from the current case by reference.
    auto envelope = [&](const char* name) {
      sim::Envelope e(name);
      if (c.retcode) e.retcode(std::string(c.retcode));
      return e.message("");
    };
    // A null pointer may not be turned into a std::string, so the absent code gets a readable
    // label.
    const std::string label = c.retcode ? c.retcode : "(absent)";
    // The extra parentheses keep the comma between the template arguments from being taken as a
    // macro argument separator.
    EXPECT_EQ((readInvestmentReply<Orvane_InvestResponseVO, Orvane_InvestRequestVO>(envelope("iinfo")).isSuccess()), c.zeroOnly)
        << label;
    EXPECT_EQ((readInvestmentReply<Orvane_ChartsIssueResponseVO, Orvane_ChartsIssueRequestVO>(envelope("tzprank")).isSuccess()),
              c.zeroOnly)
        << label;
    EXPECT_EQ(
        (readInvestmentReply<Orvane_ChartsTimebargainResponseVO, Orvane_ChartsTimebargainRequestVO>(envelope("ddrank")).isSuccess()),
        c.zeroOnly)
        << label;
    EXPECT_EQ((readInvestmentReply<Orvane_GethyperchannelResponseVO, Orvane_GethyperchannelRequestVO>(envelope("gethyperchannel"))
                   .isSuccess()),
              c.nonNegative)
        << label;
    EXPECT_EQ((readInvestmentReply<Orvane_ZMyAssetsResponseVO, Orvane_ZMyAssetsRequsetVO>(envelope("wdzc")).isSuccess()),
              c.nonNegative)
        << label;
  }
}

// The archivable rows have no equality: equal fields still make two rows.
static_assert(!std::equality_comparable<Orvane_InvestResponseRecVO>);
// Checked while compiling: giving one of these rows an operator== stops the build here.
static_assert(!std::equality_comparable<Orvane_ChartsIssueResponseRecVO>);
static_assert(!std::equality_comparable<Orvane_ChartsTimebargainResponseRecVO>);

// Archives a row, restores it and compares the two field by field, since the rows have no equality
// to lean on. It has to return void because ASSERT leaves a function with a plain return; a failed
// ASSERT ends this helper only, and the calling test goes on.
template <class Row>
void expectArchiveRoundTrip(const Row& row) {
  SCOPED_TRACE(row.className());
  const nlohmann::json archive = platform::KeyedArchiver::archive(row);
  std::string error;
  const auto back = platform::KeyedUnarchiver::unarchive(archive, &error);
  ASSERT_TRUE(back) << error;
  // The unarchiver hands back a base pointer, so the cast also proves that the class itself was
  // restored. The typed pointer owns nothing and is valid only while back lives.
  const auto* typed = dynamic_cast<const Row*>(back.get());
  ASSERT_TRUE(typed) << back->archiveClassName();
  // Walks the static field table, so a field added to that table is covered without touching this
  // helper.
  for (const velk::FieldInfo& field : Row::staticFieldTable().fields) {
    EXPECT_EQ(field.constText(*typed), field.constText(row)) << field.tag;
    // A key must exist exactly when the field has a value. With status set to "" the key is there;
    // with newsIncrease unset there must be no key, or absent and empty would become the same
    // after a round trip.
    EXPECT_EQ(archive["$values"].contains(std::string(field.tag)), field.constText(row).has_value())
        << "kept under its wire tag: " << field.tag;
  }
}

TEST(InvestmentRecords, RankingAndInvestRowsCopyAndArchiveUnchanged) {
  Orvane_ChartsIssueResponseRecVO issue;
  // Puts three states into one row: fields with text, one field with empty text and one left
  // absent.
  issue.marketID = "11", issue.increase = "0.05", issue.status = "";  // newsIncrease absent
  const Orvane_ChartsIssueResponseRecVO issueCopy = issue;
  EXPECT_FALSE(issueCopy.newsIncrease) << "an absent field stays absent in a copy";
  EXPECT_EQ(issueCopy.status, "");
  EXPECT_EQ(issueCopy.increase, "0.05");
  expectArchiveRoundTrip(issue);

  Orvane_ChartsTimebargainResponseRecVO order;
  order.marketID = "21", order.tradeQuantity = "5", order.holdQuantity = "9";
  expectArchiveRoundTrip(order);

  Orvane_InvestResponseRecVO invest;
  // The name mixes markup characters with Chinese text to show that archiving returns them
  // unchanged, and the empty sort must not come back as absent.
  invest.marketID = "1", invest.marketName = "资讯 <甲&乙>", invest.sort = "";
  expectArchiveRoundTrip(invest);
}

// The planted values share the word SECRET, so a single search finds a leak of either one.
TEST(InvestmentRecords, DescriptionsKeepSecretsOut) {
  Orvane_InvestRequestVO invest;
  invest.pindCode = "PINS-SECRET", invest.sessionID = "SESSION-SECRET", invest.marketID = "-1";
  Orvane_ZMyAssetsRequsetVO assets;
  assets.pinsCode = "PINS-SECRET", assets.sessionID = "SESSION-SECRET", assets.marketID = "101";
  // Both halves are needed: the first check alone would also pass if the fields were left out, and
  // the second proves that a mask is printed.
  for (const std::string& text : {invest.description(), assets.description()}) {
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    EXPECT_NE(text.find("***"), std::string::npos) << text;
  }
  // Masking must not swallow harmless fields, which are what makes the text useful in a log.
  EXPECT_NE(assets.description().find("marketID=101"), std::string::npos) << assets.description();

  // These results keep the platform's default form; the others list their fields.
  Orvane_ChartsIssueResponseVOResultVO rank;
  rank.RETCODE = "0";
  // An object address follows the 0x and changes from run to run, so only the start can be
  // compared.
  EXPECT_TRUE(rank.description().starts_with("<Orvane_ChartsIssueResponseVOResultVO: 0x")) << rank.description();
  Orvane_GetbondinfoResponseVOResult bond;
  bond.RETCODE = "-2", bond.MESSAGE = "无", bond.name = "债";
  // Compares the whole text, which fixes the field order and shows that unset fields print as
  // (null).
  EXPECT_EQ(bond.description(),
            "<Orvane_GetbondinfoResponseVOResult[retCode=-2,retMessage=无,name=债,imageURL=(null),jumpURL=(null),"
            "status=(null)]>");
}

// The servlet path given to the defaults and the one in the channel's URL must be the same,
// otherwise the requests do not reach the installed answers.
TEST(InvestmentRecords, SimDefaultsAnswerEveryRequest) {
  sim::LoopbackServer server;
  server.start();
  sim::installInvestmentDefaults(server.servlet("/orvane/communicateServlet"));
  HttpTrade channel(server.url("/orvane/communicateServlet"));

  // Records a failure but still returns the reply, because EXPECT does not stop the test. A null
  // reply stays null through dynamic_pointer_cast, so the ASSERT after each call is what protects
  // the dereferences.
  auto send = [&](std::shared_ptr<RequestVO> request) {
    auto reply = channel.sendSynchronousRequestVO(request);
    EXPECT_TRUE(reply && !reply->error()) << request->getProtocolName();
    return reply;
  };

  // Sent with every field unset, so the defaults must answer without identity or market.
  auto invest = std::make_shared<Orvane_InvestRequestVO>();
  const auto investReply = std::dynamic_pointer_cast<Orvane_InvestResponseVO>(send(invest));
  ASSERT_TRUE(investReply);
  EXPECT_TRUE(investReply->isSuccess());
  EXPECT_FALSE(investReply->resultList->REC->empty());

  auto top5 = std::make_shared<Orvane_ChartsIssueRequestVO>();
  top5->count = "5";
  const auto issueReply = std::dynamic_pointer_cast<Orvane_ChartsIssueResponseVO>(send(top5));
  ASSERT_TRUE(issueReply && issueReply->isSuccess());
  EXPECT_EQ(issueReply->resultList->recs->size(), 5u) << "N=5 asks for the top five";

  auto allOrders = std::make_shared<Orvane_ChartsTimebargainRequestVO>();
  allOrders->count = "-1";
  const auto orderReply = std::dynamic_pointer_cast<Orvane_ChartsTimebargainResponseVO>(send(allOrders));
  ASSERT_TRUE(orderReply && orderReply->isSuccess());
  // With -1 the list must not be cut at five; the exact length is left open so the demo data can
  // grow.
  EXPECT_GT(orderReply->resultList->recs->size(), 5u);

  const auto channelReply = std::dynamic_pointer_cast<Orvane_GethyperchannelResponseVO>(
      send(std::make_shared<Orvane_GethyperchannelRequestVO>()));
  ASSERT_TRUE(channelReply && channelReply->isSuccess());
  EXPECT_FALSE(channelReply->resultList->kstdArray->empty());

  auto assets = std::make_shared<Orvane_ZMyAssetsRequsetVO>();
  assets->marketID = "101";
  const auto assetsReply = std::dynamic_pointer_cast<Orvane_ZMyAssetsResponseVO>(send(assets));
  ASSERT_TRUE(assetsReply && assetsReply->isSuccess());
  ASSERT_FALSE(assetsReply->resultList->list->empty());
  // The returned row must belong to the market that was asked for.
  EXPECT_EQ(assetsReply->resultList->list->front().marketID, "101");

  const auto bondReply =
      std::dynamic_pointer_cast<Orvane_GetbondinfoResponseVO>(send(std::make_shared<Orvane_GetbondinfoRequestVO>()));
  ASSERT_TRUE(bondReply && bondReply->result);
  // retCode() gives the code as a number, whereas the RETCODE field holds it as text.
  EXPECT_EQ(bondReply->result->retCode(), 0);
  EXPECT_TRUE(bondReply->result->name);
}

}  // namespace
