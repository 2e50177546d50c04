/*
 * Judges the replies to the two trader reports and builds the texts their requests carry.
 */
#include "QV_FrameWork/Records/TraderReportRecords.h"

#include "QV_FrameWork/Records/OrvaneRecordFamily.h"

bool TradeManager_SubmitBindingTraderInfoResponseVO::isAccepted() const {
  return orvane::isConfirmedNonNegativeCode(*this);
}

std::string TradeManager_SubmitBindingTraderInfoRequsetVO::bindingInfoOf(
    const std::vector<std::pair<std::string, std::string>>& traders) {
  std::string out;
  for (const auto& [marketID, traderID] : traders) {
    out += marketID;
    out += ',';
    out += traderID;
    // Closes every pair, the last included: (10, A1) and (12, B2) give "10,A1;12,B2;".
    out += ';';
  }
  return out;
}

bool TradeManager_JyydlfhResponseVO::isAccepted() const { return orvane::isConfirmedNonNegativeCode(*this); }

std::string TradeManager_JyydlfhRequestVO::brokerMemberText(const velk::Text& brokerMemberID) {
  // Absent and empty IDs both yield the word null, so the text is never empty.
  return brokerMemberID && !brokerMemberID->empty() ? *brokerMemberID : std::string("null");
}
