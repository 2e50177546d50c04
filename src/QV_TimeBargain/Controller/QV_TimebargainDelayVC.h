#pragma once

// The three tabs of the time-bargain delivery container: declaration over
// the delivery quotations, withdrawal of the declarations that may still be
// withdrawn, and the query of every declaration (the kit's order-book
// delivery screens over the module's state).

#include "QV_TimeBargain/Controller/QV_TimebargainBaseVC.h"
#include "QV_TimeBargain/State/Timebargain_MemoryData.h"
#include "QV_TimeBargain/Tools/QV_TimebargainTools.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookDelayOf.h"

class QV_TimebargainDelayVC
    : public TradeKit_OrderBookDelayOf<Timebargain_MemoryData, Timebargain_Module, QV_TimebargainSelectItemsUtil> {
 public:
  QV_TimebargainDelayVC() : TradeKit_OrderBookDelayOf(Timebargain_screenModule()) {}
};

class QV_TimebargainDelayCancelVC : public TradeKit_OrderBookDelayListOf<Timebargain_MemoryData, Timebargain_Module,
                                                                         QV_TimebargainSelectItemsUtil, true> {
 public:
  explicit QV_TimebargainDelayCancelVC(std::shared_ptr<platform::Clock> clock = nullptr)
      : TradeKit_OrderBookDelayListOf(Timebargain_screenModule(), std::move(clock)) {}
};

class QV_TimebargainDelayQueryVC : public TradeKit_OrderBookDelayListOf<Timebargain_MemoryData, Timebargain_Module,
                                                                        QV_TimebargainSelectItemsUtil, false> {
 public:
  explicit QV_TimebargainDelayQueryVC(std::shared_ptr<platform::Clock> clock = nullptr)
      : TradeKit_OrderBookDelayListOf(Timebargain_screenModule(), std::move(clock)) {}
};
