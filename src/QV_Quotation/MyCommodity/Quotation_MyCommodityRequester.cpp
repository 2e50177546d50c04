/*
 * Builds the quote and property requests and decides when they go out. The first request collects
 * the commodities whose properties are unknown, and step() then schedules itself once per
 * commodity, keeping a single pending call, until the quote request ends the chain. The property
 * asker instead keeps one pending call per commodity in a map. Both guard their delayed tasks with
 * a shared flag that the tasks hold weakly.
 */
#include "QV_Quotation/MyCommodity/Quotation_MyCommodityRequester.h"

#include <unordered_set>

namespace Quotation_MyCommodityRequests {

Scheduler defaultScheduler() {
  return [](std::chrono::milliseconds delay, platform::dispatch::Task task) {
    return platform::dispatch::after(delay, std::move(task));
  };
}

// Having no request for an empty list lets both callers skip sending. Each row gets its own entry,
// so duplicates stay in.
std::optional<Quotation_MyCommodityRequestVO> quoteRequest(const std::vector<Quotation_MyCommodityQuote>& rows) {
  if (rows.empty()) return std::nullopt;
  Quotation_MyCommodityRequestVO request;
  request.commodityArray.reserve(rows.size());
  for (const auto& row : rows) request.commodityArray.emplace_back(row.marketID, row.commodityID);
  return request;
}

std::shared_ptr<const Quotation_CommodityPropertyRequestVO> propertyRequest(const Quotation_CommodityInfo& key) {
  auto request = std::make_shared<Quotation_CommodityPropertyRequestVO>();
  request->marketID = key.marketID;
  request->commodityID = key.commodityID;
  request->date = 0;
  request->time = 0;
  return request;
}

}  // namespace Quotation_MyCommodityRequests

namespace requests = Quotation_MyCommodityRequests;

Quotation_MyCommodityRequester::Quotation_MyCommodityRequester(requests::Sender send, requests::KnowsProperty knows,
                                                               requests::Scheduler schedule)
    : send_(std::move(send)),
      knows_(std::move(knows)),
      schedule_(schedule ? std::move(schedule) : requests::defaultScheduler()) {}

// The tasks capture a raw `this`, so the flag is lowered before cancelling: a task that still runs
// finds it false or gone and returns without touching the object.
Quotation_MyCommodityRequester::~Quotation_MyCommodityRequester() {
  *alive_ = false;
  cancel();
}

void Quotation_MyCommodityRequester::cancel() {
  if (pending_) pending_->cancel();
  pending_.reset();
}

void Quotation_MyCommodityRequester::askForDataOnTimer(const std::vector<Quotation_MyCommodityQuote>& rows) {
  if (auto request = requests::quoteRequest(rows); request && send_)
    send_(std::make_shared<const Quotation_MyCommodityRequestVO>(std::move(*request)));
}

void Quotation_MyCommodityRequester::askForDataOnce(const std::vector<Quotation_MyCommodityQuote>& rows) {
  // Comes before the empty check, so calling with no rows still stops an earlier chain.
  cancel();
  auto request = requests::quoteRequest(rows);
  if (!request) return;
  auto missing = std::make_shared<std::vector<Quotation_CommodityInfo>>();
  std::unordered_set<Quotation_CommodityInfo> seen;
  // Known commodities are skipped and the rest listed once, in row order. Without a knows_
  // function every distinct commodity counts as missing.
  for (const auto& key : request->commodityArray)
    if (!(knows_ && knows_(key)) && seen.insert(key).second) missing->push_back(key);
  step(std::move(missing), 0, std::make_shared<const Quotation_MyCommodityRequestVO>(std::move(*request)));
}

void Quotation_MyCommodityRequester::step(std::shared_ptr<const std::vector<Quotation_CommodityInfo>> missing,
                                          std::size_t next,
                                          std::shared_ptr<const Quotation_MyCommodityRequestVO> quotes) {
  pending_.reset();
  // With nothing missing the quotes go out at once, inside askForDataOnce(). With two missing, the
  // property requests go at about 300 and 600 ms, and the quotes directly after the second.
  if (next >= missing->size()) {
    if (send_) send_(std::move(quotes));
    return;
  }
  // Each property request waits its pause; the next one is scheduled when it has gone.
  std::weak_ptr<bool> alive = alive_;
  pending_ = schedule_(kPropertyPacing, [this, alive, missing, next, quotes]() mutable {
    if (const auto live = alive.lock(); !live || !*live) return;
    if (send_) send_(requests::propertyRequest((*missing)[next]));
    step(std::move(missing), next + 1, std::move(quotes));
  });
}

Quotation_PropertyAsker::Quotation_PropertyAsker(requests::Sender send, requests::Scheduler schedule)
    : send_(std::move(send)), schedule_(schedule ? std::move(schedule) : requests::defaultScheduler()) {}

Quotation_PropertyAsker::~Quotation_PropertyAsker() {
  *alive_ = false;
  cancel();
}

void Quotation_PropertyAsker::cancel() {
  // The scheduler may have returned no handle, so each one is tested before use.
  for (auto& [key, call] : pending_)
    if (call) call->cancel();
  pending_.clear();
}

void Quotation_PropertyAsker::ask(const Quotation_CommodityInfo& commodity) {
  // Missing and empty IDs share one key, while the request itself is built from the commodity as
  // given.
  Key key{commodity.marketID.value_or(""), commodity.commodityID.value_or("")};
  if (pending_.count(key)) return;
  std::weak_ptr<bool> alive = alive_;
  auto& slot = pending_[key];
  slot = schedule_(kPause, [this, alive, key, commodity] {
    if (const auto live = alive.lock(); !live || !*live) return;
    // Removed before sending, so the same commodity can be asked for again from then on, even from
    // within send_.
    pending_.erase(key);
    if (send_) send_(requests::propertyRequest(commodity));
  });
}
