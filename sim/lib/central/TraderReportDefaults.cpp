/*
 * Registers two fixed answers, one for a trader binding and one for a trader logon report, that
 * report success with RETCODE "0" and an empty MESSAGE whatever the request holds, without reading
 * it.
 */
#include "central/TraderReportDefaults.h"

#include "QV_FrameWork/Records/TraderReportRecords.h"

namespace sim {

void installTraderReportDefaults(Servlet& servlet) {
  servlet.on("tjdzhbdxx", [](const RecordedRequest&) {
    TradeManager_SubmitBindingTraderInfoResponseVO reply;
    auto& result = reply.result.emplace();
    result.RETCODE = "0";
    result.MESSAGE = "";
    return Reply::xml(reply.getXmlString("tjdzhbdxx"));
  });

  servlet.on("jyydlfh", [](const RecordedRequest&) {
    TradeManager_JyydlfhResponseVO reply;
    auto& result = reply.result.emplace();
    result.RETCODE = "0";
    result.MESSAGE = "";
    return Reply::xml(reply.getXmlString("jyydlfh"));
  });
}

}  // namespace sim
