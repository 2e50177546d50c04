#pragma once

// The trader's trades as the trade query lists them: "query_trade" pages
// anchored on the module's trade cache, merged into it. Main thread but for
// the exchange.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "QV_Issue/Records/Issue_TradeRecords.h"
#include "QV_TradeKit/Records/TradeKit_Exchange.h"

class Issue_MemoryData;

// The trade numbers of the newest and the oldest cached trade; nothing with
// an empty cache.
std::optional<std::string> Issue_firstTradeID(const Issue_MemoryData& state);
std::optional<std::string> Issue_lastTradeID(const Issue_MemoryData& state);

// The request of one page: newer trades than the newest cached one (RECCNT
// "20") or an older page than the oldest one ("-20"); an empty cache sends an
// empty LAST_TRADE_ID.
std::shared_ptr<Issue_TradeQueryRequestVO> Issue_tradePageRequest(const Issue_MemoryData& state, bool older);

// Merges an accepted reply's rows into the trade cache (in reverse reply
// order, so of a number sent twice the first copy sent is the one kept).
void Issue_mergeTradePage(Issue_MemoryData& state, const Issue_TradeQueryResponseVO& reply);
