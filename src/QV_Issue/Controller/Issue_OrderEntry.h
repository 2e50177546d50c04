#pragma once

// What the issue order screens do before and after a trading request, kept
// apart from their widgets: the checks of an order form, and the exchange of
// an order or a cancel through the kit's exchanger, which runs once per form
// (or per order number) at a time. Main thread.

#include <optional>
#include <string>

#include "QV_Issue/Records/Issue_CommodityRecords.h"
#include "QV_Issue/Records/Issue_OrderRecords.h"
#include "QV_Issue/State/Issue_MemoryData.h"  // complete: the exchanger takes it as the kit's state
#include "QV_TradeKit/Tools/TradeKit_ChangeExchanger.h"
#include "QV_TradeKit/Tools/TradeKit_OrderChecks.h"

// Posted (object: the poster) when an order or cancel was accepted, or its
// outcome is unknown: the order, cancel, holding and funds screens query again.
inline constexpr const char* kIssue_OrderStatusNotification = "Issue_broadcast_order_status";

using Issue_OrderFormFields = TradeKit_OrderFormFields;

// What the order forms know of an issue commodity: its limits, price step
// and previous clearing price.
TradeKit_TicketCommodity Issue_ticketCommodity(const Issue_CommodityQueryInfo& info);

// The string key of the first check the form fails (the kit's checks with
// the module's keys): no code ("searchGuide"), a price that is not a
// positive number, outside the limits (inclusive) ("tfPriceIsError"), off
// the price step ("tfPriceIsErrorWithSpread"), no or a zero quantity
// ("tfQuantityIsNil"), a quantity of 10 characters or more
// ("tfQuantityIsDaYu9"), and on a sell a quantity above the available one
// ("stockNotEnough"). Nothing when the order may be sent. `info` is the
// commodity of the code; a code the module does not list fails the price
// check.
std::optional<std::string> Issue_orderFormRefusal(const Issue_OrderFormFields& fields,
                                                  const Issue_CommodityQueryInfo* info, bool isSell);

// The outcome of an order, a cancel or any request that changes something,
// as the kit sorts it.
using Issue_OrderOutcome = TradeKit_ChangeOutcome;
using Issue_OrderResult = TradeKit_ChangeResult;

// The kit's exchanger with the issue orders and cancels: "order_submit" and
// "order_cancel" post kIssue_OrderStatusNotification when accepted or
// unknown. Subscriptions, placements, bill and delivery requests go through
// exchange() under keys of their own.
class Issue_OrderExchanger : public TradeKit_ChangeExchanger {
 public:
  using TradeKit_ChangeExchanger::TradeKit_ChangeExchanger;

  // Sends an order of the form's fields; `buySell` "1" or "2". Key: "".
  bool submit(const std::string& buySell, const Issue_OrderFormFields& fields, Done done);
  // Withdraws the order `orderNO`. Key: the order number.
  bool cancel(const std::string& orderNO, Done done);
  bool isSubmitting() const { return isInFlight(std::string()); }
};
