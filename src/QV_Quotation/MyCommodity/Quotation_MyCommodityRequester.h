#pragma once

// The requests of a my-commodity list. One quote request (type 19) names
// every listed commodity; a commodity whose properties the feed lacks is
// first asked for (type 3), one property request every 0.3 s, and the quote
// request follows the last of them. The pacing runs as delayed calls on the
// main queue, never as a sleep: a new first request, cancel() or the end of
// the requester drops what is still waiting, so at most one property request
// per commodity is pending.
//
// The edit screen asks for a missing name through Quotation_PropertyAsker:
// one request per commodity 0.1 s later, again only once the last one went.
//
// Main thread.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_QuoteResponseVO.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_RequestVO.h"
#include "platform/foundation/Dispatch.h"

namespace Quotation_MyCommodityRequests {

// When to run a task: platform::dispatch::after unless a test gives its own clock.
using Scheduler = std::function<std::shared_ptr<platform::dispatch::Cancellable>(std::chrono::milliseconds,
                                                                                 platform::dispatch::Task)>;
// Hands a request to the feed's send queue; false when no queue took it.
using Sender = std::function<bool(std::shared_ptr<const Quotation_RequestVO>)>;
// Whether the feed knows a commodity's properties.
using KnowsProperty = std::function<bool(const Quotation_CommodityInfo&)>;

Scheduler defaultScheduler();

// The quote request for the rows; none for no rows.
std::optional<Quotation_MyCommodityRequestVO> quoteRequest(const std::vector<Quotation_MyCommodityQuote>& rows);
// A property request for one commodity, date and time 0.
std::shared_ptr<const Quotation_CommodityPropertyRequestVO> propertyRequest(const Quotation_CommodityInfo& key);

}  // namespace Quotation_MyCommodityRequests

class Quotation_MyCommodityRequester {
 public:
  static constexpr std::chrono::milliseconds kPropertyPacing{300};

  Quotation_MyCommodityRequester(Quotation_MyCommodityRequests::Sender send,
                                 Quotation_MyCommodityRequests::KnowsProperty knows,
                                 Quotation_MyCommodityRequests::Scheduler schedule = {});
  ~Quotation_MyCommodityRequester();  // cancel()
  Quotation_MyCommodityRequester(const Quotation_MyCommodityRequester&) = delete;
  Quotation_MyCommodityRequester& operator=(const Quotation_MyCommodityRequester&) = delete;

  // The first request: the missing properties paced, then the quotes. Drops
  // the waiting part of an earlier first request. Nothing for no rows.
  void askForDataOnce(const std::vector<Quotation_MyCommodityQuote>& rows);
  // The quote request alone, at once.
  void askForDataOnTimer(const std::vector<Quotation_MyCommodityQuote>& rows);
  // Drops whatever still waits.
  void cancel();
  bool isWaiting() const { return pending_ != nullptr; }

 private:
  void step(std::shared_ptr<const std::vector<Quotation_CommodityInfo>> missing, std::size_t next,
            std::shared_ptr<const Quotation_MyCommodityRequestVO> quotes);

  Quotation_MyCommodityRequests::Sender send_;
  Quotation_MyCommodityRequests::KnowsProperty knows_;
  Quotation_MyCommodityRequests::Scheduler schedule_;
  std::shared_ptr<platform::dispatch::Cancellable> pending_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class Quotation_PropertyAsker {
 public:
  static constexpr std::chrono::milliseconds kPause{100};

  explicit Quotation_PropertyAsker(Quotation_MyCommodityRequests::Sender send,
                                   Quotation_MyCommodityRequests::Scheduler schedule = {});
  ~Quotation_PropertyAsker();  // cancel()
  Quotation_PropertyAsker(const Quotation_PropertyAsker&) = delete;
  Quotation_PropertyAsker& operator=(const Quotation_PropertyAsker&) = delete;

  // Asks for the commodity's properties after the pause, unless a request
  // for it is waiting already.
  void ask(const Quotation_CommodityInfo& key);
  void cancel();
  std::size_t waiting() const { return pending_.size(); }

 private:
  using Key = std::pair<std::string, std::string>;
  Quotation_MyCommodityRequests::Sender send_;
  Quotation_MyCommodityRequests::Scheduler schedule_;
  std::map<Key, std::shared_ptr<platform::dispatch::Cancellable>> pending_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
