#pragma once

// The trader's orders as the cancellation and order query screens list them:
// the incremental "my_order_query" (orders changed since the module's order
// update time) merged into the module's order cache, lists read from cache
// snapshots, and the cancellation's choice of order. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_Issue/Controller/Issue_OrderEntry.h"
#include "QV_Issue/Records/Issue_OrderRecords.h"

class Issue_MemoryData;

// Sends "my_order_query" with the module's order update time on a global
// queue; an accepted reply with rows is merged into the order cache and its
// UT becomes the update time there. `done` runs on the main queue with the
// outcome (Refused and Unknown carry the text to show).
void Issue_queryOrders(const std::shared_ptr<Issue_MemoryData>& state, std::function<void(const Issue_OrderResult&)> done);

// The orders a cancellation lists: states 1 (open) and 2 (partly filled), in
// cache order (newest order number first).
std::vector<Issue_OrderInfo> Issue_cancellableOrders(const Issue_MemoryData& state);

// Orders of one side for the order query's filter ("" all, "1" buy, "2"
// sell), in cache order; filtering asks the server nothing.
std::vector<Issue_OrderInfo> Issue_ordersOfSide(const Issue_MemoryData& state, const std::string& side);

// The cancellation of one listed order. The order number is taken when the
// row's button is tapped, so a refresh of the list before the user confirms
// cannot move the cancel onto another order.
class Issue_OrderCancelChoice {
 public:
  explicit Issue_OrderCancelChoice(std::weak_ptr<Issue_MemoryData> state) : exchanger_(std::move(state)) {}

  // The row's button was tapped: keeps its order number (nothing for an
  // empty number) and answers it, to name it in the confirmation.
  std::optional<std::string> tap(const Issue_OrderInfo& row);
  const std::optional<std::string>& pending() const { return pending_; }
  // The user confirmed: cancels the kept order, once while it is in flight.
  // False when nothing was kept or that order's cancel is still running.
  bool confirm(Issue_OrderExchanger::Done done);
  // The user declined.
  void decline() { pending_.reset(); }
  Issue_OrderExchanger& exchanger() { return exchanger_; }

 private:
  Issue_OrderExchanger exchanger_;
  std::optional<std::string> pending_;
};
