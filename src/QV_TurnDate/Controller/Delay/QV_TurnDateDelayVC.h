#pragma once

// The three tabs of the turn-date delivery container: declaration over the
// delivery quotations, withdrawal of the declarations that may still be
// withdrawn, and the query of every declaration (the kit's order-book
// delivery screens over the module's state).

#include "QV_TradeKit/Screens/TradeKit_OrderBookDelayOf.h"
#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"

class QV_TurnDateDelayVC
    : public TradeKit_OrderBookDelayOf<QV_TurnDate_MemoryData, QV_TurnDate_Module, QV_TurnDateSelectItemsUtil> {
 public:
  QV_TurnDateDelayVC() : TradeKit_OrderBookDelayOf(QV_TurnDate_screenModule()) {}
};

class QV_TurnDateDelayCancelVC : public TradeKit_OrderBookDelayListOf<QV_TurnDate_MemoryData, QV_TurnDate_Module,
                                                                      QV_TurnDateSelectItemsUtil, true> {
 public:
  explicit QV_TurnDateDelayCancelVC(std::shared_ptr<platform::Clock> clock = nullptr)
      : TradeKit_OrderBookDelayListOf(QV_TurnDate_screenModule(), std::move(clock)) {}
};

class QV_TurnDateDelayQueryVC : public TradeKit_OrderBookDelayListOf<QV_TurnDate_MemoryData, QV_TurnDate_Module,
                                                                     QV_TurnDateSelectItemsUtil, false> {
 public:
  explicit QV_TurnDateDelayQueryVC(std::shared_ptr<platform::Clock> clock = nullptr)
      : TradeKit_OrderBookDelayListOf(QV_TurnDate_screenModule(), std::move(clock)) {}
};
