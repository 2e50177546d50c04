#include "QV_TradeManager/Records/TradeManager_TraderInfoVO.h"

namespace tm_records {

std::string traderKey(const Text& marketID, const Text& traderID) {
  return marketID.value_or("(null)") + "+" + traderID.value_or("(null)");
}

std::string TradeManager_BaseTraderInfoVO::getKey() const { return traderKey(marketID, traderID); }

bool TradeManager_BaseTraderInfoVO::isSameAccount(const TradeManager_BaseTraderInfoVO& other) const {
  return marketID == other.marketID && traderID == other.traderID;
}

void TradeManager_HistoryTraderInfoVO::encodeWithCoder(platform::KeyedArchiver& coder) const {
  coder.encodeString("keyTraderID", traderID);
  coder.encodeString("keyMemberID", memberID);
  coder.encodeString("keyMarketID", marketID);
}

void TradeManager_HistoryTraderInfoVO::initWithCoder(platform::KeyedUnarchiver& coder) {
  traderID = coder.decodeString("keyTraderID");
  memberID = coder.decodeString("keyMemberID");
  marketID = coder.decodeString("keyMarketID");
}

void TradeManager_BindingTraderInfoVO::encodeWithCoder(platform::KeyedArchiver& coder) const {
  coder.encodeString("keyTraderID", traderID);
  coder.encodeString("keyTraderPWD", traderPWD);
  coder.encodeString("keyMemberID", memberID);
  coder.encodeString("keyMarketID", marketID);
}

void TradeManager_BindingTraderInfoVO::initWithCoder(platform::KeyedUnarchiver& coder) {
  traderID = coder.decodeString("keyTraderID");
  traderPWD = coder.decodeString("keyTraderPWD");
  memberID = coder.decodeString("keyMemberID");
  marketID = coder.decodeString("keyMarketID");
}

}  // namespace tm_records
