#pragma once

// The quote module's commodity search screen: the kit's, over the module's
// commodities and recent choices. The commodity information and holding
// details queries present it. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include "QV_Quote/Controller/Quote_BaseVC.h"
#include "QV_Quote/Records/Quote_CommodityRecords.h"
#include "QV_TradeKit/Screens/TradeKit_SearchViewController.h"

// The live session's commodities and recent choices (empty without one): a
// choice goes to the front of the recent choices, which keep the market's
// current records (those it no longer lists go, unless the list is empty).
TradeKit_CommodityShelf<Quote_CommodityQueryInfo> Quote_commodityShelf();

class Quote_SearchViewController : public TradeKit_RecordSearchViewController<Quote_CommodityQueryInfo> {
 public:
  static constexpr const char* kLayout = "Quote_SearchViewController";
  Quote_SearchViewController()
      : TradeKit_RecordSearchViewController(Quote_screenModule(), QString::fromLatin1(kLayout), Quote_commodityShelf()) {}
};

using Quote_SearchFinish = std::function<void(const std::optional<Quote_CommodityQueryInfo>&)>;
// Presents a new search full screen from `screen`; `finish` gets the pick,
// or nothing when the search is closed without one.
void Quote_presentCommoditySearch(platform::ui::ViewController& screen, Quote_SearchFinish finish);
// The search for a screen that lives while `alive` holds true: the pick
// goes to its didChooseCommodity while it does.
template <class Screen>
void Quote_searchCommodityFor(Screen& screen, std::weak_ptr<bool> alive) {
  Quote_presentCommoditySearch(screen, [&screen, alive](const std::optional<Quote_CommodityQueryInfo>& pick) {
    const auto held = alive.lock();
    if (held && *held) screen.didChooseCommodity(pick);
  });
}
