/*
 * Describes the account requests with their one-time codes hidden, and judges the replies. The
 * descriptions hand describeHiding the wire tags to mask beyond the passwords. The success tests
 * fall into two groups that differ in how they treat a reply without a code.
 */
#include "QV_FrameWork/Records/OrvaneAccountRecords.h"

#include "QV_FrameWork/Records/OrvaneRecordFamily.h"

// SMS and activation codes prove the owner of a phone or account: they are
// hidden like passwords (which the base description hides already).
std::string Orvane_RegisterRequestVO::description() const {
  // The list holds the wire tag: the field is volatileCode, but it is sent as VALIDATECODE.
  return orvane::describeHiding(*this, {"VALIDATECODE"});
}

std::string Orvane_ActiveRequestVO::description() const { return orvane::describeHiding(*this, {"ACTIVECODE"}); }

std::string Orvane_BackPasswordRequestVO::description() const {
  return orvane::describeHiding(*this, {"VALIDATECODE"});
}

std::string Orvane_GetUserIDByPhoneRequestVO::description() const {
  return orvane::describeHiding(*this, {"VALIDATECODE"});
}

namespace orvane {

// Positive codes are refused too: 0 passes, 1 and -1 do not, nor does an absent code.
bool succeeded(const Orvane_RegisterResponseVO& reply) { return isConfirmedZeroCode(reply); }
bool succeeded(const Orvane_ActiveResponseVO& reply) { return isConfirmedZeroCode(reply); }
bool succeeded(const Orvane_BackPasswordResponseVO& reply) { return isConfirmedZeroCode(reply); }
bool succeeded(const Orvane_ChangeMarvolenPasswordResponseVO& reply) { return isConfirmedZeroCode(reply); }

bool succeeded(const Orvane_SendMessageResponseVO& reply) { return isZeroCode(reply); }
bool succeeded(const Orvane_GetActiveCodeReponseVO& reply) { return isZeroCode(reply); }
bool succeeded(const Orvane_GetUserIDByPhoneResponseVO& reply) { return isZeroCode(reply); }
bool succeeded(const Orvane_FeedbackResponseVO& reply) { return isZeroCode(reply); }

}  // namespace orvane
