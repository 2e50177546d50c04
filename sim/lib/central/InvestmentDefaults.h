#pragma once

// Demo answers of the loopback operator for the main page's investment,
// ranking, fast-track and asset requests: "iinfo", "tzprank", "ddrank",
// "gethyperchannel", "wdzc" and "getbondinfo".
namespace sim {

class Servlet;

// Answers every one of those request names on `servlet` with a well-formed
// success reply. The client sends the two rankings to the quotation web
// service, so a demo server installs these on that servlet too.
void installInvestmentDefaults(Servlet& servlet);

}  // namespace sim
