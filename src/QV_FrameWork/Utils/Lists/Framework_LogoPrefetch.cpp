/*
 * Fetches list logos that the image cache does not hold yet, with one operation queue for each
 * prefetch call. prefetch fills its queue first, then takes queuesMutex to drop idle queues and to
 * store the new one in liveQueues, whose shared pointer keeps it alive after the call returns.
 * waitUntilIdle works on a copy of that list.
 */
#include "QV_FrameWork/Utils/Lists/Framework_LogoPrefetch.h"

#include <memory>
#include <mutex>

#include "QV_FrameWork/Utils/Lists/Framework_ListRules.h"
#include "platform/foundation/Dispatch.h"
#include "util/Views/NetWorkFile.h"

namespace {

using platform::dispatch::OperationQueue;

std::mutex queuesMutex;
// Queues whose downloads may still run; an idle one is dropped at the next prefetch.
std::vector<std::shared_ptr<OperationQueue>>& liveQueues() {
  static std::vector<std::shared_ptr<OperationQueue>> queues;
  return queues;
}

bool isIdle(const OperationQueue& queue) { return queue.pendingCount() == 0 && queue.runningCount() == 0; }

}  // namespace

namespace framework_lists {

std::string trimmedAddress(const std::string& text) {
  constexpr const char* kBlanks = " \t\n\r\v\f";
  const auto first = text.find_first_not_of(kBlanks);
  // For a text of blanks only, going on would hand npos to substr as its start, which throws.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  // For " a/b " first is 1 and last is 3, so three characters are kept.
  return text.substr(first, last - first + 1);
}

}  // namespace framework_lists

int Framework_LogoPrefetch::prefetch(const std::string& fileServer, const std::vector<std::string>& logoPaths) {
  auto queue = std::make_shared<OperationQueue>(kMaxConcurrentDownloads);
  int queued = 0;
  for (const std::string& path : logoPaths) {
    const std::string url = framework_lists::trimmedAddress(fileServer + path);
    if (!NetWorkFile::getLocalImageWithURL(url).isNull()) continue;
    // The address is captured by copy because the download may run after this loop's variables are
    // gone.
    queue->add([url] { NetWorkFile::getImageWithUrl(url); });
    ++queued;
  }
  std::vector<std::shared_ptr<OperationQueue>> idle;  // destroyed outside the lock
  {
    std::lock_guard lock(queuesMutex);
    auto& queues = liveQueues();
    for (auto it = queues.begin(); it != queues.end();) {
      if (isIdle(**it)) {
        idle.push_back(std::move(*it));
        it = queues.erase(it);
      } else {
        ++it;
      }
    }
    // A queue without downloads is not stored and ends with this call.
    if (queued > 0) queues.push_back(std::move(queue));
  }
  return queued;
}

void Framework_LogoPrefetch::waitUntilIdle() {
  std::vector<std::shared_ptr<OperationQueue>> queues;
  {
    // Waiting happens after the lock is released, so prefetch can go on meanwhile; queues it adds
    // after this copy are not waited for.
    std::lock_guard lock(queuesMutex);
    queues = liveQueues();
  }
  for (const auto& queue : queues) queue->waitUntilAllOperationsAreFinished();
}
