#pragma once

#include "SimServer.h"

namespace sim {

// On the central web-service servlet: "tjdzhbdxx" (binding submission) and
// "jyydlfh" (trader logon report), both accepted.
void installTraderReportDefaults(Servlet& centralServlet);

}  // namespace sim
