#pragma once

// The query tab of the time-bargain trade container ("查询"): the seven
// query screens in four sections (commodity terms and funds; trades and
// orders; holdings and holdings by price; condition orders). Choosing a row
// pushes that screen, made from the storyboard of its name, onto the
// navigation stack that holds the container (the kit's query menu). Main
// thread.

#include "QV_TradeKit/Screens/TradeKit_QueryMenuVC.h"

class QV_TimebargainMainListsVC : public TradeKit_QueryMenuVC {
 public:
  static constexpr const char* kIdentifier = "QV_TimebargainMainListsVC";
  static const std::vector<Entry>& entries();
  QV_TimebargainMainListsVC();
};
