#pragma once

// Background download of list logos into the image cache, at most five at a
// time. The caller does not wait; the queue lives until its downloads end.

#include <string>
#include <vector>

class Framework_LogoPrefetch {
 public:
  static constexpr int kMaxConcurrentDownloads = 5;

  // For each address (file server + logo path, blanks and line ends trimmed)
  // that has no cached image, queues a download. Returns the number queued.
  static int prefetch(const std::string& fileServer, const std::vector<std::string>& logoPaths);
  // Waits until every queued download has ended (tests, shut-down).
  static void waitUntilIdle();
};
