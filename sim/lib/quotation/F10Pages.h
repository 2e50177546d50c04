#pragma once

// The commodities' F10 pages (a short profile) on the file server:
// GET <fsPath>commodity/F10/<market>/<commodity>/detial.html, plain HTML
// without scripts. One commodity may be left without a page (404) and one
// may answer only after `slowDelay`, longer than the client waits.

#include <chrono>
#include <string>
#include <vector>

#include "quotation/DemoMarket.h"

namespace sim {

class LoopbackServer;

struct F10PageOptions {
  std::string fsPath = "/f10/";
  std::string missing;  // "market|commodity" without a page
  std::string slow;     // "market|commodity" answered late
  std::chrono::milliseconds slowDelay{25000};
};

// The path of a commodity's page below the server's root.
std::string f10PagePath(const std::string& fsPath, const std::string& marketID, const std::string& commodityID);
void installF10Pages(LoopbackServer& server, const std::vector<quotation::DemoCommodity>& commodities,
                     const F10PageOptions& options);

}  // namespace sim
