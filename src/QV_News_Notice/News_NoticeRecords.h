#pragma once

// The news module's requests to its server and their replies, and the
// module's own records: advertisements, cached news and notice rows, the
// user's session. Markets come from the frame as Notice_MarketInfo.
//
// Every request carries the user's pins code and session ID. A reply with
// error() set failed in transport; otherwise RETCODE 0 is success and any
// other value carries the server's message. RETCODE reads as a signed 64-bit
// integer; a missing one reads 0.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HttpTrade/CommonRequests/CommonRequests.h"
#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "QV_FrameWork/Bridges/Framework_ModuleBridges.h"

// ---- "getmode": the news modes ----

class News_ModelLineInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(News_ModelLineInfo, (name, "NAME"), (modelID, "ID"))
};

class News_ModelLineList : public velk::VelkRecord {
 public:
  VELK_RECORD(News_ModelLineList, (velk::List<News_ModelLineInfo>, modelLineArray, "REC"))
};

class News_ModelLineResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(News_ModelLineResultVO, (uptime, "UPTIME"))
};

class News_ModelLineResponseVO : public ResponseVO {
 public:
  VELK_RECORD(News_ModelLineResponseVO, (velk::Nested<News_ModelLineResultVO>, result, "RESULT"),
              (velk::Nested<News_ModelLineList>, resultList, "RESULTLIST"))
};

// UPTIME: the update time of the modes the client holds ("0" for none).
class News_ModelLineRequestVO : public RequestVO {
 public:
  VELK_RECORD(News_ModelLineRequestVO, (pinscode, "PINSCODE"), (sessionID, "SESSIONID"), (uptime, "UPTIME"))
  VELK_REQUEST("getmode", News_ModelLineResponseVO)
};

// ---- "gettop": the headlines ----

class News_TopLineInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(News_TopLineInfo, (topID, "ID"), (title, "T"), (intro, "JJ"), (imageURL, "IURL"), (jumpURL, "DURL"),
              (newsModelID, "MID"))
};

class News_TopLineList : public velk::VelkRecord {
 public:
  VELK_RECORD(News_TopLineList, (velk::List<News_TopLineInfo>, headLineArray, "REC"))
};

class News_TopLineResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(News_TopLineResultVO)
};

class News_TopLineResponseVO : public ResponseVO {
 public:
  VELK_RECORD(News_TopLineResponseVO, (velk::Nested<News_TopLineResultVO>, result, "RESULT"),
              (velk::Nested<News_TopLineList>, resultList, "RESULTLIST"))
};

class News_TopLineRequestVO : public RequestVO {
 public:
  VELK_RECORD(News_TopLineRequestVO, (pinscode, "PINSCODE"), (sessionID, "SESSIONID"))
  VELK_REQUEST("gettop", News_TopLineResponseVO)
};

// ---- "getnews": a page of one mode's news ----

// NEWSID is an integer in text form; the lists and the cache page by it.
class News_Notice_News : public velk::VelkRecord {
 public:
  VELK_RECORD(News_Notice_News, (newsID, "NEWSID"), (newsTitle, "TITLE"), (newsBrief, "JJ"), (imageURL, "IURL"),
              (createTime, "CT"), (newsDetailURL, "DURL"))
};

class News_Notice_NewsResponseResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(News_Notice_NewsResponseResultList, (velk::List<News_Notice_News>, newsToModelArray, "REC"))
};

class News_Notice_NewsResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(News_Notice_NewsResponseResultVO, (modelID, "MID"))
  const velk::Text& message() const { return MESSAGE; }
};

class News_Notice_NewsResponseVO : public ResponseVO {
 public:
  VELK_RECORD(News_Notice_NewsResponseVO, (velk::Nested<News_Notice_NewsResponseResultVO>, result, "RESULT"),
              (velk::Nested<News_Notice_NewsResponseResultList>, resultList, "RESULTLIST"))
};

// ID and COUNT page the list: COUNT "0" asks for the news newer than ID, "-n"
// for at most n news older than ID.
class News_Notice_NewsRequestVO : public RequestVO {
 public:
  VELK_RECORD(News_Notice_NewsRequestVO, (pinscode, "PINSCODE"), (sessionID, "SESSIONID"), (modelID, "MID"),
              (newsID, "ID"), (count, "COUNT"))
  VELK_REQUEST("getnews", News_Notice_NewsResponseVO)
};

// ---- "getnotice": a page of one market's notices ----

// NUMBER is the notice's sequence number within its market (an integer in
// text form); the lists and the cache page by it.
class News_Notice_Notice : public velk::VelkRecord {
 public:
  VELK_RECORD(News_Notice_Notice, (noticeID, "ID"), (noticeTitle, "TITLE"), (createTime, "TIME"), (detailURL, "URL"),
              (noticetType, "TYPE"), (marketID, "MTID"), (marketName, "MTN"), (number, "NUMBER"))
};

class News_Notice_NoticeResponseResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(News_Notice_NoticeResponseResultList, (velk::List<News_Notice_Notice>, noticeArray, "REC"))
};

class News_Notice_NoticeResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(News_Notice_NoticeResponseResultVO)
  const velk::Text& message() const { return MESSAGE; }
};

class News_Notice_NoticeResponseVO : public ResponseVO {
 public:
  VELK_RECORD(News_Notice_NoticeResponseVO, (velk::Nested<News_Notice_NoticeResponseResultVO>, result, "RESULT"),
              (velk::Nested<News_Notice_NoticeResponseResultList>, resultList, "RESULTLIST"))
};

