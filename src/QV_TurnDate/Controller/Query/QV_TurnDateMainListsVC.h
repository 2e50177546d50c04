#pragma once

// The query tab of the turn-date trade container ("查询"): six rows in three
// sections (commodity terms and funds; trades and orders; holding summary and
// holding detail). The condition-order query has no row. Choosing a row
// pushes that screen, made from the storyboard of its name. Main thread.

#include "QV_TradeKit/Screens/TradeKit_QueryMenuVC.h"

class QV_TurnDateMainListsVC : public TradeKit_QueryMenuVC {
 public:
  static constexpr const char* kIdentifier = "QV_TurnDateMainListsVC";
  static const std::vector<Entry>& entries();
  QV_TurnDateMainListsVC();
};
