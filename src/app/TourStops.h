#pragma once

// A test harness, not a feature: the screens the trading modules' entries
// make for the logged-on trader, as stops of the screen tour
// (platform/ui/ScreenTour.h). Main thread.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <vector>

#include "QV_TradeManager/MemoryData/TradeManager_MemoryData.h"
#include "platform/ui/ScreenTour.h"

namespace app {

// Each screen entry of the issue, quote, time-bargain, turn-date and bank
// modules, called with the trade account manager's current trader and the
// trading server of the entry's trade mode.
std::vector<platform::ui::tour::Stop> moduleEntryStops();

// Whether a storyboard stop is one of a trading module's screens (which show
// the state the module's entry sets up).
bool isTradingModuleScreen(const QString& stopName);

// The stops of screens the client presents over another rather than pushes
// take the way it presents them.
void markPresentedStops(std::vector<platform::ui::tour::Stop>& stops);

// Which stops of a tour the interaction check uses: every `parts`-th stop
// from `part` (so that the check of one size can be shared among client runs
// side by side), leaving out the stops whose names start with one of
// `elsewhere` (another run checks them at the same size).
struct InteractionShare {
  std::size_t part = 0;
  std::size_t parts = 1;
  QStringList elsewhere;
  bool uses(const QString& stopName, std::size_t index) const {
    return index % parts == part && !elsewhereUses(stopName);
  }
  // Whether another tour checks the stop (a prefix in `elsewhere`).
  bool elsewhereUses(const QString& stopName) const {
    return std::any_of(elsewhere.begin(), elsewhere.end(),
                       [&stopName](const QString& prefix) { return stopName.startsWith(prefix); });
  }
};

// What a tour's clicks may change in the client's own state (a click on
// another account makes it the current trader; leaving the binding list
// forgets the logged-on accounts): taken when made, put back by restore()
// after each stop, so that every stop sees the client as the tour found it.
class TourState {
 public:
  TourState();
  void restore() const;

 private:
  TradeManager_CurrentTraderInfoVO trader_;
  TradeManager_MemoryData::LogonTraders logonTraders_;
  TradeManager_MemoryData::Text bindingPassword_;
};

}  // namespace app
