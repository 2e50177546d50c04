/*
 * Answers member-centre requests with fixed demo data, and serves the pictures and pages that the
 * observer news points to. Each answer function fills a reply record and turns it into XML under
 * the request's own name; what varies comes from the member ID in HYBH and, for the news, from ID
 * and SL. The install functions register these handlers once, and the handlers keep nothing
 * between requests. The news rows carry relative addresses such as "news/24.html", so the pages
 * must be registered under the detail path that goes with them.
 */
#include "central/MemberCentreDemo.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>

#include "QV_FrameWork/Records/MemberCentreRecords.h"
#include "QV_FrameWork/Records/MemberListRecords.h"
#include "RecordReplies.h"
#include "SimServer.h"
#include "central/FrameListsDefaults.h"
#include "media/DemoPictures.h"
#include "platform/foundation/NumberText.h"

namespace sim {
namespace {

Reply memberDemoGradings(const RecordedRequest&) {
  Framework_QueryMemberGradingResponseVO reply;
  // Every "id:grading" entry stands between two semicolons, the first and the last included.
  reply.result.emplace(okResult<Framework_QueryMemberGradingResponseResultVO>()).gradings = ";1001:4.5;1002:3.5;";
  return Reply::xml(reply.getXmlString("cxhyzhpf"));
}

Reply memberDemoProfile(const RecordedRequest& request) {
  // A request without HYBH counts as the empty ID, which matches no demo member and so ends in the
  // "-1" answer.
  const std::string memberID = request.element("HYBH").value_or("");
  Framework_MemberAboutUsInfoResponseVO reply;
  auto& result = reply.result.emplace(okResult<Framework_MemberAboutUsInfoResponseResultVO>());
  if (memberID == "1003") {
    // A member that filled in little: "null" and empty fields show no row.
    result.introduce = "恒源农产品为农产品现货交易提供开户与结算服务。";
    result.website = "null";
    result.phoneNumber = "400-800-1003";
    // companyAddress is not set at all here, so this profile covers three kinds of missing value:
    // the text "null", an empty text and an unset field.
    result.contactName = "";
    result.moeny = "null";
    return Reply::xml(reply.getXmlString("hygywm"));
  }
  // The result starts out as a success, so an unknown member has to overwrite both RETCODE and
  // MESSAGE.
  if (memberID != "1001" && memberID != "1002") {
    result.RETCODE = "-1";
    result.MESSAGE = "该会员不存在";
    return Reply::xml(reply.getXmlString("hygywm"));
  }
  result.introduce = "本会员是交易市场的综合类会员，为客户提供开户、交易、结算与投资咨询服务，"
                     "服务网点遍布全国主要城市。";
  result.website = "http://127.0.0.1/member/" + memberID;
  result.phoneNumber = "400-800-" + memberID;
  result.contactName = "王经理";
  result.moeny = "5000万元";
  // Drops the first two characters: "1001" gives house number "01". The check above leaves only
  // four-character IDs here; substr(2) would throw on a text shorter than two.
  result.companyAddress = "上海市浦东新区世纪大道" + memberID.substr(2) + "号";
  return Reply::xml(reply.getXmlString("hygywm"));
}

Framework_OpeningAccountByMemberIDResponseRecVO memberDemoMarketRow(const std::string& marketID,
                                                                    const std::string& memberID,
                                                                    const std::string& address) {
  Framework_OpeningAccountByMemberIDResponseRecVO row;
  row.marketID = marketID;
  // The same firm gets its own member ID in each market: member "1001" at market "1002" becomes
  // "1001-1002".
  row.memberID = memberID + "-" + marketID;
  row.website = "http://127.0.0.1/member/" + memberID;
  row.address = address;
  return row;
}

// Every member: market 1001 with the online opening page, market 1002
// without an address (its trade type is "2"), and market 9999, which the
// store does not know. Member 1003 has no markets.
Reply memberDemoMarkets(const std::string& openingAddress, const RecordedRequest& request) {
  const std::string memberID = request.element("HYBH").value_or("");
  Framework_OpeningAccountByMemberIDResponseVO reply;
  reply.result.emplace(okResult<Framework_OpeningAccountByMemberIDResponseResultVO>());
  // The list is created before the member is looked at, so 1003 gets a list that is present but
  // empty.
  auto& rows = reply.resultList.emplace().recs.emplace();
  if (memberID != "1003") {
    rows.push_back(memberDemoMarketRow("1001", memberID, openingAddress));
    rows.push_back(memberDemoMarketRow("1002", memberID, ""));
    rows.push_back(memberDemoMarketRow("9999", memberID, "http://127.0.0.1/unknown"));
  }
  return Reply::xml(reply.getXmlString("hykhfw"));
}

// Member 1002 has applied at market 1002 ("id|state"); member 1001 has an
// application under review at market 1002 written "id:state".
Reply memberDemoApplications(const RecordedRequest& request) {
  const std::string memberID = request.element("HYBH").value_or("");
  Framework_OpenedAccountInfoResponseVO reply;
  auto& result = reply.result.emplace(okResult<Framework_OpenedAccountInfoResponseResultVO>());
  result.marketID = memberID == "1001" ? ";1002:1;" : memberID == "1002" ? ";1002|2;" : "";
  return Reply::xml(reply.getXmlString("cxysqzxkhxx"));
}

Framework_MemberImportNewsResponseRecVO observerDemoItem(const std::string& memberID, std::int64_t number) {
  const std::string id = platform::numtext::integerText(number);
  Framework_MemberImportNewsResponseRecVO row;
  row.newsID = id;
  row.title = "会员" + memberID + "要闻第" + id + "期：\"现货\"市场周评";
  row.introduce = "本期要闻回顾了本周现货市场的成交与价格走势，分析了主要品种的供需变化，"
                  "并对下周行情作出展望，供投资者参考。";
  // The news number doubles as the day in March, so numbers must stay within 1 to 31: 7 gives
  // "2024-03-07 09:30", 24 gives "2024-03-24 09:30".
  row.createTime = "2024-03-" + std::string(number < 10 ? "0" : "") + id + " 09:30";
  row.detailAddress = "news/" + id + ".html";
  row.imageAddress = "image/" + id + ".png";
  return row;
}

// SL "0": every item newer than ID; SL "-n": the n items older than ID.
Reply observerDemoNews(const RecordedRequest& request) {
  const std::string memberID = request.element("HYBH").value_or("");
  const std::int64_t startID = platform::numtext::longLongValue(request.element("ID").value_or("0"));
  const std::int64_t count = platform::numtext::longLongValue(request.element("SL").value_or("0"));
  Framework_MemberImportNewsResponseVO reply;
  reply.result.emplace(okResult<Framework_MemberImportNewsResponseResultVO>());
  auto& rows = reply.resultList.emplace().recs.emplace();
  // The numbers run from newest to oldest, so rows keep that order and the first n older items are
  // the nearest ones. With ID 21, SL "0" gives 24, 23 and 22, while SL "-3" gives 18, 17 and 16
  // across the gap.
  for (const long long id : kObserverNewsIDs) {
    // A positive SL acts like "0" and sets no limit. Without ID the start is 0, so this returns
    // the whole list, and a negative SL returns nothing.
    if (count >= 0 && id > startID) rows.push_back(observerDemoItem(memberID, id));
    if (count < 0 && id < startID && static_cast<std::int64_t>(rows.size()) < -count)
      rows.push_back(observerDemoItem(memberID, id));
  }
  return Reply::xml(reply.getXmlString("hyyw"));
}

}  // namespace

std::string memberOpeningPageHtml() {
  return std::string("<html><head><meta charset='utf-8'><title>") + kMemberOpeningPageTitle +
         "</title></head><body style='font-family:sans-serif;padding:16px'><h2>在线开户</h2>"
         "<p>请填写开户资料，工作人员将在一个工作日内与您联系。</p></body></html>";
}

void installMemberCentreDemo(Servlet& central, const std::string& openingBaseURL) {
  // An empty base must stay empty: joined with the path it would send a bare
  // "/member/open/1001.html" as the address.
  const std::string opening = openingBaseURL.empty() ? std::string() : openingBaseURL + kMemberOpeningPagePath;
  central.on("cxhyzhpf", memberDemoGradings);
  central.on("hygywm", memberDemoProfile);
  // The address is captured by value because the handler is called after this function has
  // returned.
  central.on("hykhfw", [opening](const RecordedRequest& request) { return memberDemoMarkets(opening, request); });
  central.on("cxysqzxkhxx", memberDemoApplications);
}

void installObserverNewsDemo(Servlet& observer) { observer.on("hyyw", observerDemoNews); }

void installMemberCentrePages(LoopbackServer& server, const std::string& detailPath,
                              const std::string& memberFilesPath) {
  // Drawn once and shared by all news items; each handler holds a reference, so the bytes live as
  // long as the handlers do. detailPath needs its closing slash, since "image/" and "news/" are
  // appended directly.
  auto picture = std::make_shared<const std::string>(demoLogoPng("要闻", QColor(52, 120, 200), 144));
  for (const long long id : kObserverNewsIDs) {
    const std::string number = platform::numtext::integerText(id);
    server.onGet(detailPath + "image/" + number + ".png", [picture](const RecordedRequest&) {
      Reply reply;
      reply.body = *picture;
      reply.contentType = "image/png";
      return reply;
    });
    server.onGet(detailPath + "news/" + number + ".html", [number](const RecordedRequest&) {
      Reply reply;
      reply.body = "<html><head><meta charset='utf-8'></head><body style='font-family:sans-serif;padding:12px'>"
                   "<h3>会员要闻第" + number + "期</h3><p>本周现货市场成交活跃，价格稳中有升。</p></body></html>";
      reply.contentType = "text/html; charset=utf-8";
      return reply;
    });
  }
  const auto members = demoMemberRows();
  for (std::size_t i = 0; i < members.size(); ++i) {
    // A member without a picture gets no handler, and the check makes the dereference in the path
    // below valid.
    if (!members[i].publicityPicture) continue;
    // The blue part rises by 40 per member, 60, 100, 140 and so on, and stays within QColor's
    // limit of 255 for the first five rows only.
    auto bytes = std::make_shared<const std::string>(
        demoLogoPng(members[i].shortName.value_or("会员"), QColor(232, 90, 60 + static_cast<int>(i) * 40), 300));
    server.onGet(memberFilesPath + *members[i].publicityPicture, [bytes](const RecordedRequest&) {
      Reply reply;
      reply.body = *bytes;
      reply.contentType = "image/png";
      return reply;
    });
  }
}

}  // namespace sim
