#pragma once

// The time-bargain module against the loopback order-book server of trade
// mode "4" (testsupport::OrderBookModuleFixture).

#include "QV_TimeBargain/State/Timebargain_MemoryData.h"
#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"
#include "support/OrderBookModuleFixture.h"

namespace tbtest {

inline constexpr const char* kMarket = "1001";
inline constexpr const char* kTrader = "100100001";
inline constexpr const char* kDay = "20240102";
inline constexpr const char* kServlet = "/trade/1001/4";

class TimebargainFixture
    : public testsupport::OrderBookModuleFixture<Timebargain_MemoryData, Timebargain_Module,
                                                 QV_TimebargainSelectItemsUtil> {};

using testsupport::orderBookKeys;
using testsupport::orderBookRows;

}  // namespace tbtest
