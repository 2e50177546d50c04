#pragma once

#include "SimServer.h"

// Default answers of the loopback operator to the account requests of the
// trading modules, on a market's trading servlet of the module's trade mode
// ("/trade/<market>/<mode>"): demo funds and holdings, every request accepted.
// The demo values are the constants below, so tests can check the sums.
namespace sim {

// Trade modes "1" and "8": "firm_info" (UF, JYSQY), "holding_query" (two rows
// with MAR, NP_PF, MV) and "get_delivery_type" (no web address).
void installIssueAccountDefaults(Servlet& tradingServlet);
// Trade mode "3": "firm_info" (one row: UF, EQT, HPF) and "holding_query"
// (two rows with O_A and QTY).
void installQuoteAccountDefaults(Servlet& tradingServlet);
// Trade mode "9": "firm_info" (UF, EQT, HPF) and "holding_query" (BU_A, BU_H,
// SE_A, SE_H, H_T). Trade mode "4" has a server of its own
// (trade/OrderBookTradingServer.h), whose demo account gives
// kDemoTimebargainFunds.
void installTurnDateAccountDefaults(Servlet& tradingServlet);

// The demo funds each servlet answers, as the module sums them up.
struct DemoFunds {
  double realfunds;
  double capital;
  double holdfunds;
  double floatPL;
  double marketValue;
};
inline constexpr DemoFunds kDemoIssueFunds{100000.5, 150000.75, 3050, 15.5, 3065.5};
inline constexpr DemoFunds kDemoQuoteFunds{80000, 95000, 81, 1200.5, 0};
// 2 x 5900 + 1 x 60900 held.
inline constexpr DemoFunds kDemoTimebargainFunds{50000, 60000, 72700, -300, 0};
inline constexpr DemoFunds kDemoTurnDateFunds{30000, 35000, 100, 150, 0};

}  // namespace sim
