#include "HttpTrade/CommonRequests/CommonRequests.h"

#include <string_view>

#include "HttpTrade/Log/Secrets.h"
#include "platform/foundation/NumberText.h"

namespace {

using velk::hasRetCode;

// "<Class[retCode=N,retMessage=...": the common start of the fixed log forms.
std::string describeStart(const velk::VelkRecord& record, std::int64_t retCode, const velk::Text& message,
                          std::string_view separator = "=") {
  std::string out = "<";
  out += record.className();
  out += "[retCode";
  out += separator;
  out += std::to_string(retCode);
  out += ",retMessage";
  out += separator;
  out += message.value_or("(null)");
  return out;
}

}  // namespace

bool LogonResponseResultVO::isChgPWD() const { return chgPWD && platform::numtext::intValue(*chgPWD) == 1; }

std::optional<std::string> LogonResponseResultVO::tradingSessionID() const {
  if (!isLogonSuccess()) return std::nullopt;
  return std::to_string(retCode());
}

std::string LogonResponseResultVO::description() const {
  std::string out = "<";
  out += className();
  // A positive return code is the trading session ID: never logged.
  out += "[retCode=";
  out += isLogonSuccess() ? std::string(velk::kRedacted) : std::to_string(retCode());
  out += ',' + velk::describeField("retMessage", MESSAGE);
  out += ',' + velk::describeField("moduleID", moduleID);
  out += ',' + velk::describeField("lastTime", lastTime);
  out += ',' + velk::describeField("lastIP", lastIP);
  out += ',' + velk::describeField("randomKey", randomKey);
  out += ',' + velk::describeField("userName", userName);
  out += ",isChgPWD=";
  out += isChgPWD() ? "YES" : "NO";
  out += ',' + velk::describeField("traderID", traderID);
  out += "]>";
  return out;
}

bool ChangePasswordResponseResultVO::isChanged() const { return hasRetCode(RETCODE) && retCode() >= 0; }

bool ChangePasswordResponseResultVO::isProtocolError() const { return !hasRetCode(RETCODE); }

std::string ServerNameRepResultVO::description() const {
  std::string out = describeStart(*this, retCode(), MESSAGE, " = ");
  out += ",serverName = ";
  out += server.value_or("(null)");
  out += "]>";
  return out;
}

std::string GetAdvertisementResponseResultVO::description() const {
  return describeStart(*this, retCode(), MESSAGE) + "]>";
}
