#pragma once

// The market list: seeded from the bundle's reply file "allmarketInfo.txt"
// while no archive holds markets, then brought up to date with "zallmarket"
// on the user-and-market channel, on a background queue.

#include <string>
#include <vector>

#include "QV_FrameWork/Utils/Cache/Framework_MemoryDataCacheTools.h"

class Framework_UploadMarketInfo {
 public:
  // Seeds when the archive holds no markets, then starts queryMaketInfo on the
  // global queue and returns; a failed seed starts no update.
  static void uploadMaketInfo();
  // Seeds the store and the archive from "allmarketInfo.txt". Throws when the
  // file is missing or not a "zallmarket" reply.
  static void writeFileInfoToSandbox();
  // The incremental update; blocks on the user-and-market channel. A
  // transport failure is reported on the central channel.
  static void queryMaketInfo();

  // A market is listed when its status is "1" and it is shown ("Y").
  static bool isListed(const Orvane_MarketResponseRecVO& market);
  static void sortMarkets(Framework_MarketArray& list);
  static Framework_MarketArray mergeRows(Framework_MarketArray list,
                                         const std::vector<Orvane_MarketResponseRecVO>& rows);
};
