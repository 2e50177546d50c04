/*
 * Implements the reply tests and the plain description shared by the member-centre and main-page
 * records, then the log text, archive registrations and field conversions of the member-firm
 * records. The conversions work on wire text: market IDs are joined for an application, SCBH is
 * split into a state per market, and a star fraction becomes a grade.
 */
#include "QV_FrameWork/Records/MemberCentreRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "HttpTrade/Log/Secrets.h"
#include "platform/foundation/NumberText.h"

namespace membercentre {

bool hasRetCode(const velk::Text& retcode) { return velk::hasRetCode(retcode); }

bool passesCodeTest(const velk::Text& retcode) { return velk::retCodeOf(retcode) >= 0; }

// The presence check must come first, because an absent text cannot be dereferenced.
bool passesMessageTest(const velk::Text& message) { return message && message->empty(); }

std::string objectDescription(const velk::VelkRecord& record) {
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(&record));
  return std::string("<") + record.className() + ": " + address + ">";
}

}  // namespace membercentre

// Rows define their description here so that their vtables, and with them the
// archive registrations below, always come with this file.
std::string Framework_MemberImportNewsResponseRecVO::description() const { return VelkRecord::description(); }
std::string Framework_OpeningAccountByMemberIDResponseRecVO::description() const {
  return VelkRecord::description();
}
std::string Framework_QueryUserFoucsMembersResponseRecVO::description() const { return VelkRecord::description(); }

VELK_REGISTER_ARCHIVABLE(Framework_MemberImportNewsResponseRecVO);
VELK_REGISTER_ARCHIVABLE(Framework_OpeningAccountByMemberIDResponseRecVO);
VELK_REGISTER_ARCHIVABLE(Framework_QueryUserFoucsMembersResponseRecVO);

std::string Framework_MemberImportNewsResponseResultVO::description() const {
  return membercentre::objectDescription(*this);
}
std::string Framework_OpeningAccountByMemberIDResponseResultVO::description() const {
  return membercentre::objectDescription(*this);
}
std::string Framework_QueryUserFoucsMembersResponseResultVO::description() const {
  return membercentre::objectDescription(*this);
}

std::string Framework_OpenAcountOnlineRequestVO::joinMarketIDs(const std::vector<std::string>& marketIDs) {
  std::string joined;
  for (std::size_t i = 0; i < marketIDs.size(); ++i) {
    // The separator goes before every ID but the first, so "12" and "13" give "12;13", and an
    // empty list gives an empty text.
    if (i > 0) joined += ';';
    joined += marketIDs[i];
  }
  return joined;
}

std::string Framework_OpenAcountOnlineRequestVO::description() const {
  // Masking works on a copy, so the request itself keeps the code it has to send. An absent code
  // stays absent.
  Framework_OpenAcountOnlineRequestVO shown(*this);
  if (shown.activeCode) shown.activeCode = std::string(velk::kRedacted);
  // The qualified call bypasses virtual dispatch; a plain description() would enter this override
  // again without end.
  return shown.RequestVO::description();
}

std::map<std::string, std::string> Framework_OpenedAccountInfoResponseResultVO::applicationStates() const {
  std::map<std::string, std::string> states;
  if (!marketID) return states;
  // The view points into marketID, so keys and states are copied into strings before they enter
  // the map.
  std::string_view list = *marketID;
  while (!list.empty() && list.front() == ';') list.remove_prefix(1);
  while (!list.empty() && list.back() == ';') list.remove_suffix(1);
  while (!list.empty()) {
    const std::size_t end = list.find(';');
    const std::string_view item = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    // Servers write the pairs as "id|state" or as "id:state".
    const std::size_t bar = item.find_first_of("|:");
    // For "12|1;|2;13" only market 12 is kept: the second item has no ID and the third no
    // separator.
    if (bar == std::string_view::npos || bar == 0) continue;
    // A repeated market ID keeps its last state, and "12|" stores an empty one.
    states[std::string(item.substr(0, bar))] = std::string(item.substr(bar + 1));
  }
  return states;
}

velk::Text Framework_RatingsforMemberRequestVO::gradingText(double filledFraction) {
  if (!(filledFraction > 0)) return std::nullopt;  // also NaN
  // The cap keeps the result at five stars or fewer. A fraction of 0.5 gives 2.5 and so "2", while
  // 0.1 gives 0.5, truncates to 0 and returns nothing.
  const double stars = std::trunc(std::min(filledFraction, 1.0) * 5.0);
  if (stars < 1) return std::nullopt;
  return platform::numtext::integerText(static_cast<std::int64_t>(stars));
}
