#pragma once

#include <map>
#include <string>
#include <vector>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "QV_FrameWork/Records/MemberCentreRecordBase.h"

// Requests about member firms: about-us data and advertisements, member news,
// the paid listing, online account opening, ratings and following members.
// Most go to the central web service; the member news goes to the
// economic-observer news server.

// ---- "hygywm": a member firm's about-us data ----

class Framework_MemberAboutUsInfoResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_MemberAboutUsInfoResponseResultVO, (website, "GFWZ"), (phoneNumber, "KHRX"),
                     (contactName, "LXR"), (moeny, "ZCZJ"), (companyAddress, "GSDZ"), (introduce, "JJ"))
  // The member list judges the reply by the code test, the about-us screen by
  // the message test.
  bool acceptedByMemberList() const { return membercentre::passesCodeTest(RETCODE); }
  bool acceptedByAboutUs() const { return membercentre::passesMessageTest(MESSAGE); }
};

class Framework_MemberAboutUsInfoResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_MemberAboutUsInfoResponseVO,
              (velk::Nested<Framework_MemberAboutUsInfoResponseResultVO>, result, "RESULT"))
};

class Framework_MemberAboutUsInfoRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_MemberAboutUsInfoRequestVO, (memberID, "HYBH"))
  VELK_REQUEST("hygywm", Framework_MemberAboutUsInfoResponseVO)
};

// ---- "cxhygg": a member firm's advertisements (JSON text) ----

class Framework_MemberAdResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_MemberAdResponseResultVO, (jsonStr, "JSON"))
};

class Framework_MemberAdResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_MemberAdResponseVO, (velk::Nested<Framework_MemberAdResponseResultVO>, result, "RESULT"))
};

class Framework_MemberAdRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_MemberAdRequestVO, (memberID, "HYBH"))
  VELK_REQUEST("cxhygg", Framework_MemberAdResponseVO)
};

// ---- "hyyw": a member firm's news, newest first ----

// A news item; also the row type of the economic-observer news cache.
class Framework_MemberImportNewsResponseRecVO
    : public membercentre::RowRecord<Framework_MemberImportNewsResponseRecVO> {
 public:
  VELK_RECORD(Framework_MemberImportNewsResponseRecVO, (newsID, "BH"), (title, "BT"), (introduce, "JJ"),
              (createTime, "CJSJ"), (detailAddress, "XQDZ"), (imageAddress, "TPDZ"))
  static const velk::Text& keyOf(const Framework_MemberImportNewsResponseRecVO& row) { return row.newsID; }
  std::string description() const override;
};

class Framework_MemberImportNewsResponseResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Framework_MemberImportNewsResponseResultListVO,
              (velk::List<Framework_MemberImportNewsResponseRecVO>, recs, "REC"))
};

class Framework_MemberImportNewsResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_MemberImportNewsResponseResultVO)
  // Only code 0 hands the rows to the news cache.
  bool accepted() const { return retCode() == 0; }
  std::string description() const override;
};

class Framework_MemberImportNewsResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_MemberImportNewsResponseVO,
              (velk::Nested<Framework_MemberImportNewsResponseResultVO>, result, "RESULT"),
              (velk::Nested<Framework_MemberImportNewsResponseResultListVO>, resultList, "RESULTLIST"))
};

class Framework_MemberImportNewsRequestVO : public RequestVO {
 public:
  // ID: a news number; SL: "0" for every newer item, "-n" for n older ones.
  VELK_RECORD(Framework_MemberImportNewsRequestVO, (memberID, "HYBH"), (startID, "ID"), (count, "SL"))
  VELK_REQUEST("hyyw", Framework_MemberImportNewsResponseVO)
};

// ---- "cxjjpmhyxx": the paid listing of member firms ----

class Framework_MemberInfoPaidListingResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_MemberInfoPaidListingResponseResultVO, (rankList, "PMXX"))
};

class Framework_MemberInfoPaidListingResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_MemberInfoPaidListingResponseVO,
              (velk::Nested<Framework_MemberInfoPaidListingResponseResultVO>, result, "RESULT"))
};

// Has no fields: its REQ element is empty.
class Framework_MemberInfoPaidListingRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_MemberInfoPaidListingRequestVO)
  VELK_REQUEST("cxjjpmhyxx", Framework_MemberInfoPaidListingResponseVO)
};

// ---- "zxkhsqhqyzm": SMS code for an online account-opening application ----

class Framework_GetOpenAcountValidateCodeResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_GetOpenAcountValidateCodeResponseResultVO)
  bool accepted() const { return membercentre::passesMessageTest(MESSAGE); }
};

class Framework_GetOpenAcountValidateCodeResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_GetOpenAcountValidateCodeResponseVO,
              (velk::Nested<Framework_GetOpenAcountValidateCodeResponseResultVO>, result, "RESULT"))
};

class Framework_GetOpenAcountValidateCodeRequestVO : public RequestVO {
 public:
  // HYBH is always "-1".
  VELK_RECORD(Framework_GetOpenAcountValidateCodeRequestVO, (userID, "YHM"), (phone, "SJH"), (memberID, "HYBH"))
  VELK_REQUEST("zxkhsqhqyzm", Framework_GetOpenAcountValidateCodeResponseVO)
};

// ---- "zxkhsh": an online account-opening application ----

class Framework_OpenAcountOnlineResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_OpenAcountOnlineResponseResultVO)
  // Message test; the application changes something, so a reply without
  // RETCODE is a protocol error and never accepted.
  bool accepted() const { return membercentre::hasRetCode(RETCODE) && membercentre::passesMessageTest(MESSAGE); }
};

class Framework_OpenAcountOnlineResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_OpenAcountOnlineResponseVO,
              (velk::Nested<Framework_OpenAcountOnlineResponseResultVO>, result, "RESULT"))
};

class Framework_OpenAcountOnlineRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_OpenAcountOnlineRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"), (userID, "YHM"),
              (memberID, "HYBH"), (marketIDs, "SCBH"), (phone, "SJH"), (activeCode, "YZM"), (weixinID, "WXH"))
  VELK_REQUEST("zxkhsh", Framework_OpenAcountOnlineResponseVO)

  // The chosen market IDs joined by ";" (one ID goes alone).
  static std::string joinMarketIDs(const std::vector<std::string>& marketIDs);
  // The SMS code is a credential: it shows as "***" like the pins code.
  std::string description() const override;
};

// ---- "cxysqzxkhxx": the user's existing applications at a member firm ----

class Framework_OpenedAccountInfoResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_OpenedAccountInfoResponseResultVO, (marketID, "SCBH"), (phone, "SJH"),
                     (weixinID, "WXH"))
  bool accepted() const { return membercentre::passesCodeTest(RETCODE); }

  // The state of each market's application, read from SCBH ("12|1;13|2" or
  // "12:1;13:2"): market ID -> "1" (awaiting review) or "2" (applied). ";" at
  // either end is ignored; an item without "|" or ":" or without a market ID
  // is skipped.
  std::map<std::string, std::string> applicationStates() const;
};

class Framework_OpenedAccountInfoResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_OpenedAccountInfoResponseVO,
              (velk::Nested<Framework_OpenedAccountInfoResponseResultVO>, result, "RESULT"))
};

class Framework_OpenedAccountInfoRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_OpenedAccountInfoRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"), (memberID, "HYBH"))
  VELK_REQUEST("cxysqzxkhxx", Framework_OpenedAccountInfoResponseVO)
};

// ---- "hykhfw": the markets in which a member firm opens accounts ----

class Framework_OpeningAccountByMemberIDResponseRecVO
    : public membercentre::RowRecord<Framework_OpeningAccountByMemberIDResponseRecVO> {
 public:
  VELK_RECORD(Framework_OpeningAccountByMemberIDResponseRecVO, (marketID, "SCBH"), (memberID, "SCHYBH"),
              (website, "GWDZ"), (address, "KHDZ"))
  static const velk::Text& keyOf(const Framework_OpeningAccountByMemberIDResponseRecVO& row) { return row.marketID; }
  std::string description() const override;
};

class Framework_OpeningAccountByMemberIDResponseResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Framework_OpeningAccountByMemberIDResponseResultListVO,
              (velk::List<Framework_OpeningAccountByMemberIDResponseRecVO>, recs, "REC"))
};

class Framework_OpeningAccountByMemberIDResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_OpeningAccountByMemberIDResponseResultVO)
  bool accepted() const { return membercentre::passesMessageTest(MESSAGE); }
  std::string description() const override;
};

class Framework_OpeningAccountByMemberIDResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_OpeningAccountByMemberIDResponseVO,
              (velk::Nested<Framework_OpeningAccountByMemberIDResponseResultVO>, result, "RESULT"),
              (velk::Nested<Framework_OpeningAccountByMemberIDResponseResultListVO>, resultList, "RESULTLIST"))
};

class Framework_OpeningAccountByMemberIDRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_OpeningAccountByMemberIDRequestVO, (memberID, "HYBH"))
  VELK_REQUEST("hykhfw", Framework_OpeningAccountByMemberIDResponseVO)
};

// ---- "hypf": the user's rating of a member firm ----

class Framework_RatingsforMemberResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_RatingsforMemberResponseResultVO)
  // Code test; a rating changes something, so RETCODE must be present.
  bool accepted() const { return membercentre::hasRetCode(RETCODE) && retCode() >= 0; }
};

class Framework_RatingsforMemberResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_RatingsforMemberResponseVO,
              (velk::Nested<Framework_RatingsforMemberResponseResultVO>, result, "RESULT"))
};

class Framework_RatingsforMemberRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_RatingsforMemberRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"), (memberID, "HYBH"),
              (grading, "FS"))
  VELK_REQUEST("hypf", Framework_RatingsforMemberResponseVO)

  // FS for a star view filled to `filledFraction` (0..1): the whole stars,
  // fraction times 5 truncated toward zero, as decimal text; nothing when no
  // whole star is filled (no rating is sent then).
  static velk::Text gradingText(double filledFraction);
};

// ---- "yhgzhy" / "yhqxgzhy": start and stop following a member firm ----

class Framework_UserFocusMemberResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_UserFocusMemberResponseResultVO)
};

class Framework_UserFocusMemberResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_UserFocusMemberResponseVO,
              (velk::Nested<Framework_UserFocusMemberResponseResultVO>, result, "RESULT"))
};

class Framework_UserFocusMemberRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_UserFocusMemberRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"), (memberID, "HYBH"))
  VELK_REQUEST("yhgzhy", Framework_UserFocusMemberResponseVO)
};

class Framework_UserFocusMemberCancelResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_UserFocusMemberCancelResponseResultVO)
};

class Framework_UserFocusMemberCancelResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_UserFocusMemberCancelResponseVO,
              (velk::Nested<Framework_UserFocusMemberCancelResponseResultVO>, result, "RESULT"))
};

class Framework_UserFocusMemberCancelRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_UserFocusMemberCancelRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"),
              (memberID, "HYBH"))
  VELK_REQUEST("yhqxgzhy", Framework_UserFocusMemberCancelResponseVO)
};

// ---- "cxyhgzhy": the member firms that the user follows ----

class Framework_QueryUserFoucsMembersResponseRecVO
    : public membercentre::RowRecord<Framework_QueryUserFoucsMembersResponseRecVO> {
 public:
  VELK_RECORD(Framework_QueryUserFoucsMembersResponseRecVO, (memberID, "HYBH"))
  static const velk::Text& keyOf(const Framework_QueryUserFoucsMembersResponseRecVO& row) { return row.memberID; }
  std::string description() const override;
};

class Framework_QueryUserFoucsMembersResponseResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Framework_QueryUserFoucsMembersResponseResultListVO,
              (velk::List<Framework_QueryUserFoucsMembersResponseRecVO>, recs, "REC"))
};

class Framework_QueryUserFoucsMembersResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_QueryUserFoucsMembersResponseResultVO)
  std::string description() const override;
};

class Framework_QueryUserFoucsMembersResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_QueryUserFoucsMembersResponseVO,
              (velk::Nested<Framework_QueryUserFoucsMembersResponseResultVO>, result, "RESULT"),
              (velk::Nested<Framework_QueryUserFoucsMembersResponseResultListVO>, resultList, "RESULTLIST"))
};

class Framework_QueryUserFoucsMembersRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_QueryUserFoucsMembersRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"))
  VELK_REQUEST("cxyhgzhy", Framework_QueryUserFoucsMembersResponseVO)
};

// ---- "cxgzhyyhsl": how many users follow member firms ----

class QV_FocusNumberResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(QV_FocusNumberResponseResultVO, (countInfo, "SLXX"))
};

class QV_FocusNumberResponse : public ResponseVO {
 public:
  VELK_RECORD(QV_FocusNumberResponse, (velk::Nested<QV_FocusNumberResponseResultVO>, result, "RESULT"))
};

class QV_FocusNumberRequest : public RequestVO {
 public:
  VELK_RECORD(QV_FocusNumberRequest, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"))
  VELK_REQUEST("cxgzhyyhsl", QV_FocusNumberResponse)
};
