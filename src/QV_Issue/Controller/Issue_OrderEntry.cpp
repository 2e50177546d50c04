#include "QV_Issue/Controller/Issue_OrderEntry.h"

#include <charconv>
#include <cstdio>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_Issue/State/Issue_MemoryData.h"
#include "QV_Issue/Tools/Issue_ValidatorRulesTool.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NumberText.h"

namespace {

// The price step check: price / step written with six decimals; any non-zero
// digit after the point is off the step. A step of 0 passes.
bool issueOrderOffStep(double price, double step) {
  if (step == 0) return false;
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, price / step, std::chars_format::fixed, 6);
  if (written.ec != std::errc()) return true;
  const std::string_view quotient(text, static_cast<std::size_t>(written.ptr - text));
  const auto point = quotient.find('.');
  if (point == std::string_view::npos) return false;
  return platform::numtext::longLongValue(quotient.substr(point + 1)) >= 1;
}

}  // namespace

std::optional<std::string> Issue_orderFormRefusal(const Issue_OrderFormFields& fields,
                                                  const Issue_CommodityQueryInfo* info, bool isSell) {
  if (fields.commodityID.empty()) return "searchGuide";
  // A code the module does not list has no limits: every price is outside them.
  if (!info || !Issue_ValidatorRulesTool::isDoubleValue(std::string_view(fields.price))) return "tfPriceIsError";
  const double price = platform::numtext::doubleValue(fields.price);
  if (price < info->spreadDown() || price > info->spreadUp()) return "tfPriceIsError";
  if (issueOrderOffStep(price, info->spread())) return "tfPriceIsErrorWithSpread";
  if (fields.quantity.empty() || platform::numtext::intValue(fields.quantity) < 1) return "tfQuantityIsNil";
  if (fields.quantity.size() >= 10) return "tfQuantityIsDaYu9";
  if (isSell && platform::numtext::longLongValue(fields.quantity) > platform::numtext::longLongValue(fields.available))
    return "stockNotEnough";
  return std::nullopt;
}

TradeKit_Answer Issue_sendOnSession(const Issue_MemoryData& state, std::shared_ptr<const RequestVO> request) {
  return state.sendAndSort(std::move(request));
}

namespace {

Issue_OrderResult issueExchangeResult(const TradeKit_Answer& answer) {
  Issue_OrderResult result;
  result.code = answer.code;
  result.message = answer.message;
  result.reply = answer.reply;
  switch (answer.outcome) {
    case TradeKit_Outcome::Accepted: result.outcome = Issue_OrderOutcome::Accepted; break;
    case TradeKit_Outcome::Refused: result.outcome = Issue_OrderOutcome::Refused; break;
    case TradeKit_Outcome::Dropped: result.outcome = Issue_OrderOutcome::Dropped; break;
    case TradeKit_Outcome::Failed:
      // Code 0: a reply came but had no return code; otherwise the
      // transport failed and the server may have applied the request.
      result.outcome = answer.code == 0 ? Issue_OrderOutcome::Invalid : Issue_OrderOutcome::Unknown;
      break;
  }
  return result;
}

}  // namespace

void Issue_OrderExchanger::fetch(const std::weak_ptr<Issue_MemoryData>& state, Send send, Done done) {
  const auto live = state.lock();
  if (!live || live->isDisposed() || !send) return;
  platform::dispatch::globalQueue().async([send = std::move(send), done = std::move(done)] {
    const Issue_OrderResult result = issueExchangeResult(send());
    platform::dispatch::mainQueue().async([result, done] {
      if (done) done(result);
    });
  });
}

bool Issue_OrderExchanger::exchange(const std::string& key, Send send, const char* changed, Done done) {
  if (inFlight_->count(key) || !send) return false;
  auto state = state_.lock();
  if (!channel_ && (!state || state->isDisposed())) return false;
  inFlight_->insert(key);
  auto inFlight = inFlight_;
  platform::dispatch::globalQueue().async([send = std::move(send), key, inFlight, changed, done = std::move(done)] {
    const Issue_OrderResult result = issueExchangeResult(send());
    platform::dispatch::mainQueue().async([key, inFlight, changed, result, done] {
      inFlight->erase(key);
      if (changed &&
          (result.outcome == Issue_OrderOutcome::Accepted || result.outcome == Issue_OrderOutcome::Unknown))
        platform::NotificationCenter::defaultCenter().post(changed);
      if (done) done(result);
    });
  });
  return true;
}

bool Issue_OrderExchanger::identity(std::string& traderID, std::string& sessionID) const {
  if (channel_) {
    traderID = traderID_;
    sessionID = sessionID_;
    return true;
  }
  const auto state = state_.lock();
  if (!state) return false;
  traderID = state->session().traderID;
  sessionID = state->sessionText();
  return true;
}

bool Issue_OrderExchanger::submit(const std::string& buySell, const Issue_OrderFormFields& fields, Done done) {
  std::string traderID, sessionID;
  if (!identity(traderID, sessionID)) return false;
  auto request = std::make_shared<Issue_OrderSubmitRequestVO>();
  request->userID = traderID;
  request->buySell = buySell;
  request->commodityID = fields.commodityID;
  request->price = fields.price;
  request->quantity = fields.quantity;
  request->sessionID = sessionID;
  return exchange<Issue_OrderSubmitResponseVO>(std::string(), std::move(request), kIssue_OrderStatusNotification,
                                               std::move(done));
}

bool Issue_OrderExchanger::cancel(const std::string& orderNO, Done done) {
  if (orderNO.empty()) return false;
  std::string traderID, sessionID;
  if (!identity(traderID, sessionID)) return false;
  auto request = std::make_shared<Issue_OrderCancelRequestVO>();
  request->userID = traderID;
  request->orderNO = orderNO;
  request->sessionID = sessionID;
  return exchange<Issue_OrderCancelResponseVO>(orderNO, std::move(request), kIssue_OrderStatusNotification,
                                              std::move(done));
}
