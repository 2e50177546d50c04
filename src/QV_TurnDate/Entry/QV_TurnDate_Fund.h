#pragma once

#include <optional>

#include "HttpTrade/Shared/SharedRecords.h"

// One funds summary of a turn-date trader over a channel of its own:
// realfunds UF, capital EQT and floatPL HPF of "firm_info"; holdfunds the sum
// of BU_A x BU_H + SE_A x SE_H over "holding_query". Nothing when an exchange
// fails, the server refuses or gives no return code. Blocks the calling thread.
std::optional<FundVO> QV_TurnDate_fundByTraderVO(const TraderVO& trader, const SharedText& url);
