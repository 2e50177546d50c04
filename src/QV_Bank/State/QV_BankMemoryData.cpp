/*
 * Checks the session handed to the module, trader before session ID, and throws at the first one
 * missing.
 */
#include "QV_Bank/State/QV_BankMemoryData.h"

#include "util/Exception/VelkExceptions.h"

void QV_BankMemoryData::initData() const {
  const TradeKit_TraderSession s = session();
  if (s.traderID.empty()) throw IllegalArgumentException("userID is null");
  if (s.sessionID <= 0) throw IllegalArgumentException("sessionID is null");
}
