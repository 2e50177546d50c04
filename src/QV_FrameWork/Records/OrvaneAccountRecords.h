#pragma once

// Account records of the user-and-market service: "register", "sm",
// "getactivecode", "active", "backpwd", "getuseridbyphone", "modifypassword"
// and "feedback". None of these replies carries rows. Requests write an empty
// element for every field left unset.

#include <string>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"

// ---- "register": a new user, proven by an SMS code ----

class Orvane_RegisterResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_RegisterResponseResultVO, (pinsCode, "PINSCODE"))
};

class Orvane_RegisterResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_RegisterResponseVO, (velk::Nested<Orvane_RegisterResponseResultVO>, result, "RESULT"))
};

class Orvane_RegisterRequestVO : public RequestVO {
 public:
  // The SMS code goes out as VALIDATECODE; MARKETID is always "-1".
  VELK_RECORD(Orvane_RegisterRequestVO, (userID, "USERID"), (name, "NAME"), (password, "PASSWORD"),
              (phone, "PHONE"), (mail, "MAIL"), (volatileCode, "VALIDATECODE"), (deviceID, "DEVICEID"),
              (marketID, "MARKETID"))
  VELK_REQUEST("register", Orvane_RegisterResponseVO)
  // Hides the password and the SMS code.
  std::string description() const override;
};

// ---- "sm": send an SMS verification code ----

class Orvane_SendMessageResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_SendMessageResponseResultVO)
};

class Orvane_SendMessageResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_SendMessageResponseVO, (velk::Nested<Orvane_SendMessageResponseResultVO>, result, "RESULT"))
};

class Orvane_SendMessageRequestVO : public RequestVO {
 public:
  // TYPE: "1" registration, "2" password recovery, "3" user-ID recovery.
  VELK_RECORD(Orvane_SendMessageRequestVO, (phone, "PHONE"), (type, "TYPE"), (marketID, "MARKETID"))
  VELK_REQUEST("sm", Orvane_SendMessageResponseVO)
};

// ---- "getactivecode": SMS activation code for the logged-on user ----

class Orvane_GetActiveCodeReponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_GetActiveCodeReponseResultVO)
};

class Orvane_GetActiveCodeReponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_GetActiveCodeReponseVO, (velk::Nested<Orvane_GetActiveCodeReponseResultVO>, result, "RESULT"))
};

class Orvane_GetActiveCodeRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_GetActiveCodeRequestVO, (userID, "USERID"), (sessionID, "SESSIONID"), (phone, "PHONE"),
              (marketID, "MARKETID"))
  VELK_REQUEST("getactivecode", Orvane_GetActiveCodeReponseVO)
};

// ---- "active": activate the logged-on user's account ----

class Orvane_ActiveResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_ActiveResponseResultVO, (pinsCode, "PINSCODE"))
};

class Orvane_ActiveResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_ActiveResponseVO, (velk::Nested<Orvane_ActiveResponseResultVO>, result, "RESULT"))
};

class Orvane_ActiveRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_ActiveRequestVO, (userID, "USERID"), (sessionID, "SESSIONID"), (activeCode, "ACTIVECODE"),
              (deviceID, "DEVICEID"), (marketID, "MARKETID"), (phone, "PHONE"))
  VELK_REQUEST("active", Orvane_ActiveResponseVO)
  // Hides the session ID and the activation code.
  std::string description() const override;
};

// ---- "backpwd": a new password for the account of a phone number ----

class Orvane_BackPasswordResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_BackPasswordResponseResultVO)
};

class Orvane_BackPasswordResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_BackPasswordResponseVO, (velk::Nested<Orvane_BackPasswordResponseResultVO>, result, "RESULT"))
};

class Orvane_BackPasswordRequestVO : public RequestVO {
 public:
  VELK_RECORD(Orvane_BackPasswordRequestVO, (phone, "PHONE"), (password, "PASSWORD"),
              (validateCode, "VALIDATECODE"), (marketID, "MARKETID"))
  VELK_REQUEST("backpwd", Orvane_BackPasswordResponseVO)
  // Hides the password and the SMS code.
  std::string description() const override;
};

// ---- "getuseridbyphone": the user ID of a phone number ----

class Orvane_GetUserIDByPhoneResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_GetUserIDByPhoneResponseResultVO, (userID, "USERID"))
};

class Orvane_GetUserIDByPhoneResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_GetUserIDByPhoneResponseVO,
              (velk::Nested<Orvane_GetUserIDByPhoneResponseResultVO>, result, "RESULT"))
};

class Orvane_GetUserIDByPhoneRequestVO : public RequestVO {
 public:
  // No MARKETID element.
  VELK_RECORD(Orvane_GetUserIDByPhoneRequestVO, (phone, "PHONE"), (validateCode, "VALIDATECODE"))
  VELK_REQUEST("getuseridbyphone", Orvane_GetUserIDByPhoneResponseVO)
  // Hides the SMS code.
  std::string description() const override;
};

// ---- "modifypassword": change the logged-on user's password ----

class Orvane_ChangeMarvolenPasswordResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_ChangeMarvolenPasswordResponseResultVO)
};

class Orvane_ChangeMarvolenPasswordResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_ChangeMarvolenPasswordResponseVO,
              (velk::Nested<Orvane_ChangeMarvolenPasswordResponseResultVO>, result, "RESULT"))
};

class Orvane_ChangeMarvolenPasswordRequestVO : public RequestVO {
 public:
  // The pins code goes out as PINSCODE.
  VELK_RECORD(Orvane_ChangeMarvolenPasswordRequestVO, (pindCode, "PINSCODE"), (sessionID, "SESSIONID"),
              (oldPassword, "OLDPASSWORD"), (userNewPassword, "NEWPASSWORD"))
  VELK_REQUEST("modifypassword", Orvane_ChangeMarvolenPasswordResponseVO)
};

// ---- "feedback": the user's feedback ----

class Orvane_FeedbackResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Orvane_FeedbackResponseResultVO)
};

class Orvane_FeedbackResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Orvane_FeedbackResponseVO, (velk::Nested<Orvane_FeedbackResponseResultVO>, result, "RESULT"))
};

class Orvane_FeedbackRequestVO : public RequestVO {
 public:
  // IDEASTYLE: "1" consultation, "2" advice, "3" other.
  VELK_RECORD(Orvane_FeedbackRequestVO, (pinsCode, "PINSCODE"), (sessionID, "SESSIONID"), (ideaStyle, "IDEASTYLE"),
              (ideaMessage, "IDEAMESSAGE"), (contact, "CONTACT"), (deviceID, "DEVICEID"), (marketID, "MARKETID"))
  VELK_REQUEST("feedback", Orvane_FeedbackResponseVO)
};

// ---- success rules: return code 0 is success, any other a refusal ----
namespace orvane {

// Requests that change an account (registration, activation, passwords): the
// code must be present and 0; a reply without a code is a protocol error.
bool succeeded(const Orvane_RegisterResponseVO& reply);
bool succeeded(const Orvane_ActiveResponseVO& reply);
bool succeeded(const Orvane_BackPasswordResponseVO& reply);
bool succeeded(const Orvane_ChangeMarvolenPasswordResponseVO& reply);

// The others: code 0, an absent code reading as 0.
bool succeeded(const Orvane_SendMessageResponseVO& reply);
bool succeeded(const Orvane_GetActiveCodeReponseVO& reply);
bool succeeded(const Orvane_GetUserIDByPhoneResponseVO& reply);
bool succeeded(const Orvane_FeedbackResponseVO& reply);

}  // namespace orvane
