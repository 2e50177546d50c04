#pragma once

#include <string>

namespace platform::ui {
class ViewController;
}

// Opening the module's screens from one another. Main thread.
namespace Quotation_ScreenTools {

// Pushes the commodity detail screen (the initial screen of the storyboard
// "Quotation_CommodityDetail") on `from`'s navigation stack, with the tab bar
// hidden, after storing `tradeModeID` as the store's curTradeModeID. The
// screen shows the store's curCommodityInfo. False when `from` has no
// navigation stack or no detail screen is registered.
bool pushToCommodityDetailViewcontrollerFromViewcontroller(platform::ui::ViewController& from,
                                                          const std::string& tradeModeID);

// Presents the commodity search full-screen over `from`; a commodity chosen
// with its trade mode becomes the store's current commodity and its detail
// screen is pushed on `from`'s stack. Nothing when no search screen is registered.
void presentCommoditySearch(platform::ui::ViewController& from);

// The navigation bar in the start record's colour with white items.
void paintNavigationBar(platform::ui::ViewController& screen);

}  // namespace Quotation_ScreenTools
