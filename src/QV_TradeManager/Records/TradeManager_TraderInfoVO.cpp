/*
 * Gives trader records their identity and their archive form. The key and the account comparison
 * both rest on market ID and trader ID, while encoding and decoding use matching key names, with
 * the binding record adding its password field to the stored part.
 */
#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"

// Restorable from any keyed archive, the trader list files and the frame's
// migration alike.
VELK_REGISTER_ARCHIVABLE(TradeManager_HistoryTraderInfoVO);
VELK_REGISTER_ARCHIVABLE(TradeManager_BindingTraderInfoVO);

namespace tm_records {

std::string traderKey(const Text& marketID, const Text& traderID) {
  // Market 12 without a trader ID gives "12+(null)", with an empty one "12+", so absent and empty
  // stay apart.
  return marketID.value_or("(null)") + "+" + traderID.value_or("(null)");
}

std::string TradeManager_BaseTraderInfoVO::getKey() const { return traderKey(marketID, traderID); }

bool TradeManager_BaseTraderInfoVO::isSameAccount(const TradeManager_BaseTraderInfoVO& other) const {
  // memberID takes no part, so records differing only there are the same account.
  return marketID == other.marketID && traderID == other.traderID;
}

void TradeManager_StoredTraderInfoVO::encodeWithCoder(platform::KeyedArchiver& coder) const {
  coder.encodeString("keyTraderID", traderID);
  coder.encodeString("keyMemberID", memberID);
  coder.encodeString("keyMarketID", marketID);
}

void TradeManager_StoredTraderInfoVO::initWithCoder(platform::KeyedUnarchiver& coder) {
  traderID = coder.decodeString("keyTraderID");
  memberID = coder.decodeString("keyMemberID");
  marketID = coder.decodeString("keyMarketID");
}

std::string TradeManager_HistoryTraderInfoVO::archiveClassName() const { return kClassName; }

std::string TradeManager_BindingTraderInfoVO::archiveClassName() const { return kClassName; }

void TradeManager_BindingTraderInfoVO::encodeWithCoder(platform::KeyedArchiver& coder) const {
  TradeManager_StoredTraderInfoVO::encodeWithCoder(coder);
  coder.encodeString("keyTraderPWD", traderPWD);
}

void TradeManager_BindingTraderInfoVO::initWithCoder(platform::KeyedUnarchiver& coder) {
  // The override replaces the base version, so without this call the three IDs would stay unread.
  TradeManager_StoredTraderInfoVO::initWithCoder(coder);
  traderPWD = coder.decodeString("keyTraderPWD");
}

}  // namespace tm_records
