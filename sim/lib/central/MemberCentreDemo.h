#pragma once

// The member centre's demo on top of the plain member-centre answers: the
// demo member firms with gradings (1003 has none), their profiles (1003's
// with "null" and empty fields), the markets each opens accounts in (an
// unknown market, one without an opening address but of trade type "2",
// and an online opening page over HTTPS), earlier applications in both
// spellings of the state list, and the observer news with gaps in their
// numbers, pictures and detail pages.

#include <string>

namespace sim {

class LoopbackServer;
class Servlet;

// The observer news of every demo member: these numbers, newest first.
inline constexpr long long kObserverNewsIDs[] = {24, 23, 22, 21, 18, 17, 16, 15, 14, 13, 12,
                                                 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1};
// Where the online opening page of market 1001 lies below the HTTPS base.
inline constexpr const char* kMemberOpeningPagePath = "/member/open/1001.html";
inline constexpr const char* kMemberOpeningPageTitle = "在线开户";

// The answers of the central service: "cxhyzhpf", "hygywm", "hykhfw" and
// "cxysqzxkhxx". `openingBaseURL` is the HTTPS server that serves the
// opening page (empty: the market gets no opening address).
void installMemberCentreDemo(Servlet& central, const std::string& openingBaseURL);
// "hyyw" on the observer news servlet.
void installObserverNewsDemo(Servlet& observer);
// The observer news' pictures and detail pages below `detailPath` (the path
// of the store's observer detail address, "/observer/detail/"), and the
// member firms' publicity pictures below `memberFilesPath`.
void installMemberCentrePages(LoopbackServer& server, const std::string& detailPath,
                              const std::string& memberFilesPath);
// The opening page's HTML.
std::string memberOpeningPageHtml();

}  // namespace sim
