#pragma once

// Small services shared by the trader logon, the trade-server preparation,
// the log-off and the check thread: one synchronous exchange, the report of a
// failed exchange, simple alerts on the main queue, a record field's text and
// the choice among several trade servers.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Communicate/VelkError.h"
#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"

class TradeManager_MemoryData;

namespace tm_sessions {

// The text of a record field, "" when absent.
inline std::string fieldText(const velk::Text& value) { return value.value_or(""); }

// A uniformly chosen index below `count` (count > 0): which of a market's
// trade servers to use.
std::size_t randomServerIndex(std::size_t count);

// The outcome of one synchronous exchange: the reply of the expected class,
// or the transport error (with an error, reply is null).
template <class Reply>
struct Exchange {
  std::shared_ptr<ResponseVO> response;
  const Reply* reply = nullptr;
  std::optional<VelkError> error;
};

// Sends `request` on `channel` (the calling thread waits). A missing channel
// or reply counts as a failed exchange (code 4).
template <class Reply>
Exchange<Reply> exchange(const std::shared_ptr<HttpTrade>& channel, std::shared_ptr<const RequestVO> request) {
  Exchange<Reply> out;
  if (!channel) {
    out.error = HttpTrade::errorWithCode(4);
    return out;
  }
  out.response = channel->sendSynchronousRequestVO(std::move(request));
  if (!out.response) {
    out.error = HttpTrade::errorWithCode(4);
  } else if (const VelkError* error = out.response->error()) {
    out.error = *error;
  } else if (!(out.reply = dynamic_cast<const Reply*>(out.response.get()))) {
    out.error = HttpTrade::errorWithCode(4);
  }
  return out;
}

// A new channel to a trading-server address; null for an empty address.
std::shared_ptr<HttpTrade> tradingChannel(const std::string& address);

// The text of a transport error: its code's text.
std::string errorText(const VelkError& error);

// A failed exchange of the trader logon: "send_velk_error_info" built from
// `stepText`, the address and the (redacted) request, sent without waiting
// to the central services; then the transport-failure alert with the code's
// text.
void reportFailedExchange(TradeManager_MemoryData& store, const std::string& stepText, const std::string& address,
                          const RequestVO& request, const VelkError& error);

// Where the texts of an alert come from: keys of the trade manager's bundle,
// keys of the application's own bundle, or the texts themselves.
enum class AlertTexts { TradeManagerBundle, MainBundle, Literal };

// An alert with one button that only closes it, presented on the main queue
// from the key window's root. `messageIsKey`: the message is a key of the
// same bundle as the title.
void showPlainAlert(AlertTexts source, const std::string& title, const std::string& message, bool messageIsKey,
                    const std::string& button, bool cancelStyle);

}  // namespace tm_sessions
