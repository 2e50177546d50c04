#pragma once

// The turn-date module against the loopback order-book server of trade mode
// "9" (testsupport::OrderBookModuleFixture).

#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"
#include "support/OrderBookModuleFixture.h"

namespace tdtest {

inline constexpr const char* kServlet = "/trade/1001/9";

class TurnDateFixture : public testsupport::OrderBookModuleFixture<QV_TurnDate_MemoryData, QV_TurnDate_Module,
                                                                    QV_TurnDateSelectItemsUtil> {};

using testsupport::orderBookKeys;
using testsupport::orderBookRows;

}  // namespace tdtest
