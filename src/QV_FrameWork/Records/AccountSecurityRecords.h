#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "HttpTrade/Record/RequestVO.h"
#include "HttpTrade/Record/ResponseVO.h"

// Records of the user's own account: the way to a new password ("checkuser"),
// recovery by security questions ("backpwd_q"), checking and replacing the
// questions ("cq", "mq"), registration with questions ("register_q"), logon by
// WeChat, QQ or a product-account pins code ("weixinlogon", "qqlogon",
// "kvddl"), a change of the user's data ("xgyhjcxx"), the about data
// ("gyappxx"), the report of a failed request ("send_velk_error_info") and the
// RESULT of the trading-account binding submission ("tjdzhbdxx").

namespace accountsecurity {

// How the reply to a request that changes something (a password, the security
// questions, a registration, the account data, a logon) turned out: Done when
// RETCODE is there and 0, Refused when it is another number. A reply without
// RESULT or without a numeric RETCODE is a protocol error, never a success.
enum class ChangeOutcome { Done, Refused, ProtocolError };

ChangeOutcome changeOutcome(const ResponseVO& reply);

}  // namespace accountsecurity

// ---- "checkuser" -----------------------------------------------------------

class Framework_FindPasswordTypeResponseResultVO : public velk::VelkRecord {
 public:
  // type "1": no security questions (recovery by phone); "2": questions q1 and q2.
  VELK_RESULT_RECORD(Framework_FindPasswordTypeResponseResultVO, (type, "TYPE"), (q1, "Q1"), (q2, "Q2"))
  const velk::Text& message() const { return MESSAGE; }
  void setMessage(velk::Text value) { MESSAGE = std::move(value); }
};

class Framework_FindPasswordTypeResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_FindPasswordTypeResponseVO,
              (velk::Nested<Framework_FindPasswordTypeResponseResultVO>, result, "RESULT"))

  enum class Way {
    Refused,      // a code other than 0: shown with MESSAGE
    ByPhone,      // TYPE "1"
    ByQuestions,  // TYPE "2"
    NoSuchUser,   // code 0 with any other TYPE: "此用户不存在"
  };
  Way way() const;
};

class Framework_FindPasswordTypeRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_FindPasswordTypeRequestVO, (userID, "USERID"))
  VELK_REQUEST("checkuser", Framework_FindPasswordTypeResponseVO)
};

// ---- "backpwd_q" -----------------------------------------------------------

class Framework_SecurityQuestionsResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_SecurityQuestionsResponseResultVO)
};

class Framework_SecurityQuestionsResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_SecurityQuestionsResponseVO,
              (velk::Nested<Framework_SecurityQuestionsResponseResultVO>, result, "RESULT"))
  // Done: the password is changed.
  accountsecurity::ChangeOutcome outcome() const;
};

class Framework_SecurityQuestionsRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_SecurityQuestionsRequestVO, (userID, "USERID"), (password_new, "PWD"), (anwser1, "A1"),
              (anwser2, "A2"))
  VELK_REQUEST("backpwd_q", Framework_SecurityQuestionsResponseVO)
};

// ---- "cq" ------------------------------------------------------------------

class Framework_VerifyOldSecretQuestionRequestResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_VerifyOldSecretQuestionRequestResultVO)
  const velk::Text& message() const { return MESSAGE; }
  void setMessage(velk::Text value) { MESSAGE = std::move(value); }
};

class Framework_VerifyOldSecretQuestionResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_VerifyOldSecretQuestionResponseVO,
              (velk::Nested<Framework_VerifyOldSecretQuestionRequestResultVO>, result, "RESULT"))
  // Done: the answers match. A reply without RETCODE is no proof of that.
  accountsecurity::ChangeOutcome outcome() const;
};

class Framework_VerifyOldSecretQuestionRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_VerifyOldSecretQuestionRequestVO, (pinsCode, "PINSCODE"), (sessionID, "SESSIONID"),
              (oldA1, "OA1"), (oldA2, "OA2"))
  VELK_REQUEST("cq", Framework_VerifyOldSecretQuestionResponseVO)
};

