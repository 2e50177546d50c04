#pragma once

// The trade hub's query tab: five queries in three groups (commodity and
// firm funds; trades and orders; holding details), the kit's query menu. A
// tap pushes a new screen of the chosen query, made from the storyboard
// named after it. Main thread.

#include <string>
#include <vector>

#include "QV_TradeKit/Screens/TradeKit_QueryMenuVC.h"

class Issue_EnquiryViewController : public TradeKit_QueryMenuVC {
 public:
  // Screen identifiers per section; each is also its storyboard's name.
  static const std::vector<std::vector<std::string>>& screenIdentifiers();

  Issue_EnquiryViewController();
  // The screen a tap on the row opens, made and pushed.
  void openQuery(platform::ui::IndexPath path) { openEntry(path); }
};
