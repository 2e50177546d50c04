#pragma once

// The frame's keyed-archive caches in the Documents folder: the member and
// market lists and the day's member gradings.
//
//   "allmember_new"   "memberCount_new" + "rec%d" member rows
//   "allmarket_new"   "marketCount"     + "rec%d" market rows
//   "zmarket_new"     "zmarketCount_new"+ "rec%d" any archivable items
//   "MemberGrading/<yyyyMMdd>"  "MemberGradingDic": member ID -> grade
//
// Every write replaces its file atomically, so a reader sees the old or the
// new archive. A file that is missing, unreadable or names an unknown class
// reads as an empty list (gradings: as nothing). No state, no locks.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QV_FrameWork/Records/MemberListRecords.h"
#include "QV_FrameWork/Records/OrvaneMarketRecords.h"
#include "platform/foundation/KeyedArchive.h"

// The frame's lists: each update builds a new list and hands it over whole.
using Framework_MemberArray = std::vector<Framework_QureyAllMemberInfoResponseRecVO>;
using Framework_MarketArray = std::vector<Orvane_MarketResponseRecVO>;
// Member ID -> grade text.
using Framework_GradingDic = std::map<std::string, std::string>;
using Framework_ArchivableArray = std::vector<std::shared_ptr<platform::Archivable>>;

class Framework_MemoryDataCacheTools {
 public:
  // A new list read from "allmember_new" (empty when there is none).
  static Framework_MemberArray getShareAllMember();
  // Writes the list (also an empty one); a failed write is logged as a warning.
  static void setShareAllMember(const Framework_MemberArray& list);

  static Framework_MarketArray getShareAllMarket();
  static void setShareAllMarket(const Framework_MarketArray& list);

  static Framework_ArchivableArray getShareZMarket();
  static void setShareZMarket(const Framework_ArchivableArray& list);

  // Removes today's grading file, then writes `gradings` there when given.
  // Nothing given deletes today's gradings only.
  static void setMemeberGradings(const std::optional<Framework_GradingDic>& gradings);
  // Today's gradings. When there are none (no file, or an empty dictionary)
  // the whole "MemberGrading" folder is removed, which clears earlier days.
  static std::optional<Framework_GradingDic> getMemberGradings();

  // Removes the three list archives; the gradings stay.
  static void cleanUp();

  // The name of today's grading file: the local calendar date as "yyyyMMdd".
  static std::string todayGradingName();

  // Clock of "today"; tests set one (an empty function restores the system clock).
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  static void setClock(Clock clock);
};
