/*
 * Writes and reads a funds summary as keyed archive entries. The two methods mirror each other, so
 * a key renamed on one side alone would leave archives whose field cannot be read back. The one
 * asymmetry is the display position, which is stored as 64 bits and narrowed on reading.
 */
#include "QV_TradeManager/Controller/MyFund/TradeManager_FundItemVO.h"

#include <algorithm>
#include <limits>

VELK_REGISTER_ARCHIVABLE(TradeManager_FundItemVO);

void TradeManager_FundItemVO::encodeWithCoder(platform::KeyedArchiver& coder) const {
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

void TradeManager_FundItemVO::initWithCoder(platform::KeyedUnarchiver& coder) {
  tradeID = coder.decodeString("tradeID");
  memberID = coder.decodeString("memberID");
  marketID = coder.decodeString("marketID");
  currentCapital = coder.decodeDouble("currentCapital");
  allProfit = coder.decodeDouble("allProfit");
  profitLossRatio = coder.decodeDouble("profitLossRatio");
  holdfunds = coder.decodeDouble("holdfunds");
  isJoinFund = coder.decodeBool("isJoinFund");
  isSuccess = coder.decodeBool("isSuccess");
  // Clamped rather than cast straight, so a stored 3000000000 becomes 2147483647 instead of
  // wrapping to a negative position that would sort first.
  const std::int64_t stored = coder.decodeInt64("sort");
  sort = static_cast<std::int32_t>(std::clamp<std::int64_t>(stored, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}
