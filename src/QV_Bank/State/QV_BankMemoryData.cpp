#include "QV_Bank/State/QV_BankMemoryData.h"

#include "util/Exception/VelkExceptions.h"

void QV_BankMemoryData::setTrader(const std::string& marketID, const std::string& marketName,
                                  const std::string& traderID, std::int64_t sessionID,
                                  const std::string& communicateURL,
                                  std::weak_ptr<ProtocolTradeManagerCommunicate> bridge) {
  setSession({kTradeModelID, marketID, marketName, traderID, sessionID, communicateURL}, std::move(bridge));
}

void QV_BankMemoryData::initData() const {
  const TradeKit_TraderSession s = session();
  if (s.traderID.empty()) throw IllegalArgumentException("userID is null");
  if (s.sessionID <= 0) throw IllegalArgumentException("sessionID is null");
}
