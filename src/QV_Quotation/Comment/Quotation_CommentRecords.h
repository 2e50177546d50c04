/*
 * Defines the requests and replies that Quotation_CommentSession exchanges with the comment
 * servlet. Each request names its operation and its reply class through VELK_REQUEST, and the
 * session later tells replies apart by that class. A reply keeps its outcome in a nested RESULT
 * record that may be absent, so code has to test the pointer before reading a field through it.
 * Wire keys have a meaning only within their own record: SF, LX and SJ each feed differently named
 * fields in different classes.
 */
#pragma once

#include <string>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"

// Comment service records: "sfktpl" (are comments open for a commodity),
// "cxpl" (a page of comments) and "pl" (post one). All go to the comment
// servlet of the start record's commentUrl.

// ---- "pl": post a comment ----

class Quotation_SendCommentsResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Quotation_SendCommentsResponseResultVO)
  const velk::Text& message() const { return MESSAGE; }
  // "<Class[retCode=N,message=...]>"
  std::string description() const override;
};

class Quotation_SendCommentsResponseVO : public ResponseVO {
 public:
  // retCode() falls back to 0 when RESULT is absent, so 0 alone does not prove that the comment
  // was stored. The session therefore looks at result and its RETCODE before it reports a post as
  // sent.
  VELK_RECORD(Quotation_SendCommentsResponseVO,
              (velk::Nested<Quotation_SendCommentsResponseResultVO>, result, "RESULT"))
  std::int64_t retCode() const { return result ? result->retCode() : 0; }
};

class Quotation_SendCommentsRequestVO : public RequestVO {
 public:
  VELK_RECORD(Quotation_SendCommentsRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"), (userID, "YHM"),
              (userName, "NC"), (marketID, "SCBH"), (commodityID, "SPBH"), (comment, "PLNR"), (type, "LX"))
  VELK_REQUEST("pl", Quotation_SendCommentsResponseVO)
};

// ---- "sfktpl": are comments open ----

class Quotation_OpenCommentResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Quotation_OpenCommentResponseResultVO, (openComment, "SF"))
  const velk::Text& message() const { return MESSAGE; }
  // "<Class[retCode=N,message=...,openComment=...]>"
  std::string description() const override;
};

class Quotation_OpenCommentResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Quotation_OpenCommentResponseVO,
              (velk::Nested<Quotation_OpenCommentResponseResultVO>, result, "RESULT"))
  std::int64_t retCode() const { return result ? result->retCode() : 0; }
  // Comments are open: retCode not negative and SF "Y".
  bool isOpen() const;
};

class Quotation_OpenCommentRequestVO : public RequestVO {
 public:
  // The field is spelled conmodityID here, unlike in the other records, but it goes out under the
  // same key SPBH.
  VELK_RECORD(Quotation_OpenCommentRequestVO, (marketID, "SCBH"), (conmodityID, "SPBH"))
  VELK_REQUEST("sfktpl", Quotation_OpenCommentResponseVO)
};

// ---- "cxpl": read comments ----

class Quotation_QueryCommentsResponseResultListRecVO : public velk::VelkRecord {
 public:
  // Just the exact text "Y" makes a row pinned. The session positions its next query by the times
  // of the rows that are not.
  VELK_RECORD(Quotation_QueryCommentsResponseResultListRecVO, (userName, "NC"), (comment, "NR"), (time, "SJ"),
              (from, "LX"), (zhiding, "ZD"))
  bool isPinned() const { return zhiding == "Y"; }
  // "<Class[userName=...,comment=...,time=...,from=...,zhiding=...]>"
  std::string description() const override;
};

class Quotation_QueryCommentsResponseResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Quotation_QueryCommentsResponseResultListVO,
              (velk::List<Quotation_QueryCommentsResponseResultListRecVO>, rec, "REC"))
};

class Quotation_QueryCommentsResponseResultVO : public velk::VelkRecord {
 public:
  // marketID and commodityID say which commodity the reply belongs to; the session compares them
  // with the one on screen. The SF value lands in celanCache, which description() prints as
  // cleanCache.
  VELK_RESULT_RECORD(Quotation_QueryCommentsResponseResultVO, (marketID, "SCBH"), (commodityID, "SPBH"),
                     (celanCache, "SF"))
  const velk::Text& message() const { return MESSAGE; }
  // "<Class[retCode=N,message=...,marketID=...,commodityID=...,cleanCache=...]>"
  std::string description() const override;
};

class Quotation_QueryCommentsResponseVO : public ResponseVO {
 public:
  // The outcome and the rows are separate pointers: a retCode() of 0 does not promise that
  // resultList is there.
  VELK_RECORD(Quotation_QueryCommentsResponseVO,
              (velk::Nested<Quotation_QueryCommentsResponseResultVO>, result, "RESULT"),
              (velk::Nested<Quotation_QueryCommentsResponseResultListVO>, resultList, "RESULTLIST"))
  std::int64_t retCode() const { return result ? result->retCode() : 0; }
};

class Quotation_QureyCommentsRequestVO : public RequestVO {
 public:
  // SL "20" reads the newest comments, "-20" the ones before upTime.
  static constexpr const char* kNewest = "20";
  static constexpr const char* kOlder = "-20";
  // The sign in SL carries the direction, so upTime has to match it: the newest shown time goes
  // with "20", the oldest with "-20".
  VELK_RECORD(Quotation_QureyCommentsRequestVO, (marketID, "SCBH"), (commodityID, "SPBH"), (upTime, "SJ"),
              (count, "SL"))
  VELK_REQUEST("cxpl", Quotation_QueryCommentsResponseVO)
};
