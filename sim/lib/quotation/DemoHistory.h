#pragma once

// K-line history files of the demo market's commodities, for the loopback
// operator's HTTP server: for each commodity DemoMarket::kDayHistoryFiles
// files of older day bars (file n + 1 just before the bars the feed answers,
// file n before it) and DemoMarket::kMin5HistoryFiles files of five-minute
// bars, one earlier trading day each. The bars continue the feed's own
// backwards in time, so a chart that loads them joins without a jump.
namespace sim {

class HistoryFiles;

namespace quotation {

class DemoMarket;

// Day bars per day history file.
inline constexpr int kDemoDayBarsPerFile = 120;

// Registers the files of every demo commodity with `files`.
void installDemoHistory(HistoryFiles& files, DemoMarket& market);

}  // namespace quotation
}  // namespace sim
