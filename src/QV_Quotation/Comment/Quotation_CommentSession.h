#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "QV_Quotation/Comment/Quotation_CommentRecords.h"
#include "QV_Quotation/Model/RequestVOAndResponseVO/Quotation_CommodityInfo.h"

// Who posts a comment: the module store's user fields.
struct Quotation_CommentUser {
  std::optional<std::string> pinsCode;
  std::optional<std::string> sessionID;
  std::optional<std::string> userID;
  std::optional<std::string> userName;
};

// The comment requests of one screen for the commodity it shows, sent
// asynchronously on the comment channel (the store's httpTrade on commentUrl).
// Without a channel (an empty commentUrl) nothing is ever sent and every send
// returns false. Replies arrive on the main queue; a "cxpl" reply for another
// commodity than the one shown now (the user switched before it came) is
// dropped. Lives on the main thread.
class Quotation_CommentSession : public ProtocolGetReponseVO {
 public:
  using Row = Quotation_QueryCommentsResponseResultListRecVO;

  // The channel of a comment servlet address; none for an empty address.
  static std::shared_ptr<HttpTrade> makeChannel(const std::string& commentUrl);

  Quotation_CommentSession(std::shared_ptr<HttpTrade> channel, Quotation_CommodityInfo shown);

  void setShownCommodity(Quotation_CommodityInfo shown) { shown_ = std::move(shown); }
  const Quotation_CommodityInfo& shownCommodity() const { return shown_; }

  // Reply handlers (all optional).
  std::function<void(bool open)> onOpenComment;                            // "sfktpl"
  std::function<void(const Quotation_QueryCommentsResponseVO&)> onComments;  // "cxpl", retCode 0
  std::function<void()> onCommentSent;                                     // "pl", retCode 0
  // A refusal's MESSAGE, the transport text, or protocolErrorText() for a
  // "pl" reply without RESULT or without a numeric RETCODE.
  std::function<void(const std::string& message)> onError;
  std::function<void()> onAnyReply;  // first, for every reply and failure (also a dropped stale one)

  // "sfktpl" for the shown commodity.
  bool askOpenComment();
  // "cxpl": refresh (newest) or load more (older). SJ is the time of the
  // newest row of `shownRows` that is not pinned for a refresh, of the oldest
  // for a load-more; "0" when there is none.
  bool queryComments(const std::vector<Row>& shownRows, bool loadMore);
  // "pl" with LX "1". An empty text is refused before sending.
  bool sendComment(const Quotation_CommentUser& user, const std::string& text);

  static std::string upTimeOf(const std::vector<Row>& shownRows);
  // What the user is told when a post's reply does not say how it went.
  static std::string protocolErrorText();

  void didReceiveResponseVO(std::shared_ptr<ResponseVO> response) override;
  void didFailWithError(const VelkError& error) override;

 private:
  bool send(std::shared_ptr<const RequestVO> request);

  std::shared_ptr<HttpTrade> channel_;
  Quotation_CommodityInfo shown_;
};
