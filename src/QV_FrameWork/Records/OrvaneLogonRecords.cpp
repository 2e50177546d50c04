/*
 * Judges the replies of the logon, session, device and version requests, and renders some of these
 * records with secrets masked. Each check reads the return code from the reply's RESULT and
 * applies the rule of its own request, so the overloads of succeeded are not interchangeable. The
 * session ID functions run their succeeded check first and turn the code into text only after it
 * passes.
 */
#include "QV_FrameWork/Records/OrvaneLogonRecords.h"

#include "QV_FrameWork/Records/OrvaneRecordFamily.h"
#include "platform/foundation/NumberText.h"

std::string Orvane_LogonResponseResultVO::description() const {
  // Only a positive code is masked, because it doubles as the session ID; 0 or a negative code
  // stays readable in the description.
  return orvane::describeHiding(*this, {}, retCode() > 0);
}

std::string Orvane_PinsResponseResultVO::description() const {
  return orvane::describeHiding(*this, {"AUTH"}, retCode() > 0);
}

std::string Orvane_DeviceInfoRequestVO::description() const { return orvane::describeHiding(*this, {"TOKEN"}); }

namespace orvane {

bool succeeded(const Orvane_LogonResponseVO& reply) {
  if (!reply.result) return false;
  const Orvane_LogonResponseResultVO& result = *reply.result;
  // An absent MESSAGE refuses the logon just as a non-empty one does, even beside a positive code.
  return result.MESSAGE && result.MESSAGE->empty() && result.retCode() > 0;
}

std::optional<std::string> acceptedSessionID(const Orvane_LogonResponseVO& reply) {
  if (!succeeded(reply)) return std::nullopt;
  // The result can be dereferenced here because succeeded has already turned away a reply without
  // one.
  return platform::numtext::integerText(reply.result->retCode());
}

PinsLogonOutcome pinsLogonOutcome(const Orvane_PinsResponseVO& reply) {
  // A missing RESULT or RETCODE reads as 0 and so ends as Refused, not PinsRejected. MESSAGE plays
  // no part, unlike in the logon rule.
  const std::int64_t code = retCodeOf(reply);
  if (code > 0) return PinsLogonOutcome::Accepted;
  if (code == -1040 || code == -1041) return PinsLogonOutcome::PinsRejected;
  return PinsLogonOutcome::Refused;
}

bool succeeded(const Orvane_PinsResponseVO& reply) {
  return pinsLogonOutcome(reply) == PinsLogonOutcome::Accepted;
}

std::optional<std::string> acceptedSessionID(const Orvane_PinsResponseVO& reply) {
  if (!succeeded(reply)) return std::nullopt;
  return platform::numtext::integerText(retCodeOf(reply));
}

bool succeeded(const Orvane_LogoutUserResponseVO& reply) { return isConfirmedNonNegativeCode(reply); }

bool succeeded(const Orvane_LogoutResponseVO& reply) { return isConfirmedNonNegativeCode(reply); }

bool sessionEnded(const Orvane_ValidLogonResponseVO& reply) { return retCodeOf(reply) == kSessionEndedCode; }

bool succeeded(const Orvane_DeviceInfoResponseVO& reply) { return isZeroCode(reply); }

bool succeeded(const Orvane_VersionNOResponseVO& reply) { return isNonNegativeCode(reply); }

std::string newestVersion(const Orvane_VersionNOResponseVO& reply, std::string_view runningVersion) {
  // An empty version names nothing newer than the running one.
  if (reply.result && reply.result->frameVersionNO && !reply.result->frameVersionNO->empty())
    return *reply.result->frameVersionNO;
  return std::string(runningVersion);
}

bool updateRequired(const Orvane_VersionNOResponseVO& reply) {
  // An absent FORCEDUPDATE compares unequal to "Y", so it counts as not required.
  return reply.result && reply.result->forcedUpdate == "Y";
}

}  // namespace orvane
