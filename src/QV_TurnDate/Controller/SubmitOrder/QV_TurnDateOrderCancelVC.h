#pragma once

// The cancel tab ("撤单") of the turn-date trade container and the
// condition-order screen (registered in the module's storyboard; no tab
// opens it): the kit's order-book screens over the module's state.

#include "QV_TradeKit/Screens/TradeKit_OrderBookCancelOf.h"
#include "QV_TradeKit/Screens/TradeKit_OrderBookConditionOf.h"
#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"
#include "QV_TurnDate/Tools/QV_TurnDateTools.h"

class QV_TurnDateOrderCancelVC
    : public TradeKit_OrderBookCancelOf<QV_TurnDate_MemoryData, QV_TurnDate_Module, QV_TurnDateSelectItemsUtil> {
 public:
  QV_TurnDateOrderCancelVC() : TradeKit_OrderBookCancelOf(QV_TurnDate_screenModule()) {}
};

class QV_TurnDateConditionOrderVC
    : public TradeKit_OrderBookConditionOf<QV_TurnDate_MemoryData, QV_TurnDate_Module, QV_TurnDateSelectItemsUtil> {
 public:
  QV_TurnDateConditionOrderVC() : TradeKit_OrderBookConditionOf(QV_TurnDate_screenModule()) {}
};
