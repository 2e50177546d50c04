/*
 * Sends one request and sorts the result in a fixed order: transport error, then unusable RETCODE,
 * then the accept rule. Every path replaces the default Dropped, and only the last keeps the
 * reply.
 */
#include "QV_TradeKit/Records/TradeKit_Exchange.h"

#include "HttpTrade/Communicate/HttpTrade.h"

TradeKit_Answer TradeKit_sendAndSort(HttpTrade& channel, std::shared_ptr<const RequestVO> request,
                                     const TradeKit_Accepts& accepts) {
  TradeKit_Answer answer;
  std::shared_ptr<ResponseVO> reply = channel.sendSynchronousRequestVO(std::move(request));
  // A null reply has no error to report, so it falls through and fails below with code 0.
  if (const VelkError* error = reply ? reply->error() : nullptr) {
    answer.outcome = TradeKit_Outcome::Failed;
    answer.code = error->code();
    answer.message = HttpTrade::errorTextForCode(error->code());
    return answer;
  }
  const velk::VelkRecord* result = reply ? reply->resultRecord() : nullptr;
  const velk::Text* retcode = result ? result->textField("RETCODE") : nullptr;
  if (!retcode || !velk::hasRetCode(*retcode)) {
    answer.outcome = TradeKit_Outcome::Failed;
    answer.message = kTradeKit_NoRetCodeText;
    return answer;
  }
  answer.code = velk::retCodeOf(*retcode);
  // With no rule given, RETCODE 0 is Accepted and -101 is Refused.
  const bool accepted = accepts ? accepts(answer.code) : answer.code == 0;
  answer.outcome = accepted ? TradeKit_Outcome::Accepted : TradeKit_Outcome::Refused;
  if (!accepted) {
    const velk::Text* message = result->textField("MESSAGE");
    answer.message = message ? message->value_or("") : "";
  }
  answer.reply = std::move(reply);
  return answer;
}
