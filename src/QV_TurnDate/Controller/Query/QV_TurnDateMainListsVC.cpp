/*
 * Supplies the fixed table behind the query menu, pairing a text key with a screen name in display
 * order, and hands it to the kit's menu base.
 */
#include "QV_TurnDate/Controller/Query/QV_TurnDateMainListsVC.h"

#include "QV_TurnDate/Controller/QV_TurnDateBaseVC.h"

const std::vector<TradeKit_QueryMenuVC::Entry>& QV_TurnDateMainListsVC::entries() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<Entry> kEntries = {
      {"QV_TurnDateCommodityInfo", "QV_TurnDateCommodityInfoQueryVC"},
      {"QV_TurnDateFirmInfo", "QV_TurnDateFirmInfoQueryVC"},
      {"QV_TurnDateTradeQuery", "QV_TurnDateTradeQueryVC"},
      {"QV_TurnDateOrderQuery", "QV_TurnDateOrderQueryVC"},
      {"QV_TurnDateHoldingCollectQuery", "QV_TurnDateHoldingCollectQueryVC"},
      {"QV_TurnDateHoldingDetail", "QV_TurnDateHoldingDetailVC"},
  };
  return kEntries;
}

QV_TurnDateMainListsVC::QV_TurnDateMainListsVC()
    : TradeKit_QueryMenuVC(QV_TurnDate_screenModule(), entries(), "turnDateQueryMenu") {}
