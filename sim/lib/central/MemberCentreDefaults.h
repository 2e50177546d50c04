#pragma once

#include <string>
#include <vector>

// Demo answers of the loopback operator for the member-centre requests:
// "hygywm", "cxhygg", "hyyw", "cxjjpmhyxx", "zxkhsqhqyzm", "zxkhsh",
// "cxysqzxkhxx", "hykhfw", "hypf", "yhgzhy", "yhqxgzhy", "cxyhgzhy" and
// "cxgzhyyhsl".
namespace sim {

class Servlet;

// The demo member firms the answers speak of.
struct DemoMemberFirm {
  std::string memberID;
  std::string name;
};
const std::vector<DemoMemberFirm>& demoMemberFirms();

// Answers every one of those request names on `servlet`. The client sends the
// member news ("hyyw") to the economic-observer news server and the others to
// the central web service, so a demo server installs these on both servlets.
// An unknown member firm in "hygywm" is refused; the member news are numbered
// 1 to 25 for every firm and answer "0" and "-n" paging as the client asks.
void installMemberCentreDefaults(Servlet& servlet);

}  // namespace sim
