#pragma once

// The buy ("买入") and sell ("卖出") tabs of the turn-date trade container:
// the kit's order-book form over the module's state with turn-date's order
// types open ("1"), close ("2", today's holdings) and turn ("3", an earlier
// holding rolled to a later date for a swap fee) under their trade rights,
// the quotation poll of the shown commodity while the screen is shown,
// the commodity search, and the trader's holdings by commodity and age
// under the form. A holding handed over picks close (today's) or turn
// (earlier) with its quantity. Main thread.

#include "QV_TradeKit/Screens/TradeKit_OrderBookOrderOf.h"
#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"

using QV_TurnDateOrderVC = TradeKit_OrderBookOrderOf<QV_TurnDate_MemoryData, QV_TurnDate_Module>;

class QV_TurnDateBuyOrderVC : public QV_TurnDateOrderVC {
 public:
  QV_TurnDateBuyOrderVC() : QV_TurnDateOrderVC(QV_TurnDate_screenModule(), Side::Buy, TradeKit_orderBookOpenCloseTurn()) {}
};

class QV_TurnDateSellOrderVC : public QV_TurnDateOrderVC {
 public:
  QV_TurnDateSellOrderVC()
      : QV_TurnDateOrderVC(QV_TurnDate_screenModule(), Side::Sell, TradeKit_orderBookOpenCloseTurn()) {}
};
