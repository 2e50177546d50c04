/*
 * Serves the member list, the gradings and a key-value store of settings, all seeded from one
 * FrameListsDemo. Members and gradings are copied into their handlers and stay fixed. The settings
 * move into a SavedSettings object shared by the reading and the saving handler, so a value saved
 * by one request is returned by later ones. That object lives as long as the handlers do, and each
 * installation starts a fresh one.
 */
#include "central/FrameListsDefaults.h"

#include <memory>
#include <mutex>

#include "SimServer.h"
#include "RecordReplies.h"

namespace sim {
namespace {

// The settings saved with "scgxhxx", shared by the handlers of one servlet.
struct SavedSettings {
  // Handlers run on the server's threads, so hold this for every access to `values` once the
  // handlers are registered.
  std::mutex mutex;
  std::map<std::string, std::string> values;
};

}  // namespace

std::vector<Framework_QureyAllMemberInfoResponseRecVO> demoMemberRows() {
  struct Row {
    const char *id, *name, *longName, *shortName, *sort, *markets;
  };
  // The IDs are also the keys of the default gradings in FrameListsDemo, so change them together.
  // Each markets text starts and ends with ";", and entries are separated by it:
  // ";1001|0021;1002|0034;" holds two.
  const Row rows[] = {
      {"1001", "华信商贸", "华信商贸有限公司", "华信", "1", ";1001|0012;"},
      {"1002", "鼎盛贵金属", "鼎盛贵金属经营有限公司", "鼎盛", "2", ";1001|0021;1002|0034;"},
      {"1003", "恒源农产品", "恒源农产品交易服务有限公司", "恒源", "3", ";1001|0031;1002|0032;"},
  };
  std::vector<Framework_QureyAllMemberInfoResponseRecVO> members;
  for (const Row& row : rows) {
    Framework_QureyAllMemberInfoResponseRecVO member;
    member.memberID = row.id;
    member.name = row.name;
    // The picture paths are derived from the ID and carry no host, for example
    // "/member/logo/1001.png".
    member.logo = std::string("/member/logo/") + row.id + ".png";
    member.status = "Y";
    member.sort = row.sort;
    member.isShow = "Y";
    member.marketIDs = row.markets;
    member.memeberLongName = row.longName;
    member.shortName = row.shortName;
    member.barcodeUrl = std::string("/member/barcode/") + row.id + ".png";
    member.publicityPicture = std::string("/member/publicity/") + row.id + ".jpg";
    members.push_back(std::move(member));
  }
  return members;
}

void installFrameListsDefaults(Servlet& servlet, FrameListsDemo demo) {
  auto saved = std::make_shared<SavedSettings>();
  saved->values = demo.settings;

  servlet.on("cxsyhyxx", [members = demo.members, uptime = demo.membersUptime](const RecordedRequest& request) {
    Framework_QureyAllMemberInfoResponseVO reply;
    reply.result.emplace(okResult<Framework_QureyAllMemberInfoResponseResultVO>()).uptime = uptime;
    auto& list = reply.resultList.emplace();
    // The times are compared for equality, not order: only an exact match omits the rows, and even
    // a later time gets the full list. The reply carries uptime in both cases, so the client can
    // send it back next time.
    if (request.element("GXSJ").value_or("") != uptime) list.recs = members;
    return Reply::xml(reply.getXmlString("cxsyhyxx"));
  });

  servlet.on("cxhyzhpf", [gradings = demo.gradings](const RecordedRequest&) {
    std::string text;
    // The map iterates in key order, so the defaults give ";1001:5;1002:4;1003:4;" once the
    // leading separator is added below. With no gradings the text is just ";".
    for (const auto& [memberID, grade] : gradings) text += memberID + ":" + grade + ";";
    Framework_QueryMemberGradingResponseVO reply;
    reply.result.emplace(okResult<Framework_QueryMemberGradingResponseResultVO>()).gradings = ";" + text;
    return Reply::xml(reply.getXmlString("cxhyzhpf"));
  });

  servlet.on("hqgxhxx", [saved](const RecordedRequest& request) {
    Framework_SyncCustomInfoFromServerResponseVO reply;
    auto& result = reply.result.emplace(okResult<Framework_SyncCustomInfoFromServerResponseResultVO>());
    // The lock stays held until the value has been copied out, since a concurrent save could
    // change the string the iterator points to. An unknown key still gets a success reply, with
    // the value left unset.
    std::lock_guard lock(saved->mutex);
    if (auto it = saved->values.find(request.element("KEY").value_or("")); it != saved->values.end())
      result.value = it->second;
    return Reply::xml(reply.getXmlString("hqgxhxx"));
  });

  servlet.on("scgxhxx", [saved](const RecordedRequest& request) {
    Framework_SyncCustomInfoToServerResponseVO reply;
    auto& result = reply.result.emplace(okResult<Framework_SyncCustomInfoToServerResponseResultVO>());
    const auto key = request.element("KEY");
    if (!key || key->empty()) {
      // The success result is overwritten in place, so a refusal travels in the same envelope and
      // nothing is stored.
      result.RETCODE = "-1";
      result.MESSAGE = "设置项不能为空";
    } else {
      std::lock_guard lock(saved->mutex);
      // Adds the key or overwrites its earlier value. A missing VALUE is stored as empty text, so
      // later reads find the key present instead of absent.
      saved->values[*key] = request.element("VALUE").value_or("");
    }
    return Reply::xml(reply.getXmlString("scgxhxx"));
  });
}

}  // namespace sim
