#pragma once

// The member list: seeded from the bundle's reply file "allmemberInfo.txt"
// while no archive holds members, then brought up to date with "cxsyhyxx"
// (only what changed since the stored update time) on a background queue.

#include <string>
#include <vector>

#include "QV_FrameWork/Utils/Cache/Framework_MemoryDataCacheTools.h"

class Framework_UploadMemberInfo {
 public:
  // Seeds the list when the archive holds no members, then starts
  // queryMemberInfo on the global queue and returns. When reading or seeding
  // throws, the update is not started in this run.
  static void uploadMemberInfo();
  // Seeds the store and the archive from "allmemberInfo.txt" (caller's
  // thread). Throws when the file is missing or not a "cxsyhyxx" reply.
  static void writeFileInfoToSandbox();
  // The incremental update; blocks on the central channel (call it off the
  // main thread). Failures are logged (a transport failure also reported to
  // the central web service) and change nothing.
  static void queryMemberInfo();

  // A member is listed when its status is "Y" and it is shown ("Y").
  static bool isListed(const Framework_QureyAllMemberInfoResponseRecVO& member);
  // Stable sort ascending by the leading integer of `sort` (0 when none).
  static void sortMembers(Framework_MemberArray& list);
  // `list` after the reply rows, in order: each row removes its member, and a
  // listed row is appended again as a copy; the result is sorted.
  static Framework_MemberArray mergeRows(Framework_MemberArray list,
                                         const std::vector<Framework_QureyAllMemberInfoResponseRecVO>& rows);
};
