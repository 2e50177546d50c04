/*
 * Supplies the query menu's fixed list of caption keys and screen names, and leaves the display
 * and the opening of screens to the kit's base class.
 */
#include "QV_TimeBargain/Controller/Query/QV_TimebargainMainListsVC.h"

#include "QV_TimeBargain/Controller/QV_TimebargainBaseVC.h"

const std::vector<TradeKit_QueryMenuVC::Entry>& QV_TimebargainMainListsVC::entries() {
  static const std::vector<Entry> kEntries = {
      {"Timebargain_CommodityInfo", "QV_TimebargainCommodityInfoQueryVC"},
      {"Timebargain_FirmInfo", "QV_TimebargainFirmInfoQueryVC"},
      {"Timebargain_TradeQuery", "QV_TimebargainTradeQueryVC"},
      {"Timebargain_OrderQuery", "QV_TimebargainOrderQueryVC"},
      {"Timebargain_HoldingCollectQuery", "QV_TimebargainHoldingCollectQueryVC"},
      {"Timebargain_HoldingDetail", "QV_TimebargainHoldingDetailVC"},
      {"Timebargain_ConditionOrderQuery", "QV_TimebargainConditionOrderQueryVC"},
  };
  return kEntries;
}

// The list is handed over before the base object exists, which works because entries() is static
// and builds its list on first call.
QV_TimebargainMainListsVC::QV_TimebargainMainListsVC()
    : TradeKit_QueryMenuVC(Timebargain_screenModule(), entries(), "timebargainQueryMenu") {}
