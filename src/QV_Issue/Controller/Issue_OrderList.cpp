/*
 * Fetches order changes into the shared cache, reads filtered lists from it, and keeps the order
 * number chosen for a cancel. The query works on a global queue and reports back on the main
 * queue.
 */
#include "QV_Issue/Controller/Issue_OrderList.h"

#include "QV_Issue/State/Issue_MemoryData.h"
#include "platform/foundation/Dispatch.h"

void Issue_queryOrders(const std::shared_ptr<Issue_MemoryData>& state,
                       std::function<void(const Issue_OrderResult&)> done) {
  // done is not called in this case.
  if (!state) return;
  platform::dispatch::globalQueue().async([state, done = std::move(done)] {
    auto request = std::make_shared<Issue_OrderQueryRequestVO>();
    request->userID = state->session().traderID;
    request->sessionID = state->sessionText();
    request->setUpdateTime(state->orderLastUpdateTime());
    const auto answer = state->send<Issue_OrderQueryResponseVO>(request);
    if (answer.accepted()) {
      const auto& list = answer.reply->resultList;
      // An accepted reply without rows leaves both the cache and the update time alone, so the
      // next query asks from the same point.
      if (list && list->orderArray && !list->orderArray->empty()) {
        // Rows are merged before the time moves on; the other way round, a query in between could
        // skip orders not yet cached.
        state->cacheOrderArray(*list->orderArray);
        if (answer.reply->result) state->setOrderLastUpdateTime(answer.reply->result->updateTime());
      }
    }
    const Issue_OrderResult result = TradeKit_changeResultOf({answer.outcome, answer.reply, answer.code, answer.message});
    platform::dispatch::mainQueue().async([result, done] {
      if (done) done(result);
    });
  });
}

std::vector<Issue_OrderInfo> Issue_cancellableOrders(const Issue_MemoryData& state) {
  std::vector<Issue_OrderInfo> rows;
  for (const Issue_OrderInfo& order : *state.orderArray())
    if (order.orderState() == 1 || order.orderState() == 2) rows.push_back(order);
  return rows;
}

std::vector<Issue_OrderInfo> Issue_ordersOfSide(const Issue_MemoryData& state, const std::string& side) {
  std::vector<Issue_OrderInfo> rows;
  // For "2" the left side is false, so only sells match; any other non-empty text except "1" does
  // the same.
  for (const Issue_OrderInfo& order : *state.orderArray())
    if (side.empty() || (side == "1") == order.isBuySell()) rows.push_back(order);
  return rows;
}

std::optional<std::string> Issue_OrderCancelChoice::tap(const Issue_OrderInfo& row) {
  const std::string number = row.orderNO.value_or("");
  if (number.empty()) return std::nullopt;
  pending_ = number;
  return pending_;
}

bool Issue_OrderCancelChoice::confirm(Issue_OrderExchanger::Done done) {
  if (!pending_) return false;
  const std::string number = *pending_;
  // The number is dropped only once the cancel has started, so a refused start leaves it available
  // for another confirm().
  if (!exchanger_.cancel(number, std::move(done))) return false;
  pending_.reset();
  return true;
}
