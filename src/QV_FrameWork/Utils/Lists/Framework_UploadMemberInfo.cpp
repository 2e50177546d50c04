/*
 * Seeds and updates the member list, which lives in the archive, in the Framework_MemoryData store
 * and, as an update time, in the defaults. uploadMemberInfo fills an empty archive from the
 * bundled reply before it queues queryMemberInfo, so the query has a list and a time to build on.
 * The query merges changed rows into the archived list, hands the result to the store and queues
 * missing logos. It writes the time at the end, and a failed query leaves list and time as they
 * were.
 */
#include "QV_FrameWork/Utils/Lists/Framework_UploadMemberInfo.h"

#include <exception>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/VelkLog.h"
#include "QV_FrameWork/Records/AccountSecurityRecords.h"
#include "QV_FrameWork/SupportingFiles/Framework_MemoryData.h"
#include "QV_FrameWork/Utils/Framework_NSUserDefaultsTools.h"
#include "QV_FrameWork/Utils/Lists/Framework_ListRules.h"
#include "QV_FrameWork/Utils/Lists/Framework_LogoPrefetch.h"
#include "QV_FrameWork/Utils/Lists/Framework_SeedFile.h"
#include "platform/foundation/Dispatch.h"

namespace {

using MemberRow = Framework_QureyAllMemberInfoResponseRecVO;

// The result refers into the reply, or to the shared empty vector when the reply has no list, so
// it must not be kept beyond the reply's life.
const std::vector<MemberRow>& rowsOf(const Framework_QureyAllMemberInfoResponseVO& reply) {
  static const std::vector<MemberRow> none;
  return reply.resultList && reply.resultList->recs ? *reply.resultList->recs : none;
}

}  // namespace

// Both flags must be "Y"; a missing value fails the test. Members use "Y" for their status where
// markets use "1", so the two tests cannot be exchanged.
bool Framework_UploadMemberInfo::isListed(const MemberRow& member) { return member.status == "Y" && member.isShow == "Y"; }

void Framework_UploadMemberInfo::sortMembers(Framework_MemberArray& list) { framework_lists::sortRows(list); }

// Rows replace entries with the same ID. A member whose changed row has isShow "N" is erased and
// not added again, which is how hidden members leave the archive.
Framework_MemberArray Framework_UploadMemberInfo::mergeRows(Framework_MemberArray list, const std::vector<MemberRow>& rows) {
  return framework_lists::mergeRows(std::move(list), rows, &isListed);
}

void Framework_UploadMemberInfo::uploadMemberInfo() {
  try {
    if (Framework_MemoryDataCacheTools::getShareAllMember().empty()) writeFileInfoToSandbox();
  } catch (const std::exception& e) {
    // The error ends here and does not reach the caller; the return also keeps the query from
    // being queued.
    VLOG_ERROR("member list not seeded: %s", e.what());
    return;
  }
  platform::dispatch::globalQueue().async([] { queryMemberInfo(); });
}

void Framework_UploadMemberInfo::writeFileInfoToSandbox() {
  Framework_QureyAllMemberInfoResponseVO reply;
  Framework_QureyAllMemberInfoRequestVO request;
  reply.setValueFromXmlStr(framework_lists::readSeedFile("allmemberInfo.txt"), &request);

  Framework_MemberArray list;
  if (!rowsOf(reply).empty()) {
    // Rows that fail isListed are left out, so a seed with rows can still give an empty list,
    // which is then archived as such.
    list = framework_lists::seedRows(rowsOf(reply), &isListed);
    Framework_MemoryDataCacheTools::setShareAllMember(list);
  }
  // Read before the move below, after which the list no longer shows whether it held members.
  const bool listed = !list.empty();
  Framework_MemoryData::GetInstance()->setAllMemeberInfoArray(std::move(list));
  if (listed)
    Framework_NSUserDefaultsTools::setAllMemberInfoUpdateTime(reply.result ? reply.result->uptime : std::nullopt);
}

void Framework_UploadMemberInfo::queryMemberInfo() {
  auto store = Framework_MemoryData::GetInstance();
  // One channel serves both the query and its failure report, so this single check covers the two
  // uses.
  std::shared_ptr<HttpTrade> httpTrade = store->httpTrade();
  if (!httpTrade) return;

  auto request = std::make_shared<Framework_QureyAllMemberInfoRequestVO>();
  request->memberID = "-1";
  request->uptime = Framework_NSUserDefaultsTools::getAllMemberInfoUpdateTime().value_or("");
  std::shared_ptr<ResponseVO> response = httpTrade->sendSynchronousRequestVO(request);
  if (!response) return;

  // A transport error is handled before the cast, as only a reply that arrived can be examined for
  // its result. The report is sent asynchronously with no handler, so its own outcome is not
  // followed up.
  if (const VelkError* error = response->error()) {
    VLOG_ERROR("###查询所有会员错误:%s", HttpTrade::errorTextForCode(error->code()).c_str());
    auto report = std::make_shared<Framework_InfoErrorRequestVO>(Framework_InfoErrorRequestVO::sendErrorInfo(
        "查会员错误！", httpTrade->communicateURL(), *request, error->code()));
    httpTrade->sendAsynchronousRequestVO(report, nullptr);
    return;
  }
  const auto* reply = dynamic_cast<const Framework_QureyAllMemberInfoResponseVO*>(response.get());
  if (!reply) return;
  if (!memberlist::succeeded(*reply)) {
    VLOG_ERROR("##查询所有会员错误:%s", reply->result->MESSAGE.value_or("(null)").c_str());
    return;
  }

  const std::vector<MemberRow>& rows = rowsOf(*reply);
  // The archived list is the base for the merge, because the reply is taken as changes to it. When
  // nothing changed, the same list still goes to the store, which a start with a filled archive
  // has not done yet.
  Framework_MemberArray list = Framework_MemoryDataCacheTools::getShareAllMember();
  if (!rows.empty()) {
    list = mergeRows(std::move(list), rows);
    Framework_MemoryDataCacheTools::setShareAllMember(list);
  }
  std::vector<std::string> logos;
  logos.reserve(list.size());
  for (const MemberRow& member : list) logos.push_back(member.logo.value_or(""));
  // Kept for the time decision at the end, when the list has already been moved away.
  const bool empty = list.empty();
  store->setAllMemeberInfoArray(std::move(list));

  Framework_LogoPrefetch::prefetch(store->fileServer().value_or(""), logos);

  // Every successful reply moves the time forward, even one without rows, as long as it carries a
  // time. The empty string that may replace it below has the same effect as a removed key, since
  // the request falls back to "" as well.
  Framework_NSUserDefaultsTools::setAllMemberInfoUpdateTime(reply->result ? reply->result->uptime : std::nullopt);
  // Nothing listed: ask for the whole list next time.
  if (rows.empty() && empty) Framework_NSUserDefaultsTools::setAllMemberInfoUpdateTime(std::string());
}
