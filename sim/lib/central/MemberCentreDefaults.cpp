/*
 * Answers the member-centre requests with demo data about a few member firms. Lookups by firm and
 * the paid ranking read the shared list from demoMemberFirms, while the followed firms, follower
 * counts and per-firm markets name their ids directly. Member news are computed from their number
 * and not stored. The requests that would change something, such as following a firm or submitting
 * an application, get a plain success and alter nothing, so later queries return the same data as
 * before.
 */
#include "central/MemberCentreDefaults.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "QV_FrameWork/Records/MemberCentreRecords.h"
#include "SimServer.h"
#include "platform/foundation/NumberText.h"
#include "RecordReplies.h"

namespace sim {
namespace {

// Member news are numbered 1 .. kNewsCount for every member firm.
constexpr std::int64_t kNewsCount = 25;

// Returns null both when the id is missing and when no firm has it, so callers need one check. The
// pointer refers to an element of the static list and stays valid after the call.
const DemoMemberFirm* findMember(const std::optional<std::string>& memberID) {
  for (const DemoMemberFirm& firm : demoMemberFirms())
    if (memberID && firm.memberID == *memberID) return &firm;
  return nullptr;
}

Reply aboutUsReply(const RecordedRequest& request) {
  Framework_MemberAboutUsInfoResponseVO reply;
  auto& result = reply.result.emplace();
  const DemoMemberFirm* firm = findMember(request.element("HYBH"));
  if (!firm) {
    // The refusal is still a normal reply under the request's own name; only the result code and
    // message tell the client that it failed.
    result.RETCODE = "-1";
    result.MESSAGE = "该会员不存在";
    return Reply::xml(reply.getXmlString("hygywm"));
  }
  // This assignment replaces the whole result, so it has to come before the fields are filled in.
  result = okResult<Framework_MemberAboutUsInfoResponseResultVO>();
  result.website = "http://127.0.0.1/member/" + firm->memberID;
  result.phoneNumber = "400-800-" + firm->memberID;
  result.contactName = "王经理";
  result.moeny = "5000万元";
  // The street number is the id without its first two characters, "02" for firm 1002. The id needs
  // at least two characters, because substr throws when the start lies past the end.
  result.companyAddress = "上海市浦东新区世纪大道" + firm->memberID.substr(2) + "号";
  result.introduce = firm->name + "是交易市场的综合类会员，为客户提供开户、交易与结算服务。";
  return Reply::xml(reply.getXmlString("hygywm"));
}

Reply adReply(const RecordedRequest&) {
  Framework_MemberAdResponseVO reply;
  reply.result.emplace(okResult<Framework_MemberAdResponseResultVO>()).jsonStr =
      R"([{"title":"新客户开户礼","url":"http://127.0.0.1/ad/1.png"}])";
  return Reply::xml(reply.getXmlString("cxhygg"));
}

Framework_MemberImportNewsResponseRecVO newsItem(std::int64_t number) {
  const std::string id = platform::numtext::integerText(number);
  Framework_MemberImportNewsResponseRecVO row;
  row.newsID = id;
  row.title = "会员要闻第" + id + "期";
  row.introduce = "本期要闻摘要：市场行情回顾与下周展望。";
  // Only the day is padded, not the id: number 7 gives newsID "7" and "2024-03-07 09:30". The
  // number doubles as a day of March, so it must stay between 1 and 31.
  row.createTime = "2024-03-" + std::string(number < 10 ? "0" : "") + id + " 09:30";
  row.detailAddress = "/news/detail/" + id + ".html";
  row.imageAddress = "/news/image/" + id + ".png";
  return row;
}

// SL "0": every item newer than ID; SL "-n": the n items older than ID. Newest first.
Reply newsReply(const RecordedRequest& request) {
  // Missing fields count as "0", so a request with neither returns all 25 items. With ID 20 and SL
  // 0 the range is 21 to 25; a positive SL is treated the same way.
  const std::int64_t startID = platform::numtext::longLongValue(request.element("ID").value_or("0"));
  const std::int64_t count = platform::numtext::longLongValue(request.element("SL").value_or("0"));
  std::int64_t newest = kNewsCount;
  std::int64_t oldest = startID + 1;
  if (count < 0) {
    newest = std::min(startID - 1, kNewsCount);
    // Both ends are inclusive, hence the + 1. ID 20 with SL -5 gives newest 19 and oldest 15,
    // which is five items. Capping the count at kNewsCount keeps a huge request from pushing the
    // lower end far down.
    oldest = newest + 1 - std::min<std::int64_t>(-count, kNewsCount);
  }
  Framework_MemberImportNewsResponseVO reply;
  reply.result.emplace(okResult<Framework_MemberImportNewsResponseResultVO>());
  auto& rows = reply.resultList.emplace().recs.emplace();
  // The lower end is held at 1: ID 3 with SL -5 computes -2 to 2 and returns items 2 and 1. When
  // nothing lies in the range, as with ID 1 and a negative SL, the loop does not run and the reply
  // is a success with an empty list.
  for (std::int64_t n = newest; n >= std::max<std::int64_t>(oldest, 1); --n) rows.push_back(newsItem(n));
  return Reply::xml(reply.getXmlString("hyyw"));
}

Reply paidListingReply(const RecordedRequest&) {
  Framework_MemberInfoPaidListingResponseVO reply;
  std::string ranking;
  int place = 1;
  for (const DemoMemberFirm& firm : demoMemberFirms()) {
    // The separator goes in front of every entry but the first, so the text has none at its end.
    // It begins "1|1001|", the place coming from the order of the firm list.
    if (!ranking.empty()) ranking += ';';
    ranking += platform::numtext::integerText(place++) + "|" + firm.memberID + "|" + firm.name;
  }
  reply.result.emplace(okResult<Framework_MemberInfoPaidListingResponseResultVO>()).rankList = ranking;
  return Reply::xml(reply.getXmlString("cxjjpmhyxx"));
}

Reply openedAccountReply(const RecordedRequest&) {
  Framework_OpenedAccountInfoResponseVO reply;
  auto& result = reply.result.emplace(okResult<Framework_OpenedAccountInfoResponseResultVO>());
  // This text starts and ends with ';', unlike rankList and countInfo, so splitting it at ';'
  // gives an empty first and last part.
  result.marketID = ";12|1;13|2;";
  result.phone = "13800138000";
  result.weixinID = "demo_weixin";
  return Reply::xml(reply.getXmlString("cxysqzxkhxx"));
}

// Firm 1003 in market 15 gets the combined id "1003-15". Without online opening the address is
// empty, while the website is still filled in.
Framework_OpeningAccountByMemberIDResponseRecVO marketRow(const std::string& marketID, const std::string& memberID,
                                                          bool onlineOpening) {
  Framework_OpeningAccountByMemberIDResponseRecVO row;
  row.marketID = marketID;
  row.memberID = memberID + "-" + marketID;
  row.website = "http://127.0.0.1/member/" + memberID;
  row.address = onlineOpening ? "http://127.0.0.1/open/" + memberID + "/" + marketID : "";
  return row;
}

// 1001 opens accounts in markets 12 and 13, 1002 in 12, 1003 in 13 and (not
// online) 15; other firms in none.
Reply memberMarketsReply(const RecordedRequest& request) {
  Framework_OpeningAccountByMemberIDResponseVO reply;
  reply.result.emplace(okResult<Framework_OpeningAccountByMemberIDResponseResultVO>());
  auto& rows = reply.resultList.emplace().recs.emplace();
  // A missing id becomes empty text and matches no branch, so it gets the same successful reply
  // with no rows as an unknown firm. This differs from aboutUsReply, which refuses both.
  const std::string memberID = request.element("HYBH").value_or("");
  if (memberID == "1001") {
    rows.push_back(marketRow("12", memberID, true));
    rows.push_back(marketRow("13", memberID, true));
  } else if (memberID == "1002") {
    rows.push_back(marketRow("12", memberID, true));
  } else if (memberID == "1003") {
    rows.push_back(marketRow("13", memberID, true));
    rows.push_back(marketRow("15", memberID, false));
  }
  return Reply::xml(reply.getXmlString("hykhfw"));
}

Reply followedMembersReply(const RecordedRequest&) {
  Framework_QueryUserFoucsMembersResponseVO reply;
  reply.result.emplace(okResult<Framework_QueryUserFoucsMembersResponseResultVO>());
  auto& rows = reply.resultList.emplace().recs.emplace();
  for (const char* id : {"1001", "1003"}) rows.emplace_back().memberID = id;
  return Reply::xml(reply.getXmlString("cxyhgzhy"));
}

Reply focusNumberReply(const RecordedRequest&) {
  QV_FocusNumberResponse reply;
  // Each entry is a firm id and a count. The ids repeat those of demoMemberFirms by hand and need
  // updating with it.
  reply.result.emplace(okResult<QV_FocusNumberResponseResultVO>()).countInfo = "1001|328;1002|215;1003|96";
  return Reply::xml(reply.getXmlString("cxgzhyyhsl"));
}

}  // namespace

const std::vector<DemoMemberFirm>& demoMemberFirms() {
  // Built on the first call and shared by every later one. A firm added here appears in the paid
  // ranking and can be looked up, but has no markets and no follower count until
  // memberMarketsReply and focusNumberReply are extended.
  static const std::vector<DemoMemberFirm> firms = {
      {"1001", "华信商贸有限公司"},
      {"1002", "鼎盛贵金属经营有限公司"},
      {"1003", "恒源农产品交易服务有限公司"},
  };
  return firms;
}

void installMemberCentreDefaults(Servlet& servlet) {
  servlet.on("hygywm", aboutUsReply);
  servlet.on("cxhygg", adReply);
  servlet.on("hyyw", newsReply);
  servlet.on("cxjjpmhyxx", paidListingReply);
  // For the plain successes the name is given twice, once to register the handler and once for the
  // reply it builds; the two have to agree.
  servlet.on("zxkhsqhqyzm", plainSuccess<Framework_GetOpenAcountValidateCodeResponseVO>("zxkhsqhqyzm"));
  servlet.on("zxkhsh", plainSuccess<Framework_OpenAcountOnlineResponseVO>("zxkhsh"));
  servlet.on("cxysqzxkhxx", openedAccountReply);
  servlet.on("hykhfw", memberMarketsReply);
  servlet.on("hypf", plainSuccess<Framework_RatingsforMemberResponseVO>("hypf"));
  servlet.on("yhgzhy", plainSuccess<Framework_UserFocusMemberResponseVO>("yhgzhy"));
  servlet.on("yhqxgzhy", plainSuccess<Framework_UserFocusMemberCancelResponseVO>("yhqxgzhy"));
  servlet.on("cxyhgzhy", followedMembersReply);
  servlet.on("cxgzhyyhsl", focusNumberReply);
}

}  // namespace sim
