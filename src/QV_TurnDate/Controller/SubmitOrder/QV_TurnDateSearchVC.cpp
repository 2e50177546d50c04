/*
 * Passes the kit's search screen its three inputs: the module's screen, the storyboard name and
 * the shelf built over this module's state type.
 */
#include "QV_TurnDate/Controller/SubmitOrder/QV_TurnDateSearchVC.h"

#include "QV_TradeKit/Screens/TradeKit_OrderBookOrderOf.h"
#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"
#include "QV_TurnDate/State/QV_TurnDate_MemoryData.h"

QV_TurnDateSearchVC::QV_TurnDateSearchVC()
    : TradeKit_RecordSearchViewController(QV_TurnDate_screenModule(), QString::fromLatin1(kStoryboard),
                                          TradeKit_orderBookShelf<QV_TurnDate_MemoryData>()) {}
