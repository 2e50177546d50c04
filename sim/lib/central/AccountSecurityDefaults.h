#pragma once

// Demo answers of the loopback operator for the user's own account requests:
// "checkuser", "backpwd_q", "cq", "mq", "register_q", "weixinlogon",
// "qqlogon", "kvddl", "xgyhjcxx", "gyappxx" and "send_velk_error_info".
namespace sim {

class Servlet;

// Answers every one of those request names on `servlet` with a well-formed
// success reply. The client sends "gyappxx" and "send_velk_error_info" to the
// central web service and the others to the user-and-market service, so a
// demo server installs these on both servlets.
void installAccountSecurityDefaults(Servlet& servlet);

}  // namespace sim
