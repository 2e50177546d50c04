#pragma once

// Logon and session records of the user-and-market service: "logon",
// "checkpins", "logoutuser", "logout", "islogon", "startdeviceinfo" and
// "versionno". Requests write an empty element for every field left unset.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"

// ---- "logon": user name or phone number and password ----

class Orvane_LogonResponseResultVO : public velk::VelkRecord {
 public:
  // RETCODE is the new session ID on success; PINSCODE the token of the
  // remembered logon (absent or empty for an account not yet activated).
  VELK_RESULT_RECORD(Orvane_LogonResponseResultVO, (userID, "USERID"), (name, "NAME"), (phone, "PHONE"),
                     (mail, "MAIL"), (pinscode, "PINSCODE"))
  // Hides the pins code and a positive return code (the session ID).
  std::string description() const override;
};

class Orvane_LogonResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_LogonResponseVO, (velk::Nested<Orvane_LogonResponseResultVO>, result, "RESULT"))
};

class Orvane_LogonRequestVO : public RequestVO {
 public:
  // LOGONWAY is always "2", LOGONTYPE "1" (user name) or "2" (phone number),
  // MARKETID always "-1".
  VELK_RECORD(Orvane_LogonRequestVO, (userID, "USERID"), (password, "PASSWORD"), (logonWay, "LOGONWAY"),
              (logonType, "LOGONTYPE"), (deviceID, "DEVICEID"), (marketID, "MARKETID"))
  VELK_REQUEST("logon", Orvane_LogonResponseVO)
};

// ---- "checkpins": logon again with the remembered pins code ----

class Orvane_PinsResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_PinsResponseResultVO, (userID, "USERID"), (name, "NAME"), (phone, "PHONE"),
                     (mail, "MAIL"), (source, "SOURCE"), (auth, "AUTH"))
  // Hides a positive return code (the session ID) and AUTH.
  std::string description() const override;
};

class Orvane_PinsResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_PinsResponseVO, (velk::Nested<Orvane_PinsResponseResultVO>, result, "RESULT"))
};

class Orvane_PinsRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_PinsRequestVO, (pinsCode, "PINSCODE"), (devideID, "DEVICEID"))
  VELK_REQUEST("checkpins", Orvane_PinsResponseVO)
};

// ---- "logoutuser": end one given session of a user ----

class Orvane_LogoutUserResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_LogoutUserResponseResultVO)
};

class Orvane_LogoutUserResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_LogoutUserResponseVO, (velk::Nested<Orvane_LogoutUserResponseResultVO>, result, "RESULT"))
};

class Orvane_LogoutUserRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_LogoutUserRequestVO, (sessionID, "SESSIONID"), (userID, "USERID"))
  VELK_REQUEST("logoutuser", Orvane_LogoutUserResponseVO)
};

// ---- "logout": end the logged-on user's session ----

class Orvane_LogoutResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_LogoutResponseResultVO)
};

class Orvane_LogoutResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_LogoutResponseVO, (velk::Nested<Orvane_LogoutResponseResultVO>, result, "RESULT"))
};

class Orvane_LogoutRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_LogoutRequestVO, (sessionID, "SESSIONID"))
  VELK_REQUEST("logout", Orvane_LogoutResponseVO)
};

// ---- "islogon": is the logged-on user's session still valid ----

class Orvane_ValidLogonResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_ValidLogonResponseResultVO)
};

class Orvane_ValidLogonResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_ValidLogonResponseVO, (velk::Nested<Orvane_ValidLogonResponseResultVO>, result, "RESULT"))
};

class Orvane_ValidLogonRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_ValidLogonRequestVO, (sessionID, "SESSIONID"))
  VELK_REQUEST("islogon", Orvane_ValidLogonResponseVO)
};

// ---- "startdeviceinfo": report of the device ----

class Orvane_DeviceInfoResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_DeviceInfoResponseResultVO)
};