// ---- "mq" ------------------------------------------------------------------

class Framework_ChangeSQRequestResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_ChangeSQRequestResultVO)
  const velk::Text& message() const { return MESSAGE; }
  void setMessage(velk::Text value) { MESSAGE = std::move(value); }
};

class Framework_ChangeSQResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_ChangeSQResponseVO, (velk::Nested<Framework_ChangeSQRequestResultVO>, result, "RESULT"))
  // Done: the questions are replaced.
  accountsecurity::ChangeOutcome outcome() const;
};

// oldA1 and oldA2 are empty on a first set-up.
class Framework_ChangeSQRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_ChangeSQRequestVO, (pinsCode, "PINSCODE"), (sessionID, "SESSIONID"), (oldA1, "OA1"),
              (oldA2, "OA2"), (q1, "Q1"), (a1, "A1"), (q2, "Q2"), (a2, "A2"))
  VELK_REQUEST("mq", Framework_ChangeSQResponseVO)
};

// ---- "register_q" ----------------------------------------------------------

class Framework_RegisterSecretQuestionResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_RegisterSecretQuestionResponseResultVO, (pinsCode, "PINSCODE"))
  const velk::Text& message() const { return MESSAGE; }
  void setMessage(velk::Text value) { MESSAGE = std::move(value); }
};

class Framework_RegisterSecretQuestionResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_RegisterSecretQuestionResponseVO,
              (velk::Nested<Framework_RegisterSecretQuestionResponseResultVO>, result, "RESULT"))
  // Done: registered; pinsCode is the new user's pins code.
  accountsecurity::ChangeOutcome outcome() const;
};

class Framework_RegisterSecretQuestionRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_RegisterSecretQuestionRequestVO, (userID, "USERID"), (name, "NAME"), (password, "PASSWORD"),
              (mail, "MAIL"), (deviceID, "DEVICEID"), (marketID, "MARKETID"), (question1, "Q1"), (anwser1, "A1"),
              (question2, "Q2"), (anwser2, "A2"))
  VELK_REQUEST("register_q", Framework_RegisterSecretQuestionResponseVO)
};

// ---- "weixinlogon" ---------------------------------------------------------

class FrameWork_WeiXinLoadingResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(FrameWork_WeiXinLoadingResponseResultVO, (pinscode, "PINSCODE"))
};

class FrameWork_WeiXinLoadingResponseVO : public ResponseVO {
 public:
  VELK_RECORD(FrameWork_WeiXinLoadingResponseVO,
              (velk::Nested<FrameWork_WeiXinLoadingResponseResultVO>, result, "RESULT"))
  // Done: logged on; pinscode becomes the remembered pins code.
  accountsecurity::ChangeOutcome outcome() const;
};

class FrameWork_WeiXinLoadingRequestVO : public RequestVO {
 public:
  VELK_RECORD(FrameWork_WeiXinLoadingRequestVO, (code, "CODE"), (deviceID, "DEVICEID"), (marketID, "MARKETID"))
  VELK_REQUEST("weixinlogon", FrameWork_WeiXinLoadingResponseVO)
};

// ---- "qqlogon" -------------------------------------------------------------

class FrameWork_QQLogonResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(FrameWork_QQLogonResponseResultVO, (pinsCode, "PINSCODE"))
};

class Framework_QQLoginResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_QQLoginResponseVO, (velk::Nested<FrameWork_QQLogonResponseResultVO>, result, "RESULT"))
  // Done: logged on; pinsCode becomes the remembered pins code.
  accountsecurity::ChangeOutcome outcome() const;
};

class Framework_QQLogonRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_QQLogonRequestVO, (accessToken, "ACCESSTOKEN"), (deviceID, "DEVICEID"), (marketID, "MARKETID"),
              (openID, "OPENID"))
  VELK_REQUEST("qqlogon", Framework_QQLoginResponseVO)
};

