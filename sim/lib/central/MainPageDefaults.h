#pragma once

// Demo answers of the loopback operator for the main page's requests:
// "hqmktpdz", "zzsgsp", "sssp", "jjsgsp", "hqqzjmc" and "cxgg".
namespace sim {

class Servlet;

// Answers every one of those request names on `servlet`. The client sends the
// three issue commodity lists to the user-and-market service and the others
// to the central web service, so a demo server installs these on both
// servlets. The function area shows every item but "ACTIVITY".
void installMainPageDefaults(Servlet& servlet);

}  // namespace sim
