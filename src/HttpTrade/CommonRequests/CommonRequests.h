#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"

// Requests shared by several modules.
//
// To a market's trading servlet, for one trader: "user_login", "user_logoff",
// "check_user", "change_password" and "check_user_login_broke". To the
// user-and-market service: "getframeservername". To the news servers:
// "getad" and "adstat".

// ---- "user_login" -----------------------------------------------------------

class LogonResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(LogonResponseResultVO, (moduleID, "MODULE_ID"), (lastTime, "LAST_TIME"),
                     (lastIP, "LAST_IP"), (chgPWD, "CHG_PWD"), (randomKey, "RANDOM_KEY"), (userName, "NAME"),
                     (traderID, "U"))

  // Whether the trader must change the password: CHG_PWD reads as the integer 1.
  bool isChgPWD() const;

  // A return code of 1 or more accepts the logon and is the new trading session.
  bool isLogonSuccess() const { return retCode() >= 1; }
  // The trading session ID as decimal text; nothing when the logon was refused.
  std::optional<std::string> tradingSessionID() const;

  // The session ID (a positive return code) and the random key never appear:
  // both show as "***".
  std::string description() const override;
};

class LogonRepVO : public ResponseVO {
 public:
  VELK_RECORD(LogonRepVO, (velk::Nested<LogonResponseResultVO>, result, "RESULT"))
};

class LogonReqVO : public RequestVO {
 public:
  VELK_RECORD(LogonReqVO, (userID, "U"), (password, "PASSWORD"), (encryptStr, "IC"), (randomKey, "RANDOM_KEY"))
  VELK_REQUEST("user_login", LogonRepVO)
};

// ---- "user_logoff" ----------------------------------------------------------

class LogoffResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(LogoffResponseResultVO)
};

class LogoffRepVO : public ResponseVO {
 public:
  VELK_RECORD(LogoffRepVO, (velk::Nested<LogoffResponseResultVO>, result, "RESULT"))
};

class LogoffReqVO : public RequestVO {
 public:
  VELK_RECORD(LogoffReqVO, (userID, "U"), (sessionID, "S_I"))
  VELK_REQUEST("user_logoff", LogoffRepVO)
};

// ---- "check_user" -----------------------------------------------------------

class CheckUserResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(CheckUserResponseResultVO, (moduleID, "MODULE_ID"))

  // The session is valid unless the return code is negative.
  bool isSessionValid() const { return retCode() >= 0; }
};

class CheckUserRepVO : public ResponseVO {
 public:
  VELK_RECORD(CheckUserRepVO, (velk::Nested<CheckUserResponseResultVO>, result, "RESULT"))
};

class CheckUserReqVO : public RequestVO {
 public:
  VELK_RECORD(CheckUserReqVO, (userID, "U"), (sessionID, "S_I"), (moduleID, "MODULE_ID"))
  VELK_REQUEST("check_user", CheckUserRepVO)
};

// ---- "change_password" ------------------------------------------------------

class ChangePasswordResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(ChangePasswordResponseResultVO)

  // The password was changed: RETCODE is present and 0 or more. A reply
  // without RETCODE confirms nothing, so it is a protocol error, not success.
  bool isChanged() const;
  // The reply carries no RETCODE (see isChanged).
  bool isProtocolError() const;
};

class ChangePwdRepVO : public ResponseVO {
 public:
  VELK_RECORD(ChangePwdRepVO, (velk::Nested<ChangePasswordResponseResultVO>, result, "RESULT"))
  void setResult(ChangePasswordResponseResultVO value) { result = std::move(value); }
};

class ChangePwdReqVO : public RequestVO {
 public:
  VELK_RECORD(ChangePwdReqVO, (userID, "U"), (oldPassword, "OLD_PASSWORD"), (n_Password, "NEW_PASSWORD"),
              (sessionID, "S_I"))
  VELK_REQUEST("change_password", ChangePwdRepVO)
};

// ---- "check_user_login_broke" -----------------------------------------------

class CheckTraderAndMemberRalationResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(CheckTraderAndMemberRalationResponseResultVO, (b_MemberID, "BID"))

  // Answered (BID is the trader's member firm) unless the return code is negative.
  bool isAnswered() const { return retCode() >= 0; }
};

