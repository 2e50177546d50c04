#include "QV_FrameWork/Utils/Migration/Framework_TraderRecords.h"

VELK_REGISTER_ARCHIVABLE(HistoryTraderInfoVO);
VELK_REGISTER_ARCHIVABLE(BindingTraderInfoVO);
VELK_REGISTER_ARCHIVABLE(Framework_TraderInfoVO);
VELK_REGISTER_ARCHIVABLE(TradeManager_HistoryTraderInfoVO);
VELK_REGISTER_ARCHIVABLE(TradeManager_BindingTraderInfoVO);
VELK_REGISTER_ARCHIVABLE(FundItemVO);

std::string Framework_TraderRecord::getKey() const {
  return marketID.value_or("(null)") + "+" + traderID.value_or("(null)");
}

void Framework_TraderRecord::encodeWithCoder(platform::KeyedArchiver& coder) const {
  coder.encodeString("keyTraderID", traderID);
  if (hasPassword()) coder.encodeString("keyTraderPWD", traderPWD);
  coder.encodeString("keyMemberID", memberID);
  coder.encodeString("keyMarketID", marketID);
}

void Framework_TraderRecord::initWithCoder(platform::KeyedUnarchiver& coder) {
  traderID = coder.decodeString("keyTraderID");
  if (hasPassword()) traderPWD = coder.decodeString("keyTraderPWD");
  memberID = coder.decodeString("keyMemberID");
  marketID = coder.decodeString("keyMarketID");
}

void FundItemVO::encodeWithCoder(platform::KeyedArchiver& coder) const {
  coder.encodeString("tradeID", tradeID);
  coder.encodeString("memberID", memberID);
  coder.encodeString("marketID", marketID);
  coder.encodeDouble("currentCapital", currentCapital);
  coder.encodeDouble("allProfit", allProfit);
  coder.encodeDouble("profitLossRatio", profitLossRatio);
  coder.encodeDouble("holdfunds", holdfunds);
  coder.encodeBool("isJoinFund", isJoinFund);
  coder.encodeBool("isSuccess", isSuccess);
  coder.encodeInt64("sort", sort);
}

void FundItemVO::initWithCoder(platform::KeyedUnarchiver& coder) {
  tradeID = coder.decodeString("tradeID");
  memberID = coder.decodeString("memberID");
  marketID = coder.decodeString("marketID");
  currentCapital = coder.decodeDouble("currentCapital");
  allProfit = coder.decodeDouble("allProfit");
  profitLossRatio = coder.decodeDouble("profitLossRatio");
  holdfunds = coder.decodeDouble("holdfunds");
  isJoinFund = coder.decodeBool("isJoinFund");
  isSuccess = coder.decodeBool("isSuccess");
  sort = static_cast<std::int32_t>(coder.decodeInt64("sort"));
}
