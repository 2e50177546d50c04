#include "modules/TradingFundsDefaults.h"

namespace sim {

void installIssueAccountDefaults(Servlet& servlet) {
  servlet.reply("firm_info", Envelope::ok("firm_info")
                                 .fields({{"FI", "1001"}, {"FN", "演示交易商"}, {"TP", "0"}, {"IF", "90000"},
                                          {"MV", "3065.5"}, {"UF", "100000.5"}, {"JYSQY", "150000.75"}})
                                 .reply());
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
  servlet.reply("holding_query", Envelope::ok("holding_query")
                                     .field("TTLREC", "2")
                                     .row(Fields{{"CO_I", "Q001"}, {"TY", "1"}, {"QTY", "2"}, {"O_A", "10.5"}})
                                     .row(Fields{{"CO_I", "Q002"}, {"TY", "2"}, {"QTY", "3"}, {"O_A", "20"}})
                                     .reply());
}

}  // namespace sim
