#pragma once

// A test harness, not a feature: the screens the trading modules' entries
// make for the logged-on trader, as stops of the screen tour
// (platform/ui/ScreenTour.h). Main thread.

#include <vector>

#include "platform/ui/ScreenTour.h"

namespace app {

// Each screen entry of the issue, quote, time-bargain, turn-date and bank
// modules, called with the trade account manager's current trader and the
// trading server of the entry's trade mode.
std::vector<platform::ui::tour::Stop> moduleEntryStops();

}  // namespace app
