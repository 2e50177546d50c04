#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class Button;
class Image;
class SegmentedControl;
class ViewController;
}  // namespace platform::ui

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

// A 25 x 40 icon button for a navigation bar.
platform::ui::Button* makeBarButton(const platform::ui::Image& icon, const QString& objectName);

// The start record's trade modes as the screens' title choice.
struct TradeModeChoice {
  std::vector<std::string> tradeModeIDs;
  // The segmented control over the modes' names, made unless the start
  // record lists exactly one mode (that screen shows a logo title instead).
  platform::ui::SegmentedControl* segments = nullptr;
  // `wanted` when it is a position of the control, else 0.
  std::int64_t selected = 0;
};

// Builds the choice; a tapped segment calls `onChange` with its position. The
// selected title takes `selectedTitleColor`, or the start record's bar colour.
TradeModeChoice makeTradeModeChoice(std::int64_t wanted, std::optional<QColor> selectedTitleColor,
                                    std::function<void(std::int64_t)> onChange);

}  // namespace Quotation_ScreenTools
