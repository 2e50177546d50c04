#pragma once

// The market logos the file server serves (the frame's market records name
// them by a path below the "getsa" address FILESERVER): a drawn PNG per
// market, except for the markets listed as missing, whose address answers
// 404 so that the client shows its placeholder.

#include <string>
#include <vector>

namespace sim {

class LoopbackServer;

struct MarketLogo {
  std::string path;  // below the file server's path, e.g. "/images/market1001.png"
  bool missing = false;
};

// Serves each logo at `fileServerPath` + its path.
void installMarketLogos(LoopbackServer& server, const std::string& fileServerPath, const std::vector<MarketLogo>& logos);

// A drawn logo as PNG bytes; `seed` picks its colour and marks.
std::string marketLogoPng(int seed);

}  // namespace sim
