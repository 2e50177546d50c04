#pragma once

// The turn-date commodity search: the kit's search screen over the module's
// commodity list and recent choices (the kit's order-book shelf), from the
// storyboard "QV_TurnDateSearchVC". A pick or a close dismisses it and runs
// the finish block with the commodity or nothing.

#include "QV_TradeKit/Screens/TradeKit_SearchViewController.h"
#include "QV_TurnDate/Records/QV_TurnDate_Records.h"

class QV_TurnDateSearchVC : public TradeKit_RecordSearchViewController<QV_TurnDateCommodityQueryRepRecVO> {
 public:
  static constexpr const char* kStoryboard = "QV_TurnDateSearchVC";
  QV_TurnDateSearchVC();
};