class News_Notice_NoticeRequestVO : public RequestVO {
 public:
  VELK_RECORD(News_Notice_NoticeRequestVO, (pinsCode, "PINSCODE"), (sessionID, "SESSIONID"), (noticeID, "ID"),
              (marketID, "MARKETID"), (count, "COUNT"))
  VELK_REQUEST("getnotice", News_Notice_NoticeResponseVO)
};

// ---- "getsname": the name of the server that answered ----

class News_Notice_ServerNameResponseResult : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(News_Notice_ServerNameResponseResult, (server, "SERVER"))
  const velk::Text& message() const { return MESSAGE; }
};

class News_Notice_ServerNameResponseVO : public ResponseVO {
 public:
  VELK_RECORD(News_Notice_ServerNameResponseVO, (velk::Nested<News_Notice_ServerNameResponseResult>, result, "RESULT"))
};

class News_Notice_ServerNameRequestVO : public RequestVO {
 public:
  VELK_RECORD(News_Notice_ServerNameRequestVO, (pinsCode, "PINSCODE"), (sessionID, "SESSIONID"))
  VELK_REQUEST("getsname", News_Notice_ServerNameResponseVO)
};

// ---- "supportnoticemarket": the markets that have notices ----

// MLIST: market IDs separated by commas.
class Notice_AvailableMarketResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Notice_AvailableMarketResponseResultVO, (marketList, "MLIST"))
  const velk::Text& message() const { return MESSAGE; }
};

class Notice_AvailableMarketResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Notice_AvailableMarketResponseVO,
              (velk::Nested<Notice_AvailableMarketResponseResultVO>, result, "RESULT"))
};

class Notice_AvailableMarketRequestVO : public RequestVO {
 public:
  VELK_RECORD(Notice_AvailableMarketRequestVO, (pinsCode, "PINSCODE"), (sessionID, "SESSIONID"))
  VELK_REQUEST("supportnoticemarket", Notice_AvailableMarketResponseVO)
};

// ---- "getnoticeset": the notice types and markets chosen for push ----

class Notice_CommitNoticeSetResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Notice_CommitNoticeSetResponseResultVO)
  const velk::Text& message() const { return MESSAGE; }
  // The choice was stored: RETCODE present and 0. The request changes
  // something, so a reply without RETCODE confirms nothing.
  bool isSaved() const { return velk::hasRetCode(RETCODE) && retCode() == 0; }
};

class Notice_CommitNoticeSetResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Notice_CommitNoticeSetResponseVO,
              (velk::Nested<Notice_CommitNoticeSetResponseResultVO>, result, "RESULT"))
};

// SESSIONID comes before PINSCODE here, unlike every other request.
class Notice_CommitNoticeSetRequestVO : public RequestVO {
 public:
  VELK_RECORD(Notice_CommitNoticeSetRequestVO, (sessionID, "SESSIONID"), (pinsCode, "PINSCODE"),
              (noticeTypeID, "TYPE"), (marketID, "MARKETID"))
  VELK_REQUEST("getnoticeset", Notice_CommitNoticeSetResponseVO)
};

// ---- "gettype": the notice types ----

class NoticeTypeInfo : public velk::VelkRecord {
 public:
  VELK_RECORD(NoticeTypeInfo, (noticetTypeName, "NAME"), (noticeTypeID, "TYPE"))
};

class Notice_GetNoticeTypeResponseResultList : public velk::VelkRecord {
 public:
  VELK_RECORD(Notice_GetNoticeTypeResponseResultList, (velk::List<NoticeTypeInfo>, noticeTypeArray, "REC"))
};

class Notice_GetNoticeTypeResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Notice_GetNoticeTypeResponseResultVO, (updateTime, "UPTIME"))
  const velk::Text& message() const { return MESSAGE; }
};

class Notice_GetNoticeTypeResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Notice_GetNoticeTypeResponseVO, (velk::Nested<Notice_GetNoticeTypeResponseResultVO>, result, "RESULT"),
              (velk::Nested<Notice_GetNoticeTypeResponseResultList>, resultList, "RESULTLIST"))
};

class Notice_GetNoticeTypeRequestVO : public RequestVO {
 public:
  VELK_RECORD(Notice_GetNoticeTypeRequestVO, (pinscode, "PINSCODE"), (sessionID, "SESSIONID"),
              (updateTime, "UPTIME"))
  VELK_REQUEST("gettype", Notice_GetNoticeTypeResponseVO)
};

// ---- records of the module that are not on the wire ----

// An advertisement of the news lists, read from a "getad" reply.
using News_AdvertisementInfo = AdvertisementInfo;

// A cached news row; status "Y" a received item, "N" a placeholder for an id
// that holds no news of the mode.
struct News_Notice_newVO {
  std::optional<std::string> newsID;  // decimal text
  std::optional<std::string> newsTitle;
  std::optional<std::string> newsBrief;
  std::optional<std::string> imageURL;
  std::optional<std::string> createTime;
  std::optional<std::string> newsDetailURL;
  std::optional<std::string> status;
  std::optional<std::string> modelID;
};

// A cached notice row; status as for news.
struct News_Notice_NoticeVO {
  std::optional<std::string> noticeID;  // decimal text
  std::optional<std::string> noticeTitle;
  std::optional<std::string> createTime;
  std::optional<std::string> detailURL;
  std::optional<std::string> noticetType;
  std::optional<std::string> marketID;
  std::optional<std::string> marketName;
  std::optional<std::string> number;  // decimal text
  std::optional<std::string> status;
};

// The logged-on user's session.
struct News_NoticeUserInfo {
  std::optional<std::string> pinsCode;
  std::optional<std::string> sessionID;
};
