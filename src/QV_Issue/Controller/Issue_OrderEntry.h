#pragma once

// What the issue order screens do before and after a trading request, kept
// apart from their widgets: the checks of an order form, and the exchange of
// an order or a cancel, which runs once per form (or per order number) at a
// time and sorts the outcome so that a lost reply is never taken for a
// success or a refusal. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "QV_Issue/Records/Issue_CommodityRecords.h"
#include "QV_Issue/Records/Issue_OrderRecords.h"
#include "QV_TradeKit/Records/TradeKit_Exchange.h"
#include "QV_TradeKit/State/TradeKit_ModuleState.h"

class HttpTrade;
class Issue_MemoryData;

// Posted (object: the poster) when an order or cancel was accepted, or its
// outcome is unknown: the order, cancel, holding and funds screens query again.
inline constexpr const char* kIssue_OrderStatusNotification = "Issue_broadcast_order_status";

// The texts of an order form as the user left them.
struct Issue_OrderFormFields {
  std::string commodityID;
  std::string price;
  std::string quantity;
  std::string available;  // the available-quantity label
};

// The string key of the first check the form fails, in this order: no code
// ("searchGuide"), a price that is not a positive number, outside the limits
// (inclusive) ("tfPriceIsError"), off the price step
// ("tfPriceIsErrorWithSpread"), no or a zero quantity ("tfQuantityIsNil"), a
// quantity of 10 characters or more ("tfQuantityIsDaYu9"), and on a sell a
// quantity above the available one ("stockNotEnough"). Nothing when the order
// may be sent. `info` is the commodity of the code; a code the module does not
// list fails as an empty one.
std::optional<std::string> Issue_orderFormRefusal(const Issue_OrderFormFields& fields,
                                                  const Issue_CommodityQueryInfo* info, bool isSell);

// How an order or cancel exchange ended, as the screen tells it.
enum class Issue_OrderOutcome {
  Accepted,  // RETCODE 0
  Refused,   // another RETCODE: the server's MESSAGE is shown
  Invalid,   // a reply without RETCODE (or not the request's): a protocol error
  Unknown,   // the transport failed after the request went out: it may have been applied
  Dropped,   // the module's session ended meanwhile: nothing to show
};

struct Issue_OrderResult {
  Issue_OrderOutcome outcome = Issue_OrderOutcome::Dropped;
  std::int64_t code = 0;
  std::string message;
  std::shared_ptr<const ResponseVO> reply;  // set when Accepted or Refused
};

// Runs a request that changes something ("order_submit", "order_cancel", and
// the bill and delivery requests through exchange()) on a global queue and
// hands the result to the main queue. One exchange per key at a time: a
// second send under a key still in flight is refused (returns false, sends
// nothing), so a double tap on a confirmation sends once. Accepted and
// unknown outcomes post the exchange's notification (for orders
// kIssue_OrderStatusNotification) before `done` runs.
class Issue_OrderExchanger {
 public:
  using Done = std::function<void(const Issue_OrderResult&)>;

  explicit Issue_OrderExchanger(std::weak_ptr<Issue_MemoryData> state) : state_(std::move(state)) {}
  // Sends on a channel of its own for `traderID` with `sessionID`, for a
  // screen that runs without the module's session (the quick order).
  Issue_OrderExchanger(std::shared_ptr<HttpTrade> channel, std::string traderID, std::string sessionID)
      : channel_(std::move(channel)), traderID_(std::move(traderID)), sessionID_(std::move(sessionID)) {}

  // Sends an order of the form's fields; `buySell` "1" or "2". Key: "".
  bool submit(const std::string& buySell, const Issue_OrderFormFields& fields, Done done);
  // Withdraws the order `orderNO`. Key: the order number.
  bool cancel(const std::string& orderNO, Done done);

  // Sends `request`, whose reply is of class `Reply`, under `key`; posts
  // `notification` (object: none) when it was accepted or its outcome is
  // unknown.
  template <class Reply>
  bool exchange(const std::string& key, std::shared_ptr<const RequestVO> request, const char* notification,
                Done done) {
    return start(key, std::move(request), notification, &Issue_OrderExchanger::sorted<Reply>, std::move(done));
  }

  bool isInFlight(const std::string& key) const { return inFlight_->count(key) != 0; }
  bool isSubmitting() const { return isInFlight(std::string()); }

 private:
  // Sends on the exchanger's own channel when it has one, else through the module state.
  using Sender = Issue_OrderResult (*)(const TradeKit_ModuleState*, HttpTrade*, const std::shared_ptr<const RequestVO>&);
  template <class Reply>
  static Issue_OrderResult sorted(const TradeKit_ModuleState* state, HttpTrade* channel,
                                  const std::shared_ptr<const RequestVO>& request) {
    const auto answer = channel ? TradeKit_exchange<Reply>(*channel, request) : state->send<Reply>(request);
    return resultOf(answer.outcome, answer.code, answer.message, answer.reply);
  }
  static Issue_OrderResult resultOf(TradeKit_Outcome outcome, std::int64_t code, const std::string& message,
                                    std::shared_ptr<const ResponseVO> reply);
  bool start(const std::string& key, std::shared_ptr<const RequestVO> request, const char* notification,
             Sender sender, Done done);
  // The trader and session text of the requests; false without a session.
  bool identity(std::string& traderID, std::string& sessionID) const;

  std::weak_ptr<Issue_MemoryData> state_;
  std::shared_ptr<HttpTrade> channel_;
  std::string traderID_;
  std::string sessionID_;
  std::shared_ptr<std::set<std::string>> inFlight_ = std::make_shared<std::set<std::string>>();
};
