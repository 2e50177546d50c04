#pragma once

// The issue module's commodity search screen: the kit's, over the module's
// commodity list and recent choices. Presented by the commodity query and
// the holding details query.

#include "QV_Issue/Controller/Issue_BaseViewController.h"
#include "QV_Issue/Records/Issue_CommodityRecords.h"
#include "QV_TradeKit/Screens/TradeKit_SearchViewController.h"

// The module's commodities and recent choices, as its commodity screens
// read and record them (empty while no session is open).
TradeKit_CommodityShelf<Issue_CommodityQueryInfo> Issue_commodityShelf();

class Issue_SearchViewController : public TradeKit_RecordSearchViewController<Issue_CommodityQueryInfo> {
 public:
  static constexpr const char* kLayout = "Issue_SearchViewController";
  Issue_SearchViewController()
      : TradeKit_RecordSearchViewController(Issue_screenModule(), QString::fromLatin1(kLayout),
                                            Issue_commodityShelf()) {}
};
