#pragma once

// The turn-date quick order window that the quotation detail screen lays
// along its bottom for its flash buy or sell: the kit's order-book quick
// window with turn-date's order types open, close and turn, on a channel
// of its own for the record's trader and session.

#include "QV_TradeKit/Screens/TradeKit_OrderBookQuickOf.h"
#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"

class QV_TurnDateBuyAndSellInterfaceForQuotationVC
    : public TradeKit_OrderBookQuickOf<QV_TurnDate_MemoryData, QV_TurnDate_Module> {
 public:
  QV_TurnDateBuyAndSellInterfaceForQuotationVC()
      : TradeKit_OrderBookQuickOf(QV_TurnDate_screenModule(), TradeKit_orderBookOpenCloseTurn()) {}
};
