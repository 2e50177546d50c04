#pragma once

// "sys_time_query" as the loopback trading servers answer it (issue,
// time-bargain): the checks of LAST_ID, TD_CNT and CU_LG, and the reply with
// the time, the date, the broadcasts after LAST_ID (broadcast i has ID i + 1;
// L_ID the newest), the trade total TD_TTL, the fills since the TD_CNT the
// client knows (the last 50 at most) and the trade day (left out when empty).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SimServer.h"
#include "world/DemoWorld.h"

namespace sim {

struct SysTimeFill {
  std::int64_t orderNO = 0;
  std::string commodityID;
  std::int64_t quantity = 0;
};

// The refusal (code `badField`, a MESSAGE naming the element) of a request
// whose LAST_ID or TD_CNT is not a whole number or whose CU_LG is not "0" or
// "1"; nothing when they are fine.
std::optional<Reply> sysTimeRefusal(const RecordedRequest& request, std::int64_t badField);

// The time (and, with `currentDate` empty, the date) is the demo day's
// clock of `world`.
Reply sysTimeReply(const RecordedRequest& request, const std::vector<std::string>& broadcasts,
                   const std::vector<SysTimeFill>& trades, const DemoWorld& world, const std::string& currentDate,
                   const std::string& day);

}  // namespace sim
