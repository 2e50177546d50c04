#pragma once

#include "SimServer.h"

// Default answers of the loopback operator to the requests shared by several
// modules: demo values, every request accepted.
namespace sim {

// On a market's trading servlet: "user_login" (a new positive session ID per
// logon; a logon without trader ID is refused), "user_logoff", "check_user",
// "change_password" and "check_user_login_broke".
void installCommonRequestDefaults(Servlet& tradingServlet);

// On the user-and-market servlet: "getframeservername".
void installServerNameDefaults(Servlet& userAndMarketServlet);

// On a news servlet: "getad" (an empty advertisement list) and "adstat".
void installAdvertisementDefaults(Servlet& newsServlet);

}  // namespace sim