class Orvane_DeviceInfoResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_DeviceInfoResponseVO, (velk::Nested<Orvane_DeviceInfoResponseResultVO>, result, "RESULT"))
};

class Orvane_DeviceInfoRequestVO : public RequestVO {
 public:
  // MARKETID always "-1", DEVICETYPE always "1".
  VELK_RECORD(Orvane_DeviceInfoRequestVO, (deviceID, "DEVICEID"), (marketID, "MARKETID"),
              (deviceType, "DEVICETYPE"), (model, "MODEL"), (brand, "BRAND"), (networkType, "NETWORKTYPE"),
              (netprovider, "NETPROVIDER"), (pinsCode, "PINSCODE"), (token, "TOKEN"), (systemVersion, "OSV"),
              (appVersion, "APPNO"))
  VELK_REQUEST("startdeviceinfo", Orvane_DeviceInfoResponseVO)
  // Hides the pins code and the notification token.
  std::string description() const override;
};

// ---- "versionno": the running version against the newest one ----

class Orvane_VersionNOResponseResultVO : public velk::VelkRecord {
 public:
  // FORCEDUPDATE "Y": the update is required; "N": it is offered.
  VELK_RESULT_RECORD(Orvane_VersionNOResponseResultVO, (frameVersionNO, "FRAMEVERSIONNO"),
                     (forcedUpdate, "FORCEDUPDATE"))
};

class Orvane_VersionNOResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_VersionNOResponseVO, (velk::Nested<Orvane_VersionNOResponseResultVO>, result, "RESULT"))
};

class Orvane_VersionNORequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_VersionNORequestVO, (marketID, "MARKETID"), (versionNO, "VERSIONNO"))
  VELK_REQUEST("versionno", Orvane_VersionNOResponseVO)
};

// ---- success rules ----
namespace orvane {

// "logon": accepted exactly when MESSAGE is present and empty and the return
// code, the new session ID, is positive. A code of 0 or less (RETCODE absent
// included) is a refusal even with an empty MESSAGE: it gives no session.
bool succeeded(const Orvane_LogonResponseVO& reply);
// The session ID of an accepted logon (the decimal text of the return code);
// nothing when the logon was refused.
std::optional<std::string> acceptedSessionID(const Orvane_LogonResponseVO& reply);

// "checkpins": a positive code accepts (and is the session ID); -1040 and
// -1041 mean the remembered pins code is no longer accepted (back to the
// logon screen); any other code is a refusal.
enum class PinsLogonOutcome { Accepted, PinsRejected, Refused };
PinsLogonOutcome pinsLogonOutcome(const Orvane_PinsResponseVO& reply);
bool succeeded(const Orvane_PinsResponseVO& reply);
std::optional<std::string> acceptedSessionID(const Orvane_PinsResponseVO& reply);

// "logoutuser", "logout": a code present and not negative. Ending a session
// changes something, so a reply without a code is not a success.
bool succeeded(const Orvane_LogoutUserResponseVO& reply);
bool succeeded(const Orvane_LogoutResponseVO& reply);

// "islogon": code -101 means the session has ended; every other code
// (an absent one reads as 0) leaves the user logged on.
inline constexpr std::int64_t kSessionEndedCode = -101;
bool sessionEnded(const Orvane_ValidLogonResponseVO& reply);

// "startdeviceinfo": recorded exactly on code 0.
bool succeeded(const Orvane_DeviceInfoResponseVO& reply);

// "versionno": answered on code 0 or more; a negative code is a refusal.
bool succeeded(const Orvane_VersionNOResponseVO& reply);
// The newest version: FRAMEVERSIONNO, or the running version when absent.
std::string newestVersion(const Orvane_VersionNOResponseVO& reply, std::string_view runningVersion);
// Whether the update to the newest version is required (FORCEDUPDATE "Y").
bool updateRequired(const Orvane_VersionNOResponseVO& reply);

}  // namespace orvane
