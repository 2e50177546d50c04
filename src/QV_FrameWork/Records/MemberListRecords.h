#pragma once

// Records of the central web service that the frame's lists and first-logon
// synchronisation use: the member list ("cxsyhyxx"), the member gradings
// ("cxhyzhpf") and the user's personal settings ("hqgxhxx" read, "scgxhxx"
// save).

#include <cstdint>
#include <string>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"
#include "QV_FrameWork/Records/MemberCentreRecordBase.h"

// ---- "cxsyhyxx": the member firms changed since an update time ----

// A member firm; the row's identity is its member ID. Kept in the member
// archive and the frame store's member list.
class Framework_QureyAllMemberInfoResponseRecVO
    : public membercentre::RowRecord<Framework_QureyAllMemberInfoResponseRecVO> {
 public:
  // ZT "Y": active. SFZS "Y": shown. PXH: sort number (decimal text). TB: logo
  // path under the file server. SCBH: the member's markets, "marketID|code"
  // items separated by ";".
  VELK_RECORD(Framework_QureyAllMemberInfoResponseRecVO, (memberID, "BH"), (name, "MC"), (logo, "TB"), (status, "ZT"),
              (sort, "PXH"), (isShow, "SFZS"), (marketIDs, "SCBH"), (memeberLongName, "QC"), (shortName, "BT"),
              (barcodeUrl, "JSDZ"), (publicityPicture, "XCTPDZ"))
  static const velk::Text& keyOf(const Framework_QureyAllMemberInfoResponseRecVO& row) { return row.memberID; }

  // "<Class[hybh = ..,hymc = ..,logo = ..,status=..,sort=..,isshow=..,marketIDs=..,
  // memberLongName=..,shortName=..,barcodeUrl=..,publicityPicture=..]>".
  std::string description() const override;
};

class Framework_MarketResponseResultListVO : public velk::VelkRecord {
 public:
  VELK_RECORD(Framework_MarketResponseResultListVO,
              (velk::List<Framework_QureyAllMemberInfoResponseRecVO>, recs, "REC"))
};

class Framework_QureyAllMemberInfoResponseResultVO : public velk::VelkRecord {
 public:
  // GXSJ: the server's update time of the list, sent back with the next request.
  VELK_RESULT_RECORD(Framework_QureyAllMemberInfoResponseResultVO, (uptime, "GXSJ"))
};

class Framework_QureyAllMemberInfoResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_QureyAllMemberInfoResponseVO,
              (velk::Nested<Framework_QureyAllMemberInfoResponseResultVO>, result, "RESULT"),
              (velk::Nested<Framework_MarketResponseResultListVO>, resultList, "RESULTLIST"))
};

class Framework_QureyAllMemberInfoRequestVO : public RequestVO {
 public:
  // HYBH "-1": all members. GXSJ: update time of the caller's copy (empty: all).
  VELK_RECORD(Framework_QureyAllMemberInfoRequestVO, (memberID, "HYBH"), (uptime, "GXSJ"))
  VELK_REQUEST("cxsyhyxx", Framework_QureyAllMemberInfoResponseVO)
};

// ---- "cxhyzhpf": the gradings of all members ----

class Framework_QueryMemberGradingResponseResultVO : public velk::VelkRecord {
 public:
  // FS: "memberID:grade" pairs joined by ";".
  VELK_RESULT_RECORD(Framework_QueryMemberGradingResponseResultVO, (gradings, "FS"))
  // "<Class[retCode=N,retMessage=..,gradings=..]>".
  std::string description() const override;
};

class Framework_QueryMemberGradingResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_QueryMemberGradingResponseVO,
              (velk::Nested<Framework_QueryMemberGradingResponseResultVO>, result, "RESULT"))
};

class Framework_QueryMemberGradingRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_QueryMemberGradingRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"))
  VELK_REQUEST("cxhyzhpf", Framework_QueryMemberGradingResponseVO)
};

// ---- "hqgxhxx": read one personal setting of the user ----

class Framework_SyncCustomInfoFromServerResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_SyncCustomInfoFromServerResponseResultVO, (value, "VALUE"))
  // "<Class[retCode=N,retMessage=..]>" (the value is not shown).
  std::string description() const override;
};

class Framework_SyncCustomInfoFromServerResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_SyncCustomInfoFromServerResponseVO,
              (velk::Nested<Framework_SyncCustomInfoFromServerResponseResultVO>, result, "RESULT"))
};

class Framework_SyncCustomInfoFromServerRequestVO : public RequestVO {
 public:
  // HYBH, MKH: member and module the setting belongs to ("-1" for none).
  // KEY: the setting's name ("bmi": the user's bound trading accounts).
  VELK_RECORD(Framework_SyncCustomInfoFromServerRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"),
              (memberID, "HYBH"), (modelID, "MKH"), (key, "KEY"))
  VELK_REQUEST("hqgxhxx", Framework_SyncCustomInfoFromServerResponseVO)
};

// ---- "scgxhxx": save one personal setting of the user ----

class Framework_SyncCustomInfoToServerResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_SyncCustomInfoToServerResponseResultVO)
  // "<Class[retCode=N,retMessage=..]>".
  std::string description() const override;
};

class Framework_SyncCustomInfoToServerResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_SyncCustomInfoToServerResponseVO,
              (velk::Nested<Framework_SyncCustomInfoToServerResponseResultVO>, result, "RESULT"))
};

class Framework_SyncCustomInfoToServerRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_SyncCustomInfoToServerRequestVO, (pinsCode, "SFSBM"), (sessionID, "SESSIONID"),
              (memberID, "HYBH"), (modelID, "MKH"), (key, "KEY"), (value, "VALUE"))
  VELK_REQUEST("scgxhxx", Framework_SyncCustomInfoToServerResponseVO)
};

// ---- success rules ----
namespace memberlist {

// "cxsyhyxx", "cxhyzhpf", "hqgxhxx": a RETCODE below 0 is a refusal; an
// absent code reads as 0.
bool succeeded(const Framework_QureyAllMemberInfoResponseVO& reply);
bool succeeded(const Framework_QueryMemberGradingResponseVO& reply);
bool succeeded(const Framework_SyncCustomInfoFromServerResponseVO& reply);
// "scgxhxx" saves something: RETCODE must be present and 0 or more.
bool succeeded(const Framework_SyncCustomInfoToServerResponseVO& reply);

}  // namespace memberlist
