/*
 * Sends the three comment requests for the commodity on screen and turns each reply into a call of
 * one of the screen's handlers. The request methods copy the identifiers from shown_ and go
 * through send(), which hands the channel this object as the receiver. The answer comes back later
 * in didReceiveResponseVO or didFailWithError. Because shown_ can change in between, query replies
 * are checked against its value at arrival, not at sending.
 */
#include "QV_Quotation/Comment/Quotation_CommentSession.h"

#include "HttpTrade/Log/VelkLog.h"
#include "QV_Quotation/Bridges/Quotation_StandInScreens.h"
#include "platform/ui/Bundle.h"
#include "QV_Quotation/Comment/Quotation_CommentMerge.h"

std::shared_ptr<HttpTrade> Quotation_CommentSession::makeChannel(const std::string& commentUrl) {
  if (commentUrl.empty()) return nullptr;
  return std::make_shared<HttpTrade>(std::optional<std::string>(commentUrl));
}

Quotation_CommentSession::Quotation_CommentSession(std::shared_ptr<HttpTrade> channel, Quotation_CommodityInfo shown)
    : channel_(std::move(channel)), shown_(std::move(shown)) {}

// True means that the request was handed to the channel, not that the server accepted it; the
// outcome arrives through the handlers.
bool Quotation_CommentSession::send(std::shared_ptr<const RequestVO> request) {
  if (!channel_) return false;
  channel_->sendAsynchronousRequestVO(std::move(request), this);
  return true;
}

bool Quotation_CommentSession::askOpenComment() {
  auto request = std::make_shared<Quotation_OpenCommentRequestVO>();
  request->marketID = shown_.marketID;
  request->conmodityID = shown_.commodityID;
  return send(std::move(request));
}

std::string Quotation_CommentSession::upTimeOf(const std::vector<Row>& shownRows) {
  return Quotation_CommentMerge::newestUnpinnedTime(shownRows);
}

bool Quotation_CommentSession::queryComments(const std::vector<Row>& shownRows, bool loadMore) {
  auto request = std::make_shared<Quotation_QureyCommentsRequestVO>();
  request->marketID = shown_.marketID;
  request->commodityID = shown_.commodityID;
  // Both times skip pinned rows, so a pinned comment does not shift the position from which the
  // server continues.
  request->upTime = loadMore ? Quotation_CommentMerge::oldestUnpinnedTime(shownRows) : upTimeOf(shownRows);
  request->count = loadMore ? Quotation_QureyCommentsRequestVO::kOlder : Quotation_QureyCommentsRequestVO::kNewest;
  return send(std::move(request));
}

bool Quotation_CommentSession::sendComment(const Quotation_CommentUser& user, const std::string& text) {
  // Tests the length alone, before a request is built; a text of spaces still counts as a comment.
  if (text.empty()) return false;
  auto request = std::make_shared<Quotation_SendCommentsRequestVO>();
  request->pinsCode = user.pinsCode;
  request->sessionID = user.sessionID;
  request->userID = user.userID;
  request->userName = user.userName;
  request->marketID = shown_.marketID;
  request->commodityID = shown_.commodityID;
  request->comment = text;
  request->type = "1";
  return send(std::move(request));
}

void Quotation_CommentSession::didReceiveResponseVO(std::shared_ptr<ResponseVO> response) {
  // Runs ahead of the null test, so a waiting state ended here also ends for an empty response,
  // which triggers no other handler.
  if (onAnyReply) onAnyReply();
  if (!response) return;
  // A refusal without a message still reaches onError, with an empty text.
  const auto refuse = [this](const velk::Text& message) {
    if (onError) onError(message.value_or(""));
  };
  if (auto* open = dynamic_cast<Quotation_OpenCommentResponseVO*>(response.get())) {
    // A refused "sfktpl" does not go to onError; it is reported as comments not being open.
    if (onOpenComment) onOpenComment(open->isOpen());
  } else if (auto* query = dynamic_cast<Quotation_QueryCommentsResponseVO*>(response.get())) {
    // Without RESULT both identifiers are empty, so the reply cannot match a shown commodity that
    // has them and is dropped as stale.
    const velk::Text market = query->result ? query->result->marketID : std::nullopt;
    const velk::Text commodity = query->result ? query->result->commodityID : std::nullopt;
    if (market != shown_.marketID || commodity != shown_.commodityID) return;  // stale: another commodity
    if (query->retCode() != 0) {
      // result needs no test here: retCode() can differ from 0 only when a RESULT exists.
      refuse(query->result->MESSAGE);
    } else if (onComments) {
      onComments(*query);
    }
  } else if (auto* sent = dynamic_cast<Quotation_SendCommentsResponseVO*>(response.get())) {
    // Posting changes the server's state: without a return code nobody knows
    // whether the comment went in, which is never shown as success.
    if (!sent->result || !velk::hasRetCode(sent->result->RETCODE)) {
      VLOG_ERROR("\"pl\" reply without a return code: %s",
                 sent->result ? sent->result->description().c_str() : "no RESULT");
      if (onError) onError(protocolErrorText());
    } else if (sent->retCode() != 0) {
      refuse(sent->result ? sent->result->MESSAGE : std::nullopt);
    } else if (onCommentSent) {
      onCommentSent();
    }
  }
}

// The transport's error code is turned into text here, so the screen's onError receives a
// displayable message for failures and refusals alike.
void Quotation_CommentSession::didFailWithError(const VelkError& error) {
  if (onAnyReply) onAnyReply();
  if (onError) onError(HttpTrade::errorTextForCode(error.code()));
}

std::string Quotation_CommentSession::protocolErrorText() {
  return platform::ui::Bundle::named(quotation_storyboards::kBundle).text("commentReplyInvalid").toStdString();
}
