#pragma once

// Demo answers of the loopback operator for the frame's requests to the
// central web service: the member list "cxsyhyxx", the member gradings
// "cxhyzhpf" and the user's personal settings "hqgxhxx" / "scgxhxx".

#include <map>
#include <string>
#include <vector>

#include "QV_FrameWork/Records/MemberListRecords.h"

namespace sim {

class Servlet;

// The demo member firms as member rows: active, shown, sorted 1, 2, 3.
std::vector<Framework_QureyAllMemberInfoResponseRecVO> demoMemberRows();

struct FrameListsDemo {
  // "cxsyhyxx": every row, unless the request sends this update time (then none).
  std::vector<Framework_QureyAllMemberInfoResponseRecVO> members = demoMemberRows();
  std::string membersUptime = "2024-01-02 09:00:00";
  // "cxhyzhpf": member ID -> grade.
  std::map<std::string, std::string> gradings{{"1001", "5"}, {"1002", "4"}, {"1003", "4"}};
  // "hqgxhxx" answers the value saved under KEY (absent: no VALUE); "scgxhxx"
  // saves one. Shared by every user of the demo.
  std::map<std::string, std::string> settings{{"bmi", "1001|880101;1002|880102"}};
};

// Answers the four request names on the central web service's `servlet`.
void installFrameListsDefaults(Servlet& servlet, FrameListsDemo demo = {});

}  // namespace sim
