#pragma once

// The trading screen's query tab: six queries in three groups (commodity
// information and firm funds; trades and orders; holdings and holding
// details), the kit's query menu. A tap pushes a new screen of the query,
// made from its storyboard by its identifier; a query whose screen is not
// registered opens nothing. Main thread.

#include <vector>

#include "QV_TradeKit/Screens/TradeKit_QueryMenuVC.h"

class Query_EnquiryViewController : public TradeKit_QueryMenuVC {
 public:
  // The entries per section, two to each.
  static const std::vector<std::vector<Entry>>& entries();

  Query_EnquiryViewController();
  // The screen of the entry at `path`, made and pushed; whether one was.
  bool openQuery(platform::ui::IndexPath path) { return openEntry(path); }
};

// Registers the query tab in the trading screen's storyboard and the
// screens of commodity information, firm funds and holding details under
// their storyboards; the developer launcher only with its setting on.
void Quote_registerEnquiryScreens();
