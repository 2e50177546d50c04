#pragma once

// The turn-date commodity search: the kit's search screen over the module's
// commodity list and recent choices (kept per market and trader), from the
// storyboard "QV_TurnDateSearchVC". A pick or a close dismisses it and runs
// the finish block with the commodity or nothing.

#include "QV_TradeKit/Screens/TradeKit_SearchViewController.h"
#include "QV_TurnDate/Records/QV_TurnDate_Records.h"

// The module's commodities and recent choices (empty without a session):
// the recent ones refreshed against the market, a pick put first.
TradeKit_CommodityShelf<QV_TurnDateCommodityQueryRepRecVO> QV_TurnDate_commodityShelf();

class QV_TurnDateSearchVC : public TradeKit_RecordSearchViewController<QV_TurnDateCommodityQueryRepRecVO> {
 public:
  static constexpr const char* kStoryboard = "QV_TurnDateSearchVC";
  QV_TurnDateSearchVC();
};
