/*
 * Gives the shared records their reply tests and log texts, and reads advertisement JSON. The
 * tests work on the return code and text fields that the record macros declare. Log texts are put
 * together piece by piece, so a session ID can be replaced before it is written. The advertisement
 * reader stands apart from the records: it takes the JSON text and reports unreadable input as
 * error text in its result.
 */
#include "HttpTrade/CommonRequests/CommonRequests.h"

#include <string_view>

#include <nlohmann/json.hpp>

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

// An absent CHG_PWD gives false before anything is dereferenced.
bool LogonResponseResultVO::isChgPWD() const { return chgPWD && platform::numtext::intValue(*chgPWD) == 1; }

std::optional<std::string> LogonResponseResultVO::tradingSessionID() const {
  // Code 4711 gives "4711"; 0 and negative codes are refusals and give nothing.
  if (!isLogonSuccess()) return std::nullopt;
  return std::to_string(retCode());
}

std::string LogonResponseResultVO::description() const {
  std::string out = "<";
  out += className();
  // A positive return code is the trading session ID: never logged.
  out += "[retCode=";
  // A refusal code such as -3 is no session, so it is shown as it is.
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

// Presence is tested first, so a missing RETCODE counts as unchanged whatever retCode() returns
// for it. With -1 present, both this and isProtocolError() are false: a plain refusal.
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

namespace {

// A scalar JSON value as text; nothing for null, arrays and objects.
std::optional<std::string> advertisementFieldText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  // dump() gives 7 as "7" and true as "true"; on a string it would add quotes, hence the separate
  // case above.
  if (value.is_number() || value.is_boolean()) return value.dump();
  return std::nullopt;
}

}  // namespace

AdvertisementList parseAdvertisementJSON(const std::optional<std::string>& json) {
  AdvertisementList list;
  if (!json) return list;
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(*json);
  } catch (const nlohmann::json::exception& e) {
    list.error = e.what();
    return list;
  }
  if (!parsed.is_array()) {
    list.error = "the advertisements are not a JSON array";
    return list;
  }
  static const std::pair<const char*, std::optional<std::string> AdvertisementInfo::*> kFields[] = {
      {"id", &AdvertisementInfo::adID},         {"index", &AdvertisementInfo::index},
      {"ijurl", &AdvertisementInfo::adIjUrl},   {"imgurl", &AdvertisementInfo::adImgUrl},
      {"title", &AdvertisementInfo::adTitle},   {"time", &AdvertisementInfo::adTime},
      {"mid", &AdvertisementInfo::adMid},
  };
  for (const auto& entry : parsed) {
    // The text [{"id":7,"title":null},5] gives one entry with adID "7" and adTitle unset; the 5 is
    // passed over without an error.
    if (!entry.is_object()) continue;
    AdvertisementInfo ad;
    for (const auto& [key, member] : kFields) {
      const auto found = entry.find(key);
      if (found != entry.end()) ad.*member = advertisementFieldText(*found);
    }
    list.ads.push_back(std::move(ad));
  }
  return list;
}
