/*
 * Registers fixed answers to the account requests of several trading modules on the servlet it is
 * given. Each request name gets one prepared reply, so what the request contains makes no
 * difference. The funds and holdings are chosen so that their sums give the demo constants in the
 * header; a change to either side has to be made to both.
 */
#include "modules/TradingFundsDefaults.h"

namespace sim {

void installIssueAccountDefaults(Servlet& servlet) {
  servlet.reply("firm_info", Envelope::ok("firm_info")
                                 .fields({{"FI", "1001"}, {"FN", "演示交易商"}, {"TP", "0"}, {"IF", "90000"},
                                          {"MV", "3065.5"}, {"UF", "100000.5"}, {"JYSQY", "150000.75"}})
                                 .reply());
  // The rows add up to kDemoIssueFunds: MAR 1050 + 2000 = 3050 (holdfunds), NP_PF 25.5 - 10 = 15.5
  // (floatPL), MV 1075.5 + 1990 = 3065.5 (marketValue). TTLREC has to match the number of rows.
  servlet.reply("holding_query",
                Envelope::ok("holding_query")
                    .field("TTLREC", "2")
                    .row(Fields{{"CO_I", "600001"}, {"SE_H", "100"}, {"S_V_H", "100"}, {"BU_A", "10.5"},
                                {"MAR", "1050"}, {"NP_PF", "25.5"}, {"MV", "1075.5"}})
                    .row(Fields{{"CO_I", "600002"}, {"SE_H", "200"}, {"S_V_H", "150"}, {"BU_A", "10"},
                                {"MAR", "2000"}, {"NP_PF", "-10"}, {"MV", "1990"}})
                    .reply());
  servlet.reply("get_delivery_type", Envelope::ok("get_delivery_type").reply());
}

void installQuoteAccountDefaults(Servlet& servlet) {
  servlet.reply("firm_info", Envelope::ok("firm_info")
                                 .row(Fields{{"FI", "1001"}, {"FN", "演示交易商"}, {"UF", "80000"}, {"EQT", "95000"},
                                             {"HPF", "1200.5"}, {"C_STA", "N"}})
                                 .reply());
  // The sum of QTY times O_A gives the holdfunds of kDemoQuoteFunds: 2 * 10.5 + 3 * 20 = 81.
  servlet.reply("holding_query", Envelope::ok("holding_query")
                                     .field("TTLREC", "2")
                                     .row(Fields{{"CO_I", "Q001"}, {"TY", "1"}, {"QTY", "2"}, {"O_A", "10.5"}})
                                     .row(Fields{{"CO_I", "Q002"}, {"TY", "2"}, {"QTY", "3"}, {"O_A", "20"}})
                                     .reply());
}

namespace {

// "firm_info" and "holding_query" of the time-bargain and turn-date servlets.
void installOrderAccountDefaults(Servlet& servlet, const DemoFunds& funds, const Fields& holding) {
  // The amounts come from the constants, so these fields follow a change there. The cast drops any
  // fraction, so only whole amounts arrive unchanged: 30000 is sent as "30000", without the
  // decimals std::to_string would give a double.
  servlet.reply("firm_info", Envelope::ok("firm_info")
                                 .fields({{"FI", "1001"}, {"FN", "演示交易商"},
                                          {"UF", std::to_string(static_cast<long long>(funds.realfunds))},
                                          {"EQT", std::to_string(static_cast<long long>(funds.capital))},
                                          {"HPF", std::to_string(static_cast<long long>(funds.floatPL))}})
                                 .reply());
  servlet.reply("holding_query", Envelope::ok("holding_query").field("TTLREC", "1").row(holding).reply());
}

}  // namespace

void installTurnDateAccountDefaults(Servlet& servlet) {
  // The holding is worth BU_H * BU_A = 10 * 10 = 100, the holdfunds of kDemoTurnDateFunds. The
  // sell side is zero and adds nothing.
  installOrderAccountDefaults(servlet, kDemoTurnDateFunds,
                              Fields{{"CO_I", "D001"}, {"BU_H", "10"}, {"SE_H", "0"}, {"BU_A", "10"}, {"SE_A", "0"},
                                     {"H_T", "1"}});
}

}  // namespace sim