// ---- "kvddl" ---------------------------------------------------------------

class FrameWork_MarvolenLoadingResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(FrameWork_MarvolenLoadingResponseResultVO, (pinsCode, "SFSBM"))
};

class FrameWork_MarvolenLoadingResponseVO : public ResponseVO {
 public:
  VELK_RECORD(FrameWork_MarvolenLoadingResponseVO,
              (velk::Nested<FrameWork_MarvolenLoadingResponseResultVO>, result, "RESULT"))
  // Done (code 0): logged on.
  accountsecurity::ChangeOutcome outcome() const;
};

class FrameWork_MarvolenLoadingRequestVO : public RequestVO {
 public:
  VELK_RECORD(FrameWork_MarvolenLoadingRequestVO, (pinsCode, "SFSBM"), (deviceID, "SBH"), (memberID, "HYBH"))
  VELK_REQUEST("kvddl", FrameWork_MarvolenLoadingResponseVO)
};

// ---- "xgyhjcxx" ------------------------------------------------------------

class Framework_ModifyUserInfoResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_ModifyUserInfoResponseResultVO)
};

class Framework_ModifyUserInfoResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_ModifyUserInfoResponseVO,
              (velk::Nested<Framework_ModifyUserInfoResponseResultVO>, result, "RESULT"))
  // Done (code 0): the data are changed.
  accountsecurity::ChangeOutcome outcome() const;
};

// sfsbm: pins code; nc: nickname; sjh: phone number; yx: mail address.
class Framework_ModifyUserInfoRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_ModifyUserInfoRequestVO, (sfsbm, "SFSBM"), (sessionID, "SESSIONID"), (nc, "NC"), (sjh, "SJH"),
              (yx, "YX"))
  VELK_REQUEST("xgyhjcxx", Framework_ModifyUserInfoResponseVO)
};

// ---- "gyappxx" -------------------------------------------------------------

class Framework_GetAppInfoResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_GetAppInfoResponseResultVO, (website, "GWDZ"), (copyright, "BQ"), (custPhone, "KFDH"),
                     (mail, "YX"), (publishDate, "FBRQ"), (adPhone, "ZSDH"))
};

class Framework_GetAppInfoResponseVO : public ResponseVO {
 public:
  VELK_RECORD(Framework_GetAppInfoResponseVO, (velk::Nested<Framework_GetAppInfoResponseResultVO>, result, "RESULT"))
  // Code 0: the data follow.
  bool isSuccess() const;
};

class Framework_GetAppInfoRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_GetAppInfoRequestVO, (memberID, "HYBH"))
  VELK_REQUEST("gyappxx", Framework_GetAppInfoResponseVO)
};

// ---- "send_velk_error_info" ------------------------------------------------

// The report of a request that failed in transport. Its reply is a bare
// ResponseVO (the channel sends nothing for a request without a reply record)
// and is never read.
class Framework_InfoErrorRequestVO : public RequestVO {
 public:
  VELK_RECORD(Framework_InfoErrorRequestVO, (errorInfo, "VELKERRORINFO"))
  VELK_REQUEST("send_velk_error_info", ResponseVO)

  // A report whose text is
  //   "iOSiOS<title>\n请求地址为:<url>\n请求包信息:<envelope>\n返回包error:<error text>"
  // with the failed request's complete envelope, every secret element in it
  // (passwords, pins codes, session IDs, answers, tokens) replaced by "***",
  // user information in the address likewise, and the channel's text for
  // `errorCode`. A request that cannot be written leaves the envelope empty.
  static Framework_InfoErrorRequestVO sendErrorInfo(std::string_view title, std::string_view url,
                                                    const RequestVO& request, std::int64_t errorCode);
};

// ---- "tjdzhbdxx" -----------------------------------------------------------

// RESULT of the reply to the trading-account binding submission.
class Framework_BindingOtherAccountResponseResultVO : public velk::VelkRecord {
 public:
  VELK_RESULT_RECORD(Framework_BindingOtherAccountResponseResultVO)
};
