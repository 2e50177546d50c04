/*
 * Sorts replies about the user's account into a few outcomes and composes the text that reports a
 * failed request. The outcome() methods share one rule in changeOutcome, while way() and
 * isSuccess() look into the nested result themselves and count a missing one as no success. The
 * report joins title, address, envelope and error text, masking the address and the envelope
 * before they are joined.
 */
#include "QV_FrameWork/Records/AccountSecurityRecords.h"

#include <exception>

#include "HttpTrade/Communicate/HttpTrade.h"
#include "HttpTrade/Log/Secrets.h"
#include "QV_FrameWork/Records/OrvaneRecordFamily.h"

namespace accountsecurity {

// Presence is tested before the value, so a missing code is never compared with 0.
ChangeOutcome changeOutcome(const ResponseVO& reply) {
  if (!orvane::hasRetCode(reply)) return ChangeOutcome::ProtocolError;
  return orvane::retCodeOf(reply) == 0 ? ChangeOutcome::Done : ChangeOutcome::Refused;
}

}  // namespace accountsecurity

namespace {

// The address with any user information ("user:password@") hidden.
std::string withoutUserInfo(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  const auto hostStart = scheme + 3;
  // The search for '@' stops at the first '/', '?' or '#', since one in a path or query does not
  // end user information.
  auto hostEnd = url.find_first_of("/?#", hostStart);
  if (hostEnd == std::string_view::npos) hostEnd = url.size();
  const auto at = url.substr(hostStart, hostEnd - hostStart).rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  std::string out(url.substr(0, hostStart));
  out += velk::kRedacted;
  out += url.substr(hostStart + at);
  return out;
}

}  // namespace

Framework_FindPasswordTypeResponseVO::Way Framework_FindPasswordTypeResponseVO::way() const {
  // The null test must come first, and TYPE counts only once the code is 0.
  if (!result || result->retCode() != 0) return Way::Refused;
  if (result->type == "1") return Way::ByPhone;
  if (result->type == "2") return Way::ByQuestions;
  return Way::NoSuchUser;
}

using accountsecurity::ChangeOutcome;
using accountsecurity::changeOutcome;

// Each reply passes itself as its ResponseVO base, so one rule serves all these record types.
ChangeOutcome Framework_SecurityQuestionsResponseVO::outcome() const { return changeOutcome(*this); }
ChangeOutcome Framework_VerifyOldSecretQuestionResponseVO::outcome() const { return changeOutcome(*this); }
ChangeOutcome Framework_ChangeSQResponseVO::outcome() const { return changeOutcome(*this); }
ChangeOutcome Framework_RegisterSecretQuestionResponseVO::outcome() const { return changeOutcome(*this); }
ChangeOutcome FrameWork_WeiXinLoadingResponseVO::outcome() const { return changeOutcome(*this); }
ChangeOutcome Framework_QQLoginResponseVO::outcome() const { return changeOutcome(*this); }
ChangeOutcome FrameWork_MarvolenLoadingResponseVO::outcome() const { return changeOutcome(*this); }
ChangeOutcome Framework_ModifyUserInfoResponseVO::outcome() const { return changeOutcome(*this); }

bool Framework_GetAppInfoResponseVO::isSuccess() const { return result && result->retCode() == 0; }

Framework_InfoErrorRequestVO Framework_InfoErrorRequestVO::sendErrorInfo(std::string_view title, std::string_view url,
                                                                         const RequestVO& request,
                                                                         std::int64_t errorCode) {
  std::string envelope;
  try {
    // If getXmlString throws, the assignment never happens and envelope stays empty.
    envelope = velk::redactXml(request.getXmlString());
  } catch (const std::exception&) {
    // A request without a name never left the device; report without it.
  }
  std::string text = "iOSiOS";
  text += title;
  text += "\n请求地址为:";
  text += withoutUserInfo(url);
  text += "\n请求包信息:";
  text += envelope;
  text += "\n返回包error:";
  text += HttpTrade::errorTextForCode(errorCode);
  Framework_InfoErrorRequestVO report;
  report.errorInfo = std::move(text);
  return report;
}
