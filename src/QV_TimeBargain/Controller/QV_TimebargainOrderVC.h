#pragma once

// The first four tabs of the time-bargain trade container: the buy and
// sell screens (the kit's order-book form over the module's state, with the
// trader's holdings below it), the order cancellation and the condition
// orders.

#include "QV_TimeBargain/Controller/QV_TimebargainBaseVC.h"
#include "QV_TimeBargain/State/Timebargain_MemoryData.h"
#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookCancelOf.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookConditionOf.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookOrderOf.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookQuickOf.h"

using QV_TimebargainOrderVC = TradeKit_OrderBookOrderOf<Timebargain_MemoryData, Timebargain_Module>;

class QV_TimebargainBuyOrderVC : public QV_TimebargainOrderVC {
 public:
  QV_TimebargainBuyOrderVC() : QV_TimebargainOrderVC(Timebargain_screenModule(), Side::Buy) {}
};

class QV_TimebargainSellOrderVC : public QV_TimebargainOrderVC {
 public:
  QV_TimebargainSellOrderVC() : QV_TimebargainOrderVC(Timebargain_screenModule(), Side::Sell) {}
};

// The cancellation tab: the orders that may still be withdrawn.
class QV_TimebargainOrderCancelVC
    : public TradeKit_OrderBookCancelOf<Timebargain_MemoryData, Timebargain_Module, QV_TimebargainSelectItemsUtil> {
 public:
  QV_TimebargainOrderCancelVC() : TradeKit_OrderBookCancelOf(Timebargain_screenModule()) {}
};

// The condition-order tab: the entry form over the waiting condition orders.
class QV_TimebargainConditionOrderVC
    : public TradeKit_OrderBookConditionOf<Timebargain_MemoryData, Timebargain_Module, QV_TimebargainSelectItemsUtil> {
 public:
  QV_TimebargainConditionOrderVC() : TradeKit_OrderBookConditionOf(Timebargain_screenModule()) {}
};

// The quick order window the quotation detail screen embeds.
class QV_TimebargainBuyAndSellInterfaceForQuotationVC
    : public TradeKit_OrderBookQuickOf<Timebargain_MemoryData, Timebargain_Module> {
 public:
  QV_TimebargainBuyAndSellInterfaceForQuotationVC() : TradeKit_OrderBookQuickOf(Timebargain_screenModule()) {}
};
