#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "HttpTrade/Shared/SharedRecords.h"

class HttpTrade;

// One funds summary of a trader, made over a channel of its own to the
// module's trading servlet (independent of the module's session): the
// firm's funds ("firm_info"), then the holdings ("holding_query"), each
// asked with the trader ID and the trading session ID. Each accepted reply
// adds its part to the summary. Nothing when the address is missing or
// unusable, an exchange fails, or the server refuses or gives no return
// code (each logged). Blocks the calling thread.
class TradeKit_FundReader {
 public:
  // `addFirm` and `addHoldings` read an accepted reply into the summary;
  // holdings are also accepted with return code `holdingsAlsoAccepted`.
  template <class FirmRequest, class HoldingRequest, class FirmReply, class HoldingReply>
  static std::optional<FundVO> read(const TraderVO& trader, const SharedText& url,
                                    void (*addFirm)(const FirmReply&, FundVO&),
                                    void (*addHoldings)(const HoldingReply&, FundVO&),
                                    std::int64_t holdingsAlsoAccepted = 0) {
    const auto channel = open(url);
    if (!channel) return std::nullopt;
    FundVO fund;
    const auto firm = ask<FirmRequest>(*channel, trader, 0);
    const auto* firmReply = dynamic_cast<const FirmReply*>(firm.get());
    if (!firmReply) return std::nullopt;
    addFirm(*firmReply, fund);
    const auto holdings = ask<HoldingRequest>(*channel, trader, holdingsAlsoAccepted);
    const auto* holdingReply = dynamic_cast<const HoldingReply*>(holdings.get());
    if (!holdingReply) return std::nullopt;
    addHoldings(*holdingReply, fund);
    return fund;
  }

  // A number field of a reply (0 when absent or not a number).
  static double number(const velk::Text& text);

 private:
  static std::shared_ptr<HttpTrade> open(const SharedText& url);
  template <class Request>
  static std::shared_ptr<const ResponseVO> ask(HttpTrade& channel, const TraderVO& trader, std::int64_t alsoAccepted) {
    auto request = std::make_shared<Request>();
    request->userID = trader.traderID;
    request->sessionID = trader.sessionID;
    return send(channel, std::move(request), alsoAccepted);
  }
  // The reply when its return code is 0 (or `alsoAccepted`), else null after logging why not.
  static std::shared_ptr<const ResponseVO> send(HttpTrade& channel, std::shared_ptr<const RequestVO> request,
                                                std::int64_t alsoAccepted);
};