class CheckTraderAndMemberRalationResponseVO : public ResponseVO {
 public:
  VELK_RECORD(CheckTraderAndMemberRalationResponseVO,
              (velk::Nested<CheckTraderAndMemberRalationResponseResultVO>, result, "RESULT"))
};

class CheckTraderAndMemberRalationRequestVO : public RequestVO {
 public:
  VELK_RECORD(CheckTraderAndMemberRalationRequestVO, (userID, "U"), (password, "PASSWORD"), (encryptStr, "IC"))
  VELK_REQUEST("check_user_login_broke", CheckTraderAndMemberRalationResponseVO)
};

// ---- "getframeservername" ---------------------------------------------------

class ServerNameRepResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(ServerNameRepResultVO, (server, "SERVER"))
  const velk::Text& message() const { return MESSAGE; }

  // The name is given with return code 0.
  bool isAnswered() const { return retCode() == 0; }

  std::string description() const override;
};

class ServerNameRepVO : public ResponseVO {
 public:
  VELK_RECORD(ServerNameRepVO, (velk::Nested<ServerNameRepResultVO>, result, "RESULT"))
};

class ServerNameReqVO : public RequestVO {
 public:
  VELK_RECORD(ServerNameReqVO, (pinsCode, "PINSCODE"), (sessionID, "SESSIONID"))
  VELK_REQUEST("getframeservername", ServerNameRepVO)
};

// ---- "getad" ----------------------------------------------------------------

class GetAdvertisementResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(GetAdvertisementResponseResultVO, (json, "JSON"))

  // The advertisements are given with return code 0.
  bool isAnswered() const { return retCode() == 0; }

  // Class, return code and message only (the JSON text is left out).
  std::string description() const override;
};

class GetAdvertisementResponseVO : public ResponseVO {
 public:
  VELK_RECORD(GetAdvertisementResponseVO, (velk::Nested<GetAdvertisementResponseResultVO>, result, "RESULT"))
};

// One advertisement of a "getad" reply's JSON text (an array of objects):
// "id", "index", "ijurl" (the address a tap opens), "imgurl" (the picture's
// path), "title", "time" and "mid" (the news mode it belongs to). A value is
// taken as its text (a number as its decimal text); a missing key, null, or
// a nested array or object leaves the field unset.
struct AdvertisementInfo {
  std::optional<std::string> adID;
  std::optional<std::string> adIjUrl;
  std::optional<std::string> index;
  std::optional<std::string> adImgUrl;
  std::optional<std::string> adTitle;
  std::optional<std::string> adTime;
  std::optional<std::string> adMid;
};

// What the JSON text of a "getad" reply gives.
struct AdvertisementList {
  std::vector<AdvertisementInfo> ads;  // in array order; entries that are not objects are skipped
  // Why the text did not read (not JSON, not an array); the list is then empty.
  std::optional<std::string> error;
};

// Reads the advertisements of a "getad" reply. A missing text gives none and
// no error. Any bytes are accepted.
AdvertisementList parseAdvertisementJSON(const std::optional<std::string>& json);

// TYPE, the place of the advertisements: "1" welcome screen, "2" and "5" news
// and notices, "3" main-page strip, "4" rankings page and issue advertisements.
class GetAdvertisementRequestVO : public RequestVO {
 public:
  VELK_RECORD(GetAdvertisementRequestVO, (pindCode, "PINSCODE"), (sessionID, "SESSIONID"), (type, "TYPE"))
  VELK_REQUEST("getad", GetAdvertisementResponseVO)
};

// ---- "adstat" ---------------------------------------------------------------

class AdTapCountResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(AdTapCountResponseResultVO)
  const velk::Text& message() const { return MESSAGE; }
  void setMessage(velk::Text value) { MESSAGE = std::move(value); }
};

class AdTapCountResponseVO : public ResponseVO {
 public:
  VELK_RECORD(AdTapCountResponseVO, (velk::Nested<AdTapCountResponseResultVO>, result, "RESULT"))
};

// ADID is the advertisement tapped; NOTE is left unset, so it goes out empty.
class AdTapCountRequestVO : public RequestVO {
 public:
  VELK_RECORD(AdTapCountRequestVO, (pinsCode, "PINSCODE"), (sessionID, "SESSIONID"), (adID, "ADID"),
              (note, "NOTE"))
  VELK_REQUEST("adstat", AdTapCountResponseVO)
};
