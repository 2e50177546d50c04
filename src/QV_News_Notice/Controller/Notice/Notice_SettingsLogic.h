#pragma once

// What the notice settings decide, without widgets: the back button's
// alert table, the text of an ID list in "getnoticeset", whether the push
// choice changed, the heights of the push screen's grids, and the search of
// the market panes.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "QV_News_Notice/News_NoticeRecords.h"

namespace Notice_SettingsLogic {

// What a button of the back-button alert does.
enum class Step {
  ShowPush,         // switch to the push segment and stay
  SendAndLeave,     // send "getnoticeset", then pop to the root
  RestoreAndLeave,  // write the push choice found at the start back, then pop
};

// The back button's decision for `markets` push markets and `types` push
// types: an alert with `messageKey` and its buttons (the cancel button only
// when `cancel` is set), or no alert and leaving at once.
struct BackDecision {
  std::optional<std::string> messageKey;  // none: leave at once without sending
  std::optional<Step> cancel;
  Step confirm = Step::ShowPush;
};
BackDecision backDecision(std::size_t markets, std::size_t types, bool changed);

// The IDs joined with "," ("" for none).
std::string joinedIDs(const std::vector<std::string>& ids);

// Whether the current lists differ from the starting ones, order aside: a
// length differs or a starting ID is missing from the current list.
bool choiceChanged(const std::vector<std::string>& originalTypes, const std::vector<std::string>& currentTypes,
                   const std::vector<std::string>& originalMarkets, const std::vector<std::string>& currentMarkets);

// A market's cell, its logo over its name on two lines, in the market
// grids of the settings screens.
inline constexpr double kMarketCellWidth = 72;
inline constexpr double kMarketCellHeight = 70;

// The push screen's two grids on a screen of `width` x `height`: type cells
// of 66 x 33 at least 3 apart, market cells at least 4 apart.
struct PushGrids {
  int typeColumns = 1;
  int marketColumns = 1;
  double pushHeight = 0;
  double marketHeight = 0;
};
PushGrids pushGrids(double width, double height, std::size_t types, std::size_t markets);

// The markets whose name holds `text`: for Chinese text the names that
// contain it; otherwise the markets whose search key (pinyin initials of the
// name followed by the name) contains it in any letter case. Each market at
// most once, in the order of `markets`. An empty text finds nothing.
std::vector<std::size_t> searchMarkets(const std::vector<Notice_MarketInfo>& markets, const std::string& text);

// The IDs of `stored` that name a market of `markets`, in stored order.
std::vector<std::string> knownMarketIDs(const std::vector<std::string>& stored,
                                        const std::vector<Notice_MarketInfo>& markets);

}  // namespace Notice_SettingsLogic
